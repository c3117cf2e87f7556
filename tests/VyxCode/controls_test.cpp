// The picture controls: the push button's state machine as one table (with
// toggles, the sounds and the repeat counts), Enable, SetPressed and
// SetState, the static that passes only the mouse on and draws colour-keyed
// while a button draws opaque, the picture button's two markers, and the
// mission button that sends its own address and its key-down flag.
#include <gtest/gtest.h>

#include <vector>

#include "ControlFixture.h"
#include "VyxCode/PictureButton.h"
#include "VyxCode/SMControl.h"
#include "VyxCode/VyxStatic.h"

namespace {

using namespace platform;
using namespace toolkit_test;

// Stands for "leave the state as the preparation made it" in the table's starting conditions.
constexpr int32_t kNone = -1;

// Adds the four state pictures and a view of the screen's blits that can be compared as whole
// lists. The controls here are mostly made directly under the sink and not through the registry,
// so the tests see their own classes and own them as locals.
class PictureControlTest : public ControlTest {
 protected:
  // Four cached 64 by 48 state pictures.
  VyxStatic::Pictures FourPictures() {
    // The pictures belong to the cache and the list only points to them. Their position is the
    // state that shows them: 0 normal, 1 focused or under the mouse, 2 pressed, 3 disabled.
    VyxStatic::Pictures pictures;
    for (const std::string& name : CachePictures("state", 4, 64, 48)) pictures.push_back(BitmapCache::Find(name));
    return pictures;
  }
  // The blits of this frame onto the screen: source picture, x, y, flags.
  struct Blit {
    const RenderSurface* source;
    int64_t x, y, flags;
    // Lets a test compare whole lists at once, so a missing, extra or misplaced blit fails just as
    // a wrong one does.
    bool operator==(const Blit&) const = default;
  };
  static std::vector<Blit> Blits() {
    std::vector<Blit> out;
    for (const Call* c : ScreenBlits()) out.push_back({c->source, c->ints[0], c->ints[1], c->ints[2]});
    return out;
  }
};

// Each row brings a new button to a starting condition, sends it one message and checks everything
// that message may change: state, pressed flag, focus flag, notifications to the parent and
// sounds.
TEST_F(PictureControlTest, PushButtonStateMachine) {
  struct Start {
    int32_t toggle, pressed, enabled, state, focused;
  };
  // The fields are toggle, pressed, enabled, state and focused. The disabled button still has its
  // focus flag set, so that the rows can show that losing the focus while disabled changes
  // nothing.
  const Start ordinary{0, 0, 1, kNone, 0}, heldDown{0, 1, 1, kNone, 0}, disabled{0, 0, 0, kNone, 1},
      focusedButton{0, 0, 1, 1, 1}, toggleOn{1, 1, 1, kNone, 1}, toggleOff{1, 0, 1, 1, 1};
  // Inside the button, which covers 100 to 164 across and 200 to 248 down.
  const intptr_t at = PackPoint(110, 210);
  // The push sound belongs to the release of an ordinary button, with or without a press before
  // it; a toggle flips on the press and makes no push sound. Moving with the left button held
  // shows state 2 but leaves the pressed flag at 0. Enter acts as the mouse does, except that on a
  // toggle that is off it switches it on. Down with a repeat count of 3 is told three times and Up
  // with a count of 0 not at all. A disabled button handles the message without telling anyone.
  const struct {
    const char* what;
    Start start;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    uint32_t state;
    int32_t pressed, focused;
    std::vector<uintptr_t> notified;
    int pushSounds, focusSounds;
  } cases[] = {
      {"move, disabled", disabled, kMsgMouseMove, 0, at, 3, 0, 1, {}, 0, 0},
      {"move, left held", ordinary, kMsgMouseMove, kMouseLeft, at, 2, 0, 0, {kMsgMouseMove}, 0, 0},
      {"move, no button", ordinary, kMsgMouseMove, 0, at, 1, 0, 0, {kMsgMouseMove}, 0, 0},
      {"move over a toggle", toggleOn, kMsgMouseMove, 0, at, 2, 1, 1, {kMsgMouseMove}, 0, 0},
      {"press, disabled", disabled, kMsgLButtonDown, kMouseLeft, at, 3, 0, 1, {}, 0, 0},
      // A switch's press is told, so that its dialog gives it the focus;
      // its release is not: a push button's release ends the menu.
      {"press a toggle that is on", toggleOn, kMsgLButtonDown, kMouseLeft, at, 1, 0, 1, {kMsgLButtonDown}, 0, 0},
      {"press a toggle that is off", toggleOff, kMsgLButtonDown, kMouseLeft, at, 2, 1, 1, {kMsgLButtonDown}, 0, 0},
      {"press", ordinary, kMsgLButtonDown, kMouseLeft, at, 2, 1, 0, {kMsgLButtonDown}, 0, 0},
      {"release", heldDown, kMsgLButtonUp, 0, at, 0, 0, 0, {kMsgLButtonUp}, 1, 0},
      {"release without its press", focusedButton, kMsgLButtonUp, 0, at, 0, 0, 1, {kMsgLButtonUp}, 1, 0},
      {"release on a toggle", toggleOn, kMsgLButtonUp, 0, at, 2, 1, 1, {}, 0, 0},
      {"release, disabled", disabled, kMsgLButtonUp, 0, at, 3, 0, 1, {}, 0, 0},
      {"focus", ordinary, kMsgSetFocus, 0, 0, 1, 0, 1, {}, 0, 1},
      {"focus on a toggle that is on", toggleOn, kMsgSetFocus, 0, 0, 2, 1, 1, {}, 0, 1},
      {"focus lost, disabled", disabled, kMsgKillFocus, 0, 0, 3, 0, 1, {}, 0, 0},
      {"focus lost", focusedButton, kMsgKillFocus, 0, 0, 0, 0, 0, {}, 0, 0},
      {"focus lost, held down", heldDown, kMsgKillFocus, 0, 0, 0, 0, 0, {}, 0, 0},
      {"focus lost, toggle off", toggleOff, kMsgKillFocus, 0, 0, 0, 0, 0, {}, 0, 0},
      {"focus lost, toggle on", toggleOn, kMsgKillFocus, 0, 0, 2, 1, 0, {}, 0, 0},
      {"Enter down", ordinary, kMsgKeyDown, kKeyReturn, 1, 2, 1, 0, {kMsgLButtonDown}, 0, 0},
      {"Enter down on a toggle", toggleOff, kMsgKeyDown, kKeyReturn, 1, 2, 1, 1, {kMsgLButtonDown}, 0, 0},
      {"Enter down, disabled", disabled, kMsgKeyDown, kKeyReturn, 1, 3, 0, 1, {}, 0, 0},
      {"Enter up", heldDown, kMsgKeyUp, kKeyReturn, 1, 0, 0, 0, {kMsgLButtonUp}, 1, 0},
      // A release needs no press of its own: an Enter let go on a screen
      // whose button took the focus after the key went down still clicks it.
      {"Enter up without its press", focusedButton, kMsgKeyUp, kKeyReturn, 1, 0, 0, 1, {kMsgLButtonUp}, 1, 0},
      {"Enter up on a toggle", toggleOn, kMsgKeyUp, kKeyReturn, 1, 2, 1, 1, {}, 0, 0},
      {"Down repeated 3 times", focusedButton, kMsgKeyDown, kKeyDown, 3, 1, 0, 1,
       {kMsgKeyDown, kMsgKeyDown, kMsgKeyDown}, 0, 0},
      {"Up with a repeat count of 0", focusedButton, kMsgKeyDown, kKeyUp, 0, 1, 0, 1, {}, 0, 0},
      {"Escape", focusedButton, kMsgKeyDown, kKeyEscape, 1, 1, 0, 1, {kMsgKeyDown}, 0, 0},
      {"another key down", focusedButton, kMsgKeyDown, 'A', 1, 1, 0, 1, {}, 0, 0},
      {"another key up", heldDown, kMsgKeyUp, 'A', 1, 2, 1, 0, {}, 0, 0},
  };
  const VyxStatic::Pictures pictures = FourPictures();
  for (const auto& c : cases) {
    PushButton button;
    ASSERT_TRUE(button.Create(sink, 100, 200, 64, 48, pictures));
    button.index = 7;
    button.SetPushSound(push.c_str());
    button.SetFocusSound(focus.c_str());
    button.SetToggle(c.start.toggle);
    // An ordinary button ignores SetPressed, so it is pressed with a real mouse message; a toggle
    // is switched directly.
    if (c.start.pressed) {
      if (c.start.toggle)
        button.SetPressed(1);
      else
        Send(button, kMsgLButtonDown, kMouseLeft, at);
    }
    // Enable changes the state picture itself, so a state the row asks for is set after it.
    if (!c.start.enabled) button.Enable(0);
    if (c.start.state != kNone) button.SetState(static_cast<uint32_t>(c.start.state));
    // Set directly and not through kMsgSetFocus, which would also change the state and start the
    // focus sound.
    button.focused = c.start.focused;
    // The preparation may itself have told the parent about a press, so events and sounds are
    // cleared just before the message under test.
    SeenEvents().clear();
    StopAllSounds();

    EXPECT_EQ(Send(button, c.message, c.wParam, c.lParam), 0) << c.what;
    EXPECT_EQ(button.State(), c.state) << c.what;
    EXPECT_EQ(button.IsPressed(), c.pressed) << c.what;
    EXPECT_EQ(button.focused, c.focused) << c.what;
    EXPECT_EQ(SeenMessages(), c.notified) << c.what;
    EXPECT_EQ(StartedInterfaceSounds(push), c.pushSounds) << c.what;
    EXPECT_EQ(StartedInterfaceSounds(focus), c.focusSounds) << c.what;
    for (const Seen& s : SeenEvents()) {
      EXPECT_EQ(s.index, 7u) << c.what;
      // A push button leaves the window field null, so its parent knows it by index alone; a
      // mission button puts its own address in the event.
      EXPECT_EQ(s.event.window, nullptr) << c.what;
      const bool fromEnter = c.message == kMsgKeyDown || c.message == kMsgKeyUp;
      const bool keyNotice = s.event.message == kMsgKeyDown;
      // Enter reaches the parent as a mouse message with both parameters 0. A key notice keeps the
      // original ones, so each of the three notices for Down carries the repeat count 3. Mouse
      // messages pass through unchanged.
      EXPECT_EQ(s.event.wParam, keyNotice ? c.wParam : fromEnter ? 0 : c.wParam) << c.what;
      EXPECT_EQ(s.event.lParam, fromEnter && !keyNotice ? 0 : c.lParam) << c.what;
    }
  }
}

TEST_F(PictureControlTest, ClickEnablingAndPressingFromOutside) {
  PushButton button;
  ASSERT_TRUE(button.Create(sink, 100, 200, 64, 48, FourPictures()));
  button.SetPushSound(push.c_str());
  // A click is press then release.
  Send(button, kMsgLButtonDown, kMouseLeft, PackPoint(110, 210));
  Send(button, kMsgLButtonUp, 0, PackPoint(110, 210));
  EXPECT_EQ(SeenMessages(), (std::vector<uintptr_t>{kMsgLButtonDown, kMsgLButtonUp}));
  // One sound for the whole click, since the press makes none.
  EXPECT_EQ(StartedInterfaceSounds(push), 1);

  button.Enable(0);
  EXPECT_EQ(button.State(), kButtonDisabled);
  EXPECT_EQ(button.enabled, 0);
  // Enable also disables the native window, not only the control's own flag.
  EXPECT_FALSE(IsWindowEnabled(button.Handle()));
  button.Enable(1);
  EXPECT_EQ(button.State(), kButtonNormal);
  button.SetPressed(1);
  EXPECT_EQ(button.IsPressed(), 0) << "an ordinary button is not switched from outside";
  EXPECT_EQ(button.State(), kButtonNormal);

  button.SetToggle(1);
  EXPECT_EQ(button.IsToggle(), 1);
  button.SetPressed(1);
  EXPECT_EQ(button.State(), kButtonPressed);
  EXPECT_EQ(button.IsPressed(), 1);
  button.Enable(0);
  EXPECT_EQ(button.State(), kButtonPressed) << "a disabled toggle keeps its picture";
  button.Enable(1);
  // The picture and the flag part here: the toggle shows state 0 while IsPressed is still 1, so
  // callers must ask IsPressed and not read the state.
  EXPECT_EQ(button.State(), kButtonNormal) << "enabling a switched-on toggle shows state 0";
  EXPECT_EQ(button.IsPressed(), 1) << "and it stays on";
  button.SetPressed(0);
  EXPECT_EQ(button.State(), kButtonNormal);
  EXPECT_EQ(button.IsPressed(), 0);
}

TEST_F(PictureControlTest, SetStateKeepsTheStateBeyondThePictures) {
  PushButton button;
  ASSERT_TRUE(button.Create(sink, 0, 0, 64, 48, FourPictures()));
  // The result is the number of pictures, not the new or the old state, so it reads 4 whether or
  // not the state was taken. A caller who needs to know must ask State.
  EXPECT_EQ(button.SetState(2), 4u);
  EXPECT_EQ(button.SetState(4), 4u);
  EXPECT_EQ(button.State(), 2u);
  // The largest index also covers a caller's -1 turned unsigned, which must be refused like 4.
  EXPECT_EQ(button.SetState(UINT32_MAX), 4u);
  EXPECT_EQ(button.State(), 2u);
  VyxStatic none;
  // With no pictures the result is 0, as the count rule says.
  EXPECT_EQ(none.SetState(0), 0u) << "no pictures, no state";
}

TEST_F(PictureControlTest, CreateOnceAtSizeZeroAsAChild) {
  const VyxStatic::Pictures pictures = FourPictures();
  VyxStatic control;
  EXPECT_EQ(control.kind, kKindStatic);
  EXPECT_EQ(PushButton().kind, kKindPushButton);
  EXPECT_EQ(PictureButton().kind, kKindStatic) << "a picture button ends no ButtonDialog";
  ASSERT_TRUE(control.Create(sink, 30, 40, 64, 48, {pictures[0], pictures[1]}));
  EXPECT_EQ(GetClassName(control.Handle()), kStaticClass);
  EXPECT_EQ(GetWindowTitle(control.Handle()), kStaticClass);
  EXPECT_EQ(GetParent(control.Handle()), sink);
  WindowRect rect;
  ASSERT_TRUE(GetWindowRect(control.Handle(), &rect));
  EXPECT_EQ(rect.right - rect.left, 0);
  EXPECT_EQ(control.screenRect.left, 30);
  EXPECT_EQ(control.placement.bottom, 48);
  // A second Create is refused before it stores anything, so neither the pictures nor the position
  // of the first are touched.
  EXPECT_FALSE(control.Create(sink, 0, 0, 1, 1, {pictures[3]}));
  EXPECT_EQ(control.StatePictures(), (VyxStatic::Pictures{pictures[0], pictures[1]})) << "the old pictures stay";
  EXPECT_EQ(control.screenRect.left, 30);
}

// A static sends on moves, the left button's press and release, and the right button's release.
// Keys, focus changes and the right button's press never reach the parent, and the exact list of
// messages proves both halves.
TEST_F(PictureControlTest, AStaticPassesOnlyTheMouseOn) {
  VyxStatic control;
  ASSERT_TRUE(control.Create(sink, 0, 0, 64, 48, FourPictures()));
  control.SetFocusSound(focus.c_str());
  // The value 1 and the point are sent with each message, so the parent's copy can be checked to
  // carry the parameters unchanged.
  for (uint32_t m : {kMsgMouseMove, kMsgLButtonDown, kMsgLButtonUp, kMsgRButtonUp})
    EXPECT_EQ(Send(control, m, 1, PackPoint(3, 4)), 0);
  for (uint32_t m : {kMsgKeyDown, kMsgKeyUp, kMsgSetFocus, kMsgKillFocus, kMsgRButtonDown})
    Send(control, m, kKeyEscape, 1);
  EXPECT_EQ(SeenMessages(), (std::vector<uintptr_t>{kMsgMouseMove, kMsgLButtonDown, kMsgLButtonUp, kMsgRButtonUp}));
  EXPECT_EQ(SeenEvents()[0].event.lParam, PackPoint(3, 4));
  EXPECT_EQ(control.focused, 0) << "a static keeps no focus";
  EXPECT_EQ(StartedInterfaceSounds(focus), 0);
}

// Both controls use the same pictures, so any difference on the screen comes from how they draw:
// the static leaves out the key colour, the button copies every pixel.
TEST_F(PictureControlTest, AStaticDrawsColourKeyedAndAButtonOpaque) {
  const VyxStatic::Pictures pictures = FourPictures();
  VyxStatic control;
  PushButton button;
  ASSERT_TRUE(control.Create(sink, 10, 20, 64, 48, pictures));
  ASSERT_TRUE(button.Create(sink, 300, 400, 64, 48, pictures));
  control.Draw();
  button.Draw();
  // Having a window is not enough: a new control is hidden until Show(1).
  EXPECT_TRUE(Blits().empty()) << "hidden controls draw nothing";
  control.Show(1);
  button.Show(1);
  control.SetState(1);
  button.SetState(3);
  control.Draw();
  button.Draw();
  EXPECT_EQ(Blits(), (std::vector<Blit>{{pictures[1]->Surface(), 10, 20, kBltFastSrcColorKey | kBltFastWait},
                                        {pictures[3]->Surface(), 300, 400, kBltFastNoColorKey}}));
  // The key colour of the picture's first column shows what lay below only
  // for the static.
  Screen().Fill(platform::MakePixel(1, 2, 3));
  control.Draw();
  button.Draw();
  // Column 10 is the static's first column, black in the picture. The fill colour 1, 2, 3 is still
  // there because that column was skipped.
  EXPECT_EQ(Rgb(Screen().PixelAt(10, 30)), 0x010203u) << "the static's key colour is transparent";
  // Column 300 is the button's first column, and there the black replaced the fill.
  EXPECT_EQ(Rgb(Screen().PixelAt(300, 430)), 0u) << "the button's is drawn";

  VyxStatic windowless;
  windowless.Show(1);
  recording_render::ClearCalls();
  windowless.Draw();
  // A list holding a null picture is accepted by Create, so Draw has to pass over the null itself.
  VyxStatic holes;
  ASSERT_TRUE(holes.Create(sink, 0, 0, 64, 48, {nullptr}));
  holes.Show(1);
  holes.Draw();
  EXPECT_TRUE(Blits().empty()) << "no window, or a null picture: nothing";
}

TEST_F(PictureControlTest, PictureButtonMarkers) {
  const VyxStatic::Pictures pictures = FourPictures();
  PictureSurface* panic = Cache("bitmaps/common/in_panic.bmp", Framed(12, 12, 0xFF0000));
  PictureSurface* battle = Cache("bitmaps/common/in_battle.bmp", Framed(10, 8, 0xFFFF00));
  constexpr uint32_t kKeyed = kBltFastSrcColorKey | kBltFastWait;
  const Blit state{pictures[0]->Surface(), 100, 200, kKeyed};
  // The first marker sits at the button's top left corner. The second is fitted into the bottom
  // right one: 100 + 64 - 10 = 154 across and 200 + 48 - 8 = 240 down.
  const Blit first{panic->Surface(), 100, 200, kKeyed}, second{battle->Surface(), 154, 240, kKeyed};
  // Markers are drawn after the state picture, each by its own flag, but only when both marker
  // pictures are set: with one of them null neither appears, even with both flags on.
  const struct {
    const char* what;
    PictureSurface *marker1, *marker2;
    uint8_t on1, on2;
    int32_t shown;
    std::vector<Blit> drawn;
  } cases[] = {
      {"both markers on", panic, battle, 1, 1, 1, {state, first, second}},
      {"only the battle flag", panic, battle, 0, 1, 1, {state, second}},
      {"flags off", panic, battle, 0, 0, 1, {state}},
      {"only marker 1 set", panic, nullptr, 1, 1, 1, {state}},
      {"only marker 2 set", nullptr, battle, 1, 1, 1, {state}},
      {"hidden", panic, battle, 1, 1, 0, {}},
  };
  for (const auto& c : cases) {
    PictureButton button;
    ASSERT_TRUE(button.Create(sink, 100, 200, 64, 48, pictures));
    button.marker1 = c.marker1;
    button.marker2 = c.marker2;
    button.marker1On = c.on1;
    button.marker2On = c.on2;
    button.Show(c.shown);
    recording_render::ClearCalls();
    button.Draw();
    EXPECT_EQ(Blits(), c.drawn) << c.what;
  }
  // The markers depend on a state picture having been drawn, so a button with an empty list draws
  // nothing even with both markers set and on.
  PictureButton empty;
  ASSERT_TRUE(empty.Create(sink, 100, 200, 64, 48, {}));
  empty.marker1 = panic;
  empty.marker2 = battle;
  empty.marker1On = empty.marker2On = 1;
  empty.Show(1);
  recording_render::ClearCalls();
  empty.Draw();
  EXPECT_TRUE(Blits().empty()) << "no state pictures: no markers either";
}

// Takes over the Blit type and its comparison; the tests make their mission buttons themselves.
class MissionButtonTest : public PictureControlTest {};

// Unlike the push button, this one does not translate or filter keys: Enter stays a key message,
// and 'A' is sent on as well. Both parameters arrive as they were sent.
TEST_F(MissionButtonTest, ForwardsEverythingWithItsOwnAddress) {
  SMControl button;
  EXPECT_EQ(button.kind, kKindOther);
  ASSERT_TRUE(button.Create(sink, 40, 50, 60, 30));
  EXPECT_EQ(GetClassName(button.Handle()), kMissionButtonClass);
  EXPECT_FALSE(button.Create(sink, 0, 0, 1, 1));
  button.index = 3;
  const struct {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
  } forwarded[] = {{kMsgKeyDown, kKeyReturn, 3}, {kMsgKeyUp, kKeyReturn, 1}, {kMsgKeyDown, 'A', 1},
                   {kMsgMouseMove, 0, PackPoint(45, 55)}, {kMsgLButtonDown, kMouseLeft, PackPoint(45, 55)},
                   {kMsgLButtonUp, 0, PackPoint(45, 55)},  {kMsgRButtonUp, 0, PackPoint(45, 55)}};
  for (const auto& f : forwarded) EXPECT_EQ(Send(button, f.message, f.wParam, f.lParam), 0);
  // The first key-down carries a repeat count of 3 and still gives one event, where a push button
  // tells Down three times.
  ASSERT_EQ(SeenEvents().size(), std::size(forwarded)) << "keys once, whatever the repeat count";
  for (size_t i = 0; i < SeenEvents().size(); ++i) {
    const Seen& s = SeenEvents()[i];
    EXPECT_EQ(s.index, 3u);
    // FromEvent gets the button back from the event, so the parent can reach its fields without
    // looking it up by index.
    EXPECT_EQ(SMControl::FromEvent(s.event), &button);
    EXPECT_EQ(s.event.message, forwarded[i].message);
    EXPECT_EQ(s.event.wParam, forwarded[i].wParam);
    EXPECT_EQ(s.event.lParam, forwarded[i].lParam);
  }
  SeenEvents().clear();
  // The right button's press is the mouse message that is kept back; its release is forwarded
  // above.
  Send(button, kMsgRButtonDown);
  EXPECT_TRUE(SeenEvents().empty());
}

TEST_F(MissionButtonTest, TheKeyDownFlagTellsWhereEnterWasPressed) {
  SMControl button;
  ASSERT_TRUE(button.Create(sink, 40, 50, 60, 30));
  std::vector<uint8_t> flagSeen;
  // The hook runs inside the sink's window procedure, while the button is still waiting for its
  // notification to return. Only there can the flag be read as the dialog sees it; after the
  // release it is cleared.
  OnSeen() = [&](const ChildEvent& event) { flagSeen.push_back(SMControl::FromEvent(event)->keyDown); };
  // Pressed on another screen, released on this button.
  Send(button, kMsgKeyUp, kKeyReturn, 1);
  // Pressed and released on this button.
  Send(button, kMsgKeyDown, kKeyReturn, 1);
  Send(button, kMsgKeyUp, kKeyReturn, 1);
  // The first release had no press here, so it shows 0. The press shows 1, as the flag is set
  // before the parent is told, and its release still shows 1, as the flag is cleared only after
  // the parent is told.
  EXPECT_EQ(flagSeen, (std::vector<uint8_t>{0, 1, 1}));
  EXPECT_EQ(button.keyDown, 0);
}

TEST_F(MissionButtonTest, ShowsItsMessageWhileFocused) {
  PictureSurface* message = Cache("bitmaps/test/message.bmp", Framed(120, 40, 0x336699));
  SMControl button, silent;
  ASSERT_TRUE(button.Create(sink, 40, 50, 60, 30));
  ASSERT_TRUE(silent.Create(sink, 140, 50, 60, 30));
  button.message = message;
  button.messageX = 500;
  button.messageY = 20;
  button.SetFocusSound(focus.c_str());
  // The message is drawn without the colour key, so its black first column covers what lies below.
  const Blit shown{message->Surface(), 500, 20, kBltFastWait};

  button.Draw();
  EXPECT_TRUE(Blits().empty()) << "not focused";
  Send(button, kMsgSetFocus);
  EXPECT_EQ(button.focused, 1);
  EXPECT_EQ(StartedInterfaceSounds(focus), 1);
  button.Draw();
  // The message appears at its own position, 500, 20, and not at the button's 40, 50.
  EXPECT_EQ(Blits(), std::vector<Blit>{shown});
  // A focused button that is disabled keeps its focus flag and its message.
  button.Enable(0);
  // The focus loss reaches a disabled button but is ignored, so the flag survives until the button
  // is enabled and loses the focus again.
  Send(button, kMsgKillFocus);
  recording_render::ClearCalls();
  button.Draw();
  EXPECT_EQ(Blits(), std::vector<Blit>{shown});
  button.Enable(1);
  Send(button, kMsgKillFocus);
  EXPECT_EQ(button.focused, 0);
  // Without a message picture nothing is ever drawn.
  Send(silent, kMsgSetFocus);
  recording_render::ClearCalls();
  button.Draw();
  silent.Draw();
  // Two reasons in one check: the first button has a message but no focus any more, and the silent
  // one has the focus but no message picture.
  EXPECT_TRUE(Blits().empty());
}

}  // namespace
