// The texts over the scene in the running saver, read back out of its
// screenshots glyph by glyph: the help, the clock and time factor, the
// developer's statistics screen, and the product name alone in the preview.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/saver_session.h"
#include "tests/support/screen_text.h"

namespace {

const char* const kSceneElements[] = {
    "ShowPlanets", "ShowClouds",    "ShowSpaceBackdrop", "ShowPlanetaryRingsSmooth", "ShowPlanetaryRingsParticles",
    "ShowAsteroids", "ShowStars",   "ShowMoons",         "ShowSuns",                 "ShowSupernovae",
    "ShowLensFlares", "ShowGalaxies", "ShowComets",      "ShowExplosions"};

constexpr float kLine = 16.0f / 720.0f;  // LineHeight at 1280 × 720

// The y of help or statistics line n (from 0).
float LineY(int n) { return 0.02f + 0.02f * static_cast<float>(n); }

// The processor time, in seconds, that the system has counted for the first
// thread of process `pid` whose name begins with `prefix`; -1 when there is none.
double ThreadCpuSeconds(int pid, const std::string& prefix) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (folder == nullptr) return -1;
  double seconds = -1;
  while (const dirent* entry = readdir(folder)) {
    const std::string task = tasks + "/" + entry->d_name;
    if (entry->d_name[0] == '.' || ReadWholeFile(task + "/comm").rfind(prefix, 0) != 0) continue;
    // User and system time are the 12th and 13th fields after the name, which
    // ends at the last ')'.
    const std::string stat = ReadWholeFile(task + "/stat");
    const std::size_t nameEnd = stat.rfind(')');
    unsigned long long user = 0, system = 0;
    if (nameEnd != std::string::npos &&
        std::sscanf(stat.c_str() + nameEnd + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user,
                    &system) == 2) {
      seconds = static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
      break;
    }
  }
  closedir(folder);
  return seconds;
}

class OverlaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display";
    ASSERT_TRUE(reader_.Load(BinPath("skyloom.so")));
  }
  void Set(const std::string& name, const std::string& value) { ASSERT_TRUE(session_.Set(name, value)) << name; }
  // Nothing of the scene is drawn: the texts stand on black.
  void HideTheScene() {
    for (const char* element : kSceneElements) Set(element, "0");
  }
  std::map<std::string, std::string> Env() const { return session_.Environment(); }
  static void Key(const char* key) { SaverSession::Key(key); }
  std::unique_ptr<RunningProgram> Start() {
    auto saver = session_.Start();
    EXPECT_TRUE(saver->Running()) << saver->Err();
    return saver;
  }
  // Takes the next numbered screenshot.
  ScreenPicture Shot() {
    const std::string path = session_.Screenshot(30);
    EXPECT_FALSE(path.empty()) << "no screenshot";
    ScreenPicture picture;
    EXPECT_TRUE(LoadBitmapPicture(path, &picture)) << path;
    return picture;
  }
  // A paused frame that no longer changes: fades and the crossfade are over.
  ScreenPicture SettledShot() {
    ScreenPicture still = Shot();
    EXPECT_TRUE(WaitUntil(
        [&] {
          ScreenPicture next = Shot();
          const bool same = next.rgb == still.rgb;
          still = next;
          return same;
        },
        60))
        << "the paused picture never settled";
    return still;
  }
  static void Stop(std::unique_ptr<RunningProgram> saver) { EXPECT_EQ(SaverSession::Quit(*saver), 0) << saver->Err(); }

  SaverSession session_;
  ScreenTextReader reader_;
};

TEST_F(OverlaysTest, HelpLinesFollowOneAnotherFromTheTopLeft) {
  HideTheScene();
  Set("MusicType", "0");  // no music to toggle: no M line
  auto saver = Start();
  const std::vector<std::string> help = {
      "HELP INFORMATION for Skyloom by Lumenfold",
      "(Press H to hide this text)",
      "",
      "Skyloom is our artistic vision of the countless planets beyond our own solar system.",
      "A Skyloom program group has been added to your Start menu.",
      "",
      "Keyboard functions:",
      "",
      "F1 or H:    Toggle this Help Information on and off.",
      "P:          Toggle Pause.",
      "S:          Make a Screenshot.",
      "W:          Save current scene to Wallpaper.",
      "Spacebar:   Create a new scene.",
      "",
  };
  auto readHelp = [&](const ScreenPicture& shot) {
    std::vector<std::string> lines;
    for (size_t n = 0; n < help.size(); ++n) lines.push_back(reader_.ReadLine(shot, nullptr, 0.02f, LineY(n), 100));
    return lines;
  };
  EXPECT_EQ(readHelp(Shot()), std::vector<std::string>(help.size())) << "help shown before F1";
  Key("F1");
  std::vector<std::string> lines;
  EXPECT_TRUE(WaitUntil([&] { return (lines = readHelp(Shot())) == help; }, 60));
  EXPECT_EQ(lines, help);
  Key("h");
  EXPECT_TRUE(WaitUntil([&] { return readHelp(Shot()) == std::vector<std::string>(help.size()); }, 60))
      << "H hides the help again";
  Stop(std::move(saver));
  ProgramResult settings = RunProgram({BinPath("skyloom-lab"), "settings"}, Env());
  EXPECT_NE(settings.out.find("HelpDataShown\tbool\t1\n"), std::string::npos);
}

// The clock reads the animation clock: it stops with the pause, and from the
// first pause on the time factor stands below it.
TEST_F(OverlaysTest, ClockAndTimeFactorStandAtTheBottomLeft) {
  HideTheScene();
  Set("ShowTime", "1");
  auto saver = Start();
  const float clockY = 1.0f - kLine * 1.1f;
  const float factorY = 1.0f - kLine * 2.2f;
  const std::regex clock(
      "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([1-9] |[1-3][0-9]) - "
      "( [1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9] (AM|PM)");
  std::string text;
  EXPECT_TRUE(WaitUntil([&] { return std::regex_match(text = reader_.ReadLine(Shot(), nullptr, 0.02f, clockY, 40), clock); }, 60))
      << text;
  ScreenPicture shot = Shot();
  EXPECT_EQ(reader_.ReadLine(shot, nullptr, 0.02f, factorY, 40), "") << "no time factor before a pause";

  Key("p");
  ScreenPicture paused = SettledShot();
  const std::string stopped = reader_.ReadLine(paused, nullptr, 0.02f, clockY, 40);
  EXPECT_TRUE(std::regex_match(stopped, clock)) << stopped;
  EXPECT_EQ(reader_.ReadLine(paused, nullptr, 0.02f, factorY, 40), "Time Factor: 0.00");
  Key("p");
  EXPECT_TRUE(WaitUntil([&] { return reader_.ReadLine(Shot(), nullptr, 0.02f, clockY, 40) != stopped; }, 60))
      << "the clock runs again";
  EXPECT_EQ(reader_.ReadLine(Shot(), nullptr, 0.02f, factorY, 40), "Time Factor: 1.00");
  Stop(std::move(saver));
}

// The whole scene as usual; the statistics are read against the same paused
// frame without them.
TEST_F(OverlaysTest, F7ShowsTheStatisticsOfTheSceneInDeveloperMode) {
  Set("SDC", "571");
  auto saver = Start();
  Key("p");
  const ScreenPicture beneath = SettledShot();
  Key("F7");
  const ScreenPicture shot = Shot();
  std::vector<std::string> lines;
  for (int n = 0; n < 28; ++n) lines.push_back(reader_.ReadLine(shot, &beneath, 0.02f, LineY(n), 120));
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  SCOPED_TRACE(all);
  ASSERT_GE(lines.size(), 28u);

  const std::regex count("([A-Za-z0-9]+) *= ?(-?[0-9]+)");
  const char* const names[] = {"SceneNumber", "CSmartObject", "CDesktopFade", "CBillboard2d", "CBillboard3d",
                               "CLensFlare",  "CClouds",      "CPlanet",      "CSun",         "CSupernova",
                               "CGalaxy",     "CComet",       "CExplosion",   "CAsteroid",    "CAsteroidTexture",
                               "CMoon"};
  std::map<std::string, int> counts;
  for (int n = 0; n < 16; ++n) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[n], m, count)) << lines[n];
    EXPECT_EQ(m[1].str(), names[n]);
    counts[m[1].str()] = std::stoi(m[2].str());
  }
  // The default scene: two planets, four suns, every element present.
  EXPECT_GE(counts["SceneNumber"], 1);
  EXPECT_EQ(counts["CPlanet"], 2);
  EXPECT_EQ(counts["CSun"], 4);
  EXPECT_EQ(counts["CMoon"], 8);
  EXPECT_EQ(counts["CClouds"], 1);
  EXPECT_EQ(counts["CGalaxy"], 2);
  EXPECT_EQ(counts["CSupernova"], 2);
  EXPECT_EQ(counts["CComet"], 150);
  EXPECT_EQ(counts["CExplosion"], 5);
  EXPECT_EQ(counts["CAsteroid"], 150);
  EXPECT_EQ(counts["CAsteroidTexture"], 1);
  EXPECT_GE(counts["CLensFlare"], 1);
  EXPECT_GE(counts["CBillboard2d"], counts["CLensFlare"]) << "every flare is drawn by a billboard";
  int kinds = 0;
  for (int n = 2; n < 16; ++n) kinds += counts[names[n]];
  EXPECT_GT(counts["CSmartObject"], kinds);

  EXPECT_EQ(lines[16], "DisabledText    =");
  EXPECT_TRUE(std::regex_match(lines[17], std::regex("max texture     = (256|512|1024|2048|4096|8192|16384|32768)")))
      << lines[17];
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[18], m, std::regex("TaskQueue       = ([0-9]+) tasks \\(max ([0-9]+)\\)")));
  EXPECT_LE(std::stoi(m[1]), 200);
  EXPECT_GE(std::stoi(m[2]), 1) << "the scene's textures went through the worker";
  // The soundtrack plays (into SDL's silent driver): its load is a small share of a core.
  ASSERT_TRUE(std::regex_match(lines[19], m, std::regex("Sound CPU       = ([0-9]+\\.[0-9]{6})"))) << lines[19];
  EXPECT_GT(std::stod(m[1]), 0.0);
  EXPECT_LT(std::stod(m[1]), 50.0);
  ASSERT_TRUE(std::regex_match(lines[20], m,
                               std::regex("Memory          = ([0-9]+) - ([0-9]+) = ([0-9]+), total ([0-9]+), current "
                                          "([0-9]+), peak ([0-9]+), last = ([0-9]+), average ([0-9]+)")));
  EXPECT_EQ(std::stoll(m[1]) - std::stoll(m[2]), std::stoll(m[3]));
  EXPECT_GT(std::stoll(m[3]), 300) << "every object is a tracked allocation";
  EXPECT_LE(std::stoll(m[5]), std::stoll(m[6]));
  EXPECT_LE(std::stoll(m[6]), std::stoll(m[4]));
  ASSERT_TRUE(std::regex_match(lines[21], m, std::regex("Total phys memory = ([0-9]+) MB")));
  const long long physical = std::stoll(m[1]);
  EXPECT_GT(physical, 0);
  ASSERT_TRUE(std::regex_match(lines[22], m, std::regex("Avail phys memory = ([0-9]+) MB \\(initially ([0-9]+) MB\\)")));
  EXPECT_LE(std::stoll(m[1]), physical);
  EXPECT_LE(std::stoll(m[2]), physical);
  ASSERT_TRUE(std::regex_match(lines[23], m, std::regex("Total virt memory = ([0-9]+) MB")));
  const long long virtualTotal = std::stoll(m[1]);
  ASSERT_TRUE(std::regex_match(lines[24], m, std::regex("Avail virt memory = ([0-9]+) MB")));
  EXPECT_LT(std::stoll(m[1]), virtualTotal);
  EXPECT_TRUE(std::regex_match(lines[25], std::regex("Texring         = rings( [1-9])*"))) << lines[25];
  EXPECT_TRUE(std::regex_match(lines[26], std::regex("texture res.    = [0-9]+/[0-9]+( +\\*\\*\\* PERFORMANCE WARNING \\*\\*\\*)?")))
      << lines[26];
  EXPECT_TRUE(std::regex_match(lines[27], std::regex("Planet          = spec \\( 0\\.[0-9]{2},  0\\.[0-9]{2},  0\\.[0-9]{2}\\), shiny [0-9]+\\.[0-9]{6}")))
      << lines[27];

  Key("F7");
  EXPECT_TRUE(Shot().rgb == beneath.rgb) << "F7 hides the statistics again";
  Stop(std::move(saver));
}

// "Sound CPU" is the share of one core that the audio thread takes, in
// percent. Here that thread never waits (SDL's disk driver without a delay,
// writing to /dev/null), so that its share is large and the system's own count
// of the thread's time pins the figure down; the share varies with the load of
// the machine, so the two are compared over the same moments until they agree.
TEST_F(OverlaysTest, SoundCpuIsTheAudioThreadsShareOfACore) {
  HideTheScene();
  Set("SDC", "571");
  session_.AddEnvironment("SDL_AUDIODRIVER", "disk");
  session_.AddEnvironment("SDL_DISKAUDIOFILE", "/dev/null");
  session_.AddEnvironment("SDL_DISKAUDIODELAY", "0");
  auto saver = Start();
  Key("F7");
  std::string line;
  double counted = -1;
  const auto agree = [&] {
    const auto start = std::chrono::steady_clock::now();
    const double before = ThreadCpuSeconds(saver->Pid(), "SDLAudio");
    const ScreenPicture shot = Shot();
    const double after = ThreadCpuSeconds(saver->Pid(), "SDLAudio");
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (before < 0 || after < 0) return false;
    counted = 100.0 * (after - before) / wall;
    line = reader_.ReadLine(shot, nullptr, 0.02f, LineY(19), 40);
    std::smatch m;
    if (!std::regex_match(line, m, std::regex("Sound CPU       = ([0-9]+\\.[0-9]{6})"))) return false;
    return std::fabs(std::stod(m[1]) - counted) <= 10.0 + 0.25 * counted;
  };
  EXPECT_TRUE(WaitUntil(agree, 120)) << line << " against " << counted << " % counted by the system";
  Stop(std::move(saver));
}

// Outside developer mode F7 is an ordinary key: it ends the saver.
TEST_F(OverlaysTest, WithoutDeveloperModeTheStatisticsStayHidden) {
  HideTheScene();
  Set("SD", "1");
  auto saver = Start();
  const ScreenPicture shot = Shot();
  EXPECT_EQ(reader_.ReadLine(shot, nullptr, 0.02f, LineY(0), 40), "");
  EXPECT_EQ(reader_.ReadLine(shot, nullptr, 0.02f, LineY(7), 40), "");
  Key("F7");
  int code = -1;
  EXPECT_TRUE(saver->WaitForExit(30, &code));
  EXPECT_EQ(code, 0);
}

// In the preview only the product name is drawn, centred, whatever else is
// switched on.
TEST_F(OverlaysTest, ThePreviewShowsOnlyTheProductName) {
  HideTheScene();
  for (const char* on : {"ShowHelp", "ShowTime", "ShowFramerate", "ShowFramerateHistogram", "SD"}) Set(on, "1");
  Set("SDC", "571");
  Set("VsyncEnabled", "0");
  auto host = std::make_unique<RunningProgram>(std::vector<std::string>{BinPath("x_test_window"), "320", "200", "100", "50"});
  std::string id;
  ASSERT_TRUE(WaitUntil([&] { return !(id = host->Out()).empty() && id.back() == '\n'; }, 30));
  id.pop_back();
  auto saver = std::make_unique<RunningProgram>(std::vector<std::string>{BinPath("skyloom"), "/p", id}, Env());
  const std::string grab = session_.Home() / "preview.ppm";
  ScreenPicture window;
  // "Skyloom": 7 characters at 8 pixels, centred on 320 pixels; one line of 16
  // pixels centred on 200.
  std::string problem;
  auto nameOnly = [&] {
    ProgramResult r = RunProgram({"/usr/bin/import", "-window", "root", "-crop", "320x200+100+50", "+repage", "-depth", "8", grab});
    if (r.exitCode != 0 || !LoadPixmapPicture(grab, &window) || window.width != 320 || window.height != 200) {
      problem = "no picture of the window: " + r.err;
      return false;
    }
    const std::string name = reader_.ReadCentredLine(window, nullptr, 0.5f, 7);
    problem = "the centred line reads \"" + name + "\"";
    if (name != "Skyloom") return false;
    problem = "more than the name is drawn";
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const bool inName = x >= 132 && x < 188 && y >= 92 && y < 108;
        if (!inName && window.Red(x, y) > 16) return false;
      }
    return true;
  };
  EXPECT_TRUE(WaitUntil(nameOnly, 60)) << problem;
  EXPECT_TRUE(saver->Running()) << saver->Err();
  host.reset();
  int code = -1;
  ASSERT_TRUE(saver->WaitForExit(30, &code));
  EXPECT_EQ(code, 0);
}

}  // namespace
