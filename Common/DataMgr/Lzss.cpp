#include "Common/DataMgr/Lzss.h"

namespace {

constexpr size_t kRingMask = kLzssRingSize - 1;

// A reference reads the ring; the ring holds the last 4096 output bytes, so
// the distance back into the output replaces it. Bytes not yet written in
// this stream are the ring's start: blanks below 4078, zeros above.
uint8_t RingStart(size_t ringIndex) { return ringIndex < kLzssRingStart ? kLzssBlank : 0; }

}  // namespace

LzssResult LzssDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
  LzssResult result;
  size_t ip = 0, op = 0;
  unsigned flags = 0;
  for (;;) {
    flags >>= 1;
    if (!(flags & 0x100)) {
      if (ip >= inSize) break;
      flags = in[ip++] | 0xFF00u;
    }
    if (flags & 1) {
      if (ip >= inSize) break;
      if (op >= outSize) {
        result.overrun = true;
        break;
      }
      out[op++] = in[ip++];
      continue;
    }
    if (inSize - ip < 2) break;
    const unsigned i = in[ip], j = in[ip + 1];
    ip += 2;
    const size_t position = i | ((j & 0xF0u) << 4);
    size_t length = (j & 0x0Fu) + kLzssThreshold + 1;
    const size_t write = (kLzssRingStart + op) & kRingMask;
    const size_t back = ((write - position) & kRingMask) ? ((write - position) & kRingMask) : kLzssRingSize;
    if (length > outSize - op) {
      length = outSize - op;
      result.overrun = true;
    }
    if (op >= back) {
      const uint8_t* from = out + op - back;
      for (size_t k = 0; k < length; ++k) out[op + k] = from[k];  // forward: may overlap itself
    } else {
      for (size_t k = 0; k < length; ++k)
        out[op + k] = op + k >= back ? out[op + k - back] : RingStart((position + k) & kRingMask);
    }
    op += length;
    if (result.overrun) break;
  }
  result.produced = op;
  return result;
}
