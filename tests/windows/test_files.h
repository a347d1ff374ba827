#pragma once
// Files, folders and waiting for the tests of the Windows implementations.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/windows/wide_text.h"

// A fresh folder under the user's temporary folder, removed with everything in
// it at the end.
class TestFolder {
 public:
  TestFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    for (unsigned n = 0;; ++n) {
      path_ = std::filesystem::path(temp) /
              (L"skyloom-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n));
      if (CreateDirectoryW(path_.c_str(), nullptr)) break;
    }
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // A path inside the folder, as UTF-8.
  std::string operator/(const std::string& name) const { return platform::Utf8FromWide((path_ / platform::WideFromUtf8(name)).wstring()); }
  std::string Path() const { return platform::Utf8FromWide(path_.wstring()); }

 private:
  std::filesystem::path path_;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(platform::WideFromUtf8(path)), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void WriteWholeFile(const std::string& path, const std::string& content) {
  std::ofstream out(std::filesystem::path(platform::WideFromUtf8(path)), std::ios::binary);
  out << content;
}

inline bool FileThere(const std::string& path) {
  return GetFileAttributesW(platform::WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A program built beside the test program.
inline std::string BuiltProgram(const std::string& name) {
  wchar_t own[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  return platform::Utf8FromWide((std::filesystem::path(own).parent_path() / platform::WideFromUtf8(name)).wstring());
}

// Polls until `condition` holds, for up to `limit`.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
