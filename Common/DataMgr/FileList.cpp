/*
 * Lists one folder's entries that match a mask. EnumerateUnder splits the mask into folder and
 * pattern, resolves the folder, and has MakeEntry describe each match before the result is sorted.
 * Disk names are converted from UTF-8 to code page 1251 and lower-cased, both for matching and for
 * the stored name.
 */
#include "Common/DataMgr/FileList.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/cp1251.h"
#include "platform/files.h"

namespace {

FileListEntry MakeEntry(const std::string& folder, const char* diskName) {
  FileListEntry entry;
  entry.name = platform::Cp1251LowerText(platform::Utf8ToCp1251(diskName));
  // Only the last dot splits: "a.b.pak" gives base "a.b" and extension ".pak".
  size_t dot = entry.name.rfind('.');
  entry.base = dot == std::string::npos ? entry.name : entry.name.substr(0, dot);
  entry.extension = dot == std::string::npos ? std::string() : entry.name.substr(dot);
  struct stat st;
  // Needs the name as it is on disk, since the lower-cased one may not exist there. If stat fails,
  // the entry stays in the list without these attributes.
  if (stat((folder + "/" + diskName).c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) entry.attributes |= kAttrFolder;
    else entry.attributes |= kAttrArchive;
    if (!(st.st_mode & S_IWUSR)) entry.attributes |= kAttrReadOnly;
  }
  if (diskName[0] == '.') entry.attributes |= kAttrHidden;
  return entry;
}

}  // namespace

bool FileList::Enumerate(const char* mask) { return EnumerateUnder(platform::GameFolder(), mask); }

bool FileList::EnumerateUnder(const std::string& root, const char* mask) {
  // Cleared first, so a failed call leaves an empty list instead of the previous result.
  entries_.clear();
  std::string text = mask ? mask : "";
  size_t cut = text.find_last_of("/\\");
  std::string folderName = cut == std::string::npos ? "" : text.substr(0, cut);
  std::string pattern = platform::Cp1251LowerText(cut == std::string::npos ? text : text.substr(cut + 1));
  if (pattern == "*.*") pattern = "*";  // as on the system, "*.*" also matches names without a dot
  auto folder = platform::ResolvePath(root, folderName);
  // A mask that ends in a slash has an empty pattern and finds nothing.
  if (!folder || pattern.empty()) return false;
  DIR* dir = opendir(folder->c_str());
  if (!dir) return false;
  while (dirent* found = readdir(dir)) {
    std::string name = found->d_name;
    if (name == "." || name == "..") continue;
    // Without flags, fnmatch lets "*" match a leading dot too, so hidden files are listed.
    if (fnmatch(pattern.c_str(), platform::Cp1251LowerText(platform::Utf8ToCp1251(name)).c_str(), 0) == 0)
      entries_.push_back(MakeEntry(*folder, found->d_name));
  }
  closedir(dir);
  std::sort(entries_.begin(), entries_.end(),
            [](const FileListEntry& a, const FileListEntry& b) { return a.name < b.name; });
  return !entries_.empty();
}
