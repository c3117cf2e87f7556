/*
 * Turns each device operation into an MCI command string and passes it through TheMciSender.
 * Commands without an answer go through Send, which folds the result code into a bool; the status
 * queries call the sender themselves because they need a reply buffer. Play commands pass a window
 * along with "notify", so the end of play can be reported there.
 */
#include "Common/CDAudio/CdDevice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/mci.h"

MciSender TheMciSender = platform::MciSendString;

namespace {

// Holds the longest play command: 51 characters with two eleven-character numbers, plus the ending
// zero.
constexpr size_t kCommandSize = 64;

bool Send(const char* command, platform::WindowHandle window = nullptr) {
  return TheMciSender(command, nullptr, 0, window) == 0;
}

}  // namespace

bool CdDevice::Open() {
  if (!Send("open cdaudio")) return false;
  Send("set cdaudio time format tmsf");
  return true;
}

bool CdDevice::Close() { return Send("close cdaudio"); }

bool CdDevice::TrackCount(uint32_t& count) {
  char answer[kMciAnswerSize] = {};
  if (TheMciSender("status cdaudio number of tracks", answer, sizeof answer, nullptr) != 0) return false;
  // Keeps atoi inside the buffer even when the reply fills it.
  answer[sizeof answer - 1] = 0;
  count = static_cast<uint32_t>(std::atoi(answer));
  return true;
}

bool CdDevice::PlayAll(platform::WindowHandle window) { return Send("play cdaudio notify", window); }

bool CdDevice::PlayFrom(uint32_t track, platform::WindowHandle window) {
  char command[kCommandSize];
  std::snprintf(command, sizeof command, "play cdaudio from %d notify", static_cast<int>(track));
  return Send(command, window);
}

bool CdDevice::PlayFromTo(uint32_t from, uint32_t to, platform::WindowHandle window) {
  char command[kCommandSize];
  std::snprintf(command, sizeof command, "play cdaudio from %d to %d notify", static_cast<int>(from),
                static_cast<int>(to));
  return Send(command, window);
}

bool CdDevice::Stop() { return Send("stop cdaudio"); }

bool CdDevice::IsPlaying() {
  char answer[kMciAnswerSize] = {};
  if (TheMciSender("status cdaudio mode ", answer, sizeof answer, nullptr) != 0) return false;
  answer[sizeof answer - 1] = 0;
  return std::strcmp(answer, "playing") == 0;
}
