/*
 * Steps through the list with one play command per entry: Play starts the current one, and Notify
 * moves on after a success and calls Play again. OpenDevice must have succeeded before, or Play
 * refuses.
 */
#include "Common/CDAudio/CdPlayer.h"

#include "platform/mci.h"

bool CdPlayer::OpenDevice() {
  if (deviceOpen) return true;
  if (!device.Open()) return false;
  device.TrackCount(discTracks);
  deviceOpen = true;
  return true;
}

void CdPlayer::CloseDevice() {
  if (device.IsPlaying()) device.Stop();
  device.Close();
  deviceOpen = false;
}

bool CdPlayer::AddTrack(uint32_t track) {
  tracks.push_back(track);
  return true;
}

bool CdPlayer::RemoveTrackAt(uint32_t index) {
  if (index >= tracks.size()) return false;
  tracks.erase(tracks.begin() + index);
  return true;
}

void CdPlayer::ClearTracks() {
  device.Stop();
  tracks.clear();
  current = 0;
}

bool CdPlayer::Play(platform::WindowHandle window) {
  if (!deviceOpen || tracks.empty()) return false;
  // A removal may have left the current entry behind the list's end.
  if (current >= tracks.size()) current = 0;
  const uint32_t track = tracks[current];
  // The disc's last track has no following track to name as the end: of 12 tracks, 5 plays from 5
  // to 6, but 12 plays to the disc's end.
  if (track != discTracks) return device.PlayFromTo(track, track + 1, window);
  return device.PlayFrom(track, window);
}

void CdPlayer::Notify(platform::WindowHandle window, uintptr_t flags, intptr_t /*deviceId*/) {
  if (flags == platform::kMciNotifySuccessful) {
    // Three entries give 0, 1, 2, 0; without the loop flag the return to 0 ends play.
    current = current + 1 >= tracks.size() ? 0 : current + 1;
    if (!loop && current == 0) return;
    Play(window);
  } else if (flags == platform::kMciNotifyFailure) {
    deviceOpen = false;
  }
}

void CdPlayer::Stop() { device.Stop(); }

void CdPlayer::SetLoop(bool flag) { loop = flag ? 1 : 0; }
