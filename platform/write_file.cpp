#include "platform/write_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <utility>

#include "platform/reporter.h"

namespace platform {
namespace {

// Files are made readable by everyone, less the process's file mode mask.
constexpr mode_t kFileMode = 0644;
constexpr int kTemporaryNameTries = 64;
constexpr int kTemporaryNameLetters = 6;

Reporter gReporter;

void ReportReplacedLink(const std::string& path) {
  ReportFileWriting("files: %s was a symbolic link; a file of its own replaces it\n", path.c_str());
}

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Opens path as a new file; a link there (which O_NOFOLLOW refuses) is
// removed first, the file it leads to left alone.
int OpenReplacingLink(const std::string& path, int flags, bool& replaced) {
  replaced = false;
  int fd = open(path.c_str(), flags, kFileMode);
  if (fd >= 0 || errno != ELOOP || !IsLink(path)) return fd;
  if (unlink(path.c_str()) != 0) return -1;
  fd = open(path.c_str(), flags | O_EXCL, kFileMode);
  replaced = fd >= 0;
  return fd;
}

// Something that is no plain file (a folder, a pipe, a device) is never
// written to; fd is closed when open.
int RefuseOdd(const std::string& path, int fd) {
  if (fd >= 0) close(fd);
  ReportFileWriting("files: %s is no plain file; nothing is written to it\n", path.c_str());
  errno = EINVAL;
  return -1;
}

// The folder's entry of a renamed file reaches the disk only with the folder.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Six letters that differ from call to call and from process to process.
std::string TemporaryLetters() {
  static std::atomic<uint64_t> counter{0};
  uint64_t mix = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (static_cast<uint64_t>(getpid()) << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string letters;
  for (int i = 0; i < kTemporaryNameLetters; ++i) {
    letters += kLetters[mix % (sizeof kLetters - 1)];
    mix = mix / (sizeof kLetters - 1) * 0x100000001B3ull + 0xCBF29CE484222325ull;
  }
  return letters;
}

}  // namespace

void SetFileWritingReporter(void (*reporter)(const char* line)) { gReporter.SetSink(reporter); }

void ReportFileWriting(const char* format, ...) {
  va_list args;
  va_start(args, format);
  gReporter.VPrintf(format, args);
  va_end(args);
}

int OpenForWriting(const std::string& path, WriteStart start, bool* replacedLink) {
  if (replacedLink) *replacedLink = false;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return RefuseOdd(path, -1);
  // Without blocking: a pipe put there meanwhile must not hold the program.
  const int flags = (start == WriteStart::Keep ? O_RDWR : O_WRONLY) | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  bool replaced = false;
  const int fd = OpenReplacingLink(path, flags, replaced);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return RefuseOdd(path, fd);
  const int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
      (start == WriteStart::Empty && ftruncate(fd, 0) != 0)) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  if (replaced) {
    if (replacedLink) *replacedLink = true;
    else ReportReplacedLink(path);
  }
  return fd;
}

FileReplacement::FileReplacement(std::string path, const char* temporarySuffix) : path_(std::move(path)) {
  // A name that exists already, a link among them, is never opened: another is tried.
  for (int i = 0; i < kTemporaryNameTries && fd_ < 0; ++i) {
    temporary_ = path_ + temporarySuffix + TemporaryLetters();
    fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) temporary_.clear();
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

bool FileReplacement::Write(const void* bytes, size_t size) {
  const char* at = static_cast<const char*>(bytes);
  while (!failed_ && size > 0) {
    const ssize_t n = fd_ < 0 ? -1 : write(fd_, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    at += n;
    size -= static_cast<size_t>(n);
  }
  return !failed_;
}

// The bytes reach the disk before the rename, so that after a power cut the
// name holds either the old file or the whole new one.
bool FileReplacement::Finish() {
  if (finished_) return true;
  if (fd_ < 0 || failed_) return false;
  const bool written = fsync(fd_) == 0;
  const int error = errno;
  const bool closed = close(fd_) == 0;
  fd_ = -1;
  if (!written || !closed) {
    if (!written) errno = error;
    failed_ = true;
    return false;
  }
  finished_ = true;
  return true;
}

bool FileReplacement::Commit() {
  if (!Finish()) return false;
  const bool link = IsLink(path_);
  if (rename(temporary_.c_str(), path_.c_str()) != 0) return false;
  temporary_.clear();
  SyncFolderOf(path_);
  if (link) ReportReplacedLink(path_);
  return true;
}

}  // namespace platform
