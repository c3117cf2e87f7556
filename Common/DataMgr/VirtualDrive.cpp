/*
 * Serves game files by name out of mounted archives. Mounting reads and checks an archive's
 * section list and record headers once, in pak_init, so later lookups run in memory and touch the
 * file only for an item's data. VirtualDriveSpace asks its archives in mount order, and the first
 * that delivers wins. Every access starts with pak_getoffset, which leaves the found record's size
 * in itemSize and its packed flag in gPacked; both must be used before the next lookup. The
 * current section is shared by all archives.
 */
#include "Common/DataMgr/VirtualDrive.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string_view>

#include "Common/DataMgr/Lzss.h"
#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "platform/files.h"
#include "platform/text.h"

VirtualDriveSpace* TheDriveSpace = nullptr;

namespace {

// Shared by every archive, as lookups and loads run one at a time.
std::string gCurrentSection;
bool gPacked = false;

// Only A to Z are folded; bytes above 0x7F, such as Cyrillic letters in code page 1251, must match
// exactly.
unsigned char AsciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// A stored name (terminated inside its field, checked at mount) against a path component.
bool NameEquals(const char* stored, std::string_view component) {
  size_t n = strnlen(stored, kPakNameSize);
  if (n != component.size()) return false;
  for (size_t i = 0; i < n; ++i)
    if (AsciiLower(stored[i]) != AsciiLower(component[i])) return false;
  return true;
}

bool Terminated(const char* name) { return std::memchr(name, 0, kPakNameSize) != nullptr; }

uint32_t Level(const PakRecord& record) { return record.levelAndPacking & kPakLevelMask; }
bool IsItem(const PakRecord& record) { return record.kind == kPakItemKind; }
bool IsPacked(const PakRecord& record) { return record.levelAndPacking & kPakPackedBit; }
unsigned long Ul(uint64_t v) { return static_cast<unsigned long>(v); }

}  // namespace

const std::string& PakCurrentSection() { return gCurrentSection; }
bool PakLastLookupPacked() { return gPacked; }

// ---- PakFile: opening ----

bool PakFile::Fail(const char* why) {
  LogPrintf("pak_init() : [%s] %s\n", path_.c_str(), why);
  pak_close();
  return false;
}

bool PakFile::pak_init(const char* path) {
  pak_close();
  // Mounting one more archive also drops the section set for those already mounted.
  gCurrentSection.clear();
  path_ = path ? path : "";
  auto resolved = platform::ResolveGamePath(path_);
  file = resolved ? std::fopen(resolved->c_str(), "rb") : nullptr;
  if (!file) {
    LogPrintf("pak_init() : cant open pakfile %s\n", path_.c_str());
    return false;
  }
  struct stat st;
  fileLength_ = fstat(fileno(file), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  if (std::fread(&header, sizeof header, 1, file) != 1) {
    LogPrintf("pak_init() : [%s] corrupted pakfile\n", path_.c_str());
    pak_close();
    return false;
  }
  return ReadDirectory() && ReadRecords();
}

bool PakFile::ReadDirectory() {
  const uint32_t n = header.sectionCount;
  // The bound comes first because the count from the file sizes the allocation and later indexes
  // records, which pak_close walks up to kPakMaxSections.
  if (n > kPakMaxSections) {
    LogPrintf("pak_init() : [%s] %lu sections, more than %lu\n", path_.c_str(), Ul(n), Ul(kPakMaxSections));
    pak_close();
    return false;
  }
  sections = static_cast<PakSectionEntry*>(MemAlloc(size_t(n) * sizeof(PakSectionEntry)));
  if (!sections) {
    LogPrintf("pak_init() not enough memory for base directory . size reported - [%lu]entries\n", Ul(n));
    pak_close();
    return false;
  }
  if (n == 0 || std::fread(sections, sizeof(PakSectionEntry), n, file) != n) {
    LogPrintf("pak_init() can't read base directory\n");
    pak_close();
    return false;
  }
  // With 3 sections the directory ends at 15 + 3 * 34 = 117, so an offset must be 0 or at least
  // 117, with 36 bytes left for a first record.
  const uint64_t directoryEnd = sizeof(PakHeader) + uint64_t(n) * sizeof(PakSectionEntry);
  for (uint32_t s = 0; s < n; ++s) {
    if (!Terminated(sections[s].name)) return Fail("section name without terminator");
    const uint64_t at = sections[s].offset;
    if (at != 0 && (at < directoryEnd || at + kPakRecordSize > fileLength_))
      return Fail("section offset outside the records");
  }
  return true;
}

// The minimum of 36 bytes keeps the scan in ReadSectionRecords moving forward, and 40 for a packed
// item keeps the subtraction in pak_load from wrapping. The end is computed in 64 bits and must
// also fit 32, as lookups add up offsets in uint32_t.
bool PakFile::CheckRecord(const PakRecord& record, uint64_t at) {
  if (!Terminated(record.name)) {
    LogPrintf("pak_init() : [%s] record at %lu has a name without terminator\n", path_.c_str(), Ul(at));
    return false;
  }
  const uint32_t minimum = IsItem(record) && IsPacked(record) ? kPakPackedRecordMin : kPakRecordSize;
  if (record.size < minimum) {
    LogPrintf("pak_init() : [%s] record at %lu is %lu bytes, below its minimum of %lu\n", path_.c_str(), Ul(at),
              Ul(record.size), Ul(minimum));
    return false;
  }
  if (at + record.size > fileLength_ || at + record.size > UINT32_MAX) {
    LogPrintf("pak_init() : [%s] record at %lu runs past the end of the file\n", path_.c_str(), Ul(at));
    return false;
  }
  return true;
}

// Every record header from the section's start to the end of the file (the
// records of later sections included): a lookup stops at the first record of
// a lower level, so it never leaves its section.
bool PakFile::ReadSectionRecords(uint32_t s) {
  std::vector<PakRecord> list;
  uint64_t at = sections[s].offset;
  // Fewer than 36 bytes at the end are ignored. A failed read ends the list and keeps the records
  // before it, while a record that fails its check refuses the archive.
  while (at + kPakRecordSize <= fileLength_) {
    PakRecord record;
    if (std::fseek(file, static_cast<long>(at), SEEK_SET) != 0 || std::fread(&record, sizeof record, 1, file) != 1)
      break;
    if (!CheckRecord(record, at)) return false;
    list.push_back(record);
    at += record.size;
  }
  if (list.empty()) {
    LogPrintf("pak_init() : [%s] can't read the first record of section %s\n", path_.c_str(), sections[s].name);
    return false;
  }
  records[s] = static_cast<PakRecord*>(MemAlloc(list.size() * sizeof(PakRecord)));
  if (!records[s]) {
    LogPrintf("pak_init() : [%s] not enough memory for %lu records\n", path_.c_str(), Ul(list.size()));
    return false;
  }
  std::memcpy(records[s], list.data(), list.size() * sizeof(PakRecord));
  recordCounts[s] = static_cast<uint32_t>(list.size());
  return true;
}

bool PakFile::ReadRecords() {
  for (uint32_t s = 0; s < header.sectionCount; ++s) {
    // An empty section keeps null records; pak_getoffset turns it away by its offset before it
    // would read them.
    if (sections[s].offset == 0) continue;
    if (!ReadSectionRecords(s)) {
      pak_close();
      return false;
    }
  }
  return true;
}

// Can run on a half-opened or closed archive, as it clears each pointer it frees. The header keeps
// its old section count, so pak_getoffset and List test file first.
void PakFile::pak_close() {
  for (uint32_t s = 0; s < kPakMaxSections; ++s) {
    MemFree(records[s]);
    records[s] = nullptr;
    recordCounts[s] = 0;
  }
  MemFree(sections);
  sections = nullptr;
  if (file) std::fclose(file);
  file = nullptr;
  itemSize = 0;
}

void PakFile::pak_setsection(const char* text) {
  if (text && *text) gCurrentSection = text;
  else gCurrentSection.clear();
}

// ---- PakFile: lookup ----

uint32_t PakFile::pak_getoffset(const char* item) {
  // Zero means not found, which no record can have as its offset: the header and one section entry
  // already take 49 bytes. Both results are reset first, so a failed lookup leaves no size of an
  // earlier one.
  itemSize = 0;
  gPacked = false;
  if (!file || !item) return 0;
  const std::string path = gCurrentSection.empty() ? std::string(item) : gCurrentSection + "\\" + item;
  if (path.size() > kPakMaxPath) {
    LogPrintf("pak_getoffset(): [%s] path of %lu characters is longer than %lu\n", path_.c_str(), Ul(path.size()),
              Ul(kPakMaxPath));
    return 0;
  }
  // Runs of backslashes count as one; a leading one is ignored.
  const auto parts = platform::SplitList(path, "\\");
  if (parts.empty()) return 0;
  // The first component is matched twice: here against the section list, then as the name of the
  // section's record at depth 0.
  uint32_t s = 0;
  while (s < header.sectionCount && !NameEquals(sections[s].name, parts[0])) ++s;
  if (s == header.sectionCount) return 0;
  lastSection = sections[s];
  if (sections[s].offset == 0) return 0;

  const PakRecord* list = records[s];
  const uint32_t count = recordCounts[s];
  uint32_t offset = sections[s].offset;
  uint32_t at = 0;
  uint32_t depth = 0;
  // A component names a record at its own depth: a deeper record of the same
  // name (an item of a sub-folder listed earlier) is passed over.
  for (size_t p = 0; p < parts.size(); ++p, ++depth) {
    while (Level(list[at]) != depth || !NameEquals(list[at].name, parts[p])) {
      // Say a section at 49 holds gfx (level 0, 36 bytes), ui (level 1, 36), a.tga (level 2, 136)
      // and b.tga (level 1). For gfx\b.tga the sizes of the first three are added, giving 49 + 36
      // + 36 + 136 = 257.
      offset += list[at].size;
      if (++at >= count) return 0;
      lastRecord = list[at];
      // A shallower record means the folder just entered has ended without the name.
      if (depth > Level(list[at])) return 0;
    }
  }
  lastRecord = list[at];
  if (!IsItem(list[at])) {
    LogPrintf("pak_getoffset(): can't get offset of section\n");
    return 0;
  }
  itemSize = list[at].size;
  gPacked = IsPacked(list[at]);
  return offset;
}

// The number is the record's size field, head included and still packed: 100 stored bytes give
// 136.
uint32_t PakFile::pak_getsize(const char* item) { return pak_getoffset(item) ? itemSize : 0; }

// ---- PakFile: loading ----

void* PakFile::pak_load(const char* item, uint32_t* length) {
  const uint32_t offset = pak_getoffset(item);
  if (!offset) return nullptr;
  const uint32_t size = itemSize;
  if (std::fseek(file, static_cast<long>(offset) + kPakRecordSize, SEEK_SET) != 0) return nullptr;
  // A packed record of 140 bytes is a 36-byte head, the 4-byte unpacked length and 100 bytes of
  // stream, so 100 is passed on.
  if (gPacked) return lzss_unpack(file, size - kPakPackedRecordMin, length);

  // Asking for the whole record size gives even an item without data a block, so Load does not
  // take it for missing.
  void* buffer = MemAlloc(size);
  if (!buffer) {
    LogPrintf("pak_load(): cannot allocate %lu bytes\n", Ul(size));
    return nullptr;
  }
  itemSize = size - kPakRecordSize;
  if (std::fread(buffer, 1, itemSize, file) != itemSize) {
    LogPrintf("pak_load(): can't read item. len==%lu\n", Ul(itemSize));
    MemFree(buffer);
    return nullptr;
  }
  if (length) *length = itemSize;
  return buffer;
}

void* PakFile::lzss_unpack(FILE* stream, uint32_t packedLength, uint32_t* length) {
  uint32_t unpacked = 0;
  if (std::fread(&unpacked, sizeof unpacked, 1, stream) != 1) {
    LogPrintf("lzss_unpack(): [%s] can't read the unpacked length\n", path_.c_str());
    return nullptr;
  }
  // The length comes from the file and is bounded before it sizes an allocation, by
  // LzssMaxUnpacked for this stream and by the limit for one item.
  if (unpacked > LzssMaxUnpacked(packedLength) || unpacked > kPakMaxItemBytes) {
    LogPrintf("lzss_unpack(): [%s] unpacked length %lu is absurd for %lu packed bytes\n", path_.c_str(),
              Ul(unpacked), Ul(packedLength));
    return nullptr;
  }
  std::unique_ptr<uint8_t[]> packed(new uint8_t[packedLength ? packedLength : 1]);
  if (std::fread(packed.get(), 1, packedLength, stream) != packedLength) {
    LogPrintf("lzss_unpack(): [%s] can't read %lu packed bytes\n", path_.c_str(), Ul(packedLength));
    return nullptr;
  }
  auto* out = static_cast<uint8_t*>(MemAlloc(unpacked));
  if (!out) return nullptr;
  const LzssResult result = LzssDecode(packed.get(), packedLength, out, unpacked);
  if (result.overrun || result.produced != unpacked) {
    if (result.overrun)
      LogPrintf("lzss_unpack(): [%s] stream runs past its length of %lu bytes\n", path_.c_str(), Ul(unpacked));
    else
      LogPrintf("lzss_unpack(): [%s] stream ends after %lu of %lu bytes\n", path_.c_str(), Ul(result.produced),
                Ul(unpacked));
    MemFree(out);
    return nullptr;
  }
  if (length) *length = unpacked;
  return out;
}

// Hands out the archive's own FILE, placed at the item's data: the caller must not close it, and
// the next load from this archive moves it. For a packed item it starts at the unpacked length,
// not at plain bytes.
FILE* PakFile::pak_openstream(const char* item) {
  const uint32_t offset = pak_getoffset(item);
  if (!offset) return nullptr;
  if (std::fseek(file, static_cast<long>(offset) + kPakRecordSize, SEEK_SET) != 0) {
    LogPrintf("pak_openstream(): item placed somewhere outside pakdata [%s]\n", item);
    return nullptr;
  }
  return file;
}

std::vector<PakListEntry> PakFile::List() const {
  std::vector<PakListEntry> out;
  if (!file) return out;
  for (uint32_t s = 0; s < header.sectionCount; ++s) {
    if (!sections[s].offset) continue;
    std::vector<std::string> folders;
    uint32_t offset = sections[s].offset;
    // The records run on into later sections, so the walk ends at the next one of level 0.
    for (uint32_t i = 0; i < recordCounts[s] && (i == 0 || Level(records[s][i]) > 0); ++i) {
      const PakRecord& record = records[s][i];
      folders.resize(Level(record));
      std::string path;
      for (const std::string& folder : folders) path += folder + "\\";
      path += record.name;
      out.push_back({path, IsItem(record), IsItem(record) && IsPacked(record), offset, record.size});
      folders.push_back(record.name);
      offset += record.size;
    }
  }
  return out;
}

// ---- VirtualDriveSpace ----

VirtualDriveSpace::VirtualDriveSpace() { LogPrintf("Initializing virtual drive space...\n"); }

VirtualDriveSpace::~VirtualDriveSpace() {
  while (count_ > 0) {
    PakFile* pak = slots_[--count_];
    slots_[count_] = nullptr;
    pak->pak_close();
    delete pak;
  }
  LogPrintf("Destroying virtal drive space..\n\n");
}

bool VirtualDriveSpace::Mount(const char* path) {
  const char* name = path ? path : "";
  if (count_ >= static_cast<int32_t>(kPakMaxArchives)) {
    LogPrintf("VirtualDriveSpace::Mount(): no free slot for [%s], at most %lu archives\n", name,
              Ul(kPakMaxArchives));
    return false;
  }
  auto* pak = new PakFile;
  pak->pak_init(name);
  if (!pak->pak_isopen()) {
    pak->pak_close();
    delete pak;
    return false;
  }
  // The slot is taken only on success, so the slots below count_ are all filled and the loops need
  // no null test.
  slots_[count_++] = pak;
  LogPrintf("Mapping [%s] as virtual drive\n", name);
  return true;
}

void VirtualDriveSpace::SetSection(const char* text) {
  for (int32_t i = 0; i < count_; ++i) slots_[i]->pak_setsection(text);
}

void* VirtualDriveSpace::Load(const char* item) {
  uint32_t length = 0;
  return Load(item, length);
}

void* VirtualDriveSpace::Load(const char* item, uint32_t& length) {
  length = 0;
  // An archive that has the item but cannot load it does not end the search.
  for (int32_t i = 0; i < count_; ++i)
    if (void* data = slots_[i]->pak_load(item, &length)) return data;
  return nullptr;
}

uint32_t VirtualDriveSpace::Locate(const char* item) {
  for (int32_t i = 0; i < count_; ++i)
    if (uint32_t offset = slots_[i]->pak_getoffset(item)) return offset;
  LogPrintf("Unable to locate [%s]\n", item ? item : "");
  return 0;
}

uint32_t VirtualDriveSpace::GetItemSize(const char* item) {
  for (int32_t i = 0; i < count_; ++i)
    if (uint32_t size = slots_[i]->pak_getsize(item)) return size;
  LogPrintf("Unable to get item size for [%s]\n", item ? item : "");
  return 0;
}

FILE* VirtualDriveSpace::OpenStream(const char* item) {
  for (int32_t i = 0; i < count_; ++i)
    if (FILE* stream = slots_[i]->pak_openstream(item)) return stream;
  LogPrintf("Unable to open direct stream to  [%s]\n", item ? item : "");
  return nullptr;
}

// Null means a missing item as well as no drive space yet; a block returned here came from
// MemAlloc.
extern "C" void* CoreLoadItem(const char* name) { return TheDriveSpace ? TheDriveSpace->Load(name) : nullptr; }

// Without a drive space the call does nothing, and a failed mount shows only in the log.
void DriveSpaceMount(const char* archive) {
  if (TheDriveSpace) TheDriveSpace->Mount(archive);
}
