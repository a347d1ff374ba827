#pragma once
#include <string>
#include <vector>

namespace platform {

// Starts `command` (the program's path first, then its arguments) for a relay
// standing in for that program and, when `wait`, lives as long as it. Answers
// false when the program could not be started.
//
// Linux: a program waited for is tied to us (it ends when we are killed) and
// gets the SIGTERM, SIGINT and SIGHUP we receive; one not waited for runs on
// by itself. Windows: the work is done inside the creation of an invisible
// window, class and title `name`, as a windowed program; while it waits that
// window's messages are served. A program waited for is in a job that ends
// with us; one not waited for is left running.
bool RelayProgram(const std::string& name, const std::vector<std::string>& command, bool wait);

}  // namespace platform
