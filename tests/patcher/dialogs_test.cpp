// The patcher's dialogs under an X server, run on this thread while a script
// on another drives them with xdotool where the dialog-unit rule puts their
// controls. A script step that fails ends every dialog, so no test can hang.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "PatcherFixture.h"
#include "XdoDriver.h"
#include "patcher/DialogTemplates.h"
#include "patcher/FolderBrowser.h"
#include "patcher/FolderDialog.h"
#include "patcher/PatchTexts.h"
#include "patcher/ProgressDialog.h"
#include "platform/msgbox.h"

namespace {

using namespace patcher;
using namespace patcher_test;

// Runs the folder dialog, the folder browser and the progress dialog for real and checks their
// return codes, chosen paths, message boxes and the files left on disk. Drive keeps the dialog on
// the test's thread and runs the script on a second one; Watched wraps the dialog class to publish
// its window handle and the text of its edit. Message boxes arrive through KeepBox in one shared
// list, which the mutex guards and SetUp empties. BrowserTest and ProgressTest extend the common
// fixture with a folder tree and a payload.
std::mutex gBoxesMutex;
std::vector<std::string> gBoxes;

void KeepBox(const char* line) {
  std::lock_guard<std::mutex> lock(gBoxesMutex);
  gBoxes.emplace_back(line);
}

// Returns a copy made under the lock, so a test compares a list that cannot change meanwhile.
std::vector<std::string> Boxes() {
  std::lock_guard<std::mutex> lock(gBoxesMutex);
  return gBoxes;
}

// Rebuilds the line as the reporter receives it, final newline included: caption "A" and text "b"
// give "message box [A]: b\n".
std::string BoxLine(const char* caption, const char* text) {
  return std::string("message box [") + caption + "]: " + text + "\n";
}

// A dialog object that lets the script find its window, and keeps what the
// edit showed when a command came.
template <typename Dialog>
class Watched : public Dialog {
 public:
  // Both values are taken before the message goes on to the dialog, so shown holds the edit's text
  // as it was before the command took effect. Later commands overwrite it. A dialog without that
  // edit leaves it empty.
  intptr_t WndProc(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) override {
    if (message == kMsgInitDialog) handle = window;
    if (message == kMsgCommand)
      if (WindowHandle edit = GetDlgItem(window, kFolderEditId)) shown = ControlText(edit);
    return Dialog::WndProc(window, message, first, second);
  }
  // Atomic because the dialog's thread stores it while the script's thread may be polling it; null
  // means the window has not been initialised yet.
  std::atomic<WindowHandle> handle{nullptr};
  // Needs no lock: the dialog writes it on the test's thread, and the tests read it there after
  // Drive returns.
  std::string shown;
};

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game folder is a setting outside this object, so the old value is kept here for TearDown
    // to put back.
    previous_ = platform::GameFolder();
    platform::SetGameFolder(start_.path());
    // system.cfg and ostrel are what make "game" acceptable to the folder rule; start_ itself has
    // neither.
    Put(start_ / "game/system.cfg", "[System32]\r\n");
    Put(start_ / "game/ostrel", "old ostrel");
    Put(start_ / "game/render.so", "old render");
    platform::SetMessageBoxReporter(KeepBox);
    std::lock_guard<std::mutex> lock(gBoxesMutex);
    gBoxes.clear();
  }
  void TearDown() override {
    platform::SetMessageBoxReporter(nullptr);
    platform::SetGameFolder(previous_);
    platform::Message m;
    // Empties this thread's message queue, so that a leftover such as a quit posted by Drive
    // cannot end the next test's dialog.
    while (platform::PeekMessage(&m, true)) {
    }
  }
  void StoreInstallDir(const std::string& folder) {
    // The terminating zero is part of a registry string's data, so it is added explicitly.
    StoreInstallValue(kInstallDirValue, platform::kRegSz, folder + '\0');
  }
  // Runs run() here while script() drives from another thread; when the
  // script fails, every dialog of this thread ends.
  template <typename Object>
  void Drive(Object& object, const std::function<void()>& run, const std::function<bool()>& script) {
    std::atomic<bool> scripted{false};
    std::thread driver([&] {
      scripted = script();
      if (!scripted) {
        // Waits up to 1000 * 10 ms = 10 seconds for the window, since a script can fail before the
        // dialog has set its handle.
        for (int i = 0; i < 1000 && !object.handle.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        platform::PostMessage(object.handle.load(), platform::kMsgQuit, 0, 0);
      }
    });
    run();
    // The driver uses this frame's variables by reference, so it must finish before they go out of
    // scope and before its outcome is read.
    driver.join();
    EXPECT_TRUE(scripted) << "a step of the script failed";
  }

  TempFolder start_;
  std::string previous_;
  const pid_t pid_ = getpid();
};

TEST_F(DialogsTest, NextTakesTheRegistrysFolderWithoutItsTrailingSeparator) {
  StoreInstallDir(start_ / "game/");
  Watched<FolderDialog> dialog;
  // Neither 0 nor 1, the codes these tests expect, so a code that was never assigned cannot pass.
  int code = -2;
  Drive(dialog, [&] { code = dialog.RunDialog(kFolderDialogId, nullptr); }, [&] {
    const unsigned long w = xdo::WaitForWindow(pid_, kCaption);
    return w && xdo::Click(w, xdo::Centre(kFolderDialogId, kNextButtonId));
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(dialog.Path(), start_ / "game");
  EXPECT_EQ(dialog.shown, start_ / "game/");  // the edit showed the value as it stands
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DialogsTest, WithAnEmptyFolderNextDoesNothingAndCancelEnds) {
  Watched<FolderDialog> dialog;
  int code = -2;
  Drive(dialog, [&] { code = dialog.RunDialog(kFolderDialogId, nullptr); }, [&] {
    const unsigned long w = xdo::WaitForWindow(pid_, kCaption);
    // The second click also proves that the first one left the dialog open; had it been accepted,
    // the code would be 1 instead of 0.
    return w && xdo::Click(w, xdo::Centre(kFolderDialogId, kNextButtonId)) &&
           xdo::Click(w, xdo::Centre(kFolderDialogId, kCancelButtonId));
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(dialog.Path().empty());
  EXPECT_TRUE(Boxes().empty());  // not even the folder rule's answer
}

TEST_F(DialogsTest, OnlyTheBrowserChangesTheFolderNeverTypingEnterOrEscape) {
  StoreInstallDir(start_.path());  // a folder, but not the game's
  Watched<FolderDialog> dialog;
  int code = -2;
  Drive(dialog, [&] { code = dialog.RunDialog(kFolderDialogId, nullptr); }, [&] {
    const unsigned long w = xdo::WaitForWindow(pid_, kCaption);
    // Clicking the edit first gives it the focus, so the typed path goes there.
    if (!w || !xdo::Click(w, xdo::Centre(kFolderDialogId, kFolderEditId))) return false;
    // The game's own folder typed into the edit is never read: "Далее" refuses the registry's.
    if (!xdo::Type(w, start_ / "game") || !xdo::Keys(w, "Return Escape")) return false;
    // This first click is the refused one and accounts for the single message box expected at the
    // end. The keys before it must not have closed the dialog, or there would be nothing left to
    // click.
    if (!xdo::Click(w, xdo::Centre(kFolderDialogId, kNextButtonId))) return false;
    if (!xdo::Click(w, xdo::Centre(kFolderDialogId, kBrowseButtonId))) return false;
    const unsigned long b = xdo::WaitForWindow(pid_, kBrowserCaption);
    // The browser opens at the folder shown: "..", then "game".
    return b && xdo::Click(b, xdo::ListRow(1)) && xdo::Click(b, xdo::Centre(kBrowserDialogId, kIdOk)) &&
           xdo::WaitForWindowGone(pid_, kBrowserCaption) && xdo::Click(w, xdo::Centre(kFolderDialogId, kNextButtonId));
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(dialog.Path(), start_ / "game");
  EXPECT_EQ(dialog.shown, start_ / "game");  // "..." put the chosen folder in the edit
  // One box for two clicks on the button: the refusal of start_, and nothing for the accepted
  // "game".
  EXPECT_EQ(Boxes(), (std::vector<std::string>{BoxLine(kErrorCaption, kNotAGameFolderText)}));
}

class BrowserTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // The names mix cases to tell sort orders apart: by plain bytes "Zeta" would come before
    // "alpha". The hidden folder, the file and the link added here must stay out of the list.
    for (const char* folder : {"a/b", "a/alpha", "a/Zeta", "a/.hidden"}) fs::create_directories(start_ / folder);
    Put(start_ / "a/File", "a file is no folder");
    fs::create_directory_symlink(start_ / "a/b", start_ / "a/link");
  }
};

TEST_F(BrowserTest, ItListsRealFoldersGoesUpAndChoosesTheSelectedOne) {
  Watched<FolderBrowser> browser;
  bool chosen = false;
  Drive(browser, [&] { chosen = browser.Browse(nullptr, start_.path(), start_ / "a/b/not-there"); }, [&] {
    // The browser starts in "a/b". Row 0 is "..", and the double click on it leads to "a", whose
    // rows are "..", "alpha", "b" and "Zeta", so row 3 is "Zeta".
    const unsigned long b = xdo::WaitForWindow(pid_, kBrowserCaption);
    // It opened at the nearest folder that exists; ".." goes up to "a".
    return b && xdo::Click(b, xdo::ListRow(0), 2) && xdo::Click(b, xdo::ListRow(3)) &&
           xdo::Click(b, xdo::Centre(kBrowserDialogId, kIdOk));
  });
  EXPECT_TRUE(chosen);
  // Selecting a folder does not enter it: the current folder stays "a" while the result is
  // "a/Zeta".
  EXPECT_EQ(browser.Current(), start_ / "a");
  EXPECT_EQ(browser.Names(), (std::vector<std::string>{"..", "alpha", "b", "Zeta"}));
  EXPECT_EQ(browser.Result(), start_ / "a/Zeta");
}

TEST_F(BrowserTest, EscapeChoosesNothingAndTheRootHasNoWayUp) {
  Watched<FolderBrowser> browser;
  // Starts as true so that the false expected below has to come from Browse.
  bool chosen = true;
  Drive(browser, [&] { chosen = browser.Browse(nullptr, start_.path(), start_.path()); }, [&] {
    const unsigned long b = xdo::WaitForWindow(pid_, kBrowserCaption);
    return b && xdo::Click(b, xdo::ListRow(0), 2) && xdo::Keys(b, "Escape");  // row 0 is "a": opened
  });
  EXPECT_FALSE(chosen);
  EXPECT_TRUE(browser.Result().empty());
  // The double click did open "a"; Escape drops the choice, not the place reached.
  EXPECT_EQ(browser.Current(), start_ / "a");

  chosen = true;
  Drive(browser, [&] { chosen = browser.Browse(nullptr, start_.path(), start_.path()); }, [&] {
    const unsigned long b = xdo::WaitForWindow(pid_, kBrowserCaption);
    return b && xdo::Click(b, xdo::Centre(kBrowserDialogId, kIdCancel));
  });
  EXPECT_FALSE(chosen);
  // At the root passed as the second argument there is no ".." row, though the same browser object
  // had shown a deeper folder in the run before.
  EXPECT_EQ(browser.Names(), (std::vector<std::string>{"a", "game"}));
}

class ProgressTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    ZipWriter zip;
    // The entries bear the names of the two old files from the base fixture, so the bytes "old
    // ..." or "new ..." tell whether a file was replaced.
    zip.AddEntryWithMode("ostrel", "new ostrel", S_IFREG | 0755);
    zip.AddEntryWithMode("render.so", "new render", S_IFREG | 0755);
    WritePayloadFile(start_ / "patcher", Archive(zip));
  }
};

TEST_F(ProgressTest, TheDialogInstallsShowsTheResultAndClosesItself) {
  Watched<ProgressDialog> progress;
  progress.SetFolder(start_ / "game");
  progress.Worker().SetPayloadFile(start_ / "patcher");
  progress.Worker().SetStepPause(std::chrono::milliseconds(0));
  // No script is needed, as the dialog ends by itself. It returns 0 here as it does after a
  // failure or a cancel, so the outcome has to be read from the message boxes and the files.
  EXPECT_EQ(progress.RunDialog(kProgressDialogId, nullptr), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{BoxLine(kMessageCaption, kSucceededText)}));
  EXPECT_EQ(Get(start_ / "game/ostrel"), "new ostrel");
  EXPECT_EQ(Get(start_ / "game/render.so"), "new render");
}

TEST_F(ProgressTest, AFailureShowsItsMessageWithTheFileBeforeTheResult) {
  // A folder where a file should go: nothing is installed.
  const std::string ostrel = Get(start_ / "game/ostrel");
  fs::remove(start_ / "game/render.so");
  fs::create_directory(start_ / "game/render.so");
  Watched<ProgressDialog> progress;
  progress.SetFolder(start_ / "game");
  progress.Worker().SetPayloadFile(start_ / "patcher");
  progress.Worker().SetStepPause(std::chrono::milliseconds(0));
  EXPECT_EQ(progress.RunDialog(kProgressDialogId, nullptr), 0);
  // The failing entry's name follows the error text on a line of its own, and the box with the
  // overall result comes second.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{BoxLine(kErrorCaption, (std::string(kCannotCopyText) + "\nrender.so").c_str()),
                                               BoxLine(kMessageCaption, kFailedText)}));
  EXPECT_EQ(Get(start_ / "game/ostrel"), ostrel) << "the entry before it is not installed";
}

TEST_F(ProgressTest, CancelOrEscapeEndsItAndNoMessageComes) {
  for (const char* how : {"cancel", "escape"}) {
    SCOPED_TRACE(how);
    {
      // The inner scope destroys the dialog before the folder is examined; otherwise the worker
      // could still be changing files. The step pause is not set to zero as in the tests above,
      // which leaves the script time to act.
      Watched<ProgressDialog> progress;
      progress.SetFolder(start_ / "game");
      progress.Worker().SetPayloadFile(start_ / "patcher");
      int code = -2;
      Drive(progress, [&] { code = progress.RunDialog(kProgressDialogId, nullptr); }, [&] {
        const unsigned long w = xdo::WaitForWindow(pid_, kCaption);
        return w && (std::string(how) == "escape" ? xdo::Keys(w, "Escape")
                                                  : xdo::Click(w, xdo::Centre(kProgressDialogId, kStopButtonId)));
      });
      EXPECT_EQ(code, 0);
    }  // the worker is stopped and awaited here
    for (const std::string name : {"ostrel", "render"}) {
      const std::string now = Get(start_ / ("game/" + name + (name == "render" ? ".so" : "")));
      // When the stop lands depends on timing, so old and new bytes are both accepted, but not a
      // mixture or a missing file.
      EXPECT_TRUE(now == "old " + name || now == "new " + name) << name;
    }
    EXPECT_TRUE(TemporaryFiles(start_ / "game").empty());
    EXPECT_FALSE(fs::exists(start_ / "game/Rsm/resource.pak"));
    EXPECT_TRUE(Boxes().empty());
  }
}

}  // namespace
