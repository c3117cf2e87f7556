// Helpers of the archive tests: a temporary game folder, captured log lines,
// whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/services/Log.h"
#include "tests/support/LogCapture.h"
#include "platform/files.h"

namespace archive_test {

// A fresh folder that is also the game folder while it lives.
class GameFolder {
 public:
  GameFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-archive-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    previous_ = platform::GameFolder();
    platform::SetGameFolder(path_);
  }
  ~GameFolder() {
    platform::SetGameFolder(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_, previous_;
};

// Every LogPrintf line while it lives.
using LogCapture = GameLogCapture;

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Deterministic bytes: a text-like mixture that packs well, or noise.
inline std::string TextBytes(size_t size, uint32_t seed = 1) {
  static const char* words[] = {"infantry ", "cavalry ", "gun ", "squad ", "march\n", "fire ", "volley ", "  "};
  std::string out;
  uint32_t x = seed;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    out += words[(x >> 16) % 8];
  }
  out.resize(size);
  return out;
}

inline std::string NoiseBytes(size_t size, uint32_t seed = 7) {
  std::string out(size, '\0');
  uint32_t x = seed;
  for (char& c : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return out;
}

}  // namespace archive_test
