// The event pump: what the window system reports becomes window messages and
// device data, on the main thread.
//
// The main thread's PeekMessage pumps the SDL events of the native window.
// Keys go to the focus window (to the native window as system keys when no
// window has the focus) as key messages with their virtual key and set-1 scan
// code, and to the system keyboard device; typed text is attached to its key
// message for TranslateMessage. The pointer feeds the system mouse device
// while that device is acquired exclusively (the game then moves its own
// cursor after it, and the system pointer is hidden meanwhile: the window
// system keeps reporting the pointer's place, never only its motion, so that
// a pointer that jumps is followed too); otherwise it gives mouse messages to the capture
// window or to the deepest enabled, shown window under it, each after a
// cursor-setting message. Gaining and losing the input focus activate and
// deactivate the native window; closing it posts the close system command.
//
// Test seam: OSTREL_INPUT_SCRIPT names a text file of input events, each
// delivered at a given frame, exactly as if the window system had reported it
// (docs/testing.md). A frame ends each time the main thread finds its queue
// empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mouse.h"
#include "platform/window.h"

namespace platform {

enum class InputKind {
  kKeyDown,
  kKeyUp,
  kText,         // text: UTF-8
  kMotion,       // x, y: the pointer in the root's client area; dx, dy: the motion
  kButtonDown,   // button, x, y
  kButtonUp,
  kFocusGained,  // the native window got the screen's input focus
  kFocusLost,
  kClose,        // the user asked to close the window
};

struct InputEvent {
  InputKind kind = InputKind::kKeyDown;
  int scancode = 0;     // keys: the SDL2 scancode
  bool repeat = false;  // keys: an automatic repeat of a held key
  bool alt = false;     // keys: Alt is held
  int button = kButtonLeft;  // platform/mouse.h
  int32_t x = 0, y = 0;
  int32_t dx = 0, dy = 0;
  // The pointer: x, y are where the window system says it stands (the
  // mouse device follows that place); false for a scripted motion, which
  // the device gets as motion.
  bool placed = false;
  std::string text;
};

// Pumps the native window's events and the input script's events of the
// current frame. Main thread (PeekMessage calls it).
void PumpEvents();
// Ends a frame of the input script (and of the frame driver,
// platform/frame_driver.h). Main thread (PeekMessage calls it).
void EndInputFrame();
// The number of frames ended so far.
uint64_t InputFrame();

// Forgets the keys typed so far, for a screen that takes over from the one
// before it: the key and character messages of the keyboard waiting in the
// calling thread's queue are dropped (not those a program posted), and
// every key still held down gives neither repeats nor its release; it is
// the next screen's again once let go and pressed anew. The input script's
// events not yet delivered stay: they belong to the frames to come. Main
// thread.
void DiscardTypedKeys();

// True while the window system's pointer stands outside the native window
// (false without one, and for a pointer of the input script, which is the
// window's own). Main thread, after a pump.
bool PointerOutsideNativeWindow();

// What the pump does with one event, for the window tree under root (the
// native window, or a top-level window in tests).
void DeliverInput(WindowHandle root, const InputEvent& event);

// Parses an input script; false with a reason for the first bad line.
// Events come out in frame order (lines of one frame in file order).
struct ScriptedInput {
  uint64_t frame = 0;
  InputEvent event;
};
bool ParseInputScript(const std::string& text, std::vector<ScriptedInput>* events, std::string* error);

}  // namespace platform
