// The resource library as the saver finds and loads it on Windows: its name
// derived from the program's path, the real SKYLOOM.DLL built beside this test,
// and a clear reason when a library is missing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "common/resource_table.h"
#include "platform/resource_library.h"
#include "platform/windows/wide_text.h"

// The font picture as the library was built from it.
extern const ResourceRecord kExpectedResources[];

namespace {

// This test program's folder, where the build puts SKYLOOM.DLL too.
std::string ProgramFolder() {
  // GetModuleFileNameW returns how many characters it copied, so the folder is cut at the last
  // separator of either kind and keeps it: "C:\t\run.exe" gives "C:\t\". With no separator, npos +
  // 1 wraps to 0 and the folder is empty.
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return platform::Utf8FromWide(folder.substr(0, folder.find_last_of(L"\\/") + 1));
}

// The expected names show the rule under test: only a dot after the last separator starts the
// extension ("a.b.c" becomes "A.B.DLL", "sky.loom" stays a folder), a name without one gains
// ".DLL", and UTF-8 letters are upper-cased too (ö, C3 B6, becomes Ö, C3 96).
TEST(ResourceLibraryPath, IsTheProgramsPathInUpperCaseWithTheExtensionDll) {
  struct Case {
    const char* program;
    const char* library;
  } cases[] = {
      {"C:\\Program Files\\x\\Skyloom.exe", "C:\\PROGRAM FILES\\X\\SKYLOOM.DLL"},
      {"C:\\Windows\\System32\\Skyloom.scr", "C:\\WINDOWS\\SYSTEM32\\SKYLOOM.DLL"},
      {"D:\\sky.loom\\Skyloom", "D:\\SKY.LOOM\\SKYLOOM.DLL"},
      {"D:/sky.loom/bin/Skyloom", "D:/SKY.LOOM/BIN/SKYLOOM.DLL"},
      {"D:\\sky.loom/a.b.c", "D:\\SKY.LOOM/A.B.DLL"},
      {"\\\\server\\share\\Skyloom.exe", "\\\\SERVER\\SHARE\\SKYLOOM.DLL"},
      {"C:\\Users\\J\xc3\xb6rg\\skyloom.exe", "C:\\USERS\\J\xc3\x96RG\\SKYLOOM.DLL"},
      {"Skyloom.exe", "SKYLOOM.DLL"},
  };
  // The program path is printed on failure so the failing case is named.
  for (const Case& c : cases) EXPECT_EQ(platform::ResourceLibraryPathFor(c.program), c.library) << c.program;
}

TEST(ResourceLibrary, HoldsTheFontPictureAsBuilt) {
  platform::ResourceLibrary library;
  // The path is derived from a program in this test's folder, so the library loaded is the one the
  // build put there.
  const std::string path = platform::ResourceLibraryPathFor(ProgramFolder() + "Skyloom.exe");
  ASSERT_TRUE(library.Load(path)) << library.LastError();
  EXPECT_TRUE(library.IsLoaded());

  // The expected bytes come from the table the library was built from; comparing them as
  // std::string checks every byte, NULs included.
  const ResourceRecord* font = FindResourceRecord(kExpectedResources, "JPG", 142);
  ASSERT_NE(font, nullptr);
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  ASSERT_TRUE(library.Find("JPG", 142, &data, &size));
  // Sizes must match before the bytes are compared, so the comparison never reads past either
  // buffer.
  ASSERT_EQ(size, font->size);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size),
            std::string(reinterpret_cast<const char*>(font->data), font->size));

  // Another number, another type, a type the library has no resource of.
  const unsigned char* none = nullptr;
  EXPECT_FALSE(library.Find("JPG", 143, &none, &size));
  EXPECT_FALSE(library.Find("OGG", 142, &none, &size));
  EXPECT_FALSE(library.Find("PNG", 142, &none, &size));
  // A failed Find leaves the output pointer as it was.
  EXPECT_EQ(none, nullptr);

  // After Free even the resource found above is no longer found.
  library.Free();
  EXPECT_FALSE(library.IsLoaded());
  EXPECT_FALSE(library.Find("JPG", 142, &data, &size));
}

TEST(ResourceLibrary, AMissingOrForeignFileIsRefusedWithItsPathAndTheReason) {
  wchar_t temporary[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temporary), 0u);
  const std::string notALibrary = platform::Utf8FromWide(temporary) + "skyloom-not-a-library.DLL";
  HANDLE file = CreateFileW(platform::WideFromUtf8(notALibrary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // 19 is the text's length without its NUL: the file has the "MZ" mark but is not a library, so
  // it fails on its contents rather than its absence.
  WriteFile(file, "MZ but nothing more", 19, &written, nullptr);
  CloseHandle(file);

  for (const std::string& path : {ProgramFolder() + "NO-SUCH-LIBRARY.DLL", notALibrary}) {
    platform::ResourceLibrary library;
    EXPECT_FALSE(library.Load(path));
    EXPECT_FALSE(library.IsLoaded());
    const std::string& why = library.LastError();
    // rfind at position 0 holds only when the message starts with the path and ": ".
    EXPECT_EQ(why.rfind(path + ": ", 0), 0u) << why;
    EXPECT_GT(why.size(), path.size() + 2) << "the system's reason follows the path";
    // The system's reason arrives with no line ends or '%' left in it.
    EXPECT_EQ(why.find_first_of("\r\n%"), std::string::npos) << why;
  }
  DeleteFileW(platform::WideFromUtf8(notALibrary).c_str());
}

}  // namespace
