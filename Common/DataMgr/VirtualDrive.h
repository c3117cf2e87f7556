// Virtual drives: read access to the data items (textures, models, mission
// data) inside archives of the game's own .pak format (PakFormat.h).
// TheDriveSpace holds up to 256 mounted archives in mount order and asks them
// in that order; the first that answers wins. Items are named by a
// backslash path below the current section ("1805_1\textures" then
// "grass.tga"), compared without regard to ASCII case; loose files are never
// consulted. Record headers are read and checked at mount, so a lookup walks
// memory and only a load touches the file. Buffers handed out come from
// MemAlloc and belong to the caller. Main thread only: the current section
// is process-wide.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Common/DataMgr/PakFormat.h"

// One record of an archive as the listing gives it (tools, diagnostics).
struct PakListEntry {
  std::string path;  // section\folder\...\name
  bool item = false;
  bool packed = false;
  uint32_t offset = 0;  // of the record header
  uint32_t size = 0;    // the record size: 36 plus the data
};

class PakFile {
 public:
  PakFile() = default;
  virtual ~PakFile() { pak_close(); }
  PakFile(const PakFile&) = delete;
  PakFile& operator=(const PakFile&) = delete;

  // Opens and checks the archive; on any failure the file handle is null,
  // nothing stays allocated and the reason is logged with the archive's name.
  bool pak_init(const char* path);
  FILE* pak_isopen() const { return file; }
  void pak_close();
  // Sets (or, with an empty text, clears) the process-wide current section.
  static void pak_setsection(const char* text);
  // File offset of the item's record header, 0 when not found.
  uint32_t pak_getoffset(const char* item);
  // The item's record size (its data plus 36), 0 when not found.
  uint32_t pak_getsize(const char* item);
  // The item's data (unpacked) in a new MemAlloc block; length gets its size.
  void* pak_load(const char* item, uint32_t* length = nullptr);
  // The archive's own handle at the item's first data byte (owned by the
  // archive; the next load or stream moves it).
  FILE* pak_openstream(const char* item);
  // Reads the unpacked length and packedLength bytes of stream from file.
  void* lzss_unpack(FILE* stream, uint32_t packedLength, uint32_t* length);

  // Every record of every section, in file order (the section tree walk).
  std::vector<PakListEntry> List() const;
  const std::string& Path() const { return path_; }

  // The archive as the data model keeps it.
  PakSectionEntry* sections = nullptr;
  FILE* file = nullptr;
  PakHeader header{};
  PakSectionEntry lastSection{};  // the section entry last compared by a lookup
  PakRecord lastRecord{};         // the record last visited by a lookup
  PakRecord* records[kPakMaxSections]{};
  uint32_t recordCounts[kPakMaxSections]{};
  uint32_t itemSize = 0;  // record size found by the last lookup

 private:
  bool Fail(const char* why);
  bool ReadDirectory();
  bool ReadRecords();
  bool ReadSectionRecords(uint32_t section);
  bool CheckRecord(const PakRecord& record, uint64_t at);

  std::string path_;
  uint64_t fileLength_ = 0;
};

class VirtualDriveSpace {
 public:
  VirtualDriveSpace();
  virtual ~VirtualDriveSpace();
  VirtualDriveSpace(const VirtualDriveSpace&) = delete;
  VirtualDriveSpace& operator=(const VirtualDriveSpace&) = delete;

  // Opens the archive (a data name, resolved under the game folder) and takes
  // the next slot; a missing or damaged archive takes none.
  bool Mount(const char* path);
  void SetSection(const char* text);
  // The first archive's copy of the item, a MemAlloc block the caller frees
  // with MemFree; null, silently, when no archive has it.
  void* Load(const char* item);
  // The same, with the item's length, so that readers check against the bytes present.
  void* Load(const char* item, uint32_t& length);
  uint32_t Locate(const char* item);
  uint32_t GetItemSize(const char* item);
  FILE* OpenStream(const char* item);

  int32_t MountedCount() const { return count_; }
  PakFile* Archive(int32_t slot) const { return slot >= 0 && slot < count_ ? slots_[slot] : nullptr; }

 private:
  PakFile* slots_[kPakMaxArchives]{};
  int32_t count_ = 0;
};

// The program's drive space, made by the shell before the core loads.
extern VirtualDriveSpace* TheDriveSpace;

// The current section and the packed flag of the last lookup (process-wide).
const std::string& PakCurrentSection();
bool PakLastLookupPacked();

// The load service handed to the components (word 126 of the link table):
// TheDriveSpace's Load; the caller frees the buffer with MemFree.
extern "C" void* CoreLoadItem(const char* name);
// Mounts one defpak archive into TheDriveSpace (nothing without one): with
// CoreLoadItem, what CoreLoad's drive-space hooks take.
void DriveSpaceMount(const char* archive);
