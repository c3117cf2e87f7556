// Opening files for writing. Every file the game and the patcher write in
// the game folder (the console's logs, the picture cache, screenshots,
// settings, the registry stores, career files, the installed files) is
// opened here, and never through a symbolic link: a link found where the
// file goes is removed and a plain file of its own made in its place (the
// link's target keeps its bytes), and that is reported; anything else that
// is not a plain file there (a folder, a pipe, a device) is refused,
// reported. Only the last component is looked at: the folders on the way are
// the game's own. Reports go one line at a time to the sink the game sets (its
// log), or to stderr while none is set; any thread may write files.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

void SetFileWritingReporter(void (*reporter)(const char* line));
// One line to that sink, for the writers' own refusals.
void ReportFileWriting(const char* format, ...) __attribute__((format(printf, 1, 2)));

enum class WriteStart {
  Empty,  // the file is created or emptied
  Keep,   // the file is created or kept as it is, open for reading too
};

// A descriptor of the plain file at path, open for writing (read-write for
// Keep), or -1 when it cannot be opened (errno tells why) or is no plain
// file (reported). A link replaced is reported, unless the caller reports it
// itself: then replacedLink is given and tells it.
int OpenForWriting(const std::string& path, WriteStart start, bool* replacedLink = nullptr);

// A whole new file written beside its place (path, the suffix and six
// random characters) and renamed over it at Commit, so that a reader finds
// either the old bytes or all of the new ones; a link in its place is
// replaced (reported), never followed. The temporary file is removed unless
// committed. Finish ends the writing first where several files must all be
// written before any of them is put in place: the file then waits beside
// its place, closed, until Commit.
class FileReplacement {
 public:
  explicit FileReplacement(std::string path, const char* temporarySuffix = ".tmp");
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The temporary file's descriptor; -1 when it could not be made, and once finished.
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // The temporary file's path; empty when it could not be made, and once committed.
  const std::string& temporary() const { return temporary_; }
  bool Write(const void* bytes, size_t size);
  // The bytes flushed to disk and the file closed; false when any write or
  // the flush failed (errno tells why). Nothing is renamed yet.
  bool Finish();
  // Finish, then the file renamed over path; false (and path as it was)
  // when any of it fails.
  bool Commit();

 private:
  std::string path_, temporary_;
  int fd_ = -1;
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace platform
