#pragma once

namespace platform {

class DialogControls;

// The procedure of one page of a property sheet: the sheet calls it when the
// page is built, shown, left, and when the user uses one of its controls.
class DialogPage {
 public:
  virtual ~DialogPage() = default;

  // Once, after the page's controls exist.
  virtual void OnInit(DialogControls&) {}
  // Each time the page becomes the one shown (the first page included).
  virtual void OnSetActive(DialogControls&) {}
  // The page is about to be left, or the sheet closed with OK while it is
  // shown. False keeps the page (and the sheet) open.
  virtual bool OnKillActive(DialogControls&) { return true; }
  // The sheet is closed with its close box or Escape while the page is shown.
  // The user is leaving and cannot be kept: the page keeps what it can.
  virtual void OnClose(DialogControls& controls) { OnKillActive(controls); }
  // A button, check box or link was clicked, or a radio button chosen.
  virtual void OnClick(DialogControls&, int /*id*/) {}
  // The user moved a slider.
  virtual void OnSliderMoved(DialogControls&, int /*id*/) {}
};

}  // namespace platform
