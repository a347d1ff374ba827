#include "tests/support/saver_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {
constexpr long kShotBytes = 1280L * 720L * 3L + 54L;
}

SaverSession::SaverSession() {
  mkdir((home_ / "config").c_str(), 0700);
  mkdir((home_ / "shots").c_str(), 0700);
  Set("Seed", "42");
  Set("UCS", "10");
  // The AppDir folder stands for the installation folder: the audio plug-in
  // lies there too, so the music plays (into whatever SDL_AUDIODRIVER says).
  Set("AppDir", home_ / "shots");
  symlink(BinPath("libskyloom-audio.so").c_str(), (home_ / "shots/libskyloom-audio.so").c_str());
}

void SaverSession::AddPreload(const std::string& library) {
#ifdef SKYLOOM_SANITIZER_RUNTIME
  AddEnvironment("LD_PRELOAD", std::string(SKYLOOM_SANITIZER_RUNTIME) + ":" + library);
#else
  AddEnvironment("LD_PRELOAD", library);
#endif
}

std::map<std::string, std::string> SaverSession::Environment() const {
  std::map<std::string, std::string> env = {
      {"XDG_CONFIG_HOME", home_ / "config"}, {"HOME", home_.Path()}, {"XSCREENSAVER_WINDOW", ""}};
  for (const auto& [name, value] : extra_) env[name] = value;
  return env;
}

bool SaverSession::Set(const std::string& name, const std::string& value) {
  return RunProgram({BinPath("skyloom-lab"), "set", name, value}, Environment()).exitCode == 0;
}

std::unique_ptr<RunningProgram> SaverSession::Start(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {BinPath("skyloom")};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  auto saver = std::make_unique<RunningProgram>(argv, Environment());
  WaitUntil(
      [&] {
        return !RunProgram({"/usr/bin/xdotool", "search", "--onlyvisible", "--class", "WindowsScreenSaverClass"})
                    .out.empty() ||
               !saver->Running();
      },
      30);
  return saver;
}

void SaverSession::Key(const char* key) { RunProgram({"/usr/bin/xdotool", "key", key}); }

std::string SaverSession::Screenshot(double seconds) {
  char name[64];
  std::snprintf(name, sizeof name, "shots/screenshot_%03d.bmp", shots_++);
  Key("s");
  const std::string path = home_ / name;
  struct stat st;
  const bool written = WaitUntil([&] { return stat(path.c_str(), &st) == 0 && st.st_size == kShotBytes; }, seconds);
  return written ? path : std::string();
}

int SaverSession::Quit(RunningProgram& saver) {
  // A key reaches the window under the pointer; on a busy machine the saver
  // may be running (playing, say) before its window is up, and a key pressed
  // then goes elsewhere. So the key is pressed again while the saver runs.
  // Generous: the sanitizer build's leak check at the end takes its time on a
  // busy machine.
  int code = -1;
  for (int press = 0; press < 12; ++press) {
    if (saver.Running()) Key("Escape");
    if (saver.WaitForExit(10, &code)) return code;
  }
  return -2;
}

bool ShowsSomething(const std::string& bitmap) {
  for (size_t i = 54; i < bitmap.size(); ++i) {
    if (static_cast<unsigned char>(bitmap[i]) > 8) return true;
  }
  return false;
}
