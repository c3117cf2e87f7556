// The ZIP adapter over libzip: listing, extraction, passwords, names, caps.
#include <gtest/gtest.h>

#include "Common/DataMgr/ZipArchive.h"
#include "core/services/Memory.h"
#include "tests/DataMgr/ArchiveTestSupport.h"
#include "tools/archive/ZipWriter.h"

namespace {

// Tests the ZIP adapter through its callbacks: one is called for each listed entry, the other
// supplies a password when an entry needs it. Both are plain functions, so what they see is
// recorded in these variables and what they answer is set there; SetUp resets them all before
// writing the six-entry test archive. Listing tests use the order in which SetUp adds the entries,
// and extraction hands over a buffer that the test releases with MemFree.
std::vector<ZipEntryInfo> gListed;
std::vector<std::string> gListedNames;
std::vector<std::string> gAskedFor;
// 0 says that the buffer holds a password, 1 that none was entered; the adapter must then fail the
// entry whatever the buffer contains.
int gPasswordAnswer = 0;
std::string gPassword;

void Collect(const ZipEntryInfo& info) {
  gListed.push_back(info);
  gListedNames.emplace_back(info.name);
}

// Recording the entry name lets a test prove that no password was asked for. snprintf cuts to the
// given size and terminates the text.
int Password(char* buffer, int size, const char*, const char* entry) {
  gAskedFor.emplace_back(entry);
  std::snprintf(buffer, static_cast<size_t>(size), "%s", gPassword.c_str());
  return gPasswordAnswer;
}

class ZipAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gListed.clear();
    gListedNames.clear();
    gAskedFor.clear();
    gPasswordAnswer = 0;
    gPassword = "tern";
    callbacks.entry = Collect;
    callbacks.password = Password;
    ZipWriter writer("tern");
    // Added without a slash; the listing shows it as "bitmaps/".
    writer.AddFolder("bitmaps");
    writer.AddFile("bitmaps/a.bmp", archive_test::TextBytes(5000));
    writer.AddFile("\xCF\xF0\xE8\xEA\xE0\xE7.txt", "order");  // "Приказ.txt" in code page 1251
    writer.AddFile("locked.txt", "under lock", true);
    writer.AddStoredFile("stored.bin", "as is");
    writer.AddFile("empty.txt", "");
    std::string error;
    ASSERT_TRUE(writer.Write(path, &error)) << error;
  }

  // Checks the result and hands back the bytes. A failed extraction is expected to leave a length
  // of 0, so callers compare it with an empty string.
  std::string Extract(ZipArchive& zip, const std::string& name, ZipResult expected = ZipResult::Ok) {
    ZipMemoryBuffer buffer;
    EXPECT_EQ(zip.Extract(name, callbacks, buffer), expected) << name;
    std::string bytes(reinterpret_cast<const char*>(buffer.data), buffer.length);
    MemFree(buffer.data);
    return bytes;
  }

  // Has to be declared before path, whose initializer uses it: members are initialized in the
  // order of their declaration.
  archive_test::GameFolder folder;
  std::string path = folder / "test.pak";
  ZipCallbacks callbacks;
};

TEST_F(ZipAdapterTest, ListsEveryEntryInArchiveOrder) {
  EXPECT_EQ(ZipListEntries(path, callbacks), 6u);
  const std::vector<std::string> expected = {"bitmaps/", "bitmaps/a.bmp", "\xCF\xF0\xE8\xEA\xE0\xE7.txt",
                                             "locked.txt", "stored.bin", "empty.txt"};
  EXPECT_EQ(gListedNames, expected);
  // Index 1 is bitmaps/a.bmp and index 3 locked.txt, by the order of the calls in SetUp.
  EXPECT_EQ(gListed[1].size, 5000u);
  EXPECT_LT(gListed[1].compressedSize, 5000u);
  EXPECT_FALSE(gListed[1].encrypted);
  EXPECT_TRUE(gListed[3].encrypted);
}

TEST_F(ZipAdapterTest, ExtractsByStoredNameOrWithoutRegardToCase) {
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(path));
  EXPECT_EQ(Extract(zip, "bitmaps/a.bmp"), archive_test::TextBytes(5000));
  EXPECT_EQ(Extract(zip, "BITMAPS/A.BMP"), archive_test::TextBytes(5000));
  // In code page 1251 these capitals and small letters differ by 0x20 (0xCF and 0xEF), so
  // comparing without case has to cover Cyrillic and not only ASCII.
  EXPECT_EQ(Extract(zip, "\xEF\xF0\xE8\xEA\xE0\xE7.TXT"), "order");  // Cyrillic lower case
  EXPECT_EQ(Extract(zip, "stored.bin"), "as is");
  EXPECT_EQ(Extract(zip, "empty.txt"), "");
  EXPECT_EQ(Extract(zip, "missing.txt", ZipResult::NoEntry), "");
  // The folder entry exists, so the result is Failed and not NoEntry.
  EXPECT_EQ(Extract(zip, "bitmaps/", ZipResult::Failed), "") << "a folder entry holds no bytes";
  EXPECT_TRUE(gAskedFor.empty()) << "no password asked for plain entries";
}

TEST_F(ZipAdapterTest, AsksForThePasswordOfEncryptedEntriesOnly) {
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(path));
  EXPECT_EQ(Extract(zip, "locked.txt"), "under lock");
  EXPECT_EQ(gAskedFor, std::vector<std::string>{"locked.txt"});
  gPassword = "wrong";
  EXPECT_EQ(Extract(zip, "locked.txt", ZipResult::Failed), "");
  gPassword = "tern";
  gPasswordAnswer = 1;  // no password entered
  // The password is right again, yet the answer 1 has to be enough to refuse the entry.
  EXPECT_EQ(Extract(zip, "locked.txt", ZipResult::Failed), "");
  // Callbacks without a password function must lead to a failure as well, not to a call through an
  // unset one.
  ZipCallbacks none;
  ZipMemoryBuffer buffer;
  EXPECT_EQ(zip.Extract("locked.txt", none, buffer), ZipResult::Failed);
}

TEST_F(ZipAdapterTest, RefusesEntriesAboveTheCapBeforeUnpacking) {
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(path));
  ZipMemoryBuffer buffer;
  // The cap is inclusive: an entry of 5000 bytes is refused at 4999 and accepted at 5000. The null
  // buffer shows that nothing was handed over on refusal.
  EXPECT_EQ(zip.Extract("bitmaps/a.bmp", callbacks, buffer, 4999), ZipResult::TooLarge);
  EXPECT_EQ(buffer.data, nullptr);
  EXPECT_EQ(zip.Extract("bitmaps/a.bmp", callbacks, buffer, 5000), ZipResult::Ok);
  MemFree(buffer.data);
}

TEST_F(ZipAdapterTest, NamesThatReadAsUtf8AreStoredAsTheirOwnBytes) {
  // "Сё" in code page 1251 is also a valid UTF-8 sequence.
  const std::string name = "\xD1\xB8.txt";
  ZipWriter writer("tern");
  writer.AddFile(name, "plain");
  // The same bytes serve as folder and file name, in a plain, an encrypted and a folder entry, so
  // each way of adding is covered.
  writer.AddFile("\xD1\xB8/" + name, "locked", true);
  writer.AddFolder("\xD1\xB8/");
  const std::string utf8Path = folder / "utf8.pak";
  std::string error;
  ASSERT_TRUE(writer.Write(utf8Path, &error)) << error;
  const std::string bytes = archive_test::ReadFile(utf8Path);
  // Bytes 6 and 7 of a local header hold the flags, low byte first, so bit 11, which declares a
  // UTF-8 name, is 0x08 of byte 7. If it were set, readers would decode the name instead of taking
  // its bytes.
  EXPECT_EQ(static_cast<uint8_t>(bytes[7]) & 0x08, 0) << "no UTF-8 flag in the first local header";

  EXPECT_EQ(ZipListEntries(utf8Path, callbacks), 3u);
  EXPECT_EQ(gListedNames, (std::vector<std::string>{name, "\xD1\xB8/" + name, "\xD1\xB8/"}));
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(utf8Path));
  EXPECT_EQ(Extract(zip, name), "plain");
  EXPECT_EQ(Extract(zip, "\xD1\xB8/" + name), "locked");
}

TEST_F(ZipAdapterTest, EntriesOfAnEncryptionItCannotReadAreRefusedBeforeOpening) {
  std::string bytes = archive_test::ReadFile(path);
  ASSERT_TRUE(SetZipEntryFlags(bytes, 0x0040, 0));  // strong encryption beside the encrypted bit
  archive_test::WriteFile(path, bytes);
  archive_test::LogCapture log;
  ZipArchive zip;
  ASSERT_TRUE(zip.Open(path));
  EXPECT_EQ(Extract(zip, "locked.txt", ZipResult::Failed), "");
  // The refusal has to come from the flags alone, before the password callback is called.
  EXPECT_TRUE(gAskedFor.empty());
  EXPECT_TRUE(log.Has("locked.txt is encrypted by a method that cannot be read")) << log.All();
  EXPECT_EQ(Extract(zip, "stored.bin"), "as is") << "plain entries keep their flags' meaning";
}

TEST_F(ZipAdapterTest, MissingAndDamagedArchivesListNothing) {
  EXPECT_EQ(ZipListEntries(folder / "missing.pak", callbacks), 0u);
  archive_test::WriteFile(folder / "damaged.pak", archive_test::NoiseBytes(3000));
  EXPECT_EQ(ZipListEntries(folder / "damaged.pak", callbacks), 0u);
  std::string bytes = archive_test::ReadFile(path);
  // Losing the last 30 bytes removes the end record through which a reader finds the directory,
  // though the entries' data is still there.
  archive_test::WriteFile(folder / "cut.pak", bytes.substr(0, bytes.size() - 30));
  EXPECT_EQ(ZipListEntries(folder / "cut.pak", callbacks), 0u);
  // Covers the three listings above: none of them may have called the entry callback.
  EXPECT_TRUE(gListed.empty());
  ZipMemoryBuffer buffer;
  // A missing archive has a result of its own, apart from NoEntry for a missing name in an archive
  // that opens.
  EXPECT_EQ(ZipUnzipToMemory(folder / "missing.pak", "a", callbacks, buffer), ZipResult::NoArchive);
}

}  // namespace
