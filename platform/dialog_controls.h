#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// One filter of an open-file picker: the name shown to the user and its
// patterns separated by ";" ("*.mp3;*.ogg").
struct FileFilter {
  std::string name;
  std::string patterns;
};

// What an open-file picker shows. The user may only confirm a file that exists.
struct OpenFileRequest {
  std::string title;
  std::string initialPath;        // preselected when it names a file
  std::vector<FileFilter> filters;
  int initialFilter = 1;          // 1-based index into filters
};

// The controls of one dialog page, addressed by their numeric control ids
// (the ids the page's template gives them), and what a page may ask of the
// dialog that shows it. The page logic sees nothing else of the toolkit, so
// it runs in tests against a fake.
//
// Changes made through this interface never come back to the page as
// clicks or slider moves: only the user's own actions do.
class DialogControls {
 public:
  virtual ~DialogControls() = default;

  // Check boxes and radio buttons. Checking a radio button unchecks the
  // others of its group.
  virtual bool IsChecked(int id) const = 0;
  virtual void SetChecked(int id, bool checked) = 0;
  // Text of an edit or a label.
  virtual std::string Text(int id) const = 0;
  virtual void SetText(int id, const std::string& text) = 0;
  virtual void Enable(int id, bool enabled) = 0;
  virtual void Show(int id, bool shown) = 0;
  // Sliders hold whole positions.
  virtual void SetSliderRange(int id, int low, int high) = 0;
  virtual void SetSliderPosition(int id, int position) = 0;
  virtual int SliderPosition(int id) const = 0;
  // Makes a label a link showing `text`; clicking it reaches the page as a
  // click on `id`.
  virtual void SetLink(int id, const std::string& text) = 0;
  // Shows a picture (the bytes of an image file) at its own size, from the
  // control's top-left corner, clipped to the control.
  virtual void SetPicture(int id, const unsigned char* data, std::size_t size) = 0;

  // A modal open-file picker owned by the page; false when the user cancels.
  virtual bool PickFile(const OpenFileRequest& request, std::string* chosen) = 0;
  // A modal error message owned by the page.
  virtual void ShowError(const std::string& text) = 0;
  // Monitors of the display the dialog is shown on.
  virtual int MonitorCount() const = 0;
};

}  // namespace platform
