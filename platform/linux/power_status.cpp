#include "platform/power_status.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr const char* kSystemFolder = "/sys/class/power_supply";

// The first line of a small attribute file without its line end; empty when the
// file is missing or unreadable.
std::string ReadAttribute(const std::string& supply, const char* name) {
  FILE* f = std::fopen((supply + "/" + name).c_str(), "r");
  if (f == nullptr) return std::string();
  char line[128] = {};
  if (std::fgets(line, sizeof line, f) == nullptr) line[0] = '\0';
  std::fclose(f);
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// A whole number attribute; false when missing or not a number.
bool ReadNumber(const std::string& supply, const char* name, long long* value) {
  const std::string text = ReadAttribute(supply, name);
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoll(text.c_str(), &end, 10);
  return *end == '\0';
}

// The charge of one battery in percent, or -1: its own capacity figure, else
// the energy or charge it holds against what it holds when full.
int BatteryPercent(const std::string& supply) {
  long long value = 0;
  if (ReadNumber(supply, "capacity", &value)) return static_cast<int>(std::clamp(value, 0LL, 100LL));
  const char* pairs[2][2] = {{"energy_now", "energy_full"}, {"charge_now", "charge_full"}};
  for (const auto& pair : pairs) {
    long long now = 0;
    long long full = 0;
    if (ReadNumber(supply, pair[0], &now) && ReadNumber(supply, pair[1], &full) && full > 0)
      return static_cast<int>(std::clamp((now * 100 + full / 2) / full, 0LL, 100LL));
  }
  return -1;
}

std::uint8_t LevelBitsForPercent(int percent) {
  if (percent < 5) return kBatteryFlagCritical;
  if (percent < 33) return kBatteryFlagLow;
  if (percent > 66) return kBatteryFlagHigh;
  return 0;
}

// The level bits for the kernel's coarse level word; false for "Unknown" and
// for a word it does not use.
bool LevelBitsForLevelWord(const std::string& word, std::uint8_t* bits) {
  if (word == "Critical") *bits = kBatteryFlagCritical;
  else if (word == "Low") *bits = kBatteryFlagLow;
  else if (word == "Normal") *bits = 0;
  else if (word == "High" || word == "Full") *bits = kBatteryFlagHigh;
  else return false;
  return true;
}

struct Survey {
  int batteries = 0;
  int percentSum = 0;
  int percentCount = 0;
  bool levelWordKnown = false;
  std::uint8_t levelWordBits = 0;
  bool anyDischarging = false;
  bool anyCharging = false;
  bool anyOnMains = false;  // a battery charging, full or held at its charge
  int adapters = 0;
  bool anyAdapterOnline = false;
};

void SurveyBattery(const std::string& supply, Survey* survey) {
  long long present = 1;
  if (ReadNumber(supply, "present", &present) && present == 0) return;
  ++survey->batteries;
  const int percent = BatteryPercent(supply);
  if (percent >= 0) {
    survey->percentSum += percent;
    ++survey->percentCount;
  }
  if (!survey->levelWordKnown)
    survey->levelWordKnown = LevelBitsForLevelWord(ReadAttribute(supply, "capacity_level"), &survey->levelWordBits);
  const std::string state = ReadAttribute(supply, "status");
  if (state == "Discharging") survey->anyDischarging = true;
  if (state == "Charging") survey->anyCharging = true;
  if (state == "Charging" || state == "Full" || state == "Not charging") survey->anyOnMains = true;
}

void SurveyAdapter(const std::string& supply, Survey* survey) {
  long long online = 0;
  if (!ReadNumber(supply, "online", &online)) return;
  ++survey->adapters;
  if (online != 0) survey->anyAdapterOnline = true;
}

std::uint8_t AcLineStatus(const Survey& survey) {
  if (survey.anyAdapterOnline) return kAcLineOnline;
  if (survey.anyDischarging) return kAcLineOffline;
  if (survey.anyOnMains) return kAcLineOnline;
  // Every adapter there is says it is unplugged. Checked after the batteries,
  // because a laptop may list empty USB-C ports as adapters while a charger
  // the kernel does not list feeds it.
  if (survey.adapters > 0) return kAcLineOffline;
  return kAcLineUnknown;
}

}  // namespace

bool ReadPowerStatus(const std::string& folder, PowerStatus* status) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  closedir(dir);
  // In name order, so that with several batteries the same one speaks first.
  std::sort(names.begin(), names.end());

  Survey survey;
  for (const std::string& name : names) {
    const std::string supply = folder + "/" + name;
    if (ReadAttribute(supply, "scope") == "Device") continue;
    const std::string type = ReadAttribute(supply, "type");
    if (type == "Battery") {
      SurveyBattery(supply, &survey);
    } else if (type != "UPS") {
      SurveyAdapter(supply, &survey);
    }
  }

  PowerStatus result;
  if (survey.batteries == 0) {
    // Nothing runs this computer but the mains, whatever its adapters say
    // (desktops list their USB-C ports, mostly unplugged).
    result.acLineStatus = kAcLineOnline;
    result.batteryFlag = kBatteryFlagNoBattery;
    result.batteryLifePercent = kBatteryPercentUnknown;
    *status = result;
    return true;
  }
  result.acLineStatus = AcLineStatus(survey);
  if (survey.percentCount > 0) {
    const int percent = (survey.percentSum + survey.percentCount / 2) / survey.percentCount;
    result.batteryLifePercent = static_cast<std::uint8_t>(percent);
    result.batteryFlag = LevelBitsForPercent(percent);
  } else if (survey.levelWordKnown) {
    result.batteryFlag = survey.levelWordBits;
  } else {
    result.batteryFlag = kBatteryFlagUnknown;
  }
  if (result.batteryFlag != kBatteryFlagUnknown && survey.anyCharging) result.batteryFlag |= kBatteryFlagCharging;
  *status = result;
  return true;
}

bool QueryPowerStatus(PowerStatus* status) {
  const char* folder = std::getenv("SKYLOOM_POWER_SUPPLY_DIR");
  return ReadPowerStatus(folder != nullptr && folder[0] != '\0' ? folder : kSystemFolder, status);
}

}  // namespace platform
