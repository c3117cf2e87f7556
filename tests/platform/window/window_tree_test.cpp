/*
 * Exercises the in-process window tree and its message queue: geometry, parents, state, focus,
 * activation, hit-testing, destruction, and messages sent or posted within one thread and across
 * two. The fixture makes a fresh visible root of 640 by 480 at (100, 50), whose procedure writes
 * its messages to a shared log. SeenOf and Take both empty that log, so a test calls Take to drop
 * what its own set-up caused, and one SeenOf call has to name every kind whose order is compared.
 * The test's thread owns the windows; a message sent from another thread waits until the owner
 * peeks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "window_probe.h"
#include "tests/support/Deadline.h"

namespace {

using namespace platform;
using probe::Seen;
using probe::Take;

class WindowTreeTest : public probe::TreeTest {};

TEST_F(WindowTreeTest, ChildrenLiveInTheirParentsClientAreaAndKeepTheirCreationOrder) {
  WindowHandle a = Child(root_, 10, 20, 100, 50);
  WindowHandle b = Child(root_, 0, 0, 30, 30);
  WindowHandle inner = Child(a, 5, 5, 10, 10);
  EXPECT_EQ(GetParent(a), root_);
  EXPECT_EQ(GetParent(root_), nullptr);
  EXPECT_EQ(GetRootWindow(inner), root_);
  EXPECT_EQ(GetFirstChild(root_), a);
  EXPECT_EQ(GetNextSibling(a), b);
  EXPECT_EQ(GetNextSibling(b), nullptr);

  WindowRect rect;
  ASSERT_TRUE(GetWindowRect(inner, &rect));
  // Window rectangles are in screen coordinates, the sum of the origins up the parent chain: 115
  // across and 75 down for this grandchild.
  EXPECT_EQ(rect.left, 100 + 10 + 5);
  EXPECT_EQ(rect.top, 50 + 20 + 5);
  EXPECT_EQ(rect.right, rect.left + 10);
  ASSERT_TRUE(GetClientRect(a, &rect));
  EXPECT_EQ(rect.right, 100);
  EXPECT_EQ(rect.bottom, 50);
  // With the origin of inner at (115, 75), the screen point (120, 80) becomes (5, 5), and
  // converting back must restore it.
  int32_t x = 120, y = 80;
  ASSERT_TRUE(ScreenToClient(inner, &x, &y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  ASSERT_TRUE(ClientToScreen(inner, &x, &y));
  EXPECT_EQ(x, 120);

  // Re-parenting keeps the position relative to the parent and puts the
  // window at the bottom of its new siblings.
  EXPECT_EQ(SetParent(inner, root_), a);
  EXPECT_EQ(GetNextSibling(b), inner);
  ASSERT_TRUE(GetWindowRect(inner, &rect));
  // The root's 100 plus the kept offset of 5; the 10 that the old parent added is gone.
  EXPECT_EQ(rect.left, 105);
  // Now a hangs below inner, so putting inner into a would close a loop in the tree. SetParent
  // answers with the old parent, and with null when it refuses.
  EXPECT_EQ(SetParent(a, inner), root_);
  EXPECT_EQ(SetParent(inner, a), nullptr) << "a window cannot go inside its own child";
  EXPECT_EQ(SetParent(root_, a), nullptr) << "a top-level window stays one";

  // An empty size is allowed and gives a right edge equal to the left one, 100 + 7; a negative
  // size is refused.
  EXPECT_TRUE(MoveWindow(b, 7, 8, 0, 0));
  ASSERT_TRUE(GetWindowRect(b, &rect));
  EXPECT_EQ(rect.left, 107);
  EXPECT_EQ(rect.right, 107);
  EXPECT_FALSE(MoveWindow(b, 0, 0, -1, 5));
}

TEST_F(WindowTreeTest, CreationSendsTheParameterAndMayBeRefused) {
  WindowHandle child = CreateWindow(probe::kClass, "made", kWindowChild, 0, 0, 5, 5, root_, 1234);
  ASSERT_NE(child, nullptr);
  auto created = SeenOf({kMsgCreate});
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].window, child);
  EXPECT_EQ(created[0].second, 1234);
  EXPECT_EQ(GetWindowTitle(child), "made");
  EXPECT_EQ(GetClassName(child), probe::kClass);
  EXPECT_FALSE(IsWindowVisible(child)) << "made without the visible style";

  // The window already exists while its creation message is handled, so a refusal has to undo it:
  // it gets a destroy message and must not stay behind as a sibling of child.
  probe::CreateAnswer() = -1;
  EXPECT_EQ(CreateWindow(probe::kClass, "refused", kWindowChild, 0, 0, 5, 5, root_), nullptr);
  EXPECT_EQ(SeenOf({kMsgDestroy}).size(), 1u) << "a refused window is destroyed again";
  probe::CreateAnswer() = 0;
  EXPECT_EQ(GetNextSibling(child), nullptr);

  EXPECT_EQ(CreateWindow("NoSuchClass", "", kWindowChild, 0, 0, 1, 1, root_), nullptr);
  EXPECT_EQ(WindowError(), "no such window class");
  EXPECT_EQ(CreateWindow(probe::kClass, "", kWindowChild, 0, 0, -1, 1, root_), nullptr);
  WindowHandle gone = Child(root_, 0, 0, 1, 1);
  DestroyWindow(gone);
  EXPECT_EQ(CreateWindow(probe::kClass, "", kWindowChild, 0, 0, 1, 1, gone), nullptr);
  EXPECT_EQ(WindowError(), "the parent window is gone");
}

TEST_F(WindowTreeTest, StateSlotsAndProcedures) {
  WindowHandle w = Child(root_, 0, 0, 5, 5, kWindowChild | kWindowVisible | kWindowDisabled);
  EXPECT_FALSE(IsWindowEnabled(w));
  // The answer is whether the window was disabled before the call, not whether the call worked, so
  // the same call gives true and then false.
  EXPECT_TRUE(EnableWindow(w, true)) << "it was disabled";
  EXPECT_FALSE(EnableWindow(w, true));
  EXPECT_TRUE(IsWindowEnabled(w));

  EXPECT_TRUE(IsWindowVisible(w));
  ShowWindow(root_, false);
  EXPECT_FALSE(IsWindowVisible(w)) << "a hidden parent hides its children";
  ShowWindow(root_, true);

  // Setting the slot hands back the value it replaces, 0 for a new window and then 77.
  EXPECT_EQ(SetWindowUserData(w, 77), 0);
  EXPECT_EQ(SetWindowUserData(w, 78), 77);
  EXPECT_EQ(GetWindowUserData(w), 78);

  EXPECT_EQ(GetWindowProcedure(w), &probe::Record);
  // Null stands for the default procedure, which is then reported by its own address and not as
  // null.
  EXPECT_EQ(SetWindowProcedure(w, nullptr), &probe::Record);
  EXPECT_EQ(GetWindowProcedure(w), &DefaultWindowProcedure);
  EXPECT_EQ(SendMessage(w, kMsgUser, 21, 0), 0) << "default handling now";
  SetWindowProcedure(w, probe::Record);
  // The recording procedure answers this message with twice its first parameter, so 42 shows that
  // it is back in place.
  EXPECT_EQ(SendMessage(w, kMsgUser, 21, 0), 42);

  // The class may go; its windows keep their procedure.
  ASSERT_TRUE(UnregisterWindowClass(probe::kClass));
  EXPECT_EQ(SendMessage(w, kMsgUser, 1, 0), 2);
  ASSERT_TRUE(RegisterWindowClass({probe::kClass, 0, probe::Record}));
}

TEST_F(WindowTreeTest, FocusChangesSendKillFocusThenSetFocusAndNothingWhenUnchanged) {
  WindowHandle a = Child(root_, 0, 0, 10, 10);
  WindowHandle b = Child(root_, 10, 0, 10, 10);
  Take();
  // SetFocus answers with the holder before the call. Setting the focus to b twice answers b and
  // must add nothing to the log.
  EXPECT_EQ(SetFocus(a), nullptr);
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(SetFocus(b), b);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(SetFocus(nullptr), b);
  EXPECT_EQ(GetFocus(), nullptr);

  auto seen = SeenOf({kMsgSetFocus, kMsgKillFocus});
  struct Expected {
    WindowHandle window;
    uint32_t message;
    // The other side of the change, carried in the first parameter: who lost the focus for
    // kMsgSetFocus, who gets it for kMsgKillFocus.
    WindowHandle other;
  } expected[] = {{a, kMsgSetFocus, nullptr},
                  {a, kMsgKillFocus, b},
                  {b, kMsgSetFocus, a},
                  {b, kMsgKillFocus, nullptr}};
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].window, expected[i].window) << i;
    EXPECT_EQ(seen[i].message, expected[i].message) << i;
    EXPECT_EQ(seen[i].first, reinterpret_cast<uintptr_t>(expected[i].other)) << i;
  }

  // A disabled window may hold the focus; a dead one cannot take it.
  EnableWindow(a, false);
  // Null here means that nobody held the focus before, while for the dead window below it means a
  // refusal. The answer alone cannot tell the two apart, so GetFocus is asked after both.
  EXPECT_EQ(SetFocus(a), nullptr);
  EXPECT_EQ(GetFocus(), a);
  DestroyWindow(b);
  EXPECT_EQ(SetFocus(b), nullptr);
  EXPECT_EQ(GetFocus(), a);
}

TEST_F(WindowTreeTest, SendingCallsAtOncePostingQueuesInOrder) {
  WindowHandle w = Child(root_, 0, 0, 10, 10);
  Take();
  EXPECT_EQ(SendMessage(w, kMsgUser, 5, 0), 10);
  EXPECT_EQ(SeenOf({kMsgUser}).size(), 1u) << "handled before SendMessage returned";

  for (uintptr_t i = 1; i <= 3; ++i) EXPECT_TRUE(PostMessage(w, kMsgUser + 1, i, 0));
  EXPECT_TRUE(PostMessage(nullptr, kMsgUser + 2, 9, 0));  // a message of the thread
  EXPECT_TRUE(Take().empty()) << "nothing is handled before the queue is looked at";

  Message m;
  ASSERT_TRUE(PeekMessage(&m, false));
  EXPECT_EQ(m.first, 1u);
  ASSERT_TRUE(PeekMessage(&m, false)) << "peeking without removal leaves it";
  EXPECT_EQ(m.first, 1u);
  std::vector<uintptr_t> order;
  // Four messages leave the queue in the order they were posted, the thread's own among them, but
  // the log gets three, since dispatching the one without a window reaches no procedure.
  while (PeekMessage(&m, true)) {
    order.push_back(m.first);
    EXPECT_EQ(DispatchMessage(m), 0);
  }
  EXPECT_EQ(order, (std::vector<uintptr_t>{1, 2, 3, 9}));
  auto seen = SeenOf({kMsgUser + 1, kMsgUser + 2});
  ASSERT_EQ(seen.size(), 3u) << "the thread message has no window to go to";
  EXPECT_EQ(seen[2].first, 3u);

  WindowHandle gone = Child(root_, 0, 0, 1, 1);
  // Posted while the window lives and dropped with it. A send to the dead handle answers 0, where
  // the recording procedure would have said 2.
  PostMessage(gone, kMsgUser + 1, 4, 0);
  DestroyWindow(gone);
  EXPECT_FALSE(PeekMessage(&m, true)) << "messages of a destroyed window are dropped";
  EXPECT_FALSE(PostMessage(gone, kMsgUser, 0, 0));
  EXPECT_EQ(SendMessage(gone, kMsgUser, 1, 0), 0);
}

TEST_F(WindowTreeTest, HitTestingFindsTheTopmostChildThatReallyContainsThePoint) {
  // Points are in the root's client area, not on the screen. This child covers 100 to 149 on both
  // axes and the next one 120 to 169, so (149, 149) lies in both and (150, 150) in the second
  // alone.
  WindowHandle first = Child(root_, 100, 100, 50, 50);
  WindowHandle overlapping = Child(root_, 120, 120, 50, 50);
  WindowHandle empty = Child(root_, 0, 0, 0, 0);
  WindowHandle flat = Child(root_, 300, 300, 40, 0);
  // This one and the next tell the two skip flags apart: each flag passes over its own kind and
  // still finds the other.
  WindowHandle disabled = Child(root_, 400, 0, 20, 20, kWindowChild | kWindowVisible | kWindowDisabled);
  WindowHandle hidden = Child(root_, 450, 0, 20, 20, kWindowChild);
  struct Case {
    int32_t x, y;
    uint32_t flags;
    WindowHandle expected;
  } cases[] = {
      {110, 110, kHitAll, first},
      {130, 130, kHitAll, first},          // both contain it: the one made first is on top
      {160, 160, kHitAll, overlapping},
      {149, 149, kHitAll, first},
      {150, 150, kHitAll, overlapping},    // the right and bottom edges are outside
      {0, 0, kHitAll, root_},              // a zero-size window contains nothing
      {310, 300, kHitAll, root_},          // nor does a window of zero height
      {405, 5, kHitAll, disabled},
      {455, 5, kHitAll, hidden},
      {405, 5, kHitSkipDisabled, root_},
      {455, 5, kHitSkipInvisible, root_},
      {455, 5, kHitSkipDisabled, hidden},
      {405, 5, kHitSkipInvisible | kHitSkipDisabled, root_},
      {640, 10, kHitAll, nullptr},         // outside the parent
      {-1, 10, kHitAll, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChildWindowFromPoint(root_, c.x, c.y, c.flags), c.expected) << c.x << "," << c.y << " " << c.flags;
  // A window answers with itself when the point is inside it but in none of its children. These
  // two have no area, so not even their own origin is inside.
  EXPECT_EQ(ChildWindowFromPoint(empty, 0, 0, kHitAll), nullptr);
  EXPECT_EQ(ChildWindowFromPoint(flat, 0, 0, kHitAll), nullptr);
  EXPECT_EQ(ChildWindowFromPoint(nullptr, 0, 0, kHitAll), nullptr);
}

TEST_F(WindowTreeTest, DestroyingSendsDestroyParentsFirstAndClearsFocusAndCapture) {
  WindowHandle dialog = Child(root_, 0, 0, 100, 100);
  WindowHandle button = Child(dialog, 0, 0, 10, 10);
  WindowHandle inner = Child(button, 0, 0, 5, 5);
  WindowHandle other = Child(root_, 200, 0, 10, 10);
  // Focus sits two levels below the window to be destroyed, capture on that window itself, and a
  // message waits inside the subtree and one outside it, so the clean-up has to reach the whole
  // subtree and stop there.
  SetFocus(inner);
  SetCapture(dialog);
  PostMessage(button, kMsgUser, 0, 0);
  PostMessage(other, kMsgUser + 1, 0, 0);
  Take();

  ASSERT_TRUE(DestroyWindow(dialog));
  auto seen = SeenOf({kMsgKillFocus, kMsgDestroy});
  // The focus is taken away first, while its holder can still be told; then the destroy messages
  // go down from dialog to button to inner.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].window, inner);
  EXPECT_EQ(seen[0].message, kMsgKillFocus);
  EXPECT_EQ(seen[1].window, dialog);
  EXPECT_EQ(seen[2].window, button);
  EXPECT_EQ(seen[3].window, inner);
  for (WindowHandle dead : {dialog, button, inner}) EXPECT_FALSE(IsWindow(dead));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetFirstChild(root_), other);
  EXPECT_FALSE(DestroyWindow(dialog));

  Message m;
  ASSERT_TRUE(PeekMessage(&m, true));
  EXPECT_EQ(m.window, other) << "only the messages of the destroyed windows are dropped";
  EXPECT_FALSE(PeekMessage(&m, true));

  // A dead handle is never given to a new window.
  for (int i = 0; i < 50; ++i) EXPECT_NE(Child(root_, 0, 0, 1, 1), dialog);
}

TEST_F(WindowTreeTest, FreeingDestroyedWindowsFreesThoseOnlyAndLeavesTheLiveOnesWorking) {
  FreeDestroyedWindows();  // those of the tests before
  WindowHandle dialog = Child(root_, 0, 0, 100, 100);
  Child(Child(dialog, 0, 0, 10, 10), 0, 0, 5, 5);
  WindowHandle other = Child(root_, 200, 0, 10, 10);
  ASSERT_TRUE(DestroyWindow(dialog));
  // The dialog, its child and its grandchild. The second call finds nothing left to free, and
  // other was never counted.
  EXPECT_EQ(FreeDestroyedWindows(), 3u);
  EXPECT_EQ(FreeDestroyedWindows(), 0u);
  EXPECT_TRUE(IsWindow(other));
  EXPECT_EQ(GetFirstChild(root_), other);
  Take();
  PostMessage(other, kMsgUser, 0, 0);
  Message m;
  ASSERT_TRUE(PeekMessage(&m, true));
  EXPECT_EQ(m.window, other);
  EXPECT_EQ(m.message, kMsgUser);
}

// A procedure that ends the thread's message loop when its window goes, as
// the toolkit's windows do.
intptr_t QuitOnDestroy(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == kMsgDestroy) {
    // The 3 comes back as the first parameter of the quit message.
    PostQuitMessage(3);
    return 0;
  }
  return DefaultWindowProcedure(window, message, first, second);
}

TEST_F(WindowTreeTest, CloseDestroysByDefaultAndTheQuitMessageComesAfterThePostedOnes) {
  ASSERT_TRUE(RegisterWindowClass({"Quitter", 0, QuitOnDestroy}));
  WindowHandle w = CreateWindow("Quitter", "", kWindowChild | kWindowVisible, 0, 0, 10, 10, root_);
  ASSERT_NE(w, nullptr);
  PostMessage(root_, kMsgUser + 1, 1, 0);
  // QuitOnDestroy passes the close message on, and the default handling destroys the window before
  // the send returns. The quit is thus requested between the two posts, yet must be delivered
  // after both.
  SendMessage(w, kMsgClose, 0, 0);
  EXPECT_FALSE(IsWindow(w));
  PostMessage(root_, kMsgUser + 1, 2, 0);

  Message m;
  ASSERT_TRUE(PeekMessage(&m, true));
  EXPECT_EQ(m.first, 1u);
  ASSERT_TRUE(PeekMessage(&m, true));
  EXPECT_EQ(m.first, 2u);
  // Looked at without removal, so that GetMessage below still finds it and can answer false.
  ASSERT_TRUE(PeekMessage(&m, false));
  EXPECT_EQ(m.message, kMsgQuit);
  EXPECT_EQ(m.window, nullptr);
  EXPECT_EQ(m.first, 3u);
  EXPECT_FALSE(GetMessage(&m)) << "GetMessage says false for the quit message";
  EXPECT_EQ(m.first, 3u);
  EXPECT_FALSE(PeekMessage(&m, true)) << "the quit message comes once";
  UnregisterWindowClass("Quitter");
}

TEST_F(WindowTreeTest, DefaultHandlingClosesOnTheCloseCommandAndAltF4) {
  WindowHandle inner = Child(root_, 0, 0, 10, 10);
  Take();
  // Alt+F4 at a child reaches the top-level window as the close command.
  SendMessage(inner, kMsgSysKeyDown, 0x73, kKeyAltHeld | (62 << kKeyScanShift) | 1);
  auto seen = SeenOf({kMsgSysCommand, kMsgClose, kMsgDestroy});
  // The key becomes a close command at the root, that becomes the close message, and its default
  // handling destroys the root and then its child.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].window, root_);
  EXPECT_EQ(seen[0].message, kMsgSysCommand);
  EXPECT_EQ(seen[0].first, kCommandClose);
  EXPECT_EQ(seen[1].message, kMsgClose);
  EXPECT_EQ(seen[2].window, root_);
  EXPECT_EQ(seen[3].window, inner);
  EXPECT_FALSE(IsWindow(root_));

  // F4 without Alt, and other system commands, do nothing.
  root_ = CreateWindow(probe::kClass, "root", kWindowVisible, 0, 0, 10, 10, nullptr);
  // The same key as above without the Alt bit.
  SendMessage(root_, kMsgSysKeyDown, 0x73, 62 << kKeyScanShift);
  SendMessage(root_, kMsgSysCommand, kCommandScreenSave, 0);
  EXPECT_TRUE(IsWindow(root_));
}

TEST_F(WindowTreeTest, ActivationGoesToTopLevelWindowsAndTakesTheFocusAlong) {
  WindowHandle child = Child(root_, 0, 0, 10, 10);
  Take();
  EXPECT_FALSE(SetActiveWindow(child));
  ASSERT_TRUE(SetActiveWindow(root_));
  EXPECT_EQ(GetActiveWindow(), root_);
  EXPECT_EQ(GetFocus(), root_) << "the default handling of activation takes the focus";
  EXPECT_TRUE(SetActiveWindow(root_));
  // Moves the focus off the root, so that deactivation has to take it from a child.
  SetFocus(child);
  Take();
  ASSERT_TRUE(SetActiveWindow(nullptr));
  auto seen = SeenOf({kMsgActivate, kMsgKillFocus});
  // The child loses the focus before the root hears that it is inactive.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].window, child);
  EXPECT_EQ(seen[0].message, kMsgKillFocus);
  EXPECT_EQ(seen[1].window, root_);
  EXPECT_EQ(seen[1].first, kInactive);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

// ---- Sending from another thread ----

TEST_F(WindowTreeTest, AMessageSentFromAnotherThreadIsHandledOnTheOwnersThreadAtItsNextPeek) {
  WindowHandle w = Child(root_, 0, 0, 10, 10);
  Take();
  // Polled while the sender runs, so it is atomic; sent and result are plain and may be read only
  // after the join.
  std::atomic<bool> done{false};
  bool sent = false;
  intptr_t result = 0;
  std::thread sender([&] {
    sent = SendMessageTimeout(w, kMsgUser, 21, 0, 5000, &result);
    done = true;
  });
  // The sender waits until this thread looks at its queue.
  platform::SleepMilliseconds(50);
  // The send cannot finish before this thread peeks. A sender that starts late leaves both checks
  // true as well, so the sleep cannot make them fail.
  EXPECT_FALSE(done);
  EXPECT_TRUE(Take().empty());
  Message m;
  EXPECT_TRUE(test_support::WaitUntil([&] { return done.load(); }, [&] {
    // The peek itself runs the procedure for the sent message on this thread; there is no dispatch
    // here. The sender then gets 2 * 21 = 42.
    PeekMessage(&m, true);
    platform::SleepMilliseconds(2);
  }));
  sender.join();
  EXPECT_TRUE(sent);
  EXPECT_EQ(result, 42);
  auto seen = SeenOf({kMsgUser});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].thread, std::this_thread::get_id());
}

TEST_F(WindowTreeTest, ASendTimesOutWhenTheOwnerDoesNotPumpAndIsHandledLater) {
  WindowHandle w = Child(root_, 0, 0, 10, 10);
  Take();
  bool sent = true;
  std::chrono::milliseconds waited{};
  std::thread sender([&] {
    auto start = std::chrono::steady_clock::now();
    intptr_t result = 0;
    // By the time the owner handles the message, this thread and its result are gone, so a late
    // answer must not be written through the pointer.
    sent = SendMessageTimeout(w, kMsgUser, 1, 0, 500, &result);
    waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  });
  // Joining without a peek keeps the owner from handling anything until the sender has given up.
  sender.join();
  EXPECT_FALSE(sent);
  EXPECT_GE(waited.count(), 500);
  EXPECT_LT(waited.count(), 5000) << "it gave up, late only by a busy machine";
  EXPECT_TRUE(Take().empty());
  Message m;
  PeekMessage(&m, true);
  EXPECT_EQ(SeenOf({kMsgUser}).size(), 1u) << "the message still arrives when the owner looks";
}

TEST_F(WindowTreeTest, ASenderGivesUpWhenTheWindowIsDestroyedBeforeItIsHandled) {
  WindowHandle w = Child(root_, 0, 0, 10, 10);
  std::atomic<bool> done{false};
  // Starts as true, so the false at the end must come from the send.
  bool sent = true;
  std::thread sender([&] {
    intptr_t result = 0;
    sent = SendMessageTimeout(w, kMsgUser, 1, 0, 10000, &result);
    done = true;
  });
  platform::SleepMilliseconds(50);
  // If the sender has not got as far as its send by now, it finds a dead window, and the expected
  // answer is still false.
  DestroyWindow(w);
  EXPECT_TRUE(test_support::WaitUntil([&] { return done.load(); }));
  sender.join();
  EXPECT_FALSE(sent);
}

TEST_F(WindowTreeTest, OtherThreadsPostToTheOwnersQueueAndHitTestSafely) {
  WindowHandle w = Child(root_, 10, 10, 20, 20);
  std::atomic<bool> stop{false};
  std::atomic<int> hits{0};
  std::thread other([&] {
    // Posted while the owner changes the tree; the order of one sender's messages must survive
    // that.
    for (uintptr_t i = 0; i < 100; ++i) PostMessage(w, kMsgUser + 1, i, 0);
    while (!stop)
      if (ChildWindowFromPoint(root_, 15, 15, kHitAll)) ++hits;
  });
  // The owner keeps changing the tree meanwhile.
  for (int i = 0; i < 200; ++i) {
    // Made and destroyed in each round, over the point being tested. The hit may be this window, w
    // or the root, so the other thread counts any window found.
    WindowHandle extra = Child(root_, 0, 0, 40, 40);
    MoveWindow(w, i % 20, 10, 20, 20);
    DestroyWindow(extra);
  }
  // The owner may finish its rounds before the other thread has done its posts, so it waits for a
  // first hit before stopping the loop.
  EXPECT_TRUE(test_support::WaitUntil([&] { return hits > 0; })) << "the other thread hit-tests meanwhile";
  stop = true;
  other.join();
  Take();
  std::vector<uintptr_t> order;
  Message m;
  // Read straight from the queue and not dispatched, so the parameters show the order of the posts
  // themselves.
  while (PeekMessage(&m, true))
    if (m.message == kMsgUser + 1) order.push_back(m.first);
  ASSERT_EQ(order.size(), 100u);
  for (uintptr_t i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

}  // namespace
