#pragma once
#include <string>

// Text at the Win32 boundary: UTF-8 inside the program, UTF-16 in the API.
// Platform code only.

namespace platform {

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

}  // namespace platform
