#pragma once
#include <string>

#include "app/settings/settings_catalogue.h"

// Settings as text for people and scripts: "name<TAB>type<TAB>value", one line
// each, texts with backslash escapes so that every setting stays on one line.
// Numbers are written with a point in every locale.
const char* SettingTypeWord(SettingType type);
std::string SettingValueText(const CatalogueEntry& entry);
std::string SettingLine(const CatalogueEntry& entry);
