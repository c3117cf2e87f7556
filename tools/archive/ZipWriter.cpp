/*
 * Queues entries in memory and lets libzip turn them into an archive when Write is called. Write
 * adds each queued entry, sets its mode, compression, time or encryption, and closes the archive;
 * if a name had to be added as a guess, it then patches the finished file through
 * SetZipEntryFlags. Bytes runs the same Write on a temporary file and reads it back. ZipFolder
 * fills the queue from a directory tree through AddTree and leaves the writing to the caller.
 */
#include "tools/archive/ZipWriter.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/atomic_file.h"
#include "platform/cp1251.h"
#include "platform/files.h"
#include "tools/archive/FolderEntries.h"

void ZipWriter::AddFolder(std::string name) {
  if (name.empty() || name.back() != '/') name += '/';
  entries_.push_back({std::move(name), {}, true, false, false});
}

void ZipWriter::AddFile(std::string name, std::string_view bytes, bool encrypt) {
  entries_.push_back({std::move(name), std::string(bytes), false, encrypt, false});
}

void ZipWriter::AddStoredFile(std::string name, std::string_view bytes) {
  entries_.push_back({std::move(name), std::string(bytes), false, false, true});
}

void ZipWriter::AddEntryWithMode(std::string name, std::string_view bytes, uint32_t mode) {
  // A folder entry reaches Write's zip_dir_add branch, which does not use the bytes given here.
  const bool folder = !name.empty() && name.back() == '/';
  entries_.push_back({std::move(name), std::string(bytes), folder, false, false, mode});
}

namespace {

// 1 January 1980, 00:00: fixed times keep an archive the same bytes on every
// run (unless it holds encrypted entries).
constexpr zip_uint16_t kFixedDosDate = (1 << 5) | 1;

constexpr uint16_t kUtf8NameFlag = 0x0800;
constexpr uint32_t kEndOfDirectorySignature = 0x06054b50;
constexpr uint32_t kDirectoryEntrySignature = 0x02014b50;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr size_t kEndOfDirectorySize = 22;
constexpr size_t kDirectoryEntrySize = 46;
constexpr size_t kLocalHeaderSize = 30;

bool SetMode(zip_t* zip, zip_int64_t index, uint32_t mode) {
  // For Unix entries the upper 16 bits of the external attributes hold the mode, hence the shift.
  return zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16) == 0;
}

// The message is built before zip_discard, which frees the handle it is read from. Discarding also
// drops all pending changes, so callers must not touch zip afterwards.
bool Failed(zip_t* zip, std::string* error, const std::string& what) {
  if (error) *error = what + ": " + zip_strerror(zip);
  zip_discard(zip);
  return false;
}

// Reads a little-endian number of up to 4 bytes, whatever the host's byte order: 50 4B 05 06 gives
// 0x06054b50. The caller checks the bounds.
uint32_t Read(const std::string& b, size_t at, size_t size) {
  uint32_t v = 0;
  for (size_t i = 0; i < size; ++i) v |= uint32_t(static_cast<uint8_t>(b[at + i])) << (8 * i);
  return v;
}

void Write16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

// libzip takes a name that reads as UTF-8 for UTF-8 and refuses it as code
// page 437; code page 1251 names can read so ("\xD1\xB8" is "Сё"). Such a
// name is added as a guess, and the UTF-8 flag libzip then sets is cleared
// after writing.
template <typename Add>
zip_int64_t AddNamed(zip_t* zip, bool& guessed, Add add) {
  zip_int64_t index = add(ZIP_FL_ENC_CP437);
  // Only ZIP_ER_INVAL leads to the second attempt; any other failure goes back with its error
  // still set in zip. guessed is never reset, so one such name is enough for Write to clear the
  // flags.
  if (index >= 0 || zip_error_code_zip(zip_get_error(zip)) != ZIP_ER_INVAL) return index;
  zip_error_clear(zip);
  guessed = true;
  return add(ZIP_FL_ENC_GUESS);
}

bool ClearUtf8Flags(const std::string& path, std::string* error) {
  std::string bytes;
  if (platform::ReadWholeFile(path, bytes) && SetZipEntryFlags(bytes, 0, kUtf8NameFlag) &&
      platform::WriteFileAtomically(path, bytes))
    return true;
  if (error) *error = path + ": cannot clear the UTF-8 flags of its names";
  return false;
}

}  // namespace

// Finds the end record, walks the central directory it points to, and follows each directory entry
// to its local header. A bit given in both set and clear ends up cleared: with set 0 and clear
// 0x0800, flags 0x0801 become 0x0001.
bool SetZipEntryFlags(std::string& archive, uint16_t set, uint16_t clear) {
  if (archive.size() < kEndOfDirectorySize) return false;
  // The end record may be followed by a comment of up to 65535 bytes, so the search starts at the
  // last place it fits and steps back. Without a comment the first read matches.
  size_t end = archive.size() - kEndOfDirectorySize;
  while (Read(archive, end, 4) != kEndOfDirectorySignature) {
    if (end == 0 || archive.size() - end > kEndOfDirectorySize + 0xFFFF) return false;
    --end;
  }
  const uint32_t count = Read(archive, end + 10, 2);
  size_t at = Read(archive, end + 16, 4);
  // Changes go into a copy that replaces the archive only after the whole walk, which is how a
  // failure halfway leaves the caller's bytes as they were.
  std::string patched = archive;
  for (uint32_t i = 0; i < count; ++i) {
    // The entry must end before the end record, so a wrong count or offset stops the walk before
    // it reads past the directory.
    if (at + kDirectoryEntrySize > end || Read(archive, at, 4) != kDirectoryEntrySignature) return false;
    const size_t local = Read(archive, at + 42, 4);
    if (local + kLocalHeaderSize > archive.size() || Read(archive, local, 4) != kLocalHeaderSignature) return false;
    Write16(patched, at + 8, static_cast<uint16_t>((Read(archive, at + 8, 2) | set) & ~clear));
    Write16(patched, local + 6, static_cast<uint16_t>((Read(archive, local + 6, 2) | set) & ~clear));
    // The name, extra field and comment follow the fixed part, and their lengths are stored in it:
    // an 8-byte name with neither of the others gives a step of 46 + 8 = 54.
    at += kDirectoryEntrySize + Read(archive, at + 28, 2) + Read(archive, at + 30, 2) + Read(archive, at + 32, 2);
  }
  archive = std::move(patched);
  return true;
}

bool ZipWriter::Write(const std::string& path, std::string* error) const {
  int code = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    if (error) *error = path + ": " + zip_error_strerror(&e);
    zip_error_fini(&e);
    return false;
  }
  bool guessed = false;
  for (const Entry& entry : entries_) {
    // ZIP_FL_ENC_CP437 keeps the bytes as they are and sets no UTF-8 flag.
    const char* name = entry.name.c_str();
    if (entry.folder) {
      zip_int64_t index = AddNamed(zip, guessed, [&](zip_flags_t flags) { return zip_dir_add(zip, name, flags); });
      if (index < 0) return Failed(zip, error, entry.name);
      zip_file_set_dostime(zip, static_cast<zip_uint64_t>(index), 0, kFixedDosDate, 0);
      if (entry.mode && !SetMode(zip, index, entry.mode)) return Failed(zip, error, entry.name);
      continue;
    }
    // The last argument 0 means libzip does not own the buffer. It reads the bytes only in
    // zip_close, so entries_ must stay unchanged until then.
    zip_source_t* source = zip_source_buffer(zip, entry.bytes.data(), entry.bytes.size(), 0);
    if (!source) return Failed(zip, error, entry.name);
    zip_int64_t index = AddNamed(zip, guessed, [&](zip_flags_t flags) {
      return zip_file_add(zip, name, source, flags | ZIP_FL_OVERWRITE);
    });
    if (index < 0) {
      // zip_file_add takes over the source only when it succeeds. That is why AddNamed can offer
      // the same source twice and why it has to be freed here after a failure.
      zip_source_free(source);
      return Failed(zip, error, entry.name);
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (entry.mode && !SetMode(zip, index, entry.mode)) return Failed(zip, error, entry.name);
    if (entry.store && zip_set_file_compression(zip, at, ZIP_CM_STORE, 0) != 0) return Failed(zip, error, entry.name);
    // libzip takes the check byte of the traditional encryption from the
    // source's own time, so an encrypted entry keeps that time.
    if (!entry.encrypt) zip_file_set_dostime(zip, at, 0, kFixedDosDate, 0);
    else if (zip_file_set_encryption(zip, at, ZIP_EM_TRAD_PKWARE, password_.c_str()) != 0)
      return Failed(zip, error, entry.name);
  }
  // The file is written here, and a failed close leaves the handle open, so Failed still has to
  // discard it. The flags can be patched only afterwards, on the finished file.
  if (zip_close(zip) != 0) return Failed(zip, error, path);
  return !guessed || ClearUtf8Flags(path, error);
}

std::string ZipWriter::Bytes(std::string* error) const {
  std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-zip-XXXXXX").string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    if (error) *error = "no temporary file";
    return {};
  }
  // mkstemp is used to reserve a unique name; Write opens the path itself, so the descriptor is
  // not needed.
  close(fd);
  std::string bytes;
  // The file is read only if Write succeeded, so this message never replaces the one Write has
  // set. The unlink below runs in either case.
  if (Write(pattern, error) && !platform::ReadWholeFile(pattern, bytes) && error) *error = pattern + ": cannot be read";
  unlink(pattern.c_str());
  return bytes;
}

namespace {

bool AddTree(const std::string& folder, const std::string& prefix, ZipWriter& writer, bool encrypt,
             std::string& error) {
  for (const std::string& name : SortedEntries(folder)) {
    const std::string path = folder + "/" + name;
    const std::string stored = prefix + platform::Utf8ToCp1251(name);
    struct stat st;
    // stat follows symbolic links, so a link to a folder is walked as a folder and a dangling link
    // ends the walk with an error.
    if (stat(path.c_str(), &st) != 0) {
      error = "cannot read " + path;
      return false;
    }
    if (S_ISDIR(st.st_mode)) {
      // The folder entry is queued before its contents, and the stored name with its slash becomes
      // the prefix for the next level: ui/ and a.bmp give ui/a.bmp.
      writer.AddFolder(stored + "/");
      if (!AddTree(path, stored + "/", writer, encrypt, error)) return false;
      continue;
    }
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
      error = "cannot read " + path;
      return false;
    }
    writer.AddFile(stored, bytes, encrypt);
  }
  return true;
}

}  // namespace

// The top folder gets no entry of its own, as names start from an empty prefix. On failure the
// entries queued so far remain in the writer.
bool ZipFolder(const std::string& folder, ZipWriter& writer, bool encrypt, std::string& error) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = folder + " is not a folder";
    return false;
  }
  return AddTree(folder, "", writer, encrypt, error);
}
