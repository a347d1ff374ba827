#pragma once
#include <cstdint>

#include "platform/power_status.h"

namespace platform {
struct HostWindow;
}

// Battery power mode. While a portable computer runs from its battery the saver
// stops the scene and shows a slowly drifting text screen instead, sleeps 40 ms
// a frame and pauses the music; when mains power returns the scene goes on
// where it stopped. With the BatteryPowerHandling setting off it never starts.
// Main thread only.
class BatteryMode {
 public:
  // The check of one frame at the given millisecond clock reading: looks at
  // the power status at most once a second (and again when the clock wraps)
  // and switches the mode. Answers whether this frame sleeps: every frame in
  // battery mode does. A failed status query changes nothing.
  bool Check(std::uint32_t now);

  bool On() const { return on_; }
  // The status found by the last successful query.
  const platform::PowerStatus& Status() const { return status_; }
  // Seconds spent in battery periods that have ended. No frames are counted
  // for the performance check meanwhile, so it leaves them out.
  double SecondsOnBattery() const { return secondsOnBattery_; }

 private:
  void Enter(std::uint32_t now);
  void Leave(std::uint32_t now);

  bool on_ = false;
  std::uint32_t lastCheck_ = 0;
  std::uint32_t enteredAt_ = 0;
  double secondsOnBattery_ = 0;
  platform::PowerStatus status_;
};

extern BatteryMode g_batteryMode;

inline constexpr int kBatterySleepMs = 40;

// The saver's battery check, once a frame after the frame clock has advanced;
// sleeps in battery mode.
void BatteryCheck();
bool InBatteryMode();

// The lines of the battery screen for a power status, top to bottom: what the
// mode is, in white; the battery level (only with one of the level bits) and
// the charge (only when known), in the level's colour or white without one;
// then how to switch the mode off, in white.
struct BatteryScreenText {
  struct Line {
    char text[128];
    float r, g, b;
  };
  Line lines[4];
  int count = 0;
};
BatteryScreenText ComposeBatteryScreen(const platform::PowerStatus& status);

// Draws the battery screen in place of the frame's render: in the preview only
// the product's short name, otherwise the text block drifting slowly up and
// down about the middle of the window. Redraws only the rows that change, and
// nothing when the frame would look as the one on the screen: answers whether
// it drew a frame to show.
bool BatteryScreen();
// Shows the battery frame drawn last: only its changed rows where the driver
// can show part of a frame, else the whole frame.
void ShowBatteryFrame(platform::HostWindow* window, bool doubleBuffered);
// Something other than the battery screen was drawn: the next battery frame is
// drawn and shown whole.
void ForgetBatteryFrame();
