// Failures as a user meets them: the saver fails (through its test switches or
// a real fault on the texture worker), its windows leave the screen, the report
// explains what happened and, for a genuine fault, offers to send an error
// report, which a real FTP server on 127.0.0.1 receives. Each test has an X
// server of its own. The tests hold in every build type: what the error report
// can name depends on the debugging information the build has.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>
#include <regex>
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

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The lines of the report's section `name`: the indented lines below it.
std::string Section(const std::string& dump, const std::string& name) {
  std::string section;
  bool inside = false;
  for (const std::string& line : Lines(dump)) {
    if (line.empty() || line[0] != ' ') {
      inside = line == name;
    } else if (inside) {
      section += line + "\n";
    }
  }
  return section;
}

// The frame of an error report where the failed thread faulted: the one at
// the instruction pointer of the failed thread's registers. (The frames above
// it, the signal's trampoline among them, are named only where the system's
// libraries have their symbols.)
std::string FaultingFrame(const std::string& dump) {
  std::string pc;
  for (const std::string& line : Lines(Section(dump, "registers"))) {
    if (line.rfind("  rip ", 0) == 0) pc = line.substr(line.find("0x"));
  }
  if (pc.empty()) return "";
  bool inFailedThread = false;
  for (const std::string& line : Lines(dump)) {
    if (line.rfind("  thread ", 0) == 0) inFailedThread = line.find("(failed)") != std::string::npos;
    if (inFailedThread && line.rfind("    #", 0) == 0 && line.find(" " + pc + " ") != std::string::npos) return line;
  }
  return "";
}

// The report names where the fault happened as far as the build allows, and
// gives what finds the rest later: the faulting frame names the test switch's
// function or, where the build inlined it and kept no debugging information,
// the function it went into (from the symbol table); the frame's file address,
// looked up in the program, is that function's; the program's build id is
// listed; and a build without debugging information says so.
void ExpectFaultSiteNamed(const std::string& dump) {
  const std::string frame = FaultingFrame(dump);
  EXPECT_TRUE(frame.find("TestSwitches") != std::string::npos || frame.find("RenderFrame()") != std::string::npos)
      << "the faulting function is named: " << frame;
  // "... [<module> <file address>]"
  const std::size_t open = frame.rfind('['), space = frame.rfind(' ');
  ASSERT_TRUE(open != std::string::npos && space > open && frame.back() == ']') << frame;
  const std::string module = frame.substr(open + 1, space - open - 1);
  const std::string address = frame.substr(space + 1, frame.size() - space - 2);
  ASSERT_EQ(module.substr(module.rfind('/') + 1), "skyloom") << frame;

  const std::string function = FirstLine(RunProgram({"/usr/bin/addr2line", "-f", "-C", "-e", module, address}).out);
  EXPECT_NE(function.find_first_not_of('?'), std::string::npos) << "addr2line knows nothing at " << address;
  EXPECT_NE(frame.find(function), std::string::npos) << "addr2line names " << function << " at " << address;

  const std::string notes = RunProgram({"/usr/bin/readelf", "-n", module}).out;
  const std::size_t id = notes.find("Build ID: ");
  ASSERT_NE(id, std::string::npos) << notes;
  const std::string buildId = FirstLine(notes.substr(id + 10));
  EXPECT_NE(Section(dump, "modules").find(" " + buildId + " " + module + "\n"), std::string::npos) << buildId;
  const bool debugInfo = RunProgram({"/usr/bin/readelf", "-S", "-W", module}).out.find(" .debug_info ") != std::string::npos;
  const std::string unresolved = Section(dump, "unresolved");
  if (debugInfo) {
    EXPECT_NE(frame.find(" at "), std::string::npos) << "a source line: " << frame;
    EXPECT_EQ(unresolved.find(module), std::string::npos) << unresolved;
  } else {
    EXPECT_NE(unresolved.find("  " + buildId + " symbols " + module + "\n"), std::string::npos) << unresolved;
    EXPECT_NE(unresolved.find("no debugging information"), std::string::npos) << unresolved;
  }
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
    bool namesDriver;  // the video driver recommendation, with the driver's names
  } cases[] = {
      {{{"TestExceptionOpenGlError", "1"}}, "The problem is: OpenGL Error 1280", "1", true},
      {{{"TestExceptionOutOfMemory", "1"}}, "The problem is: Out of Memory while attempting to allocate 10485760 bytes", "1",
       false},
      {{{"UCS", "0"}, {"TestExceptionNoHardwareAcceleration", "1"}}, "The problem is: No OpenGL hardware acceleration found",
       "0", true},
      {{{"UCS", "1"}, {"TestExceptionPoorPerformance", "1"}}, "The problem is: Poor performance: Skyloom is not running smoothly",
       "1", true},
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
    if (c.namesDriver) {
      EXPECT_NE(saver->Err().find("\tRenderer: llvmpipe"), std::string::npos) << saver->Err();
    }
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
  ExpectFaultSiteNamed(dump);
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

// A report that cannot be shown (the toolkit cannot open the display) is not
// taken as a Yes: the error report stays on the machine.
TEST_F(CrashReportTest, AReportNobodySawSendsNothing) {
  FtpServer ftp;
  if (!ftp.Start()) GTEST_SKIP() << ftp.Problem();
  session_.AddEnvironment("SKYLOOM_REPORT_HOST", ftp.Address());
  session_.AddEnvironment("GDK_BACKEND", "wayland");
  session_.AddEnvironment("WAYLAND_DISPLAY", "");
  session_.Set("TestExceptionAccessViolation", "1");
  auto saver = Launch();
  int code = -2;
  ASSERT_TRUE(saver->WaitForExit(180, &code)) << "the saver did not end";
  EXPECT_EQ(code, 128 + SIGSEGV);
  EXPECT_NE(saver->Err().find("ERROR REPORT SUCCESSFULLY GENERATED"), std::string::npos) << saver->Err();
  EXPECT_EQ(Files(session_.Home() / "app", ".dmp").size(), 1u);
  EXPECT_TRUE(Files(ftp.Incoming(), ".dmp").empty()) << "an error report was sent";
  EXPECT_EQ(Setting("ExceptionAddress"), "0");
}

// When the system does not let the report read the failed saver (a strict
// ptrace scope, a process that is not dumpable), the user still gets the
// report: the saver's windows leave the screen, the problem is unknown, the
// usual recommendations follow and low detail is switched on. What could be
// seen goes into an error report kept on the machine, never offered.
TEST_F(CrashReportTest, ASaverThatCannotBeReadIsStillReported) {
  session_.AddPreload(SKYLOOM_UNREADABLE_PROCESS_LIBRARY);
  session_.Set("LowDetail", "0");
  session_.Set("SceneIntervalEnum", "0");
  session_.Set("TestExceptionAccessViolation", "1");
  auto saver = Launch();
  AnswerReport(*saver, "Return", 128 + SIGSEGV);
  const std::string err = saver->Err();
  EXPECT_NE(err.find("could not read the failed process"), std::string::npos) << err;
  EXPECT_NE(err.find("The problem is: unknown\r\n\r\nRecommendations:\r\n\r\n1. Please ensure that you have the latest "
                     "version of Skyloom"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("2. Please ensure that you have the most recent video drivers"), std::string::npos) << err;
  EXPECT_NE(err.find("\tVendor: Mesa"), std::string::npos) << "the driver's name as the saver stored it";
  EXPECT_NE(err.find("3. Please note that Low Detail mode has been enabled."), std::string::npos) << err;
  EXPECT_EQ(err.find("ERROR REPORT"), std::string::npos) << "an unknown problem offers no report";
  EXPECT_EQ(Setting("LowDetail"), "1");
  EXPECT_EQ(Setting("SceneIntervalEnum"), "1");
  EXPECT_EQ(Setting("ExceptionAddress"), "0");
  const std::vector<std::string> dumps = Files(session_.Home() / "app", ".dmp");
  ASSERT_EQ(dumps.size(), 1u);
  const std::string dump = ReadWholeFile(session_.Home() / "app/" + dumps[0]);
  EXPECT_NE(dump.find("\nunread "), std::string::npos) << dump;
  EXPECT_EQ(dump.find("\nexception "), std::string::npos) << dump;
  EXPECT_NE(dump.find("\n  TestExceptionAccessViolation\tbool\t1\n"), std::string::npos);
}

// The report's private argument names the failing saver, which started the
// report: any other process is refused before anything is shown or written.
TEST_F(CrashReportTest, TheReportArgumentServesOnlyTheFailingSaver) {
  session_.Set("LowDetail", "0");
  // Process 1 never started the report, and cannot be read for crash facts.
  ProgramResult r = RunProgram({BinPath("skyloom"), "--crash-report", "1", "0x1000"}, session_.Environment());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("this argument is for the program's own use"), std::string::npos) << r.err;
  EXPECT_EQ(Setting("LowDetail"), "0");
  EXPECT_TRUE(Files(session_.Home() / "app", ".dmp").empty());
}

// A fault on the texture worker ends in the same report; No sends nothing.
// An AppDir nobody may write to leaves the report in the user's own folder,
// and without any writable folder there is no report to offer.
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
  session_.AddEnvironment("XDG_STATE_HOME", session_.Home() / "state");
  auto elsewhere = Launch();
  AnswerReport(*elsewhere, "alt+n", 128 + SIGSEGV);
  EXPECT_NE(elsewhere->Err().find("ERROR REPORT SUCCESSFULLY GENERATED"), std::string::npos) << elsewhere->Err();
  EXPECT_EQ(Files(session_.Home() / "state/Lumenfold/Skyloom", ".dmp").size(), 1u);

  session_.AddEnvironment("XDG_STATE_HOME", "/dev/null/state");
  auto unwritable = Launch();
  AnswerReport(*unwritable, "Return", 128 + SIGSEGV);
  EXPECT_NE(unwritable->Err().find("could not write the error report"), std::string::npos) << unwritable->Err();
  EXPECT_EQ(unwritable->Err().find("ERROR REPORT"), std::string::npos);
}

// An essential call that fails stops the saver with a box titled "Error" that
// names the call and where it was made: here, a display without OpenGL.
TEST(CheckWin32Result, AFailedCallIsShownInABoxTitledError) {
  PrivateXServer server;
  if (!server.Start(24, {"-extension", "GLX"})) GTEST_SKIP() << server.Problem();
  SaverSession session;
  // Without a toolkit the box's title and text go to stderr.
  session.AddEnvironment("GDK_BACKEND", "wayland");
  session.AddEnvironment("WAYLAND_DISPLAY", "");
  ProgramResult r = RunProgram({BinPath("skyloom"), "/s"}, session.Environment());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(std::regex_search(
      r.err, std::regex("(^|\n)Error: /[^\n]*/skyloom\n\nIn file screensavermain on line 132:\n\nChoosePixelFormat failed "
                        "with error [0-9]+: [^\n]+\n")))
      << r.err;

  session.AddEnvironment("GDK_BACKEND", "x11");
  RunningProgram saver({BinPath("skyloom"), "/s"}, session.Environment());
  std::string box;
  ASSERT_TRUE(WaitUntil([&] { return !(box = Xdotool({"search", "--onlyvisible", "--class", "^Skyloom$"})).empty() ||
                                      !saver.Running(); },
                        60));
  ASSERT_FALSE(box.empty()) << "no box: " << saver.Err();
  EXPECT_EQ(Xdotool({"getwindowname", box}), "Error");
  Xdotool({"windowfocus", "--sync", box});
  Xdotool({"key", "Return"});
  int code = -2;
  ASSERT_TRUE(saver.WaitForExit(60, &code));
  EXPECT_EQ(code, 1);
}

}  // namespace
