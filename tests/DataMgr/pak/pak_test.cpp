// Virtual drives: archives made by our writer, mounted, looked up and loaded
// as the game does; damaged archives refused with their reasons.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Common/DataMgr/VirtualDrive.h"
#include "core/services/Memory.h"
#include "tests/DataMgr/ArchiveTestSupport.h"
#include "tools/archive/PakWriter.h"

namespace {

using archive_test::LogCapture;

// The contents differ from item to item, so a lookup that stops at the wrong record shows up,
// above all between the two items named grass.tga.
const std::string kGrass = archive_test::TextBytes(3000, 1);
const std::string kGrass128 = archive_test::TextBytes(9000, 2);
const std::string kWater = archive_test::NoiseBytes(700, 3);
const std::string kGun = "gun model";
const std::string kSnow = archive_test::TextBytes(40000, 4);
const std::string kRider = "rider model";

//   common\textures\grass.tga (plain), common\textures\128\grass.tga (packed),
//   common\water.tga (packed), common\models\gun.mdl, 1805_1\textures\snow.tga
//   (packed), 1805_1\models\rider.mdl, and a section "empty" with offset 0.
PakWriter SampleWriter() {
  // Records are laid down in the order of these calls, and the lookups and the listing tested
  // below depend on that order.
  PakWriter w;
  w.BeginSection("common");
  w.BeginFolder("textures");
  w.AddItem("grass.tga", kGrass);
  w.BeginFolder("128");
  w.AddItem("grass.tga", kGrass128, PakPacking::Packed);
  w.EndFolder();
  w.EndFolder();
  w.AddItem("water.tga", kWater, PakPacking::Packed);
  w.BeginFolder("models");
  w.AddItem("gun.mdl", kGun);
  w.EndFolder();
  w.AddEmptySection("empty");
  w.BeginSection("1805_1");
  w.BeginFolder("textures");
  w.AddItem("snow.tga", kSnow, PakPacking::Packed);
  w.EndFolder();
  w.BeginFolder("models");
  w.AddItem("rider.mdl", kRider);
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // the writer.
  EXPECT_TRUE(w.Ok()) << w.Error();
  return w;
}

std::vector<uint8_t> SampleArchive() { return SampleWriter().Bytes(); }

// Takes over the block: copies its bytes, then frees it. "<null>" keeps a failed load apart from
// an item of length 0.
std::string Take(void* data, uint32_t length) {
  std::string bytes = data ? std::string(static_cast<const char*>(data), length) : std::string("<null>");
  MemFree(data);
  return bytes;
}

class PakTest : public ::testing::Test {
 protected:
  // The current section is static state that PakFile objects share and that outlasts a test, so it
  // is cleared before each one. Otherwise a section left behind would be put in front of the next
  // test's paths.
  void SetUp() override { PakFile::pak_setsection(""); }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) { archive_test::WriteFile(folder / name, bytes); }
  std::string Load(VirtualDriveSpace& space, const char* item) {
    uint32_t length = 0;
    void* data = space.Load(item, length);
    return Take(data, length);
  }

  archive_test::GameFolder folder;
};

// The file is data/common.pak but is mounted as Data\COMMON.PAK, so the mount works only if the
// name is resolved without regard to case or kind of separator.
TEST_F(PakTest, MountsThroughTheResolverAndLoadsPlainAndPackedItems) {
  Write("data/common.pak", SampleArchive());
  // The capture starts before the drive space exists, because the constructor already logs.
  LogCapture log;
  VirtualDriveSpace space;
  EXPECT_TRUE(log.Has("Initializing virtual drive space...\n"));
  ASSERT_TRUE(space.Mount("Data\\COMMON.PAK"));
  EXPECT_TRUE(log.Has("Mapping [Data\\COMMON.PAK] as virtual drive\n"));
  EXPECT_EQ(space.MountedCount(), 1);

  space.SetSection("common\\textures");
  EXPECT_EQ(Load(space, "GRASS.TGA"), kGrass);
  // The flag describes the latest lookup, so it has to be read before the next Load.
  EXPECT_FALSE(PakLastLookupPacked());
  space.SetSection("COMMON\\Textures\\128");
  EXPECT_EQ(Load(space, "grass.tga"), kGrass128);
  EXPECT_TRUE(PakLastLookupPacked());
  // With the section cleared, a path has to begin with the name of a section.
  space.SetSection("");
  EXPECT_EQ(Load(space, "common\\water.tga"), kWater);
  EXPECT_EQ(Load(space, "1805_1\\textures\\snow.tga"), kSnow);
  EXPECT_EQ(Load(space, "1805_1\\models\\rider.mdl"), kRider);
  // The size of this plain item counts the 36-byte record header as well: 3000 + 36 = 3036.
  EXPECT_EQ(space.GetItemSize("common\\textures\\grass.tga"), kGrass.size() + kPakRecordSize);
}

// Case is ignored, a run of backslashes counts as one, and a leading backslash changes nothing.
TEST_F(PakTest, PathSpellingsFindTheSameItem) {
  Write("common.pak", SampleArchive());
  VirtualDriveSpace space;
  ASSERT_TRUE(space.Mount("common.pak"));
  for (const char* path : {"common\\textures\\grass.tga", "common\\\\textures\\\\\\grass.tga",
                           "\\common\\textures\\grass.tga", "CoMmOn\\TEXTURES\\Grass.Tga"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Load(space, path), kGrass);
  }
  // Section and name are joined into one path, so the extra separators at both ends must vanish
  // and leave common\models\gun.mdl.
  space.SetSection("\\\\common\\");
  EXPECT_EQ(Load(space, "\\models\\gun.mdl"), kGun);
}

// The lookup succeeds here but ends at a folder, which has no data. Unlike a missing item, this
// makes Load write a log line.
TEST_F(PakTest, APathThatEndsAtAFolderLoadsNothing) {
  Write("common.pak", SampleArchive());
  VirtualDriveSpace space;
  ASSERT_TRUE(space.Mount("common.pak"));
  LogCapture log;
  EXPECT_EQ(space.Load("common\\textures"), nullptr);
  EXPECT_EQ(log.All(), "pak_getoffset(): can't get offset of section\n");
}

TEST_F(PakTest, MissingItemsAreNotFound) {
  Write("common.pak", SampleArchive());
  VirtualDriveSpace space;
  ASSERT_TRUE(space.Mount("common.pak"));
  struct Case {
    const char* what;
    const char* path;
  };
  // An archive is a flat list of records whose levels give the nesting, and a folder ends at the
  // first record of a lower level. In the first case gun.mdl does exist, but in models, so a walk
  // that went on past the end of textures would wrongly find it.
  const Case cases[] = {
      {"the walk leaves the folder (a record of lower level)", "common\\textures\\gun.mdl"},
      {"the walk reaches the next section's root", "common\\models\\none.mdl"},
      {"the walk reaches the end of the list", "1805_1\\models\\none.mdl"},
      {"no such section", "nosuch\\textures\\grass.tga"},
      {"a section with offset 0 is never found", "empty\\grass.tga"},
      {"without a current section the name must begin with a section", "textures\\grass.tga"},
      {"nothing but separators", "\\\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    EXPECT_EQ(space.Load(c.path), nullptr);
    EXPECT_EQ(log.All(), "") << "Load reports nothing when no archive has the item";
    EXPECT_EQ(space.Locate(c.path), 0u);
    // Load left the log empty, so the whole text here is the one line from Locate.
    EXPECT_EQ(log.All(), std::string("Unable to locate [") + c.path + "]\n");
  }
}

// The walk for textures\grass.tga meets the grass.tga of folder 128 first and has to pass over it,
// because that record lies one level deeper than the path asks for.
TEST_F(PakTest, AComponentMatchesOnlyARecordAtItsOwnDepth) {
  PakWriter w;
  w.BeginSection("common");
  w.BeginFolder("textures");
  w.BeginFolder("128");
  w.AddItem("grass.tga", "small grass");
  w.EndFolder();
  w.AddItem("grass.tga", "full grass");  // after the sub-folder that holds the same name
  // Two folders and an item share the name "a", so the depth alone tells which record matches
  // which part of the path.
  w.BeginFolder("a");
  w.BeginFolder("a");
  w.AddItem("a", "a in a in a");
  Write("order.pak", w.Bytes());
  VirtualDriveSpace space;
  ASSERT_TRUE(space.Mount("order.pak"));
  EXPECT_EQ(Load(space, "common\\textures\\grass.tga"), "full grass");
  EXPECT_EQ(Load(space, "common\\textures\\128\\grass.tga"), "small grass");
  EXPECT_EQ(Load(space, "common\\textures\\a\\a\\a"), "a in a in a");
  EXPECT_EQ(space.Load("common\\grass.tga"), nullptr) << "an item is not found by a shorter path";
}

TEST_F(PakTest, TheArchiveMountedFirstWins) {
  PakWriter second;
  second.BeginSection("common");
  second.BeginFolder("textures");
  second.AddItem("grass.tga", "other grass");
  second.AddItem("only.tga", "only here");
  Write("a.pak", SampleArchive());
  Write("b.pak", second.Bytes());
  {
    VirtualDriveSpace space;
    ASSERT_TRUE(space.Mount("a.pak"));
    ASSERT_TRUE(space.Mount("b.pak"));
    EXPECT_EQ(Load(space, "common\\textures\\grass.tga"), kGrass);
    EXPECT_EQ(Load(space, "common\\textures\\only.tga"), "only here");
  }
  VirtualDriveSpace space;
  ASSERT_TRUE(space.Mount("b.pak"));
  ASSERT_TRUE(space.Mount("a.pak"));
  EXPECT_EQ(Load(space, "common\\textures\\grass.tga"), "other grass");
}

TEST_F(PakTest, MountingClearsTheCurrentSection) {
  Write("common.pak", SampleArchive());
  VirtualDriveSpace space;
  // SetSection hands the section to the mounted archives. There are none yet, so the shared
  // section stays empty as SetUp left it.
  space.SetSection("common");
  EXPECT_EQ(PakCurrentSection(), "");  // nothing mounted: nobody to tell
  // Set directly on PakFile, so that there is a section for Mount to clear.
  PakFile::pak_setsection("common");
  ASSERT_TRUE(space.Mount("common.pak"));
  EXPECT_EQ(PakCurrentSection(), "");
  space.SetSection("common\\models");
  EXPECT_EQ(PakCurrentSection(), "common\\models");
}

// Locate returns the file offset of the record, which begins with the item's name, while
// OpenStream leaves the stream at the data behind the record header.
TEST_F(PakTest, LocateAndStreamPointAtTheRecordAndItsData) {
  const std::vector<uint8_t> bytes = SampleArchive();
  Write("common.pak", bytes);
  VirtualDriveSpace space;
  ASSERT_TRUE(space.Mount("common.pak"));
  const uint32_t offset = space.Locate("common\\models\\gun.mdl");
  // An offset of 0 means not found, as the test of missing items shows, so a hit must be greater.
  ASSERT_GT(offset, 0u);
  ASSERT_LT(offset + kPakRecordSize, bytes.size());
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + offset), "gun.mdl");

  FILE* stream = space.OpenStream("common\\models\\gun.mdl");
  ASSERT_NE(stream, nullptr);
  std::string data(kGun.size(), '\0');
  ASSERT_EQ(std::fread(data.data(), 1, data.size(), stream), data.size());
  EXPECT_EQ(data, kGun);

  LogCapture log;
  EXPECT_EQ(space.OpenStream("common\\none"), nullptr);
  EXPECT_EQ(space.GetItemSize("common\\none"), 0u);
  // The two spaces before the first bracket belong to the log text and are compared exactly.
  EXPECT_EQ(log.All(), "Unable to open direct stream to  [common\\none]\nUnable to get item size for [common\\none]\n");
}

TEST_F(PakTest, TheListingWalksEverySectionTree) {
  Write("common.pak", SampleArchive());
  PakFile pak;
  ASSERT_TRUE(pak.pak_init("common.pak"));
  std::vector<std::string> shown;
  // The prefix is "d" for a section or folder, "f" for a plain item and "z" for a packed one.
  for (const PakListEntry& e : pak.List()) shown.push_back((e.item ? (e.packed ? "z " : "f ") : "d ") + e.path);
  // The order is that of the records and is not sorted. The section "empty" has no line, because
  // its offset of 0 leads to no records.
  const std::vector<std::string> expected = {
      "d common",          "d common\\textures", "f common\\textures\\grass.tga", "d common\\textures\\128",
      "z common\\textures\\128\\grass.tga", "z common\\water.tga", "d common\\models", "f common\\models\\gun.mdl",
      "d 1805_1",          "d 1805_1\\textures", "z 1805_1\\textures\\snow.tga", "d 1805_1\\models",
      "f 1805_1\\models\\rider.mdl"};
  EXPECT_EQ(shown, expected);
}

TEST_F(PakTest, APathOver255CharactersIsRefused) {
  Write("common.pak", SampleArchive());
  VirtualDriveSpace space;
  ASSERT_TRUE(space.Mount("common.pak"));
  // 250 characters of section, one separator and the 9 of "grass.tga" make the 260 in the log
  // line.
  space.SetSection(std::string(250, 'c').c_str());
  LogCapture log;
  EXPECT_EQ(space.Load("grass.tga"), nullptr);
  EXPECT_TRUE(log.Has("pak_getoffset(): [common.pak] path of 260 characters is longer than 255\n")) << log.All();
  // Here 7 + 200 + 8 characters of section, a separator and 9 of name make 225, within the limit,
  // and the run of 201 backslashes still acts as one separator.
  space.SetSection(("common\\" + std::string(200, '\\') + "textures").c_str());
  EXPECT_EQ(Load(space, "grass.tga"), kGrass) << "255 characters are still fine";
}

// Mounting the same archive again takes another slot each time, so one file is enough to fill all
// 256. The refused mount leaves the count as it was.
TEST_F(PakTest, AtMost256ArchivesAreMounted) {
  Write("common.pak", SampleArchive());
  VirtualDriveSpace space;
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(space.Mount("common.pak"));
  LogCapture log;
  EXPECT_FALSE(space.Mount("common.pak"));
  EXPECT_EQ(space.MountedCount(), 256);
  EXPECT_TRUE(log.Has("VirtualDriveSpace::Mount(): no free slot for [common.pak], at most 256 archives\n"));
}

TEST_F(PakTest, TheLoadServiceGoesThroughTheDriveSpace) {
  Write("common.pak", SampleArchive());
  // Without a drive space the mount has no effect and the load returns null, so both may be called
  // before one exists.
  TheDriveSpace = nullptr;
  DriveSpaceMount("common.pak");
  EXPECT_EQ(CoreLoadItem("common\\models\\gun.mdl"), nullptr);
  {
    // Declared before the space is made and still alive when it is deleted, so the destructor's
    // line is caught too.
    LogCapture log;
    auto* space = new VirtualDriveSpace;
    TheDriveSpace = space;
    DriveSpaceMount("common.pak");
    ASSERT_EQ(space->MountedCount(), 1);
    // CoreLoadItem returns no length, so the known size of the item is used to copy it.
    EXPECT_EQ(Take(CoreLoadItem("common\\models\\gun.mdl"), static_cast<uint32_t>(kGun.size())), kGun);
    EXPECT_EQ(CoreLoadItem("common\\models\\none.mdl"), nullptr);
    delete space;
    // The global would otherwise go on pointing at the deleted object in later tests.
    TheDriveSpace = nullptr;
    EXPECT_TRUE(log.Has("Destroying virtal drive space..\n\n"));
  }
}

TEST_F(PakTest, ALargePackedItemRoundTrips) {
  // 3 MiB from one generator and 1 MiB from the other make 4194304 bytes, so the packed stream
  // changes from one kind of content to the other on its way.
  const std::string big = archive_test::TextBytes(3 << 20, 9) + archive_test::NoiseBytes(1 << 20, 9);
  PakWriter w;
  w.BeginSection("common");
  w.AddItem("big.bin", big, PakPacking::Packed);
  Write("big.pak", w.Bytes());
  VirtualDriveSpace space;
  ASSERT_TRUE(space.Mount("big.pak"));
  EXPECT_EQ(Load(space, "common\\big.bin"), big);
}

// ---- damaged archives ----

constexpr size_t kDirectoryStart = sizeof(PakHeader);

// Overwrites 4 bytes in the machine's byte order without a bounds check, so the caller has to keep
// at + 4 within the vector.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}
// Where the first record of the first section lies.
size_t FirstRecord(const std::vector<uint8_t>& bytes) { return WordAt(bytes, kDirectoryStart + 30); }

// A row holds a function instead of bytes, so each damaged archive is built only when the loop
// reaches its row.
struct Damage {
  const char* what;
  std::function<std::vector<uint8_t>()> make;
  const char* expected;  // the log line that refuses it
};

TEST_F(PakTest, DamagedArchivesAreRefusedWithTheirReason) {
  const std::vector<Damage> damages = {
      {"a header cut short", [] { return std::vector<uint8_t>(10, 0); },
       "pak_init() : [bad.pak] corrupted pakfile\n"},
      {"no sections",
       [] {
         PakWriter w;
         return w.Bytes();
       },
       "pak_init() can't read base directory\n"},
      {"a directory cut short",
       [] {
         auto b = SampleArchive();
         // Keeps the first entry whole and 10 of the 34 bytes of the second, although the header
         // still announces three sections.
         b.resize(kDirectoryStart + 34 + 10);
         return b;
       },
       "pak_init() can't read base directory\n"},
      {"more sections than the fixed lists",
       [] {
         auto b = SampleArchive();
         PutWord(b, 11, 101);
         // The word at 11 is the number of sections. Adding 101 * 34 = 3434 bytes gives a list of
         // that length room in the file, so the count is what gets refused and not a directory cut
         // short.
         b.resize(b.size() + 101 * 34);
         return b;
       },
       "pak_init() : [bad.pak] 101 sections, more than 100\n"},
      {"a section name without terminator",
       [] {
         auto b = SampleArchive();
         // Fills the whole name field, so that no zero byte is left to end the name.
         std::memset(b.data() + kDirectoryStart, 'A', kPakNameSize);
         return b;
       },
       "pak_init() : [bad.pak] section name without terminator\n"},
      {"a section offset past the end",
       [] {
         auto b = SampleArchive();
         // The size of the file is the first offset behind its last byte, so this tests the exact
         // edge.
         PutWord(b, kDirectoryStart + 30, static_cast<uint32_t>(b.size()));
         return b;
       },
       "pak_init() : [bad.pak] section offset outside the records\n"},
      {"a section offset inside the directory",
       [] {
         auto b = SampleArchive();
         // Records start behind the header and the three entries of 34 bytes, and 20 lies before
         // that point.
         PutWord(b, kDirectoryStart + 30, 20);
         return b;
       },
       "pak_init() : [bad.pak] section offset outside the records\n"},
      {"a record name without terminator",
       [] {
         auto b = SampleArchive();
         std::memset(b.data() + FirstRecord(b), 'r', kPakNameSize);
         return b;
       },
       "has a name without terminator\n"},
      {"a record size of 0 (would loop)",
       [] {
         auto b = SampleArchive();
         // The size of a record leads to the next one, so with 0 a walk would stay on the same
         // record for ever.
         PutWord(b, FirstRecord(b) + 32, 0);
         return b;
       },
       "is 0 bytes, below its minimum of 36\n"},
      {"a record size below the header",
       [] {
         auto b = SampleArchive();
         PutWord(b, FirstRecord(b) + 32, 20);
         return b;
       },
       "is 20 bytes, below its minimum of 36\n"},
      {"a packed item without room for its length",
       [] {
         PakWriter w;
         w.BeginSection("common");
         // The 36-byte header and 2 bytes of data make 38. A packed item needs at least 40,
         // because its data begins with the 4-byte unpacked length.
         w.AddRawRecord("x.bin", kPakItemKind, 1, true, "ab", 2);
         return w.Bytes();
       },
       "is 38 bytes, below its minimum of 40\n"},
      {"a record running past the end of the file",
       [] {
         auto b = SampleArchive();
         // The first record is a bare header of 36 bytes, so this word is the size of the second
         // record. 1 << 20 is 1048576, while the contents of all items come to 52720 bytes before
         // packing.
         PutWord(b, FirstRecord(b) + 36 + 32, 1 << 20);
         return b;
       },
       "runs past the end of the file\n"},
      {"a record size that wraps 32 bits",
       [] {
         auto b = SampleArchive();
         // Added to the record's offset in 32 bits, this size gives a position 16 bytes before the
         // record. A check that looked only at the wrapped sum would take it to be inside the
         // file.
         PutWord(b, FirstRecord(b) + 32, 0xFFFFFFF0u);
         return b;
       },
       "runs past the end of the file\n"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    Write("bad.pak", d.make());
    LogCapture log;
    VirtualDriveSpace space;
    EXPECT_FALSE(space.Mount("bad.pak"));
    EXPECT_EQ(space.MountedCount(), 0);
    EXPECT_TRUE(log.Has(d.expected)) << log.All();
    // The messages with "can't read" do not contain the archive's name, so it is looked for only
    // in the others.
    if (std::strstr(d.expected, "can't read") == nullptr) {
      EXPECT_TRUE(log.Has("[bad.pak]")) << log.All();
    }
    EXPECT_FALSE(log.Has("Mapping ["));
  }
}

TEST_F(PakTest, AMissingArchiveIsLeftOutAndTheOthersStillAnswer) {
  Write("common.pak", SampleArchive());
  LogCapture log;
  VirtualDriveSpace space;
  EXPECT_FALSE(space.Mount("missing.pak"));
  EXPECT_TRUE(log.Has("pak_init() : cant open pakfile missing.pak\n"));
  EXPECT_FALSE(space.Mount("..\\outside.pak"));
  ASSERT_TRUE(space.Mount("common.pak"));
  // Neither failed mount used up a slot.
  EXPECT_EQ(space.MountedCount(), 1);
  EXPECT_EQ(Load(space, "common\\models\\gun.mdl"), kGun);
}

// A packed item whose stream is given byte for byte.
std::vector<uint8_t> PackedItemArchive(uint32_t unpacked, const std::vector<uint8_t>& stream) {
  // The data of a packed item is its unpacked length in 4 bytes, then the stream. AddRawRecord
  // takes both as given, so the length can contradict the stream.
  std::vector<uint8_t> data(4);
  std::memcpy(data.data(), &unpacked, 4);
  data.insert(data.end(), stream.begin(), stream.end());
  PakWriter w;
  w.BeginSection("common");
  w.AddRawRecord("bad.bin", kPakItemKind, 1, true, data.data(), data.size());
  // A sound item behind the bad one shows that a refused load leaves the rest of the archive
  // usable.
  w.AddItem("good.bin", "good");
  return w.Bytes();
}

TEST_F(PakTest, PackedItemsThatDoNotUnpackToTheirLengthAreRefused) {
  // The flag byte 0xFF marks the next eight bytes as literals, so these 9 packed bytes unpack to
  // the 8 letters "abcdefgh".
  const std::vector<uint8_t> eightLiterals = {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  struct Case {
    const char* what;
    uint32_t unpacked;
    std::vector<uint8_t> stream;
    const char* expected;
  };
  const Case cases[] = {
      {"an absurd length for the packed size", 1000000, eightLiterals,
       "lzss_unpack(): [bad.pak] unpacked length 1000000 is absurd for 9 packed bytes\n"},
      {"a length above the global limit", kPakMaxItemBytes + 1, std::vector<uint8_t>(1, 0xFF),
       "is absurd for 1 packed bytes\n"},
      {"a length that is not reached", 20, eightLiterals,
       "lzss_unpack(): [bad.pak] stream ends after 8 of 20 bytes\n"},
      {"a stream that runs past its length", 3, eightLiterals,
       "lzss_unpack(): [bad.pak] stream runs past its length of 3 bytes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("bad.pak", PackedItemArchive(c.unpacked, c.stream));
    VirtualDriveSpace space;
    // Mounting succeeds because the records themselves are well formed. The contradiction comes to
    // light only when the item is unpacked.
    ASSERT_TRUE(space.Mount("bad.pak"));
    LogCapture log;
    EXPECT_EQ(space.Load("common\\bad.bin"), nullptr);
    EXPECT_TRUE(log.Has(c.expected)) << log.All();
    EXPECT_EQ(Load(space, "common\\good.bin"), "good");
  }
  // The same stream with its true length of 8 loads, so the refusals of this stream above came
  // from the length alone.
  Write("ok.pak", PackedItemArchive(8, eightLiterals));
  VirtualDriveSpace space;
  ASSERT_TRUE(space.Mount("ok.pak"));
  EXPECT_EQ(Load(space, "common\\bad.bin"), "abcdefgh");
}

TEST_F(PakTest, AnArchiveShortenedAfterMountingFailsToLoadButDoesNotCrash) {
  Write("common.pak", SampleArchive());
  VirtualDriveSpace space;
  ASSERT_TRUE(space.Mount("common.pak"));
  EXPECT_EQ(Load(space, "common\\textures\\grass.tga"), kGrass);  // the stream's buffer leaves the end
  const std::string bytes = archive_test::ReadFile(folder / "common.pak");
  // rider.mdl was added last, so its data lies in the half that is cut off.
  archive_test::WriteFile(folder / "common.pak", bytes.substr(0, bytes.size() / 2));
  LogCapture log;
  EXPECT_EQ(space.Load("1805_1\\models\\rider.mdl"), nullptr);
  // The message comes from reading the data, so the lookup itself still found the item after the
  // cut. 11 is the length of "rider model".
  EXPECT_TRUE(log.Has("pak_load(): can't read item. len==11\n")) << log.All();
}

}  // namespace
