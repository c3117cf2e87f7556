// Every row of every built mission library read against the catalogue of
// Catalogue.h: the programs in table order, each row's loss category and
// points, its model list (length, folder, and the names the catalogue
// itself gives: the guns' colour folders, the crews' prefixes, the wagon,
// the squad controllers' flags) and its sound list in full.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/maplib/libraries/Catalogue.h"
#include "tests/support/FakeHost.h"

namespace {

using fakehost::LoadedLibrary;
using libraries_test::kLibraries;
using libraries_test::Library;
using Names = std::vector<std::string>;

const std::string kGameFolder = OSTREL_TEST_GAME_DIR;

Names Words(const std::string& text) {
  std::istringstream in(text);
  Names out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

bool Has(const std::string& words, const std::string& name) {
  const Names all = Words(words);
  return std::find(all.begin(), all.end(), name) != all.end();
}

bool In(const char* mission, std::initializer_list<const char*> missions) {
  return std::any_of(missions.begin(), missions.end(), [&](const char* m) { return std::string(m) == mission; });
}

// A list as a library gives it: the names before the first empty text.
Names Listed(const char* const* list) {
  Names names;
  for (int i = 0; list != nullptr && list[i] != nullptr && list[i][0] != '\0'; ++i) names.push_back(list[i]);
  return names;
}

// A sound set written out: "x01..09" is x01.wav to x09.wav.
Names Sounds(const std::string& set) {
  for (const auto& s : libraries_test::kSoundSets) {
    if (set != s.name) continue;
    Names names;
    for (const std::string& item : Words(s.sounds)) {
      const size_t range = item.find("..");
      if (range == std::string::npos) {
        names.push_back(item + ".wav");
        continue;
      }
      const std::string stem = item.substr(0, range - 2);
      const int first = std::stoi(item.substr(range - 2, 2)), last = std::stoi(item.substr(range + 2));
      for (int n = first; n <= last; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", n);
        names.push_back(stem + number + ".wav");
      }
    }
    return names;
  }
  ADD_FAILURE() << "no sound set " << set;
  return {};
}

// The squad controller's flags by squad, from "0: 00; 1-2: 01; ...".
Names Flags(const std::string& table) {
  Names flags;
  std::istringstream in(table);
  for (std::string item; std::getline(in, item, ';');) {
    int first = 0, last = -1;
    char code[4] = {};
    if (std::sscanf(item.c_str(), " %d-%d: %3s", &first, &last, code) != 3) {
      if (std::sscanf(item.c_str(), " %d: %3s", &first, code) != 2) ADD_FAILURE() << "bad flag item " << item;
      last = first;
    }
    EXPECT_EQ(first, static_cast<int>(flags.size())) << "the flags run on from squad 0: " << item;
    const std::string name =
        std::string(code) == "gs" ? "GroupSign\\groupsign.mdl" : "GroupSign\\tflag_" + std::string(code) + ".mdl";
    for (int squad = first; squad <= last; ++squad) flags.push_back(name);
  }
  return flags;
}

const libraries_test::ProgramEntry* IndexEntry(const std::string& program) {
  for (const auto& entry : libraries_test::kProgramIndex)
    if (Has(entry.programs, program)) return &entry;
  return nullptr;
}

class Catalogue : public ::testing::TestWithParam<Library> {};

// The model list of one row, checked as far as the catalogue gives it.
void CheckModels(const Library& library, const std::string& program, const libraries_test::ProgramEntry& entry,
                 const Names& models) {
  const std::string mission = library.mission;
  if (program == "GroupSign") {
    const Names flags = Flags(library.flags);
    ASSERT_EQ(models.size(), static_cast<size_t>(library.flagModels));
    ASSERT_LE(flags.size(), models.size());
    EXPECT_EQ(Names(models.begin(), models.begin() + static_cast<long>(flags.size())), flags) << "the squads' flags";
    // The entries no squad shows name a flag model the list already holds,
    // so they ask for no model of their own.
    const std::set<std::string> shown(flags.begin(), flags.end());
    for (size_t i = flags.size(); i < models.size(); ++i)
      EXPECT_TRUE(shown.count(models[i])) << "entry " << i << ": " << models[i];
    return;
  }
  if (program == "canon") {
    Names expected;
    for (const std::string& folder : Words(library.gunFolders))
      for (const char* file : {"can_s", "can_f", "can_m", "can_cr"}) expected.push_back(folder + "\\" + file + ".mdl");
    EXPECT_EQ(models, expected);
    return;
  }
  if (program == "mhorse_truck") {
    EXPECT_EQ(models, (Names{"truck\\oboz_m.mdl", "truck\\oboz_d.mdl"}));
    return;
  }
  size_t count = static_cast<size_t>(entry.models);
  if (program == "canon_handler") count = In(library.mission, {"map07", "map09"}) ? 34 : mission == "map13" ? 17 : 51;
  ASSERT_EQ(models.size(), count);
  for (const std::string& name : models) {
    EXPECT_EQ(name.rfind(std::string(entry.folder) + "\\", 0), 0u) << name;
    std::string ending = name.substr(name.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(ending, ".mdl") << name;
  }
  if (program == "canon_handler") {
    EXPECT_EQ(models.front().rfind("canon_handler\\" + std::string(library.crewPrefix) + "_", 0), 0u)
        << "the crew's files begin with the library's prefix: " << models.front();
  }
  if (program.rfind("peasant", 0) == 0) {
    const std::string prefix = std::string("peasant\\M") + (program == "peasant" ? "1" : program.substr(7));
    for (const std::string& name : models) EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
  }
}

TEST_P(Catalogue, EveryRowIsAsTheCatalogueGivesIt) {
  const Library& library = GetParam();
  const LoadedLibrary loaded(kGameFolder, library.file);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  const MissionLibraryExports& L = loaded.exports();
  const Names words = Words(library.programs);
  ASSERT_EQ(L.NumProgs(), static_cast<int32_t>(words.size())) << "every row of the table is built";
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string program = libraries_test::ProgramName(words[i]);
    SCOPED_TRACE(std::string(library.mission) + " row " + std::to_string(i) + " " + program);
    ASSERT_STREQ(L.GetName(static_cast<uint32_t>(i)), program.c_str());
    const libraries_test::ProgramEntry* entry = IndexEntry(program);
    ASSERT_NE(entry, nullptr) << "not in the program index";
    // The rows lie one after the other (map07's second kazak2 row too,
    // which a look-up by name never finds).
    const ProgInfo* row = L.aiGetProgInfo(L.GetName(0)) + i;
    EXPECT_STREQ(row->name, program.c_str());
    int32_t category = entry->category, points = entry->points;
    const size_t mark = words[i].find('(');
    if (mark != std::string::npos) {
      ASSERT_EQ(std::sscanf(words[i].c_str() + mark, "(%d/%d)", &category, &points), 2) << words[i];
    }
    EXPECT_EQ(row->lossCategory, category);
    EXPECT_EQ(row->lossPoints, points);
    const Names models = Listed(row->models), sounds = Listed(row->sounds);
    CheckModels(library, program, *entry, models);
    const bool squadSounds = program == "GroupSign" && In(library.mission, {"map02", "map08"});
    EXPECT_EQ(sounds, Sounds(squadSounds ? "squad" : entry->sounds));
    // Each list ends with an empty text; an empty list is two of them.
    EXPECT_STREQ(row->models[models.size()], "");
    EXPECT_STREQ(row->sounds[sounds.size()], "");
    if (models.empty()) {
      EXPECT_STREQ(row->models[1], "");
    }
    if (sounds.empty()) {
      EXPECT_STREQ(row->sounds[1], "");
    }
  }
}

std::string Name(const ::testing::TestParamInfo<Library>& info) { return info.param.mission; }
INSTANTIATE_TEST_SUITE_P(Nineteen, Catalogue, ::testing::ValuesIn(kLibraries), Name);

}  // namespace
