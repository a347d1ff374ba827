// Where the program's files for the user go: the installation folder only when
// files can be created in it, else the user's own folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/output_folder.h"

namespace {

namespace fs = std::filesystem;

class OutputFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("output-folder-test-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(root_ / "installed");
    std::ofstream(root_ / "a file") << "x";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string At(const fs::path& relative) const { return (root_ / relative).u8string(); }

  fs::path root_;
};

TEST_F(OutputFolderTest, AppDirOnlyWhenFilesCanBeCreatedThere) {
  const std::string user = At("user");
  const struct {
    std::string appDir;
    std::string chosen;
  } cases[] = {
      {"", user},
      {At("installed"), At("installed")},
      {At("missing"), user},
      {At("a file"), user},
      {At(fs::path("a file") / "below"), user},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseOutputFolder(c.appDir, user), c.chosen) << c.appDir;
  }
  // Finding out leaves nothing behind.
  EXPECT_TRUE(fs::is_empty(root_ / "installed"));
}

// With no folder of the user's known, the installation folder is kept, so that
// writing there tells why it failed.
TEST_F(OutputFolderTest, WithoutAUserFolderTheAppDirStands) {
  EXPECT_EQ(ChooseOutputFolder(At("missing"), ""), At("missing"));
  EXPECT_EQ(ChooseOutputFolder("", ""), "");
}

}  // namespace
