// The resource library as the saver loads it, the saver's built-in resources, and
// the saver's refusal to start without its library.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/resource_library.h"
#include "resources/builtin_resources.h"
#include "tests/support/run_program.h"

namespace {

// Exactly size bytes are copied, embedded NUL bytes included.
std::string AsText(const unsigned char* data, std::size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// Width and height from a JPEG's start-of-frame marker; false when there is none.
bool JpegSize(const unsigned char* p, std::size_t n, int* width, int* height, int* components) {
  // A JPEG must begin with the 0xFF 0xD8 start-of-image marker.
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  std::size_t i = 2;
  // i + 9 < n keeps every read below, up to p[i + 9], inside the buffer.
  while (i + 9 < n) {
    if (p[i] != 0xFF) return false;
    unsigned marker = p[i + 1];
    // The segment length is big-endian and counts its own two bytes but not the two marker bytes,
    // hence i += 2 + length.
    std::size_t length = static_cast<std::size_t>(p[i + 2] << 8 | p[i + 3]);
    // Markers C0, C1 and C2 start a frame. After the marker come the length (2 bytes), the
    // precision (1), then height and width (2 each) and the component count, at offsets 5, 7 and
    // 9.
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      *height = p[i + 5] << 8 | p[i + 6];
      *width = p[i + 7] << 8 | p[i + 8];
      *components = p[i + 9];
      return true;
    }
    i += 2 + length;
  }
  // The segments ran out before any start-of-frame marker.
  return false;
}

// Every GtkBuilder object id a page template must hold.
void ExpectControls(const std::string& xml, std::initializer_list<int> ids, int templateId) {
  // These are substring searches, not an XML parse: an id counts as present wherever the text
  // id="N" appears. templateId only labels failures.
  EXPECT_NE(xml.find("<interface"), std::string::npos) << templateId;
  EXPECT_NE(xml.find("id=\"page\""), std::string::npos) << templateId;
  for (int id : ids) {
    EXPECT_NE(xml.find("id=\"" + std::to_string(id) + "\""), std::string::npos) << "template " << templateId << " control " << id;
  }
}

TEST(ResourceLibrary, HoldsTheFontAndThePageTemplates) {
  platform::ResourceLibrary library;
  // LastError is streamed so a failed load explains itself.
  ASSERT_TRUE(library.Load(BinPath("skyloom.so"))) << library.LastError();
  const unsigned char* data = nullptr;
  std::size_t size = 0;

  ASSERT_TRUE(library.Find("JPG", 142, &data, &size));
  int width = 0, height = 0, components = 0;
  ASSERT_TRUE(JpegSize(data, size, &width, &height, &components));
  EXPECT_EQ(width, 256);
  EXPECT_EQ(height, 256);
  // One component is greyscale and three are colour.
  EXPECT_TRUE(components == 1 || components == 3);
  // The picture must end with the 0xFF 0xD9 end-of-image marker, so it was not cut short.
  EXPECT_EQ(data[size - 2], 0xFF);
  EXPECT_EQ(data[size - 1], 0xD9) << "the picture is complete";

  ASSERT_TRUE(library.Find("DIALOG", 119, &data, &size));
  ExpectControls(AsText(data, size), {1074, 1153, 1011, 1012, 1158}, 119);
  ASSERT_TRUE(library.Find("DIALOG", 196, &data, &size));
  ExpectControls(AsText(data, size), {1165, 1166, 1167, 1168, 1096, 1098, 1169, 1172, 1171, 1173}, 196);
  ASSERT_TRUE(library.Find("DIALOG", 2004, &data, &size));
  ExpectControls(AsText(data, size), {1154, 1027, 1161, 1157, 1158, 1174, 1162, 1028, 1005, 1159, 1160}, 2004);

  EXPECT_FALSE(library.Find("JPG", 143, &data, &size));
  // The library and the program's built-in resources are checked for being apart: 105 is built in,
  // and 142 is only in the library (see the built-in test).
  EXPECT_FALSE(library.Find("DIALOG", 105, &data, &size)) << "105 belongs to the program itself";
}

TEST(ResourceLibrary, RefusesAFileThatIsNotOne) {
  platform::ResourceLibrary library;
  // A file that does not exist must leave the library unloaded, with a message.
  EXPECT_FALSE(library.Load(BinPath("no-such-library.so")));
  EXPECT_FALSE(library.LastError().empty());
  EXPECT_FALSE(library.IsLoaded());
}

TEST(BuiltinResources, AreTheProgramsOwnArtwork) {
  const ResourceRecord* icon = FindBuiltinResource("ICON", 100);
  ASSERT_NE(icon, nullptr);
  // The eight bytes are the PNG file signature.
  EXPECT_EQ(AsText(icon->data, 8), "\x89PNG\r\n\x1a\n");

  const ResourceRecord* picture = FindBuiltinResource("BITMAP", 104);
  ASSERT_NE(picture, nullptr);
  // More than 54 bytes means the 14-byte file header and 40-byte info header are present, so
  // offsets 18, 22 and 28 hold width, height and bits per pixel.
  ASSERT_GT(picture->size, 54u);
  const unsigned char* h = picture->data;
  EXPECT_EQ(AsText(h, 2), "BM");
  int32_t width, height;
  uint16_t bits;
  std::memcpy(&width, h + 18, 4);
  std::memcpy(&height, h + 22, 4);
  std::memcpy(&bits, h + 28, 2);
  EXPECT_EQ(width, 512);
  // The height is negative for a bitmap stored top row first, hence std::abs.
  EXPECT_EQ(std::abs(height), 179);
  EXPECT_EQ(bits, 8) << "256 colours";

  const ResourceRecord* music = FindBuiltinResource("OGG", 183);
  ASSERT_NE(music, nullptr);
  // An Ogg stream starts with a page marked "OggS". A Vorbis stream's first packet carries
  // "vorbis", checked for within the first 64 bytes.
  EXPECT_EQ(AsText(music->data, 4), "OggS");
  EXPECT_NE(AsText(music->data, std::min<std::size_t>(music->size, 64)).find("vorbis"), std::string::npos);

  const ResourceRecord* page = FindBuiltinResource("DIALOG", 105);
  ASSERT_NE(page, nullptr);
  ExpectControls(AsText(page->data, page->size),
                 {1047, 1041, 1042, 1043, 1044, 1049, 1051, 1050, 1054, 1053, 1058, 1052, 1055, 1059, 1060, 1048, 1056,
                  1061, 1062, 1063},
                 105);
  EXPECT_NE(FindBuiltinResource("DIALOG", 2003), nullptr);
  EXPECT_EQ(FindBuiltinResource("JPG", 142), nullptr);
}

// The saver copied somewhere without its library refuses to run, naming the file.
TEST(MissingLibrary, EndsTheSaverWithTheMessageAndExitCodeOne) {
  TempFolder folder;
  // The copy's name is skyloom.bin, yet the message must name skyloom.so in the same folder.
  const std::string copy = folder / "skyloom.bin";
  WriteWholeFile(copy, ReadWholeFile(BinPath("skyloom")));
  ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
  // An empty DISPLAY makes the message go to stderr, where it is checked. XDG_CONFIG_HOME points
  // into the temporary folder.
  ProgramResult r = RunProgram({copy}, {{"DISPLAY", ""}, {"XDG_CONFIG_HOME", folder / "config"}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("The program \"Skyloom\" can not run because the following file is missing:\n\n" + folder.Path() +
                       "/skyloom.so"),
            std::string::npos)
      << r.err;
}

// With a display the same message is a dialog; the saver ends once it is answered.
TEST(MissingLibrary, IsADialogOnADisplay) {
  // The test is skipped without a display, since the dialog needs one.
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display";
  TempFolder folder;
  // This file name is what the xdotool search below matches as the dialog's window class.
  const std::string copy = folder / "skyloom-nolib";
  WriteWholeFile(copy, ReadWholeFile(BinPath("skyloom")));
  ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
  RunningProgram saver({copy}, {{"XDG_CONFIG_HOME", folder / "config"}});
  std::string window;
  ASSERT_TRUE(WaitUntil(
      [&] {
        // The search is repeated until xdotool prints at least one window id.
        window = RunProgram({"/usr/bin/xdotool", "search", "--onlyvisible", "--class", "skyloom-nolib"}).out;
        return !window.empty();
      },
      20))
      << "no dialog appeared";
  // Only the first window id is kept.
  window = window.substr(0, window.find('\n'));
  EXPECT_TRUE(saver.Running()) << "the saver waits for the answer";
  // --sync waits until the focus has moved, so the Return below reaches the dialog.
  RunProgram({"/usr/bin/xdotool", "windowfocus", "--sync", window});
  RunProgram({"/usr/bin/xdotool", "key", "Return"});
  // code starts at 0, so an exit code that was never set fails the check for 1.
  int code = 0;
  ASSERT_TRUE(saver.WaitForExit(20, &code));
  EXPECT_EQ(code, 1);
}

}  // namespace
