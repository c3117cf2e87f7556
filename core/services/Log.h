// LogPrintf, the one logging call of the program and of every library it
// loads (they get it through their connection tables).
//
// A line goes to the console when it exists (its scroll-back and console.log)
// and, until the components are connected (CoreLinked), to the start-up log
// window, which keeps the last 12 complete lines and the line in progress.
// Lines are written exactly as formatted: no time stamp, no added line end,
// at most kLogLineSize - 1 characters.
#pragma once

#include <cstddef>

inline constexpr size_t kLogLineSize = 256;
inline constexpr size_t kStartupLogTextSize = 10240;
inline constexpr int kStartupLogKeptLines = 12;

extern "C" void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 0 until CoreLoad has connected the components, then 1.
extern int CoreLinked;

// The console takes every line once it exists (null: no console).
extern void (*LogConsoleHook)(const char* line);

// The start-up log window: open from the system check until the core is
// loaded, and again while it unloads; a dialog on its own thread
// (StartupLogDialog.h) whose Stop ends the process with exit code 0. Without
// a display, or with OSTREL_UNATTENDED=1, its lines go to the terminal
// (stderr) as they arrive.
void OpenStartupLogWindow();
void CloseStartupLogWindow();
bool StartupLogWindowOpen();
// What the window shows: the kept start-up text.
const char* StartupLogText();
