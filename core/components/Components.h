// Component libraries, the core link table and the system checks.
//
// system.cfg, section System32, names the archives to mount (defpak) and the
// component libraries to load (load_dll). CoreLoad mounts the archives, loads
// each library from the game folder by its bare file name (a name with a
// folder in it is refused), binds the 124 named entry points (CoreLink), makes
// the main window and hands every component TheCoreLinkTable through its
// dll_connect (CoreConnect), which also fills the program's entry-point
// variables. CoreUnload lets each component disconnect and frees it. Only this
// module loads or frees a component; between CoreConnect and CoreUnload the
// entry-point variables never change. SystemInit prepares the process and
// logs the operating system, the processor and the memory.
#pragma once

#include "core/shell/SystemConfig.h"

#include <cstddef>
#include <string>
#include <vector>

#include "core/components/CoreLinkTable.h"
#include "platform/library.h"
#include "platform/system.h"

inline constexpr size_t kSystemValueSize = 256;  // defpak and load_dll hold at most 255 characters
inline constexpr int kSetupFlagMissing = -666;   // "setup flag" when the file or the key is missing
inline constexpr const char* kNotSpecified = "<not specified>";
inline constexpr size_t kMaxComponents = 256;  // names taken from load_dll
inline constexpr unsigned kLogWindowOpenWaitMs = 1000;  // after opening the start-up log window
inline constexpr unsigned kLogWindowCloseWaitMs = 500;  // after closing it at the end of CoreLoad
inline constexpr int kUnconnectedEntrySlot = 93;        // sndGetDriversList: bound, never copied
inline constexpr uint64_t kLowMemoryMegabytes = 16;     // below this much physical memory, a warning
inline constexpr size_t kComputerNameSize = 16;
inline constexpr size_t kUserNameSize = 255;

// The program's command line, kept by the entry ("" when there is none); the
// switches "-failredef", "-noredef" and "-faillink" are found anywhere in it.
extern std::string CommandLine;
bool CommandLineHas(const char* text);

// The table handed to every component's dll_connect.
extern CoreLinkTable TheCoreLinkTable;
void* CoreLinkSlot(int slot);
void SetCoreLinkSlot(int slot, void* value);

// Bookkeeping: the names from load_dll, and the loaded components in load
// order, each with its own name beside its handle.
struct Component {
  platform::LibraryHandle handle = nullptr;
  std::string name;
};
extern std::vector<std::string> ComponentNames;
extern std::vector<Component> ComponentHandles;

// The virtual-drive space belongs to its own module; CoreLoad reaches it only
// through these. An empty mount skips mounting; an empty load service makes
// word 126 a service that finds nothing (null).
struct DriveSpaceHooks {
  void (*mount)(const char* archive) = nullptr;   // mount one archive of defpak
  void* (*loadItem)(const char* item) = nullptr;  // a MemAlloc buffer, or null
};
extern DriveSpaceHooks TheDriveSpaceHooks;

// False when the platform is not recognised.
bool SystemInit();
// False when system.cfg is missing (its "setup flag" reads -666).
bool CoreLoad();
// Binds the 124 names over the first count loaded components.
void CoreLink(int count);
// Fills words 124 to 128, calls each component's dll_connect, then copies the
// table into the entry-point variables.
void CoreConnect(int count);
// Shows the start-up log window while the components disconnect and are freed.
void CoreUnload();
// What CoreUnload does between opening and closing its log window; afterwards
// no component is loaded and the table and the entry-point variables are null.
void DisconnectComponents();

// The pieces of SystemInit, on facts read from the platform layer.
bool CheckOperatingSystem(const platform::OsInfo* info);  // null: the version can't be read
void CheckProcessor(const platform::CpuInfo& info);
void CheckMemory(const platform::MemoryInfo& info);

// True when an entry point is bound to a component's function (neither null
// nor UnresolvedEntry).
bool IsEntryBound(const void* entry);
template <typename F>
bool IsEntryBound(F* entry) {
  return IsEntryBound(reinterpret_cast<const void*>(entry));
}

// Fills the steps of the fatal message and of the emergency shutdown that
// need the main window, the bound render and sound entry points and CoreUnload.
void InstallCoreHooks();
