#pragma once

// skyloom-lab settings: every setting in catalogue order, "name<TAB>type<TAB>value".
int RunSettingsCommand(int argc, char** argv);
// skyloom-lab set NAME VALUE: one setting through its own setter.
int RunSetCommand(int argc, char** argv);
