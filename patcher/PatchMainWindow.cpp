/*
 * Runs the two dialogs one after the other from inside the main window's create message, so both
 * are over before RunPatcher reaches its message loop.
 */
#include "patcher/PatchMainWindow.h"

#include "patcher/DialogTemplates.h"
#include "patcher/PatchTexts.h"

namespace patcher {

PatchMainWindow::PatchMainWindow() : folder_(new FolderDialog), progress_(new ProgressDialog) {}

PatchMainWindow::~PatchMainWindow() {
  delete progress_;
  delete folder_;
}

intptr_t PatchMainWindow::WndProc(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case platform::kMsgCreate:
      // Create stores the handle only after the window is made, too late for OnCreate, which needs
      // it as the dialogs' owner and for Close.
      window_ = window;
      return OnCreate();
    case platform::kMsgDestroy:
      platform::PostQuitMessage(0);
      return 0;
    default:
      return platform::DefaultWindowProcedure(window, message, first, second);
  }
}

intptr_t PatchMainWindow::OnCreate() {
  if (folder_->RunDialog(kFolderDialogId, window_) > 0) {
    progress_->SetFolder(folder_->Path());
    progress_->RunDialog(kProgressDialogId, window_);
  }
  Close();
  return 0;
}

int RunPatcher() {
  auto* main = new PatchMainWindow;
  if (!PatchWindow::RegisterClass(kCaption, kClassRedraw) || !main->Create(kCaption, kCaption, 0, 0, 0, 0, 0)) {
    ShowBox(kErrorCaption, kNoWindowText, platform::BoxIcon::Error);
    delete main;
    return 1;
  }
  platform::ShowWindow(main->Handle(), false);
  platform::Message m;
  while (platform::GetMessage(&m)) {
    platform::TranslateMessage(m);
    platform::DispatchMessage(m);
  }
  delete main;
  // The loop stops on the quit message, whose first parameter is the exit code given to
  // PostQuitMessage.
  return static_cast<int>(m.first);
}

}  // namespace patcher
