// The operating system's requests to end the program: SIGTERM (kill, a
// logout, a stopped service), SIGINT (Ctrl+C in the terminal) and SIGHUP
// (the terminal went away). One handler for every program of the project.
//
// The handler only notes the request; the program then ends the way its own
// user would end it, so that what it keeps on disk is written as usual. A
// program whose loops look at messages sees the request as the quit message
// (exit code 0) in the queue of the thread that installed the handler; the
// game's frame and modal loops, which never wait for messages, look at
// EndRequested themselves. A second signal of the same kind ends the process
// at once, so a program that no longer reacts can still be ended.
//
// A close of the window is not an end request: the window system's close
// stays a close message. InstallEndSignals also keeps SDL from turning these
// signals into a window close, so it belongs before the first window.
#pragma once

namespace platform {

// Installs the handler for SIGTERM, SIGINT and SIGHUP (the calling thread
// gets the quit message); again on another thread moves the quit message there.
void InstallEndSignals();

// The same request made by the program itself, for an end that the
// operating system brings otherwise (the window system took the window
// away, platform/window_system.h). Any thread, also inside a handler.
void RequestEnd();

// True once one of those signals has arrived, or RequestEnd. Any thread.
bool EndRequested();

// Whether the quit message of the request is due on the calling thread now
// (true once, on the installing thread, after the request); the message
// queue asks it at every look.
bool TakeEndRequestForThisThread();

}  // namespace platform
