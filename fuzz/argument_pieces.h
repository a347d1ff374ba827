#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A fuzz input read as a list of strings: the bytes split at zero bytes, into
// at most `limit` pieces (the input after the last one is left unread).
inline std::vector<std::string> SplitAtZeroBytes(const std::uint8_t* data, std::size_t size, std::size_t limit) {
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      if (pieces.size() == limit) break;
      pieces.emplace_back();
    } else {
      pieces.back().push_back(static_cast<char>(data[i]));
    }
  }
  return pieces;
}
