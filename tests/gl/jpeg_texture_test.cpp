// JPEG pictures uploaded as textures on a real OpenGL context: filtering and
// levels by size, orientation, rows that are not a multiple of 4 bytes, and the
// warning and failure paths.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/render/jpeg_texture.h"
#include "platform/resource_library.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/jpeg_fixture.h"

namespace {

std::vector<std::string> g_boxes;

// Left 40 %: red in the top half of the picture, green in the bottom half;
// right 40 %: blue; a grey band between them.
std::vector<unsigned char> QuarterPicture(int width, int height) {
  return MakeJpeg(width, height, 3, [width, height](int x, int y, unsigned char* p) {
    p[0] = p[1] = p[2] = 128;
    if (x * 5 < width * 2) {
      p[0] = y * 2 < height ? 255 : 0;
      p[1] = y * 2 < height ? 0 : 255;
      p[2] = 0;
    } else if (x * 5 >= width * 3) {
      p[0] = p[1] = 0;
      p[2] = 255;
    }
  }, 100);
}

GLint LevelWidth(int level) {
  GLint w = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
  return w;
}

class JpegTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!context_.Ready()) GTEST_SKIP() << context_.Problem();
    g_boxes.clear();
    SetJpegWarningBox(
        [](const char* caption, const char* text) { g_boxes.push_back(std::string(caption) + "|" + text); });
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
  }
  void TearDown() override {
    SetJpegWarningBox(nullptr);
    if (texture_ != 0) glDeleteTextures(1, &texture_);
  }

  GlTestContext context_{16, 16};
  GLuint texture_ = 0;
};

TEST_F(JpegTextureTest, SizePicksFilteringAndTheUploadKeepsThePictureUpright) {
  const struct {
    int width, height;
    bool mipmapped;
  } cases[] = {
      {256, 256, false},
      {200, 100, true},
      {14, 12, true},   // 42-byte rows: padded to 44, no shear
      {64, 32, true},   // powers of two, but not square
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const std::vector<unsigned char> file = QuarterPicture(c.width, c.height);
    int width = 0, height = 0;
    UploadJpegTexture(file.data(), file.size(), &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    GLint minFilter = 0, magFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, c.mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(LevelWidth(1) > 0, c.mipmapped);

    // Level 0 as OpenGL holds it (the mipmap builder may have rescaled it):
    // texture row 0 is the picture's bottom row, and every row starts with the
    // left colour and ends with blue.
    const GLint w = LevelWidth(0);
    GLint h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    ASSERT_GT(w, 0);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const std::vector<unsigned char> texels = ReadTextureRgb(static_cast<unsigned int>(bound));
    int wrongRows = 0;
    for (int row = 0; row < h; ++row) {
      const unsigned char* first = &texels[static_cast<size_t>(row) * w * 3];
      const unsigned char* last = first + (w - 1) * 3;
      const bool top = row * 2 >= h;
      // Rows next to the middle may blend when the builder rescales.
      if (row * 2 == h || row * 2 == h - 1 || row * 2 == h - 2) continue;
      const bool leftOk = top ? (first[0] > 180 && first[1] < 75) : (first[1] > 180 && first[0] < 75);
      const bool rightOk = last[2] > 180 && last[0] < 75 && last[1] < 75;
      if (!leftOk || !rightOk) ++wrongRows;
    }
    EXPECT_EQ(wrongRows, 0);
  }
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(JpegTextureTest, CorruptPictureWarnsInTheJpegErrorBoxAndStillUploads) {
  std::vector<unsigned char> file = QuarterPicture(64, 64);
  const unsigned char dqt[] = {0xFF, 0xDB};
  file.insert(std::search(file.begin(), file.end(), dqt, dqt + 2), {0x12, 0x34, 0x56});
  int width = 0, height = 0;
  UploadJpegTexture(file.data(), file.size(), &width, &height);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(LevelWidth(0), 64);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].rfind("JPEG Error|Corrupt JPEG data", 0), 0u) << g_boxes[0];
}

TEST_F(JpegTextureTest, UnusablePictureLeavesTheTextureEmptyAndSaysNothing) {
  const std::vector<unsigned char> whole = QuarterPicture(64, 64);
  const std::vector<unsigned char> truncated(whole.begin(), whole.begin() + whole.size() / 2);
  int width = -1, height = -1;
  UploadJpegTexture(truncated.data(), truncated.size(), &width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(LevelWidth(0), 0);

  platform::ResourceLibrary notLoaded;
  width = height = -1;
  LoadJpegResourceTexture(notLoaded, 142, &width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(LevelWidth(0), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(g_boxes.empty());
}

}  // namespace
