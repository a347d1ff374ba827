/*
 * Declares each persistent setting as a global object of one of six typed setting classes, and a
 * catalogue that ties each stored value name to its type and object so code can find a setting by
 * name alone. A caller uses the entry's SettingType to know which class the untyped pointer refers
 * to. The globals are read and written directly by the rest of the program, for example the frame
 * loop's sleep, the battery mode switch and the test switches of the drawing window.
 */
#pragma once
// Every persistent setting of the saver, one global object each, known by its
// stored value name.

#include "app/settings/setting_bool.h"
#include "app/settings/setting_double.h"
#include "app/settings/setting_float.h"
#include "app/settings/setting_int.h"
#include "app/settings/setting_int64.h"
#include "app/settings/setting_string.h"

// The key path the values are stored under; AppDirFolder also reads the machine-wide AppDir value
// under this same path when the user's value is empty.
inline constexpr const char* kSettingsKeyPath = "Software\\Lumenfold\\Skyloom";

extern CSettingBool ShowPlanets;
extern CSettingBool ShowClouds;
extern CSettingBool ShowSpaceBackdrop;
extern CSettingBool ShowPlanetaryRingsSmooth;
extern CSettingBool ShowPlanetaryRingsParticles;
extern CSettingBool ShowAsteroids;
extern CSettingBool ShowStars;
extern CSettingBool ShowMoons;
extern CSettingBool ShowSuns;
extern CSettingBool ShowSupernovae;
extern CSettingBool ShowLensFlares;
extern CSettingBool ShowGalaxies;
extern CSettingBool ShowComets;
extern CSettingBool ShowExplosions;
extern CSettingBool MultiplePlanets;
extern CSettingBool MultipleSuns;
extern CSettingBool Lighting;
extern CSettingBool ShinyPlanets;
extern CSettingBool BeepOnMipmaps;
extern CSettingInt SceneIntervalEnum;
extern CSettingInt FovX;
extern CSettingDouble SceneIntervalS;
extern CSettingFloat CrossfadeTimeFactor;
extern CSettingBool SD;
extern CSettingBool ShowTime;
extern CSettingBool ShowFramerate;
extern CSettingBool ShowHelp;
extern CSettingBool HelpDataShown;
extern CSettingBool ShowLargeSampleFramerate;
extern CSettingBool ShowFramerateHistogram;
extern CSettingBool VsyncEnabled;
extern CSettingBool LowDetail;
extern CSettingBool PermitMonitorPowerSaving;
extern CSettingBool PrimaryMonitorOnly;
extern CSettingBool OnlyEscapeKeyExits;
extern CSettingBool DoubleBuffering;
extern CSettingBool FrameBlending;
extern CSettingBool SyncClock;
// The access violation, out-of-memory and OpenGL error switches act only in the window's
// TestSwitches, and only on the frames whose random draw comes out as 0.
extern CSettingBool TestExceptionAccessViolation;
extern CSettingBool TestExceptionOutOfMemory;
extern CSettingBool TestExceptionOpenGlError;
// Read once at window creation, where it makes any machine count as unaccelerated.
extern CSettingBool TestExceptionNoHardwareAcceleration;
// Each frame it is set adds a 100 ms sleep in UpdateFrame, so the performance check sees a slow
// machine.
extern CSettingBool TestExceptionPoorPerformance;
// Set to 1 just before the poor-performance failure is raised, and PoorPerformanceCheck does
// nothing while it is not 0, so that failure is raised only once.
extern CSettingBool ExceptionGivenPoorPerformance;
extern CSettingBool LoopMusic;
extern CSettingBool CycleScreensavers;
extern CSettingBool ForceSingleProcessor;
// Battery mode is considered only when this reads exactly 1.
extern CSettingBool BatteryPowerHandling;
extern CSettingInt CurrentConfigureSheet;
// main increments it once at each start.
extern CSettingInt UCA;
extern CSettingInt UCS;
extern CSettingInt UCC;
extern CSettingInt BCS;
extern CSettingInt Seed;
extern CSettingInt MaxTextureSizePixels;
// Slept after every painted frame, in battery mode as well.
extern CSettingInt FrameSleepTimeMs;
extern CSettingInt SDC;
extern CSettingInt MusicType;
extern CSettingInt64 ExceptionAddress;
extern CSettingString MusicFilenameSong;
extern CSettingString MusicFilenamePlaylist;
extern CSettingString AppDir;
extern CSettingString SntpServer;
// Set at window creation from the driver's vendor string, or empty when the driver gives none.
extern CSettingString OpenGLVendor;

// Tells which setting class the untyped pointer of an entry points to, and so how it must be cast.
enum class SettingType { kBool, kInt, kFloat, kDouble, kString, kInt64 };

// The catalogue in construction order: the order in which a first start stores the values.
struct CatalogueEntry {
  const char* name;
  SettingType type;
  void* setting;  // the global object of that type
};

// The globals declared above number 64.
inline constexpr int kSettingsCount = 64;
extern const CatalogueEntry kSettingsCatalogue[kSettingsCount];

// The entry of a value name, or nullptr.
const CatalogueEntry* FindCatalogueEntry(const char* name);
