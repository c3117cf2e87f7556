// Writes a target's seeds into the folder given (made when missing).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/Seeds.h"

// Hands WriteSeeds a sink that saves each seed, accepted or refused alike, under its own name.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  int written = 0;
  fuzz::WriteSeeds(fuzz::SeedSink([&](const std::string& name, const std::string& bytes, bool) {
    // The temporary stream closes as this statement ends; a seed of the same name is replaced.
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ++written;
  }));
  // No seeds at all counts as failure.
  return written > 0 ? 0 : 1;
}
