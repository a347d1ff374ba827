/*
 * Uploads one local file to an FTP server in a single blocking call through WinINet. It opens a
 * session, then a connection, then runs the transfer, in that order. Each handle is owned by an
 * InternetHandle so it closes on every return. A failure fills why from the server's last reply
 * when WinINet has one, and otherwise from the error code.
 */
#include "platform/ftp_upload.h"

#include <windows.h>
#include <wininet.h>

#include <cstdlib>

#include "platform/system_info.h"
#include "platform/windows/system_error.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// How long the server may keep us waiting at each step.
constexpr DWORD kTimeoutMs = 60000;

// Owns one WinINet handle; copying is deleted so the handle is closed exactly once.
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_ != nullptr) InternetCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET Get() const { return handle_; }

 private:
  HINTERNET handle_;
};

// Why the last WinINet call failed: the server's own answer where it gave one.
std::string Failure(const char* what) {
  const DWORD error = GetLastError();
  std::string why = std::string(what) + " failed";
  // This code means the server sent a reply; it is fetched and its trailing line breaks are
  // dropped before being appended.
  if (error == ERROR_INTERNET_EXTENDED_ERROR) {
    DWORD code = 0;
    wchar_t answer[1024];
    DWORD length = sizeof answer / sizeof answer[0];
    if (InternetGetLastResponseInfoW(&code, answer, &length) && length > 0) {
      std::string text = Utf8FromWide(std::wstring(answer, length));
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      return why + ": the server answered " + text;
    }
  }
  return why + " with error " + std::to_string(error);
}

}  // namespace

bool StartFtpUpload(const FtpUpload& upload, std::string* why) {
  why->clear();
  INTERNET_PORT port = INTERNET_DEFAULT_FTP_PORT;
  if (!upload.port.empty()) {
    char* end = nullptr;
    const unsigned long number = std::strtoul(upload.port.c_str(), &end, 10);
    // Accepts only a whole decimal number from 1 to 65535, so "21x", "0" and "70000" are refused;
    // an empty port keeps the FTP default.
    if (*end != '\0' || number == 0 || number > 65535) {
      *why = "the port " + upload.port + " is no port";
      return false;
    }
    port = static_cast<INTERNET_PORT>(number);
  }
  const std::size_t slash = upload.localPath.find_last_of("\\/");
  // The remote file keeps the local name after its last slash or backslash.
  const std::string fileName = slash == std::string::npos ? upload.localPath : upload.localPath.substr(slash + 1);

  InternetHandle session(InternetOpenW(WideFromUtf8(ProgramName()).c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (session.Get() == nullptr) {
    *why = Failure("InternetOpen");
    return false;
  }
  DWORD timeout = kTimeoutMs;
  // The same 60-second limit applies to connecting, sending and receiving, set on the session so
  // the connection inherits it.
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
    InternetSetOptionW(session.Get(), option, &timeout, sizeof timeout);
  InternetHandle connection(InternetConnectW(session.Get(), WideFromUtf8(upload.host).c_str(), port,
                                             WideFromUtf8(upload.user).c_str(), WideFromUtf8(upload.password).c_str(),
                                             INTERNET_SERVICE_FTP, INTERNET_FLAG_PASSIVE, 0));
  if (connection.Get() == nullptr) {
    *why = Failure("InternetConnect");
    return false;
  }
  // The folder and file name are joined with "/"; an empty folder puts the file in the login
  // folder.
  const std::string remote = upload.remoteFolder.empty() ? fileName : upload.remoteFolder + "/" + fileName;
  if (!FtpPutFileW(connection.Get(), WideFromUtf8(upload.localPath).c_str(), WideFromUtf8(remote).c_str(),
                   FTP_TRANSFER_TYPE_BINARY, 0)) {
    *why = Failure("FtpPutFile");
    return false;
  }
  return true;
}

}  // namespace platform
