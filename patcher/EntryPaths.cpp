/*
 * Decides where a payload entry may go before anything is written. ResolveEntryPath turns a name
 * into a path under the game folder and then walks that path on disk looking for links;
 * PayloadEntriesAllowed runs it over a whole payload and stops at the first refusal. PlaceProblem
 * is a separate question, asked of a path already resolved. The answers describe the disk at the
 * time of the call, so they can change once folders are made.
 */
#include "patcher/EntryPaths.h"

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/write_file.h"

namespace patcher {
namespace {

// True when some part of path below root is a symbolic link.
bool PassesThroughLink(const std::string& root, const std::string& path) {
  // Tests each longer prefix in turn, then the whole path. With root "/g" and "/g/maps/x.so" it
  // looks at "/g/maps" and then "/g/maps/x.so"; the root itself is not tested. root must come
  // without a trailing slash, or the search starts too far along.
  for (size_t at = path.find('/', root.size() + 1); ; at = path.find('/', at + 1)) {
    const std::string prefix = at == std::string::npos ? path : path.substr(0, at);
    struct stat st;
    if (lstat(prefix.c_str(), &st) != 0) return false;  // nothing below it exists yet
    if (S_ISLNK(st.st_mode)) return true;
    if (at == std::string::npos) return false;
  }
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::optional<std::string> ResolveEntryPath(const std::string& gameFolder, const std::string& name) {
  if (name.empty() || platform::IsRefusedName(name)) return std::nullopt;
  const std::string root = WithoutTrailingSlashes(gameFolder);
  std::optional<std::string> path = platform::ResolvePath(root, name);
  if (!path) return std::nullopt;
  *path = WithoutTrailingSlashes(*path);
  // Both sides have lost their trailing slashes by now, so a plain comparison is enough to
  // recognise the folder itself.
  if (*path == root || PassesThroughLink(root, *path)) return std::nullopt;
  return path;
}

const char* PlaceProblem(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return nullptr;
  if (S_ISDIR(st.st_mode)) return "a folder stands in its place";
  // lstat does not follow links, so even a link to a plain file is refused here.
  return S_ISREG(st.st_mode) ? nullptr : "something that is no file stands in its place";
}

bool PayloadEntriesAllowed(const std::string& gameFolder, const std::vector<ArchiveEntry>& entries) {
  for (const ArchiveEntry& entry : entries) {
    // The order matters: the first test that fails gives the reported reason, and the disk is
    // consulted only for entries that pass the first two. A size of exactly kMaxEntryBytes still
    // passes.
    const char* why = !entry.plain                     ? "it is no plain file or folder"
                      : entry.size > kMaxEntryBytes    ? "it is too long"
                      : !ResolveEntryPath(gameFolder, entry.name) ? "its place is a link or outside the game folder"
                                                       : nullptr;
    if (why) {
      platform::ReportFileWriting("patcher: the entry %s cannot be installed, %s; nothing is installed\n",
                                  entry.name.c_str(), why);
      return false;
    }
  }
  return true;
}

}  // namespace patcher
