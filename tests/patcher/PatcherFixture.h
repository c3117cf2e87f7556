// Fixtures of the patcher's tests: a temporary folder, whole files, a game
// folder with old game files, payload archives made by the payload builder,
// and a listing of every file of a folder to compare before and after.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "patcher/FolderDialog.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "tools/archive/ZipWriter.h"
#include "tools/patch-payload/PatchPayload.h"

namespace patcher_test {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "ostrel-patcher-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void Put(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  ASSERT_TRUE(platform::WriteFileAtomically(path, bytes)) << path;
}

inline std::string Get(const std::string& path) {
  std::string bytes;
  return platform::ReadWholeFile(path, bytes) ? bytes : std::string("<missing>");
}

inline uint32_t ModeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Every file below a folder (links as "-> target"), by its path relative to it.
inline std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string relative = fs::relative(entry.path(), folder).string();
    if (entry.is_symlink()) files[relative] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory()) files[relative + "/"] = "";
    else files[relative] = Get(entry.path().string());
  }
  return files;
}

// The names below a folder that are temporary files of an extraction.
inline std::vector<std::string> TemporaryFiles(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().filename().string().find(".patch-") != std::string::npos) found.push_back(entry.path());
  return found;
}

// Bytes that differ for each name and size, so a mixed-up file shows.
inline std::string Filler(const std::string& seed, size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 2166136261u;
  for (char c : seed) state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
  for (size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(i % 7 == 0 ? (state >> 16) : 'a' + i % 23);
  }
  return bytes;
}

// Stores a value of the installation key in the game folder's machine-wide store.
inline void StoreInstallValue(const char* name, uint32_t type, const std::string& bytes) {
  platform::RegHandle key = nullptr;
  ASSERT_EQ(platform::RegCreateKey(platform::RegRootHandle(platform::RegRoot::LocalMachine),
                                   patcher::kInstallationKey, &key),
            platform::kRegSuccess);
  ASSERT_EQ(platform::RegSetValue(key, name, type, reinterpret_cast<const uint8_t*>(bytes.data()),
                                  static_cast<uint32_t>(bytes.size())),
            platform::kRegSuccess);
  platform::RegCloseKey(key);
}

// The archive's bytes.
inline std::string Archive(const ZipWriter& zip) {
  std::string bytes, error;
  EXPECT_TRUE(tools::patch_payload::ArchiveBytes(zip, bytes, error)) << error;
  return bytes;
}

// A program file carrying the archive as its payload (damaged as asked).
inline void WritePayloadFile(const std::string& out, const std::string& archive,
                             tools::patch_payload::Damage damage = tools::patch_payload::Damage::kNone) {
  const std::string program = out + ".program";
  Put(program, Filler("program", 3000));
  std::string error;
  ASSERT_TRUE(tools::patch_payload::WritePatcher(program, archive, out, damage, error)) << error;
  fs::remove(program);
}

}  // namespace patcher_test
