// Music in the running saver on Windows: Skyloom.exe started from the build
// folder with the audio plug-in beside it, its sound captured through ALSA's
// file plug-in under Wine (with_captured_sound.sh) and measured from the
// capture, which is the clock: it is not written in real time.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/private_registry.h"
#include "platform/windows/wide_text.h"
#include "tests/windows/saver_program.h"
#include "tests/windows/sound_capture.h"

namespace {

namespace fs = std::filesystem;
using namespace saver_program;
using sound_capture::Capture;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A tone of 440 Hz, one second long, made beside the tests.
fs::path Tone(const wchar_t* name) { return fs::path(TestFolder()) / L"test-music" / name; }

// The saver's full-screen window, once it shows; null until then.
HWND SaverWindow(DWORD process) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, L"WindowsScreenSaverClass", nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == process && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

class SaverMusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path capture = sound_capture::CapturePath();
    if (capture.empty()) GTEST_SKIP() << "run through with_captured_sound.sh";
    // Without a sound device, only the test that is about it runs.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (NoSoundDevice() && name != "WithoutPlugInOrSoundDeviceTheSaverRunsSilently" && name != "BeepsTellWhatWentWrong")
      GTEST_SKIP() << "needs a sound device";
    ASSERT_TRUE(registry_.Made());
    capture_ = std::make_unique<Capture>(capture);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // Not only ASCII: paths reach the saver through the registry.
    files_ = fs::path(temp) / (L"skyloom m\u00fcsic " + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(files_);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!files_.empty()) fs::remove_all(files_, ignored);
  }

  static bool NoSoundDevice() { return GetEnvironmentVariableW(L"SKYLOOM_NO_SOUND_DEVICE", nullptr, 0) != 0; }
  // Starts the saver full screen with the settings made so far, the capture
  // afresh, and waits for its window.
  std::unique_ptr<Program> Start() {
    capture_->Clear();
    auto saver = std::make_unique<Program>(Quoted(SaverPath()) + L" /s");
    EXPECT_TRUE(saver->Started());
    WaitForWindow(saver->Id());
    return saver;
  }
  void WaitForWindow(DWORD process) {
    EXPECT_TRUE(WaitUntil([&] { return (window_ = SaverWindow(process)) != nullptr; }, 60))
        << "the saver showed no window";
  }
  // A key for the saver's window, as the system hands it over.
  void Key(WORD key) const { PostMessageW(window_, WM_KEYDOWN, key, 0); }
  // Ends the saver with a key; its exit code.
  template <typename Saver>
  long End(const Saver& saver) const {
    Key(VK_ESCAPE);
    return saver.ExitCodeWithin(30);
  }
  void UseSong(const fs::path& song) {
    SetDwordSetting(L"MusicType", 2);
    SetStringSetting(L"MusicFilenameSong", song.wstring());
  }

  platform::PrivateRegistry registry_;
  std::unique_ptr<Capture> capture_;
  fs::path files_;
  HWND window_ = nullptr;
};

TEST_F(SaverMusicTest, TheSoundtrackPlaysAtOnceAndMPausesAndResumesIt) {
  auto saver = Start();
  ASSERT_TRUE(capture_->WaitForSeconds(1.0));
  EXPECT_GT(capture_->Rms(0.0, 1.0), Capture::kAudible) << "audible within a second of the start";
  Key('M');
  EXPECT_TRUE(capture_->WaitUntilSilent()) << "M pauses the music";
  EXPECT_TRUE(saver->Running()) << "M does not end the saver";
  Key('M');
  EXPECT_TRUE(capture_->WaitUntilAudible()) << "M again resumes it";
  EXPECT_EQ(End(*saver), 0);
}

TEST_F(SaverMusicTest, AMusicFilePlaysInEveryOfferedFormat) {
  for (const wchar_t* name : {L"tone-44100-2.wav", L"tone-44100-2.ogg", L"tone-44100-2.mp3"}) {
    const fs::path song = files_ / (L"t\u00f6ne " + std::wstring(name));
    SCOPED_TRACE(song.u8string());
    WriteAll(song, ReadAll(Tone(name)));
    UseSong(song);
    auto saver = Start();
    ASSERT_TRUE(capture_->WaitUntilAudible(0.2));
    const double at = capture_->Seconds();
    ASSERT_TRUE(capture_->WaitForSeconds(at + 0.5));
    EXPECT_NEAR(capture_->Frequency(at, at + 0.5), 440.0, 10.0);
    EXPECT_EQ(End(*saver), 0);
  }
}

// A song shorter than the test: with LoopMusic it starts again, without it
// silence follows.
TEST_F(SaverMusicTest, LoopMusicDecidesWhetherASongEndsInSilence) {
  UseSong(Tone(L"tone-44100-2.wav"));
  for (DWORD loop : {1, 0}) {
    SCOPED_TRACE(loop);
    SetDwordSetting(L"LoopMusic", loop);
    auto saver = Start();
    ASSERT_TRUE(capture_->WaitUntilAudible(0.2));
    const double at = capture_->Seconds();
    ASSERT_TRUE(capture_->WaitForSeconds(at + 2.0));
    const double level = capture_->Rms(at + 1.2, at + 2.0);
    if (loop == 1) {
      EXPECT_GT(level, Capture::kAudible) << "it starts again";
    } else {
      EXPECT_LT(level, Capture::kSilence) << "it played once";
    }
    EXPECT_EQ(End(*saver), 0);
  }
}

// A music file that cannot be played is silence, and the saver runs on.
TEST_F(SaverMusicTest, AnUnplayableMusicFileIsSilence) {
  WriteAll(files_ / L"noise.ogg", std::string(100000, '\x33'));
  WriteAll(files_ / L"notes.mp3", "not music at all\n");
  fs::create_directories(files_ / L"folder.wav");
  for (const wchar_t* name : {L"missing.ogg", L"noise.ogg", L"notes.mp3", L"folder.wav"}) {
    SCOPED_TRACE(platform::Utf8FromWide(name));
    UseSong(files_ / name);
    auto saver = Start();
    ASSERT_TRUE(capture_->WaitForSeconds(1.0)) << "the output was opened";
    EXPECT_LT(capture_->Rms(0.0, 1.0), Capture::kSilence);
    EXPECT_TRUE(saver->Running());
    EXPECT_EQ(End(*saver), 0);
  }
}

// Without the plug-in, or without a sound device (with_captured_sound.sh
// --no-device, a run of its own: Wine hands the saver the Unix environment of
// the test, which ALSA reads, and the test cannot change it), the saver runs
// silently and ends as ever.
TEST_F(SaverMusicTest, WithoutPlugInOrSoundDeviceTheSaverRunsSilently) {
  const fs::path empty = files_ / L"empty";
  fs::create_directories(empty);
  SetStringSetting(L"AppDir", NoSoundDevice() ? L"" : empty.wstring());
  SetDwordSetting(L"MusicType", 1);
  auto saver = Start();
  Key('M');
  EXPECT_EQ(End(*saver), 0);
  EXPECT_EQ(capture_->Seconds(), 0.0) << "nothing was captured";
}

// Skyloom.exe run under the system's debugging interface with a breakpoint
// on user32's MessageBeep, which counts the beeps it asks for: under Wine a
// beep rings the X server's bell and never reaches the sound device, so the
// capture cannot hear it. The debugging runs on a thread of its own, the one
// that started the program, as the interface requires.
class BeepCountingSaver {
 public:
  explicit BeepCountingSaver(const std::wstring& commandLine) {
    user32_ = GetModuleHandleW(L"user32.dll");
    beep_ = reinterpret_cast<void*>(GetProcAddress(user32_, "MessageBeep"));
    debugger_ = std::thread([this, commandLine] { Debug(commandLine); });
    WaitUntil([&] { return state_.load() != kStarting; }, 30);
  }
  ~BeepCountingSaver() {
    if (Running()) TerminateProcess(process_, 99);
    debugger_.join();
    if (process_ != nullptr) CloseHandle(process_);
  }
  bool Started() const { return state_.load() != kFailed && process_ != nullptr; }
  DWORD Id() const { return id_; }
  bool Running() const { return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
  long ExitCodeWithin(int seconds) const {
    if (process_ == nullptr || WaitForSingleObject(process_, static_cast<DWORD>(seconds) * 1000) != WAIT_OBJECT_0)
      return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return static_cast<long>(code);
  }
  // Once the program has ended: how often it beeped; -1 when the breakpoint
  // could not be set.
  int Beeps() const { return armed_.load() ? beeps_.load() : -1; }

 private:
  enum State { kStarting, kRunning, kFailed };

  void Debug(std::wstring commandLine) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                        nullptr, &startup, &started)) {
      state_ = kFailed;
      return;
    }
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    id_ = started.dwProcessId;
    state_ = kRunning;
    std::map<DWORD, HANDLE> threads;  // the debugger's handles, not to be closed
    bool stepping = false;
    for (;;) {
      DEBUG_EVENT event = {};
      if (!WaitForDebugEvent(&event, INFINITE)) return;
      DWORD status = DBG_CONTINUE;
      switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
          if (event.u.CreateProcessInfo.hFile != nullptr) CloseHandle(event.u.CreateProcessInfo.hFile);
          threads[event.dwThreadId] = event.u.CreateProcessInfo.hThread;
          break;
        case CREATE_THREAD_DEBUG_EVENT:
          threads[event.dwThreadId] = event.u.CreateThread.hThread;
          break;
        case EXIT_THREAD_DEBUG_EVENT:
          threads.erase(event.dwThreadId);
          break;
        case LOAD_DLL_DEBUG_EVENT:
          if (event.u.LoadDll.hFile != nullptr) CloseHandle(event.u.LoadDll.hFile);
          // The system's libraries lie at the same place in every process.
          if (event.u.LoadDll.lpBaseOfDll == user32_) armed_ = Patch(kBreakpoint);
          break;
        case EXCEPTION_DEBUG_EVENT: {
          const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
          HANDLE thread = threads[event.dwThreadId];
          CONTEXT context = {};
          context.ContextFlags = CONTEXT_CONTROL;
          if (record.ExceptionCode == EXCEPTION_BREAKPOINT && record.ExceptionAddress == beep_) {
            // Counted; then MessageBeep's own first instruction, one step,
            // and the breakpoint back in place.
            ++beeps_;
            Patch(original_);
            GetThreadContext(thread, &context);
            context.Rip = reinterpret_cast<DWORD64>(beep_);
            context.EFlags |= 0x100;  // the trap flag: one instruction
            SetThreadContext(thread, &context);
            stepping = true;
          } else if (record.ExceptionCode == EXCEPTION_SINGLE_STEP && stepping) {
            Patch(kBreakpoint);
            stepping = false;
          } else if (record.ExceptionCode != EXCEPTION_BREAKPOINT) {
            status = DBG_EXCEPTION_NOT_HANDLED;  // the program's own to handle
          }
          break;
        }
        case EXIT_PROCESS_DEBUG_EVENT:
          ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
          return;
        default:
          break;
      }
      ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
  }
  // Puts a byte at MessageBeep's first instruction; the first time, keeps
  // the one that was there.
  bool Patch(unsigned char byte) {
    if (!patched_) {
      SIZE_T got = 0;
      if (!ReadProcessMemory(process_, beep_, &original_, 1, &got) || got != 1) return false;
      patched_ = true;
    }
    SIZE_T written = 0;
    const bool done = WriteProcessMemory(process_, beep_, &byte, 1, &written) && written == 1;
    FlushInstructionCache(process_, beep_, 1);
    return done;
  }

  static constexpr unsigned char kBreakpoint = 0xcc;
  HMODULE user32_ = nullptr;
  void* beep_ = nullptr;
  std::thread debugger_;
  std::atomic<int> state_{kStarting};
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
  bool patched_ = false;
  unsigned char original_ = 0;
  std::atomic<bool> armed_{false};
  std::atomic<int> beeps_{0};
};

// What went wrong with the plug-in or the output is told by beeps at the
// start; where nothing is amiss, nothing was to play, or a music file cannot
// be played, the saver is quiet. Without a sound device (the run of its own)
// only the cases of that run.
TEST_F(SaverMusicTest, BeepsTellWhatWentWrong) {
  const fs::path empty = files_ / L"empty";
  fs::create_directories(empty);
  WriteAll(files_ / L"noise.ogg", std::string(100000, '\x33'));
  const struct {
    const char* what;
    bool noDevice;       // a case of the run without a sound device
    fs::path appDir;     // empty: the program's folder, which holds the plug-in
    DWORD musicType;
    fs::path song;
    int beeps;
  } cases[] = {
      {"no plug-in, no music", false, empty, 0, {}, 0},
      {"no plug-in, the soundtrack", false, empty, 1, {}, 1},
      {"no plug-in, no song named", false, empty, 2, {}, 0},
      {"a song that cannot be played", false, {}, 2, files_ / L"noise.ogg", 0},
      {"the soundtrack", false, {}, 1, {}, 0},
      {"no sound device, no music", true, {}, 0, {}, 1},
      {"no sound device, the soundtrack", true, {}, 1, {}, 2},
  };
  for (const auto& c : cases) {
    if (c.noDevice != NoSoundDevice()) continue;
    SCOPED_TRACE(c.what);
    SetStringSetting(L"AppDir", c.appDir.wstring());
    SetDwordSetting(L"MusicType", c.musicType);
    SetStringSetting(L"MusicFilenameSong", c.song.wstring());
    BeepCountingSaver saver(Quoted(SaverPath()) + L" /s");
    ASSERT_TRUE(saver.Started());
    WaitForWindow(saver.Id());
    EXPECT_EQ(End(saver), 0);
    EXPECT_EQ(saver.Beeps(), c.beeps);
  }
}

TEST_F(SaverMusicTest, APreviewPlaysNothing) {
  std::unique_ptr<Program> saver;
  {
    PreviewHost host;
    ASSERT_NE(host.Window(), nullptr);
    wchar_t handle[32];
    std::swprintf(handle, 32, L"%llu", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(host.Window())));
    capture_->Clear();
    saver = std::make_unique<Program>(Quoted(SaverPath()) + L" /p " + handle);
    ASSERT_TRUE(saver->Started());
    ASSERT_TRUE(WaitUntil([&] { return GetWindow(host.Window(), GW_CHILD) != nullptr; }, 60))
        << "nothing was put inside the preview window";
    ASSERT_TRUE(capture_->WaitForSeconds(1.5)) << "the preview opens the output";
    EXPECT_LT(capture_->Rms(0.5, 1.5), Capture::kSilence);
  }
  EXPECT_EQ(saver->ExitCodeWithin(30), 0) << "the preview ends with its window";
}

// The playlist's player is a helper of the tests, registered as the program
// for .m3u files: it notes its process id, how it was asked to show its
// window, and the file it got, then waits. Registered in HKEY_CLASSES_ROOT
// itself, which Wine reads alone (it merges no user's classes into it).
class PlaylistTest : public SaverMusicTest {
 protected:
  void SetUp() override {
    SaverMusicTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::wstring command = Quoted(TestFolder() + L"\\process_test_helper.exe") + L" player \"%1\"";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, L".m3u", nullptr, REG_SZ, kType, sizeof(wchar_t) * (wcslen(kType) + 1)),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, L"Skyloom.TestPlaylist\\shell\\open\\command", nullptr, REG_SZ,
                              command.c_str(), static_cast<DWORD>(sizeof(wchar_t) * (command.size() + 1))),
              ERROR_SUCCESS);
    playlist_ = files_ / L"my evening; list.m3u";
    WriteAll(playlist_, "#EXTM3U\r\n" + Tone(L"tone-44100-2.ogg").u8string() + "\r\n");
    SetDwordSetting(L"MusicType", 3);
    SetStringSetting(L"MusicFilenamePlaylist", playlist_.wstring());
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L".m3u");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Skyloom.TestPlaylist");
    SaverMusicTest::TearDown();
  }

  // What the player noted once it has started: its process id, how it was
  // shown and the file it got; empty when it did not start.
  std::vector<std::string> WaitForPlayer() {
    const fs::path marker = playlist_.wstring() + L".player";
    if (!WaitUntil([&] { return fs::exists(marker); }, 60)) return {};
    const std::string noted = ReadAll(marker);
    fs::remove(marker);
    std::vector<std::string> fields;
    for (std::size_t from = 0, end; (end = noted.find('\0', from)) != std::string::npos; from = end + 1)
      fields.push_back(noted.substr(from, end - from));
    return fields;
  }

  static constexpr const wchar_t* kType = L"Skyloom.TestPlaylist";
  fs::path playlist_;
};

TEST_F(PlaylistTest, ThePlayerStartsHiddenWithThePlaylistAndEndsWithTheSaverHoweverItEnds) {
  for (const char* ending : {"a key", "TerminateProcess"}) {
    SCOPED_TRACE(ending);
    auto saver = Start();
    const std::vector<std::string> player = WaitForPlayer();
    ASSERT_EQ(player.size(), 3u) << "the player did not start";
    EXPECT_EQ(player[1], std::to_string(SW_HIDE)) << "started hidden";
    EXPECT_EQ(player[2], playlist_.u8string());
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(player[0])));
    ASSERT_NE(process, nullptr);
    if (ending[0] == 'a') {
      // M leaves the player alone.
      Key('M');
      Key('M');
      EXPECT_EQ(End(*saver), 0);
    } else {
      HANDLE handle = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, saver->Id());
      ASSERT_NE(handle, nullptr);
      TerminateProcess(handle, 9);
      WaitForSingleObject(handle, 30000);
      CloseHandle(handle);
    }
    EXPECT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0) << "the player outlived the saver";
    CloseHandle(process);
  }
}

}  // namespace
