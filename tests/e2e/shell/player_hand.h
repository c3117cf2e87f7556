// The test's hand on the game, as a player's: it looks at the game's window,
// moves the game's cursor by motions of the pointer, presses the mouse's
// buttons and the keys, and waits for what the screen shows, on its own
// clock. Two hands play alike:
// - RealTimeHand through the X server (xdotool) on the machine's clock, as a
//   person plays: a busy machine draws fewer frames in a second of it.
// - DrivenHand through the frame driver (frame_driver.h): its clock is the
//   game's frame clock (platform/frame_driver.h), the game holds while the
//   hand looks, and every input lands in the frame it was given in, so that a
//   second of its waits is the same frames of the game at any load.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "platform/frame_driver.h"
#include "tests/e2e/shell/frame_driver.h"
#include "tests/support/Deadline.h"
#include "tests/support/XWindows.h"
#include "tools/interface/InterfaceContent.h"

namespace e2e {

struct Point {
  int x, y;
};

// The game's arrow: the place on the screen where every pixel of the
// arrow's head (the top rows of its picture that are not the key colour)
// shows exactly; its tip is the hot spot.
inline std::optional<Point> CursorOn(const test_support::XPicture& screen) {
  static const tools::Picture arrow = tools::interface::CursorPicture(0);
  constexpr int kHeadRows = 10;
  const auto matches = [&](int x0, int y0) {
    for (int y = 0; y < kHeadRows; ++y)
      for (int x = 0; x < arrow.width; ++x) {
        const uint32_t c = arrow.At(x, y);
        if (c == 0) continue;
        if (x0 + x >= screen.width || y0 + y >= screen.height || screen.At(x0 + x, y0 + y) != c) return false;
      }
    return true;
  };
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x)
      if (screen.At(x, y) == tools::interface::kCursorEdge && matches(x, y)) return Point{x, y};
  return std::nullopt;
}

// How long a motion of the cursor is waited for before the next is made.
inline constexpr std::chrono::milliseconds kMotionLook{3000};
// The mouse's buttons as the X server numbers them.
inline constexpr int kLeftButton = 1, kMiddleButton = 2, kRightButton = 3;

class PlayerHand {
 public:
  explicit PlayerHand(unsigned long window) : window_(window) {}
  virtual ~PlayerHand() = default;
  PlayerHand(const PlayerHand&) = delete;
  PlayerHand& operator=(const PlayerHand&) = delete;

  unsigned long Window() const { return window_; }
  test_support::XPicture Screen() const { return test_support::GrabXWindow(window_); }

  // How long the hand has played, on its clock.
  virtual std::chrono::milliseconds Now() = 0;
  // Lets the game go on about this long; false once the game can no longer
  // be played (a driven game that stopped answering).
  virtual bool Pause(std::chrono::milliseconds length) = 0;
  // A motion of the pointer by dx, dy.
  virtual bool Motion(int dx, int dy) = 0;
  // A mouse button (kLeftButton ...) pressed or let go.
  virtual bool Button(int button, bool down) = 0;
  // A key pressed and let go, by its X name: Tab, Return, Escape, space,
  // grave; or only pressed or only let go (held while other input comes).
  virtual bool Key(const std::string& name) = 0;
  virtual bool KeyHeld(const std::string& name, bool down) = 0;
  // Text typed on the keyboard (plain ASCII).
  virtual bool Type(const std::string& text) = 0;

  bool Click(int button = kLeftButton) { return Button(button, true) && Button(button, false); }

  // Looks at done, letting the game go on `every` between looks, until it
  // holds (true) or limit has passed on the hand's clock (false).
  bool Until(const std::function<bool()>& done, std::chrono::milliseconds limit = test_support::kDeadline,
             std::chrono::milliseconds every = std::chrono::milliseconds(5)) {
    return Until(done, [&] { return Pause(every); }, limit);
  }
  // The same with the test's own step between two looks, which plays and
  // lets the game go on (false: the game can no longer be played).
  bool Until(const std::function<bool()>& done, const std::function<bool()>& step, std::chrono::milliseconds limit) {
    const auto end = Now() + limit;
    for (;;) {
      if (done()) return true;
      if (Now() > end || !step()) return done();
    }
  }

  // Moves the game's cursor onto the point, looking at it after each motion.
  // A motion is looked for on the screen before the next is made: a busy
  // game draws its cursor late, and a second motion sent meanwhile would
  // carry it past the point.
  bool MoveCursorTo(Point target) {
    if (!CursorFollowsPointer()) return false;
    return Until([&] {
      const std::optional<Point> at = CursorOn(Screen());
      if (!at) return false;
      const int dx = target.x - at->x, dy = target.y - at->y;
      if (std::abs(dx) <= 2 && std::abs(dy) <= 2) return true;
      if (!Motion(dx, dy)) ADD_FAILURE() << "a motion by " << dx << ", " << dy;
      Until([&] {
        const std::optional<Point> now = CursorOn(Screen());
        return now && (now->x != at->x || now->y != at->y);
      }, kMotionLook, std::chrono::milliseconds(50));
      return false;  // looked at again after the motion has arrived
    }, test_support::kDeadline, std::chrono::milliseconds(50));
  }

 protected:
  // Before the first motion: the game's cursor goes where the hand's motions
  // take it. False when it never did.
  virtual bool CursorFollowsPointer() { return true; }

 private:
  unsigned long window_;
};

// Through the X server, as a person plays.
class RealTimeHand : public PlayerHand {
 public:
  explicit RealTimeHand(unsigned long window) : PlayerHand(window) {}

  std::chrono::milliseconds Now() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  }
  bool Pause(std::chrono::milliseconds length) override {
    std::this_thread::sleep_for(length);
    return true;
  }
  bool Motion(int dx, int dy) override {
    return Xdotool("mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
  }
  bool Button(int button, bool down) override {
    return Xdotool(std::string(down ? "mousedown " : "mouseup ") + std::to_string(button));
  }
  bool Key(const std::string& name) override {
    return test_support::FocusXWindow(Window()) && Xdotool("key " + name);
  }
  bool KeyHeld(const std::string& name, bool down) override {
    return test_support::FocusXWindow(Window()) && Xdotool((down ? "keydown " : "keyup ") + name);
  }
  bool Type(const std::string& text) override {
    return test_support::FocusXWindow(Window()) && Xdotool("type '" + text + "'");
  }

 protected:
  // The game's cursor takes the pointer's place at its first motion over
  // the window, so the pointer is stirred until the two agree.
  bool CursorFollowsPointer() override {
    return Until([&] {
      int px = 0, py = 0;
      if (!Xdotool("mousemove_relative -- 1 0 mousemove_relative -- -1 0") ||
          !test_support::PointerInXWindow(Window(), &px, &py))
        return false;
      return Until([&] {
        const std::optional<Point> at = CursorOn(Screen());
        return at && std::abs(at->x - px) <= 1 && std::abs(at->y - py) <= 1;
      }, std::chrono::milliseconds(1000), std::chrono::milliseconds(20));
    }, test_support::kDeadline, std::chrono::milliseconds(50));
  }

 private:
  static bool Xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
  }

  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Through the frame driver, frame by frame: the game holds while the hand
// looks, and each input goes into the frame the game holds at.
class DrivenHand : public PlayerHand {
 public:
  static constexpr std::chrono::milliseconds kFrame{platform::kDrivenFrameNanos / 1'000'000};

  DrivenHand(FrameDriver& frames, unsigned long window) : PlayerHand(window), frames_(frames) {}

  std::chrono::milliseconds Now() override { return kFrame * static_cast<int64_t>(frames_.Frame()); }
  bool Pause(std::chrono::milliseconds length) override {
    if (frames_.Run(static_cast<uint64_t>(length / kFrame))) return true;
    if (!told_) ADD_FAILURE() << "the driven game: " << frames_.Error();
    told_ = true;
    return false;
  }
  bool Motion(int dx, int dy) override {
    return frames_.Give("move " + std::to_string(dx) + " " + std::to_string(dy));
  }
  // A button's change lasts a frame before the next input comes.
  bool Button(int button, bool down) override {
    const char* name = button == kRightButton ? "right" : button == kMiddleButton ? "middle" : "left";
    return frames_.Give(std::string("button ") + (down ? "down " : "up ") + name) && Pause(kFrame);
  }
  bool Key(const std::string& name) override { return frames_.Give("key tap " + ScancodeName(name)) && Pause(2 * kFrame); }
  bool KeyHeld(const std::string& name, bool down) override {
    return frames_.Give(std::string("key ") + (down ? "down " : "up ") + ScancodeName(name)) && Pause(kFrame);
  }
  // Each character a key tapped, with Shift held for a capital, two frames
  // a character (the game reads the keys, not the characters they type).
  bool Type(const std::string& text) override {
    uint64_t at = 0;
    bool given = true;
    for (const char c : text) {
      const bool capital = std::isupper(static_cast<unsigned char>(c)) != 0;
      const std::string key = c == ' ' ? "Space" : std::string(1, static_cast<char>(std::toupper(c)));
      if (capital) given = given && frames_.Give("key down Left_Shift", at);
      given = given && frames_.Give("key tap " + key, at);
      if (capital) given = given && frames_.Give("key up Left_Shift", at + 1);
      at += 2;
    }
    return given && Pause(kFrame * static_cast<int64_t>(at + 1));
  }
  // The focus of the screen, which a driven game takes from the test alone.
  bool Focus() { return frames_.Give("focus gained"); }

 private:
  // The name the input script gives the key of that X name.
  static std::string ScancodeName(const std::string& name) {
    static const std::map<std::string, std::string> kScancodeNames{
        {"space", "Space"}, {"grave", "`"}, {"Page_Up", "PageUp"}, {"Page_Down", "PageDown"}};
    const auto renamed = kScancodeNames.find(name);
    return renamed == kScancodeNames.end() ? name : renamed->second;
  }

  FrameDriver& frames_;
  bool told_ = false;
};

}  // namespace e2e
