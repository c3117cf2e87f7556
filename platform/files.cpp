/*
 * Checks a data name as a whole, then walks down from the root one component at a time, looking
 * each up on disk in the folder found so far. The game folder is a single string shared by the
 * getter, the setter and ResolveGamePath.
 */
#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/cp1251.h"
#include "platform/text.h"

namespace platform {
namespace {

// The initialiser runs on the first call, so getcwd gives the folder current at that moment; if it
// fails, "." keeps the paths relative.
std::string& GameFolderStorage() {
  static std::string folder = [] {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
  }();
  return folder;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::vector<std::string> SplitComponents(std::string_view name) { return SplitList(name, "/\\"); }

// The entry of folder that matches the component: exact first, then without
// regard to case. Data names are code page 1251, names on disk UTF-8.
std::string MatchEntry(const std::string& folder, const std::string& component) {
  const std::string wanted = Cp1251ToUtf8(component);
  struct stat st;
  if (stat((folder + "/" + wanted).c_str(), &st) == 0) return wanted;
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened leaves the name as given, so the deeper parts of a path not yet
  // created still resolve.
  if (!dir) return wanted;
  const std::string folded = Cp1251LowerText(component);
  std::string found = wanted;
  while (dirent* entry = readdir(dir)) {
    // Both sides are compared as lower-case code page 1251. If two entries differ only in case,
    // the first that readdir gives is taken.
    if (Cp1251LowerText(Utf8ToCp1251(entry->d_name)) == folded) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

const std::string& GameFolder() { return GameFolderStorage(); }

void SetGameFolder(std::string folder) { GameFolderStorage() = std::move(folder); }

bool IsRefusedName(std::string_view name) {
  if (!name.empty() && IsSeparator(name.front())) return true;     // absolute
  if (name.find(':') != std::string_view::npos) return true;        // drive letters, streams
  // Only a whole ".." component is refused: "a\..\b" is, "a..b" is not.
  for (const std::string& part : SplitComponents(name))
    if (part == "..") return true;
  return false;
}

std::optional<std::string> ResolvePath(std::string_view root, std::string_view name) {
  if (IsRefusedName(name)) return std::nullopt;
  std::string path(root.empty() ? std::string_view(".") : root);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  for (const std::string& part : SplitComponents(name)) {
    if (part == ".") continue;
    // The path grows by the name found on disk, so the next component is looked up in the real
    // folder.
    path += "/" + MatchEntry(path, part);
  }
  return path;
}

std::optional<std::string> ResolveGamePath(std::string_view name) { return ResolvePath(GameFolder(), name); }

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace platform
