// The registry store: a small file-backed key/value store in place of the
// Windows registry, with the result codes its callers test.
//
// Machine-wide keys live in "machine.reg" in the game folder; per-user keys in
// "$XDG_CONFIG_HOME/ostrel/user.reg" (or "~/.config/ostrel/user.reg"). Each
// file is a list of "[key path]" sections with "name"=value lines (the format
// is in docs/formats.md). Key paths and value names are matched without regard
// to case. Every write rewrites the file at once, atomically.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct RegKeyState;
using RegHandle = RegKeyState*;

enum class RegRoot { LocalMachine, CurrentUser };

// The two predefined roots, usable wherever a handle is expected.
RegHandle RegRootHandle(RegRoot root);

inline constexpr long kRegSuccess = 0;
inline constexpr long kRegNotFound = 2;     // key or value missing
inline constexpr long kRegMoreData = 234;   // buffer too small; size holds what is needed
inline constexpr long kRegAccessDenied = 5; // the store file cannot be written
inline constexpr long kRegBadArgument = 87;
inline constexpr long kRegNoMoreItems = 259;  // RegEnumValue past the last value

inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;

long RegOpenKey(RegHandle parent, const char* subkey, RegHandle* out);
long RegCreateKey(RegHandle parent, const char* subkey, RegHandle* out, bool* created = nullptr);
long RegCloseKey(RegHandle key);
long RegQueryValue(RegHandle key, const char* name, uint32_t* type, uint8_t* data, uint32_t* size);
long RegSetValue(RegHandle key, const char* name, uint32_t type, const uint8_t* data, uint32_t size);
long RegEnumValue(RegHandle key, uint32_t index, char* name, uint32_t* nameSize, uint32_t* type, uint8_t* data,
                  uint32_t* dataSize);

// Where each root is stored.
std::string RegistryFile(RegRoot root);

}  // namespace platform
