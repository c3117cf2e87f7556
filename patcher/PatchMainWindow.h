// PatchMainWindow: the patcher's hidden top-level window. Everything the
// program does happens while it is being made: the folder dialog runs, then,
// when a folder was accepted, the progress dialog; then the window closes
// itself, which ends the message loop of RunPatcher. It owns both dialog
// objects and deletes the progress dialog first (stopping and awaiting the
// installation worker).
#pragma once

#include <memory>

#include "patcher/FolderDialog.h"
#include "patcher/PatchWindow.h"
#include "patcher/ProgressDialog.h"

namespace patcher {

class PatchMainWindow : public PatchWindow {
 public:
  PatchMainWindow();
  ~PatchMainWindow() override;

  intptr_t WndProc(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) override;

  FolderDialog& Folders() { return *folder_; }
  ProgressDialog& Progress() { return *progress_; }

 private:
  intptr_t OnCreate();

  FolderDialog* folder_;
  ProgressDialog* progress_;
};

// The program: registers the class, makes the hidden main window (which runs
// the dialogs), pumps messages until the quit message, deletes the window
// object; the quit message's code (0), or 1 when the window cannot be made.
int RunPatcher();

}  // namespace patcher
