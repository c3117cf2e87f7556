/*
 * Asks the kernel, the C library and the processor for facts about the machine, each call reading
 * them afresh and keeping nothing; both name functions end in CopyName, and free address space is
 * the limit less what MappedBytes counts.
 */
#include "platform/system.h"

#include <cpuid.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace platform {
namespace {

// The address space of a user process on x86-64 (47 bits) when no limit is set.
constexpr uint64_t kUserAddressSpace = 1ull << 47;

bool CopyName(const char* name, char* out, size_t size) {
  if (!name || !*name || !out || size == 0) return false;
  std::snprintf(out, size, "%s", name);
  return true;
}

uint64_t MappedBytes() {
  // The first number in statm is the mapped size in pages; when the file cannot be read the result
  // is 0.
  std::ifstream statm("/proc/self/statm");
  uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

bool GetOsInfo(OsInfo& info) {
  utsname u;
  if (uname(&u) != 0) return false;
  info.name = u.sysname;
  info.major = info.minor = 0;
  // A release "5.15.0" gives 5 and 15; a number that cannot be read stays 0.
  std::sscanf(u.release, "%d.%d", &info.major, &info.minor);
  info.version = u.version;
  return true;
}

CpuInfo GetCpuInfo() {
  CpuInfo info;
  unsigned eax, ebx, ecx, edx;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    info.hasCpuid = true;
    info.signature = eax;
  }
  return info;
}

MemoryInfo GetMemoryInfo() {
  MemoryInfo m;
  struct sysinfo s;
  if (sysinfo(&s) == 0) {
    m.physicalTotal = static_cast<uint64_t>(s.totalram) * s.mem_unit;
    m.physicalFree = static_cast<uint64_t>(s.freeram) * s.mem_unit;
    m.pageFileTotal = static_cast<uint64_t>(s.totalswap) * s.mem_unit;
    m.pageFileFree = static_cast<uint64_t>(s.freeswap) * s.mem_unit;
  }
  rlimit limit;
  m.virtualTotal = kUserAddressSpace;
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) m.virtualTotal = limit.rlim_cur;
  uint64_t used = MappedBytes();
  // More mapped than the limit gives 0 instead of wrapping round to a huge number.
  m.virtualFree = used < m.virtualTotal ? m.virtualTotal - used : 0;
  return m;
}

bool GetComputerName(char* out, size_t size) {
  // The last byte is held back, so the name ends in a zero even when it is cut.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return false;
  return CopyName(host, out, size);
}

bool GetUserName(char* out, size_t size) {
  if (passwd* pw = getpwuid(getuid())) return CopyName(pw->pw_name, out, size);
  return CopyName(getlogin(), out, size);
}

}  // namespace platform
