/*
 * Checks how a MemFile is filled, read and moved through, and how a FileList matches names in the
 * game folder. The fixture makes a temporary folder the game folder, so relative names lead to the
 * files that a test has just written; other tests build the MemFile straight from bytes. After
 * each read or seek the state field tells whether the end or the start was overstepped, and most
 * checks look at it together with the position or the count returned.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/DataMgr/FileList.h"
#include "Common/DataMgr/MemFile.h"
#include "core/services/Memory.h"
#include "platform/files.h"
#include "temp_folder.h"

namespace {

std::string Bytes(size_t n) {
  std::string s(n, '\0');
  // Each byte holds its own offset, so a value that was read shows where it came from: after a
  // seek to 95 the first byte is 95.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i);
  return s;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder in force before the test is kept and put back in TearDown, because the setting is
    // global.
    previous_ = platform::GameFolder();
    platform::SetGameFolder(folder_.str());
  }
  void TearDown() override { platform::SetGameFolder(previous_); }
  TempFolder folder_{"memfile"};
  std::string previous_;
};

// A missing file and an empty one look the same to the caller: no data, no name and the state
// Empty.
TEST_F(FilesTest, MissingAndEmptyFilesGiveAnEmptyMemFile) {
  folder_.Write("empty.bin", "");
  for (const char* name : {"missing.bin", "empty.bin"}) {
    MemFile f(name);
    EXPECT_EQ(f.size, 0u) << name;
    EXPECT_EQ(f.data, nullptr) << name;
    EXPECT_EQ(f.state, MemFile::Empty) << name;
    EXPECT_EQ(f.name, nullptr) << name;
  }
}

TEST_F(FilesTest, ReadStopsAtTheEndAndRewindStartsAgain) {
  folder_.Write("Data/Hundred.BIN", Bytes(100));
  // The file was written as Data/Hundred.BIN, so it is found despite the other case and the
  // backslash. The name is kept as it was asked for.
  MemFile f("data\\hundred.bin");
  ASSERT_EQ(f.size, 100u);
  EXPECT_EQ(f.state, MemFile::Ready);
  EXPECT_STREQ(f.name, "data\\hundred.bin");
  EXPECT_STREQ(f.Extension(), ".bin");
  char buffer[10];
  f.Seek(95, 2);
  // Only 5 of the 10 bytes asked for are left from 95 to 99. They are copied, and the short read
  // sets AtEnd.
  EXPECT_EQ(f.Read(buffer, 10), 5u);
  EXPECT_EQ(buffer[0], 95);
  EXPECT_EQ(f.state, MemFile::AtEnd);
  EXPECT_EQ(f.Read(buffer, 10), 0u);
  EXPECT_EQ(f.state, MemFile::AtEnd);
  f.Rewind();
  EXPECT_EQ(f.state, MemFile::Ready);
  EXPECT_EQ(f.Read(buffer, 10), 10u);
  EXPECT_EQ(f.state, MemFile::Ready);
  EXPECT_EQ(f.Read(buffer, 0), 0u);  // nothing copied counts as the end
  EXPECT_EQ(f.state, MemFile::AtEnd);
}

TEST_F(FilesTest, GetCharGivesZeroAtTheEndNotANegativeValue) {
  MemFile f("\x7F\xFF", 2, "two");
  EXPECT_EQ(f.GetChar(), 127);
  // Since -1 is ordinary data, a caller has to look at the state to find the end. Taking the last
  // byte leaves the state Ready; only the next call sets AtEnd.
  EXPECT_EQ(f.GetChar(), -1);  // a signed byte
  EXPECT_EQ(f.state, MemFile::Ready);
  EXPECT_EQ(f.GetChar(), 0);
  EXPECT_EQ(f.state, MemFile::AtEnd);
}

TEST_F(FilesTest, SeekOriginsAndBounds) {
  const std::string data = Bytes(10);
  MemFile f(data.data(), 10, "ten");
  // Origin 0 counts from the end, 1 from the current position and 2 from the start. A target
  // outside the file is held at its edge and the state says which: 2 - 5 gives position 0 and
  // BeforeStart, 11 gives 10 and AtEnd. Exactly 10 is still Ready.
  struct Case {
    int32_t start, offset;
    int origin;
    uint32_t position;
    int32_t state;
  } cases[] = {
      {2, -5, 1, 0, MemFile::BeforeStart}, {2, 0, 0, 10, MemFile::Ready},   {2, -3, 0, 7, MemFile::Ready},
      {2, 3, 1, 5, MemFile::Ready},        {2, 4, 2, 4, MemFile::Ready},    {2, 11, 2, 10, MemFile::AtEnd},
      {2, 1, 0, 10, MemFile::AtEnd},       {2, -20, 0, 0, MemFile::BeforeStart},
  };
  for (const Case& c : cases) {
    // Puts position and state back to a known start, so no case depends on the one before.
    f.Seek(c.start, 2);
    f.Seek(c.offset, c.origin);
    EXPECT_EQ(f.position, c.position) << c.offset << " " << c.origin;
    EXPECT_EQ(f.state, c.state) << c.offset << " " << c.origin;
  }
  MemFile empty;
  empty.Seek(5, 2);
  EXPECT_EQ(empty.position, 0u);
  EXPECT_EQ(empty.state, MemFile::Empty);
}

TEST_F(FilesTest, AssignCopiesAndHeapInstancesUseTheTrackedAllocator) {
  const int32_t blocks = CurrentBlocks;
  MemFile* f = new MemFile("abc", 3, nullptr);
  EXPECT_EQ(CurrentBlocks, blocks + 2);  // the object and its bytes
  EXPECT_EQ(f->name, nullptr);
  EXPECT_EQ(std::memcmp(f->data, "abc", 3), 0);
  // Assigning no bytes fails and leaves the object empty. The count after the delete shows that
  // the old bytes were released as well.
  EXPECT_FALSE(f->Assign("x", 0, "none"));
  EXPECT_EQ(f->state, MemFile::Empty);
  delete f;
  EXPECT_EQ(CurrentBlocks, blocks);
}

TEST_F(FilesTest, FileListMatchesWithoutCaseAndSortsByName) {
  folder_.Write("graphics/b.pak", "b");
  folder_.Write("graphics/A.PAK", "a");
  folder_.Write("graphics/readme.txt", "t");
  FileList list("Graphics\\*.pak");
  ASSERT_EQ(list.Count(), 2u);
  // Names come back in lower case, whatever the case on disk, and the pattern leaves out
  // readme.txt.
  EXPECT_EQ(list[0].name, "a.pak");
  EXPECT_EQ(list[0].base, "a");
  EXPECT_EQ(list[0].extension, ".pak");
  EXPECT_EQ(list[1].name, "b.pak");
  EXPECT_TRUE(list[1].attributes & kAttrArchive);
  // Each call replaces the earlier result, so a pattern without a match leaves the list empty. A
  // pattern that leads out through the parent folder is refused.
  EXPECT_FALSE(list.Enumerate("graphics\\*.zip"));
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_FALSE(list.Enumerate("..\\*.pak"));
}

}  // namespace
