// EffectEngine: procedural animation of small 8-bit pictures (the animated
// water texture). A process takes a rectangle of a palettized picture and on
// every step makes a new frame of the same size: kind 0 ripples (a wrapping
// height field disturbed by random drops that refracts the source), kind 1
// flames (heat rising from a flickering bottom row, coloured through a ramp
// taken from the picture). The caller animates one process at a time with
// AnimateEffect, Swap and GetImage, then copies the frame into its texture.
//
// The game makes one engine per mission (TheEffects). It owns every
// process's buffers (MemAlloc blocks, allocated once by CreateEffect,
// released only by DestroyAll), the colour conversion table and the flame
// ramp. Pictures, rectangles and parameters are checked before use: a
// refused process does not animate. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/components/CoreLinkTable.h"

inline constexpr int32_t kEffectSlots = 5;
inline constexpr int32_t kEffectParams = 9;
inline constexpr uint32_t kEffectSeed = 945066897;   // the engine's own generator at construction
inline constexpr int32_t kEffectTargetWidth = 256;   // pixels a row of BlitEffectRect's target
inline constexpr int32_t kFlameRampPixels = 64;      // picture pixels the flame ramp is built from
inline constexpr int32_t kFlameSpark = 139;          // heat of a spark
inline constexpr int32_t kFlameHeatFloor = 16;       // heat and flame values below it are 0

struct EffectKind {
  enum : int32_t { Ripples = 0, Flames = 1 };
};

// The output formats: kTexturePalette (indices), kTexture555 and kTexture565
// (16-bit values through the conversion table), as in CoreLinkTable.h.
using EffectParams = std::array<int32_t, kEffectParams>;

class EffectEngine {
 public:
  EffectEngine();
  // DestroyAll, then the conversion table and the flame ramp are released.
  virtual ~EffectEngine();
  EffectEngine(const EffectEngine&) = delete;
  EffectEngine& operator=(const EffectEngine&) = delete;

  // A process of the kind on the rectangle {left, top, right, bottom} (row 0
  // at the top) of a picture in the texture-file layout of pictureSize
  // bytes: its slot 0 to 4, or -1 (logged, nothing kept) when no slot is
  // free, the picture is null or damaged, its rows do not fit its bytes, the
  // rectangle leaves the picture or is too small for the kind (ripples need
  // both sides above 2; the flames' 64 ramp pixels must lie in the picture),
  // the kind is unknown, or memory runs out. Rebuilds the conversion table
  // for the format (and, for flames, the ramp).
  int32_t CreateEffect(int32_t kind, const void* picture, size_t pictureSize, const Rect32& rect,
                       int32_t format);
  // Stores the process's parameters (ripples use the first three): 1, or 0
  // (logged) when a value would divide by zero, shift out of range or reach
  // past the buffers; the process then does not animate until it gets good ones.
  int32_t SetParams(int32_t slot, const EffectParams& params);
  // One step of the process, which becomes the process last animated. A slot
  // outside 0 to 4 or free logs "AnimateEffect: Process does not exist.\n".
  void AnimateEffect(int32_t slot);
  // Finishes the frame of the process last animated (the format is not
  // used); refuses a slot outside 0 to 4 or free.
  void Swap(int32_t slot, int32_t format);
  // The output buffer with the frame of the process last animated: format 1
  // w x h indices, formats 2 and 3 w x h little-endian 16-bit values, any
  // other the buffer as it stands; null for a slot outside 0 to 4 or free.
  const void* GetImage(int32_t slot, int32_t format);
  // Releases every process's buffers; all slots are free.
  void DestroyAll();

  // ---- What the tests and the water animation look at ----
  bool InUse(int32_t slot) const;
  int32_t Kind(int32_t slot) const;     // -1 for a free slot
  int32_t Width(int32_t slot) const;    // 0 for a free slot
  int32_t Height(int32_t slot) const;
  bool Animates(int32_t slot) const;    // in use with accepted parameters
  // Kind 0: the current height plane (w x h); kind 1: the heat row (w).
  const int32_t* Heights(int32_t slot) const;
  const uint8_t* HeatRow(int32_t slot) const;
  const uint8_t* Image(int32_t slot) const;  // the working image (w x h)
  const uint16_t* ConversionTable() const { return table_; }
  const uint8_t* FlameRamp() const { return ramp_; }
  uint32_t RandomState() const { return random_; }

 private:
  struct Process;
  void FreeProcess(Process& p);
  bool ValidSlot(int32_t slot, const char* function) const;
  uint32_t NextRandom();
  void StepRipples(Process& p);
  void StepFlames(Process& p);
  void SwapRipples(Process& p);
  void SwapFlames(Process& p);

  struct Process {
    bool inUse = false;
    bool paramsOk = false;
    int32_t kind = 0, w = 0, h = 0;
    EffectParams params{};
    uint8_t* source = nullptr;   // ripples: the rectangle top row first; flames: the heat row
    uint8_t* image = nullptr;    // w x h
    uint8_t* second = nullptr;   // flames: the finished frame
    int32_t* planes = nullptr;   // ripples: two planes of w x h heights
    int32_t current = 0;         // ripples: the current plane
    uint8_t* output = nullptr;   // w x h x 3 bytes
  };
  Process slots_[kEffectSlots];
  uint16_t* table_ = nullptr;  // 256 entries
  uint8_t* ramp_ = nullptr;    // 256 entries
  uint32_t random_ = kEffectSeed;
  int32_t last_ = -1;          // the process last animated
};

// Copies a w x h frame into a 256-pixel-wide image of targetRows rows at the
// rectangle: format 1 rows of 256 bytes, formats 2 and 3 rows of 256 16-bit
// pixels. False, with nothing copied, for another format, a frame or target
// that is null, or a rectangle that does not lie in the target.
bool BlitEffectRect(void* target, int32_t targetRows, const void* frame, const Rect32& rect, int32_t format);

// The mission's effects engine; null between missions.
extern EffectEngine* TheEffects;
