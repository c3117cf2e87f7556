#include "Common/DataMgr/Lzss.h"

#include <cstring>

namespace {

constexpr size_t kRingMask = kLzssRingSize - 1;
constexpr size_t kGroupItems = 8;  // items under one flag byte
// A whole flag group takes at most this many input bytes and gives at most
// this many output bytes; with that much room left neither end is checked.
constexpr size_t kGroupInput = 1 + kGroupItems * 2;
constexpr size_t kGroupOutput = kGroupItems * kLzssMaxMatch;

// A reference reads the ring; the ring holds the last 4096 output bytes, so
// the distance back into the output replaces it. Bytes not yet written in
// this stream are the ring's start: blanks below 4078, zeros above.
uint8_t RingStart(size_t ringIndex) { return ringIndex < kLzssRingStart ? kLzssBlank : 0; }

// How far back in the output the ring position lies when the next byte goes
// to output offset op: 1 to 4096 (a position equal to the write position is
// the byte written 4096 before).
size_t BackDistance(size_t position, size_t op) {
  const size_t back = (kLzssRingStart + op - position) & kRingMask;
  return back ? back : kLzssRingSize;
}

// Copies length bytes of a reference that lies back bytes behind out[op].
// Byte by byte where the reference reaches the ring's start or overlaps the
// bytes it produces.
void CopyReference(uint8_t* out, size_t op, size_t position, size_t back, size_t length) {
  if (op >= back) {
    const uint8_t* from = out + op - back;
    for (size_t k = 0; k < length; ++k) out[op + k] = from[k];  // forward: may overlap itself
    return;
  }
  for (size_t k = 0; k < length; ++k)
    out[op + k] = op + k >= back ? out[op + k - back] : RingStart((position + k) & kRingMask);
}

// One flag group with room for all of it at both ends: no bounds checks. A
// reference far enough back copies 18 bytes at once (the bytes past its
// length are overwritten by what follows, and stay inside the room).
void DecodeGroup(const uint8_t* in, size_t& ip, uint8_t* out, size_t& op) {
  const unsigned flags = in[ip++];
  if (flags == 0xFF) {  // eight literals
    std::memcpy(out + op, in + ip, kGroupItems);
    ip += kGroupItems;
    op += kGroupItems;
    return;
  }
  for (unsigned bit = 0; bit < kGroupItems; ++bit) {
    if (flags & (1u << bit)) {
      out[op++] = in[ip++];
      continue;
    }
    const unsigned i = in[ip], j = in[ip + 1];
    ip += 2;
    const size_t position = i | ((j & 0xF0u) << 4);
    const size_t length = (j & 0x0Fu) + kLzssThreshold + 1;
    const size_t back = BackDistance(position, op);
    if (op >= back && back >= kLzssMaxMatch) {
      std::memcpy(out + op, out + op - back, kLzssMaxMatch);
    } else {
      CopyReference(out, op, position, back, length);
    }
    op += length;
  }
}

}  // namespace

LzssResult LzssDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
  LzssResult result;
  size_t ip = 0, op = 0;
  unsigned flags = 0;
  for (;;) {
    flags >>= 1;
    if (!(flags & 0x100)) {
      while (inSize - ip >= kGroupInput && outSize - op >= kGroupOutput) DecodeGroup(in, ip, out, op);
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
    if (length > outSize - op) {
      length = outSize - op;
      result.overrun = true;
    }
    CopyReference(out, op, position, BackDistance(position, op), length);
    op += length;
    if (result.overrun) break;
  }
  result.produced = op;
  return result;
}
