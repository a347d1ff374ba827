/*
 * Prints the keyboard help as a sequence of PrintLine calls. The title with the product and maker
 * names comes first, then fixed lines, with the music line shown only for some music types.
 */
#include "app/text/help_text.h"

#include "app/settings/settings_catalogue.h"
#include "app/text/print_line.h"
#include "common/product_info.h"

void DrawHelpText() {
  PrintLine("HELP INFORMATION for %s by %s", kProductInfo.productName, kProductInfo.makerName);
  PrintLine("(Press H to hide this text)");
  PrintLine(" ");
  PrintLine("Skyloom is our artistic vision of the countless planets beyond our own solar system.");
  PrintLine("A Skyloom program group has been added to your Start menu.");
  PrintLine(" ");
  PrintLine("Keyboard functions:");
  PrintLine(" ");
  // The main window's developer keys (B, L, T and F7) are left out of this list; only the keys
  // open to every user are described.
  PrintLine("F1 or H:    Toggle this Help Information on and off.");
  // Only the built-in soundtrack and a music file can be toggled.
  if (MusicType.Get() == 1 || MusicType.Get() == 2)
    PrintLine("M:          Toggle Music (temporarily; use the configure dialog for more music options).");
  PrintLine("P:          Toggle Pause.");
  PrintLine("S:          Make a Screenshot.");
  PrintLine("W:          Save current scene to Wallpaper.");
  PrintLine("Spacebar:   Create a new scene.");
}
