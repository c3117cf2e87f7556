// The LZSS unpacker of the virtual drives against hand-made streams, against
// a plain ring decoder written from the format's description, and in round
// trips through our encoder.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Common/DataMgr/Lzss.h"
#include "tests/DataMgr/ArchiveTestSupport.h"
#include "tools/archive/LzssEncoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Decode(const Bytes& in, size_t outSize, LzssResult* result = nullptr) {
  // The filler makes a wrong count visible: if the decoder reports more bytes than it wrote, the
  // result ends in 0x7F; if it reports fewer, the result is too short.
  std::string out(outSize, '\x7F');
  LzssResult r = LzssDecode(in.data(), in.size(), reinterpret_cast<uint8_t*>(out.data()), out.size());
  if (result) *result = r;
  out.resize(r.produced);
  return out;
}

// The format exactly as described: a real ring, byte by byte. Ring bytes
// 4078 to 4095 start as zeros.
std::string RingDecode(const Bytes& in, size_t outSize, bool* overrun) {
  std::array<uint8_t, 4096> ring{};
  for (size_t i = 0; i < 4078; ++i) ring[i] = ' ';
  // Writing starts 18 bytes before the ring's end, 18 being the longest reference.
  size_t r = 4078, ip = 0;
  unsigned flags = 0;
  std::string out;
  *overrun = false;
  for (;;) {
    // The high byte 0xFF00 set on loading counts the items. Seven shifts still leave bit 8 set;
    // the eighth clears it, so a new flag byte is read after eight items. The starting value 0
    // forces the first load.
    flags >>= 1;
    if (!(flags & 0x100)) {
      if (ip >= in.size()) break;
      flags = in[ip++] | 0xFF00;
    }
    if (flags & 1) {
      // The end of the input is checked before the room, so a stream that fills the output exactly
      // is no overrun. Only a further byte to write makes it one.
      if (ip >= in.size()) break;
      if (out.size() == outSize) return *overrun = true, out;
      uint8_t c = in[ip++];
      out += static_cast<char>(c);
      ring[r] = c;
      r = (r + 1) & 4095;
    } else {
      if (ip + 1 >= in.size()) break;
      unsigned i = in[ip++], j = in[ip++];
      // The position has 12 bits: the low eight in the first byte, the high four in the upper half
      // of the second. The lower half holds the length less 3. So 0xEE, 0xF3 means position 0xFEE,
      // which is 4078, and 6 bytes.
      unsigned p = i | ((j & 0xF0) << 4);
      for (unsigned k = 0; k < (j & 0x0F) + 3u; ++k) {
        if (out.size() == outSize) return *overrun = true, out;
        // Each byte is stored before the next is read, so a reference may run into bytes that it
        // has just produced. Copying the block as a whole would give something else.
        uint8_t c = ring[(p + k) & 4095];
        out += static_cast<char>(c);
        ring[r] = c;
        r = (r + 1) & 4095;
      }
    }
  }
  return out;
}

struct Vector {
  const char* what;
  Bytes stream;
  std::string expected;
};

TEST(LzssDecode, HandMadeStreams) {
  // Flag bits are used from the lowest up, 1 for a literal and 0 for a reference. In 0xED, 0xF1
  // the position is 4077 and the length 4: a blank, the z, and then the two bytes just written,
  // giving " z z" after the first z.
  const std::vector<Vector> vectors = {
      {"literals only, a full flag group", {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, "abcdefgh"},
      {"literals across two flag groups",
       {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0x01, '9'},
       "123456789"},
      // "ab", then 6 bytes from ring position 4078 (where 'a' went): the copy
      // overlaps the bytes it produces.
      {"an overlapping reference", {0x03, 'a', 'b', 0xEE, 0xF3}, "abababab"},
      {"a reference into the blank start of the ring", {0x02, 0x00, 0x02, 'x'}, "     x"},
      {"the longest reference, 18 blanks", {0x00, 0x10, 0x0F}, std::string(18, ' ')},
      {"a reference to the last blank and on into the text", {0x01, 'z', 0xED, 0xF1}, "z z z"},
      {"a reference with its second byte missing ends the stream", {0x01, 'q', 0x00}, "q"},
      {"no input at all", {}, ""},
  };
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.what);
    LzssResult result;
    // A room of 64 is more than any of these streams needs. Unused flag bits do no harm, since the
    // input ends before they are acted on.
    EXPECT_EQ(Decode(v.stream, 64, &result), v.expected);
    EXPECT_FALSE(result.overrun);
    bool overrun;
    // The plain decoder gets the same streams, which ties it to the hand-made results before other
    // tests rely on it as the reference.
    EXPECT_EQ(RingDecode(v.stream, 64, &overrun), v.expected);
  }
}

TEST(LzssDecode, NeverWritesPastTheOutputAndSaysSo) {
  const Bytes stream = {0x03, 'a', 'b', 0xEE, 0xF3};  // 8 bytes
  // All sizes are short of the full 8 bytes. Sizes 0 and 1 stop among the literals, 2 stops just
  // before the reference, and 5 and 7 stop inside it.
  for (size_t room : {0u, 1u, 2u, 5u, 7u}) {
    SCOPED_TRACE(room);
    // The 16 bytes after the allowed room act as a guard: any that no longer holds 0xAA was
    // overwritten.
    std::vector<uint8_t> out(room + 16, 0xAA);
    LzssResult r = LzssDecode(stream.data(), stream.size(), out.data(), room);
    EXPECT_TRUE(r.overrun);
    EXPECT_EQ(r.produced, room);
    EXPECT_EQ(std::string(out.begin(), out.begin() + room), std::string("abababab").substr(0, room));
    for (size_t i = room; i < out.size(); ++i) ASSERT_EQ(out[i], 0xAA) << "written past the output at " << i;
  }
  LzssResult exact;
  // With exactly 8 bytes of room nothing is cut off, so no overrun may be reported.
  EXPECT_EQ(Decode(stream, 8, &exact), "abababab");
  EXPECT_FALSE(exact.overrun);
}

TEST(LzssDecode, AgreesWithThePlainRingDecoderOnArbitraryStreams) {
  // Starts at 1 because the shifts and exclusive-ors in NoiseBytes would turn a seed of 0 into
  // nothing but zeros.
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    // The remainder is taken before the 1 is added, so lengths run from 1 to 3000: seed 1 gives 38
    // bytes, seed 300 gives 2101.
    std::string noise = archive_test::NoiseBytes(1 + seed * 37 % 3000, seed);
    Bytes stream(noise.begin(), noise.end());
    // Every third stream gets little room, so that the two decoders are also compared where the
    // output runs out.
    const size_t room = seed % 3 == 0 ? 100 : 20000;
    bool ringOverrun;
    const std::string expected = RingDecode(stream, room, &ringOverrun);
    LzssResult result;
    ASSERT_EQ(Decode(stream, room, &result), expected) << "seed " << seed;
    ASSERT_EQ(result.overrun, ringOverrun) << "seed " << seed;
  }
}

// References whose ring positions run over the ring's end (4095 to 0), made
// before and after the ring has filled, decoded with room to spare (whole
// flag groups at once) and with exactly the room they need (the last groups
// one item at a time).
TEST(LzssDecode, ReferencesAcrossTheRingsEnd) {
  for (size_t prefix : {0u, 7u, 4090u, 9000u}) {
    for (unsigned position : {4077u, 4078u, 4085u, 4094u, 4095u}) {
      Bytes stream;
      // Literals come in whole groups of eight, so a prefix of 7 writes 8 and one of 4090 writes
      // 4096, a full turn of the ring. With 9000 the write position has gone round more than
      // twice.
      for (size_t at = 0; at < prefix; at += 8) {
        stream.push_back(0xFF);
        for (size_t k = 0; k < 8; ++k) stream.push_back(static_cast<uint8_t>('a' + (at + k) * 7 % 26));
      }
      // Eight references of every length from 18 down, each at the position.
      for (int group = 0; group < 2; ++group) {
        stream.push_back(0x00);
        for (int k = 0; k < 8; ++k) {
          // Over the two groups the lengths go from 18 down to 3, each once. From 4095 a length of
          // 18 reads one byte at the ring's end and 17 from its start, while from 4078 it stops
          // exactly on the last byte.
          const unsigned length = 18 - (group * 8 + k) % 16;
          stream.push_back(static_cast<uint8_t>(position & 0xFF));
          // Shifting by 4 brings the top four bits of the position into the upper half of the
          // byte: 4085 is 0xFF5 and gives 0xF5, then 0xF0 joined with the length less 3.
          stream.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | (length - 3)));
        }
      }
      SCOPED_TRACE(testing::Message() << "prefix " << prefix << ", position " << position);
      bool overrun;
      // Far more room than these streams can fill, so the size of the result is the exact room
      // used below.
      const std::string expected = RingDecode(stream, 1 << 20, &overrun);
      ASSERT_FALSE(overrun);
      ASSERT_GT(expected.size(), prefix);
      for (size_t room : {expected.size() + 1000, expected.size()}) {
        LzssResult result;
        EXPECT_EQ(Decode(stream, room, &result), expected) << "room " << room;
        EXPECT_FALSE(result.overrun);
      }
    }
  }
}

TEST(LzssRoundTrip, OurEncoderUnpacksToTheSameBytes) {
  struct Case {
    const char* what;
    std::string data;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"one byte", "x"},
      {"leading blanks", std::string(5000, ' ') + "tail"},
      {"zeros", std::string(70000, '\0')},
      {"text", archive_test::TextBytes(200000)},
      {"noise", archive_test::NoiseBytes(50000)},
      {"text and noise", archive_test::TextBytes(30000, 3) + archive_test::NoiseBytes(9000, 5) +
                             archive_test::TextBytes(30000, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto* data = reinterpret_cast<const uint8_t*>(c.data.data());
    // The result goes through both decoders: a mistake that the encoder and LzssDecode had in
    // common would still show in RingDecode.
    Bytes packed = LzssEncode(data, c.data.size());
    LzssResult result;
    EXPECT_EQ(Decode(packed, c.data.size(), &result), c.data);
    EXPECT_FALSE(result.overrun);
    // The limit worked out from the packed size alone must not be below the true size, or a buffer
    // sized by it would be too small.
    EXPECT_LE(c.data.size(), LzssMaxUnpacked(packed.size()));
    bool overrun;
    EXPECT_EQ(RingDecode(packed, c.data.size(), &overrun), c.data);
  }
}

TEST(LzssRoundTrip, RepetitiveDataShrinks) {
  const std::string text = archive_test::TextBytes(100000);
  Bytes packed = LzssEncode(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  EXPECT_LT(packed.size(), text.size() / 3);
  const std::string zeros(100000, '\0');
  // Eight references of 18 bytes unpack to 144 bytes and take 17. At that rate 100000 zeros need
  // about 11800 bytes, only a little under the limit of 12500.
  Bytes packedZeros = LzssEncode(reinterpret_cast<const uint8_t*>(zeros.data()), zeros.size());
  // 18 bytes per two-byte reference, a flag byte per eight: the best the format does.
  EXPECT_LT(packedZeros.size(), zeros.size() / 8);
}

TEST(LzssRoundTrip, RandomDataOfManySizes) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    // Noise with runs copied from earlier: references at every distance.
    std::string data = archive_test::NoiseBytes(seed * 211, seed);
    // The source starts at most at at - 51 and is 20 bytes long, so it lies wholly before the
    // target. Starting at 100 keeps the divisor at 50 or more, and the loop's bound keeps the
    // replaced bytes inside the data. The largest case has 12660 bytes, so some sources lie
    // further back than the ring of 4096 reaches.
    for (size_t at = 100; at + 40 < data.size(); at += 97)
      data.replace(at, 20, data.substr((at * seed) % (at - 50), 20));
    Bytes packed = LzssEncode(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    LzssResult result;
    ASSERT_EQ(Decode(packed, data.size(), &result), data) << "seed " << seed;
  }
}

}  // namespace
