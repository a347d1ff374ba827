#pragma once
#include <cstddef>
#include <cstdint>

// The header of one MPEG audio frame (the four bytes that begin it), as far
// as finding frames in a stream needs it. Only Layer III: the system's decoder
// decodes no other layer.
struct Mp3Frame {
  int version = 0;     // 10 for MPEG-1, 20 for MPEG-2, 25 for MPEG-2.5
  int rate = 0;        // frames of sound per second
  int channels = 0;    // 1 or 2
  int bitrate = 0;     // kbit/s
  int bytes = 0;       // the whole frame, header included
  int sideInfo = 0;    // bytes of side information after the header

  // Reads the header at `header`; false when the four bytes are none that
  // begins a Layer III frame of a fixed bit rate.
  bool Parse(const unsigned char* header);
  // Whether another frame belongs to the same stream as this one.
  bool SameStream(const Mp3Frame& other) const {
    return version == other.version && rate == other.rate && channels == other.channels;
  }
};

// The length of the ID3v2 tag that begins `bytes` (10 or more bytes), footer
// included; 0 when they begin no such tag.
std::uint64_t Id3v2Length(const unsigned char* bytes, std::size_t count);
