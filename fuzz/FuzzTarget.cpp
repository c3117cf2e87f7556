#include "fuzz/FuzzTarget.h"

#include <dirent.h>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "core/services/Log.h"
#include "platform/files.h"
#include "platform/write_file.h"

namespace fuzz {
namespace {

// In memory where the machine has such a folder: readers that write (the
// settings, the stores, the career) flush their files to the disk, which
// would cost a target more than the reading.
constexpr const char* kMemoryFolder = "/dev/shm";

std::filesystem::path TemporaryRoot() {
  std::error_code ignored;
  if (std::filesystem::is_directory(kMemoryFolder, ignored) && access(kMemoryFolder, W_OK) == 0) return kMemoryFolder;
  return std::filesystem::temp_directory_path();
}

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (TemporaryRoot() / "ostrel-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      // Without its own folder every name would land in the working
      // directory: nothing a target did there would mean anything.
      std::fprintf(stderr, "fuzz: cannot make the game folder %s\n", pattern.c_str());
      std::abort();
    }
    path_ = pattern;
    platform::SetGameFolder(path_);
    LogConsoleHook = [](const char*) {};
    platform::SetFileWritingReporter([](const char*) {});
    CoreLinked = 1;  // nothing goes to the start-up text or its window
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string path_;
};

Judged gVerdict = Judged::Nothing;

}  // namespace

bool Verdict(bool accepted) {
  if (accepted) gVerdict = Judged::Accepted;
  else if (gVerdict == Judged::Nothing) gVerdict = Judged::Refused;
  return accepted;
}

Judged TakeVerdict() { return std::exchange(gVerdict, Judged::Nothing); }

const std::string& Folder() {
  static TemporaryFolder folder;
  return folder.path_;
}

// One pass of the folder's entries, called for every input: a file is
// unlinked, a folder removed with what it holds.
bool ClearFolder() {
  DIR* folder = opendir(Folder().c_str());
  if (folder == nullptr) return false;
  bool emptied = true;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = Folder() + "/" + name;
    if (entry->d_type != DT_DIR && unlink(path.c_str()) == 0) continue;
    std::error_code error;
    std::filesystem::remove_all(path, error);
    emptied = emptied && !error;
  }
  closedir(folder);
  return emptied;
}

// Called for every input: a plain descriptor, where a stream would take a
// buffer of its own each time, and the folders made only when the file
// cannot be opened.
std::string WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/" + name;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  if (fd < 0) return path;
  for (size_t done = 0; done < size;) {
    const ssize_t wrote = write(fd, data + done, size - done);
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  close(fd);
  return path;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  return WriteFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace fuzz
