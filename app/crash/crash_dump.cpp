/*
 * Builds and writes the error report for a failed process. CrashDumpFolder picks where it goes.
 * WriteCrashDump fills a platform::ProcessDump with the product's identity, either the facts read
 * from the failed process or the reason they could not be read, and one line per catalogued
 * setting, then hands it to platform::WriteProcessDump. The file name is made here and the full
 * path comes back from the platform writer; the caller's outputs are set only when writing
 * succeeds.
 */
#include "app/crash/crash_dump.h"

#include <cstdio>
#include <ctime>

#include "app/crash/crash_facts.h"
#include "app/crash/crash_message.h"
#include "app/settings/setting_lines.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/app_dir.h"
#include "app/shell/output_folder.h"
#include "common/product_info.h"
#include "platform/process_dump.h"
#include "platform/system_info.h"

std::string CrashDumpFolder() {
  const std::string folder = ChooseOutputFolder(AppDirFolder(), platform::UserErrorReportFolder());
  // A chosen folder of "/" is answered as an empty string, so the root folder itself is never
  // returned.
  return folder == "/" ? std::string() : folder;
}

bool WriteCrashDump(const CrashFacts* facts, const std::string& unreadWhy, int processId, std::string* fileName,
                    std::string* fullPath) {
  char name[128];
  // The seconds are cut to 32 bits and then widened to long, so they print the same whatever the
  // width of long; snprintf shortens a name longer than 127 characters rather than overrunning the
  // buffer.
  std::snprintf(name, sizeof name, "%s%s%ld.dmp", kProductInfo.shortCode, kProductInfo.versionText,
                static_cast<long>(static_cast<std::int32_t>(std::time(nullptr))));

  platform::ProcessDump dump;
  dump.product = kProductInfo.productName;
  dump.version = kProductInfo.versionText;
  dump.built = kProductInfo.buildDateText;
  dump.installFolder = AppDirFolder();
  dump.processId = processId;
  if (facts != nullptr) {
    dump.known = true;
    dump.thread = facts->thread;
    dump.code = facts->code;
    dump.codeName = ExceptionName(facts->code);
    // The count comes from the failed process, whose memory may be damaged.
    for (int i = 0; i < facts->parameterCount && i < 2; ++i) dump.parameters.push_back(facts->parameters[i]);
    dump.codeAddress = facts->codeAddress;
    dump.glVendor = facts->glVendor;
    dump.glRenderer = facts->glRenderer;
    dump.glVersion = facts->glVersion;
    dump.details = facts->details;
  } else {
    // The reason is kept only when there are no facts; with facts, unreadWhy is ignored.
    dump.unreadWhy = unreadWhy;
  }
  // Every catalogue entry becomes one line, whether or not it was read from the failed process.
  for (const CatalogueEntry& entry : kSettingsCatalogue) dump.settings.push_back(SettingLine(entry));

  std::string path, why;
  // On failure, the path WriteProcessDump reports (possibly empty) is only printed, and fileName
  // and fullPath are left untouched.
  if (!platform::WriteProcessDump(CrashDumpFolder(), name, dump, &path, &why)) {
    std::fprintf(stderr, "%s: could not write the error report %s%s%s\n", platform::ProgramName(), path.c_str(),
                 why.empty() ? "" : ": ", why.c_str());
    return false;
  }
  *fileName = name;
  *fullPath = path;
  return true;
}
