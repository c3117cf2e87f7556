// System messages: the warning and fatal-error dialogs.
//
// A text whose first three characters are "&nr" is fatal (the program's fatal
// texts begin "&nre"): the dialog shows it from its fifth character with only
// "Kill ME!", and the process ends with exit code -1 however the dialog is
// left. Any other text is a warning: "Ignore" returns to the caller, "Kill ME!"
// ends the process with -1. Every message is logged first.
#pragma once

#include <cstddef>

inline constexpr size_t kMessageTextSize = 256;
inline constexpr int kFatalExitCode = -1;

extern "C" void SystemMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True for a fatal text (three characters compared).
bool IsFatalMessage(const char* text);

// Steps of a fatal message that belong to modules built elsewhere; each is
// skipped while its hook is empty. They run only once the core is linked.
struct SystemMessageHooks {
  void (*destroyMainWindow)() = nullptr;
  void (*gfxClose)() = nullptr;
  void (*sndClose)() = nullptr;
};
extern SystemMessageHooks TheSystemMessageHooks;

// The bound stub of every entry point that no component supplies; the call
// ends the program with a fatal message naming the caller.
extern "C" void UnresolvedEntry();
