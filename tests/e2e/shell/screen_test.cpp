// The game on the player's screen under Xvfb: without a screen setting it
// fills a screen of any size, its menus, campaign map, briefing and battle
// laid out by their 800 by 600 design scaled to it; however its window goes
// (closed by the window system, its connection killed, the X server ended)
// it ends as the end signal ends it; and an Escape typed while the graphics
// load after the films, held or tapped, does not reach the main menu, which
// it would leave.
//
// The places and pictures on a screen of another size are the design's as
// the game scales them: RoundToInt of place x size / 800 (ScaleX, ScaleY)
// and the game's own resampler for the pictures, whose result the screen
// shows pixel for pixel.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "VyxCode/GdiHelpers.h"
#include "VyxCode/Image.h"
#include "VyxCode/PlayerProfile.h"
#include "VyxCode/VyxInterface/LoadingScreen.h"
#include "core/shell/ShellValues.h"
#include "game_run.h"
#include "map_markers.h"
#include "menu_driver.h"
#include "tests/support/Deadline.h"
#include "tests/support/XWindows.h"
#include "tools/interface/FrameContent.h"
#include "tools/picture/BmpWriter.h"

namespace {

using namespace e2e;
using test_support::WaitUntil;

const std::chrono::milliseconds kStart{120000};
constexpr auto kEndWithin = std::chrono::seconds(5);
constexpr const char* kFirstMission = "1805_2";
const char* const kGameKeys[] = {"shadows=", "particles=", "gamespeed=", "detail=", "kbdspeed=",
                                 "msensitivity=", "effectsvolume=", "noisevolume=", "cdvolume="};
const char* const kMainMenuLabels[] = {"Играть", "Настройки", "Авторы", "Выход"};
// Where the pointer waits between clicks: over no button of any screen and
// away from the edges, where the battle's camera would scroll.
constexpr Point kRestPoint{12, 588};
// How long a press, or the screen after it, is looked for.
constexpr std::chrono::milliseconds kPressLook{5000};

bool Logged(const GameFolder& game, const std::string& line) {
  return game.Read("console.log").find(line) != std::string::npos;
}

bool Xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

// The X screen's size, as xdotool tells it; 0 by 0 when it cannot.
std::pair<int, int> XScreenSize() {
  std::pair<int, int> size{0, 0};
  if (FILE* p = popen("xdotool getdisplaygeometry", "r")) {
    if (std::fscanf(p, "%d %d", &size.first, &size.second) != 2) size = {0, 0};
    pclose(p);
  }
  return size;
}

// The rows and columns of the screen that are black from end to end: a band
// where the game does not draw.
int BlackLines(const XPicture& screen) {
  int lines = 0;
  for (int y = 0; y < screen.height; ++y) {
    bool black = true;
    for (int x = 0; x < screen.width && black; ++x) black = screen.At(x, y) == 0;
    lines += black;
  }
  for (int x = 0; x < screen.width; ++x) {
    bool black = true;
    for (int y = 0; y < screen.height && black; ++y) black = screen.At(x, y) == 0;
    lines += black;
  }
  return lines;
}

// A screen of its own size, and the design's places and pictures on it as
// the game scales them.
class ScaledScreen {
 public:
  ScaledScreen(unsigned long window, int width, int height) : window_(window), width_(width), height_(height) {
    ScreenWidth = static_cast<float>(width);
    ScreenHeight = static_cast<float>(height);
  }

  XPicture Grab() const { return GrabXWindow(window_); }
  int width() const { return width_; }
  int height() const { return height_; }
  Point At(Point design) const { return {ScaleX(static_cast<float>(design.x)), ScaleY(static_cast<float>(design.y))}; }

  // The design's picture resampled as the game resamples it for this screen.
  tools::Picture Scaled(const tools::Picture& design) const {
    const std::vector<uint8_t> bytes = tools::WriteBmp(design, 24);
    BitmapFile image;
    if (!image.ReadMemory(bytes.data(), static_cast<uint32_t>(bytes.size())) ||
        !ResampleImage(image, ScaleX(static_cast<float>(design.width)), ScaleY(static_cast<float>(design.height))))
      return {};
    tools::Picture scaled = tools::FilledPicture(image.Width(), image.Height(), 0);
    for (int y = 0; y < scaled.height; ++y) {
      const uint8_t* row = image.Pixels() + static_cast<size_t>(scaled.height - 1 - y) * image.Stride();
      for (int x = 0; x < scaled.width; ++x)
        scaled.At(x, y) = uint32_t{row[3 * x + 2]} << 16 | uint32_t{row[3 * x + 1]} << 8 | row[3 * x];
    }
    return scaled;
  }

  // The pixels of the design's picture at its place that the screen does
  // not show (all of them when the place is off the screen).
  int Differing(const XPicture& screen, const tools::Picture& design, Point place) const {
    const tools::Picture p = Scaled(design);
    const Point at = At(place);
    if (p.width == 0 || screen.width < at.x + p.width || screen.height < at.y + p.height) return p.width * p.height + 1;
    int differing = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) differing += screen.At(at.x + x, at.y + y) != p.At(x, y);
    return differing;
  }
  // Shown, but for what the game's cursor may cover (40 by 40 of the design).
  bool Shows(const XPicture& screen, const tools::Picture& design, Point place) const {
    return Differing(screen, design, place) < ScaleX(40) * ScaleY(40);
  }
  bool ShowsButton(const XPicture& screen, const std::string& label, Point place, int state = -1) const {
    for (int s = 0; s < 3; ++s)
      if ((state < 0 || s == state) && Shows(screen, ui::ButtonPicture(label, s), place)) return true;
    return false;
  }
  bool WaitForButton(const std::string& label, Point place, std::chrono::milliseconds limit = kStart) const {
    return WaitUntil([&] { return ShowsButton(Grab(), label, place); }, limit);
  }
  bool ShowsMainMenu(const XPicture& screen) const {
    for (int i = 0; i < 4; ++i)
      if (!ShowsButton(screen, kMainMenuLabels[i], ButtonAt(i))) return false;
    return true;
  }

  // Puts the pointer on the design's point: the game's cursor, moved 1:1
  // (msensitivity 0), follows it once stirred over the window.
  bool PointAt(Point design) const {
    const Point p = At(design);
    const std::string window = " --window " + std::to_string(window_) + " ";
    return Xdotool("mousemove" + window + std::to_string(p.x + 1) + " " + std::to_string(p.y)) &&
           Xdotool("mousemove" + window + std::to_string(p.x) + " " + std::to_string(p.y));
  }
  // Moves onto the labelled button until it shows the pointer over it (it
  // takes the mouse once the cursor moved over it), presses it until it
  // shows pressed and lets it go. A press the game read with the motion, as
  // one, is not the button's: let go, it is made again, unless the screen
  // moved on after all (a busy game that drew the press late).
  bool Click(const std::string& label, Point place) const {
    constexpr int kPresses = 3;
    const Point inside{place.x + ui::kMenuButtonWidth - 30, place.y + ui::kMenuButtonHeight / 2};
    for (int press = 0; press < kPresses; ++press) {
      if (!WaitUntil([&] { return PointAt(inside) && ShowsButton(Grab(), label, place, 1); },
                     test_support::Every(std::chrono::milliseconds(200))) ||
          !Xdotool("mousedown 1"))
        return false;
      const bool pressed = WaitUntil([&] { return ShowsButton(Grab(), label, place, 2); }, kPressLook);
      if (!Xdotool("mouseup 1")) return false;
      if (pressed || WaitUntil([&] { return !ShowsButton(Grab(), label, place); }, kPressLook))
        return PointAt(kRestPoint);  // no hint of a button under it on the next screen
    }
    return false;
  }

 private:
  unsigned long window_;
  int width_, height_;
};

// ---- A screen of any size ----

// The labelled buttons whole at their places, with the pointer away from them.
void ExpectButtonsWhole(const ScaledScreen& s, const std::vector<std::pair<std::string, Point>>& buttons,
                        const char* screenName) {
  s.PointAt(kRestPoint);
  WaitUntil([&] { return s.Differing(s.Grab(), ui::ButtonPicture(buttons[0].first, 0), buttons[0].second) == 0; },
            std::chrono::milliseconds(3000));
  const XPicture screen = s.Grab();
  for (const auto& [label, place] : buttons) {
    int fewest = screen.width * screen.height;
    for (int state = 0; state < 2; ++state)
      fewest = std::min(fewest, s.Differing(screen, ui::ButtonPicture(label, state), place));
    EXPECT_EQ(fewest, 0) << screenName << ": \"" << label << "\" not whole at its place";
  }
  EXPECT_EQ(BlackLines(screen), 0) << screenName << ": black from edge to edge";
}

// The version caption's ink at the top right: its last letter ends before the edge.
void ExpectCaptionWhole(const ScaledScreen& s) {
  constexpr uint32_t kCaptionInk = 0xFFDDFF;
  const XPicture screen = s.Grab();
  int left = screen.width, right = -1;
  for (int y = 0; y < s.At({0, 30}).y; ++y)
    for (int x = 0; x < screen.width; ++x)
      if (screen.At(x, y) == kCaptionInk) left = std::min(left, x), right = std::max(right, x);
  ASSERT_GE(right, 0) << "the version caption is drawn";
  EXPECT_GT(right, screen.width * 3 / 4) << "at the right of the screen";
  EXPECT_LE(right, screen.width - 3) << "its last letter whole";
  EXPECT_GT(right - left, 50);
}

// The demo's main menu, campaign map, briefing and first battle on the whole
// of the entry's screen (1366 by 768, 1920 by 1080).
TEST(ScreenSize, TheMenusTheMapTheBriefingAndABattleFillTheScreen) {
  const auto [width, height] = XScreenSize();
  ASSERT_GT(width, 800);
  GameFolder game("screen-size");
  fs::remove(game.path() / test_support::kScreenSettingName);  // the demo's own: none
  UseOneToOneMouse(game);
  GameProcess process = StartGame(game);
  unsigned long window = 0;
  ASSERT_TRUE(WaitUntil([&] { return (window = FindXWindow("Ostrel")) != 0; }, kStart));
  test_support::FocusXWindow(window);
  const ScaledScreen s(window, width, height);

  ASSERT_TRUE(WaitUntil([&] { return s.ShowsMainMenu(s.Grab()); }, kStart)) << game.Read("console.log");
  EXPECT_TRUE(Logged(game, "render: " + std::to_string(width) + "x" + std::to_string(height) + ", the whole screen"));
  const XPicture menu = s.Grab();
  EXPECT_EQ(menu.width, width);
  EXPECT_EQ(menu.height, height);
  ExpectButtonsWhole(s, {{"Играть", ButtonAt(0)}, {"Настройки", ButtonAt(1)}, {"Авторы", ButtonAt(2)},
                         {"Выход", ButtonAt(3)}}, "the main menu");
  ExpectCaptionWhole(s);

  ASSERT_TRUE(s.Click("Играть", ButtonAt(0)));
  ASSERT_TRUE(WaitUntil([&] {
    const uint32_t parchment = s.Grab().At(s.At({130, 260}).x, s.At({130, 260}).y);  // the name panel
    return (parchment >> 16) > 170 && ((parchment >> 8) & 0xFF) > 150;
  }));
  ASSERT_TRUE(Xdotool("key Return"));
  ASSERT_TRUE(s.WaitForButton("Новая кампания", ButtonAt(0)));
  ASSERT_TRUE(s.Click("Новая кампания", ButtonAt(0)));

  const tools::Picture map = ui::AreaMap(0);
  EXPECT_TRUE(WaitUntil([&] { return s.Shows(s.Grab(), map, {ui::kSelectionMapX, ui::kSelectionMapY}); }))
      << "the campaign map";
  EXPECT_EQ(BlackLines(s.Grab()), 0) << "the campaign map: black from edge to edge";
  const ui::LayoutRect r = ui::MissionButtonRect(ui::DemoMissions().front());
  const Point flag{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ASSERT_TRUE(s.PointAt(flag) && Xdotool("mousedown 1") && Xdotool("mouseup 1"));

  ASSERT_TRUE(s.WaitForButton("В бой", kBriefingStart)) << "the briefing";
  ExpectButtonsWhole(s, {{"В бой", kBriefingStart}, {"Назад", kBriefingBack}}, "the briefing");
  ASSERT_TRUE(s.Click("В бой", kBriefingStart));

  std::string error;
  const std::optional<ui::FrameMission> mission = PanelOf(kFirstMission, error);
  ASSERT_TRUE(mission) << error;
  const Point firstSquad{ui::kSquadButtonX, ui::kSquadButtonY};
  const auto squadShown = [&](const XPicture& screen) {
    for (int state = 0; state < 2; ++state)
      if (s.Differing(screen, ui::SquadButtonPicture(mission->dress, mission->squads[0], state, 0), firstSquad) == 0)
        return true;
    return false;
  };
  s.PointAt({400, 300});
  EXPECT_TRUE(WaitUntil([&] { return Logged(game, "Game Init Complete") && squadShown(s.Grab()); }, kStart))
      << "the first squad's button whole at its place";
  EXPECT_EQ(BlackLines(s.Grab()), 0) << "the battle: black from edge to edge";

  ASSERT_EQ(kill(process.pid, SIGTERM), 0);
  const e2e::Run run = FinishGame(game, process, std::chrono::seconds(10), false);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
}

// ---- The window gone ----

// An X server of the test's own, for the way that ends the server under the
// game: DISPLAY names it while it lives (the game, xdotool and the film
// skipper take it from there).
class PrivateXServer {
 public:
  PrivateXServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], kDisplayFd);
      if (FILE* quiet = std::freopen("/dev/null", "w", stderr); !quiet) _exit(127);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;  // written once it accepts connections
    close(fds[0]);
    if (number.empty()) return;
    if (const char* d = std::getenv("DISPLAY")) previous_ = d;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    ok_ = true;
  }
  ~PrivateXServer() {
    End();
    if (ok_) setenv("DISPLAY", previous_.c_str(), 1);
  }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  bool ok() const { return ok_; }
  bool End() {
    if (pid_ <= 0) return false;
    const bool sent = kill(pid_, SIGTERM) == 0;
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return sent;
  }

 private:
  static constexpr int kDisplayFd = 3;
  pid_t pid_ = -1;
  bool ok_ = false;
  std::string previous_;
};

// The settings of the folder's system.cfg that the game writes back on
// its way out, all but the 1:1 mouse taken out before it starts.
void OnlyTheMouseSetting(const GameFolder& game) {
  std::string cfg = game.Read("system.cfg");
  const size_t section = cfg.find("[GAME]");
  ASSERT_NE(section, std::string::npos);
  const size_t next = cfg.find("\r\n[", section);
  cfg = cfg.substr(0, section) + "[GAME]\r\nmsensitivity=0\r\n" + (next == std::string::npos ? "" : cfg.substr(next + 2));
  game.Write("system.cfg", cfg);
}

// The player's career: the first mission played once and lost.
std::string CareerOfALostFirstMission() {
  MissionRecord records[kMissionSlots] = {};
  MissionRecord& r = records[MissionSlot(1805, 2)];
  for (int i = 0; i < kRecordStats; ++i) r.stats[i] = 3 * i + 1;
  r.year = 1805, r.mission = 2, r.won = 0, r.used = 1;
  return WriteCareer(records);
}

struct Way {
  const char* name;
  const char* program;  // "ostrel" (through the menus) or "missionview"
  bool ownServer;       // on a PrivateXServer
  std::function<bool(unsigned long window, PrivateXServer* server)> take;
  const char* why;  // the log's reason
};

const Way kWays[] = {
    {"the game's window closed by the window system", "ostrel", false,
     [](unsigned long window, PrivateXServer*) { return Xdotool("windowclose " + std::to_string(window)); },
     "window system: the game's window is gone; the program ends\n"},
    {"missionview's connection killed", "missionview", false,
     [](unsigned long window, PrivateXServer*) { return Xdotool("windowkill " + std::to_string(window)); },
     "window system: the connection to the display is lost; the program ends\n"},
    {"the X server ended under missionview", "missionview", true,
     [](unsigned long, PrivateXServer* server) { return server->End(); },
     "window system: the connection to the display is lost; the program ends\n"},
};

void EndBy(const Way& way) {
  SCOPED_TRACE(way.name);
  std::optional<PrivateXServer> server;
  if (way.ownServer) {
    server.emplace();
    ASSERT_TRUE(server->ok()) << "no X server of the test's own";
  }
  GameFolder game("window-gone");
  OnlyTheMouseSetting(game);
  const std::string careerFile = std::string(kSaveFolder) + "/" + kDefaultPlayerName + ".plr";
  fs::create_directories(game.path() / kSaveFolder);
  game.Write(careerFile, CareerOfALostFirstMission());
  std::vector<std::string> args;
  const bool menus = std::string(way.program) == "ostrel";
  if (!menus) {
    fs::copy_file(MISSIONVIEW, game.path() / "missionview");
    args.push_back(kFirstMission);
  }
  GameProcess process = StartProgram(game, way.program, args, {}, Films::kSkipped);
  unsigned long window = 0;
  ASSERT_TRUE(WaitUntil([&] { return (window = FindXWindow("Ostrel")) != 0; }, kStart));
  test_support::FocusXWindow(window);
  const MenuDriver driver(window);
  ASSERT_TRUE(!menus || PlayFirstMission(driver)) << game.Read("console.log");
  ASSERT_TRUE(WaitUntil([&] { return Logged(game, "Game Init Complete") && CursorOn(driver.Screen()); }, kStart))
      << "in the battle";
  const std::string career = game.Read(careerFile);

  ASSERT_TRUE(way.take(window, server ? &*server : nullptr));
  const auto taken = std::chrono::steady_clock::now();
  const e2e::Run run = FinishGame(game, process, kEndWithin + std::chrono::seconds(5), false);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_LE(std::chrono::steady_clock::now() - taken, kEndWithin);
  EXPECT_TRUE(InOrder(run.log, {way.why, "Closing Game\n", "Cycle End\n", ".Shell shutdown\n",
                                "Currently allocated blocks= ", "Console is now shutdown.\n"}))
      << "the battle left and the log closed after the shutdown";
  EXPECT_EQ(run.log.find("Mission 1805_2"), std::string::npos) << "a battle left is not recorded";
  EXPECT_EQ(game.Read(careerFile), career) << "the career byte for byte";
  EXPECT_EQ(career, CareerOfALostFirstMission());
  const std::string settings = game.Read("system.cfg");
  for (const char* key : kGameKeys) EXPECT_NE(settings.find(key), std::string::npos) << key << "\n" << settings;
}

TEST(WindowGone, ClosedByTheWindowSystemInTheGamesBattle) { EndBy(kWays[0]); }
TEST(WindowGone, TheConnectionKilledInMissionviewsBattle) { EndBy(kWays[1]); }
TEST(WindowGone, TheXServerEndedUnderMissionviewsBattle) { EndBy(kWays[2]); }

// ---- Escape after the films ----

// A window of 1024 by 768 on the entry's larger screen: at the first start
// the interface's pictures are resampled for it, a loading screen of
// seconds after the films.
constexpr int kResampledWidth = 1024, kResampledHeight = 768;
constexpr const char* kResampledWindow = "[Screen]\r\nfullscreen=0\r\nwidth=1024\r\nheight=768\r\n";

// How far the loading screen's bar runs across the screen, in pixels; -1
// when the loading screen does not show (its top corners black, the bar's
// red at the left of the bottom rows).
int LoadingBarEnd(const XPicture& screen) {
  constexpr int kBarRows = 60;
  const auto red = [](uint32_t c) {
    const uint32_t r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r >= 140 && g * 2 < r && b <= 40;
  };
  if (screen.width == 0 || screen.At(2, 2) != 0 || screen.At(screen.width - 3, 2) != 0) return -1;
  int end = -1;
  for (int y = screen.height - kBarRows; y < screen.height; ++y) {
    if (!red(screen.At(1, y))) continue;
    int x = 1;
    while (x < screen.width && (red(screen.At(x, y)) || screen.At(x, y) != 0)) ++x;
    end = std::max(end, x);
  }
  return end;
}

// The main menu stays open: its options open from it, and the game ends
// on the end signal as from any menu.
void ExpectTheMenuOpen(const ScaledScreen& s, const GameFolder& game, GameProcess& process) {
  ASSERT_TRUE(WaitUntil([&] { return s.ShowsMainMenu(s.Grab()); }, kStart)) << game.Read("console.log");
  EXPECT_TRUE(s.Click("Настройки", ButtonAt(1)));
  EXPECT_TRUE(s.WaitForButton("Изображение", ButtonAt(0), test_support::kDeadline)) << "the options, from the menu";
  EXPECT_EQ(game.Read("console.log").find("Cycle End"), std::string::npos) << "the menus did not end";
  ASSERT_EQ(kill(process.pid, SIGTERM), 0);
  const e2e::Run run = FinishGame(game, process, std::chrono::seconds(10), false);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
}

// Escape held from the first film on (which ends it and, with it, the
// others: that film is the last) through the loading screen until the main
// menu is seen twice: its repeats reach neither the loading nor the menu.
TEST(FilmsToTheMenu, AnEscapeHeldFromTheLastFilmLeavesTheMenuOpen) {
  const test_support::QuickXKeyRepeat quick;
  ASSERT_TRUE(quick.ok());
  GameFolder game("escape-held");
  game.Write(test_support::kScreenSettingName, kResampledWindow);
  UseOneToOneMouse(game);
  GameProcess process = StartGame(game, {}, {}, Films::kPlayed);
  unsigned long window = 0;
  ASSERT_TRUE(WaitUntil([&] { return (window = FindXWindow("Ostrel")) != 0; }, kStart));
  test_support::FocusXWindow(window);
  const ScaledScreen s(window, kResampledWidth, kResampledHeight);
  ASSERT_TRUE(WaitUntil([&] {
    const std::string log = game.Read("console.log");
    const size_t first = log.find(kGraphicsLine);
    return first != std::string::npos && log.find(kGraphicsLine, first + 1) != std::string::npos;
  }, kStart)) << "the films begin";
  ASSERT_TRUE(Xdotool("keydown Escape"));
  const bool seenTwice = WaitUntil([&] { return s.ShowsMainMenu(s.Grab()); }, kStart) &&
                         WaitUntil([&] { return s.ShowsMainMenu(s.Grab()); });
  ASSERT_TRUE(Xdotool("keyup Escape"));
  ASSERT_TRUE(seenTwice) << game.Read("console.log");
  EXPECT_NE(game.Read("console.log").find(kMenusOpenLine), std::string::npos);
  ExpectTheMenuOpen(s, game, process);
}

// Escape tapped while the loading screen shows: a tap counts once the bar,
// seen after it, is still short of the screen's width, so that the key was
// typed before the loading ended and the menu opened.
TEST(FilmsToTheMenu, EscapesTappedOnTheLoadingScreenLeaveTheMenuOpen) {
  constexpr int kTaps = 3;
  GameFolder game("escape-tapped");
  game.Write(test_support::kScreenSettingName, kResampledWindow);
  UseOneToOneMouse(game);
  GameProcess process = StartGame(game);  // Escape in the first film ends the films
  unsigned long window = 0;
  ASSERT_TRUE(WaitUntil([&] { return (window = FindXWindow("Ostrel")) != 0; }, kStart));
  test_support::FocusXWindow(window);
  const ScaledScreen s(window, kResampledWidth, kResampledHeight);
  ASSERT_TRUE(WaitUntil([&] { return LoadingBarEnd(s.Grab()) >= 0; }, kStart)) << "the loading screen";
  int taps = 0;
  WaitUntil([&] {
    const int before = LoadingBarEnd(s.Grab());
    if (before < 0 || before > kResampledWidth / 2) return true;  // too late to tap safely
    if (!Xdotool("key Escape")) return true;
    const int after = LoadingBarEnd(s.Grab());
    if (after >= 0 && after < kResampledWidth * 9 / 10) ++taps;
    return taps >= kTaps;
  }, test_support::Every(std::chrono::milliseconds(100)), kStart);
  ASSERT_GE(taps, 1) << "no Escape typed while the pictures loaded";
  ExpectTheMenuOpen(s, game, process);
}

}  // namespace
