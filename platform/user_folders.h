#pragma once
#include <string>

namespace platform {

// The user's pictures folder: the desktop's configured one (XDG user dirs),
// else ~/Pictures. Read afresh at every call, so a folder the user moved while
// the saver runs is followed. Empty when the home folder is unknown. The folder
// need not exist yet.
std::string PicturesFolder();

}  // namespace platform
