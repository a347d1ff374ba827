// The logic of the configuration pages, driven through a fake of their
// controls: what each control stores, the restore rules, the crossfade
// slider, the picker filters, the monitor and music-type rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include "app/config/custom_controls_page.h"
#include "app/config/introduction_page.h"
#include "app/config/music_page.h"
#include "app/config/standard_controls_page.h"
#include "app/settings/settings_catalogue.h"
#include "common/product_info.h"
#include "platform/resource_library.h"
#include "resources/builtin_resources.h"
#include "tests/unit/fake_dialog_controls.h"

namespace {

FakeDialogControls MusicControls() {
  FakeDialogControls c;
  c.AddRadioGroup({1165, 1166, 1167, 1168});
  return c;
}

FakeDialogControls CustomControls() {
  FakeDialogControls c;
  c.AddRadioGroup({1041, 1042, 1043, 1044});
  return c;
}

// Each box of the two settings pages, as the user sees it, and its setting.
struct BoxCase {
  int page;  // 2 Standard Controls, 3 Custom Controls
  int id;
  CSettingBool* setting;
};
const BoxCase kBoxes[] = {
    {2, 1154, &ShowTime},       {2, 1027, &ShowFramerate},  {2, 1161, &SyncClock},
    {2, 1157, &PermitMonitorPowerSaving}, {2, 1158, &PrimaryMonitorOnly}, {2, 1174, &BatteryPowerHandling},
    {2, 1162, &OnlyEscapeKeyExits}, {2, 1028, &LowDetail},  {2, 1005, &FrameBlending},
    {3, 1049, &ShowSpaceBackdrop}, {3, 1051, &ShowGalaxies}, {3, 1050, &ShowStars},
    {3, 1054, &ShowSuns},       {3, 1053, &ShowSupernovae}, {3, 1058, &ShowMoons},
    {3, 1052, &ShowComets},     {3, 1055, &ShowClouds},     {3, 1059, &ShowPlanetaryRingsSmooth},
    {3, 1060, &ShowPlanetaryRingsParticles}, {3, 1048, &MultiplePlanets}, {3, 1056, &ShowLensFlares},
    {3, 1061, &Lighting},       {3, 1062, &ShowAsteroids},  {3, 1063, &MultipleSuns},
};

TEST(ConfigPages, EveryBoxShowsAndStoresItsOwnSetting) {
  CStandardControlsPage standard;
  CCustomControlsPage custom;
  for (const BoxCase& box : kBoxes) {
    SCOPED_TRACE(box.setting->Name());
    platform::DialogPage& page = box.page == 2 ? static_cast<platform::DialogPage&>(standard) : custom;
    FakeDialogControls c = CustomControls();
    // Only 1 shows as checked: a stored 5 is not on.
    for (int stored : {1, 0, 5}) {
      for (const BoxCase& other : kBoxes) other.setting->Set(0);
      box.setting->Set(static_cast<std::uint8_t>(stored));
      if (box.page == 2) {
        page.OnInit(c);
      } else {
        page.OnSetActive(c);
      }
      EXPECT_EQ(c.IsChecked(box.id), stored == 1) << stored;
    }
    // The user's click stores the box's state, and touches no other setting.
    c[box.id].checked = true;
    page.OnClick(c, box.id);
    EXPECT_EQ(box.setting->Get(), 1);
    for (const BoxCase& other : kBoxes) {
      if (other.setting != box.setting) {
        EXPECT_EQ(other.setting->Get(), 0) << other.setting->Name();
      }
    }
    c[box.id].checked = false;
    page.OnClick(c, box.id);
    EXPECT_EQ(box.setting->Get(), 0);
  }
}

// Every setting of both pages away from its default, then Restore Defaults on
// the Standard Controls page, which resets the Custom Controls page's
// settings too; settings flagged to keep their value on reset stay.
TEST(ConfigPages, RestoreDefaultsResetsBothPagesButKeepsFlaggedSettings) {
  struct Case {
    bool lowDetailKept;
  } cases[] = {{false}, {true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lowDetailKept ? "LowDetail kept" : "LowDetail reset");
    // As start-up does on every run; LowDetail only in the second case (the
    // flag cannot be taken back within a process).
    SyncClock.SetKeepOnReset();
    FrameBlending.SetKeepOnReset();
    if (k.lowDetailKept) LowDetail.SetKeepOnReset();
    struct Expect {
      CSettingBool* setting;
      int changed;
      int afterReset;
    } bools[] = {
        {&ShowTime, 1, 0}, {&ShowFramerate, 1, 0}, {&SyncClock, 1, 1}, {&PermitMonitorPowerSaving, 1, 0},
        {&PrimaryMonitorOnly, 0, 1}, {&BatteryPowerHandling, 0, 1}, {&OnlyEscapeKeyExits, 1, 0},
        {&LowDetail, 1, k.lowDetailKept ? 1 : 0}, {&FrameBlending, 1, 1},
        {&ShowSpaceBackdrop, 0, 1}, {&ShowStars, 0, 1}, {&ShowGalaxies, 0, 1}, {&ShowComets, 0, 1},
        {&ShowSupernovae, 0, 1}, {&ShowSuns, 0, 1}, {&ShowClouds, 0, 1}, {&ShowLensFlares, 0, 1},
        {&ShowMoons, 0, 1}, {&ShowPlanetaryRingsSmooth, 0, 1}, {&ShowPlanetaryRingsParticles, 0, 1},
        {&ShowAsteroids, 0, 1}, {&Lighting, 0, 1}, {&MultiplePlanets, 0, 1}, {&MultipleSuns, 0, 1},
    };
    for (const Expect& e : bools) e.setting->Set(static_cast<std::uint8_t>(e.changed));
    SceneIntervalEnum.Set(3);
    CrossfadeTimeFactor.Set(0.1f);
    ShowExplosions.Set(0);  // on neither page: stays

    CStandardControlsPage standard;
    FakeDialogControls c;
    c.monitors = 2;
    standard.OnInit(c);
    // The boxes of flagged settings are hidden and disabled; the others show.
    EXPECT_FALSE(c[1161].shown);
    EXPECT_FALSE(c[1161].enabled);
    EXPECT_FALSE(c[1005].shown);
    EXPECT_EQ(c[1028].shown, !k.lowDetailKept);
    EXPECT_TRUE(c[1154].shown);
    EXPECT_TRUE(c[1154].checked);

    standard.OnClick(c, 1159);
    for (const Expect& e : bools) EXPECT_EQ(e.setting->Get(), e.afterReset) << e.setting->Name();
    EXPECT_EQ(SceneIntervalEnum.Get(), 0);
    EXPECT_EQ(CrossfadeTimeFactor.Get(), 0.6f);
    EXPECT_EQ(ShowExplosions.Get(), 0);
    // This page's boxes show the restored values at once ...
    EXPECT_FALSE(c[1154].checked);
    EXPECT_TRUE(c[1158].checked);
    // ... and the Custom Controls page the next time it is shown.
    CCustomControlsPage custom;
    FakeDialogControls cc = CustomControls();
    custom.OnSetActive(cc);
    EXPECT_TRUE(cc[1041].checked);
    EXPECT_EQ(cc[1047].position, 600);
    EXPECT_TRUE(cc[1049].checked);
  }
  ShowExplosions.Set(1);
}

TEST(ConfigPages, CrossfadeSliderAndSettingMatchAtEveryPosition) {
  CCustomControlsPage page;
  FakeDialogControls c = CustomControls();
  page.OnSetActive(c);
  EXPECT_EQ(c[1047].low, 0);
  EXPECT_EQ(c[1047].high, 1000);
  struct Case {
    int position;
    float stored;
  } cases[] = {{0, 0.0f}, {1000, 1.0f}, {600, 0.6f}, {700, 0.7f}, {1, 0.001f}, {999, 0.999f}};
  for (const Case& k : cases) {
    c[1047].position = k.position;
    page.OnSliderMoved(c, 1047);
    EXPECT_EQ(CrossfadeTimeFactor.Get(), k.stored) << k.position;
    c[1047].position = -1;
    page.OnSetActive(c);
    EXPECT_EQ(c[1047].position, k.position);
  }
  // Every position the user can choose reads back as itself, however the
  // float rounds: cutting 250.99999 short would show 251 as 250.
  for (int p = 0; p <= kCrossfadeSliderEnd; ++p) ASSERT_EQ(CrossfadeSliderPosition(CrossfadeTimeFactorAt(p)), p);
  // A value set outside the dialog shows at the nearest position.
  EXPECT_EQ(CrossfadeSliderPosition(0.6789f), 679);
  EXPECT_EQ(CrossfadeSliderPosition(0.6781f), 678);
}

TEST(ConfigPages, SceneIntervalRadios) {
  CCustomControlsPage page;
  struct Case {
    int stored;
    int checked;
  } cases[] = {{0, 1041}, {1, 1042}, {2, 1043}, {3, 1044}, {4, 1041}, {-1, 1041}};
  for (const Case& k : cases) {
    FakeDialogControls c = CustomControls();
    SceneIntervalEnum.Set(k.stored);
    page.OnSetActive(c);
    for (int id = 1041; id <= 1044; ++id) EXPECT_EQ(c.IsChecked(id), id == k.checked) << k.stored;
    EXPECT_EQ(SceneIntervalEnum.Get(), k.stored);  // showing changes nothing
  }
  FakeDialogControls c = CustomControls();
  for (int id = 1044; id >= 1041; --id) {
    c.SetChecked(id, true);
    page.OnClick(c, id);
    EXPECT_EQ(SceneIntervalEnum.Get(), id - 1041);
  }
}

TEST(ConfigPages, PageShownIsRemembered) {
  CIntroductionPage intro;
  CMusicPage music;
  CStandardControlsPage standard;
  CCustomControlsPage custom;
  platform::DialogPage* pages[] = {&intro, &music, &standard, &custom};
  for (int i : {3, 0, 2, 1}) {
    FakeDialogControls c = CustomControls();
    pages[i]->OnSetActive(c);
    EXPECT_EQ(CurrentConfigureSheet.Get(), i);
  }
}

TEST(ConfigPages, PrimaryMonitorBoxNeedsSeveralMonitors) {
  struct Case {
    int monitors;
    int stored;
    bool enabled;
  } cases[] = {{1, 1, false}, {1, 0, false}, {2, 1, true}, {3, 0, true}};
  for (const Case& k : cases) {
    CStandardControlsPage page;
    FakeDialogControls c;
    c.monitors = k.monitors;
    PrimaryMonitorOnly.Set(static_cast<std::uint8_t>(k.stored));
    page.OnInit(c);
    EXPECT_EQ(c[1158].enabled, k.enabled) << k.monitors;
    EXPECT_EQ(c[1158].checked, k.stored == 1) << k.monitors;
    EXPECT_EQ(PrimaryMonitorOnly.Get(), k.stored) << k.monitors;  // disabled, not changed
  }
}

TEST(ConfigPages, MusicTypeRadios) {
  ProductInfo silent = kProductInfo;
  silent.soundtrackId = 0;
  struct Case {
    int stored;
    bool soundtrack;
    int checked;
    int after;
  } cases[] = {
      {0, true, 1165, 0}, {1, true, 1166, 1}, {2, true, 1167, 2}, {3, true, 1168, 3},
      // Out of range plays nothing, and shows so; the value stays until the user chooses.
      {7, true, 1165, 7}, {-2, true, 1165, -2},
      // Without a built-in soundtrack its radio is off and "soundtrack" becomes "no music".
      {1, false, 1165, 0}, {2, false, 1167, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.stored) + (k.soundtrack ? " with soundtrack" : " without"));
    CMusicPage page(k.soundtrack ? kProductInfo : silent);
    FakeDialogControls c = MusicControls();
    MusicType.Set(k.stored);
    page.OnInit(c);
    for (int id = 1165; id <= 1168; ++id) EXPECT_EQ(c.IsChecked(id), id == k.checked) << id;
    EXPECT_EQ(MusicType.Get(), k.after);
    EXPECT_EQ(c[1166].enabled, k.soundtrack);
    EXPECT_EQ(c[1173].text, k.soundtrack ? kProductInfo.soundtrackCredit : "");
  }
  CMusicPage page;
  FakeDialogControls c = MusicControls();
  page.OnInit(c);
  for (int id : {1168, 1165, 1167, 1166}) {
    c.SetChecked(id, true);
    page.OnClick(c, id);
    EXPECT_EQ(MusicType.Get(), id - 1165);
  }
  for (bool loop : {false, true}) {
    c[1171].checked = loop;
    page.OnClick(c, 1171);
    EXPECT_EQ(LoopMusic.Get(), loop ? 1 : 0);
  }
}

TEST(ConfigPages, PlaylistPickerOpensOnTheFilterOfTheTypedName) {
  struct Case {
    const char* text;
    int filter;
  } cases[] = {
      {"", 1}, {"party", 1}, {"/home/me/party.PLS", 1}, {"list.m3u", 1}, {"radio.b4s", 1},
      {"/home/me/song.mp3", 2}, {"tune.MID", 2}, {"tune.midi", 2}, {"notes.txt", 3}, {"archive.tar.gz", 3},
      // A dot in a folder name is no extension.
      {"/home/me/music.d/party", 1},
  };
  for (const Case& k : cases) EXPECT_EQ(PlaylistPickerFilter(k.text), k.filter) << k.text;

  CMusicPage page;
  FakeDialogControls c = MusicControls();
  MusicFilenamePlaylist.Set("");
  MusicFilenameSong.Set("");
  page.OnInit(c);
  c[1098].text = "/music/notes.txt";
  c.pickerConfirms = false;
  page.OnClick(c, 1172);
  ASSERT_EQ(c.pickers.size(), 1u);
  const platform::OpenFileRequest& playlist = c.pickers[0];
  EXPECT_EQ(playlist.title, "Select a music file or playlist");
  EXPECT_EQ(playlist.initialPath, "/music/notes.txt");
  EXPECT_EQ(playlist.initialFilter, 3);
  ASSERT_EQ(playlist.filters.size(), 3u);
  EXPECT_EQ(playlist.filters[0].name, "Music Playlists (*.m3u; *.pls; *.ram; *.m2a; *.kpl; *.b4s)");
  EXPECT_EQ(playlist.filters[0].patterns, "*.m3u;*.pls;*.ram;*.m2a;*.kpl;*.b4s");
  EXPECT_EQ(playlist.filters[1].name, "Music Files (*.mp3; *.ogg; *.wav; *.wma; *.ra; *.mid; *.midi; *.rmi)");
  EXPECT_EQ(playlist.filters[2].name, "All Files (*.*)");
  EXPECT_EQ(c[1098].text, "/music/notes.txt");  // cancelled: unchanged

  c.pickerConfirms = true;
  c.pickerAnswer = "/music/Song One.ogg";
  page.OnClick(c, 1169);
  ASSERT_EQ(c.pickers.size(), 2u);
  EXPECT_EQ(c.pickers[1].title, "Select a music file");
  ASSERT_EQ(c.pickers[1].filters.size(), 1u);
  EXPECT_EQ(c.pickers[1].filters[0].name, "Music Files (*.mp3; *.mp2; *.mp1; *.ogg; *.wav)");
  EXPECT_EQ(c.pickers[1].filters[0].patterns, "*.mp3;*.mp2;*.mp1;*.ogg;*.wav");
  EXPECT_EQ(c[1096].text, "/music/Song One.ogg");
  EXPECT_STREQ(MusicFilenameSong.Get(), "");  // stored when the page is left
  EXPECT_TRUE(page.OnKillActive(c));
  EXPECT_STREQ(MusicFilenameSong.Get(), "/music/Song One.ogg");
  EXPECT_STREQ(MusicFilenamePlaylist.Get(), "/music/notes.txt");
}

// The settings hold 499 bytes: a longer name is refused with a message and
// the page stays, rather than a cut name that would point at another file.
TEST(ConfigPages, FileNamesTooLongForTheSettingAreRefused) {
  CMusicPage page;
  FakeDialogControls c = MusicControls();
  MusicFilenameSong.Set("/music/old.mp3");
  MusicFilenamePlaylist.Set("/music/old.m3u");
  page.OnInit(c);
  const std::string longest = "/" + std::string(498, 'a');
  const std::string tooLong = longest + "b";
  struct Case {
    std::string song, playlist;
    bool accepted;
  } cases[] = {{tooLong, "/music/new.m3u", false}, {"/music/new.mp3", tooLong, false}, {longest, longest, true}};
  for (const Case& k : cases) {
    c[1096].text = k.song;
    c[1098].text = k.playlist;
    c.errors.clear();
    EXPECT_EQ(page.OnKillActive(c), k.accepted);
    if (k.accepted) {
      EXPECT_TRUE(c.errors.empty());
      EXPECT_EQ(MusicFilenameSong.Get(), k.song);
      EXPECT_EQ(MusicFilenamePlaylist.Get(), k.playlist);
    } else {
      ASSERT_EQ(c.errors.size(), 1u);
      EXPECT_NE(c.errors[0].find("too long"), std::string::npos) << c.errors[0];
      EXPECT_NE(c.errors[0].find("499"), std::string::npos) << c.errors[0];
      EXPECT_STREQ(MusicFilenameSong.Get(), "/music/old.mp3");
      EXPECT_STREQ(MusicFilenamePlaylist.Get(), "/music/old.m3u");
      EXPECT_EQ(c[1096].text, k.song);  // the text stays as typed, for the user to mend
    }
  }
}

TEST(ConfigPages, IntroductionShowsVersionNoticeLinksAndPicture) {
  struct Case {
    int first, current;
    const char* years;
  } cases[] = {{2004, 2004, "2004"}, {2004, 2026, "2004-2026"}, {2004, 0, "2004"}, {2004, 1999, "2004"}};
  for (const Case& k : cases) EXPECT_EQ(NoticeYears(k.first, k.current), k.years) << k.current;

  CIntroductionPage page;
  FakeDialogControls c;
  page.OnInit(c);
  EXPECT_EQ(c[1074].text, std::string("Version 1.0.0  -  ") + kProductInfo.buildDateText);
  EXPECT_NE(c[1153].text.find("Lumenfold"), std::string::npos);
  EXPECT_TRUE(c[1011].link);
  EXPECT_EQ(c[1011].text, "www.lumenfold.example");
  EXPECT_TRUE(c[1012].link);
  EXPECT_EQ(c[1012].text, "support@lumenfold.example");
  EXPECT_GT(c[1158].pictureSize, 0u);
}

// The ids in a page template: the builder names made of digits.
std::set<int> TemplateIds(const unsigned char* data, std::size_t size) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  std::set<int> ids;
  static const std::regex id("<object class=\"[A-Za-z]+\" id=\"([0-9]+)\"");
  for (std::sregex_iterator it(xml.begin(), xml.end(), id), end; it != end; ++it) ids.insert(std::stoi((*it)[1]));
  return ids;
}

// Every control a page addresses exists in the template the sheet builds it
// from: the resource library's 119, 196 and 2004, the program's own 105.
TEST(ConfigPages, TemplatesCarryEveryControlThePagesAddress) {
  platform::ResourceLibrary library;
  ASSERT_TRUE(library.Load(std::string(std::getenv("SKYLOOM_BIN")) + "/skyloom.so")) << library.LastError();
  auto libraryIds = [&](int id) {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    EXPECT_TRUE(library.Find("DIALOG", id, &data, &size)) << id;
    return TemplateIds(data, size);
  };
  const ResourceRecord* custom105 = FindBuiltinResource("DIALOG", 105);
  ASSERT_NE(custom105, nullptr);

  CIntroductionPage intro;
  CMusicPage music;
  CStandardControlsPage standard;
  CCustomControlsPage custom;
  struct Case {
    platform::DialogPage* page;
    std::set<int> ids;
    std::vector<int> clicks;
  } cases[] = {
      {&intro, libraryIds(119), {}},
      {&music, libraryIds(196), {1165, 1166, 1167, 1168, 1171, 1169, 1172}},
      {&standard, libraryIds(2004), {1154, 1027, 1161, 1157, 1158, 1174, 1162, 1028, 1005, 1159}},
      {&custom, TemplateIds(custom105->data, custom105->size), {1041, 1042, 1043, 1044, 1049, 1063}},
  };
  for (Case& k : cases) {
    FakeDialogControls c = MusicControls();
    k.page->OnInit(c);
    k.page->OnSetActive(c);
    for (int id : k.clicks) k.page->OnClick(c, id);
    k.page->OnSliderMoved(c, 1047);
    k.page->OnKillActive(c);
    ASSERT_FALSE(c.Addressed().empty());
    for (int id : c.Addressed()) EXPECT_EQ(k.ids.count(id), 1u) << "control " << id << " of page " << CurrentConfigureSheet.Get();
  }
}

}  // namespace
