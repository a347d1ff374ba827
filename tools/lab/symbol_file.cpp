/*
 * Reads the line-per-fact symbol text into tables of functions, lines, unwind ranges and
 * unwind-info bytes, then answers lookups by offset from the image base. Parse rejects the whole
 * text at the first line it cannot read, requires a module line, and then stable-sorts each table
 * by start so every lookup can binary-search. FunctionAt, LineAt and UnwindAt take the last entry
 * starting at or before the offset and check that it still covers it, while Info needs an exact
 * offset.
 */
#include "tools/lab/symbol_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

// One word of a line: a number in the given base that fits in 32 bits.
bool Number(std::istringstream& in, int base, std::uint32_t* out) {
  std::string word;
  // Signs are refused outright because strtoull would accept a leading sign and negate the value.
  if (!(in >> word) || word.empty() || word[0] == '-' || word[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(word.c_str(), &end, base);
  // errno catches values beyond unsigned long long, and a non-terminating end rejects trailing
  // junk such as "12g".
  if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull) return false;
  *out = static_cast<std::uint32_t>(value);
  return true;
}

// The rest of the line after one space: a name that may hold spaces.
bool Rest(std::istringstream& in, std::string* out) {
  // Exactly one space separates the name, so any further spaces become part of the name, and an
  // empty name fails.
  if (in.get() != ' ') return false;
  std::getline(in, *out);
  return !out->empty();
}

// Hex digit pairs, one byte each, so an odd-length word is refused.
bool Bytes(std::istringstream& in, std::vector<std::uint8_t>* out) {
  std::string hex;
  if (!(in >> hex) || hex.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = hex.substr(i, 2);
    const unsigned long value = std::strtoul(pair.c_str(), &end, 16);
    // strtoul would accept a sign such as "-f", so the first character must itself be a hex digit.
    if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(pair[0]))) return false;
    out->push_back(static_cast<std::uint8_t>(value));
  }
  return true;
}

template <typename T>
bool ByStart(const T& a, const T& b) {
  return a.start < b.start;
}

// The last entry starting at or before the offset.
template <typename T>
const T* LastAtOrBefore(const std::vector<T>& sorted, std::uint32_t offset) {
  // With starts 0x10 and 0x40, offset 0x40 gives the 0x40 entry, and offset 0x0F gives null.
  auto after = std::upper_bound(sorted.begin(), sorted.end(), offset,
                                [](std::uint32_t o, const T& entry) { return o < entry.start; });
  return after == sorted.begin() ? nullptr : &*(after - 1);
}

}  // namespace

bool SymbolFile::Parse(const std::string& text, std::string* why) {
  *this = SymbolFile();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool haveModule = false;
  while (std::getline(lines, line)) {
    ++number;
    // Stripping CRLF endings lets the header compare exactly.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    bool good = true;
    // The first line must be exactly the header, whatever its first word is.
    if (number == 1) {
      good = line == "skyloom symbols 1";
    } else if (kind == "module") {
      std::string name;
      good = Number(in, 16, &timeStamp_) && Number(in, 16, &imageSize_) && Rest(in, &name);
      haveModule = good;
    } else if (kind == "func") {
      Function f;
      good = Number(in, 16, &f.start) && Number(in, 16, &f.size) && Rest(in, &f.name);
      functions_.push_back(f);
    } else if (kind == "line") {
      Line l;
      std::uint32_t lineNumber = 0;
      good = Number(in, 16, &l.start) && Number(in, 10, &lineNumber) && lineNumber <= 0x7FFFFFFF && Rest(in, &l.file);
      l.line = static_cast<int>(lineNumber);
      lines_.push_back(l);
    } else if (kind == "unwind") {
      Unwind u;
      good = Number(in, 16, &u.begin) && Number(in, 16, &u.end) && Number(in, 16, &u.info) && u.begin < u.end;
      unwinds_.push_back(u);
    } else if (kind == "info") {
      std::pair<std::uint32_t, std::vector<std::uint8_t>> info;
      good = Number(in, 16, &info.first) && Bytes(in, &info.second);
      infos_.push_back(std::move(info));
    } else if (!kind.empty()) {
      good = false;
    }
    if (!good) {
      *why = number == 1 ? "not a symbol file" : "line " + std::to_string(number) + " cannot be read";
      return false;
    }
  }
  if (!haveModule) {
    *why = number == 0 ? "empty" : "no module line";
    return false;
  }
  // A stable sort keeps the file's order among entries that share a start.
  std::stable_sort(functions_.begin(), functions_.end(), ByStart<Function>);
  std::stable_sort(lines_.begin(), lines_.end(), ByStart<Line>);
  std::stable_sort(unwinds_.begin(), unwinds_.end(),
                   [](const Unwind& a, const Unwind& b) { return a.begin < b.begin; });
  std::stable_sort(infos_.begin(), infos_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return true;
}

const SymbolFile::Function* SymbolFile::FunctionAt(std::uint32_t offset) const {
  const Function* f = LastAtOrBefore(functions_, offset);
  // The offset is at or after start here, so the unsigned difference cannot wrap: with start 0x100
  // and size 0x20, 0x11F is inside and 0x120 is not.
  return f != nullptr && offset - f->start < f->size ? f : nullptr;
}

const SymbolFile::Line* SymbolFile::LineAt(std::uint32_t offset) const {
  const Function* f = FunctionAt(offset);
  const Line* l = LastAtOrBefore(lines_, offset);
  // A line that starts before the function belongs to an earlier one and is not reported.
  return f != nullptr && l != nullptr && l->start >= f->start ? l : nullptr;
}

const SymbolFile::Unwind* SymbolFile::UnwindAt(std::uint32_t offset) const {
  auto after = std::upper_bound(unwinds_.begin(), unwinds_.end(), offset,
                                [](std::uint32_t o, const Unwind& u) { return o < u.begin; });
  if (after == unwinds_.begin()) return nullptr;
  const Unwind& u = *(after - 1);
  // The end is exclusive.
  return offset < u.end ? &u : nullptr;
}

const std::vector<std::uint8_t>* SymbolFile::Info(std::uint32_t offset) const {
  auto at = std::lower_bound(infos_.begin(), infos_.end(), offset,
                             [](const auto& info, std::uint32_t o) { return info.first < o; });
  return at != infos_.end() && at->first == offset ? &at->second : nullptr;
}
