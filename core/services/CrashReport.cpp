/*
 * Turns a processor fault into a register dump and an uncaught exception into a fatal system
 * message, then ends the process. For a fault, the signal and its code become an exception code,
 * the code becomes a phrase, and the phrase joins the registers and module name in one prepared
 * buffer. The log descriptor and the program's code segment are kept in globals so that the
 * handler only has to read them.
 */
#include "core/services/CrashReport.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <exception>

#include "core/services/SystemMessage.h"

namespace {

struct ExceptionRow {
  uint32_t code;
  const char* text;
};

constexpr ExceptionRow kExceptionNames[] = {
    {0x80000002, "read or write misaligned data"},
    {0x80000003, "execute debug breakpoint"},
    {0x80000004, "trace trap"},
    {0xC0000005, "access invalid memory address"},
    {0xC0000006, "page fault exception"},
    {0xC000001D, "execute illegal instruction"},
    {0xC0000025, "continue execution after fatal error"},
    {0xC0000026, "Invalid disposition"},
    {0xC000008C, "array element that is out of bounds"},
    {0xC000008D, "operate with denormal operands (FPU error)"},
    {0xC000008E, "divide by zero"},
    {0xC000008F, "operate with FPU results which are can not be exactly represented"},
    {0xC0000090, "invalid FPU operation"},
    {0xC0000091, "overflow FPU"},
    {0xC0000092, "trash FPU stack"},
    {0xC0000093, "underflow FPU operation"},
    {0xC0000094, "divide by zero (NOT FPU)"},
    {0xC0000095, "INTO raised"},
    {0xC0000096, "execute privilege instruction"},
    {0xC00000FD, "stack overflow!"},
};
constexpr const char* kUnknownException = "do something nobody ever expected";

// Atomic because the handler may read it at any moment, even while another thread sets it.
std::atomic<int> gLogFd{-1};
uint16_t gProgramSegment = 0;
platform::CrashText gCrashText;  // prepared in advance: nothing is allocated while crashing

// Ends with _exit, which skips exit handlers and static destructors; those could block or touch
// broken state after a fault. The mask keeps the low byte, so -1 becomes status 255.
void OnCrash(const platform::CrashContext& context) {
  FormatCrashReport(context, gCrashText);
  gCrashText.WriteTo(gLogFd.load());
  gCrashText.WriteTo(STDERR_FILENO);
  _exit(kFatalExitCode & 0xFF);
}

[[noreturn]] void OnTerminate() {
  const char* what = "unhandled exception";
  // Null when terminate was called with no exception in flight; the default text then stands, as
  // it does for exceptions not derived from std::exception.
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
  }
  // The exception text goes in as an argument, so a percent sign in it is not read as a format.
  SystemMessage("&nre%s", what);
  std::_Exit(kFatalExitCode & 0xFF);
}

}  // namespace

// A stack overflow also arrives as SIGSEGV, so only the flag tells it from a bad access. Signals
// not handled here give 0, which has no row in the table and so gets the fallback phrase.
uint32_t ExceptionCodeOf(int signal, int code, bool stackOverflow) {
  switch (signal) {
    case SIGSEGV: return stackOverflow ? 0xC00000FD : 0xC0000005;
    case SIGBUS: return code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL: return code == ILL_PRVOPC || code == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGTRAP: return code == TRAP_TRACE ? 0x80000004 : 0x80000003;
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTINV: return 0xC0000090;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000090;
      }
    default: return 0;
  }
}

const char* ExceptionName(uint32_t code) {
  for (const ExceptionRow& row : kExceptionNames)
    if (row.code == code) return row.text;
  return kUnknownException;
}

// Callers should use the returned pointer, not out: with size 0 nothing is written and the literal
// comes back.
const char* ModuleOfAddress(uint16_t segment, uintptr_t address, char* out, size_t size) {
  const char* unknown = "unknown module";
  if (size == 0) return unknown;
  if (segment != platform::CodeSegment() || !platform::ModuleNameOf(address, out, size)) {
    std::strncpy(out, unknown, size - 1);
    // strncpy leaves no terminator when it cuts the text; a size of 8 yields "unknown".
    out[size - 1] = 0;
  }
  return out;
}

void FormatCrashReport(const platform::CrashContext& c, platform::CrashText& t) {
  char module[128];
  t.Clear();
  t.Add("REGDUMP. caused by nonrecoverable error.\n");
  t.Add("CS:RIP ").Hex(c.cs, 4).Add(":").Hex(c.rip, 16).Add("\n");
  t.Add("SS:RSP ").Hex(c.ss, 4).Add(":").Hex(c.rsp, 16).Add("\n");
  t.Add("DS:RSI ").Hex(c.ds, 4).Add(":").Hex(c.rsi, 16).Add("\n");
  t.Add("ES:RDI ").Hex(c.es, 4).Add(":").Hex(c.rdi, 16).Add("\n");
  t.Add("RAX:").Hex(c.rax, 16).Add(" RBX:").Hex(c.rbx, 16).Add(" \nRCX:").Hex(c.rcx, 16).Add(" RDX:").Hex(c.rdx, 16).Add("\n");
  t.Add("RBP:").Hex(c.rbp, 16).Add(" \n");
  t.Add("GS:").Hex(c.gs, 4).Add(" FS:").Hex(c.fs, 4).Add(" \n");
  t.Add("EFlags:").Hex(c.eflags, 8).Add("\n");
  t.Add("CR0 state: ").Hex(c.mxcsr, 8).Add("\n");
  // What the fatal system message would log: the text carries the fatal prefix.
  t.Add("System message: [&nre");
  t.Add("Instruction at ").Hex(c.cs, 4).Add(":").Hex(c.rip, 16).Add(" from ");
  // A context without a code segment takes the one saved at installation, so the segment test
  // passes and the address is still looked up.
  t.Add(ModuleOfAddress(c.cs == 0 ? gProgramSegment : c.cs, c.rip, module, sizeof module));
  t.Add(" has attempt ").Add(ExceptionName(ExceptionCodeOf(c.signal, c.code, c.stackOverflow))).Add("\n\r");
  t.Add("Register contens is dumped to log if opened\n\r]\n");
}

void InstallCrashReporter() {
  // Saved before the handler goes in, because a fault may come right after and the report reads
  // it.
  gProgramSegment = platform::CodeSegment();
  platform::InstallCrashHandler(OnCrash);
  std::set_terminate(OnTerminate);
}

void SetCrashLogFile(int fd) { gLogFd.store(fd); }
