#include "patcher/StagedInstall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "patcher/EntryPaths.h"

namespace patcher {
namespace {

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

StagedInstall::~StagedInstall() {
  if (!committed_) Undo();
}

bool StagedInstall::MakeFolder(const std::string& path, uint32_t mode) {
  if (mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) {
    foldersMade_.push_back(path);
    return true;
  }
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void StagedInstall::Add(std::unique_ptr<platform::FileReplacement> file, std::string name) {
  Staged staged;
  staged.file = std::move(file);
  staged.name = std::move(name);
  staged_.push_back(std::move(staged));
}

bool StagedInstall::Commit(std::string* failed, std::string* why) {
  std::string reason;
  for (Staged& staged : staged_) {
    if (PutInPlace(staged, reason)) continue;
    if (failed) *failed = staged.name;
    if (why) *why = reason;
    Undo();
    return false;
  }
  for (Staged& staged : staged_)
    if (!staged.kept.empty()) unlink(staged.kept.c_str());
  committed_ = true;
  return true;
}

// The old file stays under a second name while the new one is renamed over
// it, so that its name never lacks a whole file; a folder that takes no
// second names gets the old file moved aside instead.
bool StagedInstall::PutInPlace(Staged& staged, std::string& why) {
  const std::string& target = staged.file->path();
  if (const char* problem = PlaceProblem(target)) {
    why = problem;
    return false;
  }
  struct stat st;
  if (lstat(target.c_str(), &st) == 0) {
    staged.kept = staged.file->temporary() + kKeptSuffix;
    staged.keptByLink = link(target.c_str(), staged.kept.c_str()) == 0;
    if (!staged.keptByLink && rename(target.c_str(), staged.kept.c_str()) != 0) {
      why = Reason("the file in its place cannot be kept aside");
      staged.kept.clear();
      return false;
    }
  }
  if (!staged.file->Commit()) {
    why = Reason("it cannot be put in place");
    PutBack(staged);
    return false;
  }
  staged.placed = true;
  return true;
}

// The old file back under its name: renamed over the new one, or into the
// place it was moved from; a second name of an old file that never left is
// dropped. A new file where there was none is removed.
void StagedInstall::PutBack(Staged& staged) {
  const std::string& target = staged.file->path();
  if (!staged.kept.empty()) {
    if (staged.placed || !staged.keptByLink) rename(staged.kept.c_str(), target.c_str());
    else unlink(staged.kept.c_str());
    staged.kept.clear();
  } else if (staged.placed) {
    unlink(target.c_str());
  }
  staged.placed = false;
}

void StagedInstall::Undo() {
  for (auto it = staged_.rbegin(); it != staged_.rend(); ++it)
    if (it->placed || !it->kept.empty()) PutBack(*it);
  staged_.clear();  // the files still beside their places go with their replacements
  for (auto it = foldersMade_.rbegin(); it != foldersMade_.rend(); ++it) rmdir(it->c_str());
  foldersMade_.clear();
}

}  // namespace patcher
