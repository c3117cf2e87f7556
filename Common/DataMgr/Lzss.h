// LZSS as the virtual-drive archives store packed items: a 4096-byte ring
// whose first 4078 bytes start as blanks, flag bytes read least significant
// bit first (1 = literal byte, 0 = a two-byte reference of 12-bit ring
// position and 4-bit length, 3 to 18 bytes).
//
// The decoder works on memory only; the archive reader hands it the packed
// bytes it has read. It never writes past the output it is given and tells
// the caller whether the stream wanted more. The encoder lives in
// tools/archive.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kLzssRingSize = 4096;
inline constexpr size_t kLzssMaxMatch = 18;
inline constexpr size_t kLzssThreshold = 2;  // references are longer than this
inline constexpr size_t kLzssRingStart = kLzssRingSize - kLzssMaxMatch;  // 4078: first write position
inline constexpr uint8_t kLzssBlank = 0x20;

// The most bytes a stream of packedSize bytes can unpack to: a flag byte and
// eight references of 18 bytes from 17 input bytes, so less than nine times.
inline constexpr uint64_t LzssMaxUnpacked(uint64_t packedSize) { return packedSize * 9; }

struct LzssResult {
  size_t produced = 0;   // bytes written to out
  bool overrun = false;  // the stream would have produced more than outSize
};

LzssResult LzssDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);
