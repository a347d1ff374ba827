// The music page's file picker on Windows, where folders are separated by
// backslashes as often as by slashes.
#include <gtest/gtest.h>

#include "app/config/music_page.h"

namespace {

TEST(MusicPage, PlaylistPickerReadsWindowsPaths) {
  struct Case {
    const char* text;
    int filter;
  } cases[] = {
      {"C:\\Users\\me\\Music\\party.pls", 1},
      {"C:\\Users\\me\\Music\\song.MP3", 2},
      // A dot in a folder name is no extension, whichever separator follows it.
      {"C:\\Users\\me\\my.music\\party", 1},
      {"C:/Users/me/my.music\\party", 1},
      {"D:\\archive.d\\notes.txt", 3},
  };
  for (const Case& k : cases) EXPECT_EQ(PlaylistPickerFilter(k.text), k.filter) << k.text;
}

}  // namespace
