#include "common/frame_bitmap.h"

#include <GL/gl.h>
#include <GL/glext.h>  // names newer than OpenGL 1.1, which some systems' gl.h lacks

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"

namespace {

const std::size_t kFileHeaderSize = 14;
const std::size_t kInfoHeaderSize = 40;
const std::size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;

void Put16(unsigned char* at, std::uint16_t value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

void Put32(unsigned char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Both headers, little-endian, as the format lays them out.
void FillHeaders(unsigned char* h, int width, int height, std::uint32_t imageSize) {
  std::memset(h, 0, kHeadersSize);
  h[0] = 'B';
  h[1] = 'M';
  Put32(h + 2, imageSize + static_cast<std::uint32_t>(kHeadersSize));
  // 6 and 8: two reserved words, zero.
  Put32(h + 10, static_cast<std::uint32_t>(kHeadersSize));
  Put32(h + 14, static_cast<std::uint32_t>(kInfoHeaderSize));
  Put32(h + 18, static_cast<std::uint32_t>(width));
  Put32(h + 22, static_cast<std::uint32_t>(height));  // positive: bottom row first
  Put16(h + 26, 1);                                   // planes
  Put16(h + 28, 24);                                  // bits per pixel
  // 30: compression 0 (none).
  Put32(h + 34, imageSize);
  // 38..53: resolutions and colour counts, all zero.
}

// Reads the frame with exactly the packing the file wants: rows of `stride`
// bytes from the bottom up, whatever pixel-store state the drawing code left.
void ReadFrame(int width, int height, void* pixels) {
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
  glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, pixels);
  glPopClientAttrib();
}

}  // namespace

bool WriteFrameBitmap(int width, int height, const char* path, const PixelBufferAllocator& allocator) {
  if (width <= 0 || height <= 0) {
    errno = EINVAL;
    return false;
  }
  const std::uint64_t imageSize = static_cast<std::uint64_t>(BitmapStride(width)) * static_cast<std::uint64_t>(height);
  if (imageSize > UINT32_MAX - kHeadersSize) {
    errno = EFBIG;
    return false;
  }

  // 1. The buffer. glReadPixels leaves the padding at the end of each row
  // untouched, so the whole buffer starts out zero.
  unsigned char* pixels = static_cast<unsigned char*>(allocator.allocate(static_cast<std::size_t>(imageSize)));
  if (pixels == nullptr) {
    errno = ENOMEM;
    return false;
  }
  std::memset(pixels, 0, static_cast<std::size_t>(imageSize));

  // 2. The file.
  FILE* file = platform::OpenFile(path, "wb");
  if (file == nullptr) {
    const int reason = errno;
    allocator.release(pixels);
    errno = reason;
    return false;
  }

  // 3. The frame, from the current read buffer.
  ReadFrame(width, height, pixels);

  // 4. Headers and pixels. A short write or a failed close (a full disk often
  // shows only there, when the buffered tail is flushed) means no file.
  unsigned char headers[kHeadersSize];
  FillHeaders(headers, width, height, static_cast<std::uint32_t>(imageSize));
  int reason = 0;
  errno = 0;
  if (std::fwrite(headers, 1, kHeadersSize, file) != kHeadersSize ||
      std::fwrite(pixels, 1, static_cast<std::size_t>(imageSize), file) != imageSize) {
    reason = errno != 0 ? errno : EIO;
  }
  errno = 0;
  if (std::fclose(file) != 0 && reason == 0) reason = errno != 0 ? errno : EIO;
  allocator.release(pixels);
  errno = reason;
  return reason == 0;
}
