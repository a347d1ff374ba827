#pragma once
#include <string>

#include "app/config/config_page.h"
#include "common/hyperlink.h"

struct ProductInfo;

// Page 0: the picture, the version, the maker's notice and the links to the
// home page and to support.
class CIntroductionPage : public CConfigPage {
 public:
  CIntroductionPage() : CConfigPage(0) {}
  void OnInit(platform::DialogControls& controls) override;
  void OnClick(platform::DialogControls& controls, int id) override;

 private:
  CHyperlink homeLink_;
  CHyperlink supportLink_;
};

// The years of the maker's notice: the first year alone while it is the
// current one (or the current year is unknown), else "first-current".
std::string NoticeYears(int firstYear, int currentYear);
// "Version <version>  -  <build date>".
std::string VersionLine(const ProductInfo& product);
// The maker's notice.
std::string MakerNotice(const ProductInfo& product, int currentYear);
