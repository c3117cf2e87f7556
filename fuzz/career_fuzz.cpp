// Career files: any bytes as Save/<name>.plr, loaded by the player profile as
// the game loads a player, a mission recorded, and the file read back: the
// written file is always 22 whole records, and reading it again gives the
// records in memory.
#include <stdlib.h>

#include <cstring>

#include "VyxCode/PlayerProfile.h"
#include "fuzz/FuzzTarget.h"
#include "platform/atomic_file.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Choices choices(data, size);
  const int32_t mission = choices.Byte() % 9;
  const int32_t year = 1805 + (choices.Byte() % 3 == 0 ? 0 : 7) + (choices.Byte() & 1);
  const int32_t won = choices.Byte() & 1;
  const std::string career = choices.Rest();
  fuzz::WriteFile("Save/Fuzz.plr", career);
  // The player's name goes to the per-user registry: keep it in the target's folder.
  static const bool kOwnRegistry = setenv("XDG_CONFIG_HOME", fuzz::Folder().c_str(), 1) == 0;
  (void)kOwnRegistry;

  PlayerProfile profile;
  profile.SetName("Fuzz");
  // The player's records are the file's.
  MissionRecord read[kMissionSlots] = {};
  const int records = ReadCareer(reinterpret_cast<const uint8_t*>(career.data()), career.size(), read);
  fuzz::Verdict(records > 0 && std::memcmp(read, profile.records, sizeof read) == 0);
  int32_t stats[kRecordStats];
  for (int32_t& s : stats) s = static_cast<int32_t>(choices.Word());
  profile.RecordMission(stats, year, mission, won);
  // A mission without a career slot is not recorded, and nothing is written.
  const int32_t slot = MissionSlot(year, mission);
  if (slot < 0 || slot >= kMissionSlots) return 0;

  std::string written;
  const auto path = platform::ResolveGamePath(CareerFileName("Fuzz"));
  if (!path || !platform::ReadWholeFile(*path, written) || written.size() != kCareerFileSize) __builtin_trap();
  MissionRecord again[kMissionSlots];
  if (ReadCareer(reinterpret_cast<const uint8_t*>(written.data()), written.size(), again) != kMissionSlots ||
      std::memcmp(again, profile.records, sizeof again) != 0)
    __builtin_trap();
  return 0;
}
