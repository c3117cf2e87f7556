#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/write_file.h"

namespace platform {

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  FileReplacement file(path);
  return file.Write(bytes.data(), bytes.size()) && file.Commit();
}

// A plain descriptor and one block of the file's size: the settings are
// read again for every key asked, and a stream would take a buffer of its
// own each time.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  if (ok) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0) ok = false;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    bytes.resize(done);
  }
  close(fd);
  return ok;
}

}  // namespace platform
