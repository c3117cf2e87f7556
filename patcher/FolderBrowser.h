// The folder browser behind "...": a dialog of the same kind as the others
// (template 104), titled "Choose a directory.", that opens at the initial
// folder and lists the folders inside the one it shows. Only real folders of
// the file system are listed (no links, no hidden names), sorted without
// regard to case, with ".." first to go up (never above the root). A double
// click on a row opens it; "ОК" (or Enter) chooses the selected folder, or
// the one shown when none is selected; "Отмена", Escape and closing choose
// nothing.
#pragma once

#include <string>
#include <vector>

#include "patcher/PatchWindow.h"

namespace patcher {

class FolderListControl;

class FolderBrowser : public PatchDialog {
 public:
  // Runs the browser over owner, limited to root and what lies below it
  // (empty: the whole file system), opening at initial (made absolute; when
  // it is no folder, its nearest existing parent). True, with Result set,
  // when a folder was chosen; otherwise Result stays as it was.
  bool Browse(WindowHandle owner, const std::string& root, const std::string& initial);
  const std::string& Result() const { return result_; }

  intptr_t WndProc(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) override;

  // The folder shown and the names listed, for tests.
  const std::string& Current() const { return current_; }
  const std::vector<std::string>& Names() const { return names_; }

 private:
  void ShowFolder(const std::string& folder);
  void OpenSelection();
  std::string Selected() const;

  std::string root_ = "/";
  std::string current_;
  std::string result_;
  std::vector<std::string> names_;  // disk names of the listed folders, ".." first when there
  FolderListControl* list_ = nullptr;
  WindowHandle pathText_ = nullptr;
};

// The folders inside a folder as the browser lists them (disk names, sorted).
std::vector<std::string> ListFolders(const std::string& folder);

}  // namespace patcher
