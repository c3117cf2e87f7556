// The two sides of the demo's first battle told apart on the screen of the
// real game under Xvfb, as a player tells them: the game started, the
// battle reached through the menus, the camera brought over one of the
// player's infantry squads (a right click on its button) and then over an
// opponent's infantry squad (the map panel, a right click on the squad's
// place). Round the middle of the view, where the camera looks, the
// figures' pixels are sorted by the coat they show: the player's squad is
// seen in its own army's coat and hardly in the opponent's, the opponent's
// squad the other way round. Both sides in one coat, or a squad drawn in
// another program's coat, fails. Every step waits for what the screen
// shows, with a deadline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game_run.h"
#include "menu_driver.h"
#include "tests/support/Deadline.h"
#include "tests/support/XWindows.h"
#include "tools/content/BattleKit.h"
#include "tools/content/Missions.h"
#include "tools/content/Wardrobe.h"
#include "tools/interface/FrameContent.h"
#include "tools/world/ModelWriter.h"

namespace {

using namespace e2e;
using test_support::FocusXWindow;
using test_support::WaitUntil;
using test_support::XPicture;
namespace content = tools::content;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kViewMiddleX = kWidth / 2, kViewMiddleY = kHeight / 2;
constexpr int kLook = 100;             // half the side of the box looked at round the view's middle
constexpr int kSeenPixels = 40;        // a squad's coat shows on this many pixels at least
constexpr int kOwnCoatShare = 4;       // ... this many times as many as of the other side's coat
const std::chrono::milliseconds kStart{120000}, kLookAround{30000}, kGlance{3000}, kContact{120000};
constexpr Point kOffTheView{20, 20};  // where the cursor waits while the view is looked at

bool Xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0; }

// A pixel of a figure painted with the swatch: the swatch's colour as the
// figures' texture holds it (five bits of red and blue, six of green),
// within a step of it.
bool ShowsSwatch(uint32_t pixel, int32_t swatch) {
  constexpr int kStep = 8;
  const uint32_t c = tools::SwatchColour(swatch);
  const int expected[3] = {int(c >> 16 & 0xF8), int(c >> 8 & 0xFC), int(c & 0xF8)};
  const int seen[3] = {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
  for (int i = 0; i < 3; ++i)
    if (std::abs(seen[i] - expected[i]) > kStep) return false;
  return true;
}

// The pixels round the view's middle that show the swatch.
int CoatPixels(const XPicture& screen, int32_t swatch) {
  int n = 0;
  for (int y = kViewMiddleY - kLook; y < kViewMiddleY + kLook; ++y)
    for (int x = kViewMiddleX - kLook; x < kViewMiddleX + kLook; ++x) n += ShowsSwatch(screen.At(x, y), swatch);
  return n;
}

struct Seen {
  int own = 0, other = 0;
};

// A squad of the battle as the test looks for it: its number and the coat
// its program wears.
struct Squad {
  int32_t number = -1;
  int32_t coat = -1;
  std::string program;
};

class Sides : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first mission's squads: the player's first infantry squad, the
    // opponent's infantry squads.
    const auto squads = content::MissionSquads(content::DemoMissions().front().folder);
    for (const content::SquadInfo& s : squads) {
      if (s.arm != content::Arm::Infantry || s.side == content::Side::Ally) continue;
      const Squad squad{s.number, content::UniformIn(s.program, squads).coat, s.program};
      if (s.side == content::Side::Opponent) opponents_.push_back(squad);
      else if (player_.number < 0) player_ = squad;
    }
    ASSERT_GE(player_.number, 0) << "the player's infantry";
    ASSERT_FALSE(opponents_.empty()) << "the opponent's infantry";

    UseOneToOneMouse(game_);
    process_ = StartGame(game_);
    ASSERT_TRUE(WaitUntil([&] { return (window_ = FindXWindow("Ostrel")) != 0; }, kStart));
    ASSERT_TRUE(FocusXWindow(window_));
    menus_.emplace(window_);
    ASSERT_TRUE(PlayFirstMission(*menus_)) << game_.Read("console.log");
    ASSERT_TRUE(WaitUntil([&] { return game_.Read("console.log").find("Game Init Complete") != std::string::npos; }, kStart));
    ASSERT_TRUE(WaitUntil([&] { return CursorOn(menus_->Screen()).has_value(); }, kStart)) << "the game's cursor";
  }
  void TearDown() override {
    if (process_.pid > 0) kill(process_.pid, SIGTERM);
    FinishGame(game_, process_, std::chrono::seconds(20), false);
  }

  int Logged(const std::string& line) {
    const std::string log = game_.Read("console.log");
    int n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  }
  bool Key(const std::string& key) { return FocusXWindow(window_) && Xdotool("key " + key); }
  bool Type(const std::string& text) { return FocusXWindow(window_) && Xdotool("type '" + text + "'"); }
  // Opens the console (the tilde key twice), gives it the line, and closes
  // it again (console mode off, the tilde key): the battle's keys back.
  bool Console(const std::string& line) {
    const int opened = Logged("Execing console.cfg"), closed = Logged("Execing keys.cfg");
    // The second press must find console mode on, so it waits for the first's script.
    return Key("grave") && WaitUntil([&] { return Logged("Execing console.cfg") > opened; }) && Key("grave") &&
           Enter(line) && Enter("tc") && Key("grave") && WaitUntil([&] { return Logged("Execing keys.cfg") > closed; });
  }
  // Types a line into the open console and presses Return; the log shows
  // each line the console runs, and a console that was not yet taking keys
  // is given the line again.
  bool Enter(const std::string& line) {
    const int before = Logged(line);
    return WaitUntil([&] {
      return Type(line) && Key("Return") && WaitUntil([&] { return Logged(line) > before; }, std::chrono::milliseconds(3000));
    });
  }
  bool RightClickAt(Point at) {
    return menus_->MoveCursorTo({at.x - 6, at.y}) && menus_->MoveCursorTo(at) && FocusXWindow(window_) &&
           Xdotool("click 3");
  }
  // Waits for the view's middle to show a squad in the coat (the camera
  // glides there), then counts that coat and the other.
  Seen LookFor(int32_t coat, int32_t other, std::chrono::milliseconds limit) {
    XPicture screen;
    WaitUntil([&] { return CoatPixels(screen = menus_->Screen(), coat) >= kSeenPixels; }, limit);
    return {CoatPixels(screen, coat), CoatPixels(screen, other)};
  }

  GameFolder game_{"sides"};
  GameProcess process_;
  unsigned long window_ = 0;
  std::optional<MenuDriver> menus_;
  Squad player_;
  std::vector<Squad> opponents_;  // the opponent's infantry squads, in number order
};

TEST_F(Sides, ThePlayersInfantryAndTheOpponentsWearCoatsSeenApart) {
  SCOPED_TRACE(player_.program + " against " + opponents_.front().program);
  // A right click on the squad's button points the camera at its flag.
  namespace ui = tools::interface;
  const Point button{ui::kSquadButtonX + ui::kSquadButtonWidth / 2,
                     ui::kSquadButtonY + ui::kSquadButtonStep * player_.number + ui::kSquadButtonHeight / 2};
  ASSERT_TRUE(RightClickAt(button));
  ASSERT_TRUE(menus_->MoveCursorTo(kOffTheView));  // no hint box over the view
  const Seen mine = LookFor(player_.coat, opponents_.front().coat, kLookAround);
  EXPECT_GE(mine.own, kSeenPixels) << "the player's squad in its coat";
  EXPECT_GE(mine.own, kOwnCoatShare * mine.other) << "the player's squad hardly in the opponent's coat";

  // The console's "SelectGroup n 1" points the camera at squad n's flag,
  // the opponent's too (which it does not select). The opponent's squads
  // are drawn only while the player's are in contact with them, which the
  // battle brings about as its columns march: the opponent's infantry
  // squads are looked at in turn until one is seen.
  std::optional<Seen> theirs;
  const auto until = std::chrono::steady_clock::now() + kContact;
  while (!theirs && std::chrono::steady_clock::now() < until)
    for (const Squad& opponent : opponents_) {
      ASSERT_TRUE(Console("SelectGroup " + std::to_string(opponent.number) + " 1")) << "the console";
      const Seen seen = LookFor(opponent.coat, player_.coat, kGlance);
      if (seen.own < kSeenPixels) continue;
      theirs = seen;
      break;
    }
  ASSERT_TRUE(theirs.has_value()) << "none of the opponent's infantry squads seen in its coat";
  EXPECT_GE(theirs->own, kOwnCoatShare * theirs->other) << "the opponent's squad hardly in the player's coat";
}

}  // namespace
