/*
 * Formats a message, logs it and shows it in a dialog whose button decides whether the process
 * goes on. A fatal text first closes the main window, graphics and sound through the hooks, then
 * shows the dialog and exits. UnresolvedEntry takes the same fatal path with a text naming its
 * caller.
 */
#include "core/services/SystemMessage.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/services/CrashReport.h"
#include "core/services/Log.h"
#include "platform/crash.h"
#include "platform/msgbox.h"

SystemMessageHooks TheSystemMessageHooks;

namespace {

enum : int { kKillMe = 1, kIgnore = 1003 };  // the dialog's control ids

const char kSupportText[] =
    "Please contact Hollowmere technical support group\n"
    "If registered user. Please refer to TECHINFO.DOC for more info";

char gMessageText[kMessageTextSize];

void TerminateCore() {
  // Before the components are connected, the hooks are skipped and a fatal message goes straight
  // to its dialog.
  if (CoreLinked != 1) return;
  LogPrintf("Terminating core..\n");
  if (TheSystemMessageHooks.destroyMainWindow) TheSystemMessageHooks.destroyMainWindow();
  if (TheSystemMessageHooks.gfxClose) TheSystemMessageHooks.gfxClose();
  if (TheSystemMessageHooks.sndClose) TheSystemMessageHooks.sndClose();
  LogPrintf("done\n");
}

// Dialog 102: a heading, the message, the support text; returns the button.
int RunDialog(const char* heading, const char* message, bool fatal) {
  // Both sizes already count a terminator, so the 4 spare bytes more than cover the two line
  // breaks and the longest message is not cut.
  char body[kMessageTextSize + sizeof kSupportText + 4];
  std::snprintf(body, sizeof body, "%s\n\n%s", message, kSupportText);
  platform::BoxButton buttons[2] = {{kKillMe, "Kill ME!", fatal, fatal}, {kIgnore, "Ignore", !fatal, !fatal}};
  return platform::ShowMessageBox(heading, body, fatal ? platform::BoxIcon::Error : platform::BoxIcon::Warning,
                                  buttons, fatal ? 1 : 2, fatal ? kKillMe : kIgnore, true);
}

}  // namespace

bool IsFatalMessage(const char* text) { return text && std::strncmp(text, "&nr", 3) == 0; }

extern "C" void SystemMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(gMessageText, sizeof gMessageText, format ? format : "", args);
  va_end(args);
  // Works on a copy: a further SystemMessage raised from a hook would overwrite gMessageText
  // before the dialog shows it.
  char text[kMessageTextSize];
  std::memcpy(text, gMessageText, sizeof text);
  LogPrintf("System message: [%s]\n", text);
  if (IsFatalMessage(text)) {
    TerminateCore();
    // Skips the four-character mark: "&nreInstruction" shows as "Instruction". The length test
    // matters for a bare "&nr", where text + 4 would lie past the terminator.
    RunDialog("Fatal unrecoverable error", std::strlen(text) > 4 ? text + 4 : "", true);
    std::exit(kFatalExitCode);
  }
  if (RunDialog("WARNING!", text, false) == kKillMe) std::exit(kFatalExitCode);
}

// Must stay out of line, or the return address would no longer be that of the call to the stub.
extern "C" __attribute__((noinline)) void UnresolvedEntry() {
  uintptr_t caller = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  uint16_t segment = platform::CodeSegment();
  char module[128];
  SystemMessage("&nreInstruction at %04X:%016llX from %s has attempt call unresolved function from game core.",
                segment, static_cast<unsigned long long>(caller), ModuleOfAddress(segment, caller, module, sizeof module));
  std::exit(kFatalExitCode);
}
