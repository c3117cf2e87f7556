// The engine's slot choice per pool, its loaders and its wave cache, on the
// null device with sound files the tests write.
#include <cstring>
#include <filesystem>

#include "SoundTestSupport.h"

namespace {

using soundtest::AdvanceSeconds;
using soundtest::FileSizeForSeconds;
using soundtest::SoundBytes;
using soundtest::SoundTest;

// Plays generated sound files through PlaySound and checks the slot it returns, then the slot's
// state, buffer and volume. A request looks for a usable slot in the pool, takes the file's bytes
// from the three-entry wave cache or from disk, and loads them into the slot's buffer. One-shot
// pools have fixed buffers made at startup, while the ambient and walking pools make a buffer per
// sound. Tests write their files and call Start before playing; sounds end only when
// AdvanceSeconds moves the injected clock, so without it everything started keeps playing.
std::string Numbered(const char* stem, int i) { return std::string(stem) + std::to_string(i) + ".wav"; }

TEST_F(SoundTest, StartUpMakesTheFixedBuffersOfTheOneShotPools) {
  Start();
  size_t buffers = 0, bytes = 0;
  for (int pool = 0; pool < kSoundPoolCount; ++pool) {
    for (int i = 0; i < kSlotsPerPool[pool]; ++i) {
      const SoundSlot& slot = SlotOf(pool, i);
      EXPECT_EQ(slot.state, kSlotEmpty);
      EXPECT_EQ(slot.buffer != nullptr, kFixedBufferBytes[pool] != 0) << "pool " << pool;
      if (slot.buffer) {
        ++buffers;
        bytes += slot.buffer->Size();
      }
    }
  }
  // Pool 2 has 60 buffers of 51200 bytes and the other one-shot pools have 160 of 102400: 3072000
  // + 16384000 = 19456000.
  EXPECT_EQ(buffers, 220u);
  EXPECT_EQ(bytes, 19456000u);
}

class OneShotPool : public SoundTest, public ::testing::WithParamInterface<int> {};

// The scan runs upward from slot 0. It stops at the first idle slot that already holds the sound;
// failing that, it uses the last empty slot it passed, so a fresh pool fills from the top down.
TEST_P(OneShotPool, IdleSoundsAreReusedAndAPlayingOneGetsAFurtherInstance) {
  Start();
  const int pool = GetParam();
  const int last = kSlotsPerPool[pool] - 1;
  const std::string a = WriteSound("a.wav", FileSizeForSeconds(0.5));
  const std::string b = WriteSound("b.wav", FileSizeForSeconds(0.5));

  EXPECT_EQ(PlaySound(a.c_str(), pool, 2, false), last) << "the last free slot of the scan";
  EXPECT_EQ(PlaySound(a.c_str(), pool, 2, false), last - 1) << "two instances play together";
  EXPECT_EQ(PlaySound(b.c_str(), pool, 2, false), last - 2);
  EXPECT_EQ(SlotOf(pool, last).state, kSlotPlayingOnce);
  EXPECT_TRUE(BufferPlaying(pool, last));

  AdvanceSeconds(0.6);  // all three have finished
  EXPECT_EQ(PlaySound("SOUND\\A.WAV", pool, 5, false), last - 1) << "the first idle slot holding it, any case";
  EXPECT_EQ(SlotOf(pool, last - 1).priority, 5);
  // The scan stopped at last - 1 and did not reach this slot. A finished sound is marked as such
  // only when a scan looks at its slot.
  EXPECT_EQ(SlotOf(pool, last).state, kSlotPlayingOnce) << "not looked at yet: still marked playing";

  // Three other files push a.wav out of the cache; with the file gone the idle
  // slot still plays it, since it is not loaded again.
  for (int i = 0; i < 3; ++i) PlaySound(WriteSound(Numbered("c", i), 500).c_str(), pool, 2, false);
  RemoveSound("a.wav");
  for (const WaveCacheEntry& entry : TheSoundEngine().cache.entries) EXPECT_FALSE(SameSoundName(entry.name, a.c_str()));
  // The slot at last - 1 is playing again since the clock moved, so the idle copy in last is the
  // one left to reuse.
  EXPECT_EQ(PlaySound(a.c_str(), pool, 2, false), last);
  EXPECT_TRUE(BufferPlaying(pool, last));
  // Both copies of a.wav are playing now. A third needs a load, and neither the cache nor the disk
  // has the file any more.
  EXPECT_EQ(PlaySound(a.c_str(), pool, 2, false), -1) << "a further instance needs the file";
}

TEST_P(OneShotPool, AFullPoolStealsOnlyForAHigherPriorityAndNeverTheSameSound) {
  Start();
  const int pool = GetParam();
  const int count = kSlotsPerPool[pool];
  // The sounds last a second and the clock stands still, so the pool stays full. The first sound
  // takes slot count - 1 and the last one slot 0.
  for (int i = 0; i < count; ++i)
    ASSERT_EQ(PlaySound(WriteSound(Numbered("s", i), FileSizeForSeconds(1.0)).c_str(), pool, 2, false),
              count - 1 - i);
  const std::string z = WriteSound("z.wav", 1000);
  const std::string y = WriteSound("y.wav", 1000);
  const std::string x = WriteSound("x.wav", 1000);

  EXPECT_EQ(PlaySound(z.c_str(), pool, 2, false), -1) << "equal priority steals nothing";
  for (int i = 0; i < count; ++i) ASSERT_TRUE(BufferPlaying(pool, i));

  EXPECT_EQ(PlaySound(z.c_str(), pool, 3, false), count - 1) << "the last lower-priority slot";
  EXPECT_STREQ(SlotOf(pool, count - 1).name, z.c_str());
  EXPECT_EQ(PlaySound(y.c_str(), pool, 3, false), count - 2) << "z now has priority 3";
  // Slot count - 1 plays z already and is skipped even at priority 9, so y in count - 2, with
  // priority 3, is replaced. z now plays in both slots.
  EXPECT_EQ(PlaySound(z.c_str(), pool, 9, false), count - 2) << "the slot playing z itself is passed over";
  for (int i = 0; i < count - 2; ++i) ASSERT_TRUE(BufferPlaying(pool, i));

  // Slot 10 is far from count - 3, the slot stealing would pick next, so the result shows which
  // rule applied.
  ASSERT_TRUE(StopSound(10, pool));
  EXPECT_EQ(PlaySound(x.c_str(), pool, 3, false), 10) << "an idle slot before any stealing";
  for (int i = 0; i < count; ++i) ASSERT_TRUE(BufferPlaying(pool, i)) << i;

  // A load that fails after stealing leaves the victim stopped with its name.
  const std::string victimName = SlotOf(pool, count - 3).name;
  // The victim is count - 3, the last slot still at priority 2. It is stopped before the file is
  // looked for, so the failure costs the sound that was playing.
  EXPECT_EQ(PlaySound("sound\\missing.wav", pool, 3, false), -1);
  EXPECT_EQ(SlotOf(pool, count - 3).state, kSlotLoaded);
  EXPECT_EQ(SlotOf(pool, count - 3).name, victimName);
  EXPECT_FALSE(BufferPlaying(pool, count - 3));
}

// These are the pools with fixed buffers; 0 and 4 hold loops and have tests of their own.
INSTANTIATE_TEST_SUITE_P(Pools, OneShotPool, ::testing::Values(1, 2, 3, 5),
                         [](const auto& info) { return "Pool" + std::to_string(info.param); });

// A file needs its 44 header bytes, at least one byte of sound and 55 more that are not played, so
// 100 is the smallest size that works. The upper limit is the buffer plus the header: 51200 + 44 =
// 51244 for pool 2 and 102400 + 44 = 102444 for pools 1, 3 and 5.
TEST_F(SoundTest, FileSizesDecideWhereASoundCanPlay) {
  Start();
  struct Case {
    uint32_t size;
    bool plays[kSoundPoolCount];
  };
  const Case cases[] = {
      {20, {false, false, false, false, false, false}},      // shorter than the header
      {44, {false, false, false, false, false, false}},      // a header alone
      {99, {false, false, false, false, false, false}},      // no sound data
      {100, {true, true, true, true, true, true}},           // one byte of sound
      {51244, {true, true, true, true, true, true}},         // fills pool 2's buffer
      {51246, {true, true, false, true, true, true}},        // one sample more
      {102444, {true, true, false, true, true, true}},       // fills the large buffers
      {102446, {true, false, false, false, true, false}},    // only the pools with own buffers
  };
  for (const Case& c : cases) {
    const std::string name = WriteSound("size" + std::to_string(c.size) + ".wav", c.size);
    for (int pool = 0; pool < kSoundPoolCount; ++pool) {
      EXPECT_EQ(PlaySound(name.c_str(), pool, 2, true) >= 0, c.plays[pool]) << c.size << " bytes, pool " << pool;
      // Needed between cases: five of the sizes play in the ambient pool, which has four slots,
      // and at equal priority the fifth would be refused.
      StopAllSounds();
    }
  }
}

TEST_F(SoundTest, AFixedBufferHoldsTheSoundAtItsEndAndSilenceElsewhere) {
  Start();
  const uint32_t size = 1000;
  const std::string file = SoundBytes(size);
  const int slot = PlaySound(WriteSound("f.wav", size).c_str(), 2, 2, false);
  ASSERT_EQ(slot, 59);
  // 51200 - 1000 + 44 = 50244. The 901 bytes of sound, 1000 less 44 and 55, run from there to
  // 51145, and the last 55 bytes stay silent. Playback starts at this offset, so the silence in
  // front is not heard.
  const uint32_t start = 51200 - size + 44;
  EXPECT_EQ(SlotOf(2, slot).start, start);
  uint32_t position = 0;
  SlotOf(2, slot).buffer->GetCurrentPosition(position);
  EXPECT_EQ(position, start);
  const std::vector<uint8_t> bytes = BufferBytes(2, slot);
  ASSERT_EQ(bytes.size(), 51200u);
  for (uint32_t i = 0; i < start; ++i) ASSERT_EQ(bytes[i], 0) << i;
  for (uint32_t i = 0; i < size - 99; ++i) ASSERT_EQ(bytes[start + i], static_cast<uint8_t>(file[44 + i])) << i;
  for (uint32_t i = 51200 - 55; i < 51200; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST_F(SoundTest, OwnBuffersHaveTheSoundsSizeAndWalkingLoopsStartAtARandomPlace) {
  Start();
  const uint32_t size = 1000;
  const std::string file = SoundBytes(size);
  const std::string name = WriteSound("own.wav", size);
  for (int pool : {kAmbientPool, kWalkingPool}) {
    const int slot = PlaySound(name.c_str(), pool, 2, true);
    ASSERT_GE(slot, 0);
    const std::vector<uint8_t> bytes = BufferBytes(pool, slot);
    // 956 bytes for a file of 1000: 901 bytes of sound followed by 55 of silence.
    ASSERT_EQ(bytes.size(), size - 44);
    for (uint32_t i = 0; i < size - 99; ++i) ASSERT_EQ(bytes[i], static_cast<uint8_t>(file[44 + i]));
    for (uint32_t i = size - 99; i < size - 44; ++i) ASSERT_EQ(bytes[i], 0);
    const uint32_t start = SlotOf(pool, slot).start;
    if (pool == kAmbientPool) {
      EXPECT_EQ(start, 0u);
    }
    // The random start of a walking loop must fall within the 901 bytes of sound and not in the
    // silent tail.
    EXPECT_LT(start, size - 99);
    uint32_t position = 1;
    SlotOf(pool, slot).buffer->GetCurrentPosition(position);
    // Samples are two bytes wide, so the buffer's position is the start rounded down to an even
    // offset.
    EXPECT_EQ(position, start & ~1u);
    uint32_t status = 0;
    SlotOf(pool, slot).buffer->GetStatus(status);
    EXPECT_EQ(status, platform::kSoundStatusPlaying | platform::kSoundStatusLooping);
  }
}

// Replacement goes round the three entries by order of opening, not by last use. Although f1 has
// just been asked for again, f4 takes its place; f5 and f6 then replace f2 and f3, and f7 replaces
// f4.
TEST_F(SoundTest, TheWaveCacheReplacesFilesInTheOrderTheyWereOpened) {
  Start();
  std::vector<std::string> names;
  for (int i = 1; i <= 7; ++i) names.push_back(WriteSound(Numbered("f", i), 400));
  auto cached = [] {
    std::vector<std::string> list;
    for (const WaveCacheEntry& entry : TheSoundEngine().cache.entries) list.push_back(entry.name);
    return list;
  };
  for (int i = 0; i < 3; ++i) PlaySound(names[i].c_str(), 1, 2, false);
  EXPECT_EQ(cached(), (std::vector<std::string>{names[0], names[1], names[2]}));
  PlaySound(names[0].c_str(), 2, 2, false);  // a hit changes nothing
  PlaySound(names[3].c_str(), 1, 2, false);
  EXPECT_EQ(cached(), (std::vector<std::string>{names[3], names[1], names[2]}));
  PlaySound(names[4].c_str(), 1, 2, false);
  EXPECT_EQ(cached(), (std::vector<std::string>{names[3], names[4], names[2]}));
  PlaySound(names[5].c_str(), 1, 2, false);
  EXPECT_EQ(cached(), (std::vector<std::string>{names[3], names[4], names[5]}));
  PlaySound(names[6].c_str(), 1, 2, false);
  EXPECT_EQ(cached(), (std::vector<std::string>{names[6], names[4], names[5]}));

  // Cached files stay mapped: they load with the file gone, under any case.
  RemoveSound("f6.wav");
  RemoveSound("f7.wav");
  RemoveSound("f1.wav");
  // Pool 3 has not held these sounds, so no slot can be reused and the bytes must come from the
  // cache. f1 was replaced long before, so it fails without its file.
  EXPECT_GE(PlaySound(names[5].c_str(), 3, 2, false), 0);
  EXPECT_GE(PlaySound("SOUND\\F7.WAV", 3, 2, false), 0);
  EXPECT_EQ(PlaySound(names[0].c_str(), 3, 2, false), -1);
}

// A sound whose file is not there is not searched for again at every request
// (walkers ask every frame), but a second later it is, and another missing
// sound keeps its own time.
TEST_F(SoundTest, AFileNotFoundIsLookedForAgainASecondLater) {
  Start();
  EXPECT_EQ(PlaySound("sound\\late.wav", kWalkingPool, 2, true), -1);
  AdvanceSeconds(0.5);
  EXPECT_EQ(PlaySound("sound\\other.wav", kWalkingPool, 2, true), -1);
  const std::string late = WriteSound("late.wav", 4000);
  WriteSound("other.wav", 4000);
  // The file exists by now, yet the request is refused without a look. The refusal does not
  // restart the wait either: the next request, 1.1 seconds after the first search, succeeds.
  EXPECT_EQ(PlaySound("SOUND\\LATE.WAV", kWalkingPool, 2, true), -1) << "looked for half a second ago";
  AdvanceSeconds(0.6);
  EXPECT_GE(PlaySound(late.c_str(), kWalkingPool, 2, true), 0) << "a second has passed";
  EXPECT_EQ(PlaySound("sound\\other.wav", kWalkingPool, 2, true), -1) << "looked for 0.6 s ago";
  AdvanceSeconds(0.5);
  EXPECT_GE(PlaySound("sound\\other.wav", kWalkingPool, 2, true), 0);
}

// A request for a loop already playing returns -1 and raises that loop instead. From -3000 a step
// of 2000 leads to -1000, and the next would pass 0, so it ends at the pool's volume.
TEST_F(SoundTest, AmbientLoopsPlayOnceEachAndGrowLouderWhenAskedForAgain) {
  Start();
  const std::string a = WriteSound("a.wav", 2000);
  EXPECT_EQ(PlaySound(a.c_str(), kAmbientPool, 2, true), 3);
  EXPECT_EQ(SlotOf(0, 3).state, kSlotPlayingLooped);
  EXPECT_EQ(VolumeOf(0, 3), kLoopStartVolume);
  for (int32_t expected : {-3000, -1000, 0, 0}) {
    EXPECT_EQ(PlaySound(a.c_str(), kAmbientPool, 2, true), -1);
    EXPECT_EQ(VolumeOf(0, 3), expected);
  }
  ASSERT_TRUE(SetPoolVolume(kAmbientPool, -2500));
  EXPECT_EQ(PlaySound(a.c_str(), kAmbientPool, 2, true), -1);
  EXPECT_EQ(VolumeOf(0, 3), -2500) << "set down to the lowered pool volume";

  const std::string b = WriteSound("b.wav", 2000), c = WriteSound("c.wav", 2000), d = WriteSound("d.wav", 2000);
  EXPECT_EQ(PlaySound(b.c_str(), kAmbientPool, 2, true), 2);
  EXPECT_EQ(PlaySound(c.c_str(), kAmbientPool, 2, true), 1);
  EXPECT_EQ(PlaySound(d.c_str(), kAmbientPool, 2, true), 0);
  const std::string e = WriteSound("e.wav", 2000);
  EXPECT_EQ(PlaySound(e.c_str(), kAmbientPool, 2, true), -1) << "at most four ambient loops";
  // All four loops have priority 2, so 3 is enough to steal, and the last of the lower slots is
  // the one taken.
  EXPECT_EQ(PlaySound(e.c_str(), kAmbientPool, 3, true), 3) << "a higher priority takes the last slot";
  EXPECT_STREQ(SlotOf(0, 3).name, e.c_str());

  ASSERT_TRUE(StopSound(2, kAmbientPool));
  // Moves the position away from 0, so that the check below proves the restart rewinds.
  SlotOf(0, 2).buffer->SetCurrentPosition(500);
  EXPECT_EQ(PlaySound(b.c_str(), kAmbientPool, 2, true), 2) << "a stopped loop of the sound is started again";
  uint32_t position = 1;
  SlotOf(0, 2).buffer->GetCurrentPosition(position);
  EXPECT_EQ(position, 0u) << "from the beginning";
}

TEST_F(SoundTest, OwnBuffersAreKeptForASoundOfTheSameSizeAndRemadeForAnother) {
  Start();
  const std::string a = WriteSound("a.wav", 2000);
  ASSERT_EQ(PlaySound(a.c_str(), kAmbientPool, 2, true), 3);
  // Fill the other three slots, which leaves slot 3 as the only one to use each time it is
  // stopped.
  for (const char* other : {"b.wav", "c.wav", "d.wav"}) PlaySound(WriteSound(other, 3000).c_str(), 0, 2, true);
  const platform::SoundBuffer* kept = SlotOf(0, 3).buffer.get();

  ASSERT_TRUE(StopSound(3, kAmbientPool));
  EXPECT_EQ(PlaySound(WriteSound("same.wav", 2000).c_str(), kAmbientPool, 2, true), 3);
  // Compares addresses: a file of the same size reuses the buffer object and only its contents
  // change.
  EXPECT_EQ(SlotOf(0, 3).buffer.get(), kept);

  ASSERT_TRUE(StopSound(3, kAmbientPool));
  EXPECT_EQ(PlaySound(WriteSound("longer.wav", 5000).c_str(), kAmbientPool, 2, true), 3);
  EXPECT_EQ(SlotOf(0, 3).buffer->Size(), 5000u - 44);

  // A failed load keeps an idle slot's sound; a slot that lost its buffer
  // and got no new one becomes empty and is used like any free slot.
  ASSERT_TRUE(StopSound(3, kAmbientPool));
  // The missing file is noticed before the idle slot is altered, so longer.wav stays loaded and
  // can be played again.
  EXPECT_EQ(PlaySound("sound\\missing.wav", kAmbientPool, 2, true), -1);
  EXPECT_EQ(SlotOf(0, 3).state, kSlotLoaded);
  EXPECT_STREQ(SlotOf(0, 3).name, "sound\\longer.wav");
  std::ofstream(folder + "/Sound/huge.wav").close();  // sparse: it takes no room on disk
  // Less the header this asks for 156 bytes more than the largest buffer. The slot's old buffer is
  // given up for the new size before that fails, which is why the slot ends up empty.
  std::filesystem::resize_file(folder + "/Sound/huge.wav", uint64_t{platform::kSoundBufferMaxBytes} + 200);
  EXPECT_EQ(PlaySound("sound\\huge.wav", kAmbientPool, 2, true), -1) << "too large for any buffer";
  EXPECT_EQ(SlotOf(0, 3).state, kSlotEmpty);
  EXPECT_EQ(SlotOf(0, 3).buffer, nullptr);
  EXPECT_STREQ(SlotOf(0, 3).name, "");
  EXPECT_EQ(PlaySound("sound\\longer.wav", kAmbientPool, 2, true), 3);
}

TEST_F(SoundTest, WalkingLoopsHaveUpToFourInstancesOfASound) {
  Start();
  const std::string w = WriteSound("w.wav", 3000);
  // Repeats the request until the slot reaches volume 0, with a limit of ten tries so that a stuck
  // volume cannot loop forever. A failing assertion in here leaves only the lambda, not the test.
  auto raiseToPoolVolume = [&](int slot) {
    for (int tries = 0; tries < 10 && VolumeOf(4, slot) < 0; ++tries)
      EXPECT_EQ(PlaySound(w.c_str(), kWalkingPool, 2, true), -1);
    ASSERT_EQ(VolumeOf(4, slot), 0);
  };
  EXPECT_EQ(PlaySound(w.c_str(), kWalkingPool, 2, true), 15);
  EXPECT_EQ(VolumeOf(4, 15), kLoopStartVolume);
  raiseToPoolVolume(15);
  // A new instance starts only once those already playing are at the pool's volume; until then a
  // request raises the quieter one.
  EXPECT_EQ(PlaySound(w.c_str(), kWalkingPool, 2, true), 14) << "at pool volume: a further instance";
  raiseToPoolVolume(14);
  EXPECT_EQ(PlaySound(w.c_str(), kWalkingPool, 2, true), 13);
  raiseToPoolVolume(13);
  EXPECT_EQ(PlaySound(w.c_str(), kWalkingPool, 2, true), 12) << "three at pool volume: a fourth starts";
  EXPECT_EQ(PlaySound(w.c_str(), kWalkingPool, 2, true), -1);
  EXPECT_EQ(VolumeOf(4, 12), -3000) << "the fourth, met first, is raised";
  raiseToPoolVolume(12);
  EXPECT_EQ(PlaySound(w.c_str(), kWalkingPool, 2, true), -1) << "a fourth same-sound slot in the scan";
  for (int slot : {12, 13, 14, 15}) EXPECT_EQ(VolumeOf(4, slot), 0);
  // The next slot down is still empty, so the refusal came from the limit of four and not from a
  // full pool.
  EXPECT_EQ(SlotOf(4, 11).state, kSlotEmpty);

  ASSERT_TRUE(StopSound(13, kWalkingPool));
  ASSERT_TRUE(StopSound(12, kWalkingPool));
  const uint32_t start = SlotOf(4, 12).start;
  // Slot 12 is met before 13 and is the one restarted. It keeps the start chosen when it was
  // loaded, while the priority is taken from the new request.
  EXPECT_EQ(PlaySound(w.c_str(), kWalkingPool, 7, true), 12) << "a stopped instance is started again";
  EXPECT_EQ(SlotOf(4, 12).start, start);
  EXPECT_EQ(SlotOf(4, 12).priority, 7);
}

TEST_F(SoundTest, NamesLongerThanTheirFieldAndUnknownPoolsAreRefused) {
  Start();
  const std::string longest = WriteSound(std::string(41, 'n') + ".wav", 500);
  // "sound\" is 6 characters, the 41 letters and ".wav" make 45 more: 51 in all, the longest name
  // accepted. One letter more is refused, and slot 58 stays empty.
  ASSERT_EQ(longest.size(), 51u);
  EXPECT_EQ(PlaySound(longest.c_str(), 1, 2, false), 59);
  EXPECT_STREQ(SlotOf(1, 59).name, longest.c_str());
  const std::string tooLong = WriteSound(std::string(42, 'n') + ".wav", 500);
  EXPECT_EQ(PlaySound(tooLong.c_str(), 1, 2, false), -1);
  EXPECT_EQ(SlotOf(1, 58).state, kSlotEmpty);
  EXPECT_EQ(PlaySound(nullptr, 1, 2, false), -1);
  for (int pool : {-1, 6, 1000}) EXPECT_EQ(PlaySound(longest.c_str(), pool, 2, false), -1);
  EXPECT_EQ(PlaySound("..\\escape.wav", 1, 2, false), -1) << "names stay inside the game folder";
  EXPECT_EQ(PlaySound("sound", 1, 2, false), -1) << "a folder is no sound";
}

TEST_F(SoundTest, ShutdownReleasesBuffersDeviceAndMappings) {
  Start();
  PlaySound(WriteSound("a.wav", 500).c_str(), 0, 2, true);
  PlaySound(WriteSound("b.wav", 500).c_str(), 1, 2, false);
  // TearDown calls SoundShutdown once more, so a second call on an engine already shut down has to
  // work.
  EXPECT_TRUE(SoundShutdown());
  const SoundEngineState& engine = TheSoundEngine();
  EXPECT_EQ(engine.device, nullptr);
  for (const auto& pool : engine.pools)
    for (const SoundSlot& slot : pool) ASSERT_EQ(slot.buffer, nullptr);
  for (const WaveCacheEntry& entry : engine.cache.entries) EXPECT_EQ(entry.mapping, nullptr);
  // The file is still on disk; it is the engine without its device that refuses.
  EXPECT_EQ(PlaySound("sound\\b.wav", 1, 2, false), -1);
}

}  // namespace
