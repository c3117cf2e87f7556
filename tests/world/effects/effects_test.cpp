// The effects engine: process slots, refused pictures, rectangles and
// parameters, ripples (drops, refraction, propagation), flames (ramp, heat,
// sparks), the output formats and the copy into a 256-pixel-wide image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <functional>
#include <vector>

#include "core/services/Memory.h"
#include "core/services/Random.h"
#include "platform/random.h"
#include "tests/support/LogCapture.h"
#include "tools/texture/TextureWriter.h"
#include "world/Effects.h"

namespace {

// A test restarts the battle's sequence, lets the engine work and then asks for this number: any
// draw in between would have moved the sequence past it.
constexpr int kFirstDraw = 41;  // the first number of a sequence started again

// A code 1 picture whose index at (x, y), row 0 at the top, is pixel(x, y);
// palette entry i is red i, green 255 - i, blue i / 2.
std::vector<uint8_t> Picture(int32_t w, int32_t h, std::function<uint8_t(int32_t, int32_t)> pixel) {
  std::vector<uint8_t> indices(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) indices[static_cast<size_t>(y) * w + x] = pixel(x, y);
  tools::Palette palette{};
  // Packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: entry 200 is red 200,
  // green 55, blue 100, or 0xC83764. The 16-bit test works its expected value out from that entry.
  for (uint32_t i = 0; i < 256; ++i) palette[i] = (i << 16) | ((255 - i) << 8) | (i / 2);
  return tools::WritePaletteTexture(w, h, indices, palette);
}

// The index is the low byte of x + w * y. A 16 x 16 picture therefore holds each index from 0 to
// 255 once, a 64-wide one repeats itself after four rows, and in a 256-wide one the index is
// simply x. Tests can tell from a pixel's value where it was read.
std::vector<uint8_t> Numbered(int32_t w, int32_t h) {
  return Picture(w, h, [w](int32_t x, int32_t y) { return static_cast<uint8_t>(x + w * y); });
}

const EffectParams kWaterFlames = {4, 300, 178, 1, 1, 1, 180, 55, 60};
// Drops add 46 to the heights, their radius is 16 >> 1 = 8, and height differences are shifted
// right by 3 to give the refraction offset. The ripple tests set nothing beyond these three
// values.
const EffectParams kWaterRipples = {46, 16, 3, 0, 0, 0, 0, 0, 0};

// Gives each test its own engine and checks that the engine returns its memory. The engine is
// built with the fixture, before SetUp counts the blocks, so the count stands for an engine
// without processes. TearDown has to destroy the engine before it compares, because the member
// itself would go only after TearDown.
class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override { blocks_ = CurrentBlocks; }
  void TearDown() override {
    engine.reset();
    EXPECT_EQ(CurrentBlocks, blocks_) << "the engine frees every buffer";
  }
  // Passes the picture's real length along, which is how a picture that was cut short can be
  // noticed. Returns the slot number, or -1 when the process is refused.
  int32_t Create(int32_t kind, const std::vector<uint8_t>& picture, Rect32 rect, int32_t format = kTexturePalette) {
    return engine->CreateEffect(kind, picture.data(), picture.size(), rect, format);
  }

  // Declared before the engine, so it is built first and destroyed last.
  GameLogCapture log;
  std::unique_ptr<EffectEngine> engine = std::make_unique<EffectEngine>();

 private:
  int32_t blocks_ = 0;
};

TEST_F(EffectsTest, FiveSlotsThenNoMore) {
  const std::vector<uint8_t> picture = Numbered(64, 64);
  // Slots are handed out in ascending order from 0. The rectangle is kept small because only the
  // slot number matters here.
  for (int32_t n = 0; n < kEffectSlots; ++n) EXPECT_EQ(Create(EffectKind::Ripples, picture, {0, 0, 8, 8}), n);
  EXPECT_EQ(Create(EffectKind::Ripples, picture, {0, 0, 8, 8}), -1);
  EXPECT_EQ(log.All(), "No memory to use.\n");
  engine->DestroyAll();
  EXPECT_FALSE(engine->InUse(0));
  EXPECT_EQ(Create(EffectKind::Flames, picture, {0, 0, 8, 8}), 0) << "DestroyAll frees every slot";
  // Nothing has been animated in this test, so the effects' number sequence must still stand at
  // its seed after the creations and DestroyAll.
  EXPECT_EQ(engine->RandomState(), kEffectSeed);
}

TEST_F(EffectsTest, ProcessesThatCannotWorkAreNotCreated) {
  const std::vector<uint8_t> picture = Numbered(64, 64);
  std::vector<uint8_t> cut = picture;
  // One missing byte is enough for the picture to count as damaged.
  cut.resize(cut.size() - 1);
  // Right and bottom are exclusive, so 65 is one too many on 64 pixels. Ripples need three cells
  // each way, since a drop's place is drawn modulo the size less 2. Flames read a ramp of 64 rows
  // that starts one column right of the rectangle's left edge, at its top: from row 1 it would end
  // below a 64-row picture, and from left edge 63 it would lie in column 64.
  const struct {
    int32_t kind;
    const std::vector<uint8_t>* picture;
    Rect32 rect;
    const char* message;
  } cases[] = {
      {EffectKind::Ripples, &cut, {0, 0, 8, 8}, "CreateEffect: Damaged picture: "},
      {EffectKind::Ripples, &picture, {0, 0, 65, 8}, "does not fit the 64 x 64 picture"},
      {EffectKind::Ripples, &picture, {-1, 0, 8, 8}, "does not fit"},
      {EffectKind::Ripples, &picture, {0, 60, 8, 65}, "does not fit"},
      {EffectKind::Ripples, &picture, {0, 0, 2, 8}, "does not fit"},
      {EffectKind::Ripples, &picture, {0, 0, 8, 2}, "does not fit"},
      {EffectKind::Flames, &picture, {8, 8, 4, 16}, "does not fit"},
      {EffectKind::Flames, &picture, {0, 1, 8, 9}, "The flame ramp at 1,1 lies outside"},
      {EffectKind::Flames, &picture, {63, 0, 64, 8}, "The flame ramp at 64,0 lies outside"},
      {2, &picture, {0, 0, 8, 8}, "CreateEffect: Unknown kind 2.\n"},
  };
  for (const auto& c : cases) {
    log.Clear();
    EXPECT_EQ(Create(c.kind, *c.picture, c.rect), -1) << c.message;
    EXPECT_TRUE(log.Has(c.message)) << log.All();
    // A refusal must not keep the slot, or five bad pictures would use up the engine.
    EXPECT_FALSE(engine->InUse(0));
  }
  log.Clear();
  // The length is deliberately not zero, so the null pointer has to be noticed for itself.
  EXPECT_EQ(engine->CreateEffect(EffectKind::Ripples, nullptr, 100, {0, 0, 8, 8}, 1), -1);
  EXPECT_EQ(log.All(), "CreateEffect: Null pointer.\n");
  EXPECT_EQ(Create(EffectKind::Ripples, picture, {0, 0, 3, 3}), 0) << "three by three is enough for ripples";
  EXPECT_EQ(Create(EffectKind::Flames, picture, {0, 0, 1, 1}), 1) << "the ramp fits a 64-row picture";
}

TEST_F(EffectsTest, FreeOrUnknownSlotsAreRefused) {
  const std::vector<uint8_t> picture = Numbered(16, 16);
  ASSERT_EQ(Create(EffectKind::Ripples, picture, {0, 0, 16, 16}), 0);
  // Slots 1 and 4 exist but are free, while -1 and 5 lie outside the table; both sorts get the
  // same answer. The exact log text is compared straight after AnimateEffect, before the other
  // calls can add lines of their own.
  for (int32_t slot : {-1, 1, 4, 5}) {
    log.Clear();
    engine->AnimateEffect(slot);
    EXPECT_EQ(log.All(), "AnimateEffect: Process does not exist.\n") << slot;
    engine->Swap(slot, 1);
    EXPECT_EQ(engine->GetImage(slot, 1), nullptr) << slot;
    EXPECT_EQ(engine->SetParams(slot, kWaterRipples), 0);
  }
  EXPECT_NE(engine->GetImage(0, 1), nullptr);
}

TEST_F(EffectsTest, ParametersThatWouldBreakAProcessAreRefused) {
  const std::vector<uint8_t> picture = Numbered(256, 64);
  // Takes the parameters by value and returns the changed copy, so the shared constants stay as
  // they are and calls can be nested to change two values.
  const auto with = [](EffectParams p, int index, int32_t value) {
    p[static_cast<size_t>(index)] = value;
    return p;
  };
  // The limits are tried on both sides for a 64 x 64 rectangle: p7 may run from 6 to 63 and p8 up
  // to 62. A ripple's p1 is halved to a radius, so 129 gives 64 and passes while 130 gives 65 and
  // is refused.
  const struct {
    int32_t kind;
    EffectParams params;
    int32_t accepted;
    const char* why;
  } cases[] = {
      {EffectKind::Flames, kWaterFlames, 1, "the water's flames"},
      {EffectKind::Flames, with(kWaterFlames, 0, -1), 0, "p0 below 0"},
      {EffectKind::Flames, with(kWaterFlames, 5, -1), 0, "p5 below 0"},
      {EffectKind::Flames, with(kWaterFlames, 5, 65), 0, "p5 wider than the picture"},
      {EffectKind::Flames, with(kWaterFlames, 1, 400), 0, "p1 = 400 divides by zero"},
      {EffectKind::Flames, with(kWaterFlames, 6, 0), 0, "p6 = 0 divides by zero"},
      {EffectKind::Flames, with(kWaterFlames, 7, 5), 0, "p7 below 6"},
      {EffectKind::Flames, with(kWaterFlames, 7, 64), 0, "p7 = w"},
      {EffectKind::Flames, with(kWaterFlames, 8, 63), 0, "p8 = h - 1"},
      {EffectKind::Flames, with(with(kWaterFlames, 7, 6), 8, 62), 1, "p7 = 6, p8 = h - 2"},
      {EffectKind::Flames, with(kWaterFlames, 7, 63), 1, "p7 = w - 1"},
      {EffectKind::Ripples, with(kWaterRipples, 2, -1), 0, "a negative shift"},
      {EffectKind::Ripples, with(kWaterRipples, 2, 32), 0, "a shift of 32"},
      {EffectKind::Ripples, with(kWaterRipples, 1, 130), 0, "a drop radius of 65 on 64 cells"},
      {EffectKind::Ripples, with(with(kWaterRipples, 1, 129), 2, 31), 1, "radius 64, shift 31"},
      {EffectKind::Ripples, kWaterRipples, 1, "the water's ripples"},
  };
  for (const auto& c : cases) {
    // Frees the slot of the case before, so that the process is again number 0, which the expected
    // message names.
    engine->DestroyAll();
    const int32_t slot = Create(c.kind, picture, {0, 0, 64, 64});
    ASSERT_EQ(slot, 0);
    std::vector<int32_t> heights;
    log.Clear();
    EXPECT_EQ(engine->SetParams(slot, c.params), c.accepted) << c.why;
    // New ripples animate without any parameters, so for them a refusal must also stop a process
    // that was running, not just leave the old values in place.
    EXPECT_EQ(engine->Animates(slot), c.accepted == 1) << c.why;
    if (c.accepted == 1) continue;
    EXPECT_TRUE(log.Has("SetParams: Process 0 refused: ")) << c.why;
    // A refused process does not animate: no state moves, no number is drawn.
    const uint32_t random = engine->RandomState();
    // Looks at the first number and then winds the sequence back. If the step below draws nothing,
    // the next Rand15 returns that same number.
    platform::Rand15Restart();
    const int first = platform::Rand15();
    platform::Rand15Restart();
    // Copied before the step, since the pointer refers to the engine's own buffer, which a step
    // could change.
    const std::vector<uint8_t> image(engine->Image(slot), engine->Image(slot) + 64 * 64);
    engine->AnimateEffect(slot);
    engine->Swap(slot, 1);
    EXPECT_EQ(engine->RandomState(), random) << c.why;
    EXPECT_EQ(platform::Rand15(), first) << c.why;
    EXPECT_EQ(std::vector<uint8_t>(engine->Image(slot), engine->Image(slot) + 64 * 64), image) << c.why;
  }
}

TEST_F(EffectsTest, NewFlamesWaitForTheirParametersNewRipplesDoNot) {
  const std::vector<uint8_t> picture = Numbered(64, 64);
  EXPECT_FALSE(engine->Animates(Create(EffectKind::Flames, picture, {0, 0, 64, 64})));
  EXPECT_TRUE(engine->Animates(Create(EffectKind::Ripples, picture, {0, 0, 64, 64})));
}

TEST_F(EffectsTest, StillRipplesShowTheSourceRectangle) {
  const std::vector<uint8_t> picture = Numbered(32, 32);
  // 16 wide and 10 high, and away from the picture's corner, so that swapped sides or a forgotten
  // offset would show. With heights of 0 nothing is refracted: the frame's first pixel is the
  // source at (4, 8), 4 + 32 * 8 = 260, stored as 4.
  const int32_t slot = Create(EffectKind::Ripples, picture, {4, 8, 20, 18});
  ASSERT_EQ(engine->SetParams(slot, {0, 16, 3, 0, 0, 0, 0, 0, 0}), 1);  // drops of strength 0
  engine->AnimateEffect(slot);
  engine->Swap(slot, 1);
  const auto* frame = static_cast<const uint8_t*>(engine->GetImage(slot, kTexturePalette));
  ASSERT_NE(frame, nullptr);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(frame[y * 16 + x], static_cast<uint8_t>(4 + x + 32 * (8 + y)));
}

TEST_F(EffectsTest, ADropRaisesADiscThatWrapsAcrossTheEdges) {
  const struct {
    int32_t w, h;
    EffectParams params;
  } cases[] = {{64, 64, kWaterRipples}, {3, 3, {5, 4, 3}}, {10, 6, {7, 6, 1}}, {64, 32, {1, 64, 2}}};
  for (const auto& c : cases) {
    engine->DestroyAll();
    const int32_t slot = Create(EffectKind::Ripples, Numbered(64, 64), {0, 0, c.w, c.h});
    ASSERT_EQ(engine->SetParams(slot, c.params), 1);
    // The drop's place comes from the effects' own sequence; the battle's
    // is left where it was.
    EffectsRandomRestart();
    // Repeats the engine's two draws in its order, column first and then row. The sequence is
    // restarted afterwards so that AnimateEffect draws the same two numbers.
    const int32_t column = EffectsRand15() % (c.h - 2);
    const int32_t row = 1 + EffectsRand15() % (c.w - 2);
    EffectsRandomRestart();
    platform::Rand15Restart();
    engine->AnimateEffect(slot);
    EXPECT_EQ(platform::Rand15(), kFirstDraw) << "the drop drew from the battle's sequence";
    std::vector<int32_t> expected(static_cast<size_t>(c.w) * c.h, 0);
    const int32_t radius = c.params[1] >> 1;
    // Both loops stop before +radius, which loses nothing because the strict comparison excludes
    // that distance anyway. Radius 2 gives the nine cells with offsets -1 to 1. The strength is
    // added, not assigned: with radius 32 on 32 rows the disc spans 63 rows, so it meets itself
    // and some cells are raised more than once.
    for (int32_t dr = -radius; dr < radius; ++dr)
      for (int32_t dc = -radius; dc < radius; ++dc)
        if (dr * dr + dc * dc < radius * radius)
          expected[static_cast<size_t>((row + dr + c.h) % c.h) * c.w + (column + dc + c.w) % c.w] += c.params[0];
    // Read before Swap, so this is still the plane that took the drop and not the one the waves
    // have spread to.
    const int32_t* heights = engine->Heights(slot);
    EXPECT_EQ(std::vector<int32_t>(heights, heights + c.w * c.h), expected) << c.w << " x " << c.h;
    // On 3 x 3 the drop is always at column 0, row 1: the disc of radius 2
    // reaches column 2 across the left edge.
    if (c.w == 3) {
      EXPECT_EQ(heights[1 * 3 + 2], 5);
    }
  }
}

TEST_F(EffectsTest, RipplesRefractTheSourceAndSpreadToTheNeighbours) {
  const int32_t slot = Create(EffectKind::Ripples, Numbered(16, 16), {0, 0, 16, 16});
  // With p1 = 2 the radius is 1, and of the offsets -1 and 0 only the centre lies nearer than 1.
  ASSERT_EQ(engine->SetParams(slot, {64, 2, 3, 0, 0, 0, 0, 0, 0}), 1);  // one cell raised by 64
  EffectsRandomRestart();
  const int32_t c = EffectsRand15() % 14, r = 1 + EffectsRand15() % 14;
  EffectsRandomRestart();
  engine->AnimateEffect(slot);
  engine->Swap(slot, kTexturePalette);
  const auto* image = static_cast<const uint8_t*>(engine->GetImage(slot, kTexturePalette));
  const auto source = [](int32_t x, int32_t y) { return static_cast<uint8_t>(((x + 16) % 16) + 16 * ((y + 16) % 16)); };
  EXPECT_EQ(image[r * 16 + c], source(c + 8, r + 8)) << "the raised cell looks 64 >> 3 cells on";
  // The expected shifts fit a difference between a cell and its right-hand neighbour: the raised
  // cell has 64 - 0, which gives 8 cells on, and the cell to its left 0 - 64, which gives 8 back.
  // Starting from c - 1 that is c - 9, and 16 is added to keep it from going negative.
  EXPECT_EQ(image[r * 16 + (c + 15) % 16], source(c - 9 + 16, r)) << "left of it, 8 back, brought into range";
  EXPECT_EQ(image[((r + 8) % 16) * 16 + (c + 8) % 16], source(c + 8, r + 8)) << "far away nothing moves";
  // The plane that is current now: the eight neighbours of the raised cell
  // got (64 >> 2) - 0 = 16, damped to 16 - (16 >> 3) = 14; nothing else.
  const int32_t* next = engine->Heights(slot);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      // The signed shortest way round a ring of 16 cells, from -8 to 7. For x = 15 and c = 0 it is
      // (15 - 0 + 24) % 16 - 8 = -1, so a cell across the edge counts as a neighbour.
      const int32_t dx = (x - c + 16 + 8) % 16 - 8, dy = (y - r + 16 + 8) % 16 - 8;
      const bool neighbour = (dx != 0 || dy != 0) && dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
      ASSERT_EQ(next[y * 16 + x], neighbour ? 14 : 0) << x << "," << y;
    }
}

TEST_F(EffectsTest, TheFlameRampComesFromOneColumnOfThePicture) {
  const std::vector<uint8_t> picture =
      Picture(256, 256, [](int32_t x, int32_t y) { return static_cast<uint8_t>(x == 128 ? 100 + y : 7); });
  // The left edge at 127 puts the ramp in column 128, the one column that counts up; a ramp read
  // from any other column would be 7 throughout.
  const int32_t slot = Create(EffectKind::Flames, picture, {127, 0, 191, 64});
  ASSERT_EQ(slot, 0);
  // The 64 ramp pixels are stretched to 256 entries, four alike in a row, so that any byte of heat
  // can be looked up directly: heats 0 to 3 give 100, heats 252 to 255 give 163.
  for (int32_t k = 0; k < 64; ++k)
    for (int32_t e = 0; e < 4; ++e) ASSERT_EQ(engine->FlameRamp()[4 * k + e], 100 + k) << k;
  ASSERT_EQ(engine->SetParams(slot, kWaterFlames), 1);
  // Lets the fire climb for a while first; a cold image would be one colour and would not show
  // whether the frame is turned.
  for (int step = 0; step < 20; ++step) engine->AnimateEffect(slot);
  engine->Swap(slot, kTexturePalette);
  const auto* frame = static_cast<const uint8_t*>(engine->GetImage(slot, kTexturePalette));
  const uint8_t* image = engine->Image(slot);
  for (int32_t k = 0; k < 64 * 64; ++k)
    ASSERT_EQ(frame[64 * 64 - 1 - k], engine->FlameRamp()[image[k]]) << "turned by 180 degrees through the ramp";
}

TEST_F(EffectsTest, FlameHeatStaysInItsBand) {
  const int32_t slot = Create(EffectKind::Flames, Numbered(256, 64), {0, 0, 64, 64});
  ASSERT_EQ(engine->SetParams(slot, {4, 300, 178, 1, 1, 1, 180, 55, 60}), 1);
  // p7 = 55 centres the band: left is 4 and right is 60, so cells 0 to 3 and 60 to 63 must stay
  // cold. The heat may pass p2 by up to 16, that is reach 194. In the image's first row p5 = 1
  // takes one more cell from either side, leaving 5 to 58.
  const int32_t left = (64 - 55) / 2, right = left + 55 + 1, top = 178 + 16;
  bool hot = false;
  for (int step = 0; step < 400; ++step) {
    engine->AnimateEffect(slot);
    const uint8_t* heat = engine->HeatRow(slot);
    for (int32_t x = 0; x < 64; ++x) {
      if (x < left || x >= right) {
        ASSERT_EQ(heat[x], 0) << "outside the band, step " << step;
      }
      ASSERT_LE(heat[x], top);
      // Without this a fire that never lit would pass all the checks for cold cells.
      hot = hot || heat[x] > 100;
    }
    const uint8_t* row0 = engine->Image(slot);
    for (int32_t x = 0; x < 64; ++x)
      if (x < left + 1 || x >= right - 1) {
        ASSERT_EQ(row0[x], 0) << "the band narrowed by p5, step " << step;
      }
  }
  EXPECT_TRUE(hot) << "the flames burn";
}

TEST_F(EffectsTest, SparksComeOnceInAHundredStepsWithP1At300) {
  // With p6 = 1 and p3 = 0 the heat rises by exactly 1 a step from where it
  // is; a cold row stays cold, so a heat of 140 shows a spark of this step.
  const int32_t slot = Create(EffectKind::Flames, Numbered(256, 64), {0, 0, 64, 64});
  ASSERT_EQ(engine->SetParams(slot, {0, 300, 178, 0, 0, 0, 1, 55, 0}), 1);
  int sparks = 0;
  for (int step = 0; step < 10000; ++step) {
    engine->AnimateEffect(slot);
    const uint8_t* heat = engine->HeatRow(slot);
    // Counts a step once, however many cells hold 140. At one spark in a hundred steps about 100
    // are expected in 10000, and the bounds leave 30 on either side.
    sparks += std::count(heat, heat + 64, 140) > 0;
  }
  EXPECT_GT(sparks, 70);
  EXPECT_LT(sparks, 130);
}

TEST_F(EffectsTest, SixteenBitFramesGoThroughTheConversionTable) {
  const std::vector<uint8_t> picture = Numbered(16, 16);
  for (int32_t format : {kTexture555, kTexture565}) {
    engine->DestroyAll();
    const int32_t slot = Create(EffectKind::Ripples, picture, {0, 0, 16, 16}, format);
    // Drops of strength 0 leave the picture unrefracted, so pixel k keeps index k and the 256
    // pixels run through the whole table.
    ASSERT_EQ(engine->SetParams(slot, {0, 2, 3, 0, 0, 0, 0, 0, 0}), 1);
    // Entry 200: red 200, green 55, blue 100.
    const uint16_t expected = format == kTexture555 ? ((200 >> 3) << 10 | (55 >> 3) << 5 | (100 >> 3))
                                                    : ((200 >> 3) << 11 | (55 >> 2) << 5 | (100 >> 3));
    // For 555 this is 25 << 10 | 6 << 5 | 12 = 25804, and for 565, where green keeps six bits, 25
    // << 11 | 13 << 5 | 12 = 51628. The same engine serves both formats, so the table has to
    // follow the format of the new process.
    EXPECT_EQ(engine->ConversionTable()[200], expected);
    engine->AnimateEffect(slot);
    engine->Swap(slot, format);
    const auto* frame = static_cast<const uint8_t*>(engine->GetImage(slot, format));
    for (int32_t k = 0; k < 256; ++k) {
      const uint16_t v = static_cast<uint16_t>(frame[2 * k] | (frame[2 * k + 1] << 8));
      ASSERT_EQ(v, engine->ConversionTable()[k]) << "little-endian, index " << k;
    }
    EXPECT_EQ(engine->GetImage(slot, 4), frame) << "another format: the buffer as it stands";
    EXPECT_EQ(frame[0] | (frame[1] << 8), engine->ConversionTable()[0]);
  }
}

TEST_F(EffectsTest, FramesAreCopiedIntoA256PixelWideImage) {
  std::vector<uint8_t> frame(64 * 64 * 2);
  // The values run from 1 to 251 and are never 0, so a 0 in the target means that nothing was
  // written there. As 251 is no multiple of a row's length, a copy that slips by a row shows up
  // too.
  for (size_t k = 0; k < frame.size(); ++k) frame[k] = static_cast<uint8_t>(k % 251 + 1);
  std::vector<uint8_t> target(512 * 256, 0);
  ASSERT_TRUE(BlitEffectRect(target.data(), 256, frame.data(), {0, 0, 64, 64}, kTexturePalette));
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x)
      ASSERT_EQ(target[y * 256 + x], x < 64 && y < 64 ? frame[y * 64 + x] : 0) << x << "," << y;

  std::fill(target.begin(), target.end(), 0);
  // Two bytes a pixel make the target's rows 512 bytes long. The frame's first pixel lands at
  // (127, 10) and its last at (190, 73); the two zeros checked below lie just left of the
  // rectangle and just under it.
  ASSERT_TRUE(BlitEffectRect(target.data(), 256, frame.data(), {127, 10, 191, 74}, kTexture565));
  EXPECT_EQ(target[10 * 512 + 127 * 2], frame[0]);
  EXPECT_EQ(target[10 * 512 + 127 * 2 + 1], frame[1]);
  EXPECT_EQ(target[73 * 512 + 190 * 2 + 1], frame[64 * 64 * 2 - 1]);
  EXPECT_EQ(target[10 * 512 + 126 * 2 + 1], 0);
  EXPECT_EQ(target[74 * 512 + 127 * 2], 0);

  const std::vector<uint8_t> untouched = target;
  // In turn: an unknown format, a right edge past 256, a negative left edge, a bottom edge past
  // 256 and an empty width. The target is compared as a whole afterwards, so a refusal may not
  // leave a partial copy behind.
  const struct {
    Rect32 rect;
    int32_t format;
  } refused[] = {{{0, 0, 64, 64}, 4}, {{200, 0, 257, 8}, 1}, {{-1, 0, 8, 8}, 2}, {{0, 250, 8, 257}, 1},
                 {{8, 0, 8, 8}, 1}};
  for (const auto& r : refused) EXPECT_FALSE(BlitEffectRect(target.data(), 256, frame.data(), r.rect, r.format));
  EXPECT_EQ(target, untouched);
  EXPECT_FALSE(BlitEffectRect(nullptr, 256, frame.data(), {0, 0, 8, 8}, 1));
}

}  // namespace
