/*
 * Wraps one libzip archive, opened read-only, to list its entries or unpack one of them into
 * memory. Opening builds two name indexes, one by stored bytes and one by case-folded name, and
 * extraction turns a name into an entry index through them. The entry's record is then checked,
 * the entry is opened, read to its end and closed, and only a complete read hands a block to the
 * caller. The one-shot functions run the same steps on a temporary archive.
 */
#include "Common/DataMgr/ZipArchive.h"

#include <zip.h>

#include <cstring>

#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "platform/cp1251.h"

namespace {

bool Encrypted(const zip_stat_t& st) {
  return (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
}

zip_file_t* OpenEntry(zip_t* zip, uint64_t index, const zip_stat_t& st, const ZipCallbacks& callbacks) {
  if (!Encrypted(st)) return zip_fopen_index(zip, index, 0);
  char password[kZipPasswordSize] = {};
  if (!callbacks.password || callbacks.password(password, sizeof password, "Enter password: ", st.name) != 0)
    return nullptr;
  // The callback may fill all 256 bytes, so the last is forced to zero and at most 255 characters
  // count.
  password[sizeof password - 1] = 0;
  zip_file_t* file = zip_fopen_index_encrypted(zip, index, 0, password);
  // The buffer is not read again, so a plain memset could be optimized away; explicit_bzero is
  // not.
  explicit_bzero(password, sizeof password);
  return file;
}

// Exactly size bytes, then the end of the stream (which is where libzip
// checks the CRC).
bool ReadWhole(zip_file_t* file, uint8_t* out, uint64_t size) {
  uint64_t done = 0;
  while (done < size) {
    zip_int64_t n = zip_fread(file, out + done, size - done);
    if (n <= 0) return false;
    done += static_cast<uint64_t>(n);
  }
  // The block is full by now, so the probe reads into a local byte: 0 is a proper end, 1 means
  // more data than declared, and -1 is a read or CRC error.
  uint8_t extra;
  return zip_fread(file, &extra, 1) == 0;
}

// Why a read of an entry failed: the library's error, or a stream that gave
// other bytes than the entry declares.
std::string ReadFailure(zip_file_t* file) {
  zip_error_t* error = zip_file_get_error(file);
  if (error == nullptr || zip_error_code_zip(error) == ZIP_ER_OK) return "its bytes differ from its declared length";
  return zip_error_strerror(error);
}

}  // namespace

bool ZipArchive::Open(const std::string& path, std::string* why) {
  Close();
  int error = 0;
  zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!zip_) {
    if (why) {
      zip_error_t reason;
      // Takes the system error from errno, so no other call may come between zip_open and this.
      zip_error_init_with_code(&reason, error);
      *why = zip_error_strerror(&reason);
      zip_error_fini(&reason);
    }
    return false;
  }
  const zip_int64_t count = zip_get_num_entries(zip_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(zip_, static_cast<uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name) continue;
    // emplace keeps the first entry of a key: with A.tga at index 0 and a.tga at 1, the folded
    // index holds 0, while the exact one still reaches both.
    exact_.emplace(name, i);
    folded_.emplace(platform::Cp1251LowerText(name), i);
  }
  return true;
}

void ZipArchive::Close() {
  if (zip_) zip_discard(zip_);
  zip_ = nullptr;
  exact_.clear();
  folded_.clear();
}

size_t ZipArchive::List(const ZipCallbacks& callbacks) const {
  if (!zip_) return 0;
  size_t listed = 0;
  const zip_int64_t count = zip_get_num_entries(zip_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(zip_, static_cast<uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || !st.name) continue;
    ZipEntryInfo info;
    info.name = st.name;
    info.size = st.size;
    info.compressedSize = st.comp_size;
    // 200 bytes packed into 50 give 100 - 25 = 75; the test for zero avoids a division by zero.
    info.ratio = st.size ? static_cast<int>(100 - (st.comp_size * 100) / st.size) : 0;
    info.modified = st.mtime;
    info.method = st.comp_method;
    info.crc = st.crc;
    info.encrypted = Encrypted(st);
    if (callbacks.entry) callbacks.entry(info);
    ++listed;
  }
  return listed;
}

bool ZipArchive::Locate(std::string_view entry, uint64_t& index) const {
  auto exact = exact_.find(std::string(entry));
  if (exact != exact_.end()) {
    index = exact->second;
    return true;
  }
  auto folded = folded_.find(platform::Cp1251LowerText(entry));
  if (folded == folded_.end()) return false;
  index = folded->second;
  return true;
}

ZipResult ZipArchive::Extract(std::string_view entry, const ZipCallbacks& callbacks, ZipMemoryBuffer& out,
                              uint64_t cap, std::string* why) const {
  // Overwritten without being freed, so a block from an earlier extraction must be released or
  // saved by the caller first.
  out = {};
  if (!zip_) return ZipResult::NoArchive;
  uint64_t index = 0;
  if (!Locate(entry, index)) return ZipResult::NoEntry;
  zip_stat_t st;
  if (zip_stat_index(zip_, index, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !st.name)
    return ZipResult::Failed;
  const size_t nameLength = std::strlen(st.name);
  if (nameLength && st.name[nameLength - 1] == '/') return ZipResult::Failed;  // a folder holds no bytes
  // Tested before the password is asked for and memory is taken; a size equal to the cap passes.
  if (st.size > cap) return ZipResult::TooLarge;

  // libzip fails to open an entry of an encryption it cannot read (strong
  // encryption, flag bits 0x41) only after it has taken resources it never
  // gives back, so such an entry is refused before it is opened.
  if (Encrypted(st) && !zip_encryption_method_supported(st.encryption_method, 0)) {
    LogPrintf("ZipArchive::Extract(): %s is encrypted by a method that cannot be read\n", st.name);
    return ZipResult::Failed;
  }
  zip_file_t* file = OpenEntry(zip_, index, st, callbacks);
  if (!file) {
    if (why) *why = zip_strerror(zip_);
    return ZipResult::Failed;
  }
  // An entry of length 0 gets no block but still goes through ReadWhole, which checks its end.
  uint8_t* data = st.size ? static_cast<uint8_t*>(MemAlloc(st.size)) : nullptr;
  bool read = (data || st.size == 0) && ReadWhole(file, data, st.size);
  // The reason is taken here because the stream's error is gone once zip_fclose has released it.
  if (!read && why) *why = data || st.size == 0 ? ReadFailure(file) : "no memory for it";
  if (zip_fclose(file) != 0 && read) {
    read = false;
    if (why) *why = zip_strerror(zip_);
  }
  if (!read) {
    MemFree(data);
    return ZipResult::Failed;
  }
  out.data = data;
  out.length = st.size;
  return ZipResult::Ok;
}

size_t ZipListEntries(const std::string& archive, const ZipCallbacks& callbacks) {
  ZipArchive zip;
  return zip.Open(archive) ? zip.List(callbacks) : 0;
}

ZipResult ZipUnzipToMemory(const std::string& archive, std::string_view entry, const ZipCallbacks& callbacks,
                           ZipMemoryBuffer& out) {
  ZipArchive zip;
  if (!zip.Open(archive)) {
    out = {};
    return ZipResult::NoArchive;
  }
  return zip.Extract(entry, callbacks, out);
}
