/*
 * Animates pictures in five slots that share one colour table and one flame ramp. CreateEffect
 * decodes a picture, cuts the rectangle out into a free slot and replaces the shared table, so the
 * newest picture's palette applies to every slot. A frame then takes three calls in order:
 * AnimateEffect disturbs the heights or the heat and notes the slot in last_, Swap makes a picture
 * from that state, and GetImage converts it to the wanted format. Swap and GetImage check the slot
 * they are given but work on last_. BlitEffectRect needs no engine and copies a finished frame
 * into a larger image.
 */
#include "world/Effects.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "core/services/Random.h"
#include "render/TextureFile.h"

EffectEngine* TheEffects = nullptr;

namespace {

constexpr int32_t kRampEntries = 256;
// 256 / 64 = 4, so heat v takes the colour of ramp pixel v / 4: a spark of 139 uses pixel 34.
constexpr int32_t kRampRepeat = kRampEntries / kFlameRampPixels;  // ramp entries a pixel fills
constexpr int32_t kSparkWidth = 5;
constexpr int32_t kSparkChance = 400;        // a spark when G mod (400 - p1) is 0
constexpr int32_t kFlameKeep = 17;           // flame pixels below this go dark
// The heights are 32-bit values, and shifting one by 32 or more is undefined.
constexpr int32_t kMaxRippleShift = 31;

// Returns null when MemAlloc does, so callers test each block. The block is released with MemFree.
template <class T>
T* AllocateZeroed(size_t count) {
  void* block = MemAlloc(count * sizeof(T));
  if (block != nullptr) std::memset(block, 0, count * sizeof(T));
  return static_cast<T*>(block);
}

// The picture's bytes as the effects read them: rows of "row length" bytes,
// top row first (a 16-bit picture gives its texels' bytes, low byte first).
struct PictureBytes {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> bytes;
  std::array<uint8_t, texfile::kPaletteEntries * 3> palette{};
  // Does no range check; CreateEffect compares the rectangle and the ramp column with width and
  // height before it reads.
  uint8_t At(int32_t row, int32_t column) const { return bytes[static_cast<size_t>(row) * width + column]; }
};

bool ReadPicture(const void* picture, size_t size, PictureBytes& out, std::string& error) {
  texfile::TextureImage image;
  if (!texfile::ReadTextureFile(picture, size, image, error)) return false;
  out.palette = image.palette;
  out.height = image.height;
  if (image.format == kTexturePalette) {
    out.width = image.width;
    out.bytes = std::move(image.indices);
    return true;
  }
  // Each 16-bit texel becomes two columns, so a 64 x 32 picture counts as 128 x 32 and rectangles
  // on it are measured in bytes.
  out.width = image.width * 2;
  out.bytes.resize(image.texels.size() * 2);
  for (size_t n = 0; n < image.texels.size(); ++n) {
    out.bytes[2 * n] = static_cast<uint8_t>(image.texels[n] & 0xFF);
    out.bytes[2 * n + 1] = static_cast<uint8_t>(image.texels[n] >> 8);
  }
  return true;
}

// v mod n brought into 0 to n - 1 (one step as the effect takes it, the rest
// only for heights so large that one step is not enough).
int32_t Wrap(int64_t v, int32_t n) {
  if (v < 0) v += n;
  else if (v >= n) v -= n;
  // The remainder keeps the sign of v in C++, hence the second + n. With n = 64, -200 becomes -136
  // in the first step, then -8, then 56.
  if (v < 0 || v >= n) v = ((v % n) + n) % n;
  return static_cast<int32_t>(v);
}

// Parameters that keep a process inside its buffers and off divisions by
// zero; the reason when they do not.
const char* BadParams(int32_t kind, int32_t w, int32_t h, const EffectParams& p) {
  if (kind == EffectKind::Ripples) {
    if (p[2] < 0 || p[2] > kMaxRippleShift) return "the damping shift is not 0 to 31";
    // The radius is half of p[1]. Keeping it within w and h means that adding w or h once in
    // StepRipples is enough to make the wrapped index non-negative.
    if ((p[1] >> 1) > w || (p[1] >> 1) > h) return "the drop radius is larger than the picture";
    return nullptr;
  }
  if (p[0] < 0 || p[5] < 0) return "a random range is below 0";
  // Together with the limit on p[8] this keeps the drifted writes of StepFlames in the image. With
  // w = 64, h = 32 and both at their limits, the last write is 30 * 64 + 63 + 64 = 2047, the final
  // byte.
  if (p[5] > w) return "the sideways drift is wider than the picture";
  if (p[1] == kSparkChance) return "the spark chance divides by zero";
  if (p[6] == 0) return "the flicker range divides by zero";
  // Below 6 the spark's start would be taken modulo 0 or less; above w - 1 the band, which is p[7]
  // + 1 cells wide, would run past the heat row.
  if (p[7] < 6 || p[7] > w - 1) return "the flame band is not 6 to w - 1 wide";
  if (p[8] > h - 2) return "the flame rows reach past the picture";
  return nullptr;
}

}  // namespace

EffectEngine::EffectEngine() = default;

EffectEngine::~EffectEngine() {
  DestroyAll();
  MemFree(table_);
  MemFree(ramp_);
}

// Ripples have no second buffer and flames no planes, so MemFree is handed nulls too. The reset
// clears the pointers along with inUse, so a block is not released twice.
void EffectEngine::FreeProcess(Process& p) {
  MemFree(p.source);
  MemFree(p.image);
  MemFree(p.second);
  MemFree(p.planes);
  MemFree(p.output);
  p = Process{};
}

void EffectEngine::DestroyAll() {
  for (Process& p : slots_) FreeProcess(p);
  // The slot it named is free now; -1 makes Swap do nothing until another process is animated.
  last_ = -1;
}

// A linear congruential generator that relies on unsigned wrap-around. The lowest bits of such a
// sequence repeat after very few steps, and callers test & 1, so the lowest five are dropped;
// results stay below 2^27.
uint32_t EffectEngine::NextRandom() {
  random_ = random_ * 1664525u + 1013904223u;
  return random_ >> 5;
}

bool EffectEngine::ValidSlot(int32_t slot, const char* function) const {
  if (slot >= 0 && slot < kEffectSlots && slots_[slot].inUse) return true;
  LogPrintf("%s: Process does not exist.\n", function);
  return false;
}

bool EffectEngine::InUse(int32_t slot) const { return slot >= 0 && slot < kEffectSlots && slots_[slot].inUse; }
int32_t EffectEngine::Kind(int32_t slot) const { return InUse(slot) ? slots_[slot].kind : -1; }
int32_t EffectEngine::Width(int32_t slot) const { return InUse(slot) ? slots_[slot].w : 0; }
int32_t EffectEngine::Height(int32_t slot) const { return InUse(slot) ? slots_[slot].h : 0; }
bool EffectEngine::Animates(int32_t slot) const { return InUse(slot) && slots_[slot].paramsOk; }

// Each Swap of the process exchanges the planes, so a pointer kept from before it no longer shows
// the current heights.
const int32_t* EffectEngine::Heights(int32_t slot) const {
  if (Kind(slot) != EffectKind::Ripples) return nullptr;
  const Process& p = slots_[slot];
  return p.planes + static_cast<size_t>(p.current) * p.w * p.h;
}

const uint8_t* EffectEngine::HeatRow(int32_t slot) const {
  return Kind(slot) == EffectKind::Flames ? slots_[slot].source : nullptr;
}

// For flames this is the heat picture with the heat row first, not the coloured frame, which
// SwapFlames writes to the second buffer.
const uint8_t* EffectEngine::Image(int32_t slot) const { return InUse(slot) ? slots_[slot].image : nullptr; }

int32_t EffectEngine::CreateEffect(int32_t kind, const void* picture, size_t pictureSize, const Rect32& rect,
                                   int32_t format) {
  int32_t slot = 0;
  while (slot < kEffectSlots && slots_[slot].inUse) ++slot;
  if (slot == kEffectSlots) {
    LogPrintf("No memory to use.\n");
    return -1;
  }
  if (picture == nullptr) {
    LogPrintf("CreateEffect: Null pointer.\n");
    return -1;
  }
  if (kind != EffectKind::Ripples && kind != EffectKind::Flames) {
    LogPrintf("CreateEffect: Unknown kind %d.\n", kind);
    return -1;
  }
  PictureBytes pic;
  std::string error;
  if (!ReadPicture(picture, pictureSize, pic, error)) {
    LogPrintf("CreateEffect: Damaged picture: %s.\n", error.c_str());
    return -1;
  }
  // Taken in 64 bits, since the difference of two extreme 32-bit edges would overflow before the
  // rectangle is checked.
  const int64_t w = int64_t{rect.right} - rect.left, h = int64_t{rect.bottom} - rect.top;
  // StepRipples takes remainders by w - 2 and h - 2, which a side of 2 would make zero.
  const int64_t least = kind == EffectKind::Ripples ? 3 : 1;
  if (rect.left < 0 || rect.top < 0 || rect.right > pic.width || rect.bottom > pic.height || w < least ||
      h < least) {
    LogPrintf("CreateEffect: Rectangle %d,%d,%d,%d does not fit the %d x %d picture.\n", rect.left, rect.top,
              rect.right, rect.bottom, pic.width, pic.height);
    return -1;
  }
  // The ramp is read down column left + 1 from row top, even where that leaves the rectangle. With
  // top at 10 the picture needs at least 74 rows.
  if (kind == EffectKind::Flames && (rect.left + 1 >= pic.width || rect.top + kFlameRampPixels > pic.height)) {
    LogPrintf("CreateEffect: The flame ramp at %d,%d lies outside the %d x %d picture.\n", rect.left + 1, rect.top,
              pic.width, pic.height);
    return -1;
  }

  // The process is built in a local and copied to its slot only at the end, so a failure leaves
  // the slot free. Until then FreeProcess on the local releases whatever was allocated.
  Process p;
  p.kind = kind;
  p.w = static_cast<int32_t>(w);
  p.h = static_cast<int32_t>(h);
  const size_t area = static_cast<size_t>(w * h);
  p.output = AllocateZeroed<uint8_t>(area * 3);
  bool ok = p.output != nullptr;
  if (kind == EffectKind::Ripples) {
    p.planes = AllocateZeroed<int32_t>(area * 2);
    p.source = AllocateZeroed<uint8_t>(area);
    p.image = AllocateZeroed<uint8_t>(area);
    if (!p.source) LogPrintf("CreateEffect:Not enough memory for texture.\n");
    else if (!p.image) LogPrintf("CreateEffect:Not enough memory for effect buffer.\n");
    else if (!p.planes) LogPrintf("CreateEffect:Not enough memory data buffer.\n");
    ok = ok && p.source && p.image && p.planes;
  } else {
    p.image = AllocateZeroed<uint8_t>(area);
    p.source = AllocateZeroed<uint8_t>(static_cast<size_t>(w));
    p.second = AllocateZeroed<uint8_t>(area);
    // The ramp belongs to the engine, not the process: it is allocated once, FreeProcess leaves it
    // alone, and each new flames process overwrites its colours for all of them.
    if (!ramp_) ramp_ = AllocateZeroed<uint8_t>(kRampEntries);
    ok = ok && p.image && p.source && p.second && ramp_;
    if (!ok) LogPrintf("CreateEffect:Not enough memory for effect buffer.\n");
  }
  // Allocated before the old table is released, so running out of memory leaves the existing
  // processes their colours.
  uint16_t* table = AllocateZeroed<uint16_t>(256);
  if (!ok || !table) {
    if (ok) LogPrintf("CreateEffect:Not enough memory for the colour table.\n");
    MemFree(table);
    FreeProcess(p);
    return -1;
  }

  if (kind == EffectKind::Ripples) {
    for (int32_t r = 0; r < p.h; ++r)
      for (int32_t c = 0; c < p.w; ++c) p.source[static_cast<size_t>(r) * p.w + c] = pic.At(rect.top + r, rect.left + c);
    // The frame starts out as the undisturbed picture.
    std::memcpy(p.image, p.source, area);
  } else {
    for (int32_t k = 0; k < kFlameRampPixels; ++k)
      std::fill(ramp_ + k * kRampRepeat, ramp_ + (k + 1) * kRampRepeat, pic.At(rect.top + k, rect.left + 1));
  }
  // The first palette byte goes to the low bits and the third to the high bits. The triple 8, 16,
  // 24 gives 3 << 10 | 2 << 5 | 1 = 0x0C41 in 555 and 3 << 11 | 4 << 5 | 1 = 0x1881 in 565. For
  // other formats the entries stay 0.
  for (int32_t i = 0; i < 256; ++i) {
    const uint32_t c0 = pic.palette[3 * i], c1 = pic.palette[3 * i + 1], c2 = pic.palette[3 * i + 2];
    if (format == kTexture555) table[i] = static_cast<uint16_t>((c2 >> 3) << 10 | (c1 >> 3) << 5 | (c0 >> 3));
    else if (format == kTexture565) table[i] = static_cast<uint16_t>((c2 >> 3) << 11 | (c1 >> 2) << 5 | (c0 >> 3));
  }
  MemFree(table_);
  table_ = table;
  p.inUse = true;
  // All parameters start at 0. Ripples accept that and can animate at once, without drops; flames
  // refuse it because p[6] is a divisor, and wait for SetParams.
  p.paramsOk = BadParams(kind, p.w, p.h, p.params) == nullptr;
  // The copy takes the buffer pointers over; the local must not be freed after this.
  slots_[slot] = p;
  return slot;
}

int32_t EffectEngine::SetParams(int32_t slot, const EffectParams& params) {
  if (!ValidSlot(slot, "SetParams")) return 0;
  Process& p = slots_[slot];
  // Stored even when refused. AnimateEffect and Swap look at paramsOk first, so bad values are not
  // used.
  p.params = params;
  if (const char* why = BadParams(p.kind, p.w, p.h, params)) {
    LogPrintf("SetParams: Process %d refused: %s.\n", slot, why);
    p.paramsOk = false;
    return 0;
  }
  p.paramsOk = true;
  return 1;
}

void EffectEngine::AnimateEffect(int32_t slot) {
  if (!ValidSlot(slot, "AnimateEffect")) return;
  Process& p = slots_[slot];
  // Returning before last_ is set means a refused process does not replace the one animated before
  // it.
  if (!p.paramsOk) return;
  last_ = slot;
  if (p.kind == EffectKind::Ripples) StepRipples(p);
  else StepFlames(p);
}

void EffectEngine::StepRipples(Process& p) {
  const int32_t w = p.w, h = p.h;
  // The water moves as fast as the detail setting and the machine's ticks
  // ask: its drops draw from the effects' own sequence, never the battle's.
  const int32_t c = EffectsRand15() % (h - 2);
  const int32_t r = 1 + EffectsRand15() % (w - 2);
  const int32_t radius = p.params[1] >> 1, strength = p.params[0];
  int32_t* plane = p.planes + static_cast<size_t>(p.current) * w * h;
  for (int32_t dr = -radius; dr < radius; ++dr) {
    for (int32_t dc = -radius; dc < radius; ++dc) {
      // Strictly inside the circle: p[1] of 2 or 3 gives radius 1 and touches the centre cell
      // alone, while 0 or 1 touches none.
      if (dr * dr + dc * dc >= radius * radius) continue;
      int32_t& height = plane[static_cast<size_t>((r + dr + h) % h) * w + (c + dc + w) % w];
      // Added in 64 bits and cut back to 32, because signed overflow in the sum would be
      // undefined.
      height = static_cast<int32_t>(int64_t{height} + strength);
    }
  }
}

// Row 0 of the image is a copy of the heat row, and heat climbs from it one row a step, cooling
// and drifting. The heat row itself is changed only after the climb, so sparks and flicker reach
// the image in the next step.
void EffectEngine::StepFlames(Process& p) {
  const int32_t w = p.w;
  const auto& q = p.params;
  const int32_t left = (w - q[7]) / 2, right = left + q[7] + 1;
  uint8_t* heat = p.source;
  uint8_t* image = p.image;
  for (int32_t x = 0; x < w; ++x)
    if (x < left + q[5] || x >= right - q[5]) heat[x] = 0;
  std::memcpy(image, heat, static_cast<size_t>(w));

  const int64_t drift = int64_t{q[5]} + 1, cool = int64_t{q[0]} + 1;
  // Goes from the far row down to 1 so that each row reads its predecessor before that row's own
  // turn to be rewritten; the other way round, heat would run through all rows in one step.
  for (int32_t y = q[8]; y >= 1; --y) {
    // Two pixels can drift to the same place, where the later write wins; a place that none
    // reaches keeps its old value. The direction decides which write is later.
    const bool backwards = (NextRandom() & 1) != 0;
    for (int32_t n = 0; n < w; ++n) {
      const int32_t x = backwards ? w - 1 - n : n;
      const int64_t a = NextRandom() % drift;
      const int64_t b = NextRandom() % cool;
      // Cooling can take v below 0, so it is kept signed until the test. A pixel of 20 cooled by 5
      // gives 15 and goes dark; cooled by 2 it stays at 18.
      const int64_t v = image[static_cast<size_t>(y - 1) * w + x] - b;
      const int64_t at = int64_t{y} * w + x + ((NextRandom() & 1) != 0 ? a : -a);
      image[at] = v >= kFlameKeep ? static_cast<uint8_t>(v) : 0;
    }
  }
  // With q[1] at 300 the divisor is 100, about one spark in 100 steps. The five cells always fit
  // the band: the start is at most left + q[7] - 6.
  if (NextRandom() % (int64_t{kSparkChance} - q[1]) == 0) {
    const int64_t start = left + static_cast<int64_t>(NextRandom() % (int64_t{q[7]} - 5));
    std::fill(heat + start, heat + start + kSparkWidth, static_cast<uint8_t>(kFlameSpark));
  }
  const int64_t top = int64_t{q[2]} + kFlameHeatFloor;
  for (int32_t x = left; x < right; ++x) {
    if (heat[x] >= top) {
      heat[x] = static_cast<uint8_t>(top);
      continue;
    }
    // The random part is centred near 0 and q[3] shifts it: a q[6] of 8 gives -3 to 4.
    const int64_t v = static_cast<int64_t>(NextRandom()) % q[6] + 1 - (q[6] >> 1) + q[3] + heat[x];
    heat[x] = v > top ? static_cast<uint8_t>(top) : v >= kFlameHeatFloor ? static_cast<uint8_t>(v) : 0;
  }
  if (q[4] > 0) {
    const int64_t span = 2 * int64_t{q[4]} + 1;
    // The bounds keep the whole window in the band. Averaging is done in place, so cells to the
    // left are already smoothed: with q[4] = 1, the row 0, 90, 0, 0 turns into 0, 30, 10 and so
    // on.
    for (int64_t x = left + int64_t{q[4]}; x < right - int64_t{q[4]}; ++x) {
      int64_t sum = 0;
      for (int64_t k = x - q[4]; k <= x + q[4]; ++k) sum += heat[k];
      heat[x] = static_cast<uint8_t>(sum / span);
    }
  }
}

void EffectEngine::Swap(int32_t slot, int32_t /*format*/) {
  if (!ValidSlot(slot, "Swap") || last_ < 0) return;
  Process& p = slots_[last_];
  // SetParams may have refused new values since the process was animated.
  if (!p.inUse || !p.paramsOk) return;
  if (p.kind == EffectKind::Ripples) SwapRipples(p);
  else SwapFlames(p);
}

void EffectEngine::SwapRipples(Process& p) {
  const int32_t w = p.w, h = p.h;
  const size_t area = static_cast<size_t>(w) * h;
  int32_t* now = p.planes + p.current * area;
  int32_t* next = p.planes + (1 - p.current) * area;
  // Widened to 64 bits so that differences and the sum of eight heights cannot overflow.
  auto H = [&](const int32_t* plane, int32_t x, int32_t y) { return int64_t{plane[static_cast<size_t>(y) * w + x]}; };
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const int64_t here = H(now, x, y);
      // The slope towards the next row and column, divided by 8, shifts the pixel that is read. A
      // drop of 40 to the right moves it 5 columns: at x = 62 with w = 64, column 67 wraps to 3.
      const int32_t dy = Wrap(((here - H(now, x, (y + 1) % h)) >> 3) + y, h);
      const int32_t dx = Wrap(((here - H(now, (x + 1) % w, y)) >> 3) + x, w);
      p.image[static_cast<size_t>(y) * w + x] = p.source[static_cast<size_t>(dy) * w + dx];
    }
  }
  const int32_t shift = p.params[2];
  for (int32_t y = 0; y < h; ++y) {
    const int32_t up = (y + h - 1) % h, down = (y + 1) % h;
    for (int32_t x = 0; x < w; ++x) {
      const int32_t l = (x + w - 1) % w, r = (x + 1) % w;
      const int64_t sum = H(now, l, up) + H(now, x, up) + H(now, r, up) + H(now, l, y) + H(now, r, y) +
                          H(now, l, down) + H(now, x, down) + H(now, r, down);
      int32_t& cell = next[static_cast<size_t>(y) * w + x];
      // The next plane still holds the heights of the step before, which are subtracted and then
      // overwritten. Neighbours summing to 64 over an old height of 0 give 16, and a shift of 4
      // damps that to 15. A shift of 0 flattens the water at once.
      const int32_t v = static_cast<int32_t>((sum >> 2) - cell);
      cell = static_cast<int32_t>(int64_t{v} - (v >> shift));
    }
  }
  p.current = 1 - p.current;
}

void EffectEngine::SwapFlames(Process& p) {
  const size_t area = static_cast<size_t>(p.w) * p.h;
  // Reversing the order turns the picture by half a circle, which puts the heat row at the bottom.
  for (size_t k = 0; k < area; ++k) p.second[area - 1 - k] = ramp_[p.image[k]];
}

const void* EffectEngine::GetImage(int32_t slot, int32_t format) {
  if (!ValidSlot(slot, "GetImage")) return nullptr;
  // Nothing has been animated yet, so the slot's own buffer is returned unconverted.
  if (last_ < 0) return slots_[slot].output;
  Process& p = slots_[last_];
  const size_t area = static_cast<size_t>(p.w) * p.h;
  const uint8_t* frame = p.kind == EffectKind::Ripples ? p.image : p.second;
  if (format == kTexturePalette) {
    std::memcpy(p.output, frame, area);
  } else if (format == kTexture555 || format == kTexture565) {
    for (size_t k = 0; k < area; ++k) {
      const uint16_t v = table_[frame[k]];
      p.output[2 * k] = static_cast<uint8_t>(v & 0xFF);
      p.output[2 * k + 1] = static_cast<uint8_t>(v >> 8);
    }
  }
  // The buffer stays with the process and is overwritten by its next conversion, so the caller
  // copies the frame out first.
  return p.output;
}

bool BlitEffectRect(void* target, int32_t targetRows, const void* frame, const Rect32& rect, int32_t format) {
  const int32_t bytes = format == kTexturePalette ? 1 : (format == kTexture555 || format == kTexture565) ? 2 : 0;
  if (bytes == 0 || target == nullptr || frame == nullptr) return false;
  const int64_t w = int64_t{rect.right} - rect.left, h = int64_t{rect.bottom} - rect.top;
  if (rect.left < 0 || rect.top < 0 || rect.right > kEffectTargetWidth || rect.bottom > targetRows || w <= 0 ||
      h <= 0) {
    LogPrintf("BlitEffectRect: Rectangle %d,%d,%d,%d outside the %d x %d target.\n", rect.left, rect.top, rect.right,
              rect.bottom, kEffectTargetWidth, targetRows);
    return false;
  }
  auto* out = static_cast<uint8_t*>(target);
  const auto* in = static_cast<const uint8_t*>(frame);
  // Frame rows are packed without gaps while target rows are 256 pixels apart. For left 16, top 8
  // and 16-bit pixels, copying starts at 8 * 512 + 32 = 4128.
  const size_t stride = static_cast<size_t>(kEffectTargetWidth) * bytes, run = static_cast<size_t>(w) * bytes;
  for (int64_t r = 0; r < h; ++r)
    std::memcpy(out + static_cast<size_t>(rect.top + r) * stride + static_cast<size_t>(rect.left) * bytes,
                in + static_cast<size_t>(r) * run, run);
  return true;
}
