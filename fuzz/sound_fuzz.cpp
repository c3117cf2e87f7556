// Sound files as the effects engine maps them: any bytes as a sound played in
// every pool of the engine (on the null device), fading, stopped, released.
#include <cstdlib>

#include "core/services/Random.h"
#include "core/sound/Sound.h"
#include "core/sound/SoundEngine.h"
#include "fuzz/FuzzTarget.h"

namespace {

// The engine started once per process: a start makes the fixed pools' 19 MB
// of buffers, which took most of an input's time, and nothing of it depends
// on the input. False when it could not start.
bool Started() {
  static const bool started = [] {
    setenv("OSTREL_NO_SOUND_DEVICE", "1", 1);
    return SoundInit(nullptr, nullptr);
  }();
  return started;
}

// The engine as a start leaves it: every slot empty, the buffers of the
// sounds' own sizes released and no file mapped or remembered as missing, so
// that each input plays its sound as the first of a process.
void EmptyEngine() {
  SoundEngineState& engine = TheSoundEngine();
  for (int pool = 0; pool < kSoundPoolCount; ++pool) {
    for (int i = 0; i < kSlotsPerPool[pool]; ++i) {
      SoundSlot& slot = engine.pools[pool][i];
      if (slot.buffer) slot.buffer->Stop();
      if (kFixedBufferBytes[pool] == 0) slot.buffer.reset();
      MakeSlotEmpty(slot);
    }
  }
  ResetWaveCache();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Started()) return 0;
  // A slot's start is drawn from the effects' sequence: restarted, an input
  // replayed alone draws what it drew in the long run.
  EffectsRandomRestart();
  fuzz::WriteFile("sound/fuzz.wav", data, size);
  for (int32_t pool = 0; pool < 6; ++pool) {
    const int32_t slot = PlaySound("sound\\fuzz.wav", pool, 2, pool == 0 || pool == 4);
    PlaySound("SOUND\\FUZZ.WAV", pool, 3, false);  // again, in another case
    if (fuzz::Verdict(slot >= 0)) SetSoundVolume(slot, pool, -500);
  }
  UpdateSounds(0.5f);
  StopAllSounds();
  EmptyEngine();
  return 0;
}
