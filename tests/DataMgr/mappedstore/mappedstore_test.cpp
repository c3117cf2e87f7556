// MappedStore: the file it leaves behind after each kind of change, reopening,
// a program that ends without closing it, and the damaged files it replaces
// with an empty store.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "Common/DataMgr/MappedStore.h"
#include "core/services/Memory.h"
#include "tests/DataMgr/ArchiveTestSupport.h"
#include "tools/archive/MappedStoreWriter.h"

namespace {

// Builds the image of a store in memory. Tests write it to disk as input or compare it with the
// whole file, which also checks the order of values and directory entries, since both follow the
// order of the list.
std::string Bytes(const std::vector<StoreEntry>& entries) {
  std::vector<uint8_t> b = BuildMappedStore(entries);
  return std::string(b.begin(), b.end());
}

// The first 4 bytes hold the offset of the directory, read in the machine's own byte order. A file
// under 4 bytes also gives 0, the value a store has on disk while it is being changed.
uint32_t HeaderOf(const std::string& file) {
  uint32_t d = 0;
  if (file.size() >= 4) std::memcpy(&d, file.data(), 4);
  return d;
}

class StoreTest : public ::testing::Test {
 protected:
  // The lengths are passed explicitly, so keys and values may be empty or hold zero bytes.
  bool Put(const std::string& key, const std::string& value) {
    return store.Put(key.data(), static_cast<uint32_t>(key.size()), value.data(), static_cast<uint32_t>(value.size()));
  }
  // The store hands out a block that the caller has to free, so the bytes are copied before
  // MemFree. "<missing>" keeps an absent key apart from an empty value, which gives "".
  std::string Get(const std::string& key) {
    void* value = nullptr;
    uint32_t length = 0;
    if (!store.Get(key.data(), static_cast<uint32_t>(key.size()), value, length)) return "<missing>";
    std::string out(static_cast<const char*>(value), length);
    MemFree(value);
    return out;
  }
  // Reads from disk even while the store is open, which lets a test see the header in the middle
  // of a change.
  std::string File() const { return archive_test::ReadFile(folder / "Rsm/bitmaps_common.bpk"); }
  void WriteStore(const std::string& bytes) { archive_test::WriteFile(folder / "Rsm/bitmaps_common.bpk", bytes); }

  // Declared before the store and so destroyed after it, because members are destroyed in reverse
  // order.
  archive_test::GameFolder folder;
  MappedStore store;
  const std::string path = "Rsm\\bitmaps_common.bpk";
  // With the 4-byte header, A's 10 bytes lie at 4 to 13, B's 20 bytes at 14 to 33, and the
  // directory starts at 34. Most offsets in these tests come from this sum.
  const std::string a10 = "AAAAAAAAAA", b20 = std::string(20, 'B'), a5 = "aaaaa";
};

TEST_F(StoreTest, ANewStoreIsItsHeaderAndOpensAgainEmpty) {
  std::filesystem::create_directories(folder / "Rsm");
  archive_test::LogCapture log;
  ASSERT_TRUE(store.Open(path.c_str()));
  EXPECT_EQ(File(), std::string(4, '\0'));
  // Close replaces the 0 in the header with the offset of the directory. Without values that is 4,
  // right behind the header and also the size of the file.
  store.Close();
  EXPECT_EQ(File(), std::string("\x04\0\0\0", 4));
  ASSERT_TRUE(store.Open(path.c_str())) << "an empty directory at the end of the file";
  EXPECT_EQ(store.Directory().Count(), 0u);
  EXPECT_EQ(store.DataEnd(), 4u);
  store.Close();
  EXPECT_EQ(File(), std::string("\x04\0\0\0", 4));
  EXPECT_EQ(log.All(), "") << "nothing was damaged";
}

// The picture cache a link to a file outside the game folder: the store
// becomes a file of its own and the link's target keeps its bytes (or is
// never made).
TEST_F(StoreTest, ALinkInPlaceOfTheStoreIsReplacedNotWrittenThrough) {
  // The targets lie beside the game folder, not in it, so the test has to remove them itself at
  // the end.
  const std::filesystem::path outside = folder.path() + "-outside";
  std::filesystem::create_directories(outside);
  const std::string precious = Bytes({{"A", a10}});
  archive_test::WriteFile(outside / "precious.bpk", precious);
  std::filesystem::create_directories(folder / "Rsm");
  // The first target exists and holds a record. The second does not exist, so writing through that
  // link would create it.
  for (const std::filesystem::path target : {outside / "precious.bpk", outside / "new.bpk"}) {
    SCOPED_TRACE(target);
    // Removes the directory entry itself and leaves a link's target alone. In the first round
    // there is nothing to remove, which is no error.
    std::filesystem::remove(folder / "Rsm/bitmaps_common.bpk");
    std::filesystem::create_symlink(target, folder / "Rsm/bitmaps_common.bpk");
    {
      archive_test::LogCapture log;
      ASSERT_TRUE(store.Open(path.c_str()));
      EXPECT_TRUE(log.Has("Rsm\\bitmaps_common.bpk was a symbolic link; the store is a file of its own"));
    }
    // The record "A" of precious.bpk does not turn up: the target is not read in either.
    EXPECT_EQ(store.Directory().Count(), 0u);
    ASSERT_TRUE(Put("B", b20));
    store.Close();
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "Rsm/bitmaps_common.bpk"));
    ASSERT_TRUE(store.Open(path.c_str()));
    EXPECT_EQ(Get("B"), b20);
    store.Close();
    EXPECT_EQ(archive_test::ReadFile(outside / "precious.bpk"), precious);
    EXPECT_FALSE(std::filesystem::exists(outside / "new.bpk"));
  }
  std::filesystem::remove_all(outside);
}

// Rsm is not created here, and Open makes the file but not its folder. Tests that start without a
// file therefore create the folder first.
TEST_F(StoreTest, AMissingFolderFailsTheOpen) { EXPECT_FALSE(store.Open(path.c_str())); }

TEST_F(StoreTest, PutsThenCloseWriteValuesThenTheDirectory) {
  std::filesystem::create_directories(folder / "Rsm");
  ASSERT_TRUE(store.Open(path.c_str()));
  ASSERT_TRUE(Put("A", a10));
  ASSERT_TRUE(Put("B", b20));
  // The values end at 4 + 10 + 20 = 34. Each directory entry takes a 12-byte head and its key, so
  // two one-byte keys need 2 * 13 = 26 bytes.
  EXPECT_EQ(store.DataEnd(), 34u);
  EXPECT_EQ(store.DirectorySize(), 26u);
  EXPECT_EQ(store.Directory().Count(), 2u);
  EXPECT_EQ(Get("A"), a10);
  store.Close();
  const std::string file = File();
  EXPECT_EQ(HeaderOf(file), 34u);
  EXPECT_EQ(file, Bytes({{"A", a10}, {"B", b20}}));
}

// A shorter value is not written over the old one. A's bytes and entry are taken out, B slides
// from 14 to 4, and A is appended at 4 + 20 = 24 with its entry last.
TEST_F(StoreTest, AShorterValueMovesBehindTheOthers) {
  WriteStore(Bytes({{"A", a10}, {"B", b20}}));
  ASSERT_TRUE(store.Open(path.c_str()));
  EXPECT_EQ(File(), Bytes({{"A", a10}, {"B", b20}})) << "opening changes nothing";
  ASSERT_TRUE(Put("A", a5));
  // The 0 reaches the file at the Put and not at Close, so a program that ends here leaves a file
  // the next Open recognizes as unfinished.
  EXPECT_EQ(HeaderOf(File()), 0u) << "a store being changed has no records on disk";
  MappedStoreRecord first{}, second{};
  ASSERT_TRUE(store.Directory().Get(0, &first));
  ASSERT_TRUE(store.Directory().Get(1, &second));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(first.key), first.keyLength), "B");
  EXPECT_EQ(first.offset, 4u);
  EXPECT_EQ(second.offset, 24u);
  EXPECT_EQ(store.DirectorySize(), 26u);
  store.Close();
  EXPECT_EQ(File(), Bytes({{"B", b20}, {"A", a5}})) << "no old bytes are left behind the directory";

  ASSERT_TRUE(store.Open(path.c_str()));
  EXPECT_EQ(Get("A"), a5);
  EXPECT_EQ(Get("B"), b20);
}

// B slides to 4 and C to 24, then the 50 bytes of A follow at 27, which puts the directory at 77.
TEST_F(StoreTest, ALongerValueMovesToTheEnd) {
  WriteStore(Bytes({{"A", a10}, {"B", b20}, {"C", "ccc"}}));
  ASSERT_TRUE(store.Open(path.c_str()));
  ASSERT_TRUE(Put("A", std::string(50, 'L')));
  store.Close();
  EXPECT_EQ(File(), Bytes({{"B", b20}, {"C", "ccc"}, {"A", std::string(50, 'L')}}));
}

// Ten bytes replace ten, so nothing has to move and A stays first among both values and entries.
TEST_F(StoreTest, AValueOfTheSameLengthIsOverwrittenInPlace) {
  WriteStore(Bytes({{"A", a10}, {"B", b20}}));
  ASSERT_TRUE(store.Open(path.c_str()));
  ASSERT_TRUE(Put("A", "0123456789"));
  store.Close();
  EXPECT_EQ(File(), Bytes({{"A", "0123456789"}, {"B", b20}}));
}

// Keys that are prefixes of one another, end in a zero byte or are empty must stay six separate
// records, so a match needs equal length and equal bytes. The miss on "ab" shows that case counts.
TEST_F(StoreTest, KeysAreWholeByteStrings) {
  std::filesystem::create_directories(folder / "Rsm");
  ASSERT_TRUE(store.Open(path.c_str()));
  ASSERT_TRUE(Put("AB", "1"));
  ASSERT_TRUE(Put("AC", "2"));
  ASSERT_TRUE(Put("A", "3"));
  ASSERT_TRUE(Put("ABC", "4"));
  ASSERT_TRUE(Put(std::string("A\0", 2), "5"));
  ASSERT_TRUE(Put("", "6"));
  EXPECT_EQ(store.Directory().Count(), 6u);
  EXPECT_EQ(Get("AB"), "1");
  EXPECT_EQ(Get("AC"), "2");
  EXPECT_EQ(Get("A"), "3");
  EXPECT_EQ(Get("ABC"), "4");
  EXPECT_EQ(Get(std::string("A\0", 2)), "5");
  EXPECT_EQ(Get(""), "6");
  EXPECT_EQ(Get("ab"), "<missing>");
}

TEST_F(StoreTest, ReopenedStoresKeepEveryValue) {
  std::filesystem::create_directories(folder / "Rsm");
  ASSERT_TRUE(store.Open(path.c_str()));
  const StoreEntry screen = StoreScreenRecord(1024.0f, 768.0f);
  ASSERT_TRUE(Put(screen.key, screen.value));
  // The values run from 1000 to 1000 + 39 * 333 = 13987 bytes. The same two arguments give the
  // same bytes again, so the rounds below can rebuild what they expect.
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(Put("bitmaps/common/p" + std::to_string(i) + ".bmp", archive_test::NoiseBytes(1000 + i * 333, i)));
  store.Close();
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(store.Open(path.c_str())) << "round " << round;
    EXPECT_EQ(Get(screen.key), screen.value);
    for (int i = 0; i < 40; ++i)
      ASSERT_EQ(Get("bitmaps/common/p" + std::to_string(i) + ".bmp"), archive_test::NoiseBytes(1000 + i * 333, i));
    // Puts the 3331 bytes of p7 over themselves, so each round closes a store that took a Put and
    // the next one must still find every value.
    ASSERT_TRUE(Put("bitmaps/common/p7.bmp", archive_test::NoiseBytes(1000 + 7 * 333, 7)));  // same length
    store.Close();
  }
}

TEST_F(StoreTest, AStoreWrittenByTheToolOpens) {
  WriteStore(Bytes({StoreScreenRecord(800.0f, 600.0f),
                    StorePictureRecord("bitmaps/common/splash.bmp", 2, 1, 24, std::string(8, '\x7F'))}));
  ASSERT_TRUE(store.Open(path.c_str()));
  const std::string picture = Get("bitmaps/common/splash.bmp");
  // Three 4-byte words for the header and 8 bytes of pixels make 20.
  ASSERT_EQ(picture.size(), 20u);
  uint32_t header[3];
  std::memcpy(header, picture.data(), 12);
  EXPECT_EQ(header[0], 2u);
  EXPECT_EQ(header[1], 1u);
  EXPECT_EQ(header[2], 24u);
  float screen[2];
  // The screen record has the single byte 0x15 as its key and two floats as its value.
  const std::string value = Get("\x15");
  ASSERT_EQ(value.size(), 8u);
  std::memcpy(screen, value.data(), 8);
  EXPECT_EQ(screen[0], 800.0f);
  EXPECT_EQ(screen[1], 600.0f);
}

// Each of these opens as an empty store, logged once, and the file is a new
// store from then on.
TEST_F(StoreTest, DamagedFilesOpenEmptyWithOneLogLine) {
  // The undamaged image has 4 + 30 + 26 = 60 bytes. The helpers below change a copy of it, so the
  // damage of one case does not carry over to another.
  const std::string good = Bytes({{"A", a10}, {"B", b20}});
  auto withHeader = [&](uint32_t d) {
    std::string b = good;
    std::memcpy(b.data(), &d, 4);
    return b;
  };
  auto withWord = [&](size_t at, uint32_t v) {
    std::string b = good;
    std::memcpy(b.data() + at, &v, 4);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // An entry holds the value's offset at +0, its length at +4, the key length at +8 and the key
  // from +12. A's key is one byte, so B's entry starts 13 bytes later, at 47.
  const size_t dirA = 34, dirB = 34 + 13;
  // In numbers: A with length 0xFFFFFFFF ends at 4 + 0xFFFFFFFF, which is 3 in 32 bits. B with 21
  // bytes from 14 ends at 35, past the directory's start at 34. B moved to 9 cuts into A's 4 to
  // 13, and the empty value is moved to 8, inside A. Cut at 34, the file keeps 30 bytes of values
  // that no entry names, unlike an empty store, whose directory is at 4.
  const Case cases[] = {
      {"shorter than its header", "\x01\x02"},
      {"truncated inside the directory", good.substr(0, good.size() - 5)},
      {"truncated inside an entry head", good.substr(0, dirB + 6)},
      {"truncated at the directory", good.substr(0, 34)},
      {"a directory offset inside the header", withHeader(2)},
      {"a directory offset past the end", withHeader(0xFFFFFFF0u)},
      {"a key running past the end", withWord(dirB + 8, 0xFFFFFFFFu)},
      {"a value offset inside the header", withWord(dirA, 3)},
      {"a value running into the directory", withWord(dirB + 4, 21)},
      {"a value whose end wraps 32 bits", withWord(dirA + 4, 0xFFFFFFFFu)},
      {"bytes behind the last entry", good + "xyz"},
      {"values that overlap", withWord(dirB, 9)},
      {"an empty value inside another", Bytes({{"A", a10}, {"E", ""}, {"B", b20}}).replace(34 + 13, 4, "\x08\0\0\0", 4)},
      {"bytes behind a header of 0", std::string(4, '\0') + "stale"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteStore(c.bytes);
    archive_test::LogCapture log;
    ASSERT_TRUE(store.Open(path.c_str()));
    EXPECT_EQ(store.Directory().Count(), 0u);
    EXPECT_EQ(store.DataEnd(), 4u);
    EXPECT_EQ(Get("A"), "<missing>");
    // The damaged bytes are gone from disk as soon as the store is open, before any Put or Close.
    EXPECT_EQ(File(), std::string(4, '\0'));
    EXPECT_TRUE(log.Has("Rsm\\bitmaps_common.bpk is ")) << log.All();
    EXPECT_TRUE(log.Has("; it starts empty\n")) << log.All();
    // The values that overlapped are gone: putting both again moves nothing wrongly.
    ASSERT_TRUE(Put("B", b20));
    ASSERT_TRUE(Put("A", a10));
    // Each shorter value moves behind the other: the order B, A becomes A, B and then B, A again,
    // with "bb" at 4 and "aaaaa" at 6.
    ASSERT_TRUE(Put("B", "bb"));
    ASSERT_TRUE(Put("A", a5));
    store.Close();
    EXPECT_EQ(File(), Bytes({{"B", "bb"}, {"A", a5}}));
    log.Clear();
    ASSERT_TRUE(store.Open(path.c_str()));
    EXPECT_EQ(Get("A"), a5);
    EXPECT_EQ(log.All(), "") << "logged once";
    store.Close();
  }
}

// A program that ends without Close (a crash, a kill) leaves a file that
// opens: with the records of the last Close while no Put changed it, else empty.
TEST_F(StoreTest, AStoreLeftOpenByAProgramThatEndedOpensAgain) {
  WriteStore(Bytes({{"A", a10}, {"B", b20}}));
  struct Case {
    const char* what;
    bool put;
  } cases[] = {{"read only", false}, {"changed", true}};
  // The order of the cases counts. The child that only reads leaves both records for the next
  // round, while the one that changes the store leaves nothing to read.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      MappedStore left;
      // The exit codes 2, 3 and 4 tell which step failed in the child, where a gtest failure would
      // not reach the parent.
      if (!left.Open(path.c_str())) _exit(2);
      void* value = nullptr;
      uint32_t length = 0;
      if (!left.Get("A", 1, value, length)) _exit(3);
      if (c.put && !left.Put("C", 1, "new value", 9)) _exit(4);
      _exit(0);  // no Close, no destructor
    }
    int status = 0;
    // The child must have ended before the parent opens the file, because a store that is open
    // elsewhere refuses a second Open.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    archive_test::LogCapture log;
    ASSERT_TRUE(store.Open(path.c_str()));
    if (c.put) {
      EXPECT_EQ(store.Directory().Count(), 0u);
      EXPECT_TRUE(log.Has("left mid-change by a program that ended without closing it; it starts empty"))
          << log.All();
    } else {
      EXPECT_EQ(Get("A"), a10);
      EXPECT_EQ(Get("B"), b20);
      EXPECT_EQ(log.All(), "");
    }
    store.Close();
  }
}

// The file may not grow past a limit set here, so growing a value fails.
TEST_F(StoreTest, APutThatCannotGrowTheFileKeepsTheOldValue) {
  WriteStore(Bytes({{"A", a10}, {"B", b20}}));
  ASSERT_TRUE(store.Open(path.c_str()));
  struct rlimit previous;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // Growing a file past the limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored the system call fails instead, and Put can return false.
  void (*previousHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = previous;
  // Lowers the soft limit and keeps the hard one, so the old value can be set again. 4096 leaves
  // room for the 60-byte file but not for 8000 more bytes.
  limited.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const bool grew = Put("A", std::string(8000, 'L'));
  const bool added = Put("C", std::string(8000, 'C'));
  // The limit holds for the whole process, including files the test program itself writes, so it
  // is lifted before the results in grew and added are checked.
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(grew);
  EXPECT_FALSE(added);
  EXPECT_EQ(Get("A"), a10);
  EXPECT_EQ(Get("B"), b20);
  EXPECT_EQ(Get("C"), "<missing>");
  EXPECT_EQ(store.Directory().Count(), 2u);
  store.Close();
  EXPECT_EQ(File(), Bytes({{"A", a10}, {"B", b20}}));
}

TEST_F(StoreTest, OneStoreAtATimePerFile) {
  std::filesystem::create_directories(folder / "Rsm");
  ASSERT_TRUE(store.Open(path.c_str()));
  MappedStore second;
  EXPECT_FALSE(second.Open(path.c_str()));
  store.Close();
  MappedStore third;
  EXPECT_TRUE(third.Open(path.c_str())) << "once the first is closed";
}

// Covers a store that was never opened as well as one closed again. Close without an Open before
// it is allowed.
TEST_F(StoreTest, AClosedStoreRefusesEverything) {
  EXPECT_FALSE(Put("A", "x"));
  EXPECT_EQ(Get("A"), "<missing>");
  store.Close();
  WriteStore(Bytes({{"A", a10}}));
  ASSERT_TRUE(store.Open(path.c_str()));
  store.Close();
  EXPECT_FALSE(Put("A", "x"));
  EXPECT_EQ(Get("A"), "<missing>");
}

TEST_F(StoreTest, OpeningAnotherFileClosesTheFirstAndWritesItBack) {
  std::filesystem::create_directories(folder / "Rsm");
  ASSERT_TRUE(store.Open(path.c_str()));
  ASSERT_TRUE(Put("A", a10));
  ASSERT_TRUE(store.Open("Rsm/other.bpk"));
  // Compared while the second file is still open, so the values and directory of the first were
  // written by Open itself. Its records do not carry over to the new file.
  EXPECT_EQ(File(), Bytes({{"A", a10}}));
  EXPECT_EQ(Get("A"), "<missing>");
}

}  // namespace
