#include "platform/windows/child_command_line.h"

#include "platform/windows/wide_text.h"

namespace platform {
namespace {

bool NeedsQuotes(const std::wstring& argument) {
  return argument.empty() || argument.find_first_of(L" \t\n\v\"") != std::wstring::npos;
}

void AppendQuoted(const std::wstring& argument, std::wstring* out) {
  if (!NeedsQuotes(argument)) {
    *out += argument;
    return;
  }
  out->push_back(L'"');
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal except right before a quote, where each pair
    // stands for one and an odd one escapes the quote.
    out->append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out->push_back(c);
  }
  // Before the closing quote they would escape it.
  out->append(backslashes * 2, L'\\');
  out->push_back(L'"');
}

}  // namespace

bool ChildCommandLine(const std::vector<std::string>& argv, std::wstring* commandLine) {
  if (argv.empty() || argv[0].empty()) return false;
  for (const std::string& argument : argv) {
    if (argument.find('\0') != std::string::npos) return false;
  }
  // The program's name is read up to the next quote or blank, with no escapes.
  const std::wstring program = WideFromUtf8(argv[0]);
  if (program.find(L'"') != std::wstring::npos) return false;
  std::wstring line;
  if (program.find_first_of(L" \t") != std::wstring::npos) {
    line = L"\"" + program + L"\"";
  } else {
    line = program;
  }
  for (std::size_t i = 1; i < argv.size(); ++i) {
    line.push_back(L' ');
    AppendQuoted(WideFromUtf8(argv[i]), &line);
  }
  *commandLine = line;
  return true;
}

}  // namespace platform
