// Thread names and the processor affinity of the process.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "platform/process_affinity.h"
#include "platform/thread_name.h"

namespace {

using GetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PWSTR*);

TEST(ThreadNameWindows, NamesTheCallingThread) {
  // GetThreadDescription is looked up at run time because some Windows versions lack it; on those
  // the test is skipped.
  FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription");
  if (found == nullptr) GTEST_SKIP() << "this system keeps no thread names";
  // Casting through the plain function pointer type avoids a direct cast between unrelated
  // function pointer types.
  auto getThreadDescription = reinterpret_cast<GetThreadDescriptionFunction>(reinterpret_cast<void (*)()>(found));
  std::wstring name;
  // The name is set inside a worker thread, so the main thread keeps its own name. The UTF-8 name
  // must come back as the same text in UTF-16, long length included.
  std::thread worker([&] {
    platform::NameCurrentThread("Skyloom worker \xE2\x98\x85 with a long name");
    PWSTR description = nullptr;
    if (SUCCEEDED(getThreadDescription(GetCurrentThread(), &description))) {
      name = description;
      LocalFree(description);
    }
  });
  worker.join();
  EXPECT_EQ(name, L"Skyloom worker \u2605 with a long name");
}

// The restriction is applied from a thread other than the main one. The test then checks that it
// also covers the already running main thread and a thread started later.
TEST(ProcessAffinityWindows, EveryThreadRunsOnTheFirstProcessorOnly) {
  std::thread before([] {
    platform::RestrictToFirstProcessor();  // from another thread than the main one
  });
  before.join();
  DWORD_PTR process = 0, system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
  // Only the bit of the first processor may be set.
  EXPECT_EQ(process, 1u);
  // Setting a thread's mask answers the one it had.
  EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), 1), 1u) << "a thread that was running already";
  DWORD_PTR later = 0;
  std::thread after([&] { later = SetThreadAffinityMask(GetCurrentThread(), 1); });
  after.join();
  EXPECT_EQ(later, 1u) << "a thread started afterwards";
}

}  // namespace
