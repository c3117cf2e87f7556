/*
 * Feeds hand-made input events to DeliverInput and checks what comes out at the far end: queued
 * window messages, messages the windows have already received, or items in a mouse device's
 * buffer. Keys go to the focus window, pointer events to the window under them or the one with the
 * capture, and an acquired exclusive system mouse takes pointer events out of the message path.
 * Held keys and buttons outlive a single event, so the order of deliveries within a test matters
 * and the fixture releases them afterwards. The remaining tests check the text side, where script
 * lines and driver lines are parsed into the same InputEvent values or refused with an exact error
 * text.
 */
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include "platform/events.h"
#include "platform/frame_driver.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/mouse.h"
#include "platform/virtual_keys.h"
#include "window_probe.h"

namespace {

using namespace platform;
using probe::Seen;
using probe::Take;

// Results are read in two ways. Queued() shows what was posted and still waits, while SeenOf()
// shows what the windows have received. A test that reads the queue must not pump first, and one
// that wants posted messages in SeenOf() must call probe::PumpAll().
class EventPumpTest : public probe::TreeTest {
 protected:
  // The pump remembers the buttons and keys held: let go of them all, out
  // of sight.
  void TearDown() override {
    // The releases are delivered through root_, so they come before the base teardown. The point
    // -1, -1 lies outside the root's client area.
    for (int button : {kButtonLeft, kButtonRight, kButtonMiddle}) Pointer(InputKind::kButtonUp, -1, -1, button);
    // Sends a release for each scancode, held or not, so a test need not record what it left
    // pressed.
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) Key(InputKind::kKeyUp, scancode);
    probe::TreeTest::TearDown();
  }
  // Alt is a flag on the event, not a key press of its own, so a test can ask for Alt+F4 without
  // first delivering an Alt key-down. Repeat likewise marks a key-down as coming from a key that
  // is already held.
  void Key(InputKind kind, int scancode, bool alt = false, bool repeat = false) {
    InputEvent e;
    e.kind = kind;
    e.scancode = scancode;
    e.alt = alt;
    e.repeat = repeat;
    DeliverInput(root_, e);
  }
  // Windows are addressed by x and y, whereas an exclusive mouse reads dx and dy from these
  // events. The placed flag keeps its default here, and that is what makes the device take the
  // motion instead of the position.
  void Pointer(InputKind kind, int32_t x, int32_t y, int button = kButtonLeft, int32_t dx = 0, int32_t dy = 0) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = button;
    e.dx = dx;
    e.dy = dy;
    DeliverInput(root_, e);
  }
  // Takes the queue's messages without dispatching them.
  std::vector<Message> Queued() {
    // PeekMessage with true removes what it returns, so a second call gives only what was posted
    // since the first. Nothing taken here reaches a window procedure or gets translated into
    // characters, which also makes the call useful for emptying the queue.
    std::vector<Message> out;
    Message m;
    while (PeekMessage(&m, true)) out.push_back(m);
    return out;
  }
};

TEST_F(EventPumpTest, KeysGoToTheFocusWindowWithVirtualKeyAndSetOneScanCode) {
  WindowHandle field = Child(root_, 0, 0, 10, 10);
  SetFocus(field);
  Key(InputKind::kKeyDown, SDL_SCANCODE_RETURN);
  Key(InputKind::kKeyDown, SDL_SCANCODE_RETURN, false, true);
  Key(InputKind::kKeyUp, SDL_SCANCODE_RETURN);
  Key(InputKind::kKeyDown, SDL_SCANCODE_F4, true);
  Key(InputKind::kKeyDown, SDL_SCANCODE_F10);
  auto queued = Queued();
  ASSERT_EQ(queued.size(), 5u);
  // The data word holds 1 in its low 16 bits, also for a repeat, and the scan code from bit 16 up,
  // with flags added on top. Return has code 28, so its first key-down is 1 + 28 * 65536 =
  // 1835009. F10 counts as a system key even without Alt, so its row lacks kKeyAltHeld.
  struct Expected {
    uint32_t message;
    uintptr_t key;
    intptr_t data;
  } expected[] = {
      {kMsgKeyDown, kVkReturn, 1 | (28 << 16)},
      {kMsgKeyDown, kVkReturn, 1 | (28 << 16) | kKeyWasDown},
      {kMsgKeyUp, kVkReturn, 1 | (28 << 16) | kKeyWasDown | kKeyGoingUp},
      {kMsgSysKeyDown, kVkF4, 1 | (62 << 16) | kKeyAltHeld},
      {kMsgSysKeyDown, kVkF10, 1 | (68 << 16)},
  };
  // The size assertion above stops the test on a mismatch, which keeps i within the five expected
  // rows.
  for (size_t i = 0; i < queued.size(); ++i) {
    EXPECT_EQ(queued[i].window, field) << i;
    EXPECT_EQ(queued[i].message, expected[i].message) << i;
    EXPECT_EQ(queued[i].first, expected[i].key) << i;
    EXPECT_EQ(queued[i].second, expected[i].data) << i;
    // Shifting by 16 and masking with 0xFF leaves the scan code without the flags: the third row
    // gives 28 although it also carries two key state flags.
    EXPECT_EQ(KeyScanCode(queued[i].second), (expected[i].data >> 16) & 0xFF) << i;
  }
}

// With no focus window the keys fall back to the root and change from ordinary to system messages.
// The Alt flag stays clear, so a reader can't take a system key message as proof that Alt is down.
TEST_F(EventPumpTest, WithoutAFocusWindowTheTopLevelWindowGetsSystemKeys) {
  Key(InputKind::kKeyDown, SDL_SCANCODE_A);
  Key(InputKind::kKeyUp, SDL_SCANCODE_A);
  Key(InputKind::kKeyDown, SDL_SCANCODE_UP);
  Key(InputKind::kKeyDown, SDL_SCANCODE_KP_8);  // the same set-1 code: the extended bit is not kept
  auto queued = Queued();
  ASSERT_EQ(queued.size(), 4u);
  EXPECT_EQ(queued[0].window, root_);
  EXPECT_EQ(queued[0].message, kMsgSysKeyDown);
  // The virtual key of a letter is its capital's character code, while the scan code in the data
  // word is 30. Both differ from the SDL scancode that was delivered.
  EXPECT_EQ(queued[0].first, uintptr_t{'A'});
  EXPECT_EQ(KeyScanCode(queued[0].second), 30);
  EXPECT_FALSE(queued[0].second & kKeyAltHeld) << "Alt is not held";
  EXPECT_EQ(queued[1].message, kMsgSysKeyUp);
  EXPECT_EQ(queued[2].first, kVkUp);
  EXPECT_EQ(KeyScanCode(queued[2].second), 72);
  EXPECT_EQ(KeyScanCode(queued[3].second), 72);
}

TEST_F(EventPumpTest, TypedTextBelongsToItsKeyAndTranslationPostsTheCharacters) {
  WindowHandle field = Child(root_, 0, 0, 10, 10);
  SetFocus(field);
  Key(InputKind::kKeyDown, SDL_SCANCODE_B);
  InputEvent text;
  text.kind = InputKind::kText;
  // Event text is UTF-8, hence the u8 literal; the cast keeps it usable where such literals have
  // their own character type. The two bytes of this letter must come out as one character message,
  // 0xC6.
  text.text = reinterpret_cast<const char*>(u8"Ж");
  DeliverInput(root_, text);
  Key(InputKind::kKeyDown, SDL_SCANCODE_ESCAPE);
  // Take() empties the record of received messages, so the counts below start here. The keys are
  // still in the queue and are not lost.
  Take();
  // Translating a key-down posts its characters at the end of the queue. Escape's key-down is
  // already waiting when B is translated, so the order is B down, Escape down, 0xC6, 27.
  probe::PumpAll();
  auto seen = SeenOf({kMsgKeyDown, kMsgChar});
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].message, kMsgKeyDown);
  EXPECT_EQ(seen[1].message, kMsgKeyDown);  // the escape's key-down came before the translated characters
  EXPECT_EQ(seen[2].message, kMsgChar);
  EXPECT_EQ(seen[2].first, 0xC6u) << "code page 1251";
  EXPECT_EQ(seen[3].first, 27u) << "Escape types its control character";

  // Text without a key-down before it goes straight to the focus window.
  DeliverInput(root_, text);
  Take();
  probe::PumpAll();
  seen = SeenOf({kMsgChar});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].window, field);
}

// What was typed before a discard goes: the keys waiting and their
// characters, and a key still held gives no repeat and no release; a key
// let go before, or pressed anew after its release, is the next screen's.
TEST_F(EventPumpTest, KeysTypedBeforeADiscardGoWithTheirRepeatsAndRelease) {
  WindowHandle field = Child(root_, 0, 0, 10, 10);
  SetFocus(field);
  InputEvent text;
  text.kind = InputKind::kText;
  text.text = "e";
  Key(InputKind::kKeyDown, SDL_SCANCODE_ESCAPE);            // held through the discard
  Key(InputKind::kKeyDown, SDL_SCANCODE_E);                 // held, with its character
  DeliverInput(root_, text);
  Key(InputKind::kKeyDown, SDL_SCANCODE_RETURN);            // tapped before it
  Key(InputKind::kKeyUp, SDL_SCANCODE_RETURN);
  Pointer(InputKind::kMotion, 5, 5);                        // the pointer is not the keys'
  // Must come before any pumping, because the key messages are still queued at this point. Return
  // was both pressed and released by now, whereas Escape and E are still down and have to be
  // remembered as discarded.
  DiscardTypedKeys();
  std::vector<Message> queued = Queued();
  ASSERT_EQ(queued.size(), 1u) << "the pointer's move alone";
  EXPECT_EQ(queued[0].message, kMsgMouseMove);

  // The rows run in order and build on each other, so they can't be shuffled. Escape's swallowed
  // release ends its suppression, and only then does a new press get through. E is never pressed
  // anew, so its release in the last row is still swallowed.
  const struct {
    const char* name;
    InputKind kind;
    int scancode;
    bool repeat;
    bool delivered;
  } after[] = {
      {"a held key's repeat", InputKind::kKeyDown, SDL_SCANCODE_ESCAPE, true, false},
      {"a held key's character repeat", InputKind::kKeyDown, SDL_SCANCODE_E, true, false},
      {"a held key's release", InputKind::kKeyUp, SDL_SCANCODE_ESCAPE, false, false},
      {"that key pressed anew", InputKind::kKeyDown, SDL_SCANCODE_ESCAPE, false, true},
      {"a key tapped before, pressed again", InputKind::kKeyDown, SDL_SCANCODE_RETURN, false, true},
      {"its release", InputKind::kKeyUp, SDL_SCANCODE_RETURN, false, true},
      {"the other held key's release", InputKind::kKeyUp, SDL_SCANCODE_E, false, false},
  };
  for (const auto& a : after) {
    SCOPED_TRACE(a.name);
    Key(a.kind, a.scancode, false, a.repeat);
    // A repeating key types again, so its text follows the repeat. That text must be swallowed
    // with the key-down and not be treated as text without a key, which would go straight to the
    // focus window.
    if (a.scancode == SDL_SCANCODE_E && a.kind == InputKind::kKeyDown) DeliverInput(root_, text);
    Take();
    probe::PumpAll();
    const auto seen = SeenOf({kMsgKeyDown, kMsgKeyUp, kMsgChar});
    if (a.delivered) {
      ASSERT_FALSE(seen.empty());
      // Only the first message is compared, because a delivered key-down may be followed by its
      // character, as Escape's is by 27.
      EXPECT_EQ(seen[0].message, a.kind == InputKind::kKeyDown ? kMsgKeyDown : kMsgKeyUp);
    } else {
      // The streamed part is evaluated only when the expectation fails, so seen[0] is not read
      // from an empty vector.
      EXPECT_TRUE(seen.empty()) << seen.size() << " messages, the first " << seen[0].message;
    }
  }
  // The fourth row left Escape pressed.
  Key(InputKind::kKeyUp, SDL_SCANCODE_ESCAPE);
}

// In root coordinates the button covers 110 to 160 both ways and the disabled window 200 to 250.
// The press at 120, 130 therefore hits the button, and 210, 210 lies over the disabled window.
TEST_F(EventPumpTest, PointerMessagesGoToTheDeepestUsableWindowAfterTheCursorMessage) {
  WindowHandle panel = Child(root_, 100, 100, 200, 200);
  WindowHandle button = Child(panel, 10, 10, 50, 50);
  Child(panel, 100, 100, 50, 50, kWindowChild | kWindowVisible | kWindowDisabled);
  Take();
  Pointer(InputKind::kButtonDown, 120, 130);
  Pointer(InputKind::kMotion, 210, 210);  // over the disabled window: its parent gets it
  Pointer(InputKind::kButtonUp, 210, 210);
  Pointer(InputKind::kButtonDown, 700, 10, kButtonRight);  // outside the tree: no message
  // Cursor messages are sent directly during DeliverInput, so they are on record before the queue
  // is touched. The pointer messages they precede are still waiting to be taken.
  auto cursor = SeenOf({kMsgSetCursor});
  // The default handling asks the parents in turn: button, panel, root.
  ASSERT_EQ(cursor.size(), 3u + 2u + 2u);
  EXPECT_EQ(cursor[0].window, button);
  EXPECT_EQ(cursor[1].window, panel);
  EXPECT_EQ(cursor[2].window, root_);
  for (int i : {0, 1, 2}) {
    EXPECT_EQ(cursor[i].first, reinterpret_cast<uintptr_t>(button)) << "the window under the pointer";
    // The low word tells which part of the window was hit and the high word which pointer message
    // caused the question. Both stay the same as the question passes up to the parents.
    EXPECT_EQ(cursor[i].second, kHitClient | (intptr_t{kMsgLButtonDown} << 16));
  }
  EXPECT_EQ(cursor[3].window, panel);
  auto queued = Queued();
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued[0].window, button);
  EXPECT_EQ(queued[0].message, kMsgLButtonDown);
  EXPECT_EQ(queued[0].first, kMouseLeft);
  // 120 - 100 - 10 = 10 and 130 - 100 - 10 = 20: the offsets of panel and button are both taken
  // off.
  EXPECT_EQ(queued[0].second, PackPoint(10, 20)) << "in the button's client coordinates";
  EXPECT_EQ(queued[1].window, panel);
  EXPECT_EQ(queued[1].message, kMsgMouseMove);
  EXPECT_EQ(queued[1].first, kMouseLeft) << "the left button is still held";
  EXPECT_EQ(queued[2].message, kMsgLButtonUp);
  // The button state is the one after the event, so a press includes its own button and a release
  // no longer does.
  EXPECT_EQ(queued[2].first, 0u);
}

TEST_F(EventPumpTest, TheCaptureWindowGetsThePointerWhereverItIs) {
  WindowHandle dialog = Child(root_, 100, 100, 50, 50);
  WindowHandle other = Child(root_, 300, 300, 50, 50);
  SetCapture(dialog);
  Take();
  Pointer(InputKind::kButtonDown, 310, 320, kButtonRight);
  Pointer(InputKind::kButtonUp, 10, 20, kButtonRight);
  EXPECT_TRUE(SeenOf({kMsgSetCursor}).empty()) << "no cursor messages while captured";
  auto queued = Queued();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].window, dialog);
  EXPECT_EQ(queued[0].message, kMsgRButtonDown);
  EXPECT_EQ(queued[0].first, kMouseRight);
  // The point lies inside the other window, yet it is given relative to the captured one: 310 -
  // 100 = 210 and 320 - 100 = 220.
  EXPECT_EQ(queued[0].second, PackPoint(210, 220));
  EXPECT_EQ(queued[1].message, kMsgRButtonUp);
  // Captured coordinates can be negative, so the packed words must be read as signed 16-bit
  // values: 10 - 100 = -90 and 20 - 100 = -80.
  EXPECT_EQ(LowWord(queued[1].second), -90) << "left of the capture window";
  EXPECT_EQ(HighWord(queued[1].second), -80);

  ReleaseCapture();
  Pointer(InputKind::kButtonDown, 310, 320, kButtonRight);
  queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].window, other);
}

TEST_F(EventPumpTest, FocusAndCloseEventsActivateAndPostTheCloseCommand) {
  InputEvent e;
  e.kind = InputKind::kFocusGained;
  DeliverInput(root_, e);
  // Activation takes effect within DeliverInput, with no pumping in between, and the windows have
  // already received both activation messages when they are counted below. The close event
  // differs: it is only posted, as a system command, and nothing closes until that is dispatched.
  EXPECT_EQ(GetActiveWindow(), root_);
  e.kind = InputKind::kFocusLost;
  DeliverInput(root_, e);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  auto activations = SeenOf({kMsgActivate});
  ASSERT_EQ(activations.size(), 2u);
  EXPECT_EQ(activations[0].first, kActive);
  EXPECT_EQ(activations[1].first, kInactive);

  e.kind = InputKind::kClose;
  DeliverInput(root_, e);
  auto queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].message, kMsgSysCommand);
  EXPECT_EQ(queued[0].first, kCommandClose);
}

// ---- The mouse device ----

TEST_F(EventPumpTest, AForegroundMouseFollowsTheActiveWindow) {
  MouseDevice mouse;
  // Three refusals: exclusive and non-exclusive together, exclusive without the foreground flag,
  // and no window. Only the last combination, with a window, is accepted.
  EXPECT_FALSE(mouse.SetCooperativeLevel(root_, kCooperativeExclusive | kCooperativeNonExclusive | kCooperativeForeground));
  EXPECT_FALSE(mouse.SetCooperativeLevel(root_, kCooperativeExclusive));
  EXPECT_FALSE(mouse.SetCooperativeLevel(nullptr, kCooperativeExclusive | kCooperativeForeground));
  ASSERT_TRUE(mouse.SetCooperativeLevel(root_, kCooperativeExclusive | kCooperativeForeground));
  mouse.SetBufferSize(16);
  EXPECT_EQ(mouse.Acquire(), DeviceResult::kNotAcquired) << "the window is not active";
  SetActiveWindow(root_);
  EXPECT_EQ(mouse.Acquire(), DeviceResult::kOk);
  EXPECT_TRUE(mouse.Exclusive());

  mouse.FeedMotion(3, 0);
  mouse.FeedMotion(-2, 5);
  mouse.FeedButton(kButtonRight, true);
  DeviceItem items[16];
  // The count goes in as the room in the array and comes back as the number of items written, so
  // it is set again before each call.
  uint32_t count = 16;
  ASSERT_EQ(mouse.GetData(items, &count), DeviceResult::kOk);
  // An axis that did not move gives no item: 3, 0 yields one, -2, 5 yields two, and the button
  // makes four.
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(items[0].offset, kMouseAxisX);
  EXPECT_EQ(static_cast<int32_t>(items[0].data), 3);
  EXPECT_EQ(items[1].offset, kMouseAxisX);
  EXPECT_EQ(static_cast<int32_t>(items[1].data), -2);
  EXPECT_EQ(items[2].offset, kMouseAxisY);
  EXPECT_EQ(items[3].offset, kMouseButton0 + 1);
  EXPECT_EQ(items[3].data, kMouseButtonDown);

  // The device follows the active window, so the loss shows at the next read without a call to
  // Unacquire. Becoming active again would be needed before Acquire could succeed.
  SetActiveWindow(nullptr);
  count = 16;
  EXPECT_EQ(mouse.GetData(items, &count), DeviceResult::kInputLost);
  EXPECT_FALSE(mouse.Acquired());
  EXPECT_EQ(mouse.Acquire(), DeviceResult::kNotAcquired);
}

TEST_F(EventPumpTest, AnExclusiveSystemMouseTakesThePointerAwayFromTheWindows) {
  auto mouse = CreateSystemMouse();
  ASSERT_TRUE(mouse->SetCooperativeLevel(root_, kCooperativeExclusive | kCooperativeForeground));
  mouse->SetBufferSize(16);
  DeviceEvent notified;
  mouse->SetNotification(&notified);
  SetActiveWindow(root_);
  ASSERT_EQ(mouse->Acquire(), DeviceResult::kOk);
  EXPECT_TRUE(SystemMouseExclusive());
  Take();
  // Drops anything the activation may have queued, so that the emptiness checks below concern the
  // pointer alone.
  Queued();

  Pointer(InputKind::kMotion, 10, 10, kButtonLeft, 4, -1);
  Pointer(InputKind::kButtonDown, 10, 10);
  EXPECT_TRUE(Queued().empty()) << "no mouse messages in exclusive mode";
  EXPECT_TRUE(SeenOf({kMsgSetCursor}).empty());
  EXPECT_TRUE(notified.Wait(0));
  DeviceItem items[16];
  uint32_t count = 16;
  ASSERT_EQ(mouse->GetData(items, &count), DeviceResult::kOk);
  // The motion 4, -1 gives one item per axis, and the button is the third.
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(items[2].offset, kMouseButton0);

  // Unacquired, the pointer gives messages again and the device gets nothing.
  mouse->Unacquire();
  EXPECT_FALSE(SystemMouseExclusive());
  Pointer(InputKind::kButtonUp, 10, 10);
  // The press was swallowed in exclusive mode, but the release still gives its message: windows
  // can see a release without the press before it.
  EXPECT_EQ(Queued().size(), 1u);
  mouse.reset();
  Pointer(InputKind::kButtonDown, 10, 10);  // a destroyed device is no longer fed
  EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(EventPumpTest, TheWindowSystemsPointerGivesItsPlaceAScriptedOneItsMotion) {
  auto mouse = CreateSystemMouse();
  ASSERT_TRUE(mouse->SetCooperativeLevel(root_, kCooperativeExclusive | kCooperativeForeground));
  mouse->SetBufferSize(16);
  SetActiveWindow(root_);
  ASSERT_EQ(mouse->Acquire(), DeviceResult::kOk);
  // Converting the client point 0, 0 in place yields the root's origin on the screen, which is
  // added to the expected places below.
  int32_t originX = 0, originY = 0;
  ClientToScreen(root_, &originX, &originY);

  // Sets placed, which makes the device report x and y as a position. The 99 is a marker: were the
  // motion used, it would turn up among the items.
  auto placed = [&](InputKind kind, int32_t x, int32_t y, int button) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.dx = 99;  // a jump's motion is whatever the window system says: not used
    e.button = button;
    e.placed = true;
    DeliverInput(root_, e);
  };
  placed(InputKind::kMotion, 10, 12, kButtonLeft);
  placed(InputKind::kButtonDown, 11, 13, kButtonRight);
  Pointer(InputKind::kMotion, 0, 0, kButtonLeft, 4, -1);  // scripted: motion only
  EXPECT_TRUE(Queued().empty()) << "still no mouse messages in exclusive mode";

  DeviceItem items[16];
  uint32_t count = 16;
  // Seven items are due: two for the first place, two for the changed place and one for the press,
  // then two for the scripted motion.
  ASSERT_EQ(mouse->GetData(items, &count), DeviceResult::kOk);
  const std::vector<std::pair<uint32_t, int32_t>> expected = {
      {kMousePlaceX, originX + 10}, {kMousePlaceY, originY + 12},  // the place in screen pixels
      {kMousePlaceX, originX + 11}, {kMousePlaceY, originY + 13},  // where the button went down
      {kMouseButton0 + 1, static_cast<int32_t>(kMouseButtonDown)},
      {kMouseAxisX, 4},             {kMouseAxisY, -1},
  };
  ASSERT_EQ(count, expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(items[i].offset, expected[i].first) << i;
    EXPECT_EQ(static_cast<int32_t>(items[i].data), expected[i].second) << i;
  }

  // A button released where it went down gives the button alone, as a mouse
  // that did not move gives no motion: its reader sees no move between the
  // press and the release. One pressed elsewhere gives its place first.
  placed(InputKind::kButtonUp, 11, 13, kButtonRight);
  // The last place is still 11, 13, since the scripted motion did not alter it. This repeat of it
  // therefore adds nothing, and only the press at 30, 40 brings a new place.
  placed(InputKind::kMotion, 11, 13, kButtonLeft);
  placed(InputKind::kButtonDown, 30, 40, kButtonLeft);
  count = 16;
  ASSERT_EQ(mouse->GetData(items, &count), DeviceResult::kOk);
  const std::vector<std::pair<uint32_t, int32_t>> clicks = {
      {kMouseButton0 + 1, 0},
      {kMousePlaceX, originX + 30}, {kMousePlaceY, originY + 40},
      {kMouseButton0, static_cast<int32_t>(kMouseButtonDown)},
  };
  ASSERT_EQ(count, clicks.size());
  for (size_t i = 0; i < clicks.size(); ++i) {
    EXPECT_EQ(items[i].offset, clicks[i].first) << i;
    EXPECT_EQ(static_cast<int32_t>(items[i].data), clicks[i].second) << i;
  }

  // A fresh acquisition forgets the place: the reader may stand anywhere.
  mouse->Unacquire();
  ASSERT_EQ(mouse->Acquire(), DeviceResult::kOk);
  // This is the place already reported before Unacquire, where it would have given the button
  // alone. Now it is reported again, which makes three items.
  placed(InputKind::kButtonUp, 30, 40, kButtonLeft);
  count = 16;
  ASSERT_EQ(mouse->GetData(items, &count), DeviceResult::kOk);
  EXPECT_EQ(count, 3u) << "the place, then the button";
}

// ---- The input script ----

TEST(InputScriptTest, LinesBecomeEventsInFrameOrder) {
  // The script file is UTF-8 (the sources' literals are code page 1251).
  const std::string script = std::string(
      "# a comment, then blank lines\n"
      "\n"
      "5 key down Return\n"
      "2 move 10 -3\r\n"
      "5 button down left\n"
      "6 button up right\n"
      "7 key tap Left_Shift\n") +
      reinterpret_cast<const char*>(u8"9 text Привет мир\n") +
      "10 focus lost\n"
      "11 focus gained\n"
      "12 close\n";
  std::vector<ScriptedInput> events;
  std::string error;
  ASSERT_TRUE(ParseInputScript(script, &events, &error)) << error;
  // Nine lines hold events, and the tap becomes two, a press and a release. The comment and the
  // blank line add none.
  ASSERT_EQ(events.size(), 10u);
  // Events are sorted by frame, so the move written after the frame 5 key comes first.
  EXPECT_EQ(events[0].frame, 2u);
  EXPECT_EQ(events[0].event.kind, InputKind::kMotion);
  EXPECT_EQ(events[0].event.dx, 10);
  // This line ends in a carriage return and a line feed, and the number must parse all the same.
  EXPECT_EQ(events[0].event.dy, -3);
  EXPECT_EQ(events[1].event.kind, InputKind::kKeyDown);
  EXPECT_EQ(events[1].event.scancode, SDL_SCANCODE_RETURN);
  EXPECT_EQ(events[2].event.kind, InputKind::kButtonDown) << "lines of one frame keep their order";
  EXPECT_EQ(events[3].event.button, kButtonRight);
  EXPECT_EQ(events[4].frame, 7u);
  // Spaces separate the words of a line, so the key name is written with an underscore in place of
  // its space.
  EXPECT_EQ(events[4].event.scancode, SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(events[5].frame, 8u) << "a tap lets go in the next frame";
  EXPECT_EQ(events[5].event.kind, InputKind::kKeyUp);
  EXPECT_EQ(events[6].event.text, reinterpret_cast<const char*>(u8"Привет мир"));
  EXPECT_EQ(events[7].event.kind, InputKind::kFocusLost);
  EXPECT_EQ(events[8].event.kind, InputKind::kFocusGained);
  EXPECT_EQ(events[9].event.kind, InputKind::kClose);
}

TEST(InputScriptTest, TheFirstBadLineIsNamed) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"x key down A\n", "line 1: the line does not start with a frame number"},
      {"-1 close\n", "line 1: the line does not start with a frame number"},
      {"1 close\n2\n", "line 2: no event"},
      {"1 key down NoSuchKey\n", "line 1: unknown key \"NoSuchKey\""},
      {"1 key press A\n", "line 1: key wants down, up or tap"},
      {"1 move 3\n", "line 1: move wants two numbers"},
      {"1 button down wheel\n", "line 1: button wants left, right or middle"},
      {"1 button push left\n", "line 1: button wants down or up"},
      {"1 focus maybe\n", "line 1: focus wants gained or lost"},
      {"1 text\n", "line 1: text wants a text"},
      {"1 jump\n", "line 1: unknown event \"jump\""},
  };
  for (const Case& c : cases) {
    std::vector<ScriptedInput> events;
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.script, &events, &error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

// ---- The frame driver's lines ----

TEST(FrameDriverLines, RunNamesAFrameAndEveryOtherLineIsAnInputLine) {
  DriverLine line;
  std::string error;
  ASSERT_TRUE(ParseDriverLine("run 12", &line, &error)) << error;
  EXPECT_TRUE(line.run);
  EXPECT_EQ(line.until, 12u);

  // The same DriverLine is used again, so parsing must clear the run flag that the previous line
  // set and fill the input afresh.
  ASSERT_TRUE(ParseDriverLine("4 key tap Tab", &line, &error)) << error;
  EXPECT_FALSE(line.run);
  ASSERT_EQ(line.input.size(), 2u);
  EXPECT_EQ(line.input[0].frame, 4u);
  EXPECT_EQ(line.input[0].event.scancode, SDL_SCANCODE_TAB);
  EXPECT_EQ(line.input[1].frame, 5u);

  // A comment is a success without events, not an error. The two events of the tap before it must
  // be gone.
  ASSERT_TRUE(ParseDriverLine("# a note", &line, &error)) << error;
  EXPECT_TRUE(line.input.empty());

  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"run", "run wants one frame number"},
      {"run x", "run wants one frame number"},
      {"run 7x", "run wants one frame number"},
      {"run -3", "run wants one frame number"},
      {"run 3 4", "run wants one frame number"},
      {"4 jump", "line 1: unknown event \"jump\""},
      {"soon key tap Tab", "line 1: the line does not start with a frame number"},
  };
  for (const Case& c : cases) {
    // Emptied for each case so that a message left by the previous one can't satisfy the
    // comparison.
    error.clear();
    EXPECT_FALSE(ParseDriverLine(c.line, &line, &error)) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
}

}  // namespace
