// Named locks between the user's processes: one holder at a time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/linux/named_lock_file.h"
#include "platform/named_lock.h"
#include "tests/support/run_program.h"

namespace {

using platform::NamedLock;
using Result = platform::NamedLock::Result;

class NamedLockTest : public ::testing::Test {
 protected:
  // Each test gets its own runtime folder, so its lock files meet none from real runs or earlier
  // tests.
  void SetUp() override { setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1); }
  TempFolder runtime_;
};

TEST_F(NamedLockTest, OneHolderAtATimeUntilReleased) {
  NamedLock first, second, other;
  EXPECT_EQ(first.TryAcquire("Skyloom Test"), Result::kAcquired);
  EXPECT_EQ(first.TryAcquire("Skyloom Test"), Result::kAcquired) << "taking it again changes nothing";
  // flock locks belong to an open file, so a second one in this process
  // meets the first as another process would.
  EXPECT_EQ(second.TryAcquire("Skyloom Test"), Result::kHeldElsewhere);
  EXPECT_EQ(other.TryAcquire("Skyloom Other"), Result::kAcquired) << "another name is another lock";
  // Release gives the name up, after which the second object, refused before, takes it.
  first.Release();
  EXPECT_FALSE(first.Held());
  EXPECT_EQ(second.TryAcquire("Skyloom Test"), Result::kAcquired);
}

TEST_F(NamedLockTest, ItsFileLiesInTheRuntimeFolderOrPerUserInTheTemporaryOne) {
  // With a runtime folder, the file is named after the lock alone. In TMPDIR or /tmp, which all
  // users share, the user id is appended so each user has a lock of their own.
  EXPECT_EQ(platform::NamedLockPath("Skyloom Test"), runtime_ / "Skyloom Test");
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", runtime_.Path().c_str(), 1);
  EXPECT_EQ(platform::NamedLockPath("Skyloom Test"), runtime_ / ("Skyloom Test-" + std::to_string(getuid())));
  unsetenv("TMPDIR");
  EXPECT_EQ(platform::NamedLockPath("Skyloom Test"), "/tmp/Skyloom Test-" + std::to_string(getuid()));
}

// A symbolic link where the lock file belongs, or a runtime folder that does not exist, makes
// TryAcquire answer kUnavailable. In the linked case, Problem names the lock.
TEST_F(NamedLockTest, ALinkInItsPlaceOrAMissingFolderGivesNoLock) {
  ASSERT_EQ(symlink((runtime_ / "elsewhere").c_str(), (runtime_ / "Skyloom Test").c_str()), 0);
  NamedLock linked;
  EXPECT_EQ(linked.TryAcquire("Skyloom Test"), Result::kUnavailable);
  EXPECT_NE(linked.Problem().find("Skyloom Test"), std::string::npos) << linked.Problem();
  setenv("XDG_RUNTIME_DIR", (runtime_ / "gone").c_str(), 1);
  NamedLock nowhere;
  EXPECT_EQ(nowhere.TryAcquire("Skyloom Test"), Result::kUnavailable);
}

}  // namespace
