// Which session bus a program may use: the one announced, else none.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/session_bus.h"
#include "tests/support/run_program.h"

namespace {

// Binds a listening-less Unix socket at path (enough to exist as one).
int MakeSocket(const std::string& path) {
  // The socket is only bound and never set listening; binding alone creates the filesystem entry
  // of socket type, and the descriptor is returned so the caller can keep it open until every case
  // has run.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copying at most one byte less than the buffer leaves the zeroed last byte in place, so an
  // overlong path is cut short rather than left unterminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // EXPECT_EQ, not ASSERT_EQ, because fatal assertions only compile in functions returning void;
  // the path is printed on failure.
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  return fd;
}

TEST(SessionBusTest, AnAnnouncedBusIsKeptAndNoneIsLaunched) {
  // Three runtime folders separate the cases: one holds a real socket named bus, one a plain file
  // named bus, one nothing at all.
  TempFolder withBus, withFile, empty;
  const int socket = MakeSocket(withBus / "bus");
  WriteWholeFile(withFile / "bus", "not a socket");
  const struct {
    const char* what;
    const char* address;  // null: unset
    std::string runtime;  // empty: unset
    // A null expectation means the variable must still be unset afterwards; "disabled:" is the
    // value written when no bus is usable. An empty address is kept beside a per-user socket but
    // replaced when the folder is empty.
    const char* expected;
  } cases[] = {
      {"an announced address", "unix:path=/run/user/1000/bus", "", "unix:path=/run/user/1000/bus"},
      {"an announced address beside a runtime socket", "tcp:host=127.0.0.1", withBus.Path(), "tcp:host=127.0.0.1"},
      {"the per-user socket", nullptr, withBus.Path(), nullptr},
      {"an empty address and the per-user socket", "", withBus.Path(), ""},
      {"nothing announced", nullptr, "", "disabled:"},
      {"an empty address", "", empty.Path(), "disabled:"},
      {"a runtime folder without a bus", nullptr, empty.Path(), "disabled:"},
      {"a file named bus that is no socket", nullptr, withFile.Path(), "disabled:"},
      {"a relative runtime folder", nullptr, "relative", "disabled:"},
  };
  // Both variables are set or cleared in every case, so nothing carries over from the previous
  // case, including the value the function itself wrote.
  for (const auto& c : cases) {
    if (c.address != nullptr) {
      setenv("DBUS_SESSION_BUS_ADDRESS", c.address, 1);
    } else {
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    if (!c.runtime.empty()) {
      setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    // The function reads both variables and may rewrite the address variable; the result is read
    // back through getenv.
    platform::UseOnlyAnnouncedSessionBus();
    const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (c.expected == nullptr) {
      EXPECT_EQ(now, nullptr) << c.what;
    } else {
      // ASSERT_NE ends the test before EXPECT_STREQ could compare a null pointer.
      ASSERT_NE(now, nullptr) << c.what;
      EXPECT_STREQ(now, c.expected) << c.what;
    }
  }
  // Closed only here so the socket file stays bound for every case that looks for it.
  close(socket);
}

}  // namespace
