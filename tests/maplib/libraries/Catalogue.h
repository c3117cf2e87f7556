// The nineteen mission libraries as the game knows them: file name, the
// programs of the whole table in order, the end row's category and the
// build date. A library holds the rows of this table whose programs are
// built so far (kBuiltPrograms, and a mission's own kBuiltMissionPrograms),
// in this order.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace libraries_test {

// Holds the expected contents of each mission library as plain constexpr tables and gives tests
// two small helpers for reading them. A Library row supplies the ordered program words, and
// ProgramName strips a word to the bare name, which is the key into kProgramIndex. The entry found
// there gives category, points, models and the name of a set in kSoundSets, and a "(c/p)" in the
// word takes precedence over the first two. kBuiltPrograms and the mission's row in
// kBuiltMissionPrograms then decide which words count as present, without changing their order.
// The rows are initialised by position, so a field added or moved here must be added or moved in
// each row.
struct Library {
  // The key shared with kBuiltMissionPrograms, and the text PrintTo writes for a failing case. It
  // is a C string, so == on two of these compares addresses; compare the characters, for example
  // through std::string.
  const char* mission;
  // Has to be spelled out, because it does not follow from the mission number: map01 is 1805_2,
  // map07 starts again at 1812_1, and map18 and map19 go from 1813_5 to 1813_7.
  const char* file;
  // Separated by blanks; "(c/p)" after a name: the row's loss category and
  // points where they differ from the program index (kProgramIndex).
  const char* programs;
  // Either 0 or 5 in this table. The value 0 belongs to map02, map08, map10 and map11, which have
  // no gun, but the gun does not decide it: map17 has none either and still ends with 5. It
  // therefore has to be given for each library.
  int32_t endCategory;
  // Text in the field order of C's asctime (weekday, month, day, time, year), without the newline
  // that asctime appends.
  const char* buildDate;
  // The squad controller's model list: its length, and the flag of each
  // squad in the form "0: 00; 1-2: 01; ...; 30-39: gs" (NN for
  // "GroupSign\tflag_NN.mdl", gs for "GroupSign\groupsign.mdl"). The
  // entries past the named ones are never shown.
  int32_t flagModels;
  // Ranges include both ends, start at 0 and follow one another without gap or overlap, so each
  // squad number up to the last one named has exactly one flag. A flag may come back later: in
  // map02 squads 0, 2, 3 and 5 all have flag_00 while squad 1 has flag_01. The last number named
  // must stay below flagModels. In map02 the length is 50 and the ranges end at 39, which leaves
  // entries 40 to 49 unnamed; in map08 (40, ending at 39) and map12 (46, ending at 45) the ranges
  // cover the whole list.
  const char* flags;
  // The gun missions: the gun's two colour folders, the crew's file prefix.
  const char* gunFolders;
  // Empty together with gunFolders, and exactly in the libraries whose programs do not include
  // canon: map02, map08, map10, map11 and map17. When canon is added to or taken from a row, both
  // fields have to change with it. The two folders in gunFolders are separated by one blank and
  // may be the same, as in map05; the same pair may also stand in either order, as map01 and map14
  // show.
  const char* crewPrefix;
};

// Adjacent string literals are joined without a separator, so each piece of a programs list that
// goes on in the next line ends with a blank; without it two names would fuse into one unknown
// word. A bracket always gives both numbers, even if just one differs: map01 has
// horse_dorvacyr(0/3) where the index says 1 and 3, so only the category changes. An exception
// holds for its own row alone: horse_auscyr is 0/3 in map02 but keeps the usual 1/3 in map04.
// Names need not be unique within a row, as map07 lists kazak2 twice, so a row is identified by
// its position and not by its name.
inline constexpr Library kLibraries[] = {
    {"map01", "maps/1805_2.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_dorvacyr(0/3) "
     "dorvacyr horse_auscyr(0/3) auscyr horse_6gusar f6gusar horse_gusara gusara horse_ulanf ulanf "
     "trooperf troopera mtrigger trigger1 trigger2 trigger3 trigger4 Building GroupSign "
     "Ambient",
     5, "Mon Aug 28 11:36:38 2000",
     41, "0: 00; 1-2: 01; 3-4: 02; 5-14: 03; 15: 04; 16-17: 05; 18-19: 06; 20-39: 07",
     "canonbrown canonblue", "aa"},
    {"map02", "maps/1805_3.so",
     "Tree Stuff eger jagger horse_6gusar horse_gusara gusara(0/0) horse_ulanf horse_draguna "
     "draguna horse_auscyr(0/3) auscyr(0/0) ulanf f6gusar(0/0) trooperf(3/3) troopera(3/3) mtrigger trigger1 trigger2 "
     "Building Ambient GroupSign",
     0, "Mon Jul 31 10:40:52 2000",
     50, "0: 00; 1: 01; 2-3: 00; 4: 02; 5: 00; 6: 03; 7: 01; 8-9: 00; 10: 02; 11: 01; 12-14: 00; 15: 04; 16-17: 05; 18: 06; 19: 04; 20-21: 06; 22: 04; 23-25: 05; 26-39: 07",
     "", ""},
    {"map03", "maps/1805_4.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_ahgusar ahgusar "
     "horse_6gusar f6gusar horse_kazak kazak horse_dragun dragun trooperf egerus eger "
     "mtrigger trigger1 trigger2 trigger3 trigger4 Building GroupSign Ambient",
     5, "Mon Jul 31 10:41:26 2000",
     41, "0: 00; 1-2: 01; 3: 00; 4: 04; 5: 02; 6: 03; 7: 02; 8: 00; 9: 01; 10-14: 00; 15-17: 05; 18: 06; 19: 05; 20: 07; 21-22: 08; 23: 05; 24: 06; 25-27: 05; 28-29: 06; 30: 00; 31-32: 01; 33: 00; 34: 04; 35: 02; 36: 03; 37: 02; 38: 00; 39: 01",
     "canongreen canonblue", "ra"},
    {"map04", "maps/1805_5.so",
     "Tree Stuff mighty_horse canon canon_handler horse_auscyr auscyr horse_draguna(1/3) draguna(5/0) "
     "horse_ulanaus ulanaus ball BuckShot Grenade grenader jagger troopera mtrigger trigger1 "
     "trigger2 trigger3 trigger4 trigger5 trigger6 trigger7 Building GroupSign Ambient",
     5, "Mon Jul 31 10:43:32 2000",
     45, "0: 00; 1-14: 01; 15-16: 02; 17-18: 03; 19: 04; 20: 05; 21: 06; 22: 07; 23-24: 03; 25: 06; 26: 03; 27-32: 08; 33: 13; 34-37: 08; 38-39: 00",
     "canonblue canongreen", "far"},
    {"map05", "maps/1805_6.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_ulanf ulanf "
     "horse_dorvacyr dorvacyr horse_carabiner carabiner trooperf trooperizm trooperus "
     "troopera ardelon grenader egerus eger mtrigger trigger1 trigger2 trigger3 trigger4 "
     "trigger5 trigger6 Building GroupSign Ambient",
     5, "Mon Jul 31 10:45:40 2000",
     42, "0: 00; 1: 01; 2-4: 02; 5-6: 03; 7: 04; 8: 05; 9: 06; 10: 07; 11: 01; 12-14: 02; 15-17: 08; 18: 09; 19: 10; 20: 08; 21: 10; 22: 08; 23-24: 11; 25: 12; 26: 09; 27-29: 12; 30: 00; 31: 01; 32-34: 02; 35-36: 03; 37: 04; 38: 05; 39: 06",
     "canongreen canongreen", "aa"},
    {"map06", "maps/1805_7.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_6gusar f6gusar "
     "horse_ulanf ulanf horse_dorvacyr dorvacyr horse_auscyr auscyr trooperf landwer "
     "trooperaus egerpr eger mtrigger trigger1 trigger2 trigger3 trigger4 trigger5 Building "
     "GroupSign Ambient",
     5, "Mon Jul 31 10:48:04 2000",
     41, "0: 00; 1: 01; 2: 02; 3: 03; 4-5: 04; 6: 00; 7-8: 04; 9: 03; 10: 01; 11: 00; 12: 05; 13-14: 04; 15: 06; 16-17: 07; 18: 08; 19-20: 07; 21: 08; 22-23: 07; 24: 08; 25-26: 07; 27-28: 06; 29-39: 00",
     "canonblue canonblue", "far"},
    {"map07", "maps/1812_1.so",
     "Tree Stuff mighty_horse egerus stpeter_mob canon canon_handler ball BuckShot Grenade "
     "horse_grodgusar horse_kazak horse_kazak2 horse_eger kazak kazak2 f6gusar horse_6gusar "
     "kazak2 freger trooperp trooperf grod_gusar mtrigger trigger1 trigger2 Building "
     "GroupSign Ambient",
     5, "Sun Jul 23 12:39:32 2000",
     48, "0-1: 00; 2-3: 01; 4-6: 02; 7-8: 03; 9: 04; 10-14: 05; 15: 06; 16-17: 07; 18: 08; 19: 09; 20: 10; 21: 08; 22: 06; 23: 07; 24: 06; 25: 09; 26-27: 08; 28-39: 06",
     "canongreen canonblue", "ra"},
    {"map08", "maps/1812_2.so",
     "Tree Stuff mighty_horse mhorse_truck(6/5) eger horse_7gusar peasant peasant2 peasant3 "
     "f7gusar(0/0) mtrigger trigger1 trigger2 trigger3 trigger4 Building GroupSign",
     0, "Sun Jul 23 12:50:12 2000",
     40, "0: 00; 1-14: 01; 15-18: 02; 19-25: 03; 26-39: gs",
     "", ""},
    {"map09", "maps/1812_3.so",
     "Tree Stuff mighty_horse eger trooperi char_dragun canon canon_handler ball BuckShot "
     "Grenade horse_dragun dragun(1/0) dorvacyr(1/0) horse_6gusar horse_dorvacyr f6gusar(0/0) mtrigger "
     "trigger1 trigger2 trigger3 trigger4 trigger5 trigger6 trigger8 trigger9 Building "
     "GroupSign Ambient",
     5, "Sun Jul 23 13:03:08 2000",
     48, "0-1: 00; 2-3: 01; 4-5: 02; 6-14: 01; 15-18: 03; 19-21: 04; 22-23: 05; 24-26: 06; 27-29: 03; 30-39: gs",
     "canongreen canongreen", "ra"},
    {"map10", "maps/1812_4.so",
     "Tree Stuff eger horse_kazak2 horse_ahgusar horse_carabiner peasant3 grenader kazak2(0/11) "
     "carabiner(1/11) ahgusar(0/11) adjutant mtrigger trigger1 trigger2 trigger3 trigger4 trigger5 "
     "trigger6 trigger7 trigger8 Building GroupSign Ambient",
     0, "Sun Jul 23 13:17:08 2000",
     43, "0: 00; 1: 01; 2: 02; 3-14: 03; 15: 04; 16-17: 05; 18: 06; 19-39: gs",
     "", ""},
    {"map11", "maps/1812_5.so",
     "Tree Stuff mighty_horse(6/1) mhorse_truck(5/0) eger horse_kazak horse_kazak2 horse_6gusar "
     "horse_7gusar horse_ahgusar trooperp peasant peasant2 peasant3 kazak(0/2) kazak2(0/2) f6gusar(0/2) "
     "f7gusar(0/2) ahgusar(0/2) mtrigger trigger1 trigger2 trigger3 trigger4 trigger5 trigger6 Building "
     "GroupSign Ambient",
     0, "Sun Jul 23 13:25:38 2000",
     42, "0-2: 00; 3: 04; 4: 01; 5: 02; 6-7: 03; 8-9: 04; 10-14: 01; 15-16: 06; 17-19: 07; 20-21: 05; 22-27: 08; 28-39: gs",
     "", ""},
    {"map12", "maps/1812_6.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_ahgusar ahgusar "
     "horse_dorvacyr dorvacyr horse_saxcyr saxcyr horse_astracyr astracyr horse_royalcyr "
     "royalcyr horse_ulanp ulanp horse_7gusar f7gusar horse_dragun dragun horse_carabiner "
     "carabiner trooperf trooperlit trooperizm trooperus mtrigger trigger1 trigger2 trigger3 "
     "trigger4 trigger5 trigger6 trigger7 trigger8 trigger9 Building GroupSign Ambient",
     5, "Sun Jul 23 13:39:28 2000",
     46, "0: 00; 1: 01; 2-4: 02; 5-7: 03; 8: 04; 9: 05; 10: 06; 11: 07; 12: 02; 13: 03; 14: 02; 15-16: 09; 17-20: 08; 21-22: 10; 23: 11; 24: 12; 25-28: 13; 29-31: 14; 32-45: gs",
     "canongreen canonblue", "ra"},
    {"map13", "maps/1812_7.so",
     "Tree Stuff mighty_horse(6/1) eger canon canon_handler ball BuckShot Grenade horse_kazak "
     "horse_kazak2 horse_dragun horse_eger horse_ahgusar kazak kazak2 dragun freger ahgusar "
     "grenader mtrigger trigger1 trigger2 trigger3 trigger4 trigger5 trigger7 trigger8 "
     "trigger9 Building GroupSign Ambient",
     5, "Sun Jul 23 13:51:30 2000",
     49, "0: 00; 1-3: 01; 4-5: 02; 6-14: 03; 15-19: 04; 20-23: 05; 24-39: 06",
     "canonblue canonblue", "ar"},
    {"map14", "maps/1813_1.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_dorvacyr "
     "dorvacyr horse_auscyr auscyr horse_6gusar f6gusar horse_gusara gusara troopera trooperi "
     "troopervur jagger mtrigger trigger1 trigger2 trigger3 Building GroupSign Ambient",
     5, "Sun Jul 23 17:52:40 2000",
     45, "0-1: 00; 2: 01; 3: 02; 4-7: 03; 8: 01; 9: 02; 10-11: 04; 12-14: 00; 15-16: 05; 17-20: 06; 21-22: 05; 23-24: 07; 25-26: 08; 27-28: 06; 29: 09; 30-39: 05",
     "canonblue canonbrown", "far"},
    {"map15", "maps/1813_2.so",
     "Tree Stuff mighty_horse mhorse_truck canon canon_handler ball BuckShot Grenade "
     "horse_ulanlit ulanlit horse_kazak2 kazak2 horse_ulanp ulanp trooperf trooperus egerus "
     "mtrigger trigger1 trigger2 trigger3 Building GroupSign Ambient",
     5, "Mon Jul 31 17:59:02 2000",
     42, "0-1: 00; 2: 01; 3-4: 02; 5: 03; 6-7: 04; 8-14: 00; 15-17: 05; 18-19: 06; 20-21: 05; 22: 07; 23: 06; 24-26: 05; 27: 06; 28: 05; 29-39: 00",
     "canongreen canonblue", "ra"},
    {"map16", "maps/1813_3.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_6gusar f6gusar "
     "horse_kazak2 kazak2 horse_eger freger trooperf trooperus troopervur egerus eger "
     "stpeter_mob mtrigger trigger1 trigger2 trigger3 trigger4 Building GroupSign Ambient",
     5, "Mon Jul 31 18:01:30 2000",
     41, "0-2: 00; 3: 01; 4: 02; 5: 03; 6-7: 00; 8-10: 04; 11-14: 00; 15-16: 06; 17-18: 07; 19-22: 08; 23-24: 07; 25-26: 06; 27-28: 09; 29: 10; 30-39: 00",
     "canonblue canongreen", "far"},
    {"map17", "maps/1813_4.so",
     "Tree Stuff mighty_horse mhorse_truck horse_ulanp ulanp horse_sumgusar sumgusar "
     "horse_royalcyr royalcyr trooperf egerus eger mtrigger trigger1 trigger2 trigger3 "
     "trigger4 trigger5 trigger6 trigger7 Building GroupSign Ambient",
     5, "Mon Jul 31 18:06:32 2000",
     42, "0: 00; 1: 01; 2: 02; 3-11: 00; 12-14: 03; 15-18: 04; 19-25: 06; 26-39: 00",
     "", ""},
    {"map18", "maps/1813_5.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_kazak2 kazak2 "
     "horse_7gusar f7gusar horse_sumgusar sumgusar horse_dorvacyr dorvacyr horse_ulanf ulanf "
     "horse_carabiner carabiner trooperf troopervur trooperus egerus grenader mtrigger "
     "trigger1 trigger2 trigger3 trigger4 trigger5 trigger6 trigger7 Building GroupSign "
     "Ambient",
     5, "Mon Jul 31 18:09:38 2000",
     42, "0-1: 00; 2-3: 01; 4-5: 02; 6: 03; 7: 04; 8-14: 00; 15-16: 05; 17: 06; 18-19: 07; 20-22: 08; 23: 09; 24-25: 10; 26: 11; 27-28: 12; 29-39: 00",
     "canongreen canonblue", "ra"},
    {"map19", "maps/1813_7.so",
     "Tree Stuff mighty_horse canon canon_handler ball BuckShot Grenade horse_6gusar f6gusar "
     "horse_kazak2 kazak2 horse_ulanr ulanr horse_ulan2 ulan2 horse_ulan3 ulan3 trooperf "
     "troopera landwer trooperaus egerpr mtrigger trigger1 trigger2 trigger3 Building "
     "GroupSign Ambient",
     5, "Mon Jul 31 18:16:48 2000",
     41, "0: 00; 1-2: 01; 3-4: 02; 5-6: 03; 7-10: 04; 11-12: 05; 13-14: 00; 15-18: 06; 19-20: 07; 21-24: 08; 25-26: 06; 27-29: 08; 30: 07; 31-39: 00",
     "canonblue canonblue", "far"},
};

// What a failing case of a parameterised test prints of its library.
inline void PrintTo(const Library& library, std::ostream* out) { *out << library.mission; }

// A word of a library's programs without its "(c/p)".
inline std::string ProgramName(const std::string& word) { return word.substr(0, word.find('(')); }

// The program index: the usual loss category and points of each program,
// its model folder and number of models (names "<folder>\\<file>.mdl"), and
// its sound set (kSoundSets). The exceptions: the "(c/p)" of a library's
// row, the crew's shorter lists of map07, map09 and map13, and the squad
// controller's list lengths and its sounds in map02 and map08.
struct ProgramEntry {
  // Programs that agree in all the other fields share one entry. Match whole words between blanks,
  // not substrings: "kazak" is also the start of "kazak2", "canon" the start of "canon_handler",
  // and "eger" occurs inside "horse_eger" and "egerus", so a plain text search could stop at the
  // wrong entry.
  const char* programs;  // separated by blanks
  // Used when the library's word has no bracket. For draguna this gives 0/0 in map02, while
  // draguna(5/0) in map04 replaces both numbers. In both tables category 5 goes with 0 points, but
  // 0 points do not imply category 5: mighty_horse is 6/0 here.
  int32_t category, points;
  // Not a unique key: ulanf and ulanp share "ulan_polish", and all the horse programs share
  // "Horse". It is empty for programs without models, and also for canon, which has 8 models but
  // takes its folders from the library's gunFolders. An empty folder therefore does not mean that
  // there are no models; the models count tells that.
  const char* folder;
  // The usual length of the list, before the exceptions named above. For GroupSign the 40 here is
  // matched only by map08; the other libraries have their own length in flagModels, such as 50 in
  // map02. For canon_handler the 51 does not hold in map07, map09 and map13.
  int32_t models;
  // Must equal the name of a set in kSoundSets. Programs without sounds say "none", which is a
  // real set with an empty list, so a lookup needs no special case for them. No entry here names
  // "squad": GroupSign has "none" as its usual value, and its sounds in map02 and map08 are among
  // the exceptions.
  const char* sounds;
};

// A name used in kLibraries needs a word in one of these entries, or it has no usual values to
// start from. One differing field is enough to need a separate entry: horse_draguna (0/3) fits
// neither the horses with 0/2 nor those with 1/3, and BuckShot and Grenade share folder and count
// with ball but have the "burst" sounds. A bracket in kLibraries touches only category and points.
// For horse_draguna(1/3) in map04 the result is category 1 and 3 points, still with folder
// "Horse", 33 models and the "horse" sounds.
inline constexpr ProgramEntry kProgramIndex[] = {
    {"Tree", 5, 0, "Trees", 9, "none"},
    {"Stuff", 5, 0, "stuff", 40, "none"},
    {"Building", 5, 0, "builds", 39, "none"},
    {"Ambient", 5, 0, "", 0, "none"},
    {"ball", 5, 0, "ball", 1, "none"},
    {"BuckShot Grenade", 5, 0, "ball", 1, "burst"},
    {"canon", 7, 10, "", 8, "gun"},
    {"canon_handler", 3, 2, "canon_handler", 51, "crew"},
    {"mighty_horse", 6, 0, "MHorse", 10, "team"},
    {"mhorse_truck", 6, 15, "truck", 2, "none"},
    {"horse_6gusar horse_7gusar horse_ahgusar horse_eger horse_grodgusar horse_gusara horse_kazak horse_kazak2 "
     "horse_sumgusar horse_ulan2 horse_ulan3 horse_ulanaus horse_ulanf horse_ulanlit horse_ulanp horse_ulanr",
     0, 2, "Horse", 33, "horse"},
    {"horse_astracyr horse_auscyr horse_carabiner horse_dragun horse_dorvacyr horse_royalcyr horse_saxcyr", 1, 3,
     "Horse", 33, "horse"},
    {"horse_draguna", 0, 3, "Horse", 33, "horse"},
    {"f7gusar", 5, 0, "7husar", 11, "rider"},
    {"carabiner", 5, 0, "karabiner", 11, "rider"},
    {"f6gusar", 5, 0, "6husar", 11, "rider"},
    {"freger", 5, 0, "FrEgerRide", 11, "rider"},
    {"gusara", 5, 0, "Gusar_Aus", 11, "rider"},
    {"dorvacyr", 5, 0, "dorvacuirasseer", 8, "cuirassier"},
    {"sumgusar", 5, 0, "GusarSumsk", 8, "rider"},
    {"auscyr", 5, 0, "Kirassir_Aus", 8, "rider"},
    {"astracyr", 5, 0, "cuiras_astrah_ru", 8, "rider"},
    {"saxcyr", 5, 0, "cuiras_saxon_fr", 8, "rider"},
    {"royalcyr", 5, 0, "cuiras_pskov_ru", 8, "rider"},
    {"ahgusar", 5, 0, "ahhusar", 8, "rider"},
    {"grod_gusar", 5, 0, "gusargrod", 8, "rider"},
    {"kazak2", 5, 0, "kazak2", 9, "rider"},
    {"ulanf", 5, 0, "ulan_polish", 9, "rider"},
    {"ulanp", 5, 0, "ulan_polish", 9, "rider"},
    {"ulanlit", 5, 0, "UlanLit", 9, "rider"},
    {"ulanaus", 5, 0, "Ulan_Aus", 9, "rider"},
    {"ulanr", 5, 0, "UlansR", 9, "rider"},
    {"ulan2 ulan3", 5, 0, "UlansR", 10, "rider"},
    {"kazak", 5, 0, "kazak", 10, "rider"},
    {"dragun", 5, 0, "dragharride", 9, "rider"},
    {"draguna", 0, 0, "Dragun_Aus", 9, "rider"},
    {"trooperf", 3, 2, "lineinf", 15, "infantry"},
    {"trooperus", 3, 2, "grenad_ru", 15, "infantry"},
    {"grenader", 3, 2, "grenaderfr", 15, "infantry"},
    {"troopervur", 2, 1, "vurtemberginf", 15, "infantry"},
    {"egerus", 2, 1, "eger_ru", 15, "infantry"},
    {"eger", 2, 1, "EgerInf", 15, "infantry"},
    {"egerpr", 2, 1, "eger_pr", 15, "infantry"},
    {"jagger", 2, 1, "Aus_Jager", 15, "infantry"},
    {"landwer", 2, 1, "Landwer", 15, "infantry"},
    {"stpeter_mob", 2, 1, "sp_opolch", 15, "infantry"},
    {"troopera", 3, 2, "AusGrnd", 15, "infantry"},
    {"trooperaus", 3, 2, "Trooper_pr", 15, "infantry"},
    {"trooperi", 3, 2, "grenadital", 15, "infantry"},
    {"trooperizm", 3, 2, "izmailovsk", 15, "infantry"},
    {"trooperlit", 3, 2, "Litovsk", 15, "infantry"},
    {"trooperp", 3, 2, "portug", 15, "infantry"},
    {"char_dragun", 3, 2, "dragunhark", 15, "infantry"},
    {"peasant peasant2 peasant3", 6, 1, "peasant", 8, "civilian"},
    {"adjutant", 6, 20, "oficer", 5, "officer"},
    {"ardelon", 6, 100, "Ardelon", 2, "officer"},
    {"GroupSign", 5, 0, "GroupSign", 40, "none"},
    {"mtrigger trigger1 trigger2 trigger3 trigger4 trigger5 trigger6 trigger7 trigger8 trigger9", 5, 0, "", 0,
     "none"},
};

// The sound sets, each a list in this order: "a01..09" stands for
// "a01.wav" to "a09.wav", any other item for itself with ".wav".
struct SoundSet {
  // The key that ProgramEntry::sounds refers to by its text, so renaming a set means changing each
  // entry that uses it.
  const char* name;
  // The folder and letters before the number are repeated for each item of a range, both ends
  // count, and numbers keep two digits. "sound\\sa01..10" thus gives ten names, with sa10 and not
  // sa010 at the end. The rider list comes to 10 + 7 + 6 = 23 names: sa at positions 0 to 9, sh at
  // 10 to 16 and scrd at 17 to 22. The doubled backslash is C++ escaping for a single one in the
  // name. An empty string yields no names at all.
  const char* sounds;
};

// Order and repeats are part of the data, so do not sort these lists or drop duplicates. The team
// list names hst01 four times and hst02 twice after its seven hs files, 13 names in all; officer
// has sm07 three times in a row; cuirassier runs sa02, 04, 08, 09, 10, 06, 05. The capital also
// matters to an exact comparison: horse and team write "Sound\\", the other sets "sound\\".
inline constexpr SoundSet kSoundSets[] = {
    {"none", ""},
    {"infantry", "sound\\am01..09 sound\\sm01..07 sound\\scrd01..06 sound\\sh01..07 sound\\rh01..06"},
    {"rider", "sound\\sa01..10 sound\\sh01..07 sound\\scrd01..06"},
    {"cuirassier",
     "sound\\am01..09 sound\\sa02 sound\\sa04 sound\\sa08 sound\\sa09 sound\\sa10 sound\\sa06 sound\\sa05 "
     "sound\\sh01..13 sound\\scrd01..03"},
    {"horse", "Sound\\hstay01..08 Sound\\hs01..06"},
    {"team", "Sound\\hs01..07 Sound\\hst01 Sound\\hst02 Sound\\hst01 Sound\\hst02 Sound\\hst01 Sound\\hst01"},
    {"gun", "sound\\c01..15"},
    {"crew", "sound\\am01..09 sound\\scrd01..04 sound\\sh04 sound\\rh01 sound\\rh02"},
    {"civilian", "sound\\sm01..07 sound\\scrd01..06 sound\\rh01..06 sound\\sh07"},
    {"officer",
     "sound\\sm01..07 sound\\sm07 sound\\sm07 sound\\scrd01..04 sound\\sh04 sound\\rh01 sound\\rh02"},
    {"burst", "sound\\exp01..04"},
    {"squad", "sound\\b01..10"},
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
  // Must match a Library::mission by its text; the names in the row count for that library alone.
  const char* mission;
  // Bare names without "(c/p)", so a word from Library::programs has to go through ProgramName
  // before it is compared with these.
  const char* programs;  // separated by blanks
};
// Numbered triggers are kept apart from kBuiltPrograms because their names recur from mission to
// mission: a "trigger1" in the shared list would count as built in all libraries at once. mtrigger
// is in the shared list and so is not repeated here. Each row names the same numbered triggers as
// that mission's programs in kLibraries, and the numbers may have gaps: map09 has no trigger7 and
// map13 no trigger6. For this reason a row cannot be replaced by a highest number. A trigger added
// to a mission has to be entered in both tables to count as built.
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
    {"map15", "trigger1 trigger2 trigger3"},
    {"map16", "trigger1 trigger2 trigger3 trigger4"},
    {"map17", "trigger1 trigger2 trigger3 trigger4 trigger5 trigger6 trigger7"},
    {"map18", "trigger1 trigger2 trigger3 trigger4 trigger5 trigger6 trigger7"},
    {"map19", "trigger1 trigger2 trigger3"},
};

}  // namespace libraries_test
