#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

// Helpers for the tests that drive the real programs.

// A new empty folder below the system's temporary folder, removed with all it
// holds when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct ProgramResult {
  int exitCode = -1;  // -1: did not exit normally
  std::string out;
  std::string err;
};

// Runs a program to its end and collects what it said. env: variables to set on
// top of this process's environment (an empty value unsets the variable).
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {});

// A program started in the background, its output collected in files. The
// destructor kills it if it is still running.
class RunningProgram {
 public:
  RunningProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {});
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  int Pid() const { return pid_; }
  // Waits up to `seconds` for the program to end; true, with its exit code (-1:
  // ended by a signal), when it did.
  bool WaitForExit(double seconds, int* exitCode);
  bool Running();
  std::string Out() const;
  std::string Err() const;

 private:
  TempFolder outputs_;
  int pid_ = 0;
  bool reaped_ = false;
  int exitCode_ = -1;
};

// Polls the condition every 20 ms until it holds or `seconds` have passed.
bool WaitUntil(const std::function<bool()>& condition, double seconds);

// The folder of the built programs (SKYLOOM_BIN) and a path inside it.
std::string BinPath(const std::string& name);
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& content);
