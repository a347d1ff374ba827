/*
 * Gathers figures from the object registry, the texture worker, music, the allocation tracker and
 * the platform, and prints them as one column of lines. DrawStatisticsScreen first puts the text
 * cursor back at the top, then prints each figure in a fixed order; lines for missing rings or
 * planet descriptions are left out. CurrentVirtualMemory works out the free address space from the
 * platform's total and mapped sizes.
 */
#include "app/text/statistics_screen.h"

#include <climits>

#include "app/music/music.h"
#include "app/objects/smart_object.h"
#include "app/objects/smart_object_registry.h"
#include "app/render/task_worker.h"
#include "app/render/texture_helpers.h"
#include "app/shell/shell_state.h"
#include "app/shell/tracked_alloc.h"
#include "app/text/print_line.h"
#include "platform/system_info.h"

namespace {

// Shifting right by 20 divides by 1,048,576 and rounds down: 3,145,727 bytes shows as 2 MB.
long long Megabytes(unsigned long long bytes) { return static_cast<long long>(bytes >> 20); }

}  // namespace

VirtualMemoryStatus CurrentVirtualMemory() {
  VirtualMemoryStatus status;
  status.total = platform::VirtualAddressSpaceSize();
  const unsigned long long used = platform::MappedVirtualMemory();
  // When the mapped amount reaches or passes the total, available is 0 instead of an unsigned wrap
  // to a huge value.
  status.available = used < status.total ? status.total - used : 0;
  return status;
}

void DrawStatisticsScreen(const SceneStatistics& scene) {
  // Without this reset, the lines would carry on below wherever the cursor was left by earlier
  // printing.
  SetTextCursor(0.02f);
  PrintLine("SceneNumber     = %d", scene.sceneNumber);
  PrintLine("CSmartObject    = %d", SmartObjectCount());
  PrintLine("CDesktopFade    = %d", CountKind(kKindDesktopFade));
  PrintLine("CBillboard2d    = %d", CountKind(kKindBillboard2d));
  PrintLine("CBillboard3d    = %d", CountKind(kKindBillboard3d));
  PrintLine("CLensFlare      = %d", CountKind(kKindLensFlare));
  PrintLine("CClouds         = %d", CountKind(kKindClouds));
  PrintLine("CPlanet         = %d", CountKind(kKindPlanet));
  PrintLine("CSun            = %d", CountKind(kKindSun));
  PrintLine("CSupernova      = %d", CountKind(kKindSupernova));
  PrintLine("CGalaxy         = %d", CountKind(kKindGalaxy));
  PrintLine("CComet          = %d", CountKind(kKindComet));
  PrintLine("CExplosion      = %d", CountKind(kKindExplosion));
  PrintLine("CAsteroid       = %d", CountKind(kKindAsteroid));
  PrintLine("CAsteroidTexture= %d", CountKind(kKindAsteroidTexture));
  PrintLine("CMoon           = %d", CountKind(kKindMoon));
  PrintLine("DisabledText    = %s", scene.disabledElementName);
  // Passing the largest int shows the limit that ClampTextureSize applies to any request.
  PrintLine("max texture     = %d", ClampTextureSize(INT_MAX));
  PrintLine("TaskQueue       = %d tasks (max %d)", g_taskWorker.TaskCount(), g_taskWorker.PeakCount());
  PrintLine("Sound CPU       = %f", static_cast<double>(MusicCpuUsage()));
  const TrackingStats memory = GetTrackingStats();
  // Allocations minus releases is the number of blocks still live. Every field is cast to long
  // long to match %lld.
  PrintLine("Memory          = %lld - %lld = %lld, total %lld, current %lld, peak %lld, last = %lld, average %lld",
            static_cast<long long>(memory.allocations), static_cast<long long>(memory.releases),
            static_cast<long long>(memory.allocations - memory.releases), static_cast<long long>(memory.totalBytes),
            static_cast<long long>(memory.currentBytes), static_cast<long long>(memory.peakBytes),
            static_cast<long long>(memory.lastSize), static_cast<long long>(memory.averageSize));
  PrintLine("Total phys memory = %lld MB", Megabytes(platform::TotalPhysicalMemory()));
  PrintLine("Avail phys memory = %lld MB (initially %lld MB)", Megabytes(platform::AvailablePhysicalMemory()),
            Megabytes(g_shell.memoryAtStart));
  const VirtualMemoryStatus virtualMemory = CurrentVirtualMemory();
  PrintLine("Total virt memory = %lld MB", Megabytes(virtualMemory.total));
  PrintLine("Avail virt memory = %lld MB", Megabytes(virtualMemory.available));
  // Printed only when there is a rings object, so the lines below it move up when it is absent.
  if (scene.ringsDescription != nullptr) PrintLine("Texring         = %s", scene.ringsDescription);
  const int resident = TexturesResident();
  const int bound = TexturesBound();
  // The marker appears only when fewer textures are resident than bound. For example, 40/42 gets
  // the warning and 42/42 does not.
  PrintLine("texture res.    = %d/%d%s", resident, bound,
            resident < bound ? "         *** PERFORMANCE WARNING ***" : "");
  // Printed last, and only when the scene's first planet has a description.
  if (scene.planetDescription != nullptr) PrintLine("Planet          = %s\n", scene.planetDescription);
}
