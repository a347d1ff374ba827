#pragma once
#include <cstddef>
#include <vector>

// A stereo loop of fixed length. Sound added past its end wraps round to its
// start, so a note still ringing when the loop ends is heard at its beginning,
// and the loop joins itself without a seam.
class LoopBuffer {
 public:
  explicit LoopBuffer(std::size_t frames) : left_(frames, 0.0), right_(frames, 0.0) {}

  std::size_t Frames() const { return left_.size(); }
  // Adds one stereo sample at a frame counted from the loop's start; any
  // frame number, wrapped into the loop.
  void Add(std::size_t frame, double left, double right) {
    const std::size_t at = frame % left_.size();
    left_[at] += left;
    right_[at] += right;
  }
  double Left(std::size_t frame) const { return left_[frame]; }
  double Right(std::size_t frame) const { return right_[frame]; }
  void Set(std::size_t frame, double left, double right) {
    left_[frame] = left;
    right_[frame] = right;
  }
  // The largest absolute sample of either channel.
  double Peak() const;

 private:
  std::vector<double> left_;
  std::vector<double> right_;
};
