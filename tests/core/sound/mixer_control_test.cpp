// The mixer's object model and the CD volume search, on our own music-gain
// mixer and on mixers of other shapes that the test describes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "core/sound/MixerControl.h"
#include "platform/sound.h"

namespace {

// Checks how mixers are enumerated and how the CD volume control is found, set and restored. A
// test describes devices as nested Fake structs, FakeMixer serves them through the MixerApi
// interface, and the fixture points TheMixerApi at it. FindCdVolume then fills the CdVolume
// globals, SetCdVolume writes through the control found, and ReleaseCdVolume puts the startup
// level back. FakeMixer keeps the values and a log of writes, so a test sees both the resulting
// level and whether a write took place. The last test runs the same calls on MusicGainMixer, with
// no fake.
struct FakeControl {
  uint32_t type = kMixerControlTypeVolume;
  uint32_t flags = 0;
  uint32_t minimum = 0;
  uint32_t maximum = 65535;
  uint32_t steps = 31;
};

// The control count reported for a line is the size of controls. With readableById false only
// GetLineById refuses the line; asking for it by destination or source index still works.
struct FakeLine {
  uint32_t componentType = 0;
  uint32_t channels = 2;
  std::vector<FakeControl> controls;
  bool readableById = true;
};

struct FakeDestination {
  FakeLine line;
  std::vector<FakeLine> sources;
};

// The two flags fail at different steps: opens makes Open refuse, while hasCaps lets the mixer
// open and then makes GetCaps report failure.
struct FakeDevice {
  std::vector<FakeDestination> destinations;
  bool opens = true;
  bool hasCaps = true;
};

// A mixer described by the test. Line ids: destination d is 0xFFFF0000 + d,
// its source s is (d << 16) + s + 1; control ids count from 1 in reading
// order. Values are quantised to multiples of quantum, as some drivers do.
class FakeMixer : public MixerApi {
 public:
  std::vector<FakeDevice> devices;
  uint32_t quantum = 1;
  std::map<uint32_t, uint32_t> values;             // control id -> value
  // Stays empty as long as nothing is written, which is how tests prove that a call had no effect
  // on the mixer.
  std::vector<std::pair<uint32_t, uint32_t>> sets;  // control id, channels of every write

  uint32_t DeviceCount() override { return static_cast<uint32_t>(devices.size()); }
  bool Open(uint32_t id, MixerHandle& handle) override {
    if (id >= devices.size() || !devices[id].opens) return false;
    // Handles are the device index plus one, so 0 is not given out, and the other methods find the
    // device at handle - 1. The index counts devices that refuse to open too: if device 0 refuses,
    // device 1 still has handle 2.
    handle = id + 1;
    return true;
  }
  void Close(MixerHandle) override {}
  bool GetCaps(MixerHandle handle, MixerCaps& caps) override {
    const FakeDevice& device = devices[handle - 1];
    caps.destinations = static_cast<uint32_t>(device.destinations.size());
    return device.hasCaps;
  }
  bool GetLineByDestination(MixerHandle handle, uint32_t d, MixerLineInfo& line) override {
    const FakeDevice& device = devices[handle - 1];
    if (d >= device.destinations.size()) return false;
    line = Info(device.destinations[d].line, 0xFFFF0000 + d);
    // Only a destination line gets its source count here; GetLineBySource and GetLineById leave
    // connections as Info returned it.
    line.connections = static_cast<uint32_t>(device.destinations[d].sources.size());
    return true;
  }
  bool GetLineBySource(MixerHandle handle, uint32_t d, uint32_t s, MixerLineInfo& line) override {
    const FakeDevice& device = devices[handle - 1];
    if (d >= device.destinations.size() || s >= device.destinations[d].sources.size()) return false;
    line = Info(device.destinations[d].sources[s], (d << 16) + s + 1);
    return true;
  }
  bool GetLineById(MixerHandle handle, uint32_t lineId, MixerLineInfo& line) override {
    const FakeLine* found = Find(handle, lineId);
    if (!found || !found->readableById) return false;
    line = Info(*found, lineId);
    return true;
  }
  bool GetLineControls(MixerHandle handle, uint32_t lineId, uint32_t count, MixerControlInfo* out) override {
    const FakeLine* line = Find(handle, lineId);
    // The count must be exactly the line's number of controls, as Info reports it. A smaller or
    // larger count fails and leaves out untouched.
    if (!line || count != line->controls.size()) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const FakeControl& c = line->controls[i];
      out[i] = MixerControlInfo{};
      out[i].controlId = ControlId(handle, lineId, i);
      out[i].type = c.type;
      out[i].flags = c.flags;
      out[i].minimum = c.minimum;
      out[i].maximum = c.maximum;
      out[i].steps = c.steps;
    }
    return true;
  }
  bool GetControlValues(MixerHandle, uint32_t id, uint32_t channels, uint32_t* out) override {
    // All channels read the same stored value. A control that was neither preset nor written reads
    // as 0, because the map creates the entry on first access.
    for (uint32_t i = 0; i < channels; ++i) out[i] = values[id];
    return true;
  }
  bool SetControlValues(MixerHandle, uint32_t id, uint32_t channels, const uint32_t* in) override {
    sets.emplace_back(id, channels);
    // Only the first channel is stored, rounded down to a multiple of quantum: 3100 with a quantum
    // of 1024 becomes 3072. The default quantum of 1 keeps the value as it is.
    values[id] = in[0] / quantum * quantum;
    return true;
  }

  // The id the control at index of that line gets.
  uint32_t ControlId(MixerHandle handle, uint32_t lineId, uint32_t index) const {
    // Leaves 16 ids per line. Handle 1, destination 3, source 1 has line id 3 * 65536 + 2 =
    // 196610, so its first control is 1000000 + 196610 * 16 + 0 + 1 = 4145761. Destination lines
    // keep 0xFF in the masked high byte, which sets them apart from sources of low-numbered
    // destinations.
    return static_cast<uint32_t>(handle * 1000000 + (lineId & 0xFFFFFF) * 16 + index + 1);
  }

 private:
  static MixerLineInfo Info(const FakeLine& fake, uint32_t lineId) {
    MixerLineInfo line;
    line.lineId = lineId;
    line.componentType = fake.componentType;
    line.channels = fake.channels;
    line.controls = static_cast<uint32_t>(fake.controls.size());
    return line;
  }
  // Undoes the line id scheme. The test for destination ids must come first, since their high word
  // would otherwise be taken for a destination index.
  const FakeLine* Find(MixerHandle handle, uint32_t lineId) const {
    const FakeDevice& device = devices[handle - 1];
    if (lineId >= 0xFFFF0000) {
      const uint32_t d = lineId - 0xFFFF0000;
      return d < device.destinations.size() ? &device.destinations[d].line : nullptr;
    }
    // A low word of 0 wraps s around to the largest value, and the size check below then rejects
    // it.
    const uint32_t d = lineId >> 16, s = (lineId & 0xFFFF) - 1;
    if (d >= device.destinations.size() || s >= device.destinations[d].sources.size()) return nullptr;
    return &device.destinations[d].sources[s];
  }
};

// Of these types 5 and 7 have the bit of value 4 set, and 1, 2 and 3 do not. The search cases
// below expect exactly that split between destinations that qualify and those that do not.
constexpr uint32_t kLineDestination = 1, kDigital = 2, kMonitor = 3, kHeadphones = 5, kWaveIn = 7;
constexpr uint32_t kWaveSource = 0x1008, kLineSource = 0x1002;

// Cd() gives a line with one default volume control, while Cd({}) gives a line with none.
FakeLine Cd(std::vector<FakeControl> controls = {FakeControl{}}) { return FakeLine{kMixerComponentSrcCompactDisc, 2, controls}; }
FakeLine Source(uint32_t type) { return FakeLine{type, 2, {FakeControl{}}}; }
FakeDestination Destination(uint32_t type, std::vector<FakeLine> sources) {
  return FakeDestination{FakeLine{type, 2, {FakeControl{}}}, std::move(sources)};
}

class MixerControlTest : public ::testing::Test {
 protected:
  void SetUp() override { TheMixerApi = &fake; }
  void TearDown() override {
    // Must run while TheMixerApi still points at fake, since the mixers were opened through it.
    // The fake is destroyed with the fixture, so the pointer has to be moved off it as well.
    ReleaseMixers();
    TheMixerApi = &MusicGainMixer();
  }

  // The control id the CD volume control should have: the control at index of
  // source s of destination d in the first mixer.
  uint32_t Expected(uint32_t d, uint32_t s, uint32_t index = 0) { return fake.ControlId(1, (d << 16) + s + 1, index); }

  FakeMixer fake;
};

// The search settles on the first qualifying destination and does not go on to a later one:
// speakers without a CD source yield nothing although the headphones behind them have one. Within
// the destination the CD source is found by its type, at index 1 in the first and third cases.
TEST_F(MixerControlTest, TheSearchGoesByComponentTypeNotByIndex) {
  struct Case {
    const char* what;
    std::vector<FakeDestination> destinations;
    bool found;
    uint32_t destination = 0, source = 0;
  };
  const Case cases[] = {
      {"speakers behind line, digital and monitor destinations",
       {Destination(kLineDestination, {Cd()}), Destination(kDigital, {Cd()}), Destination(kMonitor, {Cd()}),
        Destination(kMixerComponentDstSpeakers, {Source(kWaveSource), Cd()})},
       true, 3, 1},
      {"headphones before speakers are taken instead",
       {Destination(kHeadphones, {Cd()}), Destination(kMixerComponentDstSpeakers, {Cd()})}, true, 0, 0},
      {"wave-in has the bit too", {Destination(kWaveIn, {Source(kLineSource), Cd()})}, true, 0, 1},
      {"the first qualifying destination has no CD source",
       {Destination(kMixerComponentDstSpeakers, {Source(kWaveSource)}), Destination(kHeadphones, {Cd()})}, false},
      {"no destination qualifies", {Destination(kLineDestination, {Cd()}), Destination(kDigital, {Cd()})}, false},
      {"a CD source without controls", {Destination(kMixerComponentDstSpeakers, {Cd({})})}, false},
  };
  for (const Case& c : cases) {
    fake.devices = {FakeDevice{c.destinations}};
    // Runs again with no release between the cases, so a search that finds nothing also has to
    // clear the control and the steps left by the case before.
    FindCdVolume();
    ASSERT_EQ(CdVolumeControl != nullptr, c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(CdVolumeControl->Info().controlId, Expected(c.destination, c.source)) << c.what;
      EXPECT_EQ(CdVolumeSteps, 31u);
    } else {
      EXPECT_EQ(CdVolumeSteps, 0u) << c.what;
    }
  }
}

TEST_F(MixerControlTest, TheFirstVolumeControlOfTheCdSourceOfTheFirstMixerIsUsed) {
  FakeControl mute{kMixerControlTypeMute};
  FakeControl volume{kMixerControlTypeVolume, 0, 100, 40000, 10};
  FakeControl second{kMixerControlTypeVolume, 0, 0, 10, 1};
  FakeDevice first{{Destination(kMixerComponentDstSpeakers, {Cd({mute, volume, second})})}};
  FakeDevice other{{Destination(kMixerComponentDstSpeakers, {Cd()})}};
  fake.devices = {FakeDevice{{}, false}, first, other};  // a mixer that does not open is left out
  fake.values[fake.ControlId(2, 1, 1)] = 20000;
  FindCdVolume();
  ASSERT_EQ(Mixers().size(), 2u);
  ASSERT_NE(CdVolumeControl, nullptr);
  EXPECT_EQ(CdVolumeControl->Info().controlId, fake.ControlId(2, 1, 1));
  EXPECT_EQ(CdVolumeMinimum, 100u);
  EXPECT_EQ(CdVolumeMaximum, 40000u);
  EXPECT_EQ(CdVolumeSteps, 10u);
  EXPECT_EQ(CdVolumeStartup, 20000u);
  EXPECT_EQ(CdVolumeLevel, 20000u);
}

// With a quantum of 1024 the limits 50000 and 1000 are stored as 49152 and 0, and the startup
// level 30000 is restored as 29696. The fake rounds after the clamping, so a stored value can lie
// below the control's minimum.
TEST_F(MixerControlTest, LevelsAreClampedReadBackAndRestoredAtShutdown) {
  FakeControl volume{kMixerControlTypeVolume, 0, 1000, 50000, 31};
  fake.devices = {FakeDevice{{Destination(kMixerComponentDstSpeakers, {Cd({volume})})}}};
  const uint32_t id = Expected(0, 0);
  fake.values[id] = 30000;
  fake.quantum = 1024;
  FindCdVolume();
  ASSERT_NE(CdVolumeControl, nullptr);

  SetCdVolume(60000);
  EXPECT_EQ(fake.values[id], 50000u / 1024 * 1024) << "above the maximum sets the maximum";
  SetCdVolume(10);
  EXPECT_EQ(fake.values[id], 0u) << "below the minimum sets the minimum (then quantised)";
  SetCdVolume(3100);
  EXPECT_EQ(CdVolumeLevel, 3072u) << "the level is what the mixer reports, not what was asked for";
  // Looks at the three writes made so far; the restoring write comes after it.
  for (const auto& [control, channels] : fake.sets) EXPECT_EQ(channels, 1u) << "one uniform channel";

  ReleaseCdVolume();
  EXPECT_EQ(fake.values[id], 30000u / 1024 * 1024);
  EXPECT_EQ(CdVolumeControl, nullptr);
  EXPECT_TRUE(Mixers().empty());
}

TEST_F(MixerControlTest, WithoutAControlNothingIsSetOrRestored) {
  fake.devices = {};
  FindCdVolume();
  EXPECT_FALSE(EnumerateMixers());
  EXPECT_EQ(CdVolumeControl, nullptr);
  // With no control found, both calls have to return without a write, which the empty log
  // confirms.
  SetCdVolume(1000);
  ReleaseCdVolume();
  EXPECT_TRUE(fake.sets.empty());

  // A mixer whose capabilities cannot be read is left out; a source line that
  // cannot be read by its id is kept without controls.
  fake.devices = {FakeDevice{{Destination(kMixerComponentDstSpeakers, {Cd()})}, true, false}};
  EXPECT_FALSE(EnumerateMixers());
  FakeLine unreadable = Cd();
  unreadable.readableById = false;
  fake.devices = {FakeDevice{{Destination(kMixerComponentDstSpeakers, {unreadable})}}};
  FindCdVolume();
  ASSERT_EQ(Mixers().size(), 1u);
  // The source comes from GetLineBySource, which still answers, so it is listed. Its controls are
  // missing, and the CD search therefore ends without a control.
  ASSERT_EQ(Mixers()[0]->Destinations()[0]->Sources().size(), 1u);
  EXPECT_TRUE(Mixers()[0]->Destinations()[0]->Sources()[0]->Controls().empty());
  EXPECT_EQ(CdVolumeControl, nullptr);
}

// The first mute is flagged uniform and is written with 1 channel; the second is not and takes the
// line's 2. The calls on the volume control leave no third entry in the log.
TEST_F(MixerControlTest, MuteControlsUseOneChannelWhenUniformElseTheLinesChannels) {
  FakeControl uniform{kMixerControlTypeMute, kMixerControlUniform};
  FakeControl perChannel{kMixerControlTypeMute, 0};
  FakeLine line{kMixerComponentSrcCompactDisc, 2, {uniform, perChannel, FakeControl{}}};
  fake.devices = {FakeDevice{{Destination(kMixerComponentDstSpeakers, {line})}}};
  ASSERT_TRUE(EnumerateMixers());
  const MixerControlList& controls = Mixers()[0]->Destinations()[0]->Sources()[0]->Controls();
  ASSERT_EQ(controls.size(), 3u);
  bool muted = false;
  controls[0]->SetMute(true);
  EXPECT_TRUE(controls[0]->GetMute(muted));
  EXPECT_TRUE(muted);
  controls[1]->SetMute(true);
  controls[2]->SetMute(true);  // a volume control has no mute
  EXPECT_FALSE(controls[2]->GetMute(muted));
  uint32_t value = 0, a = 0, b = 0, c = 0;
  EXPECT_FALSE(controls[0]->GetVolume(a, b, c, value)) << "a mute control has no volume";
  ASSERT_EQ(fake.sets.size(), 2u);
  EXPECT_EQ(fake.sets[0].second, 1u);
  EXPECT_EQ(fake.sets[1].second, 2u);
}

// Our own mixer: its CD-audio line is the music gain, 0 to 65535 in 31 steps.
TEST(MusicGainMixer, TheCdVolumeIsTheMusicGain) {
  // Holds only if an earlier fixture test has put the pointer back in its TearDown.
  ASSERT_EQ(TheMixerApi, &MusicGainMixer());
  platform::SetMusicGain(40000);
  FindCdVolume();
  ASSERT_NE(CdVolumeControl, nullptr);
  EXPECT_EQ(CdVolumeMinimum, 0u);
  EXPECT_EQ(CdVolumeMaximum, 65535u);
  EXPECT_EQ(CdVolumeSteps, 31u);
  EXPECT_EQ(CdVolumeLevel, 40000u);

  // SetCdVolume takes a mixer level, so the slider position is multiplied by the steps first: 100
  // * 31 = 3100, which is within range, and 8744 * 31 = 271064, which is cut to 65535.
  SetCdVolume(100 * CdVolumeSteps);  // slider position 100
  EXPECT_EQ(platform::MusicGain(), 3100u);
  EXPECT_EQ(CdVolumeLevel, 3100u);
  SetCdVolume(8744 * CdVolumeSteps);  // the stored default lies above the slider's range
  EXPECT_EQ(platform::MusicGain(), 65535u);
  ReleaseCdVolume();
  EXPECT_EQ(platform::MusicGain(), 40000u);
  // The release brought back the 40000 set at the start, not the gain from before the test, so the
  // gain is set to its maximum for what runs next.
  platform::SetMusicGain(platform::kMusicGainMaximum);
}

}  // namespace
