#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/profile.h"
#include "temp_folder.h"

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::GameFolder();
    platform::SetGameFolder(folder_.str());
  }
  void TearDown() override { platform::SetGameFolder(previous_); }
  std::string Contents() {
    std::ifstream in(folder_.path() / "system.cfg", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TempFolder folder_{"profile"};
  std::string previous_;
};

const char kCfg[] = ".\\system.cfg";

TEST_F(ProfileTest, AMissingFileGivesTheDefaults) {
  EXPECT_EQ(platform::GetProfileInt("System32", "setup flag", -666, kCfg), -666);
  EXPECT_EQ(platform::GetProfileString("System32", "load_dll", "<not specified>", kCfg), "<not specified>");
}

TEST_F(ProfileTest, SectionsAndKeysMatchWithoutCaseAndKeepBlanks) {
  folder_.Write("system.cfg",
                "; comment\r\n[System32]\r\ndefpak = data\\common.pak;;data\\1805.pak \r\nsetup flag=1\r\n"
                "load_dll=\"render.so\"\r\n\r\n[GAME]\r\ngamespeed=50\r\n");
  EXPECT_EQ(platform::GetProfileString("system32", "DEFPAK", "", kCfg), "data\\common.pak;;data\\1805.pak");
  EXPECT_EQ(platform::GetProfileInt("SYSTEM32", "Setup Flag", -666, kCfg), 1);
  EXPECT_EQ(platform::GetProfileString("System32", "load_dll", "", kCfg), "render.so");
  EXPECT_EQ(platform::GetProfileInt("GAME", "detail", 100, kCfg), 100);
  EXPECT_EQ(platform::GetProfileInt("Missing", "gamespeed", 7, kCfg), 7);
  char small[5];
  EXPECT_EQ(platform::GetProfileString("System32", "load_dll", "", small, sizeof small, kCfg), 4u);
  EXPECT_STREQ(small, "rend");
}

TEST_F(ProfileTest, IntegersAreReadAsTheSystemReadsThem) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"42", 42}, {"  -17", -17}, {"+8", 8}, {"0x1F", 31}, {"12abc", 12}, {"abc", 0}, {"", 5}};
  for (const Case& c : cases) {
    folder_.Write("system.cfg", std::string("[S]\nk=") + c.text + "\n");
    EXPECT_EQ(platform::GetProfileInt("S", "k", 5, kCfg), c.expected) << c.text;
  }
}

TEST_F(ProfileTest, WritingKeepsEveryOtherLine) {
  folder_.Write("system.cfg", "; keep me\r\n[GAME]\r\nshadows=1\r\n; and me\r\n[SOUND]\r\nsound=1\r\n");
  ASSERT_TRUE(platform::WriteProfileString("GAME", "shadows", "0", kCfg));
  ASSERT_TRUE(platform::WriteProfileString("game", "particles", "1", kCfg));
  ASSERT_TRUE(platform::WriteProfileString("NEW", "setup flag", "3", kCfg));
  EXPECT_EQ(Contents(),
            "; keep me\r\n[GAME]\r\nshadows=0\r\nparticles=1\r\n; and me\r\n[SOUND]\r\nsound=1\r\n\r\n[NEW]\r\n"
            "setup flag=3\r\n");
  ASSERT_TRUE(platform::WriteProfileString("GAME", "shadows", nullptr, kCfg));
  ASSERT_TRUE(platform::WriteProfileString("SOUND", nullptr, nullptr, kCfg));
  // A removed section takes its lines up to the next header with it.
  EXPECT_EQ(Contents(), "; keep me\r\n[GAME]\r\nparticles=1\r\n; and me\r\n[NEW]\r\nsetup flag=3\r\n");
  EXPECT_EQ(platform::GetProfileInt("NEW", "setup flag", -666, kCfg), 3);
}

TEST_F(ProfileTest, AMissingFileIsCreatedOnWrite) {
  ASSERT_TRUE(platform::WriteProfileString("GAME", "cdvolume", "8744", kCfg));
  EXPECT_EQ(platform::GetProfileInt("GAME", "cdvolume", 0, kCfg), 8744);
}

TEST_F(ProfileTest, OnlyTheFirstSectionOfANameIsLookedIn) {
  struct Case {
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"[A]\nk=1\n[a]\nk=2\nj=3\n", "A", "k", "1"},
      {"[A]\nk=1\n[a]\nk=2\nj=3\n", "A", "j", "none"},  // the second [a] is never reached
      {"k=0\n[A]\nk=1\n", "A", "k", "1"},                 // a key before every header is in no section
      {"[A]\n;k=1\n k = 2 \n", "A", "k", "2"},           // a comment is no key
      {"[A\nk=1\n", "A", "k", "1"},                        // a header without its bracket still names A
      {"[A]\r\n[B]\r\nk='4'", "B", "k", "4"},             // the last line without its line feed counts
      {"[A]\n[k=1]\nk=2\n", "A", "k", "none"},             // a line opening with a bracket is a header
  };
  for (const Case& c : cases) {
    folder_.Write("system.cfg", c.file);
    EXPECT_EQ(platform::GetProfileString(c.section, c.key, "none", kCfg), c.expected) << c.file;
  }
}

// A key is looked for in one pass over the file: every lookup of a section
// of a hundred thousand lines once went over the rest of the section again
// for each of its lines.
TEST_F(ProfileTest, ALongSectionIsReadInOnePass) {
  constexpr int kLines = 100000;
  std::string text = "[GAME]\n";
  for (int i = 0; i < kLines; ++i) text += "key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  folder_.Write("system.cfg", text);
  const std::clock_t start = std::clock();
  EXPECT_EQ(platform::GetProfileInt("GAME", "key99999", -1, kCfg), 99999);
  EXPECT_EQ(platform::GetProfileInt("GAME", "missing", -1, kCfg), -1);
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  EXPECT_LT(seconds, 2.0) << "two lookups took " << seconds << " s of processor time";
}

}  // namespace
