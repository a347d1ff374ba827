/*
 * Carries out the dialog-control interface on one property-sheet page: each call finds its control
 * by id under the page and sends it the matching Win32 message, printing a line on stderr when the
 * id is missing. Links and pictures only record state here (the link ids, one shared underlined
 * font, one bitmap per picture control), which the page's message handlers later read back through
 * OnControlColour, OnSetCursor and OnDrawItem. The object owns that font and those bitmaps and
 * deletes them when destroyed.
 */
#include "platform/windows/win32_dialog_controls.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/system_info.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// True only for a Button-class window, compared without regard to case, whose style is a plain or
// automatic radio button.
bool IsRadioButton(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  const LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
  return _wcsicmp(name, L"Button") == 0 && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

// Unchecks the other radio buttons of the control's group: the controls from
// the last one with WS_GROUP up to the control, and after it up to the next
// one with WS_GROUP.
void UncheckGroupOf(HWND control) {
  HWND first = control;
  while (!(GetWindowLongW(first, GWL_STYLE) & WS_GROUP)) {
    HWND previous = GetWindow(first, GW_HWNDPREV);
    if (previous == nullptr) break;
    first = previous;
  }
  // The first control may itself carry WS_GROUP, so only a later WS_GROUP ends the walk.
  for (HWND w = first; w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w != first && (GetWindowLongW(w, GWL_STYLE) & WS_GROUP)) break;
    if (w != control && IsRadioButton(w)) SendMessageW(w, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// Reads four bytes as a little-endian value; the top byte is widened first, so shifting it by 24
// cannot overflow a signed int.
std::uint32_t Le32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A bitmap from the bytes of a bitmap file, or of a packed device-independent
// bitmap as a bitmap resource holds it; null when the bytes do not hold a
// whole one.
HBITMAP BitmapFromBytes(const unsigned char* data, std::size_t size) {
  std::size_t headerAt = 0, bitsAt = 0;
  // A file begins with a 14-byte file header whose field at byte 10 gives the pixels' offset; a
  // packed bitmap has its info header at byte 0, and bitsAt stays 0 until it is worked out below.
  if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
    headerAt = 14;
    bitsAt = Le32(data + 10);
  }
  if (size < headerAt + sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER header;
  std::memcpy(&header, data + headerAt, sizeof header);
  if (header.biSize < sizeof header || header.biWidth <= 0 || header.biHeight == 0 || header.biPlanes != 1)
    return nullptr;
  std::size_t colours = header.biClrUsed;
  // With no count given, a palette bitmap has a full table: 8 bits per pixel gives 256 entries and
  // 4 bits gives 16.
  if (colours == 0 && header.biBitCount <= 8) colours = std::size_t{1} << header.biBitCount;
  if (colours > 256) return nullptr;
  std::size_t tableSize = colours * sizeof(RGBQUAD);
  // A plain 40-byte header with BI_BITFIELDS is followed by three DWORD colour masks.
  if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof header) tableSize += 3 * sizeof(DWORD);
  const std::size_t infoSize = header.biSize + tableSize;
  if (bitsAt == 0) bitsAt = headerAt + infoSize;
  const std::size_t rows = static_cast<std::size_t>(header.biHeight < 0 ? -static_cast<long>(header.biHeight) : header.biHeight);
  // Rows are padded to whole DWORDs: 100 pixels at 24 bits give (2400+31)/32 = 75 DWORDs, a stride
  // of 300 bytes; at 1 bit, (100+31)/32 = 4 DWORDs, 16 bytes.
  const std::size_t stride = ((static_cast<std::size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
  if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS) return nullptr;
  // Header, table and every row must lie within the bytes; dividing by stride instead of
  // multiplying rows keeps the product from overflowing.
  if (headerAt + infoSize > size || bitsAt > size || (size - bitsAt) / stride < rows) return nullptr;
  // The header and colour table, aligned as the system wants them.
  std::vector<DWORD> info((infoSize + sizeof(DWORD) - 1) / sizeof(DWORD));
  std::memcpy(info.data(), data + headerAt, infoSize);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, reinterpret_cast<const BITMAPINFOHEADER*>(info.data()), CBM_INIT,
                                  data + bitsAt, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// "name\0patterns\0...\0\0", as the open-file dialog takes its filters.
std::wstring FilterList(const std::vector<FileFilter>& filters) {
  // Each name and each pattern ends with its own null and the list with one more, so an empty
  // filter list holds a single null.
  std::wstring list;
  for (const FileFilter& f : filters) {
    list += WideFromUtf8(f.name);
    list += L'\0';
    list += WideFromUtf8(f.patterns);
    list += L'\0';
  }
  list += L'\0';
  return list;
}

}  // namespace

Win32DialogControls::~Win32DialogControls() {
  for (auto& picture : pictures_) DeleteObject(picture.second);
  if (linkFont_ != nullptr) DeleteObject(linkFont_);
}

HWND Win32DialogControls::Control(int id) const {
  HWND control = GetDlgItem(page_, id);
  // A missing id is not fatal: the setters below then do nothing, and the getters answer false,
  // empty or 0.
  if (control == nullptr) std::fprintf(stderr, "%s: the page has no control %d\n", ProgramName(), id);
  return control;
}

bool Win32DialogControls::IsChecked(int id) const {
  HWND control = Control(id);
  return control != nullptr && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Setting a button's check tells nobody: only the user's clicks come back.
void Win32DialogControls::SetChecked(int id, bool checked) {
  HWND control = Control(id);
  if (control == nullptr) return;
  SendMessageW(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  // BM_SETCHECK leaves the rest of the group as it was, so the others are unchecked here to keep
  // one choice per group.
  if (checked && IsRadioButton(control)) UncheckGroupOf(control);
}

std::string Win32DialogControls::Text(int id) const {
  HWND control = Control(id);
  if (control == nullptr) return "";
  // Room for the text and its null; the string is then cut to the count GetWindowTextW reports,
  // which may be less.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Utf8FromWide(text);
}

void Win32DialogControls::SetText(int id, const std::string& text) {
  if (HWND control = Control(id)) SetWindowTextW(control, WideFromUtf8(text).c_str());
}

void Win32DialogControls::Enable(int id, bool enabled) {
  if (HWND control = Control(id)) EnableWindow(control, enabled);
}

void Win32DialogControls::Show(int id, bool shown) {
  if (HWND control = Control(id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

void Win32DialogControls::SetSliderRange(int id, int low, int high) {
  HWND control = Control(id);
  if (control == nullptr) return;
  SendMessageW(control, TBM_SETRANGEMIN, FALSE, low);
  SendMessageW(control, TBM_SETRANGEMAX, TRUE, high);
}

void Win32DialogControls::SetSliderPosition(int id, int position) {
  if (HWND control = Control(id)) SendMessageW(control, TBM_SETPOS, TRUE, position);
}

int Win32DialogControls::SliderPosition(int id) const {
  HWND control = Control(id);
  return control != nullptr ? static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0)) : 0;
}

void Win32DialogControls::SetLink(int id, const std::string& text) {
  HWND control = Control(id);
  if (control == nullptr) return;
  links_.insert(id);
  // Underlined in the control's own font, given to the control: the system
  // selects a static control's font after asking the page for its colours.
  if (linkFont_ == nullptr) {
    LOGFONTW font = {};
    // The font is made once, from the first link's font, and then shared by every link of the
    // page.
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    font.lfUnderline = TRUE;
    linkFont_ = CreateFontIndirectW(&font);
  }
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_), FALSE);
  SetWindowTextW(control, WideFromUtf8(text).c_str());
  InvalidateRect(control, nullptr, TRUE);
}

void Win32DialogControls::SetPicture(int id, const unsigned char* data, std::size_t size) {
  HWND control = Control(id);
  if (control == nullptr || data == nullptr) return;
  HBITMAP bitmap = BitmapFromBytes(data, size);
  if (bitmap == nullptr) {
    std::fprintf(stderr, "%s: the picture of control %d cannot be read\n", ProgramName(), id);
    return;
  }
  // operator[] makes an empty slot on the first call; a replaced picture's bitmap is deleted.
  auto& slot = pictures_[id];
  if (slot != nullptr) DeleteObject(slot);
  slot = bitmap;
  InvalidateRect(control, nullptr, TRUE);
}

bool Win32DialogControls::OnDrawItem(const DRAWITEMSTRUCT& item) {
  auto picture = pictures_.find(static_cast<int>(item.CtlID));
  if (picture == pictures_.end()) return false;
  // At its own size from the top-left corner, clipped to the control. The
  // picture is made for 96 dots per inch: on a display with more, where the
  // dialog grows with its font, it grows by as much, so that it fills the
  // control it was made for instead of a corner of it.
  BITMAP size = {};
  GetObjectW(picture->second, sizeof size, &size);
  HDC memory = CreateCompatibleDC(item.hDC);
  HGDIOBJ old = SelectObject(memory, picture->second);
  const int dpi = std::max(96, GetDeviceCaps(item.hDC, LOGPIXELSY));
  const int controlWidth = item.rcItem.right - item.rcItem.left, controlHeight = item.rcItem.bottom - item.rcItem.top;
  // Example: a 200-pixel-wide picture at 144 dpi is drawn 300 wide, or as wide as the control when
  // that is less.
  const int width = std::min(MulDiv(size.bmWidth, dpi, 96), controlWidth);
  const int height = std::min(MulDiv(size.bmHeight, dpi, 96), controlHeight);
  if (dpi == 96) {
    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, width, height, memory, 0, 0, SRCCOPY);
  } else {
    SetStretchBltMode(item.hDC, HALFTONE);
    SetBrushOrgEx(item.hDC, 0, 0, nullptr);
    // The source is the drawn size scaled back: 300 cut to 240 at 144 dpi reads 160 source pixels,
    // so clipping shows the top-left part instead of squeezing the whole.
    StretchBlt(item.hDC, item.rcItem.left, item.rcItem.top, width, height, memory, 0, 0, MulDiv(width, 96, dpi),
               MulDiv(height, 96, dpi), SRCCOPY);
  }
  // The memory DC's own bitmap goes back before the DC is deleted, leaving the picture with
  // pictures_.
  SelectObject(memory, old);
  DeleteDC(memory);
  return true;
}

HBRUSH Win32DialogControls::OnControlColour(HDC dc, HWND control) {
  if (!IsLink(GetDlgCtrlID(control))) return nullptr;
  SelectObject(dc, linkFont_);
  SetTextColor(dc, RGB(0, 0, 255));
  SetBkMode(dc, TRANSPARENT);
  // The null brush paints no background, and with TRANSPARENT text the page shows through.
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

bool Win32DialogControls::OnSetCursor(HWND control) {
  if (control == nullptr || GetParent(control) != page_ || !IsLink(GetDlgCtrlID(control))) return false;
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  return true;
}

bool Win32DialogControls::PickFile(const OpenFileRequest& request, std::string* chosen) {
  const std::wstring filters = FilterList(request.filters);
  const std::wstring title = WideFromUtf8(request.title);
  std::wstring file = WideFromUtf8(request.initialPath);
  // Room for the chosen path: at least 2000 characters, and always more than the initial path.
  file.resize(std::max<std::size_t>(file.size() + 1, 2000), L'\0');
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = page_;
  dialog.lpstrFilter = filters.c_str();
  dialog.nFilterIndex = static_cast<DWORD>(request.initialFilter);
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  // Cancelling and failure both answer false and leave *chosen as it was.
  if (!GetOpenFileNameW(&dialog)) return false;
  *chosen = Utf8FromWide(file.c_str());
  return true;
}

void Win32DialogControls::ShowError(const std::string& text) {
  HWND sheet = GetParent(page_);
  // The caption is the sheet's title, up to 255 characters.
  std::wstring caption(256, L'\0');
  caption.resize(static_cast<std::size_t>(GetWindowTextW(sheet, caption.data(), static_cast<int>(caption.size()))));
  MessageBoxW(sheet, WideFromUtf8(text).c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

int Win32DialogControls::MonitorCount() const { return GetSystemMetrics(SM_CMONITORS); }

}  // namespace platform
