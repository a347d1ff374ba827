#include "quillet/relay_arguments.h"

#include "platform/saver_host.h"

std::string RealProgramFor(const std::string& relayPath, std::string* problem) {
  const std::size_t nameStart = relayPath.rfind('/') + 1;  // npos + 1 == 0
  const std::size_t dot = relayPath.rfind('.');
  if (dot == std::string::npos || dot < nameStart) {
    *problem = "the name " + relayPath.substr(nameStart) +
               " names no program; install the relay as <program>.<anything> beside that program";
    return std::string();
  }
  if (dot == nameStart) {
    *problem = "the name " + relayPath.substr(nameStart) + " names no program before its \".\"";
    return std::string();
  }
  return relayPath.substr(0, dot);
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
