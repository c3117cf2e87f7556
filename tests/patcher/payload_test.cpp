// The payload's trailer and its checks.
#include <gtest/gtest.h>

#include "PatcherFixture.h"
#include "patcher/Archive.h"
#include "patcher/Payload.h"

namespace {

using namespace patcher;
using namespace patcher_test;
using tools::patch_payload::Damage;

// The third argument carries an earlier result onward, so a caller can feed a file through in
// pieces. Splitting the digits after the 5 must not change the sum.
TEST(Payload, TheCrcIsTheZipChecksum) {
  // 0xCBF43926 is the well-known check value of CRC-32 for these nine digits. A wrong polynomial,
  // bit order or final inversion would miss it.
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);
  // Continued over parts, it gives the same as over the whole.
  EXPECT_EQ(Crc32("6789", 4, Crc32("12345", 5)), 0xCBF43926u);
}

// The fields lie in the order magic (bytes 0 to 7), offset (8 to 15), length (16 to 23) and CRC
// (24 to 27). The inputs have distinct bytes, so a swapped byte or field shows.
TEST(Payload, TheTrailerIsTwentyEightLittleEndianBytes) {
  const std::string trailer = EncodeTrailer(0x0102030405060708ull, 0x1122ull, 0xAABBCCDDu);
  // Fatal on purpose: substr throws when its start lies past the end of a shorter string.
  ASSERT_EQ(trailer.size(), kTrailerSize);
  EXPECT_EQ(trailer.substr(0, 8), "OSTPATCH");
  EXPECT_EQ(trailer.substr(8, 8), std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
  // The explicit length keeps the zero bytes. Built from the bare literal, the string would stop
  // after \x22\x11.
  EXPECT_EQ(trailer.substr(16, 8), std::string("\x22\x11\0\0\0\0\0\0", 8));
  EXPECT_EQ(trailer.substr(24, 4), std::string("\xDD\xCC\xBB\xAA", 4));
}

TEST(Payload, EachDamagedTrailerCountsAsNoPayload) {
  TempFolder folder;
  const std::string archive = Filler("archive", 5000);
  struct Case {
    const char* what;
    Damage damage;
    PayloadStatus expected;
  } cases[] = {
      {"whole", Damage::kNone, PayloadStatus::kFound},
      {"no trailer", Damage::kNoTrailer, PayloadStatus::kNoTrailer},
      {"wrong magic", Damage::kWrongMagic, PayloadStatus::kNoTrailer},
      {"past the file", Damage::kPastTheFile, PayloadStatus::kOutsideFile},
      {"length 0", Damage::kZeroLength, PayloadStatus::kEmpty},
      {"wrong CRC", Damage::kWrongCrc, PayloadStatus::kWrongCrc},
  };
  for (const Case& c : cases) {
    const std::string file = folder / "patcher";
    WritePayloadFile(file, archive, c.damage);
    // 77 matches neither the real offset nor the real length, so it shows whether LocatePayload
    // wrote to the result.
    PayloadPlace place{77, 77};
    EXPECT_EQ(LocatePayload(file, &place), c.expected) << c.what;
    if (c.expected == PayloadStatus::kFound) {
      // The whole file is 3000 bytes of program, 5000 of archive and 28 of trailer.
      EXPECT_EQ(place.offset, 3000u);  // after the program's bytes
      EXPECT_EQ(place.length, archive.size());
    } else {
      EXPECT_EQ(place.offset, 77u) << c.what;  // untouched
    }
  }
}

// The result pointer is null throughout, because a refusal gives only a status.
TEST(Payload, ShortOrMissingFilesAndOffsetsBeyondTheEndAreRefused) {
  TempFolder folder;
  EXPECT_EQ(LocatePayload(folder / "missing", nullptr), PayloadStatus::kUnreadable);
  // These 8 bytes are the right magic but fewer than the 28 of a trailer. The file can be read, so
  // the answer is "no trailer" and not "unreadable".
  Put(folder / "short", "OSTPATCH");
  EXPECT_EQ(LocatePayload(folder / "short", nullptr), PayloadStatus::kNoTrailer);
  // An offset past the end cannot wrap around into a "valid" length.
  Put(folder / "far", Filler("x", 100) + EncodeTrailer(~0ull - 10, 111, 0));
  // The offset is 2^64 - 11, and adding 111 in 64 bits gives 100, exactly where the trailer
  // starts. A check of the plain sum would accept it.
  EXPECT_EQ(LocatePayload(folder / "far", nullptr), PayloadStatus::kOutsideFile);
  // A payload that ends before the trailer, leaving bytes between them.
  const std::string bytes = Filler("y", 100);
  // The CRC is right for the 90 bytes, so only the gap from 90 to 100 can cause the refusal.
  Put(folder / "gap", bytes + EncodeTrailer(0, 90, Crc32(bytes.data(), 90)));
  EXPECT_EQ(LocatePayload(folder / "gap", nullptr), PayloadStatus::kOutsideFile);
}

}  // namespace

namespace {

TEST(PayloadBuilder, TheGameFilesGoInTheInstallersOrderAndTheSameFilesGiveTheSameBytes) {
  TempFolder game;
  // The folder is found whatever its case and is stored as "data/", while the file keeps its own
  // spelling.
  Put(game / "Data/bitmaps2.PAK", "pictures");
  // Shares the first letters of "data" but must not be taken for it.
  Put(game / "data-other/ignored.pak", "");
  Put(game / "maps/1812_1.so", "library b");
  Put(game / "maps/1805_2.so", "library a");
  Put(game / "maps/1805_2.map", "mission data is not in the payload");
  Put(game / "ostrel", "program");
  Put(game / "render.so", "component");
  Put(game / "system.cfg", "not in the payload");
  ZipWriter zip;
  std::string error;
  ASSERT_TRUE(tools::patch_payload::AddGameFiles(game.path(), zip, error)) << error;
  const std::string bytes = Archive(zip);
  // The archive now lies in the game folder itself. The second build below still gives the same
  // bytes, so a stray file there does not get in.
  Put(game / "payload.zip", bytes);
  std::vector<std::string> names;
  std::vector<uint32_t> modes;
  for (const patcher::ArchiveEntry& e : patcher::DescribeArchive(game / "payload.zip")) {
    names.push_back(e.name);
    modes.push_back(e.mode);
  }
  // A folder has an entry of its own, ending in a slash, ahead of its files. The libraries come
  // out sorted by name although 1812 was written first.
  EXPECT_EQ(names, (std::vector<std::string>{"data/", "data/bitmaps2.PAK", "maps/", "maps/1805_2.so",
                                             "maps/1812_1.so", "ostrel", "render.so"}));
  // Only the data file is 0644; folders, the program and the libraries need the execute bit.
  EXPECT_EQ(modes, (std::vector<uint32_t>{0755, 0644, 0755, 0755, 0755, 0755, 0755}));
  ZipWriter again;
  ASSERT_TRUE(tools::patch_payload::AddGameFiles(game.path(), again, error)) << error;
  EXPECT_EQ(Archive(again), bytes);

  // A folder without the game program has no payload.
  fs::remove(game / "ostrel");
  ZipWriter missing;
  EXPECT_FALSE(tools::patch_payload::AddGameFiles(game.path(), missing, error));
  EXPECT_NE(error.find("ostrel"), std::string::npos) << error;
}

TEST(PayloadBuilder, TheInputsFingerprintChangesWithAnyFileOfThePayload) {
  TempFolder game;
  Put(game / "ostrel", "program");
  Put(game / "render.so", "component");
  Put(game / "patcher", "installer");
  const std::string first = tools::patch_payload::InputsFingerprint(game.path(), game / "patcher");
  // Unchanged inputs must give an equal fingerprint, or the difference checked below would prove
  // nothing.
  EXPECT_EQ(tools::patch_payload::InputsFingerprint(game.path(), game / "patcher"), first);
  Put(game / "maps/1805_2.so", "a new library");
  EXPECT_NE(tools::patch_payload::InputsFingerprint(game.path(), game / "patcher"), first);
}

}  // namespace
