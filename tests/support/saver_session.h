#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

// The real saver as a user meets it, for end-to-end tests: a private home and
// settings folder (Seed 42, past the first-run checks, screenshots into a
// folder of their own), keys sent with xdotool, screenshots taken with S.
class SaverSession {
 public:
  SaverSession();

  const TempFolder& Home() const { return home_; }
  // Another variable for every program the session runs.
  void AddEnvironment(const std::string& name, const std::string& value) { extra_[name] = value; }
  // Preloads a library into every program the session runs (after the
  // sanitizer runtime in the sanitizer build, which must come first).
  void AddPreload(const std::string& library);
  std::map<std::string, std::string> Environment() const;

  // Sets one setting through skyloom-lab; false when it refused.
  bool Set(const std::string& name, const std::string& value);
  // Starts the saver and waits until its full-screen window shows.
  std::unique_ptr<RunningProgram> Start(const std::vector<std::string>& arguments = {"/s"});
  static void Key(const char* key);
  // Presses S and waits for the next numbered screenshot of the whole
  // 1280 × 720 frame; answers its path, or "" when none came. The S key also
  // proves that every key sent before it has been handled.
  std::string Screenshot(double seconds = 60);
  // Esc (again while the saver runs), then its exit code (−2 when it did not end).
  static int Quit(RunningProgram& saver);

 private:
  TempFolder home_;
  std::map<std::string, std::string> extra_;
  int shots_ = 0;
};

// A bitmap of the frame shows something that is not black.
bool ShowsSomething(const std::string& bitmap);
