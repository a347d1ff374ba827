#pragma once
#include <string>

// The configuration sheet: Introduction, Music, Standard Controls and Custom
// Controls, opening on the page last shown. Returns when the user closes it;
// every change is written through by the pages as it is made. ownerWindow:
// the X window the sheet stays above, or 0. False, after saying why, when the
// sheet could not be shown.
bool ShowConfigurationSheet(unsigned long ownerWindow);

// The Help button: opens help.htm from the companion folder (AppDir when set,
// else the program's own folder) with the desktop's default handler; a beep
// when there is no such page or nothing could open it.
void OpenHelpFile();
// Where OpenHelpFile looks.
std::string HelpFilePath();

// The tab titles, in page order.
inline constexpr int kSheetPageCount = 4;
extern const char* const kSheetPageTitles[kSheetPageCount];
