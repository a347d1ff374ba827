#pragma once
#include <cstdint>
#include <string>

// The power status of the computer: whether it runs from mains power, the
// battery's flag bits and its charge, with the numbers of the Windows
// power-status record, read from the kernel's power-supply class
// (/sys/class/power_supply: one folder per supply with its `type`, `scope`,
// `online`, `present`, `status`, `capacity`, `capacity_level`, `energy_now`,
// `energy_full`, `charge_now` and `charge_full` files, each optional).
//
// The environment variable SKYLOOM_POWER_SUPPLY_DIR, when set and not empty,
// names another folder of the same layout to read instead; it is looked at on
// every query, so a test can switch a fake supply between mains and battery
// under a running saver.
//
// Supplies of a device (a wireless mouse's battery, `scope` "Device") are not
// the computer's and are passed over; so are batteries that are not present.

namespace platform {

inline constexpr std::uint8_t kAcLineOffline = 0;
inline constexpr std::uint8_t kAcLineOnline = 1;
inline constexpr std::uint8_t kAcLineUnknown = 255;

// Battery flag bits. At most one of the three level bits is set; with a charge
// between 33 and 66 percent none is.
inline constexpr std::uint8_t kBatteryFlagHigh = 1;      // more than 66 percent
inline constexpr std::uint8_t kBatteryFlagLow = 2;       // less than 33 percent
inline constexpr std::uint8_t kBatteryFlagCritical = 4;  // less than 5 percent
inline constexpr std::uint8_t kBatteryFlagCharging = 8;
inline constexpr std::uint8_t kBatteryFlagNoBattery = 128;
inline constexpr std::uint8_t kBatteryFlagUnknown = 255;  // the whole byte: no information

inline constexpr std::uint8_t kBatteryPercentUnknown = 255;

struct PowerStatus {
  std::uint8_t acLineStatus = kAcLineUnknown;
  std::uint8_t batteryFlag = kBatteryFlagUnknown;
  std::uint8_t batteryLifePercent = kBatteryPercentUnknown;  // 0..100 or unknown
};

// Reads the status from the folder in force. A folder that cannot be read
// answers false and leaves *status alone. A computer without a battery of its
// own runs from the mains: AC line online, flag "no battery", percent unknown.
bool QueryPowerStatus(PowerStatus* status);
// The same from the given folder.
bool ReadPowerStatus(const std::string& folder, PowerStatus* status);

}  // namespace platform
