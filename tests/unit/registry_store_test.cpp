/*
 * Tests the settings store that keeps each key's values as text lines in a settings file under the
 * configuration folder. The tests cover round trips of every value type, the exact layout of the
 * file, keeping lines the store did not write, setting aside a file it cannot parse, file
 * permissions, and the private registry's swap of the configuration folder. Other tests run
 * registry_writer as a child process to check that killed writers, concurrent writers and power
 * cuts lose nothing. The fixture points XDG_CONFIG_HOME at a fresh temporary folder before each
 * test, so every test starts with no settings file.
 */
#include "platform/registry_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "platform/linux/registry_file.h"
#include "platform/private_registry.h"
#include "tests/support/run_program.h"

using platform::RegistryStore;
using platform::RegValue;

namespace {

const char* kKey = "Software\\Lumenfold\\Skyloom";
// The section header the store uses for kKey; the text parser is handed it to find this key's
// values.
const char* kSection = "[HKEY_CURRENT_USER\\Software\\Lumenfold\\Skyloom]";

// The string's bytes with no terminator added, so Text("") has empty data and must read back
// empty.
RegValue Text(const std::string& s) {
  RegValue v;
  v.type = platform::kRegSz;
  v.data.assign(s.begin(), s.end());
  return v;
}

RegValue Typed(std::uint32_t type, std::vector<std::uint8_t> data) {
  RegValue v;
  v.type = type;
  v.data = std::move(data);
  return v;
}

// Little-endian, as the file shows it: 50 is stored as bytes {0x32,0,0,0} and written as
// dword:00000032.
RegValue Dword(std::uint32_t x) {
  return Typed(platform::kRegDword, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8),
                                     static_cast<std::uint8_t>(x >> 16), static_cast<std::uint8_t>(x >> 24)});
}

std::uint32_t DwordOf(const RegValue& v) {
  // The top byte is widened before the shift so a value such as 0xDE does not shift into the sign
  // bit of an int.
  return v.data[0] | v.data[1] << 8 | v.data[2] << 16 | static_cast<std::uint32_t>(v.data[3]) << 24;
}

class RegistryStoreTest : public ::testing::Test {
 protected:
  // The last argument 1 overwrites any value left by an earlier test, so each test gets its own
  // folder.
  void SetUp() override { setenv("XDG_CONFIG_HOME", temp_.Path().c_str(), 1); }
  // The path the store is expected to use; FolderAndFileArePrivate checks that the store's own
  // path function agrees with it.
  std::string FilePath() const { return temp_ / "Lumenfold/Skyloom/settings.reg"; }
  // The environment given to child programs started through RunProgram, so they use the same
  // settings file.
  std::map<std::string, std::string> Env() const { return {{"XDG_CONFIG_HOME", temp_.Path()}}; }
  TempFolder temp_;
};

TEST_F(RegistryStoreTest, EveryTypeAndAwkwardTextRoundTrips) {
  const std::vector<std::pair<std::string, RegValue>> values = {
      {"Quotes", Text("say \"hi\"")},
      {"Backslashes", Text("C:\\path\\to\\")},
      {"Lines", Text("one\ntwo\r\nthree\tfour")},
      {"Utf8", Text("Ærøskøbing \xE2\x98\x85 \xF0\x9F\x8C\x8C")},
      {"Controls", Text(std::string("\x01\x1f\x7f end"))},
      {"Empty", Text("")},
      {"Dword", Dword(0xDEADBEEF)},
      {"Qword", Typed(platform::kRegQword, {1, 2, 3, 4, 5, 6, 7, 0xFF})},
      {"Binary", Typed(platform::kRegBinary, {0, 0x10, 0xAB})},
      {"Odd \"name\" with \\", Dword(7)},
  };
  RegistryStore store(kKey);
  ASSERT_TRUE(store.Open());
  for (const auto& [name, value] : values) ASSERT_TRUE(store.Write(name, value));
  // A second store that is never opened must still see every value, so the round trip goes through
  // the file and not through the writing object.
  RegistryStore reader(kKey);
  for (const auto& [name, value] : values) {
    RegValue got;
    ASSERT_TRUE(reader.Read(name, &got)) << name;
    EXPECT_EQ(got.type, value.type) << name;
    EXPECT_EQ(got.data, value.data) << name;
  }
  // One value a line, whatever the text holds.
  std::string content = ReadWholeFile(FilePath());
  // Three lines for the header, the blank line and the section, then one per value: 10 values give
  // 13 newlines. Text holding \n or \r\n must therefore be escaped rather than written raw.
  EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 3 + static_cast<long>(values.size()));
  // rfind with position 0 matches only at the start, so this checks that the file begins with the
  // header.
  EXPECT_EQ(content.rfind("REGEDIT4\n\n", 0), 0u);
}

TEST_F(RegistryStoreTest, NamesAreCaseSensitiveAndOverwriteInPlace) {
  RegistryStore store(kKey);
  ASSERT_TRUE(store.Open());
  ASSERT_TRUE(store.Write("Seed", Dword(1)));
  ASSERT_TRUE(store.Write("seed", Dword(2)));
  ASSERT_TRUE(store.Write("Seed", Text("3")));
  RegValue v;
  ASSERT_TRUE(store.Read("Seed", &v));
  EXPECT_EQ(v.type, platform::kRegSz);
  ASSERT_TRUE(store.Read("seed", &v));
  EXPECT_EQ(DwordOf(v), 2u);
  // The exact file shows that rewriting "Seed" as text replaced its line where it stood, before
  // "seed", instead of appending it.
  EXPECT_EQ(ReadWholeFile(FilePath()),
            std::string("REGEDIT4\n\n") + kSection + "\n\"Seed\"=\"3\"\n\"seed\"=dword:00000002\n");
}

TEST_F(RegistryStoreTest, ForeignLinesAndKeysSurviveAWrite) {
  RegistryStore store(kKey);
  ASSERT_TRUE(store.Open());
  // CRLF endings, a comment, another key's section holding a value with the same name, a lowercase
  // header for our key, a malformed value, a hex list wrapped onto a continuation line, and a
  // hex(7) type.
  const std::string original =
      "REGEDIT4\r\n"
      "; a comment the user wrote\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
      "\"FovX\"=dword:00000063\r\n"
      "\r\n"
      "[hkey_current_user\\software\\lumenfold\\skyloom]\r\n"
      "\"FovX\"=dword:0000002d\r\n"
      "\"Garbled\"=dword:zz\r\n"
      "not a value at all\r\n"
      "\"Wrapped\"=hex:01,02,\\\r\n"
      "  03,04\r\n"
      "\"Other\"=hex(7):41,00,00,00\r\n";
  WriteWholeFile(FilePath(), original);

  RegValue v;
  ASSERT_TRUE(store.Read("FovX", &v));
  // Our section's header is lowercase yet still matches, so section names compare without case;
  // 0x2d is 45, while the other key's 0x63 is 99.
  EXPECT_EQ(DwordOf(v), 45u) << "values of other keys are not ours";
  // A value whose data cannot be parsed reads as absent, but its line is kept on rewrite (see
  // below).
  EXPECT_FALSE(store.Read("Garbled", &v));
  ASSERT_TRUE(store.Read("Wrapped", &v));
  // The continuation line after the trailing backslash is joined, giving all four bytes.
  EXPECT_EQ(v.data, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  ASSERT_TRUE(store.Read("Other", &v));
  // The number inside hex(…) becomes the value's type.
  EXPECT_EQ(v.type, 7u);

  ASSERT_TRUE(store.Write("FovX", Dword(50)));
  ASSERT_TRUE(store.Write("New", Dword(1)));
  // The rewritten file uses LF endings, as the searches below expect. Unknown lines stay in place,
  // FovX 50 is replaced in its own line, and New is added at the end of the section, which here is
  // the end of the file.
  const std::string after = ReadWholeFile(FilePath());
  EXPECT_NE(after.find("; a comment the user wrote"), std::string::npos);
  EXPECT_NE(after.find("[HKEY_CURRENT_USER\\Software\\Other]\n\"FovX\"=dword:00000063"), std::string::npos);
  EXPECT_NE(after.find("\"FovX\"=dword:00000032\n\"Garbled\"=dword:zz\nnot a value at all\n"), std::string::npos);
  EXPECT_NE(after.find("\"Wrapped\"=hex:01,02,\\\n  03,04\n\"Other\"=hex(7):41,00,00,00\n\"New\"=dword:00000001\n"),
            std::string::npos)
      << after;
}

// A file cut off right after a wrapped hex line's backslash: a value written
// below it is stored and reads back, not swallowed as the list's next line.
TEST_F(RegistryStoreTest, AValueAddedBelowAListCutShortReadsBack) {
  RegistryStore store(kKey);
  ASSERT_TRUE(store.Open());
  // The last line ends in a continuation backslash with nothing after it.
  WriteWholeFile(FilePath(), std::string("REGEDIT4\n\n") + kSection + "\n\"Wrapped\"=hex:01,02,\\\n");
  ASSERT_TRUE(store.Write("New", Dword(7)));
  RegValue v;
  ASSERT_TRUE(store.Read("New", &v)) << ReadWholeFile(FilePath());
  EXPECT_EQ(DwordOf(v), 7u);
  EXPECT_NE(ReadWholeFile(FilePath()).find("\"Wrapped\"=hex:01,02,\\\n"), std::string::npos) << "kept as it was";
}

TEST_F(RegistryStoreTest, UnreadableFileIsKeptAsideBeforeTheFirstRewrite) {
  RegistryStore store(kKey);
  ASSERT_TRUE(store.Open());
  // The length is given explicitly because the text holds NUL bytes that would otherwise end it
  // early.
  const std::string garbage("\x89PNG\r\n\x1a\n\0\0 binary junk", 22);
  // The second round finds the first aside name already taken, so the new aside name gets a ".1"
  // suffix.
  for (const char* aside : {"settings.reg.corrupt", "settings.reg.corrupt.1"}) {
    WriteWholeFile(FilePath(), garbage);
    RegValue v;
    // An unparseable file reads as if it held nothing.
    EXPECT_FALSE(store.Read("Anything", &v));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(store.Write("FovX", Dword(50)));
    std::string err = testing::internal::GetCapturedStderr();
    // Exactly one line on stderr, naming the file it was set aside as.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_NE(err.find(aside), std::string::npos) << err;
    // The aside copy keeps the garbage byte for byte.
    EXPECT_EQ(ReadWholeFile(temp_ / (std::string("Lumenfold/Skyloom/") + aside)), garbage);
    ASSERT_TRUE(store.Read("FovX", &v));
    EXPECT_EQ(DwordOf(v), 50u);
  }
}

TEST_F(RegistryStoreTest, FolderAndFileArePrivate) {
  RegistryStore store(kKey);
  ASSERT_TRUE(store.Open());
  ASSERT_TRUE(store.Write("FovX", Dword(50)));
  struct stat st;
  ASSERT_EQ(stat((temp_ / "Lumenfold/Skyloom").c_str(), &st), 0);
  // The mask drops the file type bits: the folder must be 0700 and the file 0600.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(FilePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(platform::regfile::FilePath(platform::regfile::ConfigHome(), kKey), FilePath());
}

// A private registry is a folder of its own standing in as the configuration
// folder while it lives; afterwards the variable is as it was and the folder
// is gone.
TEST_F(RegistryStoreTest, APrivateRegistryIsAFolderThatGoesWithIt) {
  RegistryStore store(kKey);
  ASSERT_TRUE(store.Open());
  ASSERT_TRUE(store.Write("FovX", Dword(45)));
  std::string folder;
  {
    platform::PrivateRegistry registry;
    ASSERT_TRUE(registry.Made());
    // While the registry lives, XDG_CONFIG_HOME names its folder instead of the test's.
    folder = std::getenv("XDG_CONFIG_HOME");
    EXPECT_NE(folder, temp_.Path());
    ASSERT_TRUE(registry.CopyKey(kKey));
    // The copy of the key is the same file, byte for byte.
    EXPECT_EQ(ReadWholeFile(folder + "/Lumenfold/Skyloom/settings.reg"), ReadWholeFile(FilePath()));
  }
  EXPECT_EQ(std::string(std::getenv("XDG_CONFIG_HOME")), temp_.Path());
  struct stat st;
  // After destruction the folder no longer exists.
  EXPECT_NE(stat(folder.c_str(), &st), 0) << folder;
  unsetenv("XDG_CONFIG_HOME");
  { platform::PrivateRegistry registry; }
  EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), nullptr) << "an unset variable is unset again";
}

TEST_F(RegistryStoreTest, AFolderThatCannotBeMadeFailsTheOpen) {
  WriteWholeFile(temp_ / "plainfile", "x");
  // Part of the path is a plain file, so the folder cannot be created and Open must fail.
  setenv("XDG_CONFIG_HOME", (temp_ / "plainfile/config").c_str(), 1);
  RegistryStore store(kKey);
  EXPECT_FALSE(store.Open());
}

// Writers killed at random instants leave a file that parses completely, holds
// the last committed value or a later one, and every other value untouched.
TEST_F(RegistryStoreTest, KilledWritersNeverLeaveATornFile) {
  RegistryStore store(kKey);
  ASSERT_TRUE(store.Open());
  // Sixty-four 40-byte values give every rewrite of the counter many other lines that must survive
  // it.
  for (int i = 0; i < 64; ++i) ASSERT_TRUE(store.Write("Filler" + std::to_string(i), Text(std::string(40, 'a' + i % 26))));

  // A fixed seed makes the kill timings the same on every run; the local name random hides the
  // POSIX function of that name.
  std::mt19937 random(12345);
  for (int round = 0; round < 40; ++round) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child's stdout becomes the pipe's write end; _exit(127) runs only if execl fails.
      dup2(out[1], 1);
      close(out[0]);
      std::string writer = BinPath("registry_writer");
      execl(writer.c_str(), writer.c_str(), "counter", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The parent closes its write end so that read returns 0 once the child is dead.
    close(out[1]);
    // Let it commit a random number of writes, then kill it a random while later.
    int wanted = 1 + static_cast<int>(random() % 8);
    long committed = -1;
    std::string pending;
    // Each complete line is a write number reported after its commit. For wanted = 3, reading
    // stops once write 2 is reported.
    while (committed + 1 < wanted) {
      char buf[256];
      ssize_t n = read(out[0], buf, sizeof buf);
      // A read of 0 or less means the writer died or closed stdout before reaching the wanted
      // count.
      ASSERT_GT(n, 0) << "the writer stopped";
      pending.append(buf, static_cast<size_t>(n));
      size_t nl;
      while ((nl = pending.find('\n')) != std::string::npos) {
        committed = std::stol(pending.substr(0, nl));
        pending.erase(0, nl + 1);
      }
    }
    // Kill at some point from 0 to 2999 microseconds after the last report we waited for.
    usleep(static_cast<useconds_t>(random() % 3000));
    kill(pid, SIGKILL);
    // Drain what it reported before dying: those writes were committed too.
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) pending.append(buf, static_cast<size_t>(n));
    close(out[0]);
    size_t nl;
    while ((nl = pending.find('\n')) != std::string::npos) {
      committed = std::stol(pending.substr(0, nl));
      pending.erase(0, nl + 1);
    }
    // Reaps the killed child so no zombie is left for the next round.
    waitpid(pid, nullptr, 0);

    platform::regfile::Document doc = platform::regfile::Parse(ReadWholeFile(FilePath()), kSection);
    // Whatever instant the kill hit, the file must parse as a whole.
    ASSERT_FALSE(doc.unreadable);
    const platform::regfile::Line* counter = platform::regfile::FindValue(doc, "Counter");
    ASSERT_NE(counter, nullptr);
    // The counter can be ahead of the last report, which the writer prints only after each commit,
    // but never behind it.
    EXPECT_GE(static_cast<long>(DwordOf(counter->value)), committed);
    for (int i = 0; i < 64; ++i) {
      const platform::regfile::Line* filler = platform::regfile::FindValue(doc, "Filler" + std::to_string(i));
      ASSERT_NE(filler, nullptr) << i;
      EXPECT_EQ(filler->value.data.size(), 40u);
    }
  }
}

TEST_F(RegistryStoreTest, ConcurrentWritersLoseNothing) {
  std::vector<pid_t> writers;
  for (const char* prefix : {"A", "B"}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string writer = BinPath("registry_writer");
      // Two writers run at once on the same file, each with 150 distinct names; every one of the
      // 300 must be present afterwards.
      execl(writer.c_str(), writer.c_str(), "names", prefix, "150", static_cast<char*>(nullptr));
      _exit(127);
    }
    writers.push_back(pid);
  }
  for (pid_t pid : writers) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit status 127 would mean execl failed; 3 or 4 are the writer's own open or write failures.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  RegistryStore store(kKey);
  for (const char* prefix : {"A", "B"}) {
    for (int i = 0; i < 150; ++i) {
      RegValue v;
      ASSERT_TRUE(store.Read(prefix + std::to_string(i), &v)) << prefix << i;
      EXPECT_EQ(DwordOf(v), static_cast<std::uint32_t>(i));
    }
  }
}

// A power cut at any instant leaves the old file or the new one: each new file
// reaches the disk (fsync) before it replaces the old one, and the folder's
// entry is made durable after the rename. Seen in the writer's system calls.
TEST_F(RegistryStoreTest, EachWriteReachesTheDiskBeforeItReplacesTheFile) {
  const std::string trace = temp_ / "calls";
  // LeakSanitizer's end-of-run check cannot work under a tracer (the sanitizer
  // build's writer would fail for that alone).
  std::map<std::string, std::string> env = Env();
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  // Existing sanitizer options are kept, with leak detection switched off after them.
  env["ASAN_OPTIONS"] = std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
  // -f follows forked children, -y prints the path of each file descriptor in angle brackets, and
  // -e limits the trace to sync and rename calls.
  ProgramResult r = RunProgram({"/usr/bin/strace", "-f", "-y", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2",
                                "-o", trace, BinPath("registry_writer"), "names", "N", "3"},
                               env);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string folder = temp_ / "Lumenfold/Skyloom";
  int renames = 0;
  // Starting with no sync pending lets the first rename pass the folder check.
  bool tmpSynced = false, folderSyncPending = false;
  std::istringstream lines(ReadWholeFile(trace));
  for (std::string line; std::getline(lines, line);) {
    const bool sync = line.find(" fsync(") != std::string::npos || line.find(" fdatasync(") != std::string::npos;
    if (sync && line.find("<" + folder + "/settings.reg.tmp>") != std::string::npos) tmpSynced = true;
    if (sync && line.find("<" + folder + ">") != std::string::npos) folderSyncPending = false;
    // The closing quote matches the temporary file's name as the quoted rename argument.
    if (line.find(" rename") != std::string::npos && line.find("settings.reg.tmp\"") != std::string::npos) {
      ++renames;
      EXPECT_TRUE(tmpSynced) << "rename " << renames << " before the new file was synced";
      EXPECT_FALSE(folderSyncPending) << "rename " << renames - 1 << " was never made durable";
      // Each rename needs a fresh sync of the temporary file and leaves the folder sync pending
      // until the folder's descriptor is synced.
      tmpSynced = false;
      folderSyncPending = true;
    }
  }
  // Three values written give three renames, one per Write.
  EXPECT_EQ(renames, 3);
  EXPECT_FALSE(folderSyncPending) << "the last rename was never made durable";
}

}  // namespace
