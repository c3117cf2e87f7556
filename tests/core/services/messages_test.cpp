/*
 * Checks how the program reports trouble and ends: system messages, faults caught as signals,
 * uncaught exceptions and the emergency shutdown. Paths that end the process run inside
 * EXPECT_EXIT, where a child process sends its log to stderr and the parent matches that text and
 * the exit code. Hooks and CoreLinked set there are gone with the child, so those tests need no
 * clean-up. The message classifier, the signal table and the module lookup return normally and are
 * tested in the parent process.
 */
#include <gtest/gtest.h>
#include <gnu/libc-version.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "Common/DataMgr/CasusImprovisus.h"
#include "core/services/CrashReport.h"
#include "core/services/Log.h"
#include "core/services/EmergencyShutdown.h"
#include "core/services/SystemMessage.h"

namespace {

// In the child processes the log goes to stderr, where the death tests read it.
void LogToStderr(const char* line) {
  // Written straight to the descriptor, with no stdio buffer whose contents could be lost when the
  // process ends abruptly.
  ssize_t ignored = write(STDERR_FILENO, line, std::strlen(line));
  (void)ignored;
}

class MessagesDeathTest : public ::testing::Test {
 protected:
  // In this style gtest starts the test binary afresh for the child and runs up to the death
  // statement, instead of going on from a bare fork, so threads in the parent do no harm.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Must come first in each death statement: it routes the log to stderr, where the expected text is
// matched, and installs the reporter that turns a fault into that text.
void Prepare() {
  LogConsoleHook = LogToStderr;
  InstallCrashReporter();
}

TEST(SystemMessage, FatalIsDecidedByThreeCharacters) {
  // The cases pin down the prefix: "&nr" alone is enough, whatever follows, while "&n", "nre" and
  // the empty text are too short or start wrongly.
  struct Case {
    const char* text;
    bool fatal;
  } cases[] = {{"&nreOstrel can't run under WIN32s\n", true}, {"&nrXshort prefix", true}, {"&nr", true},
               {"&n", false}, {"nre", false}, {"LOW MEMORY. Ostrel needs minimum 32 megz\n", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsFatalMessage(c.text), c.fatal) << c.text;
}

TEST(SystemMessage, AWarningIsLoggedAndReturnsWhenIgnored) {
  std::string logged;
  // The hook takes a plain function pointer, so its lambda cannot capture; a static pointer gives
  // it a way to reach the local string.
  static std::string* sink;
  sink = &logged;
  LogConsoleHook = [](const char* line) { *sink += line; };
  SystemMessage("Failed loading \"%s\"", "x.so");
  LogConsoleHook = nullptr;
  EXPECT_EQ(logged, "System message: [Failed loading \"x.so\"]\n");
}

TEST_F(MessagesDeathTest, AFatalMessageEndsTheProcessWithMinusOne) {
  // An exit status keeps the low eight bits, so -1 is seen by the parent as 255.
  EXPECT_EXIT(
      {
        Prepare();
        SystemMessage("&nre%s is unresolved external\n\r", "gfxInit");
      },
      ::testing::ExitedWithCode(255), "System message: \\[&nregfxInit is unresolved external");
}

// The text after the first four characters is shown: "&nrXHello there" loses "&nrX" and leaves
// "Hello there".
TEST_F(MessagesDeathTest, AFatalTextIsShownFromItsFifthCharacter) {
  EXPECT_EXIT(
      {
        Prepare();
        SystemMessage("&nrXHello there");
      },
      ::testing::ExitedWithCode(255), "Fatal unrecoverable error\\]: Hello there");
}

TEST_F(MessagesDeathTest, AFatalMessageBeforeTheCoreIsLinkedSkipsTermination) {
  // With the core linked, the graphics hook has to run between the "Terminating core.." and "done"
  // lines; the single pattern checks that order as well.
  EXPECT_EXIT(
      {
        Prepare();
        CoreLinked = 1;
        TheSystemMessageHooks.gfxClose = [] { LogToStderr("gfxClose called\n"); };
        SystemMessage("&nrefatal");
      },
      ::testing::ExitedWithCode(255), "Terminating core..\ngfxClose called\ndone\n");
  // The pattern is anchored at the start and has the message box follow the logged message
  // directly, so a termination line or the hook's own output in between would fail the match.
  EXPECT_EXIT(
      {
        Prepare();
        CoreLinked = 0;
        TheSystemMessageHooks.gfxClose = [] { LogToStderr("gfxClose called\n"); };
        SystemMessage("&nrefatal");
        LogToStderr("never");
      },
      ::testing::ExitedWithCode(255), "^System message: \\[&nrefatal\\]\nmessage box");
}

TEST_F(MessagesDeathTest, AnUnresolvedEntryPointNamesItsCaller) {
  // The entry is called through a cast to a function without arguments, the way a caller would
  // jump to an import that was never filled in.
  EXPECT_EXIT(
      {
        Prepare();
        auto entry = reinterpret_cast<void (*)()>(&UnresolvedEntry);
        entry();
      },
      ::testing::ExitedWithCode(255),
      "&nreInstruction at 0033:[0-9A-F]{16} from Ostrel.EXE has attempt call unresolved function from game core\\.");
}

// What it points to is volatile, so the store counts as a side effect and is not dropped as
// unused.
volatile int* gNull = nullptr;

// Unchecked, so that the fault itself reaches the reporter in the sanitizer build too.
__attribute__((noinline, no_sanitize("undefined", "address"))) void StoreThroughNull() { *gNull = 1; }

[[noreturn]] __attribute__((noinline)) void ThrowOutOfRange() { THROW_CASUS("TxtFile: out of range\n"); }

TEST_F(MessagesDeathTest, ANullDereferenceIsReportedWithARegisterDump) {
  EXPECT_EXIT(
      {
        Prepare();
        StoreThroughNull();
      },
      ::testing::ExitedWithCode(255),
      "REGDUMP\\. caused by nonrecoverable error\\.\nCS:RIP 0033:[0-9A-F]{16}\nSS:RSP [0-9A-F]{4}:[0-9A-F]{16}\n"
      "(.|\n)*System message: \\[&nreInstruction at 0033:[0-9A-F]{16} from Ostrel\\.EXE has attempt access "
      "invalid memory address\n\rRegister contens is dumped to log if opened");
}

// Divides 1 by 0: edx:eax holds the dividend 1 and ecx the divisor 0. The processor faults and the
// system delivers SIGFPE although no floating point is involved, hence the "NOT FPU" in the name.
TEST_F(MessagesDeathTest, AnIntegerDivisionByZeroIsNamed) {
  EXPECT_EXIT(
      {
        Prepare();
        // Plain idiv, so that no sanitizer check stands in front of the fault.
        asm volatile("xor %%edx, %%edx\n\tmov $1, %%eax\n\txor %%ecx, %%ecx\n\tidiv %%ecx" ::: "eax", "ecx", "edx");
      },
      ::testing::ExitedWithCode(255), "has attempt divide by zero \\(NOT FPU\\)");
}

// Depth counts up from 0 and does not meet -1 before the stack runs out. Being volatile, the value
// must be read on each call, so the compiler cannot decide the comparison beforehand.
volatile int gNever = -1;

__attribute__((noinline)) int Recurse(int depth) {
  if (depth == gNever) return 0;
  volatile char pad[256];
  pad[depth % 256] = static_cast<char>(depth);
  // Adding pad[0] after the call returns keeps the frame in use, so the recursion cannot be turned
  // into a loop that would never exhaust the stack.
  return Recurse(depth + 1) + pad[0];
}

// A signal handler needs stack to run on, and here the ordinary one is used up; the expected text
// can appear only if the reporter copes with that.
TEST_F(MessagesDeathTest, AStackOverflowReachesTheReporter) {
  EXPECT_EXIT(
      {
        Prepare();
        Recurse(0);
      },
      ::testing::ExitedWithCode(255), "has attempt stack overflow!");
}

// An exception leaving a noexcept function calls std::terminate, which is the path under test. The
// pattern also expects the throwing file and line to be added to the message.
TEST_F(MessagesDeathTest, AnUncaughtTableExceptionBecomesAFatalMessage) {
  EXPECT_EXIT(
      {
        Prepare();
        // Thrown through a noexcept frame: gtest would otherwise catch it itself.
        []() noexcept { ThrowOutOfRange(); }();
      },
      ::testing::ExitedWithCode(255), "System message: \\[&nreTxtFile: out of range\n\nFile: \".*messages_test\\.cpp\"\nLine: [0-9]+\\]");
}

// Code 2 tells this ending apart from a fatal message, which gives 255. The unload hook has to run
// after the shutdown line and before the memory summary.
TEST_F(MessagesDeathTest, EmergencyShutdownEndsAFailedStartWithCodeTwo) {
  EXPECT_EXIT(
      {
        Prepare();
        TheEmergencyHooks.coreUnload = [] { LogToStderr("unloaded\n"); };
        EmergencyShutdown();
      },
      ::testing::ExitedWithCode(2), "\\.Shell shutdown\nunloaded\nMaximum memory used:[0-9]+\\.[0-9]{2}Mb\n");
}

// The signal alone does not decide the name: its code splits SIGFPE into eight cases, and the
// overflow flag makes a SIGSEGV a stack overflow instead of an invalid access.
TEST(CrashReport, SignalsMapOntoTheExceptionNames) {
  struct Case {
    int signal, code;
    bool overflow;
    const char* name;
  } cases[] = {
      {SIGSEGV, SEGV_MAPERR, false, "access invalid memory address"},
      {SIGSEGV, SEGV_ACCERR, true, "stack overflow!"},
      {SIGBUS, BUS_ADRALN, false, "read or write misaligned data"},
      {SIGBUS, BUS_ADRERR, false, "page fault exception"},
      {SIGILL, ILL_ILLOPC, false, "execute illegal instruction"},
      {SIGILL, ILL_PRVOPC, false, "execute privilege instruction"},
      {SIGTRAP, TRAP_BRKPT, false, "execute debug breakpoint"},
      {SIGTRAP, TRAP_TRACE, false, "trace trap"},
      {SIGFPE, FPE_INTDIV, false, "divide by zero (NOT FPU)"},
      {SIGFPE, FPE_INTOVF, false, "INTO raised"},
      {SIGFPE, FPE_FLTDIV, false, "divide by zero"},
      {SIGFPE, FPE_FLTOVF, false, "overflow FPU"},
      {SIGFPE, FPE_FLTUND, false, "underflow FPU operation"},
      {SIGFPE, FPE_FLTRES, false, "operate with FPU results which are can not be exactly represented"},
      {SIGFPE, FPE_FLTINV, false, "invalid FPU operation"},
      {SIGFPE, FPE_FLTSUB, false, "array element that is out of bounds"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(ExceptionName(ExceptionCodeOf(c.signal, c.code, c.overflow)), c.name) << c.signal << " " << c.code;
  EXPECT_STREQ(ExceptionName(0x12345678), "do something nobody ever expected");
}

// An address is named only together with the right code segment: the same function is "Ostrel.EXE"
// under the current selector and "unknown module" under one that is 8 higher. Address 16 belongs
// to no loaded module.
TEST(CrashReport, ModulesAreNamedByTheLibraryThatHoldsTheAddress) {
  char out[128];
  uint16_t cs = platform::CodeSegment();
  auto here = reinterpret_cast<uintptr_t>(&LogToStderr);
  EXPECT_STREQ(ModuleOfAddress(cs, here, out, sizeof out), "Ostrel.EXE");
  EXPECT_STREQ(ModuleOfAddress(cs, reinterpret_cast<uintptr_t>(&gnu_get_libc_version), out, sizeof out), "libc.so.6");
  EXPECT_STREQ(ModuleOfAddress(cs, 16, out, sizeof out), "unknown module");
  EXPECT_STREQ(ModuleOfAddress(static_cast<uint16_t>(cs + 8), here, out, sizeof out), "unknown module");
}

}  // namespace
