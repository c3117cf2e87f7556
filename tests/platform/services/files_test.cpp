/*
 * Fills a temporary root with files, resolves data names against it and compares the result with
 * the path on disk: backslashes count as slashes, letter case follows what is on disk, and a name
 * that would leave the root gives no path.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/files.h"
#include "temp_folder.h"

namespace {

TEST(Resolver, DataNamesResolveUnderTheirRoot) {
  TempFolder root("resolver");
  root.Write("Scripts/Interface/Cursors.txt", "x");
  root.Write("maps/1805_1.map", "x");
  root.Write("sound/Enemys.WAV", "x");
  const std::string r = root.str();
  struct Case {
    const char* name;
    // No value means the name is refused: it is absolute, has a drive letter or climbs out of the
    // root. "maps/../../etc/passwd" enters one folder but goes up two.
    std::optional<std::string> expected;
  } cases[] = {
      {"scripts\\interface\\cursors.txt", r + "/Scripts/Interface/Cursors.txt"},
      {".\\sound\\enemys.wav", r + "/sound/Enemys.WAV"},
      {"MAPS/1805_1.MAP", r + "/maps/1805_1.map"},
      {"maps//1805_1.map", r + "/maps/1805_1.map"},
      {"Save\\new.plr", r + "/Save/new.plr"},  // not there yet: keeps the given case
      {"", r},
      {"..\\outside.txt", std::nullopt},
      {"maps/../../etc/passwd", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"\\windows\\system32", std::nullopt},
      {"C:\\game\\system.cfg", std::nullopt},
      {"c:system.cfg", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ResolvePath(r, c.name), c.expected) << c.name;
}

TEST(Resolver, CyrillicNamesMatchWithoutRegardToCase) {
  TempFolder root("resolver-cyr");
  const std::string onDisk = reinterpret_cast<const char*>(u8"Save/Иван.plr");  // file names are UTF-8
  root.Write(onDisk, "x");
  // The data name is code page 1251 (the source is compiled to it) and in upper case.
  EXPECT_EQ(platform::ResolvePath(root.str(), "save\\ИВАН.PLR"), root.str() + "/" + onDisk);
}

// Needs a file system that tells case apart, or the second Write would overwrite the first file.
TEST(Resolver, AnExactMatchWinsOverAnotherCase) {
  TempFolder root("resolver-exact");
  root.Write("a.txt", "lower");
  root.Write("A.txt", "upper");
  // Both files match when case is ignored, so the exact spelling has to decide.
  EXPECT_EQ(platform::ResolvePath(root.str(), "A.txt"), root.str() + "/A.txt");
  EXPECT_EQ(platform::ResolvePath(root.str(), "a.txt"), root.str() + "/a.txt");
}

}  // namespace
