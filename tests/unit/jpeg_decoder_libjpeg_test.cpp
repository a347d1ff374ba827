// The libjpeg decoder against libjpeg itself: pixel for pixel the library's
// own decoding of pictures made at test time, in the decoder's layout, across
// several chunks of its memory source; and data so scrambled that the library
// warns more than once still gives one warning and a picture.
#include <gtest/gtest.h>

#include <cstdlib>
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

std::vector<std::string> g_warnings;

JpegDecodeHooks Hooks() {
  JpegDecodeHooks hooks;
  hooks.warning = [](const char* m) { g_warnings.push_back(m); };
  return hooks;
}

TEST(LibjpegDecoder, GivesTheLibrarysOwnPixelsBottomUpAndPadded) {
  const struct {
    int width, height, components;
  } cases[] = {
      {200, 100, 3},  // several 4096-byte source chunks
      {10, 7, 3},
      {1, 1, 3},
      {33, 9, 1},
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
    unsigned char* pixels = DecodeJpegFromMemory(file.data(), file.size(), &width, &height, Hooks());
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
    }
    EXPECT_EQ(mismatches, 0);
    std::free(pixels);
  }
}

TEST(LibjpegDecoder, ScrambledButDecodableDataWarnsOnceAndDecodes) {
  const Bytes good = Encode(64, 48, 3);
  // Picture data scrambled so badly that the library warns twice.
  Bytes scrambled = good;
  for (size_t i = scrambled.size() / 3; i < scrambled.size() - 8; ++i) {
    if (scrambled[i] != 0xFF && scrambled[i - 1] != 0xFF && (scrambled[i] ^ 0x5A) != 0xFF) scrambled[i] ^= 0x5A;
  }
  g_warnings.clear();
  int width = 0, height = 0;
  unsigned char* pixels = DecodeJpegFromMemory(scrambled.data(), scrambled.size(), &width, &height, Hooks());
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  ASSERT_EQ(g_warnings.size(), 1u);
  EXPECT_NE(g_warnings[0].find("Corrupt JPEG data"), std::string::npos) << g_warnings[0];
  std::free(pixels);
}

}  // namespace
