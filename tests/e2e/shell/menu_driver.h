// Drives the demo's menus in the real game as a player does: the game's own
// cursor is found on the screen and moved with relative motions of the
// pointer (1:1, msensitivity 0), a button is pressed until it shows its
// pressed picture and then released. Pictures on the screen are compared
// with the ones the demo's writers make.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/Deadline.h"
#include "tests/support/XWindows.h"
#include "tools/interface/InterfaceContent.h"
#include "tools/interface/SelectionContent.h"

namespace e2e {

using test_support::FindXWindow;
using test_support::GrabXWindow;
using test_support::WaitUntil;
using test_support::XPicture;
namespace ui = tools::interface;

struct Point {
  int x, y;
};

// The game's arrow: the place on the screen where every pixel of the
// arrow's head (the top rows of its picture that are not the key colour)
// shows exactly; its tip is the hot spot.
inline std::optional<Point> CursorOn(const XPicture& screen) {
  static const tools::Picture arrow = ui::CursorPicture(0);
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
      if (screen.At(x, y) == ui::kCursorEdge && matches(x, y)) return Point{x, y};
  return std::nullopt;
}

// True when the screen shows the picture at x, y, apart from the cursor's
// pixels.
inline bool Shows(const XPicture& screen, const tools::Picture& picture, int x0, int y0) {
  if (screen.width < x0 + picture.width || screen.height < y0 + picture.height) return false;
  int differing = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (screen.At(x0 + x, y0 + y) != picture.At(x, y)) ++differing;
  return differing < 40 * 40;  // the arrow covers at most that much
}

// How long a motion of the cursor is waited for before the next is made.
inline constexpr std::chrono::milliseconds kMotionLook{3000};

// The left edge of the thumb of an option screen's bar at barY: the
// leftmost pixel of its gold body on the bar's middle row (the cursor may
// cover its right part), less its dark edge; none when no thumb shows.
inline std::optional<int> ThumbLeft(const XPicture& screen, int barY) {
  const int y = barY + ui::kScrollHeight / 2;
  for (int x = ui::kScrollLeft; x < ui::kScrollLeft + ui::kScrollWidth && x < screen.width; ++x) {
    const uint32_t p = screen.At(x, y);
    if (static_cast<int>(p >> 16) == ui::kThumbBodyRed && static_cast<int>((p >> 8) & 0xFF) == ui::kThumbBodyGreen)
      return x - 1;
  }
  return std::nullopt;
}

// The topmost screen row with a pixel of the credits' title ink, or -1.
inline int CreditsTitleRow(const XPicture& screen) {
  constexpr uint32_t kTitleInk = 0xF0D890;  // tools/interface/OptionsContent.cpp
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x)
      if (screen.At(x, y) == kTitleInk) return y;
  return -1;
}

inline Point ButtonAt(int index) { return {ui::kMenuButtonX, ui::kMenuButtonY + index * ui::kMenuButtonStep}; }
// The briefing's "В бой" and "Назад".
inline constexpr Point kBriefingStart{540, 530}, kBriefingBack{20, 530};

class MenuDriver {
 public:
  explicit MenuDriver(unsigned long window) : window_(window) {}

  XPicture Screen() const { return GrabXWindow(window_); }

  // The button with that label at place, in any state but disabled.
  bool ShowsButton(const std::string& label, Point place, int state = -1) const {
    const XPicture screen = Screen();
    for (int s = 0; s < 3; ++s)
      if ((state < 0 || s == state) && Shows(screen, ui::ButtonPicture(label, s), place.x, place.y)) return true;
    return false;
  }
  bool WaitForButton(const std::string& label, Point place, int state = -1,
                     std::chrono::milliseconds limit = test_support::kDeadline) const {
    return WaitUntil([&] { return ShowsButton(label, place, state); }, limit);
  }

  // Moves the game's cursor onto the point, looking at it after each motion.
  // A motion is looked for on the screen before the next is made: a busy
  // game draws its cursor late, and a second motion sent meanwhile would
  // carry it past the point. The game's cursor takes the pointer's place at
  // its first motion over the window, so the pointer is stirred first until
  // the two agree.
  bool MoveCursorTo(Point target) const {
    const bool together = WaitUntil([&] {
      int px = 0, py = 0;
      if (std::system("xdotool mousemove_relative -- 1 0 mousemove_relative -- -1 0") != 0 ||
          !test_support::PointerInXWindow(window_, &px, &py))
        return false;
      return WaitUntil([&] {
        const std::optional<Point> at = CursorOn(Screen());
        return at && std::abs(at->x - px) <= 1 && std::abs(at->y - py) <= 1;
      }, test_support::Every(std::chrono::milliseconds(20)), std::chrono::milliseconds(1000));
    }, test_support::Every(std::chrono::milliseconds(50)));
    return together && WaitUntil([&] {
      const std::optional<Point> at = CursorOn(Screen());
      if (!at) return false;
      const int dx = target.x - at->x, dy = target.y - at->y;
      if (std::abs(dx) <= 2 && std::abs(dy) <= 2) return true;
      const std::string move = "xdotool mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy);
      if (std::system(move.c_str()) != 0) ADD_FAILURE() << move;
      WaitUntil([&] {
        const std::optional<Point> now = CursorOn(Screen());
        return now && (now->x != at->x || now->y != at->y);
      }, test_support::Every(std::chrono::milliseconds(50)), kMotionLook);
      return false;  // looked at again after the motion has arrived
    }, test_support::Every(std::chrono::milliseconds(50)));
  }

  // Moves onto the labelled button at place (a button takes the mouse once
  // the mouse moved over it), presses it until it shows pressed, then
  // releases it.
  bool Click(const std::string& label, Point place, std::chrono::milliseconds limit = test_support::kDeadline) const {
    const Point inside{place.x + ui::kMenuButtonWidth - 30, place.y + ui::kMenuButtonHeight / 2};
    const Point near{inside.x - 12, inside.y};
    if (!MoveCursorTo(near) || !MoveCursorTo(inside) || std::system("xdotool mousedown 1") != 0) return false;
    const bool pressed = WaitForButton(label, place, 2, limit);
    return std::system("xdotool mouseup 1") == 0 && pressed;
  }

 private:
  unsigned long window_;
};

// The first mission's flag on the campaign map, and its briefing's "В бой".
inline bool ChooseFirstMission(const MenuDriver& menus) {
  const ui::LayoutRect r = ui::MissionButtonRect(ui::DemoMissions().front());
  const Point flag{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  if (!menus.MoveCursorTo({flag.x - 10, flag.y}) || !menus.MoveCursorTo(flag)) return false;
  if (std::system("xdotool mousedown 1") != 0 || std::system("xdotool mouseup 1") != 0) return false;
  return menus.WaitForButton("В бой", kBriefingStart) && menus.Click("В бой", kBriefingStart);
}

// From the main menu into the first mission of the demo, as a new player
// goes: play, the name as it stands (Enter), a new campaign, the first
// mission's flag on the campaign map, and its briefing's "В бой".
inline bool PlayFirstMission(const MenuDriver& menus) {
  if (!menus.WaitForButton("Играть", ButtonAt(0), -1, std::chrono::seconds(60)) || !menus.Click("Играть", ButtonAt(0)))
    return false;
  const bool named = WaitUntil([&] {
    const uint32_t parchment = menus.Screen().At(130, 260);  // the name panel
    return (parchment >> 16) > 170 && ((parchment >> 8) & 0xFF) > 150;
  });
  if (!named || std::system("xdotool key Return") != 0) return false;
  if (!menus.WaitForButton("Новая кампания", ButtonAt(0)) || !menus.Click("Новая кампания", ButtonAt(0))) return false;
  return ChooseFirstMission(menus);
}

// The mouse 1:1 (msensitivity 0 in the folder's system.cfg), so that relative
// pointer motions move the game's cursor by as many pixels.
template <typename Folder>
void UseOneToOneMouse(const Folder& game) {
  std::string cfg = game.Read("system.cfg");
  const std::string key = "msensitivity=1";
  if (const size_t at = cfg.find(key); at != std::string::npos) cfg.replace(at, key.size(), "msensitivity=0");
  game.Write("system.cfg", cfg);
}

}  // namespace e2e
