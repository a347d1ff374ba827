#pragma once
#include <string>

namespace platform {

// Makes the 24-bit uncompressed bitmap file at `path` the desktop wallpaper.
//
// A desktop named in XDG_CURRENT_DESKTOP that keeps its own wallpaper setting
// is told through its own tool: GNOME, Unity and Budgie (gsettings,
// org.gnome.desktop.background), Cinnamon (org.cinnamon.desktop.background),
// MATE (org.mate.background), XFCE (xfconf-query, every workspace and monitor)
// and KDE Plasma (its scripting interface over D-Bus). The tools are started
// with argument vectors, never through a shell, and given a few seconds each.
//
// Any other desktop, or one whose tool failed, gets the picture as the X root
// window's background, stretched to the size of the root window, announced
// through _XROOTPMAP_ID and ESETROOT_PMAP_ID so that pseudo-transparent
// programs follow, and kept by the X server after the saver has gone. The
// pixmap of the previous such wallpaper is released.
//
// Answers whether the wallpaper was set. A relative path is taken from the
// current directory.
//
// On Windows the full path goes to the system (SPI_SETDESKWALLPAPER), stored
// in the user's profile and announced to every window; a path naming no file
// is refused.
bool SetDesktopWallpaper(const std::string& path);

}  // namespace platform
