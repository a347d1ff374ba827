/*
 * Reads, edits and writes a text settings file in the registry-export format, one file per key
 * under the user's config folder. Parse splits the content into Line records that keep each line's
 * text, wrapped lines included. It marks the quoted value lines that parse and fall inside the
 * requested section, and Serialize joins the texts back, so untouched lines are written as they
 * were. SetValue replaces the last marked match or inserts a formatted line at the end of the
 * section, creating the header and section when needed. EscapeText and FormatValueLine write what
 * ParseQuoted and ParseData read back.
 */
#include "platform/linux/registry_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace regfile {
namespace {

// Compares byte by byte after tolower, so only single-byte letters match across case; section
// headers are matched this way.
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Strips whitespace at both ends; a string of only whitespace gives an empty one.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// The value of one hex digit of either case, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted, escaped text starting at s[*pos] == '"'; leaves *pos after the
// closing quote.
bool ParseQuoted(const std::string& s, size_t* pos, std::string* out) {
  if (*pos >= s.size() || s[*pos] != '"') return false;
  out->clear();
  for (size_t i = *pos + 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      *pos = i + 1;
      return true;
    }
    // Ordinary characters, and a backslash that is the last character, are kept as they are.
    if (c != '\\' || i + 1 >= s.size()) {
      out->push_back(c);
      continue;
    }
    char e = s[++i];
    switch (e) {
      case '\\': out->push_back('\\'); break;
      case '"': out->push_back('"'); break;
      case 'n': out->push_back('\n'); break;
      case 'r': out->push_back('\r'); break;
      case 't': out->push_back('\t'); break;
      // \x takes exactly two hex digits: "\x1b" adds byte 27. Fewer than two fails the whole text.
      case 'x': {
        int hi = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
        int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        break;
      }
      default:  // not an escape we write: keep it as it stands
        out->push_back('\\');
        out->push_back(e);
        break;
    }
  }
  return false;  // no closing quote
}

// Parses a comma list of two-digit hex bytes with spaces allowed around items: " 0a, ff" gives
// {10, 255}. Empty input is an empty list, but an empty item, as after a trailing comma, fails.
bool ParseHexBytes(const std::string& s, std::vector<std::uint8_t>* out) {
  out->clear();
  std::string list = Trim(s);
  if (list.empty()) return true;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string item = Trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (item.size() != 2 || HexDigit(item[0]) < 0 || HexDigit(item[1]) < 0) return false;
    out->push_back(static_cast<std::uint8_t>(HexDigit(item[0]) * 16 + HexDigit(item[1])));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

// Parses the data part after "=": "text", dword:, hex:, hex(N):.
bool ParseData(const std::string& s, RegValue* value) {
  std::string d = Trim(s);
  if (!d.empty() && d[0] == '"') {
    size_t pos = 0;
    std::string text;
    if (!ParseQuoted(d, &pos, &text) || pos != d.size()) return false;
    value->type = kRegSz;
    value->data.assign(text.begin(), text.end());
    return true;
  }
  // The prefixes are matched in exact case.
  if (d.compare(0, 6, "dword:") == 0) {
    std::string digits = d.substr(6);
    // One to eight digits, so the value fits in 32 bits. It is stored low byte first:
    // dword:00000102 gives {02, 01, 00, 00}.
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t v = 0;
    for (char c : digits) {
      int h = HexDigit(c);
      if (h < 0) return false;
      v = v * 16 + static_cast<std::uint32_t>(h);
    }
    value->type = kRegDword;
    value->data = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    return true;
  }
  if (d.compare(0, 4, "hex:") == 0) {
    value->type = kRegBinary;
    return ParseHexBytes(d.substr(4), &value->data);
  }
  if (d.compare(0, 4, "hex(") == 0) {
    size_t close = d.find("):", 4);
    // Requires one to eight hex digits between "hex(" and "):", which puts the ")" at index 5 to
    // 12.
    if (close == std::string::npos || close == 4 || close > 12) return false;
    std::uint32_t type = 0;
    for (size_t i = 4; i < close; ++i) {
      int h = HexDigit(d[i]);
      if (h < 0) return false;
      type = type * 16 + static_cast<std::uint32_t>(h);
    }
    value->type = type;
    if (!ParseHexBytes(d.substr(close + 2), &value->data)) return false;
    // A DWORD or QWORD that is not of its size is not a value we can use.
    if (type == kRegDword && value->data.size() != 4) return false;
    if (type == kRegQword && value->data.size() != 8) return false;
    return true;
  }
  return false;
}

// A value line is a quoted name, optional spaces or tabs, "=", then the data; a line not starting
// with the quote fails.
bool ParseValueLine(const std::string& text, std::string* name, RegValue* value) {
  size_t pos = 0;
  if (!ParseQuoted(text, &pos, name)) return false;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  if (pos >= text.size() || text[pos] != '=') return false;
  return ParseData(text.substr(pos + 1), value);
}

// Bytes as lowercase hex pairs joined by commas, with no wrapping; an empty vector gives an empty
// string.
std::string HexList(const std::vector<std::uint8_t>& data) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < data.size(); ++i) {
    std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", data[i]);
    out += buf;
  }
  return out;
}

// A line made from text alone, its other fields left at their defaults.
Line TextLine(const std::string& text) {
  Line line;
  line.text = text;
  return line;
}

// A wrapped line of a long hex list: hex digits and commas, perhaps ending in
// a backslash of its own.
bool IsHexContinuation(const std::string& line) {
  if (line.empty()) return false;
  for (char c : line) {
    if (HexDigit(c) < 0 && c != ',' && c != '\\') return false;
  }
  return true;
}

// The two accepted header lines, compared exactly after trimming.
bool IsHeader(const std::string& line) {
  return line == "REGEDIT4" || line == "Windows Registry Editor Version 5.00";
}

}  // namespace

// XDG_CONFIG_HOME counts only when absolute; an unset or empty HOME falls back to the password
// database entry, then to /tmp.
std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    struct passwd* pw = getpwuid(getuid());
    home = pw ? pw->pw_dir : "/tmp";
  }
  return std::string(home) + "/.config";
}

std::string FolderPath(const std::string& configHome, const std::string& keyPath) {
  // "Software\Maker\Product" lives in <config home>/Maker/Product.
  std::string rest = keyPath;
  // Only an exact-case "Software\" prefix is dropped.
  if (rest.compare(0, 9, "Software\\") == 0) rest.erase(0, 9);
  std::string folder = configHome;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t sep = rest.find('\\', start);
    std::string part = rest.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
    // Empty, "." and ".." parts are skipped: "Software\A\..\B" gives <config home>/A/B.
    if (!part.empty() && part != "." && part != "..") folder += "/" + part;
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  return folder;
}

std::string FilePath(const std::string& configHome, const std::string& keyPath) {
  return FolderPath(configHome, keyPath) + "/settings.reg";
}

// Parse and SetValue compare this header with section lines ignoring case.
std::string Section(const std::string& keyPath) { return "[HKEY_CURRENT_USER\\" + keyPath + "]"; }

// Escapes what ParseQuoted reads back: backslash, quote, newline, carriage return and tab by
// letter, and other control bytes and DEL as \xNN.
std::string EscapeText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[5];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));  // UTF-8 and other high bytes stay raw
        }
    }
  }
  return out;
}

std::string FormatValueLine(const std::string& name, const RegValue& value) {
  std::string line = "\"" + EscapeText(name) + "\"=";
  if (value.type == kRegSz) {
    line += "\"" + EscapeText(std::string(value.data.begin(), value.data.end())) + "\"";
  } else if (value.type == kRegDword && value.data.size() == 4) {
    char buf[16];
    // Bytes are read low first: {02, 01, 00, 00} gives dword:00000102.
    std::uint32_t v = value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                      static_cast<std::uint32_t>(value.data[3]) << 24;
    std::snprintf(buf, sizeof buf, "dword:%08x", v);
    line += buf;
  } else if (value.type == kRegBinary) {
    line += "hex:" + HexList(value.data);
  } else {
    char buf[16];
    std::snprintf(buf, sizeof buf, "hex(%x):", value.type);
    line += buf + HexList(value.data);
  }
  return line;
}

Document Parse(const std::string& content, const std::string& section) {
  Document doc;
  // Content holding a NUL byte is marked unreadable and gets no lines.
  if (content.find('\0') != std::string::npos) {
    doc.unreadable = true;
    return doc;
  }
  std::vector<std::string> raw;
  size_t start = 0;
  while (start < content.size()) {
    size_t nl = content.find('\n', start);
    std::string line = content.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    raw.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  // A UTF-8 byte order mark before the first line is dropped.
  if (!raw.empty() && raw[0].compare(0, 3, "\xEF\xBB\xBF") == 0) raw[0].erase(0, 3);

  bool sawHeader = false, sawContent = false, inSection = false;
  for (size_t i = 0; i < raw.size(); ++i) {
    Line line;
    line.text = raw[i];
    // Long hex lists may be wrapped with a trailing backslash. Only a line of
    // hex bytes continues one: a file cut off after a backslash must not swallow
    // the value lines that follow (or are added) below it.
    std::string logical = Trim(raw[i]);
    while (!logical.empty() && logical.back() == '\\' && logical[0] == '"' && i + 1 < raw.size() &&
           logical.find("=hex") != std::string::npos && IsHexContinuation(Trim(raw[i + 1]))) {
      // logical joins the parts without the backslash, while line.text keeps each raw line joined
      // by a newline, so Serialize writes the wrap as found.
      logical.pop_back();
      logical += Trim(raw[++i]);
      line.text += "\n" + raw[i];
    }
    // Only the first non-blank logical line decides whether the header is present.
    if (!logical.empty() && !sawContent) {
      sawContent = true;
      sawHeader = IsHeader(logical);
    }
    // A section line sets inSection for the value lines below it, up to the next section line.
    if (!logical.empty() && logical.front() == '[' && logical.back() == ']') {
      inSection = EqualsIgnoreCase(logical, section);
    } else if (!logical.empty() && logical.front() == '"') {
      // A quoted line that fails to parse stays as text, neither a value nor in the section.
      line.isValue = ParseValueLine(logical, &line.name, &line.value);
      line.inSection = line.isValue && inSection;
    }
    doc.lines.push_back(std::move(line));
  }
  // Content without the header is unreadable; an empty or all-blank file is not.
  doc.unreadable = sawContent && !sawHeader;
  return doc;
}

// Every line, wrapped ones included, ends with a newline; an empty document gives an empty string.
std::string Serialize(const Document& doc) {
  std::string out;
  for (const Line& line : doc.lines) {
    out += line.text;
    out += '\n';
  }
  return out;
}

const Line* FindValue(const Document& doc, const std::string& name) {
  const Line* found = nullptr;  // the last one wins, as on import
  for (const Line& line : doc.lines) {
    if (line.inSection && line.name == name) found = &line;
  }
  return found;
}

void SetValue(Document* doc, const std::string& section, const std::string& name, const RegValue& value) {
  Line line;
  line.text = FormatValueLine(name, value);
  line.isValue = line.inSection = true;
  line.name = name;
  line.value = value;

  // An existing match, the last one in the section, is overwritten where it stands.
  if (Line* existing = const_cast<Line*>(FindValue(*doc, name))) {
    *existing = std::move(line);
    return;
  }
  // Append after the last line of the store's section.
  size_t insertAt = doc->lines.size();
  bool found = false;
  // Otherwise insertAt ends just past the last non-blank line of the first matching section, so
  // blank lines after it stay after the new value.
  for (size_t i = 0; i < doc->lines.size(); ++i) {
    const std::string t = Trim(doc->lines[i].text);
    if (!t.empty() && t.front() == '[' && t.back() == ']') {
      if (found) break;
      if (EqualsIgnoreCase(t, section)) found = true;
    }
    if (found && !t.empty()) insertAt = i + 1;
  }
  // With no such section, an empty document first gets the REGEDIT4 header, a blank line is added
  // after non-blank content, and the section header goes at the end with the value after it.
  if (!found) {
    if (doc->lines.empty()) doc->lines.push_back(TextLine("REGEDIT4"));
    if (!Trim(doc->lines.back().text).empty()) doc->lines.push_back(TextLine(""));
    doc->lines.push_back(TextLine(section));
    insertAt = doc->lines.size();
  }
  doc->lines.insert(doc->lines.begin() + static_cast<long>(insertAt), std::move(line));
}

}  // namespace regfile
}  // namespace platform
