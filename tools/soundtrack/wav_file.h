#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes interleaved 16-bit stereo samples as a RIFF WAVE file; false with
// errno set when the file cannot be written.
bool WriteStereoWav(const std::string& path, int sampleRate, const std::vector<std::int16_t>& interleaved);
