/*
 * Lets the user walk through folders in a dialog and pick one. Browse settles root_ and current_
 * first and then runs the dialog, whose init message fills the list through ShowFolder; a double
 * click goes through OpenSelection back to ShowFolder. names_ and the rows of the list share their
 * indexes, so a selected row is turned into a path through names_. The paths are handled as text,
 * with no trailing slash except for "/" itself.
 */
#include "patcher/FolderBrowser.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "patcher/Controls.h"
#include "patcher/DialogTemplates.h"
#include "platform/cp1251.h"
#include "platform/files.h"

namespace patcher {
namespace {

namespace fs = std::filesystem;

constexpr char kUp[] = "..";

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The parent of "/" is "/" again, so climbing ends there.
std::string ParentOf(const std::string& folder) {
  const std::string parent = fs::path(folder).parent_path().string();
  return parent.empty() ? "/" : parent;
}

// The slash after the prefix is what counts: with root "/g", "/g/maps" is below it, but "/games"
// is not, although it starts with the same text.
bool Below(const std::string& path, const std::string& root) {
  if (root == "/" || path == root) return true;
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

// Works on the text alone and does not resolve links: "/g/maps/../" becomes "/g". When no absolute
// path can be made the answer is "/".
std::string Normal(const std::string& path) {
  std::error_code ec;
  std::string normal = fs::absolute(path, ec).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return ec ? std::string("/") : normal;
}

}  // namespace

std::vector<std::string> ListFolders(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // Skipping names with a leading dot also drops "." and "..", so a ".." in names_ can only be
    // the row that ShowFolder adds.
    if (name.empty() || name[0] == '.') continue;
    struct stat st;
    if (lstat(Join(folder, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = platform::Cp1251LowerText(platform::Utf8ToCp1251(a));
    const std::string lb = platform::Cp1251LowerText(platform::Utf8ToCp1251(b));
    // Names that differ only in case fall back to their disk bytes, which keeps the order fixed:
    // "Maps" comes before "maps".
    return la != lb ? la < lb : a < b;
  });
  return names;
}

bool FolderBrowser::Browse(WindowHandle owner, const std::string& root, const std::string& initial) {
  root_ = root.empty() ? "/" : Normal(root);
  current_ = Normal(initial.empty() ? root_ : initial);
  while (current_ != "/" && !platform::IsDirectory(current_)) current_ = ParentOf(current_);
  // A start outside the root falls back to the root. Without this, ".." could lead up from a
  // folder that never meets root_.
  if (!Below(current_, root_) || !platform::IsDirectory(current_)) current_ = root_;
  return RunDialog(kBrowserDialogId, owner) == kIdOk;
}

intptr_t FolderBrowser::WndProc(WindowHandle window, uint32_t message, uintptr_t first, intptr_t) {
  switch (message) {
    case kMsgInitDialog:
      window_ = window;
      // The cast gives null when the control is missing or of another kind, hence the tests of
      // list_ before each use.
      list_ = dynamic_cast<FolderListControl*>(ControlOf(GetDlgItem(window, kBrowserListId)));
      pathText_ = GetDlgItem(window, kBrowserPathId);
      ShowFolder(current_);
      return 1;
    case kMsgCommand:
      if (CommandId(first) == kIdOk) {
        // result_ is written on this branch alone, so cancelling keeps the earlier choice.
        result_ = Selected();
        EndDialog(window, kIdOk);
      } else if (CommandId(first) == kIdCancel) {
        EndDialog(window, kIdCancel);
      } else if (CommandId(first) == kBrowserListId && CommandNotification(first) == kListDoubleClicked) {
        OpenSelection();
      }
      return 1;
    case platform::kMsgClose:
      EndDialog(window, kIdCancel);
      return 1;
    default:
      return 0;
  }
}

void FolderBrowser::ShowFolder(const std::string& folder) {
  current_ = folder;
  names_ = ListFolders(folder);
  // The root gets no ".." row, which is what keeps OpenSelection from climbing above it.
  if (current_ != root_) names_.insert(names_.begin(), kUp);
  std::vector<std::string> shown;
  // The rows show code page 1251, which cannot hold every disk name; paths are therefore built
  // from names_ and not from the shown text.
  for (const std::string& name : names_) shown.push_back(platform::Utf8ToCp1251(name));
  if (list_) list_->SetItems(std::move(shown));
  const std::string path = platform::Utf8ToCp1251(current_);
  SetWindowText(pathText_, path.c_str());
}

std::string FolderBrowser::Selected() const {
  const int at = list_ ? list_->Selection() : -1;
  // No selection and the ".." row both mean the folder now shown, not its parent.
  if (at < 0 || at >= static_cast<int>(names_.size()) || names_[at] == kUp) return current_;
  return Join(current_, names_[at]);
}

void FolderBrowser::OpenSelection() {
  const int at = list_ ? list_->Selection() : -1;
  if (at < 0 || at >= static_cast<int>(names_.size())) return;
  // The new path is complete before ShowFolder replaces current_ and names_, from which it is
  // made.
  ShowFolder(names_[at] == kUp ? ParentOf(current_) : Join(current_, names_[at]));
}

}  // namespace patcher
