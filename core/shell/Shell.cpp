/*
 * Brings the program up around one Shell, alternates menus and missions, and takes everything down
 * again. The constructor's early steps feed the later ones: ReadInstallationPaths supplies the
 * archive folder and the video folder that are used once the components are loaded and rendering
 * has started. ShellMain then applies the stored settings and, round after round, lets MainMenu
 * choose a mission and gives it a Game through CurrentGame. A request to end is checked after the
 * start-up videos, before the settings and before each round, and every one of these exits leads
 * to the same destructor.
 */
#include "core/shell/Shell.h"

#include <cstdlib>
#include <cstring>

#include "Common/CDAudio/Playlist.h"
#include "Common/DataMgr/ResourcePaks.h"
#include "Common/DataMgr/VirtualDrive.h"
#include "core/components/Components.h"
#include "core/console/Console.h"
#include "core/components/EntryPoints.h"
#include "core/components/RenderState.h"
#include "core/input/Input.h"
#include "core/services/Log.h"
#include "core/window/MainWindow.h"
#include "core/services/Clock.h"
#include "core/services/EmergencyShutdown.h"
#include "core/services/Memory.h"
#include "core/sound/MixerControl.h"
#include "core/services/RegistryKey.h"
#include "core/shell/ShellValues.h"
#include "core/sound/Sound.h"
#include "core/components/Texture.h"
#include "core/video/Video.h"
#include "core/shell/Game.h"
#include "core/shell/MenuLoop.h"
#include "core/shell/Settings.h"
#include "VyxCode/PictureSurface.h"
#include "VyxCode/VyxInterface/LoadingScreen.h"
#include "VyxCode/PlayerProfile.h"
#include "VyxCode/VyxInterface/GameView.h"
#include "VyxCode/VyxInterface/FlagFace.h"
#include "VyxCode/VyxInterface/InterfaceCommands.h"
#include "VyxCode/VyxInterface/VyxInterface.h"
#include "VyxCode/VyxInterface/SelectionMenu.h"
#include "VyxCode/VyxInterface/Briefing.h"
#include "VyxCode/VyxInterface/CareerStats.h"
#include "VyxCode/VyxInterface/Credits.h"
#include "VyxCode/VyxInterface/MissionStatsScreen.h"
#include "VyxCode/VyxInterface/OptionMenus.h"
#include "platform/end_signal.h"
#include "platform/msgbox.h"
#include "platform/window_system.h"
#include "platform/write_file.h"

Shell* TheShell = nullptr;

namespace {

constexpr char kSoundFolderPrefix[] = ".\\";

// The text goes in as an argument and not as the format, so a percent sign inside a message is
// printed as it stands.
void LogBoxLine(const char* line) { LogPrintf("%s", line); }

// Reads one text value of the installation key; an unreadable value is empty.
std::string QueryPath(RegistryKey& key, const char* name) {
  char buffer[kRegistryPathSize] = {};
  uint32_t type = 0, size = sizeof buffer;
  if (key.QueryValue(name, type, buffer, size) != platform::kRegSuccess) return std::string();
  // A registry string can be stored without its terminator; this byte bounds the text at 259
  // characters.
  buffer[sizeof buffer - 1] = 0;
  return buffer;
}

}  // namespace

Shell::Shell() {
  TheConsole = new Console();
  // The reporters are set before SystemInit and CoreLoad, so boxes shown while these run reach the
  // log too.
  platform::SetMessageBoxReporter(LogBoxLine);
  platform::SetFileWritingReporter(LogBoxLine);
  platform::SetWindowSystemReporter(LogBoxLine);
  TheDriveSpace = new VirtualDriveSpace();
  TheDriveSpaceHooks = {DriveSpaceMount, CoreLoadItem};
  LoadTextureHook = LoadTexture;
  if (!SystemInit()) EmergencyShutdown();
  ReadInstallationPaths();
  if (!CoreLoad()) EmergencyShutdown();

  int32_t width = 0, height = 0;
  // The render component answers this, so it has to follow CoreLoad.
  gfxGetResolution(&width, &height);
  ScreenWidth = static_cast<float>(width);
  ScreenHeight = static_cast<float>(height);

  LogPrintf("Testing Processor Speed...\n");
  CpuHz = MeasureCpuHz();
  LogPrintf("Processor Speed = %fMhz\n", CpuHz / 1000000.0);

  TheConsole->Execute("exec default.cfg", 0);
  // Runs second, so a value set in both files ends up as user.cfg has it.
  TheConsole->Execute("exec user.cfg", 0);
  StartRender();

  LogPrintf(">> %s <<", graphicsPath.c_str());
  InitResourcePaks(graphicsPath.c_str());
  VideoInit();
  PlayStartupVideos();
  // Asked to end during the videos: the rest is not built (the menus'
  // pictures above all, which take seconds); the shutdown undoes what was.
  if (platform::EndRequested()) {
    LogPrintf("The start-up ends here: the operating system asks the program to end\n");
    return;
  }

  // TheInput, TheInterface and TheProfile are made only past the early return above; code that can
  // run during shutdown must not count on them.
  TheInput = new iohandler(MainWindow);
  FindCdVolume();
  TheScreenMakers.gameView = MakeGameView;
  TheScreenMakers.selectionMenu = MakeSelectionMenu;
  TheScreenMakers.briefing = MakeBriefing;
  TheScreenMakers.flagFace = MakeFlagFace;
  TheScreenMakers.audioMenu = MakeAudioMenu;
  TheScreenMakers.gameplayMenu = MakeGameplayMenu;
  TheScreenMakers.credits = MakeCredits;
  TheScreenMakers.careerStats = MakeCareerStats;
  TheScreenMakers.missionStats = MakeMissionStats;
  TheInterface = new VyxInterface();
  missionNumber = campaignYear = -1;
  TheProfile = new PlayerProfile();
  PlaylistInit(MainWindow);
  if (TheInterface) TheInterface->Command(kTargetMainMenu, kDrawProgressFrame, 0, 0);
  SoundInit(MainWindow, kSoundFolderPrefix);
  TheDriveSpace->SetSection("");
  // The destructor's gfxRestoreFPUPrecision is the counterpart of this call.
  gfxSetSingleFPUPrecision();
  LogPrintf(".Shell initialized\n");
}

// A missing key and a missing value are treated differently. Without the key the process exits
// here, inside the constructor, so ~Shell does not run; a value that cannot be read only leaves
// its path empty and the start-up goes on.
void Shell::ReadInstallationPaths() {
  RegistryKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, kInstallationKey) != platform::kRegSuccess) {
    platform::BoxButton ok{1, "OK", true, true};
    platform::ShowMessageBox("Ошибка", "Ошибка запуска игры. Попробуйте переустановить игру заново.",
                             platform::BoxIcon::Error, &ok, 1, 1);
    std::exit(kMissingInstallationExitCode);
  }
  graphicsPath = QueryPath(key, "Graphics source");
  LogPrintf(">> %s <<", graphicsPath.c_str());
  videoPath = QueryPath(key, "Video Source");
  LogPrintf("Video Path: %s\n", videoPath.c_str());
}

void Shell::StartRender() {
  if (gfxInit() == 0) LogPrintf("Error: Unable to Initialize graphics\n");
  SetStartRenderState();
  // One matrix serves as world, view and projection in turn, so each is handed over before the
  // next is written into it.
  Matrix4 matrix;
  SetIdentityMatrix(matrix);
  gfxSetWorldMatrix(&matrix);
  SetViewMatrix(matrix, Vec3(0, 0, -50), Vec3(0, 0, 0), Vec3(0, 1, 0));
  gfxSetViewMatrix(&matrix);
  SetProjectionMatrix(matrix, 0.6f, 0.75f, 10.0f, 1000.0f);
  gfxSetProjectionMatrix(&matrix);
  MaterialRecord material{};
  InitMaterial(material.material, 1.0f, 1.0f, 1.0f);
  gfxSetMaterial(&material);
  gfxEnableFog(0);
  gfxSetFogColor(0x9696A0);
  gfxStartLinearVertexFog(650.0f, 800.0f, 0);
  TheConsole->InitGui();
}

// Escape during a start-up video skips the ones after it.
void Shell::PlayStartupVideos() {
  PlayVideo((videoPath + "/Telmo.avi").c_str());
  // The flag is looked at just before each later video, so Escape in the first one skips both. It
  // is set at the end in any case and afterwards no longer tells whether Escape was pressed.
  if (!VideoSkipAll) PlayVideo((videoPath + "/Hollowmere.avi").c_str());
  if (!VideoSkipAll) PlayVideo((videoPath + "/Intro.avi").c_str());
  VideoSkipAll = true;
}

Shell::~Shell() {
  delete TheInput;
  TheInput = nullptr;
  delete TheDriveSpace;
  TheDriveSpace = nullptr;
  BitmapCache::Clear();
  delete TheInterface;
  TheInterface = nullptr;
  // The picture store of the folder loaded last is written back now rather
  // than at the program's exit, so that the memory count below is complete.
  GraphicsCache.Close();
  delete TheProfile;
  TheProfile = nullptr;
  VideoExit();
  // Puts the starting CD level back; after a start-up that ended before FindCdVolume there is no
  // control and nothing is written.
  ReleaseCdVolume();
  PlaylistShutdown();
  gfxRestoreFPUPrecision();
  LogPrintf(".Shell shutdown\n");
  gfxKillAllTextures();
  gfxClose();
  SoundShutdown();
  CoreUnload();
  // Bytes divided by 1048576: a peak of 52428800 is logged as 50.00.
  LogPrintf("Maximum memory used:%3.2fMb\n", PeakBytes / 1048576.0);
  LogPrintf("Currently allocated %lu bytes\n", static_cast<unsigned long>(CurrentBytes));
  LogPrintf("Currently allocated blocks= %lu \n", static_cast<unsigned long>(CurrentBlocks));
  delete TheConsole;
  TheConsole = nullptr;
}

bool Shell::MainMenu() { return RunMainMenu(campaignYear, missionNumber); }

int ShellMain(int argc, char** argv) {
  platform::InstallEndSignals();
  CommandLine.clear();
  // Starts at 1 to leave out the program's name. Arguments are joined by single spaces without
  // quotes, so "a b" and c become a b c.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) CommandLine += ' ';
    CommandLine += argv[i];
  }
  // TheShell is assigned only after the constructor returns, so nothing called during the start-up
  // can reach the shell through it.
  TheShell = new Shell();
  // Asked to end during the start-up, the menus never run and the stored
  // settings stay as they are.
  if (!platform::EndRequested()) {
    ReadGameSettings();
    // Reading only fills the menus; this call takes the values back from them and puts detail,
    // speeds, volumes and shadows into effect before the first menu.
    WriteGameSettings();
  }
  while (!platform::EndRequested() && TheShell->MainMenu()) {
    CurrentGame = new Game();
    // A mission that cannot be played is logged; the menus come back.
    if (CurrentGame->StartMission()) TheShell->RunMission();
    // A restart replaces the object during RunMission, so the global is deleted here and not a
    // pointer kept from before the call.
    delete CurrentGame;
    CurrentGame = nullptr;
  }
  LogPrintf("Cycle End\n");
  delete TheShell;
  TheShell = nullptr;
  return 0;
}
