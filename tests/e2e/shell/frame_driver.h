// The test's end of the frame driver (platform/frame_driver.h): a socket of
// the game folder that the game, started with Variable() in its
// environment, connects to at the end of its first frame. The game then
// holds at the frames the test asks for; the test looks at the held frame
// (the window, the log), gives the input of the frames to come as
// input-script lines and lets the game on. Every wait of a driven test is
// counted in frames, so that the same run plays alike at any load; the
// real-time limits here only catch a game that stopped answering.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace e2e {

class FrameDriver {
 public:
  // How long the game may take to answer: for its start, and for each frame
  // asked (a frame of a loaded machine takes a good part of a second).
  static constexpr std::chrono::seconds kAnswerLimit{120};
  static constexpr std::chrono::milliseconds kFrameLimit{1000};

  explicit FrameDriver(const std::filesystem::path& folder, const std::string& name = "frames.sock")
      : path_((folder / name).string()) {
    std::filesystem::remove(path_);
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (listener_ < 0 || path_.size() >= sizeof address.sun_path) {
      Fail("no socket at " + path_);
      return;
    }
    std::strcpy(address.sun_path, path_.c_str());
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 1) != 0)
      Fail("cannot listen at " + path_);
  }
  ~FrameDriver() {
    Close();
    if (listener_ >= 0) close(listener_);
    std::filesystem::remove(path_);
  }
  FrameDriver(const FrameDriver&) = delete;
  FrameDriver& operator=(const FrameDriver&) = delete;

  // The environment entry that makes the game connect here.
  std::string Variable() const { return "OSTREL_FRAME_DRIVER=" + path_; }

  // Takes the game's connection and its first hold.
  bool Accept() {
    if (!error_.empty()) return false;
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kAnswerLimit).count())) != 1)
      return Fail("the game did not connect");
    connection_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection_ < 0) return Fail("the game's connection was not taken");
    return Answer(kAnswerLimit);
  }

  // The frames the game has ended; it holds there.
  uint64_t Frame() const { return frame_; }
  // An input-script event (platform/events.h), "key tap Tab" or "move 4 -2",
  // delivered at the first look at the queue `after` frames from now.
  bool Give(const std::string& event, uint64_t after = 0) {
    return Say(std::to_string(frame_ + after) + " " + event);
  }
  // Lets the game on for that many frames (at least one) and waits until it holds again.
  bool Run(uint64_t frames) {
    frames = std::max<uint64_t>(frames, 1);
    const auto limit = kAnswerLimit + kFrameLimit * static_cast<int64_t>(frames);
    return Say("run " + std::to_string(frame_ + frames)) &&
           Answer(std::chrono::duration_cast<std::chrono::milliseconds>(limit));
  }
  // The game goes on by itself from here.
  void Close() {
    if (connection_ >= 0) close(connection_);
    connection_ = -1;
  }
  // Why the driver stopped; empty while it drives.
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
    Close();
    return false;
  }
  bool Say(const std::string& line) {
    if (!error_.empty()) return false;
    const std::string text = line + "\n";
    for (size_t sent = 0; sent < text.size();) {
      const ssize_t n = send(connection_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return Fail("the game cannot be told \"" + line + "\"");
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  // The game's next "at N"; a refused line fails.
  bool Answer(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (const size_t eol = received_.find('\n'); eol != std::string::npos) {
        const std::string line = received_.substr(0, eol);
        received_.erase(0, eol + 1);
        if (line.rfind("at ", 0) != 0) return Fail("the game answered \"" + line + "\"");
        frame_ = std::stoull(line.substr(3));
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{connection_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) != 1)
        return Fail("the game did not answer at frame " + std::to_string(frame_));
      char buffer[256];
      const ssize_t n = recv(connection_, buffer, sizeof buffer, 0);
      if (n <= 0) return Fail("the game closed the connection after frame " + std::to_string(frame_));
      received_.append(buffer, static_cast<size_t>(n));
    }
  }

  std::string path_;
  int listener_ = -1, connection_ = -1;
  uint64_t frame_ = 0;
  std::string received_, error_;
};

}  // namespace e2e
