// A target's seeds: the inputs its corpus starts from, made by the project's
// own writers (tools/), so that fuzzing begins at files the game really reads.
// Each target's <name>_seeds.cpp defines WriteSeeds. A seed is one the
// target's reader accepts, unless it is given as Refused (a damaged file worth
// starting from); the replay test holds every seed to that.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

class SeedSink {
 public:
  using Write = std::function<void(const std::string& name, const std::string& bytes, bool accepted)>;
  explicit SeedSink(Write write) : write_(std::move(write)) {}

  // An input the reader accepts.
  void operator()(const std::string& name, const std::string& bytes) const { write_(name, bytes, true); }
  // An input the reader's own checks refuse.
  void Refused(const std::string& name, const std::string& bytes) const { write_(name, bytes, false); }

 private:
  Write write_;
};

void WriteSeeds(const SeedSink& seed);

inline std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace fuzz
