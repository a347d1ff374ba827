// Failures as a user meets them: the saver fails (through its test switches or
// a real fault on the texture worker), its windows leave the screen, the report
// explains what happened and, for a genuine fault, offers to send an error
// report, which a real FTP server on 127.0.0.1 receives. Each test has an X
// server of its own.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ftp_server.h"
#include "tests/support/private_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/saver_session.h"

namespace {

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return FirstLine(RunProgram(argv).out);
}

std::vector<std::string> Files(const std::string& folder, const std::string& suffix) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

// Every process below `pid`.
std::vector<int> Descendants(int pid) {
  std::vector<int> all;
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  int child = 0;
  while (children >> child) {
    all.push_back(child);
    for (int grandchild : Descendants(child)) all.push_back(grandchild);
  }
  return all;
}

class CrashReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.Start()) GTEST_SKIP() << server_.Problem();
    ASSERT_EQ(mkdir((session_.Home() / "app").c_str(), 0700), 0);
    session_.Set("AppDir", session_.Home() / "app");
  }
  std::string Setting(const std::string& name) {
    ProgramResult r = RunProgram({BinPath("skyloom-lab"), "settings"}, session_.Environment());
    const std::size_t at = r.out.find(name + "\t");
    if (at == std::string::npos) return "";
    const std::size_t value = r.out.rfind('\t', r.out.find('\n', at)) + 1;
    return r.out.substr(value, r.out.find('\n', at) - value);
  }
  // Waits for the report's box, the only window left on the screen once the
  // saver's own have gone, and answers it with `keys`. The saver then ends
  // with `exitCode`; nothing it started stays behind.
  void AnswerReport(RunningProgram& saver, const std::string& keys, int exitCode) {
    std::string box;
    ASSERT_TRUE(WaitUntil([&] { return !(box = Xdotool({"search", "--onlyvisible", "--name", "^Skyloom$"})).empty() ||
                                        !saver.Running(); },
                          120))
        << "no report box";
    ASSERT_FALSE(box.empty()) << "the saver ended without a report: " << saver.Err();
    EXPECT_TRUE(Xdotool({"search", "--onlyvisible", "--class", "WindowsScreenSaverClass"}).empty())
        << "the saver's window is still on the screen";
    const std::vector<int> processes = Descendants(saver.Pid());
    Xdotool({"windowfocus", "--sync", box});
    Xdotool({"key", "--clearmodifiers", keys});
    int code = -2;
    ASSERT_TRUE(saver.WaitForExit(180, &code)) << "the saver did not end after the report";
    EXPECT_EQ(code, exitCode) << saver.Err();
    for (int pid : processes) EXPECT_TRUE(kill(pid, 0) != 0 && errno == ESRCH) << "process " << pid << " outlived the saver";
  }
  // Starts the saver without waiting for its window: a failing one may never show it.
  std::unique_ptr<RunningProgram> Launch() {
    return std::make_unique<RunningProgram>(std::vector<std::string>{BinPath("skyloom"), "/s"}, session_.Environment());
  }
  PrivateXServer server_;
  SaverSession session_;
};

// The program's own failures explain themselves with an OK button, write no
// error report and switch low detail on unless it cannot help.
TEST_F(CrashReportTest, TheProgramsOwnFailuresAreExplained) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> settings;
    const char* problem;
    const char* lowDetailAfter;
  } cases[] = {
      {{{"TestExceptionOpenGlError", "1"}}, "The problem is: OpenGL Error 1280", "1"},
      {{{"TestExceptionOutOfMemory", "1"}}, "The problem is: Out of Memory while attempting to allocate 10485760 bytes", "1"},
      {{{"UCS", "0"}, {"TestExceptionNoHardwareAcceleration", "1"}}, "The problem is: No OpenGL hardware acceleration found",
       "0"},
      {{{"UCS", "1"}, {"TestExceptionPoorPerformance", "1"}}, "The problem is: Poor performance: Skyloom is not running smoothly",
       "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    session_.Set("LowDetail", "0");
    session_.Set("SceneIntervalEnum", "0");
    for (const auto& [name, value] : c.settings) session_.Set(name, value);
    auto saver = Launch();
    AnswerReport(*saver, "Return", 1);
    EXPECT_NE(saver->Err().find("Skyloom has encountered a problem and needs to close."), std::string::npos) << saver->Err();
    EXPECT_NE(saver->Err().find(c.problem), std::string::npos) << saver->Err();
    EXPECT_EQ(saver->Err().find("ERROR REPORT"), std::string::npos);
    EXPECT_EQ(Setting("LowDetail"), c.lowDetailAfter);
    EXPECT_EQ(Setting("SceneIntervalEnum"), std::string(c.lowDetailAfter) == "1" ? "1" : "0");
    EXPECT_TRUE(Files(session_.Home() / "app", ".dmp").empty());
    for (const auto& setting : c.settings) session_.Set(setting.first, setting.first == "UCS" ? "10" : "0");
  }
  EXPECT_EQ(Setting("ExceptionGivenPoorPerformance"), "1") << "poor performance is reported once";
}

// A genuine fault writes an error report that names the faulting function,
// and Yes sends it to the maker's server; the same fault is not offered again.
TEST_F(CrashReportTest, AFaultIsReportedAndSentOnce) {
  FtpServer ftp;
  if (!ftp.Start()) GTEST_SKIP() << ftp.Problem();
  session_.AddEnvironment("SKYLOOM_REPORT_HOST", ftp.Address());
  session_.Set("TestExceptionAccessViolation", "1");
  auto saver = Launch();
  AnswerReport(*saver, "alt+y", 128 + SIGSEGV);
  EXPECT_NE(saver->Err().find("The problem is: EXCEPTION_ACCESS_VIOLATION"), std::string::npos) << saver->Err();
  EXPECT_NE(saver->Err().find("ERROR REPORT SUCCESSFULLY GENERATED"), std::string::npos);
  const std::vector<std::string> dumps = Files(session_.Home() / "app", ".dmp");
  ASSERT_EQ(dumps.size(), 1u);
  const std::string dump = ReadWholeFile(session_.Home() / "app/" + dumps[0]);
  EXPECT_EQ(dumps[0].rfind("SL1.0.0", 0), 0u) << dumps[0];
  EXPECT_NE(dump.find("exception 0xC0000005 EXCEPTION_ACCESS_VIOLATION"), std::string::npos);
  EXPECT_NE(dump.find("TestSwitches"), std::string::npos) << "the faulting function is named";
  EXPECT_NE(dump.find("opengl renderer llvmpipe"), std::string::npos);
  EXPECT_NE(dump.find("\n  TestExceptionAccessViolation\tbool\t1\n"), std::string::npos);
  struct stat st;
  ASSERT_EQ(stat((session_.Home() / "app/" + dumps[0]).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadWholeFile(ftp.Incoming() + "/" + dumps[0]), dump) << "the upload arrived byte for byte";
  EXPECT_NE(Setting("ExceptionAddress"), "0");
  EXPECT_EQ(Setting("LowDetail"), "1");

  // The same fault again: explained, but neither written nor offered.
  auto again = Launch();
  AnswerReport(*again, "Return", 128 + SIGSEGV);
  EXPECT_EQ(again->Err().find("ERROR REPORT"), std::string::npos) << again->Err();
  EXPECT_EQ(Files(session_.Home() / "app", ".dmp").size(), 1u);
}

// A fault on the texture worker ends in the same report; No sends nothing, and
// without a writable folder there is no report to offer.
TEST_F(CrashReportTest, AFaultOnTheWorkerIsReportedToo) {
  session_.AddPreload(SKYLOOM_WORKER_FAULT_LIBRARY);
  session_.AddEnvironment("SKYLOOM_FAULT_ON_WORKER", "1");
  auto saver = Launch();
  AnswerReport(*saver, "alt+n", 128 + SIGSEGV);
  const std::vector<std::string> dumps = Files(session_.Home() / "app", ".dmp");
  ASSERT_EQ(dumps.size(), 1u);
  const std::string dump = ReadWholeFile(session_.Home() / "app/" + dumps[0]);
  EXPECT_NE(dump.find("CTaskWorker::ThreadMain"), std::string::npos) << dump;
  EXPECT_EQ(Setting("ExceptionAddress"), "0") << "nothing was sent";

  session_.Set("AppDir", "/dev/null/reports");
  auto unwritable = Launch();
  AnswerReport(*unwritable, "Return", 128 + SIGSEGV);
  EXPECT_NE(unwritable->Err().find("could not write the error report"), std::string::npos) << unwritable->Err();
  EXPECT_EQ(unwritable->Err().find("ERROR REPORT"), std::string::npos);
}

}  // namespace
