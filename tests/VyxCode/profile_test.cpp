// The player profile: the career file Save/<name>.plr (22 records of 116
// bytes) and the name in the per-user registry, in a game folder of their
// own. The selection menu's areas are answered by a stand-in of the
// interface's dispatcher.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <vector>

#include "VyxCode/PlayerProfile.h"
#include "VyxCode/VyxInterface/InterfaceCommands.h"
#include "core/services/RegistryKey.h"
#include "core/window/MainWindow.h"
#include "tests/support/GameFolder.h"

namespace {

using Stats = std::array<int32_t, kRecordStats>;

// Areas of the selection menu: the (year, mission) of each area's buttons.
std::vector<std::vector<std::pair<int32_t, int32_t>>> gAreas;

// Answers from gAreas what the profile asks to turn a won mission into an area. The indices are
// cast to size_t first, so a negative one becomes huge and fails the same bounds test as one past
// the end; both give 0. Another target or code gives kNotHandled.
int32_t SelectionMenu(int32_t target, int32_t code, intptr_t a, intptr_t b) {
  if (target != kTargetSelectionMenu) return kNotHandled;
  const auto area = static_cast<size_t>(a), button = static_cast<size_t>(b);
  const bool exists = area < gAreas.size() && button < gAreas[area].size();
  switch (code) {
    case kSelectionAreaCount: return static_cast<int32_t>(gAreas.size());
    case kAreaMissionCount: return area < gAreas.size() ? static_cast<int32_t>(gAreas[area].size()) : 0;
    case kAreaMissionYear: return exists ? gAreas[area][button].first : 0;
    case kAreaMissionNumber: return exists ? gAreas[area][button].second : 0;
    default: return kNotHandled;
  }
}

// Equal values in all places make the sum grow with the value, so a case can name a "greater sum"
// by one number.
Stats Filled(int32_t value) {
  Stats s;
  s.fill(value);
  return s;
}

// Gives each test a folder, a registry place and a small campaign of three areas. A PlayerProfile
// loads its name and career when it is constructed, so a test stores names and files before making
// one.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the first registry access of the test, so that the stored player name
    // lands under the test's folder and not in the user's own configuration.
    setenv("XDG_CONFIG_HOME", (game_ / "config").c_str(), 1);
    // Area 0 holds two missions, area 1 holds 1812_1 and area 2 ends the campaign with 1813_7. A
    // win of 1805_3 is found in area 0 and so makes nextArea 1.
    gAreas = {{{1805, 2}, {1805, 3}}, {{1812, 1}}, {{1813, 7}}};
    TheMainWindowHooks.interfaceCommand = SelectionMenu;
  }
  void TearDown() override {
    // The hook is global and outlives the fixture, so it is put back before the next test.
    TheMainWindowHooks.interfaceCommand = nullptr;
    unsetenv("XDG_CONFIG_HOME");
  }

  // Writes exactly the bytes given: "Ivan" is stored as 4 bytes with no terminating zero, which
  // the reader has to supply. A failed ASSERT here leaves this helper but not the test that called
  // it.
  void StoreName(const std::string& bytes) {
    RegistryKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kPlayerKey), platform::kRegSuccess);
    key.SetValue(kPlayerNameValue, REG_SZ, bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  // The two bracketed answers keep a missing key or value apart from a stored empty name. The size
  // goes in as the buffer's capacity and comes back as the stored length, so a terminator stored
  // with the name would show in the result.
  std::string RegistryName() {
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, kPlayerKey) != platform::kRegSuccess) return "(no key)";
    char buffer[64] = {};
    uint32_t type = 0, size = sizeof buffer;
    if (key.QueryValue(kPlayerNameValue, type, buffer, size) != platform::kRegSuccess) return "(no value)";
    return std::string(buffer, size);
  }
  std::string CareerBytes(const std::string& name) { return game_.Read("Save/" + name + ".plr"); }
  bool CareerExists(const std::string& name) {
    return std::filesystem::exists(game_ / ("Save/" + name + ".plr"));
  }

  // As a member it exists before SetUp runs, which takes the configuration path from it.
  test_support::GameFolder game_{"profile"};
};

TEST_F(ProfileTest, WithoutAStoredNameThePlayerIsDefaultWithAnEmptyCareer) {
  PlayerProfile profile;
  EXPECT_STREQ(profile.name, "Default");
  EXPECT_EQ(profile.nextArea, 0);
  EXPECT_EQ(profile.campaignFinished, 0);
  for (const MissionRecord& r : profile.records) EXPECT_EQ(r.used, 0);
  EXPECT_TRUE(std::filesystem::is_directory(game_ / "Save"));
}

TEST_F(ProfileTest, ANameStoredWithoutTerminatorReadsBackAsExactlyItsCharacters) {
  StoreName("Ivan");
  EXPECT_STREQ(PlayerProfile().name, "Ivan");
  StoreName("A twenty-one letters!");  // longer than the name buffer: cannot be read
  EXPECT_STREQ(PlayerProfile().name, "Default");
}

TEST_F(ProfileTest, ARecordedCareerReadsBackUnderTheSameName) {
  StoreName("Pavel");
  {
    // The block ends this profile before the next one is made, so what the second one knows has to
    // come from the file.
    PlayerProfile profile;
    const Stats s = Filled(3);
    profile.RecordMission(s.data(), 1805, 3, 1);
    profile.RecordMission(s.data(), 1812, 1, 0);
  }
  EXPECT_EQ(CareerBytes("Pavel").size(), kCareerFileSize);
  PlayerProfile again;
  // 1805_3 has slot 3 and 1812_1 has slot 8, by the table tested at the end.
  const MissionRecord& won = again.records[MissionSlot(1805, 3)];
  EXPECT_EQ(won.year, 1805);
  EXPECT_EQ(won.mission, 3);
  EXPECT_EQ(won.won, 1);
  EXPECT_EQ(won.used, 1);
  EXPECT_EQ(won.stats[24], 3);
  const MissionRecord& lost = again.records[MissionSlot(1812, 1)];
  EXPECT_EQ(lost.used, 1);
  EXPECT_EQ(lost.won, 0);
  EXPECT_EQ(lost.year, 0);  // a loss writes no year, so it never counts for an area
  EXPECT_EQ(again.nextArea, 1);  // area 0 holds the won 1805_3
}

// The file is 22 x 116 = 2552 bytes and a record cut short is dropped. 174 bytes still give record
// 0; 2551 bytes give 21 records, so slot 21 stays unused; bytes behind the 2552nd are ignored.
TEST_F(ProfileTest, DamagedCareerFilesGiveWhatTheirWholeRecordsHold) {
  MissionRecord records[kMissionSlots] = {};
  records[0].stats[0] = 7;
  records[0].used = 1;
  records[21].used = 1;
  // The first and the last slot are marked, so that reading both back tells how far into the file
  // the profile got.
  const std::string whole = WriteCareer(records);
  struct Case {
    const char* what;
    std::string bytes;
    int32_t firstStat, lastUsed;
  } cases[] = {
      {"empty", "", 0, 0},
      {"one record", whole.substr(0, kMissionRecordSize), 7, 0},
      {"a record and a half", whole.substr(0, kMissionRecordSize * 3 / 2), 7, 0},
      {"all but one byte", whole.substr(0, kCareerFileSize - 1), 7, 0},
      {"whole", whole, 7, 1},
      {"with bytes behind", whole + std::string(300, '\xff'), 7, 1},
  };
  StoreName("Olga");
  for (const Case& c : cases) {
    // Written before the profile is made, as its constructor is what reads the file.
    game_.Write("Save/Olga.plr", c.bytes);
    PlayerProfile profile;
    EXPECT_EQ(profile.records[0].stats[0], c.firstStat) << c.what;
    EXPECT_EQ(profile.records[21].used, c.lastUsed) << c.what;
    EXPECT_EQ(profile.records[1].used, 0) << c.what;
  }
}

// A win replaces a loss whatever the sums, and a loss does not replace a win. Between two results
// of the same kind the greater sum is kept, and an equal one leaves the old record.
TEST_F(ProfileTest, AResultReplacesTheRecordOnlyWhenItIsBetter) {
  struct Case {
    const char* what;
    int32_t firstWon, firstSum, secondWon, secondSum;
    int32_t keptValue, keptWon;  // the record's stats[0] and won afterwards
  } cases[] = {
      {"loss, then a loss with a greater sum", 0, 1, 0, 2, 2, 0},
      {"loss, then a loss with an equal sum", 0, 2, 0, 2, 2, 0},
      {"win, then a loss with any sum", 1, 1, 0, 9, 1, 1},
      {"loss, then a win with a smaller sum", 0, 5, 1, 1, 1, 1},
      {"win, then a win with an equal sum", 1, 4, 1, 4, 4, 1},
      {"win, then a win with a greater sum", 1, 4, 1, 5, 5, 1},
  };
  for (const Case& c : cases) {
    PlayerProfile profile;
    profile.ClearRecords();  // the case before saved its own
    const Stats first = Filled(c.firstSum), second = Filled(c.secondSum);
    profile.RecordMission(first.data(), 1805, 4, c.firstWon);
    // An equal sum keeps the old values: make the two tellable apart.
    Stats marked = second;
    // The cases with an equal sum expect the old record to stay although this value went up, so
    // they hold only while the comparison leaves stats[24] out.
    marked[24] = 99;
    profile.RecordMission(marked.data(), 1805, 4, c.secondWon);
    const MissionRecord& r = profile.records[MissionSlot(1805, 4)];
    EXPECT_EQ(r.stats[0], c.keptValue) << c.what;
    EXPECT_EQ(r.won, c.keptWon) << c.what;
    EXPECT_EQ(r.used, 1) << c.what;
    // The kept value alone cannot tell in an equal case: for 4 then 4 it matches both results.
    // There the outcome has to differ as well, and as both are wins, no 99 is expected.
    const bool replaced = c.keptValue == c.secondSum && (c.firstSum != c.secondSum || c.firstWon != c.secondWon);
    EXPECT_EQ(r.stats[24] == 99, replaced) << c.what;
  }
}

// The second win is no better than the first and its record stays as it was, yet nextArea goes
// from 1 to 2. Load works it out again from the records, where a win in area 0 gives 1.
TEST_F(ProfileTest, EveryWinMovesTheNextAreaOnUntilTheNameIsLoadedAgain) {
  PlayerProfile profile;
  const Stats s = Filled(1);
  profile.RecordMission(s.data(), 1805, 2, 1);
  profile.RecordMission(s.data(), 1805, 2, 1);
  EXPECT_EQ(profile.nextArea, 2);
  profile.Load();
  EXPECT_EQ(profile.nextArea, 1);
}

TEST_F(ProfileTest, WinningTheLastMissionClearsTheCareerAndRaisesTheFlag) {
  PlayerProfile profile;
  const Stats s = Filled(2);
  profile.RecordMission(s.data(), 1805, 2, 1);
  profile.RecordMission(s.data(), 1813, 7, 1);
  // The career is saved as 22 zeroed records; the file is not removed.
  EXPECT_EQ(CareerBytes("Default"), std::string(kCareerFileSize, '\0'));
  EXPECT_EQ(profile.nextArea, 0);
  EXPECT_EQ(profile.campaignFinished, 1);
}

TEST_F(ProfileTest, AMissionWithoutASlotIsNotRecorded) {
  PlayerProfile profile;
  const Stats s = Filled(1);
  profile.RecordMission(s.data(), 1813, 9, 1);  // slot 23
  profile.RecordMission(s.data(), 1805, -1, 1);
  // Both calls report a win, which for a mission with a slot would move nextArea on and write the
  // file.
  EXPECT_EQ(profile.nextArea, 0);
  EXPECT_FALSE(CareerExists("Default"));
}

TEST_F(ProfileTest, ChangingThePlayerSavesTheOldCareerAndLoadsTheNewOne) {
  PlayerProfile profile;
  const Stats s = Filled(1);
  profile.records[5].used = 1;  // in memory only: saved by the change
  profile.SetName("Default");
  EXPECT_FALSE(CareerExists("Default"));  // the same name changes nothing

  profile.SetName("Alexander Vasilyevich Suv");  // 25 characters
  // "Alexander " is 10 characters, and 9 of the next word make 19. The cut name is the one that
  // goes to the registry and into the file name.
  EXPECT_STREQ(profile.name, "Alexander Vasilyevi");
  EXPECT_EQ(RegistryName(), "Alexander Vasilyevi");
  EXPECT_EQ(CareerBytes("Default").size(), kCareerFileSize);
  // The new name has no career file yet, so loading it empties the records that were in memory.
  EXPECT_EQ(profile.records[5].used, 0);
  // A loss is saved too, which is what creates the new player's file.
  profile.RecordMission(s.data(), 1805, 2, 0);
  EXPECT_TRUE(CareerExists("Alexander Vasilyevi"));
}

TEST_F(ProfileTest, AnEmptyNameKeepsTheRecordsAndStopsSavingAndLoading) {
  PlayerProfile profile;
  const Stats s = Filled(1);
  profile.RecordMission(s.data(), 1805, 2, 1);
  profile.SetName("");
  EXPECT_EQ(RegistryName(), "");
  EXPECT_EQ(profile.records[2].won, 1);
  // Without a name there is no file to write or read: Save reports failure, and Load leaves the
  // records alone instead of clearing them.
  EXPECT_FALSE(profile.Save());
  profile.Load();
  EXPECT_EQ(profile.records[2].won, 1);
}

// Such a name would make a path other than a plain file in Save. It gets an empty file name, and
// Save then returns false as it does for an empty player name.
TEST_F(ProfileTest, ANameThatIsNoFileNameHasNoCareerFile) {
  for (const char* name : {"..", ".", "a/b", "..\\x", "c:d"}) {
    EXPECT_EQ(CareerFileName(name), "") << name;
    PlayerProfile profile;
    profile.SetName(name);
    EXPECT_FALSE(profile.Save()) << name;
  }
  EXPECT_EQ(CareerFileName("Ivan"), "Save\\Ivan.plr");
  EXPECT_FALSE(std::filesystem::exists(game_ / "b.plr"));
}

// 1805 uses the mission number itself, 1812 adds 7 and 1813 adds 14, so 1813_7 takes the last
// slot, 21. Another year gives slot 0 here, and a result outside 0 .. 21 gives -1. The largest int
// checks that adding 7 does not wrap round into a valid slot.
TEST(MissionSlot, TheCampaignsShareOneTableOf22Slots) {
  struct Case {
    int32_t year, mission, slot;
  } cases[] = {{1805, 2, 2}, {1805, 7, 7},  {1812, 1, 8},  {1812, 7, 14}, {1813, 1, 15},
               {1813, 7, 21}, {1900, 3, 0}, {1813, 8, -1}, {1805, -1, -1}, {1812, 2147483647, -1}};
  for (const Case& c : cases) EXPECT_EQ(MissionSlot(c.year, c.mission), c.slot) << c.year << "_" << c.mission;
}

}  // namespace
