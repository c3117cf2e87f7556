// PlayerProfile: the one player's career (TheProfile). It holds the player's
// name (kept in the per-user registry value "PlayerName"), one MissionRecord
// per mission slot of the three campaigns (kept in the career file
// Save\<name>.plr, 22 records of 116 bytes, nothing else), the selection-menu
// area the selection screen opens with, and the one-shot flag raised when the
// last mission of 1813 is won.
//
// The shell creates the profile after the interface manager (loading asks the
// selection menu for its areas through the interface's dispatcher) and
// deletes it at shutdown; the destructor does not save, every recorded
// mission and every change of player does. Nothing here throws or reports to
// the player: an unreadable file is an empty career, an unwritable one keeps
// the old file. A name that cannot be a file name (a path separator, "." or
// "..") has no career file: nothing is saved or loaded for it. Main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr const char* kPlayerKey = "SOFTWARE\\Hollowmere\\Dunmarrow\\Ardelon";
inline constexpr const char* kPlayerNameValue = "PlayerName";
inline constexpr const char* kDefaultPlayerName = "Default";
inline constexpr const char* kSaveFolder = "Save";

inline constexpr int kMissionSlots = 22;
inline constexpr int kRecordStats = 25;   // a copy of the mission's statistics
inline constexpr int kSummedStats = 24;   // the loss values compared between two results
inline constexpr size_t kNameSize = 20;   // 19 characters and the terminator
inline constexpr int32_t kFirstMissionSlot = 2;  // 1805, mission 2: the game's first mission
inline constexpr int32_t kLastYear = 1813;
inline constexpr int32_t kLastMission = 7;

// One mission slot, the same in memory and in the file (little-endian).
struct MissionRecord {
  int32_t stats[kRecordStats];
  int32_t year;     // written only with a win
  int32_t mission;  // written with year
  int32_t won;      // 1 once won
  int32_t used;     // 1 once any result was recorded
};
static_assert(sizeof(MissionRecord) == 116);
static_assert(offsetof(MissionRecord, year) == 100);
static_assert(offsetof(MissionRecord, mission) == 104);
static_assert(offsetof(MissionRecord, won) == 108);
static_assert(offsetof(MissionRecord, used) == 112);
inline constexpr size_t kMissionRecordSize = sizeof(MissionRecord);
inline constexpr size_t kCareerFileSize = kMissionSlots * kMissionRecordSize;  // 2552

// The slot of a mission: 1805 gives the mission number, 1812 number + 7,
// 1813 number + 14, another year 0; -1 when that falls outside 0 .. 21.
int32_t MissionSlot(int32_t year, int32_t mission);

// The career file's bytes into records, in slot order: as many whole records
// as the bytes hold, at most 22; the rest are zeroed. Returns the records read.
int ReadCareer(const uint8_t* bytes, size_t size, MissionRecord (&records)[kMissionSlots]);
// The 2552 bytes of the file.
std::string WriteCareer(const MissionRecord (&records)[kMissionSlots]);

// The file's data name for a player ("Save\<name>.plr"); empty when the name
// is empty or cannot be a file name.
std::string CareerFileName(const char* name);

class PlayerProfile {
 public:
  // Empty career, the name from the registry ("Default" without one), then Load.
  PlayerProfile();
  virtual ~PlayerProfile() = default;
  PlayerProfile(const PlayerProfile&) = delete;
  PlayerProfile& operator=(const PlayerProfile&) = delete;

  // Makes the folder Save in the game folder; a failure is ignored.
  void EnsureSaveFolder();
  // Writes the 22 records; false for an empty name or a file that cannot be written.
  bool Save();
  // Reads the player's records and recomputes nextArea; always 0.
  int32_t Load();
  // Saves the current player, takes the new name (cut to 19 characters),
  // writes it to the registry and loads the new player; nothing for the
  // current name.
  void SetName(const char* name);
  // One finished mission (25 statistics values), then Save. A year and
  // mission whose slot is outside the table records nothing (logged).
  void RecordMission(const int32_t* stats, int32_t year, int32_t mission, int32_t won);
  void ClearRecords();

  // The selection menu's answers, through the interface's dispatcher.
  int32_t AreaMissionCount(int32_t area) const;
  int32_t AreaMissionYear(int32_t area, int32_t button) const;
  int32_t AreaMissionNumber(int32_t area, int32_t button) const;

  MissionRecord records[kMissionSlots];
  int32_t nextArea = 0;
  uint8_t campaignFinished = 0;
  char name[kNameSize] = {};

 private:
  void ReadNameFromRegistry();
  void WriteNameToRegistry() const;
  // The first record of that year and mission, in slot order; null when none.
  const MissionRecord* FindRecord(int32_t year, int32_t mission) const;
};

extern PlayerProfile* TheProfile;
