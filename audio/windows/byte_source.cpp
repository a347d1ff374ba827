/*
 * ReadAt copies from memory, stopping at its end, or seeks in the file and reads. A short or zero
 * count means the end was reached or a read failed.
 */
#include "audio/windows/byte_source.h"

#include <cstring>

ByteSource::~ByteSource() {
  if (file_ != nullptr) std::fclose(file_);
}

std::size_t ByteSource::ReadAt(std::uint64_t position, void* into, std::size_t count) {
  if (file_ == nullptr) {
    if (position >= size_) return 0;
    const std::size_t available = static_cast<std::size_t>(size_ - position);
    // With size 100, position 90 and count 16, only 10 bytes are copied.
    const std::size_t n = count < available ? count : available;
    std::memcpy(into, data_ + position, n);
    return n;
  }
  if (_fseeki64(file_, static_cast<long long>(position), SEEK_SET) != 0) return 0;
  return std::fread(into, 1, count, file_);
}
