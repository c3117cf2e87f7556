#include "platform/events.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/cp1251.h"
#include "platform/frame_driver.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/mouse.h"
#include "platform/virtual_keys.h"
#include "platform/window_events.h"
#include "platform/window_state.h"

namespace platform {

namespace {

constexpr const char* kInputScriptVariable = "OSTREL_INPUT_SCRIPT";

// What the pump keeps between events (main thread only).
struct PumpState {
  uint64_t frame = 0;
  bool scriptLoaded = false;
  std::vector<ScriptedInput> script;
  size_t scriptNext = 0;
  int32_t scriptX = 0, scriptY = 0;  // the scripted pointer
  bool buttons[3] = {};              // real pointer buttons held
  bool pointerHidden = false;        // for an exclusive mouse
  std::bitset<SDL_NUM_SCANCODES> held;       // keys down, as the pump delivered them
  std::bitset<SDL_NUM_SCANCODES> discarded;  // keys held through DiscardTypedKeys, until let go
  bool textDiscarded = false;                // the characters of the last key event go too
};

PumpState& Pump() {
  static PumpState state;
  return state;
}

// Whether an input script or the frame driver drives the run: then the
// mouse devices take the pointer from the script alone, never from where
// the real one stands.
bool Scripted() {
  const char* script = std::getenv(kInputScriptVariable);
  return (script && *script) || FrameDriverTakesInput();
}

// ---- Keys ----

intptr_t KeyData(const InputEvent& event, uint8_t scanCode, bool down) {
  intptr_t data = 1 | (intptr_t{scanCode} << kKeyScanShift);
  if (event.alt) data |= kKeyAltHeld;
  if (!down || event.repeat) data |= kKeyWasDown;
  if (!down) data |= kKeyGoingUp;
  return data;
}

// Whether a key event belongs to a key held while the typed keys were
// discarded: its repeats and its release are dropped with it.
bool Discarded(const InputEvent& event, bool down) {
  PumpState& pump = Pump();
  const auto code = static_cast<size_t>(event.scancode);
  if (code >= pump.held.size()) return false;
  pump.held.set(code, down);
  pump.textDiscarded = pump.discarded.test(code);
  if (!down) pump.discarded.reset(code);
  return pump.textDiscarded;
}

void DeliverKey(WindowHandle root, const InputEvent& event) {
  const bool down = event.kind == InputKind::kKeyDown;
  const uint32_t key = VirtualKeyFromSdlScancode(event.scancode);
  const uint8_t scanCode = Set1FromSdlScancode(event.scancode);
  if (scanCode && !event.repeat) SystemKeyboard().FeedKey(scanCode, down);
  if (Discarded(event, down) || (!key && !scanCode)) return;
  // Without a focus window the active window gets the keys as system keys.
  WindowHandle target = GetFocus();
  bool system = event.alt || key == kVkF10;
  if (!target || GetRootWindow(target) != root) {
    target = root;
    system = true;
  }
  uint32_t message = system ? (down ? kMsgSysKeyDown : kMsgSysKeyUp) : (down ? kMsgKeyDown : kMsgKeyUp);
  window_state::PostTypedMessage(target, message, key, KeyData(event, scanCode, down));
}

void DeliverText(WindowHandle root, const InputEvent& event) {
  std::string text = Utf8ToCp1251(event.text);
  if (text.empty() || Pump().textDiscarded) return;
  // The characters belong to the key that typed them, for TranslateMessage.
  if (text.size() < kKeyTextSize && window_state::AttachKeyText(text.c_str())) return;
  WindowHandle target = GetFocus();
  if (!target || GetRootWindow(target) != root) target = root;
  for (char c : text) window_state::PostTypedMessage(target, kMsgChar, static_cast<unsigned char>(c), 1);
}

// ---- The pointer ----

uintptr_t ButtonsHeld() {
  const bool* held = Pump().buttons;
  return (held[kButtonLeft] ? kMouseLeft : 0) | (held[kButtonRight] ? kMouseRight : 0);
}

// The deepest enabled, shown window of the tree under a point of the root's
// client area; null when the point is outside the root.
WindowHandle WindowUnderPointer(WindowHandle root, int32_t x, int32_t y) {
  WindowHandle target = ChildWindowFromPoint(root, x, y, kHitSkipInvisible | kHitSkipDisabled);
  if (!target) return nullptr;
  int32_t sx = x, sy = y;
  ClientToScreen(root, &sx, &sy);
  for (WindowHandle inner = target; inner;) {
    target = inner;
    int32_t cx = sx, cy = sy;
    ScreenToClient(target, &cx, &cy);
    inner = ChildWindowFromPoint(target, cx, cy, kHitSkipInvisible | kHitSkipDisabled);
    if (inner == target) break;
  }
  return target;
}

// A mouse message of the real pointer, at a point of the root's client area.
void PointerMessage(WindowHandle root, uint32_t message, int32_t x, int32_t y) {
  WindowHandle target = GetCapture();
  if (!target || GetRootWindow(target) != root) {
    target = WindowUnderPointer(root, x, y);
    if (!target) return;
    SendMessage(target, kMsgSetCursor, reinterpret_cast<uintptr_t>(target),
                kHitClient | (static_cast<intptr_t>(message) << 16));
    if (!IsWindow(target)) return;
  }
  int32_t cx = x, cy = y;
  ClientToScreen(root, &cx, &cy);
  ScreenToClient(target, &cx, &cy);
  PostMessage(target, message, ButtonsHeld(), PackPoint(cx, cy));
}

uint32_t ButtonMessage(int button, bool down) {
  if (button == kButtonLeft) return down ? kMsgLButtonDown : kMsgLButtonUp;
  if (button == kButtonRight) return down ? kMsgRButtonDown : kMsgRButtonUp;
  return 0;
}

// The pointer's place in screen pixels of the tree, which the mouse devices
// get; false for a scripted pointer, whose moves alone move the devices.
bool ScreenPlace(WindowHandle root, const InputEvent& event, int32_t& x, int32_t& y) {
  if (!event.placed || Scripted()) return false;
  x = event.x;
  y = event.y;
  ClientToScreen(root, &x, &y);
  return true;
}

void DeliverPointer(WindowHandle root, const InputEvent& event) {
  const bool exclusive = SystemMouseExclusive();
  int32_t x = 0, y = 0;
  const bool placed = ScreenPlace(root, event, x, y);
  if (event.kind == InputKind::kMotion) {
    if (placed)
      FeedSystemMousePlace(x, y);
    else if (!event.placed)
      FeedSystemMouseMotion(event.dx, event.dy);
    if (!exclusive) PointerMessage(root, kMsgMouseMove, event.x, event.y);
    return;
  }
  const bool down = event.kind == InputKind::kButtonDown;
  if (event.button >= kButtonLeft && event.button <= kButtonMiddle) Pump().buttons[event.button] = down;
  if (placed)
    FeedSystemMouseButtonAt(x, y, event.button, down);
  else
    FeedSystemMouseButton(event.button, down);
  uint32_t message = ButtonMessage(event.button, down);
  if (!exclusive && message) PointerMessage(root, message, event.x, event.y);
}

// ---- The window system ----

bool ToInputEvent(const SDL_Event& e, InputEvent* out, bool* closed) {
  InputEvent event;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      event.kind = e.type == SDL_KEYDOWN ? InputKind::kKeyDown : InputKind::kKeyUp;
      event.scancode = e.key.keysym.scancode;
      event.repeat = e.key.repeat != 0;
      event.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      break;
    case SDL_TEXTINPUT:
      event.kind = InputKind::kText;
      event.text = e.text.text;
      break;
    case SDL_MOUSEMOTION:
      event.kind = InputKind::kMotion;
      event.x = e.motion.x;
      event.y = e.motion.y;
      event.dx = e.motion.xrel;
      event.dy = e.motion.yrel;
      event.placed = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      event.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputKind::kButtonDown : InputKind::kButtonUp;
      if (e.button.button == SDL_BUTTON_LEFT)
        event.button = kButtonLeft;
      else if (e.button.button == SDL_BUTTON_RIGHT)
        event.button = kButtonRight;
      else if (e.button.button == SDL_BUTTON_MIDDLE)
        event.button = kButtonMiddle;
      else
        return false;
      event.x = e.button.x;
      event.y = e.button.y;
      event.placed = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        event.kind = InputKind::kFocusGained;
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        event.kind = InputKind::kFocusLost;
      else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        event.kind = InputKind::kClose;
      else
        return false;
      break;
    case SDL_QUIT:
      // Also sent after the last window's own close: one close is enough.
      if (*closed) return false;
      event.kind = InputKind::kClose;
      break;
    default:
      return false;
  }
  if (event.kind == InputKind::kClose) *closed = true;
  *out = std::move(event);
  return true;
}

// A mouse that has just been acquired starts where the pointer stands when
// that is over the window (otherwise where its reader left it): the window
// system tells no place before the pointer's next move. A run driven by an
// input script does not depend on where the real pointer happens to be.
void FeedPointerOverWindow(WindowObject* native) {
  if (Scripted()) return;
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  x -= native->x;
  y -= native->y;
  if (x < 0 || y < 0 || x >= native->width || y >= native->height) return;
  int32_t sx = x, sy = y;
  ClientToScreen(native, &sx, &sy);
  FeedSystemMousePlace(sx, sy);
}

// The native window's place and size as the window system has it now, and
// the system pointer hidden while an exclusive mouse draws its own. The
// window system's relative pointer mode is not used: it reports motion only,
// and a pointer moved by a jump (a synthesized one among them) makes none.
void FollowNativeWindow(WindowObject* native) {
  window_state::State& s = window_state::Get();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    SDL_GetWindowPosition(native->native, &native->x, &native->y);
    SDL_GetWindowSize(native->native, &native->width, &native->height);
  }
  PumpState& pump = Pump();
  const bool exclusive = SystemMouseExclusive();
  if (exclusive == pump.pointerHidden) return;
  pump.pointerHidden = exclusive;
  SDL_ShowCursor(exclusive ? SDL_DISABLE : SDL_ENABLE);
  if (exclusive) FeedPointerOverWindow(native);
}

// ---- The input script ----

bool ReadScriptEvent(std::istringstream& words, const std::string& verb, InputEvent* event, bool* tap,
                     std::string* error) {
  std::string what;
  if (verb == "key") {
    std::string name;
    words >> what >> name;
    std::replace(name.begin(), name.end(), '_', ' ');
    event->scancode = SDL_GetScancodeFromName(name.c_str());
    if (event->scancode == SDL_SCANCODE_UNKNOWN) return *error = "unknown key \"" + name + "\"", false;
    if (what == "down" || what == "tap")
      event->kind = InputKind::kKeyDown;
    else if (what == "up")
      event->kind = InputKind::kKeyUp;
    else
      return *error = "key wants down, up or tap", false;
    *tap = what == "tap";
    return true;
  }
  if (verb == "text") {
    event->kind = InputKind::kText;
    std::getline(words >> std::ws, event->text);
    return !event->text.empty() || (*error = "text wants a text", false);
  }
  if (verb == "move") {
    event->kind = InputKind::kMotion;
    if (!(words >> event->dx >> event->dy)) return *error = "move wants two numbers", false;
    return true;
  }
  if (verb == "button") {
    std::string button;
    words >> what >> button;
    if (what != "down" && what != "up") return *error = "button wants down or up", false;
    event->kind = what == "down" ? InputKind::kButtonDown : InputKind::kButtonUp;
    if (button == "left")
      event->button = kButtonLeft;
    else if (button == "right")
      event->button = kButtonRight;
    else if (button == "middle")
      event->button = kButtonMiddle;
    else
      return *error = "button wants left, right or middle", false;
    return true;
  }
  if (verb == "focus") {
    words >> what;
    if (what != "gained" && what != "lost") return *error = "focus wants gained or lost", false;
    event->kind = what == "gained" ? InputKind::kFocusGained : InputKind::kFocusLost;
    return true;
  }
  if (verb == "close") {
    event->kind = InputKind::kClose;
    return true;
  }
  return *error = "unknown event \"" + verb + "\"", false;
}

void LoadInputScript(PumpState& pump) {
  pump.scriptLoaded = true;
  const char* path = std::getenv(kInputScriptVariable);
  if (!path || !*path) return;
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  std::string error;
  if (!file) error = "cannot be read";
  if (error.empty() && ParseInputScript(text.str(), &pump.script, &error)) return;
  std::fprintf(stderr, "%s %s: %s; no input is scripted\n", kInputScriptVariable, path, error.c_str());
  pump.script.clear();
}

// The scripted pointer moves inside the root's client area.
void PlaceScriptedPointer(WindowHandle root, InputEvent& event) {
  PumpState& pump = Pump();
  WindowRect client;
  GetClientRect(root, &client);
  if (event.kind == InputKind::kMotion) {
    pump.scriptX = std::clamp(pump.scriptX + event.dx, 0, std::max(client.right - 1, 0));
    pump.scriptY = std::clamp(pump.scriptY + event.dy, 0, std::max(client.bottom - 1, 0));
  }
  event.x = pump.scriptX;
  event.y = pump.scriptY;
}

// A driven frame's input reaches the mouse worker whole (frame_driver.h):
// the worker wakes to all of it at once, never to the first half, which
// would make a message of its own.
void DeliverScriptedInput(WindowHandle root) {
  PumpState& pump = Pump();
  if (!pump.scriptLoaded) LoadInputScript(pump);
  const bool whole = FrameDriven();
  if (whole) HoldSystemMiceNotifications(true);
  while (pump.scriptNext < pump.script.size() && pump.script[pump.scriptNext].frame <= pump.frame) {
    InputEvent event = pump.script[pump.scriptNext++].event;
    PlaceScriptedPointer(root, event);
    DeliverInput(root, event);
  }
  if (whole) HoldSystemMiceNotifications(false);
}

}  // namespace

bool window_events::TranslateEvent(const SDL_Event& e, InputEvent* out, bool* closed) {
  return ToInputEvent(e, out, closed);
}

bool ParseInputScript(const std::string& text, std::vector<ScriptedInput>* events, std::string* error) {
  std::vector<ScriptedInput> parsed;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    char* end = nullptr;
    unsigned long long frame = std::strtoull(first.c_str(), &end, 10);
    std::string verb, why;
    InputEvent event;
    bool tap = false;
    if (*end || first[0] == '-') why = "the line does not start with a frame number";
    else if (!(words >> verb)) why = "no event";
    else ReadScriptEvent(words, verb, &event, &tap, &why);
    if (!why.empty()) {
      if (error) *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    parsed.push_back({frame, event});
    if (tap) {
      event.kind = InputKind::kKeyUp;
      parsed.push_back({frame + 1, event});
    }
  }
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
  if (events) *events = std::move(parsed);
  return true;
}

void DeliverInput(WindowHandle root, const InputEvent& event) {
  if (!IsWindow(root)) return;
  switch (event.kind) {
    case InputKind::kKeyDown:
    case InputKind::kKeyUp:
      DeliverKey(root, event);
      break;
    case InputKind::kText:
      DeliverText(root, event);
      break;
    case InputKind::kMotion:
    case InputKind::kButtonDown:
    case InputKind::kButtonUp:
      DeliverPointer(root, event);
      break;
    case InputKind::kFocusGained:
      SetActiveWindow(root);
      break;
    case InputKind::kFocusLost:
      if (GetActiveWindow() == root) SetActiveWindow(nullptr);
      break;
    case InputKind::kClose:
      PostMessage(root, kMsgSysCommand, kCommandClose, 0);
      break;
  }
}

namespace {

// A driven game takes its input from the test alone: of the window
// system's events only the close of the window stays.
bool Delivered(const InputEvent& event) { return !FrameDriverTakesInput() || event.kind == InputKind::kClose; }

// Waits until the display has done every request of the game's window, the
// frames shown among them.
void SyncWithDisplay() {
  SDL_Window* window = nullptr;
  {
    window_state::State& s = window_state::Get();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (WindowObject* native = window_state::Native(s)) window = native->native;
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info)) return;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) XSync(info.info.x11.display, False);
#endif
}

// Adds input to the script's events still to come, in frame order, after
// those of the same frame.
void AddScriptedInput(PumpState& pump, const std::vector<ScriptedInput>& more) {
  for (const ScriptedInput& input : more) {
    auto at = std::upper_bound(pump.script.begin() + static_cast<ptrdiff_t>(pump.scriptNext), pump.script.end(),
                               input.frame, [](uint64_t frame, const ScriptedInput& s) { return frame < s.frame; });
    pump.script.insert(at, input);
  }
}

// The native window when the calling thread made it, else null.
WindowObject* OwnNativeWindow() {
  window_state::State& s = window_state::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  WindowObject* native = window_state::Native(s);
  return native && native->owner == std::this_thread::get_id() ? native : nullptr;
}

void DeliverWindowSystemEvents(WindowObject* native) {
  FollowNativeWindow(native);
  bool closed = false;
  window_events::ReadEvents();
  SDL_Event e;
  while (IsWindow(native) && window_events::NextNativeEvent(&e)) {
    InputEvent event;
    if (ToInputEvent(e, &event, &closed) && Delivered(event)) DeliverInput(native, event);
  }
}

}  // namespace

void PumpEvents() {
  WindowObject* native = OwnNativeWindow();
  if (!native) return;
  DeliverWindowSystemEvents(native);
  if (IsWindow(native)) DeliverScriptedInput(native);
  if (IsWindow(native)) FollowNativeWindow(native);
}

void DiscardTypedKeys() {
  // The window system's keys only: the input script's of this frame are
  // still to come, typed on the screen that now takes over.
  if (WindowObject* native = OwnNativeWindow()) {
    DeliverWindowSystemEvents(native);
    if (IsWindow(native)) FollowNativeWindow(native);
  }
  window_state::DropKeyMessages();
  PumpState& pump = Pump();
  pump.discarded |= pump.held;
  pump.textDiscarded = false;
}

bool PointerOutsideNativeWindow() {
  WindowHandle native = GetNativeWindow();
  if (!native || Scripted()) return false;
  return SDL_GetMouseFocus() != static_cast<SDL_Window*>(NativeWindowOf(native));
}

void EndInputFrame() {
  PumpState& pump = Pump();
  ++pump.frame;
  if (!FrameDriven()) return;
  if (!pump.scriptLoaded) LoadInputScript(pump);
  std::vector<ScriptedInput> more;
  EndDrivenFrame(pump.frame, &SyncWithDisplay, &more);
  AddScriptedInput(pump, more);
}

uint64_t InputFrame() { return Pump().frame; }

}  // namespace platform
