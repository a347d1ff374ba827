// skyloom-lab render: the saver's scene at a moment, as a PNG of any size.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  // The share of pixels that are not black.
  double Lit() const {
    std::size_t lit = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) lit += (rgb[i] | rgb[i + 1] | rgb[i + 2]) > 24 ? 1 : 0;
    return rgb.empty() ? 0.0 : static_cast<double>(lit) * 3.0 / static_cast<double>(rgb.size());
  }
};

// The mean difference of two pictures of one size, 0 to 1.
double Difference(const Picture& a, const Picture& b) {
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
  return sum / 255.0 / static_cast<double>(a.rgb.size());
}

Picture ReadPng(const std::string& path) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return Picture{};
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  return picture;
}

class LabRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display";
  }
  ProgramResult Render(std::vector<std::string> args) {
    args.insert(args.begin(), {BinPath("skyloom-lab"), "render"});
    return RunProgram(args, {{"XDG_CONFIG_HOME", folder_ / "config"}});
  }
  std::string Settings() { return ReadWholeFile(folder_ / "config/Lumenfold/Skyloom/settings.reg"); }
  TempFolder folder_;
};

TEST_F(LabRenderTest, TheSameArgumentsGiveTheSameFile) {
  const std::string a = folder_ / "a.png", b = folder_ / "b.png";
  const std::string other = folder_ / "other.png", later = folder_ / "later.png", none = folder_ / "none.png";
  auto with = [&](const char* seed, const char* at, std::vector<std::string> more, const std::string& out) {
    std::vector<std::string> args = {"--seed", seed, "--size", "320x180", "--at", at};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(out);
    const ProgramResult r = Render(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
  };
  // The clock would show the time of the run: a picture leaves it out.
  ASSERT_EQ(RunProgram({BinPath("skyloom-lab"), "set", "ShowTime", "1"}, {{"XDG_CONFIG_HOME", folder_ / "config"}}).exitCode, 0);
  const std::string settings = Settings();
  with("42", "12", {}, a);
  with("42", "12", {}, b);
  EXPECT_EQ(ReadWholeFile(a), ReadWholeFile(b));
  const Picture picture = ReadPng(a);
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 180);
  EXPECT_GT(picture.Lit(), 0.02) << "the scene is drawn";
  // Another seed, a later moment (past the first scene's 20 seconds) and a
  // setting each show something else; the user's settings stay as they were.
  with("43", "12", {}, other);
  with("42", "26", {}, later);
  with("42", "12", {"--set", "ShowPlanets=0"}, none);
  for (const std::string& changed : {other, later, none}) EXPECT_NE(ReadWholeFile(changed), ReadWholeFile(a)) << changed;
  EXPECT_EQ(Settings(), settings);
}

TEST_F(LabRenderTest, ANewSceneCrossfadesFromTheLastFrame) {
  // The first scene lasts 20 seconds. Just after it, the crossfade shows
  // almost only the last frame of the old scene, which must therefore have
  // been drawn in full.
  const std::string before = folder_ / "before.png", after = folder_ / "after.png";
  for (const auto& [at, out] : {std::pair<const char*, std::string>{"19.9", before}, {"20.05", after}}) {
    const ProgramResult r = Render({"--seed", "42", "--size", "320x180", "--at", at, out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  const Picture last = ReadPng(before);
  EXPECT_GT(last.Lit(), 0.02);
  EXPECT_LT(Difference(last, ReadPng(after)), 0.02);
}

// The saver draws 60 frames a second, so four moments a sixtieth of a second
// apart fall on four frames of their own, and show four different pictures.
// Each moment lies a quarter of a frame past a frame's start, so this holds
// whether a moment is taken to its nearest frame or to the one before or after.
TEST_F(LabRenderTest, EachSixtiethOfASecondIsAFrameOfItsOwn) {
  std::set<std::string> pictures;
  for (int frame = 1; frame <= 4; ++frame) {
    char at[32];
    std::snprintf(at, sizeof at, "%.7f", (frame + 0.25) / 60.0);
    const std::string out = folder_ / ("frame" + std::to_string(frame) + ".png");
    const ProgramResult r = Render({"--seed", "42", "--size", "320x180", "--at", at, out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    pictures.insert(ReadWholeFile(out));
  }
  EXPECT_EQ(pictures.size(), 4u) << "moments a sixtieth of a second apart showed the same frame";
}

TEST_F(LabRenderTest, RendersFourK) {
  const std::string out = folder_ / "4k.png";
  const ProgramResult r = Render({"--seed", "7", "--at", "12", "--size", "3840x2160", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture picture = ReadPng(out);
  EXPECT_EQ(picture.width, 3840);
  EXPECT_EQ(picture.height, 2160);
  EXPECT_GT(picture.Lit(), 0.02);
}

TEST_F(LabRenderTest, BadRequestsSayWhyAndWriteNothing) {
  const std::string out = folder_ / "out.png";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {{}, 2, "usage"},
      {{"--seed", "42"}, 2, "usage"},
      {{"--seed", "42", out, out}, 2, "usage"},
      {{"--seed", "0", out}, 2, "must not be 0"},
      {{"--seed", "x", out}, 2, "--seed"},
      {{"--seed", "42", "--size", "12x", out}, 2, "--size"},
      {{"--seed", "42", "--size", "0x5", out}, 2, "--size"},
      {{"--seed", "42", "--size", "640", out}, 2, "--size"},
      {{"--seed", "42", "--size", "40000x10", out}, 2, "--size"},
      {{"--seed", "42", "--at", "-1", out}, 2, "\"-1\""},
      {{"--seed", "42", "--at", "soon", out}, 2, "--at"},
      {{"--seed", "42", "--set", "NoSuchSetting=1", out}, 2, "not a setting"},
      {{"--seed", "42", "--set", "ShowTime=maybe", out}, 2, "not a setting"},
      {{"--seed", "42", "--set"}, 2, "--set"},
      {{"--seed", "42", "--size", "16385x8", out}, 1, "at most"},
      {{"--seed", "42", "--size", "64x64", folder_ / "missing/out.png"}, 1, "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ProgramResult r = Render(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
    EXPECT_EQ(r.out, "");
  }
  // Nothing written, not even a part.
  EXPECT_TRUE(fs::is_empty(folder_.Path()) || !fs::exists(out));
  for (const auto& entry : fs::directory_iterator(folder_.Path()))
    EXPECT_EQ(entry.path().extension(), "") << entry.path();
}

}  // namespace
