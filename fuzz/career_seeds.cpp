/*
 * Builds four career inputs: one empty, one with every third slot from 2 filled, one cut short and
 * one overlong.
 */
#include "VyxCode/PlayerProfile.h"
#include "fuzz/Seeds.h"

// Seeds: the choice bytes (mission, year, won), then a career file.
void fuzz::WriteSeeds(const SeedSink& seed) {
  MissionRecord records[kMissionSlots] = {};
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  const std::string head = std::string("\x02\x00\x00\x01", 4);
  seed("empty.plr", head + WriteCareer(records));
  for (int slot = 2; slot < kMissionSlots; slot += 3) {
    records[slot].used = 1;
    records[slot].won = slot % 2;
    // Slot 8 becomes mission 1 of 1812, slot 17 mission 3 of 1813.
    records[slot].year = slot <= 7 ? 1805 : slot <= 14 ? 1812 : 1813;
    records[slot].mission = slot - (slot <= 7 ? 0 : slot <= 14 ? 7 : 14);
    for (int i = 0; i < kRecordStats; ++i) records[slot].stats[i] = slot * 10 + i;
  }
  const std::string career = WriteCareer(records);
  seed("career.plr", head + career);
  seed("short.plr", std::string("\x05\x01\x01\x00", 4) + career.substr(0, kMissionRecordSize + 7));
  seed("long.plr", std::string("\x07\x02\x00\x01", 4) + career + career.substr(0, 50));
}
