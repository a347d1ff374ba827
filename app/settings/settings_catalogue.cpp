/*
 * Defines every setting as a global object and lists them in a table of name, type tag and pointer
 * that the text formatters and the lookup walk. Each global's constructor reads its stored value
 * under the shared key path and writes it back, so merely starting the program leaves every listed
 * value stored. The table's names and type tags are written by hand beside each object; the
 * formatters cast each pointer by its tag alone.
 */
#include "app/settings/settings_catalogue.h"

#include <cstring>

// All settings live in this one translation unit, so they are constructed in the
// order written here, reading and writing back the stored values in that order.

CSettingBool ShowPlanets(kSettingsKeyPath, "ShowPlanets", 1);
// Only a stored 1 counts as on for these bools; any other number counts as off while Get still
// answers it.
CSettingBool ShowClouds(kSettingsKeyPath, "ShowClouds", 1);
CSettingBool ShowSpaceBackdrop(kSettingsKeyPath, "ShowSpaceBackdrop", 1);
CSettingBool ShowPlanetaryRingsSmooth(kSettingsKeyPath, "ShowPlanetaryRingsSmooth", 1);
CSettingBool ShowPlanetaryRingsParticles(kSettingsKeyPath, "ShowPlanetaryRingsParticles", 1);
CSettingBool ShowAsteroids(kSettingsKeyPath, "ShowAsteroids", 1);
CSettingBool ShowStars(kSettingsKeyPath, "ShowStars", 1);
CSettingBool ShowMoons(kSettingsKeyPath, "ShowMoons", 1);
CSettingBool ShowSuns(kSettingsKeyPath, "ShowSuns", 1);
CSettingBool ShowSupernovae(kSettingsKeyPath, "ShowSupernovae", 1);
CSettingBool ShowLensFlares(kSettingsKeyPath, "ShowLensFlares", 1);
CSettingBool ShowGalaxies(kSettingsKeyPath, "ShowGalaxies", 1);
CSettingBool ShowComets(kSettingsKeyPath, "ShowComets", 1);
CSettingBool ShowExplosions(kSettingsKeyPath, "ShowExplosions", 1);
CSettingBool MultiplePlanets(kSettingsKeyPath, "MultiplePlanets", 1);
CSettingBool MultipleSuns(kSettingsKeyPath, "MultipleSuns", 1);
CSettingBool Lighting(kSettingsKeyPath, "Lighting", 1);
CSettingBool ShinyPlanets(kSettingsKeyPath, "ShinyPlanets", 1);
CSettingBool BeepOnMipmaps(kSettingsKeyPath, "BeepOnMipmaps", 0);
// An int reads the DWORD's bits as a signed value, so a stored 0xFFFFFFFF reads as -1.
CSettingInt SceneIntervalEnum(kSettingsKeyPath, "SceneIntervalEnum", 0);
CSettingInt FovX(kSettingsKeyPath, "FovX", 50);
// With no stored value, the default 0.0f is written back as the text "0.0000000000000000".
CSettingDouble SceneIntervalS(kSettingsKeyPath, "SceneIntervalS", 0.0f);
// 0.6f is not exact in binary, so the DWORD holds the nearest float's bits, which SettingValueText
// prints with "%.9g" as 0.600000024.
CSettingFloat CrossfadeTimeFactor(kSettingsKeyPath, "CrossfadeTimeFactor", 0.6f);
CSettingBool SD(kSettingsKeyPath, "SD", 0);
CSettingBool ShowTime(kSettingsKeyPath, "ShowTime", 0);
CSettingBool ShowFramerate(kSettingsKeyPath, "ShowFramerate", 0);
CSettingBool ShowHelp(kSettingsKeyPath, "ShowHelp", 0);
CSettingBool HelpDataShown(kSettingsKeyPath, "HelpDataShown", 0);
CSettingBool ShowLargeSampleFramerate(kSettingsKeyPath, "ShowLargeSampleFramerate", 0);
CSettingBool ShowFramerateHistogram(kSettingsKeyPath, "ShowFramerateHistogram", 0);
// Among the bools after the display group, only VsyncEnabled, PrimaryMonitorOnly, DoubleBuffering,
// LoopMusic and BatteryPowerHandling default to on.
CSettingBool VsyncEnabled(kSettingsKeyPath, "VsyncEnabled", 1);
CSettingBool LowDetail(kSettingsKeyPath, "LowDetail", 0);
CSettingBool PermitMonitorPowerSaving(kSettingsKeyPath, "PermitMonitorPowerSaving", 0);
CSettingBool PrimaryMonitorOnly(kSettingsKeyPath, "PrimaryMonitorOnly", 1);
CSettingBool OnlyEscapeKeyExits(kSettingsKeyPath, "OnlyEscapeKeyExits", 0);
CSettingBool DoubleBuffering(kSettingsKeyPath, "DoubleBuffering", 1);
CSettingBool FrameBlending(kSettingsKeyPath, "FrameBlending", 0);
CSettingBool SyncClock(kSettingsKeyPath, "SyncClock", 0);
CSettingBool TestExceptionAccessViolation(kSettingsKeyPath, "TestExceptionAccessViolation", 0);
CSettingBool TestExceptionOutOfMemory(kSettingsKeyPath, "TestExceptionOutOfMemory", 0);
CSettingBool TestExceptionOpenGlError(kSettingsKeyPath, "TestExceptionOpenGlError", 0);
CSettingBool TestExceptionNoHardwareAcceleration(kSettingsKeyPath, "TestExceptionNoHardwareAcceleration", 0);
CSettingBool TestExceptionPoorPerformance(kSettingsKeyPath, "TestExceptionPoorPerformance", 0);
CSettingBool ExceptionGivenPoorPerformance(kSettingsKeyPath, "ExceptionGivenPoorPerformance", 0);
CSettingBool LoopMusic(kSettingsKeyPath, "LoopMusic", 1);
CSettingBool CycleScreensavers(kSettingsKeyPath, "CycleScreensavers", 0);
CSettingBool ForceSingleProcessor(kSettingsKeyPath, "ForceSingleProcessor", 0);
CSettingBool BatteryPowerHandling(kSettingsKeyPath, "BatteryPowerHandling", 1);
CSettingInt CurrentConfigureSheet(kSettingsKeyPath, "CurrentConfigureSheet", 0);
CSettingInt UCA(kSettingsKeyPath, "UCA", 0);
CSettingInt UCS(kSettingsKeyPath, "UCS", 0);
CSettingInt UCC(kSettingsKeyPath, "UCC", 0);
CSettingInt BCS(kSettingsKeyPath, "BCS", 0);
CSettingInt Seed(kSettingsKeyPath, "Seed", 0);
CSettingInt MaxTextureSizePixels(kSettingsKeyPath, "MaxTextureSizePixels", 0);
CSettingInt FrameSleepTimeMs(kSettingsKeyPath, "FrameSleepTimeMs", 0);
CSettingInt SDC(kSettingsKeyPath, "SDC", 0);
// FovX and MusicType are the only int settings with a non-zero default, 50 and 1.
CSettingInt MusicType(kSettingsKeyPath, "MusicType", 1);
// Both default halves are 0, so the default is 0; a stored value that is not an 8-byte QWORD falls
// back to it and is overwritten.
CSettingInt64 ExceptionAddress(kSettingsKeyPath, "ExceptionAddress", 0, 0);
// A stored text longer than 499 characters fails to read, so the empty default takes its place and
// is written back over the long value.
CSettingString MusicFilenameSong(kSettingsKeyPath, "MusicFilenameSong", "");
CSettingString MusicFilenamePlaylist(kSettingsKeyPath, "MusicFilenamePlaylist", "");
CSettingString AppDir(kSettingsKeyPath, "AppDir", "");
CSettingString SntpServer(kSettingsKeyPath, "SntpServer", "");
// An empty default stores a text with no bytes, which reads back as an empty string.
CSettingString OpenGLVendor(kSettingsKeyPath, "OpenGLVendor", "");

// kSettingsCount fixes the size; more initialisers than the count do not compile, so adding a
// setting means raising the count too.
const CatalogueEntry kSettingsCatalogue[kSettingsCount] = {
    {"ShowPlanets", SettingType::kBool, &ShowPlanets},
    {"ShowClouds", SettingType::kBool, &ShowClouds},
    {"ShowSpaceBackdrop", SettingType::kBool, &ShowSpaceBackdrop},
    {"ShowPlanetaryRingsSmooth", SettingType::kBool, &ShowPlanetaryRingsSmooth},
    {"ShowPlanetaryRingsParticles", SettingType::kBool, &ShowPlanetaryRingsParticles},
    {"ShowAsteroids", SettingType::kBool, &ShowAsteroids},
    {"ShowStars", SettingType::kBool, &ShowStars},
    {"ShowMoons", SettingType::kBool, &ShowMoons},
    {"ShowSuns", SettingType::kBool, &ShowSuns},
    {"ShowSupernovae", SettingType::kBool, &ShowSupernovae},
    {"ShowLensFlares", SettingType::kBool, &ShowLensFlares},
    {"ShowGalaxies", SettingType::kBool, &ShowGalaxies},
    {"ShowComets", SettingType::kBool, &ShowComets},
    {"ShowExplosions", SettingType::kBool, &ShowExplosions},
    {"MultiplePlanets", SettingType::kBool, &MultiplePlanets},
    {"MultipleSuns", SettingType::kBool, &MultipleSuns},
    {"Lighting", SettingType::kBool, &Lighting},
    {"ShinyPlanets", SettingType::kBool, &ShinyPlanets},
    {"BeepOnMipmaps", SettingType::kBool, &BeepOnMipmaps},
    {"SceneIntervalEnum", SettingType::kInt, &SceneIntervalEnum},
    {"FovX", SettingType::kInt, &FovX},
    {"SceneIntervalS", SettingType::kDouble, &SceneIntervalS},
    {"CrossfadeTimeFactor", SettingType::kFloat, &CrossfadeTimeFactor},
    {"SD", SettingType::kBool, &SD},
    {"ShowTime", SettingType::kBool, &ShowTime},
    {"ShowFramerate", SettingType::kBool, &ShowFramerate},
    {"ShowHelp", SettingType::kBool, &ShowHelp},
    {"HelpDataShown", SettingType::kBool, &HelpDataShown},
    {"ShowLargeSampleFramerate", SettingType::kBool, &ShowLargeSampleFramerate},
    {"ShowFramerateHistogram", SettingType::kBool, &ShowFramerateHistogram},
    {"VsyncEnabled", SettingType::kBool, &VsyncEnabled},
    {"LowDetail", SettingType::kBool, &LowDetail},
    {"PermitMonitorPowerSaving", SettingType::kBool, &PermitMonitorPowerSaving},
    {"PrimaryMonitorOnly", SettingType::kBool, &PrimaryMonitorOnly},
    {"OnlyEscapeKeyExits", SettingType::kBool, &OnlyEscapeKeyExits},
    {"DoubleBuffering", SettingType::kBool, &DoubleBuffering},
    {"FrameBlending", SettingType::kBool, &FrameBlending},
    {"SyncClock", SettingType::kBool, &SyncClock},
    {"TestExceptionAccessViolation", SettingType::kBool, &TestExceptionAccessViolation},
    {"TestExceptionOutOfMemory", SettingType::kBool, &TestExceptionOutOfMemory},
    {"TestExceptionOpenGlError", SettingType::kBool, &TestExceptionOpenGlError},
    {"TestExceptionNoHardwareAcceleration", SettingType::kBool, &TestExceptionNoHardwareAcceleration},
    {"TestExceptionPoorPerformance", SettingType::kBool, &TestExceptionPoorPerformance},
    {"ExceptionGivenPoorPerformance", SettingType::kBool, &ExceptionGivenPoorPerformance},
    {"LoopMusic", SettingType::kBool, &LoopMusic},
    {"CycleScreensavers", SettingType::kBool, &CycleScreensavers},
    {"ForceSingleProcessor", SettingType::kBool, &ForceSingleProcessor},
    {"BatteryPowerHandling", SettingType::kBool, &BatteryPowerHandling},
    {"CurrentConfigureSheet", SettingType::kInt, &CurrentConfigureSheet},
    {"UCA", SettingType::kInt, &UCA},
    {"UCS", SettingType::kInt, &UCS},
    {"UCC", SettingType::kInt, &UCC},
    {"BCS", SettingType::kInt, &BCS},
    {"Seed", SettingType::kInt, &Seed},
    {"MaxTextureSizePixels", SettingType::kInt, &MaxTextureSizePixels},
    {"FrameSleepTimeMs", SettingType::kInt, &FrameSleepTimeMs},
    {"SDC", SettingType::kInt, &SDC},
    {"MusicType", SettingType::kInt, &MusicType},
    {"ExceptionAddress", SettingType::kInt64, &ExceptionAddress},
    {"MusicFilenameSong", SettingType::kString, &MusicFilenameSong},
    {"MusicFilenamePlaylist", SettingType::kString, &MusicFilenamePlaylist},
    {"AppDir", SettingType::kString, &AppDir},
    {"SntpServer", SettingType::kString, &SntpServer},
    {"OpenGLVendor", SettingType::kString, &OpenGLVendor},
};

// A linear search in table order that answers the first entry whose name matches exactly.
const CatalogueEntry* FindCatalogueEntry(const char* name) {
  for (const CatalogueEntry& entry : kSettingsCatalogue) {
    // The comparison is case-sensitive: "fovx" finds nothing.
    if (std::strcmp(entry.name, name) == 0) return &entry;
  }
  // An unknown name answers null, which callers must check before using the entry.
  return nullptr;
}
