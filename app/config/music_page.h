#pragma once
#include <string>

#include "app/config/config_page.h"
#include "common/product_info.h"

// Page 1: what plays while the saver runs. The file-name edits are stored
// when the page is left (also when the sheet is closed while it is shown).
class CMusicPage : public CConfigPage {
 public:
  explicit CMusicPage(const ProductInfo& product = kProductInfo) : CConfigPage(1), product_(product) {}
  void OnInit(platform::DialogControls& controls) override;
  void OnClick(platform::DialogControls& controls, int id) override;
  // Refuses, with a message, a file name too long for its setting.
  bool OnKillActive(platform::DialogControls& controls) override;
  // Stores each file name that fits its setting; a longer one is dropped.
  void OnClose(platform::DialogControls& controls) override;

 private:
  void PickMusicFile(platform::DialogControls& controls);
  void PickPlaylist(platform::DialogControls& controls);

  const ProductInfo& product_;
};

// The radio button that shows a MusicType: 1165 + the type, and "No music"
// for a value out of range, which plays nothing.
int MusicTypeRadio(int musicType);
// The filter the playlist picker opens on for the edit's text: 1 playlists,
// 2 music files, 3 all files.
int PlaylistPickerFilter(const std::string& text);
