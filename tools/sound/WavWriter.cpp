/*
 * Builds a whole WAV file in memory, header fields first and samples after them, and writes it out
 * in one piece. Multi-byte values go through Put16 and Put32, which fix the byte order whatever
 * the host uses.
 */
#include "tools/sound/WavWriter.h"

#include <fstream>

namespace tools::sound {
namespace {

// Low byte first: 22050 is 0x5622 and gives 22 56.
void Put16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void Put32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

}  // namespace

std::string MakeWav(std::span<const int16_t> samples, uint16_t channels, uint32_t rate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  const uint16_t blockAlign = static_cast<uint16_t>(channels * 2);
  std::string out;
  out.reserve(kWavHeaderBytes + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the data.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);  // format chunk size
  Put16(out, 1);   // PCM
  Put16(out, channels);
  Put32(out, rate);
  // Bytes per second: 22050 mono gives 22050 * 2 = 44100.
  Put32(out, rate * blockAlign);
  Put16(out, blockAlign);
  Put16(out, 16);  // bits per sample
  out += "data";
  Put32(out, dataBytes);
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

bool WriteWav(const std::string& path, std::span<const int16_t> samples, uint16_t channels, uint32_t rate) {
  const std::string bytes = MakeWav(samples, channels, rate);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers open and
  // write.
  return static_cast<bool>(out);
}

}  // namespace tools::sound
