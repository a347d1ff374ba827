#pragma once
#include <windows.h>

#include <map>
#include <set>

#include "platform/dialog_controls.h"

namespace platform {

// The controls of one property-sheet page made from a dialog template:
// control id n is the page's child window with that id (GetDlgItem). Links and
// pictures need the page's own messages: the property sheet hands them to
// OnDrawItem, OnControlColour and OnSetCursor. Only the property sheet uses
// this class.
class Win32DialogControls : public DialogControls {
 public:
  explicit Win32DialogControls(HWND page) : page_(page) {}
  ~Win32DialogControls() override;
  Win32DialogControls(const Win32DialogControls&) = delete;
  Win32DialogControls& operator=(const Win32DialogControls&) = delete;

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

  bool IsLink(int id) const { return links_.count(id) != 0; }
  // WM_DRAWITEM of an owner-drawn control showing a picture: true when drawn.
  bool OnDrawItem(const DRAWITEMSTRUCT& item);
  // WM_CTLCOLORSTATIC: a link's blue underlined text on the page's own
  // background; null for every other control.
  HBRUSH OnControlColour(HDC dc, HWND control);
  // WM_SETCURSOR: the hand over a link; true when set.
  bool OnSetCursor(HWND control);

 private:
  HWND Control(int id) const;

  HWND page_;
  std::set<int> links_;
  HFONT linkFont_ = nullptr;
  std::map<int, HBITMAP> pictures_;
};

}  // namespace platform
