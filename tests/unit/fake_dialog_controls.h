/*
 * Implements platform::DialogControls with a map from control id to a Control record, which is
 * created with its defaults on first touch. Every override reads or writes through Get or At, and
 * both add the id to addressed_, so a test can check exactly which controls a page touched.
 * SetChecked honours the radio groups registered through AddRadioGroup. Slider positions are
 * clamped to the range current at the time of the call, so a page must set the range first.
 * PickFile records each request and answers with pickerAnswer only while pickerConfirms is true.
 */
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dialog_controls.h"

// The controls of a page without a toolkit: each id holds its state, and the
// test plays the user by changing a control and calling the page. Records
// every id the page addresses, the pickers it opens and the errors it shows.
class FakeDialogControls : public platform::DialogControls {
 public:
  struct Control {
    bool checked = false;
    std::string text;
    bool enabled = true;
    bool shown = true;
    // A slider that never had SetSliderRange called on it clamps to 0..100.
    int low = 0, high = 100, position = 0;
    bool link = false;
    std::size_t pictureSize = 0;
  };

  // Checking one radio button of a group unchecks the others.
  void AddRadioGroup(const std::vector<int>& ids) { groups_.push_back(ids); }
  // Goes straight to the map without recording the id, so the test's own setup and checks never
  // count as the page addressing a control.
  Control& operator[](int id) { return controls_[id]; }
  const std::set<int>& Addressed() const { return addressed_; }

  std::vector<platform::OpenFileRequest> pickers;
  bool pickerConfirms = false;
  std::string pickerAnswer;
  std::vector<std::string> errors;
  int monitors = 1;

  bool IsChecked(int id) const override { return At(id).checked; }
  void SetChecked(int id, bool checked) override {
    // An id that belongs to several groups clears every one of them; unchecking never touches the
    // other members.
    for (const std::vector<int>& group : groups_) {
      bool inGroup = false;
      for (int member : group) inGroup = inGroup || member == id;
      if (inGroup && checked)
        for (int member : group) Get(member).checked = false;
    }
    Get(id).checked = checked;
  }
  std::string Text(int id) const override { return At(id).text; }
  void SetText(int id, const std::string& text) override { Get(id).text = text; }
  void Enable(int id, bool enabled) override { Get(id).enabled = enabled; }
  void Show(int id, bool shown) override { Get(id).shown = shown; }
  void SetSliderRange(int id, int low, int high) override {
    Get(id).low = low;
    Get(id).high = high;
  }
  void SetSliderPosition(int id, int position) override {
    Control& c = Get(id);
    // With the range 0..100, a position of 150 is stored as 100 and -5 as 0. A later range change
    // does not re-clamp a stored position.
    c.position = position < c.low ? c.low : position > c.high ? c.high : position;
  }
  int SliderPosition(int id) const override { return At(id).position; }
  void SetLink(int id, const std::string& text) override {
    Get(id).text = text;
    Get(id).link = true;
  }
  void SetPicture(int id, const unsigned char*, std::size_t size) override { Get(id).pictureSize = size; }
  bool PickFile(const platform::OpenFileRequest& request, std::string* chosen) override {
    pickers.push_back(request);
    // On cancel *chosen is left as it was.
    if (pickerConfirms) *chosen = pickerAnswer;
    return pickerConfirms;
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  int MonitorCount() const override { return monitors; }

 private:
  Control& Get(int id) {
    addressed_.insert(id);
    return controls_[id];
  }
  const Control& At(int id) const {
    addressed_.insert(id);
    return controls_[id];
  }

  // Mutable because the const getters still create default entries and record ids.
  mutable std::map<int, Control> controls_;
  mutable std::set<int> addressed_;
  std::vector<std::vector<int>> groups_;
};
