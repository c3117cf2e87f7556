// The nineteen mission libraries as the game knows them: file name, the
// programs of the whole table in order, the end row's category and the
// build date. A library holds the rows of this table whose programs are
// built so far (kBuiltPrograms, and a mission's own kBuiltMissionPrograms),
// in this order.
#pragma once

#include <cstdint>

namespace libraries_test {

struct Library {
  const char* mission;
  const char* file;
  const char* programs;  // separated by blanks
  int32_t endCategory;
  const char* buildDate;
};

inline constexpr Library kLibraries[] = {
    {"map01", "maps/1805_2.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_dorvacyr "
     "dorvacyr horse_auscyr auscyr horse_6gusar f6gusar horse_gusara gusara horse_ulanf ulanf "
     "trooperf troopera mtrigger trigger1 trigger2 trigger3 trigger4 Building GroupSign "
     "Ambient",
     5, "Mon Aug 28 11:36:38 2000"},
    {"map02", "maps/1805_3.so",
     "Tree Stuff eger jagger horse_6gusar horse_gusara gusara horse_ulanf horse_draguna "
     "draguna horse_auscyr auscyr ulanf f6gusar trooperf troopera mtrigger trigger1 trigger2 "
     "Building Ambient GroupSign",
     0, "Mon Jul 31 10:40:52 2000"},
    {"map03", "maps/1805_4.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_ahgusar ahgusar "
     "horse_6gusar f6gusar horse_kazak kazak horse_dragun dragun trooperf egerus eger "
     "mtrigger trigger1 trigger2 trigger3 trigger4 Building GroupSign Ambient",
     5, "Mon Jul 31 10:41:26 2000"},
    {"map04", "maps/1805_5.so",
     "Tree Stuff mighty_horse canon canon_handler horse_auscyr auscyr horse_draguna draguna "
     "horse_ulanaus ulanaus ball BuckShot Grenade grenader jagger troopera mtrigger trigger1 "
     "trigger2 trigger3 trigger4 trigger5 trigger6 trigger7 Building GroupSign Ambient",
     5, "Mon Jul 31 10:43:32 2000"},
    {"map05", "maps/1805_6.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_ulanf ulanf "
     "horse_dorvacyr dorvacyr horse_carabiner carabiner trooperf trooperizm trooperus "
     "troopera ardelon grenader egerus eger mtrigger trigger1 trigger2 trigger3 trigger4 "
     "trigger5 trigger6 Building GroupSign Ambient",
     5, "Mon Jul 31 10:45:40 2000"},
    {"map06", "maps/1805_7.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_6gusar f6gusar "
     "horse_ulanf ulanf horse_dorvacyr dorvacyr horse_auscyr auscyr trooperf landwer "
     "trooperaus egerpr eger mtrigger trigger1 trigger2 trigger3 trigger4 trigger5 Building "
     "GroupSign Ambient",
     5, "Mon Jul 31 10:48:04 2000"},
    {"map07", "maps/1812_1.so",
     "Tree Stuff mighty_horse egerus stpeter_mob canon canon_handler ball BuckShot Grenade "
     "horse_grodgusar horse_kazak horse_kazak2 horse_eger kazak kazak2 f6gusar horse_6gusar "
     "kazak2 freger trooperp trooperf grod_gusar mtrigger trigger1 trigger2 Building "
     "GroupSign Ambient",
     5, "Sun Jul 23 12:39:32 2000"},
    {"map08", "maps/1812_2.so",
     "Tree Stuff mighty_horse mhorse_truck eger horse_7gusar peasant peasant2 peasant3 "
     "f7gusar mtrigger trigger1 trigger2 trigger3 trigger4 Building GroupSign",
     0, "Sun Jul 23 12:50:12 2000"},
    {"map09", "maps/1812_3.so",
     "Tree Stuff mighty_horse eger trooperi char_dragun canon canon_handler ball BuckShot "
     "Grenade horse_dragun dragun dorvacyr horse_6gusar horse_dorvacyr f6gusar mtrigger "
     "trigger1 trigger2 trigger3 trigger4 trigger5 trigger6 trigger8 trigger9 Building "
     "GroupSign Ambient",
     5, "Sun Jul 23 13:03:08 2000"},
    {"map10", "maps/1812_4.so",
     "Tree Stuff eger horse_kazak2 horse_ahgusar horse_carabiner peasant3 grenader kazak2 "
     "carabiner ahgusar adjutant mtrigger trigger1 trigger2 trigger3 trigger4 trigger5 "
     "trigger6 trigger7 trigger8 Building GroupSign Ambient",
     0, "Sun Jul 23 13:17:08 2000"},
    {"map11", "maps/1812_5.so",
     "Tree Stuff mighty_horse mhorse_truck eger horse_kazak horse_kazak2 horse_6gusar "
     "horse_7gusar horse_ahgusar trooperp peasant peasant2 peasant3 kazak kazak2 f6gusar "
     "f7gusar ahgusar mtrigger trigger1 trigger2 trigger3 trigger4 trigger5 trigger6 Building "
     "GroupSign Ambient",
     0, "Sun Jul 23 13:25:38 2000"},
    {"map12", "maps/1812_6.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_ahgusar ahgusar "
     "horse_dorvacyr dorvacyr horse_saxcyr saxcyr horse_astracyr astracyr horse_royalcyr "
     "royalcyr horse_ulanp ulanp horse_7gusar f7gusar horse_dragun dragun horse_carabiner "
     "carabiner trooperf trooperlit trooperizm trooperus mtrigger trigger1 trigger2 trigger3 "
     "trigger4 trigger5 trigger6 trigger7 trigger8 trigger9 Building GroupSign Ambient",
     5, "Sun Jul 23 13:39:28 2000"},
    {"map13", "maps/1812_7.so",
     "Tree Stuff mighty_horse eger canon canon_handler ball BuckShot Grenade horse_kazak "
     "horse_kazak2 horse_dragun horse_eger horse_ahgusar kazak kazak2 dragun freger ahgusar "
     "grenader mtrigger trigger1 trigger2 trigger3 trigger4 trigger5 trigger7 trigger8 "
     "trigger9 Building GroupSign Ambient",
     5, "Sun Jul 23 13:51:30 2000"},
    {"map14", "maps/1813_1.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_dorvacyr "
     "dorvacyr horse_auscyr auscyr horse_6gusar f6gusar horse_gusara gusara troopera trooperi "
     "troopervur jagger mtrigger trigger1 trigger2 trigger3 Building GroupSign Ambient",
     5, "Sun Jul 23 17:52:40 2000"},
    {"map15", "maps/1813_2.so",
     "Tree Stuff mighty_horse mhorse_truck canon canon_handler ball BuckShot Grenade "
     "horse_ulanlit ulanlit horse_kazak2 kazak2 horse_ulanp ulanp trooperf trooperus egerus "
     "mtrigger trigger1 trigger2 trigger3 Building GroupSign Ambient",
     5, "Mon Jul 31 17:59:02 2000"},
    {"map16", "maps/1813_3.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_6gusar f6gusar "
     "horse_kazak2 kazak2 horse_eger freger trooperf trooperus troopervur egerus eger "
     "stpeter_mob mtrigger trigger1 trigger2 trigger3 trigger4 Building GroupSign Ambient",
     5, "Mon Jul 31 18:01:30 2000"},
    {"map17", "maps/1813_4.so",
     "Tree Stuff mighty_horse mhorse_truck horse_ulanp ulanp horse_sumgusar sumgusar "
     "horse_royalcyr royalcyr trooperf egerus eger mtrigger trigger1 trigger2 trigger3 "
     "trigger4 trigger5 trigger6 trigger7 Building GroupSign Ambient",
     5, "Mon Jul 31 18:06:32 2000"},
    {"map18", "maps/1813_5.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_kazak2 kazak2 "
     "horse_7gusar f7gusar horse_sumgusar sumgusar horse_dorvacyr dorvacyr horse_ulanf ulanf "
     "horse_carabiner carabiner trooperf troopervur trooperus egerus grenader mtrigger "
     "trigger1 trigger2 trigger3 trigger4 trigger5 trigger6 trigger7 Building GroupSign "
     "Ambient",
     5, "Mon Jul 31 18:09:38 2000"},
    {"map19", "maps/1813_7.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_6gusar f6gusar "
     "horse_kazak2 kazak2 horse_ulanr ulanr horse_ulan2 ulan2 horse_ulan3 ulan3 trooperf "
     "troopera landwer trooperaus egerpr mtrigger trigger1 trigger2 trigger3 Building "
     "GroupSign Ambient",
     5, "Mon Jul 31 18:16:48 2000"},
};

// The programs whose code the libraries hold so far.
inline constexpr const char* kBuiltPrograms[] = {
    "Tree",       "Stuff",       "Building",   "Ambient",  "trooperf", "trooperus",  "troopervur",
    "grenader",   "troopera",    "trooperaus", "landwer",  "trooperizm", "trooperlit", "trooperp",
    "trooperi",   "char_dragun", "egerus",     "eger",     "egerpr",   "jagger",     "stpeter_mob", "GroupSign",
    "mtrigger",     "canon",       "canon_handler",
    // cavalry: horses, then riders
    "horse_6gusar", "horse_7gusar", "horse_carabiner", "horse_eger", "horse_ahgusar", "horse_sumgusar",
    "horse_grodgusar", "horse_gusara", "horse_kazak", "horse_kazak2", "horse_ulanf", "horse_ulanp", "horse_ulan2",
    "horse_ulan3", "horse_ulanr", "horse_ulanaus", "horse_ulanlit", "horse_dragun", "horse_draguna",
    "horse_dorvacyr", "horse_astracyr", "horse_saxcyr", "horse_royalcyr", "horse_auscyr",
    "f7gusar", "carabiner", "dorvacyr", "sumgusar", "ahgusar", "astracyr", "royalcyr", "saxcyr", "dragun",
    "kazak2", "ulanf", "ulanp", "f6gusar", "freger", "gusara", "grod_gusar", "auscyr", "draguna", "kazak",
    "ulan2", "ulan3", "ulanr", "ulanaus", "ulanlit",
    // civilians and the officer figures
    "peasant", "peasant2", "peasant3", "adjutant", "ardelon",
    // shots, the gun-team horse and the supply wagon
    "ball", "BuckShot", "Grenade", "mighty_horse", "mhorse_truck"};

// Programs of a mission's own code (its triggers), built in that library only.
struct MissionPrograms {
  const char* mission;
  const char* programs;  // separated by blanks
};
inline constexpr MissionPrograms kBuiltMissionPrograms[] = {
    {"map01", "trigger1 trigger2 trigger3 trigger4"},
    {"map02", "trigger1 trigger2"},
    {"map03", "trigger1 trigger2 trigger3 trigger4"},
    {"map04", "trigger1 trigger2 trigger3 trigger4 trigger5 trigger6 trigger7"},
    {"map05", "trigger1 trigger2 trigger3 trigger4 trigger5 trigger6"},
    {"map06", "trigger1 trigger2 trigger3 trigger4 trigger5"},
    {"map07", "trigger1 trigger2"},
    {"map08", "trigger1 trigger2 trigger3 trigger4"},
    {"map09", "trigger1 trigger2 trigger3 trigger4 trigger5 trigger6 trigger8 trigger9"},
    {"map10", "trigger1 trigger2 trigger3 trigger4 trigger5 trigger6 trigger7 trigger8"},
    {"map11", "trigger1 trigger2 trigger3 trigger4 trigger5 trigger6"},
    {"map12", "trigger1 trigger2 trigger3 trigger4 trigger5 trigger6 trigger7 trigger8 trigger9"},
    {"map13", "trigger1 trigger2 trigger3 trigger4 trigger5 trigger7 trigger8 trigger9"},
    {"map14", "trigger1 trigger2 trigger3"},
    {"map18", "trigger1 trigger2 trigger3 trigger4 trigger5 trigger6 trigger7"},
};

}  // namespace libraries_test
