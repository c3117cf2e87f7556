// The window system's failures under the program: its main window taken away
// (destroyed by the window system, as xdotool windowclose or a window
// manager's kill does) and its connection to the display lost (the server
// ended, or the client killed). Xlib's own answer to either is to end the
// process at once with exit code 1, which would lose what the program keeps
// on disk; here both become the operating system's request to end
// (platform/end_signal.h), so that the program ends the way SIGTERM ends it,
// and a request the display refused is reported and otherwise passed over.
// After a lost connection every further call on it fails quietly.
//
// The watch is installed by the window layer on the native window's
// connection when the window is made, and by the side window on its own;
// only X11 connections are watched (another window system keeps its own
// answers).
#pragma once

namespace platform {

// Where the refusals and losses are reported (the game's log); lines are
// reported on the thread that made the native window only. Null: nowhere.
void SetWindowSystemReporter(void (*reporter)(const char* line));

// Puts the handlers in place before SDL starts its video, so that SDL,
// which chains to the handler it found and puts it back when it ends, keeps
// them: a refusal that arrives as SDL closes its connection (a window gone
// before) ends nothing either.
void InstallWindowSystemHandlers();

// Watches the native window (an SDL_Window) and its connection. Main thread.
void WatchNativeWindow(void* sdlWindow);
// Before the program destroys the native window itself.
void UnwatchNativeWindow();
// True once the watched native window was destroyed under the program or
// its connection lost. SDL then must not show, hide or destroy it: it
// waits for the window system to say the window is mapped or unmapped,
// which a window that is gone never is, and a wait on a lost connection
// never ends.
bool NativeWindowLost();

// Watches a connection of the program's own (an Xlib Display), for its losses.
void WatchDisplayConnection(void* display);

}  // namespace platform
