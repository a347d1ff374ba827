#pragma once
#include <string>

namespace platform {

enum class MessageIcon { kNone, kInformation, kWarning, kError };
enum class MessageButtons { kOk, kYesNo };
enum class MessageAnswer { kOk, kYes, kNo };

// A modal message box with the desktop's toolkit. Windows line ends in the text
// are shown as plain line breaks. An empty caption gives the default title,
// "Error". When the box cannot be shown (no display the toolkit can open) the
// text goes to stderr and the answer is No (or OK): nobody agreed to anything.
// The box stays above other windows, the saver's full-screen one included. On
// Windows it is the system's message box with no owner.
MessageAnswer ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon,
                             MessageButtons buttons = MessageButtons::kOk);

}  // namespace platform
