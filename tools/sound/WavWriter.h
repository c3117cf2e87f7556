// Writer of the game's sound files: canonical RIFF WAV files of one format
// chunk and one data chunk, 16-bit PCM, the samples starting at byte 44.
// Used by the tests for their fixtures and by the content builder; the game
// itself never writes sounds.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tools::sound {

inline constexpr uint32_t kWavHeaderBytes = 44;
inline constexpr uint32_t kGameSoundRate = 22050;  // the rate of every effect the game plays

// The bytes of a WAV file holding the interleaved samples.
std::string MakeWav(std::span<const int16_t> samples, uint16_t channels = 1, uint32_t rate = kGameSoundRate);

// Writes MakeWav's bytes to path; false when the file cannot be written.
bool WriteWav(const std::string& path, std::span<const int16_t> samples, uint16_t channels = 1,
              uint32_t rate = kGameSoundRate);

}  // namespace tools::sound
