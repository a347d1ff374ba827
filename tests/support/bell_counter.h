#pragma once
#include <X11/Xlib.h>

// Counts the bells the X server rings, as another client sees them: XKB
// BellNotify events. A bell of its own, marked by name, ends each count, so a
// count includes every bell the server handled before it. Whoever rings the
// bells must have had them handled by then (the test waits for a sign of it,
// or syncs the ringing connection).
class BellCounter {
 public:
  BellCounter();
  ~BellCounter();
  BellCounter(const BellCounter&) = delete;
  BellCounter& operator=(const BellCounter&) = delete;

  // False when the display cannot be opened or offers no XKB.
  bool Ready() const { return ready_; }
  // Bells rung since the last call (or since construction).
  int Rung();

 private:
  Display* display_ = nullptr;
  int xkbEvent_ = 0;
  Atom marker_ = None;
  bool ready_ = false;
};
