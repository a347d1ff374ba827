// The saver's entry point while the saver window is being built: it runs the
// start-up that exists so far and says what is missing.
#include <cstdio>

#include "app/settings/settings_catalogue.h"
#include "app/shell/companion_library.h"

int main() {
  LoadCompanionLibrary();
  UCA.Increment();
  std::fprintf(stderr, "skyloom: the saver window is not part of this build yet\n");
  FreeCompanionLibrary();
  return 0;
}
