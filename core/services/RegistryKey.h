// RegistryKey: one open key of the registry store, for the few places that
// read or write it (the installation paths, the player's name). Every
// operation passes the store's result code through unchanged: 0 success,
// 2 key or value missing, 234 buffer too small (the size then holds what is
// needed). The class adds no codes of its own and never throws.
#pragma once

#include <cstdint>

#include "platform/registry.h"

using RegHandle = platform::RegHandle;

#define HKEY_LOCAL_MACHINE (platform::RegRootHandle(platform::RegRoot::LocalMachine))
#define HKEY_CURRENT_USER (platform::RegRootHandle(platform::RegRoot::CurrentUser))

inline constexpr uint32_t REG_SZ = platform::kRegSz;
inline constexpr uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr uint32_t REG_OPENED_EXISTING_KEY = 2;

class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(RegHandle root, const char* subkey);
  // Class, options and access rights have no meaning for the store; they are
  // accepted so callers read as they would on the system.
  RegistryKey(RegHandle root, const char* subkey, const char* keyClass, uint32_t options, uint32_t access,
              uint32_t& disposition);
  virtual ~RegistryKey();
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  void Close();
  long Open(RegHandle root, const char* subkey);
  long OpenEx(RegHandle root, const char* subkey, uint32_t access);
  long Create(RegHandle root, const char* subkey);
  long QueryValue(const char* name, uint32_t& type, void* buffer, uint32_t& size);
  long SetValue(const char* name, uint32_t type, const void* bytes, uint32_t size);
  long EnumValue(uint32_t index, char* name, uint32_t& nameSize, uint32_t& type, void* data, uint32_t& dataSize);

  RegHandle Handle() const { return key_; }

 private:
  RegHandle key_ = nullptr;
};
