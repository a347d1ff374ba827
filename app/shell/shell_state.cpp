/*
 * Defines the single shell and OpenGL-window state instances and the developer-mode test.
 */
#include "app/shell/shell_state.h"

#include "app/settings/settings_catalogue.h"

ShellState g_shell;
GlWindowState g_glWindow;

bool DeveloperMode() { return SDC.Get() == kDeveloperCode; }
