#include "tools/archive/ZipWriter.h"

#include <dirent.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstring>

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
  const bool folder = !name.empty() && name.back() == '/';
  entries_.push_back({std::move(name), std::string(bytes), folder, false, false, mode});
}

namespace {

// 1 January 1980, 00:00: fixed times keep an archive the same bytes on every
// run (unless it holds encrypted entries).
constexpr zip_uint16_t kFixedDosDate = (1 << 5) | 1;

bool SetMode(zip_t* zip, zip_int64_t index, uint32_t mode) {
  return zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16) == 0;
}

bool Failed(zip_t* zip, std::string* error, const std::string& what) {
  if (error) *error = what + ": " + zip_strerror(zip);
  zip_discard(zip);
  return false;
}

}  // namespace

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
  for (const Entry& entry : entries_) {
    // ZIP_FL_ENC_CP437 keeps the bytes as they are and sets no UTF-8 flag.
    if (entry.folder) {
      zip_int64_t index = zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_CP437);
      if (index < 0) return Failed(zip, error, entry.name);
      zip_file_set_dostime(zip, static_cast<zip_uint64_t>(index), 0, kFixedDosDate, 0);
      if (entry.mode && !SetMode(zip, index, entry.mode)) return Failed(zip, error, entry.name);
      continue;
    }
    zip_source_t* source = zip_source_buffer(zip, entry.bytes.data(), entry.bytes.size(), 0);
    if (!source) return Failed(zip, error, entry.name);
    zip_int64_t index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_CP437 | ZIP_FL_OVERWRITE);
    if (index < 0) {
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
  if (zip_close(zip) != 0) return Failed(zip, error, path);
  return true;
}

namespace {

bool AddTree(const std::string& folder, const std::string& prefix, ZipWriter& writer, bool encrypt,
             std::string& error) {
  for (const std::string& name : SortedEntries(folder)) {
    const std::string path = folder + "/" + name;
    const std::string stored = prefix + platform::Utf8ToCp1251(name);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
      error = "cannot read " + path;
      return false;
    }
    if (S_ISDIR(st.st_mode)) {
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

bool ZipFolder(const std::string& folder, ZipWriter& writer, bool encrypt, std::string& error) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = folder + " is not a folder";
    return false;
  }
  return AddTree(folder, "", writer, encrypt, error);
}
