/*
 * Peak scans both channels for the largest magnitude, giving zero for silence.
 */
#include "tools/soundtrack/loop_buffer.h"

#include <cmath>

double LoopBuffer::Peak() const {
  double peak = 0.0;
  for (std::size_t i = 0; i < left_.size(); ++i) {
    peak = std::fmax(peak, std::fabs(left_[i]));
    peak = std::fmax(peak, std::fabs(right_[i]));
  }
  return peak;
}
