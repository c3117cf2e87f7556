/*
 * Lists one folder by splitting the pattern into folder and mask, reading the folder once and
 * testing each lower-case name against the mask. Each entry keeps two names: the converted one for
 * comparing and the disk name for building paths.
 */
#include "patcher/FileList.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include "platform/cp1251.h"

namespace patcher {
namespace {

constexpr char kEveryName[] = "*.*";

uint32_t AttributesOf(const std::string& path, const std::string& diskName) {
  struct stat st;
  // An entry that cannot be examined is still listed, with no attribute bits, so tests for a
  // folder or a plain file both fail on it.
  if (lstat(path.c_str(), &st) != 0) return 0;
  uint32_t attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= kAttributeFolder;
  else if (S_ISREG(st.st_mode)) attributes |= kAttributeArchive;
  else attributes |= kAttributeSystem;
  if (!(st.st_mode & S_IWUSR)) attributes |= kAttributeReadOnly;
  if (diskName[0] == '.' && diskName != "." && diskName != "..") attributes |= kAttributeHidden;
  return attributes;
}

FileListEntry MakeEntry(const std::string& folder, const std::string& diskName) {
  FileListEntry entry;
  entry.diskName = diskName;
  entry.name = platform::Cp1251LowerText(platform::Utf8ToCp1251(diskName));
  // The dot belongs to the extension: "a.b.so" gives "a.b" and ".so", while "rsm" gives "rsm" and
  // an empty extension.
  const size_t dot = entry.name.rfind('.');
  entry.base = dot == std::string::npos ? entry.name : entry.name.substr(0, dot);
  entry.extension = dot == std::string::npos ? std::string() : entry.name.substr(dot);
  entry.attributes = AttributesOf(folder + "/" + diskName, diskName);
  return entry;
}

}  // namespace

bool FileList::Scan(const std::string& pattern) {
  entries_.clear();
  const size_t cut = pattern.rfind('/');
  const std::string folder = cut == std::string::npos ? "." : pattern.substr(0, cut == 0 ? 1 : cut);
  const std::string mask = platform::Cp1251LowerText(cut == std::string::npos ? pattern : pattern.substr(cut + 1));
  if (mask.empty()) return false;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  while (dirent* found = readdir(dir)) {
    const std::string diskName = found->d_name;
    FileListEntry entry = MakeEntry(folder, diskName);
    // "*.*" is compared as text because fnmatch would demand a dot and miss a name like "rsm".
    // With FNM_PERIOD, a mask such as "*.so" does not match a name that starts with a dot.
    if (mask == kEveryName || fnmatch(mask.c_str(), entry.name.c_str(), FNM_PERIOD) == 0)
      entries_.push_back(std::move(entry));
  }
  closedir(dir);
  return !entries_.empty();
}

}  // namespace patcher
