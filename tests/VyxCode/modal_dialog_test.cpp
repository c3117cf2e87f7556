// A full-screen dialog run modally in the real main window with render.so
// under Xvfb: a background from the list, a caption, the hint and the cursor
// drawn every pass; xdotool moves the pointer (through the mouse device and
// its worker) and presses Escape, which ends the dialog with -1; the last
// frame, read back through a surface of the component, shows the background,
// the caption and the cursor picture at the mouse position.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Common/DataMgr/ResourcePaks.h"
#include "VyxCode/CursorSet.h"
#include "VyxCode/HintBox.h"
#include "VyxCode/PictureSurface.h"
#include "VyxCode/VyxDialog.h"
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
// test. It shows the hint on every pass, as a control under the mouse would.
class TimedDialog : public VyxDialog {
 public:
  using VyxDialog::VyxDialog;
  void OnFrame(int32_t background, int32_t flip, int32_t drawCursor) override {
    HintBox::Show(true);
    VyxDialog::OnFrame(background, flip, drawCursor);
    ++passes;
    if (Clock::now() > deadline) {
      timedOut = true;
      ended = 1;
    }
  }
  std::atomic<int> passes{0};
  std::atomic<bool> timedOut{false};
  Clock::time_point deadline = Clock::now() + kDeadline;
};

template <typename Condition>
bool WaitFor(Condition condition) {
  const auto end = Clock::now() + kDeadline;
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
    const std::pair<const char*, tools::Picture> pictures[] = {
        {"bitmaps/common/background.bmp", Painted(800, 600, Landscape)},
        {"bitmaps/cursors/normalcursor.bmp", Painted(40, 40, Arrow)},
    };
    for (const auto& [name, picture] : pictures) {
      const std::vector<uint8_t> bytes = tools::WriteBmp(picture);
      std::filesystem::create_directories(std::filesystem::path(PathOf(name)).parent_path());
      ASSERT_TRUE(WriteFileAtomically(PathOf(name), std::string(bytes.begin(), bytes.end())));
      BitmapFile image;
      ASSERT_TRUE(image.Read(*OpenResource(name, kResourceLooseFirst))) << name;
      CloseResource(name);
      ASSERT_TRUE(BitmapCache::Add(name, image)) << name;
    }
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

}  // namespace
