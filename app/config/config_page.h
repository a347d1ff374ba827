#pragma once
#include "app/settings/settings_catalogue.h"
#include "platform/dialog_page.h"

// A page of the configuration sheet: shown, it stores its index, so that the
// next sheet opens on it.
class CConfigPage : public platform::DialogPage {
 public:
  explicit CConfigPage(int index) : index_(index) {}
  void OnSetActive(platform::DialogControls&) override { CurrentConfigureSheet.Set(index_); }
  int Index() const { return index_; }

 private:
  int index_;
};
