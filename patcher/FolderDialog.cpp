/*
 * Runs the dialog that settles which game folder to use. path_ holds the current choice in UTF-8:
 * the init message loads it from the registry, the browser may replace it, and the next button has
 * CheckGameFolder judge it. The edit is written from path_ and never the other way round. The
 * dialog ends with 1 for an accepted folder and 0 for cancelling or closing, so Path() is a
 * checked folder only after 1.
 */
#include "patcher/FolderDialog.h"

#include <filesystem>

#include "patcher/DialogTemplates.h"
#include "patcher/PatchTexts.h"
#include "patcher/RegistrySettings.h"
#include "platform/cp1251.h"
#include "platform/files.h"

namespace patcher {
namespace {

constexpr char kDesktop[] = "/";
// Both names must be found for a folder to be accepted; one missing file is enough to refuse it.
constexpr const char* kGameFiles[] = {"system.cfg", "ostrel"};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string WithoutOneTrailingSeparator(std::string path) {
  // The size test keeps "/" from becoming empty. "/g//" only becomes "/g/".
  if (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
  return path;
}

FolderChoice CheckGameFolder(const std::string& path, std::string* accepted) {
  // The empty path is caught before it is made absolute, so that it is told apart from a wrong
  // folder and brings up no message.
  if (path.empty()) return FolderChoice::kNothing;
  std::error_code ec;
  // *accepted is written only after every test has passed, so the caller's string is unchanged on
  // any other answer.
  const std::string folder = std::filesystem::absolute(WithoutOneTrailingSeparator(path), ec).string();
  if (ec || !platform::IsDirectory(folder)) return FolderChoice::kRefused;
  for (const char* name : kGameFiles) {
    const std::optional<std::string> file = platform::ResolvePath(folder, name);
    if (!file || !platform::FileExists(*file)) return FolderChoice::kRefused;
  }
  *accepted = folder;
  return FolderChoice::kAccepted;
}

intptr_t FolderDialog::WndProc(WindowHandle window, uint32_t message, uintptr_t first, intptr_t) {
  switch (message) {
    case kMsgInitDialog:
      window_ = window;
      return OnInitDialog();
    case kMsgCommand:
      OnCommand(CommandId(first));
      return 1;
    case platform::kMsgClose:
      EndDialog(window, 0);
      return 1;
    default:
      return 0;
  }
}

intptr_t FolderDialog::OnInitDialog() {
  // edit_ must be set before ShowPath, which writes to it.
  edit_ = GetDlgItem(window_, kFolderEditId);
  RegistrySettings settings;
  settings.SetKey(platform::RegRootHandle(platform::RegRoot::LocalMachine), kInstallationKey);
  settings.DeclareString(kInstallDirValue, "");
  settings.Read(kInstallDirValue);
  // The registry's texts are code page 1251; paths on disk are UTF-8.
  path_ = platform::Cp1251ToUtf8(settings.Lookup(kInstallDirValue).text);
  ShowPath();
  return 1;
}

void FolderDialog::ShowPath() {
  const std::string shown = platform::Utf8ToCp1251(path_);
  SetWindowText(edit_, shown.c_str());
}

void FolderDialog::OnCommand(int id) {
  switch (id) {
    case kBrowseButtonId:
      // With "/" as the root the browser is not limited to any part of the disk. Cancelling it
      // leaves path_ and the edit as they were.
      if (browser_.Browse(window_, kDesktop, path_)) {
        path_ = browser_.Result();
        ShowPath();
      }
      return;
    case kNextButtonId: {
      std::string accepted;
      switch (CheckGameFolder(path_, &accepted)) {
        case FolderChoice::kNothing:
          return;
        case FolderChoice::kRefused:
          ShowBox(kErrorCaption, kNotAGameFolderText, platform::BoxIcon::Warning);
          return;
        case FolderChoice::kAccepted:
          // The absolute form is stored before the dialog ends, so Path() no longer depends on the
          // working folder. A refusal leaves path_ alone, and the user can browse on from it.
          path_ = accepted;
          EndDialog(window_, 1);
          return;
      }
      return;
    }
    case kCancelButtonId:
      EndDialog(window_, 0);
      return;
    default:
      return;  // the edit, Enter's OK and Escape's cancel do nothing here
  }
}

}  // namespace patcher
