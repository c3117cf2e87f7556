// Drives the demo's menus in the real game as a player does: the game's own
// cursor is found on the screen and moved with relative motions of the
// pointer (1:1, msensitivity 0), a button is pressed until it shows its
// pressed picture and then released. Pictures on the screen are compared
// with the ones the demo's writers make.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/shell/player_hand.h"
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
  // Through the X server in real time, or with the hand given.
  explicit MenuDriver(unsigned long window) : hand_(std::make_shared<RealTimeHand>(window)) {}
  explicit MenuDriver(std::shared_ptr<PlayerHand> hand) : hand_(std::move(hand)) {}

  PlayerHand& Hand() const { return *hand_; }
  XPicture Screen() const { return hand_->Screen(); }

  // The button with that label at place, in any state but disabled.
  bool ShowsButton(const std::string& label, Point place, int state = -1) const {
    const XPicture screen = Screen();
    for (int s = 0; s < 3; ++s)
      if ((state < 0 || s == state) && Shows(screen, ui::ButtonPicture(label, s), place.x, place.y)) return true;
    return false;
  }
  bool WaitForButton(const std::string& label, Point place, int state = -1,
                     std::chrono::milliseconds limit = test_support::kDeadline) const {
    return hand_->Until([&] { return ShowsButton(label, place, state); }, limit);
  }

  // Moves the game's cursor onto the point (PlayerHand::MoveCursorTo).
  bool MoveCursorTo(Point target) const { return hand_->MoveCursorTo(target); }

  // Moves onto the labelled button at place (a button takes the mouse once
  // the mouse moved over it), presses it until it shows pressed, then
  // releases it.
  bool Click(const std::string& label, Point place, std::chrono::milliseconds limit = test_support::kDeadline) const {
    const Point inside{place.x + ui::kMenuButtonWidth - 30, place.y + ui::kMenuButtonHeight / 2};
    const Point near{inside.x - 12, inside.y};
    if (!MoveCursorTo(near) || !MoveCursorTo(inside) || !hand_->Button(kLeftButton, true)) return false;
    const bool pressed = WaitForButton(label, place, 2, limit);
    return hand_->Button(kLeftButton, false) && pressed;
  }

 private:
  std::shared_ptr<PlayerHand> hand_;
};

// The name screen's panel of parchment.
inline bool ShowsNamePanel(const XPicture& screen) {
  const uint32_t parchment = screen.At(130, 260);
  return (parchment >> 16) > 170 && ((parchment >> 8) & 0xFF) > 150;
}

// The first mission's flag on the campaign map, and its briefing's "В бой".
inline bool ChooseFirstMission(const MenuDriver& menus) {
  const ui::LayoutRect r = ui::MissionButtonRect(ui::DemoMissions().front());
  const Point flag{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  if (!menus.MoveCursorTo({flag.x - 10, flag.y}) || !menus.MoveCursorTo(flag) || !menus.Hand().Click()) return false;
  return menus.WaitForButton("В бой", kBriefingStart) && menus.Click("В бой", kBriefingStart);
}

// From the main menu into the first mission of the demo, as a new player
// goes: play, the name as it stands (Enter), a new campaign, the first
// mission's flag on the campaign map, and its briefing's "В бой".
inline bool PlayFirstMission(const MenuDriver& menus) {
  if (!menus.WaitForButton("Играть", ButtonAt(0), -1, std::chrono::seconds(60)) || !menus.Click("Играть", ButtonAt(0)))
    return false;
  const bool named = menus.Hand().Until([&] { return ShowsNamePanel(menus.Screen()); });
  if (!named || !menus.Hand().Key("Return")) return false;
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
