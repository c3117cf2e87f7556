/*
 * Loads, updates and saves one player's campaign results, keyed by the player's name. The name
 * comes from the registry and decides the career file; the file's bytes fill the records array,
 * and the selection menu's answers are matched against those records to work out nextArea.
 * RecordMission changes one slot and saves, while SetName saves under the old name before loading
 * under the new one. The menu must therefore answer through InterfaceCommand before a profile is
 * constructed.
 */
#include "VyxCode/PlayerProfile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "VyxCode/VyxInterface/InterfaceCommands.h"
#include "core/services/Log.h"
#include "core/services/RegistryKey.h"
#include "core/window/MainWindow.h"
#include "platform/atomic_file.h"
#include "platform/files.h"

PlayerProfile* TheProfile = nullptr;

namespace {

constexpr int32_t kNoArea = -1;
// Each row is a year and the offset added to its mission numbers: 1812, mission 3 lands in slot
// 10.
constexpr int32_t kYearSlotOffsets[][2] = {{1805, 0}, {1812, 7}, {1813, 14}};
constexpr size_t kRecordWords = kMissionRecordSize / sizeof(int32_t);

int32_t ReadWord(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void PutWord(std::string& out, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  // Low byte first: 1805 is written as 0D 07 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// The record's fields as the 29 words of the file, in order.
int32_t* Words(MissionRecord& r) { return r.stats; }
const int32_t* Words(const MissionRecord& r) { return r.stats; }
// The field used must be the last of the words, or copying by index would miss or misplace fields.
static_assert(offsetof(MissionRecord, used) == (kRecordWords - 1) * sizeof(int32_t));

int64_t LossSum(const int32_t* stats) {
  // The sums are those of signed 32-bit counters, wrapping as they would.
  uint32_t sum = 0;
  for (int i = 0; i < kSummedStats; ++i) sum += static_cast<uint32_t>(stats[i]);
  return static_cast<int32_t>(sum);
}

}  // namespace

int32_t MissionSlot(int32_t year, int32_t mission) {
  // The 64-bit sum cannot overflow for an extreme mission number; 1813 with mission 8 gives 22 and
  // so -1.
  int64_t slot = 0;
  for (const auto& row : kYearSlotOffsets)
    if (row[0] == year) slot = int64_t{mission} + row[1];
  return slot >= 0 && slot < kMissionSlots ? static_cast<int32_t>(slot) : -1;
}

int ReadCareer(const uint8_t* bytes, size_t size, MissionRecord (&records)[kMissionSlots]) {
  std::memset(records, 0, sizeof records);
  // A partial record at the end is ignored: 300 bytes hold two records, and the other 68 bytes are
  // dropped.
  const size_t count = std::min<size_t>(size / kMissionRecordSize, kMissionSlots);
  for (size_t r = 0; r < count; ++r)
    for (size_t w = 0; w < kRecordWords; ++w)
      Words(records[r])[w] = ReadWord(bytes + r * kMissionRecordSize + w * sizeof(int32_t));
  return static_cast<int>(count);
}

std::string WriteCareer(const MissionRecord (&records)[kMissionSlots]) {
  std::string out;
  out.reserve(kCareerFileSize);
  for (const MissionRecord& r : records)
    for (size_t w = 0; w < kRecordWords; ++w) PutWord(out, Words(r)[w]);
  return out;
}

std::string CareerFileName(const char* name) {
  if (!name || !*name) return {};
  const std::string_view n(name);
  // The name is one file name in the save folder, never a path.
  if (n == "." || n == ".." || n.find_first_of("/\\:") != std::string_view::npos) return {};
  return std::string(kSaveFolder) + "\\" + name + ".plr";
}

PlayerProfile::PlayerProfile() {
  nextArea = 0;
  campaignFinished = 0;
  EnsureSaveFolder();
  // The array has no initializer, and Load returns before clearing it when the name is empty.
  ClearRecords();
  ReadNameFromRegistry();
  Load();
}

void PlayerProfile::EnsureSaveFolder() {
  if (auto path = platform::ResolveGamePath(kSaveFolder)) {
    std::error_code ignored;
    std::filesystem::create_directory(*path, ignored);
  }
}

void PlayerProfile::ClearRecords() { std::memset(records, 0, sizeof records); }

void PlayerProfile::ReadNameFromRegistry() {
  // Set first so that either early return below leaves a usable name.
  std::strcpy(name, kDefaultPlayerName);
  RegistryKey key;
  if (key.Open(HKEY_CURRENT_USER, kPlayerKey) != platform::kRegSuccess) return;
  char buffer[kNameSize] = {};
  uint32_t type = 0, size = sizeof buffer;
  if (key.QueryValue(kPlayerNameValue, type, buffer, size) != platform::kRegSuccess) return;
  // The name ends after the bytes read (a stored terminator ends it earlier).
  const size_t length = std::min<size_t>(size, kNameSize - 1);
  // Wipes the leftovers of the default; with at most 19 bytes copied, the last zero stays as
  // terminator.
  std::memset(name, 0, sizeof name);
  std::memcpy(name, buffer, length);
}

void PlayerProfile::WriteNameToRegistry() const {
  RegistryKey key;
  if (key.Create(HKEY_CURRENT_USER, kPlayerKey) != platform::kRegSuccess) return;
  key.SetValue(kPlayerNameValue, REG_SZ, name, static_cast<uint32_t>(std::strlen(name)));
}

bool PlayerProfile::Save() {
  const std::string file = CareerFileName(name);
  if (file.empty()) return false;
  const auto path = platform::ResolveGamePath(file);
  return path && platform::WriteFileAtomically(*path, WriteCareer(records));
}

const MissionRecord* PlayerProfile::FindRecord(int32_t year, int32_t mission) const {
  for (const MissionRecord& r : records)
    if (r.year == year && r.mission == mission) return &r;
  return nullptr;
}

int32_t PlayerProfile::Load() {
  if (!name[0]) return 0;
  ClearRecords();
  nextArea = kNoArea;
  const std::string file = CareerFileName(name);
  const auto path = file.empty() ? std::nullopt : platform::ResolveGamePath(file);
  std::string bytes;
  if (path && platform::ReadWholeFile(*path, bytes))
    ReadCareer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), records);
  const int32_t areas = InterfaceCommand(kTargetSelectionMenu, kSelectionAreaCount);
  for (int32_t a = 0; a < areas; ++a) {
    const int32_t buttons = AreaMissionCount(a);
    for (int32_t n = 0; n < buttons; ++n) {
      const MissionRecord* r = FindRecord(AreaMissionYear(a, n), AreaMissionNumber(a, n));
      // Areas are walked upwards, so the last one holding a win decides: wins in areas 0 and 2
      // give 3.
      if (r && r->won) nextArea = a + 1;
    }
  }
  if (nextArea == kNoArea) nextArea = 0;
  return 0;
}

void PlayerProfile::SetName(const char* newName) {
  if (!newName) newName = "";
  if (std::strcmp(newName, name) == 0) return;
  // Must run before name changes, because Save derives the file from it.
  Save();
  std::memset(name, 0, sizeof name);
  std::strncpy(name, newName, kNameSize - 1);
  WriteNameToRegistry();
  Load();
}

void PlayerProfile::RecordMission(const int32_t* stats, int32_t year, int32_t mission, int32_t won) {
  const int32_t slot = MissionSlot(year, mission);
  if (slot < 0 || !stats) {
    LogPrintf("PlayerProfile: mission %d_%d has no career slot, not recorded\n", year, mission);
    return;
  }
  MissionRecord& r = records[slot];
  if (won) {
    ++nextArea;
    // A slot that has only losses keeps year and mission at 0, so FindRecord does not find it
    // under its real mission.
    r.year = year;
    r.mission = mission;
  }
  // A used slot keeps its better outcome: a loss after a win changes nothing, and a first win
  // replaces a loss whatever the sums are. With equal outcomes the new statistics must add up to
  // more, so 50 replaces 40 but another 40 does not.
  if (r.used) {
    if (r.won == won && LossSum(stats) > LossSum(r.stats)) std::memcpy(r.stats, stats, sizeof r.stats);
    if (r.won == 0 && won) {
      std::memcpy(r.stats, stats, sizeof r.stats);
      r.won = 1;
    }
  } else {
    std::memcpy(r.stats, stats, sizeof r.stats);
    r.won = won;
    r.used = 1;
  }
  // Runs after the win is recorded, so the Save below writes an emptied career and the increment
  // of nextArea is undone.
  if (year == kLastYear && mission == kLastMission && won) {
    ClearRecords();
    nextArea = 0;
    campaignFinished = 1;
  }
  Save();
}

int32_t PlayerProfile::AreaMissionCount(int32_t area) const {
  return InterfaceCommand(kTargetSelectionMenu, kAreaMissionCount, area);
}

int32_t PlayerProfile::AreaMissionYear(int32_t area, int32_t button) const {
  return InterfaceCommand(kTargetSelectionMenu, kAreaMissionYear, area, button);
}

int32_t PlayerProfile::AreaMissionNumber(int32_t area, int32_t button) const {
  return InterfaceCommand(kTargetSelectionMenu, kAreaMissionNumber, area, button);
}
