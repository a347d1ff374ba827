#pragma once
#include <cstdint>

namespace platform {

// The time in which a window could not be seen (hidden, minimised, unmapped
// or covered), so that it can be left out of frame-rate figures. The host
// reports each change of visibility with the millisecond clock; the frame loop
// takes what has gathered since it last asked.
class UnseenTime {
 public:
  // A new window counts as unseen from `now` until it is first seen.
  explicit UnseenTime(std::uint32_t now) : since_(now) {}

  void Follow(bool unseen, std::uint32_t now);
  // The unseen milliseconds since the last call; a window still unseen counts
  // up to `now` and goes on from there.
  std::uint32_t Take(std::uint32_t now);

 private:
  bool unseen_ = true;
  std::uint32_t since_;
  std::uint32_t gathered_ = 0;
};

}  // namespace platform
