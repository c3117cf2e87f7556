// The record array under any sequence of pushes, erases and reads (one
// operation a byte), checked against a plain vector of the same records.
#include <cstring>
#include <vector>

#include "Common/DataMgr/RecordArray.h"
#include "fuzz/FuzzTarget.h"

namespace {

struct Record {
  uint32_t value;
  uint8_t padding[12];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Choices choices(data, size);
  RecordArray array;
  array.Init(sizeof(Record));
  std::vector<uint32_t> model;
  int operations = 0;
  for (; choices.size() > 0; ++operations) {
    const uint8_t op = choices.Byte();
    const uint32_t at = choices.Byte();
    Record record{};
    switch (op % 4) {
      case 0:
      case 1:
        record.value = at * 131u + op;
        if (array.Push(&record)) model.push_back(record.value);
        break;
      case 2:
        if (array.Erase(at) != (at < model.size())) __builtin_trap();
        if (at < model.size()) model.erase(model.begin() + at);
        break;
      case 3:
        if (array.Get(at, &record) != (at < model.size())) __builtin_trap();
        if (at < model.size() && record.value != model[at]) __builtin_trap();
        break;
    }
  }
  if (array.Count() != model.size()) __builtin_trap();
  fuzz::Verdict(operations > 0);
  return 0;
}
