// The window base: one procedure for every toolkit class routing to the
// object, Create once, the destructor's close, the toolkit window's fields,
// show and enable, texts, and the focus and push sounds in pool 5.
#include <gtest/gtest.h>

#include <cstring>

#include "TestControl.h"
#include "VyxCode/VyxWindow.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/core/sound/SoundTestSupport.h"

namespace {

using namespace platform;
using namespace toolkit_test;

// A top-level in-process window for the controls to live in.

// Takes every posted message of this thread; true when one was the quit message.
bool DrainQuit() {
  // The flag is gathered with an or instead of stopping at the first quit message, so the queue is
  // empty on return and a later call reports only messages posted since.
  bool quit = false;
  Message m;
  while (PeekMessage(&m, true)) quit |= m.message == kMsgQuit;
  return quit;
}

// Logs each message that reaches the object and answers kMsgUser with 42, a value a test can
// recognise. The rest goes on to NativeWindow's handler, so the base behaviour, such as the quit
// message posted on destruction, stays under test.
class Recorder : public NativeWindow {
 public:
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    seen.push_back(message);
    return message == kMsgUser ? 42 : NativeWindow::HandleMessage(message, wParam, lParam);
  }
  std::vector<uint32_t> seen;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before each test of the fixture while the class registration outlasts a single
    // test, hence the check before registering.
    if (!IsWindowClassRegistered("VyxRecorder")) RegisterWindowClass({"VyxRecorder", 0, &NativeWindow::WindowProc});
    parent = MakeTestParent();
    ASSERT_NE(parent, nullptr);
  }
  // The queue belongs to the thread and not to the fixture, so it is emptied here; a quit message
  // left over would make the next test's DrainQuit return true.
  void TearDown() override {
    DestroyWindow(parent);
    DrainQuit();
  }
  WindowHandle parent = nullptr;
};

TEST_F(WindowTest, OneProcedureRoutesToTheObjectOnceCreated) {
  Recorder object;
  ASSERT_TRUE(object.Create("VyxRecorder", "title", kWindowChild, 1, 2, 3, 4, parent));
  EXPECT_EQ(object.ParentHandle(), parent);
  // The user data slot is how the shared static procedure finds its object: it must hold this very
  // address.
  EXPECT_EQ(GetWindowUserData(object.Handle()), reinterpret_cast<intptr_t>(&object));
  EXPECT_EQ(GetWindowProcedure(object.Handle()), &NativeWindow::WindowProc);
  // The creation message came before the slot held the object.
  EXPECT_TRUE(object.seen.empty());
  // The answer 42 can come only from Recorder's override, so it proves that the procedure
  // dispatches virtually.
  EXPECT_EQ(SendMessage(object.Handle(), kMsgUser, 0, 0), 42);
  EXPECT_EQ(object.seen, std::vector<uint32_t>{kMsgUser});

  WindowHandle first = object.Handle();
  // A refused second Create must leave the first window in place, which the unchanged handle below
  // shows.
  EXPECT_FALSE(object.Create("VyxRecorder", "again", kWindowChild, 0, 0, 0, 0, parent)) << "a second window";
  EXPECT_EQ(object.Handle(), first);
  EXPECT_FALSE(Recorder().Create("NoSuchClass", "", kWindowChild, 0, 0, 0, 0, parent));
}

TEST_F(WindowTest, DestructorClosesTheWindowAndItsDestructionPostsQuit) {
  // The handle is copied out of the inner scope because the object is gone by the time it is
  // checked.
  WindowHandle handle;
  {
    Recorder object;
    ASSERT_TRUE(object.Create("VyxRecorder", "", kWindowChild, 0, 0, 0, 0, parent));
    handle = object.Handle();
    // Empties the queue before the destructor runs, so the quit message found after the scope can
    // only come from the destruction.
    EXPECT_FALSE(DrainQuit());
  }
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_TRUE(DrainQuit()) << "the destruction message posts the quit message";

  // A window destroyed from outside reaches the object's handler.
  Recorder object;
  ASSERT_TRUE(object.Create("VyxRecorder", "", kWindowChild, 0, 0, 0, 0, parent));
  DestroyWindow(object.Handle());
  // Exact equality also shows that no other message reached the object between its creation and
  // its destruction.
  EXPECT_EQ(object.seen, std::vector<uint32_t>{kMsgDestroy});
  EXPECT_TRUE(DrainQuit());
}

// The element is const, so this also requires Handle, Text and the two sound getters to be
// callable on a const object.
TEST_F(WindowTest, ToolkitWindowDefaults) {
  const VyxWindow element;
  EXPECT_EQ(element.Handle(), nullptr);
  EXPECT_EQ(element.kind, kKindOther);
  EXPECT_EQ(element.index, 0);
  EXPECT_EQ(element.focused, 0);
  EXPECT_TRUE(element.name.empty());
  EXPECT_EQ(element.enabled, 1);
  EXPECT_EQ(element.shown, 0);
  EXPECT_EQ(element.playFocus, 1);
  // Or-ing the four edges gives 0 only when each of them is 0, so one check covers a whole
  // rectangle.
  for (const ScreenRect* r : {&element.screenRect, &element.placement})
    EXPECT_EQ(r->left | r->top | r->right | r->bottom, 0);
  EXPECT_EQ(element.Text(), nullptr);
  EXPECT_EQ(element.FocusSound(), nullptr);
  EXPECT_EQ(element.PushSound(), nullptr);
}

TEST_F(WindowTest, ShowMovesToThePlacementOrToNothing) {
  TestControl element;
  element.Show(1);  // before Create: only the flag
  EXPECT_EQ(element.shown, 1);
  element.Enable(0);
  EXPECT_EQ(element.enabled, 0);

  // Make is given 64 by 48 at 100, 200, yet the window has no width until Show applies a
  // placement.
  ASSERT_TRUE(element.Make(parent, 100, 200, 64, 48));
  WindowRect rect;
  ASSERT_TRUE(GetWindowRect(element.Handle(), &rect));
  EXPECT_EQ(rect.right - rect.left, 0) << "made at size 0 by 0";
  EXPECT_TRUE(IsWindowVisible(element.Handle()));

  // Set takes left, top, width and height, while the window rectangle reports edges: 30 + 64 gives
  // right 94 and 40 + 48 gives bottom 88.
  element.placement.Set(30, 40, 64, 48);
  element.Show(1);
  ASSERT_TRUE(GetWindowRect(element.Handle(), &rect));
  EXPECT_EQ(rect.left, 30);
  EXPECT_EQ(rect.top, 40);
  EXPECT_EQ(rect.right, 94);
  EXPECT_EQ(rect.bottom, 88);
  // The point 50, 50 lies inside 30..94 by 40..88, so the hit test finds the control. After
  // Show(0) the same point must fall through to the parent.
  EXPECT_EQ(ChildWindowFromPoint(parent, 50, 50, kHitAll), element.Handle());

  element.Show(0);
  EXPECT_EQ(element.shown, 0);
  ASSERT_TRUE(GetWindowRect(element.Handle(), &rect));
  EXPECT_EQ(rect.left | rect.top | rect.right | rect.bottom, 0);
  EXPECT_TRUE(IsWindowVisible(element.Handle())) << "hidden by its size alone";
  EXPECT_EQ(ChildWindowFromPoint(parent, 50, 50, kHitAll), parent);

  element.Enable(0);
  EXPECT_FALSE(IsWindowEnabled(element.Handle()));
  element.Enable(1);
  EXPECT_TRUE(IsWindowEnabled(element.Handle()));
}

TEST_F(WindowTest, TextsAreCopiesAndNullTextIsIgnored) {
  VyxWindow element;
  // A writable array, so that changing its first byte after SetText shows whether the element kept
  // its own copy.
  char text[] = "Отряд";
  element.SetText(text);
  text[0] = 'X';
  EXPECT_STREQ(element.Text(), "Отряд");
  element.SetText(nullptr);
  EXPECT_STREQ(element.Text(), "Отряд");
  // An empty string is a real text and replaces the old one, unlike null, which leaves it as it
  // was.
  element.SetText("");
  EXPECT_STREQ(element.Text(), "");
  element.SetFocusSound("sound\\a.wav");
  element.SetFocusSound(nullptr);
  EXPECT_EQ(element.FocusSound(), nullptr) << "a null sound name clears the sound";
  element.SetPushSound("sound\\b.wav");
  EXPECT_STREQ(element.PushSound(), "sound\\b.wav");
}

// The sounds on the null sound device: a pool-5 slot holds the sound once it
// was started.
class WindowSoundTest : public soundtest::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    WriteSettings("");
    Start();
    focus = WriteSound("focus.wav", 2000);
    push = WriteSound("push.wav", 2000);
  }
  // What WriteSound returned for each file; the tests pass the same string to the element and to
  // StartedInterfaceSounds, so the two must match.
  std::string focus, push;
};

TEST_F(WindowSoundTest, FocusSoundAfterASkipIsSilentOnce) {
  VyxWindow element;
  element.SetFocusSound(focus.c_str());
  // The skip clears playFocus, and the next PlayFocusSound spends itself setting it again: flag 0,
  // silent call, flag 1, audible call.
  element.SkipNextFocusSound();
  EXPECT_EQ(element.playFocus, 0);
  element.PlayFocusSound();
  EXPECT_EQ(StartedInterfaceSounds(focus), 0) << "the first focus sound after a skip is silent";
  EXPECT_EQ(element.playFocus, 1);
  element.PlayFocusSound();
  EXPECT_EQ(StartedInterfaceSounds(focus), 1);
}

TEST_F(WindowSoundTest, ElementWithoutSoundsIsSilentAndAClearFlagIsStillSet) {
  VyxWindow element;
  element.SkipNextFocusSound();
  // No sound is set here, so this shows that the flag is restored even when there is nothing to
  // play.
  element.PlayFocusSound();
  EXPECT_EQ(element.playFocus, 1) << "a call made while the flag is clear sets it";
  element.PlayFocusSound();
  element.PlayPushSound();
  // Checks the whole pool and not one file name, since a sound started by mistake could sit in any
  // slot.
  for (int slot = 0; slot < kSlotsPerPool[kInterfaceSoundPool]; ++slot)
    EXPECT_EQ(SlotOf(kInterfaceSoundPool, slot).state, kSlotEmpty);

  element.SetPushSound(push.c_str());
  element.SkipNextFocusSound();  // the skip is for the focus sound only
  element.PlayPushSound();
  EXPECT_EQ(StartedInterfaceSounds(push), 1);
}

}  // namespace
