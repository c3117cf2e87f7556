// ZIP archives through the adapter: every entry listed is extracted, the
// encrypted ones with a password.
#include <cstdio>
#include <string>
#include <vector>

#include "Common/DataMgr/ZipArchive.h"
#include "core/services/Memory.h"
#include "fuzz/FuzzTarget.h"

namespace {

// Filled by the entry callback, which captures nothing; it outlives a call, so each input clears
// it first.
std::vector<std::string> gNames;

// Gives the password that the seed archive is written with, so its locked entry can be opened.
int Password(char* buffer, int size, const char*, const char*) {
  std::snprintf(buffer, static_cast<size_t>(size), "%s", "tern");
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteFile("graphics/test.pak", data, size);
  ZipArchive zip;
  if (!fuzz::Verdict(zip.Open(path))) return 0;
  gNames.clear();
  ZipCallbacks callbacks;
  callbacks.password = Password;
  callbacks.entry = [](const ZipEntryInfo& info) { gNames.emplace_back(info.name); };
  zip.List(callbacks);
  // Extraction starts only after List has returned, from copies of the names.
  for (const std::string& name : gNames) {
    ZipMemoryBuffer buffer;
    zip.Extract(name, callbacks, buffer, 1u << 20);
    // Freed on each pass, as the result of Extract is not looked at.
    MemFree(buffer.data);
  }
  return 0;
}
