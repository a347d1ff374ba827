/*
 * Loads the resource library whose path is derived from the program's own path and keeps it in a
 * file-local object until it is freed.
 */
#include "app/shell/companion_library.h"

#include <cstdio>
#include <cstdlib>

#include "common/product_info.h"
#include "platform/message_box.h"
#include "platform/system_info.h"

namespace {
platform::ResourceLibrary g_library;
}

std::string MissingLibraryMessage(const char* productName, const std::string& libraryPath) {
  // A very long path is cut short at 1199 characters by snprintf, not overrun.
  char text[1200];
  std::snprintf(text, sizeof text, "The program \"%s\" can not run because the following file is missing:\r\n\r\n%s",
                productName, libraryPath.c_str());
  return text;
}

void LoadCompanionLibrary() {
  const std::string path = platform::ResourceLibraryPathFor(platform::ProgramPath());
  if (g_library.Load(path)) return;
  platform::ShowMessageBox("", MissingLibraryMessage(kProductInfo.productName, path), platform::MessageIcon::kError);
  // This exit never returns, so code that runs after the load can rely on the library being there.
  std::exit(1);
}

void FreeCompanionLibrary() { g_library.Free(); }

const platform::ResourceLibrary& CompanionLibrary() { return g_library; }
