// FileList: the entries (files and folders) of one folder that match a
// pattern, for the installation worker. The pattern is a folder path and a
// mask ("<folder>/*.*"); "*.*" matches every name, other masks match without
// regard to case. Entries come in the order the folder is read, "." and ".."
// included. Nothing is followed: a symbolic link is reported as what it is,
// never as the folder or file it points to. The folder path is the caller's
// (a path on disk, not a data name).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace patcher {

// Attribute bits of an entry.
inline constexpr uint32_t kAttributeReadOnly = 1;  // the owner may not write it
inline constexpr uint32_t kAttributeHidden = 2;    // a name starting with a dot (not "." and "..")
inline constexpr uint32_t kAttributeSystem = 4;    // neither a plain file nor a folder: a link, device, pipe, socket
inline constexpr uint32_t kAttributeFolder = 16;
inline constexpr uint32_t kAttributeArchive = 32;  // a plain file

struct FileListEntry {
  std::string name;       // code page 1251, lower case, no folder
  std::string base;       // the name up to its last dot
  std::string extension;  // from the last dot on, empty when none
  uint32_t attributes = 0;
  std::string diskName;   // the name as the folder holds it (UTF-8, its own case)
};

class FileList {
 public:
  virtual ~FileList() = default;

  // Empties the list, then lists the matches of the pattern; false when
  // nothing matches (or the folder cannot be read), the list staying empty.
  bool Scan(const std::string& pattern);

  const std::vector<FileListEntry>& Entries() const { return entries_; }
  size_t Count() const { return entries_.size(); }
  const FileListEntry& operator[](size_t i) const { return entries_[i]; }

 private:
  std::vector<FileListEntry> entries_;
};

}  // namespace patcher
