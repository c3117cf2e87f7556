// The LZSS decoder on any stream, into an output of the size the input's
// first two bytes ask for.
#include <vector>

#include "Common/DataMgr/Lzss.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Choices choices(data, size);
  const size_t outSize = choices.Byte() | size_t(choices.Byte()) << 8;
  std::vector<uint8_t> out(outSize);
  const LzssResult result = LzssDecode(choices.data(), choices.size(), out.data(), out.size());
  if (result.produced > outSize) __builtin_trap();
  fuzz::Verdict(!result.overrun && result.produced > 0);
  return 0;
}
