// The folder dialog (template 101): it shows the game folder that the
// registry names ("Install Dir" of the installation key in the machine-wide
// store of the start folder), lets the user pick another with the folder
// browser ("..."), and on "Далее" accepts it only when it is a game folder
// (the folder rule below); "Отмена" ends it without a folder. The edit only
// shows the folder: what is typed there is never read.
#pragma once

#include <string>

#include "patcher/FolderBrowser.h"
#include "patcher/PatchWindow.h"

namespace patcher {

inline constexpr char kInstallationKey[] = "SOFTWARE\\Hollowmere\\Kavendar - Ardelon\\1.00.000\\Paths";
inline constexpr char kInstallDirValue[] = "Install Dir";

enum class FolderChoice {
  kNothing,   // an empty path: nothing happens
  kRefused,   // not a game folder: the user is told, the dialog stays
  kAccepted,  // the folder is taken
};

// One trailing "\" or "/" removed (only one; a lone separator stays).
std::string WithoutOneTrailingSeparator(std::string path);

// The folder rule of "Далее": the path, its one trailing separator removed
// and made absolute (from the start folder), must be an existing folder
// holding "system.cfg" and "ostrel" (names matched in any case). The
// accepted folder goes to *accepted.
FolderChoice CheckGameFolder(const std::string& path, std::string* accepted);

class FolderDialog : public PatchDialog {
 public:
  intptr_t WndProc(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) override;

  // The folder: the registry's or the browser's, once accepted absolute. A
  // path on disk (UTF-8); the edit shows it in code page 1251.
  const std::string& Path() const { return path_; }
  WindowHandle Edit() const { return edit_; }

 private:
  intptr_t OnInitDialog();
  void OnCommand(int id);
  void ShowPath();

  WindowHandle edit_ = nullptr;
  FolderBrowser browser_;
  std::string path_;
};

}  // namespace patcher
