#include "Common/DataMgr/MappedStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "platform/files.h"
#include "platform/write_file.h"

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
// directory's end. A growth that fails keeps the old view.
bool MappedStore::Grow(uint64_t length) {
  if (!view_) return false;
  if (length <= viewLength_) return true;
  if (length > UINT32_MAX) return false;
  uint64_t capacity = std::max<uint64_t>(length, uint64_t(viewLength_) * 2);
  capacity = std::min<uint64_t>((capacity + kStoreGrowthStep - 1) / kStoreGrowthStep * kStoreGrowthStep, UINT32_MAX);
  if (!Reserve(capacity)) {
    capacity = length;
    if (!Reserve(capacity)) return false;
  }
  void* view = mremap(view_, viewLength_, static_cast<size_t>(capacity), MREMAP_MAYMOVE);
  if (view == MAP_FAILED) return false;
  view_ = static_cast<uint8_t*>(view);
  viewLength_ = static_cast<size_t>(capacity);
  return true;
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
  // Never through a link: the cache would be written into the file it leads to.
  bool replacedLink = false;
  fd_ = platform::OpenForWriting(*resolved, platform::WriteStart::Keep, &replacedLink);
  if (fd_ < 0) return false;
  if (replacedLink) LogPrintf("MappedStore::Open(): %s was a symbolic link; the store is a file of its own\n", path);
  struct stat st;
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0 || fstat(fd_, &st) != 0) return Fail();
  fileLength_ = static_cast<uint64_t>(st.st_size);

  if (fileLength_ == 0) return StartEmpty(path, nullptr);
  if (fileLength_ < kStoreHeaderSize) return StartEmpty(path, "shorter than its header");
  if (fileLength_ > UINT32_MAX) return StartEmpty(path, "longer than 4 GiB");
  if (!Map(fileLength_)) return Fail();
  const uint32_t d = ReadWord(view_);
  if (d == 0) {
    // Only a Put that has not been followed by Close leaves bytes behind a 0.
    if (fileLength_ == kStoreHeaderSize) return StartEmpty(path, nullptr);
    return StartEmpty(path, "left mid-change by a program that ended without closing it");
  }
  // A directory inside the header would let the next Put overwrite the header.
  if (d < kStoreHeaderSize || d > fileLength_) return StartEmpty(path, "its directory offset is out of the file");
  // Values without a directory (D at the end) are left by no Close.
  if (d == fileLength_ && d > kStoreHeaderSize) return StartEmpty(path, "without its directory");
  if (const char* damage = ReadDirectory(d)) return StartEmpty(path, damage);
  // The file stays as it is until a Put changes it; new values go where the
  // directory is.
  directoryOffset_ = d;
  dataEnd_ = d;
  return true;
}

// Reads the directory from d to the end of the file; the damage found, or
// null when every record lies inside the values and none overlaps another.
const char* MappedStore::ReadDirectory(uint32_t d) {
  uint64_t at = d;
  while (at < fileLength_) {
    if (at + kStoreEntryHeadSize > fileLength_) return "an entry runs past the end of the file";
    MappedStoreRecord record{ReadWord(view_ + at), ReadWord(view_ + at + 4), ReadWord(view_ + at + 8), nullptr};
    const uint64_t keyAt = at + kStoreEntryHeadSize;
    if (keyAt + record.keyLength > fileLength_) return "a key runs past the end of the file";
    if (record.offset < kStoreHeaderSize || uint64_t(record.offset) + record.length > d)
      return "a value lies outside the values";
    record.key = static_cast<uint8_t*>(MemAlloc(record.keyLength));
    if (!record.key) return "no memory for its keys";
    std::memcpy(record.key, view_ + keyAt, record.keyLength);
    if (!directory_.Push(&record)) {
      MemFree(record.key);
      return "no memory for its directory";
    }
    directorySize_ += kStoreEntryHeadSize + record.keyLength;
    at = keyAt + record.keyLength;
  }
  return CheckOverlaps();
}

// Put moves values by the records' offsets, so two values that share bytes
// would move each other's bytes and bring the data end below a value's end.
const char* MappedStore::CheckOverlaps() const {
  std::vector<std::pair<uint32_t, uint32_t>> spans;  // offset, length
  spans.reserve(directory_.Count());
  for (uint32_t i = 0; i < directory_.Count(); ++i) spans.emplace_back(Record(i)->offset, Record(i)->length);
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i)
    if (spans[i].first < uint64_t(spans[i - 1].first) + spans[i - 1].second) return "two values overlap";
  return nullptr;
}

// A store that cannot be read becomes a new, empty one: the file is cut to
// its header. why is logged (null for a new file, which is no damage).
bool MappedStore::StartEmpty(const char* path, const char* why) {
  if (why) LogPrintf("MappedStore::Open(): %s is %s; it starts empty\n", path, why);
  Unmap();
  FreeDirectory();
  if (ftruncate(fd_, 0) != 0) return Fail();
  fileLength_ = 0;
  if (!Map(kStoreHeaderSize)) return Fail();
  WriteWord(view_, 0);
  dataEnd_ = kStoreHeaderSize;
  directoryOffset_ = 0;
  changed_ = true;
  return true;
}

// Before the first byte of the file changes, its header says "no records" on
// disk, so a program that ends now leaves a store that opens (empty).
bool MappedStore::MarkChanged() {
  if (changed_) return true;
  WriteWord(view_, 0);
  if (msync(view_, kStoreHeaderSize, MS_SYNC) != 0) {
    WriteWord(view_, directoryOffset_);
    return false;
  }
  changed_ = true;
  directoryOffset_ = 0;
  return true;
}

// A store that failed to open is closed without writing anything back.
bool MappedStore::Fail() {
  changed_ = false;
  Close();
  return false;
}

// The directory behind the values, the file cut at its end and both synced;
// only then the header names the directory.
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
  // Values shortened by Put leave old bytes behind; the directory must end the file.
  if (fileLength_ > end) {
    if (ftruncate(fd_, static_cast<off_t>(end)) != 0) return;
    fileLength_ = end;
  }
  if (msync(view_, static_cast<size_t>(end), MS_SYNC) != 0) return;
  WriteWord(view_, dataEnd_);
  msync(view_, kStoreHeaderSize, MS_SYNC);
}

void MappedStore::FreeDirectory() {
  for (uint32_t i = 0; i < directory_.Count(); ++i) MemFree(Record(i)->key);
  directory_.Init(sizeof(MappedStoreRecord));
  directorySize_ = 0;
}

void MappedStore::Close() {
  if (fd_ >= 0) {
    if (changed_ && view_) WriteDirectory();
    Unmap();
    close(fd_);  // also releases the lock
  }
  fd_ = -1;
  FreeDirectory();
  fileLength_ = 0;
  dataEnd_ = 0;
  directoryOffset_ = 0;
  changed_ = false;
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
  const MappedStoreRecord* old = found >= 0 ? Record(found) : nullptr;
  // Offsets in the file are 32-bit: the values and the directory must fit.
  const uint64_t oldEnd = old ? uint64_t(old->offset) + old->length : 0;
  if (oldEnd > dataEnd_) return false;
  const uint64_t end = uint64_t(dataEnd_) - (old ? old->length : 0) + valueLength;
  const uint64_t directorySize = directorySize_ + (old ? 0 : kStoreEntryHeadSize + uint64_t(keyLength));
  if (end + directorySize > UINT32_MAX || !MarkChanged()) return false;
  if (old && old->length == valueLength) {
    if (valueLength) std::memcpy(view_ + old->offset, value, valueLength);
    return true;
  }
  // Everything that may fail comes before the first byte moves.
  uint8_t* keyCopy = old ? old->key : static_cast<uint8_t*>(MemAlloc(keyLength));
  if (!keyCopy) return false;
  if (!old && keyLength) std::memcpy(keyCopy, key, keyLength);
  MappedStoreRecord record{static_cast<uint32_t>(end - valueLength), valueLength, keyLength, keyCopy};
  if (!Grow(end) || !directory_.Push(&record)) {
    if (!old) MemFree(keyCopy);
    return false;
  }
  if (old) {
    // Close the old value's gap and drop its record; the key copy moved on
    // to the new record, which is the last one.
    const uint32_t offset = old->offset, length = old->length, behind = offset + length;
    std::memmove(view_ + offset, view_ + behind, dataEnd_ - behind);
    directory_.Erase(static_cast<uint32_t>(found));
    for (uint32_t i = 0; i + 1 < directory_.Count(); ++i)
      if (Record(i)->offset >= behind) Record(i)->offset -= length;
  }
  if (valueLength) std::memcpy(view_ + record.offset, value, valueLength);
  dataEnd_ = static_cast<uint32_t>(end);
  directorySize_ = static_cast<uint32_t>(directorySize);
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
