// The saver program failing on Windows as a user meets it: through its test
// switches, full screen, it fails, its window leaves the screen, and the
// report process explains the failure in a message box, which the test reads
// and answers. A genuine fault writes a minidump and offers to send it; Yes
// sends it to the FTP server with_ftp_server.sh starts beside the test (that
// case is skipped without one). Every test waits by polling and checks that
// the saver and its report both end.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/private_registry.h"
#include "platform/windows/wide_text.h"
#include "tests/windows/saver_program.h"

namespace {

using namespace saver_program;

DWORD DwordSetting(const wchar_t* name) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadSetting(name, &type, &data) || type != REG_DWORD || data.size() != 4) return 0xFFFFFFFF;
  return data[0] | data[1] << 8 | data[2] << 16 | static_cast<DWORD>(data[3]) << 24;
}

// What the report showed while its box was up.
struct SeenReport {
  std::wstring text;
  bool yesNo = false;             // Yes and No; else OK alone
  bool saverWindowShown = false;  // the saver's full-screen window still on the screen
  bool shownByTheSaver = false;   // the box belongs to the failed process itself
  std::vector<std::wstring> dumps;  // the minidumps in AppDir
};

class SaverFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(registry_.Made());
    SetStringSetting(L"AppDir", outputs_.Path());
  }

  // Starts the saver full screen, waits for its report's box, notes what it
  // shows and answers it with `answer` (IDOK, IDYES or IDNO). Answers the
  // saver's exit code, -1 when it did not end; the report process has ended
  // by then too.
  long FailAndAnswer(WPARAM answer, SeenReport* seen) {
    Program saver(Quoted(SaverPath()) + L" /s");
    EXPECT_TRUE(saver.Started());
    HWND box = nullptr;
    const bool shown = WaitUntil(
        [&] {
          box = FindWindowW(L"#32770", L"Skyloom");
          return box != nullptr || !saver.Running();
        },
        300);
    if (!shown || box == nullptr) {
      ADD_FAILURE() << "no report; the saver " << (saver.Running() ? "runs" : "ended with " + std::to_string(saver.ExitCodeWithin(0)));
      return -1;
    }
    DWORD reporter = 0;
    GetWindowThreadProcessId(box, &reporter);
    HANDLE report = OpenProcess(SYNCHRONIZE, FALSE, reporter);
    wchar_t text[4096] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 4096);
    seen->text = text;
    seen->yesNo = GetDlgItem(box, IDYES) != nullptr && GetDlgItem(box, IDNO) != nullptr;
    seen->shownByTheSaver = reporter == saver.Id();
    // The failed saver takes its window off the screen before the box comes.
    seen->saverWindowShown = WindowOfProcess(saver.Id(), L"WindowsScreenSaverClass") != nullptr;
    seen->dumps = outputs_.Files(L"*.dmp");
    const bool waited = saver.Running();
    PostMessageW(box, WM_COMMAND, answer, 0);
    const long exitCode = saver.ExitCodeWithin(60);
    EXPECT_TRUE(waited) << "the failed saver waits for its report";
    EXPECT_NE(report, nullptr);
    if (report != nullptr) {
      EXPECT_EQ(WaitForSingleObject(report, 10000), WAIT_OBJECT_0) << "the report process outlived the saver";
      CloseHandle(report);
    }
    return exitCode;
  }

  platform::PrivateRegistry registry_;
  TempFolder outputs_;
};

// The program's own failures explain themselves with an OK button, write no
// error report, and switch low detail on unless it cannot help.
TEST_F(SaverFailureTest, TheProgramsOwnFailuresAreExplained) {
  struct Case {
    std::vector<std::pair<const wchar_t*, DWORD>> settings;
    const wchar_t* problem;
    DWORD lowDetailAfter;  // and the scene interval, 0 before, goes to 1 with it
    bool namesDriver;      // the video driver recommendation, with the driver's names
  } cases[] = {
      {{{L"TestExceptionOpenGlError", 1}}, L"OpenGL Error 1280", 1, true},
      {{{L"TestExceptionOutOfMemory", 1}}, L"Out of Memory while attempting to allocate 10485760 bytes", 1, false},
      {{{L"UCS", 0}, {L"TestExceptionNoHardwareAcceleration", 1}}, L"No OpenGL hardware acceleration found", 0, true},
      // Judged after 30 seconds of frames, on one of the first runs.
      {{{L"UCS", 1}, {L"ExceptionGivenPoorPerformance", 0}, {L"TestExceptionPoorPerformance", 1}}, L"Poor performance: Skyloom is not running smoothly", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf8FromWide(c.problem));
    // Each case on settings of its own.
    platform::PrivateRegistry registry;
    ASSERT_TRUE(registry.Made());
    SetStringSetting(L"AppDir", outputs_.Path());
    SetDwordSetting(L"LowDetail", 0);
    SetDwordSetting(L"SceneIntervalEnum", 0);
    // A slow machine is not reported for its slowness before the failure under test.
    SetDwordSetting(L"ExceptionGivenPoorPerformance", 1);
    for (const auto& [name, value] : c.settings) SetDwordSetting(name, value);

    SeenReport seen;
    EXPECT_EQ(FailAndAnswer(IDOK, &seen), 1);
    EXPECT_EQ(seen.text.find(L"Skyloom has encountered a problem and needs to close. We are sorry for the inconvenience.\r\n\r\n"
                             L"The problem is: " + std::wstring(c.problem) + L"\r\n\r\nRecommendations:\r\n\r\n1. "),
              0u)
        << platform::Utf8FromWide(seen.text);
    EXPECT_FALSE(seen.yesNo) << "OK alone";
    EXPECT_FALSE(seen.shownByTheSaver) << "the report process shows the box";
    EXPECT_FALSE(seen.saverWindowShown) << "the saver's window is still on the screen under its report";
    EXPECT_EQ(seen.text.find(L"ERROR REPORT"), std::wstring::npos);
    EXPECT_TRUE(seen.dumps.empty());
    EXPECT_EQ(seen.text.find(L"\tRenderer: ") != std::wstring::npos, c.namesDriver) << platform::Utf8FromWide(seen.text);
    EXPECT_EQ(seen.text.find(L"Low Detail mode has been enabled") != std::wstring::npos, c.lowDetailAfter == 1);
    EXPECT_EQ(DwordSetting(L"LowDetail"), c.lowDetailAfter);
    EXPECT_EQ(DwordSetting(L"SceneIntervalEnum"), c.lowDetailAfter);
    EXPECT_EQ(DwordSetting(L"ExceptionGivenPoorPerformance"), 1u) << "poor performance is reported once";
  }
}

// A fault while drawing a frame reaches the report: its message box (shown by
// the report process), a minidump in AppDir, Low Detail switched on, and the
// saver ending with the fault's code once the box is answered.
TEST_F(SaverFailureTest, AFaultInAFrameIsReportedWithAMinidump) {
  SetDwordSetting(L"TestExceptionAccessViolation", 1);
  // The fault comes at a random frame; a slow machine must not be reported
  // for its slowness first.
  SetDwordSetting(L"ExceptionGivenPoorPerformance", 1);
  Program saver(Quoted(SaverPath()) + L" /s");
  ASSERT_TRUE(saver.Started());
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        box = FindWindowW(L"#32770", L"Skyloom");
        return box != nullptr;
      },
      300))
      << "no report";
  wchar_t text[4096] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 4096);
  const std::wstring report = text;
  const std::vector<std::wstring> dumps = outputs_.Files(L"*.dmp");
  const bool waited = saver.Running();
  // Answered before anything is judged, so that no report is left open.
  PostMessageW(box, WM_COMMAND, IDNO, 0);
  EXPECT_EQ(saver.ExitCodeWithin(30), static_cast<long>(EXCEPTION_ACCESS_VIOLATION));
  EXPECT_TRUE(waited) << "the failed saver waits for its report";

  EXPECT_NE(report.find(L"The problem is: EXCEPTION_ACCESS_VIOLATION"), std::wstring::npos) << report;
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_NE(report.find(L"The error report is located at " + dumps[0]), std::wstring::npos) << report;
  const std::vector<std::uint8_t> dump = ReadFile(dumps[0]);
  ASSERT_GE(dump.size(), 4u);
  EXPECT_EQ(std::string(dump.begin(), dump.begin() + 4), "MDMP");
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(ReadSetting(L"LowDetail", &type, &data));
  ASSERT_EQ(data.size(), 4u);
  EXPECT_EQ(data[0], 1);
}

// Yes sends the minidump to the maker's server byte for byte; the same fault
// on a later run is explained again, but neither written nor offered.
TEST_F(SaverFailureTest, YesSendsTheReportAndTheSameFaultIsNotOfferedAgain) {
  const char* incoming = std::getenv("SKYLOOM_TEST_FTP_INCOMING");
  if (incoming == nullptr) GTEST_SKIP() << "no FTP server: run through with_ftp_server.sh";
  SetDwordSetting(L"TestExceptionAccessViolation", 1);
  SetDwordSetting(L"ExceptionGivenPoorPerformance", 1);

  SeenReport first;
  EXPECT_EQ(FailAndAnswer(IDYES, &first), static_cast<long>(EXCEPTION_ACCESS_VIOLATION));
  EXPECT_TRUE(first.yesNo) << platform::Utf8FromWide(first.text);
  EXPECT_FALSE(first.saverWindowShown) << "the saver's window is still on the screen under its report";
  EXPECT_NE(first.text.find(L"ERROR REPORT SUCCESSFULLY GENERATED"), std::wstring::npos) << platform::Utf8FromWide(first.text);
  ASSERT_EQ(first.dumps.size(), 1u);
  const std::wstring name = first.dumps[0].substr(first.dumps[0].find_last_of(L'\\') + 1);
  EXPECT_EQ(name.rfind(L"SL", 0), 0u) << platform::Utf8FromWide(name);
  const std::vector<std::uint8_t> dump = ReadFile(first.dumps[0]);
  ASSERT_GE(dump.size(), 4u);
  EXPECT_EQ(std::string(dump.begin(), dump.begin() + 4), "MDMP");
  EXPECT_EQ(ReadFile(platform::WideFromUtf8(incoming) + L"\\" + name), dump) << "the upload arrived byte for byte";
  DWORD type = 0;
  std::vector<BYTE> sent;
  ASSERT_TRUE(ReadSetting(L"ExceptionAddress", &type, &sent)) << "the place of the fault sent is kept";
  EXPECT_NE(sent, std::vector<BYTE>(sent.size(), 0));

  SeenReport again;
  EXPECT_EQ(FailAndAnswer(IDOK, &again), static_cast<long>(EXCEPTION_ACCESS_VIOLATION));
  EXPECT_NE(again.text.find(L"The problem is: EXCEPTION_ACCESS_VIOLATION"), std::wstring::npos)
      << platform::Utf8FromWide(again.text);
  EXPECT_FALSE(again.yesNo) << "OK alone";
  EXPECT_EQ(again.text.find(L"ERROR REPORT"), std::wstring::npos) << platform::Utf8FromWide(again.text);
  EXPECT_EQ(again.dumps.size(), 1u) << "no second minidump";
  std::vector<BYTE> after;
  ASSERT_TRUE(ReadSetting(L"ExceptionAddress", &type, &after));
  EXPECT_EQ(after, sent);
}

}  // namespace
