#include "common/jpeg_decoder.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/jpeg_output.h"

// stb_image, built here with the JPEG decoder only and every allocation it
// makes going to the allocator of the decoding running on this thread. A
// refusal is noted: the decoder does not always pass it on as such. Blocks are
// handed out zeroed: the decoder reads the Huffman tables a scan names whether
// or not the file defined them, and a table never defined must hold no codes
// (the decoding then fails) rather than whatever the memory held before.
namespace {
thread_local const PixelBufferAllocator* t_allocator = nullptr;
thread_local bool t_refused = false;

void* StbAllocate(std::size_t size) {
  void* block = t_allocator->allocate(size);
  if (block == nullptr) {
    t_refused = true;
    return nullptr;
  }
  return std::memset(block, 0, size);
}
void StbRelease(void* block) {
  if (block != nullptr) t_allocator->release(block);
}
// (The JPEG decoder never resizes a block; stb_image wants it all the same.)
[[maybe_unused]] void* StbReallocate(void* block, std::size_t oldSize, std::size_t newSize) {
  void* moved = StbAllocate(newSize);
  if (moved == nullptr) return nullptr;
  if (block != nullptr) std::memcpy(moved, block, oldSize < newSize ? oldSize : newSize);
  StbRelease(block);
  return moved;
}
}  // namespace

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MALLOC(size) StbAllocate(size)
#define STBI_FREE(block) StbRelease(block)
#define STBI_REALLOC_SIZED(block, oldSize, newSize) StbReallocate(block, oldSize, newSize)
#include <stb_image.h>

namespace {

// What the walk over a file's markers learns before anything is decoded.
struct JpegLayout {
  bool frameSeen = false;
  unsigned width = 0;
  unsigned height = 0;
  int components = 0;
  std::string problem;  // why the file cannot be decoded; empty when it can be tried
  std::string warning;  // the first damage that decoding goes past
};

unsigned Be16(const unsigned char* p) { return static_cast<unsigned>(p[0]) << 8 | p[1]; }

// A Huffman table segment whose tables each hold at most 256 codes and fit in
// it: the decoder would write past its tables for more.
bool HuffmanTablesFit(const unsigned char* segment, std::size_t length) {
  std::size_t at = 0;
  while (at < length) {
    if (length - at < 17) return false;
    std::size_t codes = 0;
    for (int i = 1; i <= 16; ++i) codes += segment[at + i];
    if (codes > 256 || length - at - 17 < codes) return false;
    at += 17 + codes;
  }
  return true;
}

// Start-of-frame markers: every coding process, not the table and
// arithmetic-conditioning markers that share their range.
bool IsFrameMarker(unsigned marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the file from its start-of-image marker to its end-of-image marker:
// segments by their lengths, picture data up to the next marker. It reads the
// frame header, so that a picture is refused before any memory is asked for
// it; it names a file cut short as such; and it finds stray bytes between
// markers, which the decoder skips without a word.
JpegLayout ReadLayout(const unsigned char* bytes, std::size_t size) {
  JpegLayout layout;
  if (size < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
    layout.problem = "The data is not a JPEG picture";
    return layout;
  }
  const char* const kCutShort = "The JPEG data ends before the end of the picture";
  std::size_t at = 2;
  for (;;) {
    // Bytes other than fill bytes before a marker are damage the decoder skips.
    std::size_t stray = 0;
    while (at < size && bytes[at] != 0xFF) ++stray, ++at;
    while (at < size && bytes[at] == 0xFF) ++at;
    if (at >= size) {
      layout.problem = kCutShort;
      return layout;
    }
    const unsigned marker = bytes[at++];
    if (marker == 0x00) ++stray;  // a stuffed zero outside picture data
    if (stray > 0 && layout.warning.empty()) {
      char text[96];
      std::snprintf(text, sizeof text, "Corrupt JPEG data: %zu stray bytes before marker 0x%02x", stray, marker);
      layout.warning = text;
    }
    if (marker == 0xD9) return layout;  // end of image
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no segment
    if (size - at < 2) {
      layout.problem = kCutShort;
      return layout;
    }
    const std::size_t length = Be16(bytes + at);
    if (length < 2) {
      layout.problem = "The JPEG data is damaged: a segment is shorter than its own length field";
      return layout;
    }
    if (size - at < length) {
      layout.problem = kCutShort;
      return layout;
    }
    if (marker == 0xC4 && !HuffmanTablesFit(bytes + at + 2, length - 2)) {
      layout.problem = "The JPEG data is damaged: a Huffman table does not fit its segment";
      return layout;
    }
    if (IsFrameMarker(marker) && !layout.frameSeen) {
      if (length < 8) {
        layout.problem = "The JPEG data is damaged: its frame header is too short";
        return layout;
      }
      layout.frameSeen = true;
      layout.height = Be16(bytes + at + 3);
      layout.width = Be16(bytes + at + 5);
      layout.components = bytes[at + 7];
    }
    at += length;
    if (marker == 0xDA) {
      // Picture data: a 0xFF in it is followed by a stuffed zero or a restart
      // marker; anything else is the next marker.
      while (at < size && !(bytes[at] == 0xFF && at + 1 < size && bytes[at + 1] != 0x00 &&
                            !(bytes[at + 1] >= 0xD0 && bytes[at + 1] <= 0xD7))) {
        at += bytes[at] == 0xFF ? 2 : 1;
      }
    }
  }
}

// Decodes after the walk has found a whole file with a picture that may be
// shown: RGB rows, top row first, from the allocator. Null with the reason.
unsigned char* Decode(const unsigned char* bytes, std::size_t size, const JpegLayout& layout,
                      const JpegDecodeHooks& hooks, std::string* problem) {
  if (size > static_cast<std::size_t>(INT_MAX)) {
    *problem = "The JPEG data is larger than any picture that can be shown";
    return nullptr;
  }
  t_allocator = &hooks.allocator;
  t_refused = false;
  int width = 0, height = 0, stored = 0;
  unsigned char* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &stored, 3);
  t_allocator = nullptr;
  if (pixels == nullptr) {
    const char* reason = stbi_failure_reason();
    if (t_refused) {
      *problem = JpegNoMemoryText(layout.width, layout.height);
    } else {
      *problem = std::string("The JPEG data cannot be decoded: ") + (reason != nullptr ? reason : "unknown error");
    }
    return nullptr;
  }
  if (static_cast<unsigned>(width) != layout.width || static_cast<unsigned>(height) != layout.height) {
    hooks.allocator.release(pixels);
    *problem = "The JPEG data is damaged: its frame headers disagree";
    return nullptr;
  }
  return pixels;
}

}  // namespace

// stb_image decodes the same on every Windows version and needs no system
// imaging components set up. What it does not do (refuse CMYK rather than
// convert it, say how large a picture is before allocating for it, warn) the
// walk over the markers does first.
unsigned char* DecodeJpegFromMemory(const unsigned char* bytes, std::size_t size, int* width, int* height,
                                    const JpegDecodeHooks& hooks) {
  *width = 0;
  *height = 0;
  const JpegLayout layout = ReadLayout(bytes, bytes != nullptr ? size : 0);
  std::string problem = layout.problem;
  if (problem.empty() && !layout.frameSeen) problem = "The JPEG data is damaged: it has no frame header";
  if (problem.empty()) problem = JpegHeaderRefusal(layout.width, layout.height, layout.components);
  if (problem.empty() && !layout.warning.empty() && hooks.warning != nullptr) hooks.warning(layout.warning.c_str());

  unsigned char* topDown = problem.empty() ? Decode(bytes, size, layout, hooks, &problem) : nullptr;
  unsigned char* padded = nullptr;
  if (topDown != nullptr) {
    padded = BottomUpPaddedRgb(topDown, static_cast<int>(layout.width), static_cast<int>(layout.height),
                               hooks.allocator);
    hooks.allocator.release(topDown);
    if (padded == nullptr) problem = JpegNoMemoryText(layout.width, layout.height);
  }
  if (padded == nullptr) {
    if (hooks.failure != nullptr) hooks.failure(problem.c_str());
    return nullptr;
  }
  *width = static_cast<int>(layout.width);
  *height = static_cast<int>(layout.height);
  return padded;
}
