#include "platform/profile.h"


#include <cstring>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/cp1251.h"
#include "platform/files.h"

namespace platform {
namespace {

constexpr unsigned kIntTextLimit = 30;  // the integer reader looks at this many characters

std::string_view Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
  return text.substr(begin, end - begin);
}

// What one line of the file is, as views into its text.
struct LineKind {
  std::optional<std::string_view> section;  // set for "[name]" lines
  std::optional<std::string_view> key;      // set for "key=value" lines
  std::string_view value;
};

LineKind ParseKind(std::string_view text) {
  LineKind line;
  const std::string_view trimmed = Trim(text);
  if (!trimmed.empty() && trimmed.front() == '[') {
    const size_t close = trimmed.find(']');
    line.section = Trim(trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  } else if (!trimmed.empty() && trimmed.front() != ';') {
    const size_t eq = trimmed.find('=');
    if (eq != std::string_view::npos) {
      line.key = Trim(trimmed.substr(0, eq));
      std::string_view value = Trim(trimmed.substr(eq + 1));
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      line.value = value;
    }
  }
  return line;
}

// A line kept for writing the file again.
struct Line {
  std::string text;
  std::optional<std::string> section;
  std::optional<std::string> key;
};

Line ParseLine(std::string text) {
  const LineKind kind = ParseKind(text);
  Line line;
  if (kind.section) line.section = std::string(*kind.section);
  if (kind.key) line.key = std::string(*kind.key);
  line.text = std::move(text);
  return line;
}

std::optional<std::string> ProfilePath(const char* file) { return ResolveGamePath(file ? file : ""); }

// Calls take(line) for every line of the text, as getline splits it (a last
// line without its line feed counts), without the carriage return before
// the line feed; take returns false to stop.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!take(line)) return;
    at = end + 1;
  }
}

std::vector<Line> ReadLines(const std::string& path) {
  std::vector<Line> lines;
  std::string text;
  if (!ReadWholeFile(path, text)) return lines;
  ForEachLine(text, [&](std::string_view line) {
    lines.push_back(ParseLine(std::string(line)));
    return true;
  });
  return lines;
}

bool SameName(std::string_view a, const char* b) { return Cp1251SameText(a, b); }

// Index of the section header, or -1.
int FindSection(const std::vector<Line>& lines, const char* section) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].section && SameName(*lines[i].section, section)) return static_cast<int>(i);
  return -1;
}

// One past the last line that belongs to the section starting at header.
size_t SectionEnd(const std::vector<Line>& lines, size_t header) {
  size_t end = header + 1;
  while (end < lines.size() && !lines[end].section) ++end;
  return end;
}

// One pass over the file: the first section of the name is the only one
// looked in, as when the file is written. Every line is looked at once and
// only the value found is copied: the settings are read key by key, the
// whole file each time.
std::optional<std::string> LookUp(const char* section, const char* key, const char* file) {
  auto path = ProfilePath(file);
  std::string text;
  if (!path || !section || !key || !ReadWholeFile(*path, text)) return std::nullopt;
  std::optional<std::string> found;
  bool inSection = false;
  ForEachLine(text, [&](std::string_view line) {
    const LineKind kind = ParseKind(line);
    if (kind.section) {
      if (inSection) return false;  // the section ended without the key
      inSection = SameName(*kind.section, section);
    } else if (inSection && kind.key && SameName(*kind.key, key)) {
      found = std::string(kind.value);
      return false;
    }
    return true;
  });
  return found;
}

int ParseProfileInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  unsigned value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    unsigned digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    if (digit >= base) break;
    value = value * base + digit;  // a number past 32 bits wraps around
  }
  return static_cast<int>(negative ? 0u - value : value);
}

}  // namespace

std::string GetProfileString(const char* section, const char* key, const char* fallback, const char* file) {
  std::optional<std::string> value = LookUp(section, key, file);
  if (value) return *value;
  return fallback ? std::string(Trim(fallback)) : std::string();
}

unsigned GetProfileString(const char* section, const char* key, const char* fallback, char* out, unsigned size,
                          const char* file) {
  if (!out || size == 0) return 0;
  std::string value = GetProfileString(section, key, fallback, file);
  unsigned count = static_cast<unsigned>(std::min<size_t>(value.size(), size - 1));
  std::memcpy(out, value.data(), count);
  out[count] = 0;
  return count;
}

int GetProfileInt(const char* section, const char* key, int fallback, const char* file) {
  std::optional<std::string> value = LookUp(section, key, file);
  if (!value || value->empty()) return fallback;
  return ParseProfileInt(value->substr(0, kIntTextLimit - 1));
}

bool WriteProfileString(const char* section, const char* key, const char* value, const char* file) {
  auto path = ProfilePath(file);
  if (!path || !section) return false;
  std::vector<Line> lines = ReadLines(*path);
  int header = FindSection(lines, section);
  if (!key) {
    if (header >= 0) lines.erase(lines.begin() + header, lines.begin() + SectionEnd(lines, header));
  } else if (header < 0) {
    if (!value) return true;
    if (!lines.empty() && !Trim(lines.back().text).empty()) lines.push_back(ParseLine(""));
    lines.push_back(ParseLine(std::string("[") + section + "]"));
    lines.push_back(ParseLine(std::string(key) + "=" + value));
  } else {
    size_t end = SectionEnd(lines, header);
    size_t lastKey = header;
    bool done = false;
    for (size_t i = header + 1; i < end && !done; ++i) {
      if (!lines[i].key) continue;
      lastKey = i;
      if (!SameName(*lines[i].key, key)) continue;
      if (value)
        lines[i] = ParseLine(std::string(key) + "=" + value);
      else
        lines.erase(lines.begin() + i);
      done = true;
    }
    if (!done && value) lines.insert(lines.begin() + lastKey + 1, ParseLine(std::string(key) + "=" + value));
  }
  std::ostringstream text;
  for (const Line& line : lines) text << line.text << "\r\n";
  return WriteFileAtomically(*path, text.str());
}

}  // namespace platform
