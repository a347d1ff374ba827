/*
 * Wraps an stb_vorbis handle as a MusicDecoder. The factories open it from memory or a FILE*, and
 * Wrap keeps it only when its info gives a rate and a channel count. Read turns its output into
 * interleaved stereo, copying mono to both sides.
 */
#include "audio/windows/vorbis_decoder.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <vector>

std::unique_ptr<VorbisDecoder> VorbisDecoder::FromMemory(const unsigned char* data, std::size_t size) {
  int error = 0;
  return Wrap(stb_vorbis_open_memory(data, static_cast<int>(size), &error, nullptr));
}

std::unique_ptr<VorbisDecoder> VorbisDecoder::FromFile(std::FILE* file) {
  int error = 0;
  // stb_vorbis closes the file when it fails, too.
  return Wrap(stb_vorbis_open_file(file, 1, &error, nullptr));
}

std::unique_ptr<VorbisDecoder> VorbisDecoder::Wrap(stb_vorbis* vorbis) {
  if (vorbis == nullptr) return nullptr;
  std::unique_ptr<VorbisDecoder> decoder(new VorbisDecoder(vorbis));
  // Returning nullptr here destroys the decoder, whose destructor closes the handle.
  if (decoder->rate_ <= 0 || decoder->channels_ <= 0) return nullptr;
  return decoder;
}

VorbisDecoder::VorbisDecoder(stb_vorbis* vorbis) : vorbis_(vorbis) {
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
  rate_ = static_cast<int>(info.sample_rate);
  channels_ = info.channels;
}

VorbisDecoder::~VorbisDecoder() { stb_vorbis_close(vorbis_); }

std::size_t VorbisDecoder::Read(float* stereo, std::size_t frames) {
  if (channels_ >= 2) {
    // stb_vorbis keeps the first two channels of more.
    return static_cast<std::size_t>(
        stb_vorbis_get_samples_float_interleaved(vorbis_, 2, stereo, static_cast<int>(frames * 2)));
  }
  // Mono is decoded into a scratch buffer, and each sample is written to left and right; got
  // counts frames, so the loop stops where the stream does.
  std::vector<float> mono(frames);
  const int got = stb_vorbis_get_samples_float_interleaved(vorbis_, 1, mono.data(), static_cast<int>(frames));
  for (int i = 0; i < got; ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
  return static_cast<std::size_t>(got);
}

bool VorbisDecoder::Rewind() { return stb_vorbis_seek_start(vorbis_) != 0; }
