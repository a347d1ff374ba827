// The frame written as a bitmap file, from a real OpenGL read buffer.
#include "common/frame_bitmap.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/gl_test_context.h"
#include "tests/support/run_program.h"

namespace {

// Hands out blocks full of a non-zero pattern, so that a byte the writer does
// not set (row padding) shows, and counts the blocks in and out.
int g_allocations = 0;
int g_releases = 0;

void* PoisonedAllocate(std::size_t size) {
  ++g_allocations;
  void* block = std::malloc(size);
  std::memset(block, 0xA5, size);
  return block;
}

void CountedRelease(void* block) {
  ++g_releases;
  std::free(block);
}

const PixelBufferAllocator kPoisoned = {PoisonedAllocate, CountedRelease};

std::uint32_t Field(const std::string& bytes, std::size_t offset, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

// Blue, green, red of pixel x in stored row `row` (0: the window's bottom row).
std::string StoredPixel(const std::string& file, std::size_t stride, int row, int x) {
  return file.substr(54 + row * stride + 3 * x, 3);
}

std::string Bgr(int red, int green, int blue) {
  return std::string{static_cast<char>(blue), static_cast<char>(green), static_cast<char>(red)};
}

class FrameBitmapTest : public ::testing::Test {
 protected:
  void Open(int width, int height) {
    context_ = std::make_unique<GlTestContext>(width, height);
    if (!context_->Ready()) GTEST_SKIP() << context_->Problem();
    g_allocations = 0;
    g_releases = 0;
  }
  std::unique_ptr<GlTestContext> context_;
  TempFolder folder_;
};

// 1366 pixels make 4098 bytes of pixels and 2 of padding per row.
TEST_F(FrameBitmapTest, OddWidthFrameIsWrittenByteExactBottomRowFirst) {
  Open(1366, 2);
  context_->Fill(0, 0, 683, 1, 10, 20, 30);    // bottom row, left half
  context_->Fill(683, 0, 683, 1, 40, 50, 60);  // bottom row, right half
  context_->Fill(0, 1, 1366, 1, 200, 100, 0);  // top row
  context_->Finish();
  const std::string path = folder_ / "frame.bmp";
  ASSERT_TRUE(WriteFrameBitmap(1366, 2, path.c_str(), kPoisoned));

  const std::string file = ReadWholeFile(path);
  const std::size_t stride = 4100;
  ASSERT_EQ(BitmapStride(1366), stride);
  ASSERT_EQ(file.size(), 54 + 2 * stride);
  EXPECT_EQ(file.substr(0, 2), "BM");
  struct {
    std::size_t offset;
    int size;
    std::uint32_t value;
    const char* name;
  } const fields[] = {
      {2, 4, 54 + 2 * 4100, "file size"},  {6, 2, 0, "reserved"},       {8, 2, 0, "reserved"},
      {10, 4, 54, "pixel data offset"},    {14, 4, 40, "header size"},  {18, 4, 1366, "width"},
      {22, 4, 2, "height"},                {26, 2, 1, "planes"},        {28, 2, 24, "bits per pixel"},
      {30, 4, 0, "compression"},           {34, 4, 2 * 4100, "image size"}, {38, 4, 0, "horizontal resolution"},
      {42, 4, 0, "vertical resolution"},   {46, 4, 0, "colours used"},  {50, 4, 0, "important colours"},
  };
  for (const auto& f : fields) EXPECT_EQ(Field(file, f.offset, f.size), f.value) << f.name << " at " << f.offset;

  EXPECT_EQ(StoredPixel(file, stride, 0, 0), Bgr(10, 20, 30));
  EXPECT_EQ(StoredPixel(file, stride, 0, 682), Bgr(10, 20, 30));
  EXPECT_EQ(StoredPixel(file, stride, 0, 683), Bgr(40, 50, 60));
  EXPECT_EQ(StoredPixel(file, stride, 0, 1365), Bgr(40, 50, 60));
  EXPECT_EQ(StoredPixel(file, stride, 1, 0), Bgr(200, 100, 0));
  EXPECT_EQ(StoredPixel(file, stride, 1, 1365), Bgr(200, 100, 0));
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(file.substr(54 + row * stride + 4098, 2), std::string(2, '\0')) << "padding of row " << row;
  }
  EXPECT_EQ(g_allocations, 1);
  EXPECT_EQ(g_releases, 1);
}

// Pixel-store state other code left behind changes nothing in the file, and
// stays as it was left.
TEST_F(FrameBitmapTest, PackingStateLeftByOtherCodeChangesNothing) {
  Open(1366, 3);
  context_->Fill(0, 0, 683, 3, 10, 20, 30);
  context_->Fill(683, 1, 683, 2, 40, 50, 60);
  context_->Finish();
  const std::string clean = folder_ / "clean.bmp", after = folder_ / "after.bmp";
  ASSERT_TRUE(WriteFrameBitmap(1366, 3, clean.c_str(), kPoisoned));
  const struct {
    GLenum name;
    GLint value;
  } left[] = {{GL_PACK_ALIGNMENT, 1},  {GL_PACK_ROW_LENGTH, 1500}, {GL_PACK_SKIP_ROWS, 1},
              {GL_PACK_SKIP_PIXELS, 3}, {GL_PACK_SWAP_BYTES, GL_TRUE}, {GL_PACK_LSB_FIRST, GL_TRUE}};
  for (const auto& state : left) glPixelStorei(state.name, state.value);
  ASSERT_TRUE(WriteFrameBitmap(1366, 3, after.c_str(), kPoisoned));
  EXPECT_TRUE(ReadWholeFile(after) == ReadWholeFile(clean)) << "the frame was read with the state left behind";
  for (const auto& state : left) {
    GLint value = -1;
    glGetIntegerv(state.name, &value);
    EXPECT_EQ(value, state.value) << "state " << state.name << " was not put back";
  }
}

// An independent reader agrees with the format.
TEST_F(FrameBitmapTest, FrameOf800By600IsAFileOf1440054BytesThatImageMagickReads) {
  Open(800, 600);
  context_->Fill(0, 0, 800, 600, 0, 0, 255);
  context_->Finish();
  const std::string path = folder_ / "frame.bmp";
  ASSERT_TRUE(WriteFrameBitmap(800, 600, path.c_str(), kPoisoned));
  EXPECT_EQ(ReadWholeFile(path).size(), 1440054u);

  const char* identify = "/usr/bin/identify";
  if (access(identify, X_OK) != 0) GTEST_SKIP() << "ImageMagick's identify is not installed";
  const ProgramResult result = RunProgram({identify, "-format", "%m|%w|%h|%[pixel:p{400,300}]", path});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.rfind("BMP", 0), 0u) << result.out;  // BMP or BMP3, by version
  EXPECT_NE(result.out.find("|800|600|"), std::string::npos) << result.out;
  const std::string colour = result.out.substr(result.out.rfind('|') + 1);
  EXPECT_TRUE(colour == "blue" || colour == "srgb(0,0,255)") << colour;
}

// Nothing written, or not all of it, is no file: the caller must hear so.
TEST_F(FrameBitmapTest, IncompleteFileIsReportedWithItsReason) {
  Open(64, 4);
  const std::string missingFolder = folder_ / "missing/frame.bmp";
  struct {
    int width;
    int height;
    std::string path;
    int reason;
  } const cases[] = {
      {64, 4, "/dev/full", ENOSPC},       // opens, but the data do not fit
      {64, 4, missingFolder, ENOENT},     // cannot be created
      {0, 4, folder_ / "empty.bmp", EINVAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    errno = 0;
    EXPECT_FALSE(WriteFrameBitmap(c.width, c.height, c.path.c_str(), kPoisoned));
    EXPECT_EQ(errno, c.reason) << std::strerror(errno);
  }
  EXPECT_EQ(g_allocations, g_releases);
}

}  // namespace
