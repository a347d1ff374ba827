#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class DialogPage;

// One page of a property sheet: its tab title, its template as the resource
// functions give it and its procedure. On Linux the template is GtkBuilder XML
// (the object named "page" is the page; the objects named by a number are its
// controls with that control id); on Windows a dialog template resource.
struct PropertySheetPage {
  std::string title;
  std::string templateData;
  DialogPage* procedure = nullptr;
};

struct PropertySheet {
  std::string caption;
  const unsigned char* icon = nullptr;  // image file bytes (PNG), or null
  std::size_t iconSize = 0;
  std::vector<PropertySheetPage> pages;
  int startPage = 0;
  unsigned long ownerWindow = 0;         // X window the sheet stays above, or 0
  std::function<void()> help;            // the Help button
};

// Shows the sheet modally with an OK and a Help button and returns when the
// user closes it with OK (which the shown page may refuse), the window's close
// box or Escape. False, with a message on standard error, when there is no
// display or a template does not build.
bool RunPropertySheet(const PropertySheet& sheet);

}  // namespace platform
