#include "platform/saver_configuration.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/windows/wide_text.h"

namespace platform {

void OpenSaverConfiguration(const std::string&, const std::string& screenSaverFile) {
  // The verb a screen saver file carries: the saver started with "/c".
  ShellExecuteW(nullptr, L"config", WideFromUtf8(screenSaverFile).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace platform
