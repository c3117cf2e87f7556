// The registry stores: any bytes as the machine-wide store, read through the
// calls the game makes (open, query, enumerate), then written to.
#include <cstring>

#include "fuzz/FuzzTarget.h"
#include "platform/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  fuzz::WriteFile("machine.reg", data, size);
  const RegHandle root = RegRootHandle(RegRoot::LocalMachine);
  for (const char* path : {"SOFTWARE\\Hollowmere\\Kavendar - Ardelon\\1.00.000\\Paths", "SOFTWARE", "software\\x"}) {
    RegHandle key = nullptr;
    if (!fuzz::Verdict(RegOpenKey(root, path, &key) == kRegSuccess)) continue;
    uint8_t value[64];
    char name[64];
    for (uint32_t index = 0;; ++index) {
      uint32_t nameSize = sizeof name, type = 0, valueSize = sizeof value;
      if (RegEnumValue(key, index, name, &nameSize, &type, value, &valueSize) == kRegNoMoreItems) break;
      if (index > 1000) break;
    }
    uint32_t type = 0, valueSize = sizeof value;
    RegQueryValue(key, "Install Dir", &type, value, &valueSize);
    valueSize = 2;  // too small: the size needed comes back
    RegQueryValue(key, "Graphics source", &type, value, &valueSize);
    RegSetValue(key, "Video Source", kRegSz, reinterpret_cast<const uint8_t*>("video"), 6);
    RegCloseKey(key);
  }
  return 0;
}
