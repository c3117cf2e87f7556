// The patcher's payload builder: the game files of a build's game folder,
// as a ZIP archive in the installer's order, appended with its trailer
// (patcher/Payload.h) to a copy of the patcher program. Deterministic: the
// same files give the same bytes. It also makes damaged payloads, for the
// tests of the patcher: trailers that fail each check, and archives whose
// entries declare another size or CRC than their bytes have.
#pragma once

#include <cstdint>
#include <string>

#include "tools/archive/ZipWriter.h"

namespace tools::patch_payload {

// Folders first, each before its files: "data/" with "data/Bitmaps2.pak"
// when the folder holds it, "maps/" with every "*.so" that "maps" holds (in
// name order), then "ostrel" and "render.so". Programs and libraries get
// mode 0755, data 0644, folders 0755. False, with a reason, when "ostrel" or
// "render.so" is missing or a file cannot be read.
bool AddGameFiles(const std::string& gameFolder, ZipWriter& zip, std::string& error);

// A text naming the program and every file AddGameFiles would take, with
// their sizes and modification times: equal texts, equal payloads.
std::string InputsFingerprint(const std::string& gameFolder, const std::string& program);

// The bytes of an archive that the writer makes.
bool ArchiveBytes(const ZipWriter& zip, std::string& bytes, std::string& error);

enum class Damage {
  kNone,
  kNoTrailer,   // the archive appended without a trailer
  kWrongMagic,  // the trailer's first byte changed
  kPastTheFile, // the trailer's length one byte more than the file holds
  kZeroLength,  // a trailer that says the archive is empty
  kWrongCrc,    // the trailer's CRC one more than the archive's
};
bool ParseDamage(const std::string& name, Damage* damage);

// A copy of the program with the archive and the trailer (as damaged)
// appended, written atomically to out with mode 0755.
bool WritePatcher(const std::string& program, const std::string& archive, const std::string& out, Damage damage,
                  std::string& error);

// Changes what an entry declares in both its headers: its uncompressed size
// or its CRC. False when the archive cannot be read or has no such entry.
bool SetDeclaredSize(std::string& archive, const std::string& entry, uint32_t size);
bool SetDeclaredCrc(std::string& archive, const std::string& entry, uint32_t crc);

}  // namespace tools::patch_payload
