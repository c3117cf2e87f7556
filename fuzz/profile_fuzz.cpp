// Profile files: any bytes as system.cfg, read as the game reads its
// settings, then a value written back and read again.
#include <cstring>

#include "fuzz/FuzzTarget.h"
#include "platform/profile.h"

namespace {

struct Query {
  const char* section;
  const char* key;
  bool number;  // read as the game reads it: a number, or a text
};

// Every look-up reads the whole file again, so the keys are asked where the
// game keeps them and as it reads them, plus a key asked in a section that
// lacks it and the nameless section: the cross product of sections and keys
// took three times as long per input, and in the same seconds reached fewer
// edges; asking every key both as a text and as a number read the file twice
// for each while the second reading took the paths of the first.
constexpr Query kQueries[] = {
    {"System32", "defpak", false},    {"System32", "load_dll", false}, {"System32", "setup flag", true},
    {"SOUND", "sound_volume", true},  {"SOUND", "driver", false},      {"GAME", "gamespeed", true},
    {"GAME", "defpak", false},        {"", "driver", false},
};
// What a number key the file lacks gives; a file that holds this very value
// counts as lacking the key, which only makes its verdict a refusal.
constexpr int kAbsentNumber = -2147483647 - 1;

// True when the file holds the key.
bool Ask(const Query& query, const char* file) {
  using namespace platform;
  if (query.number) return GetProfileInt(query.section, query.key, kAbsentNumber, file) != kAbsentNumber;
  char value[200];
  GetProfileString(query.section, query.key, "\x01", value, sizeof value, file);
  return std::strcmp(value, "\x01") != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  fuzz::WriteFile("system.cfg", data, size);
  const char* file = ".\\system.cfg";
  const Query* held = nullptr;
  for (const Query& query : kQueries)
    if (fuzz::Verdict(Ask(query, file)) && !held) held = &query;  // a key of the file
  // A value cut to the caller's buffer: the cut is the same for every key,
  // so it is asked once, of a key the file holds.
  char value[2];
  if (held) GetProfileString(held->section, held->key, "", value, sizeof value, file);
  WriteProfileString("GAME", "gamespeed", "50", file);
  if (GetProfileInt("GAME", "gamespeed", 0, file) != 50) __builtin_trap();
  return 0;
}
