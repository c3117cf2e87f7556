#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

#include "core/services/Clock.h"
#include "core/services/Memory.h"
#include "core/services/Random.h"
#include "core/services/TimeText.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {

struct Counters {
  int32_t bytes, blocks;
};
Counters Now() { return {CurrentBytes, CurrentBlocks}; }

TEST(MemAlloc, BlocksAreAlignedGuardedAndCounted) {
  const Counters before = Now();
  struct Case {
    size_t size;
  } cases[] = {{0}, {1}, {63}, {64}, {4096}, {1 << 20}};
  std::vector<void*> blocks;
  for (const Case& c : cases) {
    void* p = MemAlloc(c.size);
    ASSERT_NE(p, nullptr) << c.size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u) << c.size;
    uint32_t guard, offset;
    std::memcpy(&guard, static_cast<char*>(p) - 8, 4);
    std::memcpy(&offset, static_cast<char*>(p) - 4, 4);
    EXPECT_EQ(guard, kMemGuard);
    EXPECT_GE(offset, 8u);
    EXPECT_LE(offset, 71u);
    std::memset(p, 0xAB, c.size);  // the caller owns at least size bytes
    blocks.push_back(p);
  }
  EXPECT_EQ(CurrentBlocks, before.blocks + 6);
  EXPECT_GT(CurrentBytes, before.bytes);
  EXPECT_GE(PeakBytes, CurrentBytes);
  for (void* p : blocks) MemFree(p);
  EXPECT_EQ(CurrentBlocks, before.blocks);
  EXPECT_EQ(CurrentBytes, before.bytes);
}

#if defined(__SANITIZE_ADDRESS__)
// Built only with AddressSanitizer, which the allocator then tells where a
// block ends: a write into the slack behind it, or in front of the words in
// front of it, is caught though the heap block has room for it.
TEST(MemAllocDeathTest, UnderTheSanitizerTheSlackAroundABlockIsOffLimits) {
  EXPECT_DEATH(
      {
        auto* p = static_cast<volatile char*>(MemAlloc(10));
        p[12] = 1;
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        auto* p = static_cast<volatile char*>(MemAlloc(100));
        uint32_t offset;
        std::memcpy(&offset, const_cast<char*>(p) - 4, 4);
        p[offset >= 16 ? -17 : -9] = 1;  // in front of the words the block keeps there
      },
      "use-after-poison|heap-buffer-overflow");
  void* p = MemAlloc(10);
  static_cast<volatile char*>(p)[9] = 1;  // the block itself is the caller's
  MemFree(p);
}
#endif

// Blocks freed and made again in a shuffled order, of sizes on both sides of
// the largest block the allocator keeps for reuse: no two live blocks share
// a byte, every block keeps what was written into it, and the counters come
// back to where they started.
TEST(MemAlloc, BlocksMadeAgainAfterFreeingNeverOverlapAndCountExactly) {
  const Counters before = Now();
  const size_t sizes[] = {0, 1, 16, 24, 100, 545, 1000, 1023, 1024, 1025, 1100, 5000};
  struct Live {
    uint8_t* p;
    size_t size;
    uint8_t mark;
    int32_t bytes;  // what its MemAlloc added to CurrentBytes
  };
  std::vector<Live> live;
  uint32_t x = 7;
  auto next = [&x] { return x = x * 1103515245u + 12345u, x >> 8; };
  for (int step = 0; step < 4000; ++step) {
    if (live.size() < 64 && (live.empty() || next() % 3 != 0)) {
      const size_t size = sizes[next() % std::size(sizes)];
      const int32_t bytes = CurrentBytes;
      auto* p = static_cast<uint8_t*>(MemAlloc(size));
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
      const auto mark = static_cast<uint8_t>(next());
      std::memset(p, mark, size);
      live.push_back({p, size, mark, CurrentBytes - bytes});
      uint32_t offset;
      std::memcpy(&offset, p - 4, 4);
      ASSERT_EQ(live.back().bytes, static_cast<int32_t>(malloc_usable_size(p - offset))) << "the heap's own size";
      ASSERT_GE(live.back().bytes, static_cast<int32_t>(size + kMemExtraBytes));
    } else {
      const size_t at = next() % live.size();
      const Live block = live[at];
      for (size_t k = 0; k < block.size; ++k) ASSERT_EQ(block.p[k], block.mark) << "byte " << k << " of " << block.size;
      const int32_t bytes = CurrentBytes;
      MemFree(block.p);
      ASSERT_EQ(bytes - CurrentBytes, block.bytes) << "freeing gives back what making took";
      live.erase(live.begin() + static_cast<ptrdiff_t>(at));
    }
  }
  for (const Live& block : live) MemFree(block.p);
  EXPECT_EQ(CurrentBlocks, before.blocks);
  EXPECT_EQ(CurrentBytes, before.bytes);
}

TEST(MemAlloc, HeapSizeIncludesTheExtraBytes) {
  const Counters before = Now();
  void* p = MemAlloc(100);
  EXPECT_GE(CurrentBytes - before.bytes, 172);
  MemFree(p);
}

TEST(MemAlloc, ASizeThatWouldOverflowGivesNull) {
  const Counters before = Now();
  EXPECT_EQ(MemAlloc(SIZE_MAX - 10), nullptr);
  EXPECT_EQ(MemAlloc(SIZE_MAX), nullptr);
  EXPECT_EQ(CurrentBlocks, before.blocks);
  EXPECT_EQ(CurrentBytes, before.bytes);
}

TEST(MemFree, PlainHeapBlockLowersBytesButNotBlocks) {
  void* plain = std::malloc(200);
  CurrentBytes += static_cast<int32_t>(malloc_usable_size(plain));  // as if counted elsewhere
  const Counters before = Now();
  MemFree(plain);
  EXPECT_EQ(CurrentBlocks, before.blocks);
  EXPECT_LT(CurrentBytes, before.bytes);
}

TEST(MemFree, NullIsNothing) {
  const Counters before = Now();
  MemFree(nullptr);
  EXPECT_EQ(CurrentBlocks, before.blocks);
  EXPECT_EQ(CurrentBytes, before.bytes);
}

TEST(MemBlockAddress, FirstMultipleOf64LeavingEightBytes) {
  struct Case {
    uintptr_t raw, expected;
  } cases[] = {
      {0x1000, 0x1040},       // already aligned: the whole next line
      {0x1000 + 60, 0x1080},  // 60 mod 64: the 4-byte gap is too small
      {0x1000 + 56, 0x1040},  // exactly 8 bytes in front
      {0x1000 + 8, 0x1040},
      {0x1000 + 16, 0x1040},
  };
  for (const Case& c : cases) EXPECT_EQ(MemBlockAddress(c.raw), c.expected) << std::hex << c.raw;
  EXPECT_EQ(MemBlockAddress(0x1000 + 60) - (0x1000 + 60), 68u);
}

TEST(Timestamp, DifferenceAcrossAWrapAddsTwoToThe32MinusOne) {
  struct Case {
    uint32_t now, then, expected;
  } cases[] = {
      {100, 40, 60},
      {5, 0xFFFFFFF0u, 5u - 0xFFFFFFF0u - 1u},  // now - then + 4294967295
      {0, 1, 4294967294u},
      {7, 7, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TimestampDifference(c.now, c.then), c.expected);
}

uint64_t gFakeNanos = 0;
uint64_t FakeClock() { return gFakeNanos; }

TEST(Timestamp, ReadAndDeltaFollowTheClock) {
  platform::SetClockSource(FakeClock);
  gFakeNanos = 1000;
  uint32_t word = 0;
  EXPECT_EQ(ReadTimestamp(&word), 1000u);
  EXPECT_EQ(word, 1000u);
  gFakeNanos = 61000;
  EXPECT_EQ(TimestampDelta(&word), 60000u);
  EXPECT_EQ(word, 1000u);  // the reading itself is left alone
  EXPECT_FLOAT_EQ(MeasureCpuHz(), 1e9f);
  platform::SetClockSource(nullptr);
}

TEST(PerfClock, AddsElapsedSecondsBetweenAdvances) {
  platform::SetClockSource(FakeClock);
  gFakeNanos = 5'000'000'000ull;
  PerfClock clock;
  clock.Start();
  EXPECT_EQ(clock.ElapsedSeconds(), 0.0f);
  gFakeNanos += 250'000'000;
  clock.Advance();
  gFakeNanos += 250'000'000;
  clock.Advance();
  EXPECT_FLOAT_EQ(clock.ElapsedSeconds(), 0.5f);
  platform::SetClockSource(nullptr);
}

TEST(Random, FirstValuesOfTheSystemGenerator) {
  platform::Rand15Restart();
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (int v : expected) EXPECT_EQ(platform::Rand15(), v);
  platform::Rand15Restart();
}

TEST(Random, RandomUnitIsExactlyOneWhenTheGeneratorGives32767) {
  platform::Rand15Restart();
  int draws = 0;
  while (platform::Rand15() != 32767) ASSERT_LT(++draws, 10'000'000);
  platform::Rand15Restart();
  for (int i = 0; i < draws; ++i) platform::Rand15();
  EXPECT_EQ(RandomUnit(), 1.0f);
  platform::Rand15Restart();
  for (int i = 0; i < 1000; ++i) {
    float r = RandomUnit();
    ASSERT_GE(r, 0.0f);
    ASSERT_LE(r, 1.0f);
  }
}

TEST(LocalTimeText, TwentyFourCharactersAndALineBreak) {
  const char* text = LocalTimeText();
  ASSERT_EQ(std::strlen(text), 25u);
  EXPECT_EQ(text[24], '\n');
  EXPECT_EQ(text[3], ' ');
  EXPECT_EQ(text[13], ':');
  EXPECT_EQ(text[16], ':');
}

}  // namespace
