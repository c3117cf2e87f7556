// The main window: the game's one top-level window, class "Ostrel", a plain
// popup (no frame, no caption) at (0, 0), 640 by 480, made once by CoreLoad
// and kept for the whole run. Its handle is word 128 of the CoreLinkTable: the
// render component makes its OpenGL context on it and takes it over for
// drawing; the window itself draws nothing. Only DestroyMainWindow (the fatal
// system message, the log window's Stop) destroys it.
//
// MainWindowProc turns the window's messages into the game's events: keys to
// the input handler, mouse buttons to the console function Mousekeys, closing
// to Exit = 1, activation to the mouse device. PumpMessages, once a frame,
// dispatches what the main thread's queue holds. Main thread only.
#pragma once

#include <cstdint>

#include "platform/window.h"

inline constexpr const char* kMainWindowClass = "Ostrel";
inline constexpr const char* kMainWindowTitle = "Ostrel";
inline constexpr int kMainWindowWidth = 640;
inline constexpr int kMainWindowHeight = 480;

// The main window's handle; null until MakeMainWindow and after DestroyMainWindow.
extern platform::WindowHandle MainWindow;

// What the window procedure calls in modules that come later; a row whose
// hook is empty is skipped.
struct MainWindowHooks {
  // PlaylistNotify of the play list: the music player's notice, both parameters.
  void (*playlistNotify)(uintptr_t first, intptr_t second) = nullptr;
  // VyxInterface::Command of TheInterface (the interface fills it and skips
  // the call while there is no interface).
  int32_t (*interfaceCommand)(int32_t target, int32_t code, intptr_t a, intptr_t b) = nullptr;
};
extern MainWindowHooks TheMainWindowHooks;

// VyxInterface::Command through the hook; -1 (not handled) while it is empty.
inline int32_t InterfaceCommand(int32_t target, int32_t code, intptr_t a = 0, intptr_t b = 0) {
  return TheMainWindowHooks.interfaceCommand ? TheMainWindowHooks.interfaceCommand(target, code, a, b) : -1;
}

// The name of the console function that takes the mouse buttons.
inline constexpr const char* kMousekeysFunction = "Mousekeys";
// Interface commands sent on every mouse move over the main window.
inline constexpr int32_t kHideHintCommand = 28;
inline constexpr int32_t kCursorPickerCommand = 57;

// The window procedure of class "Ostrel".
intptr_t MainWindowProc(platform::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);

// Removes and dispatches every message waiting in the main thread's queue
// (translated first), and returns when it is empty.
void PumpMessages();

// Registers the class and makes and shows the window (it becomes MainWindow);
// a failure ends the program with its fatal message, so false is never seen.
bool MakeMainWindow();

// Destroys the main window and unregisters its class; nothing when there is none.
void DestroyMainWindow();
