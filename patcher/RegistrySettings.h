// RegistrySettings: the patcher's small store of named values read from one
// registry key (platform/registry.h): the caller names the key, declares the
// values it wants with their defaults, reads them and looks them up. Nothing
// is ever written to the registry. Registry failures are silent (a value
// keeps its default or what an earlier read gave); declaring a name twice or
// reading one never declared is a programming error that throws an integer,
// which nothing catches.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/registry.h"

namespace patcher {

// Thrown for the two programming errors of the store.
inline constexpr int kSettingsMisuse = 1;

class SettingValue {
 public:
  enum Kind : int32_t {
    kNumber = 0,  // a 32-bit number, read from a 4-byte value
    kRaw = 1,     // 4 raw bytes
    kString = 2,  // a text up to its first zero byte
  };
  virtual ~SettingValue() = default;

  Kind kind = kNumber;
  uint32_t number = 0;
  uint8_t raw[4] = {};
  std::string text;
};

class RegistrySettings {
 public:
  virtual ~RegistrySettings() = default;

  // Keeps the key and forgets every declared value.
  void SetKey(platform::RegHandle root, std::string subkey);
  // Adds a string value with its default; throws kSettingsMisuse when the
  // name is declared already.
  void DeclareString(const std::string& name, const std::string& fallback);
  // Reads one declared value from the key; throws kSettingsMisuse for a name
  // never declared. Without a key, or when the key or value cannot be read
  // (or a number's value is not 4 bytes long), the value stays as it was.
  void Read(const std::string& name);
  // The declared value; a name not declared yet is added as an empty number.
  SettingValue& Lookup(const std::string& name);

 private:
  std::map<std::string, SettingValue> values_;  // ordered by byte-wise comparison
  std::string subkey_;
  platform::RegHandle root_ = nullptr;
};

}  // namespace patcher
