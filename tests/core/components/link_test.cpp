/*
 * Exercises linking, connecting and unloading one step at a time. CoreLink fills TheCoreLinkTable
 * from the first n loaded libraries, CoreConnect hands the table to them and makes entries
 * callable from the program, and CoreUnload takes it all down again. Tests call the steps in that
 * order and compare slots with the addresses the libraries export. Cases that end the program run
 * in a child process, whose log goes to stderr.
 */
#include <dlfcn.h>

#include "core/components/EntryPoints.h"
#include "core/window/MainWindow.h"
#include "core/services/EmergencyShutdown.h"
#include "core/services/Memory.h"
#include "tests/core/components/component_fixture.h"

namespace components_test {
namespace {

// Slot numbers of the entry points alpha and beta export. They have to follow the order of
// kEntryPointNames, which is indexed with the same numbers below.
constexpr int kGfxInit = 14;
constexpr int kGfxClose = 15;
constexpr int kGfxKillAllTextures = 21;
constexpr int kGfxFlip = 36;
constexpr int kGfxBegin = 37;
constexpr int kSndGetDriversList = 93;

std::string RedefinitionLine(const char* component) {
  return std::string("Redefinition of \"gfxInit\" found in [") + component + "]\n";
}

struct SwitchCase {
  const char* commandLine;
  std::vector<const char*> order;
  const char* winner;            // the component whose gfxInit is bound
  const char* redefinedIn;       // the component named in the redefinition line
  bool ignored;                  // "Redefinition ignored" logged
};

class CoreLinkTest : public ComponentsTest {};

TEST_F(CoreLinkTest, SwitchesDecideWhichOfTwoDefinitionsIsBound) {
  // Without a switch the later library wins, so winner and redefinedIn agree. With -noredef the
  // first stays bound, while the log line still names the later one.
  const SwitchCase cases[] = {
      {"", {"alpha.dll", "beta.dll"}, "beta.dll", "beta.dll", false},
      {"", {"beta.dll", "alpha.dll"}, "alpha.dll", "alpha.dll", false},
      {"ostrel -noredef", {"alpha.dll", "beta.dll"}, "alpha.dll", "beta.dll", true},
      {"ostrel -noredef", {"beta.dll", "alpha.dll"}, "beta.dll", "alpha.dll", true},
      {"-NOREDEF", {"alpha.dll", "beta.dll"}, "beta.dll", "beta.dll", false},  // switches are case-sensitive
      {"ostrel-noredefined", {"alpha.dll", "beta.dll"}, "alpha.dll", "beta.dll", true},  // found as a plain substring
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(std::string("command line \"") + c.commandLine + "\", first " + c.order[0]);
    CommandLine = c.commandLine;
    for (const char* name : c.order) LoadComponents({name});
    gLines.clear();
    CoreLink(static_cast<int>(ComponentHandles.size()));

    EXPECT_EQ(CoreLinkSlot(kGfxInit), SymbolOf(c.winner, "gfxInit"));
    EXPECT_EQ(CountLinesContaining("Redefinition of"), 1);
    EXPECT_EQ(CountLines(RedefinitionLine(c.redefinedIn)), 1);
    EXPECT_EQ(CountLines("Redefinition ignored\n"), c.ignored ? 1 : 0);
    if (c.ignored) {
      EXPECT_EQ(FindLine("Redefinition ignored\n"), FindLine(RedefinitionLine(c.redefinedIn)) + 1);
    }
    // Names only one component exports are bound without a word.
    EXPECT_EQ(CoreLinkSlot(kGfxFlip), SymbolOf("alpha.dll", "gfxFlip"));
    EXPECT_EQ(CoreLinkSlot(kGfxBegin), SymbolOf("beta.dll", "gfxBegin"));
    EXPECT_EQ(CountLinesContaining("\"gfxFlip\""), 0);
    EXPECT_EQ(CountLinesContaining("\"gfxBegin\""), 0);
    // The next case passes the size of ComponentHandles to CoreLink, so libraries left loaded here
    // would take part in it.
    DisconnectComponents();
  }
}

TEST_F(CoreLinkTest, NamesNoComponentExportsBecomeUnresolvedEntryWithAWarningEach) {
  LoadComponents({"alpha.dll", "beta.dll"});
  CoreLink(2);
  // alpha and beta export six distinct names between them.
  const int bound[] = {kGfxInit, kGfxClose, kGfxKillAllTextures, kGfxFlip, kGfxBegin, kSndGetDriversList};
  int unresolved = 0;
  // Walks the whole table: a slot is either one of the six and has no warning, or holds
  // UnresolvedEntry and has exactly one.
  for (int slot = 0; slot < kEntryPointCount; ++slot) {
    bool isBound = std::find(std::begin(bound), std::end(bound), slot) != std::end(bound);
    std::string warning = std::string("WARNING: \"") + kEntryPointNames[slot] + "\" is unresolved external\n";
    EXPECT_EQ(CountLines(warning), isBound ? 0 : 1) << kEntryPointNames[slot];
    if (!isBound) {
      EXPECT_EQ(CoreLinkSlot(slot), Unresolved()) << kEntryPointNames[slot];
      ++unresolved;
    }
  }
  EXPECT_EQ(unresolved, kEntryPointCount - 6);
  EXPECT_EQ(CountLinesContaining("is unresolved external"), unresolved);
}

TEST_F(CoreLinkTest, LinkingAgainClearsWhatAnEarlierLinkBound) {
  LoadComponents({"alpha.dll", "beta.dll"});
  CoreLink(2);
  // The argument limits linking to the first handle, though beta stays loaded. gfxInit goes back
  // from beta to alpha, and gfxBegin, which alpha lacks, must not keep its old address.
  CoreLink(1);  // beta no longer counts
  EXPECT_EQ(CoreLinkSlot(kGfxInit), SymbolOf("alpha.dll", "gfxInit"));
  EXPECT_EQ(CoreLinkSlot(kGfxBegin), Unresolved());
}

// The fatal switches end the program with exit code -1 and the message.
TEST_F(CoreLinkTest, FatalSwitchesEndTheProgram) {
  struct FatalCase {
    const char* commandLine;
    std::vector<const char*> order;
    const char* message;  // regular expression of what the unattended box shows
  };
  // The second case shows -failredef taking precedence over -noredef. In the third gfxInit is
  // defined twice as well, but without -failredef that does not stop the link; gfxGetActiveSurf,
  // which neither library exports, does.
  const FatalCase cases[] = {
      {"-failredef", {"alpha.dll", "beta.dll"},
       "Redefinition of \"gfxInit\" found in \\[beta.dll\\]\nThis warning threated as error due to command line switch"},
      {"-failredef -noredef", {"beta.dll", "alpha.dll"}, "Redefinition of \"gfxInit\" found in \\[alpha.dll\\]"},
      {"-faillink", {"alpha.dll", "beta.dll"},
       "\"gfxGetActiveSurf\" is unresolved external\n\rThis warning threated as error due to command line switch"},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.commandLine);
    // The child process keeps a case's switches and loaded libraries away from the next one. The
    // expression is matched against stderr, hence the console hook, and an exit code of -1 arrives
    // as 255 because only its low eight bits are kept.
    EXPECT_EXIT(
        {
          LogConsoleHook = LineToStderr;
          CommandLine = c.commandLine;
          for (const char* name : c.order) LoadComponents({name});
          CoreLink(static_cast<int>(ComponentHandles.size()));
        },
        ::testing::ExitedWithCode(255), c.message);
  }
}

TEST_F(CoreLinkTest, FailSwitchesLeaveSingleDefinitionsAlone) {
  CommandLine = "-failredef -noredef";
  // Both libraries export dll_connect, which is no entry point and so is no redefinition. The one
  // entry point of nodisconnect, gfxEnd, is not in alpha.
  LoadComponents({"alpha.dll", "nodisconnect.dll"});
  CoreLink(2);  // would end the program on any redefinition
  EXPECT_EQ(CoreLinkSlot(kGfxInit), SymbolOf("alpha.dll", "gfxInit"));
  EXPECT_EQ(CountLinesContaining("Redefinition"), 0);
}

class CoreConnectTest : public ComponentsTest {};

TEST_F(CoreConnectTest, AComponentWithOnlyDllConnectLeavesEverythingUnresolvedAndStillGetsTheTable) {
  LoadComponents({"onlyconnect.dll"});
  CoreLink(1);
  EXPECT_EQ(CountLinesContaining("is unresolved external"), kEntryPointCount);
  CoreConnect(1);

  char expected[256];
  // The component prints the pointers it was given and the test prints its own in the same format.
  // Equal text proves that the table and MemAlloc are the same and that the first entry is
  // UnresolvedEntry.
  std::snprintf(expected, sizeof expected, "onlyconnect: table=%p MemAlloc=%p first=%p\n",
                static_cast<void*>(&TheCoreLinkTable), reinterpret_cast<void*>(&MemAlloc), Unresolved());
  EXPECT_EQ(FindLine(expected), FindLine("connecting to onlyconnect.dll...\n") + 1);
  EXPECT_EQ(reinterpret_cast<void*>(gfxInit), Unresolved());
  EXPECT_EQ(reinterpret_cast<void*>(sndMusicSetVolume), Unresolved());
  EXPECT_EQ(sndGetDriversList, nullptr);  // bound in the table, never copied
}

TEST_F(CoreConnectTest, EveryComponentGetsTheServicesAndTheProgramSeesTheirChanges) {
  // The hook is a plain function pointer, so the lambda captures nothing. The test compares its
  // address with CoreLoadItem and does not call it.
  void* (*load)(const char*) = [](const char* item) -> void* {
    return std::string(item) == "common\\x" ? MemAlloc(4) : nullptr;
  };
  TheDriveSpaceHooks.loadItem = load;
  LoadComponents({"alpha.dll", "beta.dll"});
  CoreLink(2);
  gLines.clear();
  CoreConnect(2);

  EXPECT_EQ(gLines[0], "connecting to alpha.dll...\n");
  EXPECT_EQ(gLines[1], "alpha: connected\n");
  EXPECT_EQ(gLines[2], "connecting to beta.dll...\n");
  EXPECT_EQ(gLines[3], "beta: connected\n");
  TestComponentState* alpha = StateOf("alpha.dll");
  TestComponentState* beta = StateOf("beta.dll");
  ASSERT_TRUE(alpha && beta);
  EXPECT_EQ(alpha->table, &TheCoreLinkTable);
  EXPECT_EQ(beta->table, &TheCoreLinkTable);
  EXPECT_EQ(alpha->connects, 1);
  EXPECT_EQ(beta->connects, 1);
  // Words 124 to 128 are set again for every component: alpha scribbled on 128.
  EXPECT_EQ(beta->mainWindow, static_cast<void*>(MainWindow));
  EXPECT_EQ(beta->memAlloc, &MemAlloc);
  EXPECT_EQ(CoreLinkSlot(kSlotMemFree), reinterpret_cast<void*>(&MemFree));
  EXPECT_EQ(CoreLinkSlot(kSlotLogPrintf), reinterpret_cast<void*>(&LogPrintf));
  EXPECT_EQ(TheCoreLinkTable.CoreLoadItem, load);

  // The program calls what the table holds after the last dll_connect.
  EXPECT_EQ(gfxInit(), 2);
  EXPECT_EQ(gfxFlip(), 11);
  // No component exports gfxSetAmbient. alpha writes it into the table during dll_connect, so this
  // call works only if the program's pointer is taken from the table after that.
  gfxSetAmbient(0x123456);
  EXPECT_EQ(alpha->ambientCalls, 1);
  EXPECT_EQ(alpha->lastAmbient, 0x123456u);
  EXPECT_EQ(sndGetDriversList, nullptr);
  EXPECT_NE(CoreLinkSlot(kSndGetDriversList), nullptr);
}

TEST_F(CoreConnectTest, WithoutTheDriveSpaceTheLoadServiceFindsNothing) {
  LoadComponents({"alpha.dll"});
  CoreLink(1);
  CoreConnect(1);
  // The service stays callable with no hook set, so a component can call it without a null test
  // and simply gets null back.
  ASSERT_NE(TheCoreLinkTable.CoreLoadItem, nullptr);
  EXPECT_EQ(TheCoreLinkTable.CoreLoadItem("common\\textures\\font.tga"), nullptr);
}

class CoreUnloadTest : public ComponentsTest {};

TEST_F(CoreUnloadTest, EveryComponentIsFreedAndOneWithoutDllDisconnectIsNamed) {
  LoadComponents({"alpha.dll", "nodisconnect.dll", "beta.dll"});
  CoreLink(3);
  CoreConnect(3);
  CoreLinked = 1;
  gLines.clear();
  CoreUnload();

  // One line for each component, in load order. nodisconnect has no dll_disconnect to call but is
  // freed all the same.
  ASSERT_EQ(gLines.size(), 3u);
  EXPECT_EQ(gLines[0], "alpha: disconnected\n");
  EXPECT_EQ(gLines[1], "The \"nodisconnect.dll\" will not be safely unloaded.\n");
  EXPECT_EQ(gLines[2], "beta: disconnected\n");
  EXPECT_TRUE(ComponentHandles.empty());
  EXPECT_FALSE(StartupLogWindowOpen());
  for (const char* file : {"alpha.so", "nodisconnect.so", "beta.so"}) {
    std::string path = (folder_.root() / file).string();
    // RTLD_NOLOAD loads nothing and returns a handle only if the library is already in the
    // process, so null proves it was freed. The full path picks out the copy in the game folder.
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << file << " is still loaded";
  }
  // Nothing points into the freed libraries any more.
  EXPECT_EQ(gfxInit, nullptr);
  EXPECT_EQ(gfxSetAmbient, nullptr);
  EXPECT_EQ(CoreLinkSlot(kGfxInit), nullptr);
}

// The fatal message and the emergency shutdown close what is bound and skip
// what is not: an unresolved gfxClose must not raise a second fatal message.
TEST_F(CoreUnloadTest, FatalMessagesAndTheEmergencyShutdownCloseOnlyBoundEntries) {
  struct ShutdownCase {
    const char* component;
    bool emergency;
    int exitCode;
    const char* output;  // regular expression over stderr
  };
  // alpha logs from gfxClose only once it holds the table, so the cases need a real CoreConnect to
  // show the call. In an emergency the textures and gfxClose come before disconnecting, since both
  // functions are code inside the library about to be freed.
  const ShutdownCase cases[] = {
      {"alpha.dll", false, 255, "Terminating core..\nalpha: gfxClose\ndone\n"},
      {"onlyconnect.dll", false, 255, "Terminating core..\ndone\n"},
      {"alpha.dll", true, kEmergencyExitCode,
       ".Shell shutdown\nalpha: gfxKillAllTextures\nalpha: gfxClose\nalpha: disconnected\nMaximum memory used:"},
      {"onlyconnect.dll", true, kEmergencyExitCode,
       ".Shell shutdown\nThe \"onlyconnect.dll\" will not be safely unloaded.\nMaximum memory used:"},
  };
  for (const ShutdownCase& c : cases) {
    SCOPED_TRACE(std::string(c.component) + (c.emergency ? ", emergency shutdown" : ", fatal message"));
    EXPECT_EXIT(
        {
          LogConsoleHook = LineToStderr;
          InstallCoreHooks();
          LoadComponents({c.component});
          CoreLink(1);
          CoreConnect(1);
          CoreLinked = 1;
          if (c.emergency)
            EmergencyShutdown();
          else
            SystemMessage("&nreSomething broke");
        },
        ::testing::ExitedWithCode(c.exitCode), c.output);
  }
}

// UnresolvedEntry has a real address, so a plain null test would take an unresolved slot for a
// bound one and call it.
TEST_F(CoreUnloadTest, BoundMeansNeitherNullNorUnresolved) {
  EXPECT_FALSE(IsEntryBound(static_cast<const void*>(nullptr)));
  EXPECT_FALSE(IsEntryBound(&UnresolvedEntry));
  EXPECT_TRUE(IsEntryBound(&MemAlloc));
}

}  // namespace
}  // namespace components_test
