#include "core/services/Log.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "core/services/StartupLogDialog.h"
#include "platform/cp1251.h"

int CoreLinked = 0;
void (*LogConsoleHook)(const char* line) = nullptr;

namespace {

char gStartupText[kStartupLogTextSize];
size_t gStartupLength = 0;
bool gFirstLine = true;

// The window's thread and the mailbox through which LogPrintf hands it text;
// the sender waits until the thread has taken it, as a control's text does.
// With a display the thread shows the dialog; without one it writes each line
// to stderr as it comes.
class StartupLogWindow {
 public:
  // A process that ends while the window is open (exit during start-up) closes it first.
  ~StartupLogWindow() { Close(); }

  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (thread_.joinable()) return;
    closing_ = false;
    hasPending_ = false;
    thread_ = std::thread([this] { Run(); });
  }

  void Close() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!thread_.joinable()) return;
      closing_ = true;
      if (dialog_) dialog_->Wake();
    }
    changed_.notify_all();
    thread_.join();
  }

  bool IsOpen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return thread_.joinable();
  }

  void Send(const char* line, const char* wholeText) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!thread_.joinable()) return;
    pending_ = line;
    pendingText_ = wholeText;
    hasPending_ = true;
    if (dialog_) dialog_->Wake();
    changed_.notify_all();
    taken_.wait(lock, [this] { return !hasPending_ || closing_; });
  }

 private:
  void Run() {
    // Made on this thread, which alone uses it.
    std::unique_ptr<StartupLogDialog> dialog = StartupLogDialog::Open();
    if (dialog) {
      ShowDialog(*dialog);
      return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return hasPending_ || closing_; });
      if (hasPending_) {
        std::string utf8 = platform::Cp1251ToUtf8(pending_);
        hasPending_ = false;
        taken_.notify_all();
        ssize_t ignored = write(STDERR_FILENO, utf8.data(), utf8.size());
        (void)ignored;
      }
      if (closing_) return;
    }
  }

  void ShowDialog(StartupLogDialog& dialog) {
    std::unique_lock<std::mutex> lock(mutex_);
    dialog_ = &dialog;
    for (;;) {
      if (hasPending_) {
        std::string text = pendingText_;
        hasPending_ = false;
        taken_.notify_all();
        lock.unlock();
        dialog.SetText(text);
        lock.lock();
        continue;
      }
      if (closing_) break;
      lock.unlock();
      dialog.Wait();
      lock.lock();
    }
    dialog_ = nullptr;
  }

  std::mutex mutex_;
  std::condition_variable changed_, taken_;
  std::thread thread_;
  std::string pending_, pendingText_;
  bool hasPending_ = false;
  bool closing_ = false;
  StartupLogDialog* dialog_ = nullptr;  // while the thread shows it; woken under mutex_
};

StartupLogWindow& Window() {
  static StartupLogWindow window;
  return window;
}

// Appends the line, then keeps only what follows the 13th line end from the
// back: the last 12 complete lines and the line in progress.
void KeepStartupText(const char* line) {
  size_t n = std::strlen(line);
  if (gStartupLength + n >= kStartupLogTextSize) {
    // Never past the buffer: drop the oldest text first.
    size_t drop = std::min(gStartupLength, gStartupLength + n - (kStartupLogTextSize - 1));
    std::memmove(gStartupText, gStartupText + drop, gStartupLength - drop);
    gStartupLength -= drop;
    n = std::min(n, kStartupLogTextSize - 1 - gStartupLength);
  }
  std::memcpy(gStartupText + gStartupLength, line, n);
  gStartupLength += n;
  gStartupText[gStartupLength] = 0;
  int lineEnds = 0;
  for (size_t i = gStartupLength; i-- > 0;) {
    if (gStartupText[i] == '\n' && ++lineEnds == kStartupLogKeptLines + 1) {
      std::memmove(gStartupText, gStartupText + i + 1, gStartupLength - i - 1);
      gStartupLength -= i + 1;
      gStartupText[gStartupLength] = 0;
      break;
    }
  }
}

}  // namespace

extern "C" void LogPrintf(const char* format, ...) {
  if (gFirstLine) {
    gFirstLine = false;
    gStartupLength = 0;
    gStartupText[0] = 0;
  }
  char line[kLogLineSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format ? format : "", args);
  va_end(args);
  if (CoreLinked == 0) {
    KeepStartupText(line);
    Window().Send(line, gStartupText);
  }
  if (LogConsoleHook) LogConsoleHook(line);
}

void OpenStartupLogWindow() { Window().Open(); }
void CloseStartupLogWindow() { Window().Close(); }
bool StartupLogWindowOpen() { return Window().IsOpen(); }
const char* StartupLogText() { return gStartupText; }
