// The resource layer: interface files (tables under scripts/, the play list,
// the interface pictures) found by name as loose files below the game folder
// or as entries of the ZIP archives (*.pak) of the graphics folder.
//
// InitResourcePaks indexes the archives at start-up; OpenResource never fails
// (an empty MemFile when nothing is found) and owns what it hands out in its
// cache until CloseResource: callers never delete the MemFile. An archive
// that cannot be opened, or whose entry cannot be read, is named in the log
// with the reason, once: what is missing is then missing without a word
// from the readers. The graphics
// folder is a trusted root; loose names are resolved under the game folder.
// The archive password ("archive_password" of system.cfg's System32) is never
// logged. Main thread only.
#pragma once

#include "core/shell/SystemConfig.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/DataMgr/MemFile.h"
#include "Common/DataMgr/ZipArchive.h"

// The result element of ListResources.
struct ResourceEntry {
  bool folder = false;    // the name ends with a slash
  std::string name;       // the lower-cased entry name
  std::string base;       // file name without folders and extension; empty for a folder
  std::string extension;  // with its dot; empty for a folder or a name without one
};

enum ResourceMode : int {
  kResourceArchivesOnly = 0,
  kResourceLooseOnly = 1,
  kResourceLooseFirst = 2,  // what every caller uses
  kResourceArchivesFirst = 3,
};

inline constexpr const char* kArchivePasswordKey = "archive_password";
inline constexpr const char* kDefaultArchivePassword = "quillmot";

struct ResourcePaks {
  std::vector<std::string> archives;              // full paths, in folder-list order
  std::vector<std::unique_ptr<ZipArchive>> open;  // the open archive of each path
  std::map<std::string, std::string> index;       // lower-cased entry name -> stored name
  std::map<std::string, std::unique_ptr<MemFile>> cache;  // exact requested name -> its file
  std::string password = kDefaultArchivePassword;
  ZipCallbacks callbacks;
  std::vector<std::string> collectedNames;  // filled by CollectEntryName during a listing
  ZipMemoryBuffer extractBuffer;            // filled by an extraction
  std::set<std::string> named;              // archives whose damage the log has told
};

extern ResourcePaks TheResourcePaks;

// Rebuilds the archive list and the index from the folder (the cache is kept).
void InitResourcePaks(const char* folder);
MemFile* OpenResource(const char* name, int mode);
void CloseResource(const char* name);
void CloseAllResources();
// The first archive that extracts the entry gives a new MemFile; null when none.
MemFile* OpenFromArchives(const char* name);
// The index entries from the folder entry prefix on, everything below it; an
// empty prefix appends every entry. True when the list is not empty.
bool ListResources(const char* prefix, std::vector<ResourceEntry>& list);
void ListArchive(const std::string& path, std::vector<std::string>& names);
// One entry into a new MemAlloc block (null for an entry of length 0).
bool ExtractToMemory(const std::string& archive, const std::string& entry, uint8_t*& bytes, uint32_t& size);

// The callbacks of the ZIP calls.
int SupplyPassword(char* buffer, int size, const char* prompt, const char* entry);
void CollectEntryName(const ZipEntryInfo& info);
void FreeExtractBuffer();
