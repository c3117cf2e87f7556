// The short shutdown after a failed system check or core load: the steps of
// the modules that exist, then the end of the process.
#pragma once

// Steps of the short shutdown that belong to modules built elsewhere; each is
// skipped while its hook is empty.
struct EmergencyShutdownHooks {
  void (*deleteInput)() = nullptr;
  void (*deleteGame)() = nullptr;
  void (*closeRender)() = nullptr;  // gfxKillAllTextures and gfxClose, when the entry points are bound
  void (*coreUnload)() = nullptr;
  void (*deleteConsole)() = nullptr;
};
extern EmergencyShutdownHooks TheEmergencyHooks;

// Exit code of a start-up that failed before the game could run.
inline constexpr int kEmergencyExitCode = 2;

// The short shutdown after a failed system check or core load; ends the process.
[[noreturn]] void EmergencyShutdown();
