/*
 * Collects the game files into a ZIP and joins program, archive and trailer into one patcher file.
 * A single walk over the game folder feeds both the fingerprint and the archive, so the two cover
 * the same files in the same order. A build calls AddGameFiles, then ArchiveBytes, then
 * WritePatcher, each handing its result to the next and giving a reason on failure. The damage
 * kinds alter only the trailer, while the SetDeclared functions edit the headers inside finished
 * archive bytes and so have to run before WritePatcher.
 */
#include "tools/patch-payload/PatchPayload.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "patcher/Payload.h"
#include "platform/atomic_file.h"
#include "platform/cp1251.h"
#include "tools/archive/FolderEntries.h"

namespace tools::patch_payload {
namespace {

namespace fs = std::filesystem;

// The stored modes carry the file type bits as well as the permissions, so folders and regular
// files differ in more than their names.
constexpr uint32_t kProgramMode = S_IFREG | 0755;
constexpr uint32_t kDataMode = S_IFREG | 0644;
constexpr uint32_t kFolderMode = S_IFDIR | 0755;
constexpr char kLibrarySuffix[] = ".so";

// ZIP record signatures and the offsets used inside them.
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
// Size of the end record without an archive comment, which is the only form PatchEntry accepts.
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
// Offsets from the start of a local header; the central record holds the same two fields at the
// offsets below.
constexpr size_t kLocalCrc = 14, kLocalSize = 22;
constexpr size_t kCentralCrc = 16, kCentralSizeField = 24, kCentralNameLength = 28, kCentralExtraLength = 30,
                 kCentralCommentLength = 32, kCentralLocalOffset = 42;

// Little-endian: the bytes 78 56 34 12 give 0x12345678. The casts to unsigned char keep bytes
// above 0x7F from being sign-extended. The caller must make sure that four bytes exist at the
// offset.
uint32_t Read32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
uint16_t Read16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
void Write32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The name of a file of folder that matches name in any case, or empty.
std::string FindInAnyCase(const std::string& folder, const std::string& name) {
  // Entries come from the disk in UTF-8 and are compared in code page 1251, so name has to be in
  // 1251. The entry is returned in its own spelling, ready for use in a path; if several match,
  // the first in sorted order wins.
  for (const std::string& entry : SortedEntries(folder))
    if (platform::Cp1251SameText(platform::Utf8ToCp1251(entry), name)) return entry;
  return {};
}

bool AddFileOf(const std::string& path, const std::string& stored, uint32_t mode, ZipWriter& zip,
               std::string& error) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) {
    error = "cannot read " + path;
    return false;
  }
  zip.AddEntryWithMode(stored, bytes, mode);
  return true;
}

// Finds the central record of an entry and calls patch with the offsets of
// its central and local headers.
bool PatchEntry(std::string& archive, const std::string& entry, const std::function<void(size_t, size_t)>& patch) {
  if (archive.size() < kEndSize) return false;
  // The end record is expected in exactly the last 22 bytes, so an archive with a trailing comment
  // is refused instead of searched.
  const size_t end = archive.size() - kEndSize;
  if (Read32(archive, end) != kEndSignature) return false;
  // Offset 10 of the end record holds the number of entries and offset 16 the start of the central
  // directory.
  const uint16_t count = Read16(archive, end + 10);
  size_t at = Read32(archive, end + 16);
  for (uint16_t i = 0; i < count; ++i) {
    // The fixed part must fit before any field in it is read, which also stops the walk when a
    // wrong length led it astray.
    if (at + kCentralSize > archive.size() || Read32(archive, at) != kCentralSignature) return false;
    const uint16_t nameLength = Read16(archive, at + kCentralNameLength);
    const size_t next = at + kCentralSize + nameLength + Read16(archive, at + kCentralExtraLength) +
                        Read16(archive, at + kCentralCommentLength);
    // The name follows the fixed 46 bytes and must lie inside the archive before it is compared.
    if (at + kCentralSize + nameLength > archive.size()) return false;
    if (archive.compare(at + kCentralSize, nameLength, entry) == 0) {
      const size_t local = Read32(archive, at + kCentralLocalOffset);
      // 30 is the fixed size of a local header; with that much present, the four-byte writes at
      // offsets 14 and 22 stay inside the archive.
      if (local + 30 > archive.size()) return false;
      patch(at, local);
      return true;
    }
    at = next;
  }
  return false;
}

// Calls take(path, stored name, mode) for every file of the payload, in order.
void ForEachGameFile(const std::string& gameFolder,
                     const std::function<bool(const std::string&, const std::string&, uint32_t)>& take) {
  // The data and maps folders are optional and skipped when absent. A false from take ends the
  // whole walk, not just the current folder.
  const std::string data = FindInAnyCase(gameFolder, "data");
  if (!data.empty()) {
    const std::string pictures = FindInAnyCase(gameFolder + "/" + data, "Bitmaps2.pak");
    if (!pictures.empty() &&
        !take(gameFolder + "/" + data + "/" + pictures, "data/" + platform::Utf8ToCp1251(pictures), kDataMode))
      return;
  }
  const std::string maps = FindInAnyCase(gameFolder, "maps");
  if (!maps.empty()) {
    for (const std::string& name : SortedEntries(gameFolder + "/" + maps)) {
      const std::string path = gameFolder + "/" + maps + "/" + name;
      // The suffix test is case-sensitive, so "a.SO" is left out, and so is a folder whose name
      // ends in ".so".
      if (!name.ends_with(kLibrarySuffix) || !fs::is_regular_file(path)) continue;
      if (!take(path, "maps/" + platform::Utf8ToCp1251(name), kProgramMode)) return;
    }
  }
  // These two are passed on without looking for them first, so a missing one reaches take:
  // AddFileOf fails on it, and Describe records it as missing.
  for (const char* program : {"ostrel", "render.so"})
    if (!take(gameFolder + "/" + program, program, kProgramMode)) return;
}

// A missing file still gets a line, so the text changes once the file appears. The nanoseconds
// tell apart two builds within one second.
std::string Describe(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return path + " missing\n";
  return path + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + "\n";
}

}  // namespace

std::string InputsFingerprint(const std::string& gameFolder, const std::string& program) {
  std::string text = Describe(program);
  ForEachGameFile(gameFolder, [&](const std::string& path, const std::string&, uint32_t) {
    text += Describe(path);
    return true;
  });
  return text;
}

bool AddGameFiles(const std::string& gameFolder, ZipWriter& zip, std::string& error) {
  // Each folder entry before the files that go into it.
  bool ok = true, maps = false;
  zip.AddEntryWithMode("data/", {}, kFolderMode);
  ForEachGameFile(gameFolder, [&](const std::string& path, const std::string& stored, uint32_t mode) {
    // The folder entry goes in before the first file outside "data/". With no map libraries that
    // file is "ostrel", so "maps/" is stored in either case.
    if (!maps && !stored.starts_with("data/")) {
      zip.AddEntryWithMode("maps/", {}, kFolderMode);
      maps = true;
    }
    // Returning the result stops the walk at the first unreadable file, which keeps its error text
    // from being overwritten.
    ok = AddFileOf(path, stored, mode, zip, error);
    return ok;
  });
  return ok;
}

bool ArchiveBytes(const ZipWriter& zip, std::string& bytes, std::string& error) {
  // mkstemp replaces the X characters in place, so the name has to be a writable array.
  char name[] = "/tmp/patch-payload-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) {
    error = "cannot make a temporary file";
    return false;
  }
  // Just the reserved name is needed, as the writer takes a path.
  close(fd);
  bool ok = zip.Write(name, &error);
  if (ok && !platform::ReadWholeFile(name, bytes)) {
    error = "cannot read the archive back";
    ok = false;
  }
  // Reached on success and on failure alike, so no temporary file stays behind.
  unlink(name);
  return ok;
}

// Leaves *damage untouched when the name is unknown.
bool ParseDamage(const std::string& name, Damage* damage) {
  static const struct {
    const char* name;
    Damage damage;
  } kinds[] = {{"none", Damage::kNone},           {"no-trailer", Damage::kNoTrailer},
               {"wrong-magic", Damage::kWrongMagic}, {"past-the-file", Damage::kPastTheFile},
               {"zero-length", Damage::kZeroLength}, {"wrong-crc", Damage::kWrongCrc}};
  for (const auto& kind : kinds)
    if (name == kind.name) {
      *damage = kind.damage;
      return true;
    }
  return false;
}

bool WritePatcher(const std::string& program, const std::string& archive, const std::string& out, Damage damage,
                  std::string& error) {
  std::string bytes;
  if (!platform::ReadWholeFile(program, bytes)) {
    error = "cannot read " + program;
    return false;
  }
  // The archive starts where the program ends. A program of 1000 bytes and an archive of 200 give
  // offset 1000 and length 200; kPastTheFile turns the length into 201.
  const uint64_t offset = bytes.size();
  uint64_t length = archive.size();
  uint32_t crc = patcher::Crc32(archive.data(), archive.size());
  bytes += archive;
  if (damage == Damage::kPastTheFile) ++length;
  if (damage == Damage::kWrongCrc) ++crc;
  // With the same sizes the trailer says offset 1200 and length 0, so offset plus length still
  // meets the trailer and the zero length is what stands out.
  if (damage == Damage::kZeroLength) {
    // An empty archive just before the trailer: the offset moves to its end.
    std::string trailer = patcher::EncodeTrailer(bytes.size(), 0, 0);
    bytes += trailer;
  } else if (damage != Damage::kNoTrailer) {
    std::string trailer = patcher::EncodeTrailer(offset, length, crc);
    // Flipping one bit guarantees a different byte, whatever the first one is.
    if (damage == Damage::kWrongMagic) trailer[0] ^= 0x20;
    bytes += trailer;
  }
  std::error_code ec;
  // The error code overload does not throw; a folder that could not be made shows up as a failed
  // write below.
  fs::create_directories(fs::path(out).parent_path(), ec);
  if (!platform::WriteFileAtomically(out, bytes) || chmod(out.c_str(), 0755) != 0) {
    error = "cannot write " + out;
    return false;
  }
  return true;
}

// Both headers get the same value, so they agree with each other and contradict only the stored
// data.
bool SetDeclaredSize(std::string& archive, const std::string& entry, uint32_t size) {
  return PatchEntry(archive, entry, [&](size_t central, size_t local) {
    Write32(archive, central + kCentralSizeField, size);
    Write32(archive, local + kLocalSize, size);
  });
}

bool SetDeclaredCrc(std::string& archive, const std::string& entry, uint32_t crc) {
  return PatchEntry(archive, entry, [&](size_t central, size_t local) {
    Write32(archive, central + kCentralCrc, crc);
    Write32(archive, local + kLocalCrc, crc);
  });
}

}  // namespace tools::patch_payload
