// The seeds are what the registry itself writes.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/FuzzTarget.h"
#include "fuzz/Seeds.h"
#include "platform/registry.h"

void fuzz::WriteSeeds(const SeedSink& seed) {
  using namespace platform;
  fuzz::Folder();  // the game folder the store is written in
  // A store left by an earlier run would otherwise add its own keys to the seed.
  std::filesystem::remove(RegistryFile(RegRoot::LocalMachine));
  RegHandle key = nullptr;
  RegCreateKey(RegRootHandle(RegRoot::LocalMachine), "SOFTWARE\\Hollowmere\\Kavendar - Ardelon\\1.00.000\\Paths",
               &key);
  const char* texts[][2] = {{"Install Dir", "."}, {"Graphics source", "graphics"}, {"Video Source", "video"}};
  // The size counts the terminating zero, so "." is stored as two bytes.
  for (auto& text : texts)
    RegSetValue(key, text[0], kRegSz, reinterpret_cast<const uint8_t*>(text[1]), std::strlen(text[1]) + 1);
  const uint8_t number[4] = {1, 2, 3, 4};
  RegSetValue(key, "Number", kRegDword, number, 4);
  // The length is given by hand because the data begins with a zero byte, where strlen would stop
  // at once.
  RegSetValue(key, "Binary", kRegBinary, reinterpret_cast<const uint8_t*>("\x00\x01\x02\x7F\xFF"), 5);
  RegCloseKey(key);
  // Binary mode keeps the store's bytes unchanged in the seed.
  std::ifstream in(RegistryFile(RegRoot::LocalMachine), std::ios::binary);
  seed("machine.reg", std::string(std::istreambuf_iterator<char>(in), {}));
}
