// The payload: the ZIP archive of game files that the patcher carries at the
// end of its own executable, and the fixed trailer after it that says where
// the archive lies. The patcher finds its executable through /proc/self/exe;
// tools/patch-payload appends archive and trailer to a copy of the program.
// The trailer is checked against the file's size and the archive against its
// CRC-32 before anything is read from it; a payload that fails a check counts
// as missing. The layout is in docs/formats.md. This module only reads and
// describes; it writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace patcher {

inline constexpr char kOwnExecutable[] = "/proc/self/exe";
inline constexpr char kPayloadMagic[8] = {'O', 'S', 'T', 'P', 'A', 'T', 'C', 'H'};

// The trailer, the last bytes of the file: little-endian fields, packed.
#pragma pack(push, 1)
struct PayloadTrailer {
  char magic[8];
  uint64_t offset;  // where the archive starts in the file
  uint64_t length;  // its length; the trailer follows it at once
  uint32_t crc;     // CRC-32 of the archive's bytes
};
#pragma pack(pop)
static_assert(sizeof(PayloadTrailer) == 28);
static_assert(offsetof(PayloadTrailer, offset) == 8);
static_assert(offsetof(PayloadTrailer, length) == 16);
static_assert(offsetof(PayloadTrailer, crc) == 24);
inline constexpr size_t kTrailerSize = sizeof(PayloadTrailer);

enum class PayloadStatus {
  kFound,
  kUnreadable,   // the file cannot be opened or read
  kNoTrailer,    // shorter than a trailer, or no magic at its end
  kOutsideFile,  // the archive would not end where the trailer starts
  kEmpty,        // length 0
  kWrongCrc,     // the archive's bytes do not give the trailer's CRC
};

struct PayloadPlace {
  uint64_t offset = 0;
  uint64_t length = 0;
};

// Finds and checks the payload of a file; place is set only when found.
PayloadStatus LocatePayload(const std::string& file, PayloadPlace* place);

// The 28 trailer bytes for an archive at offset with this length and CRC.
std::string EncodeTrailer(uint64_t offset, uint64_t length, uint32_t crc);

// CRC-32 (the ZIP polynomial), continued from crc.
uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);

}  // namespace patcher
