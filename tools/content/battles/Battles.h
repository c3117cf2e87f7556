// The battle description of each mission, one file per mission (mapNN.cpp),
// each read like the mission's own description: its landscape, its squads
// and its triggers where the triggers' rows expect them. DescribedBattle
// (BattleKit.h) finds them by folder; a folder without one here has no
// battle (Missions.cpp refuses it with its reason).
#pragma once

#include "tools/content/BattleKit.h"

namespace tools::content::battles {

Battle Map01();
Battle Map02();
Battle Map03();
Battle Map04();
Battle Map05();
Battle Map06();
Battle Map07();
Battle Map08();
Battle Map09();
Battle Map10();
Battle Map11();
Battle Map12();
Battle Map13();
Battle Map14();
Battle Map15();
Battle Map16();
Battle Map17();
Battle Map18();
Battle Map19();

}  // namespace tools::content::battles
