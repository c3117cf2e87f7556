// Folder listings of the installation worker.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "PatcherFixture.h"
#include "patcher/FileList.h"
#include "platform/cp1251.h"

namespace {

using namespace patcher;
using namespace patcher_test;

// Scans temporary folders with FileList and checks which entries it lists and how it describes
// them. Find looks an entry up by its listed, lower-case name and returns null when there is none,
// so the tests assert the pointer before they use it. Besides the name, an entry carries its base,
// extension, attributes and the spelling on disk. The last test reuses one list to show that a
// scan without matches also clears it.
const FileListEntry* Find(const FileList& list, const std::string& name) {
  for (const FileListEntry& e : list.Entries())
    if (e.name == name) return &e;
  return nullptr;
}

TEST(FileList, AnEmptyFolderStillListsItsTwoFolderEntries) {
  TempFolder folder;
  FileList list;
  ASSERT_TRUE(list.Scan(folder.path() + "/*.*"));
  ASSERT_EQ(list.Count(), 2u);
  for (const char* name : {".", ".."}) {
    const FileListEntry* e = Find(list, name);
    ASSERT_NE(e, nullptr) << name;
    // Compared for equality, so no hidden flag may appear although both names begin with a dot.
    EXPECT_EQ(e->attributes, kAttributeFolder) << name;
  }
}

TEST(FileList, EveryKindOfEntryGetsItsNameSplitAndItsAttributes) {
  TempFolder folder;
  fs::create_directory(folder / "Data.Backup");
  Put(folder / "ReadMe.TXT", "text");
  Put(folder / "ostrel", "program");
  Put(folder / ".hidden", "");
  Put(folder / "locked.cfg", "x");
  // Without write permission the file is expected to carry the read-only attribute besides the
  // archive one.
  chmod((folder / "locked.cfg").c_str(), 0444);
  fs::create_directory(folder / "Target");
  fs::create_directory_symlink(folder / "Target", folder / "Rsm");
  fs::create_symlink(folder / "ostrel", folder / "Alias.so");
  // The literal holds CP1251 bytes while the file's name on disk is UTF-8. The listing has to give
  // both: the lowered CP1251 text as its name and the UTF-8 spelling as diskName.
  const std::string cyrillic = platform::Cp1251ToUtf8("Карта.MAP");
  Put(folder / cyrillic, "map");

  FileList list;
  // The mask "*.*" also takes names without a dot, such as "ostrel".
  ASSERT_TRUE(list.Scan(folder.path() + "/*.*"));
  EXPECT_EQ(list.Count(), 11u);  // nine entries, "." and ".."
  struct Case {
    std::string name, base, extension;
    uint32_t attributes;
    std::string diskName;
  } cases[] = {
      {"data.backup", "data", ".backup", kAttributeFolder, "Data.Backup"},
      {"readme.txt", "readme", ".txt", kAttributeArchive, "ReadMe.TXT"},
      {"ostrel", "ostrel", "", kAttributeArchive, "ostrel"},
      {".hidden", "", ".hidden", kAttributeArchive | kAttributeHidden, ".hidden"},
      {"locked.cfg", "locked", ".cfg", kAttributeArchive | kAttributeReadOnly, "locked.cfg"},
      // Links are what they are, never the folder or file they point to.
      {"rsm", "rsm", "", kAttributeSystem, "Rsm"},
      {"alias.so", "alias", ".so", kAttributeSystem, "Alias.so"},
      {platform::Cp1251LowerText("Карта.MAP"), platform::Cp1251LowerText("Карта"), ".map", kAttributeArchive,
       cyrillic},
  };
  for (const Case& c : cases) {
    const FileListEntry* e = Find(list, c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->base, c.base) << c.name;
    // The extension keeps its dot, so base and extension together give the name again; ".hidden"
    // has an empty base and is all extension.
    EXPECT_EQ(e->extension, c.extension) << c.name;
    EXPECT_EQ(e->attributes, c.attributes) << c.name;
    EXPECT_EQ(e->diskName, c.diskName) << c.name;
  }
}

TEST(FileList, OtherMasksMatchWithoutRegardToCase) {
  TempFolder folder;
  Put(folder / "System.CFG", "");
  Put(folder / "user.cfg", "");
  Put(folder / "readme.txt", "");
  FileList list;
  ASSERT_TRUE(list.Scan(folder.path() + "/*.cfg"));
  std::vector<std::string> names;
  for (const FileListEntry& e : list.Entries()) names.push_back(e.name);
  // Sorted first, so the test does not depend on the order in which the folder is read.
  std::sort(names.begin(), names.end());
  // "System.CFG" matches "*.cfg" and is listed in lower case; "." and ".." do not match this mask.
  EXPECT_EQ(names, (std::vector<std::string>{"system.cfg", "user.cfg"}));
}

TEST(FileList, NothingMatchingLeavesTheListEmpty) {
  TempFolder folder;
  Put(folder / "a.txt", "");
  FileList list;
  // Fills the list with ".", ".." and "a.txt", so the first failing scan below has entries to
  // clear.
  ASSERT_TRUE(list.Scan(folder.path() + "/*.*"));
  struct Case {
    const char* what;
    std::string pattern;
  } cases[] = {
      {"a mask matching nothing", folder.path() + "/*.pak"},
      {"a folder that does not exist", folder.path() + "/missing/*.*"},
      {"a file instead of a folder", folder.path() + "/a.txt/*.*"},
      {"an empty mask", folder.path() + "/"},
  };
  for (const Case& c : cases) {
    // A missing folder, a file used as a folder and an empty mask end the same way as a mask
    // without matches: false and an empty list.
    EXPECT_FALSE(list.Scan(c.pattern)) << c.what;
    EXPECT_EQ(list.Count(), 0u) << c.what;
  }
}

}  // namespace
