/*
 * Fills the Introduction page when it is initialised: the version line, the maker's notice with
 * its year range, the home and support links and the intro picture. Clicks are offered to the home
 * link first and to the support link only when the home link does not take the id. The string
 * helpers take the product and the year as arguments and read nothing else.
 */
#include "app/config/introduction_page.h"

#include "app/shell/current_year.h"
#include "app/shell/home_page.h"
#include "common/product_info.h"
#include "platform/dialog_controls.h"
#include "resources/builtin_resources.h"

namespace {

enum : int {
  kVersionText = 1074,
  kHomeLink = 1011,
  kSupportLink = 1012,
  kNotice = 1153,
  kPicture = 1158,
};

}  // namespace

std::string NoticeYears(int firstYear, int currentYear) {
  // Example: first 10 and current 12 gives "10-12"; a current year of 0, or any year up to the
  // first, gives "10" alone.
  if (currentYear <= firstYear) return std::to_string(firstYear);
  return std::to_string(firstYear) + "-" + std::to_string(currentYear);
}

std::string VersionLine(const ProductInfo& product) {
  return std::string("Version ") + product.versionText + "  -  " + product.buildDateText;
}

std::string MakerNotice(const ProductInfo& product, int currentYear) {
  return std::string("Copyright \u00a9 ") + NoticeYears(product.firstYear, currentYear) + " " + product.makerName +
         ". All rights reserved.";
}

void CIntroductionPage::OnInit(platform::DialogControls& controls) {
  controls.SetText(kVersionText, VersionLine(kProductInfo));
  controls.SetText(kNotice, MakerNotice(kProductInfo, CurrentYear()));
  homeLink_.Attach(&controls, kHomeLink);
  homeLink_.SetText(std::string("www.") + kProductInfo.webDomain);
  homeLink_.SetUrl(HomePageAddress());
  supportLink_.Attach(&controls, kSupportLink);
  supportLink_.SetText(kProductInfo.supportEmail);
  supportLink_.SetUrl(std::string("mailto:") + kProductInfo.supportEmail);
  // Without the built-in bitmap the picture control is left as the template has it.
  if (const ResourceRecord* picture = FindBuiltinResource("BITMAP", kProductInfo.introPictureId))
    controls.SetPicture(kPicture, picture->data, picture->size);
}

void CIntroductionPage::OnClick(platform::DialogControls&, int id) {
  // A link's OnClick answers whether the id was its own, so the support link only sees ids the
  // home link refused.
  if (!homeLink_.OnClick(id)) supportLink_.OnClick(id);
}
