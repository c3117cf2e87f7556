/*
 * Writes a square wave, a 30-sample constant wave and a wave without samples as seeds.
 */
#include <vector>

#include "fuzz/Seeds.h"
#include "tools/sound/WavWriter.h"

void fuzz::WriteSeeds(const SeedSink& seed) {
  std::vector<int16_t> tone(2205);
  // A period is 50 samples, 25 high then 25 low.
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(i % 50 < 25 ? 3000 : -3000);
  seed("tone.wav", tools::sound::MakeWav(tone));
  seed("short.wav", tools::sound::MakeWav(std::vector<int16_t>(30, 100)));
  seed.Refused("header only.wav", tools::sound::MakeWav({}));
}
