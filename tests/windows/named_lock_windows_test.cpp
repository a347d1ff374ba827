// Named locks as named mutexes: one holder at a time.
#include "platform/named_lock.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

using platform::NamedLock;
using Result = platform::NamedLock::Result;

TEST(NamedLockWindows, OneHolderAtATimeUntilReleased) {
  NamedLock first, second, other;
  EXPECT_EQ(first.TryAcquire("Skyloom Test"), Result::kAcquired);
  // A second TryAcquire by the holder itself is answered as acquired, not as held elsewhere.
  EXPECT_EQ(first.TryAcquire("Skyloom Test"), Result::kAcquired) << "taking it again changes nothing";
  // Even within one process, a second NamedLock on a name already held is refused, and it does not
  // count as holding it.
  EXPECT_EQ(second.TryAcquire("Skyloom Test"), Result::kHeldElsewhere);
  EXPECT_FALSE(second.Held());
  EXPECT_EQ(other.TryAcquire("Skyloom Other"), Result::kAcquired) << "another name is another lock";
  first.Release();
  EXPECT_FALSE(first.Held());
  // After Release the name is free again for another NamedLock.
  EXPECT_EQ(second.TryAcquire("Skyloom Test"), Result::kAcquired);
  EXPECT_TRUE(second.Held());
}

// What any other program of the desktop sees: the mutex exists exactly while
// the lock is held.
TEST(NamedLockWindows, IsTheMutexOfThatName) {
  NamedLock lock;
  // The name is given as UTF-8 and must reach the system as the same text that the wide literal
  // below spells in UTF-16.
  ASSERT_EQ(lock.TryAcquire("Skyloom Test \xE2\x98\x85"), Result::kAcquired);
  HANDLE seen = OpenMutexW(SYNCHRONIZE, FALSE, L"Skyloom Test \u2605");
  EXPECT_NE(seen, nullptr);
  if (seen != nullptr) CloseHandle(seen);
  lock.Release();
  // Once released, no handle to the mutex is left open, so opening it by name fails.
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, L"Skyloom Test \u2605"), nullptr);
}

TEST(NamedLockWindows, ANameTakenByAnotherKindOfObjectGivesNoLock) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, L"Skyloom Test Event");
  ASSERT_NE(event, nullptr);
  NamedLock lock;
  // An event already owns the name, so no mutex of that name can be made; this is unavailable
  // rather than held elsewhere, and the problem text names the lock.
  EXPECT_EQ(lock.TryAcquire("Skyloom Test Event"), Result::kUnavailable);
  EXPECT_FALSE(lock.Held());
  EXPECT_NE(lock.Problem().find("Skyloom Test Event"), std::string::npos) << lock.Problem();
  CloseHandle(event);
}

}  // namespace
