/*
 * Shows a modal message box and returns the user's answer. ShowMessageBox strips carriage returns,
 * puts in a default title, then takes one of three paths. When GTK cannot start, the text only
 * goes to stderr and the box counts as unanswered. When the display is under 16 bits deep, the
 * text goes to stderr and a hand-drawn core X window asks instead; otherwise a GTK message dialog
 * asks.
 */
#include "platform/message_box.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// The title of a box whose caller gives none, as the desktop's own error boxes have.
const char* const kDefaultCaption = "Error";

std::string WithoutCarriageReturns(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\r') out.push_back(c);
  }
  return out;
}

// kNone leaves the switch and gives GTK_MESSAGE_OTHER, a dialog without an icon.
GtkMessageType GtkType(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kInformation: return GTK_MESSAGE_INFO;
    case MessageIcon::kWarning: return GTK_MESSAGE_WARNING;
    case MessageIcon::kError: return GTK_MESSAGE_ERROR;
    case MessageIcon::kNone: break;
  }
  return GTK_MESSAGE_OTHER;
}

// Splits on '\n' and keeps empty lines: "a\nb" gives "a","b"; "a\n" gives "a","" because start 2
// still equals the size; "" gives one empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

// A box nobody saw is answered No (or OK): a question is never taken as agreed
// to when it could not be asked.
MessageAnswer Unanswered(MessageButtons buttons) {
  return buttons == MessageButtons::kYesNo ? MessageAnswer::kNo : MessageAnswer::kOk;
}

// The toolkit cannot draw on displays of fewer than 16 bits per pixel, and
// those are exactly where the saver has to say so: a plain window drawn with
// the server's own font serves there. Return or Y answers yes (or OK), Escape
// or N answers no.
MessageAnswer CoreXMessageBox(const std::string& caption, const std::string& body, MessageButtons buttons) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return Unanswered(buttons);
  const int screen = DefaultScreen(d);
  std::vector<std::string> lines = Lines(body);
  lines.push_back("");
  lines.push_back(buttons == MessageButtons::kYesNo ? "[Y]es / [N]o" : "[OK] - press Return");
  XFontStruct* font = XLoadQueryFont(d, "fixed");
  const int lineHeight = font ? font->ascent + font->descent + 2 : 14;
  int width = 200;
  for (const std::string& line : lines) {
    int w = font ? XTextWidth(font, line.c_str(), static_cast<int>(line.size())) : static_cast<int>(line.size()) * 6;
    if (w + 40 > width) width = w + 40;
  }
  const int height = static_cast<int>(lines.size()) * lineHeight + 40;
  XSetWindowAttributes a;
  std::memset(&a, 0, sizeof a);
  a.background_pixel = WhitePixel(d, screen);
  a.event_mask = KeyPressMask | ButtonPressMask | ExposureMask;
  // With override_redirect the window manager neither moves nor decorates the window, so the
  // centring holds, but it also gives no focus; hence the explicit XSetInputFocus once XSync has
  // made sure the window is mapped.
  a.override_redirect = True;
  Window w = XCreateWindow(d, DefaultRootWindow(d), (DisplayWidth(d, screen) - width) / 2,
                           (DisplayHeight(d, screen) - height) / 2, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 2, CopyFromParent, InputOutput, CopyFromParent,
                           CWBackPixel | CWEventMask | CWOverrideRedirect, &a);
  XStoreName(d, w, caption.c_str());
  // program_invocation_short_name is glibc's name of the running program, used as both instance
  // and class.
  XClassHint hint = {program_invocation_short_name, program_invocation_short_name};
  XSetClassHint(d, w, &hint);
  XMapRaised(d, w);
  XSync(d, False);
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  GC gc = XCreateGC(d, w, 0, nullptr);
  XSetForeground(d, gc, BlackPixel(d, screen));
  if (font) XSetFont(d, gc, font->fid);
  MessageAnswer answer = Unanswered(buttons);
  for (bool done = false; !done;) {
    XEvent e;
    XNextEvent(d, &e);
    // The window keeps no content of its own, so every Expose redraws all lines.
    if (e.type == Expose) {
      int y = 20 + (font ? font->ascent : 10);
      for (const std::string& line : lines) {
        XDrawString(d, w, gc, 20, y, line.c_str(), static_cast<int>(line.size()));
        y += lineHeight;
      }
    } else if (e.type == KeyPress) {
      KeySym sym = XLookupKeysym(&e.xkey, 0);
      // Space counts as agreement too; Escape or N leaves the answer at its unanswered value, No
      // for a question.
      if (sym == XK_Return || sym == XK_KP_Enter || sym == XK_y || sym == XK_space) {
        answer = buttons == MessageButtons::kYesNo ? MessageAnswer::kYes : MessageAnswer::kOk;
        done = true;
      } else if (sym == XK_Escape || sym == XK_n) {
        done = true;
      }
    } else if (e.type == ButtonPress && buttons == MessageButtons::kOk) {
      done = true;
    }
  }
  XFreeGC(d, gc);
  if (font) XFreeFont(d, font);
  XDestroyWindow(d, w);
  XCloseDisplay(d);
  return answer;
}

// True when the display draws at least 16 bits per pixel.
bool ToolkitCanDraw() {
  Display* d = XOpenDisplay(nullptr);
  // When this connection cannot be opened, the GTK path is tried as usual.
  if (d == nullptr) return true;
  const bool ok = DefaultDepth(d, DefaultScreen(d)) >= 16;
  XCloseDisplay(d);
  return ok;
}

}  // namespace

MessageAnswer ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon,
                             MessageButtons buttons) {
  const std::string body = WithoutCarriageReturns(text);
  const std::string title = caption.empty() ? kDefaultCaption : caption;
  // No toolkit and so no window: the question counts as answered No, or the notice as OK.
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    return Unanswered(buttons);
  }
  if (!ToolkitCanDraw()) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    return CoreXMessageBox(title, body, buttons);
  }
  GtkWidget* dialog = gtk_message_dialog_new(
      nullptr, GTK_DIALOG_MODAL, GtkType(icon),
      buttons == MessageButtons::kYesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", body.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
  // An OK box answers OK however it was closed; a question closed any way but Yes answers No.
  if (buttons == MessageButtons::kOk) return MessageAnswer::kOk;
  return response == GTK_RESPONSE_YES ? MessageAnswer::kYes : MessageAnswer::kNo;
}

}  // namespace platform
