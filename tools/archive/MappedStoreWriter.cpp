/*
 * Turns key and value entries into one byte image and can pass it on to an atomic file write.
 * BuildMappedStore gathers the values and the directory side by side in a single pass, then joins
 * them behind one leading word; WriteMappedStore adds only the file write. The two record helpers
 * shape an entry for that input and write nothing themselves.
 */
#include "tools/archive/MappedStoreWriter.h"

#include <cstring>

#include "Common/DataMgr/MappedStore.h"
#include "platform/atomic_file.h"

namespace {

void AppendWord(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

}  // namespace

std::vector<uint8_t> BuildMappedStore(const std::vector<StoreEntry>& entries) {
  std::string values, directory;
  // Offsets count from the start of the image: after a first value of 8 bytes the second begins at
  // kStoreHeaderSize + 8.
  uint32_t offset = kStoreHeaderSize;
  for (const StoreEntry& entry : entries) {
    values += entry.value;
    AppendWord(directory, offset);
    AppendWord(directory, static_cast<uint32_t>(entry.value.size()));
    AppendWord(directory, static_cast<uint32_t>(entry.key.size()));
    directory += entry.key;
    offset += static_cast<uint32_t>(entry.value.size());
  }
  std::string out;
  // After the loop offset is the end of the last value, which is where the directory starts.
  AppendWord(out, entries.empty() ? 0 : offset);
  out += values;
  out += directory;
  return std::vector<uint8_t>(out.begin(), out.end());
}

bool WriteMappedStore(const std::string& path, const std::vector<StoreEntry>& entries) {
  const std::vector<uint8_t> bytes = BuildMappedStore(entries);
  return platform::WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()));
}

StoreEntry StoreScreenRecord(float width, float height) {
  StoreEntry entry{std::string(1, '\x15'), std::string(8, '\0')};
  std::memcpy(entry.value.data(), &width, 4);
  std::memcpy(entry.value.data() + 4, &height, 4);
  return entry;
}

StoreEntry StorePictureRecord(const std::string& name, uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                              const std::string& pixels) {
  StoreEntry entry{name, {}};
  AppendWord(entry.value, width);
  AppendWord(entry.value, height);
  AppendWord(entry.value, bitsPerPixel);
  entry.value += pixels;
  return entry;
}
