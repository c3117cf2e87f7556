// The CD device: the music's commands as command strings to the device
// "cdaudio" (platform/mci.h), one operation each. A result of 0 is success;
// every operation tells only success or failure, and nothing is reported.
// The strings go through TheMciSender, so a test can see the sequence and
// answer it. Main thread only.
#pragma once

#include <cstdint>

#include "platform/window.h"

// Sends one command string: the answer (status commands) into answer, the
// notice of a play with "notify" to window; 0 on success.
using MciSender = uint32_t (*)(const char* command, char* answer, uint32_t answerSize, platform::WindowHandle window);

// The sender in use: platform::MciSendString unless a test sets another.
extern MciSender TheMciSender;

// The answers of the status commands fit in this many bytes.
inline constexpr uint32_t kMciAnswerSize = 50;

class CdDevice {
 public:
  virtual ~CdDevice() = default;

  // "open cdaudio", then "set cdaudio time format tmsf" (its result is not
  // looked at): bare numbers after from and to are then track numbers.
  bool Open();
  bool Close();
  // "status cdaudio number of tracks", the answer read as a decimal number.
  bool TrackCount(uint32_t& count);
  bool PlayAll(platform::WindowHandle window);
  // Plays from the track to the end of the disc.
  bool PlayFrom(uint32_t track, platform::WindowHandle window);
  // Plays from the track up to the start of the track to.
  bool PlayFromTo(uint32_t from, uint32_t to, platform::WindowHandle window);
  bool Stop();
  // "status cdaudio mode " answered "playing".
  bool IsPlaying();
};
