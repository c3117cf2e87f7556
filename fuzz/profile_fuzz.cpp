// Profile files: any bytes as system.cfg, read as the game reads its
// settings, then a value written back and read again.
#include <cstring>

#include "fuzz/FuzzTarget.h"
#include "platform/profile.h"

namespace {

struct Query {
  const char* section;
  const char* key;
};

// Every look-up reads the whole file again, so the keys are asked where the
// game keeps them, plus a key asked in a section that lacks it and the
// nameless section: the cross product of sections and keys took three times
// as long per input, and in the same seconds reached fewer edges.
constexpr Query kQueries[] = {
    {"System32", "defpak"}, {"System32", "load_dll"}, {"System32", "setup flag"}, {"SOUND", "sound_volume"},
    {"SOUND", "driver"},    {"GAME", "gamespeed"},    {"GAME", "defpak"},         {"", "driver"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  fuzz::WriteFile("system.cfg", data, size);
  const char* file = ".\\system.cfg";
  char value[200];
  for (const Query& query : kQueries) {
    GetProfileString(query.section, query.key, "\x01", value, sizeof value, file);
    fuzz::Verdict(std::strcmp(value, "\x01") != 0);  // a key of the file
    GetProfileInt(query.section, query.key, -7, file);
  }
  // A value cut to the caller's buffer: the same for every key, so asked once.
  GetProfileString(kQueries[0].section, kQueries[0].key, "", value, 2, file);
  WriteProfileString("GAME", "gamespeed", "50", file);
  if (GetProfileInt("GAME", "gamespeed", 0, file) != 50) __builtin_trap();
  return 0;
}
