// The power status as read from power-supply folders laid out like the kernel's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/power_status.h"
#include "tests/support/run_program.h"

namespace {

using platform::PowerStatus;

// One supply folder: its name under the power-supply folder and the attribute files to write in
// it.
struct Supply {
  const char* name;
  std::vector<std::pair<const char*, const char*>> attributes;
};

// Each attribute becomes its own file ending in a newline, as the kernel's files do. The result of
// mkdir is not checked.
void WriteSupplies(const std::string& folder, const std::vector<Supply>& supplies) {
  for (const Supply& supply : supplies) {
    const std::string path = folder + "/" + supply.name;
    mkdir(path.c_str(), 0755);
    for (const auto& [name, value] : supply.attributes) WriteWholeFile(path + "/" + name, std::string(value) + "\n");
  }
}

// The adapter's folder is named AC in both states, so only its online file differs.
const Supply kMainsOnline{"AC", {{"type", "Mains"}, {"online", "1"}}};
const Supply kMainsOffline{"AC", {{"type", "Mains"}, {"online", "0"}}};
const Supply kUsbPortEmpty{"ucsi-source-psy-USBC000:001", {{"type", "USB"}, {"online", "0"}, {"scope", "System"}}};

// A battery that reports itself present, with its status word and its charge in percent.
Supply Battery(const char* status, const char* capacity) {
  return {"BAT0", {{"type", "Battery"}, {"present", "1"}, {"status", status}, {"capacity", capacity}}};
}

// acLine is 1 on mains, 0 on battery and 255 when unknown. For the flag, 128 means no battery and
// 255 unknown; otherwise it holds level bits (1 high, 2 low, 4 critical) plus 8 while charging. A
// percent of 255 means unknown. With no adapter listed, the battery's status decides the line:
// Discharging 0, Full and Not charging 1, Unknown 255. Energy 12500 of 50000 is 25%, giving low
// bit 2. Batteries at 90 and 40 average 65, a middle level with no bits, so the flag is 8 from the
// charging one.
TEST(PowerStatus, FollowsTheSuppliesOfTheComputer) {
  struct Case {
    const char* what;
    std::vector<Supply> supplies;
    int acLine, flag, percent;
  } cases[] = {
      {"no supplies at all: a desktop", {}, 1, 128, 255},
      {"a desktop with an empty USB-C port", {kUsbPortEmpty}, 1, 128, 255},
      {"on mains, charging", {kMainsOnline, Battery("Charging", "50")}, 1, 8, 50},
      {"on battery, high", {kMainsOffline, Battery("Discharging", "80")}, 0, 1, 80},
      {"on battery, low", {kMainsOffline, Battery("Discharging", "20")}, 0, 2, 20},
      {"on battery, critical", {kMainsOffline, Battery("Discharging", "3")}, 0, 4, 3},
      {"the adapter outranks a battery that has not noticed yet", {kMainsOnline, Battery("Discharging", "80")}, 1, 1, 80},
      {"no adapter listed, battery discharging", {Battery("Discharging", "40")}, 0, 0, 40},
      {"no adapter listed, battery full", {Battery("Full", "100")}, 1, 1, 100},
      {"no adapter listed, battery held at its charge", {Battery("Not charging", "60")}, 1, 0, 60},
      {"no adapter listed, battery state unknown", {Battery("Unknown", "60")}, 255, 0, 60},
      {"a charger the kernel does not list, beside an empty USB-C port",
       {kUsbPortEmpty, Battery("Charging", "70")}, 1, 9, 70},
      {"every adapter unplugged and the battery idle", {kMainsOffline, Battery("Unknown", "50")}, 0, 0, 50},
      {"charge from energy figures",
       {kMainsOffline,
        {"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"energy_now", "12500"}, {"energy_full", "50000"}}}},
       0, 2, 25},
      {"charge from charge figures",
       {kMainsOffline,
        {"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"charge_now", "4200"}, {"charge_full", "5000"}}}},
       0, 1, 84},
      {"only the coarse level word",
       {kMainsOffline, {"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity_level", "Low"}}}}, 0, 2,
       255},
      {"nothing about the charge: no level bits to give, not even charging",
       {kMainsOffline, {"BAT0", {{"type", "Battery"}, {"status", "Charging"}, {"capacity_level", "Unknown"}}}}, 1, 255,
       255},
      {"a mouse's battery is not the computer's",
       {{"hid-mouse-battery", {{"type", "Battery"}, {"scope", "Device"}, {"status", "Discharging"}, {"capacity", "10"}}}},
       1, 128, 255},
      {"an empty battery bay",
       {kMainsOffline, {"BAT1", {{"type", "Battery"}, {"present", "0"}, {"status", "Discharging"}}}}, 1, 128, 255},
      {"two batteries, one feeding the other",
       {kMainsOffline, Battery("Discharging", "90"),
        {"BAT1", {{"type", "Battery"}, {"status", "Charging"}, {"capacity", "40"}}}},
       0, 8, 65},
      {"a UPS is no adapter", {{"ups", {{"type", "UPS"}, {"online", "0"}}}, Battery("Full", "100")}, 1, 1, 100},
  };
  // A fresh folder per case, so no supply from one case is read in the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    WriteSupplies(folder.Path(), c.supplies);
    PowerStatus status;
    ASSERT_TRUE(platform::ReadPowerStatus(folder.Path(), &status));
    EXPECT_EQ(status.acLineStatus, c.acLine);
    EXPECT_EQ(status.batteryFlag, c.flag);
    EXPECT_EQ(status.batteryLifePercent, c.percent);
  }
}

TEST(PowerStatus, LevelBitsFollowTheCharge) {
  // Bands by percent: below 5 gives 4, 5 to 32 gives 2, 33 to 66 gives no bits, and 67 and up
  // gives 1. The values 250 and −3 fall into the end bands.
  const std::pair<const char*, int> cases[] = {{"0", 4},  {"4", 4},  {"5", 2},   {"32", 2},  {"33", 0},
                                               {"66", 0}, {"67", 1}, {"100", 1}, {"250", 1}, {"-3", 4}};
  for (const auto& [capacity, bits] : cases) {
    SCOPED_TRACE(capacity);
    TempFolder folder;
    WriteSupplies(folder.Path(), {kMainsOffline, Battery("Discharging", capacity)});
    PowerStatus status;
    ASSERT_TRUE(platform::ReadPowerStatus(folder.Path(), &status));
    EXPECT_EQ(status.batteryFlag, bits);
    // Out-of-range capacities still leave a percent of at most 100.
    EXPECT_LE(status.batteryLifePercent, 100);
  }
}

TEST(PowerStatus, AnUnreadableFolderGivesNoStatus) {
  TempFolder folder;
  PowerStatus status;
  status.acLineStatus = 7;
  // A folder that cannot be read makes ReadPowerStatus return false without writing into the
  // record.
  EXPECT_FALSE(platform::ReadPowerStatus(folder / "missing", &status));
  EXPECT_EQ(status.acLineStatus, 7) << "a failed query leaves the record alone";
}

TEST(PowerStatus, TheEnvironmentPointsTheQueryAtAnotherFolder) {
  TempFolder folder;
  WriteSupplies(folder.Path(), {kMainsOffline, Battery("Discharging", "80")});
  // QueryPowerStatus reads the folder this variable names, and fails once it names a missing one.
  setenv("SKYLOOM_POWER_SUPPLY_DIR", folder.Path().c_str(), 1);
  PowerStatus status;
  ASSERT_TRUE(platform::QueryPowerStatus(&status));
  EXPECT_EQ(status.acLineStatus, 0);
  setenv("SKYLOOM_POWER_SUPPLY_DIR", (folder / "missing").c_str(), 1);
  EXPECT_FALSE(platform::QueryPowerStatus(&status));
  // Unset so the variable reaches no later test.
  unsetenv("SKYLOOM_POWER_SUPPLY_DIR");
}

}  // namespace
