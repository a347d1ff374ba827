/*
 * Links one control of a dialog page: its text goes through the page's controls, and a click whose
 * id matches opens the address.
 */
#include "common/hyperlink.h"

#include "common/external_program.h"
#include "platform/beep.h"
#include "platform/dialog_controls.h"

void CHyperlink::Attach(platform::DialogControls* controls, int id) {
  controls_ = controls;
  id_ = id;
}

void CHyperlink::SetText(const std::string& text) {
  if (controls_ != nullptr) controls_->SetLink(id_, text);
}

bool CHyperlink::OnClick(int id) {
  if (controls_ == nullptr || id != id_) return false;
  // An empty address or a failed open only beeps; the click still counts as handled.
  if (url_.empty() || !OpenWithShell(url_.c_str())) platform::Beep();
  return true;
}
