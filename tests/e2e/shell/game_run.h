// Runs the real game program in a copy of the demo installation and reads
// what it left behind: its exit status, console.log and what it wrote on stderr.
// Unless a test is about them, the start-up films are skipped as a player
// skips them: Escape in the game's window once they begin.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/ScreenSetting.h"

namespace e2e {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A private copy of the demo installation, removed afterwards. The demo
// fills the screen; the copy opens a window of 800 by 600, which the tests'
// coordinates and pictures are made for, unless a test removes the setting.
class GameFolder {
 public:
  explicit GameFolder(const std::string& tag) {
    path_ = fs::temp_directory_path() / ("ostrel-e2e-" + tag + "-" + std::to_string(getpid()));
    fs::remove_all(path_);
    fs::copy(OSTREL_DEMO_DIR, path_, fs::copy_options::recursive);
    fs::remove(path_ / "console.log");  // left by an earlier run in the demo folder
    Write(test_support::kScreenSettingName, test_support::kWindowOf800By600);
  }
  ~GameFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  void Remove(const std::string& name) const { fs::remove_all(path_ / name); }
  std::string Read(const std::string& name) const { return ReadFile(path_ / name); }

 private:
  fs::path path_;
};

// Presses Escape on the test's display; a key that could not be sent is said
// on stderr, since the films then play on and the test's wait shows only that.
inline void PressEscape() {
  if (std::system("xdotool key Escape >/dev/null 2>&1") != 0) std::fprintf(stderr, "game_run: xdotool could not press Escape\n");
}

// Whether a game's start-up films play to their end or are skipped.
enum class Films { kSkipped, kPlayed };

// The line the shell logs twice, the second time right before the start-up
// films.
inline const char* kGraphicsLine = ">> graphics <<";
inline constexpr auto kFilmSkipLimit = std::chrono::seconds(120);

// Presses Escape once, on its own thread, when the game comes to its
// start-up films: Escape during the first skips them all. Between that
// line and the first film's message loop the game reads no input, so the
// key waits for the film; it is pressed once only, since a second press
// could come after the films and reach the main menu, which it leaves.
class FilmSkipper {
 public:
  explicit FilmSkipper(fs::path log) : log_(std::move(log)), thread_([this] { Run(); }) {}
  ~FilmSkipper() {
    stop_ = true;
    thread_.join();
  }
  FilmSkipper(const FilmSkipper&) = delete;
  FilmSkipper& operator=(const FilmSkipper&) = delete;

 private:
  void Run() {
    const auto deadline = std::chrono::steady_clock::now() + kFilmSkipLimit;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
      const std::string log = ReadFile(log_);
      if (log.find(".Shell shutdown") != std::string::npos) return;  // ended before its films
      const size_t first = log.find(kGraphicsLine);
      if (first != std::string::npos && log.find(kGraphicsLine, first + 1) != std::string::npos) {
        PressEscape();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  const fs::path log_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Run {
  int exitCode = -1000;  // -1000: did not end by itself in time
  std::string log;       // console.log
  std::string errors;    // what the game wrote on stderr
};

// A game started by StartGame and not yet waited for. One that a failed
// assertion leaves behind is killed when its test ends, so it never competes
// with the next test for the display and the processors.
struct GameProcess {
  GameProcess(pid_t p = -1, std::unique_ptr<FilmSkipper> skipper = nullptr) : pid(p), films(std::move(skipper)) {}
  GameProcess(GameProcess&& other) noexcept : pid(std::exchange(other.pid, -1)), films(std::move(other.films)) {}
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;
  GameProcess& operator=(GameProcess&& other) noexcept {
    std::swap(pid, other.pid);
    std::swap(films, other.films);
    return *this;
  }
  ~GameProcess() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    films.reset();
  }
  pid_t pid = -1;
  std::unique_ptr<FilmSkipper> films;  // null when the films play
};

inline const char* kErrorsFile = "stderr.txt";

// Starts a program of the folder (the game, or the mission viewer, which
// starts up as the game does) with the given arguments and extra
// environment (NAME=value; OSTREL_UNATTENDED=1 unless given otherwise); its
// stderr goes to a file of the folder.
inline GameProcess StartProgram(const GameFolder& folder, const std::string& name, const std::vector<std::string>& args,
                                const std::vector<std::string>& env, Films films) {
  const std::string program = (folder.path() / name).string();
  const std::string errors = (folder.path() / kErrorsFile).string();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.path().c_str()) != 0) _exit(127);
    if (!freopen(errors.c_str(), "w", stderr)) _exit(127);
    setenv("OSTREL_UNATTENDED", "1", 1);
    setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (films == Films::kPlayed || pid < 0) return {pid};
  return {pid, std::make_unique<FilmSkipper>(folder.path() / "console.log")};
}

// Starts ostrel in the folder.
inline GameProcess StartGame(const GameFolder& folder, const std::vector<std::string>& args = {},
                             const std::vector<std::string>& env = {}, Films films = Films::kSkipped) {
  return StartProgram(folder, "ostrel", args, env, films);
}

// The line after which the game waits in its main menu.
inline const char* kMenusOpenLine = ".Shell initialized\n";
inline constexpr auto kEscapeInterval = std::chrono::milliseconds(500);

// Waits at most timeout for the game to end (then kills it) and collects the
// result. Once the game has started up it waits in its main menu, which
// Escape leaves: Escape is pressed (through the X server) every half second
// from then on, so a game that is not driven otherwise ends by itself;
// unless escapes is false, for a game that must end by itself.
inline Run FinishGame(const GameFolder& folder, GameProcess& game, std::chrono::seconds timeout = std::chrono::seconds(60),
                      bool escapes = true) {
  Run run;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto nextEscape = std::chrono::steady_clock::now();
  int status = 0;
  bool ended = true;
  while (waitpid(game.pid, &status, WNOHANG) == 0) {
    if (escapes && std::chrono::steady_clock::now() >= nextEscape && std::getenv("DISPLAY") &&
        folder.Read("console.log").find(kMenusOpenLine) != std::string::npos) {
      PressEscape();
      nextEscape = std::chrono::steady_clock::now() + kEscapeInterval;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(game.pid, SIGKILL);
      waitpid(game.pid, &status, 0);
      ended = false;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  game.pid = -1;
  game.films.reset();
  if (ended) run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.log = folder.Read("console.log");
  run.errors = folder.Read(kErrorsFile);
  return run;
}

inline Run FinishGame(const GameFolder& folder, GameProcess&& game,
                      std::chrono::seconds timeout = std::chrono::seconds(60)) {
  return FinishGame(folder, game, timeout);
}

inline Run RunGame(const GameFolder& folder, const std::vector<std::string>& args = {},
                   const std::vector<std::string>& env = {}, Films films = Films::kSkipped,
                   std::chrono::seconds timeout = std::chrono::seconds(60)) {
  return FinishGame(folder, StartGame(folder, args, env, films), timeout);
}

// The media trace's lines of one kind ("video" or "music"), in their order.
inline std::string TracedLines(const std::string& trace, const std::string& kind) {
  std::string lines;
  for (size_t at = 0, end; at < trace.size(); at = end + 1) {
    end = trace.find('\n', at);
    if (end == std::string::npos) end = trace.size();
    if (trace.compare(at, kind.size() + 1, kind + " ") == 0) lines += trace.substr(at, end + 1 - at);
  }
  return lines;
}

// True when the lines appear in the log in this order (other lines between them).
inline ::testing::AssertionResult InOrder(const std::string& log, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    size_t found = log.find(line, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "missing after offset " << at << ": \"" << line << "\"\n--- log ---\n"
                                           << log;
    at = found + line.size();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
