// Profile files: any bytes as system.cfg, read as the game reads its
// settings, then a value written back and read again.
#include <cstring>

#include "fuzz/FuzzTarget.h"
#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  fuzz::WriteFile("system.cfg", data, size);
  const char* file = ".\\system.cfg";
  char value[200];
  for (const char* section : {"System32", "SOUND", "GAME", ""}) {
    for (const char* key : {"defpak", "load_dll", "setup flag", "sound_volume", "gamespeed", "driver"}) {
      GetProfileString(section, key, "\x01", value, sizeof value, file);
      fuzz::Verdict(std::strcmp(value, "\x01") != 0);  // a key of the file
      GetProfileString(section, key, "", value, 2, file);
      GetProfileInt(section, key, -7, file);
    }
  }
  WriteProfileString("GAME", "gamespeed", "50", file);
  if (GetProfileInt("GAME", "gamespeed", 0, file) != 50) __builtin_trap();
  return 0;
}
