/*
 * Carries window messages between threads through one shared State, whose mutex guards the
 * per-thread queues and the lookup of live windows. A post appends to the owner's queue; a send
 * runs the procedure directly on the owning thread, or hands the owner a shared record and sleeps
 * until its stage says done or failed. PeekMessage is where an owner catches up: it takes in
 * outside input, answers waiting sends, then gives out posted messages and last the quit flag.
 * Window procedures run with the mutex released, because they may send or post themselves, which
 * locks it again.
 */
#include "platform/messages.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/end_signal.h"
#include "platform/events.h"
#include "platform/frame_driver.h"
#include "platform/mouse.h"
#include "platform/surface_window.h"
#include "platform/virtual_keys.h"
#include "platform/window_state.h"

namespace platform {

using window_state::Live;
using window_state::SentMessage;
using window_state::State;
using window_state::ThreadQueue;

namespace {

using Lock = std::lock_guard<std::mutex>;
using Stage = SentMessage::Stage;

// How long GetMessage sleeps between looks at the window system's events.
constexpr auto kGetMessagePoll = std::chrono::milliseconds(10);
// A driven frame waits at most this long for the mouse worker: longer than
// a worker's wait for a message that a window procedure is still handling.
constexpr auto kSettleLimit = std::chrono::seconds(5);
constexpr auto kSettleLook = std::chrono::milliseconds(1);

// The cast wraps to 0 after 2^32 ms, about 49.7 days, so compare two of these times by unsigned
// 32-bit subtraction.
uint32_t NowMilliseconds() { return static_cast<uint32_t>(ClockNanos() / 1000000u); }

intptr_t Call(WindowObject* w, WindowProcedure procedure, uint32_t message, uintptr_t first, intptr_t second) {
  return (procedure ? procedure : DefaultWindowProcedure)(w, message, first, second);
}

// Queues a message for the window's owner and waits for it (without limit
// when timeoutMs is null).
bool SendAcross(State& s, WindowObject* w, uint32_t message, uintptr_t first, intptr_t second,
                const unsigned* timeoutMs, intptr_t* result) {
  // The caller must already hold s.mutex; adopting it here means it is released on return. No gap
  // is left between finding the window alive and queueing the record.
  std::unique_lock<std::mutex> lock(s.mutex, std::adopt_lock);
  // Shared ownership lets a timed-out sender leave while the owner still holds the record and
  // writes its result there.
  auto sent = std::make_shared<SentMessage>();
  sent->window = w;
  sent->message = message;
  sent->first = first;
  sent->second = second;
  ThreadQueue& queue = s.queues[w->owner];
  queue.sent.push_back(sent);
  queue.arrived.notify_all();
  // A record being handled (kRunning) does not end the wait. The wait releases the mutex so that
  // the owner can work, but the sender's own queue is not served meanwhile.
  auto over = [&] { return sent->stage == Stage::kDone || sent->stage == Stage::kFailed; };
  if (timeoutMs)
    sent->finished.wait_for(lock, std::chrono::milliseconds(*timeoutMs), over);
  else
    sent->finished.wait(lock, over);
  if (sent->stage != Stage::kDone) return false;
  if (result) *result = sent->result;
  return true;
}

bool Send(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second, const unsigned* timeoutMs,
          intptr_t* result) {
  State& s = window_state::Get();
  // Locked by hand because the lock has two ways out: SendAcross takes it over, while the other
  // paths unlock it here.
  s.mutex.lock();
  WindowObject* w = Live(s, window);
  if (!w) {
    s.mutex.unlock();
    return false;
  }
  // On the owning thread the call is direct and the time-out has no effect: the procedure runs to
  // its end.
  if (w->owner != std::this_thread::get_id()) return SendAcross(s, w, message, first, second, timeoutMs, result);
  WindowProcedure procedure = w->procedure;
  s.mutex.unlock();
  intptr_t answer = Call(w, procedure, message, first, second);
  if (result) *result = answer;
  return true;
}

// Handles the messages other threads sent to the caller's windows.
void HandleSentMessages(State& s) {
  std::unique_lock<std::mutex> lock(s.mutex);
  // The reference is used again after the mutex was released, so entries of s.queues must keep
  // their place when other threads add theirs.
  ThreadQueue& queue = s.queues[std::this_thread::get_id()];
  while (!queue.sent.empty()) {
    std::shared_ptr<SentMessage> sent = queue.sent.front();
    // Taken off before the call, so a procedure that peeks again goes on with the next record
    // instead of repeating this one.
    queue.sent.pop_front();
    WindowObject* w = Live(s, sent->window);
    if (!w) {
      sent->stage = Stage::kFailed;
      sent->finished.notify_all();
      continue;
    }
    sent->stage = Stage::kRunning;
    WindowProcedure procedure = w->procedure;
    lock.unlock();
    intptr_t answer = Call(w, procedure, sent->message, sent->first, sent->second);
    // The result and stage are written under the mutex because the sender tests them under it; the
    // result comes first, ready when kDone is seen.
    lock.lock();
    sent->result = answer;
    sent->stage = Stage::kDone;
    sent->finished.notify_all();
  }
}

// A driven frame goes on only once the mouse worker has handled what the
// pump gave the mouse, the messages it sends here answered meanwhile, so
// that they come in the frame of their input at any load
// (platform/frame_driver.h). A worker that never settles holds no frame
// longer than kSettleLimit.
void SettleMouseWorkers(State& s) {
  const auto deadline = std::chrono::steady_clock::now() + kSettleLimit;
  for (;;) {
    HandleSentMessages(s);
    if (SystemMiceSettled()) return;
    if (std::chrono::steady_clock::now() > deadline) {
      static bool told = false;
      if (!told) std::fprintf(stderr, "OSTREL_FRAME_DRIVER: the mouse worker did not settle; the frame goes on\n");
      told = true;
      return;
    }
    std::unique_lock<std::mutex> lock(s.mutex);
    ThreadQueue& queue = s.queues[std::this_thread::get_id()];
    // Sleeps at most 1 ms. The predicate looks for sent messages alone, so a worker that settles
    // without sending is noticed at the next turn of the loop.
    queue.arrived.wait_for(lock, kSettleLook, [&] { return !queue.sent.empty(); });
  }
}

bool OwnsNativeWindow(State& s) {
  Lock lock(s.mutex);
  WindowObject* native = window_state::Native(s);
  return native && native->owner == std::this_thread::get_id();
}

// The character a key-down of this virtual key types by itself (the keys
// whose characters the window system gives no text for).
char ControlCharacter(uintptr_t key) {
  switch (key) {
    case kVkBack: return '\b';
    case kVkTab: return '\t';
    case kVkReturn: return '\r';
    case kVkEscape: return 27;
    default: return 0;
  }
}

}  // namespace

namespace window_state {

// Takes no lock, so the caller must hold s.mutex, and the dead windows must already be out of
// s.live. Posted messages without a window stay. Waiting senders wake with a failure, except for a
// record already taken off by HandleSentMessages, which still ends as done.
void ForgetDeadWindows(State& s) {
  for (auto& [thread, queue] : s.queues) {
    std::erase_if(queue.posted, [&](const Message& m) { return m.window && !s.live.count(m.window); });
    std::erase_if(queue.sent, [&](const std::shared_ptr<SentMessage>& sent) {
      if (s.live.count(sent->window)) return false;
      sent->stage = Stage::kFailed;
      sent->finished.notify_all();
      return true;
    });
  }
}

bool AttachKeyText(const char* text) {
  State& s = Get();
  Lock lock(s.mutex);
  ThreadQueue& queue = s.queues[std::this_thread::get_id()];
  if (queue.posted.empty()) return false;
  // Just the last message of the caller's own queue is considered, so the text has to be attached
  // right after its key-down was posted.
  Message& last = queue.posted.back();
  if ((last.message != kMsgKeyDown && last.message != kMsgSysKeyDown) || last.text[0]) return false;
  size_t length = std::strlen(text);
  // Room for the terminator is required: with a size of 4, three characters fit and four are
  // refused whole, not cut.
  if (length >= kKeyTextSize) return false;
  std::memcpy(last.text, text, length + 1);
  return true;
}

void DropKeyMessages() {
  State& s = Get();
  Lock lock(s.mutex);
  ThreadQueue& queue = s.queues[std::this_thread::get_id()];
  // Characters made by TranslateMessage from typed keys carry the mark too and go with them;
  // messages from PostMessage stay.
  std::erase_if(queue.posted, [](const Message& m) { return m.typed; });
}

}  // namespace window_state

intptr_t SendMessage(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  intptr_t result = 0;
  // A failed send and a procedure that answered 0 look the same here; SendMessageTimeout tells
  // them apart.
  return Send(window, message, first, second, nullptr, &result) ? result : 0;
}

bool SendMessageTimeout(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second,
                        unsigned timeoutMs, intptr_t* result) {
  return Send(window, message, first, second, &timeoutMs, result);
}

namespace {

bool Post(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second, bool typed) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  WindowObject* w = Live(s, window);
  // A null window is valid and means the caller's own queue; a handle that is not null but no
  // longer live is refused.
  if (window && !w) return false;
  ThreadQueue& queue = s.queues[w ? w->owner : std::this_thread::get_id()];
  Message posted;
  posted.window = w;
  posted.message = message;
  posted.first = first;
  posted.second = second;
  posted.time = NowMilliseconds();
  posted.typed = typed;
  queue.posted.push_back(posted);
  queue.arrived.notify_all();
  return true;
}

}  // namespace

bool window_state::PostTypedMessage(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  return Post(window, message, first, second, true);
}

bool PostMessage(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  return Post(window, message, first, second, false);
}

void PostQuitMessage(int code) {
  State& s = window_state::Get();
  Lock lock(s.mutex);
  ThreadQueue& queue = s.queues[std::this_thread::get_id()];
  // Quitting is a flag, not a queued message, so messages posted later still come out before it. A
  // second call before it is taken replaces the code.
  queue.quit = true;
  queue.quitCode = code;
  queue.arrived.notify_all();
}

bool PeekMessage(Message* message, bool remove) {
  State& s = window_state::Get();
  const bool mainThread = OwnsNativeWindow(s);
  // An end request of the operating system arrives as the quit message.
  if (TakeEndRequestForThisThread()) PostQuitMessage(0);
  // Input is pumped before the settling, which waits for the worker to handle just that input.
  // Both run without the mutex, as does the handling of sent messages, which happens even when
  // remove is false.
  if (mainThread) PumpEvents();
  if (mainThread && FrameDriven()) SettleMouseWorkers(s);
  PumpSurfaceWindows();
  HandleSentMessages(s);
  {
    Lock lock(s.mutex);
    ThreadQueue& queue = s.queues[std::this_thread::get_id()];
    // With a null message the caller merely tests for, or discards, the first entry.
    if (!queue.posted.empty()) {
      if (message) *message = queue.posted.front();
      if (remove) queue.posted.pop_front();
      return true;
    }
    if (queue.quit) {
      if (message) {
        *message = Message{};
        message->message = kMsgQuit;
        message->first = static_cast<uintptr_t>(queue.quitCode);
        message->time = NowMilliseconds();
      }
      // Taking the quit message clears the flag, so it is given once; a peek without removal
      // leaves it for the next call.
      if (remove) queue.quit = false;
      return true;
    }
  }
  if (mainThread) EndInputFrame();
  return false;
}

bool GetMessage(Message* message) {
  State& s = window_state::Get();
  Message got;
  while (!PeekMessage(&got, true)) {
    std::unique_lock<std::mutex> lock(s.mutex);
    ThreadQueue& queue = s.queues[std::this_thread::get_id()];
    // The predicate is checked under the mutex before sleeping, so a message that arrived since
    // the peek is not slept through. A sent message ends the wait too, but is handled inside the
    // next peek and does not end the loop.
    queue.arrived.wait_for(lock, kGetMessagePoll,
                           [&] { return !queue.posted.empty() || !queue.sent.empty() || queue.quit; });
  }
  if (message) *message = got;
  return got.message != kMsgQuit;
}

bool TranslateMessage(const Message& message) {
  if (message.message != kMsgKeyDown && message.message != kMsgSysKeyDown) return false;
  if (!message.window) return false;
  bool posted = false;
  // The size bound matters when the text fills the array without a terminator. The unsigned cast
  // keeps a byte such as 0xE0 at 0xE0 where char is signed, instead of extending its sign.
  for (int i = 0; i < kKeyTextSize && message.text[i]; ++i)
    posted |= Post(message.window, kMsgChar, static_cast<unsigned char>(message.text[i]), message.second, message.typed);
  if (!message.text[0]) {
    if (char c = ControlCharacter(message.first))
      posted = Post(message.window, kMsgChar, c, message.second, message.typed);
  }
  return posted;
}

intptr_t DispatchMessage(const Message& message) {
  State& s = window_state::Get();
  WindowObject* w = nullptr;
  WindowProcedure procedure = nullptr;
  {
    Lock lock(s.mutex);
    w = Live(s, message.window);
    if (!w) return 0;
    procedure = w->procedure;
  }
  // Called after the lock's scope has closed, with the procedure copied while the window was known
  // to be live.
  return Call(w, procedure, message.message, message.first, message.second);
}

intptr_t DefaultWindowProcedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case kMsgClose:
      DestroyWindow(window);
      return 0;
    case kMsgSysCommand:
      // The low four bits are masked off before comparing, so 0xF063 counts as 0xF060. Other
      // system commands end here with no effect.
      if ((first & 0xFFF0) == kCommandClose) SendMessage(window, kMsgClose, 0, 0);
      return 0;
    case kMsgSysKeyDown:
      // Closing goes by way of further messages, system command, then close, then destruction, so
      // a window's procedure can step in at each stage.
      if (first == kVkF4 && (second & kKeyAltHeld))
        SendMessage(GetRootWindow(window), kMsgSysCommand, kCommandClose, 0);
      return 0;
    case kMsgActivate:
      // The state is in the low 16 bits alone: 0x10000 still means inactive and leaves the focus
      // as it is.
      if ((first & 0xFFFF) != kInactive) SetFocus(window);
      return 0;
    case kMsgSetCursor:
      // A parent that also defaults passes it on to its own parent, until one answers or the top
      // window gives 0.
      if (WindowHandle parent = GetParent(window)) return SendMessage(parent, kMsgSetCursor, first, second);
      return 0;
    default:
      return 0;
  }
}

}  // namespace platform
