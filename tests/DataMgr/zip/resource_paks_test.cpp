// The resource index of the graphics folder's ZIP archives and OpenResource
// in all its modes, with loose files, the cache and the archive password.
#include <gtest/gtest.h>

#include <cstring>

#include "Common/DataMgr/ResourcePaks.h"
#include "tests/DataMgr/ArchiveTestSupport.h"
#include "tools/archive/ZipWriter.h"

namespace {

using archive_test::LogCapture;

// Drives the resource layer from archive to opened file: ZipWriter builds archives in a game
// folder, InitResourcePaks indexes them into the shared TheResourcePaks, and OpenResource takes a
// name from loose files or archives and caches the result. Index, cache and password outlive a
// test, so the fixture clears the cache before and after each one. Archives have to be written
// before InitResourcePaks is called, which each test does for itself. A file that should be read
// afresh has to be closed first, because the cache answers before the disk does.
class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseAllResources();
    ZipWriter a(kDefaultArchivePassword);
    a.AddFolder("scripts/");
    a.AddFile("scripts/playlist.txt", "archive playlist");
    a.AddFolder("Scripts/Interface/");
    a.AddFile("Scripts/Interface/Cursors.txt", "cursor table");
    a.AddFolder("bitmaps/");
    a.AddFolder("bitmaps/common/");
    a.AddFile("bitmaps/common/splash.bmp", "splash");
    a.AddFile("bitmaps/common/wait.bmp", "wait");
    a.AddFolder("bitmaps/menu/");
    a.AddFile("bitmaps/menu/back.bmp", "back");
    a.AddFile("bitmaps/readme", "no extension");
    // The writer has a password, but only entries added with this last argument set to true are
    // encrypted.
    a.AddFile("locked.txt", "opened with the default password", true);
    a.AddFile("empty.txt", "");
    // same.txt and shared/name.txt are also in the second archive with other contents, so the text
    // that comes back tells which archive served it.
    a.AddFile("same.txt", "from a");
    a.AddFile("shared/Name.txt", "spelled in a");
    a.AddFile(std::string(300, 'n') + ".txt", "a long name");
    Write(a, "graphics/a.pak");
    ZipWriter b;
    b.AddFile("same.txt", "from b");
    // No folder entry is added for Extra/ on purpose: the listing test relies on its absence.
    b.AddFile("Extra/Only.TXT", "only in b");
    b.AddFile("shared/NAME.txt", "spelled in b");
    Write(b, "graphics/B.PAK");
    archive_test::WriteFile(folder / "graphics/c.pak", archive_test::NoiseBytes(2000));  // not a ZIP archive
    // A directory with the archive extension must not be taken for an archive.
    std::filesystem::create_directories(folder / "graphics/folder.pak");
    archive_test::WriteFile(folder / "graphics/notes.txt", "not an archive");
  }
  void TearDown() override {
    CloseAllResources();
    // Indexing a folder that does not exist leaves the index empty, so nothing of this test's
    // archives is carried into the next one.
    InitResourcePaks("nowhere");
  }

  // Creates the parent folders first. A failed ASSERT leaves only this helper, so the calling test
  // carries on after it.
  void Write(const ZipWriter& writer, const std::string& name) {
    std::filesystem::create_directories(std::filesystem::path(folder / name).parent_path());
    std::string error;
    ASSERT_TRUE(writer.Write(folder / name, &error)) << error;
  }

  // A null file, null data and an empty file all read as "" here; tests that must tell them apart
  // look at size, data or NameOf as well.
  static std::string Text(const MemFile* file) {
    return file && file->data ? std::string(reinterpret_cast<const char*>(file->data), file->size) : "";
  }
  static std::string NameOf(const MemFile* file) { return file && file->name ? file->name : "<none>"; }

  archive_test::GameFolder folder;
};

TEST_F(ResourceTest, IndexesEveryArchiveOfTheFolderInNameOrder) {
  InitResourcePaks("graphics");
  ASSERT_EQ(TheResourcePaks.archives.size(), 3u) << "a.pak, B.PAK and the damaged c.pak; no folder";
  // The order ignores case. By plain byte values B (0x42) would come before a (0x61) and B.PAK
  // would be searched first.
  EXPECT_EQ(TheResourcePaks.archives[0], folder / "graphics/a.pak");
  EXPECT_EQ(TheResourcePaks.archives[1], folder / "graphics/B.PAK");
  // Keys are lower-cased paths, and the value keeps the spelling stored in the archive.
  EXPECT_EQ(TheResourcePaks.index.at("scripts/interface/cursors.txt"), "Scripts/Interface/Cursors.txt");
  // Both archives give the same key; b is indexed after a, so its spelling replaces the earlier
  // one.
  EXPECT_EQ(TheResourcePaks.index.at("shared/name.txt"), "shared/NAME.txt") << "the last archive's spelling";
  EXPECT_EQ(TheResourcePaks.index.count("extra/only.txt"), 1u);
  const size_t entries = TheResourcePaks.index.size();
  InitResourcePaks((folder / "graphics").c_str());  // an absolute root
  EXPECT_EQ(TheResourcePaks.index.size(), entries) << "rebuilt, not added to";
  // The folder on disk is in lower case, so the root itself has to be found without regard to
  // case.
  InitResourcePaks("GRAPHICS");
  EXPECT_EQ(TheResourcePaks.index.size(), entries);
  InitResourcePaks("nowhere");
  EXPECT_TRUE(TheResourcePaks.index.empty());
}

TEST_F(ResourceTest, EveryModeFindsWhatItShould) {
  InitResourcePaks("graphics");
  archive_test::WriteFile(folder / "scripts/playlist.txt", "loose playlist");
  archive_test::WriteFile(folder / "empty.txt", "");
  archive_test::WriteFile(folder / "loose-only.txt", "loose only");
  struct Case {
    const char* name;
    int mode;
    const char* text;
    const char* fileName;
  };
  // The loose and the archived playlist differ in text, so each row shows which side was used. The
  // two "first" modes fall back to the other side, as loose-only.txt shows under
  // kResourceArchivesFirst; the two "only" modes do not.
  const Case cases[] = {
      {"scripts/playlist.txt", kResourceLooseFirst, "loose playlist", "scripts/playlist.txt"},
      {"scripts/playlist.txt", kResourceArchivesOnly, "archive playlist", "scripts/playlist.txt"},
      {"scripts/playlist.txt", kResourceArchivesFirst, "archive playlist", "scripts/playlist.txt"},
      {"scripts/playlist.txt", kResourceLooseOnly, "loose playlist", "scripts/playlist.txt"},
      {"same.txt", kResourceLooseFirst, "from a", "same.txt"},
      {"same.txt", kResourceLooseOnly, "", "<none>"},
      {"loose-only.txt", kResourceArchivesFirst, "loose only", "loose-only.txt"},
      {"loose-only.txt", kResourceArchivesOnly, "", "<none>"},
      {"nowhere.txt", kResourceLooseFirst, "", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(c.mode));
    // The cache ignores the mode. Without this call the second row would get "loose playlist" left
    // by the first instead of the archive's text.
    CloseAllResources();
    MemFile* file = OpenResource(c.name, c.mode);
    // A resource that is not found still gives a MemFile, one without name or data, and not a null
    // pointer.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Text(file), c.text);
    EXPECT_EQ(NameOf(file), c.fileName);
  }
}

TEST_F(ResourceTest, AnEmptyLooseFileGivesWayToTheArchive) {
  InitResourcePaks("graphics");
  archive_test::WriteFile(folder / "scripts/playlist.txt", "");
  // A loose file of zero bytes counts as not found, so the search goes on to the archives even in
  // this mode.
  EXPECT_EQ(Text(OpenResource("scripts/playlist.txt", kResourceLooseFirst)), "archive playlist");
}

TEST_F(ResourceTest, TheCacheKeepsOneFilePerSpellingUntilClosed) {
  InitResourcePaks("graphics");
  archive_test::WriteFile(folder / "scripts/playlist.txt", "first");
  MemFile* first = OpenResource("scripts/playlist.txt", kResourceLooseFirst);
  // Read afresh, this mode would give "archive playlist"; the same pointer proves that the cache
  // answered.
  EXPECT_EQ(OpenResource("scripts/playlist.txt", kResourceArchivesOnly), first) << "cached whatever the mode";
  archive_test::WriteFile(folder / "scripts/playlist.txt", "second");
  // The change on disk stays unseen until the name is closed.
  EXPECT_EQ(Text(OpenResource("scripts/playlist.txt", kResourceLooseFirst)), "first");
  CloseResource("scripts/playlist.txt");
  EXPECT_EQ(TheResourcePaks.cache.count("scripts/playlist.txt"), 0u);
  EXPECT_EQ(Text(OpenResource("scripts/playlist.txt", kResourceLooseFirst)), "second");
  // Closing a name that is not in the cache has to be harmless.
  CloseResource("never opened");

  MemFile* lower = OpenResource("scripts/interface/cursors.txt", kResourceLooseFirst);
  MemFile* upper = OpenResource("SCRIPTS/INTERFACE/CURSORS.TXT", kResourceLooseFirst);
  // The cache is keyed by the name as asked for, so two spellings of one entry get a MemFile each.
  EXPECT_NE(lower, upper);
  EXPECT_EQ(Text(lower), "cursor table");
  EXPECT_EQ(Text(upper), "cursor table");
  EXPECT_EQ(NameOf(upper), "Scripts/Interface/Cursors.txt") << "an archive file carries the stored spelling";
  // The reopened playlist and the two spellings of the cursor table make three.
  EXPECT_EQ(TheResourcePaks.cache.size(), 3u);
  CloseAllResources();
  EXPECT_TRUE(TheResourcePaks.cache.empty());
}

TEST_F(ResourceTest, TheFirstArchiveThatHoldsAnEntryWins) {
  InitResourcePaks("graphics");
  EXPECT_EQ(Text(OpenResource("same.txt", kResourceArchivesOnly)), "from a");
  EXPECT_EQ(Text(OpenResource("EXTRA/only.txt", kResourceArchivesOnly)), "only in b");
  MemFile* shared = OpenResource("shared/name.txt", kResourceArchivesOnly);
  EXPECT_EQ(Text(shared), "spelled in a") << "entry names compare without regard to case";
  // Contents and name come from different places: the archives are searched in order, so a
  // supplies the bytes, while the index holds the spelling of b, which was indexed last.
  EXPECT_EQ(NameOf(shared), "shared/NAME.txt");
}

TEST_F(ResourceTest, EmptyEntriesAndLongNames) {
  InitResourcePaks("graphics");
  MemFile* empty = OpenResource("empty.txt", kResourceArchivesOnly);
  EXPECT_EQ(empty->size, 0u);
  // An entry of zero bytes has no buffer, so callers must go by size before they touch data.
  EXPECT_EQ(empty->data, nullptr);
  // The name is 304 characters long and asked for in upper case, so it has to pass through case
  // folding and lookup without being cut.
  EXPECT_EQ(Text(OpenResource((std::string(300, 'N') + ".TXT").c_str(), kResourceLooseFirst)), "a long name");
}

TEST_F(ResourceTest, EncryptedEntriesOpenWithTheConfiguredPassword) {
  // Capturing starts before the first indexing, so the checks for leaked passwords below cover
  // both passwords.
  LogCapture log;
  InitResourcePaks("graphics");
  EXPECT_EQ(TheResourcePaks.password, kDefaultArchivePassword);
  EXPECT_EQ(Text(OpenResource("locked.txt", kResourceLooseFirst)), "opened with the default password");

  ZipWriter other("marsh harrier");
  other.AddFile("other.txt", "opened with the setting", true);
  Write(other, "graphics/d.pak");
  archive_test::WriteFile(folder / "system.cfg", "[System32]\r\narchive_password=marsh harrier\r\n");
  CloseAllResources();
  // The password is taken from system.cfg while indexing, so the changed setting, like the new
  // archive, counts only after this call.
  InitResourcePaks("graphics");
  EXPECT_EQ(TheResourcePaks.password, "marsh harrier");
  EXPECT_EQ(Text(OpenResource("other.txt", kResourceLooseFirst)), "opened with the setting");
  // One password serves all the archives: with the setting changed, the entry locked with the
  // default one no longer opens.
  EXPECT_EQ(Text(OpenResource("locked.txt", kResourceLooseFirst)), "") << "the wrong password opens nothing";
  EXPECT_FALSE(log.Has("marsh harrier"));
  EXPECT_FALSE(log.Has(kDefaultArchivePassword));

  char buffer[5];
  // Five bytes hold four characters and the terminator, so "marsh harrier" is cut to "mars". The
  // result 0 says that a password was supplied.
  EXPECT_EQ(SupplyPassword(buffer, sizeof buffer, "", "other.txt"), 0);
  EXPECT_STREQ(buffer, "mars") << "at most the buffer, with its terminator";
}

TEST_F(ResourceTest, ListResourcesGivesAFolderAndEverythingBelowIt) {
  InitResourcePaks("graphics");
  // The one element put in beforehand must be gone afterwards: a listing with a prefix replaces
  // the contents of the list.
  std::vector<ResourceEntry> list(1);
  ASSERT_TRUE(ListResources("BITMAPS/", list));
  std::vector<std::string> names;
  for (const ResourceEntry& e : list) names.push_back(e.name);
  const std::vector<std::string> expected = {"bitmaps/",           "bitmaps/common/", "bitmaps/common/splash.bmp",
                                             "bitmaps/common/wait.bmp", "bitmaps/menu/", "bitmaps/menu/back.bmp",
                                             "bitmaps/readme"};
  EXPECT_EQ(names, expected);
  EXPECT_TRUE(list[0].folder);
  // Folder entries have neither base nor extension; for files the extension includes its dot.
  EXPECT_EQ(list[0].base, "");
  EXPECT_EQ(list[0].extension, "");
  EXPECT_FALSE(list[2].folder);
  EXPECT_EQ(list[2].base, "splash");
  EXPECT_EQ(list[2].extension, ".bmp");
  EXPECT_EQ(list[6].base, "readme");
  EXPECT_EQ(list[6].extension, "");

  ASSERT_TRUE(ListResources("bitmaps/menu/", list));
  EXPECT_EQ(list.size(), 2u);
  // The prefix has to be an entry itself. "bitmaps/com" is the start of "bitmaps/common/" as text,
  // yet it names nothing, and the failed call also empties the list.
  EXPECT_FALSE(ListResources("bitmaps/com", list)) << "a prefix that is no entry lists nothing";
  EXPECT_TRUE(list.empty());
  // Folder entries end with a slash, so the name without it matches none.
  EXPECT_FALSE(ListResources("bitmaps", list));
  EXPECT_FALSE(ListResources("extra/", list)) << "b.pak has no folder entry for extra/";

  // Unlike a real prefix, the empty one keeps what is in the list: the two elements stay at 0 and
  // 1, and the index follows from 2 in its own order.
  std::vector<ResourceEntry> all(2);
  ASSERT_TRUE(ListResources("", all));
  EXPECT_EQ(all.size(), 2 + TheResourcePaks.index.size()) << "an empty prefix appends every entry";
  EXPECT_EQ(all[2].name, TheResourcePaks.index.begin()->first);
}

TEST_F(ResourceTest, LooseFilesAreResolvedUnderTheGameFolderOnly) {
  archive_test::WriteFile(folder / "outside.txt", "outside");
  std::filesystem::create_directories(folder / "game");
  // The game folder moves one level down, so outside.txt really exists at ../outside.txt and a
  // lookup that followed the path would find it. The archives now lie outside too, hence the
  // absolute root below.
  platform::SetGameFolder(folder / "game");
  InitResourcePaks((folder / "graphics").c_str());
  for (const char* name : {"../outside.txt", "..\\outside.txt", "/etc/hostname", "C:\\outside.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(OpenResource(name, kResourceLooseFirst)->size, 0u);
  }
  archive_test::WriteFile(folder / "game/Scripts/Loose.txt", "resolved");
  // Backslashes and different case still resolve to Scripts/Loose.txt, as long as the path stays
  // within the game folder.
  EXPECT_EQ(Text(OpenResource("scripts\\loose.TXT", kResourceLooseOnly)), "resolved");
}

// Sets the unpacked size of every local and central header of a one-entry archive.
void PatchUnpackedSize(std::string& zip, uint32_t size) {
  // The unpacked size lies 22 bytes into a local header and 24 into a central one. Stepping on by
  // 4 passes the signature just found; otherwise find would return the same place forever. memcpy
  // writes the host's byte order, so this needs a little-endian machine, as ZIP fields are.
  for (size_t at = 0; (at = zip.find("PK\x03\x04", at)) != std::string::npos; at += 4) std::memcpy(&zip[at + 22], &size, 4);
  for (size_t at = 0; (at = zip.find("PK\x01\x02", at)) != std::string::npos; at += 4) std::memcpy(&zip[at + 24], &size, 4);
}

TEST_F(ResourceTest, OversizedAndLyingEntriesAreRefused) {
  ZipWriter bomb;
  // One byte over the cap: 67108864 + 1. Zeros pack very small, so the archive on disk stays
  // little.
  bomb.AddFile("bomb.bmp", std::string(kZipMaxEntryBytes + 1, '\0'));
  // The leading 0 sorts this archive and the next before a.pak, so their entries are met first.
  Write(bomb, "graphics/0bomb.pak");
  ZipWriter liar;
  liar.AddFile("same.txt", archive_test::TextBytes(4000));
  Write(liar, "graphics/0liar.pak");
  std::string bytes = archive_test::ReadFile(folder / "graphics/0liar.pak");
  // The headers now claim 100 bytes for data that unpacks to 4000.
  PatchUnpackedSize(bytes, 100);
  archive_test::WriteFile(folder / "graphics/0liar.pak", bytes);

  LogCapture log;
  InitResourcePaks("graphics");
  ASSERT_EQ(TheResourcePaks.archives[0], folder / "graphics/0bomb.pak");
  EXPECT_EQ(OpenResource("bomb.bmp", kResourceArchivesOnly)->size, 0u);
  EXPECT_TRUE(log.Has("ExtractToMemory(): [" + (folder / "graphics/0bomb.pak") + "] entry larger than 67108864 bytes refused\n"))
      << log.All();
  // A refused entry does not end the search: the next archive that holds the name serves it.
  EXPECT_EQ(Text(OpenResource("same.txt", kResourceArchivesOnly)), "from a") << "the lying entry is passed over";
}

// The lines of the log that name a path.
std::vector<std::string> LinesNaming(const std::string& path) {
  std::vector<std::string> lines;
  for (const std::string& line : LogCapture::Lines())
    if (line.find(path) != std::string::npos) lines.push_back(line);
  return lines;
}

// The interface archive damaged as it is found on players' disks: the
// interface's tables and pictures in it are missing, and the log names the
// archive once, with the reason, however often its entries are asked for.
TEST_F(ResourceTest, ADamagedArchiveIsNamedInTheLogOnceWithTheReason) {
  ZipWriter zip;
  zip.AddFolder("Scripts/Interface/");
  zip.AddFile("Scripts/Interface/SelectionMenu.txt", archive_test::TextBytes(3000));
  zip.AddStoredFile("bitmaps/menu/main.bmp", archive_test::NoiseBytes(5000));
  Write(zip, "graphics/interface.pak");
  const std::string path = folder / "graphics/interface.pak";
  const std::string whole = archive_test::ReadFile(path);
  // The first central header marks where the directory begins; everything before it is local
  // headers and data.
  const size_t directory = whole.find("PK\x01\x02");
  ASSERT_NE(directory, std::string::npos);
  // The picture is stored uncompressed, so its first 64 bytes can be found in the archive as they
  // are.
  const size_t picture = whole.find(archive_test::NoiseBytes(5000).substr(0, 64));
  ASSERT_NE(picture, std::string::npos);
  struct Case {
    const char* damage;
    std::string bytes;
    std::string line;
  };
  std::string directoryDamaged = whole, pictureDamaged = whole;
  // XOR with a value other than zero changes every byte it touches. Starting at the directory, it
  // destroys the first signature: P, 0x50, becomes 0x0A.
  for (size_t i = directory; i < directory + 40; ++i) directoryDamaged[i] ^= 0x5A;
  // Starting 100 bytes into the picture leaves the headers whole, so the archive still opens and
  // only the checksum fails on reading.
  for (size_t i = picture + 100; i < picture + 140; ++i) pictureDamaged[i] ^= 0x5A;
  // The first three rows fail while indexing and the last on extraction, so the reason comes from
  // a different function. Cutting 30 bytes is enough to remove the end record, which takes 22
  // bytes without a comment.
  const Case cases[] = {
      {"cut short by 30 bytes", whole.substr(0, whole.size() - 30),
       "InitResourcePaks(): cannot open [" + path + "]: Not a zip archive; nothing in it is found\n"},
      {"cut to half", whole.substr(0, whole.size() / 2),
       "InitResourcePaks(): cannot open [" + path + "]: Not a zip archive; nothing in it is found\n"},
      {"its central directory damaged", directoryDamaged,
       "InitResourcePaks(): cannot open [" + path + "]: Not a zip archive; nothing in it is found\n"},
      {"a picture's bytes damaged", pictureDamaged,
       "ExtractToMemory(): [" + path + "] bitmaps/menu/main.bmp cannot be read: CRC error; later failures of this "
       "archive are not logged\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    archive_test::WriteFile(path, c.bytes);
    CloseAllResources();
    LogCapture log;
    // Indexing happens inside the capture, since the lines about archives that cannot be opened
    // are written here.
    InitResourcePaks("graphics");
    for (int i = 0; i < 3; ++i) {
      // Emptying the cache makes each of the three rounds go to the archives again; otherwise only
      // the first would, and a repeated log line could not show up.
      CloseAllResources();
      const MemFile* picture = OpenResource("bitmaps/menu/main.bmp", kResourceLooseFirst);
      EXPECT_EQ(picture->size, 0u);
      EXPECT_EQ(picture->data, nullptr) << "a missing picture stays null";
    }
    // Exactly one line is allowed. Filtering by path keeps messages about the other archives out
    // of the count.
    EXPECT_EQ(LinesNaming(path), (std::vector<std::string>{c.line})) << log.All();
    EXPECT_EQ(Text(OpenResource("same.txt", kResourceArchivesOnly)), "from a") << "the other archives serve";
  }
}

}  // namespace
