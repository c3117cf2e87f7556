// patcher: installs the game files it carries into the game folder. Asked
// by the operating system to end (SIGTERM, SIGINT, SIGHUP), it ends as by
// "Отмена": the installation stops at its next check and the program ends.
#include "patcher/PatchMainWindow.h"
#include "platform/end_signal.h"

int main() {
  platform::InstallEndSignals();
  return patcher::RunPatcher();
}
