// Writes mapped-store files (.bpk) directly, in the layout MappedStore reads
// (docs/formats.md): the header, the values in entry order, the directory.
// For fixtures, damaged variants included, and the content builder. The
// picture-cache records of the interface have their own helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StoreEntry {
  std::string key;
  std::string value;
};

std::vector<uint8_t> BuildMappedStore(const std::vector<StoreEntry>& entries);
bool WriteMappedStore(const std::string& path, const std::vector<StoreEntry>& entries);

// The screen record: key 0x15, two floats (width, height).
StoreEntry StoreScreenRecord(float width, float height);
// A picture record: width, height, bits per pixel, then the pixel bytes.
StoreEntry StorePictureRecord(const std::string& name, uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                              const std::string& pixels);
