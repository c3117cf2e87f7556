#include <gtest/gtest.h>

#include "game_run.h"

namespace {

using e2e::GameFolder;
using e2e::InOrder;
using e2e::RunGame;

TEST(ShellFailures, AMissingInstallationKeyEndsWithCodeOne) {
  GameFolder game("nokey");
  game.Remove("machine.reg");
  e2e::Run run = RunGame(game);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(InOrder(run.log, {"sysinit: checking memory map...\n",
                                "message box [Ошибка]: Ошибка запуска игры. Попробуйте переустановить игру заново.\n"}));
  EXPECT_EQ(run.log.find("coreload:"), std::string::npos);  // nothing after the system check ran
}

TEST(ShellFailures, AMissingSystemConfigEndsLikeAFailedSystemCheck) {
  GameFolder game("nocfg");
  game.Remove("system.cfg");
  e2e::Run run = RunGame(game);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(InOrder(run.log, {"coreload: mapping virtual drives..\n", "coreload: loading core components...\n",
                                "System message: [File \"System.cfg\" missing or corrupted.",
                                ".Shell shutdown\n", "Maximum memory used:"}));
  EXPECT_EQ(run.log.find(".Shell initialized"), std::string::npos);
}

}  // namespace
