/*
 * Writes interleaved 16-bit stereo samples as a 44-byte WAVE header plus the sample data, with
 * every field little-endian whatever the host's byte order.
 */
#include "tools/soundtrack/wav_file.h"

#include <cstdio>

namespace {

// Writes the low byte first, so 0x12345678 becomes 78 56 34 12.
void Put32(std::FILE* f, std::uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  std::fwrite(b, 1, 4, f);
}

void Put16(std::FILE* f, std::uint16_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  std::fwrite(b, 1, 2, f);
}

}  // namespace

bool WriteStereoWav(const std::string& path, int sampleRate, const std::vector<std::int16_t>& interleaved) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size counts the bytes after this field: the remaining 36 header bytes plus the data.
  Put32(f, 36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, 2);  // channels
  Put32(f, static_cast<std::uint32_t>(sampleRate));
  // Byte rate is rate times 2 channels times 2 bytes, so 44100 Hz gives 176400.
  Put32(f, static_cast<std::uint32_t>(sampleRate) * 4);
  Put16(f, 4);
  Put16(f, 16);
  std::fwrite("data", 1, 4, f);
  Put32(f, dataBytes);
  for (std::int16_t s : interleaved) Put16(f, static_cast<std::uint16_t>(s));
  // The stream's error flag must be read before fclose, since the stream cannot be used
  // afterwards.
  const bool ok = std::ferror(f) == 0;
  return std::fclose(f) == 0 && ok;
}
