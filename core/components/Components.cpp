/*
 * Checks the machine, then loads the component libraries named in the configuration and joins them
 * to the game through one shared table of pointers. CoreLoad opens the libraries, has CoreLink
 * fill the table's entry slots from their exported symbols, makes the main window and then has
 * CoreConnect hand the table to each library. The global entry pointers are copied from the table
 * only after that, so the game can call a component only once CoreConnect is done. Unloading runs
 * the other way and sets those pointers back to null.
 */
#include "core/components/Components.h"

#include <cstring>

#include "core/components/EntryPoints.h"
#include "core/services/CrashReport.h"
#include "core/services/EmergencyShutdown.h"
#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "core/services/SystemMessage.h"
#include "core/window/MainWindow.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"

std::string CommandLine;
CoreLinkTable TheCoreLinkTable{};
std::vector<std::string> ComponentNames;
// Holds only the libraries that passed LoadComponent, in load order. That order decides which
// library wins when two export the same entry, and ComponentNames may be longer.
std::vector<Component> ComponentHandles;
DriveSpaceHooks TheDriveSpaceHooks;

namespace {

constexpr uint64_t kMegabyte = 1048576;

std::string ReadSystemValue(const char* key, const char* fallback) {
  char value[kSystemValueSize];
  platform::GetProfileString(kSystemSection, key, fallback, value, sizeof value, kSystemConfigFile);
  return value;
}

// A component is named by its file name only: it must lie in the game folder.
bool HasFolder(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

// Word 126 while the drive space has not given its load service: finds nothing.
void* NoDriveSpaceLoad(const char*) { return nullptr; }

void MountArchives() {
  LogPrintf("coreload: mapping virtual drives..\n");
  std::string defpak = ReadSystemValue("defpak", "");
  // While the mount hook is empty the list is still read and split, but no archive is mounted.
  for (const std::string& archive : platform::SplitList(defpak, ";"))
    if (TheDriveSpaceHooks.mount) TheDriveSpaceHooks.mount(archive.c_str());
}

// A library that fails here is reported and left out of ComponentHandles, and the loading goes on
// with the next name.
void LoadComponent(const std::string& name) {
  std::string error;
  platform::LibraryHandle handle = nullptr;
  if (HasFolder(name))
    error = "a component is named without a folder: it must lie in the game folder";
  else
    handle = platform::OpenLibrary(name, &error);
  if (!handle) {
    LogPrintf("coreload: can't load [%s]: %s\n", name.c_str(), error.c_str());
    SystemMessage(
        "Failed loading \"%s\", that listed in SYSTEM32 section of SYSTEM.CFG in LOAD_DLL statement. Please, be "
        "sure this component is properly installed, or remove this manually, or remove this by running setup",
        name.c_str());
    return;
  }
  // Tested before the library is kept, so that every handle in ComponentHandles had a dll_connect
  // when it was loaded. A library without one is closed again at once.
  if (!platform::LibrarySymbol(handle, "dll_connect")) {
    SystemMessage(
        "File \"%s\" referenced in SYSTEM32 section of SYSTEM.CFG is NOT valid Ostrel component.\n\rPlease, "
        "remove one from LOAD_DLL statement manually, or rerun setup.\n\rPress OK to continue loading",
        name.c_str());
    platform::CloseLibrary(handle);
    return;
  }
  LogPrintf("Loadin' [%s]\n", name.c_str());
  ComponentHandles.push_back({handle, name});
}

// Binds one name over the components; true when some component supplied it.
bool BindEntry(int slot, int count) {
  const char* name = kEntryPointNames[slot];
  const bool failRedefinition = CommandLineHas("-failredef");
  const bool noRedefinition = CommandLineHas("-noredef");
  bool supplied = false;
  // Each later supplier overwrites the slot, so the last one wins: if the first and third
  // libraries both export a name, the third's address stays. With -noredef the first one's stays
  // instead.
  for (int c = 0; c < count; ++c) {
    void* address = platform::LibrarySymbol(ComponentHandles[c].handle, name);
    if (!address) continue;
    const char* component = ComponentHandles[c].name.c_str();
    if (supplied) {
      LogPrintf("Redefinition of \"%s\" found in [%s]\n", name, component);
      if (failRedefinition)
        SystemMessage("&nreRedefinition of \"%s\" found in [%s]\nThis warning threated as error due to command line switch",
                      name, component);
      if (noRedefinition) {
        LogPrintf("Redefinition ignored\n");
        continue;
      }
    }
    SetCoreLinkSlot(slot, address);
    supplied = true;
  }
  return supplied;
}

// The macro expands to one assignment for each entry point, from the table's field to the global
// pointer of the same name. The entry at kUnconnectedEntrySlot is passed over and keeps the value
// it had.
void CopyEntryPoints() {
#define OSTREL_COPY_ENTRY(slot, name, result, params) \
  if (slot != kUnconnectedEntrySlot) name = TheCoreLinkTable.name;
  OSTREL_ENTRY_POINTS(OSTREL_COPY_ENTRY)
#undef OSTREL_COPY_ENTRY
}

void ClearEntryPoints() {
#define OSTREL_CLEAR_ENTRY(slot, name, result, params) name = nullptr;
  OSTREL_ENTRY_POINTS(OSTREL_CLEAR_ENTRY)
#undef OSTREL_CLEAR_ENTRY
  TheCoreLinkTable = CoreLinkTable{};
}

// Limits a caller's count to the handles that exist: with 3 libraries loaded, 5 becomes 3 and -1
// becomes 0.
int ComponentsAvailable(int count) {
  if (count < 0) return 0;
  return count < static_cast<int>(ComponentHandles.size()) ? count : static_cast<int>(ComponentHandles.size());
}

// The steps of a fatal message and of the emergency shutdown. An entry bound
// to UnresolvedEntry is skipped: calling it would raise another fatal message
// from inside this one.
void CloseGraphics() {
  if (IsEntryBound(gfxClose)) gfxClose();
}
void CloseSound() {
  if (IsEntryBound(sndClose)) sndClose();
}
void CloseRender() {
  // The textures go first, while the graphics they belong to are still open.
  if (IsEntryBound(gfxKillAllTextures)) gfxKillAllTextures();
  CloseGraphics();
}

const char* ProcessorName(uint32_t family) {
  switch (family) {
    case 5: return "sysinit: Pentium processor detected\n";
    case 6: return "         Pentium Pro processor detected\n";
    case 7: return "         Pentium ][ or higher proc detected\n";
    default: return "         unknown processor\n";
  }
}

const char* ProcessorType(uint32_t type) {
  switch (type) {
    case 0: return "         Standart OEM CPU\n";
    case 1: return "         OverDrive\n";
    case 2: return "         Dual CPU\n";
    // Null tells CheckProcessor to print no type line; of the values its two-bit field can hold,
    // only 3 ends here.
    default: return nullptr;
  }
}

// Division drops the fraction: 33,000,000 bytes count as 31 MB, both in the log and in the low
// memory test.
unsigned long Megabytes(uint64_t bytes) { return static_cast<unsigned long>(bytes / kMegabyte); }

}  // namespace

// A plain substring search over the whole command line: a switch is also found inside a longer
// word, and case matters. Null text is never found.
bool CommandLineHas(const char* text) { return text && CommandLine.find(text) != std::string::npos; }

void* CoreLinkSlot(int slot) {
  void* value = nullptr;
  if (slot < 0 || slot >= kCoreLinkTableSlots) return nullptr;
  // The table is treated as a row of pointer-sized words, so with 8-byte pointers slot 3 starts at
  // byte 24. The fields must therefore keep their order and have no padding between them. Copying
  // the bytes avoids reading a function pointer field through a pointer of another type.
  std::memcpy(&value, reinterpret_cast<const char*>(&TheCoreLinkTable) + slot * sizeof(void*), sizeof value);
  return value;
}

void SetCoreLinkSlot(int slot, void* value) {
  // A slot outside the table is ignored without a message, just as CoreLinkSlot answers null for
  // it.
  if (slot < 0 || slot >= kCoreLinkTableSlots) return;
  std::memcpy(reinterpret_cast<char*>(&TheCoreLinkTable) + slot * sizeof(void*), &value, sizeof value);
}

bool IsEntryBound(const void* entry) { return entry && entry != reinterpret_cast<const void*>(&UnresolvedEntry); }

void InstallCoreHooks() {
  TheSystemMessageHooks.destroyMainWindow = DestroyMainWindow;
  TheSystemMessageHooks.gfxClose = CloseGraphics;
  TheSystemMessageHooks.sndClose = CloseSound;
  TheEmergencyHooks.closeRender = CloseRender;
  TheEmergencyHooks.coreUnload = CoreUnload;
}

bool CheckOperatingSystem(const platform::OsInfo* info) {
  LogPrintf("sysinit: checking operation system version and platform id...\n");
  if (!info) SystemMessage("Can't determine your OS version info\n");
  // Missing information ends in the same refusal as a foreign system, once its message has been
  // shown.
  if (!info || info->name != "Linux") {
    LogPrintf("         unknown operation system\n");
    return false;
  }
  LogPrintf("         Linux [%d.%d %s] detected\n", info->major, info->minor, info->version.c_str());
  return true;
}

void CheckProcessor(const platform::CpuInfo& info) {
  LogPrintf("sysinit: checking CPU type...\n");
  uint32_t signature = info.signature;
  if (!info.hasCpuid) {
    SystemMessage("Ostrel only runs on Pentium classes machines\n");
    // A zero signature makes every field below 0, so the log reports an unknown processor.
    signature = 0;
  }
  // A signature of 0x543 splits into stepping 3, model 4, family 5 and type 0, which also brings
  // the MMX line below.
  uint32_t stepping = signature & 0xF, model = (signature >> 4) & 0xF, family = (signature >> 8) & 0xF,
           type = (signature >> 12) & 0x3;
  LogPrintf("%s", ProcessorName(family));
  if (family == 5 && model == 4) LogPrintf("         MMX support detected \n");
  LogPrintf("         Stepping : %04X\n", stepping);
  LogPrintf("         Model    : %04X\n", model);
  LogPrintf("         Family   : %04X\n", family);
  if (const char* text = ProcessorType(type)) LogPrintf("%s", text);
}

void CheckMemory(const platform::MemoryInfo& m) {
  LogPrintf("sysinit: checking memory map...\n");
  LogPrintf("         physical memory : Total:[%lu MB] Free:[%lu MB]\n", Megabytes(m.physicalTotal),
            Megabytes(m.physicalFree));
  LogPrintf("         page file       : Total:[%lu MB] Free:[%lu MB]\n", Megabytes(m.pageFileTotal),
            Megabytes(m.pageFileFree));
  LogPrintf("         virtual memory  : Total:[%lu MB] Free:[%lu MB]\n", Megabytes(m.virtualTotal),
            Megabytes(m.virtualFree));
  if (Megabytes(m.physicalTotal) < kLowMemoryMegabytes) SystemMessage("LOW MEMORY. Ostrel needs minimum 32 megz\n");
}

// Only the operating system check can make this return false; the processor and memory checks
// report what they find and let the start go on.
bool SystemInit() {
  // The code segment is recorded by the crash reporter when it is installed.
  // Linux has no common controls, no instance handle for dialogs and no
  // critical-error or fault boxes of its own to switch off.
  CoreLinked = 0;
  // The hooks come before the checks, because a check may already raise a system message. They can
  // run this early since the closing steps skip entries that are not bound.
  InstallCoreHooks();
  InstallCrashReporter();
  OpenStartupLogWindow();
  platform::SleepMilliseconds(kLogWindowOpenWaitMs);

  platform::OsInfo os;
  if (!CheckOperatingSystem(platform::GetOsInfo(os) ? &os : nullptr)) return false;
  CheckProcessor(platform::GetCpuInfo());
  CheckMemory(platform::GetMemoryInfo());

  char computer[kComputerNameSize];
  if (platform::GetComputerName(computer, sizeof computer)) LogPrintf("Computer: %s\n", computer);
  char user[kUserNameSize];
  if (platform::GetUserName(user, sizeof user)) LogPrintf("User    : %s\n", user);
  return true;
}

bool CoreLoad() {
  MountArchives();
  LogPrintf("coreload: loading core components...\n");
  // The fallback doubles as the test value: getting it back means that the file or the key could
  // not be read.
  if (platform::GetProfileInt(kSystemSection, "setup flag", kSetupFlagMissing, kSystemConfigFile) == kSetupFlagMissing) {
    SystemMessage(
        "File \"System.cfg\" missing or corrupted.This file MUST be in game directory for run game.You must rerun "
        "setup , or run game with -defcfg parameter");
    CloseStartupLogWindow();
    return false;
  }

  std::string loadDll = ReadSystemValue("load_dll", kNotSpecified);
  ComponentNames.clear();
  // With no list the names stay empty and the start still goes on: CoreLink then works with no new
  // libraries and fills the slots nobody supplies with UnresolvedEntry.
  if (loadDll == kNotSpecified) {
    SystemMessage(
        "Load_DLL statement , that declared in SYSTEM32 section of SYSTEM.CFG contain incorrect information about "
        "game core.");
  } else {
    ComponentNames = platform::SplitList(loadDll, ";");
    // Names beyond the limit are dropped from the end of the list, so the order in the
    // configuration decides which ones stay.
    if (ComponentNames.size() > kMaxComponents) ComponentNames.resize(kMaxComponents);
  }
  for (const std::string& name : ComponentNames) LoadComponent(name);

  int loaded = static_cast<int>(ComponentHandles.size());
  LogPrintf("Loaded %d of %d libraries. linking...\n", loaded, static_cast<int>(ComponentNames.size()));
  // Linking goes by the number loaded, not the number listed: if one of five names fails, four
  // libraries are linked.
  CoreLink(loaded);
  LogPrintf("sysinit:Making window\n");
  // The window has to exist before CoreConnect, which puts its handle into the table the
  // components receive.
  MakeMainWindow();
  CoreConnect(loaded);

  CoreLinked = 1;
  CloseStartupLogWindow();
  platform::SleepMilliseconds(kLogWindowCloseWaitMs);
  platform::BringWindowToFront(MainWindow);
  return true;
}

void CoreLink(int count) {
  count = ComponentsAvailable(count);
  // Emptied first, because an address left from an earlier link would pass for a bound entry in
  // the last loop.
  for (int slot = 0; slot < kEntryPointCount; ++slot) SetCoreLinkSlot(slot, nullptr);
  for (int slot = 0; slot < kEntryPointCount; ++slot) BindEntry(slot, count);
  for (int slot = 0; slot < kEntryPointCount; ++slot) {
    if (CoreLinkSlot(slot)) continue;
    // A call to a missing entry then ends in a fatal message that can be read, not in a jump to
    // address null.
    SetCoreLinkSlot(slot, reinterpret_cast<void*>(&UnresolvedEntry));
    const char* name = kEntryPointNames[slot];
    if (CommandLineHas("-faillink"))
      SystemMessage("&nre\"%s\" is unresolved external\n\rThis warning threated as error due to command line switch",
                    name);
    else
      LogPrintf("WARNING: \"%s\" is unresolved external\n", name);
  }
}

void CoreConnect(int count) {
  count = ComponentsAvailable(count);
  for (int c = 0; c < count; ++c) {
    auto connect = reinterpret_cast<PFN_dll_connect>(platform::LibrarySymbol(ComponentHandles[c].handle, "dll_connect"));
    // The service words are written again before each connect call, because all components get a
    // pointer to the same table and an earlier one could have changed them.
    TheCoreLinkTable.MemAlloc = MemAlloc;
    TheCoreLinkTable.MemFree = MemFree;
    TheCoreLinkTable.CoreLoadItem = TheDriveSpaceHooks.loadItem ? TheDriveSpaceHooks.loadItem : NoDriveSpaceLoad;
    TheCoreLinkTable.LogPrintf = LogPrintf;
    TheCoreLinkTable.mainWindow = MainWindow;
    LogPrintf("connecting to %s...\n", ComponentHandles[c].name.c_str());
    if (connect) connect(&TheCoreLinkTable);
  }
  // Copied after the last connect call, so that the globals also pick up any entry a component
  // changed in the table while connecting.
  CopyEntryPoints();
}

void DisconnectComponents() {
  for (const Component& component : ComponentHandles) {
    auto disconnect = reinterpret_cast<PFN_dll_disconnect>(platform::LibrarySymbol(component.handle, "dll_disconnect"));
    if (disconnect)
      disconnect();
    else
      LogPrintf("The \"%s\" will not be safely unloaded.\n", component.name.c_str());
    // The library is closed even when it has no dll_disconnect; its own cleanup is then simply not
    // run. Disconnecting comes first, since the function's code lies in the library being closed.
    platform::CloseLibrary(component.handle);
  }
  // With the list empty, a second call closes nothing twice, and ComponentsAvailable answers 0
  // until libraries are loaded again.
  ComponentHandles.clear();
  // Nothing may call into a freed library: the entries go back to null,
  // which the fatal message's and the shutdown's steps skip.
  ClearEntryPoints();
}

// The startup log window is open while the components disconnect and closes afterwards. The main
// window is left alone here.
void CoreUnload() {
  OpenStartupLogWindow();
  platform::SleepMilliseconds(kLogWindowOpenWaitMs);
  DisconnectComponents();
  CloseStartupLogWindow();
}
