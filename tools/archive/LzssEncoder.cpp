#include "tools/archive/LzssEncoder.h"

#include <algorithm>
#include <cstring>

#include "Common/DataMgr/Lzss.h"

namespace {

constexpr size_t kMinMatch = kLzssThreshold + 1;
// A reference may reach back this far without touching the byte being written.
constexpr size_t kMaxDistance = kLzssRingStart;
constexpr int kHashBits = 15;
constexpr size_t kChainLimit = 256;

uint32_t Hash(const uint8_t* p) {
  return ((uint32_t(p[0]) << 10) ^ (uint32_t(p[1]) << 5) ^ p[2]) & ((1u << kHashBits) - 1);
}

// Flag bytes come first in each group of eight items, least significant bit first.
class StreamWriter {
 public:
  void Literal(uint8_t byte) {
    StartItem(true);
    out.push_back(byte);
  }
  void Reference(size_t ringPosition, size_t length) {
    StartItem(false);
    out.push_back(static_cast<uint8_t>(ringPosition & 0xFF));
    out.push_back(static_cast<uint8_t>(((ringPosition >> 4) & 0xF0) | (length - kMinMatch)));
  }
  std::vector<uint8_t> out;

 private:
  void StartItem(bool literal) {
    if (bit_ == 8) {
      flagAt_ = out.size();
      out.push_back(0);
      bit_ = 0;
    }
    if (literal) out[flagAt_] |= static_cast<uint8_t>(1u << bit_);
    ++bit_;
  }
  size_t flagAt_ = 0;
  int bit_ = 8;
};

}  // namespace

// The input is seen behind the ring's 4078 blanks, so that a position in the
// text is also its ring position modulo 4096 and leading blanks can be
// referenced like any earlier bytes.
std::vector<uint8_t> LzssEncode(const uint8_t* data, size_t size) {
  std::vector<uint8_t> text(kLzssRingStart + size, kLzssBlank);
  if (size) std::memcpy(text.data() + kLzssRingStart, data, size);
  const size_t end = text.size();
  std::vector<int64_t> head(size_t(1) << kHashBits, -1);
  std::vector<int64_t> previous(end, -1);
  auto insert = [&](size_t at) {
    if (at + kMinMatch > end) return;
    uint32_t h = Hash(&text[at]);
    previous[at] = head[h];
    head[h] = static_cast<int64_t>(at);
  };
  for (size_t at = kLzssRingStart - kLzssMaxMatch; at < kLzssRingStart; ++at) insert(at);

  StreamWriter stream;
  size_t at = kLzssRingStart;
  while (at < end) {
    size_t bestLength = 0, bestFrom = 0;
    const size_t limit = std::min(kLzssMaxMatch, end - at);
    if (limit >= kMinMatch) {
      size_t steps = 0;
      for (int64_t from = head[Hash(&text[at])]; from >= 0 && steps < kChainLimit; from = previous[from], ++steps) {
        if (at - static_cast<size_t>(from) > kMaxDistance) break;
        size_t n = 0;
        while (n < limit && text[from + n] == text[at + n]) ++n;
        if (n > bestLength) {
          bestLength = n;
          bestFrom = static_cast<size_t>(from);
          if (n == limit) break;
        }
      }
    }
    if (bestLength >= kMinMatch) {
      stream.Reference(bestFrom & (kLzssRingSize - 1), bestLength);
    } else {
      stream.Literal(text[at]);
      bestLength = 1;
    }
    for (size_t k = 0; k < bestLength; ++k) insert(at + k);
    at += bestLength;
  }
  return std::move(stream.out);
}
