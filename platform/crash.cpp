/*
 * Turns a processor fault into a CrashContext for the one installed handler, then ends the process
 * with code 255. InstallCrashHandler has to run first: it stores the handler, finds the program's
 * load base and sets the alternate stack before it hooks the signals. The handler can build its
 * report with CrashText and name modules with ModuleNameOf, which tells the program from its
 * libraries by that base.
 */
#include "platform/crash.h"

#include <dlfcn.h>
#include <link.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstring>

namespace platform {
namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
// A fault this close to the stack pointer is taken for a stack overflow.
constexpr uint64_t kStackOverflowReach = 64 * 1024;
constexpr size_t kAltStackSize = 64 * 1024;

CrashHandler gHandler = nullptr;

// The first object the dynamic linker lists is the program itself.
int FirstObject(dl_phdr_info* info, size_t, void* data) {
  // Load bias plus lowest segment address gives the mapped start, comparable with dladdr's
  // dli_fbase: bias 0 and lowest 0x400000 give 0x400000.
  uintptr_t lowest = UINTPTR_MAX;
  for (int i = 0; i < info->dlpi_phnum; ++i)
    if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < lowest) lowest = info->dlpi_phdr[i].p_vaddr;
  *static_cast<uintptr_t*>(data) = info->dlpi_addr + (lowest == UINTPTR_MAX ? 0 : lowest);
  // Nonzero stops dl_iterate_phdr after this first object.
  return 1;
}

// Found once, outside any signal handler.
uintptr_t ProgramBase() {
  static const uintptr_t base = [] {
    uintptr_t b = 0;
    dl_iterate_phdr(FirstObject, &b);
    return b;
  }();
  return base;
}
alignas(16) char gAltStack[kAltStackSize];

uint16_t ReadDs() {
  uint16_t v;
  asm volatile("mov %%ds, %0" : "=r"(v));
  return v;
}
uint16_t ReadEs() {
  uint16_t v;
  asm volatile("mov %%es, %0" : "=r"(v));
  return v;
}

void OnFault(int sig, siginfo_t* info, void* raw) {
  CrashContext c;
  c.signal = sig;
  c.code = info ? info->si_code : 0;
  c.faultAddress = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
  if (auto* uc = static_cast<ucontext_t*>(raw)) {
    const greg_t* g = uc->uc_mcontext.gregs;
    c.rip = g[REG_RIP];
    c.rsp = g[REG_RSP];
    c.rbp = g[REG_RBP];
    c.rsi = g[REG_RSI];
    c.rdi = g[REG_RDI];
    c.rax = g[REG_RAX];
    c.rbx = g[REG_RBX];
    c.rcx = g[REG_RCX];
    c.rdx = g[REG_RDX];
    c.eflags = g[REG_EFL];
    uint64_t segs = static_cast<uint64_t>(g[REG_CSGSFS]);  // cs, gs, fs, ss in 16-bit parts
    c.cs = static_cast<uint16_t>(segs);
    c.gs = static_cast<uint16_t>(segs >> 16);
    c.fs = static_cast<uint16_t>(segs >> 32);
    c.ss = static_cast<uint16_t>(segs >> 48);
    if (uc->uc_mcontext.fpregs) c.mxcsr = uc->uc_mcontext.fpregs->mxcsr;
  }
  // The saved context has no ds or es, so the live registers are read.
  c.ds = ReadDs();
  c.es = ReadEs();
  // The larger minus the smaller, since unsigned subtraction would wrap. With rsp 0x10000 and a
  // fault at 0xFFF8 the distance is 8, below 65536, so a SIGSEGV counts as stack overflow.
  uint64_t distance = c.faultAddress > c.rsp ? c.faultAddress - c.rsp : c.rsp - c.faultAddress;
  c.stackOverflow = sig == SIGSEGV && c.faultAddress != 0 && distance < kStackOverflowReach;
  if (gHandler) gHandler(c);
  // Reached when no handler is set or it returns; _exit skips atexit functions and stdio flushing.
  _exit(255);
}

}  // namespace

void InstallCrashHandler(CrashHandler handler) {
  gHandler = handler;
  (void)ProgramBase();  // found now, never first inside the handler
  stack_t stack{};
  stack.ss_sp = gAltStack;
  stack.ss_size = sizeof gAltStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action{};
  action.sa_sigaction = OnFault;
  // Without SA_ONSTACK an exhausted stack would have no room for the handler's own frame.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int sig : kFaultSignals) sigaction(sig, &action, nullptr);
}

uint16_t CodeSegment() {
  uint16_t v;
  asm volatile("mov %%cs, %0" : "=r"(v));
  return v;
}

CrashText& CrashText::Add(const char* s, size_t n) {
  for (size_t i = 0; i < n && length < kCapacity; ++i) text[length++] = s[i];
  return *this;
}

CrashText& CrashText::Add(const char* s) { return s ? Add(s, std::strlen(s)) : *this; }

CrashText& CrashText::Hex(uint64_t value, int digits) {
  char digitsText[16];
  // Filled from the right: Hex(0x1AF, 4) gives 01AF. Higher digits are dropped; digits must not
  // exceed 16, the buffer's size.
  for (int i = digits - 1; i >= 0; --i) {
    digitsText[i] = "0123456789ABCDEF"[value & 15];
    value >>= 4;
  }
  return Add(digitsText, static_cast<size_t>(digits));
}

CrashText& CrashText::Decimal(int64_t value) {
  char buffer[24];
  int n = 0;
  // Negated as unsigned, because the lowest int64_t has no positive counterpart.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // Runs at least once, so zero prints as 0; digits come out lowest first and are added in
  // reverse.
  do {
    buffer[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) Add("-");
  while (n) Add(&buffer[--n], 1);
  return *this;
}

void CrashText::WriteTo(int fd) const {
  size_t done = 0;
  while (fd >= 0 && done < length) {
    // write may take only part of the text, so the loop continues from done.
    ssize_t n = write(fd, text + done, length - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

const char* ModuleNameOf(uintptr_t address, char* out, size_t size) {
  Dl_info info;
  if (!out || size == 0 || !dladdr(reinterpret_cast<void*>(address), &info) || !info.dli_fname) return nullptr;
  bool isProgram = reinterpret_cast<uintptr_t>(info.dli_fbase) == ProgramBase() || !*info.dli_fname;
  const char* base = info.dli_fname;
  for (const char* p = info.dli_fname; *p; ++p)
    if (*p == '/') base = p + 1;
  std::strncpy(out, isProgram ? "Ostrel.EXE" : base, size - 1);
  // strncpy adds no terminator when the name is cut: size 4 turns libm.so into lib.
  out[size - 1] = 0;
  return out;
}

}  // namespace platform
