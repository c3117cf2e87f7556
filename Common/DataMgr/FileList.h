// FileList: the files of a folder that match a mask ("graphics\*.pak").
//
// The folder part goes through the platform resolver; the mask matches
// without regard to case. Entries come back sorted by name, so that every
// "first archive wins" rule built on a list is the same on every run. Names
// are lower-cased code page 1251 texts without their folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FileListEntry {
  std::string name;       // lower-cased
  std::string base;       // without the extension
  std::string extension;  // from the last dot on, empty when none
  uint32_t attributes = 0;
};

inline constexpr uint32_t kAttrReadOnly = 0x01;
inline constexpr uint32_t kAttrHidden = 0x02;
inline constexpr uint32_t kAttrSystem = 0x04;
inline constexpr uint32_t kAttrFolder = 0x10;
inline constexpr uint32_t kAttrArchive = 0x20;

class FileList {
 public:
  FileList() = default;
  explicit FileList(const char* mask) { Enumerate(mask); }
  virtual ~FileList() = default;

  // The mask is a data name under the game folder; false when nothing matches.
  bool Enumerate(const char* mask);
  // The same under a trusted root folder (absolute, or relative to the game folder).
  bool EnumerateUnder(const std::string& root, const char* mask);

  const std::vector<FileListEntry>& Entries() const { return entries_; }
  size_t Count() const { return entries_.size(); }
  const FileListEntry& operator[](size_t i) const { return entries_[i]; }

 private:
  std::vector<FileListEntry> entries_;
};
