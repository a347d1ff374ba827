#pragma once
// The product's identity, read by the overlays, dialogs, crash report and launcher.

struct ProductInfo {
  const char* productName;
  const char* makerName;
  const char* webDomain;      // home page is "http://www.<webDomain>/"
  const char* supportEmail;
  const char* ftpHost;        // crash-report uploads
  const char* versionText;
  const char* buildDateText;
  int firstYear;              // first year of the maker's notice
  const char* shortCode;
  int iconId;
  int introPictureId;
  int customControlsPageId;
  int soundtrackId;           // 0 would mean: no built-in soundtrack
  const char* customControlsPageTitle;
  const char* soundtrackCredit;
};

inline constexpr ProductInfo kProductInfo = {
    "Skyloom",
    "Lumenfold",
    "lumenfold.example",
    "support@lumenfold.example",
    "ftp.lumenfold.example",
    "1.0.0",
    __DATE__,
    2004,
    "SL",
    100,
    104,
    105,
    183,
    "   Custom Controls   ",
    "Soundtrack \"Drift\" composed for Skyloom by Lumenfold",
};
