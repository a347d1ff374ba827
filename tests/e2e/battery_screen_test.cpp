// Battery mode in the running saver, with a fake power supply: unplugged, the
// scene gives way to the battery screen, whose lines follow the battery's
// state; plugged in again, the scene comes back.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/saver_session.h"

// After GoogleTest, whose names the X headers' macros would otherwise take.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

enum class Colour { kWhite, kGreen, kYellow, kRed, kOther };

const char* Name(Colour colour) {
  switch (colour) {
    case Colour::kWhite: return "white";
    case Colour::kGreen: return "green";
    case Colour::kYellow: return "yellow";
    case Colour::kRed: return "red";
    default: return "other";
  }
}

// One line of text on the screen: its extent in pixels and its colour.
struct ScreenLine {
  int top, bottom, left, right;
  Colour colour;
};

// A line as expected: its colour and its length in characters (8 pixels each).
struct Expected {
  Colour colour;
  int characters;
};

// The nearest of the battery screen's colours to the mean colour of a line,
// taken relative to its strongest channel.
Colour Classify(double r, double g, double b) {
  const double top = std::max(r, std::max(g, b));
  if (top <= 0) return Colour::kOther;
  r /= top, g /= top, b /= top;
  const struct {
    Colour colour;
    double r, g, b;
  } known[] = {{Colour::kWhite, 1, 1, 1}, {Colour::kGreen, 0.2, 1, 0.2}, {Colour::kYellow, 1, 1, 0}, {Colour::kRed, 1, 0.3, 0.3}};
  for (const auto& k : known) {
    if (std::abs(r - k.r) < 0.12 && std::abs(g - k.g) < 0.12 && std::abs(b - k.b) < 0.12) return k.colour;
  }
  return Colour::kOther;
}

// The lit rows of the screen grouped into lines (rows lit with at most two dark
// rows between them belong together).
std::vector<ScreenLine> LinesOnScreen() {
  std::vector<ScreenLine> lines;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return lines;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image != nullptr) {
    double sums[3] = {0, 0, 0};  // r, g, b of the current line
    for (int y = 0; y < image->height; ++y) {
      int left = image->width, right = -1;
      double r = 0, g = 0, b = 0;
      for (int x = 0; x < image->width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
        if (std::max(red, std::max(green, blue)) <= 48) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        r += red, g += green, b += blue;
      }
      if (right < 0) continue;
      if (lines.empty() || y - lines.back().bottom > 3) {
        lines.push_back({y, y, left, right, Colour::kOther});
        sums[0] = sums[1] = sums[2] = 0;
      }
      ScreenLine& line = lines.back();
      line.bottom = y;
      line.left = std::min(line.left, left);
      line.right = std::max(line.right, right);
      sums[0] += r, sums[1] += g, sums[2] += b;
      line.colour = Classify(sums[0], sums[1], sums[2]);
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return lines;
}

std::string Describe(const std::vector<ScreenLine>& lines) {
  std::ostringstream out;
  for (const ScreenLine& line : lines)
    out << "\n  rows " << line.top << ".." << line.bottom << ", columns " << line.left << ".." << line.right << ", "
        << Name(line.colour);
  return out.str();
}

// True when the screen shows exactly the expected lines, one below the other,
// each centred on the screen.
bool ShowsLines(const std::vector<ScreenLine>& lines, const std::vector<Expected>& expected, int screenWidth) {
  if (lines.size() != expected.size()) return false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const ScreenLine& line = lines[i];
    const int width = line.right - line.left + 1;
    const int centre2 = line.left + line.right;  // twice the centre
    if (line.colour != expected[i].colour) return false;
    if (width < expected[i].characters * 8 - 8 || width > expected[i].characters * 8 + 1) return false;
    if (std::abs(centre2 - screenWidth) > 8) return false;
    if (line.bottom - line.top > 16) return false;
  }
  return true;
}

// Writes a file whole in one step, so that the saver never reads half of it.
void Replace(const std::string& path, const std::string& content) {
  WriteWholeFile(path + ".new", content + "\n");
  ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0) << path;
}

constexpr int kFirstLine = 79;  // "Skyloom is in BATTERY POWER mode (...) to conserve your battery."
constexpr int kLastLine = 92;   // "You can disable this mode if you wish on the Standard Controls page ..."

class BatteryScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display";
    mkdir((home_ / "power").c_str(), 0700);
    mkdir((home_ / "power/AC").c_str(), 0700);
    mkdir((home_ / "power/BAT0").c_str(), 0700);
    Replace(home_ / "power/AC/type", "Mains");
    Replace(home_ / "power/BAT0/type", "Battery");
    Replace(home_ / "power/BAT0/capacity", "80");
    session_.AddEnvironment("SKYLOOM_POWER_SUPPLY_DIR", home_ / "power");
  }
  void Set(const std::string& name, const std::string& value) { ASSERT_TRUE(session_.Set(name, value)) << name; }
  std::map<std::string, std::string> Env() const { return session_.Environment(); }
  void Plug(bool in) {
    Replace(home_ / "power/AC/online", in ? "1" : "0");
    Replace(home_ / "power/BAT0/status", in ? "Charging" : "Discharging");
  }
  static void Key(const char* key) { SaverSession::Key(key); }
  // Takes the next numbered screenshot and answers its bytes. Only a frame of
  // the scene serves the request, never the battery screen.
  std::string Shot() {
    const std::string path = session_.Screenshot();
    EXPECT_FALSE(path.empty()) << "no screenshot";
    return ReadWholeFile(path);
  }
  std::unique_ptr<RunningProgram> Start() { return session_.Start(); }
  // Waits for the battery screen with the expected lines.
  void ExpectBatteryScreen(const std::vector<Expected>& expected) {
    std::vector<ScreenLine> lines;
    EXPECT_TRUE(WaitUntil([&] { return ShowsLines(lines = LinesOnScreen(), expected, 1280); }, 30))
        << "the screen shows:" << Describe(lines);
  }
  void Quit(RunningProgram& saver) { EXPECT_EQ(SaverSession::Quit(saver), 0) << saver.Err(); }

  SaverSession session_;
  const TempFolder& home_ = session_.Home();
};


TEST_F(BatteryScreenTest, UnpluggedTheBatteryScreenFollowsTheBatteryAndPluggedInTheSceneReturns) {
  Plug(true);
  auto saver = Start();
  // The first scene fades in from the desktop, black here.
  ASSERT_TRUE(WaitUntil([&] { return ShowsSomething(Shot()); }, 60)) << "no scene";

  struct Case {
    const char* what;
    std::map<std::string, std::string> files;  // below the power folder; empty: removed
    std::vector<Expected> lines;
  } cases[] = {
      {"high", {{"BAT0/capacity", "80"}},
       {{Colour::kWhite, kFirstLine}, {Colour::kGreen, 13}, {Colour::kGreen, 28}, {Colour::kWhite, kLastLine}}},
      {"low", {{"BAT0/capacity", "20"}},
       {{Colour::kWhite, kFirstLine}, {Colour::kYellow, 12}, {Colour::kYellow, 28}, {Colour::kWhite, kLastLine}}},
      {"critical", {{"BAT0/capacity", "3"}},
       {{Colour::kWhite, kFirstLine}, {Colour::kRed, 17}, {Colour::kRed, 27}, {Colour::kWhite, kLastLine}}},
      {"medium: no battery line", {{"BAT0/capacity", "50"}},
       {{Colour::kWhite, kFirstLine}, {Colour::kWhite, 28}, {Colour::kWhite, kLastLine}}},
      {"a second battery charging from the first", {{"BAT1/type", "Battery"}, {"BAT1/status", "Charging"}, {"BAT1/capacity", "90"}},
       {{Colour::kWhite, kFirstLine}, {Colour::kGreen, 24}, {Colour::kGreen, 28}, {Colour::kWhite, kLastLine}}},
      {"no charge figure, only the level word",
       {{"BAT1/type", ""}, {"BAT1/status", ""}, {"BAT1/capacity", ""}, {"BAT0/capacity_level", "Critical"}, {"BAT0/capacity", ""}},
       {{Colour::kWhite, kFirstLine}, {Colour::kRed, 17}, {Colour::kWhite, kLastLine}}},
      {"nothing known about the battery", {{"BAT0/capacity_level", "Unknown"}},
       {{Colour::kWhite, kFirstLine}, {Colour::kWhite, kLastLine}}},
  };
  Plug(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, content] : c.files) {
      if (name.rfind("BAT1/", 0) == 0) mkdir((home_ / "power/BAT1").c_str(), 0700);
      if (content.empty()) {
        unlink((home_ / "power/" + name).c_str());
      } else {
        Replace(home_ / "power/" + name, content);
      }
    }
    ExpectBatteryScreen(c.lines);
  }

  Plug(true);
  EXPECT_TRUE(ShowsSomething(Shot())) << "the scene did not come back";
  Quit(*saver);
}

}  // namespace
