/*
 * Shows a modal GTK message dialog and maps its response to a MessageAnswer; when GTK cannot
 * initialise, the message goes to stderr as one line.
 */
#include "platform/message_box.h"

#include <gtk/gtk.h>

#include <cstdio>

namespace platform {
namespace {

// Drops every '\r', so "a\r\nb" becomes "a\nb".
std::string WithoutCarriageReturns(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\r') out.push_back(c);
  }
  return out;
}

// kNone maps to GTK_MESSAGE_OTHER, which shows no icon.
GtkMessageType GtkType(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kInformation: return GTK_MESSAGE_INFO;
    case MessageIcon::kWarning: return GTK_MESSAGE_WARNING;
    case MessageIcon::kError: return GTK_MESSAGE_ERROR;
    case MessageIcon::kNone: break;
  }
  return GTK_MESSAGE_OTHER;
}

}  // namespace

MessageAnswer ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon,
                             MessageButtons buttons) {
  const std::string body = WithoutCarriageReturns(text);
  MessageAnswer first = buttons == MessageButtons::kYesNo ? MessageAnswer::kYes : MessageAnswer::kOk;
  if (!gtk_init_check(nullptr, nullptr)) {
    // Caption "Saver" and text "x" print "Saver: x"; an empty caption prints just "x".
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", body.c_str());
    return first;
  }
  GtkWidget* dialog = gtk_message_dialog_new(
      nullptr, GTK_DIALOG_MODAL, GtkType(icon),
      buttons == MessageButtons::kYesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", body.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  // Runs a nested main loop until a button is pressed or the window is closed.
  gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
  // An OK box answers OK whether it was confirmed or closed.
  if (buttons == MessageButtons::kOk) return MessageAnswer::kOk;
  // Closing a Yes/No box or pressing Escape gives a response other than YES, which counts as No.
  return response == GTK_RESPONSE_YES ? MessageAnswer::kYes : MessageAnswer::kNo;
}

}  // namespace platform
