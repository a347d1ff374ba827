#pragma once
#include <gtk/gtk.h>

#include "platform/dialog_controls.h"

namespace platform {

// The controls of one page built by GtkBuilder: control id n is the object
// the template names "n". Only the property sheet uses this class.
class GtkDialogControls : public DialogControls {
 public:
  GtkDialogControls(GtkBuilder* builder, GtkWindow* owner) : builder_(builder), owner_(owner) {}

  // The widget of a control id, or null (with a warning) when the template has none.
  GtkWidget* Widget(int id) const;
  // True while the page itself changes a control: such changes are not the user's.
  bool Updating() const { return updating_ > 0; }

  bool IsChecked(int id) const override;
  void SetChecked(int id, bool checked) override;
  std::string Text(int id) const override;
  void SetText(int id, const std::string& text) override;
  void Enable(int id, bool enabled) override;
  void Show(int id, bool shown) override;
  void SetSliderRange(int id, int low, int high) override;
  void SetSliderPosition(int id, int position) override;
  int SliderPosition(int id) const override;
  void SetLink(int id, const std::string& text) override;
  void SetPicture(int id, const unsigned char* data, std::size_t size) override;
  bool PickFile(const OpenFileRequest& request, std::string* chosen) override;
  void ShowError(const std::string& text) override;
  int MonitorCount() const override;

 private:
  GtkBuilder* builder_;
  GtkWindow* owner_;
  int updating_ = 0;
};

}  // namespace platform
