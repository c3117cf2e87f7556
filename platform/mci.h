// Multimedia command strings for the music: one device, "cdaudio", a
// virtual audio CD whose track n is an audio file of the game's music folder
// (music/trackNN.ogg, .flac or .wav, the first that exists: docs/formats.md).
// The disc has as many tracks as the highest track number with a file; a
// lower number without a file is a track that cannot be played.
//
// Commands (words separated by blanks, any letter case; 0 is success):
//   open cdaudio | close cdaudio | set cdaudio time format tmsf
//   status cdaudio number of tracks | status cdaudio mode   (answer: text)
//   play cdaudio [from t] [to u] [notify] | stop cdaudio
// Positions are track numbers: "from 3 to 4" plays track 3 and stops where
// track 4 starts; without "to" the play goes on to the end of the disc. A
// play with "notify" posts kMsgMusicNotify (first: kMciNotify*, second: the
// device id) to the window when it ends: successful at the end of its range,
// superseded by the next play, aborted by stop or close, failure when a track
// turns out damaged. The device plays on its own thread, which decodes the
// tracks and feeds a music stream (scaled by the music gain) of a sound
// output of its own. Commands may come from any thread.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace platform {

// Notice flags (the first parameter of kMsgMusicNotify).
inline constexpr uintptr_t kMciNotifySuccessful = 1;
inline constexpr uintptr_t kMciNotifySuperseded = 2;
inline constexpr uintptr_t kMciNotifyAborted = 4;
inline constexpr uintptr_t kMciNotifyFailure = 8;

// The id of the open "cdaudio" device (the second parameter of its notices).
inline constexpr intptr_t kCdAudioDeviceId = 1;

inline constexpr const char* kMusicFolder = "music";
inline constexpr int kMaxCdTracks = 99;

// Results (0: success).
inline constexpr uint32_t kMciSuccess = 0;
inline constexpr uint32_t kMciErrorUnrecognizedKeyword = 259;
inline constexpr uint32_t kMciErrorUnrecognizedCommand = 261;
inline constexpr uint32_t kMciErrorHardware = 262;       // a track that cannot be decoded
inline constexpr uint32_t kMciErrorInvalidDevice = 263;  // another device, or "cdaudio" not open
inline constexpr uint32_t kMciErrorDeviceOpen = 265;
inline constexpr uint32_t kMciErrorParameterOverflow = 268;  // the answer does not fit
inline constexpr uint32_t kMciErrorBadInteger = 270;
inline constexpr uint32_t kMciErrorDeviceNotReady = 276;  // no track file in the music folder
inline constexpr uint32_t kMciErrorOutOfRange = 282;

// Runs the command; the answer (status commands) goes into answer as a
// zero-terminated text of at most answerSize bytes. The window receives the
// notice of a play with "notify" (null: none is posted).
uint32_t MciSendString(const char* command, char* answer, uint32_t answerSize, WindowHandle window);

}  // namespace platform
