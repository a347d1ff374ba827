/*
 * Sums the milliseconds a window spends unseen: Follow opens or closes a span at each change, and
 * Take hands over the sum and clears it.
 */
#include "platform/unseen_time.h"

namespace platform {

void UnseenTime::Follow(bool unseen, std::uint32_t now) {
  if (unseen == unseen_) return;
  unseen_ = unseen;
  if (unseen) {
    since_ = now;
  } else {
    gathered_ += now - since_;
  }
}

std::uint32_t UnseenTime::Take(std::uint32_t now) {
  std::uint32_t ms = gathered_;
  gathered_ = 0;
  if (unseen_) {
    ms += now - since_;
    since_ = now;
  }
  return ms;
}

}  // namespace platform
