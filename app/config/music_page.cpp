/*
 * Runs the Music page: four radio buttons for MusicType, a loop box, and two file-name edits with
 * browse buttons. Radio and loop clicks store at once. The edits are stored only by OnKillActive,
 * which refuses to leave the page while a name is too long for its setting, and by OnClose, which
 * stores whatever fits. The browse buttons open a picker seeded from the edit's text and put the
 * choice back into the edit, to be stored later.
 */
#include "app/config/music_page.h"

#include <cctype>

#include "app/settings/registry_key.h"
#include "platform/dialog_controls.h"
#include "platform/file_system.h"

namespace {

enum : int {
  kNoMusic = 1165,
  kSoundtrack = 1166,
  kMusicFile = 1167,
  kPlaylist = 1168,
  kSongEdit = 1096,
  kSongBrowse = 1169,
  kPlaylistEdit = 1098,
  kPlaylistBrowse = 1172,
  kLoop = 1171,
  kCredit = 1173,
};

// These lists also drive PlaylistPickerFilter, which looks an extension up in them by substring
// search.
const char* const kPlaylistPatterns = "*.m3u; *.pls; *.ram; *.m2a; *.kpl; *.b4s";
const char* const kMusicPatterns = "*.mp3; *.ogg; *.wav; *.wma; *.ra; *.mid; *.midi; *.rmi";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether the setting can hold a file name, its terminator included.
bool FitsSetting(const std::string& name) { return name.size() < static_cast<std::size_t>(kSettingTextSize); }

// The message for a file name the setting cannot hold, or empty when it fits.
std::string TooLong(const std::string& name, const char* what) {
  // A name of kSettingTextSize bytes or more gets the message, as the terminator needs one byte
  // more.
  if (FitsSetting(name)) return "";
  return std::string("The name of the ") + what + " is too long: it takes " + std::to_string(name.size()) +
         " bytes, and Skyloom keeps at most " + std::to_string(kSettingTextSize - 1) +
         ".\n\nPlease choose a file with a shorter path.";
}

}  // namespace

int MusicTypeRadio(int musicType) {
  // Example: type 2 gives 1167, the music-file radio; -1 or 4 gives 1165.
  return musicType >= 0 && musicType <= 3 ? kNoMusic + musicType : kNoMusic;
}

int PlaylistPickerFilter(const std::string& text) {
  // The extension of the file's own name: a dot in a folder name is none.
  std::size_t slash = std::string::npos;
  // Scans backward for the last separator; slash stays npos when the text has none.
  for (std::size_t i = text.size(); i-- > 0;) {
    if (platform::IsPathSeparator(text[i])) {
      slash = i;
      break;
    }
  }
  const std::size_t dot = text.rfind('.');
  // No dot, or a dot only inside a folder name as in "/my.music/list", opens on playlists.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return 1;
  const std::string extension = Lower(text.substr(dot));
  // The extension, dot included and lowered, is searched in the pattern text: "List.PLS" gives 1,
  // "song.mp3" gives 2 and "notes.txt" gives 3; playlists are tried first.
  if (std::string(kPlaylistPatterns).find(extension) != std::string::npos) return 1;
  if (std::string(kMusicPatterns).find(extension) != std::string::npos) return 2;
  return 3;
}

void CMusicPage::OnInit(platform::DialogControls& controls) {
  // Without a soundtrack its radio is disabled and a stored 1 falls back to 0, so no disabled
  // radio is shown checked.
  if (product_.soundtrackId == 0) {
    controls.Enable(kSoundtrack, false);
    if (MusicType.Get() == 1) MusicType.Set(0);
  } else if (product_.soundtrackCredit != nullptr && product_.soundtrackCredit[0] != '\0') {
    controls.SetText(kCredit, product_.soundtrackCredit);
  }
  controls.SetChecked(MusicTypeRadio(MusicType.Get()), true);
  controls.SetText(kSongEdit, MusicFilenameSong.Get());
  controls.SetText(kPlaylistEdit, MusicFilenamePlaylist.Get());
  controls.SetChecked(kLoop, LoopMusic.Get() == 1);
}

void CMusicPage::OnClick(platform::DialogControls& controls, int id) {
  switch (id) {
    case kNoMusic:
    case kSoundtrack:
    case kMusicFile:
    case kPlaylist:
      // The four radio ids run consecutively from 1165, so id minus kNoMusic is the MusicType 0 to
      // 3.
      MusicType.Set(id - kNoMusic);
      break;
    case kLoop:
      LoopMusic.Set(controls.IsChecked(kLoop) ? 1 : 0);
      break;
    case kSongBrowse:
      // Browsing only changes the edit; the name is stored when the page is left or the sheet
      // closed.
      PickMusicFile(controls);
      break;
    case kPlaylistBrowse:
      PickPlaylist(controls);
      break;
    default:
      break;
  }
}

bool CMusicPage::OnKillActive(platform::DialogControls& controls) {
  const std::string song = controls.Text(kSongEdit);
  const std::string playlist = controls.Text(kPlaylistEdit);
  // Cutting a path short would make it name another file: keep the user on
  // the page with the text as typed, and the settings as they were.
  std::string problem = TooLong(song, "music file");
  // Only one message is shown: the song is checked first, and the playlist only when the song
  // fits.
  if (problem.empty()) problem = TooLong(playlist, "playlist");
  if (!problem.empty()) {
    controls.ShowError(problem);
    return false;
  }
  // Reached only when both names fit, so neither setting changes unless both can.
  MusicFilenameSong.Set(song.c_str());
  MusicFilenamePlaylist.Set(playlist.c_str());
  return true;
}

void CMusicPage::OnClose(platform::DialogControls& controls) {
  // The user is leaving: a name that does not fit cannot be mended any more,
  // and the setting keeps the name it had.
  const std::string song = controls.Text(kSongEdit);
  const std::string playlist = controls.Text(kPlaylistEdit);
  // Here each name is judged on its own, unlike OnKillActive: a fitting song is stored even when
  // the playlist is too long.
  if (FitsSetting(song)) MusicFilenameSong.Set(song.c_str());
  if (FitsSetting(playlist)) MusicFilenamePlaylist.Set(playlist.c_str());
}

void CMusicPage::PickMusicFile(platform::DialogControls& controls) {
  platform::OpenFileRequest request;
  request.title = "Select a music file";
  request.initialPath = controls.Text(kSongEdit);
  request.filters = {{"Music Files (*.mp3; *.mp2; *.mp1; *.ogg; *.wav)", "*.mp3;*.mp2;*.mp1;*.ogg;*.wav"}};
  request.initialFilter = 1;
  std::string chosen;
  if (controls.PickFile(request, &chosen)) controls.SetText(kSongEdit, chosen);
}

void CMusicPage::PickPlaylist(platform::DialogControls& controls) {
  platform::OpenFileRequest request;
  request.title = "Select a music file or playlist";
  request.initialPath = controls.Text(kPlaylistEdit);
  request.filters = {
      {"Music Playlists (*.m3u; *.pls; *.ram; *.m2a; *.kpl; *.b4s)", "*.m3u;*.pls;*.ram;*.m2a;*.kpl;*.b4s"},
      {"Music Files (*.mp3; *.ogg; *.wav; *.wma; *.ra; *.mid; *.midi; *.rmi)",
       "*.mp3;*.ogg;*.wav;*.wma;*.ra;*.mid;*.midi;*.rmi"},
      {"All Files (*.*)", "*.*"},
  };
  // The answers 1, 2 and 3 select these three filters in order, so the list order must stay as it
  // is.
  request.initialFilter = PlaylistPickerFilter(request.initialPath);
  std::string chosen;
  if (controls.PickFile(request, &chosen)) controls.SetText(kPlaylistEdit, chosen);
}
