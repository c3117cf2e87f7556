// The crash reporter: an unhandled processor fault names the faulting
// instruction and its module, writes a register dump to the log and ends the
// program as a fatal system message would (exit code -1).
//
// It runs inside the signal handler, on its own stack: it formats by hand into
// storage prepared in advance and writes the text straight to the open log
// file and to stderr. It never allocates, logs the ordinary way or calls the
// render component. An exception nothing catches (CasusImprovisus) ends in the
// fatal system message with the exception's text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/crash.h"

// The operating system's exception code for a fault signal.
uint32_t ExceptionCodeOf(int signal, int code, bool stackOverflow);
const char* ExceptionName(uint32_t code);

// The module that holds an address: "unknown module" for another segment or
// an address in no module, "Ostrel.EXE" for the program, else the library's
// file name. Writes into out and returns it.
const char* ModuleOfAddress(uint16_t segment, uintptr_t address, char* out, size_t size);

// Formats the crash text and the register dump into text (async-signal-safe).
void FormatCrashReport(const platform::CrashContext& context, platform::CrashText& text);

// Installs the fault handlers and the terminate handler; called by the system check.
void InstallCrashReporter();

// The log file the report is written to (the console's console.log), -1 none.
void SetCrashLogFile(int fd);
