#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// The bytes of a piece of music, in memory or in a file, read at any place.
// The memory must outlive the source; the file is the source's, and closed
// with it.
class ByteSource {
 public:
  ByteSource(const unsigned char* data, std::size_t size) : data_(data), size_(size), file_(nullptr) {}
  explicit ByteSource(std::FILE* file) : data_(nullptr), size_(0), file_(file) {}
  ~ByteSource();
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // Up to `count` bytes from `position`; how many there were.
  std::size_t ReadAt(std::uint64_t position, void* into, std::size_t count);

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::FILE* file_;
};
