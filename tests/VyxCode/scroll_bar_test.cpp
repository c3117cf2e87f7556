// The scroll bar: defaults and its range, presses that jump or start a drag,
// a drag that follows the mouse without a jump, a pointer that leaves with
// the button held taking the thumb along, a release heard without the move
// before it taken as the drag's last place, the thumb drawn from layout
// units whether shown or not, the keys it passes on, and bars whose range or
// track leaves no step.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ControlFixture.h"
#include "VyxCode/VyxScrollBar.h"
#include "core/input/Mouse.h"

namespace {

using namespace platform;
using namespace toolkit_test;

class ScrollBarTest : public ControlTest {
 protected:
  // A bar at 100, 300 of 200 by 20 pixels with a 20-pixel thumb:
  // 180 pixels of track over 99 steps.
  VyxScrollBar& MakeBar(int32_t width = 200, int32_t thumbWidth = 20) {
    thumb = Cache("bitmaps/test/thumb" + std::to_string(thumbWidth) + ".bmp", Framed(thumbWidth, 20, 0xC0C0C0));
    EXPECT_TRUE(bar.Create(sink, 100, 300, width, 20, static_cast<float>(thumbWidth), thumb));
    return bar;
  }
  // The x and y of the thumb drawn by one Draw, or -1, -1 for none.
  std::pair<int64_t, int64_t> DrawnAt() {
    recording_render::ClearCalls();
    bar.Draw();
    const std::vector<const Call*> blits = ScreenBlits();
    if (blits.empty()) return {-1, -1};
    EXPECT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0]->source, thumb->Surface());
    EXPECT_EQ(blits[0]->ints[2], kBltFastSrcColorKey | kBltFastWait);
    return {blits[0]->ints[0], blits[0]->ints[1]};
  }
  void Press(int32_t x, int32_t y = 305) { Send(bar, kMsgLButtonDown, kMouseLeft, PackPoint(x, y)); }
  void Move(int32_t x, uintptr_t buttons = kMouseLeft) { Send(bar, kMsgMouseMove, buttons, PackPoint(x, 305)); }

  VyxScrollBar bar;
  PictureSurface* thumb = nullptr;
};

TEST_F(ScrollBarTest, DefaultsAndTheRange) {
  const VyxScrollBar fresh;
  EXPECT_EQ(fresh.Minimum(), 0);
  EXPECT_EQ(fresh.Maximum(), 100);
  EXPECT_EQ(fresh.GetPosition(), 50);
  EXPECT_EQ(fresh.Step(), 0.0f);
  EXPECT_EQ(fresh.Dragging(), 0);

  MakeBar();
  EXPECT_FLOAT_EQ(bar.Step(), 180.0f / 99.0f);
  EXPECT_EQ(bar.ThumbWidth(), 20.0f);
  const struct {
    int32_t value, result, position;
  } sets[] = {{100, -1, 50}, {99, 99, 99}, {0, 0, 0}, {-1, -1, 0}, {42, 42, 42}};
  for (const auto& s : sets) {
    EXPECT_EQ(bar.SetPosition(s.value), s.result) << s.value;
    EXPECT_EQ(bar.GetPosition(), s.position) << s.value;
  }
  EXPECT_EQ(bar.SetMax(11), 11);
  EXPECT_FLOAT_EQ(bar.Step(), 18.0f);
  EXPECT_EQ(bar.GetPosition(), 42) << "not adjusted";
  EXPECT_EQ(bar.SetMin(1), 1);
  EXPECT_FLOAT_EQ(bar.Step(), 20.0f);
  EXPECT_EQ(bar.SetPosition(0), -1) << "below the minimum";
}

TEST_F(ScrollBarTest, CreateKeepsTheLayoutRectangleAndNeedsAThumb) {
  UseScreen(1024, 768);
  ASSERT_TRUE(bar.Create(sink, 128, 384, 256, 26, 26.0f, Cache("bitmaps/test/t.bmp", Framed(26, 26, 0x808080))));
  const ScreenRect& design = bar.DesignRect();
  EXPECT_EQ(design.left, 100);
  EXPECT_EQ(design.top, 300);
  EXPECT_EQ(design.right, 200);
  EXPECT_EQ(design.bottom, 20) << "20.3 layout units";
  EXPECT_EQ(bar.screenRect.right, 256);
  EXPECT_EQ(GetClassName(bar.Handle()), kScrollBarClass);
  EXPECT_EQ(GetParent(bar.Handle()), sink);
  EXPECT_FALSE(bar.Create(sink, 0, 0, 10, 10, 1.0f, thumb)) << "a second window";

  VyxScrollBar thumbless;
  EXPECT_FALSE(thumbless.Create(sink, 0, 0, 100, 10, 10.0f, nullptr));
  EXPECT_NE(thumbless.Handle(), nullptr) << "the window stays";
}

TEST_F(ScrollBarTest, PressesJumpOrStartADrag) {
  // At position 50 the thumb covers x 190 .. 209 and y 300 .. 319.
  const struct {
    const char* what;
    int32_t x, y, position, dragging;
  } cases[] = {
      {"the first pixel column", 100, 305, 0, 0},
      {"left of the bar", 50, 305, 0, 0},
      {"the last thumb width's first pixel", 280, 305, 99, 0},
      {"within the last thumb width", 285, 305, 99, 0},
      {"the last pixel", 299, 305, 99, 0},
      {"the thumb's left edge", 190, 305, 50, 1},
      {"the thumb's last column", 209, 319, 50, 1},
      {"just right of the thumb", 210, 305, 60, 0},
      {"just left of the thumb", 189, 305, 48, 0},
      {"below the thumb", 195, 320, 52, 0},
  };
  MakeBar();
  for (const auto& c : cases) {
    Send(bar, kMsgLButtonUp);  // the last case's press let go, then the thumb put back
    bar.SetPosition(50);
    SeenEvents().clear();
    Press(c.x, c.y);
    EXPECT_EQ(bar.GetPosition(), c.position) << c.what;
    EXPECT_EQ(bar.Dragging(), c.dragging) << c.what;
    ASSERT_EQ(SeenMessages(), std::vector<uintptr_t>{kMsgLButtonDown}) << c.what;
    EXPECT_EQ(SeenEvents()[0].event.lParam, PackPoint(c.x, c.y));
  }
}

TEST_F(ScrollBarTest, ADragFollowsTheMouseWithoutAJump) {
  MakeBar();
  Press(195);  // 5 pixels into the thumb at 190
  EXPECT_EQ(bar.GetPosition(), 50);
  ASSERT_EQ(bar.Dragging(), 1);
  const struct {
    int32_t x, position;
  } moves[] = {{195, 49}, {196, 50}, {250, 79}, {400, 99}, {0, 0}, {150, 24}};
  for (const auto& m : moves) {
    Move(m.x);
    EXPECT_EQ(bar.GetPosition(), m.position) << m.x;  // trunc((x - 5 - 100) / step)
  }
  Send(bar, kMsgLButtonUp, 0, PackPoint(150, 305));
  EXPECT_EQ(bar.Dragging(), 0);
  Move(250, 0);
  EXPECT_EQ(bar.GetPosition(), 24) << "no button, no drag: the position stays";
  EXPECT_EQ(SeenMessages().back(), kMsgMouseMove) << "but the move is told";

  // Held down off the thumb, every move presses again.
  SeenEvents().clear();
  Move(120);
  EXPECT_EQ(bar.GetPosition(), 11);
  EXPECT_EQ(SeenMessages(), (std::vector<uintptr_t>{kMsgLButtonDown, kMsgMouseMove}));
  // Losing the focus ends a drag.
  Press(120);
  ASSERT_EQ(bar.Dragging(), 1);
  Send(bar, kMsgKillFocus);
  EXPECT_EQ(bar.Dragging(), 0);
  EXPECT_EQ(bar.focused, 0);
}

// A quick drag outruns the bar: the pointer's last report on the bar may be
// well short of its end, and the next one lands off the bar, where the
// dialog takes the focus away. The thumb then goes where the pointer went.
TEST_F(ScrollBarTest, APointerThatLeavesWithTheButtonHeldTakesTheThumbWithIt) {
  const struct {
    const char* what;
    int32_t press;     // 195: 5 pixels into the thumb, a drag; 120: the track, held
    bool released;     // the button let go on the bar before the pointer left
    int32_t leftAtX;   // where the pointer is when the focus goes
    int32_t position;  // trunc((x - 5 - 100) / step) for a drag, trunc((x - 100) / step) held
  } cases[] = {
      {"a drag past the right end", 195, false, 700, 99},
      {"a drag past the left end", 195, false, 20, 0},
      {"a drag off the bar's top", 195, false, 250, 79},
      {"held on the track, past the right end", 120, false, 700, 99},
      {"let go first", 195, true, 700, 50},
  };
  MakeBar();
  for (const auto& c : cases) {
    bar.SetPosition(50);
    Press(c.press);
    Move(c.press + 1);
    if (c.released) Send(bar, kMsgLButtonUp, 0, PackPoint(c.press + 1, 305));
    bar.SetPosition(50);
    SeenEvents().clear();
    MouseX = c.leftAtX;
    MouseY = 200;
    Send(bar, kMsgKillFocus);
    EXPECT_EQ(bar.GetPosition(), c.position) << c.what;
    EXPECT_EQ(bar.Dragging(), 0) << c.what;
    if (c.released) {
      EXPECT_TRUE(SeenEvents().empty()) << c.what;
      continue;
    }
    ASSERT_EQ(SeenMessages(), std::vector<uintptr_t>{kMsgMouseMove}) << c.what << ": the owner reads the position";
    EXPECT_EQ(SeenEvents()[0].event.lParam, PackPoint(c.leftAtX, 200)) << c.what;
    // The next loss of the focus finds the button up: nothing moves.
    SeenEvents().clear();
    bar.SetPosition(50);
    Send(bar, kMsgKillFocus);
    EXPECT_EQ(bar.GetPosition(), 50) << c.what;
    EXPECT_TRUE(SeenEvents().empty()) << c.what;
  }
}

// The mouse tells a batch of its motions as one message: a quick drag let
// go at once reaches the bar as a press and a release somewhere else, with
// no move between. The thumb goes where the release is, told as a move
// while the drag still holds (the audio menu reads a volume only then);
// a release where the bar last heard the pointer changes nothing.
TEST_F(ScrollBarTest, AReleaseElsewhereThanTheLastMoveIsTheDragsLastPlace) {
  const struct {
    const char* what;
    int32_t press;      // 195: 5 pixels into the thumb, a drag; 120: the track, held
    int32_t moveTo;     // a move heard before the release, or 0 for none
    int32_t releaseAt;
    int32_t position;   // trunc((x - 5 - 100) / step) for a drag, trunc((x - 100) / step) held
    bool toldAsMove;
  } cases[] = {
      {"a drag let go at once", 195, 0, 250, 79, true},
      {"a drag past the right end", 195, 0, 700, 99, true},
      {"a drag moved, then let go further on", 195, 200, 250, 79, true},
      {"held on the track, let go further on", 120, 0, 160, 33, true},
      {"a click on the thumb", 195, 0, 195, 50, false},
      {"let go where the last move was", 195, 250, 250, 79, false},
  };
  MakeBar();
  for (const auto& c : cases) {
    bar.SetPosition(50);
    Press(c.press);
    if (c.moveTo) Move(c.moveTo);
    SeenEvents().clear();
    bool draggingWhenTold = false;
    OnSeen() = [&](const ChildEvent& e) {
      if (e.message == kMsgMouseMove) draggingWhenTold = bar.Dragging() == (c.press == 195 ? 1 : 0);
    };
    Send(bar, kMsgLButtonUp, 0, PackPoint(c.releaseAt, 305));
    OnSeen() = nullptr;
    EXPECT_EQ(bar.GetPosition(), c.position) << c.what;
    EXPECT_EQ(bar.Dragging(), 0) << c.what;
    const std::vector<uintptr_t> told =
        c.toldAsMove ? std::vector<uintptr_t>{kMsgMouseMove, kMsgLButtonUp} : std::vector<uintptr_t>{kMsgLButtonUp};
    EXPECT_EQ(SeenMessages(), told) << c.what;
    if (c.toldAsMove) EXPECT_TRUE(draggingWhenTold) << c.what << ": the drag still holds when the move is told";
  }
}

TEST_F(ScrollBarTest, TheThumbIsDrawnFromLayoutUnitsShownOrNot) {
  MakeBar();
  EXPECT_EQ(bar.shown, 0);
  EXPECT_EQ(DrawnAt(), std::make_pair(int64_t{191}, int64_t{300})) << "50 x 1.818 = 90.9";
  bar.SetPosition(0);
  EXPECT_EQ(DrawnAt(), std::make_pair(int64_t{100}, int64_t{300}));
  bar.SetPosition(99);
  EXPECT_EQ(DrawnAt(), std::make_pair(int64_t{280}, int64_t{300}));
  bar.SetPosition(50);
  bar.SetMax(40);
  EXPECT_EQ(DrawnAt(), std::make_pair(int64_t{-1}, int64_t{-1})) << "a position beyond the new maximum";
  Press(100);
  EXPECT_EQ(bar.GetPosition(), 0) << "a press chooses a valid one";
  EXPECT_EQ(DrawnAt(), std::make_pair(int64_t{100}, int64_t{300}));

  VyxScrollBar windowless;
  recording_render::ClearCalls();
  windowless.Draw();
  EXPECT_TRUE(ScreenBlits().empty());
}

// A script may place a bar at the last pixel of the int range: the thumb's
// place past it is not drawn (a sum in 32 bits wraps it to the far left).
TEST_F(ScrollBarTest, ABarAtTheEndOfTheIntRangeDrawsNoThumb) {
  thumb = Cache("bitmaps/test/t.bmp", Framed(16, 20, 0x808080));
  ASSERT_TRUE(bar.Create(sink, INT_MAX, 300, 100, 20, 16.0f, thumb));
  EXPECT_EQ(DrawnAt(), std::make_pair(int64_t{-1}, int64_t{-1}));
}

TEST_F(ScrollBarTest, TheThumbAtAnotherResolution) {
  UseScreen(1024, 768);
  thumb = Cache("bitmaps/test/t.bmp", Framed(26, 26, 0x808080));
  ASSERT_TRUE(bar.Create(sink, 128, 384, 256, 26, 26.0f, thumb));
  // 230 pixels over 99 steps: 116.2 pixels, 90.8 layout units, at 191 x 1.28.
  EXPECT_EQ(DrawnAt(), std::make_pair(int64_t{244}, int64_t{384}));
}

// Up and Down move the focus and Escape leaves the screen, as from every
// control; Left, Right and Enter stay with the bar.
TEST_F(ScrollBarTest, OnlyUpDownAndEscapeReachTheDialog) {
  MakeBar();
  bar.SetFocusSound(focus.c_str());
  const struct {
    uintptr_t key;
    intptr_t repeat;
    size_t notified;
  } keys[] = {{kKeyLeft, 1, 0}, {kKeyRight, 1, 0}, {kKeyEscape, 1, 1}, {kKeyReturn, 1, 0},
              {kKeyUp, 2, 2},   {kKeyDown, 1, 1},  {kKeyDown, 0, 0}};
  for (const auto& k : keys) {
    SeenEvents().clear();
    EXPECT_EQ(Send(bar, kMsgKeyDown, k.key, k.repeat), 0);
    EXPECT_EQ(SeenEvents().size(), k.notified) << k.key;
    for (const Seen& s : SeenEvents()) EXPECT_EQ(s.event.wParam, k.key);
    EXPECT_EQ(bar.GetPosition(), 50) << k.key;
  }
  Send(bar, kMsgSetFocus);
  EXPECT_EQ(bar.focused, 1);
  EXPECT_EQ(StartedInterfaceSounds(focus), 1);
}

TEST_F(ScrollBarTest, ABarWithoutAStepKeepsItsPosition) {
  const struct {
    const char* what;
    int32_t minimum, maximum, width, thumbWidth, position;
  } cases[] = {
      {"one position", 0, 1, 200, 20, 0},
      {"one position above 0", 5, 6, 200, 20, 5},
      {"no position", 0, 0, 200, 20, 50},
      {"an inverted range", 10, 5, 200, 20, 50},
      {"a track as wide as the thumb", 0, 100, 20, 20, 30},
      {"a track narrower than the thumb", 0, 100, 10, 20, 30},
  };
  for (const auto& c : cases) {
    VyxScrollBar degenerate;
    PictureSurface* picture = BitmapCache::Find("bitmaps/test/d.bmp");
    if (!picture) picture = Cache("bitmaps/test/d.bmp", Framed(20, 20, 0x808080));
    ASSERT_TRUE(degenerate.Create(sink, 100, 300, c.width, 20, static_cast<float>(c.thumbWidth), picture));
    degenerate.SetMax(c.maximum);
    degenerate.SetMin(c.minimum);
    degenerate.SetPosition(c.position);
    EXPECT_EQ(degenerate.Step(), 0.0f) << c.what;
    for (int32_t x : {100, 101, 150, 299, 400, 0}) {
      Send(degenerate, kMsgLButtonDown, kMouseLeft, PackPoint(x, 305));
      Send(degenerate, kMsgMouseMove, kMouseLeft, PackPoint(x + 37, 305));
      EXPECT_EQ(degenerate.GetPosition(), c.position) << c.what << " at " << x;
    }
  }
}

TEST_F(ScrollBarTest, TheWidestRangeStaysInsideItsEnds) {
  MakeBar();
  bar.SetMax(INT32_MAX);
  bar.SetMin(INT32_MIN);
  EXPECT_GT(bar.Step(), 0.0f);
  Press(299);
  EXPECT_EQ(bar.GetPosition(), INT32_MAX - 1);
  Press(100);
  EXPECT_EQ(bar.GetPosition(), INT32_MIN);
}

}  // namespace
