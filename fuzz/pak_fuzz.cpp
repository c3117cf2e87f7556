// Virtual-drive archives: mounting checks the directory and every record;
// then every item listed is looked up and loaded (packed ones through LZSS).
#include "Common/DataMgr/VirtualDrive.h"
#include "core/services/Memory.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A data name under the game folder, as defpak lists the archives.
  fuzz::WriteFile("data/test.pak", data, size);
  PakFile pak;
  if (!fuzz::Verdict(pak.pak_init("data\\test.pak"))) return 0;
  for (const PakListEntry& entry : pak.List()) {
    if (!entry.item) continue;
    PakFile::pak_setsection("");
    uint32_t length = 0;
    MemFree(pak.pak_load(entry.path.c_str(), &length));
    pak.pak_getsize(entry.path.c_str());
  }
  PakFile::pak_setsection("");
  return 0;
}
