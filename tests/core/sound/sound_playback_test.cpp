// The public sound operations: start-up with the SOUND settings, playing,
// stopping, volumes, pan, mute and the fade of looping sounds.
#include <cmath>

#include "SoundTestSupport.h"

namespace {

using soundtest::AdvanceSeconds;
using soundtest::FileSizeForSeconds;
using soundtest::PatternSample;
using soundtest::SoundTest;

TEST_F(SoundTest, TheSoundSettingsSetVolumesPanAndWhetherSoundIsOn) {
  struct Case {
    const char* settings;
    bool ready;
    // Expected volume of every pool, in hundredths of a decibel: 0 is full volume and -10000 is
    // silence.
    int32_t poolVolume;
    int32_t pan;
    bool enabled;
  };
  // Percentages become hundredths: volume 50 gives (50 - 100) * 100 = -5000, and pan 30 gives 30 *
  // 100 = 3000. A value out of range is dropped, not clamped, so 150 leaves the 0 set before
  // start-up. Any nonzero sound value tried here counts as on. In the last row the driver is
  // refused, so its volume of 50 is not taken over either.
  const Case cases[] = {
      {"", true, 0, 0, true},
      {"sound_volume=50\r\n", true, -5000, 0, true},
      {"sound_volume=0\r\n", true, -10000, 0, true},
      {"sound_volume=150\r\n", true, 0, 0, true},
      {"sound_volume=-1\r\n", true, 0, 0, true},
      {"sound_volume=2147483647\r\n", true, 0, 0, true},
      {"sound_panning=30\r\n", true, 0, 3000, true},
      {"sound_panning=-100\r\n", true, 0, -10000, true},
      {"sound_panning=200\r\n", true, 0, 0, true},
      {"sound_panning=-2147483648\r\n", true, 0, 0, true},
      {"sound=0\r\n", true, 0, 0, false},
      {"sound=7\r\n", true, 0, 0, true},
      {"driver=DEFAULT\r\n", true, 0, 0, true},
      {"driver=default output device\r\n", true, 0, 0, true},  // the listed default device, by description
      {"driver=Some Card That Is Not There\r\nsound_volume=50\r\n", false, 0, 0, true},
  };
  for (const Case& c : cases) {
    WriteSettings(c.settings);
    // Volume and pan go back to 0 before each start. A case whose setting is absent or refused
    // expects exactly this 0, and would otherwise see what the case before it left.
    SetMasterVolume(0);
    SetPanning(0);
    EXPECT_EQ(SoundInit(nullptr, ".\\"), c.ready) << c.settings;
    const SoundEngineState& engine = TheSoundEngine();
    EXPECT_EQ(engine.ready, c.ready) << c.settings;
    EXPECT_EQ(engine.enabled, c.enabled) << c.settings;
    EXPECT_EQ(engine.pan, c.pan) << c.settings;
    for (int pool = 0; pool < kSoundPoolCount; ++pool)
      EXPECT_EQ(GetPoolVolume(pool), c.poolVolume) << c.settings << " pool " << pool;
    SoundShutdown();
  }
}

TEST_F(SoundTest, WithoutADeviceEverythingIsSilentlyRefused) {
  WriteSettings("driver=Some Card That Is Not There\r\n");
  EXPECT_FALSE(SoundInit(nullptr, ".\\"));
  const std::string a = WriteSound("a.wav", 1000);
  // -1 is the answer for no slot; slot numbers start at 0, so a caller must test for a negative
  // value and not for zero.
  EXPECT_EQ(PlaySound(a.c_str(), 1, 2, false), -1);
  EXPECT_FALSE(StopSound(0, 1));
  EXPECT_FALSE(StopAllSounds());
  EXPECT_FALSE(SetSoundVolume(0, 1, -100));
  UpdateSounds(10000.0f);
  EXPECT_TRUE(SetPoolVolume(1, -100)) << "volumes are still kept";
  EXPECT_EQ(GetPoolVolume(1), -100);
  EXPECT_TRUE(SoundShutdown());
}

TEST_F(SoundTest, AFolderPrefixLongerThanItsFieldIsRefused) {
  // The refused start leaves the engine not ready, yet needs no SoundShutdown: the next SoundInit
  // below succeeds directly.
  EXPECT_FALSE(SoundInit(nullptr, std::string(200, 'p').c_str()));
  EXPECT_FALSE(TheSoundEngine().ready);
  EXPECT_TRUE(SoundInit(nullptr, nullptr)) << "no prefix: names are taken from the game folder";
  const std::string a = WriteSound("a.wav", 1000);
  // An empty pool hands out its highest slot first, so the first sound in pool 1, which has 60
  // slots, gets 59. The slot numbers expected in the other tests rest on this order.
  EXPECT_EQ(PlaySound(a.c_str(), 1, 2, false), 59);
}

TEST_F(SoundTest, SoundTurnedOffInTheSettingsPlaysNothingUntilUnmuted) {
  WriteSettings("sound=0\r\n");
  Start();
  const std::string a = WriteSound("a.wav", 1000);
  EXPECT_EQ(PlaySound(a.c_str(), 1, 2, false), -1);
  EXPECT_FALSE(SetSoundVolume(59, 1, -100));
  // A muted engine answers differently from one without a device, where the same stop returns
  // false. The slot need not hold anything: no sound was ever loaded into 59 here.
  EXPECT_TRUE(StopSound(59, 1)) << "with sound off a stop succeeds and does nothing";
  EXPECT_TRUE(StopAllSounds());
  // Unmuting turns on the same switch that sound=0 turned off, so playing works without another
  // SoundInit.
  SetSoundMuted(false);
  EXPECT_EQ(PlaySound(a.c_str(), 1, 2, false), 59);
}

TEST_F(SoundTest, SoundsStartAtTheirPoolVolumeAndTheCurrentPan) {
  WriteSettings("sound_panning=30\r\n");
  Start();
  const std::string a = WriteSound("a.wav", 1000);
  // The pool volume has to be set before the sounds start, because a sound takes it over only at
  // its start.
  ASSERT_TRUE(SetPoolVolume(2, -3000));
  const int one = PlaySound(a.c_str(), 1, 2, true);  // the loop flag changes nothing
  const int two = PlaySound(a.c_str(), 2, 2, false);
  // The pool decides about looping and not the flag: pool 0 loops although false is passed, as the
  // status check below shows, while pool 1 plays once although true is passed.
  const int loop = PlaySound(a.c_str(), 0, 2, false);
  ASSERT_GE(one, 0);
  ASSERT_GE(two, 0);
  ASSERT_GE(loop, 0);
  EXPECT_EQ(VolumeOf(1, one), 0);
  EXPECT_EQ(VolumeOf(2, two), -3000);
  // A loop does not start at its pool volume of 0 but at kLoopStartVolume, and further requests
  // raise it from there.
  EXPECT_EQ(VolumeOf(0, loop), kLoopStartVolume);
  uint32_t status = 0;
  SlotOf(1, one).buffer->GetStatus(status);
  EXPECT_EQ(status, platform::kSoundStatusPlaying);
  SlotOf(0, loop).buffer->GetStatus(status);
  EXPECT_EQ(status, platform::kSoundStatusPlaying | platform::kSoundStatusLooping);
  for (int32_t pool : {0, 1, 2}) {
    int32_t pan = 0;
    SlotOf(pool, pool == 0 ? loop : (pool == 1 ? one : two)).buffer->GetPan(pan);
    EXPECT_EQ(pan, 3000);
  }

  // Both setters succeed but reach only sounds started afterwards; the two sounds already playing
  // serve as the proof.
  ASSERT_TRUE(SetPanning(-500));
  ASSERT_TRUE(SetPoolVolume(1, -100));
  int32_t pan = 0;
  SlotOf(1, one).buffer->GetPan(pan);
  EXPECT_EQ(pan, 3000) << "playing sounds keep their pan";
  EXPECT_EQ(VolumeOf(1, one), 0) << "and their volume";
  EXPECT_FALSE(SetPanning(10001));
  EXPECT_FALSE(SetPanning(-10001));
  // A refused pan leaves the last accepted value in place.
  EXPECT_EQ(TheSoundEngine().pan, -500);
}

TEST_F(SoundTest, PoolVolumesAreRefusedOutOfRangeOrForAnUnknownPool) {
  Start();
  // Volumes run from -10000 to 0, so a positive value is refused and the pool keeps what it had.
  EXPECT_FALSE(SetPoolVolume(1, 500));
  EXPECT_FALSE(SetPoolVolume(1, -10001));
  EXPECT_EQ(GetPoolVolume(1), 0);
  EXPECT_FALSE(SetPoolVolume(7, -100));
  EXPECT_FALSE(SetPoolVolume(-1, -100));
  for (int pool = 0; pool < kSoundPoolCount; ++pool) EXPECT_EQ(GetPoolVolume(pool), 0);
  // The lowest allowed value is accepted, and the neighbouring pool 6 must not change with it.
  EXPECT_TRUE(SetPoolVolume(5, -10000));
  EXPECT_EQ(GetPoolVolume(5), -10000);
  EXPECT_EQ(GetPoolVolume(6), 0);
  EXPECT_FALSE(SetMasterVolume(1));
  EXPECT_EQ(GetPoolVolume(5), -10000);
  // The master volume overwrites every pool, including the -10000 given to pool 5 alone; it is not
  // added to the pool's own value.
  EXPECT_TRUE(SetMasterVolume(-700));
  for (int pool = 0; pool < kSoundPoolCount; ++pool) EXPECT_EQ(GetPoolVolume(pool), -700);
}

TEST_F(SoundTest, StoppingAndSlotVolumesTakeOnlySlotsThatPlayOrAreLoaded) {
  Start();
  const std::string a = WriteSound("a.wav", FileSizeForSeconds(0.1));
  const int slot = PlaySound(a.c_str(), 1, 2, false);
  ASSERT_EQ(slot, 59);
  AdvanceSeconds(0.2);  // it has ended; no slot choice has looked at it since
  // The stop goes by the state recorded in the slot, which still says playing although the buffer
  // has run out. It therefore succeeds once and moves the slot to loaded.
  EXPECT_TRUE(StopSound(slot, 1));
  EXPECT_EQ(SlotOf(1, slot).state, kSlotLoaded);
  EXPECT_FALSE(StopSound(slot, 1)) << "already stopped";
  EXPECT_FALSE(StopSound(58, 1)) << "empty";

  EXPECT_TRUE(SetSoundVolume(slot, 1, -4000)) << "a loaded slot takes a volume";
  EXPECT_EQ(VolumeOf(1, slot), -4000);
  EXPECT_FALSE(SetSoundVolume(slot, 1, 1));
  EXPECT_FALSE(SetSoundVolume(58, 1, -100));
  // The slot still holds this file, so it is used again; a fresh load would have taken 58.
  EXPECT_EQ(PlaySound(a.c_str(), 1, 2, false), slot);
  EXPECT_EQ(VolumeOf(1, slot), 0) << "played again it starts at the pool volume";

  // Slot and pool numbers from mission programs are checked.
  for (auto [s, p] : {std::pair{60, 1}, {-1, 1}, {4, 0}, {16, 4}, {40, 5}, {0, 6}, {0, -1}}) {
    // Slots 60, 4, 16 and 40 each lie one past the end of their pool, so pools 1, 0, 4 and 5 have
    // their upper limits checked exactly. The other pairs try a negative slot and pools outside
    // the table.
    EXPECT_FALSE(StopSound(s, p)) << s << " in pool " << p;
    EXPECT_FALSE(SetSoundVolume(s, p, -100)) << s << " in pool " << p;
  }

  const int loop = PlaySound(WriteSound("l.wav", 1000).c_str(), 4, 2, true);
  ASSERT_EQ(loop, 15);
  // Slot numbers count within a pool: 15 is playing in pool 4 but empty in pool 1.
  EXPECT_FALSE(SetSoundVolume(loop, 1, -100)) << "the slot of another pool";
  EXPECT_TRUE(SetSoundVolume(loop, 4, -100));
  EXPECT_TRUE(StopSound(loop, 4));
  EXPECT_FALSE(BufferPlaying(4, loop));
}

TEST_F(SoundTest, ALoopAskedForOnceFadesOutAndOneAskedForEveryFrameStaysAtPoolVolume) {
  Start();
  const std::string once = WriteSound("once.wav", 3000);
  const std::string kept = WriteSound("kept.wav", 3000);
  ASSERT_EQ(PlaySound(once.c_str(), 0, 2, true), 3);
  ASSERT_EQ(PlaySound(kept.c_str(), 4, 2, true), 15);

  UpdateSounds(0.5f);
  // Loops lose 5000 hundredths a second. Half a second takes 2500 from the start volume of -5000,
  // which gives -7500.
  EXPECT_EQ(VolumeOf(0, 3), -7500);
  UpdateSounds(0.00019f);  // 0.95 hundredths, cut to nothing
  EXPECT_EQ(VolumeOf(0, 3), -7500);
  UpdateSounds(0.5f);
  EXPECT_EQ(VolumeOf(0, 3), -10000) << "at silence it still plays";
  EXPECT_EQ(SlotOf(0, 3).state, kSlotPlayingLooped);
  // 0.001 seconds is a step of 5, enough to pass below -10000, and only then is the loop stopped.
  UpdateSounds(0.001f);
  EXPECT_EQ(SlotOf(0, 3).state, kSlotLoaded) << "below silence it is stopped";
  EXPECT_FALSE(BufferPlaying(0, 3));
  EXPECT_FALSE(BufferPlaying(4, 15)) << "so was the walking loop, asked for once";

  // Asked for every frame at 60 frames a second, a loop plays at pool volume;
  // once the requests stop it ends within two seconds.
  ASSERT_EQ(PlaySound(kept.c_str(), 4, 2, true), 15);
  for (int frame = 0; frame < 120; ++frame) {
    // The request comes before the update, so each frame first raises the loop and then lowers it
    // by 5000 / 60 = 83.3, cut to 83. The loop is read after an update, which is why -83 and not 0
    // is the limit below.
    PlaySound(kept.c_str(), 4, 2, true);
    UpdateSounds(1.0f / 60);
  }
  EXPECT_GE(VolumeOf(4, 15), -83);
  EXPECT_EQ(SlotOf(4, 15).state, kSlotPlayingLooped);
  EXPECT_EQ(SlotOf(4, 14).state, kSlotEmpty) << "never at pool volume when asked for, so one instance";
  int frames = 0;
  // The limit of 1000 frames ends the test if the fade never stops the loop. From -83 in steps of
  // 83 it takes 120 frames to pass -10000, which is 2.0 seconds.
  while (SlotOf(4, 15).state == kSlotPlayingLooped && frames < 1000) {
    UpdateSounds(1.0f / 60);
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0, 2.0, 0.05) << "about two seconds (the step is cut to 83 a frame)";
}

TEST_F(SoundTest, APauseStopsEveryLoopAndLeavesOneShotsPlaying) {
  Start();
  PlaySound(WriteSound("a.wav", 3000).c_str(), 0, 2, true);
  PlaySound(WriteSound("b.wav", 3000).c_str(), 4, 2, true);
  PlaySound(WriteSound("c.wav", 3000).c_str(), 1, 2, false);
  // 10000 seconds is far more than any fade needs, so one update stops both loops. The second must
  // cope with slots that are already stopped. Pool 1 is not faded at all.
  UpdateSounds(10000.0f);
  UpdateSounds(10000.0f);
  EXPECT_EQ(SlotOf(0, 3).state, kSlotLoaded);
  EXPECT_EQ(SlotOf(4, 15).state, kSlotLoaded);
  EXPECT_TRUE(BufferPlaying(1, 59));

  // No time can overflow the step: nonsense changes nothing, a huge time stops.
  ASSERT_EQ(PlaySound("sound\\a.wav", 0, 2, true), 3);
  UpdateSounds(std::nanf(""));
  UpdateSounds(-1e30f);
  EXPECT_EQ(VolumeOf(0, 3), kLoopStartVolume);
  // At 5000 a second this time gives a step far beyond what an int32_t holds, so the size must be
  // limited before it becomes an integer.
  UpdateSounds(1e30f);
  EXPECT_EQ(SlotOf(0, 3).state, kSlotLoaded);
}

TEST_F(SoundTest, MutingStopsEverySoundAndUnmutingStartsNone) {
  Start();
  PlaySound(WriteSound("a.wav", 3000).c_str(), 0, 2, true);
  PlaySound(WriteSound("b.wav", 3000).c_str(), 4, 2, true);
  PlaySound(WriteSound("c.wav", 3000).c_str(), 3, 2, false);
  PlaySound(WriteSound("d.wav", 3000).c_str(), 5, 2, false);
  SetSoundMuted(true);
  // Two looping pools and two one-shot pools, each with the highest slot, which the first sound
  // takes.
  for (auto [pool, slot] : {std::pair{0, 3}, {4, 15}, {3, 59}, {5, 39}}) {
    EXPECT_EQ(SlotOf(pool, slot).state, kSlotLoaded) << pool;
    EXPECT_FALSE(BufferPlaying(pool, slot)) << pool;
  }
  EXPECT_EQ(PlaySound("sound\\c.wav", 3, 2, false), -1);
  // An update while muted must not bring a loop back either.
  UpdateSounds(0.1f);
  SetSoundMuted(false);
  for (auto [pool, slot] : {std::pair{0, 3}, {4, 15}, {3, 59}, {5, 39}}) EXPECT_FALSE(BufferPlaying(pool, slot));
  EXPECT_EQ(PlaySound("sound\\c.wav", 3, 2, false), 59);
}

TEST_F(SoundTest, StopAllSoundsStopsEveryPlayingSlot) {
  Start();
  for (int pool = 0; pool < kSoundPoolCount; ++pool)
    ASSERT_GE(PlaySound(WriteSound("p" + std::to_string(pool) + ".wav", 3000).c_str(), pool, 2, true), 0);
  EXPECT_TRUE(StopAllSounds());
  for (int pool = 0; pool < kSoundPoolCount; ++pool) {
    // Each pool received one sound, which sits in its highest slot.
    const int slot = kSlotsPerPool[pool] - 1;
    EXPECT_EQ(SlotOf(pool, slot).state, kSlotLoaded);
    EXPECT_FALSE(BufferPlaying(pool, slot));
  }
}

// What the device plays: the sound's samples from the start position on,
// at the pool volume and the pan (the null device renders what it would play).
TEST_F(SoundTest, APlayedSoundReachesTheOutputAtItsVolumeAndPan) {
  Start();
  ASSERT_TRUE(SetPoolVolume(1, -600));
  ASSERT_TRUE(SetPanning(2000));
  const uint32_t size = 1000;
  ASSERT_EQ(PlaySound(WriteSound("a.wav", size).c_str(), 1, 2, false), 59);
  platform::SoundDevice& device = *TheSoundEngine().device;
  const uint32_t rate = device.OutputRate();
  // The file holds (1000 - 44) / 2 = 478 samples at 22050 a second, converted here to output
  // frames. The 100 extra frames check that silence follows the end.
  const uint32_t frames = (size - 44) / 2 * rate / 22050 + 100;
  std::vector<int16_t> out(frames * 2);
  ASSERT_TRUE(device.Render(out.data(), frames));
  // Hundredths of a decibel to a factor: -600 is -6 dB, or about 0.501.
  const double gain = std::pow(10.0, -600 / 2000.0);
  // (1000 - 99) / 2 = 450 samples are expected to sound, fewer than the 478 in the file.
  const uint32_t soundFrames = (size - 99) / 2;
  for (uint32_t i = 0; i < frames; ++i) {
    // The output rate may differ from 22050, so a frame can fall between two samples, and the
    // expected value is interpolated linearly between them.
    const double at = static_cast<double>(i) * 22050 / rate;  // the source position of output frame i
    const uint32_t k = static_cast<uint32_t>(at);
    double expected = 0;
    if (k + 1 < soundFrames)
      expected = PatternSample(k) + (PatternSample(k + 1) - PatternSample(k)) * (at - k);
    else if (k <= soundFrames)
      continue;  // near the last sample, of which the file gives only the low byte
    ASSERT_NEAR(out[2 * i + 1], expected * gain, 1.5) << "right, frame " << i;
    // A pan of 2000 to the right lowers the left side by 20 dB, a factor of 0.1, and leaves the
    // right side alone. The tolerance of 1.5 allows for rounding to whole samples.
    ASSERT_NEAR(out[2 * i], expected * gain * 0.1, 1.5) << "left, frame " << i;
  }
}

}  // namespace
