// The folder rule of "Далее".
#include <gtest/gtest.h>
#include <unistd.h>

#include "PatcherFixture.h"
#include "patcher/FolderDialog.h"

namespace {

using namespace patcher;
using namespace patcher_test;

// Tests how a path is cleaned and judged before the patcher accepts it as the game's folder.
// WithoutOneTrailingSeparator is checked on text alone; CheckGameFolder is checked on real
// folders, as its answer depends on the files inside. The fixture moves the process into its
// temporary folder so that relative paths can be tried too, and moves it back afterwards.
TEST(FolderRule, OnlyOneTrailingSeparatorIsRemoved) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/games/ardelon/", "/games/ardelon"}, {"C:\\Games\\Ardelon\\", "C:\\Games\\Ardelon"},
      {"/games/ardelon//", "/games/ardelon/"}, {"/games/ardelon\\/", "/games/ardelon\\"},
      {"/games/ardelon", "/games/ardelon"},  {"/", "/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutOneTrailingSeparator(c.path), c.expected) << c.path;
}

class FolderRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Put(root_ / "game/system.cfg", "[System32]\r\n");
    Put(root_ / "game/ostrel", "program");
    Put(root_ / "Capitals/SYSTEM.CFG", "");
    Put(root_ / "Capitals/Ostrel", "");
    Put(root_ / "nocfg/ostrel", "");
    Put(root_ / "noprogram/system.cfg", "");
    Put(root_ / "folders/system.cfg/x", "");  // a folder of that name is no file
    Put(root_ / "folders/ostrel/x", "");
    Put(root_ / "plainfile", "");
    // The old folder must be saved before the change, and both calls are asserted because the
    // relative paths below depend on them.
    ASSERT_TRUE(getcwd(cwd_, sizeof cwd_));
    ASSERT_EQ(chdir(root_.path().c_str()), 0);
  }
  // Runs before root_ is destroyed, so the process is not left standing in a deleted folder.
  void TearDown() override { EXPECT_EQ(chdir(cwd_), 0); }
  TempFolder root_;
  char cwd_[4096] = {};
};

TEST_F(FolderRuleTest, AFolderIsAcceptedOnlyWhenItHoldsTheGame) {
  const std::string game = root_ / "game";
  struct Case {
    std::string path;
    FolderChoice choice;
    std::string accepted;
  } cases[] = {
      {game, FolderChoice::kAccepted, game},
      {game + "/", FolderChoice::kAccepted, game},
      {game + "\\", FolderChoice::kAccepted, game},
      {game + "//", FolderChoice::kAccepted, game + "/"},  // two keep one
      {"game", FolderChoice::kAccepted, game},             // made absolute from the start folder
      {"./game/", FolderChoice::kAccepted, root_.path() + "/./game"},
      {root_ / "Capitals", FolderChoice::kAccepted, root_ / "Capitals"},  // names in any case
      {"", FolderChoice::kNothing, ""},
      {root_ / "nocfg", FolderChoice::kRefused, ""},
      {root_ / "noprogram", FolderChoice::kRefused, ""},
      {root_ / "folders", FolderChoice::kRefused, ""},
      {root_ / "plainfile", FolderChoice::kRefused, ""},
      {root_ / "missing", FolderChoice::kRefused, ""},
      {"/", FolderChoice::kRefused, ""},
  };
  for (const Case& c : cases) {
    // A marker that shows whether the output was written: an empty or refused path must leave it
    // as it is.
    std::string accepted = "untouched";
    EXPECT_EQ(CheckGameFolder(c.path, &accepted), c.choice) << c.path;
    // The accepted path is made absolute but not tidied: "./game/" loses its last slash and
    // becomes root_ + "/./game", with the dot kept.
    EXPECT_EQ(accepted, c.choice == FolderChoice::kAccepted ? c.accepted : "untouched") << c.path;
  }
}

}  // namespace
