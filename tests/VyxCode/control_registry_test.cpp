// The control factory and registry: each kind made hidden and named as a
// child of the main window, the pictures each kind takes or refuses, the
// kinds that need their window, duplicates, byte-wise names, lookups and
// removals of unknown names, and the toolkit's window classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlFixture.h"
#include "VyxCode/ControlRegistry.h"
#include "VyxCode/PictureButton.h"
#include "VyxCode/SMControl.h"
#include "VyxCode/VyxEdit.h"
#include "VyxCode/VyxScrollBar.h"
#include "VyxCode/VyxStatic.h"

namespace {

using namespace platform;
using namespace toolkit_test;

// Gives the tests four cached pictures, p0 to p3, and one name that is never cached. The base
// SetUp must come first, because it sets MainWindow, the parent CreateControl uses, and installs
// the render on which the cached pictures are made.
class RegistryTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    four = CachePictures("p", 4, 64, 48);
  }
  std::vector<std::string> four;
  const std::string missing = "bitmaps/test/missing.bmp";
};

// All five kinds are offered the same four names. The expected element kind matters to the dialog:
// a picture button counts as a static, not as a push button, although it is made by its own kind
// and class.
TEST_F(RegistryTest, EachKindIsMadeHiddenAndNamed) {
  const struct {
    ControlKind kind;
    const char* className;
    int32_t elementKind;
    size_t pictures;
  } kinds[] = {{kControlStatic, kStaticClass, kKindStatic, 4},
               {kControlPushButton, kStaticClass, kKindPushButton, 4},
               {kControlMissionButton, kMissionButtonClass, kKindOther, 0},
               {kControlPictureButton, kStaticClass, kKindStatic, 4},
               {kControlScrollBar, kScrollBarClass, kKindOther, 0}};
  for (const auto& k : kinds) {
    // The kind's number ends the name, which is how the casts after the loop know that
    // menu.control.1 is the push button and menu.control.4 the scroll bar.
    const std::string name = "menu.control." + std::to_string(k.kind);
    ASSERT_TRUE(CreateControl(name.c_str(), k.kind, 100, 200, 64, 48, four)) << k.kind;
    VyxWindow* control = FindControl(name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->name, name);
    EXPECT_EQ(control->kind, k.elementKind);
    EXPECT_EQ(control->shown, 0) << "made hidden";
    EXPECT_EQ(GetClassName(control->Handle()), k.className);
    EXPECT_EQ(GetParent(control->Handle()), MainWindow);
    WindowRect rect;
    ASSERT_TRUE(GetWindowRect(control->Handle(), &rect));
    // The native window has no size of its own. The place where the control shows is kept in
    // screenRect instead.
    EXPECT_EQ(rect.right - rect.left, 0);
    EXPECT_EQ(control->screenRect.left, 100);
    // The rectangle is set as x, y, width, height, so bottom holds the height 48 and not 200 + 48.
    EXPECT_EQ(control->screenRect.bottom, 48);
    // Kinds that are not built on VyxStatic have no state pictures, and the cast leaves them out
    // of this check.
    if (auto* picture = dynamic_cast<VyxStatic*>(control))
      EXPECT_EQ(picture->StatePictures().size(), k.pictures) << k.kind;
  }
  EXPECT_NE(dynamic_cast<PushButton*>(FindControl("menu.control.1")), nullptr);
  EXPECT_NE(dynamic_cast<SMControl*>(FindControl("menu.control.2")), nullptr);
  EXPECT_NE(dynamic_cast<PictureButton*>(FindControl("menu.control.3")), nullptr);
  auto* bar = dynamic_cast<VyxScrollBar*>(FindControl("menu.control.4"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->ThumbWidth(), 64.0f) << "the first picture is the thumb";
  // The step comes from the track's free length, 64 minus the thumb's 64, so this thumb has
  // nowhere to go.
  EXPECT_FLOAT_EQ(bar->Step(), 0.0f) << "a 64-pixel track for a 64-pixel thumb";
  EXPECT_EQ(RegisteredControls().size(), 5u);
}

// A static and a picture button drop the names that are not cached and are made even with none
// left. A push button needs exactly four cached pictures, one for each of its states, and a scroll
// bar needs its first name cached. When these are not met, CreateControl returns false and nothing
// is registered.
TEST_F(RegistryTest, ThePicturesEachKindTakes) {
  const struct {
    const char* what;
    ControlKind kind;
    std::vector<std::string> names;
    bool made;
    size_t pictures;
  } cases[] = {
      {"a static keeps the cached ones in order", kControlStatic, {four[2], missing, four[0]}, true, 2},
      {"a static with no cached picture", kControlStatic, {missing, missing}, true, 0},
      {"a static with no names", kControlStatic, {}, true, 0},
      {"a picture button likewise", kControlPictureButton, {missing, four[1]}, true, 1},
      {"a button of four", kControlPushButton, four, true, 4},
      {"a button with one missing", kControlPushButton, {four[0], four[1], missing, four[3]}, false, 0},
      {"a button of three", kControlPushButton, {four[0], four[1], four[2]}, false, 0},
      {"a button of five", kControlPushButton, {four[0], four[1], four[2], four[3], four[0]}, false, 0},
      {"a scroll bar's thumb is the first", kControlScrollBar, {four[3], missing}, true, 0},
      {"a scroll bar without a cached thumb", kControlScrollBar, {missing, four[0]}, false, 0},
      {"a scroll bar without names", kControlScrollBar, {}, false, 0},
      {"a mission button ignores names", kControlMissionButton, {missing}, true, 0},
      {"an unknown kind", static_cast<ControlKind>(5), four, false, 0},
      {"a negative kind", static_cast<ControlKind>(-1), four, false, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each row gets its own name from its position, so a control left by an earlier row can't make
    // a later one fail as a duplicate.
    const std::string name = "c" + std::to_string(n++);
    EXPECT_EQ(CreateControl(name.c_str(), c.kind, 0, 0, 64, 48, c.names), c.made) << c.what;
    VyxWindow* control = FindControl(name);
    EXPECT_EQ(control != nullptr, c.made) << c.what;
    if (auto* picture = dynamic_cast<VyxStatic*>(control)) {
      EXPECT_EQ(picture->StatePictures().size(), c.pictures) << c.what;
      // Only the first row expects two pictures. It names p2, a missing one and p0, so the missing
      // one must close up without a gap and without changing the order.
      if (c.pictures == 2) {
        EXPECT_EQ(picture->StatePictures()[0], BitmapCache::Find(four[2]));
        EXPECT_EQ(picture->StatePictures()[1], BitmapCache::Find(four[0]));
      }
    }
  }
  // c8 is the ninth row, the scroll bar whose first name is p3. Its thumb is checked by what it
  // draws, since the table's picture count does not apply to it.
  if (auto* bar = dynamic_cast<VyxScrollBar*>(FindControl("c8"))) {
    // CreateControl makes controls hidden, so the bar has to be shown before it will draw.
    bar->Show(1);
    recording_render::ClearCalls();
    bar->Draw();
    ASSERT_EQ(ScreenBlits().size(), 1u);
    EXPECT_EQ(ScreenBlits()[0]->source, BitmapCache::Find(four[3])->Surface());
  } else {
    ADD_FAILURE() << "the scroll bar was made";
  }
}

TEST_F(RegistryTest, WithoutAMainWindow) {
  // A handle that was valid and then destroyed is not null but can't be a parent any more, so
  // making a child window under it fails.
  WindowHandle dead = CreateWindow("VyxEventSink", "", 0, 0, 0, 10, 10, nullptr);
  DestroyWindow(dead);
  MainWindow = dead;
  for (ControlKind kind : {kControlStatic, kControlPushButton, kControlPictureButton}) {
    const std::string name = "windowless." + std::to_string(kind);
    // The three kinds built on pictures are registered all the same, with a null handle, so
    // callers of FindControl must not take a window for granted. The other two kinds are refused.
    EXPECT_TRUE(CreateControl(name.c_str(), kind, 0, 0, 64, 48, four)) << kind;
    ASSERT_NE(FindControl(name), nullptr);
    EXPECT_EQ(FindControl(name)->Handle(), nullptr);
    FindControl(name)->Draw();
  }
  EXPECT_TRUE(ScreenBlits().empty()) << "a control without a window draws nothing";
  EXPECT_FALSE(CreateControl("windowless.2", kControlMissionButton, 0, 0, 64, 48, {}));
  EXPECT_FALSE(CreateControl("windowless.4", kControlScrollBar, 0, 0, 64, 48, four));
  EXPECT_EQ(FindControl("windowless.2"), nullptr);
  EXPECT_EQ(FindControl("windowless.4"), nullptr);
}

TEST_F(RegistryTest, NamesAreUniqueAndComparedByteByByte) {
  ASSERT_TRUE(CreateControl("menu.button", kControlStatic, 1, 2, 3, 4, {four[0]}));
  VyxWindow* first = FindControl("menu.button");
  // A taken name is refused before anything changes: the first control stays registered and keeps
  // its place at 1, not 5.
  EXPECT_FALSE(CreateControl("menu.button", kControlPushButton, 5, 6, 7, 8, four)) << "taken";
  EXPECT_EQ(FindControl("menu.button"), first);
  EXPECT_EQ(first->screenRect.left, 1);
  EXPECT_FALSE(CreateControl(nullptr, kControlStatic, 0, 0, 1, 1, {}));

  ASSERT_TRUE(CreateControl("Menu.button", kControlStatic, 0, 0, 1, 1, {}));
  ASSERT_TRUE(CreateControl("menu.Button", kControlStatic, 0, 0, 1, 1, {}));
  ASSERT_TRUE(CreateControl("\xCC\xE5\xED\xFE", kControlStatic, 0, 0, 1, 1, {}));  // code page 1251
  EXPECT_NE(FindControl("Menu.button"), first);
  EXPECT_NE(FindControl("Menu.button"), FindControl("menu.Button"));
  // The registry is ordered by unsigned byte values: M (0x4D) comes before m (0x6D), B (0x42)
  // before b (0x62), and 0xCC after all of them. Nothing folds case or looks at the code page.
  std::vector<std::string> order;
  for (const auto& [name, control] : RegisteredControls()) order.push_back(name);
  EXPECT_EQ(order, (std::vector<std::string>{"Menu.button", "menu.Button", "menu.button", "\xCC\xE5\xED\xFE"}))
      << "capitals first, bytes above 127 last";
  EXPECT_EQ(FindControl("MENU.BUTTON"), nullptr);
  EXPECT_EQ(FindControl(nullptr), nullptr);
}

TEST_F(RegistryTest, DestroyingControls) {
  ASSERT_TRUE(CreateControl("a", kControlPushButton, 0, 0, 64, 48, four));
  ASSERT_TRUE(CreateControl("b", kControlMissionButton, 0, 0, 64, 48, {}));
  // The handles are kept before the controls go, because a destroyed control can no longer be
  // asked for its own.
  const WindowHandle a = FindControl("a")->Handle(), b = FindControl("b")->Handle();
  DestroyControl("nothing");
  DestroyControl(nullptr);
  EXPECT_EQ(RegisteredControls().size(), 2u) << "unknown names do nothing";
  DestroyControl("a");
  EXPECT_EQ(FindControl("a"), nullptr);
  EXPECT_FALSE(IsWindow(a)) << "its window is closed";
  EXPECT_TRUE(IsWindow(b));
  ASSERT_TRUE(CreateControl("a", kControlStatic, 0, 0, 1, 1, {})) << "the name is free again";
  DestroyAllControls();
  EXPECT_TRUE(RegisteredControls().empty());
  EXPECT_FALSE(IsWindow(b));
  DestroyAllControls();
  EXPECT_TRUE(RegisteredControls().empty()) << "an empty registry stays empty";
}

TEST_F(RegistryTest, TheToolkitClasses) {
  // Classes stay registered for the whole process, and SetUp asks for them again before each test,
  // so a repeated call has to report success.
  EXPECT_TRUE(RegisterToolkitClasses()) << "again: they are registered already";
  for (const char* name : {kDialogClass, kScrollBarClass, kStaticClass, kEditClass, kMissionButtonClass})
    EXPECT_TRUE(IsWindowClassRegistered(name)) << name;
}

}  // namespace
