// The mission-library host: loading and connecting the test library, the
// host-services table, creation and its commit, destruction with its loss
// accounting, the table's limits, and the model preload.
#include <cmath>

#include "Common/DataMgr/VirtualDrive.h"
#include "MissionFixture.h"
#include "world/HostServices.h"
#include "tools/archive/PakWriter.h"
#include "tools/texture/TextureWriter.h"
#include "world/Effects.h"
#include "core/window/MainWindow.h"
#include "world/HostFile.h"
#include "world/ModelStore.h"
#include "world/ObjectGrid.h"

namespace mission_test {
namespace {

// One recorded call to the interface hook. The third argument is kept as text because it is a
// string pointer for one command and a number for the rest. Copying the string at the time of the
// call keeps it valid after the caller's buffer has gone.
struct InterfaceCall {
  int32_t target, code;
  std::string text;
  intptr_t b;
};
// Shared by the recorder and the tests; SetUp empties it, so a test sees the calls made since its
// own start.
std::vector<InterfaceCall> gInterface;

int32_t RecordInterface(int32_t target, int32_t code, intptr_t a, intptr_t b) {
  const bool hasText = code == kShowProgressCommand;
  // The argument may be read as a string for the progress command alone; any other value is
  // written in decimal, so squad 4 becomes "4". A further command that passes text has to be added
  // to the condition above, or its address would be recorded as a number.
  gInterface.push_back({target, code, hasText ? reinterpret_cast<const char*>(a) : std::to_string(a), b});
  return 1;
}

class HostTest : public MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    gInterface.clear();
    // Installed after the base set-up, so calls made during that step are not among the recorded
    // ones.
    TheMainWindowHooks.interfaceCommand = RecordInterface;
  }
  void TearDown() override {
    // The hook goes before the base teardown, which leaves nothing from that step in the recorder.
    TheMainWindowHooks.interfaceCommand = nullptr;
    MissionTest::TearDown();
  }
  // Entities made and committed, as one tick would leave them.
  Entity* Committed(const char* program, uint32_t squad = 20) {
    // A refused creation comes back as null and is returned unchecked, so callers need a known
    // program and a free place in the table.
    Entity* e = Spawn(program, 100.0f, 100.0f, squad);
    CommitNewObjects();
    return e;
  }
  // Searches the used part of each cell for the pointer itself. The entity is not read, so the
  // answer does not depend on its stored position or on its record still being intact.
  bool InGrid(const Entity* e) const {
    for (int32_t c = 0; c < TheObjectGrid->CellCount(); ++c) {
      for (int32_t i = 0; i < TheObjectGrid->counts[c]; ++i) {
        if (TheObjectGrid->cells[c][i] == e) return true;
      }
    }
    return false;
  }
};

TEST_F(HostTest, ConnectingHandsOverTheTableInSlotOrder) {
  OpenHost();
  EXPECT_TRUE(log_.Has("-=-=-=-=-=-=-=  AI Init  =-=-=-=-=-=-=-=-\n"));
  EXPECT_TRUE(log_.Has("AI library Connected.\nEntity size:545.\n-=-=-=-=-=-=-=  AI Init Complete =-=-=-=-=-=-=-=-\n"));
  const HostCallbacks& t = *TheLibrary.callbacks;
  EXPECT_EQ(t.GameTime, &GameTime);
  EXPECT_EQ(t.Exit, &Exit);
  EXPECT_EQ(t.Gravity->x, 0.0f);
  EXPECT_EQ(t.Gravity->z, 10.0f);
  EXPECT_EQ(t.ObjectById, &ObjectById);
  EXPECT_EQ(t.CreateObject, &CreateObject);
  EXPECT_EQ(t.DestroyObject, &DestroyObject);
  EXPECT_EQ(t.ReadData, &ReadData);
  EXPECT_EQ(t.WriteData, &WriteData);
  EXPECT_EQ(t.MemFree, &MemFree);
  // These entries are checked for being filled, not for which function fills them.
  for (const void* filled : {reinterpret_cast<const void*>(t.Log), reinterpret_cast<const void*>(t.ObjectAtPoint),
                             reinterpret_cast<const void*>(t.RayHitPoint),
                             reinterpret_cast<const void*>(t.RayPickObject),
                             reinterpret_cast<const void*>(t.MemAlloc)}) {
    EXPECT_NE(filled, nullptr);
  }
  // The squad lists are the game object's.
  ASSERT_TRUE(game().groupLists.Append(3, 77));
  // Squad 3 now holds the single id 77, so place 0 gives 77 and place 1, past the end, gives -1. A
  // squad number outside the lists is answered too: 40 has size 0, and -1 has no member.
  EXPECT_EQ(t.GroupSize(3), 1);
  EXPECT_EQ(t.GroupMember(3, 0), 77);
  EXPECT_EQ(t.GroupMember(3, 1), -1);
  EXPECT_EQ(t.GroupSize(40), 0);
  EXPECT_EQ(t.GroupMember(-1, 0), -1);
  // The queries, effects, sounds, messages and variables of the running world.
  const void* const* slots = reinterpret_cast<const void* const*>(&t);
  // The table is read as an array of pointers, so a slot number is a position counted in pointers.
  // Adding, removing or reordering a member of HostCallbacks shifts the later ones and fails here,
  // even where the checks by member name still pass.
  const std::pair<int32_t, const void*> services[] = {
      {4, reinterpret_cast<const void*>(&ShowMessage)},     {9, reinterpret_cast<const void*>(&GroupSize)},
      {10, reinterpret_cast<const void*>(&GroupMember)},    {11, reinterpret_cast<const void*>(&DrawModel)},
      {12, reinterpret_cast<const void*>(&TerrainHeight)},  {13, reinterpret_cast<const void*>(&SetCameraShake)},
      {14, reinterpret_cast<const void*>(&WaterDepth)},     {15, reinterpret_cast<const void*>(&ChangeTerrainAt)},
      {16, reinterpret_cast<const void*>(&TerrainTypeAt)},  {17, reinterpret_cast<const void*>(&FindObject)},
      {18, reinterpret_cast<const void*>(&FindTargetInView)}, {27, reinterpret_cast<const void*>(&HurtObject)},
      {28, reinterpret_cast<const void*>(&EmitParticles)},  {29, reinterpret_cast<const void*>(&EmitParticlePreset)},
      {30, reinterpret_cast<const void*>(&SetOrderSlot)},
      {34, reinterpret_cast<const void*>(&SetVar)},         {35, reinterpret_cast<const void*>(&GetVar)},
      {40, reinterpret_cast<const void*>(&PlaySoundAt)}};
  for (const auto& [slot, service] : services) EXPECT_EQ(slots[slot], service) << "slot " << slot;
  // The unused slots are always null.
  for (int32_t slot : {5, 6, 7, 8, 23, 26, 31, 32, 33}) EXPECT_EQ(slots[slot], nullptr) << "slot " << slot;
  // Connecting and filling the table must not spend an entity id: the first entity created
  // afterwards gets 0.
  EXPECT_EQ(NextId, 0u);

  EndGame();
  EXPECT_TRUE(log_.Has("AI library DisConnected:\n"));
  EXPECT_TRUE(log_.Has("Closing AI OK\n"));
  EXPECT_FALSE(MapLibraryHost::Loaded());
  // Ending the game has already unloaded the library, so a second unload finds nothing to do and
  // reports false.
  EXPECT_FALSE(MapLibraryHost::Unload());
}

TEST_F(HostTest, TheMemorySlotHandsOutZeroedRecords) {
  OpenHost();
  for (int round = 0; round < 3; ++round) {
    // A block of the same size is filled with 0xA5 and given back first, so that the next
    // allocation may well receive used memory. Without this, fresh memory could be zero by chance
    // and hide a missing clear.
    auto* dirty = static_cast<uint8_t*>(MemAlloc(kEntityRecordBytes));
    std::memset(dirty, 0xA5, kEntityRecordBytes);
    MemFree(dirty);
    auto* block = static_cast<uint8_t*>(TheLibrary.callbacks->MemAlloc(kEntityRecordBytes));
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < kEntityRecordBytes; ++i) ASSERT_EQ(block[i], 0) << "byte " << i;
    TheLibrary.callbacks->MemFree(block);
  }
}

TEST_F(HostTest, ALibraryThatCannotServeIsRefused) {
  // A way the library can be unusable: arrange breaks the installed file, and line is the text the
  // log must then contain.
  struct Case {
    const char* what;
    std::function<void(MissionTest&)> arrange;
    const char* line;
  } cases[] = {
      {"no library file", [this](MissionTest&) { std::filesystem::remove(folder_ / "maps/1900_1.so"); },
       "no such file"},
      {"a missing export", [this](MissionTest&) { InstallLibrary(TEST_MISSION_PARTIAL_LIBRARY); },
       "lacks the export aiGetProgInfo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange(*this);
    log_.Clear();
    // A value left from before shows that the statistics are cleared even when loading fails.
    MissionStats[3] = 7;
    EXPECT_FALSE(MapLibraryHost::Load(kLibraryPath));
    EXPECT_TRUE(log_.Has("Impossible to init AI.\n"));
    EXPECT_TRUE(log_.Has(c.line)) << log_.All();
    EXPECT_EQ(MissionStats[3], 0);
    EXPECT_FALSE(MapLibraryHost::Loaded());
    EXPECT_EQ(TheLibrary.callbacks, nullptr);
    // A refused load must leave nothing half connected: no table, and nothing to unload.
    EXPECT_FALSE(MapLibraryHost::Unload());
    // Puts the full library back, so the next case starts from a working folder and breaks just
    // one thing.
    InstallLibrary(TEST_MISSION_LIBRARY);
  }
}

// A library linked into the program (the fuzz targets' way in) is connected
// and disconnected as a loaded one, and refused without an export it needs.
namespace linked {
// Set by Connect alone, so it tells whether the host got as far as calling the library and which
// table it passed.
HostCallbacks* connected = nullptr;
int disconnects = 0;
int32_t NumProgs() { return 0; }
const char* GetName(uint32_t) { return ""; }
const char* GetInfo() { return "linked"; }
int32_t InitObject(const char*, Entity*) { return 0; }
void Connect(HostCallbacks* host) { connected = host; }
void DisConnect() { ++disconnects; }
}  // namespace linked

TEST_F(HostTest, ALinkedLibraryIsConnectedAndDisconnectedAsALoadedOne) {
  MissionLibraryExports exports;
  exports.NumProgs = linked::NumProgs;
  exports.GetName = linked::GetName;
  exports.aiGetInfo = linked::GetInfo;
  exports.aiInitObject = linked::InitObject;
  exports.aiDllConnect = linked::Connect;
  exports.aiDllDisConnect = linked::DisConnect;
  MissionLibraryExports partial = exports;
  // The one missing export is the disconnect function, which would not be needed until the end.
  // The host must still refuse at once, before calling aiDllConnect, which is why the recorded
  // table stays null below.
  partial.aiDllDisConnect = nullptr;
  EXPECT_FALSE(MapLibraryHost::Connect(partial));
  EXPECT_FALSE(MapLibraryHost::Loaded());
  EXPECT_EQ(linked::connected, nullptr);

  MissionStats[3] = 7;
  ASSERT_TRUE(MapLibraryHost::Connect(exports));
  EXPECT_TRUE(MapLibraryHost::Loaded());
  EXPECT_EQ(MissionStats[3], 0);
  ASSERT_NE(TheLibrary.callbacks, nullptr);
  EXPECT_EQ(linked::connected, TheLibrary.callbacks);
  EXPECT_EQ(TheLibrary.callbacks->GameTime, &GameTime);
  EXPECT_TRUE(MapLibraryHost::Unload());
  EXPECT_EQ(linked::disconnects, 1);
  EXPECT_FALSE(MapLibraryHost::Loaded());
  EXPECT_EQ(TheLibrary.callbacks, nullptr);
}

// Creation has two stages. CreateObject gives the id and runs Born at once, but the entity waits
// in CreationList, out of reach of ObjectById and the grid, until CommitNewObjects moves it into
// both and empties the list.
TEST_F(HostTest, CreationIsSeenOnlyAfterTheCommit) {
  OpenHost();
  Entity* a = Spawn(tm::kSoldier);
  Entity* b = Spawn(tm::kController);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(+a->Id, 0u);
  EXPECT_EQ(+b->Id, 1u);
  EXPECT_EQ(BornCount(a), 1);  // born at once
  EXPECT_EQ(+a->Kind, EntityKind::Unit);
  EXPECT_EQ(ObjectById(0), nullptr);
  EXPECT_EQ(ObjectById(1), nullptr);
  EXPECT_EQ(CreationList.count, 2);
  EXPECT_FALSE(InGrid(a));
  CommitNewObjects();
  EXPECT_EQ(ObjectById(0), a);
  EXPECT_EQ(ObjectById(1), b);
  EXPECT_EQ(ObjectById(kNoId), nullptr);
  EXPECT_EQ(ObjectById(2), nullptr);
  EXPECT_TRUE(InGrid(a));
  EXPECT_EQ(CreationList.count, 0);

  // An unknown program spends its id and leaves the record with its caller.
  Entity* record = AllocateRecord();
  // A marker value: it must survive the refused creation, showing that the record was not cleared
  // or freed.
  record->HitPoints = 5;
  EXPECT_EQ(CreateObject("h_rider", record), nullptr);
  EXPECT_EQ(+record->Id, 2u);
  EXPECT_EQ(+record->HitPoints, 5);
  EXPECT_EQ(record->Born, nullptr);
  // Ids 0 and 1 went to the two entities and 2 to the refused record, so the next is 3. Ids can
  // therefore have gaps.
  EXPECT_EQ(NextId, 3u);
  // After a refusal the record still belongs to the caller, who has to free it.
  MemFree(record);
}

TEST_F(HostTest, ABornThatSpawnsQueuesTheChildFirstAndBothEnterSorted) {
  OpenHost();
  Entity* spawner = Spawn(tm::kSpawner, 300.0f, 300.0f, 5);
  ASSERT_NE(spawner, nullptr);
  ASSERT_EQ(CreationList.count, 2);
  // The spawner takes id 0 before its Born runs, and the child is created inside that Born with id
  // 1. The child is queued there, while the spawner joins the list after its Born returns. The
  // list order is thus 1, 0, and the commit has to sort it to 0, 1.
  Entity* child = CreationList.records[0];
  EXPECT_EQ(CreationList.records[1], spawner);
  EXPECT_EQ(+child->Id, 1u);
  EXPECT_EQ(+spawner->Id, 0u);
  EXPECT_EQ(+child->Group, 5u);
  EXPECT_EQ(EntityPosition(*child).x, 300.0f);
  CommitNewObjects();
  ASSERT_EQ(EntityTable.count, 2);
  EXPECT_EQ(EntityTable.pairs[0].entity, spawner);
  EXPECT_EQ(EntityTable.pairs[1].entity, child);
}

TEST_F(HostTest, TheTableAndTheCreationListHoldTwoThousandLiveEntities) {
  OpenHost();
  // Fills all places but one. The limit counts committed and waiting entities together: 1999 in
  // the table and one in the creation list make 2000.
  for (int32_t i = 0; i < kEntityTableSize - 1; ++i) ASSERT_NE(Spawn(tm::kSoldier, 10.0f + i, 50.0f), nullptr);
  CommitNewObjects();
  ASSERT_NE(Spawn(tm::kSoldier), nullptr);  // the 2000th waits in the creation list
  const uint32_t next = NextId;
  log_.Clear();
  EXPECT_EQ(Spawn(tm::kSoldier), nullptr);
  EXPECT_TRUE(log_.Has("2000 entities exist already, soldier is not created")) << log_.All();
  // Unlike an unknown program, a full table is noticed before an id is taken.
  EXPECT_EQ(NextId, next);  // no id spent
  // A spawner at the limit: its own creation is refused before its Born runs.
  EXPECT_EQ(Spawn(tm::kSpawner), nullptr);
  EXPECT_EQ(CreationList.count, 1);

  // A destroyed entity makes room, taken at the end of the tick.
  DestroyObject(5);
  ASSERT_NE(Spawn(tm::kSoldier), nullptr);
  // Compaction has to come before the commit. The table still holds 1999 pairs, one of them empty,
  // and two entities are waiting: 2001 in all. Removing the empty pair leaves 1998, and the two
  // newcomers bring it to exactly 2000.
  CompactObjectTable();
  CommitNewObjects();
  EXPECT_EQ(EntityTable.count, kEntityTableSize);
  for (int32_t i = 1; i < EntityTable.count; ++i) ASSERT_LT(EntityTable.pairs[i - 1].id, EntityTable.pairs[i].id);
}

// It is the child that is refused here; the spawner itself is created. With 1999 entities
// committed, the spawner counts as the 2000th while its Born is still running, so the creation
// nested inside finds no place.
TEST_F(HostTest, ASpawnerWhoseChildTakesTheLastPlaceIsRefusedAfterItsBorn) {
  OpenHost();
  for (int32_t i = 0; i < kEntityTableSize - 1; ++i) ASSERT_NE(Spawn(tm::kSoldier, 10.0f + i, 50.0f), nullptr);
  CommitNewObjects();
  // One place left: the spawner holds it while its Born runs, so its child is refused.
  Entity* spawner = Spawn(tm::kSpawner);
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(CreationList.count, 1);
  EXPECT_TRUE(log_.Has("soldier is not created"));
  CommitNewObjects();
  EXPECT_EQ(EntityCount(), kEntityTableSize);
}

TEST_F(HostTest, DestructionUnlinksAtOnceAndFreesAtTheEndOfTheTick) {
  OpenHost();
  Entity* a = Committed(tm::kSoldier);
  Entity* b = Committed(tm::kSoldier);
  // Taken before the destruction, to show that unlinking frees no memory and that compaction later
  // frees exactly one block.
  const int32_t blocks = CurrentBlocks;
  DestroyObject(a->Id);
  EXPECT_EQ(ObjectById(0), nullptr);
  EXPECT_EQ(ObjectById(1), b);
  EXPECT_EQ(EntityTable.count, 2);  // the empty pair stays until the compaction
  EXPECT_FALSE(InGrid(a));
  EXPECT_EQ(+a->Id, 0u);  // still readable: freed at the end of the tick
  EXPECT_EQ(CurrentBlocks, blocks);
  DestroyObject(a->Id);  // destroyed already: nothing
  DestroyObject(77);     // no such entity: nothing
  CompactObjectTable();
  EXPECT_EQ(EntityTable.count, 1);
  EXPECT_EQ(EntityTable.pairs[0].entity, b);
  // One block fewer, although the same id was destroyed twice: the repeated call did not queue a
  // second free.
  EXPECT_EQ(CurrentBlocks, blocks - 1);
}

TEST_F(HostTest, AnEntityDestroyedInItsOwnHandlerLivesUntilTheTicksEnd) {
  OpenHost();
  Entity* e = Committed(tm::kSelfDestroying);
  ASSERT_NE(e->Think, nullptr);
  const uint32_t id = e->Id;
  // The handler goes on writing to its record after destroying itself, and the 99 checked below is
  // that late write. Freeing inside DestroyObject would turn it into a write to freed memory.
  e->Think(e);  // destroys itself, then writes its record
  EXPECT_EQ(ObjectById(id), nullptr);
  EXPECT_EQ(+e->HitPoints, 99);
  const int32_t blocks = CurrentBlocks;
  CompactObjectTable();
  EXPECT_EQ(CurrentBlocks, blocks - 1);
  EXPECT_EQ(EntityTable.count, 0);
}

// The statistics are pairs of a count and its points. Squads from 15 up use the first twelve
// elements with positive points; squads 0 to 14 use the next twelve with negative ones. A
// grenadier of squad 15 gives element 2 = 1 and element 3 = 2, one of squad 14 gives element 14 =
// 1 and element 15 = -2.
TEST_F(HostTest, LossesCountByCategoryAndSide) {
  struct Case {
    const char* program;
    uint32_t squad;
    int32_t countIndex;  // -1: no loss counted
    int32_t points;      // added to countIndex + 1
  } cases[] = {
      {tm::kSoldier, 20, 0, 1},      {tm::kSoldier, 3, 12, -1},   {tm::kGrenadier, 15, 2, 2},
      {tm::kGrenadier, 14, 14, -2},  {tm::kCossack, 39, 4, 2},    {tm::kHorse, 30, 6, 3},
      {tm::kHorse, 0, 18, -3},       {tm::kCannon, 22, 8, 5},     {tm::kWagon, 16, 10, 1},
      {tm::kOfficer, 2, 22, -4},     {tm::kTrigger, 20, -1, 0},   {tm::kController, 7, -1, 0},
  };
  OpenHost();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " of squad " + std::to_string(c.squad));
    std::memset(MissionStats, 0, sizeof MissionStats);
    Entity* e = Committed(c.program, c.squad);
    // Set again after Born and the commit, so the side is decided by the case's squad whatever the
    // program did to the field.
    e->Group = c.squad;
    DestroyObject(e->Id);
    CompactObjectTable();
    // All elements are compared, so a loss booked in a wrong place as well as the right one is
    // noticed.
    for (int32_t i = 0; i < kMissionStatsValues; ++i) {
      int32_t expected = 0;
      if (i == c.countIndex) expected = 1;
      // The guard matters for programs without a loss: with countIndex -1, countIndex + 1 is 0 and
      // would otherwise match element 0.
      if (c.countIndex >= 0 && i == c.countIndex + 1) expected = c.points;
      EXPECT_EQ(MissionStats[i], expected) << "element " << i;
    }
  }
  // A name without a row (as some Born handlers write) counts nothing.
  std::memset(MissionStats, 0, sizeof MissionStats);
  Entity* renamed = Committed(tm::kSoldier);
  // The category is looked up by the name in the record when the entity is destroyed, not by the
  // program it was created from.
  std::strcpy(renamed->ProgramName, "trooper");
  DestroyObject(renamed->Id);
  CompactObjectTable();
  for (int32_t value : MissionStats) EXPECT_EQ(value, 0);
}

TEST_F(HostTest, ADestroyedSoldierLeavesItsSquadAndAnEmptiedSquadItsSelection) {
  OpenHost();
  Entity* a = Committed(tm::kSoldier, 4);
  Entity* b = Committed(tm::kSoldier, 4);
  Entity* sign = Committed(tm::kController, 4);
  game().groupLists.Append(4, static_cast<int32_t>(a->Id));
  game().groupLists.Append(4, static_cast<int32_t>(b->Id));
  game().groupLists.Append(4, static_cast<int32_t>(sign->Id));  // not a Unit: never taken out by destruction
  game().selectedSquad = 4;
  DestroyObject(a->Id);
  EXPECT_EQ(game().groupLists.Size(4), 2);
  // A squad that still has members causes no interface call.
  EXPECT_TRUE(gInterface.empty());
  DestroyObject(sign->Id);
  EXPECT_EQ(game().groupLists.Size(4), 2);
  // Taken out by hand, because destroying the sign left its id in the list. Otherwise the squad
  // would still have one member after b is gone and would not count as emptied.
  game().groupLists.RemoveId(static_cast<int32_t>(sign->Id));
  DestroyObject(b->Id);
  EXPECT_EQ(game().groupLists.Size(4), 0);
  // Emptying the selected squad makes two calls in this order: the squad's flag is marked as
  // emptied, then the game view is told. The selection is dropped as well.
  ASSERT_EQ(gInterface.size(), 2u);
  EXPECT_EQ(gInterface[0].target, kFlagFaceTarget);
  EXPECT_EQ(gInterface[0].code, kFlagStateCommand);
  EXPECT_EQ(gInterface[0].text, "4");
  EXPECT_EQ(gInterface[0].b, kFlagEmptied);
  EXPECT_EQ(gInterface[1].target, kGameViewTarget) << "the order bar shows no squad's orders";
  EXPECT_EQ(gInterface[1].code, 31);
  EXPECT_EQ(game().selectedSquad, kNoSquad);
  CompactObjectTable();
}

TEST_F(HostTest, ThePreloadShowsTheModelsBeforeEachAndKeepsEveryNameOnce) {
  OpenHost();
  EXPECT_TRUE(PreloadMissionModels(0));
  // Ten list entries (soldier.mdl seven times); the text is that of the models before each.
  ASSERT_EQ(gInterface.size(), 10u);
  for (size_t i = 0; i < gInterface.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gInterface[i].target, kInterfaceRoot);
    EXPECT_EQ(gInterface[i].code, kShowProgressCommand);
    // With ten entries, entry 3 shows 30% and passes 3000. The last one shows 90%, since the text
    // is sent before its model is handled.
    EXPECT_EQ(gInterface[i].text, "Загрузка миссии..." + std::to_string(i * 10) + "%");
    EXPECT_EQ(gInterface[i].b, static_cast<intptr_t>(i * 1000));
  }
  // No drive space holds them: the names are kept with null models, sorted.
  ASSERT_EQ(ModelCount, 4);
  const char* names[] = {tm::kFlagModel, tm::kHouseModel, tm::kSoldierModel, tm::kTreeModel};
  for (int32_t i = 0; i < ModelCount; ++i) {
    EXPECT_STREQ(ModelStore[i].name, names[i]);
    EXPECT_EQ(ModelStore[i].model, nullptr);
    // A name kept without a model gives the same null as an unknown name, so callers cannot tell
    // the two apart by this result.
    EXPECT_EQ(FindModel(names[i]), nullptr);
  }
  EXPECT_EQ(FindModel(""), nullptr);
  EXPECT_EQ(FindModel(nullptr), nullptr);
}

}  // namespace
}  // namespace mission_test

namespace mission_test {
namespace {

class WaterTest : public MissionTest {
 protected:
  void TearDown() override {
    // The game ends before the drive space it was started on is deleted. The test does the same
    // after each case; repeating it here covers a test that stops early, and deleting a null
    // pointer does nothing.
    EndGame();
    delete TheDriveSpace;
    TheDriveSpace = nullptr;
    MissionTest::TearDown();
  }
  // A drive space whose archive holds the mission's water picture, or not.
  void MountData(bool withWater) {
    PakWriter pak;
    pak.BeginSection(kMission);
    pak.BeginFolder("textures");
    const std::vector<uint8_t> water = WaterPicture();
    // Both archives hold the same picture bytes and differ in the item's name alone, so the result
    // depends on whether water.tga is found.
    pak.AddItem(withWater ? "water.tga" : "grass.tga", water.data(), water.size());
    pak.EndFolder();
    ASSERT_TRUE(pak.Write(folder_ / "data.pak")) << pak.Error();
    TheDriveSpace = new VirtualDriveSpace();
    ASSERT_TRUE(TheDriveSpace->Mount("data.pak"));
  }
};

TEST_F(WaterTest, TheMissionsOwnWaterPictureGetsItsTwoEffects) {
  struct Case {
    bool water;
    int32_t flames, ripples;
  } cases[] = {{true, 0, 1}, {false, kNoWaterEffect, kNoWaterEffect}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.water);
    MountData(c.water);
    NewGame();
    EXPECT_TRUE(log_.Has("-=-=-=-=-=-=-=-=  Game Init  =-=-=-=-=-=-=-=-=-=-\n"));
    EXPECT_EQ(game().waterEffects[0], c.flames);
    EXPECT_EQ(game().waterEffects[1], c.ripples);
    // The effects can be asked about only where they exist; the other case has no valid effect
    // number to pass.
    if (c.water) {
      EXPECT_EQ(TheEffects->Kind(0), EffectKind::Flames);
      EXPECT_EQ(TheEffects->Kind(1), EffectKind::Ripples);
      EXPECT_TRUE(TheEffects->Animates(0));
      EXPECT_TRUE(TheEffects->Animates(1));
      EXPECT_EQ(game().waterRects[0].left, 127);
      EXPECT_EQ(game().waterRects[1].right, 64);
    }
    EndGame();
    EXPECT_EQ(TheEffects, nullptr);
    // Each case mounts its own archive, so the first case's picture cannot be found in the second.
    delete TheDriveSpace;
    TheDriveSpace = nullptr;
  }
}

}  // namespace
}  // namespace mission_test
