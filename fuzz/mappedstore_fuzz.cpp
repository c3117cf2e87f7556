// Mapped stores: opening any file, reading every record, replacing the
// values with shorter, longer and same-length ones and adding one, closing;
// the store the last close left must open again with every record.
#include <vector>

#include "Common/DataMgr/MappedStore.h"
#include "core/services/Memory.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile("Rsm/bitmaps.bpk", data, size);
  MappedStore store;
  if (!fuzz::Verdict(store.Open("Rsm\\bitmaps.bpk"))) return 0;
  std::vector<std::string> keys;
  for (uint32_t i = 0; i < store.Directory().Count(); ++i) {
    MappedStoreRecord record{};
    store.Directory().Get(i, &record);
    keys.emplace_back(reinterpret_cast<const char*>(record.key), record.keyLength);
  }
  uint32_t change = 0;
  for (const std::string& key : keys) {
    void* value = nullptr;
    uint32_t length = 0;
    if (!store.Get(key.data(), static_cast<uint32_t>(key.size()), value, length)) continue;
    const uint32_t lengths[] = {length / 2, length + 7, length};
    const std::vector<uint8_t> replacement(lengths[change++ % 3], 0x5A);
    store.Put(key.data(), static_cast<uint32_t>(key.size()), replacement.data(),
              static_cast<uint32_t>(replacement.size()));
    MemFree(value);
  }
  store.Put("new key", 7, "new value", 9);
  const uint32_t records = store.Directory().Count();
  store.Close();
  if (!store.Open("Rsm\\bitmaps.bpk") || store.Directory().Count() != records) __builtin_trap();
  store.Close();
  return 0;
}
