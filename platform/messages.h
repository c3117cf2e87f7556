// Window messages: their numbers, sending, posting and the message queue.
//
// Each thread that owns windows has one queue. Posting appends a message to
// the queue of the window's thread (FIFO); sending calls the window's
// procedure at once when the sender owns the window, and otherwise queues the
// call for the owner, which makes it at its next peek (or get) while the
// sender waits, with or without a time-out. The main thread's peek also pumps
// the window system's events (platform/events.h), which become messages and
// device data; every thread's peek also delivers the input of the surface
// windows it owns (platform/surface_window.h). The quit message comes out of
// a queue only when no posted message is left. Message numbers are those of
// the system the game was written for, since the game's code and data carry
// them.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace platform {

inline constexpr uint32_t kMsgCreate = 0x0001;
inline constexpr uint32_t kMsgDestroy = 0x0002;
inline constexpr uint32_t kMsgActivate = 0x0006;  // first: kActive or kInactive
inline constexpr uint32_t kMsgSetFocus = 0x0007;  // first: the window that lost the focus
inline constexpr uint32_t kMsgKillFocus = 0x0008;  // first: the window that gets the focus
inline constexpr uint32_t kMsgClose = 0x0010;
inline constexpr uint32_t kMsgQuit = 0x0012;       // first: the exit code
inline constexpr uint32_t kMsgSetCursor = 0x0020;  // first: the window under the pointer; second: kHitClient | mouse message << 16
inline constexpr uint32_t kMsgKeyDown = 0x0100;    // first: virtual key; second: key data (below)
inline constexpr uint32_t kMsgKeyUp = 0x0101;
inline constexpr uint32_t kMsgChar = 0x0102;       // first: the code page 1251 character
inline constexpr uint32_t kMsgSysKeyDown = 0x0104;
inline constexpr uint32_t kMsgSysKeyUp = 0x0105;
inline constexpr uint32_t kMsgSysCommand = 0x0112;  // first: the command (below)
inline constexpr uint32_t kMsgMouseMove = 0x0200;   // first: buttons down; second: x | y << 16
inline constexpr uint32_t kMsgLButtonDown = 0x0201;
inline constexpr uint32_t kMsgLButtonUp = 0x0202;
inline constexpr uint32_t kMsgRButtonDown = 0x0204;
inline constexpr uint32_t kMsgRButtonUp = 0x0205;
inline constexpr uint32_t kMsgMusicNotify = 0x03B9;  // the music player's notice
inline constexpr uint32_t kMsgUser = 0x0400;         // the first message number free for the program

// Activation states (low word of kMsgActivate's first parameter).
inline constexpr uintptr_t kInactive = 0;
inline constexpr uintptr_t kActive = 1;

// System commands (kMsgSysCommand's first parameter).
inline constexpr uintptr_t kCommandClose = 0xF060;
inline constexpr uintptr_t kCommandTaskList = 0xF130;
inline constexpr uintptr_t kCommandScreenSave = 0xF140;
inline constexpr uintptr_t kCommandMonitorPower = 0xF170;

// Buttons in the first parameter of the mouse messages.
inline constexpr uintptr_t kMouseLeft = 1;
inline constexpr uintptr_t kMouseRight = 2;

// kMsgSetCursor's hit code: the pointer is over the client area.
inline constexpr intptr_t kHitClient = 1;

// Key data, the second parameter of the key messages: the repeat count in
// bits 0-15, the set-1 scan code in bits 16-23, bit 29 while Alt is held,
// bit 30 when the key was down before, bit 31 when it is going up.
inline constexpr int kKeyScanShift = 16;
inline constexpr intptr_t kKeyAltHeld = intptr_t{1} << 29;
inline constexpr intptr_t kKeyWasDown = intptr_t{1} << 30;
inline constexpr intptr_t kKeyGoingUp = intptr_t{1} << 31;

inline constexpr int32_t KeyScanCode(intptr_t keyData) { return static_cast<int32_t>((keyData >> kKeyScanShift) & 0xFF); }
inline constexpr int16_t LowWord(intptr_t value) { return static_cast<int16_t>(value & 0xFFFF); }
inline constexpr int16_t HighWord(intptr_t value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }
// A point as the mouse messages carry it: x in the low and y in the high 16 bits.
inline constexpr intptr_t PackPoint(int32_t x, int32_t y) {
  return static_cast<intptr_t>(static_cast<uint16_t>(x) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

inline constexpr int kKeyTextSize = 4;

struct Message {
  WindowHandle window = nullptr;  // null for the quit message and thread messages
  uint32_t message = 0;
  uintptr_t first = 0;
  intptr_t second = 0;
  uint32_t time = 0;  // milliseconds of the platform clock when it was queued
  // The characters a key-down message typed (code page 1251, 0-terminated
  // unless full); TranslateMessage posts them as kMsgChar.
  char text[kKeyTextSize] = {};
  // A key or character the window system's keyboard typed (the event pump
  // posted it, or TranslateMessage from such a key), not one a program posted.
  bool typed = false;
};

// ---- Sending and posting ----
// Calls the window's procedure and returns its result; from another thread,
// waits without limit until the owner has handled it. 0 for a dead window.
intptr_t SendMessage(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);
// As SendMessage, but from another thread waits at most timeoutMs: false when
// the time ran out (the owner still handles the message when it next looks at
// its queue; the result is then lost) or the window is dead or destroyed
// before it was handled. The result goes to *result when not null.
bool SendMessageTimeout(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second,
                        unsigned timeoutMs, intptr_t* result);
// Appends the message to the queue of the window's thread (null window: the
// caller's own queue); false for a dead window. Any thread.
bool PostMessage(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);
// The caller's queue gives kMsgQuit with the code once its posted messages are gone.
void PostQuitMessage(int code);

// ---- The queue ----
// Handles the messages other threads sent to this thread's windows, then
// gives the first posted message (removed when remove is true), or the quit
// message, or false when there is none. On the main thread it first pumps
// the window system's events, and on a thread with surface windows their
// input; a peek that finds nothing ends a frame of the input script
// (platform/events.h).
bool PeekMessage(Message* message, bool remove);
// Waits until a message arrives and removes it: false for the quit message.
bool GetMessage(Message* message);
// Posts the characters a key-down message typed as kMsgChar messages to its
// window; true when it posted any.
bool TranslateMessage(const Message& message);
// Calls the procedure of the message's window; 0 for a dead or null window.
intptr_t DispatchMessage(const Message& message);

// What every message gets when a window procedure has nothing to do with it:
// close destroys the window; the close system command sends close; Alt+F4
// sends the close system command to the top-level window; activation gives
// the window the focus; the cursor-setting message goes to the parent and
// returns its answer; everything else gives 0.
intptr_t DefaultWindowProcedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);

}  // namespace platform
