#pragma once
#include <cstdint>
#include <string>

// What one frame of the battery screen has to redraw and show. The screen is
// black but for a block of text lines that drifts a pixel at a time, 25 times a
// second at most: a frame that looks as the one on the screen needs nothing
// drawn or shown, and one whose block moved needs only the rows the old and the
// new block cover, as long as the buffers still hold the last battery frame.
// That keeps the mode's processor time low on large screens, where clearing and
// showing every pixel of every frame would cost more than the text. Pure
// logic; the battery screen carries the plans out.
struct BatteryLayout {
  int width = 0;
  int height = 0;
  int rowFrom = 0;      // the window rows (from the bottom) and columns the text
  int rowTo = 0;        // covers, half open
  int columnFrom = 0;
  int columnTo = 0;
  std::string content;  // everything else that decides the picture: texts, colours, positions

  bool operator==(const BatteryLayout& other) const {
    return width == other.width && height == other.height && rowFrom == other.rowFrom && rowTo == other.rowTo &&
           columnFrom == other.columnFrom && columnTo == other.columnTo && content == other.content;
  }
};

struct BatteryFramePlan {
  bool draw = true;         // false: the screen shows this picture already
  bool clearWhole = true;   // else clear only the rectangle below
  bool showWhole = true;    // else show only the rectangle below
  int rowFrom = 0;          // the rectangle both blocks cover, half open
  int rowTo = 0;
  int columnFrom = 0;
  int columnTo = 0;
};

class BatteryPresentation {
 public:
  // Whole frames are drawn and shown at least this often, so that damage done
  // to the window from outside does not stay.
  static constexpr std::uint32_t kWholeFrameIntervalMs = 5000;

  // The plan for a frame that should look like the layout, at the given
  // millisecond clock reading.
  BatteryFramePlan Plan(const BatteryLayout& layout, std::uint32_t now) const;
  // The planned frame was shown. keepsBackBuffer: the way it was shown left the
  // back buffer holding the frame (a partial show, or a single buffer); after a
  // whole swap the back buffer's contents are undefined.
  void Shown(const BatteryLayout& layout, const BatteryFramePlan& plan, bool keepsBackBuffer, std::uint32_t now);
  // Something else was drawn or shown (a frame of the scene, another size).
  void Forget();

 private:
  BatteryLayout shown_;
  bool frontHolds_ = false;  // the screen shows shown_
  bool backHolds_ = false;   // the back buffer holds shown_
  std::uint32_t lastWhole_ = 0;
};
