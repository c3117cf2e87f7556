// The main window: the game's one top-level window, class "Ostrel", a plain
// popup (no frame, no caption) at (0, 0), 640 by 480, made once by CoreLoad
// and kept for the whole run. Its handle is word 128 of the CoreLinkTable: the
// render component makes its OpenGL context on it and takes it over for
// drawing; the window itself draws nothing. Only DestroyMainWindow (the fatal
// system message, the log window's Stop) destroys it.
#pragma once

#include "platform/window.h"

inline constexpr const char* kMainWindowClass = "Ostrel";
inline constexpr const char* kMainWindowTitle = "Ostrel";
inline constexpr int kMainWindowWidth = 640;
inline constexpr int kMainWindowHeight = 480;

// The main window's handle; null until MakeMainWindow and after DestroyMainWindow.
extern platform::WindowHandle MainWindow;

// The window procedure of class "Ostrel", filled by the module that turns the
// window's messages into the game's events; null: default handling only.
extern platform::WindowProcedure MainWindowProcHook;

// Registers the class and makes and shows the window (it becomes MainWindow);
// a failure ends the program with its fatal message, so false is never seen.
bool MakeMainWindow();

// Destroys the main window and unregisters its class; nothing when there is none.
void DestroyMainWindow();
