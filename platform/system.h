// Facts about the machine for the start-up log: the operating system, the
// processor (cpuid), memory, the computer and the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct OsInfo {
  std::string name;     // "Linux"
  int major = 0;        // release numbers of the kernel
  int minor = 0;
  std::string version;  // the kernel's version text
};
bool GetOsInfo(OsInfo& info);

struct CpuInfo {
  bool hasCpuid = false;
  uint32_t signature = 0;  // cpuid function 1, EAX: stepping 0-3, model 4-7, family 8-11, type 12-13
};
CpuInfo GetCpuInfo();

// Bytes; the page file is swap, virtual memory the address-space limit.
struct MemoryInfo {
  uint64_t physicalTotal = 0, physicalFree = 0;
  uint64_t pageFileTotal = 0, pageFileFree = 0;
  uint64_t virtualTotal = 0, virtualFree = 0;
};
MemoryInfo GetMemoryInfo();

// Copy the name into a buffer of the given size (cut to fit); false when unknown.
bool GetComputerName(char* out, size_t size);
bool GetUserName(char* out, size_t size);

}  // namespace platform
