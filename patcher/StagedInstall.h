// StagedInstall: the files of one installation, each written whole beside
// its place first and then all put in place together, so that an
// installation that fails anywhere leaves the game folder as it was. A file
// that is replaced is kept beside its place (a second name of it, or the file
// itself moved aside where the folder takes no second names) until every new
// file is in place; when one cannot be put in place, those already put are
// put back, the old ones by name, the new ones removed. Folders the
// installation made are removed again when it fails (only while empty). The
// files to be replaced must be plain files: EntryPaths.h checks every target
// before anything is written. One thread; nothing here reports.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/write_file.h"

namespace patcher {

// The suffix of a replaced file's kept name, after its new file's temporary name.
inline constexpr char kKeptSuffix[] = ".old";

class StagedInstall {
 public:
  StagedInstall() = default;
  // Whatever was not committed is undone: the files waiting beside their
  // places are removed, the files put in place are put back, and the folders
  // made are removed.
  ~StagedInstall();
  StagedInstall(const StagedInstall&) = delete;
  StagedInstall& operator=(const StagedInstall&) = delete;

  // A folder of the installation at path: made when missing (with mode),
  // and then removed again unless the installation is committed; true when
  // a folder stands there afterwards.
  bool MakeFolder(const std::string& path, uint32_t mode);
  // A file written whole beside its place (finished, not yet committed),
  // under the entry name that a failure is told by.
  void Add(std::unique_ptr<platform::FileReplacement> file, std::string name);

  // Every file put in place in the order added, then the kept old files
  // removed; true when all went. Otherwise everything is undone, and failed
  // and why (when given) tell the file that could not be put in place and
  // the reason.
  bool Commit(std::string* failed = nullptr, std::string* why = nullptr);

 private:
  struct Staged {
    std::unique_ptr<platform::FileReplacement> file;
    std::string name;
    std::string kept;         // where the old file waits; empty when there was none
    bool keptByLink = false;  // kept as a second name: the old file is still in its place too
    bool placed = false;      // the new file is in place
  };
  bool PutInPlace(Staged& staged, std::string& why);
  void PutBack(Staged& staged);
  void Undo();

  std::vector<Staged> staged_;
  std::vector<std::string> foldersMade_;
  bool committed_ = false;
};

}  // namespace patcher
