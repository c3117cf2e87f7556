/*
 * Finds the volume control of the CD line and drives the music's loudness through it. Every query
 * goes through TheMixerApi, by default a built-in mixer whose single volume control is the
 * platform's music gain. EnumerateMixers builds a tree of devices, destinations, sources and
 * controls owned by gMixers, and FindCdVolume keeps a borrowed pointer into it. SetCdVolume works
 * through that pointer until ReleaseCdVolume writes the starting level back and frees the tree.
 */
#include "core/sound/MixerControl.h"

#include <algorithm>
#include <cstring>

#include "platform/sound.h"

namespace {

// ---- our own mixer: one device, the speakers with the music line

constexpr MixerHandle kMusicMixerHandle = 1;
constexpr uint32_t kOutputLineId = 0xFFFF0000;
constexpr uint32_t kMusicLineId = 0x00001000;
constexpr uint32_t kMusicVolumeId = 1;
constexpr uint32_t kStereo = 2;

template <size_t N>
void SetText(char (&field)[N], const char* text) {
  // strncpy adds no terminator when the text fills the field, so the last byte is written
  // separately.
  std::strncpy(field, text, N - 1);
  field[N - 1] = '\0';
}

MixerLineInfo OutputLine() {
  MixerLineInfo line;
  line.lineId = kOutputLineId;
  line.componentType = kMixerComponentDstSpeakers;
  line.channels = kStereo;
  // MixerDestination::Init asks for this many sources; GetLineBySource accepts source 0 alone, so
  // the two must change together.
  line.connections = 1;
  SetText(line.shortName, "Output");
  SetText(line.name, "Output");
  return line;
}

MixerLineInfo MusicLine() {
  MixerLineInfo line;
  line.lineId = kMusicLineId;
  line.componentType = kMixerComponentSrcCompactDisc;
  line.channels = kStereo;
  // Must equal the count GetLineControls accepts, because ReadLineControls passes this number on.
  line.controls = 1;
  SetText(line.shortName, "Music");
  SetText(line.name, "Music");
  return line;
}

// Keeps no state of its own: the gain lives in the platform layer, so every opening shares one
// handle and Close has nothing to release.
class MusicMixer final : public MixerApi {
 public:
  uint32_t DeviceCount() override { return 1; }
  bool Open(uint32_t id, MixerHandle& handle) override {
    if (id != 0) return false;
    handle = kMusicMixerHandle;
    return true;
  }
  void Close(MixerHandle) override {}
  bool GetCaps(MixerHandle handle, MixerCaps& caps) override {
    if (handle != kMusicMixerHandle) return false;
    caps = MixerCaps{};
    SetText(caps.productName, "Ostrel mixer");
    caps.destinations = 1;
    return true;
  }
  bool GetLineByDestination(MixerHandle handle, uint32_t destination, MixerLineInfo& line) override {
    if (handle != kMusicMixerHandle || destination != 0) return false;
    line = OutputLine();
    return true;
  }
  bool GetLineBySource(MixerHandle handle, uint32_t destination, uint32_t source, MixerLineInfo& line) override {
    if (handle != kMusicMixerHandle || destination != 0 || source != 0) return false;
    line = MusicLine();
    return true;
  }
  bool GetLineById(MixerHandle handle, uint32_t lineId, MixerLineInfo& line) override {
    if (handle != kMusicMixerHandle) return false;
    if (lineId == kOutputLineId) line = OutputLine();
    else if (lineId == kMusicLineId) line = MusicLine();
    else return false;
    return true;
  }
  bool GetLineControls(MixerHandle handle, uint32_t lineId, uint32_t count, MixerControlInfo* controls) override {
    if (handle != kMusicMixerHandle || lineId != kMusicLineId || count != 1) return false;
    MixerControlInfo& volume = controls[0];
    volume = MixerControlInfo{};
    volume.controlId = kMusicVolumeId;
    volume.type = kMixerControlTypeVolume;
    SetText(volume.shortName, "Volume");
    SetText(volume.name, "Music volume");
    volume.minimum = platform::kMusicGainMinimum;
    volume.maximum = platform::kMusicGainMaximum;
    volume.steps = platform::kMusicGainSteps;
    return true;
  }
  bool GetControlValues(MixerHandle handle, uint32_t controlId, uint32_t channels, uint32_t* values) override {
    if (handle != kMusicMixerHandle || controlId != kMusicVolumeId || channels == 0 || channels > kStereo)
      return false;
    // One gain is stored, so a stereo request gets the same number twice.
    std::fill(values, values + channels, platform::MusicGain());
    return true;
  }
  bool SetControlValues(MixerHandle handle, uint32_t controlId, uint32_t channels, const uint32_t* values) override {
    if (handle != kMusicMixerHandle || controlId != kMusicVolumeId || channels == 0 || channels > kStereo)
      return false;
    // The louder channel decides: 10 and 30 set the gain to 30.
    platform::SetMusicGain(*std::max_element(values, values + channels));  // one gain for both channels
    return true;
  }
};

// Owns the whole tree; clearing it destroys every line and control that was handed out as a plain
// pointer.
std::vector<std::unique_ptr<MixerDevice>> gMixers;

}  // namespace

MixerApi& MusicGainMixer() {
  // Built at the first call, so the initializer of TheMixerApi can use it during static
  // initialization.
  static MusicMixer mixer;
  return mixer;
}

// Replace it only while no mixer is open: an open device calls Close on whatever this points to at
// that moment.
MixerApi* TheMixerApi = &MusicGainMixer();

// Borrowed from gMixers; null means no CD volume was found, and SetCdVolume then does nothing.
MixerLineControl* CdVolumeControl = nullptr;
uint32_t CdVolumeMinimum = 0;
uint32_t CdVolumeMaximum = 0;
uint32_t CdVolumeSteps = 0;
uint32_t CdVolumeStartup = 0;
uint32_t CdVolumeLevel = 0;

// ---- line controls

bool MixerLineControl::Init(MixerHandle mixer, uint32_t lineId, uint32_t controlCount, uint32_t channels,
                            uint32_t index) {
  if (index >= controlCount) return false;
  // The interface hands out a line's controls only as a whole list, so all are fetched and one is
  // kept. A failure leaves the members as they were.
  std::vector<MixerControlInfo> all(controlCount);
  if (!TheMixerApi->GetLineControls(mixer, lineId, controlCount, all.data())) return false;
  control_ = all[index];
  mixer_ = mixer;
  channels_ = channels;
  return true;
}

bool MixerLineControl::GetVolume(uint32_t& minimum, uint32_t& maximum, uint32_t& steps, uint32_t& value) {
  if (control_.type != kMixerControlTypeVolume) return false;
  // The value is read first, so a failed read leaves all four outputs untouched.
  if (!GetValue(value)) return false;
  minimum = control_.minimum;
  maximum = control_.maximum;
  steps = control_.steps;
  return true;
}

bool MixerLineControl::GetValue(uint32_t& value) {
  if (control_.type != kMixerControlTypeVolume) return false;
  uint32_t read = 0;
  if (!TheMixerApi->GetControlValues(mixer_, control_.controlId, 1, &read)) return false;
  value = read;
  return true;
}

void MixerLineControl::SetVolume(uint32_t value) {
  if (control_.type != kMixerControlTypeVolume) return;
  // std::clamp needs ordered bounds; the inner max covers a control whose maximum lies below its
  // minimum. With 10 and 5 both bounds become 10, and any value ends as 10.
  const uint32_t clamped = std::clamp(value, control_.minimum, std::max(control_.minimum, control_.maximum));
  TheMixerApi->SetControlValues(mixer_, control_.controlId, 1, &clamped);
}

void MixerLineControl::SetMute(bool muted) {
  if (control_.type != kMixerControlTypeMute || MuteChannels() == 0) return;
  // One entry per mute channel, all equal; GetMute reads as many back but judges by the first.
  std::vector<uint32_t> values(MuteChannels(), muted ? 1u : 0u);
  TheMixerApi->SetControlValues(mixer_, control_.controlId, MuteChannels(), values.data());
}

bool MixerLineControl::GetMute(bool& muted) {
  if (control_.type != kMixerControlTypeMute || MuteChannels() == 0) return false;
  std::vector<uint32_t> values(MuteChannels(), 0);
  if (!TheMixerApi->GetControlValues(mixer_, control_.controlId, MuteChannels(), values.data())) return false;
  muted = values[0] != 0;
  return true;
}

// ---- lines

namespace {

// One control object per control of the line, each added when it could be read.
void ReadLineControls(MixerHandle mixer, const MixerLineInfo& line, MixerControlList& controls) {
  for (uint32_t i = 0; i < line.controls; ++i) {
    auto control = std::make_unique<MixerLineControl>();
    if (control->Init(mixer, line.lineId, line.controls, line.channels, i)) controls.push_back(std::move(control));
  }
}

}  // namespace

bool MixerSource::Init(MixerHandle mixer, uint32_t destination, uint32_t source) {
  // Cleared before the query, so a repeated Init does not add to old controls and a failed one
  // leaves none.
  controls_.clear();
  if (!TheMixerApi->GetLineBySource(mixer, destination, source, line_)) return false;
  MixerLineInfo byId;
  if (!TheMixerApi->GetLineById(mixer, line_.lineId, byId)) return true;  // a line without controls
  ReadLineControls(mixer, byId, controls_);
  return true;
}

bool MixerDestination::Init(MixerHandle mixer, uint32_t destination) {
  sources_.clear();
  controls_.clear();
  if (!TheMixerApi->GetLineByDestination(mixer, destination, line_)) return false;
  MixerLineInfo byId;
  if (TheMixerApi->GetLineById(mixer, line_.lineId, byId)) ReadLineControls(mixer, byId, controls_);
  for (uint32_t source = 0; source < line_.connections; ++source) {
    auto line = std::make_unique<MixerSource>();
    // A source that fails is left out, so positions in the list can differ from source numbers: if
    // source 1 of 0 to 2 fails, position 1 holds source 2.
    if (line->Init(mixer, destination, source)) sources_.push_back(std::move(line));
  }
  return true;
}

// ---- devices

MixerDevice::~MixerDevice() { Close(); }

bool MixerDevice::Open(uint32_t id) {
  Close();
  MixerHandle handle = 0;
  if (!TheMixerApi->Open(id, handle)) return false;
  handle_ = handle;
  // Set before GetCaps, because Close does nothing while open_ is false and the handle would stay
  // open after a failure.
  open_ = true;
  if (!TheMixerApi->GetCaps(handle_, caps_)) return false;  // the destructor closes it
  for (uint32_t d = 0; d < caps_.destinations; ++d) {
    auto destination = std::make_unique<MixerDestination>();
    if (destination->Init(handle_, d)) destinations_.push_back(std::move(destination));
  }
  return true;
}

void MixerDevice::Close() {
  if (!open_) return;
  // The controls below hold this handle, so they go before it is closed.
  destinations_.clear();
  TheMixerApi->Close(handle_);
  handle_ = 0;
  open_ = false;
}

const std::vector<std::unique_ptr<MixerDevice>>& Mixers() { return gMixers; }

bool EnumerateMixers() {
  // Also resets CdVolumeControl, so enumerating again loses the CD control until FindCdVolume
  // runs.
  ReleaseMixers();
  const uint32_t count = TheMixerApi->DeviceCount();
  for (uint32_t id = 0; id < count; ++id) {
    auto device = std::make_unique<MixerDevice>();
    if (device->Open(id)) gMixers.push_back(std::move(device));
  }
  return !gMixers.empty();
}

void ReleaseMixers() {
  CdVolumeControl = nullptr;  // it belonged to one of the mixers
  gMixers.clear();
}

// ---- the CD volume

namespace {

// Tests one bit, so every destination type that carries it matches; FirstCdSource compares the
// exact type.
const MixerDestination* FirstOutputDestination(const MixerDevice& mixer) {
  for (const auto& destination : mixer.Destinations())
    if (destination->Line().componentType & kMixerDestinationOutputBit) return destination.get();
  return nullptr;
}

const MixerSource* FirstCdSource(const MixerDestination& destination) {
  for (const auto& source : destination.Sources())
    if (source->Line().componentType == kMixerComponentSrcCompactDisc) return source.get();
  return nullptr;
}

}  // namespace

void FindCdVolume() {
  // Zeroed first, so each early return below leaves the values at 0 with no control.
  CdVolumeMinimum = CdVolumeMaximum = CdVolumeSteps = CdVolumeStartup = CdVolumeLevel = 0;
  if (!EnumerateMixers()) return;
  // Only the first opened mixer is searched; front() is valid because EnumerateMixers returned
  // true.
  const MixerDestination* destination = FirstOutputDestination(*gMixers.front());
  if (!destination) return;
  const MixerSource* source = FirstCdSource(*destination);
  if (!source) return;
  for (const auto& control : source->Controls()) {
    uint32_t minimum, maximum, steps, value;
    // GetVolume refuses controls of other types, such as mute, and the search moves on to the
    // next.
    if (!control->GetVolume(minimum, maximum, steps, value)) continue;
    CdVolumeControl = control.get();
    CdVolumeMinimum = minimum;
    CdVolumeMaximum = maximum;
    CdVolumeSteps = steps;
    CdVolumeStartup = CdVolumeLevel = value;
    return;
  }
}

void SetCdVolume(uint32_t value) {
  if (!CdVolumeControl) return;
  CdVolumeControl->SetVolume(value);
  // Read back because SetVolume may have clamped the value; if the read fails, the previous level
  // stays.
  CdVolumeControl->GetValue(CdVolumeLevel);
}

void ReleaseCdVolume() {
  // Has to come before ReleaseMixers, which clears the pointer and destroys the control. A second
  // call finds null and writes nothing.
  if (CdVolumeControl) CdVolumeControl->SetVolume(CdVolumeStartup);
  ReleaseMixers();
}
