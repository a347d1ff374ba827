#include "platform/wallpaper.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <glib.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/linux/x_display.h"

extern char** environ;

namespace platform {

namespace {

// How long one desktop tool may take before we give up on it. D-Bus activation
// of a settings daemon can take a moment; a hung tool must not hold the saver.
const std::chrono::seconds kCommandTimeout(5);
const int kPollMs = 20;

// ---------------------------------------------------------------------------
// Running the desktop's tools

// Starts argv (argv[0] looked up in PATH) with standard input and error on
// /dev/null and standard output into `output` when given (else /dev/null),
// and waits for it. True when it ended with exit code 0 within the timeout; a
// tool still running then is ended.
bool RunCommand(const std::vector<std::string>& argv, std::string* output) {
  gchar* found = g_find_program_in_path(argv[0].c_str());
  if (found == nullptr) return false;
  const std::string program = found;
  g_free(found);

  int pipeFds[2] = {-1, -1};
  if (output != nullptr && pipe2(pipeFds, O_CLOEXEC) != 0) return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (output != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // Its own process group with default signals, so EndProcess can end it.
  posix_spawnattr_t attr;
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args[0] = const_cast<char*>(program.c_str());
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawnError = posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (output != nullptr) close(pipeFds[1]);
  if (spawnError != 0) {
    if (output != nullptr) close(pipeFds[0]);
    return false;
  }

  const auto deadline = std::chrono::steady_clock::now() + kCommandTimeout;
  bool exited = false;
  int status = -1;
  int readFd = output != nullptr ? pipeFds[0] : -1;
  for (;;) {
    if (!exited) {
      const pid_t result = waitpid(pid, &status, WNOHANG);
      // ECHILD: someone else collected it, and with it the exit code.
      if (result == pid || (result < 0 && errno != EINTR)) {
        exited = true;
        if (result < 0) status = -1;
      }
    }
    if (exited && readFd < 0) break;
    if (std::chrono::steady_clock::now() >= deadline) break;
    if (readFd >= 0) {
      pollfd fd = {readFd, POLLIN, 0};
      if (poll(&fd, 1, kPollMs) > 0) {
        char buffer[4096];
        const ssize_t n = read(readFd, buffer, sizeof(buffer));
        if (n > 0) {
          output->append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          close(readFd);
          readFd = -1;
        }
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
  }
  if (readFd >= 0) close(readFd);
  if (!exited) {
    EndProcess(pid);
    return false;
  }
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---------------------------------------------------------------------------
// The desktops that keep their own wallpaper setting

enum class Desktop { kOther, kGnome, kCinnamon, kMate, kXfce, kKde };

// XDG_CURRENT_DESKTOP lists names, most specific first ("ubuntu:GNOME",
// "Budgie:GNOME", "X-Cinnamon"); the first one we know decides.
Desktop RunningDesktop() {
  const char* value = std::getenv("XDG_CURRENT_DESKTOP");
  if (value == nullptr) return Desktop::kOther;
  std::string list = value;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(start, end - start);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "gnome" || name == "unity" || name == "budgie") return Desktop::kGnome;
    if (name == "x-cinnamon" || name == "cinnamon") return Desktop::kCinnamon;
    if (name == "mate") return Desktop::kMate;
    if (name == "xfce") return Desktop::kXfce;
    if (name == "kde") return Desktop::kKde;
    start = end + 1;
  }
  return Desktop::kOther;
}

// The text gsettings parses back into exactly this string, quotes and
// backslashes included. Empty when the text is not UTF-8, which a GSettings
// string cannot hold.
std::string GVariantStringText(const std::string& text) {
  if (!g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr)) return std::string();
  GVariant* value = g_variant_ref_sink(g_variant_new_string(text.c_str()));
  gchar* printed = g_variant_print(value, FALSE);
  std::string result = printed;
  g_free(printed);
  g_variant_unref(value);
  return result;
}

std::string FileUri(const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) return std::string();
  std::string result = uri;
  g_free(uri);
  return result;
}

bool SetGSetting(const char* schema, const char* key, const std::string& text) {
  const std::string value = GVariantStringText(text);
  if (value.empty()) return false;
  return RunCommand({"gsettings", "set", schema, key, value}, nullptr);
}

bool SetGnomeWallpaper(const char* schema, const std::string& uri, bool darkStyleToo) {
  if (!SetGSetting(schema, "picture-uri", uri)) return false;
  // Newer GNOME shows picture-uri-dark under the dark style; older releases
  // lack the key, and their failure here changes nothing.
  if (darkStyleToo) SetGSetting(schema, "picture-uri-dark", uri);
  return true;
}

// xfdesktop keeps one image per monitor and workspace, each in a property
// ending in "/last-image"; every one of them is set.
bool SetXfceWallpaper(const std::string& path) {
  std::string list;
  if (!RunCommand({"xfconf-query", "-c", "xfce4-desktop", "-l"}, &list)) return false;
  const std::string suffix = "/last-image";
  int set = 0;
  bool allSet = true;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    const std::string property = list.substr(start, end - start);
    start = end + 1;
    if (property.size() <= suffix.size() || property.compare(property.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    if (RunCommand({"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", path}, nullptr)) {
      ++set;
    } else {
      allSet = false;
    }
  }
  return set > 0 && allSet;
}

std::string JavaScriptString(const std::string& text) {
  std::string result = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') result += '\\';
    result += c;
  }
  return result + "\"";
}

// Plasma's desktop scripting: the image of every desktop (screen, activity).
bool SetKdeWallpaper(const std::string& uri) {
  const std::string script =
      "var all = desktops();"
      "for (var i = 0; i < all.length; i++) {"
      " var d = all[i];"
      " d.wallpaperPlugin = \"org.kde.image\";"
      " d.currentConfigGroup = Array(\"Wallpaper\", \"org.kde.image\", \"General\");"
      " d.writeConfig(\"Image\", " + JavaScriptString(uri) + ");"
      "}";
  if (RunCommand({"dbus-send", "--session", "--print-reply", "--dest=org.kde.plasmashell", "/PlasmaShell",
                  "org.kde.PlasmaShell.evaluateScript", "string:" + script},
                 nullptr)) {
    return true;
  }
  return RunCommand({"qdbus", "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", script}, nullptr);
}

bool SetDesktopSetting(Desktop desktop, const std::string& path) {
  switch (desktop) {
    case Desktop::kGnome:
      return SetGnomeWallpaper("org.gnome.desktop.background", FileUri(path), true);
    case Desktop::kCinnamon:
      return SetGnomeWallpaper("org.cinnamon.desktop.background", FileUri(path), false);
    case Desktop::kMate:
      return SetGSetting("org.mate.background", "picture-filename", path);
    case Desktop::kXfce:
      return SetXfceWallpaper(path);
    case Desktop::kKde:
      return SetKdeWallpaper(FileUri(path));
    case Desktop::kOther:
      break;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The X root window background

// A picture read from a bitmap file: rows from the top, red, green, blue.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

std::uint32_t Get32(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t Get16(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Reads an uncompressed 24-bit bitmap file, bottom-up or top-down.
bool LoadBitmapFile(const std::string& path, RgbPicture* picture) {
  // A regular file only, read to its size: a device or a pipe under that name
  // could deliver bytes without end.
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 54 ||
      static_cast<std::uint64_t>(status.st_size) > UINT32_MAX) {
    std::fclose(file);
    return false;
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(status.st_size));
  const bool complete = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  std::fclose(file);
  if (!complete || bytes[0] != 'B' || bytes[1] != 'M') return false;

  const std::uint32_t pixelOffset = Get32(bytes, 10);
  const std::int32_t width = static_cast<std::int32_t>(Get32(bytes, 18));
  const std::int32_t rawHeight = static_cast<std::int32_t>(Get32(bytes, 22));
  if (Get32(bytes, 14) < 40 || Get16(bytes, 26) != 1 || Get16(bytes, 28) != 24 || Get32(bytes, 30) != 0) return false;
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return false;
  const bool bottomUp = rawHeight > 0;
  const std::int64_t height = bottomUp ? rawHeight : -static_cast<std::int64_t>(rawHeight);
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * 3 + 3) & ~static_cast<std::uint64_t>(3);
  if (pixelOffset + stride * static_cast<std::uint64_t>(height) > bytes.size()) return false;

  picture->width = width;
  picture->height = static_cast<int>(height);
  picture->rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (std::int64_t y = 0; y < height; ++y) {
    const std::int64_t storedRow = bottomUp ? height - 1 - y : y;
    const unsigned char* from = bytes.data() + pixelOffset + static_cast<std::size_t>(storedRow) * stride;
    unsigned char* to = picture->rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
    for (std::int32_t x = 0; x < width; ++x) {
      to[3 * x + 0] = from[3 * x + 2];
      to[3 * x + 1] = from[3 * x + 1];
      to[3 * x + 2] = from[3 * x + 0];
    }
  }
  return true;
}

// An 8-bit channel value placed into a visual's colour mask.
unsigned long MaskChannel(unsigned value, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = __builtin_ctzl(mask);
  const int bits = __builtin_popcountl(mask);
  const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
  return (scaled << shift) & mask;
}

// X errors on our own wallpaper connection are recorded, not fatal; errors of
// any other connection go to the handler that was installed before.
Display* g_watchedDisplay = nullptr;
bool g_xErrorSeen = false;
XErrorHandler g_previousHandler = nullptr;

int RecordXError(Display* display, XErrorEvent* event) {
  if (display == g_watchedDisplay) {
    g_xErrorSeen = true;
    return 0;
  }
  return g_previousHandler != nullptr ? g_previousHandler(display, event) : 0;
}

// True when the X server reported no error for our requests so far.
bool SyncedWithoutError(Display* display) {
  XSync(display, False);
  const bool clean = !g_xErrorSeen;
  g_xErrorSeen = false;
  return clean;
}

Pixmap ReadPixmapProperty(Display* display, Window root, Atom property) {
  if (property == None) return None;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  Pixmap result = None;
  if (XGetWindowProperty(display, root, property, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_PIXMAP && format == 32 && count == 1 && data != nullptr) {
    result = *reinterpret_cast<Pixmap*>(data);
  }
  if (data != nullptr) XFree(data);
  return result;
}

// The picture stretched to the root window's size, nearest pixel, in a new
// pixmap. None when the visual is not a true-colour one or X refused.
Pixmap MakeRootPixmap(Display* display, int screen, const RgbPicture& picture) {
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) return None;
  const int width = DisplayWidth(display, screen);
  const int height = DisplayHeight(display, screen);
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), BitmapPad(display), 0);
  if (image == nullptr) return None;
  image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * height));
  if (image->data == nullptr) {
    XDestroyImage(image);
    return None;
  }
  std::vector<int> sourceColumn(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    sourceColumn[x] = static_cast<int>(static_cast<std::int64_t>(x) * picture.width / width);
  }
  for (int y = 0; y < height; ++y) {
    const int sourceRow = static_cast<int>(static_cast<std::int64_t>(y) * picture.height / height);
    const unsigned char* row = picture.rgb.data() + static_cast<std::size_t>(sourceRow) * picture.width * 3;
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = row + static_cast<std::size_t>(sourceColumn[x]) * 3;
      XPutPixel(image, x, y,
                MaskChannel(p[0], visual->red_mask) | MaskChannel(p[1], visual->green_mask) |
                    MaskChannel(p[2], visual->blue_mask));
    }
  }
  const Window root = RootWindow(display, screen);
  const Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                      static_cast<unsigned>(depth));
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFreeGC(display, gc);
  XDestroyImage(image);
  if (!SyncedWithoutError(display)) {
    XFreePixmap(display, pixmap);
    return None;
  }
  return pixmap;
}

// The steps on a connection of its own, whose resources the X server keeps
// when it closes: the wallpaper pixmap must outlive the saver.
bool SetRootWindowBackground(Display* display, const RgbPicture& picture) {
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const Pixmap pixmap = MakeRootPixmap(display, screen, picture);
  if (pixmap == None) return false;

  // A wallpaper setter that retains its pixmap names it in both properties;
  // killing that setter's client frees the pixmap of the previous wallpaper. A
  // pixmap named only in _XROOTPMAP_ID belongs to a running program (a desktop
  // drawing its own background) and is left alone.
  const Atom rootPixmapId = XInternAtom(display, "_XROOTPMAP_ID", False);
  const Atom esetrootPixmapId = XInternAtom(display, "ESETROOT_PMAP_ID", False);
  const Pixmap previous = ReadPixmapProperty(display, root, rootPixmapId);
  if (previous != None && previous == ReadPixmapProperty(display, root, esetrootPixmapId)) {
    XKillClient(display, previous);
    SyncedWithoutError(display);  // its client may be gone already: nothing to free
  }

  XSetWindowBackgroundPixmap(display, root, pixmap);
  XChangeProperty(display, root, rootPixmapId, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pixmap), 1);
  XChangeProperty(display, root, esetrootPixmapId, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pixmap), 1);
  XClearWindow(display, root);
  XSetCloseDownMode(display, RetainPermanent);
  return SyncedWithoutError(display);
}

bool SetRootWallpaper(const RgbPicture& picture) {
  Display* shared = SharedDisplay();
  if (shared == nullptr) return false;
  Display* display = XOpenDisplay(DisplayString(shared));
  if (display == nullptr) return false;
  g_watchedDisplay = display;
  g_xErrorSeen = false;
  g_previousHandler = XSetErrorHandler(RecordXError);
  const bool done = SetRootWindowBackground(display, picture);
  XCloseDisplay(display);
  XSetErrorHandler(g_previousHandler);
  g_watchedDisplay = nullptr;
  return done;
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  gchar* current = g_get_current_dir();
  std::string result = std::string(current) + "/" + path;
  g_free(current);
  return result;
}

}  // namespace

bool SetDesktopWallpaper(const std::string& path) {
  if (path.empty()) return false;
  const std::string absolute = AbsolutePath(path);
  // A missing, unreadable or broken picture must not become anyone's wallpaper.
  RgbPicture picture;
  if (!LoadBitmapFile(absolute, &picture)) return false;
  const Desktop desktop = RunningDesktop();
  if (desktop != Desktop::kOther && SetDesktopSetting(desktop, absolute)) return true;
  return SetRootWallpaper(picture);
}

}  // namespace platform
