/*
 * Implements the dump subcommand. It reads a minidump file whole, builds an ordered list of
 * folders to search for symbol files, and passes the bytes and a lookup callback to
 * WriteDumpReport, then prints the report to stdout. Folders are searched in this order: the
 * --symbols folder, the dump's own folder, then the folder of the running program. The first
 * folder that holds a readable file of the wanted name wins. A failure to read the file or to
 * build the report prints one line on stderr and returns 1.
 */
#include "tools/lab/dump_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/system_info.h"
#include "tools/lab/dump_report.h"
#include "tools/lab/lab_arguments.h"

namespace {

// Reads in 64 KiB chunks until fread returns 0. The result depends on ferror, so reaching end of
// file counts as success, but a read error part-way fails even though some data was already
// appended.
bool ReadWholeFile(const std::string& path, std::string* out) {
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return false;
  out->clear();
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) out->append(buffer, got);
  const bool good = std::ferror(file) == 0;
  std::fclose(file);
  return good;
}

// The folder part of a path, with its separator; empty for a bare name.
std::string FolderOf(const std::string& path) {
  // Walks back to just past the last separator: "a/b/c.dmp" gives "a/b/", and "c.dmp" gives "".
  std::size_t end = path.size();
  while (end > 0 && !platform::IsPathSeparator(path[end - 1])) --end;
  return path.substr(0, end);
}

}  // namespace

int RunDumpCommand(int argc, char** argv) {
  LabArguments args("dump", "usage: skyloom-lab dump [--symbols DIR] FILE.dmp", {{"--symbols", true}});
  if (!args.Parse(argc, argv)) return kLabUsageError;
  if (args.Positional().size() != 1) return args.Usage();
  const std::string path = args.Positional()[0];
  std::string content;
  if (!platform::IsRegularFile(path) || !ReadWholeFile(path, &content)) {
    std::fprintf(stderr, "skyloom-lab dump: cannot read \"%s\"\n", path.c_str());
    return 1;
  }

  std::vector<std::string> folders;
  if (args.Has("--symbols")) {
    std::string folder = args.Value("--symbols");
    // A separator is appended so that folder + name forms a path; an empty value stays empty,
    // which leaves the name relative to the current directory.
    if (!folder.empty() && !platform::IsPathSeparator(folder.back())) folder += "/";
    folders.push_back(folder);
  }
  folders.push_back(FolderOf(path));
  folders.push_back(FolderOf(platform::ProgramPath()));
  // The callback holds the folders by reference, so it is only valid while this function runs;
  // WriteDumpReport uses it only during the call.
  const FindSymbolFile find = [&folders](const std::string& name, FoundSymbolFile* found) {
    for (const std::string& folder : folders) {
      const std::string candidate = folder + name;
      if (platform::IsRegularFile(candidate) && ReadWholeFile(candidate, &found->text)) {
        found->path = candidate;
        return true;
      }
    }
    return false;
  };

  std::string report, why;
  // The bytes are copied into a vector because WriteDumpReport takes its input by value.
  if (!WriteDumpReport(std::vector<std::uint8_t>(content.begin(), content.end()), find, &report, &why)) {
    std::fprintf(stderr, "skyloom-lab dump: %s: %s\n", path.c_str(), why.c_str());
    return 1;
  }
  std::fputs(report.c_str(), stdout);
  return FinishOutput("dump");
}
