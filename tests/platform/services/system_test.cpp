/*
 * Asks the running machine for its facts and checks mostly bounds, not exact values, since these
 * differ from one Linux machine to the next.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/system.h"

namespace {

TEST(SystemFacts, ThisMachineIsDescribed) {
  platform::OsInfo os;
  ASSERT_TRUE(platform::GetOsInfo(os));
  EXPECT_EQ(os.name, "Linux");
  EXPECT_GT(os.major, 0);
  EXPECT_FALSE(os.version.empty());

  platform::CpuInfo cpu = platform::GetCpuInfo();
  EXPECT_TRUE(cpu.hasCpuid);
  // Bits 8 to 11 hold the family: a signature of 0x306A9 gives 6.
  EXPECT_NE((cpu.signature >> 8) & 0xF, 0u);  // a family is always named

  platform::MemoryInfo m = platform::GetMemoryInfo();
  // At least 16 MiB, which catches a total given in kilobytes.
  EXPECT_GT(m.physicalTotal, 16ull << 20);
  EXPECT_LE(m.physicalFree, m.physicalTotal);
  EXPECT_LE(m.virtualFree, m.virtualTotal);

  char name[16];
  ASSERT_TRUE(platform::GetComputerName(name, sizeof name));
  EXPECT_LT(std::strlen(name), sizeof name);
  char user[255];
  EXPECT_TRUE(platform::GetUserName(user, sizeof user));
}

}  // namespace
