#include "platform/property_sheet.h"

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
// The system's name for PropertySheetW, which would hide ours.
#undef PropertySheet

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/dialog_page.h"
#include "platform/system_info.h"
#include "platform/windows/win32_dialog_controls.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// How far the sheet's callback moves OK to the left, in pixels.
constexpr int kOkButtonShift = 106;

struct SheetPage {
  DialogPage* procedure = nullptr;
  const PropertySheet* sheet = nullptr;
  std::unique_ptr<Win32DialogControls> controls;
  std::wstring title;
};

// The big icon the callback gives the sheet's window; one sheet runs at a time.
HICON g_sheetIcon = nullptr;

// An icon from the bytes of an image file that holds one picture (PNG), at
// the size the system wants; null when the system cannot read it.
HICON IconFromBytes(const unsigned char* data, std::size_t size, int width) {
  if (data == nullptr || size == 0) return nullptr;
  return CreateIconFromResourceEx(const_cast<PBYTE>(data), static_cast<DWORD>(size), TRUE, 0x00030000, width, width,
                                  LR_DEFAULTCOLOR);
}

void SetResult(HWND page, LONG_PTR result) { SetWindowLongPtrW(page, DWLP_MSGRESULT, result); }

INT_PTR OnNotify(HWND page, SheetPage* state, const NMHDR& header) {
  Win32DialogControls& controls = *state->controls;
  switch (header.code) {
    case PSN_SETACTIVE:
      state->procedure->OnSetActive(controls);
      SetResult(page, 0);
      return TRUE;
    case PSN_KILLACTIVE:
      // TRUE keeps the user on the page.
      SetResult(page, state->procedure->OnKillActive(controls) ? FALSE : TRUE);
      return TRUE;
    case PSN_QUERYCANCEL:
      // The close box or Escape: the user is leaving and cannot be kept.
      state->procedure->OnClose(controls);
      SetResult(page, FALSE);
      return TRUE;
    case PSN_HELP:
      if (state->sheet->help) state->sheet->help();
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<SheetPage*>(GetWindowLongPtrW(page, DWLP_USER));
  if (message == WM_INITDIALOG) {
    state = reinterpret_cast<SheetPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    state->controls = std::make_unique<Win32DialogControls>(page);
    state->procedure->OnInit(*state->controls);
    return TRUE;
  }
  if (state == nullptr || state->controls == nullptr) return FALSE;
  Win32DialogControls& controls = *state->controls;
  switch (message) {
    case WM_NOTIFY:
      return OnNotify(page, state, *reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
      // Clicks of buttons, check boxes, radio buttons and links (a static
      // control's click has the same code); the page's own changes send none.
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) state->procedure->OnClick(controls, LOWORD(wParam));
      return TRUE;
    case WM_HSCROLL:
      if (lParam != 0) state->procedure->OnSliderMoved(controls, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
      return TRUE;
    case WM_DRAWITEM:
      return controls.OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(
          controls.OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_SETCURSOR:
      if (!controls.OnSetCursor(reinterpret_cast<HWND>(wParam))) return FALSE;
      SetResult(page, TRUE);
      return TRUE;
    default:
      return FALSE;
  }
}

// Once the sheet's window exists: the big icon, Cancel disabled and hidden
// (the pages write every change through at once, so there is nothing to
// cancel), and OK moved to the left.
int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM) {
  if (sheet == nullptr || message != PSCB_INITIALIZED) return 0;
  if (g_sheetIcon != nullptr) PostMessageW(sheet, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(g_sheetIcon));
  if (HWND cancel = GetDlgItem(sheet, IDCANCEL)) {
    EnableWindow(cancel, FALSE);
    ShowWindow(cancel, SW_HIDE);
  }
  if (HWND ok = GetDlgItem(sheet, IDOK)) {
    RECT place;
    GetWindowRect(ok, &place);
    MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&place), 2);
    SetWindowPos(ok, nullptr, place.left - kOkButtonShift, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

}  // namespace

bool RunPropertySheet(const PropertySheet& spec) {
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&classes);

  std::vector<SheetPage> states(spec.pages.size());
  std::vector<PROPSHEETPAGEW> pages(spec.pages.size());
  for (std::size_t i = 0; i < spec.pages.size(); ++i) {
    const PropertySheetPage& p = spec.pages[i];
    if (p.templateData.size() < sizeof(DLGTEMPLATE)) {
      std::fprintf(stderr, "%s: the page \"%s\" has no dialog template\n", ProgramName(), p.title.c_str());
      return false;
    }
    states[i].procedure = p.procedure;
    states[i].sheet = &spec;
    states[i].title = WideFromUtf8(p.title);
    PROPSHEETPAGEW& page = pages[i];
    page.dwSize = sizeof page;
    page.dwFlags = PSP_DLGINDIRECT | PSP_HASHELP | PSP_USETITLE;
    page.hInstance = GetModuleHandleW(nullptr);
    page.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(p.templateData.data());
    page.pszTitle = states[i].title.c_str();
    page.pfnDlgProc = PageProcedure;
    page.lParam = reinterpret_cast<LPARAM>(&states[i]);
  }

  const std::wstring caption = WideFromUtf8(spec.caption);
  HICON smallIcon = IconFromBytes(spec.icon, spec.iconSize, GetSystemMetrics(SM_CXSMICON));
  g_sheetIcon = IconFromBytes(spec.icon, spec.iconSize, GetSystemMetrics(SM_CXICON));
  PROPSHEETHEADERW header = {};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK | PSH_HASHELP |
                   (smallIcon != nullptr ? PSH_USEHICON : 0);
  header.hwndParent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(spec.ownerWindow));
  header.hInstance = GetModuleHandleW(nullptr);
  header.hIcon = smallIcon;
  header.pszCaption = caption.c_str();
  header.nPages = static_cast<UINT>(pages.size());
  header.nStartPage = spec.startPage >= 0 && spec.startPage < static_cast<int>(pages.size()) ? spec.startPage : 0;
  header.ppsp = pages.data();
  header.pfnCallback = SheetCallback;
  const INT_PTR result = PropertySheetW(&header);
  if (smallIcon != nullptr) DestroyIcon(smallIcon);
  if (g_sheetIcon != nullptr) DestroyIcon(g_sheetIcon);
  g_sheetIcon = nullptr;
  if (result < 0) {
    std::fprintf(stderr, "%s: the settings sheet cannot be shown (error %lu)\n", ProgramName(), GetLastError());
    return false;
  }
  return true;
}

}  // namespace platform
