// Music in the running saver on Windows: Skyloom.exe started from the build
// folder with the audio plug-in beside it, its sound captured through ALSA's
// file plug-in under Wine (with_captured_sound.sh) and measured from the
// capture, which is the clock: it is not written in real time.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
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
    if (NoSoundDevice() && ::testing::UnitTest::GetInstance()->current_test_info()->name() !=
                               std::string("WithoutPlugInOrSoundDeviceTheSaverRunsSilently"))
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
    EXPECT_TRUE(WaitUntil([&] { return (window_ = SaverWindow(saver->Id())) != nullptr; }, 60))
        << "the saver showed no window";
    return saver;
  }
  // A key for the saver's window, as the system hands it over.
  void Key(WORD key) const { PostMessageW(window_, WM_KEYDOWN, key, 0); }
  // Ends the saver with a key; its exit code.
  long End(const Program& saver) const {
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

// A window of this test standing in for the preview box of the system's
// screen saver settings, its messages pumped on a thread of its own.
class PreviewHost {
 public:
  PreviewHost() {
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    WaitUntil([&] { return window_ != nullptr; }, 10);
  }
  ~PreviewHost() {
    if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
  }
  HWND Window() const { return window_; }

 private:
  static DWORD WINAPI Run(void* self) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"SkyloomMusicTestPreviewHost";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Preview", WS_OVERLAPPED | WS_VISIBLE, 40, 40, 320,
                                  240, nullptr, nullptr, windowClass.hInstance, nullptr);
    static_cast<PreviewHost*>(self)->window_ = window;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (message.hwnd == window && message.message == WM_CLOSE) {
        DestroyWindow(window);
        break;
      }
      DispatchMessageW(&message);
    }
    return 0;
  }

  HANDLE thread_ = nullptr;
  HWND volatile window_ = nullptr;
};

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
