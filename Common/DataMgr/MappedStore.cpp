#include "Common/DataMgr/MappedStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/services/Memory.h"
#include "platform/files.h"

namespace {

uint32_t ReadWord(const uint8_t* at) {
  uint32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

void WriteWord(uint8_t* at, uint32_t v) { std::memcpy(at, &v, sizeof v); }

constexpr uint64_t kStoreGrowthStep = 1u << 16;

}  // namespace

MappedStore::MappedStore() { directory_.Init(sizeof(MappedStoreRecord)); }

MappedStore::~MappedStore() { Close(); }

MappedStoreRecord* MappedStore::Record(uint32_t index) const {
  return static_cast<MappedStoreRecord*>(directory_.At(index));
}

// ---- mapping ----

// Makes the file at least length bytes long with its blocks allocated, so a
// write through the view never meets a full disk.
bool MappedStore::Reserve(uint64_t length) {
  if (length <= fileLength_) return true;
  int error = posix_fallocate(fd_, 0, static_cast<off_t>(length));
  if (error == EOPNOTSUPP || error == EINVAL) error = ftruncate(fd_, static_cast<off_t>(length)) == 0 ? 0 : errno;
  if (error != 0) return false;
  fileLength_ = length;
  return true;
}

// The view grows in steps that at least double it, so a run of Puts remaps
// a few times instead of once per value; Close cuts the file back to its
// directory's end.
bool MappedStore::Grow(uint64_t length) {
  if (view_ && length <= viewLength_) return true;
  uint64_t capacity = std::max<uint64_t>(length, uint64_t(viewLength_) * 2);
  capacity = std::min<uint64_t>((capacity + kStoreGrowthStep - 1) / kStoreGrowthStep * kStoreGrowthStep, UINT32_MAX);
  return Map(std::max(capacity, length));
}

bool MappedStore::Map(uint64_t length) {
  Unmap();
  if (fd_ < 0 || length == 0 || length > UINT32_MAX || !Reserve(length)) return false;
  void* view = mmap(nullptr, static_cast<size_t>(length), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (view == MAP_FAILED) return false;
  view_ = static_cast<uint8_t*>(view);
  viewLength_ = static_cast<size_t>(length);
  return true;
}

void MappedStore::Unmap() {
  if (view_) munmap(view_, viewLength_);
  view_ = nullptr;
  viewLength_ = 0;
}

// ---- open and close ----

bool MappedStore::Open(const char* path) {
  Close();
  auto resolved = path ? platform::ResolveGamePath(path) : std::nullopt;
  if (!resolved) return false;
  fd_ = open(resolved->c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  struct stat st;
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0 || fstat(fd_, &st) != 0) return Fail();
  fileLength_ = static_cast<uint64_t>(st.st_size);

  if (fileLength_ == 0) {
    if (!Map(kStoreHeaderSize)) return Fail();
    WriteWord(view_, 0);
    dataEnd_ = kStoreHeaderSize;
    directoryWhole_ = true;
    return true;
  }
  if (fileLength_ < kStoreHeaderSize || fileLength_ > UINT32_MAX || !Map(fileLength_)) return Fail();
  const uint32_t d = ReadWord(view_);
  if (d == 0) {
    dataEnd_ = static_cast<uint32_t>(fileLength_);
    directoryWhole_ = true;
    return true;
  }
  // A directory inside the header would let the next Put overwrite the header.
  if (d < kStoreHeaderSize || d >= fileLength_) return Fail();
  directoryOffset_ = d;
  if (!ReadDirectory(fileLength_)) return Fail();
  directoryWhole_ = true;

  // The directory moves into memory; new values go where it was.
  Unmap();
  if (ftruncate(fd_, d) != 0) return Fail();
  fileLength_ = d;
  dataEnd_ = d;
  directoryOffset_ = 0;
  if (!Map(dataEnd_)) return Fail();
  return true;
}

bool MappedStore::ReadDirectory(uint64_t fileLength) {
  const uint64_t d = directoryOffset_;
  uint64_t at = d;
  while (at < fileLength) {
    if (at + kStoreEntryHeadSize > fileLength) return false;
    MappedStoreRecord record{ReadWord(view_ + at), ReadWord(view_ + at + 4), ReadWord(view_ + at + 8), nullptr};
    const uint64_t keyAt = at + kStoreEntryHeadSize;
    if (keyAt + record.keyLength > fileLength) return false;
    if (record.offset < kStoreHeaderSize || uint64_t(record.offset) + record.length > d) return false;
    record.key = static_cast<uint8_t*>(MemAlloc(record.keyLength));
    if (!record.key) return false;
    std::memcpy(record.key, view_ + keyAt, record.keyLength);
    if (!directory_.Push(&record)) {
      MemFree(record.key);
      return false;
    }
    directorySize_ += kStoreEntryHeadSize + record.keyLength;
    at = keyAt + record.keyLength;
  }
  return true;
}

// A store that failed to open is closed without writing anything back: what
// was read of a damaged directory is not trusted.
bool MappedStore::Fail() {
  directoryWhole_ = false;
  Close();
  return false;
}

void MappedStore::WriteDirectory() {
  const uint64_t end = uint64_t(dataEnd_) + directorySize_;
  if (!Grow(end)) return;
  uint64_t at = dataEnd_;
  for (uint32_t i = 0; i < directory_.Count(); ++i) {
    const MappedStoreRecord* record = Record(i);
    WriteWord(view_ + at, record->offset);
    WriteWord(view_ + at + 4, record->length);
    WriteWord(view_ + at + 8, record->keyLength);
    if (record->keyLength) std::memcpy(view_ + at + kStoreEntryHeadSize, record->key, record->keyLength);
    at += kStoreEntryHeadSize + record->keyLength;
  }
  WriteWord(view_, dataEnd_);
  Unmap();
  // Values shortened by Put leave old bytes behind; the directory must end the file.
  if (fileLength_ > end && ftruncate(fd_, static_cast<off_t>(end)) == 0) fileLength_ = end;
}

void MappedStore::FreeDirectory() {
  for (uint32_t i = 0; i < directory_.Count(); ++i) MemFree(Record(i)->key);
  directory_.Init(sizeof(MappedStoreRecord));
  directorySize_ = 0;
}

void MappedStore::Close() {
  if (fd_ >= 0) {
    if (directoryWhole_) WriteDirectory();
    Unmap();
    close(fd_);  // also releases the lock
  }
  fd_ = -1;
  FreeDirectory();
  fileLength_ = 0;
  dataEnd_ = 0;
  directoryOffset_ = 0;
  directoryWhole_ = false;
}

// ---- values ----

int MappedStore::Find(const void* key, uint32_t keyLength) const {
  for (uint32_t i = 0; i < directory_.Count(); ++i) {
    const MappedStoreRecord* record = Record(i);
    if (record->keyLength == keyLength && (keyLength == 0 || std::memcmp(record->key, key, keyLength) == 0))
      return static_cast<int>(i);
  }
  return -1;
}

bool MappedStore::Put(const void* key, uint32_t keyLength, const void* value, uint32_t valueLength) {
  if (!view_ || (keyLength && !key) || (valueLength && !value)) return false;
  const int found = Find(key, keyLength);
  if (found >= 0 && Record(found)->length == valueLength) {
    if (valueLength) std::memcpy(view_ + Record(found)->offset, value, valueLength);
    return true;
  }
  // Offsets in the file are 32-bit: the values and the directory must fit.
  const uint64_t freed = found >= 0 ? Record(found)->length : 0;
  const uint64_t added = found >= 0 ? 0 : kStoreEntryHeadSize + uint64_t(keyLength);
  if (uint64_t(dataEnd_) - freed + valueLength + directorySize_ + added > UINT32_MAX) return false;
  uint8_t* keyCopy = nullptr;
  if (found >= 0) {
    // Close the old value's gap and drop its record; the key copy moves on.
    const MappedStoreRecord old = *Record(found);
    const uint32_t behind = old.offset + old.length;
    std::memmove(view_ + old.offset, view_ + behind, dataEnd_ - behind);
    dataEnd_ -= old.length;
    directory_.Erase(static_cast<uint32_t>(found));
    for (uint32_t i = 0; i < directory_.Count(); ++i)
      if (Record(i)->offset >= behind) Record(i)->offset -= old.length;
    directorySize_ -= kStoreEntryHeadSize + old.keyLength;
    keyCopy = old.key;
  } else {
    keyCopy = static_cast<uint8_t*>(MemAlloc(keyLength));
    if (!keyCopy) return false;
    if (keyLength) std::memcpy(keyCopy, key, keyLength);
  }
  const uint64_t end = uint64_t(dataEnd_) + valueLength;
  MappedStoreRecord record{dataEnd_, valueLength, keyLength, keyCopy};
  if (!Grow(end) || !directory_.Push(&record)) {
    MemFree(keyCopy);
    return false;
  }
  if (valueLength) std::memcpy(view_ + dataEnd_, value, valueLength);
  dataEnd_ = static_cast<uint32_t>(end);
  directorySize_ += kStoreEntryHeadSize + keyLength;
  return true;
}

bool MappedStore::Get(const void* key, uint32_t keyLength, void*& value, uint32_t& length) {
  value = nullptr;
  length = 0;
  const int found = view_ ? Find(key, keyLength) : -1;
  if (found < 0) return false;
  const MappedStoreRecord* record = Record(found);
  if (uint64_t(record->offset) + record->length > viewLength_) return false;
  void* copy = MemAlloc(record->length);
  if (!copy) return false;
  if (record->length) std::memcpy(copy, view_ + record->offset, record->length);
  value = copy;
  length = record->length;
  return true;
}
