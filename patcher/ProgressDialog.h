// The progress dialog (template 103): it starts the installation worker when
// it opens and shows its steps: the current step's text and a smooth bar of
// 0 to ProgressMax. The worker's calls come from its own thread and only post
// messages to the controls, so the worker never waits for this thread. The
// worker's result comes back as kMsgInstallFinished: this thread then shows
// the messages, owned by the dialog (a failure's own message with the file it
// concerns on its second line), and closes it. "Отмена", Enter, Escape
// and closing end the dialog at once; the worker is stopped and awaited when
// this object is destroyed, and a run stopped that way shows no message.
#pragma once

#include <atomic>
#include <string>

#include "patcher/InstallWorker.h"
#include "patcher/PatchWindow.h"

namespace patcher {

inline constexpr int32_t kProgressMax = 10000;
// first: the result (1 installed, 0 failed); second: the error text or null.
inline constexpr uint32_t kMsgInstallFinished = kMsgPatcher + 1;

class ProgressDialog : public PatchDialog, public InstallReport {
 public:
  ~ProgressDialog() override;

  // The game folder, before the dialog runs.
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  InstallWorker& Worker() { return worker_; }

  intptr_t WndProc(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) override;

  // InstallReport, called by the worker's thread.
  std::string InstallFolder() const override { return folder_; }
  int32_t ProgressMax() const override { return max_; }
  void SetStatus(const char* text) override;
  void SetProgress(int32_t position) override;
  void Step(int32_t increment) override;
  void Finish(int result, const char* errorText, const std::string& failedFile) override;

 private:
  intptr_t OnInitDialog();
  void OnFinished(int result, const char* errorText);

  std::string folder_;
  int32_t max_ = kProgressMax;
  InstallWorker worker_;
  // The failure's message as shown; written by the worker before it posts
  // its result, read by this thread once the result arrives.
  std::string errorMessage_;
  // The windows the worker posts to; dead handles are harmless.
  std::atomic<WindowHandle> dialog_{nullptr};
  std::atomic<WindowHandle> bar_{nullptr};
  std::atomic<WindowHandle> status_{nullptr};
};

}  // namespace patcher
