#include "audio/windows/mp3_frame.h"

#include <cstring>

namespace {

// Layer III bit rates in kbit/s by index, for MPEG-1 and for MPEG-2 and 2.5;
// index 0 (free format) and 15 are not offered.
constexpr int kBitratesMpeg1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr int kBitratesMpeg2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr int kRatesMpeg1[3] = {44100, 48000, 32000};

}  // namespace

bool Mp3Frame::Parse(const unsigned char* header) {
  // Eleven bits of sync, then version, layer, protection; bit rate, rate,
  // padding; channel mode.
  if (header[0] != 0xff || (header[1] & 0xe0) != 0xe0) return false;
  const int versionBits = (header[1] >> 3) & 3;
  const int layerBits = (header[1] >> 1) & 3;
  const int bitrateIndex = header[2] >> 4;
  const int rateIndex = (header[2] >> 2) & 3;
  const int padding = (header[2] >> 1) & 1;
  const bool mono = (header[3] >> 6) == 3;
  if (versionBits == 1 || layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
  version = versionBits == 3 ? 10 : versionBits == 2 ? 20 : 25;
  const int divisor = version == 10 ? 1 : version == 20 ? 2 : 4;
  rate = kRatesMpeg1[rateIndex] / divisor;
  bitrate = version == 10 ? kBitratesMpeg1[bitrateIndex] : kBitratesMpeg2[bitrateIndex];
  channels = mono ? 1 : 2;
  // 1152 samples a frame in MPEG-1, 576 in the others; slots of one byte.
  bytes = (version == 10 ? 144000 : 72000) * bitrate / rate + padding;
  sideInfo = version == 10 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  return true;
}

std::uint64_t Id3v2Length(const unsigned char* bytes, std::size_t count) {
  if (count < 10 || std::memcmp(bytes, "ID3", 3) != 0 || bytes[3] == 0xff || bytes[4] == 0xff) return 0;
  // The size is "synchsafe": seven bits a byte, the top bit always clear.
  std::uint64_t size = 0;
  for (int i = 6; i < 10; ++i) {
    if ((bytes[i] & 0x80) != 0) return 0;
    size = (size << 7) | bytes[i];
  }
  const bool footer = (bytes[5] & 0x10) != 0;
  return 10 + size + (footer ? 10 : 0);
}
