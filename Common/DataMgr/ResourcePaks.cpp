/*
 * Finds files by name, loose or inside the archives, and keeps the results in a shared cache.
 * InitResourcePaks must run first: it sets the password and callbacks, opens the archives it finds
 * and fills the index from lower-cased names to stored ones. OpenResource can then go through
 * OpenFromArchives, which looks the name up in the index and has ExtractToMemory try the archives
 * in turn. Extraction and listing pass their results through fields of TheResourcePaks, so one
 * must end before the next begins.
 */
#include "Common/DataMgr/ResourcePaks.h"

#include <algorithm>
#include <cstring>

#include "Common/DataMgr/FileList.h"
#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "platform/cp1251.h"
#include "platform/files.h"
#include "platform/profile.h"

ResourcePaks TheResourcePaks;

namespace {

// The graphics folder comes from the installation, not from data: it is used
// as it is, absolute or below the game folder.
std::string TrustedRoot(const char* folder) {
  std::string root = folder ? folder : "";
  std::replace(root.begin(), root.end(), '\\', '/');
  if (!root.empty() && root.front() == '/') return root;
  if (!platform::IsRefusedName(root))
    if (auto resolved = platform::ResolveGamePath(root)) return *resolved;
  return platform::GameFolder() + "/" + root;
}

// For scripts/menu.txt the base is menu and the extension .txt; a key ending in a slash leaves an
// empty file part, hence an empty base and extension.
ResourceEntry MakeEntry(const std::string& key) {
  ResourceEntry entry;
  entry.name = key;
  entry.folder = !key.empty() && key.back() == '/';
  const size_t slash = key.find_last_of("/\\");
  const std::string file = slash == std::string::npos ? key : key.substr(slash + 1);
  const size_t dot = file.rfind('.');
  entry.base = dot == std::string::npos ? file : file.substr(0, dot);
  entry.extension = dot == std::string::npos ? std::string() : file.substr(dot);
  return entry;
}

// The open archive of a path of the archive list; null for another path,
// and for one that could not be opened (listed then tells it apart).
ZipArchive* OpenArchiveOf(const std::string& path, bool* listed = nullptr) {
  ResourcePaks& paks = TheResourcePaks;
  if (listed) *listed = false;
  // archives and open run in parallel by index; the second bound holds while InitResourcePaks has
  // added a path but not yet its archive.
  for (size_t i = 0; i < paks.archives.size() && i < paks.open.size(); ++i)
    if (paks.archives[i] == path) {
      if (listed) *listed = true;
      return paks.open[i].get();
    }
  return nullptr;
}

MemFile* NewLooseFile(const char* name) {
  auto* file = new MemFile();
  file->LoadFile(name);
  return file;
}

MemFile* ArchivesOrEmpty(const char* name) {
  MemFile* file = OpenFromArchives(name);
  return file ? file : new MemFile();
}

}  // namespace

// Copies at most size - 1 bytes and ends them with a zero: a 12-character password in a buffer of
// 8 is cut to 7.
int SupplyPassword(char* buffer, int size, const char* /*prompt*/, const char* /*entry*/) {
  if (!buffer || size <= 0) return 0;
  const std::string& password = TheResourcePaks.password;
  const size_t n = std::min(password.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, password.data(), n);
  buffer[n] = 0;
  return 0;
}

void CollectEntryName(const ZipEntryInfo& info) {
  if (info.name) TheResourcePaks.collectedNames.emplace_back(info.name);
}

void FreeExtractBuffer() {
  ZipMemoryBuffer& buffer = TheResourcePaks.extractBuffer;
  if (buffer.data) MemFree(buffer.data);
  buffer = {};
}

// The entry callback can only append to the shared collectedNames, so that list is emptied before
// and after and handed over as a copy.
void ListArchive(const std::string& path, std::vector<std::string>& names) {
  ResourcePaks& paks = TheResourcePaks;
  paks.collectedNames.clear();
  bool listed = false;
  if (ZipArchive* zip = OpenArchiveOf(path, &listed)) zip->List(paks.callbacks);
  else if (!listed) ZipListEntries(path, paks.callbacks);  // one of the list failed once already
  names = paks.collectedNames;
  paks.collectedNames.clear();
}

void InitResourcePaks(const char* folder) {
  ResourcePaks& paks = TheResourcePaks;
  paks.password = platform::GetProfileString(kSystemSection, kArchivePasswordKey, kDefaultArchivePassword,
                                             kSystemConfigFile);
  paks.callbacks.password = SupplyPassword;
  paks.callbacks.entry = CollectEntryName;
  const std::string root = TrustedRoot(folder);
  FileList list;
  list.EnumerateUnder(root, "*.pak");
  paks.archives.clear();
  paks.open.clear();
  paks.index.clear();
  paks.named.clear();
  for (const FileListEntry& file : list.Entries()) {
    if ((file.attributes & kAttrFolder) || file.extension != ".pak") continue;
    auto path = platform::ResolvePath(root, file.name);
    if (!path) continue;
    paks.archives.push_back(*path);
    auto zip = std::make_unique<ZipArchive>();
    std::string why;
    if (!zip->Open(*path, &why)) {
      // Whatever the interface wanted of it is missing now: the log says why.
      LogPrintf("InitResourcePaks(): cannot open [%s]: %s; nothing in it is found\n", path->c_str(), why.c_str());
      // Marks the archive as already logged; the null pushed next keeps open aligned with
      // archives.
      paks.named.insert(*path);
      paks.open.push_back(nullptr);
      continue;
    }
    // Stored before the listing, so that ListArchive finds this open archive instead of going by
    // its path.
    paks.open.push_back(std::move(zip));
    std::vector<std::string> names;
    ListArchive(*path, names);
    // When two archives hold the same name, the later spelling replaces the earlier one in the
    // index.
    for (const std::string& name : names) paks.index[platform::Cp1251LowerText(name)] = name;
  }
}

bool ExtractToMemory(const std::string& archive, const std::string& entry, uint8_t*& bytes, uint32_t& size) {
  ResourcePaks& paks = TheResourcePaks;
  bytes = nullptr;
  size = 0;
  FreeExtractBuffer();
  bool listed = false;
  ZipArchive* zip = OpenArchiveOf(archive, &listed);
  if (!zip && listed) return false;  // it could not be opened, and the log has said so
  std::string why;
  const ZipResult result = zip ? zip->Extract(entry, paks.callbacks, paks.extractBuffer, kZipMaxEntryBytes, &why)
                               : ZipUnzipToMemory(archive, entry, paks.callbacks, paks.extractBuffer);
  if (result == ZipResult::TooLarge)
    LogPrintf("ExtractToMemory(): [%s] entry larger than %lu bytes refused\n", archive.c_str(),
              static_cast<unsigned long>(kZipMaxEntryBytes));
  if (result == ZipResult::Failed && !why.empty() && paks.named.insert(archive).second)
    LogPrintf("ExtractToMemory(): [%s] %s cannot be read: %s; later failures of this archive are not logged\n",
              archive.c_str(), entry.c_str(), why.c_str());
  if (result != ZipResult::Ok) return false;
  // The extracted block is a MemAlloc block already: hand it over instead of copying.
  size = static_cast<uint32_t>(paks.extractBuffer.length);
  bytes = paks.extractBuffer.data;
  // Emptied by hand so that the next FreeExtractBuffer does not free the block the caller now
  // owns.
  paks.extractBuffer = {};
  FreeExtractBuffer();
  return true;
}

// The index only says that some archive listed the entry; the archives are tried in list order,
// and one that fails to extract it is passed over for the next. An entry of length 0 ends the
// search with an empty MemFile, as Adopt refuses it.
MemFile* OpenFromArchives(const char* name) {
  ResourcePaks& paks = TheResourcePaks;
  auto found = paks.index.find(platform::Cp1251LowerText(name ? name : ""));
  if (found == paks.index.end()) return nullptr;
  for (const std::string& archive : paks.archives) {
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (!ExtractToMemory(archive, found->second, bytes, size)) continue;
    auto* file = new MemFile();
    file->Adopt(bytes, size, found->second.c_str());
    return file;
  }
  return nullptr;
}

// The cache is asked first and without regard to mode: once a name is cached, even as an empty
// MemFile for a miss, later calls get the same object until it is closed. The key is the exact
// spelling, so two spellings of a name give two objects.
MemFile* OpenResource(const char* name, int mode) {
  ResourcePaks& paks = TheResourcePaks;
  const std::string key = name ? name : "";
  auto cached = paks.cache.find(key);
  if (cached != paks.cache.end()) return cached->second.get();
  MemFile* file = nullptr;
  switch (mode) {
    case kResourceArchivesOnly:
      file = ArchivesOrEmpty(key.c_str());
      break;
    case kResourceLooseOnly:
      file = NewLooseFile(key.c_str());
      break;
    case kResourceLooseFirst:
      file = NewLooseFile(key.c_str());
      // A loose file that is missing and one of 0 bytes look alike here, so both fall through to
      // the archives.
      if (file->size == 0) {
        delete file;
        file = ArchivesOrEmpty(key.c_str());
      }
      break;
    case kResourceArchivesFirst:
      file = OpenFromArchives(key.c_str());
      if (!file) file = NewLooseFile(key.c_str());
      break;
    default:
      file = new MemFile();
      break;
  }
  paks.cache[key].reset(file);
  return file;
}

void CloseResource(const char* name) { TheResourcePaks.cache.erase(name ? name : ""); }

void CloseAllResources() { TheResourcePaks.cache.clear(); }

bool ListResources(const char* prefix, std::vector<ResourceEntry>& list) {
  const ResourcePaks& paks = TheResourcePaks;
  if (!prefix || !*prefix) {
    for (const auto& [key, stored] : paks.index) list.push_back(MakeEntry(key));
    return !list.empty();
  }
  const std::string folder = platform::Cp1251LowerText(prefix);
  list.clear();
  // Names sharing a prefix lie together in the sorted map, so the walk can stop at the first other
  // name. It starts at the prefix itself: scripts/ must be an index entry, or nothing is listed.
  for (auto it = paks.index.find(folder); it != paks.index.end(); ++it) {
    if (it->first.compare(0, folder.size(), folder) != 0) break;
    list.push_back(MakeEntry(it->first));
  }
  return !list.empty();
}
