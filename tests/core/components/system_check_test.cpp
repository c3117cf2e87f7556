/*
 * Tests the inspection of the machine at startup. The three checks take the operating system, the
 * processor signature and the memory figures as arguments, so made-up machines can be fed in and
 * the exact log lines compared; SystemInit then runs them in that order on the real one. Results
 * are read from the shared log capture, and for SystemInit also from program-wide flags and hooks.
 */
#include <cstring>

#include "core/window/MainWindow.h"
#include "core/services/EmergencyShutdown.h"
#include "tests/core/components/component_fixture.h"

namespace components_test {
namespace {

// 64 bits wide, since 2048 * kMB is 2147483648, one more than a signed 32-bit number holds.
constexpr uint64_t kMB = 1048576;

class SystemCheckTest : public ::testing::Test {
 protected:
  test_support::LogCapture log_;
};

TEST_F(SystemCheckTest, TheOperatingSystemIsLinuxOrUnrecognised) {
  platform::OsInfo linux{"Linux", 6, 1, "#1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1"};
  EXPECT_TRUE(CheckOperatingSystem(&linux));
  EXPECT_EQ(gLines, (std::vector<std::string>{"sysinit: checking operation system version and platform id...\n",
                                              "         Linux [6.1 #1 SMP PREEMPT_DYNAMIC Debian 6.1.55-1] detected\n"}));

  gLines.clear();
  platform::OsInfo other{"FreeBSD", 13, 2, "GENERIC"};
  EXPECT_FALSE(CheckOperatingSystem(&other));
  EXPECT_EQ(gLines.back(), "         unknown operation system\n");

  gLines.clear();
  EXPECT_FALSE(CheckOperatingSystem(nullptr));  // the version can't be read: warned, then unrecognised
  ASSERT_EQ(gLines.size(), 3u);
  EXPECT_EQ(gLines[1], "System message: [Can't determine your OS version info\n]\n");
  EXPECT_EQ(gLines[2], "         unknown operation system\n");
}

TEST_F(SystemCheckTest, TheProcessorIsNamedFromItsSignature) {
  struct CpuCase {
    bool hasCpuid;
    uint32_t signature;
    std::vector<std::string> lines;  // after the heading
  };
  // In the signature the lowest hex digit is the stepping, the next the model, the third the
  // family, and the two bits above them the type: 0x1526 is type 1, family 5, model 2, stepping 6.
  // The MMX line needs family 5 together with model 4. Without CPUID the signature is disregarded,
  // so 0x0543 is logged as all zeros.
  const CpuCase cases[] = {
      {true, 0x0543,
       {"sysinit: Pentium processor detected\n", "         MMX support detected \n", "         Stepping : 0003\n",
        "         Model    : 0004\n", "         Family   : 0005\n", "         Standart OEM CPU\n"}},
      {true, 0x1526,
       {"sysinit: Pentium processor detected\n", "         Stepping : 0006\n", "         Model    : 0002\n",
        "         Family   : 0005\n", "         OverDrive\n"}},
      {true, 0x2681,
       {"         Pentium Pro processor detected\n", "         Stepping : 0001\n", "         Model    : 0008\n",
        "         Family   : 0006\n", "         Dual CPU\n"}},
      {true, 0x0746,  // model 4 outside family 5: no MMX line
       {"         Pentium ][ or higher proc detected\n", "         Stepping : 0006\n", "         Model    : 0004\n",
        "         Family   : 0007\n", "         Standart OEM CPU\n"}},
      {true, 0xA06A5,  // a modern signature: extended bits ignored, family 6
       {"         Pentium Pro processor detected\n", "         Stepping : 0005\n", "         Model    : 000A\n",
        "         Family   : 0006\n", "         Standart OEM CPU\n"}},
      {true, 0x3F12,  // type 3: no type line
       {"         unknown processor\n", "         Stepping : 0002\n", "         Model    : 0001\n",
        "         Family   : 000F\n"}},
      {false, 0x0543,
       {"System message: [Ostrel only runs on Pentium classes machines\n]\n", "         unknown processor\n",
        "         Stepping : 0000\n", "         Model    : 0000\n", "         Family   : 0000\n",
        "         Standart OEM CPU\n"}},
  };
  for (const CpuCase& c : cases) {
    SCOPED_TRACE(c.signature);
    gLines.clear();
    CheckProcessor({c.hasCpuid, c.signature});
    // With an empty log, gLines.begin() + 1 below would lie past the end.
    ASSERT_FALSE(gLines.empty());
    EXPECT_EQ(gLines[0], "sysinit: checking CPU type...\n");
    EXPECT_EQ(std::vector<std::string>(gLines.begin() + 1, gLines.end()), c.lines);
  }
}

TEST_F(SystemCheckTest, MemoryIsLoggedInWholeMegabytesAndLowMemoryIsWarned) {
  platform::MemoryInfo m;
  m.physicalTotal = 16 * kMB;  // the threshold itself is no warning
  // 3 MB and all but one byte of a fourth, which must be logged as 3: sizes are rounded down.
  m.physicalFree = 3 * kMB + kMB - 1;
  m.pageFileTotal = 2048 * kMB;
  m.pageFileFree = 0;
  // 2^47 bytes divided by 2^20 is 2^27, or 134217728 MB, so byte counts must not pass through 32
  // bits.
  m.virtualTotal = (1ull << 47);
  m.virtualFree = (1ull << 47) - 100 * kMB;
  CheckMemory(m);
  EXPECT_EQ(gLines, (std::vector<std::string>{
                        "sysinit: checking memory map...\n",
                        "         physical memory : Total:[16 MB] Free:[3 MB]\n",
                        "         page file       : Total:[2048 MB] Free:[0 MB]\n",
                        "         virtual memory  : Total:[134217728 MB] Free:[134217628 MB]\n",
                    }));

  gLines.clear();
  // One byte less than the 16 MB that passed above is enough to bring the warning, which comes
  // after the figures.
  m.physicalTotal = 16 * kMB - 1;
  CheckMemory(m);
  EXPECT_EQ(gLines.back(), "System message: [LOW MEMORY. Ostrel needs minimum 32 megz\n]\n");
}

TEST_F(SystemCheckTest, SystemInitChecksThisMachineAndPreparesTheProcess) {
  // The hooks are emptied and CoreLinked is raised first, so the values checked below can only
  // come from SystemInit.
  TheSystemMessageHooks = {};
  TheEmergencyHooks = {};
  CoreLinked = 1;
  ASSERT_TRUE(SystemInit());
  EXPECT_TRUE(StartupLogWindowOpen());  // CoreLoad closes it
  CloseStartupLogWindow();
  EXPECT_EQ(CoreLinked, 0);

  int os = FindLine("sysinit: checking operation system version and platform id...\n");
  int cpu = FindLine("sysinit: checking CPU type...\n");
  int memory = FindLine("sysinit: checking memory map...\n");
  ASSERT_GE(os, 0);
  // Only os needs its own test for -1: a later line that is missing gives -1, which is not
  // greater.
  EXPECT_GT(cpu, os);
  EXPECT_GT(memory, cpu);
  EXPECT_EQ(gLines[os + 1].rfind("         Linux [", 0), 0u) << gLines[os + 1];
  EXPECT_EQ(CountLinesContaining("physical memory : Total:["), 1);
  // The names come last, each only when it can be read, cut to its buffer.
  for (size_t i = 0; i < gLines.size(); ++i) {
    if (gLines[i].rfind("Computer: ", 0) == 0) {
      EXPECT_GT(static_cast<int>(i), memory);
      EXPECT_LE(gLines[i].size(), std::strlen("Computer: ") + kComputerNameSize);
    }
    if (gLines[i].rfind("User    : ", 0) == 0) {
      EXPECT_EQ(i, gLines.size() - 1);
    }
  }
  // A warning box fails the test, so the machine running it must have CPUID and at least 16 MB of
  // memory.
  EXPECT_EQ(CountLinesContaining("System message"), 0);

  // From here on a fatal message can destroy the window, and an emergency shutdown can unload the
  // components.
  EXPECT_EQ(TheSystemMessageHooks.destroyMainWindow, &DestroyMainWindow);
  EXPECT_NE(TheSystemMessageHooks.gfxClose, nullptr);
  EXPECT_NE(TheSystemMessageHooks.sndClose, nullptr);
  EXPECT_NE(TheEmergencyHooks.closeRender, nullptr);
  EXPECT_EQ(TheEmergencyHooks.coreUnload, &CoreUnload);
}

}  // namespace
}  // namespace components_test
