#pragma once

// skyloom-lab settings: every setting in catalogue order, "name<TAB>type<TAB>value".
int RunSettingsCommand(int argc, char** argv);
// skyloom-lab set NAME VALUE: one setting through its own setter.
int RunSetCommand(int argc, char** argv);

struct CatalogueEntry;
// Sets one setting from its text through the setting's own setter; false, with
// nothing written, when the text is not a value of the setting's type.
bool SetSettingFromText(const CatalogueEntry& entry, const char* text);
