// A stand-in for the program a relay starts. It writes its process id and
// then every argument it received (its own name not included), each ended by
// a NUL, as UTF-8 to "<its own path>.started", then runs until
// "<its own path>.release" appears.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "platform/windows/wide_text.h"

int wmain() {
  wchar_t own[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string record = std::to_string(GetCurrentProcessId()) + '\n';
  for (int i = 1; i < count; ++i) record += platform::Utf8FromWide(arguments[i]) + '\0';
  // Written whole under another name first: the test never reads half of it.
  const std::wstring started = std::wstring(own) + L".started";
  FILE* file = _wfopen((started + L".part").c_str(), L"wb");
  if (file == nullptr) return 2;
  std::fwrite(record.data(), 1, record.size(), file);
  std::fclose(file);
  MoveFileExW((started + L".part").c_str(), started.c_str(), MOVEFILE_REPLACE_EXISTING);
  const std::wstring release = std::wstring(own) + L".release";
  while (GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(10);
  return 0;
}
