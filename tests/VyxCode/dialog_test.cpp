// The toolkit dialog: the modal loop and its results, the focus moved by the
// arrow keys and the mouse over usable children, the silent first focus, the
// caption, and one pass of the screen in its order. The children are small
// test controls that forward their messages as the toolkit's controls do.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Common/DataMgr/ResourcePaks.h"
#include "TestControl.h"
#include "ToolkitFixture.h"
#include "VyxCode/CursorSet.h"
#include "VyxCode/RenderSurfaces.h"
#include "VyxCode/VyxDialog.h"
#include "VyxCode/VyxInterface/PictureList.h"
#include "platform/events.h"
#include "tests/core/sound/SoundTestSupport.h"

namespace {

using namespace platform;
using namespace toolkit_test;


// The passes of the last modal run.
int gPasses = 0;

// A dialog that ends itself after a number of passes, so that no test can
// hang on a loop that does not end; it counts its passes in gPasses.
template <typename Base>
class Bounded : public Base {
 public:
  Bounded() : Base(nullptr, nullptr) {}
  void OnFrame(int32_t background, int32_t flip, int32_t drawCursor) override {
    Base::OnFrame(background, flip, drawCursor);
    if (++gPasses >= 50) Base::ended = 1;
  }
};

class DialogTest : public soundtest::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    WriteSettings("");
    Start();
    UseScreen(800, 600);
    ASSERT_TRUE(VyxDialog::RegisterClass());
    parent = MakeTestParent();
    ASSERT_NE(parent, nullptr);
  }
  void TearDown() override {
    CloseAllResources();
    dialog.reset();
    controls.clear();
    DestroyWindow(parent);
    Message m;
    while (PeekMessage(&m, true)) {
    }
    ResetToolkit();
    SoundTest::TearDown();
  }

  template <typename D = VyxDialog>
  D& MakeDialog(int32_t x = 0, int32_t y = 0, int32_t width = 800, int32_t height = 600) {
    auto* d = new Bounded<D>;
    dialog.reset(d);
    EXPECT_TRUE(d->Create(parent, x, y, width, height));
    return *d;
  }
  // A control added to the dialog, in a row across the screen.
  TestControl& AddControl(int32_t kind = kKindOther, int32_t enabled = 1) {
    auto control = std::make_unique<TestControl>(kind);
    const int32_t n = static_cast<int32_t>(controls.size());
    EXPECT_TRUE(control->Make(parent, 100 + 150 * n, 200, 100, 40));
    control->Enable(enabled);
    dialog->AddChild(control.get());
    controls.push_back(std::move(control));
    return *controls.back();
  }
  // The child that has the focus flag (-1: none; -2: more than one).
  int Focused() const {
    int found = -1;
    for (size_t i = 0; i < controls.size(); ++i)
      if (controls[i]->focused) found = found == -1 ? int(i) : -2;
    return found;
  }
  // A key or mouse message as a control gets it: forwarded to the dialog at once.
  static void Send(TestControl& control, uint32_t message, uintptr_t wParam = 0) {
    SendMessage(control.Handle(), message, wParam, 0);
  }
  static void Post(TestControl& control, uint32_t message, uintptr_t wParam = 0) {
    PostMessage(control.Handle(), message, wParam, 0);
  }
  // A dialog opened as RunModal opens it, without its loop.
  void Open() {
    dialog->modal = 1;
    dialog->ShowChildren();
  }

  WindowHandle parent = nullptr;
  std::unique_ptr<VyxDialog> dialog;
  std::vector<std::unique_ptr<TestControl>> controls;
};

TEST_F(DialogTest, RunModalWithoutAWindowReturnsMinusOneAndShowsNothing) {
  Bounded<VyxDialog> windowless;
  gPasses = 0;
  EXPECT_EQ(windowless.RunModal(0), -1);
  EXPECT_EQ(windowless.shown, 0);
  EXPECT_EQ(gPasses, 0);
  EXPECT_EQ(recording_render::CountOf("gfxFlip"), 0u);
}

TEST_F(DialogTest, CreateOnceAtSizeZeroUntilShown) {
  VyxDialog& d = MakeDialog(100, 50, 600, 500);
  EXPECT_EQ(GetClassName(d.Handle()), kDialogClass);
  EXPECT_EQ(GetWindowTitle(d.Handle()), kDialogClass);
  EXPECT_EQ(GetParent(d.Handle()), parent);
  WindowRect rect;
  ASSERT_TRUE(GetWindowRect(d.Handle(), &rect));
  EXPECT_EQ(rect.right - rect.left, 0);
  EXPECT_FALSE(d.Create(parent, 0, 0, 10, 10)) << "a second window";
  HintBox::Show(true);
  d.Show(1);
  ASSERT_TRUE(GetWindowRect(d.Handle(), &rect));
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.bottom, 550);
  EXPECT_FALSE(HintBox::Visible()) << "showing a dialog hides the hint";
}

TEST_F(DialogTest, EscapeEndsWithMinusOne) {
  for (int source = 0; source < 3; ++source) {
    VyxDialog& d = source == 2 ? static_cast<VyxDialog&>(MakeDialog<ButtonDialog>()) : MakeDialog();
    controls.clear();
    TestControl& button = AddControl(kKindPushButton);
    AddControl();
    SetFocus(parent);
    if (source == 1)
      PostMessage(d.Handle(), kMsgKeyDown, kKeyEscape, 0);  // the dialog window itself
    else
      Post(button, kMsgKeyDown, kKeyEscape);
    gPasses = 0;
    EXPECT_EQ(d.RunModal(kNoBackground), -1) << source;
    EXPECT_EQ(gPasses, 1) << "ended in the first pass";
    EXPECT_EQ(d.modal, 0);
    EXPECT_EQ(d.shown, 0);
    for (auto& c : controls) EXPECT_EQ(c->shown, 0) << "children hidden again";
    EXPECT_EQ(GetFocus(), parent) << "the focus goes back";
    EXPECT_EQ(GetCapture(), parent) << "the capture is the parent's and stays";
    EXPECT_EQ(recording_render::CountOf("gfxFlip"), 1u);
    recording_render::ClearCalls();
  }
}

TEST_F(DialogTest, ButtonDialogEndsOnAPushButtonOrEnterReleased) {
  const struct {
    const char* what;
    bool buttonDialog;
    int child;
    uint32_t message;
    uintptr_t key;
    int32_t result;
  } cases[] = {
      {"push button released", true, 1, kMsgLButtonUp, 0, 1},
      {"static released", true, 0, kMsgLButtonUp, 0, -1},
      {"other released", true, 2, kMsgLButtonUp, 0, -1},
      {"push button pressed", true, 1, kMsgLButtonDown, 0, -1},
      {"Enter released on any element", true, 2, kMsgKeyUp, kKeyReturn, 2},
      {"Enter released on a static", true, 0, kMsgKeyUp, kKeyReturn, 0},
      {"another key released", true, 2, kMsgKeyUp, 'A', -1},
      {"Enter pressed", true, 2, kMsgKeyDown, kKeyReturn, -1},
      {"a plain dialog ignores buttons", false, 1, kMsgLButtonUp, 0, -1},
  };
  for (const auto& c : cases) {
    controls.clear();
    VyxDialog& d = c.buttonDialog ? static_cast<VyxDialog&>(MakeDialog<ButtonDialog>()) : MakeDialog();
    AddControl(kKindStatic);
    AddControl(kKindPushButton);
    AddControl(kKindOther);
    Post(*controls[c.child], c.message, c.key);
    Post(*controls[0], kMsgKeyDown, kKeyEscape);  // ends the dialog when the first did not
    gPasses = 0;
    EXPECT_EQ(d.RunModal(kNoBackground), c.result) << c.what;
    EXPECT_EQ(gPasses, 1) << c.what;
  }
}

TEST_F(DialogTest, ArrowKeysSkipADisabledMiddleChildAndWrap) {
  MakeDialog();
  TestControl& first = AddControl();
  AddControl(kKindOther, 0);
  TestControl& third = AddControl();
  Open();
  ASSERT_EQ(Focused(), 0);
  const struct {
    int from;
    uintptr_t key;
    int to;
  } steps[] = {{0, kKeyDown, 2}, {2, kKeyDown, 0}, {0, kKeyUp, 2}, {2, kKeyUp, 0}, {0, 'A', 0}};
  for (const auto& s : steps) {
    Send(*controls[s.from], kMsgKeyDown, s.key);
    EXPECT_EQ(Focused(), s.to) << s.from << " key " << s.key;
    EXPECT_EQ(GetFocus(), controls[s.to]->Handle());
  }
  EXPECT_EQ(controls[1]->Count(kMsgSetFocus), 0u) << "the disabled child never got the focus";
  (void)first;
  (void)third;
}

TEST_F(DialogTest, ArrowsComeBackToTheOnlyUsableChild) {
  MakeDialog();
  AddControl();
  AddControl(kKindOther, 0);
  Open();
  controls[0]->received.clear();
  Send(*controls[0], kMsgKeyDown, kKeyDown);
  EXPECT_EQ(Focused(), 0) << "lost and given back";
  EXPECT_EQ(controls[0]->received, (std::vector<uint32_t>{kMsgKeyDown, kMsgKillFocus, kMsgSetFocus}));
}

TEST_F(DialogTest, ASingleChildKeepsItsFocus) {
  MakeDialog();
  TestControl& only = AddControl();
  Open();
  ASSERT_EQ(Focused(), 0);
  only.received.clear();
  for (uint32_t m : {kMsgKeyDown, kMsgMouseMove, kMsgLButtonDown, kMsgLButtonUp}) Send(only, m, kKeyDown);
  Send(only, kMsgKeyDown, kKeyUp);
  EXPECT_EQ(only.Count(kMsgSetFocus) + only.Count(kMsgKillFocus), 0u);
  SendMessage(dialog->Handle(), kMsgMouseMove, 0, 0);
  EXPECT_EQ(only.Count(kMsgKillFocus), 0u) << "the mouse over the dialog leaves a single child alone";
  EXPECT_EQ(Focused(), 0);
}

TEST_F(DialogTest, TheMouseGivesAnElementTheFocus) {
  MakeDialog();
  AddControl();
  AddControl();
  AddControl();
  Open();
  for (int to : {2, 1, 1, 0}) {
    Send(*controls[to], kMsgMouseMove);
    EXPECT_EQ(Focused(), to);
  }
  Send(*controls[2], kMsgLButtonDown);
  EXPECT_EQ(Focused(), 2);
  // A disabled element under the mouse passes the focus on to the next usable one.
  controls[0]->Enable(0);
  Send(*controls[1], kMsgLButtonUp);
  EXPECT_EQ(Focused(), 1);
  controls[1]->Enable(0);
  Send(*controls[1], kMsgMouseMove);
  EXPECT_EQ(Focused(), 2);
}

TEST_F(DialogTest, ChildEventsAreIgnoredUnlessModal) {
  VyxDialog& d = MakeDialog();
  AddControl();
  AddControl();
  d.ShowChildren();
  Send(*controls[0], kMsgKeyDown, kKeyEscape);
  Send(*controls[0], kMsgKeyDown, kKeyDown);
  EXPECT_EQ(d.ended, 0);
  EXPECT_EQ(Focused(), 0);
  // A child index that no child has is ignored too.
  d.modal = 1;
  const ChildEvent escape{nullptr, kMsgKeyDown, kKeyEscape, 0};
  SendMessage(d.Handle(), kMsgChildEvent, 7, reinterpret_cast<intptr_t>(&escape));
  SendMessage(d.Handle(), kMsgChildEvent, 0, 0);
  EXPECT_EQ(d.ended, 0);
  SendMessage(d.Handle(), kMsgChildEvent, 1, reinterpret_cast<intptr_t>(&escape));
  EXPECT_EQ(d.ended, 1);
}

TEST_F(DialogTest, ShowChildrenNumbersShowsAndSkipsADisabledFirstChild) {
  MakeDialog();
  AddControl(kKindOther, 0);
  AddControl();
  AddControl();
  for (auto& c : controls) c->index = 99;
  Open();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(controls[i]->index, i);
    EXPECT_EQ(controls[i]->shown, 1);
  }
  EXPECT_EQ(Focused(), 1);
  EXPECT_EQ(controls[0]->Count(kMsgKillFocus), 1u);
  EXPECT_EQ(controls[2]->Count(kMsgKillFocus), 1u);
  WindowRect rect;
  ASSERT_TRUE(GetWindowRect(controls[2]->Handle(), &rect));
  EXPECT_EQ(rect.left, 400);
  EXPECT_EQ(rect.top, 200);
  dialog->HideChildren();
  for (auto& c : controls) EXPECT_EQ(c->shown, 0);
}

TEST_F(DialogTest, OpeningIsSilentAndMovingTheFocusIsNot) {
  const std::string a = WriteSound("a.wav", 2000), b = WriteSound("b.wav", 2000);
  VyxDialog& d = MakeDialog();
  AddControl().SetFocusSound(a.c_str());
  AddControl().SetFocusSound(b.c_str());
  Post(*controls[0], kMsgKeyDown, kKeyDown);
  Post(*controls[1], kMsgKeyDown, kKeyEscape);
  gPasses = 0;
  EXPECT_EQ(d.RunModal(kNoBackground), -1);
  EXPECT_EQ(gPasses, 1);
  EXPECT_EQ(StartedInterfaceSounds(a), 0) << "the first focused element is silent";
  EXPECT_EQ(StartedInterfaceSounds(b), 1);
  EXPECT_EQ(controls[0]->playFocus, 1) << "the skip was used up";
}

// A key held down repeats, each repeat marked as down before. One whose
// press came before a menu opened (the Escape that skipped a film or left
// the menu before) does not act in it until it is pressed anew; the repeats
// of a key pressed in the menu do. A plain dialog (the map screen's kind,
// whose held arrows turn the camera) takes them all.
TEST_F(DialogTest, AKeyHeldFromBeforeAMenuActsOnlyOncePressedAnew) {
  constexpr intptr_t kPress = 1, kRepeat = kKeyWasDown | 1, kRelease = kKeyWasDown | kKeyGoingUp | 1;
  struct Key {
    int control;  // the one that has the focus by then
    uint32_t message;
    uintptr_t key;
    intptr_t data;
  };
  const struct {
    const char* what;
    std::vector<Key> keys;
    int reached;  // the furthest control the focus came to
    int passes;       // 50: the dialog did not end
    bool menu = true;
  } cases[] = {
      {"Escape held from before", {{0, kMsgKeyDown, kKeyEscape, kRepeat}}, 0, 50},
      {"Escape pressed", {{0, kMsgKeyDown, kKeyEscape, kPress}}, 0, 1},
      {"Escape held from before, let go and pressed",
       {{0, kMsgKeyDown, kKeyEscape, kRepeat}, {0, kMsgKeyUp, kKeyEscape, kRelease}, {0, kMsgKeyDown, kKeyEscape, kPress}},
       0, 1},
      {"Down held from before", {{0, kMsgKeyDown, kKeyDown, kRepeat}, {0, kMsgKeyDown, kKeyDown, kRepeat}}, 0, 50},
      {"Down pressed and held", {{0, kMsgKeyDown, kKeyDown, kPress}, {1, kMsgKeyDown, kKeyDown, kRepeat}}, 2, 50},
      {"Down held from before, let go and pressed",
       {{0, kMsgKeyDown, kKeyDown, kRepeat}, {0, kMsgKeyUp, kKeyDown, kRelease}, {0, kMsgKeyDown, kKeyDown, kPress}},
       1, 50},
      {"Down held from before on a plain dialog", {{0, kMsgKeyDown, kKeyDown, kRepeat}}, 1, 50, false},
      {"Escape held from before on a plain dialog", {{0, kMsgKeyDown, kKeyEscape, kRepeat}}, 0, 1, false},
  };
  for (const auto& c : cases) {
    controls.clear();
    VyxDialog& d = c.menu ? static_cast<VyxDialog&>(MakeDialog<ButtonDialog>()) : MakeDialog();
    for (int i = 0; i < 3; ++i) AddControl();
    for (const Key& k : c.keys) PostMessage(controls[k.control]->Handle(), k.message, k.key, k.data);
    gPasses = 0;
    EXPECT_EQ(d.RunModal(kNoBackground), -1) << c.what;
    EXPECT_EQ(gPasses, c.passes) << c.what;
    int reached = -1;
    for (int i = 0; i < 3; ++i)
      if (controls[i]->Count(kMsgSetFocus) > 0) reached = i;
    EXPECT_EQ(reached, c.reached) << c.what;
  }
}

// A menu opens without what was typed before it: an Escape pressed on the
// screen before (a loading screen, which reads no input) waits in the queue
// and would leave the menu unseen. What a program posts stays, and a plain
// dialog, whose held keys act, takes the typed keys too.
TEST_F(DialogTest, AMenuOpensWithoutTheKeysTypedBeforeIt) {
  constexpr int kEscapeScancode = 41;  // the window system's (SDL2's) scancode of Escape
  const struct {
    const char* what;
    bool typed;  // through the pump, as the keyboard gives it; else posted
    bool menu;
    int passes;  // 50: the dialog did not end
  } cases[] = {
      {"Escape typed before a menu", true, true, 50},
      {"Escape typed before a plain dialog", true, false, 1},
      {"Escape posted before a menu", false, true, 1},
  };
  for (const auto& c : cases) {
    controls.clear();
    VyxDialog& d = c.menu ? static_cast<VyxDialog&>(MakeDialog<ButtonDialog>()) : MakeDialog();
    AddControl();
    SetFocus(controls[0]->Handle());
    InputEvent escape;
    escape.scancode = kEscapeScancode;
    if (c.typed)
      DeliverInput(parent, escape);
    else
      Post(*controls[0], kMsgKeyDown, kKeyEscape);
    gPasses = 0;
    EXPECT_EQ(d.RunModal(kNoBackground), -1) << c.what;
    EXPECT_EQ(gPasses, c.passes) << c.what;
    escape.kind = InputKind::kKeyUp;
    DeliverInput(parent, escape);
    Message m;
    while (PeekMessage(&m, true)) {
    }
  }
}

TEST_F(DialogTest, KeysOnTheDialogFocusTheFirstEnabledChild) {
  VyxDialog& d = MakeDialog();
  AddControl(kKindOther, 0);
  AddControl();
  AddControl();
  SetFocus(d.Handle());
  for (uintptr_t key : {kKeyDown, kKeyUp}) {
    SetFocus(d.Handle());
    for (auto& c : controls) c->received.clear();
    SendMessage(d.Handle(), kMsgKeyDown, key, 0);
    EXPECT_EQ(Focused(), 1) << key;
    EXPECT_EQ(controls[0]->Count(kMsgKillFocus), 1u);
    EXPECT_EQ(controls[2]->Count(kMsgKillFocus), 1u);
  }
  SendMessage(d.Handle(), kMsgKeyDown, 'A', 0);
  EXPECT_EQ(d.ended, 0);
  SendMessage(d.Handle(), kMsgKeyDown, kKeyEscape, 0);
  EXPECT_EQ(d.ended, 1);
}

// A release over the dialog's own area counts as a move there: the mouse
// reports a motion read with a release as the release alone.
TEST_F(DialogTest, TheMouseOverTheDialogHidesTheHintAndTakesTheFocus) {
  VyxDialog& d = MakeDialog();
  AddControl();
  AddControl();
  Open();
  for (uint32_t message : {kMsgMouseMove, kMsgLButtonUp}) {
    Send(*controls[1], kMsgMouseMove);
    ASSERT_EQ(Focused(), 1);
    HintBox::Show(true);
    SendMessage(d.Handle(), message, 0, PackPoint(5, 5));
    EXPECT_FALSE(HintBox::Visible()) << message;
    EXPECT_EQ(Focused(), -1) << message;
    EXPECT_EQ(GetFocus(), d.Handle()) << message;
  }
  d.modal = 0;
  Send(*controls[0], kMsgMouseMove);
  SetFocus(controls[0]->Handle());
  HintBox::Show(true);
  SendMessage(d.Handle(), kMsgMouseMove, 0, 0);
  EXPECT_FALSE(HintBox::Visible()) << "hidden even when not modal";
  EXPECT_EQ(Focused(), 0) << "the focus stays while not modal";
}

TEST_F(DialogTest, AddChildTakesTheWindowInAndPlacesItRelatively) {
  VyxDialog& d = MakeDialog(100, 100, 400, 300);
  TestControl& c = AddControl();  // at 100, 200 on the screen
  EXPECT_EQ(GetParent(c.Handle()), d.Handle());
  EXPECT_EQ(c.ParentHandle(), d.Handle());
  EXPECT_EQ(c.placement.left, 0);
  EXPECT_EQ(c.placement.top, 100);
  EXPECT_EQ(c.placement.right, 100) << "the size stays";
  d.AddChild(nullptr);
  EXPECT_EQ(d.ChildCount(), 1u);
  EXPECT_EQ(d.Child(0), &c);
  EXPECT_EQ(d.Child(1), nullptr);
  d.RemoveAllChildren();
  EXPECT_EQ(d.ChildCount(), 0u);
  EXPECT_TRUE(IsWindow(c.Handle())) << "the element is not the dialog's";
}

TEST_F(DialogTest, DestroyingTheWindowPostsQuit) {
  VyxDialog& d = MakeDialog();
  DestroyWindow(d.Handle());
  Message m;
  bool quit = false;
  while (PeekMessage(&m, true)) quit |= m.message == kMsgQuit;
  EXPECT_TRUE(quit);
}

// The caption's measure: the hint font's extent of the text.
int32_t CourierWidth(const std::string& text) {
  ActiveSurfaceDC dc;
  HFONT font = CreateDeciPointFont(dc.Get(), "Courier", 100, 0, 0, true);
  SelectObject(dc.Get(), font);
  SIZE size{};
  GetTextExtentPoint32(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc.Get(), static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)));
  DeleteObject(font);
  return size.cx;
}

TEST_F(DialogTest, TheCaptionEndsAtTheRightEdge) {
  VyxDialog& d = MakeDialog();
  const std::string title = "Главное меню";
  d.SetCaption(title.c_str());
  EXPECT_EQ(d.Caption(), title);
  EXPECT_EQ(d.captionX, 800 - CourierWidth(title));
  EXPECT_EQ(d.captionY, 0);

  const std::string wide(200, 'W');
  d.SetCaption(wide.c_str());
  EXPECT_LT(d.captionX, 0) << "a caption wider than the screen starts left of it";
  EXPECT_EQ(d.captionX, 800 - CourierWidth(wide));

  recording_render::SetResult("GetDC", kSurfaceInvalid);
  d.SetCaption("other");
  EXPECT_EQ(d.Caption(), wide) << "nothing changes without a drawing context";
}

TEST_F(DialogTest, TheCaptionIsDrawnInItsColourWhenShown) {
  VyxDialog& d = MakeDialog();
  d.SetCaption("Настройки");
  const auto captionPixels = [&] {
    Screen().Fill(0);
    d.OnFrame(kNoBackground, 0, 0);
    int n = 0;
    const Surface& s = Screen();
    for (int y = 0; y < 30; ++y)
      for (int x = d.captionX; x < 800; ++x) n += s.PixelAt(x, y) == MakePixel(255, 221, 255);
    return n;
  };
  EXPECT_EQ(captionPixels(), 0) << "the caption flag is clear";
  d.captionShown = 1;
  EXPECT_GT(captionPixels(), 5);
  EXPECT_LE(DrawnBounds().right, 800);

  // Drawn in the font it was measured in: its ink starts at the caption's
  // place and ends before the right edge instead of running past it.
  int left = 800, right = -1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 800; ++x)
      if (Screen().PixelAt(x, y) != 0) left = std::min(left, x), right = std::max(right, x);
  EXPECT_GE(left, d.captionX);
  EXPECT_LT(right, 799) << "the caption's last letter is whole";
}

TEST_F(DialogTest, OnePassDrawsInItsOrder) {
  // The cursor table and pictures for the cursor set.
  std::filesystem::create_directories(folder + "/scripts/interface");
  {
    std::ofstream table(folder + "/scripts/interface/cursors.txt", std::ios::binary);
    table << "type\tx\ty\tbitmap\r\n";
    for (int i = 0; i < 5; ++i) table << "CT\t-20\t-20\tbitmaps/cursors/c.bmp\r\n";
  }
  PictureSurface* cursor = Cache("bitmaps/cursors/c.bmp", Framed(40, 40, 0xFFFFFF));
  PictureSurface* back = Cache("bitmaps/back.bmp", Framed(800, 600, 0x203040));
  PictureSurface* own = Cache("bitmaps/own.bmp", Framed(200, 100, 0x405060));
  PictureSurface* mark = Cache("bitmaps/mark.bmp", Framed(10, 10, 0xFF0000));
  CursorSet cursors;
  cursors.Load();
  ScreenSurface snapshot;
  ASSERT_TRUE(snapshot.Create(800, 600, true));
  snapshot.SetEnabled(1);
  PictureList list;
  list.Add({0, 0, 0, "bitmaps/back.bmp"});
  list.Add({300, 250, 1, "bitmaps/own.bmp"});

  auto d = std::make_unique<Bounded<ButtonDialog>>();
  d->cursorSet = &cursors;
  d->screenSurface = &snapshot;
  ASSERT_TRUE(d->Create(parent, 0, 0, 800, 600));
  dialog.reset(d.release());
  AddControl().picture = mark;
  AddControl().picture = mark;
  dialog->pictureList = &list;
  dialog->ownPicture = 1;
  dialog->captionShown = 1;
  dialog->SetCaption("Меню");
  HintBox::CreateFont();
  HintBox::SetText("Подсказка");
  HintBox::Show(true);
  MouseX = 400;
  MouseY = 300;

  // Each call onto the active surface, named by what it draws.
  const auto pass = [&](int32_t background, int32_t flip, int32_t drawCursor) {
    recording_render::ClearCalls();
    dialog->OnFrame(background, flip, drawCursor);
    // A copy: asking for the active surface is itself recorded and would
    // grow the list under the loop.
    const std::vector<Call> calls = recording_render::Calls();
    const RenderSurface* active = gfxGetActiveSurf();
    std::vector<std::string> names;
    for (const Call& c : calls) {
      if (c.name == "gfxFlip") names.push_back("flip");
      if (c.name == "GetDC" && c.surface == active) names.push_back("dc");
      if (c.name != "BltFast" || c.surface != active) continue;
      const RenderSurface* s = c.source;
      names.push_back(s == snapshot.Surface() ? "snapshot"
                      : s == back->Surface()  ? "back"
                      : s == own->Surface()   ? "own"
                      : s == mark->Surface()  ? "child"
                      : s == cursor->Surface() ? "cursor"
                                               : "?");
    }
    return names;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(pass(0, 1, 1), (Names{"snapshot", "back", "own", "dc", "child", "child", "dc", "cursor", "flip"}));
  EXPECT_EQ(pass(kNoBackground, 0, 0), (Names{"snapshot", "own", "dc", "child", "child", "dc"}));
  const Call* drawn = ScreenBlits().back();
  EXPECT_EQ(drawn->source, mark->Surface());
  pass(0, 1, 1);
  EXPECT_EQ(recording_render::LastCall("BltFast")->ints, (std::vector<int64_t>{380, 280, 17})) << "the cursor last";
}

}  // namespace
