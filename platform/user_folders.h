#pragma once
#include <string>

namespace platform {

// The user's pictures folder: the desktop's configured one (XDG user dirs),
// else ~/Pictures; on Windows the Pictures known folder. Read afresh at every
// call, so a folder the user moved while the saver runs is followed. Empty
// when the home folder is unknown. The folder need not exist yet.
std::string PicturesFolder();

// The user's own folder for a picture the program `product` of `maker` makes
// the desktop wallpaper: `product` in the pictures folder on Linux, where the
// desktops' background choosers look; `maker`\`product` in the user's local
// application data (%LOCALAPPDATA%) on Windows, out of the user's documents.
// Read afresh and possibly not there yet, as above; empty when unknown.
std::string WallpaperPictureFolder(const std::string& maker, const std::string& product);

}  // namespace platform
