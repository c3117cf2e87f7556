// Dialogs run modally in the real main window with render.so under Xvfb.
// A full-screen dialog: a background from the list, a caption, the hint and
// the cursor drawn every pass; xdotool moves the pointer (through the mouse
// device and its worker) and presses Escape, which ends the dialog with -1;
// the last frame, read back through a surface of the component, shows the
// background, the caption and the cursor picture at the mouse position.
// A menu filled from a generated control script: the thumb is dragged, the
// second button takes the focus (its focus picture read back) and its click
// ends the menu with its id. A name field: a typed name, Return ends it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "Common/DataMgr/ResourcePaks.h"
#include "VyxCode/ControlRegistry.h"
#include "VyxCode/CursorSet.h"
#include "VyxCode/HintBox.h"
#include "VyxCode/PictureSurface.h"
#include "VyxCode/VyxDialog.h"
#include "VyxCode/VyxEdit.h"
#include "VyxCode/VyxInterface/InterfaceScripts.h"
#include "VyxCode/VyxScrollBar.h"
#include "VyxCode/VyxStatic.h"
#include "VyxCode/VyxInterface/PictureList.h"
#include "core/components/EntryPoints.h"
#include "core/input/Input.h"
#include "core/input/Mouse.h"
#include "core/window/MainWindow.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/mouse.h"
#include "tests/core/console/ConsoleFixture.h"
#include "tools/picture/BmpWriter.h"
#include "tools/render-demo/RenderLoader.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr auto kDeadline = std::chrono::seconds(20);

// Sky over fields: the colour at x, y of the background.
uint32_t Landscape(int32_t x, int32_t y) {
  if (y < 330) return uint32_t(90 + y / 6) << 16 | uint32_t(140 + y / 5) << 8 | 220;
  return uint32_t(40 + x / 20) << 16 | uint32_t(110 + (y - 330) / 4) << 8 | 30;
}

// An arrow: white inside, a dark grey edge, black (the key colour) around it.
uint32_t Arrow(int32_t x, int32_t y) {
  if (x > y / 2 + 14 || y > 32) return 0x000000;
  return x == 0 || x == y / 2 + 14 || y == 32 ? 0x303030 : 0xFFFFFF;
}

tools::Picture Painted(int32_t width, int32_t height, uint32_t (*colour)(int32_t, int32_t)) {
  tools::Picture p{width, height, {}};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) p.pixels.push_back(colour(x, y));
  return p;
}

// Ends itself when the deadline passes, so that a lost key cannot hang the
// test. It shows the hint on every pass, as a control under the mouse would,
// and after each pass runs the test's look at the state on the main thread.
template <typename Base>
class Timed : public Base {
 public:
  using Base::Base;
  void OnFrame(int32_t background, int32_t flip, int32_t drawCursor) override {
    HintBox::Show(true);
    Base::OnFrame(background, flip, drawCursor);
    if (afterPass) afterPass();
    ++passes;
    if (Clock::now() > deadline) {
      timedOut = true;
      Base::ended = 1;
    }
  }
  std::atomic<int> passes{0};
  std::atomic<bool> timedOut{false};
  Clock::time_point deadline = Clock::now() + kDeadline;
  std::function<void()> afterPass;  // set before RunModal
};
using TimedDialog = Timed<VyxDialog>;

template <typename Condition>
bool WaitFor(Condition condition, Clock::duration deadline = kDeadline) {
  const auto end = Clock::now() + deadline;
  while (!condition()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a poll, not a guess: the deadline decides
  }
  return true;
}

class ModalDialogTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ASSERT_TRUE(MakeMainWindow());
    ASSERT_TRUE(BringWindowToFront(MainWindow));
    ASSERT_TRUE(WaitFor([] {
      PumpMessages();
      return GetActiveWindow() == MainWindow;
    })) << "the main window becomes active";
    std::string error;
    ASSERT_TRUE(loader.Open(RENDER_DIR, error, false, MainWindow)) << error;
    const CoreLinkTable& table = loader.Table();
#define OSTREL_COPY_ENTRY(slot, name, result, params) ::name = table.name;
    OSTREL_ENTRY_POINTS(OSTREL_COPY_ENTRY)
#undef OSTREL_COPY_ENTRY
    ASSERT_EQ(gfxInit(), 1);
    ASSERT_EQ(gfxSetVideoMode(800, 600, 32), 1);
    TheInput = new iohandler(MainWindow);
    ASSERT_NE(TheInput->Mouse(), nullptr) << "the mouse device works under the X server";
    ASSERT_TRUE(VyxDialog::RegisterClass());
  }

  void TearDown() override {
    BitmapCache::Clear();
    HintBox::Clear();
    HintBox::DeleteFont();
    CloseAllResources();
    delete TheInput;
    TheInput = nullptr;
    loader.Close();
#define OSTREL_CLEAR_ENTRY(slot, name, result, params) ::name = nullptr;
    OSTREL_ENTRY_POINTS(OSTREL_CLEAR_ENTRY)
#undef OSTREL_CLEAR_ENTRY
    DestroyMainWindow();
    ConsoleTest::TearDown();
  }

  // The interface files as the game finds them: loose pictures read through
  // the resource layer into the cache, and the cursor table.
  void Install() {
    AddPicture("bitmaps/common/background.bmp", Painted(800, 600, Landscape));
    AddPicture("bitmaps/cursors/normalcursor.bmp", Painted(40, 40, Arrow));
    std::string table = "type\tx\ty\tbitmap\r\n";
    for (const char* type : {"CT_NORMAL", "CT_SELECT", "CT_CANATTACK", "CT_CANMOVE", "CT_CANROTATE"})
      table += std::string(" ") + type + "\t0\t0\tbitmaps/cursors/normalcursor.bmp\r\n";
    WriteFile("Scripts/Interface/Cursors.txt", table);
    cursors.Load();
    ASSERT_NE(cursors.Cursor(kCursorNormal).picture, nullptr);
    list.Add({0, 0, 0, "bitmaps/common/background.bmp"});
    HintBox::CreateFont();
    HintBox::SetText("Главное меню");
  }

  // The picture as a loose file, read through the resource layer into the cache.
  void AddPicture(const std::string& name, const tools::Picture& picture) {
    const std::vector<uint8_t> bytes = tools::WriteBmp(picture);
    std::filesystem::create_directories(std::filesystem::path(PathOf(name)).parent_path());
    ASSERT_TRUE(WriteFileAtomically(PathOf(name), std::string(bytes.begin(), bytes.end())));
    BitmapFile image;
    ASSERT_TRUE(image.Read(*OpenResource(name.c_str(), kResourceLooseFirst))) << name;
    CloseResource(name.c_str());
    ASSERT_TRUE(BitmapCache::Add(name, image)) << name;
  }

  tools::RenderLoader loader;
  CursorSet cursors;
  PictureList list;
};

TEST_F(ModalDialogTest, RunsInTheMainWindowUntilEscape) {
  Install();
  TimedDialog dialog(&cursors, nullptr);
  ASSERT_TRUE(dialog.Create(MainWindow, 0, 0, 800, 600));
  dialog.pictureList = &list;
  dialog.captionShown = 1;
  dialog.SetCaption("Новая игра");
  ASSERT_LT(dialog.captionX, 800);

  std::atomic<bool> moved{false}, pressed{false};
  std::atomic<int32_t> startX{0}, startY{0};
  std::thread driver([&] {
    if (!WaitFor([&] { return dialog.passes.load() >= 3; })) return;
    startX = MouseX.load();
    startY = MouseY.load();
    if (std::system("xdotool mousemove_relative -- 120 90") != 0) return;
    moved = WaitFor([&] { return MouseX.load() != startX || MouseY.load() != startY; });
    const int after = dialog.passes.load();
    if (!WaitFor([&] { return dialog.passes.load() >= after + 3; })) return;
    pressed = std::system("xdotool key Escape") == 0;
  });
  const int32_t result = dialog.RunModal(0);
  driver.join();
  ASSERT_TRUE(moved) << "the pointer moved the game's cursor";
  ASSERT_TRUE(pressed);
  EXPECT_FALSE(dialog.timedOut) << "Escape ended the dialog";
  EXPECT_EQ(result, -1);

  const int32_t mouseX = MouseX.load(), mouseY = MouseY.load();
  ASSERT_TRUE(mouseX >= 0 && mouseY >= 0 && mouseX + std::max(40, HintBox::BoxWidth()) <= 800 &&
              mouseY + 20 + HintBox::BoxHeight() <= 600)
      << "the cursor and the hint lie inside the screen: " << mouseX << ", " << mouseY;
  Surface* frame = loader.Capture();
  ASSERT_NE(frame, nullptr);
  const auto rgb = [&](int32_t x, int32_t y) { return frame->PixelAt(x, y) & kPixelRgbMask; };

  // The background where nothing covers it.
  for (const auto& [x, y] : {std::pair{10, 590}, std::pair{5, 100}, std::pair{400, 599}, std::pair{30, 340}}) {
    if (x >= mouseX - 2 && x < mouseX + 42 && y >= mouseY - 2 && y < mouseY + 42) continue;
    EXPECT_EQ(rgb(x, y), Landscape(x, y)) << x << ", " << y;
  }
  // The caption at the top right in its colour.
  int caption = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = std::max(dialog.captionX, 0); x < 800; ++x) caption += rgb(x, y) == 0xFFDDFF;
  EXPECT_GT(caption, 5) << "the caption is drawn";
  // The hint 20 pixels below the mouse, under the cursor.
  int ground = 0;
  for (int y = mouseY + 21; y < mouseY + 21 + HintBox::BoxHeight() - 2; ++y)
    for (int x = mouseX + 35; x < mouseX + HintBox::BoxWidth() - 1; ++x) ground += rgb(x, y) == 0xAADDCC;
  EXPECT_GT(ground, 100) << "the hint's ground";
  EXPECT_EQ(rgb(mouseX + 40, mouseY + 20), 0u) << "the hint's frame";
  // The cursor with its hot spot at the mouse: the arrow's white inside and
  // edge, the background through its key colour.
  EXPECT_EQ(rgb(mouseX + 2, mouseY + 10), 0xFFFFFFu);
  EXPECT_EQ(rgb(mouseX, mouseY + 5), 0x303030u);
  EXPECT_EQ(rgb(mouseX + 35, mouseY + 5), Landscape(mouseX + 35, mouseY + 5));
  EXPECT_EQ(rgb(mouseX + 35, mouseY + 15), Landscape(mouseX + 35, mouseY + 15));
}

TEST_F(ModalDialogTest, AnyWindowUnderThePointerCountsAsActive) {
  VyxDialog dialog(nullptr, nullptr);
  ASSERT_TRUE(dialog.Create(MainWindow, 0, 0, 800, 600));
  MouseDevice* device = TheInput->Mouse()->Device();
  ASSERT_TRUE(device->Acquired());
  const struct {
    uint32_t message;
    uintptr_t first;
    bool acquired;
  } steps[] = {
      {kMsgActivate, kInactive, false},
      {kMsgSetCursor, 0x00010000, true},  // a handle whose low 16 bits are 0
      {kMsgSetCursor, 0, false},
      {kMsgSetCursor, reinterpret_cast<uintptr_t>(MainWindow), true},
      {kMsgActivate, kInactive, false},
      {kMsgActivate, kActive, true},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(SendMessage(dialog.Handle(), s.message, s.first, 0), 0);
    EXPECT_EQ(device->Acquired(), s.acquired) << s.message << " " << s.first;
  }
}


// Moves the game's cursor to x, y: the pointer is put there (the main
// window stands at the screen's origin), and the mouse device follows its
// place; true once the cursor is there.
bool MoveCursorTo(int32_t x, int32_t y) {
  const auto end = Clock::now() + kDeadline;
  while (Clock::now() < end) {
    if (MouseX.load() == x && MouseY.load() == y) return true;
    // From one pixel beside it, so that a pointer already there moves too.
    const std::string command = "xdotool mousemove " + std::to_string(x + 1) + " " + std::to_string(y) +
                                " mousemove " + std::to_string(x) + " " + std::to_string(y);
    if (std::system(command.c_str()) != 0) return false;
    WaitFor([&] { return MouseX.load() == x && MouseY.load() == y; }, std::chrono::seconds(2));
  }
  return false;
}

bool Xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

// Interface controls in the main window: a menu filled from its control
// script and a name field, driven where a person would click and type.
class ControlsInTheWindowTest : public ModalDialogTest {
 protected:
  void SetUp() override {
    ModalDialogTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RegisterToolkitClasses());
    TheInput->Mouse()->SetSpeedFactor(0);
    Install();
  }
  void TearDown() override {
    DestroyAllControls();
    ModalDialogTest::TearDown();
  }
};

constexpr uint32_t kButtonColours[4] = {0x5A3A1E, 0xC8963C, 0xF0D278, 0x505050};  // normal, focused, pressed, disabled

// A brass plate with a dark rim, in the colour of one button state.
tools::Picture ButtonPicture(uint32_t colour) {
  tools::Picture p = tools::FilledPicture(160, 40, colour);
  for (int32_t x = 0; x < 160; ++x) p.At(x, 0) = p.At(x, 39) = 0x2A1A0A;
  for (int32_t y = 0; y < 40; ++y) p.At(0, y) = p.At(159, y) = 0x2A1A0A;
  return p;
}

TEST_F(ControlsInTheWindowTest, AMenuFromItsScriptTakesTheMouse) {
  AddPicture("bitmaps/test/title.bmp", Painted(300, 60, [](int32_t x, int32_t y) -> uint32_t {
               return y < 4 || y > 55 ? 0x000000u : uint32_t(120 + x / 3) << 16 | uint32_t(60 + y) << 8 | 40;
             }));
  const char* states[] = {"normal", "focused", "pressed", "disabled"};
  for (int i = 0; i < 4; ++i)
    AddPicture(std::string("bitmaps/test/button_") + states[i] + ".bmp", ButtonPicture(kButtonColours[i]));
  AddPicture("bitmaps/test/thumb.bmp", tools::FilledPicture(30, 30, 0xD8D8D0));
  const std::string buttons =
      "bitmaps/test/button_normal.bmp\tbitmaps/test/button_focused.bmp\tbitmaps/test/button_pressed.bmp\t"
      "bitmaps/test/button_disabled.bmp";
  WriteFile("scripts/Interface/TestMenu.txt",
            "control_name\ttype\tx\ty\tbitmap1\tbitmap2\tbitmap3\tbitmap4\twidth\theight\r\n"
            "menu.static.title\tstatic\t250\t40\tbitmaps/test/title.bmp\t\t\t\t\t\r\n"
            "menu.button.first\tbutton\t320\t200\t" + buttons + "\t\t\r\n"
            "menu.button.second\tbutton\t320\t300\t" + buttons + "\t\t\r\n"
            "menu.scroll.volume\tscroll\t200\t450\tbitmaps/test/thumb.bmp\t\t\t\t400\t30\r\n");

  Timed<ButtonDialog> dialog(&cursors, nullptr);
  ASSERT_TRUE(dialog.Create(MainWindow, 0, 0, 800, 600));
  dialog.pictureList = &list;
  ReadControlScript(&dialog, "Interface/TestMenu");
  ASSERT_EQ(dialog.ChildCount(), 4u);
  auto* second = dynamic_cast<PushButton*>(FindControl("menu.button.second"));
  auto* bar = dynamic_cast<VyxScrollBar*>(FindControl("menu.scroll.volume"));
  ASSERT_TRUE(second && bar);
  ASSERT_EQ(bar->GetPosition(), 50);
  const float step = bar->Step();
  ASSERT_FLOAT_EQ(step, 370.0f / 99.0f);
  const int32_t thumbLeft = static_cast<int32_t>(200 + 50 * step);  // 386

  // What the main thread sees after each pass, for the driver to wait on.
  std::atomic<int32_t> position{50}, dragging{0}, secondState{0};
  std::atomic<bool> secondFocused{false}, captureWanted{false}, captured{false};
  std::atomic<int> focusPixels{0}, firstNormalPixels{0};
  dialog.afterPass = [&] {
    position = bar->GetPosition();
    dragging = bar->Dragging();
    secondFocused = second->focused != 0;
    secondState = static_cast<int32_t>(second->State());
    if (!captureWanted.exchange(false)) return;
    Surface* frame = loader.Capture();
    if (!frame) return;
    int focusCount = 0, normalCount = 0;
    for (int32_t y = 301; y < 339; ++y)
      for (int32_t x = 321; x < 479; ++x) {
        focusCount += (frame->PixelAt(x, y) & kPixelRgbMask) == kButtonColours[1];
        normalCount += (frame->PixelAt(x, y - 100) & kPixelRgbMask) == kButtonColours[0];
      }
    focusPixels = focusCount;
    firstNormalPixels = normalCount;
    captured = true;
  };

  std::atomic<int> step_reached{0};
  std::atomic<int32_t> pressX{0}, dragExpected{-1}, dragSeen{-1};
  std::thread driver([&] {
    if (!WaitFor([&] { return dialog.passes.load() >= 3; })) return;
    // Onto the thumb, press, drag it left and let go.
    if (!MoveCursorTo(thumbLeft + 12, 465)) return;
    step_reached = 1;
    pressX = MouseX.load();
    if (!Xdotool("mousedown 1") || !WaitFor([&] { return dragging.load() == 1; })) return;
    step_reached = 2;
    if (!MoveCursorTo(thumbLeft + 12 - 100, 465)) return;
    const int32_t mx = MouseX.load();
    dragExpected = static_cast<int32_t>(static_cast<float>(mx - (pressX - thumbLeft) - 200) / step);
    WaitFor([&] { return position.load() == dragExpected.load(); });
    dragSeen = position.load();
    if (!Xdotool("mouseup 1") || !WaitFor([&] { return dragging.load() == 0; })) return;
    step_reached = 3;
    // Onto the second button: it takes the focus and shows its focus picture.
    if (!MoveCursorTo(400, 320)) return;
    if (!WaitFor([&] { return secondFocused.load() && secondState.load() == 1; })) return;
    step_reached = 4;
    captureWanted = true;
    if (!WaitFor([&] { return captured.load(); })) return;
    step_reached = 5;
    Xdotool("click 1");
  });
  const int32_t result = dialog.RunModal(0);
  driver.join();
  ASSERT_GE(step_reached.load(), 2) << "the thumb was pressed";
  EXPECT_EQ(pressX - thumbLeft, 12);
  EXPECT_NE(dragSeen.load(), 50) << "the thumb moved";
  EXPECT_EQ(dragSeen.load(), dragExpected.load()) << "the position follows the mouse without a jump";
  ASSERT_GE(step_reached.load(), 4) << "the second button took the focus";
  EXPECT_GT(focusPixels.load(), 3000) << "its focus picture shows";
  EXPECT_GT(firstNormalPixels.load(), 5000) << "the first button shows its normal picture";
  ASSERT_EQ(step_reached.load(), 5);
  EXPECT_FALSE(dialog.timedOut) << "the click ended the menu";
  EXPECT_EQ(result, 2) << "the second button's id, the static counted";
  EXPECT_EQ(second->State(), kButtonNormal);
  EXPECT_EQ(bar->GetPosition(), dragSeen.load());
}

// The letter pictures: a light figure on black (the key colour), its
// width by the glyph.
tools::Picture GlyphPicture(int32_t glyph) {
  const int32_t width = glyph < 26 ? 14 : glyph < 52 ? 11 : glyph < 62 ? 10 : 5;
  tools::Picture p = tools::FilledPicture(width, 24, 0x000000);
  for (int32_t y = 4; y < 22; ++y)
    for (int32_t x = 1; x < width - 1; ++x)
      if ((x + y + glyph) % 3) p.At(x, y) = 0xF0E6C8;
  return p;
}

TEST_F(ControlsInTheWindowTest, ANameIsTypedIntoTheField) {
  for (int32_t glyph = 0; glyph < kEditGlyphCount; ++glyph) AddPicture(CVyxEdit::GlyphFile(glyph), GlyphPicture(glyph));
  CVyxEdit field;
  ASSERT_TRUE(field.Create(MainWindow, 133, 280, 534, 40));
  Timed<ButtonDialog> dialog(&cursors, nullptr);
  ASSERT_TRUE(dialog.Create(MainWindow, 0, 0, 800, 600));
  dialog.pictureList = &list;
  dialog.AddChild(&field);

  std::atomic<bool> focused{false}, typed{false};
  dialog.afterPass = [&] {
    focused = field.focused != 0;
    char text[kEditTextSize] = {};
    field.GetText(text, sizeof text);
    typed = std::string(text) == "Ivan,2.";
  };
  std::atomic<bool> sent{false};
  std::thread driver([&] {
    if (!WaitFor([&] { return dialog.passes.load() >= 3 && focused.load(); })) return;
    if (!Xdotool("type --delay 40 'Ivan, 2.'") || !WaitFor([&] { return typed.load(); })) return;
    sent = Xdotool("key Return");
  });
  const int32_t result = dialog.RunModal(0);
  driver.join();
  char text[kEditTextSize] = {};
  field.GetText(text, sizeof text);
  EXPECT_STREQ(text, "Ivan,2.") << "the space has no glyph";
  ASSERT_TRUE(sent);
  EXPECT_FALSE(dialog.timedOut) << "Return ended the screen";
  EXPECT_EQ(result, 0) << "with the field's index";
  EXPECT_EQ(field.Caret(), 7u);
}
}  // namespace
