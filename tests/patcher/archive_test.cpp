// The payload archive through libzip: listing, extraction into memory and
// into files that are never left half written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "PatcherFixture.h"
#include "patcher/Archive.h"
#include "platform/cp1251.h"

namespace {

using namespace patcher;
using namespace patcher_test;
using tools::patch_payload::SetDeclaredCrc;
using tools::patch_payload::SetDeclaredSize;

// Builds zip archives in memory with ZipWriter, in places makes an entry's declared size or
// checksum disagree with its stream, and compares what the archive functions return with what went
// in. Archives are written to the fixture's temporary folder, which SetUp also makes the game
// folder, so a patcher.cfg put there takes effect. The game folder is a process-wide setting, so
// TearDown puts the previous one back while folder_ still exists. The extraction tests also
// compare modes and the target's old bytes, and look for leftover temporary files.
class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::GameFolder();
    platform::SetGameFolder(folder_.path());  // where patcher.cfg is looked for
  }
  void TearDown() override { platform::SetGameFolder(previous_); }
  // Writes the archive and returns its path.
  std::string Write(const std::string& bytes, const std::string& name = "resource.pak") {
    // The default name is reused, so a second Write in a test replaces the first archive; a test
    // that needs two at once passes another name.
    Put(folder_ / name, bytes);
    return folder_ / name;
  }
  // Folds success and failure into one string, so a failed extraction compares as "<failed>". The
  // block belongs to the caller until FreeExtractBuffer, and it is copied by its length, so zero
  // bytes inside an entry survive.
  std::string Extracted(const std::string& archive, const std::string& entry) {
    uint8_t* bytes = nullptr;
    uint64_t length = 0;
    if (!ExtractToMemory(archive, entry, &bytes, &length)) return "<failed>";
    std::string out(reinterpret_cast<char*>(bytes), length);
    FreeExtractBuffer(bytes);
    return out;
  }
  TempFolder folder_;
  std::string previous_;
};

TEST_F(ArchiveTest, ListingGivesEveryNameInArchiveOrderWithFolderSlashes) {
  ZipWriter zip;
  zip.AddFolder("Data/");
  zip.AddFile("Data/Bitmaps2.pak", "pictures");
  zip.AddFolder("Maps/");
  zip.AddFile("Maps/1805_2.so", "library");
  // The name goes in as code page 1251 bytes and the same bytes are expected back: listing does
  // not convert names to UTF-8.
  zip.AddFile(platform::Utf8ToCp1251("Карты.txt"), "text");
  zip.AddFile("ostrel", "program");
  std::vector<std::string> names;
  ListArchive(Write(Archive(zip)), &names);
  EXPECT_EQ(names, (std::vector<std::string>{"Data/", "Data/Bitmaps2.pak", "Maps/", "Maps/1805_2.so",
                                             platform::Utf8ToCp1251("Карты.txt"), "ostrel"}));
}

TEST_F(ArchiveTest, AMissingOrDamagedArchiveListsNothing) {
  ZipWriter zip;
  zip.AddFile("ostrel", Filler("ostrel", 4000));
  // A zip file closes with an end record of at least 22 bytes, so cutting off the last 10 leaves a
  // file that still starts like an archive but has no valid end.
  const std::string whole = Archive(zip);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"noise", Filler("noise", 3000)},
      {"cut short", whole.substr(0, whole.size() - 10)},
      {"empty", ""},
  };
  // The vector starts filled, so an empty result shows that ListArchive clears it even when the
  // archive cannot be opened.
  std::vector<std::string> names{"left over"};
  ListArchive(folder_ / "missing.pak", &names);
  EXPECT_TRUE(names.empty());
  for (const Case& c : cases) {
    names = {"left over"};
    ListArchive(Write(c.bytes), &names);
    EXPECT_TRUE(names.empty()) << c.what;
  }
}

TEST_F(ArchiveTest, EntriesComeOutWholeOrNotAtAll) {
  ZipWriter zip;
  const std::string program = Filler("program", 200000);
  zip.AddFolder("maps/");
  zip.AddFile("ostrel", program);
  zip.AddFile("empty.txt", "");
  zip.AddFile("short.txt", "short");
  zip.AddFile("wrongcrc.txt", "some bytes");
  std::string bytes = Archive(zip);
  // The stream holds 5 bytes but 50 are declared, so the entry has to fail instead of coming back
  // short.
  ASSERT_TRUE(SetDeclaredSize(bytes, "short.txt", 50));
  ASSERT_TRUE(SetDeclaredCrc(bytes, "wrongcrc.txt", 0x12345678));
  const std::string archive = Write(bytes);

  EXPECT_EQ(Extracted(archive, "ostrel"), program);
  // Neither start value is a valid result, so null and 0 below must have been written by the call.
  // The pointer is never followed.
  uint8_t* none = reinterpret_cast<uint8_t*>(1);
  uint64_t length = 99;
  ASSERT_TRUE(ExtractToMemory(archive, "empty.txt", &none, &length));
  EXPECT_EQ(none, nullptr);  // an entry of length 0 gives no block
  EXPECT_EQ(length, 0u);
  // Besides the two altered entries, a folder entry gives no bytes, and names match by case:
  // "OSTREL" does not find "ostrel".
  for (const char* entry : {"short.txt", "wrongcrc.txt", "maps/", "missing", "OSTREL"})
    EXPECT_EQ(Extracted(archive, entry), "<failed>") << entry;
}

TEST_F(ArchiveTest, EncryptedEntriesOpenWithThePasswordSetting) {
  ZipWriter zip("quillmot");
  zip.AddFile("secret.txt", "hidden bytes", true);
  const std::string archive = Write(Archive(zip));
  EXPECT_EQ(Extracted(archive, "secret.txt"), "hidden bytes");  // the default

  ZipWriter other("another key");
  other.AddFile("secret.txt", "other bytes", true);
  const std::string second = Write(Archive(other), "second.pak");
  EXPECT_EQ(Extracted(second, "secret.txt"), "<failed>");
  // The same archive failed one line earlier, so the setting is picked up by the next extraction
  // without any restart or reset.
  Put(folder_ / "patcher.cfg", "[Patcher]\r\narchive_password=another key\r\n");
  EXPECT_EQ(Extracted(second, "secret.txt"), "other bytes");
}

TEST_F(ArchiveTest, ThePasswordIsCutToTheBufferWithItsTerminator) {
  char buffer[8];
  // The fill makes a write past the given size visible: with size 4, three characters and the
  // terminator use indexes 0 to 3, and index 4 must still be 'x'.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(SupplyPassword(buffer, 4, "Enter password: ", "a"), 0);
  EXPECT_STREQ(buffer, "qui");
  EXPECT_EQ(buffer[4], 'x');
  EXPECT_EQ(SupplyPassword(buffer, sizeof buffer, "Enter password: ", "a"), 0);
  EXPECT_STREQ(buffer, "quillmo");
}

TEST_F(ArchiveTest, TheEntriesTellTheirKindSizeAndPermissionBits) {
  ZipWriter zip;
  zip.AddEntryWithMode("maps/", "", S_IFDIR | 0755);
  zip.AddEntryWithMode("ostrel", "program", S_IFREG | 04755);
  zip.AddEntryWithMode("link.so", "ostrel", S_IFLNK | 0777);
  // The mode says regular file but the name ends in a slash, and the entry is still expected to
  // count as a folder.
  zip.AddEntryWithMode("folder-as-file/", "", S_IFREG | 0644);
  zip.AddFile("plain.txt", "text");  // what libzip gives by itself
  const std::vector<ArchiveEntry> entries = DescribeArchive(Write(Archive(zip)));
  // Stops here on a wrong count, because the loop below indexes expected by the number of entries.
  ASSERT_EQ(entries.size(), 5u);
  struct Expected {
    const char* name;
    bool folder, plain;
    uint32_t mode;
    uint64_t size;
  } expected[] = {
      {"maps/", true, true, 0755, 0},     {"ostrel", false, true, 04755, 7}, {"link.so", false, false, 0777, 6},
      {"folder-as-file/", true, false, 0644, 0}, {"plain.txt", false, true, 0666, 4},
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, expected[i].name);
    EXPECT_EQ(entries[i].folder, expected[i].folder) << expected[i].name;
    EXPECT_EQ(entries[i].plain, expected[i].plain) << expected[i].name;
    // The mask drops the file type but keeps setuid, so 04755 is reported in full here, although
    // extraction to a file later strips that bit.
    EXPECT_EQ(entries[i].mode & 07777, expected[i].mode) << expected[i].name;
    EXPECT_EQ(entries[i].size, expected[i].size) << expected[i].name;
  }
}

TEST_F(ArchiveTest, AFileIsReplacedWholeWithOnlyItsPermissionBits) {
  ZipWriter zip;
  zip.AddEntryWithMode("ostrel", "new program", S_IFREG | 06755);  // setuid and setgid never come through
  zip.AddFile("data.txt", "new data");
  zip.AddFile("empty.txt", "");
  zip.AddEntryWithMode("link.so", "ostrel", S_IFLNK | 0777);
  const std::string archive = Write(Archive(zip));
  Put(folder_ / "game/ostrel", "old program");
  Put(folder_ / "game/empty.txt", "old bytes");
  // The mask belongs to the whole process and is set explicitly, so the expected modes do not
  // depend on the environment: 0666 less 022 gives 0644, and 0755 stays 0755.
  umask(022);

  ASSERT_TRUE(ExtractToFile(archive, "ostrel", folder_ / "game/ostrel"));
  EXPECT_EQ(Get(folder_ / "game/ostrel"), "new program");
  EXPECT_EQ(ModeOf(folder_ / "game/ostrel"), S_IFREG | 0755u);
  ASSERT_TRUE(ExtractToFile(archive, "data.txt", folder_ / "game/data.txt"));
  EXPECT_EQ(ModeOf(folder_ / "game/data.txt"), S_IFREG | 0644u);  // libzip's 0666 less the mask
  umask(077);
  ASSERT_TRUE(ExtractToFile(archive, "ostrel", folder_ / "game/private"));
  // 0755 less 077 leaves 0700. ModeOf also returns the file type, hence S_IFREG in the comparison.
  EXPECT_EQ(ModeOf(folder_ / "game/private"), S_IFREG | 0700u);
  umask(022);
  // An entry of length 0 must still replace the old file, leaving it empty instead of untouched.
  ASSERT_TRUE(ExtractToFile(archive, "empty.txt", folder_ / "game/empty.txt"));
  EXPECT_EQ(Get(folder_ / "game/empty.txt"), "");
  // A link entry is never made.
  EXPECT_FALSE(ExtractToFile(archive, "link.so", folder_ / "game/link.so"));
  // symlink_status does not follow links, so even a link with no target would be noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / "game/link.so")));
  EXPECT_TRUE(TemporaryFiles(folder_.path()).empty());
}

TEST_F(ArchiveTest, AFailedOrStoppedExtractionLeavesTheTargetAsItWas) {
  ZipWriter zip;
  zip.AddFile("short.txt", "short");
  zip.AddFile("big.bin", Filler("big", 1 << 20));
  zip.AddFile("busy", "bytes");
  std::string bytes = Archive(zip);
  ASSERT_TRUE(SetDeclaredSize(bytes, "short.txt", 4));  // the stream is longer than declared
  const std::string archive = Write(bytes);
  Put(folder_ / "game/short.txt", "old");
  Put(folder_ / "game/big.bin", "old big");
  // Put creates "busy" as a folder with a file in it, which a file cannot be renamed over.
  Put(folder_ / "game/busy/inside", "a folder where a file should go");

  EXPECT_FALSE(ExtractToFile(archive, "short.txt", folder_ / "game/short.txt"));
  int blocks = 0;
  // The callback returns true for calls 1 and 2 and false for call 3, where extraction must stop;
  // a count of exactly 3 shows it is not asked again.
  EXPECT_FALSE(ExtractToFile(archive, "big.bin", folder_ / "game/big.bin", [&] { return ++blocks < 3; }));
  EXPECT_EQ(blocks, 3);
  EXPECT_FALSE(ExtractToFile(archive, "busy", folder_ / "game/busy"));
  EXPECT_FALSE(ExtractToFile(archive, "short.txt", folder_ / "game/missing/short.txt"));
  EXPECT_EQ(Get(folder_ / "game/short.txt"), "old");
  EXPECT_EQ(Get(folder_ / "game/big.bin"), "old big");
  EXPECT_EQ(Get(folder_ / "game/busy/inside"), "a folder where a file should go");
  EXPECT_TRUE(TemporaryFiles(folder_.path()).empty());
}

}  // namespace
