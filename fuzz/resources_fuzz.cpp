// The resource index over a graphics folder holding the input as an archive:
// indexing, listing, opening every entry by name (loose files first, as the
// interface asks), and closing.
#include <vector>

#include "Common/DataMgr/ResourcePaks.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile("graphics/interface.pak", data, size);
  InitResourcePaks((fuzz::Folder() + "/graphics").c_str());
  std::vector<ResourceEntry> entries;
  ListResources("", entries);
  fuzz::Verdict(!entries.empty());
  for (const ResourceEntry& entry : entries) OpenResource(entry.name.c_str(), kResourceLooseFirst);
  OpenResource("scripts/missing.txt", kResourceLooseFirst);
  CloseAllResources();
  return 0;
}
