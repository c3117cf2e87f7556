// PakWriter: makes archives of the game's own virtual-drive format
// (Common/DataMgr/PakFormat.h) for the tests and the content builder.
//
// Sections are written in the order they are begun; inside a section the
// records follow in the order they are added, depth first. Items are stored
// plain or LZSS-packed. Every name is checked (1 to 29 characters, no
// backslash); the first error stops the writer and is kept in Error().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class PakPacking { Plain, Packed, Smaller };  // Smaller: packed only when that saves bytes

class PakWriter {
 public:
  // Starts a section; its root folder record bears the section's name.
  bool BeginSection(std::string_view name);
  // A directory entry with offset 0: a section that is never found.
  bool AddEmptySection(std::string_view name);
  bool BeginFolder(std::string_view name);
  bool EndFolder();
  bool AddItem(std::string_view name, const void* data, size_t size, PakPacking packing = PakPacking::Plain);
  bool AddItem(std::string_view name, std::string_view bytes, PakPacking packing = PakPacking::Plain) {
    return AddItem(name, bytes.data(), bytes.size(), packing);
  }
  // A record exactly as given (kind, level, packed bit, data), for archives
  // that only a test would make.
  bool AddRawRecord(std::string_view name, int8_t kind, uint8_t level, bool packed, const void* data, size_t size);

  std::vector<uint8_t> Bytes() const;
  bool Write(const std::string& path) const;
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  struct Section {
    std::string name;
    std::vector<uint8_t> records;
    bool empty = false;
  };
  bool Refuse(std::string why);
  bool CheckName(std::string_view name);
  bool AppendRecord(std::string_view name, int8_t kind, uint8_t levelAndPacking, const uint8_t* data, size_t size,
                    const uint8_t* prefix, size_t prefixSize);

  std::vector<Section> sections_;
  uint32_t depth_ = 0;  // level of the records added next, minus one
  std::string error_;
};

// Packs a folder: each sub-folder becomes a section, its files items and its
// sub-folders folders, in name order, a folder's files before its sub-folders. Files directly in the folder cannot be
// addressed and are an error. Disk names (UTF-8) become code page 1251.
bool PackFolder(const std::string& folder, PakWriter& writer, PakPacking packing, std::string& error);
