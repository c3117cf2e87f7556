/*
 * Holds a map of named values and refreshes them one at a time from a registry key. SetKey comes
 * first, since it clears the map; names are then declared, read and looked up. Read opens and
 * closes the key on each call, and a failed query leaves the stored value alone.
 */
#include "patcher/RegistrySettings.h"

#include <cstring>
#include <vector>

namespace patcher {
namespace {

// Reads a value of exactly four bytes.
bool ReadFourBytes(platform::RegHandle key, const std::string& name, uint8_t out[4]) {
  // Reads into a local buffer, so that out keeps its value when the query fails or gives another
  // size.
  uint8_t bytes[4] = {};
  uint32_t size = sizeof bytes;
  if (platform::RegQueryValue(key, name.c_str(), nullptr, bytes, &size) != platform::kRegSuccess || size != 4)
    return false;
  std::memcpy(out, bytes, 4);
  return true;
}

bool ReadText(platform::RegHandle key, const std::string& name, std::string& out) {
  uint32_t size = 0;
  if (platform::RegQueryValue(key, name.c_str(), nullptr, nullptr, &size) != platform::kRegSuccess) return false;
  std::vector<uint8_t> buffer(size);
  if (platform::RegQueryValue(key, name.c_str(), nullptr, buffer.data(), &size) != platform::kRegSuccess)
    return false;
  const auto* text = reinterpret_cast<const char*>(buffer.data());
  // Ends at the first zero byte, or at size when there is none: the bytes 'a', 'b', 0, 'c' give
  // "ab".
  out.assign(text, strnlen(text, size));
  return true;
}

}  // namespace

void RegistrySettings::SetKey(platform::RegHandle root, std::string subkey) {
  root_ = root;
  subkey_ = std::move(subkey);
  values_.clear();
}

void RegistrySettings::DeclareString(const std::string& name, const std::string& fallback) {
  if (values_.count(name)) throw kSettingsMisuse;
  SettingValue value;
  value.kind = SettingValue::kString;
  value.text = fallback;
  values_.emplace(name, value);
}

void RegistrySettings::Read(const std::string& name) {
  auto found = values_.find(name);
  // Checked before the key, so an undeclared name throws even when no key is set.
  if (found == values_.end()) throw kSettingsMisuse;
  if (!root_ || subkey_.empty()) return;
  platform::RegHandle key = nullptr;
  if (platform::RegOpenKey(root_, subkey_.c_str(), &key) != platform::kRegSuccess) return;
  SettingValue& value = found->second;
  switch (value.kind) {
    case SettingValue::kNumber: {
      uint8_t bytes[4];
      if (ReadFourBytes(key, name, bytes)) std::memcpy(&value.number, bytes, 4);
      break;
    }
    case SettingValue::kRaw:
      ReadFourBytes(key, name, value.raw);
      break;
    case SettingValue::kString:
      ReadText(key, name, value.text);
      break;
  }
  platform::RegCloseKey(key);
}

// The reference stays valid while other names are added, as std::map does not move its elements,
// but not past SetKey.
SettingValue& RegistrySettings::Lookup(const std::string& name) { return values_[name]; }

}  // namespace patcher
