#pragma once
#include <atomic>

#include "app/render/vec3.h"

// A sun's colour as its lens flares read it, published as one triple: a reader
// always gets the three components of one publication, never some old and
// some new. One writer at a time; readers never block the writer and retry
// only while a publication is under way.
class CSunTint {
 public:
  void Publish(const Vec3& tint) {
    const unsigned sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);  // odd: a publication is under way
    std::atomic_thread_fence(std::memory_order_release);
    r_.store(tint.x, std::memory_order_relaxed);
    g_.store(tint.y, std::memory_order_relaxed);
    b_.store(tint.z, std::memory_order_relaxed);
    sequence_.store(sequence + 2, std::memory_order_release);
  }

  Vec3 Read() const {
    for (;;) {
      const unsigned before = sequence_.load(std::memory_order_acquire);
      Vec3 tint{r_.load(std::memory_order_relaxed), g_.load(std::memory_order_relaxed),
                b_.load(std::memory_order_relaxed)};
      std::atomic_thread_fence(std::memory_order_acquire);
      if ((before & 1u) == 0 && sequence_.load(std::memory_order_relaxed) == before) return tint;
    }
  }

 private:
  std::atomic<unsigned> sequence_{0};
  std::atomic<float> r_{0.0f};
  std::atomic<float> g_{0.0f};
  std::atomic<float> b_{0.0f};
};
