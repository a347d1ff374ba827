// Folders and files by UTF-8 paths, and files for the user alone.
#include "platform/file_system.h"

#include <aclapi.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/windows/wide_text.h"

namespace {

// Each test gets its own folder under the temporary path, made in SetUp and removed with
// everything in it in TearDown.
class FileSystemWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    // The folder name carries non-ASCII UTF-8 bytes, so every call below goes through the UTF-8 to
    // wide conversion. The process id keeps concurrent runs apart. GetTempPathW ends its path with
    // a backslash, so no separator is added.
    root_ = platform::Utf8FromWide(temp) + "skyloom-\xC3\xA6\xC3\xB8\xC3\xA5-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(platform::WideFromUtf8(root_).c_str(), nullptr));
  }
  void TearDown() override {
    std::error_code ignored;
    // The error-code overload never throws, so a folder that can't be fully removed doesn't fail
    // the test.
    std::filesystem::remove_all(platform::WideFromUtf8(root_), ignored);
  }
  // Names may carry separators of their own, of either kind.
  std::string Path(const std::string& name) const { return root_ + "\\" + name; }
  // Reads in binary so that CR LF pairs come back exactly as they were written.
  static std::string Content(const std::string& path) {
    std::ifstream in(std::filesystem::path(platform::WideFromUtf8(path)), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

  std::string root_;
};

TEST_F(FileSystemWindowsTest, FoldersAreMadeAlongTheWholePath) {
  // A plain file in the way, for the two ENOTDIR cases.
  ASSERT_TRUE(platform::WritePrivateFile(Path("file"), "x"));
  struct Case {
    std::string path;
    bool made;
    int error;
  };
  const Case cases[] = {
      {Path("a\\b/\xE2\x98\x85 c"), true, 0},
      {Path("a\\b/\xE2\x98\x85 c"), true, 0},  // there already
      {Path("d\\\\e\\"), true, 0},              // doubled and trailing separators
      {Path("file"), false, ENOTDIR},
      {Path("file\\below"), false, ENOTDIR},
      {root_.substr(0, 3), true, 0},  // a drive's root
  };
  // Cases run in order: the second finds the folders the first made.
  for (const Case& c : cases) {
    // Cleared so each failure is checked against the error set by this call alone.
    errno = 0;
    EXPECT_EQ(platform::CreateFolders(c.path), c.made) << c.path;
    if (c.made) {
      EXPECT_TRUE(GetFileAttributesW(platform::WideFromUtf8(c.path).c_str()) & FILE_ATTRIBUTE_DIRECTORY) << c.path;
    } else {
      EXPECT_EQ(errno, c.error) << c.path;
    }
  }
}

TEST_F(FileSystemWindowsTest, PathsAreFilesFoldersOrNothing) {
  ASSERT_TRUE(platform::WritePrivateFile(Path("\xE2\x98\x85.txt"), "x"));
  struct Case {
    std::string path;
    bool exists;
    bool file;
  };
  const Case cases[] = {
      {Path("\xE2\x98\x85.txt"), true, true},
      {root_, true, false},
      {root_ + "/", true, false},
      {Path("missing"), false, false},
      {Path("missing\\below"), false, false},
  };
  // Both calls see every path: a folder exists but is not a regular file, with or without a
  // trailing separator.
  for (const Case& c : cases) {
    EXPECT_EQ(platform::PathExists(c.path), c.exists) << c.path;
    EXPECT_EQ(platform::IsRegularFile(c.path), c.file) << c.path;
  }
}

TEST_F(FileSystemWindowsTest, APrivateFileHoldsExactlyTheContent) {
  const std::string path = Path("private \xE2\x98\x85.txt");
  // The longer first content shows that the second write truncates the file instead of overwriting
  // only its start.
  ASSERT_TRUE(platform::WritePrivateFile(path, std::string(1000, 'a')));
  ASSERT_TRUE(platform::WritePrivateFile(path, "line\nline\r\n"));
  EXPECT_EQ(Content(path), "line\nline\r\n") << "emptied first, no text-mode translation";
  EXPECT_FALSE(platform::WritePrivateFile(Path("missing\\file"), "x"));
}

TEST_F(FileSystemWindowsTest, AReplacedFileHoldsTheOldContentOrTheWholeNewOne) {
  const std::string path = Path("picture \xE2\x98\x85.png");
  ASSERT_TRUE(platform::ReplaceFileWith(path, std::string(1000, 'a')));
  // Built with an explicit length of 13 because the bytes hold a NUL, where a constructor from a
  // plain literal would stop.
  const std::string bytes("\x89PNG\r\n\x1a\n\0end\n", 13);
  ASSERT_TRUE(platform::ReplaceFileWith(path, bytes));
  EXPECT_EQ(Content(path), bytes) << "the whole new content, no text-mode translation";

  // A reader that does not let the file be replaced keeps it as it was.
  HANDLE reader = CreateFileW(platform::WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  // The reader shares only reading, so any open for writing, deleting or renaming fails; that
  // failure is expected to come back as EACCES.
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  errno = 0;
  EXPECT_FALSE(platform::ReplaceFileWith(path, "other"));
  EXPECT_EQ(errno, EACCES);
  // Closed before reading back, so that Content can open the file.
  CloseHandle(reader);
  EXPECT_EQ(Content(path), bytes);

  errno = 0;
  EXPECT_FALSE(platform::ReplaceFileWith(Path("missing\\picture.png"), "x"));
  EXPECT_EQ(errno, ENOENT);
  // Nothing else is left in the folder.
  int entries = 0;
  // A failed replace must leave no temporary file behind: the picture is the only entry left.
  for (const auto& entry : std::filesystem::directory_iterator(platform::WideFromUtf8(root_))) {
    EXPECT_EQ(entry.path().filename().wstring(), platform::WideFromUtf8("picture \xE2\x98\x85.png"));
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

// Wine keeps no access lists on files: it answers one made up from the Unix
// file mode, whatever was set.
TEST_F(FileSystemWindowsTest, APrivateFileIsForTheUserAlone) {
  // Only Wine's ntdll exports this function.
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr)
    GTEST_SKIP() << "Wine keeps no access lists on files";
  const std::string path = Path("private.txt");
  ASSERT_TRUE(platform::WritePrivateFile(path, "x"));
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoW(platform::WideFromUtf8(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, &acl, nullptr, &descriptor),
            ERROR_SUCCESS);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  // A protected access list takes no entries inherited from the folder above.
  EXPECT_TRUE(control & SE_DACL_PROTECTED) << "nothing inherited from the folder";
  ASSERT_NE(acl, nullptr);
  // Exactly one entry, so no group or other account is granted anything.
  ASSERT_EQ(acl->AceCount, 1);
  ACCESS_ALLOWED_ACE* ace = nullptr;
  ASSERT_TRUE(GetAce(acl, 0, reinterpret_cast<void**>(&ace)));
  EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  // Room for the TOKEN_USER and the SID it points into, which GetTokenInformation stores in the
  // same buffer.
  char user[256];
  DWORD size = 0;
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, user, sizeof user, &size));
  CloseHandle(token);
  // SidStart is the first field of the SID stored inline in the entry.
  EXPECT_TRUE(EqualSid(&ace->SidStart, reinterpret_cast<TOKEN_USER*>(user)->User.Sid)) << "the user's own";
  // The access list points into the descriptor, so freeing the descriptor frees both.
  LocalFree(descriptor);
}

}  // namespace
