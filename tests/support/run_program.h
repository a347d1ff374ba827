#pragma once
#include <map>
#include <string>
#include <vector>

// Runs a built program to its end and collects what it said. Used by the tests
// that drive the real programs.
struct ProgramResult {
  int exitCode = -1;  // -1: did not exit normally
  std::string out;
  std::string err;
};

// env: variables to set (an empty value unsets the variable) on top of this
// process's environment.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {});

// The folder of the built programs (SKYLOOM_BIN) and a path inside it.
std::string BinPath(const std::string& name);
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
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& content);
