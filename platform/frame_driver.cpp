/*
 * Counts frames for the frame clock and holds the main thread at chosen frame ends while a test
 * sends it lines over a socket. EndDrivenFrame connects at its first call, then enters Hold
 * whenever the count reaches holdAt, and a run line moves holdAt on. A socket of -1 means no
 * holding any more, and since connecting is tried only once, that is final. Only the frame count
 * is atomic; the Driver belongs to the main thread.
 */
#include "platform/frame_driver.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/end_signal.h"

namespace platform {

namespace {

constexpr const char* kDriverVariable = "OSTREL_FRAME_DRIVER";
// How often a held frame looks whether the program is asked to end.
constexpr int kHeldLookMs = 100;

std::atomic<uint64_t> gFramesEnded{0};

// The connection to the test (main thread only).
struct Driver {
  bool tried = false;  // connected, or failed to, at the first frame's end
  int socket = -1;
  uint64_t holdAt = 0;  // the frame count at which the game holds next
  std::string received;  // what came after the last whole line
};

Driver& TheDriver() {
  static Driver driver;
  return driver;
}

// An empty variable counts as unset.
const char* DriverPath() {
  const char* path = std::getenv(kDriverVariable);
  return path && *path ? path : nullptr;
}

// Setting the socket to -1 is what ends the loops in Tell and Hold.
void Stop(Driver& d, const char* why) {
  if (d.socket >= 0) close(d.socket);
  d.socket = -1;
  std::fprintf(stderr, "%s: %s; the game runs on by itself\n", kDriverVariable, why);
}

// Needs the variable to be set, as the path goes to strlen without a null check.
void Connect(Driver& d) {
  d.tried = true;
  const char* path = DriverPath();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Refusing an equal length too leaves room for the closing zero that strcpy writes.
  if (std::strlen(path) >= sizeof address.sun_path) {
    std::fprintf(stderr, "%s %s: the path is too long; the game runs by itself\n", kDriverVariable, path);
    return;
  }
  std::strcpy(address.sun_path, path);
  d.socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (d.socket >= 0 && connect(d.socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return;
  std::fprintf(stderr, "%s %s: cannot connect (%s); the game runs by itself\n", kDriverVariable, path,
               std::strerror(errno));
  if (d.socket >= 0) close(d.socket);
  d.socket = -1;
}

void Tell(Driver& d, const std::string& line) {
  const std::string text = line + "\n";
  size_t sent = 0;
  while (d.socket >= 0 && sent < text.size()) {
    // MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE that would end the
    // program. A partial send goes round again for the rest.
    const ssize_t n = send(d.socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Stop(d, "the test cannot be told");
    sent += static_cast<size_t>(n);
  }
}

// The next whole line from the test; false once the test has gone or the
// program is asked to end (the driver is then stopped).
bool ReadLine(Driver& d, std::string* line) {
  for (;;) {
    // Looked at before polling, since one recv may have brought several lines.
    if (const size_t end = d.received.find('\n'); end != std::string::npos) {
      *line = d.received.substr(0, end);
      d.received.erase(0, end + 1);
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return true;
    }
    if (EndRequested()) return Stop(d, "the program is asked to end"), false;
    pollfd p{d.socket, POLLIN, 0};
    const int ready = poll(&p, 1, kHeldLookMs);
    if (ready < 0 && errno != EINTR) return Stop(d, "the connection failed"), false;
    // A timeout or a signal only leads back to the check for an end request.
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t n = recv(d.socket, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes mean the test closed its end; an unfinished line is dropped.
    if (n <= 0) return Stop(d, "the test has gone"), false;
    d.received.append(buffer, static_cast<size_t>(n));
  }
}

// Tells the test where the game holds and takes its lines until one lets
// the game run on.
void Hold(Driver& d, uint64_t frame, std::vector<ScriptedInput>* input) {
  Tell(d, "at " + std::to_string(frame));
  std::string line;
  while (d.socket >= 0 && ReadLine(d, &line)) {
    DriverLine asked;
    std::string error;
    if (!ParseDriverLine(line, &asked, &error)) {
      Tell(d, "refused " + error);
      continue;
    }
    if (!asked.run) {
      input->insert(input->end(), asked.input.begin(), asked.input.end());
      continue;
    }
    // Held at 5, "run 8" sets the next hold to 8 and returns, while "run 5" or less is answered
    // "at 5" and the hold goes on.
    if (asked.until > frame) {
      d.holdAt = asked.until;
      return;
    }
    Tell(d, "at " + std::to_string(frame));
  }
}

}  // namespace

bool FrameDriven() {
  static const bool driven = DriverPath() != nullptr;
  return driven;
}

// True before the first connection attempt as well, so window input is ignored from the start.
bool FrameDriverTakesInput() {
  const Driver& d = TheDriver();
  return FrameDriven() && (!d.tried || d.socket >= 0);
}

// After 3 frames this is 1,000,000,000 + 3 * 60,000,000 = 1,180,000,000.
uint64_t FrameClockNanos() { return kFrameClockStartNanos + gFramesEnded.load() * kDrivenFrameNanos; }

void EndDrivenFrame(uint64_t frame, void (*sync)(), std::vector<ScriptedInput>* input) {
  // Counted before any hold and also once the test has gone, so the clock keeps moving.
  gFramesEnded.fetch_add(1);
  Driver& d = TheDriver();
  if (!d.tried) {
    Connect(d);
    // Makes the first frame hold at once.
    d.holdAt = frame;
  }
  if (d.socket < 0 || frame < d.holdAt) return;
  if (sync) sync();
  Hold(d, frame, input);
}

bool ParseDriverLine(const std::string& line, DriverLine* out, std::string* error) {
  std::istringstream words(line);
  std::string first;
  words >> first;
  if (first != "run") {
    out->run = false;
    return ParseInputScript(line, &out->input, error);
  }
  std::string count, rest;
  // The digit check refuses "-1", which strtoull would wrap to a huge number; a second word is
  // refused too.
  if (words >> count && !(words >> rest) && std::isdigit(static_cast<unsigned char>(count[0]))) {
    char* end = nullptr;
    out->until = std::strtoull(count.c_str(), &end, 10);
    // Fails for a count such as "12x", where parsing stops at the x.
    if (*end == '\0') {
      out->run = true;
      return true;
    }
  }
  if (error) *error = "run wants one frame number";
  return false;
}

}  // namespace platform
