// Where payload entries go under the game folder, and which are refused.
#include <gtest/gtest.h>

#include <optional>

#include "PatcherFixture.h"
#include "patcher/EntryPaths.h"

namespace {

using namespace patcher;
using namespace patcher_test;

// Tests the two checks that keep a payload inside the game folder. ResolveEntryPath turns one
// entry name into a full path or refuses it, and PayloadEntriesAllowed gives a single answer for a
// whole list of entries. The fixture supplies what the names run into: a real folder "maps", and
// two links, one to a folder and one to a file, that lead to a second temporary folder.
class EntryPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(game_ / "maps");
    fs::create_directory(outside_ / "elsewhere");
    fs::create_directory_symlink(outside_ / "elsewhere", game_ / "Linked");
    Put(outside_ / "target.txt", "outside");
    fs::create_symlink(outside_ / "target.txt", game_ / "render.so");
  }
  TempFolder game_, outside_;
};

TEST_F(EntryPathsTest, NamesAreKeptUnderTheFolderOrRefused) {
  struct Case {
    std::string name;
    std::optional<std::string> expected;  // relative to the game folder
  } cases[] = {
      {"a/b", "a/b"},
      {"ostrel", "ostrel"},
      {"Maps/x.so", "maps/x.so"},  // an existing folder in another case
      {"MAPS\\y.so", "maps/y.so"},  // backslashes separate too
      {"Maps/", "maps"},
      {"new/Folder/", "new/Folder"},
      {"./data/a.pak", "data/a.pak"},
      {"../x", std::nullopt},
      {"a/../../x", std::nullopt},
      {"a/../b", std::nullopt},  // any ".." component
      {"/etc/x", std::nullopt},
      {"\\etc\\x", std::nullopt},
      {"C:x", std::nullopt},
      {"c:/x", std::nullopt},
      {"a\\..\\x", std::nullopt},
      {"", std::nullopt},
      {"./", std::nullopt},  // the folder itself
      {"Linked/x", std::nullopt},     // through a link to another folder
      {"linked/", std::nullopt},
      {"render.so", std::nullopt},    // a link itself
  };
  for (const Case& c : cases) {
    // An accepted name comes back joined to the game folder: "MAPS\\y.so" is split at the
    // backslash, matches the existing "maps" and gives "maps/y.so" under it. "new/Folder/" matches
    // nothing, so it keeps its spelling and loses just the final slash.
    const std::optional<std::string> got = ResolveEntryPath(game_.path(), c.name);
    if (c.expected)
      EXPECT_EQ(got, std::optional<std::string>(game_ / *c.expected)) << "\"" << c.name << "\"";
    else
      EXPECT_EQ(got, std::nullopt) << "\"" << c.name << "\"";
  }
}

TEST_F(EntryPathsTest, OneBadEntryRefusesTheWholePayload) {
  auto entry = [](std::string name, uint64_t size = 10, bool plain = true) {
    ArchiveEntry e;
    e.name = std::move(name);
    // Testing for an empty name first matters, as back() on an empty string is undefined and one
    // case below passes "".
    e.folder = !e.name.empty() && e.name.back() == '/';
    e.size = size;
    e.plain = plain;
    return e;
  };
  // "ostrel" has exactly the largest size allowed; the bad case further down is one byte above it.
  const std::vector<ArchiveEntry> good = {entry("maps/"), entry("maps/1805_2.so"), entry("ostrel", kMaxEntryBytes)};
  EXPECT_TRUE(PayloadEntriesAllowed(game_.path(), good));
  struct Case {
    const char* what;
    ArchiveEntry bad;
  } cases[] = {
      {"a name leaving the folder", entry("../ostrel")},
      {"an empty name", entry("")},
      {"a link entry", entry("maps/link.so", 10, false)},
      {"an entry above the size limit", entry("render.so.new", kMaxEntryBytes + 1)},
  };
  for (const Case& c : cases) {
    std::vector<ArchiveEntry> payload = good;
    // The bad entry goes between good ones, so a check of just the first or last entry would miss
    // it.
    payload.insert(payload.begin() + 1, c.bad);
    EXPECT_FALSE(PayloadEntriesAllowed(game_.path(), payload)) << c.what;
  }
}

}  // namespace
