// JPEG decoding from memory, whichever decoder the platform builds: layout of
// the output (bottom row first, rows padded to 4 bytes, grey expanded),
// progressive pictures, damaged and unsupported input, the allocator's
// refusals, warnings. The pictures are small files made by
// fixtures/jpeg/make-pictures.sh, built into this program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/jpeg_decoder.h"
#include "common/resource_table.h"

extern const ResourceRecord kJpegPictures[];

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Picture(const char* name) {
  const ResourceRecord* record = FindResourceRecord(kJpegPictures, name, 0);
  if (record == nullptr) {
    ADD_FAILURE() << "no picture " << name;
    return Bytes();
  }
  return Bytes(record->data, record->data + record->size);
}

// The ramps the pictures were made from, pixel (x, y) with y from the top.
int Ramp(int i, int n) { return n > 1 ? i * 255 / (n - 1) : 128; }
int Expected(int x, int y, int width, int height, int components, int channel) {
  const int red = Ramp(x, width), green = Ramp(y, height);
  if (components == 1) return (red + 2 * green) / 3;
  return channel == 0 ? red : channel == 1 ? green : Ramp(x + y, width + height - 1);
}
// What quality 95 without subsampling leaves of the ramps, whichever decoder
// (libjpeg and stb_image both stay within 6 on the steepest, 10 x 7).
constexpr int kTolerance = 8;

// Counts what the decoder allocates and releases, and what it reports.
int g_live = 0;
size_t g_largest = 0;  // the largest single request
std::vector<std::string> g_warnings;
std::vector<std::string> g_failures;

void* CountedAlloc(size_t size) {
  ++g_live;
  g_largest = std::max(g_largest, size);
  return std::malloc(size);
}
void CountedFree(void* block) {
  if (block != nullptr) --g_live;
  std::free(block);
}

class JpegDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_live = 0;
    g_warnings.clear();
    g_failures.clear();
    hooks_.allocator = {CountedAlloc, CountedFree};
    hooks_.warning = [](const char* m) { g_warnings.push_back(m); };
    hooks_.failure = [](const char* m) { g_failures.push_back(m); };
  }

  unsigned char* Decode(const Bytes& file, int* width, int* height) {
    return DecodeJpegFromMemory(file.data(), file.size(), width, height, hooks_);
  }

  JpegDecodeHooks hooks_;
};

TEST_F(JpegDecoderTest, OutputIsBottomUpPaddedRgb) {
  const struct {
    const char* name;
    int width, height, components;
  } cases[] = {
      {"rgb-200x100", 200, 100, 3},
      {"rgb-10x7", 10, 7, 3},  // 30-byte rows padded to 32
      {"rgb-1x1", 1, 1, 3},    // a 3-byte row padded to 4
      {"grey-33x9", 33, 9, 1},  // 99-byte rows padded to 100
      {"grey-200x100", 200, 100, 1},
      {"progressive-rgb-200x100", 200, 100, 3},
      {"progressive-grey-33x9", 33, 9, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int width = -1, height = -1;
    unsigned char* pixels = Decode(Picture(c.name), &width, &height);
    ASSERT_NE(pixels, nullptr) << (g_failures.empty() ? "" : g_failures[0]);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    const size_t stride = (static_cast<size_t>(c.width) * 3 + 3) / 4 * 4;
    int worst = 0, padding = 0;
    for (int row = 0; row < c.height; ++row) {
      const unsigned char* out = pixels + stride * row;
      const int y = c.height - 1 - row;  // stored row 0 is the picture's bottom row
      for (int x = 0; x < c.width; ++x) {
        for (int ch = 0; ch < 3; ++ch) {
          worst = std::max(worst, std::abs(out[3 * x + ch] - Expected(x, y, c.width, c.height, c.components, ch)));
        }
      }
      for (size_t pad = static_cast<size_t>(c.width) * 3; pad < stride; ++pad) padding += out[pad] != 0;
    }
    EXPECT_LE(worst, kTolerance);
    EXPECT_EQ(padding, 0);
    hooks_.allocator.release(pixels);
    EXPECT_EQ(g_live, 0) << "the decoder's own buffers are released";
    EXPECT_TRUE(g_warnings.empty());
    EXPECT_TRUE(g_failures.empty());
  }
}

TEST_F(JpegDecoderTest, UnusableInputGivesNothingAndLeavesNothingBehind) {
  const Bytes good = Picture("rgb-64x48");
  const Bytes progressive = Picture("progressive-rgb-200x100");
  // The frame header of the small picture, claiming 65500 x 65500 pixels.
  Bytes huge = good;
  for (size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = huge[i + 7] = 0xFF;
      huge[i + 6] = huge[i + 8] = 0xDC;
      break;
    }
  }
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"no bytes", Bytes()},
      {"not a JPEG", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"cut inside the header", Bytes(good.begin(), good.begin() + 40)},
      {"cut inside the picture data", Bytes(good.begin(), good.begin() + good.size() / 2)},
      {"end marker missing", Bytes(good.begin(), good.end() - 2)},
      {"progressive, cut after some of its scans", Bytes(progressive.begin(), progressive.begin() + progressive.size() * 3 / 4)},
      {"CMYK", Picture("cmyk-10x7")},
      {"larger than any picture shown", huge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_failures.clear();
    g_largest = 0;
    int width = -1, height = -1;
    EXPECT_EQ(Decode(c.file, &width, &height), nullptr);
    EXPECT_LT(g_largest, 1u << 20) << "allocated for a picture it cannot show";
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(g_live, 0);
    ASSERT_EQ(g_failures.size(), 1u);
    EXPECT_FALSE(g_failures[0].empty());
  }
  int width = -1, height = -1;
  EXPECT_EQ(DecodeJpegFromMemory(nullptr, 0, &width, &height, hooks_), nullptr);
  EXPECT_EQ(width, 0);
  EXPECT_TRUE(g_warnings.empty());
}

// An allocator that gives out the first `g_grants` blocks, then answers null.
int g_grants = 0;
void* RationedAlloc(size_t size) {
  if (g_grants == 0) return nullptr;
  --g_grants;
  return CountedAlloc(size);
}

TEST_F(JpegDecoderTest, AllocatorOutOfMemoryEndsDecodingCleanly) {
  const Bytes file = Picture("rgb-64x48");
  hooks_.allocator = {RationedAlloc, CountedFree};
  // Refused: the first block the decoder asks for, then the second.
  for (int grants : {0, 1}) {
    SCOPED_TRACE(grants);
    g_grants = grants;
    g_failures.clear();
    int width = -1, height = -1;
    EXPECT_EQ(Decode(file, &width, &height), nullptr);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(g_live, 0);
    ASSERT_EQ(g_failures.size(), 1u);
    EXPECT_NE(g_failures[0].find("not enough memory"), std::string::npos) << g_failures[0];
    EXPECT_NE(g_failures[0].find("64 x 48"), std::string::npos) << g_failures[0];
  }
}

TEST_F(JpegDecoderTest, StrayBytesBetweenMarkersWarnOnceAndDecode) {
  const unsigned char kDqt[] = {0xFF, 0xDB};
  Bytes file = Picture("rgb-64x48");
  const auto dqt = std::search(file.begin(), file.end(), kDqt, kDqt + 2);
  ASSERT_NE(dqt, file.end());
  file.insert(dqt, {0x12, 0x34, 0x56});
  int width = 0, height = 0;
  unsigned char* pixels = Decode(file, &width, &height);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  ASSERT_EQ(g_warnings.size(), 1u);
  EXPECT_NE(g_warnings[0].find("Corrupt JPEG data"), std::string::npos) << g_warnings[0];
  hooks_.allocator.release(pixels);
  EXPECT_EQ(g_live, 0);
  EXPECT_TRUE(g_failures.empty());
}

}  // namespace
