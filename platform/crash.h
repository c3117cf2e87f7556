// The crash reporter's platform half: POSIX signal handlers for the processor
// faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP) on their own stack, so a
// stack overflow reaches them too, and the registers of the faulting context.
//
// The handler the game installs runs inside the signal handler: it may only
// format into storage it owns (CrashText) and write() it; no allocation, no
// locks, no ordinary logging. It must end the process itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct CrashContext {
  int signal = 0;
  int code = 0;                 // si_code
  uintptr_t faultAddress = 0;   // si_addr
  bool stackOverflow = false;   // the fault lies next to the stack pointer
  uint64_t rip = 0, rsp = 0, rbp = 0, rsi = 0, rdi = 0;
  uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, eflags = 0;
  uint16_t cs = 0, ss = 0, ds = 0, es = 0, fs = 0, gs = 0;
  uint32_t mxcsr = 0;           // the floating-point save area's control and status word
};

using CrashHandler = void (*)(const CrashContext& context);

// Installs the handler for the fault signals (once per process; again replaces it).
void InstallCrashHandler(CrashHandler handler);

// The code segment selector of the running program.
uint16_t CodeSegment();

// Async-signal-safe text building on a fixed buffer; output past the end is cut.
struct CrashText {
  static constexpr size_t kCapacity = 4096;
  char text[kCapacity];
  size_t length = 0;

  void Clear() { length = 0; }
  CrashText& Add(const char* s);
  CrashText& Add(const char* s, size_t n);
  CrashText& Hex(uint64_t value, int digits);  // upper-case, zero-padded
  CrashText& Decimal(int64_t value);
  void WriteTo(int fd) const;
};

// The file name (without folder) of the module that holds the address, from
// dladdr; "Ostrel.EXE" for the program itself, null when no module holds it.
// Writes into out.
const char* ModuleNameOf(uintptr_t address, char* out, size_t size);

}  // namespace platform
