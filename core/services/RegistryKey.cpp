/*
 * Owns one registry handle: a constructor, Open or Create fills it, the value calls work on it,
 * and Close or the destructor releases it. The constructors drop the store's result code, having
 * no way to return it.
 */
#include "core/services/RegistryKey.h"

RegistryKey::RegistryKey(RegHandle root, const char* subkey) { platform::RegCreateKey(root, subkey, &key_); }

RegistryKey::RegistryKey(RegHandle root, const char* subkey, const char*, uint32_t, uint32_t,
                         uint32_t& disposition) {
  // On failure disposition keeps the caller's value; set to 0 beforehand, it tells failure from
  // both outcomes (1 and 2).
  bool created = false;
  if (platform::RegCreateKey(root, subkey, &key_, &created) == platform::kRegSuccess)
    disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
}

RegistryKey::~RegistryKey() { Close(); }

void RegistryKey::Close() {
  if (key_) platform::RegCloseKey(key_);
  // Cleared so that the destructor after a Close does not release the handle twice.
  key_ = nullptr;
}

long RegistryKey::Open(RegHandle root, const char* subkey) {
  // The held key is released before key_ is overwritten, so it is gone even when the new one
  // cannot be opened.
  Close();
  return platform::RegOpenKey(root, subkey, &key_);
}

long RegistryKey::OpenEx(RegHandle root, const char* subkey, uint32_t) { return Open(root, subkey); }

long RegistryKey::Create(RegHandle root, const char* subkey) {
  Close();
  return platform::RegCreateKey(root, subkey, &key_);
}

long RegistryKey::QueryValue(const char* name, uint32_t& type, void* buffer, uint32_t& size) {
  return platform::RegQueryValue(key_, name, &type, static_cast<uint8_t*>(buffer), &size);
}

long RegistryKey::SetValue(const char* name, uint32_t type, const void* bytes, uint32_t size) {
  return platform::RegSetValue(key_, name, type, static_cast<const uint8_t*>(bytes), size);
}

long RegistryKey::EnumValue(uint32_t index, char* name, uint32_t& nameSize, uint32_t& type, void* data,
                            uint32_t& dataSize) {
  return platform::RegEnumValue(key_, index, name, &nameSize, &type, static_cast<uint8_t*>(data), &dataSize);
}
