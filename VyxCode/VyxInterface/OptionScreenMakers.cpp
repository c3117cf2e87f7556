// The makers of the option, credits and statistics screens, filled in
// TheScreenMakers before any interface manager is built. Nothing refers to
// these screens by name, so the toolkit's library asks every program that
// links it to take this file (VyxCode/CMakeLists.txt, the symbol below).
#include "VyxCode/VyxInterface/CareerStats.h"
#include "VyxCode/VyxInterface/Credits.h"
#include "VyxCode/VyxInterface/MissionStatsScreen.h"
#include "VyxCode/VyxInterface/OptionMenus.h"

extern "C" {
extern const int OstrelOptionScreens;
const int OstrelOptionScreens = 1;
}

namespace {

// TheScreenMakers is constant-initialized, so it is there before this runs.
const bool kMakersFilled = [] {
  TheScreenMakers.audioMenu = MakeAudioMenu;
  TheScreenMakers.gameplayMenu = MakeGameplayMenu;
  TheScreenMakers.credits = MakeCredits;
  TheScreenMakers.careerStats = MakeCareerStats;
  TheScreenMakers.missionStats = MakeMissionStats;
  return true;
}();

}  // namespace
