// The patcher's payload: the trailer found and checked on a file of any
// bytes, then the archive it points to listed, its entry names resolved
// under a game folder and the entries unpacked there as the installation
// worker does. The first byte chooses whether the rest is the whole file
// (the trailer's checks) or the archive alone, which the target carries
// with a good trailer, so that the archive's own readers see every input.
// Nothing may be written outside the game folder, whatever the names.
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/FuzzTarget.h"
#include "patcher/Archive.h"
#include "patcher/EntryPaths.h"
#include "patcher/Payload.h"

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "#!/bin/sh\nexit 0\n";  // what the payload follows

// A fresh game folder with the entries an installation meets ("maps",
// "Data", a link out of it), and an empty folder beside it that the link
// leads to.
void MakeGameFolder(const fs::path& game, const fs::path& outside) {
  std::error_code ignored;
  fs::remove_all(game, ignored);
  fs::remove_all(outside, ignored);
  fs::create_directories(game / "maps");
  fs::create_directories(game / "Data");
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, game / "away", ignored);
}

bool Inside(const std::string& path, const std::string& folder) {
  if (path.compare(0, folder.size() + 1, folder + "/") != 0) return false;
  for (const fs::path& part : fs::path(path.substr(folder.size() + 1)))
    if (part == ".." || part == ".") return false;
  return true;
}

void Install(const std::string& archive, const std::string& game) {
  const std::vector<patcher::ArchiveEntry> entries = patcher::DescribeArchive(archive);
  if (!fuzz::Verdict(!entries.empty() && patcher::PayloadEntriesAllowed(game, entries))) return;
  for (const patcher::ArchiveEntry& entry : entries) {
    if (entry.size > patcher::kMaxEntryBytes || !entry.plain) __builtin_trap();  // let through by the check
    const std::optional<std::string> path = patcher::ResolveEntryPath(game, entry.name);
    if (!path) continue;
    if (!Inside(*path, game)) __builtin_trap();
    uint8_t* bytes = nullptr;
    uint64_t length = 0;
    if (patcher::ExtractToMemory(archive, entry.name, &bytes, &length) && length != entry.size) __builtin_trap();
    patcher::FreeExtractBuffer(bytes);
    std::error_code ignored;
    if (entry.folder) fs::create_directory(*path, ignored);
    else patcher::ExtractToFile(archive, entry.name, *path);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Choices choices(data, size);
  const bool wholeFile = (choices.Byte() & 1) != 0;
  std::string file = choices.Rest();
  if (!wholeFile) {
    const std::string archive = file;
    file = kProgram + archive +
           patcher::EncodeTrailer(sizeof kProgram - 1, archive.size(), patcher::Crc32(archive.data(), archive.size()));
  }
  const std::string patch = fuzz::WriteFile("patcher", file);
  patcher::PayloadPlace place;
  const patcher::PayloadStatus status = patcher::LocatePayload(patch, &place);
  if (status != patcher::PayloadStatus::kFound) {
    fuzz::Verdict(false);
    if (!wholeFile && !file.empty() && status != patcher::PayloadStatus::kEmpty) __builtin_trap();
    return 0;
  }
  if (place.length == 0 || place.offset + place.length + patcher::kTrailerSize != file.size()) __builtin_trap();
  const std::string archive = fuzz::WriteFile("payload.zip", file.substr(place.offset, place.length));
  const fs::path game = fs::path(fuzz::Folder()) / "game", outside = fs::path(fuzz::Folder()) / "outside";
  MakeGameFolder(game, outside);
  Install(archive, game.string());
  if (!fs::is_empty(outside)) __builtin_trap();  // nothing went through the link
  return 0;
}
