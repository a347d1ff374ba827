#include "quillet/relay_arguments.h"

#include "platform/file_system.h"
#include "platform/saver_host.h"

std::string RealProgramFor(const std::string& relayPath, std::string* problem) {
  std::size_t nameStart = relayPath.size();
  while (nameStart > 0 && !platform::IsPathSeparator(relayPath[nameStart - 1])) --nameStart;
  const std::string suffix = platform::ProgramFileSuffix();
  const std::size_t dot = relayPath.rfind('.');
  if (dot == std::string::npos || dot < nameStart) {
    // Where programs have a suffix of their own, a name without one still
    // names a program beside it.
    if (!suffix.empty() && nameStart < relayPath.size()) return relayPath + suffix;
    *problem = "the name " + relayPath.substr(nameStart) +
               " names no program; install the relay as <program>.<anything> beside that program";
    return std::string();
  }
  if (dot == nameStart) {
    *problem = "the name " + relayPath.substr(nameStart) + " names no program before its \".\"";
    return std::string();
  }
  return relayPath.substr(0, dot) + suffix;
}

bool RelayWaits(const std::vector<std::string>& arguments, const char* xscreensaverWindow) {
  std::string commandLine;
  for (const std::string& argument : arguments) commandLine += argument + " ";
  if (commandLine.find("/S") != std::string::npos || commandLine.find("/s") != std::string::npos) return true;
  // The saver's own reading of its arguments decides whether it runs full
  // screen ("-s" and "-S" as well) or as a hack.
  std::vector<const char*> argv = {"skyloom"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  const platform::SaverCommandLine line =
      platform::ParseSaverCommandLine(static_cast<int>(argv.size()), argv.data(), xscreensaverWindow);
  return line.mode == platform::SaverMode::kFullScreen || line.mode == platform::SaverMode::kXScreensaver;
}
