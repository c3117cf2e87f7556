// The built installer (build/patch/patcher, made by tools/patch-payload) on
// copies of the demo installation whose ostrel and render.so are stale,
// driven with xdotool where the dialog-unit rule puts the buttons.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../../patcher/PatcherFixture.h"
#include "../../patcher/XdoDriver.h"
#include "../shell/game_run.h"
#include "patcher/DialogTemplates.h"
#include "patcher/PatchTexts.h"
#include "platform/cp1251.h"

namespace {

using namespace patcher;
using patcher_test::Get;
using patcher_test::Snapshot;
using patcher_test::TemporaryFiles;
namespace fs = std::filesystem;

// Both programs hold exactly this text before the installer runs, so a later comparison can tell
// an untouched file from an installed or half-written one.
constexpr char kStale[] = "stale build";

// The installer started in a folder; its stderr goes to a file of its own.
class Installer {
 public:
  // The stderr file is named after the test process, not the installer, so two Installers alive at
  // once would share it. The loops below construct theirs inside the body, so each is gone before
  // the next starts. A null videoDriver leaves SDL_VIDEODRIVER as inherited.
  explicit Installer(const fs::path& folder, const char* videoDriver = nullptr)
      : errors_(fs::temp_directory_path() / ("patcher-stderr-" + std::to_string(getpid()))) {
    pid_ = fork();
    if (pid_ == 0) {
      const int out = open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // From here to execl a failed step ends in _exit, which skips the exit handlers and the
      // buffered output the child inherited from the test process. Wait then returns 127.
      if (out < 0 || dup2(out, STDERR_FILENO) < 0 || chdir(folder.c_str()) != 0) _exit(127);
      setenv("OSTREL_UNATTENDED", "1", 1);
      setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
      if (videoDriver) setenv("SDL_VIDEODRIVER", videoDriver, 1);
      // The new program keeps the process id, so pid_ serves for finding its windows and for
      // signalling it. execl returns only when it fails.
      execl(OSTREL_PATCHER, OSTREL_PATCHER, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Installer() {
    // A failed ASSERT leaves the test with the installer still running, so it is killed and reaped
    // here. The check on pid_ matters because kill with -1, the value after a failed fork, would
    // address every process the user may signal. The check on ended_ avoids signalling an id the
    // system may have given to another process.
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    fs::remove(errors_);
  }
  pid_t pid() const { return pid_; }
  // Its exit status, waited for up to a minute (or the limit); -1000 when it did not end.
  int Wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child still runs, so the loop polls every 20 ms and
    // can give up at the deadline. Giving up leaves ended_ false, and the destructor then kills
    // the process.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1000;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ended_ = true;
    // Death by a signal is told apart from a normal exit: an unhandled SIGTERM (15) would give
    // 143, not the 0 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Reads whatever has been written so far; the exact comparisons come after Wait, when the output
  // is complete.
  std::string Errors() const { return Get(errors_); }

 private:
  fs::path errors_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

// Builds the stderr line expected for one message box. The caption and text are in code page 1251,
// while the output is compared as UTF-8.
std::string Line(const char* caption, const char* text) {
  return platform::Cp1251ToUtf8(std::string("message box [") + caption + "]: " + text + "\n");
}

// A copy of the demo with the two programs of an older build.
class StaleGame : public e2e::GameFolder {
 public:
  explicit StaleGame(const std::string& tag) : GameFolder(tag) {
    Write("ostrel", kStale);
    Write("render.so", kStale);
    // Replaces the whole mode with 0700, so the stale program is executable by its owner alone.
    fs::permissions(path() / "ostrel", fs::perms::owner_all);
  }
};

// The payload's files, as the build made them.
std::vector<std::string> PayloadFiles() {
  std::vector<std::string> files{"ostrel", "render.so"};
  // directory_iterator throws on a folder that does not exist, hence the check first. The names
  // stay relative, so callers can join them to the game folder and to the build's folder alike.
  if (fs::is_directory(fs::path(OSTREL_DEMO_DIR) / "maps"))
    for (const auto& entry : fs::directory_iterator(fs::path(OSTREL_DEMO_DIR) / "maps"))
      if (entry.path().extension() == ".so") files.push_back("maps/" + entry.path().filename().string());
  return files;
}

// The folder is the game that was installed into; the reference is always OSTREL_DEMO_DIR.
void ExpectInstalledFrom(const fs::path& folder) {
  for (const std::string& name : PayloadFiles())
    EXPECT_EQ(Get(folder / name), Get(fs::path(OSTREL_DEMO_DIR) / name)) << name << " differs from the build's";
  // is_empty throws when the folder is missing, so this must be an ASSERT. It leaves only this
  // helper, not the calling test.
  ASSERT_TRUE(fs::is_directory(folder / "Rsm"));
  EXPECT_TRUE(fs::is_empty(folder / "Rsm"));  // no cache, no resource.pak
  EXPECT_TRUE(TemporaryFiles(folder.string()).empty());
}

// For installations stopped at no fixed moment: any mix of old and new files passes, but a partly
// written one matches neither. Only a map library may be missing; the two programs must exist.
void ExpectEveryFileWhole(const fs::path& folder) {
  for (const std::string& name : PayloadFiles()) {
    const std::string now = Get(folder / name);
    EXPECT_TRUE(now == kStale || now == Get(fs::path(OSTREL_DEMO_DIR) / name) ||
                (name.starts_with("maps/") && now == "<missing>"))
        << name << " is neither old nor new";
  }
  EXPECT_FALSE(fs::exists(folder / "Rsm/resource.pak"));
  EXPECT_TRUE(TemporaryFiles(folder.string()).empty());
}

TEST(Patcher, NextInstallsTheBuildsFilesAndThePatchedGameRuns) {
  StaleGame game("patch");
  Installer installer(game.path());
  const unsigned long folder = xdo::WaitForWindow(installer.pid(), kCaption);
  ASSERT_NE(folder, 0u) << installer.Errors();
  ASSERT_TRUE(xdo::Click(folder, xdo::Centre(kFolderDialogId, kNextButtonId)));
  EXPECT_EQ(installer.Wait(), 0);
  EXPECT_EQ(installer.Errors(), Line(kMessageCaption, kSucceededText));
  ExpectInstalledFrom(game.path());

  // Equal bytes do not show that the installed program can be started, so the game is run as well.
  e2e::Run run = e2e::RunGame(game);
  EXPECT_EQ(run.exitCode, 0) << run.log;
  EXPECT_NE(run.log.find(".Shell initialized\n"), std::string::npos) << run.log;
}

// A folder where the payload's last library goes: nothing of the game
// changes, and the messages say which file could not be installed.
TEST(Patcher, AFolderInPlaceOfTheLastLibraryLeavesTheGameAsItWasAndNamesIt) {
  StaleGame game("blocked");
  const std::string blocked = "maps/1813_7.so";
  ASSERT_TRUE(fs::is_regular_file(game.path() / blocked));
  fs::remove(game.path() / blocked);
  // The inner folder makes the obstacle non-empty, so a plain remove or rename cannot clear it
  // away.
  fs::create_directories(game.path() / blocked / "in-the-way");
  // Taken after the obstacle is in place, so that it counts as part of the expected state.
  const auto before = Snapshot(game.path());
  Installer installer(game.path());
  const unsigned long folder = xdo::WaitForWindow(installer.pid(), kCaption);
  ASSERT_NE(folder, 0u) << installer.Errors();
  ASSERT_TRUE(xdo::Click(folder, xdo::Centre(kFolderDialogId, kNextButtonId)));
  // The exit status is 0 for a refused installation too; only the messages tell it from a success.
  EXPECT_EQ(installer.Wait(), 0);
  EXPECT_EQ(installer.Errors(),
            "patcher: " + blocked + " cannot be installed, a folder stands in its place; nothing is installed\n" +
                Line(kErrorCaption, (std::string(kCannotCopyText) + "\n" + blocked).c_str()) +
                Line(kMessageCaption, kFailedText));
  EXPECT_EQ(Snapshot(game.path()), before) << "every file of the game as it was";
}

TEST(Patcher, CancelInTheFolderDialogTouchesNothing) {
  StaleGame game("cancel");
  const auto before = Snapshot(game.path());
  Installer installer(game.path());
  const unsigned long folder = xdo::WaitForWindow(installer.pid(), kCaption);
  ASSERT_NE(folder, 0u) << installer.Errors();
  ASSERT_TRUE(xdo::Click(folder, xdo::Centre(kFolderDialogId, kCancelButtonId)));
  EXPECT_EQ(installer.Wait(), 0);
  EXPECT_EQ(installer.Errors(), "");
  EXPECT_EQ(Snapshot(game.path()), before);
}

TEST(Patcher, WithoutADisplayItSaysSoAndTouchesNothing) {
  StaleGame game("blind");
  const auto before = Snapshot(game.path());
  Installer installer(game.path(), "offscreen");
  EXPECT_EQ(installer.Wait(), 0);
  // Only the first 40 bytes of the line are sought, anywhere in the output, so other lines may
  // surround it. The search is bytewise, so a cut inside a two-byte letter does no harm.
  EXPECT_NE(installer.Errors().find(Line(kErrorCaption, kNoWindowText).substr(0, 40)), std::string::npos)
      << installer.Errors();
  EXPECT_EQ(Snapshot(game.path()), before);
}

TEST(Patcher, EscapeAndEnterInTheFolderDialogDoNothing) {
  StaleGame game("escape");
  Installer installer(game.path());
  const unsigned long folder = xdo::WaitForWindow(installer.pid(), kCaption);
  ASSERT_NE(folder, 0u) << installer.Errors();
  // Escape taken as a cancel would leave the files stale, and the checks at the end would fail.
  ASSERT_TRUE(xdo::Keys(folder, "Escape Return Escape"));
  // Still there to take "Далее": it installs.
  ASSERT_TRUE(xdo::Click(folder, xdo::Centre(kFolderDialogId, kNextButtonId)));
  EXPECT_EQ(installer.Wait(), 0);
  EXPECT_EQ(installer.Errors(), Line(kMessageCaption, kSucceededText));
  ExpectInstalledFrom(game.path());
}

TEST(Patcher, CancelOrEscapeDuringTheProgressLeavesEveryFileWholeAndShowsNothing) {
  for (const std::string how : {"cancel", "escape"}) {
    SCOPED_TRACE(how);
    StaleGame game("stop-" + how);
    Installer installer(game.path());
    const unsigned long folder = xdo::WaitForWindow(installer.pid(), kCaption);
    ASSERT_NE(folder, 0u) << installer.Errors();
    ASSERT_TRUE(xdo::Click(folder, xdo::Centre(kFolderDialogId, kNextButtonId)));
    // Both dialogs carry the same caption, so the dialog id is needed to wait for the progress
    // window and not find the folder dialog again.
    const unsigned long progress = xdo::WaitForWindow(installer.pid(), kCaption, kProgressDialogId);
    ASSERT_NE(progress, 0u) << installer.Errors();
    ASSERT_TRUE(how == "escape" ? xdo::Keys(progress, "Escape")
                                : xdo::Click(progress, xdo::Centre(kProgressDialogId, kStopButtonId)));
    EXPECT_EQ(installer.Wait(), 0);
    // An empty output means that neither the success nor the failure message was shown.
    EXPECT_EQ(installer.Errors(), "");
    ExpectEveryFileWhole(game.path());
  }
}

// The operating system's end signal ends it as "Отмена" does, within five
// seconds: in the folder dialog nothing is touched, during the installation
// every file is left old or new and nothing is shown.
TEST(Patcher, TheEndSignalEndsItAsCancelDoes) {
  for (const bool installing : {false, true}) {
    SCOPED_TRACE(installing ? "installing" : "folder dialog");
    StaleGame game(installing ? "term-progress" : "term-folder");
    const auto before = Snapshot(game.path());
    Installer installer(game.path());
    const unsigned long folder = xdo::WaitForWindow(installer.pid(), kCaption);
    ASSERT_NE(folder, 0u) << installer.Errors();
    if (installing) {
      ASSERT_TRUE(xdo::Click(folder, xdo::Centre(kFolderDialogId, kNextButtonId)));
      ASSERT_NE(xdo::WaitForWindow(installer.pid(), kCaption, kProgressDialogId), 0u) << installer.Errors();
    }
    ASSERT_EQ(kill(installer.pid(), SIGTERM), 0);
    // A status of 0 shows that the installer handled the signal and left by itself.
    EXPECT_EQ(installer.Wait(std::chrono::seconds(5)), 0);
    EXPECT_EQ(installer.Errors(), "");
    if (installing) ExpectEveryFileWhole(game.path());
    else EXPECT_EQ(Snapshot(game.path()), before);
  }
}

TEST(Patcher, TheBrowserPutsTheChosenFolderInTheEdit) {
  // The installer starts beside the game: the registry there names its own folder.
  patcher_test::TempFolder start;
  StaleGame game("browse");
  fs::rename(game.path(), fs::path(start.path()) / "game");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the installer starts.
  std::ofstream(fs::path(start.path()) / "machine.reg")
      << "; ostrel registry store\n[" << kInstallationKey << "]\n\"Install Dir\"=\".\"\n";
  Installer installer(start.path());
  const unsigned long folder = xdo::WaitForWindow(installer.pid(), kCaption);
  ASSERT_NE(folder, 0u) << installer.Errors();
  ASSERT_TRUE(xdo::Click(folder, xdo::Centre(kFolderDialogId, kBrowseButtonId)));
  const unsigned long browser = xdo::WaitForWindow(installer.pid(), kBrowserCaption);
  ASSERT_NE(browser, 0u) << installer.Errors();
  // It opens at the start folder: "..", then "game".
  ASSERT_TRUE(xdo::Click(browser, xdo::ListRow(1)));
  ASSERT_TRUE(xdo::Click(browser, xdo::Centre(kBrowserDialogId, kIdOk)));
  // The click on the folder dialog has to wait until the browser no longer stands before it.
  ASSERT_TRUE(xdo::WaitForWindowGone(installer.pid(), kBrowserCaption));
  ASSERT_TRUE(xdo::Click(folder, xdo::Centre(kFolderDialogId, kNextButtonId)));
  EXPECT_EQ(installer.Wait(), 0);
  EXPECT_EQ(installer.Errors(), Line(kMessageCaption, kSucceededText));
  // Finding the files here, and not beside the registry file, proves that the browsed folder
  // replaced the one first offered.
  ExpectInstalledFrom(fs::path(start.path()) / "game");
  fs::rename(fs::path(start.path()) / "game", game.path());  // for its own clean-up
}

}  // namespace
