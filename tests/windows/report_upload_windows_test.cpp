// Sending an error report with WinINet to a real FTP server: the private
// vsftpd that with_ftp_server.sh starts beside this test, named by
// SKYLOOM_REPORT_HOST as a user's report names the maker's server.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/crash/report_upload.h"
#include "platform/windows/wide_text.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(platform::WideFromUtf8(path).c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Points SKYLOOM_REPORT_HOST elsewhere while it lives.
class ReportHost {
 public:
  explicit ReportHost(const std::string& host) : before_(std::getenv("SKYLOOM_REPORT_HOST")) {
    _putenv_s("SKYLOOM_REPORT_HOST", host.c_str());
  }
  ~ReportHost() { _putenv_s("SKYLOOM_REPORT_HOST", before_.c_str()); }

 private:
  std::string before_;
};

class ReportUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* incoming = std::getenv("SKYLOOM_TEST_FTP_INCOMING");
    if (incoming == nullptr) GTEST_SKIP() << "no FTP server: run through with_ftp_server.sh";
    incoming_ = incoming;
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    // Not only ASCII on the way to the file: the user's folder may be named so.
    folder_ = platform::Utf8FromWide(temporary) + "skyloom-upload-\xc3\xab-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(platform::WideFromUtf8(folder_).c_str(), nullptr);
  }
  void TearDown() override {
    for (const std::string& file : files_) DeleteFileW(platform::WideFromUtf8(file).c_str());
    if (!folder_.empty()) RemoveDirectoryW(platform::WideFromUtf8(folder_).c_str());
  }
  // A report with every byte value, line ends among them, which a text-mode
  // transfer would change.
  std::string WriteReport(const std::string& name, std::string* content) {
    content->clear();
    for (int round = 0; round < 300; ++round)
      for (int byte = 0; byte < 256; ++byte) content->push_back(static_cast<char>((byte + round) & 0xFF));
    const std::string path = folder_ + "\\" + name;
    std::ofstream(platform::WideFromUtf8(path).c_str(), std::ios::binary) << *content;
    files_.push_back(path);
    return path;
  }
  std::string incoming_, folder_;
  std::vector<std::string> files_;
};

TEST_F(ReportUpload, TheReportArrivesByteForByte) {
  std::string content, why;
  const std::string path = WriteReport("SL1.0.01700000000.dmp", &content);
  ASSERT_TRUE(StartReportUpload(path, &why)) << why;
  EXPECT_EQ(ReadAll(incoming_ + "\\SL1.0.01700000000.dmp"), content);
}

// A report that cannot be sent says why: the server refuses (anonymous
// uploads may not replace a file), nobody answers, there is no such file.
TEST_F(ReportUpload, AFailedUploadSaysWhy) {
  std::string content, why;
  const std::string path = WriteReport("SL1.0.01700000001.dmp", &content);
  ASSERT_TRUE(StartReportUpload(path, &why)) << why;
  EXPECT_FALSE(StartReportUpload(path, &why));
  EXPECT_NE(why.find("the server answered 553"), std::string::npos) << why;

  EXPECT_FALSE(StartReportUpload(folder_ + "\\missing.dmp", &why));
  EXPECT_NE(why.find("FtpPutFile failed"), std::string::npos) << why;

  // A port of this machine that nothing listens on: the server's own port
  // when its number is given as another.
  const std::string host = std::getenv("SKYLOOM_REPORT_HOST");
  {
    ReportHost nobody("127.0.0.1:1");
    EXPECT_FALSE(StartReportUpload(path, &why));
    EXPECT_FALSE(why.empty());
  }
  {
    ReportHost noPort("127.0.0.1:ftp");
    EXPECT_FALSE(StartReportUpload(path, &why));
    EXPECT_NE(why.find("is no port"), std::string::npos) << why;
  }
  EXPECT_EQ(std::getenv("SKYLOOM_REPORT_HOST"), host);
}

}  // namespace
