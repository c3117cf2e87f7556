// missionview <mission>: starts the game as the game program does (the
// whole start-up in the current folder, the game folder), then the named
// mission ("<year>_<number>", e.g. 1813_5) at once through the mission start
// and the mission loop, without the menus; shuts down when the mission ends
// or is left, or when the operating system asks it to end (SIGTERM, SIGINT,
// SIGHUP). Exit code 0, or 2 when the mission is not named properly.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/components/Components.h"
#include "core/services/Log.h"
#include "core/shell/Game.h"
#include "core/shell/Settings.h"
#include "core/shell/Shell.h"
#include "core/shell/ShellValues.h"
#include "core/window/MainWindow.h"
#include "VyxCode/VyxInterface/InterfaceCommands.h"
#include "platform/end_signal.h"

namespace {

constexpr int kUsageExitCode = 2;
constexpr int kMaxYearDigits = 4;
constexpr int kMaxNumberDigits = 2;

// A mission's name is its campaign year and number: the name goes into the
// paths of its library and mission file, so nothing else is taken.
bool ParseMission(const char* name, int32_t& year, int32_t& number) {
  int yearDigits = 0, numberDigits = 0, at = 0;
  year = number = 0;
  for (; name[at] >= '0' && name[at] <= '9'; ++at, ++yearDigits) year = year * 10 + (name[at] - '0');
  if (yearDigits == 0 || yearDigits > kMaxYearDigits || name[at++] != '_') return false;
  for (; name[at] >= '0' && name[at] <= '9'; ++at, ++numberDigits) number = number * 10 + (name[at] - '0');
  return numberDigits > 0 && numberDigits <= kMaxNumberDigits && name[at] == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int32_t year = 0, number = 0;
  if (argc != 2 || !ParseMission(argv[1], year, number)) {
    std::fprintf(stderr, "usage: missionview <year>_<number>   (the mission of the current game folder)\n");
    return kUsageExitCode;
  }
  platform::InstallEndSignals();
  CommandLine.clear();
  TheShell = new Shell();
  // Asked to end during the start-up, it does not start the mission at all.
  if (!platform::EndRequested()) {
    // The option menus take the stored settings, as in the game: the
    // mission loop reads them back before every run of frames.
    ReadGameSettings();
    TheShell->campaignYear = year;
    TheShell->missionNumber = number;
    std::snprintf(MissionName, kMissionNameSize, "%d_%d", year, number);
    // The in-game frame and the briefing of the mission, as the main menu
    // loads them: the in-game menu shows the briefing, and a restart runs it.
    InterfaceCommand(kTargetLayoutName, kLoadFlagFace, reinterpret_cast<intptr_t>(MissionName));
    InterfaceCommand(kTargetBriefing, kLoadBriefing, year, number);
    CurrentGame = new Game();
    if (CurrentGame->StartMission()) TheShell->RunMission();
    delete CurrentGame;
    CurrentGame = nullptr;
  }
  LogPrintf("Cycle End\n");
  delete TheShell;
  TheShell = nullptr;
  return 0;
}
