// The shell: the program's life from start-up to shutdown.
//
// One Shell (TheShell) is made by the entry; its constructor is the whole
// start-up sequence, in a fixed order, and its destructor the whole shutdown
// in the reverse dependencies' order. Every process-wide service (console,
// drive space, components, input, sound, music, video) is created and deleted
// here and nowhere else. A start-up that cannot go on ends the process itself
// (the emergency shutdown, or exit code 1 when the installation key is
// missing). Main thread only.
#pragma once

#include <cstdint>
#include <string>

// The machine-wide registry key of the installation.
inline constexpr char kInstallationKey[] = "SOFTWARE\\Hollowmere\\Kavendar - Ardelon\\1.00.000\\Paths";
inline constexpr uint32_t kRegistryPathSize = 260;
inline constexpr int kMissingInstallationExitCode = 1;

class Shell {
 public:
  Shell();
  virtual ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // The mission loop of CurrentGame until the mission ends or is left
  // (core/shell/MissionLoop.h); returns 1.
  int32_t RunMission();
  // The in-game menu; its result becomes Exit (0 resume, 1 leave, 5 give up, 7 restart).
  int32_t InGameMenu();

  std::string graphicsPath;  // "Graphics source": the folder whose ZIP archives are indexed
  std::string videoPath;     // "Video Source": the folder of the start-up videos and the outro
  int32_t missionNumber = -1;
  int32_t campaignYear = -1;

  // The menus before a mission: false when the player quits, true with
  // campaignYear, missionNumber and MissionName set.
  bool MainMenu();

 private:
  void ReadInstallationPaths();
  void StartRender();
  void PlayStartupVideos();
};

extern Shell* TheShell;

// The entry: keeps the command line, runs the shell, returns the exit code.
int ShellMain(int argc, char** argv);
