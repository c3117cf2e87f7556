/*
 * Runs whichever teardown hooks are set, in fixed order, then exits. The console is deleted last,
 * after both log lines have been printed.
 */
#include "core/services/EmergencyShutdown.h"

#include <cstdlib>

#include "core/services/Log.h"
#include "core/services/Memory.h"

EmergencyShutdownHooks TheEmergencyHooks;

void EmergencyShutdown() {
  if (TheEmergencyHooks.deleteInput) TheEmergencyHooks.deleteInput();
  LogPrintf(".Shell shutdown\n");
  if (TheEmergencyHooks.deleteGame) TheEmergencyHooks.deleteGame();
  if (TheEmergencyHooks.closeRender) TheEmergencyHooks.closeRender();
  if (TheEmergencyHooks.coreUnload) TheEmergencyHooks.coreUnload();
  // Bytes divided by 2^20: a peak of 3145728 prints as 3.00Mb.
  LogPrintf("Maximum memory used:%3.2fMb\n", PeakBytes / 1048576.0);
  if (TheEmergencyHooks.deleteConsole) TheEmergencyHooks.deleteConsole();
  std::exit(kEmergencyExitCode);
}
