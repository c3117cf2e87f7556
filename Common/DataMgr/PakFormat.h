// The on-disk layout of the game's own virtual-drive archives (.pak), shared
// by the reader (VirtualDrive) and the writer (tools/archive).
//
// An archive is a 15-byte header, a directory of at most 100 sections, and
// per section a tree of 36-byte records in depth-first order, each followed
// by its data. Every number is little-endian; the structs below are the exact
// bytes and are only ever copied to and from the file, never trusted before
// the reader has checked them against the bytes present.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the archive structs are read as little-endian bytes");

inline constexpr size_t kPakNameSize = 30;         // zero-terminated, so at most 29 characters
inline constexpr uint32_t kPakMaxSections = 100;   // the fixed record lists of an archive
inline constexpr uint32_t kPakMaxArchives = 256;   // the slots of the drive space
inline constexpr size_t kPakMaxPath = 255;         // section and item joined
inline constexpr int8_t kPakItemKind = 1;          // any other kind is a folder
inline constexpr uint8_t kPakPackedBit = 0x80;     // in levelAndPacking
inline constexpr uint8_t kPakLevelMask = 0x7F;
inline constexpr uint32_t kPakMaxItemBytes = 256u << 20;  // no item of the game comes near this

#pragma pack(push, 1)
struct PakHeader {
  uint8_t reserved[11];
  uint32_t sectionCount;
};

struct PakSectionEntry {
  char name[kPakNameSize];
  uint32_t offset;  // of the section's first record; 0 = empty section, never found
};

struct PakRecord {
  char name[kPakNameSize];
  int8_t kind;              // kPakItemKind or a folder
  uint8_t levelAndPacking;  // bits 0-6 depth below the section root, bit 7 packed
  uint32_t size;            // 36 plus the data that follows
};
#pragma pack(pop)

static_assert(sizeof(PakHeader) == 15 && offsetof(PakHeader, sectionCount) == 11);
static_assert(sizeof(PakSectionEntry) == 34 && offsetof(PakSectionEntry, offset) == 30);
static_assert(sizeof(PakRecord) == 36);
static_assert(offsetof(PakRecord, kind) == 30 && offsetof(PakRecord, levelAndPacking) == 31 &&
              offsetof(PakRecord, size) == 32);

inline constexpr uint32_t kPakRecordSize = sizeof(PakRecord);
// A packed item holds its unpacked length in front of the LZSS stream.
inline constexpr uint32_t kPakPackedRecordMin = kPakRecordSize + 4;
