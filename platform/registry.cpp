/*
 * Keeps a registry in two text files, one per root. A handle carries just a root and a key path,
 * so operations that read or change values load the root's whole file into a list of keys, search
 * or edit that list, and drop it again. Changes go back through SaveStore as a complete new file,
 * and two handles to one key therefore see each other's writes. FormatValue and ParseValue are a
 * pair: what one writes the other must read back byte for byte.
 */
#include "platform/registry.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/cp1251.h"
#include "platform/files.h"

namespace platform {

// What a RegHandle points to. It holds no values and no open file, so a handle stays usable
// whatever happens to the store in between.
struct RegKeyState {
  RegRoot root;
  std::string path;  // empty for a predefined root
  // Handles with this flag point at the static roots below, and RegCloseKey must not delete them.
  bool predefined;
};

namespace {

// The raw bytes as the caller gave them; a text value includes its terminating zero here, though
// the file shows it without one.
struct Value {
  std::string name;
  uint32_t type = kRegNone;
  std::string bytes;
};

// One "[path]" section. The order of the values is the order in the file, and it is what the index
// of RegEnumValue counts.
struct Key {
  std::string path;
  std::vector<Value> values;
};

RegKeyState gMachineRoot{RegRoot::LocalMachine, "", true};
RegKeyState gUserRoot{RegRoot::CurrentUser, "", true};

// A variable that is set but empty counts as unset. With neither variable usable the result is
// "./.config", relative to the working directory.
std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config";
}

bool SameName(std::string_view a, std::string_view b) { return Cp1251SameText(a, b); }

// Brings a path to the form the store compares: "/Software/Game/" becomes "Software\Game".
std::string NormaliseKeyPath(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  while (!path.empty() && path.front() == '\\') path.erase(path.begin());
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// The parent path is normalised already, since a handle's path is either empty or a result of this
// function. A null or empty subkey names the parent itself, so opening it gives a second handle to
// the same key.
std::string JoinKeyPath(const std::string& parent, const char* subkey) {
  std::string sub = NormaliseKeyPath(subkey ? subkey : "");
  if (parent.empty()) return sub;
  if (sub.empty()) return parent;
  return parent + "\\" + sub;
}

// ---- the file format ----

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// Reads a quoted text at line[pos]; pos ends after the closing quote.
bool Unquote(const std::string& line, size_t& pos, std::string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  out.clear();
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    // The character after a backslash is taken as it is, which undoes Quote. A backslash at the
    // very end of the line has nothing to escape, and the missing closing quote then makes the
    // call fail.
    if (c == '\\' && pos + 1 < line.size()) {
      out.push_back(line[++pos]);
    } else if (c == '"') {
      ++pos;
      return true;
    } else {
      out.push_back(c);
    }
  }
  return false;
}

// Tells which values can be written as quoted text and come back unchanged. The final zero is
// required because ParseValue adds one; control characters, line breaks and inner zeros would
// break the line format, so such values go out as hex. Bytes from 0x80 up pass, which keeps code
// page 1251 letters readable.
bool IsPlainText(const Value& v) {
  if (v.type != kRegSz || v.bytes.empty() || v.bytes.back() != '\0') return false;
  for (size_t i = 0; i + 1 < v.bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(v.bytes[i]);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Four bytes 02 01 00 00 of type 4 under the name Level become "Level"=hex(4):02,01,00,00. An
// empty value keeps its type and has nothing after the colon.
std::string FormatValue(const Value& v) {
  std::string line = Quote(v.name) + "=";
  if (IsPlainText(v)) return line + Quote(v.bytes.substr(0, v.bytes.size() - 1));
  static const char* kHex = "0123456789abcdef";
  line += "hex(" + std::to_string(v.type) + "):";
  for (size_t i = 0; i < v.bytes.size(); ++i) {
    if (i) line.push_back(',');
    unsigned char c = static_cast<unsigned char>(v.bytes[i]);
    line.push_back(kHex[c >> 4]);
    line.push_back(kHex[c & 15]);
  }
  return line;
}

// On failure v may be half filled; LoadStore then discards it.
bool ParseValue(const std::string& line, Value& v) {
  size_t pos = 0;
  if (!Unquote(line, pos, v.name) || pos >= line.size() || line[pos] != '=') return false;
  ++pos;
  if (pos < line.size() && line[pos] == '"') {
    std::string text;
    if (!Unquote(line, pos, text)) return false;
    v.type = kRegSz;
    v.bytes = text + std::string(1, '\0');
    return true;
  }
  if (line.compare(pos, 4, "hex(") != 0) return false;
  char* end = nullptr;
  v.type = static_cast<uint32_t>(std::strtoul(line.c_str() + pos + 4, &end, 10));
  if (!end || std::strncmp(end, "):", 2) != 0) return false;
  v.bytes.clear();
  for (const char* p = end + 2; *p;) {
    char* next = nullptr;
    unsigned long byte = std::strtoul(p, &next, 16);
    if (next == p || byte > 255) return false;
    v.bytes.push_back(static_cast<char>(byte));
    p = next;
    if (*p == ',') ++p;
  }
  return true;
}

// A file that cannot be read gives an empty store. Lines before the first section, comments and
// values that do not parse are skipped, and as SaveStore writes just what this list holds, they
// are gone after the next write.
std::vector<Key> LoadStore(RegRoot root) {
  std::vector<Key> keys;
  std::string text;
  if (!ReadWholeFile(RegistryFile(root), text)) return keys;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      keys.push_back({NormaliseKeyPath(line.substr(1, line.size() - 2)), {}});
    } else if (!keys.empty() && !line.empty() && line.front() == '"') {
      Value v;
      if (ParseValue(line, v)) keys.back().values.push_back(std::move(v));
    }
  }
  return keys;
}

// The folder loop cuts the path at each slash, starting at 1 so that the leading slash of an
// absolute path never yields an empty name. For folders that exist mkdir simply fails, and its
// result is not looked at.
bool SaveStore(RegRoot root, const std::vector<Key>& keys) {
  std::string path = RegistryFile(root);
  size_t slash = path.rfind('/');
  if (slash != std::string::npos) {
    std::string folder = path.substr(0, slash);
    // Create the folder chain of the per-user store when it is new.
    for (size_t p = 1; p <= folder.size(); ++p)
      if (p == folder.size() || folder[p] == '/') mkdir(folder.substr(0, p).c_str(), 0755);
  }
  std::string text = "; ostrel registry store\n";
  for (const Key& key : keys) {
    text += "[" + key.path + "]\n";
    for (const Value& v : key.values) text += FormatValue(v) + "\n";
  }
  return WriteFileAtomically(path, text);
}

Key* FindKey(std::vector<Key>& keys, const std::string& path) {
  for (Key& key : keys)
    if (SameName(key.path, path)) return &key;
  return nullptr;
}

// A key exists when it was stored, or when a stored key lies below it.
bool KeyExists(std::vector<Key>& keys, const std::string& path) {
  // The empty path is the root, which needs no section. Below, the separator test keeps "Soft"
  // from being found through a stored "Software\Game".
  if (path.empty() || FindKey(keys, path)) return true;
  for (const Key& key : keys)
    if (key.path.size() > path.size() && key.path[path.size()] == '\\' &&
        SameName(std::string_view(key.path).substr(0, path.size()), path))
      return true;
  return false;
}

// Null data asks for the size alone; null data and null size together just confirm that the value
// exists. A buffer that is too small is left untouched.
long CopyOut(const std::string& bytes, uint8_t* data, uint32_t* size) {
  if (!size) return data ? kRegBadArgument : kRegSuccess;
  uint32_t needed = static_cast<uint32_t>(bytes.size());
  if (data && *size < needed) {
    *size = needed;
    return kRegMoreData;
  }
  if (data) std::memcpy(data, bytes.data(), needed);
  *size = needed;
  return kRegSuccess;
}

}  // namespace

std::string RegistryFile(RegRoot root) {
  if (root == RegRoot::LocalMachine) return GameFolder() + "/machine.reg";
  return ConfigHome() + "/ostrel/user.reg";
}

RegHandle RegRootHandle(RegRoot root) { return root == RegRoot::LocalMachine ? &gMachineRoot : &gUserRoot; }

long RegOpenKey(RegHandle parent, const char* subkey, RegHandle* out) {
  if (!parent || !out) return kRegBadArgument;
  std::string path = JoinKeyPath(parent->path, subkey);
  std::vector<Key> keys = LoadStore(parent->root);
  if (!KeyExists(keys, path)) return kRegNotFound;
  *out = new RegKeyState{parent->root, path, false};
  return kRegSuccess;
}

long RegCreateKey(RegHandle parent, const char* subkey, RegHandle* out, bool* created) {
  if (!parent || !out) return kRegBadArgument;
  std::string path = JoinKeyPath(parent->path, subkey);
  std::vector<Key> keys = LoadStore(parent->root);
  // A key implied by a stored key below it counts as existing, so nothing is written and created
  // becomes false. If saving fails, neither output is set.
  bool isNew = !KeyExists(keys, path);
  if (isNew) {
    keys.push_back({path, {}});
    if (!SaveStore(parent->root, keys)) return kRegAccessDenied;
  }
  if (created) *created = isNew;
  *out = new RegKeyState{parent->root, path, false};
  return kRegSuccess;
}

long RegCloseKey(RegHandle key) {
  if (!key) return kRegBadArgument;
  if (!key->predefined) delete key;
  return kRegSuccess;
}

long RegQueryValue(RegHandle key, const char* name, uint32_t* type, uint8_t* data, uint32_t* size) {
  if (!key) return kRegBadArgument;
  std::vector<Key> keys = LoadStore(key->root);
  // Needs a section of the key's own: a key that exists only through its subkeys opens well but
  // has no values here.
  Key* stored = FindKey(keys, key->path);
  if (!stored) return kRegNotFound;
  std::string wanted = name ? name : "";
  for (const Value& v : stored->values) {
    if (!SameName(v.name, wanted)) continue;
    if (type) *type = v.type;
    return CopyOut(v.bytes, data, size);
  }
  return kRegNotFound;
}

long RegSetValue(RegHandle key, const char* name, uint32_t type, const uint8_t* data, uint32_t size) {
  if (!key || (!data && size)) return kRegBadArgument;
  std::vector<Key> keys = LoadStore(key->root);
  Key* stored = FindKey(keys, key->path);
  if (!stored) {
    keys.push_back({key->path, {}});
    // Taken after push_back, which may move the elements and invalidate earlier pointers.
    stored = &keys.back();
  }
  Value value{name ? name : "", type, std::string(reinterpret_cast<const char*>(data), size)};
  bool replaced = false;
  // Runs on after a match, so duplicates in a file edited by hand all get the new value, along
  // with the new spelling of the name.
  for (Value& v : stored->values)
    if (SameName(v.name, value.name)) {
      v = value;
      replaced = true;
    }
  if (!replaced) stored->values.push_back(value);
  return SaveStore(key->root, keys) ? kRegSuccess : kRegAccessDenied;
}

long RegEnumValue(RegHandle key, uint32_t index, char* name, uint32_t* nameSize, uint32_t* type, uint8_t* data,
                  uint32_t* dataSize) {
  if (!key || !name || !nameSize) return kRegBadArgument;
  std::vector<Key> keys = LoadStore(key->root);
  Key* stored = FindKey(keys, key->path);
  if (!stored || index >= stored->values.size()) return kRegNoMoreItems;
  const Value& v = stored->values[index];
  // On input nameSize is the room including the terminator, on success the length without it:
  // "Level" needs 6 and returns 5. When the room is too small it returns 6.
  if (*nameSize < v.name.size() + 1) {
    *nameSize = static_cast<uint32_t>(v.name.size() + 1);
    return kRegMoreData;
  }
  std::memcpy(name, v.name.c_str(), v.name.size() + 1);
  *nameSize = static_cast<uint32_t>(v.name.size());
  if (type) *type = v.type;
  return CopyOut(v.bytes, data, dataSize);
}

}  // namespace platform
