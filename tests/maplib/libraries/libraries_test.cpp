// The nineteen mission libraries as built, all loaded in this one process
// and each connected to the fake host.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/maplib/libraries/Catalogue.h"
#include "tests/support/FakeHost.h"

// Record fields are packed and unaligned: a unary plus hands them to the
// checks by value.
namespace {

using fakehost::FakeHost;
using fakehost::LoadedLibrary;
using libraries_test::kLibraries;
using libraries_test::Library;

// Checks each mission library through its exported functions: the rows and end row of its program
// table, its log lines, its build date, its symbols, and how its scenery is saved and loaded. A
// global environment fills the map behind Loaded() before the tests run, and the parameterised
// fixture then borrows one library from it and gives it a new FakeHost for each test. The rows to
// expect are worked out from Catalogue.h. One test closes its library and puts a fresh load in the
// same map slot, so a test has to fetch its library from the map and must not keep a pointer from
// an earlier one.
const std::string kGameFolder = OSTREL_TEST_GAME_DIR;

std::vector<std::string> Words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// A program counts as built when the list shared by the libraries names it, or when an entry for
// this library's own mission does. The search goes on past an entry that lacks the name, so a
// mission may have several entries.
bool Built(const Library& library, const std::string& name) {
  const auto& built = libraries_test::kBuiltPrograms;
  if (std::find(std::begin(built), std::end(built), name) != std::end(built)) return true;
  for (const auto& own : libraries_test::kBuiltMissionPrograms) {
    if (std::strcmp(own.mission, library.mission) != 0) continue;
    const std::vector<std::string> names = Words(own.programs);
    if (std::find(names.begin(), names.end(), name) != names.end()) return true;
  }
  return false;
}

// The rows a library holds now: its whole table's rows whose code is built.
std::vector<std::string> ExpectedRows(const Library& library) {
  // Table order and repeated names are kept, because the row test compares index by index. A
  // catalogue word may carry a loss mark such as (1/5) behind the name, so ProgramName takes the
  // bare name out before the look-up.
  std::vector<std::string> rows;
  for (const std::string& word : Words(library.programs)) {
    const std::string name = libraries_test::ProgramName(word);
    if (Built(library, name)) rows.push_back(name);
  }
  return rows;
}

// The names a shared object defines in its dynamic symbol table.
std::vector<std::string> DynamicDefinitions(const std::string& path) {
  // The file's own bytes are read because dlsym only answers for a name one already knows, and
  // could not show a symbol exported by accident.
  std::ifstream in(path, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> names;
  // A file that could not be opened leaves an empty image and ends here too. The empty list then
  // fails the comparison with the seven names.
  if (image.size() < sizeof(Elf64_Ehdr)) return names;
  Elf64_Ehdr header;
  std::memcpy(&header, image.data(), sizeof header);
  // Headers are copied out with memcpy because an offset into the byte string promises no
  // alignment for the ELF structs.
  auto section = [&](size_t i) {
    Elf64_Shdr s;
    std::memcpy(&s, image.data() + header.e_shoff + i * sizeof s, sizeof s);
    return s;
  };
  for (size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr symbols = section(i);
    if (symbols.sh_type != SHT_DYNSYM) continue;
    // The symbol table's sh_link is the index of the string section that its name offsets refer
    // to.
    const Elf64_Shdr strings = section(symbols.sh_link);
    // Entry 0 of an ELF symbol table is the reserved null symbol, so counting starts at 1.
    for (size_t k = 1; k < symbols.sh_size / sizeof(Elf64_Sym); ++k) {
      Elf64_Sym sym;
      std::memcpy(&sym, image.data() + symbols.sh_offset + k * sizeof sym, sizeof sym);
      // An undefined section index marks a name the library imports from elsewhere, not one it
      // offers.
      if (sym.st_shndx == SHN_UNDEF) continue;
      names.emplace_back(image.data() + strings.sh_offset + sym.st_name);
    }
  }
  // Sorting makes the result independent of the linker's order. Capitals sort before small
  // letters, which is why the expected list starts with GetName and NumProgs.
  std::sort(names.begin(), names.end());
  return names;
}

// All nineteen stay loaded together for the whole program.
std::map<std::string, std::unique_ptr<LoadedLibrary>>& Loaded() {
  // A static inside the function is built at the first call, so its use does not depend on the
  // order in which globals are initialised.
  static std::map<std::string, std::unique_ptr<LoadedLibrary>> loaded;
  return loaded;
}

class AllLibraries : public ::testing::Environment {
 public:
  void SetUp() override {
    for (const Library& library : kLibraries) {
      Loaded()[library.mission] = std::make_unique<LoadedLibrary>(kGameFolder, library.file);
    }
  }
  // Clearing the map here destroys the libraries while the program is still running normally,
  // rather than during the destruction of statics.
  void TearDown() override { Loaded().clear(); }
};
// Initialising this constant registers the environment before main runs. GoogleTest takes
// ownership of the object, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AllLibraries);

class MissionLibrary : public ::testing::TestWithParam<Library> {
 protected:
  void SetUp() override {
    // Indexing with an unknown mission would insert an empty pointer, so the assertion checks for
    // null before it asks ok(), and the message does the same before it reads error().
    library = Loaded()[GetParam().mission].get();
    ASSERT_TRUE(library && library->ok()) << GetParam().file << ": " << (library ? library->error() : "");
    host = std::make_unique<FakeHost>(library->exports());
    host->Connect();
  }
  const MissionLibraryExports& L() const { return library->exports(); }

  // Borrowed from the map, which owns it; the host is the fixture's own and is built on this
  // library's exports.
  LoadedLibrary* library = nullptr;
  std::unique_ptr<FakeHost> host;
};

TEST_P(MissionLibrary, ExportsExactlyTheSevenNames) {
  const std::vector<std::string> expected = {"GetName",       "NumProgs",     "aiDllConnect", "aiDllDisConnect",
                                             "aiGetInfo",     "aiGetProgInfo", "aiInitObject"};
  EXPECT_EQ(DynamicDefinitions(kGameFolder + "/" + GetParam().file), expected);
}

TEST_P(MissionLibrary, ConnectingLogsTwoLinesAndDisconnectingOne) {
  const std::vector<std::string> connected = {"AI library Connected.\n", "Entity size:545.\n"};
  EXPECT_EQ(host->log, connected);
  // SetUp has already connected the host, so its two lines must go before the line from Disconnect
  // can be compared alone.
  host->log.clear();
  host->Disconnect();
  EXPECT_EQ(host->log, std::vector<std::string>{"AI library DisConnected:\n"});
}

TEST_P(MissionLibrary, HoldsTheRowsBuiltSoFarInTableOrder) {
  const std::vector<std::string> expected = ExpectedRows(GetParam());
  ASSERT_EQ(L().NumProgs(), static_cast<int32_t>(expected.size()));
  for (uint32_t i = 0; i < expected.size(); ++i) {
    // Stops the test on a null name, which the comparison with a std::string in the next check
    // could not take.
    ASSERT_NE(L().GetName(i), nullptr);
    EXPECT_EQ(L().GetName(i), expected[i]) << i;
    const ProgInfo* row = L().aiGetProgInfo(expected[i].c_str());
    ASSERT_NE(row, nullptr);
    // Both sides are char pointers, so this compares addresses, not letters: the look-up by name
    // and the one by index must lead to the same text.
    EXPECT_EQ(row->name, L().GetName(i)) << "the name is the row's own text";
    EXPECT_NE(row->init, nullptr);
    const std::string& name = expected[i];
    // One row alone has a reserved word.
    const bool reserved = std::string(GetParam().mission) == "map11" && name == "peasant3";
    EXPECT_EQ(row->reserved, reserved ? 1 : 0) << name;
    // The scenery's rows; the program families test their own.
    if (name != "Tree" && name != "Stuff" && name != "Building" && name != "Ambient") continue;
    EXPECT_EQ(row->lossCategory, LossCategory::NotCounted);
    EXPECT_EQ(row->lossPoints, 0);
    EXPECT_STREQ(row->sounds[0], "");
    EXPECT_STREQ(row->sounds[1], "") << "a list without names holds two empty texts";
  }
}

TEST_P(MissionLibrary, SceneryRowsListTheirModels) {
  struct Models {
    const char* program;
    int count;
    const char* first;
    const char* last;
  };
  const Models models[] = {{"Tree", 9, "Trees\\tree_00.mdl", "Trees\\tree_08.mdl"},
                           {"Stuff", 40, "stuff\\Stuff_00.mdl", "stuff\\Stuff_39.mdl"},
                           {"Building", 39, "builds\\forest_00.mdl", "builds\\build_26.mdl"},
                           {"Ambient", 0, "", ""}};
  for (const Models& m : models) {
    const ProgInfo* row = L().aiGetProgInfo(m.program);
    if (row == nullptr) {
      // Joining mission and program lets one comparison allow exactly one gap. A missing Tree row
      // in map11 would give map11Tree and fail.
      EXPECT_EQ(std::string(GetParam().mission) + m.program, "map08Ambient");
      continue;
    }
    int count = 0;
    while (row->models[count] != nullptr && row->models[count][0] != '\0') ++count;
    EXPECT_EQ(count, m.count) << m.program;
    EXPECT_STREQ(row->models[0], m.first) << m.program;
    if (count > 0) {
      EXPECT_STREQ(row->models[count - 1], m.last) << m.program;
    } else {
      EXPECT_STREQ(row->models[1], "") << "a list without names holds two empty texts";
    }
  }
  // The Building list joins two series: forest_00 to forest_11 fill indexes 0 to 11, and build_00
  // to build_26 fill 12 to 38, which makes 39.
  EXPECT_STREQ(L().aiGetProgInfo("Building")->models[12], "builds\\build_00.mdl");
}

TEST_P(MissionLibrary, TheEndRowEndsTheTable) {
  // The end row's name is an empty text, so looking up an empty name finds it.
  const ProgInfo* end = L().aiGetProgInfo("");
  ASSERT_NE(end, nullptr);
  EXPECT_STREQ(end->name, "");
  EXPECT_EQ(end->init, nullptr);
  EXPECT_EQ(end->models, nullptr);
  EXPECT_EQ(end->sounds, nullptr);
  EXPECT_EQ(end->lossCategory, GetParam().endCategory);
  EXPECT_EQ(end->lossPoints, 0);
  EXPECT_EQ(end->reserved, 0);
  const int32_t n = L().NumProgs();
  // The end row must lie directly behind the last program row. The index n - 1 needs at least one
  // row, so a table with only its end row has a test of its own.
  EXPECT_EQ(end, L().aiGetProgInfo(L().GetName(static_cast<uint32_t>(n - 1))) + 1);
  // Index n is the end row itself, which has a name, yet GetName must give null for it. The
  // largest value would be -1 if the index were compared as a signed number.
  for (uint32_t index : {static_cast<uint32_t>(n), static_cast<uint32_t>(n + 1), 1000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(L().GetName(index), nullptr) << index;
  }
  EXPECT_EQ(L().aiGetProgInfo("NoSuchProgram"), nullptr);
  EXPECT_EQ(L().aiGetProgInfo("tree"), nullptr) << "names compare case-sensitively";
}

TEST_P(MissionLibrary, AnUnknownNameCreatesNothingAndLeavesTheRecordAlone) {
  host->log.clear();
  alignas(64) uint8_t record[kEntityRecordBytes];
  // The fill is not zero, so that a stray write of zeros would show up as well.
  std::memset(record, 0x3C, sizeof record);
  uint8_t before[kEntityRecordBytes];
  std::memcpy(before, record, sizeof record);
  // The empty name matches the end row, which has no init to run. Tre and Trees lie one letter
  // either side of Tree and catch a comparison by prefix only.
  for (const char* name : {"", "NoSuchProgram", "Tre", "Trees"}) {
    EXPECT_EQ(L().aiInitObject(name, reinterpret_cast<Entity*>(record)), 0) << name;
  }
  EXPECT_EQ(std::memcmp(record, before, sizeof record), 0);
  EXPECT_TRUE(host->log.empty());
}

TEST_P(MissionLibrary, OnlyMap10LogsTheProgramsItCreates) {
  host->log.clear();
  ASSERT_NE(host->Place("Tree"), nullptr);
  ASSERT_NE(host->Place("Building"), nullptr);
  const std::vector<std::string> expected =
      std::string(GetParam().mission) == "map10"
          ? std::vector<std::string>{"program Tree is created\n", "program Building is created\n"}
          : std::vector<std::string>{};
  EXPECT_EQ(host->log, expected);
}

TEST_P(MissionLibrary, GivesItsBuildDate) { EXPECT_STREQ(L().aiGetInfo(), GetParam().buildDate); }

TEST_P(MissionLibrary, UnloadsForGoodAndLoadsAgainFresh) {
  host->Disconnect();
  // The host goes before the library is closed, since the exports it was built on point into code
  // that Close is to unload.
  host.reset();
  const std::string path = kGameFolder + "/" + GetParam().file;
  library->Close();
  // With RTLD_NOLOAD, dlopen gives a handle only if the library is still in memory, so null shows
  // that the last reference is gone.
  EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library stayed in memory";
  // The new load takes the old one's place in the map, so later tests find a working library. The
  // assignment destroys the object that the fixture's pointer refers to, and the pointer must be
  // fetched again before use.
  auto& slot = Loaded()[GetParam().mission];
  slot = std::make_unique<LoadedLibrary>(kGameFolder, GetParam().file);
  library = slot.get();
  ASSERT_TRUE(library->ok()) << library->error();
  FakeHost fresh(library->exports());
  fresh.Connect();
  EXPECT_EQ(fresh.log.size(), 2u);
  EXPECT_EQ(library->exports().NumProgs(), static_cast<int32_t>(ExpectedRows(GetParam()).size()));
  EXPECT_NE(fresh.Place("Tree"), nullptr);
}

// Every scenery program saved at a random moment of its life and loaded into
// a fresh record gives the same record back.
TEST_P(MissionLibrary, SceneryRoundTripsThroughItsSavedForm) {
  // Seeding from the mission name gives each library its own sequence and repeats it on the next
  // run, so a failing trial can be reproduced.
  std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>{}(GetParam().mission)));
  for (const char* program : {"Tree", "Stuff", "Building", "Ambient"}) {
    if (L().aiGetProgInfo(program) == nullptr) continue;
    for (int trial = 0; trial < 6; ++trial) {
      // Sub-kinds 0 to 7 lie inside the model lists of Tree, Stuff and Building, so no range error
      // should reach the log that is searched at the end.
      const int32_t subKind = static_cast<int32_t>(random() % 8);
      Entity* e = host->Place(program, [&](Entity& r) {
        r.UnitClass = subKind;
        SetEntityPosition(r, Vec3(static_cast<float>(random() % 500), static_cast<float>(random() % 500), 0));
      });
      ASSERT_NE(e, nullptr);
      const uint32_t id = e->Id;
      const int ticks = static_cast<int>(random() % 40);
      // At most 39 ticks of 0.05 to 0.09 seconds, so a record is saved up to about 3.5 seconds
      // into its life.
      for (int i = 0; i < ticks; ++i) host->Tick(0.05f + 0.01f * static_cast<float>(random() % 5));
      // The damage runs from 0 to 11 against a building's 10 hit points, so some are saved with
      // none left.
      if (std::string(program) == "Building") host->Hurt(id, 7, static_cast<int32_t>(random() % 12));
      e = host->ById(id);
      ASSERT_NE(e, nullptr);
      fakehost::MemoryStream file;
      e->Save(e, file.handle());
      // A tree writes its state alone. The others add 60 bytes, one four-byte word for each of the
      // fifteen handler slots.
      EXPECT_EQ(file.bytes.size(), kEntityStateBytes + (std::string(program) == "Tree" ? 0 : 60)) << program;

      const float savedAt = host->gameTime;
      // The clock moves on by up to 99 seconds between saving and loading. A think due 2 seconds
      // after the save must be due 2 seconds after the load, so time left is compared below, not
      // absolute time.
      host->gameTime += static_cast<float>(random() % 100);
      alignas(64) uint8_t buffer[kEntityRecordBytes] = {};
      auto* copy = reinterpret_cast<Entity*>(buffer);
      // This has to come before the load, because it puts the Load handler that is called next
      // into the zeroed record.
      ASSERT_EQ(L().aiInitObject(program, copy), 1);
      file.Rewind();
      copy->Load(copy, file.handle());
      EXPECT_EQ(file.position, file.bytes.size()) << program << " reads what it wrote";
      EXPECT_NEAR(copy->NextThink - host->gameTime, e->NextThink - savedAt, 1e-3) << program;
      EntityState a = *e, b = *copy;
      // NextThink differs by the shifted clock and was checked above, so it is blanked in both
      // copies before the byte comparison.
      a.NextThink = b.NextThink = 0.0f;
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << program << " at trial " << trial;
      // The handlers are compared by slot, apart from the state. A tree's file holds none, so the
      // library's code must supply them.
      for (int slot = 0; slot < kEntityHandlerCount; ++slot) {
        EXPECT_EQ(GetHandlerSlot(*copy, slot), GetHandlerSlot(*e, slot)) << program << " slot " << slot;
      }
    }
  }
  EXPECT_TRUE(std::none_of(host->log.begin(), host->log.end(),
                           [](const std::string& line) { return line.find(">>>") != std::string::npos; }));
}

// A whole world of scenery written as an Objects body and read back.
TEST_P(MissionLibrary, ASceneryWorldLoadsAsItWasSaved) {
  // Trees go through all nine models and buildings take indexes 0 to 32 in steps of 4, which
  // reaches both of their series. In map08 the Ambient calls place nothing, and the test carries
  // on without them.
  for (int32_t k = 0; k < 9; ++k) {
    host->Place("Tree", [&](Entity& r) { r.UnitClass = k; });
    host->Place("Stuff", [&](Entity& r) { r.UnitClass = 30 + k; });
    host->Place("Building", [&](Entity& r) { r.UnitClass = 4 * k; });
    host->Place("Ambient", [&](Entity& r) { r.UnitClass = k % 6; });
  }
  for (int i = 0; i < 25; ++i) host->Tick(0.1f);
  fakehost::MemoryStream file;
  host->SaveObjects(file);
  // The states are copied out as bytes because loading replaces the entities that the pointers
  // refer to.
  std::vector<std::vector<uint8_t>> before;
  for (Entity* e : host->Entities()) {
    const auto* p = reinterpret_cast<const uint8_t*>(static_cast<EntityState*>(e));
    before.emplace_back(p, p + kEntityStateBytes);
  }
  file.Rewind();
  ASSERT_TRUE(host->LoadObjects(file));
  // The loader adds the squad controllers that the file lacks.
  std::vector<Entity*> after = host->Entities();
  std::erase_if(after, [](const Entity* e) { return e->Kind == EntityKind::GroupSign; });
  ASSERT_EQ(after.size(), before.size());
  // Records are paired by position, so the loader must also keep the order in which they were
  // saved.
  for (size_t i = 0; i < after.size(); ++i) {
    EntityState s = *after[i];
    EntityState t;
    std::memcpy(&t, before[i].data(), sizeof t);
    EXPECT_NEAR(+s.NextThink, +t.NextThink, 1e-3);
    s.NextThink = t.NextThink = 0.0f;
    EXPECT_EQ(std::memcmp(&s, &t, sizeof s), 0) << after[i]->ProgramName << " " << after[i]->Id;
  }
  EXPECT_TRUE(host->hostLog.empty());
}

// GoogleTest appends this to the test's name, so it must be unique and made of letters, digits and
// underscores.
std::string Name(const ::testing::TestParamInfo<Library>& info) { return info.param.mission; }
INSTANTIATE_TEST_SUITE_P(Nineteen, MissionLibrary, ::testing::ValuesIn(kLibraries), Name);

TEST(MissionLibraries, AreNineteenSeparateLibrariesInOneProcess) {
  std::set<void*> handles;
  std::set<const void*> tables;
  for (const Library& library : kLibraries) {
    LoadedLibrary* loaded = Loaded()[library.mission].get();
    ASSERT_TRUE(loaded && loaded->ok()) << library.file;
    // Opening one file twice gives the same handle, so nineteen different handles mean nineteen
    // libraries. The end rows' addresses also show that no library's look-up resolved to another's
    // table.
    handles.insert(loaded->handle());
    tables.insert(loaded->exports().aiGetProgInfo(""));
  }
  EXPECT_EQ(handles.size(), 19u);
  EXPECT_EQ(tables.size(), 19u) << "each library has its own table";
}

TEST(MissionLibraries, ATableOfOnlyTheEndRow) {
  LoadedLibrary empty(kGameFolder, "maps/empty.so");
  ASSERT_TRUE(empty.ok()) << empty.error();
  FakeHost host(empty.exports());
  host.Connect();
  EXPECT_EQ(empty.exports().NumProgs(), 0);
  EXPECT_EQ(empty.exports().GetName(0), nullptr);
  ASSERT_NE(empty.exports().aiGetProgInfo(""), nullptr);
  EXPECT_EQ(empty.exports().aiGetProgInfo("")->lossCategory, LossCategory::NotCounted);
  EXPECT_EQ(empty.exports().aiGetProgInfo("Tree"), nullptr);
  EXPECT_EQ(host.Place("Tree"), nullptr);
}

}  // namespace
