/*
 * Builds and runs the four-page configuration sheet and serves its Help button.
 * ShowConfigurationSheet pairs each page object with a dialog template, taken either from the
 * companion resource library or from the program's built-in resources. It fills a
 * platform::PropertySheet with caption, icon, titles and templates and hands it to
 * platform::RunPropertySheet, opening on the page index stored in CurrentConfigureSheet. The page
 * objects are globals, so whatever state they keep outlives each run of the sheet.
 */
#include "app/config/configuration_sheet.h"

#include <cstdio>

#include "app/config/custom_controls_page.h"
#include "app/config/introduction_page.h"
#include "app/config/music_page.h"
#include "app/config/standard_controls_page.h"
#include "app/settings/settings_catalogue.h"
#include "app/shell/app_dir.h"
#include "app/shell/companion_library.h"
#include "common/external_program.h"
#include "common/product_info.h"
#include "platform/beep.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/property_sheet.h"
#include "platform/system_info.h"
#include "resources/builtin_resources.h"

// Indexed by page: the order matches the index each page passes to CConfigPage, 0 Introduction
// through 3 Custom Controls.
const char* const kSheetPageTitles[kSheetPageCount] = {
    "   Introduction   ",
    "   Music   ",
    "   Standard Controls   ",
    "   Custom Controls   ",
};

namespace {

// The pages live as long as the process, as their links do.
CIntroductionPage g_introductionPage;
CMusicPage g_musicPage;
CStandardControlsPage g_standardControlsPage;
CCustomControlsPage g_customControlsPage;

// A page template from the resource library, or from the program itself.
bool PageTemplate(bool fromLibrary, int id, std::string* templateData) {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  if (fromLibrary) {
    // The bytes are copied into templateData by assign below, so the page owns its template
    // whichever source it came from.
    if (!CompanionLibrary().Find("DIALOG", id, &data, &size)) return false;
  } else {
    const ResourceRecord* record = FindBuiltinResource("DIALOG", id);
    if (record == nullptr) return false;
    data = record->data;
    size = record->size;
  }
  templateData->assign(reinterpret_cast<const char*>(data), size);
  return true;
}

}  // namespace

std::string HelpFilePath() {
  std::string folder = AppDirFolder();
  if (folder.empty()) {
    const std::string program = platform::ProgramPath();
    // Walks back from the end to just past the last separator, keeping the trailing separator; for
    // "/opt/sky/skyloom" this keeps "/opt/sky/", and with no separator at all the folder comes out
    // empty.
    std::size_t end = program.size();
    while (end > 0 && !platform::IsPathSeparator(program[end - 1])) --end;
    folder = program.substr(0, end);
  }
  // An empty folder becomes "/", so the page is then looked for as "/help.htm"; a folder without a
  // trailing separator gets one.
  if (folder.empty() || !platform::IsPathSeparator(folder.back())) folder += '/';
  return folder + "help.htm";
}

void OpenHelpFile() {
  const std::string path = HelpFilePath();
  // The file is checked first, so a missing page beeps without the shell being asked.
  if (!platform::IsRegularFile(path) || !OpenWithShell(path.c_str())) platform::Beep();
}

bool ShowConfigurationSheet(unsigned long ownerWindow) {
  struct PageSource {
    bool fromLibrary;
    int templateId;
    platform::DialogPage* procedure;
  };
  // The first three templates come from the resource library by fixed id; the Custom Controls
  // template comes from the program itself under the product's own id.
  const PageSource sources[kSheetPageCount] = {
      {true, 119, &g_introductionPage},
      {true, 196, &g_musicPage},
      {true, 2004, &g_standardControlsPage},
      {false, kProductInfo.customControlsPageId, &g_customControlsPage},
  };
  platform::PropertySheet sheet;
  sheet.caption = kProductInfo.productName;
  // Without a built-in icon the sheet's icon fields stay as they were.
  if (const ResourceRecord* icon = FindBuiltinResource("ICON", kProductInfo.iconId)) {
    sheet.icon = icon->data;
    sheet.iconSize = icon->size;
  }
  for (int i = 0; i < kSheetPageCount; ++i) {
    platform::PropertySheetPage page;
    page.title = kSheetPageTitles[i];
    // Page 3 takes the product's own tab title only when one is set and not empty.
    if (i == 3 && kProductInfo.customControlsPageTitle != nullptr && kProductInfo.customControlsPageTitle[0] != '\0')
      page.title = kProductInfo.customControlsPageTitle;
    page.procedure = sources[i].procedure;
    // One missing template stops the whole sheet: an error box names the id and its source, and
    // nothing is shown.
    if (!PageTemplate(sources[i].fromLibrary, sources[i].templateId, &page.templateData)) {
      char text[200];
      std::snprintf(text, sizeof text, "The settings cannot be shown: the page template %d is missing from %s.",
                    sources[i].templateId, sources[i].fromLibrary ? "the resource library" : "the program");
      platform::ShowMessageBox(kProductInfo.productName, text, platform::MessageIcon::kError);
      return false;
    }
    sheet.pages.push_back(page);
  }
  // The stored index is passed as is; each page writes its own index back through
  // CConfigPage::OnSetActive when it is shown.
  sheet.startPage = CurrentConfigureSheet.Get();
  sheet.ownerWindow = ownerWindow;
  sheet.help = OpenHelpFile;
  return platform::RunPropertySheet(sheet);
}
