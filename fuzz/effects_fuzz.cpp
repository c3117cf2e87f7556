// The effects engine's pictures: a ripple and a flame process made on a
// picture of any bytes, as the game makes them on a mission's water
// picture, animated for a few steps, and their frames read and copied into
// a texture. The first byte chooses the output format and whether a
// rectangle and parameters of the input replace the game's own.
#include <vector>

#include "core/services/Memory.h"
#include "fuzz/FuzzTarget.h"
#include "world/Effects.h"

namespace {

constexpr EffectParams kFlameParams = {4, 300, 178, 1, 1, 1, 180, 55, 60};
constexpr EffectParams kRippleParams = {46, 16, 3, 0, 0, 0, 0, 0, 0};
constexpr Rect32 kFlameRect{127, 0, 191, 64};
constexpr Rect32 kRippleRect{0, 0, 64, 64};
constexpr int32_t kFormats[4] = {0, kTexturePalette, kTexture555, kTexture565};
constexpr int32_t kSteps = 3;

struct Process {
  int32_t kind;
  Rect32 rect;
  EffectParams params;
};

// Animates the slot and copies its frame where the rectangle says.
void Animate(EffectEngine& engine, int32_t slot, const Rect32& rect, int32_t format) {
  for (int step = 0; step < kSteps; ++step) engine.AnimateEffect(slot);
  engine.Swap(slot, format);
  const void* image = engine.GetImage(slot, format);
  if (image == nullptr) __builtin_trap();  // a made process always has a frame
  const int32_t w = engine.Width(slot), h = engine.Height(slot);
  if (w <= 0 || h <= 0) __builtin_trap();
  const uint8_t* pixels = engine.Image(slot);
  uint32_t sum = 0;
  for (int32_t n = 0; n < w * h; ++n) sum += pixels[n];
  __asm__ volatile("" : : "r"(sum));
  // The target texture, made once: a fresh 128 KB for every frame was a
  // block the address sanitizer maps, zeroes and unmaps each time, most of
  // an input's time. The heap block keeps its bounds checked.
  static std::vector<uint8_t> texture(static_cast<size_t>(kEffectTargetWidth) * 2 * 256);
  BlitEffectRect(texture.data(), 256, image, rect, format);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t blocks = CurrentBlocks;
  fuzz::Choices choices(data, size);
  const uint8_t flags = choices.Byte();
  const int32_t format = kFormats[(flags >> 2) & 3];
  Process processes[2] = {{EffectKind::Flames, kFlameRect, kFlameParams},
                          {EffectKind::Ripples, kRippleRect, kRippleParams}};
  for (Process& p : processes) {
    if (flags & 1) {
      p.rect = Rect32{choices.Byte(), choices.Byte(), choices.Byte(), choices.Byte()};
    }
    if (flags & 2) {
      for (int32_t& value : p.params) value = static_cast<int32_t>(choices.Word());
    }
  }
  {
    EffectEngine engine;
    for (const Process& p : processes) {
      const int32_t slot = engine.CreateEffect(p.kind, choices.data(), choices.size(), p.rect, format);
      if (slot < -1 || slot >= kEffectSlots) __builtin_trap();
      if (!fuzz::Verdict(slot >= 0)) continue;
      engine.SetParams(slot, p.params);
      Animate(engine, slot, p.rect, format);
    }
    engine.DestroyAll();
  }
  if (CurrentBlocks != blocks) __builtin_trap();  // every buffer released
  return 0;
}
