// The keyboard half of the input handler: key states, shift, characters,
// names, the console key, the redirect and the binds; and the key table.
#include <functional>
#include <iterator>

#include "ConsoleFixture.h"
#include "core/input/KeyTable.h"
#include "core/services/EmergencyShutdown.h"

namespace {

// One entry for each call of Redirect, in order, so a test can compare the whole sequence at once.
std::vector<std::string> gRedirected;

// Joins the arguments as "17:w:0". A key without a character still adds a zero character between
// the colons, which the expected strings must contain.
void Redirect(int32_t scanCode, char character, int32_t extra) {
  gRedirected.push_back(std::to_string(scanCode) + ":" + std::string(1, character) + ":" + std::to_string(extra));
}

class InputTest : public ConsoleTest {
 protected:
  // The variable "marker" is tied to marker_, so a bind such as "marker 1" leaves a trace that the
  // test can read. The handler is new for each test and starts with no keys held from an earlier
  // one.
  void SetUp() override {
    ConsoleTest::SetUp();
    gRedirected.clear();
    TheInput = new iohandler(nullptr);
    marker_ = 0;
    console().RegisterInt("marker", &marker_);
  }
  // Dereferences the global, so it must not be used once TheInput has been deleted.
  iohandler& input() { return *TheInput; }
  void Down(int scanCode) { input().Event(kInputKeyDown, scanCode, 0); }
  void Up(int scanCode) { input().Event(kInputKeyUp, scanCode, 0); }
  // Releases the key again, so that no key stays held for later steps; use Down alone where a key
  // must remain held.
  void Press(int scanCode) {
    Down(scanCode);
    Up(scanCode);
  }
  int32_t marker_ = 0;
};

// Shift switches which name column is consulted. With it held, "ShiftUp" matches and "up" doesn't;
// keys with no shifted name, such as SPACE, then read 0. Case is ignored, and unknown or empty
// names give 0.
TEST_F(InputTest, ShiftSelectsTheNamesWithShift) {
  struct Case {
    bool shift;
    const char* name;
    int32_t down;
  } cases[] = {
      {true, "ShiftUp", 1},    {true, "up", 0},         {false, "ShiftUp", 0},   {false, "up", 1},
      {true, "SPACE", 0},      {true, "CTRL", 0},       {true, "ALT", 0},        {false, "SPACE", 1},
      {false, "CTRL", 1},      {false, "ALT", 1},       {true, "LEFTSHIFT", 1},  {true, "RIGHTSHIFT", 0},
      {false, "leftshift", 0}, {true, "PgUp", 0},       {false, "pgup", 1},      {false, "nosuchkey", 0},
      {false, "", 0},          {true, "shiftdown", 0},  {false, "Down", 0},
  };
  for (const Case& c : cases) {
    // The cases share one handler, so keys and shift from the previous case have to be released
    // first.
    input().DeviceControl(kDeviceReset, kDeviceKeyboard);
    input().ReleaseShiftKeys();
    // Only the left shift is pressed, which is why LEFTSHIFT expects 1 and RIGHTSHIFT 0.
    if (c.shift) Down(42);
    for (int key : {72, 57, 29, 56, 73}) Down(key);  // Up, Space, Ctrl, Alt, PgUp
    EXPECT_EQ(input().IsKeyDown(c.name), c.down) << c.name << (c.shift ? " with shift" : "");
  }
  EXPECT_EQ(input().IsKeyDown(nullptr), 0);
}

// A single character is compared with what the key yields at present. Key 30 answers to "a" until
// shift goes down, and then only to "A".
TEST_F(InputTest, OneCharacterNamesAKeyByItsCharacter) {
  Down(30);  // a
  EXPECT_EQ(input().IsKeyDown("a"), 1);
  EXPECT_EQ(input().IsKeyDown("A"), 0);
  Down(54);
  EXPECT_EQ(input().IsKeyDown("A"), 1);
  EXPECT_EQ(input().IsKeyDown("a"), 0);
  Up(54);
  Down(74);  // keypad minus: the first key with "-" is the one of the digit row
  EXPECT_EQ(input().IsKeyDown("-"), 0);
  // Scan code 12 is that digit row key, so the same query now succeeds.
  Down(12);
  EXPECT_EQ(input().IsKeyDown("-"), 1);
  Down(57);
  EXPECT_EQ(input().IsKeyDown(" "), 1);
}

// Codes outside the table (0, 89, -3, 255) and keys that type nothing, such as Enter (28), both
// give the zero character.
TEST_F(InputTest, KeyCharUsesTheTwoColumnsOfTheKeyTable) {
  struct Case {
    int scanCode;
    char plain, shifted;
  } cases[] = {
      {2, '1', '!'},  {11, '0', ')'},  {12, '-', '_'},  {13, '=', '+'},  {16, 'q', 'Q'},   {26, '[', '{'},
      {27, ']', '}'}, {39, ';', ':'},  {40, '\'', '"'}, {41, '`', '~'},  {43, '\\', '|'}, {50, 'm', 'M'},
      {51, ',', '<'}, {52, '.', '>'},  {53, '/', '?'},  {55, '*', '*'},  {57, ' ', ' '},   {74, '-', '-'},
      {78, '+', '+'}, {28, 0, 0},      {14, 0, 0},      {72, 0, 0},      {0, 0, 0},        {89, 0, 0},
      {-3, 0, 0},     {255, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(input().KeyChar(c.scanCode), c.plain) << c.scanCode;
  // Shift stays down for the second pass, which checks the other column with the same cases.
  Down(42);
  for (const Case& c : cases) EXPECT_EQ(input().KeyChar(c.scanCode), c.shifted) << c.scanCode;
}

// Left (42) and right (54) are tracked apart; one shared flag would be cleared by the first
// release while the other key is still held.
TEST_F(InputTest, ShiftFlagsFollowTheirOwnKey) {
  Down(42);
  Down(54);
  Up(42);
  EXPECT_TRUE(input().ShiftHeld());  // the right one is still down
  Up(54);
  EXPECT_FALSE(input().ShiftHeld());
  Down(54);
  // Must clear the recorded state of the key as well as the flag, as both are checked below.
  input().ReleaseShiftKeys();
  EXPECT_FALSE(input().ShiftHeld());
  EXPECT_EQ(input().KeyState(54), 0);
}

// The same key has three outcomes: it fires its bind with console mode off, does nothing with the
// mode on and the panel closed, and types into the line once the panel is open.
TEST_F(InputTest, LettersFireBindsOnlyWhileConsoleModeIsOff) {
  Run("bind q marker 1");
  Press(16);
  EXPECT_EQ(marker_, 1);

  marker_ = 0;
  Run("tc");  // console mode on, panel closed: neither the bind nor the line
  Press(16);
  EXPECT_EQ(marker_, 0);
  EXPECT_STREQ(ConsoleInputLine, "");

  // The line ends up as exactly "q", so the tilde that opened the panel isn't typed into it.
  Press(41);  // opens the panel: the letter goes to the input line
  Press(16);
  EXPECT_EQ(marker_, 0);
  EXPECT_STREQ(ConsoleInputLine, "q");
}

// Follows the panel through a full cycle. The slide speed gives the direction of movement, and the
// keyboard redirect is present from the opening tilde until the closing one.
TEST_F(InputTest, TheTildeKeyOpensOnlyInConsoleModeAndClosesAfterTc) {
  Press(41);
  EXPECT_EQ(console().SlideSpeed(), 0);
  EXPECT_EQ(input().Hook(kDeviceKeyboard, ON_REDIRECT), nullptr);

  // Toggles the mode through a bound key, so the bind path is covered along with the tilde.
  Run("bind F2 tc");
  Press(60);
  EXPECT_EQ(console().Mode(), 1);
  Press(41);
  EXPECT_EQ(console().SlideSpeed(), kConsoleSlideStep);
  EXPECT_EQ(input().Hook(kDeviceKeyboard, ON_REDIRECT), &ConsoleKeyRedirect);

  for (int i = 0; i < 15; ++i) console().Draw();
  Press(41);  // stays open, and the tilde is not typed
  EXPECT_EQ(console().SlideSpeed(), 0);
  EXPECT_EQ(console().Height(), 300);
  EXPECT_STREQ(ConsoleInputLine, "");

  // Leaving console mode doesn't close the panel by itself: the redirect remains until the next
  // tilde, which reverses the slide and removes it.
  for (int key : {20, 46, 28}) Press(key);  // t c Enter, typed on the console
  EXPECT_EQ(console().Mode(), 0);
  EXPECT_EQ(input().Hook(kDeviceKeyboard, ON_REDIRECT), &ConsoleKeyRedirect);
  Press(41);
  EXPECT_EQ(console().SlideSpeed(), -kConsoleSlideStep);
  EXPECT_EQ(input().Hook(kDeviceKeyboard, ON_REDIRECT), nullptr);
}

// While a redirect is set, binds don't fire. Press(17) adds a single entry, so releases aren't
// passed on, and the shift key is itself reported, with a zero character.
TEST_F(InputTest, ARedirectTakesEveryKeyWithItsCharacter) {
  Run("bind w marker 1");
  input().SetHook(kDeviceKeyboard, Redirect, ON_REDIRECT);
  Press(17);
  Down(42);
  // Shift must still be tracked during a redirect, or this would arrive as "w". The 9 shows that
  // the third argument is handed through.
  input().Event(kInputKeyDown, 17, 9);
  EXPECT_EQ(gRedirected, (std::vector<std::string>{"17:w:0", "42:" + std::string(1, '\0') + ":0", "17:W:9"}));
  EXPECT_EQ(marker_, 0);
  // A null function removes the redirect. Shift is then released so that key 17 is the plain w
  // named by the bind again.
  input().SetHook(kDeviceKeyboard, nullptr, ON_REDIRECT);
  Up(42);
  Press(17);
  EXPECT_EQ(marker_, 1);
}

// Events are dropped before they touch anything: no key state, shift flag, bind or console key.
TEST_F(InputTest, ADisabledKeyboardIgnoresKeysEntirely) {
  Run("bind e marker 1");
  input().DeviceControl(kDeviceDisable, kDeviceKeyboard);
  EXPECT_FALSE(input().KeyboardEnabled());
  Down(18);
  Down(42);
  EXPECT_EQ(input().KeyState(18), 0);
  EXPECT_FALSE(input().ShiftHeld());
  EXPECT_EQ(marker_, 0);
  // Console mode is on here, so an enabled keyboard would start the slide. The second "tc"
  // switches the mode off again, because binds don't fire while it is on.
  Run("tc");
  Press(41);
  EXPECT_EQ(console().SlideSpeed(), 0);
  input().DeviceControl(kDeviceEnable, kDeviceKeyboard);
  Run("tc");
  Press(18);
  EXPECT_EQ(marker_, 1);
}

TEST_F(InputTest, ResetAndDisableReleaseEveryKey) {
  // Begins at 1, while the check after the reset also covers index 0.
  for (int key = 1; key < kKeyStates; ++key) Down(key);
  input().DeviceControl(kDeviceReset, kDeviceKeyboard);
  for (int key = 0; key < kKeyStates; ++key) ASSERT_EQ(input().KeyState(key), 0) << key;
  Down(30);
  // Disabling has to release held keys too: once events are ignored, the release of key 30 would
  // never be recorded and it would seem stuck.
  input().DeviceControl(kDeviceDisable, kDeviceKeyboard);
  EXPECT_EQ(input().KeyState(30), 0);
  input().DeviceControl(kDeviceEnable, kDeviceKeyboard);
  input().DeviceControl(kDeviceDisable, kDeviceMouse);
  EXPECT_FALSE(input().MouseEnabled());
  input().DeviceControl(kDeviceEnable, kDeviceMouse);
  EXPECT_TRUE(input().MouseEnabled());
}

// Each bad device, command, hook type or event prints its own message, and the lambdas delay the
// calls until Mark has run.
TEST_F(InputTest, WrongArgumentsAreLogged) {
  struct Case {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { input().DeviceControl(4, kDeviceKeyboard); }, "iohandler::DeviceControl() : unknown command for keyboard\n"},
      {[&] { input().DeviceControl(0, kDeviceMouse); }, "iohandler::DeviceControl() : unknown command for mice\n"},
      {[&] { input().DeviceControl(kDeviceReset, 3); }, "iohandler::DeviceControl() : unknown device\n"},
      {[&] { input().SetHook(5, Redirect, ON_DRAW); }, "iohandler::SetHook(): unknown device to hook ON_DRAW event\n"},
      {[&] { input().SetHook(0, Redirect, ON_REDIRECT); },
       "iohandler::SetHook(): unknown device to hook ON_REDIRECT event\n"},
      {[&] { input().SetHook(kDeviceKeyboard, Redirect, 3); }, "iohandler::SetHook() : Unknown hook type\n"},
      {[&] { input().Event(8, 30, 0); }, "iohandler::Event() Got unknown event!\n"},
  };
  for (const Case& c : cases) {
    Mark();
    c.call();
    EXPECT_EQ(Printed(), c.message);
  }
  // The rejected SetHook calls above must not have stored anything.
  EXPECT_EQ(input().Hook(kDeviceKeyboard, ON_REDIRECT), nullptr);
  // Hooks are kept per device: setting the mouse's leaves the keyboard's empty.
  input().SetHook(kDeviceMouse, Redirect, ON_DRAW);
  EXPECT_EQ(input().Hook(kDeviceMouse, ON_DRAW), &Redirect);
  EXPECT_EQ(input().Hook(kDeviceKeyboard, ON_DRAW), nullptr);
}

TEST_F(InputTest, TheShortShutdownDeletesTheInputHandler) {
  // ASSERT, because the next line calls through this pointer.
  ASSERT_NE(TheEmergencyHooks.deleteInput, nullptr);
  TheEmergencyHooks.deleteInput();
  EXPECT_EQ(TheInput, nullptr);
}

// Row i holds scan code i + 1, followed by one extra row with code 0 as the end mark.
TEST(KeyTableTest, EightyEightRowsInScanCodeOrderEndedByZero) {
  for (int i = 0; i < kKeyTableRows; ++i) EXPECT_EQ(KeyTable[i].scanCode, i + 1);
  EXPECT_EQ(KeyTable[kKeyTableRows].scanCode, 0);
  // Code 0 equals the end mark's own value, yet the lookup must return null for it, not that row.
  EXPECT_EQ(KeyTableRowOf(0), nullptr);
  EXPECT_EQ(KeyTableRowOf(89), nullptr);
  EXPECT_EQ(KeyTableRowOf(88)->scanCode, 88);
}

// Names are compared with their exact case, so "f11" and "F10" are both as the table spells them.
TEST(KeyTableTest, TheNamedRows) {
  struct Case {
    int scanCode;
    const char* name;
    const char* shiftName;
  } cases[] = {
      {1, "escape", ""},        {14, "backspace", ""}, {15, "tab", ""},        {28, "enter", ""},
      {29, "ctrl", ""},         {41, "", "tilde"},     {42, "LeftShift", "LeftShift"},
      {54, "RightShift", "RightShift"}, {55, "", "PrtScrn"}, {56, "Alt", ""},   {57, "Space", ""},
      {58, "CapsLock", ""},     {59, "F1", "ShiftF1"}, {64, "F6", "ShiftF6"}, {68, "F10", "ShiftF10"},
      {69, "Numlock", ""},      {70, "ScrollLock", ""}, {71, "Home", ""},     {72, "Up", "ShiftUp"},
      {73, "PgUp", ""},         {75, "Left", "ShiftLeft"}, {77, "Right", "ShiftRight"}, {79, "End", ""},
      {80, "Down", "ShiftDown"}, {81, "PgDn", ""},    {82, "Ins", "ShiftInsert"}, {83, "Del", ""},
      {87, "f11", "ShiftF11"},  {88, "f12", "ShiftF12"},
  };
  // Counts rows with either name, so a name added to the table but not listed here fails the test:
  // 29 listed plus 7 makes 36. The loop also visits the end row, whose names must therefore be
  // empty.
  int named = 0;
  for (const KeyTableRow& row : KeyTable)
    if (row.name[0] || row.shiftName[0]) ++named;
  EXPECT_EQ(named, static_cast<int>(std::size(cases)) + 7);  // and F2 to F5, F7 to F9
  for (const Case& c : cases) {
    EXPECT_STREQ(KeyTableRowOf(c.scanCode)->name, c.name) << c.scanCode;
    EXPECT_STREQ(KeyTableRowOf(c.scanCode)->shiftName, c.shiftName) << c.scanCode;
  }
  // These rows have no name in either column; a key such as 30 is found by its character instead.
  for (int unnamed : {2, 13, 16, 27, 30, 40, 43, 53, 74, 76, 78, 84, 85, 86}) {
    EXPECT_STREQ(KeyTableRowOf(unnamed)->name, "") << unnamed;
    EXPECT_STREQ(KeyTableRowOf(unnamed)->shiftName, "") << unnamed;
  }
}

}  // namespace
