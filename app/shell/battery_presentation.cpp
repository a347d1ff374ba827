/*
 * Decides for each battery frame whether to draw nothing, only part of the frame or the whole
 * frame, from what the screen and back buffer are known to hold, and records what they hold after
 * each show.
 */
#include "app/shell/battery_presentation.h"

#include <algorithm>

BatteryFramePlan BatteryPresentation::Plan(const BatteryLayout& layout, std::uint32_t now) const {
  BatteryFramePlan plan;
  const bool sameWindow = frontHolds_ && shown_.width == layout.width && shown_.height == layout.height;
  // A default plan draws and shows the whole frame. That happens when the screen's contents are
  // unknown, when the window size changed, or when five seconds have passed since the last whole
  // show; the unsigned difference also copes with a clock wrap.
  if (!sameWindow || now - lastWhole_ >= kWholeFrameIntervalMs) return plan;
  if (layout == shown_) {
    plan.draw = false;
    return plan;
  }
  // The rectangle covers both the old and the new block, clipped to the window.
  plan.rowFrom = std::max(0, std::min(shown_.rowFrom, layout.rowFrom));
  plan.rowTo = std::min(layout.height, std::max(shown_.rowTo, layout.rowTo));
  plan.columnFrom = std::max(0, std::min(shown_.columnFrom, layout.columnFrom));
  plan.columnTo = std::min(layout.width, std::max(shown_.columnTo, layout.columnTo));
  if (plan.rowFrom >= plan.rowTo || plan.columnFrom >= plan.columnTo) {
    // Both blocks lie outside the window: nothing on the screen changes.
    plan.draw = false;
    return plan;
  }
  plan.clearWhole = !backHolds_;
  plan.showWhole = false;
  return plan;
}

void BatteryPresentation::Shown(const BatteryLayout& layout, const BatteryFramePlan& plan, bool keepsBackBuffer,
                                std::uint32_t now) {
  // A frame that was not drawn changes nothing on the screen.
  if (!plan.draw) return;
  shown_ = layout;
  frontHolds_ = true;
  backHolds_ = keepsBackBuffer;
  if (plan.showWhole) lastWhole_ = now;
}

void BatteryPresentation::Forget() {
  frontHolds_ = false;
  backHolds_ = false;
}
