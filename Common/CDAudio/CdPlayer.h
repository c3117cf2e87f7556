// The CD player: a list of CD track numbers played one after the other,
// each track by its own play command, the next one started by the device's
// notice that the last has ended; with the loop flag set the list starts
// again from its first entry. A failure notice closes the player's view of
// the device until it is opened again. The player reports nothing: without
// a device every Play simply fails. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/CDAudio/CdDevice.h"
#include "platform/window.h"

class CdPlayer {
 public:
  virtual ~CdPlayer() = default;

  // True at once when open; else opens the device and reads its track count.
  bool OpenDevice();
  void CloseDevice();
  // Takes any number, also one the disc lacks (its play fails in its turn).
  bool AddTrack(uint32_t track);
  bool RemoveTrackAt(uint32_t index);
  void ClearTracks();
  bool Play(platform::WindowHandle window);
  // The device's notice: its flags (platform/mci.h) and device id.
  void Notify(platform::WindowHandle window, uintptr_t flags, intptr_t deviceId);
  // Stops the device; the list and the current entry stay.
  void Stop();
  void SetLoop(bool loop);

  bool IsOpen() const { return deviceOpen; }
  const std::vector<uint32_t>& Tracks() const { return tracks; }
  uint32_t TrackCountOnDisc() const { return discTracks; }
  uint32_t CurrentIndex() const { return current; }

 private:
  uint8_t loop = 0;
  CdDevice device;
  bool deviceOpen = false;
  std::vector<uint32_t> tracks;
  uint32_t discTracks = 0;
  uint32_t current = 0;
};
