// The mixer and the CD volume: the game sets the loudness of its music through
// the volume control of the mixer's CD-audio source line. At start-up
// FindCdVolume builds an object model of every mixer (devices, destination
// lines, source lines, line controls) and finds that control; the audio menu
// moves it with SetCdVolume; ReleaseCdVolume puts back the level found at
// start-up. The model runs on a set of mixer functions (MixerApi); in the game
// these describe our own mixer, whose CD-audio line is the music gain.
// Each object owns what it lists. Nothing here reports an error: a mixer
// without the control simply leaves the CD volume alone. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

using MixerHandle = uintptr_t;

inline constexpr uint32_t kMixerDestinationOutputBit = 4;  // speakers 4, headphones 5, telephone 6, wave-in 7
inline constexpr uint32_t kMixerComponentDstSpeakers = 4;
inline constexpr uint32_t kMixerComponentSrcCompactDisc = 0x1005;
inline constexpr uint32_t kMixerControlTypeVolume = 0x50030001;
inline constexpr uint32_t kMixerControlTypeMute = 0x20010002;
inline constexpr uint32_t kMixerControlUniform = 0x1;

inline constexpr int kMixerShortNameSize = 16;
inline constexpr int kMixerNameSize = 64;
inline constexpr int kMixerProductNameSize = 32;

struct MixerCaps {
  char productName[kMixerProductNameSize] = {};
  uint32_t destinations = 0;
};

struct MixerLineInfo {
  uint32_t destination = 0;
  uint32_t source = 0;
  uint32_t lineId = 0;
  uint32_t componentType = 0;
  uint32_t channels = 0;
  uint32_t connections = 0;  // source lines of a destination
  uint32_t controls = 0;
  char shortName[kMixerShortNameSize] = {};
  char name[kMixerNameSize] = {};
};

struct MixerControlInfo {
  uint32_t controlId = 0;
  uint32_t type = 0;
  uint32_t flags = 0;
  uint32_t items = 0;
  char shortName[kMixerShortNameSize] = {};
  char name[kMixerNameSize] = {};
  uint32_t minimum = 0;
  uint32_t maximum = 0;
  uint32_t steps = 0;
};

// The mixer functions: devices by id, lines by destination, by source or by
// line id, all controls of a line, and control values per channel.
class MixerApi {
 public:
  virtual ~MixerApi() = default;
  virtual uint32_t DeviceCount() = 0;
  virtual bool Open(uint32_t id, MixerHandle& handle) = 0;
  virtual void Close(MixerHandle handle) = 0;
  virtual bool GetCaps(MixerHandle handle, MixerCaps& caps) = 0;
  virtual bool GetLineByDestination(MixerHandle handle, uint32_t destination, MixerLineInfo& line) = 0;
  virtual bool GetLineBySource(MixerHandle handle, uint32_t destination, uint32_t source, MixerLineInfo& line) = 0;
  virtual bool GetLineById(MixerHandle handle, uint32_t lineId, MixerLineInfo& line) = 0;
  // Fills count controls; fails unless count is the line's control count.
  virtual bool GetLineControls(MixerHandle handle, uint32_t lineId, uint32_t count, MixerControlInfo* controls) = 0;
  virtual bool GetControlValues(MixerHandle handle, uint32_t controlId, uint32_t channels, uint32_t* values) = 0;
  virtual bool SetControlValues(MixerHandle handle, uint32_t controlId, uint32_t channels,
                                const uint32_t* values) = 0;
};

// Our own mixer: one device whose speakers destination has one source, the
// music (CD-audio type), with one volume control over the music gain.
MixerApi& MusicGainMixer();

// The mixer functions in use; the music-gain mixer unless a test sets another.
extern MixerApi* TheMixerApi;

class MixerLineControl {
 public:
  virtual ~MixerLineControl() = default;
  // Reads all controlCount controls of the line and keeps the one at index.
  bool Init(MixerHandle mixer, uint32_t lineId, uint32_t controlCount, uint32_t channels, uint32_t index);
  bool GetVolume(uint32_t& minimum, uint32_t& maximum, uint32_t& steps, uint32_t& value);
  bool GetValue(uint32_t& value);
  void SetVolume(uint32_t value);  // clamped to the control's range
  void SetMute(bool muted);
  bool GetMute(bool& muted);
  const MixerControlInfo& Info() const { return control_; }

 private:
  uint32_t MuteChannels() const { return (control_.flags & kMixerControlUniform) ? 1 : channels_; }
  MixerHandle mixer_ = 0;
  MixerControlInfo control_;
  uint32_t channels_ = 0;
};

using MixerControlList = std::vector<std::unique_ptr<MixerLineControl>>;

class MixerSource {
 public:
  virtual ~MixerSource() = default;
  bool Init(MixerHandle mixer, uint32_t destination, uint32_t source);
  const MixerLineInfo& Line() const { return line_; }
  const MixerControlList& Controls() const { return controls_; }

 private:
  MixerLineInfo line_;
  MixerControlList controls_;
};

class MixerDestination {
 public:
  virtual ~MixerDestination() = default;
  bool Init(MixerHandle mixer, uint32_t destination);
  const MixerLineInfo& Line() const { return line_; }
  const std::vector<std::unique_ptr<MixerSource>>& Sources() const { return sources_; }
  const MixerControlList& Controls() const { return controls_; }

 private:
  MixerLineInfo line_;
  std::vector<std::unique_ptr<MixerSource>> sources_;
  MixerControlList controls_;
};

class MixerDevice {
 public:
  virtual ~MixerDevice();
  bool Open(uint32_t id);
  void Close();
  const MixerCaps& Caps() const { return caps_; }
  const std::vector<std::unique_ptr<MixerDestination>>& Destinations() const { return destinations_; }

 private:
  MixerHandle handle_ = 0;
  bool open_ = false;
  MixerCaps caps_;
  std::vector<std::unique_ptr<MixerDestination>> destinations_;
};

// Every mixer that could be opened, in id order.
const std::vector<std::unique_ptr<MixerDevice>>& Mixers();
bool EnumerateMixers();
void ReleaseMixers();

// The CD volume control (one of the mixers' controls) or null, and its
// values; the audio menu reads these to place its slider. Steps is 0 when
// no control was found.
extern MixerLineControl* CdVolumeControl;
extern uint32_t CdVolumeMinimum;
extern uint32_t CdVolumeMaximum;
extern uint32_t CdVolumeSteps;
extern uint32_t CdVolumeStartup;  // the level found at start-up, put back at exit
extern uint32_t CdVolumeLevel;    // the level the mixer last reported

void FindCdVolume();
// Sets the level and reads back what the mixer reports into CdVolumeLevel.
void SetCdVolume(uint32_t value);
// Puts back the level found at start-up and releases the mixers.
void ReleaseCdVolume();
