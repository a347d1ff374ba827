/*
 * Runs the shared start-up steps in a fixed order. It records free memory, installs the crash
 * filter, loads the companion library and counts the start. Then it applies the detail, processor
 * and seed settings, repairs the stored sheet index, and adjusts the power-saving and low-detail
 * settings.
 */
#include "app/shell/startup_common.h"

#include "app/config/configuration_sheet.h"
#include "app/crash/crash_report_filter.h"
#include "common/random_generator.h"
#include "app/render/texture_helpers.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/companion_library.h"
#include "app/shell/home_page.h"
#include "app/shell/os_version.h"
#include "app/shell/shell_state.h"
#include "common/product_info.h"
#include "platform/clock.h"
#include "platform/process_affinity.h"
#include "platform/system_info.h"

void StartupCommon() {
  g_shell.memoryAtStart = platform::AvailablePhysicalMemory();
  InstallCrashReportFilter();
  LoadCompanionLibrary();
  UCA.Increment();
  // This is read before the low-memory rule below can set LowDetail, so that rule changes the
  // stored setting and not this run's texture detail.
  g_shell.lowDetail = LowDetail.Get() == 1;
  SetTextureDetail(g_shell.lowDetail);
  if (ForceSingleProcessor.Get() == 1) platform::RestrictToFirstProcessor();
  // A Seed of 0 means no fixed seed, and the millisecond clock seeds instead.
  SeedRandom(Seed.Get() != 0 ? static_cast<unsigned>(Seed.Get()) : platform::MillisecondClock());
  // A stored page index outside 0 .. kSheetPageCount − 1 falls back to the first page.
  if (CurrentConfigureSheet.Get() >= kSheetPageCount || CurrentConfigureSheet.Get() < 0) CurrentConfigureSheet.Set(0);
  if (OsVersionCode() >= 8) {
    PermitMonitorPowerSaving.SetDefault(1);
    // A count of 1 after the increment above means UCA was 0 before this start; only then is the
    // setting forced on.
    if (UCA.Get() == 1) PermitMonitorPowerSaving.Set(1);
  }
  // An unknown amount (the largest value) is not low memory.
  if (g_shell.memoryAtStart < kLowMemoryBytes) LowDetail.Set(1);
  SyncClock.SetKeepOnReset();
  FrameBlending.SetKeepOnReset();
  FormatHomePageAddress(kProductInfo.webDomain);
}
