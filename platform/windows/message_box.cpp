#include "platform/message_box.h"

#include <windows.h>

#include <cstdio>

#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// The title of a box whose caller gives none, as the system's own error boxes have.
const char* const kDefaultCaption = "Error";

UINT IconStyle(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kInformation: return MB_ICONINFORMATION;
    case MessageIcon::kWarning: return MB_ICONWARNING;
    case MessageIcon::kError: return MB_ICONERROR;
    case MessageIcon::kNone: break;
  }
  return 0;
}

// A box nobody saw is answered No (or OK): a question is never taken as agreed
// to when it could not be asked.
MessageAnswer Unanswered(MessageButtons buttons) {
  return buttons == MessageButtons::kYesNo ? MessageAnswer::kNo : MessageAnswer::kOk;
}

}  // namespace

MessageAnswer ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon,
                             MessageButtons buttons) {
  const std::string title = caption.empty() ? kDefaultCaption : caption;
  // No owner, and above every other window: the box may have to be seen over a
  // full-screen saver window, or with no window of ours at all.
  const UINT style = IconStyle(icon) | (buttons == MessageButtons::kYesNo ? MB_YESNO : MB_OK) | MB_TOPMOST |
                     MB_SETFOREGROUND | MB_TASKMODAL;
  const int answer = MessageBoxW(nullptr, WideFromUtf8(text).c_str(), WideFromUtf8(title).c_str(), style);
  if (answer == 0) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return Unanswered(buttons);
  }
  if (buttons == MessageButtons::kOk) return MessageAnswer::kOk;
  return answer == IDYES ? MessageAnswer::kYes : MessageAnswer::kNo;
}

}  // namespace platform
