// JPEG decoding from memory: layout of the output (bottom row first, rows padded
// to 4 bytes, grey expanded), damaged and unsupported input, warnings. The
// pictures are made at test time with libjpeg's compressor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "common/jpeg_decoder.h"
#include "tests/support/jpeg_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Pixel (x, y), y from the top: a smooth colour ramp, red across and green down,
// plus a fine pattern in blue that makes the file large (several source chunks).
unsigned char Sample(int x, int y, int channel) {
  switch (channel) {
    case 0: return static_cast<unsigned char>(x * 255 / 199 % 256);
    case 1: return static_cast<unsigned char>(y * 255 / 99 % 256);
    default: return static_cast<unsigned char>((x * 37 + y * 91) * 7 % 256);
  }
}

Bytes Encode(int width, int height, int components) {
  return MakeJpeg(width, height, components, [components](int x, int y, unsigned char* pixel) {
    for (int c = 0; c < components; ++c) pixel[c] = Sample(x, y, c);
  });
}

// The library's own decoding of the same file, top row first, unpadded.
Bytes ReferenceDecode(const Bytes& file, int* components) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), file.size());
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  *components = cinfo.output_components;
  const size_t rowBytes = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
  Bytes pixels(rowBytes * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {pixels.data() + rowBytes * cinfo.output_scanline};
    jpeg_read_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return pixels;
}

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
    int width, height, components;
  } cases[] = {
      {200, 100, 3},  // several 4096-byte source chunks
      {10, 7, 3},     // 30-byte rows padded to 32
      {1, 1, 3},      // a 3-byte row padded to 4
      {33, 9, 1},     // greyscale, 99-byte rows padded to 100
      {200, 100, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " components " << c.components);
    const Bytes file = Encode(c.width, c.height, c.components);
    if (c.width == 200 && c.components == 3) {
      ASSERT_GT(file.size(), 2 * 4096u);
    }
    int components = 0;
    const Bytes reference = ReferenceDecode(file, &components);
    ASSERT_EQ(components, c.components);

    int width = -1, height = -1;
    unsigned char* pixels = Decode(file, &width, &height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    const size_t stride = (static_cast<size_t>(c.width) * 3 + 3) / 4 * 4;
    int mismatches = 0;
    for (int row = 0; row < c.height; ++row) {
      const unsigned char* out = pixels + stride * row;
      // Stored row 0 is the picture's bottom row.
      const unsigned char* ref = reference.data() + static_cast<size_t>(c.height - 1 - row) * c.width * components;
      for (int x = 0; x < c.width; ++x) {
        for (int ch = 0; ch < 3; ++ch) {
          if (out[3 * x + ch] != ref[x * components + (components == 3 ? ch : 0)]) ++mismatches;
        }
      }
      for (size_t pad = static_cast<size_t>(c.width) * 3; pad < stride; ++pad)
        if (out[pad] != 0) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    // Independently of the library's own decoding: the top-left pixel of the
    // colour pictures is dark red and green, the bottom-left one full green.
    if (c.width == 200 && c.components == 3) {
      const unsigned char* bottomLeft = pixels;
      const unsigned char* topLeft = pixels + stride * (c.height - 1);
      EXPECT_LT(topLeft[1], 40);
      EXPECT_GT(bottomLeft[1], 215);
      EXPECT_GT(pixels[3 * 199], 215);  // red grows to the right
    }
    hooks_.allocator.release(pixels);
    EXPECT_EQ(g_live, 0) << "the unpadded buffer is released";
    EXPECT_TRUE(g_warnings.empty());
    EXPECT_TRUE(g_failures.empty());
  }
}

TEST_F(JpegDecoderTest, UnusableInputGivesNothingAndLeavesNothingBehind) {
  const Bytes good = Encode(64, 48, 3);
  const Bytes cmyk = Encode(16, 16, 4);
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
      {"CMYK", cmyk},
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
  const Bytes file = Encode(64, 48, 3);
  hooks_.allocator = {RationedAlloc, CountedFree};
  // Refused: the decoding buffer, then the padded picture.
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

TEST_F(JpegDecoderTest, CorruptButDecodableDataWarnsOnceAndDecodes) {
  const unsigned char kDqt[] = {0xFF, 0xDB};
  const Bytes good = Encode(64, 48, 3);
  // Stray bytes between two markers of the header, and picture data scrambled
  // so badly that the decoder warns twice.
  Bytes stray = good;
  const size_t dqt = static_cast<size_t>(std::search(good.begin(), good.end(), kDqt, kDqt + 2) - good.begin());
  ASSERT_LT(dqt, good.size());
  stray.insert(stray.begin() + static_cast<long>(dqt), {0x12, 0x34, 0x56});
  Bytes scrambled = good;
  for (size_t i = scrambled.size() / 3; i < scrambled.size() - 8; ++i) {
    if (scrambled[i] != 0xFF && scrambled[i - 1] != 0xFF && (scrambled[i] ^ 0x5A) != 0xFF) scrambled[i] ^= 0x5A;
  }
  for (const Bytes* file : {&stray, &scrambled}) {
    SCOPED_TRACE(file == &stray ? "stray bytes" : "scrambled data");
    g_warnings.clear();
    int width = 0, height = 0;
    unsigned char* pixels = Decode(*file, &width, &height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_NE(g_warnings[0].find("Corrupt JPEG data"), std::string::npos) << g_warnings[0];
    hooks_.allocator.release(pixels);
    EXPECT_EQ(g_live, 0);
  }
  EXPECT_TRUE(g_failures.empty());
}

}  // namespace
