// The controls and the dialogs' keys on the window tree, without a display:
// the tests send the messages the event pump would.
#include <gtest/gtest.h>

#include <vector>

#include "patcher/Controls.h"
#include "patcher/PatchWindow.h"
#include "platform/messages.h"
#include "platform/virtual_keys.h"

namespace {

using namespace patcher;
using platform::WindowHandle;

// Sends messages to the patcher's controls and to its dialog key handling, then checks their state
// and the commands they report. The controls are children of a root window whose procedure,
// RecordCommands, appends the first parameter of each kMsgCommand to gCommands. Send goes straight
// to a control's window, while Key goes through IsDialogMessage, so tabbing, Enter and Escape are
// tested apart from the controls' own keys. SetUp empties gCommands for each test, and a test
// clears it again where it wants to see only the commands of its next steps.
std::vector<uintptr_t> gCommands;

// The recorded value packs the control's id with its notification code, so it compares directly
// with CommandOf(id, code). Commands too are passed on to the default procedure.
intptr_t RecordCommands(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == kMsgCommand) gCommands.push_back(first);
  return platform::DefaultWindowProcedure(window, message, first, second);
}

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TearDown unregisters only CommandProbe, so this must also succeed when an earlier test in
    // the same process has already registered the control class.
    ASSERT_TRUE(RegisterControlClass());
    ASSERT_TRUE(platform::RegisterWindowClass({"CommandProbe", 0, RecordCommands}));
    root_ = platform::CreateWindow("CommandProbe", "dialog", platform::kWindowVisible, 0, 0, 400, 300, nullptr);
    gCommands.clear();
  }
  // Focus and capture outlast a test, so they are dropped before the windows go. The root is
  // destroyed before its class is unregistered, and controls_ is freed with the fixture only after
  // this has run.
  void TearDown() override {
    platform::SetFocus(nullptr);
    platform::ReleaseCapture();
    platform::DestroyWindow(root_);
    platform::UnregisterWindowClass("CommandProbe");
  }
  // A control of the template, as the dialog's loop makes it.
  template <typename T = Control>
  T* Make(ControlKind kind, int id, const char* text, platform::RECT r, uint32_t flags = kTabStop) {
    // The template's own position and size stay 0, because the window below is created directly
    // from the pixel rectangle.
    const ControlTemplate t{kind, id, text, 0, 0, 0, 0, flags};
    // The control is stored first because its address is passed to CreateWindow. Growing the
    // vector moves only the owning pointers, so addresses handed out earlier stay valid.
    controls_.push_back(MakeControl(t));
    WindowHandle w = platform::CreateWindow(kControlClass, text, platform::kWindowChild | platform::kWindowVisible,
                                            r.left, r.top, r.right - r.left, r.bottom - r.top, root_,
                                            reinterpret_cast<intptr_t>(controls_.back().get()));
    EXPECT_NE(w, nullptr);
    // The result is null when the kind does not produce a T. The fixture keeps ownership, so tests
    // must not delete it.
    return dynamic_cast<T*>(controls_.back().get());
  }
  static void Send(Control* c, uint32_t message, uintptr_t first = 0, intptr_t second = 0) {
    platform::SendMessage(c->Window(), message, first, second);
  }
  // Aims the key at the focused window, or at the root when nothing has the focus, and returns
  // whether IsDialogMessage took it as the dialog's own.
  bool Key(uint32_t key, uint32_t message = platform::kMsgKeyDown, intptr_t data = 0) {
    platform::Message m;
    m.window = platform::GetFocus() ? platform::GetFocus() : root_;
    m.message = message;
    m.first = key;
    m.second = data;
    return IsDialogMessage(root_, m);
  }

  WindowHandle root_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;
};

TEST_F(ControlsTest, TheProgressBarKeepsItsPositionInsideItsRange) {
  auto* bar = Make<ProgressBarControl>(ControlKind::kProgressBar, kProgressBarId, "", {0, 0, 200, 20}, kSmooth);
  // The range travels in one value, the low end in the lower 16 bits and the high end in the upper
  // 16.
  Send(bar, kMsgProgressSetRange, 0, 0 | (10000 << 16));
  EXPECT_EQ(bar->Low(), 0);
  EXPECT_EQ(bar->High(), 10000);
  // Each row continues from the position the row before left: setting the step moves nothing, then
  // 7 becomes 1007 and 2007. From 9500 a step would reach 10500 and is held at 10000, and -5 has
  // to be read back as signed to end at 0.
  struct Step {
    uint32_t message;
    uintptr_t value;
    int position;
  } steps[] = {
      {kMsgProgressSetPos, 7, 7},         {kMsgProgressSetStep, 1000, 7}, {kMsgProgressStepIt, 0, 1007},
      {kMsgProgressStepIt, 0, 2007},      {kMsgProgressSetPos, 9500, 9500}, {kMsgProgressStepIt, 0, 10000},
      {kMsgProgressStepIt, 0, 10000},  // the smooth bar stays at its end
      {kMsgProgressSetPos, 20000, 10000}, {kMsgProgressSetPos, static_cast<uintptr_t>(-5), 0},
  };
  for (const Step& s : steps) {
    Send(bar, s.message, s.value);
    EXPECT_EQ(bar->Position(), s.position) << s.message << " " << s.value;
  }
}

TEST_F(ControlsTest, AButtonClicksWhenReleasedOverItselfOrOnSpace) {
  Control* button = Make(ControlKind::kButton, kNextButtonId, "Далее", {10, 10, 90, 35});
  Send(button, platform::kMsgLButtonDown, platform::kMouseLeft, platform::PackPoint(5, 5));
  EXPECT_EQ(platform::GetFocus(), button->Window());
  // With the capture, the button also receives a release that happens outside its window, which it
  // needs to cancel the press.
  EXPECT_EQ(platform::GetCapture(), button->Window());
  Send(button, platform::kMsgLButtonUp, 0, platform::PackPoint(6, 6));
  EXPECT_EQ(gCommands, (std::vector<uintptr_t>{CommandOf(kNextButtonId, kButtonClicked)}));
  EXPECT_EQ(platform::GetCapture(), nullptr);

  // Pressed, then released away from it: no click.
  gCommands.clear();
  Send(button, platform::kMsgLButtonDown, platform::kMouseLeft, platform::PackPoint(5, 5));
  // Points are relative to the button, which is 80 pixels wide, so x = 200 lies well outside it.
  Send(button, platform::kMsgMouseMove, platform::kMouseLeft, platform::PackPoint(200, 5));
  Send(button, platform::kMsgLButtonUp, 0, platform::PackPoint(200, 5));
  EXPECT_TRUE(gCommands.empty());

  Send(button, platform::kMsgKeyDown, platform::kVkSpace);
  // Pressing Space only arms the button; the command comes with the release, as it does with the
  // mouse.
  EXPECT_TRUE(gCommands.empty());
  Send(button, platform::kMsgKeyUp, platform::kVkSpace);
  EXPECT_EQ(gCommands.size(), 1u);
}

TEST_F(ControlsTest, TheEditOnlyShowsWhatTheProgramSets) {
  Control* edit = Make(ControlKind::kEdit, kFolderEditId, "", {0, 0, 200, 20}, kTabStop | kShowTail);
  SetWindowText(edit->Window(), "/games/ardelon");
  // Characters and Backspace go directly to the edit's window, past the dialog's key handling, so
  // it is the control itself that ignores them. The cast keeps the character code from turning
  // negative.
  for (char c : std::string("typed")) Send(edit, platform::kMsgChar, static_cast<unsigned char>(c));
  Send(edit, platform::kMsgKeyDown, platform::kVkBack);
  EXPECT_EQ(ControlText(edit->Window()), "/games/ardelon");
  EXPECT_TRUE(gCommands.empty());
}

TEST_F(ControlsTest, EscapeEnterAndTabAreTheDialogs) {
  // Tab follows the order in which the controls are made: edit, browse, next. The label between
  // them has no kTabStop flag and is passed over.
  Control* edit = Make(ControlKind::kEdit, kFolderEditId, "", {0, 0, 100, 20});
  Make(ControlKind::kStatic, kNoId, "label", {0, 30, 100, 40}, 0);  // not a tab stop
  Control* browse = Make(ControlKind::kButton, kBrowseButtonId, "...", {110, 0, 130, 20});
  Control* next = Make(ControlKind::kButton, kNextButtonId, "Далее", {0, 50, 80, 70});
  platform::SetFocus(edit->Window());

  EXPECT_TRUE(Key(platform::kVkEscape));
  EXPECT_TRUE(Key(platform::kVkReturn));  // the focus is on no button: OK
  EXPECT_EQ(gCommands, (std::vector<uintptr_t>{CommandOf(kIdCancel, kButtonClicked), CommandOf(kIdOk, kButtonClicked)}));

  EXPECT_TRUE(Key(platform::kVkTab));
  EXPECT_EQ(platform::GetFocus(), browse->Window());
  EXPECT_TRUE(Key(platform::kVkTab));
  EXPECT_EQ(platform::GetFocus(), next->Window());
  gCommands.clear();
  EXPECT_TRUE(Key(platform::kVkReturn));  // the focused button's own command
  EXPECT_EQ(gCommands, (std::vector<uintptr_t>{CommandOf(kNextButtonId, kButtonClicked)}));
  EXPECT_TRUE(Key(platform::kVkTab));
  EXPECT_EQ(platform::GetFocus(), edit->Window());  // round again

  // Shift is not taken as a dialog key, yet it has to be noted, since the Tab message that follows
  // carries no sign of it. Going backwards from the edit, the first stop, wraps round to the last.
  EXPECT_FALSE(Key(platform::kVkShift));
  EXPECT_TRUE(Key(platform::kVkTab));
  EXPECT_EQ(platform::GetFocus(), next->Window());  // backwards while Shift is down
  // The release ends the backwards direction, so the held Shift is not left behind for later keys.
  EXPECT_FALSE(Key(platform::kVkShift, platform::kMsgKeyUp));

  // Other keys, Alt chords and other windows' messages are not the dialog's.
  EXPECT_FALSE(Key('A'));
  EXPECT_FALSE(Key(platform::kVkReturn, platform::kMsgSysKeyDown, platform::kKeyAltHeld));
  // Its window is left unset, so it names neither the root nor one of its controls, and even
  // Escape must be refused.
  platform::Message foreign;
  foreign.message = platform::kMsgKeyDown;
  foreign.first = platform::kVkEscape;
  EXPECT_FALSE(IsDialogMessage(root_, foreign));
}

TEST_F(ControlsTest, TheFolderListSelectsOpensAndScrolls) {
  // 100 pixels: six rows of 16 inside the border.
  auto* list = Make<FolderListControl>(ControlKind::kFolderList, kBrowserListId, "", {0, 0, 200, 100});
  std::vector<std::string> items;
  for (int i = 0; i < 20; ++i) items.push_back("folder" + std::to_string(i));
  list->SetItems(items);
  EXPECT_EQ(list->VisibleRows(), 6);
  // -1 means no selection; filling the list does not select its first item.
  EXPECT_EQ(list->Selection(), -1);

  // Gives the middle of a visible row, counted from the top of the list as shown and not from the
  // first item.
  auto row = [&](int r) { return platform::PackPoint(20, kListInsetPixels + r * kListRowPixels + 8); };
  Send(list, platform::kMsgLButtonDown, platform::kMouseLeft, row(2));
  EXPECT_EQ(list->Selection(), 2);
  EXPECT_EQ(platform::GetFocus(), list->Window());
  Send(list, platform::kMsgLButtonDown, platform::kMouseLeft, row(2));  // at once: a double click
  // The first press reports a selection change; the second reports it again, although row 2 was
  // already selected, and then the double click.
  EXPECT_EQ(gCommands, (std::vector<uintptr_t>{CommandOf(kBrowserListId, kListSelectionChanged),
                                               CommandOf(kBrowserListId, kListSelectionChanged),
                                               CommandOf(kBrowserListId, kListDoubleClicked)}));
  Send(list, platform::kMsgLButtonDown, platform::kMouseLeft, row(3));  // another row is no double click
  EXPECT_EQ(gCommands.back(), CommandOf(kBrowserListId, kListSelectionChanged));

  // The moves build on each other, starting from row 3. Page Down adds the six visible rows, 4 to
  // 10, and scrolls just far enough to show row 10 last: 10 - 6 + 1 = 5. End gives 19 - 6 + 1 = 14
  // in the same way, and Down and Up stop at the ends.
  struct Move {
    uint32_t key;
    int selection, top;
  } moves[] = {
      {platform::kVkDown, 4, 0},  {platform::kVkNext, 10, 5},  {platform::kVkEnd, 19, 14},
      {platform::kVkDown, 19, 14}, {platform::kVkHome, 0, 0},  {platform::kVkUp, 0, 0},
  };
  for (const Move& m : moves) {
    Send(list, platform::kMsgKeyDown, m.key);
    EXPECT_EQ(list->Selection(), m.selection) << m.key;
    EXPECT_EQ(list->TopRow(), m.top) << m.key;
  }
  // The scroll bar's arrows move one row, its track one page; the selection stays.
  const int bar = 200 - kListInsetPixels - kScrollBarPixels / 2;
  Send(list, platform::kMsgLButtonDown, platform::kMouseLeft, platform::PackPoint(bar, 100 - 5));
  EXPECT_EQ(list->TopRow(), 1);
  // This point is on the track below the thumb, so the top row moves by the six visible rows, from
  // 1 to 7.
  Send(list, platform::kMsgLButtonDown, platform::kMouseLeft, platform::PackPoint(bar, 70));
  EXPECT_EQ(list->TopRow(), 7);
  Send(list, platform::kMsgLButtonDown, platform::kMouseLeft, platform::PackPoint(bar, 5));
  EXPECT_EQ(list->TopRow(), 6);
  EXPECT_EQ(list->Selection(), 0);
  // A click below the last item selects nothing new.
  list->SetItems({"only"});
  // Row 0 was selected before the items were replaced, so -1 shows that neither that old index nor
  // the empty row clicked here is kept as the selection.
  Send(list, platform::kMsgLButtonDown, platform::kMouseLeft, row(4));
  EXPECT_EQ(list->Selection(), -1);
}

}  // namespace
