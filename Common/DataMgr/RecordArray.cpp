/*
 * Keeps a table of pointers to separately allocated records, so a record's address stays the same
 * while others are pushed or erased and only the table moves. Init must give the size before Push
 * accepts anything.
 */
#include "Common/DataMgr/RecordArray.h"

#include <cstdlib>
#include <cstring>

RecordArray::~RecordArray() { EraseAll(); }

void RecordArray::EraseAll() {
  for (uint32_t i = 0; i < count_; ++i) std::free(records_[i]);
  std::free(records_);
  records_ = nullptr;
  count_ = 0;
}

void RecordArray::Init(uint32_t recordSize) {
  EraseAll();
  recordSize_ = recordSize;
}

bool RecordArray::Push(const void* record) {
  if (recordSize_ == 0 || !record || count_ == UINT32_MAX) return false;
  void* copy = std::malloc(recordSize_);
  if (!copy) return false;
  // The copy is allocated before the table grows, so either failure leaves records_ and count_
  // untouched.
  void** grown = static_cast<void**>(std::realloc(records_, (size_t(count_) + 1) * sizeof(void*)));
  if (!grown) {
    std::free(copy);
    return false;
  }
  std::memcpy(copy, record, recordSize_);
  records_ = grown;
  records_[count_++] = copy;
  return true;
}

bool RecordArray::Get(uint32_t index, void* out) const {
  if (index >= count_) return false;
  std::memcpy(out, records_[index], recordSize_);
  return true;
}

bool RecordArray::Erase(uint32_t index) {
  if (index >= count_) return false;
  std::free(records_[index]);
  // The last record is handled apart because realloc to 0 bytes may free the table and return
  // null.
  if (count_ == 1) {
    std::free(records_);
    records_ = nullptr;
    count_ = 0;
    return true;
  }
  std::memmove(records_ + index, records_ + index + 1, (count_ - index - 1) * sizeof(void*));
  --count_;
  // Shrinking cannot lose the records; a refused shrink keeps the larger table.
  if (void** shrunk = static_cast<void**>(std::realloc(records_, size_t(count_) * sizeof(void*)))) records_ = shrunk;
  return true;
}
