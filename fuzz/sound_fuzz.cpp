// Sound files as the effects engine maps them: any bytes as a sound played in
// every pool of the engine (on the null device), fading, stopped, released.
#include <cstdlib>

#include "core/sound/Sound.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setenv("OSTREL_NO_SOUND_DEVICE", "1", 1);
  fuzz::WriteFile("sound/fuzz.wav", data, size);
  if (!SoundInit(nullptr, nullptr)) return 0;
  for (int32_t pool = 0; pool < 6; ++pool) {
    const int32_t slot = PlaySound("sound\\fuzz.wav", pool, 2, pool == 0 || pool == 4);
    PlaySound("SOUND\\FUZZ.WAV", pool, 3, false);  // again, in another case
    if (fuzz::Verdict(slot >= 0)) SetSoundVolume(slot, pool, -500);
  }
  UpdateSounds(0.5f);
  StopAllSounds();
  SoundShutdown();
  return 0;
}
