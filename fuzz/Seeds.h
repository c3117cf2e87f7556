// A target's seeds: the inputs its corpus starts from, made by the project's
// own writers (tools/), so that fuzzing begins at files the game really reads.
// Each target's <name>_seeds.cpp defines WriteSeeds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fuzz {

using SeedSink = std::function<void(const std::string& name, const std::string& bytes)>;

void WriteSeeds(const SeedSink& seed);

inline std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace fuzz
