// The mission file: the chunk search, the reading order, the Objects chunk
// with its controllers, fix-ups and squad lists, and every damaged variant
// the reader must refuse or read around. The missions are generated here
// with the writers of tools/ and played through Game::StartMission.
#include <cmath>
#include <cstring>
#include <set>

#include "MissionFixture.h"
#include "tools/world/MoveTreeWriter.h"
#include "world/Camera.h"
#include "world/HostFile.h"
#include "world/MapFile.h"
#include "world/MoveTree.h"
#include "world/ObjectGrid.h"

namespace mission_test {
namespace {

// Written as the save time of each generated Objects chunk. After loading, GameTime must equal it,
// and a saved NextThink of 105 must come back as 105, so the times in the file are taken as they
// stand.
constexpr float kSavedTime = 100.0f;
constexpr int32_t kCells = 40;
constexpr float kCellSize = 50.0f;  // a 2000 x 2000 map

// The controllers of every squad but the skipped ones, then soldiers with
// ids from 40 on, spread over the 40 squads.
tools::ObjectsWriter Objects(int32_t soldiers, const std::set<uint32_t>& skipped = {}) {
  // A controller's id is its squad's number, so ids 0 to 39 belong to the controllers and soldier
  // i gets 40 + i. A skipped squad leaves its id vacant, which the game then has to fill.
  tools::ObjectsWriter w(kSavedTime);
  for (uint32_t g = 0; g < kSquadCount; ++g) {
    if (!skipped.count(g)) w.Entity(tm::kController, ControllerState(g, 100.0f + 40 * g, 300.0f), ControllerHandlers());
  }
  for (int32_t i = 0; i < soldiers; ++i) {
    // Squads are dealt round robin: of 500 soldiers, squads 0 to 19 get 13 each and the others 12.
    // Rows of 50 keep everyone on the 2000 x 2000 map; the last of 500 stands at x 1670, y 670.
    EntityState s = SoldierState(tm::kSoldier, 40 + i, i % kSquadCount, 200.0f + (i % 50) * 30, 400.0f + (i / 50) * 30);
    s.NextThink = kSavedTime + 5.0f;
    w.Entity(tm::kSoldier, s, SoldierHandlers());
  }
  return w;
}

// The body of each chunk of an undamaged mission: 40 controllers, no soldier, and a move tree
// without blocked rectangles. A test replaces or damages only the body it is about, so a failure
// points at that chunk.
struct Chunks {
  std::vector<uint8_t> mesh = MeshBody(kCells, kCellSize);
  std::vector<uint8_t> tiles = TilesBody();
  std::vector<uint8_t> objects = Objects(0).Body();
  std::vector<uint8_t> camera = tools::CameraBody(tools::CameraAt(1000.0f, 900.0f, 400.0f));
  std::vector<uint8_t> moveTree = tools::BuildMoveTreeBody(2000.0f, 2000.0f, 2, tools::BlockedRects({}));
};

// The chunks in the mission file's usual order.
tools::MissionFileWriter UsualFile(const Chunks& c) {
  // Objects stands before Camera here, while the loader reports Camera before Objects. That
  // difference lets a test tell the loader's own reading order from the order in the file.
  tools::MissionFileWriter w;
  w.Chunk(ChunkId::Mesh, c.mesh);
  w.Chunk(ChunkId::Tiles, c.tiles);
  w.Chunk(ChunkId::Objects, c.objects);
  w.Chunk(ChunkId::Camera, c.camera);
  w.Chunk(ChunkId::MoveTree, c.moveTree);
  return w;
}

// Plays generated mission files and then inspects the global state they leave: the entity table,
// the squad lists and the log. A test builds a file, passes it to Play and calls the Expect
// helpers afterwards.
class MapFileTest : public MissionTest {
 protected:
  bool Play(const tools::MissionFileWriter& file) {
    WriteMap(file);
    // Cleared just before the start, so that the lines a test looks for can't come from a mission
    // played earlier in the same test.
    log_.Clear();
    return StartGame();
  }
  // Looks each controller up by its squad's number, so it covers those read from the file and
  // those the game made. The ASSERT leaves only this helper on a failure; the calling test goes
  // on.
  void ExpectAllControllers() {
    for (uint32_t g = 0; g < kSquadCount; ++g) {
      const Entity* c = ObjectById(g);
      ASSERT_NE(c, nullptr) << "squad " << g;
      EXPECT_EQ(+c->Kind, EntityKind::GroupSign);
      EXPECT_EQ(+c->UnitClass, static_cast<int32_t>(g));
    }
  }
  // The comparison is strict, so this also rules out two entries with the same id.
  void ExpectSorted() {
    for (int32_t i = 1; i < EntityTable.count; ++i) ASSERT_LT(EntityTable.pairs[i - 1].id, EntityTable.pairs[i].id);
  }
  // Sums the sizes of the lists, so a soldier listed in two squads would count twice and spoil the
  // expected total.
  int32_t Listed() {
    int32_t n = 0;
    for (int32_t g = 0; g < kSquadCount; ++g) n += game().groupLists.Size(g);
    return n;
  }
};

TEST_F(MapFileTest, FortyControllersAndFiveHundredSoldiers) {
  Chunks c;
  c.objects = Objects(500).Body();
  ASSERT_TRUE(Play(UsualFile(c)));
  const std::string log = log_.All();
  const size_t mesh = log.find("Loading Mesh...\n"), tiles = log.find("Loading Tiles...\n"),
               camera = log.find("Loading Camera...\n"), objects = log.find("Loading Objects...\n"),
               tree = log.find("Loading MoveTree...\n");
  // npos is the largest size_t value. With the last position known to be found, the rising chain
  // below also proves that the four other lines are in the log.
  ASSERT_NE(tree, std::string::npos) << log;
  EXPECT_LT(mesh, tiles);
  EXPECT_LT(tiles, camera);
  EXPECT_LT(camera, objects);
  EXPECT_LT(objects, tree);
  EXPECT_TRUE(log_.Has("=-=-=-= Loading Objects =-=-=-=-=-=\n"));
  EXPECT_TRUE(log_.Has("-=-=-=-=-= Game Init Complete =-=-=-=-=-\n"));

  // 40 controllers and 500 soldiers. The largest id read is 539, so the next one to hand out is
  // 540.
  EXPECT_EQ(EntityTable.count, 540);
  EXPECT_EQ(NextId, 540u);
  ExpectSorted();
  ExpectAllControllers();
  for (uint32_t g = 0; g < kSquadCount; ++g) EXPECT_EQ(BornCount(ObjectById(g)), 1) << g;  // born once, at the end
  const Entity* soldier = ObjectById(40);
  ASSERT_NE(soldier, nullptr);
  EXPECT_EQ(BornCount(soldier), 0);  // loaded, not born
  EXPECT_NE(soldier->Command, nullptr);  // its handler slots restored from their indices
  EXPECT_EQ(soldier->Think, nullptr);
  EXPECT_EQ(GameTime, kSavedTime);
  EXPECT_EQ(+soldier->NextThink, kSavedTime + 5.0f);
  EXPECT_EQ(Listed(), 500);
  // Soldier 40 is number 0 of the generated ones, and 0 % 40 puts him first in squad 0's list.
  EXPECT_EQ(game().groupLists.Member(0, 0), 40);
  // With a move tree loaded, a squad without a route reads kGroupRouteNone. Without a tree the
  // same call reads 0, as the chunk order test shows.
  EXPECT_EQ(GroupRouteOf(3), kGroupRouteNone);
  EXPECT_NE(game().moveTree, nullptr);
  // 40 cells of 50 each; the terrain and the object grid must agree on the width.
  EXPECT_EQ(TheEarth->WorldWidth, 2000);
  EXPECT_EQ(TheObjectGrid->worldWidth, 2000.0f);
  EXPECT_EQ(game().CameraForward.y, -1.0f);
  EXPECT_EQ(game().CameraHeight, 400.0f);
  EXPECT_EQ(game().CameraPoint.x, 1000.0f);
}

// Covers one gap among the controllers, a long tail of them missing, and an empty list. The made
// controllers must get their squads' own numbers as ids, and the counter must still end one above
// the largest id in use: 540 with 500 soldiers, 40 with none.
TEST_F(MapFileTest, MissingControllersAreMadeAndBornTwice) {
  struct Case {
    const char* what;
    int32_t soldiers;
    std::set<uint32_t> skipped;
    uint32_t nextId;
  } cases[] = {
      {"controller 7 lacking", 500, {7}, 540},
      {"only controllers 0 to 9", 0, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                                      30, 31, 32, 33, 34, 35, 36, 37, 38, 39}, 40},
      // One above the last controller: the ids spent on the way to theirs are free again.
      {"no entity at all", 0, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                               20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}, 40},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chunks c;
    c.objects = Objects(k.soldiers, k.skipped).Body();
    ASSERT_TRUE(Play(UsualFile(c)));
    ExpectAllControllers();
    ExpectSorted();
    // A controller read from the file is born once, with all the others at the end of loading. One
    // that the game had to make has been born once before that, hence 2.
    for (uint32_t g = 0; g < kSquadCount; ++g) EXPECT_EQ(BornCount(ObjectById(g)), k.skipped.count(g) ? 2 : 1) << g;
    EXPECT_EQ(NextId, k.nextId);
    EXPECT_EQ(EntityTable.count, 40 + k.soldiers);
  }
}

// The unknown entry stands between two good soldiers, which shows both halves of the rule: what
// was read before it stays, and what follows it is not read.
TEST_F(MapFileTest, AnUnknownProgramStopsTheEntitiesButNotTheControllers) {
  tools::ObjectsWriter w(kSavedTime);
  w.Entity(tm::kSoldier, SoldierState(tm::kSoldier, 60, 1, 300, 300), SoldierHandlers());
  w.Entity("nosuch", SoldierState("nosuch", 61, 1, 300, 330), SoldierHandlers());
  w.Entity(tm::kSoldier, SoldierState(tm::kSoldier, 70, 1, 300, 360), SoldierHandlers());
  Chunks c;
  c.objects = w.Body();
  ASSERT_TRUE(Play(UsualFile(c)));
  EXPECT_TRUE(log_.Has("Can't Init Prog:[nosuch]\n"));
  EXPECT_NE(ObjectById(60), nullptr);
  EXPECT_EQ(ObjectById(70), nullptr);
  ExpectAllControllers();
  EXPECT_EQ(NextId, 61u);  // past the largest id read, so none is handed out twice
  // The 40 controllers and soldier 60.
  EXPECT_EQ(EntityTable.count, 41);
}

// A spawner, which reads nothing of its own, enters with id 0 in place of
// squad 0's controller; its Born, called with the controllers', makes a
// soldier. That soldier's id is neither a squad's, whose controller is made
// after it, nor handed out again.
TEST_F(MapFileTest, AnEntityBornWithTheControllersHasAnIdOfItsOwn) {
  struct Case {
    const char* what;
    bool withOthers;  // the other controllers and a soldier with id 100
    // One above the largest id in use when the spawner's Born runs: 101 after soldier 100, and 40
    // when only the squads' numbers are taken.
    uint32_t spawnedId;
    // The spawner takes the place of controller 0, so the 40 squad ids count 40 entities. The
    // spawned soldier makes 41, and the soldier with id 100 makes 42 in the first case.
    int32_t count;
  } cases[] = {
      {"among the controllers and a soldier", true, 101, kSquadCount + 2},
      {"alone", false, 40, kSquadCount + 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    tools::ObjectsWriter w(kSavedTime);
    // The entry is just the program's name in its fixed-size field, padded with zeros. No entity
    // state follows, because this program reads none.
    std::vector<uint8_t> spawner(kEntityNameSize, 0);
    std::memcpy(spawner.data(), tm::kSpawner, std::strlen(tm::kSpawner));
    w.Raw(spawner);
    // Starts at 1, since the spawner enters with id 0. The condition also tests withOthers, so in
    // the lone case the loop writes nothing and the game has to make controllers 1 to 39 itself.
    for (uint32_t g = 1; k.withOthers && g < kSquadCount; ++g)
      w.Entity(tm::kController, ControllerState(g, 100.0f + 40 * g, 300.0f), ControllerHandlers());
    if (k.withOthers) w.Entity(tm::kSoldier, SoldierState(tm::kSoldier, 100, 1, 300, 300), SoldierHandlers());
    // States the number of entries including the raw one: the spawner, 39 controllers and a
    // soldier are 41, or the spawner alone is 1.
    w.OverrideCount(k.withOthers ? kSquadCount + 1 : 1);
    Chunks c;
    c.objects = w.Body();
    ASSERT_TRUE(Play(UsualFile(c)));
    ASSERT_EQ(EntityTable.count, k.count);
    ExpectSorted();
    // Id 0 is left out because the spawner holds it, and that is no GroupSign.
    for (uint32_t g = 1; g < kSquadCount; ++g) EXPECT_EQ(+ObjectById(g)->Kind, EntityKind::GroupSign) << g;
    const Entity* spawned = ObjectById(k.spawnedId);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(+spawned->Kind, EntityKind::Unit);
    EXPECT_EQ(NextId, k.spawnedId + 1);
  }
}

TEST_F(MapFileTest, RepeatedAndWrappingIdsAreDropped) {
  tools::ObjectsWriter w(kSavedTime);
  w.Entity(tm::kSoldier, SoldierState(tm::kSoldier, 50, 2, 300, 300), SoldierHandlers());
  w.Entity(tm::kSoldier, SoldierState(tm::kSoldier, 50, 3, 300, 330), SoldierHandlers());
  // The largest 32-bit id: the next id after it would wrap round to 0, which is a squad's.
  w.Entity(tm::kSoldier, SoldierState(tm::kSoldier, 0xFFFFFFFFu, 4, 300, 360), SoldierHandlers());
  w.Entity(tm::kSoldier, SoldierState(tm::kSoldier, 51, 5, 300, 390), SoldierHandlers());
  Chunks c;
  c.objects = w.Body();
  ASSERT_TRUE(Play(UsualFile(c)));
  // The number after "entity" is the entry's place in the list, counted from 0, and not its id.
  EXPECT_TRUE(log_.Has("entity 1 (soldier) has the id 50, which is taken or not allowed")) << log_.All();
  EXPECT_TRUE(log_.Has("entity 2 (soldier) has the id 4294967295"));
  // The first entry with the id 50 is kept, so the group is 2 and not 3.
  EXPECT_EQ(+ObjectById(50)->Group, 2u);
  EXPECT_NE(ObjectById(51), nullptr);  // reading goes on after a dropped entry
  // One past 51, the largest id accepted; the refused 4294967295 has not moved the counter.
  EXPECT_EQ(NextId, 52u);
  EXPECT_EQ(game().groupLists.Size(3), 0);
  EXPECT_EQ(game().groupLists.Size(4), 0);
  EXPECT_EQ(EntityTable.count, 42);
}

// Two rules are checked together. Some programs get a class by their name whatever was saved, such
// as the cossack's 9 loaded as 2, while others keep the saved one. An entity then stays out of the
// squad lists when its class is 10, when it is attached, or when its squad is not 0 to 39.
TEST_F(MapFileTest, UnitClassFixUpsAndTheSquadLists) {
  struct Case {
    const char* program;
    int32_t savedClass;
    int32_t attached;
    uint32_t squad;
    int32_t loadedClass;
    bool listed;
  } cases[] = {
      {tm::kCossack, 9, 0, 1, 2, true},  {tm::kHorse, 0, 0, 1, 3, true},   {tm::kSoldier, 5, 0, 1, 5, true},
      {tm::kSoldier, 10, 0, 2, 10, false}, {tm::kSoldier, 1, 1, 3, 1, false}, {tm::kSoldier, 1, 0, 45, 1, false},
      {tm::kGrenadier, 4, 0, 6, 4, true},
  };
  tools::ObjectsWriter w(kSavedTime);
  // The ids run from 40 in the order of the cases, so the second loop finds each case's entity by
  // counting the same way.
  uint32_t id = 40;
  for (const Case& k : cases) {
    EntityState s = SoldierState(k.program, id, k.squad, 500.0f, 500.0f + 30.0f * static_cast<float>(id - 40));
    ++id;
    s.UnitClass = k.savedClass;
    s.Attached = k.attached;
    w.Entity(k.program, s, SoldierHandlers());
  }
  Chunks c;
  c.objects = w.Body();
  ASSERT_TRUE(Play(UsualFile(c)));
  id = 40;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.program) + " " + std::to_string(id));
    const Entity* e = ObjectById(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(+e->UnitClass, k.loadedClass);
    bool listed = false;
    // Searches every list and not just the case's squad, so an entity filed under a wrong squad is
    // noticed where none is expected.
    for (int32_t g = 0; g < kSquadCount; ++g) listed = listed || game().groupLists.List(g)->Contains(static_cast<int32_t>(id));
    EXPECT_EQ(listed, k.listed);
    ++id;
  }
  EXPECT_TRUE(log_.Has("squad 45 is not 0 to 39"));
  // Called directly with a program's name: the result is the class that name forces, or -1 when
  // the name has no entry.
  EXPECT_EQ(UnitClassFixUp("mhorse_truck"), 33);
  EXPECT_EQ(UnitClassFixUp("f7gusar"), 3);
  EXPECT_EQ(UnitClassFixUp("Kazak"), -1);  // compared exactly
}

TEST_F(MapFileTest, ChunksAreFoundInAnyOrderAndTheFirstOfAnIdIsUsed) {
  Chunks c;
  c.objects = Objects(10).Body();
  tools::MissionFileWriter w;
  w.Chunk(ChunkId::Camera, c.camera);
  w.Chunk(ChunkId::Objects, c.objects);
  w.Chunk(ChunkId::Mesh, c.mesh);
  w.Chunk(ChunkId::Tiles, c.tiles);
  // Had this one been used, the world would be 10 x 10 = 100 wide instead of 2000.
  w.Chunk(ChunkId::Mesh, MeshBody(10, 10.0f));  // a second Mesh: never read
  ASSERT_TRUE(Play(w));
  EXPECT_EQ(TheEarth->WorldWidth, 2000);
  EXPECT_EQ(EntityTable.count, 50);
  EXPECT_EQ(game().CameraHeight, 400.0f);
  // The file has no MoveTree chunk. That is logged, but the mission still starts.
  EXPECT_TRUE(log_.Has("Troubles while loading movetree info!!!"));
  EXPECT_EQ(GroupRouteState, nullptr);
  EXPECT_EQ(GroupRouteOf(3), 0);  // without a move tree every route reads 0
}

// Separates damage that stops the mission from damage it plays through. Only a Mesh that is found
// and then refused by the terrain makes the start fail; a chunk that is absent, unreachable or too
// short is logged and passed over.
TEST_F(MapFileTest, DamagedAndMissingChunks) {
  struct Case {
    const char* what;
    std::function<tools::MissionFileWriter(const Chunks&)> file;
    // The expected result of StartGame.
    bool plays;
    std::vector<std::string> lines;
    // Looks at the state after the start; null where there is no mission to look at.
    std::function<void(MapFileTest&)> check;
  } cases[] = {
      {"Mesh refused by the terrain",
       [](const Chunks& c) {
         Chunks d = c;
         d.mesh = c.mesh;
         std::memset(d.mesh.data(), 0, 8);  // 0 x 0 cells
         return UsualFile(d);
       },
       false, {"Earth::LoadCells()", "the terrain of [maps/1900_1.map] is refused"}, nullptr},
      {"a negative length first",
       [](const Chunks& c) {
         tools::MissionFileWriter w;
         // The usual chunks follow this header, but the search can't step over a negative length,
         // so it reaches none of them. The mission starts with no terrain cells and with
         // controllers the game made itself.
         w.ChunkWithLength(7, -53, {});
         w.Bytes(UsualFile(c).Data());
         return w;
       },
       true,
       {"gives the length -53, outside the file", "Troubles while reading mesh info!!!",
        "Troubles while reading objects info!!!Init groupsigns...\n"},
       [](MapFileTest&) {
         EXPECT_EQ(TheEarth->CellCount(), 0);
         EXPECT_EQ(CreationList.count, kSquadCount);  // the controllers, committed at the first tick's end
         // No tick runs in this test, so the commit is made by hand. Until then the controllers
         // are only in CreationList, and the lookup by id below relies on the entity table.
         CommitNewObjects();
         for (uint32_t g = 0; g < kSquadCount; ++g) EXPECT_EQ(+ObjectById(g)->UnitClass, static_cast<int32_t>(g));
       }},
      {"a length past the end",
       [](const Chunks& c) {
         tools::MissionFileWriter w;
         w.Chunk(ChunkId::Mesh, c.mesh);
         // The Mesh before the bad length is still found, hence the width of 2000. The search for
         // anything later ends here.
         w.ChunkWithLength(ChunkId::Tiles, 100000, c.tiles);
         return w;
       },
       true, {"gives the length 100000, outside the file", "Troubles while reading tiles info!!!",
              "Troubles while reading camera info!!!"},
       [](MapFileTest&) { EXPECT_EQ(TheEarth->WorldWidth, 2000); }},
      {"short Tiles and CAMERA bodies",
       [](const Chunks& c) {
         Chunks d = c;
         // Each body is one byte short of its fixed size, which is enough for the whole chunk to
         // be refused rather than read in part.
         d.tiles.resize(kTilesBodyBytes - 1);
         d.camera.resize(kCameraChunkBytes - 1);
         return UsualFile(d);
       },
       true, {"Troubles while reading tiles info!!!", "Troubles while reading camera info!!!"},
       [](MapFileTest&) { EXPECT_EQ(CurrentGame->CameraForward.y, -1.0f); }},
      {"a CAMERA with a value that is not finite",
       [](const Chunks& c) {
         CameraChunk cam = tools::CameraAt(500.0f, 500.0f, 300.0f);
         // The height is the only bad value, but the record is refused as a whole, so the NaN
         // never reaches the game's camera.
         cam.height = std::nanf("");
         Chunks d = c;
         d.camera = tools::CameraBody(cam);
         return UsualFile(d);
       },
       true, {"Loading Camera...\n", "the camera record holds a value that is not finite"},
       [](MapFileTest&) { EXPECT_TRUE(std::isfinite(CurrentGame->CameraHeight)); }},
      {"a CAMERA with a zero forward",
       [](const Chunks& c) {
         CameraChunk cam = tools::CameraAt(500.0f, 500.0f, 300.0f);
         // The forward of CameraAt lies along y alone, so clearing this one component leaves a
         // direction of length zero.
         cam.forward[1] = 0.0f;
         Chunks d = c;
         d.camera = tools::CameraBody(cam);
         return UsualFile(d);
       },
       true, {"the camera record holds a value that is not finite or a zero direction"},
       [](MapFileTest&) { EXPECT_EQ(CurrentGame->CameraForward.y, -1.0f); }},
      {"no Objects chunk",
       [](const Chunks& c) {
         tools::MissionFileWriter w;
         w.Chunk(ChunkId::Mesh, c.mesh);
         w.Chunk(ChunkId::Camera, c.camera);
         return w;
       },
       true, {"Troubles while reading tiles info!!!", "Troubles while reading objects info!!!Init groupsigns...\n"},
       [](MapFileTest&) {
         // An ASSERT, because the loop below indexes the records up to this count.
         ASSERT_EQ(CreationList.count, kSquadCount);
         for (int32_t g = 0; g < kSquadCount; ++g) EXPECT_EQ(+CreationList.records[g]->Id, static_cast<uint32_t>(g));
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Every case gets fresh, undamaged bodies, so no case sees the damage done by another.
    EXPECT_EQ(Play(k.file(Chunks{})), k.plays);
    for (const std::string& line : k.lines) EXPECT_TRUE(log_.Has(line)) << line << "\n" << log_.All();
    if (k.check) k.check(*this);
    EndGame();
  }
}

TEST_F(MapFileTest, AMissingMissionFileStopsTheMission) {
  // No WriteMap comes before this, so the mission's folder has no such file; Play would have
  // written one.
  EXPECT_FALSE(StartGame());
  EXPECT_TRUE(log_.Has("No mapfile [maps/1900_1.map]!\n"));
  EXPECT_TRUE(log_.Has("cannot be played without its mission file"));
}

// Whatever is wrong with the Objects body, the mission starts, keeps the entities read whole
// before the damage, and ends up with all 40 controllers.
TEST_F(MapFileTest, DamagedObjectBodies) {
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> body;
    // -40 stands for a body from which not even the controllers are read. The game then makes
    // them, so the check raises the number to 0 and expects 40 entities in all.
    int32_t entities;  // loaded besides the 40 controllers
    std::string line;
  } cases[] = {
      {"a count past the table",
       [] {
         tools::ObjectsWriter w = Objects(3);
         // The body really holds 43 entries. The stated count is limited to 2000, and reading ends
         // with the data, so the three soldiers are still loaded.
         w.OverrideCount(1000000);
         return w.Body();
       },
       3, "1000000 entities are listed, 2000 are read at most"},
      {"a negative count",
       [] {
         tools::ObjectsWriter w = Objects(3);
         w.OverrideCount(-5);
         return w.Body();
       },
       -40, "-5 entities are listed"},
      {"a last entry cut short",
       [] {
         std::vector<uint8_t> body = Objects(3).Body();
         // Cuts into the last of three soldiers. He is entry 42 after the 40 controllers and two
         // soldiers, and only those two remain.
         body.resize(body.size() - 20);
         return body;
       },
       2, "entity 42 (soldier) is cut short"},
      {"a name cut short",
       [] {
         std::vector<uint8_t> body = Objects(3).Body();
         // Removes more, so that the cut reaches the last entry's name. That is why the expected
         // line gives no program in brackets, unlike the case above.
         body.resize(body.size() - kEntitySavedBytes - 10);
         return body;
       },
       2, "entity 42 is cut short"},
      {"a body without its count", [] { return std::vector<uint8_t>{0, 0, 0x20, 0x41}; }, -40, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chunks c;
    c.objects = k.body();
    ASSERT_TRUE(Play(UsualFile(c)));  // the MOVETREE chunk after it is read as usual
    // An empty line means that the case expects no particular message.
    if (!k.line.empty()) {
      EXPECT_TRUE(log_.Has(k.line)) << log_.All();
    }
    ExpectAllControllers();
    EXPECT_EQ(EntityTable.count, 40 + std::max(k.entities, 0)) << log_.All();
    EXPECT_NE(game().moveTree, nullptr);
    EndGame();
  }
}

TEST_F(MapFileTest, AProgramsLoadReadsOnlyWithinItsChunk) {
  // The last soldier's handler indices are cut off by the chunk's end; the
  // CAMERA chunk's bytes follow in the file but are not read in their place.
  Chunks c;
  c.objects = Objects(2).Body();
  c.objects.resize(c.objects.size() - 8);
  tools::MissionFileWriter w;
  w.Chunk(ChunkId::Mesh, c.mesh);
  w.Chunk(ChunkId::Objects, c.objects);
  w.Chunk(ChunkId::Camera, c.camera);
  ASSERT_TRUE(Play(w));
  EXPECT_TRUE(log_.Has("entity 41 (soldier) is cut short"));
  EXPECT_NE(ObjectById(40), nullptr);
  EXPECT_EQ(ObjectById(41), nullptr);
  EXPECT_EQ(game().CameraHeight, 400.0f);
}

// Four chunks, two of them with the id 4 and the last with a length far beyond the file. A
// successful search returns the body's length and leaves the file at its first byte; for id 4 that
// is length 3 and byte 4, from the first of the two.
TEST(SeekChunk, FindsTheFirstChunkOfAnIdAndRefusesLengthsOutsideTheFile) {
  tools::MissionFileWriter w;
  w.Chunk(2, std::vector<uint8_t>(10, 2));
  w.Chunk(4, std::vector<uint8_t>(3, 4));
  w.Chunk(4, std::vector<uint8_t>(5, 9));
  w.ChunkWithLength(6, 1 << 30, {});
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // Writing leaves the file's position at its end, and each search below starts from wherever the
  // one before stopped. SeekChunk therefore has to begin at the front by itself.
  std::fwrite(w.Data().data(), 1, w.Data().size(), file);
  LogCapture log;
  struct Case {
    int32_t id;
    bool found;
    int32_t length;
    // Id 6 is in the file, yet it counts as not found because of its length. Ids 5 and 0 are not
    // there at all.
    int first;  // the first body byte, when found
  } cases[] = {{2, true, 10, 2}, {4, true, 3, 4}, {5, false, 0, 0}, {6, false, 0, 0}, {0, false, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    int32_t length = -1;
    EXPECT_EQ(MapFile::SeekChunk(k.id, file, &length), k.found);
    if (k.found) {
      EXPECT_EQ(length, k.length);
      EXPECT_EQ(std::fgetc(file), k.first);
    }
  }
  EXPECT_TRUE(log.Has("gives the length 1073741824, outside the file"));
  // Without a file there is nothing to find, and the length argument may be left out.
  EXPECT_FALSE(MapFile::SeekChunk(2, nullptr));
  std::fclose(file);
}

// ReadData and WriteData take a size and a count and return the number of whole items, as fread
// and fwrite do. The stream reads from a block of memory or appends to a vector, depending on how
// it was constructed.
TEST(HostFileStream, ReadsAsFreadWithinItsBodyAndWritesAsFwrite) {
  const uint8_t body[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  HostFile in(body, sizeof body);
  uint8_t out[16] = {};
  // Two items of 4 use 8 of the 10 bytes, so this is not yet a short read.
  EXPECT_EQ(ReadData(out, 4, 2, &in), 2u);
  EXPECT_FALSE(in.shortRead);
  EXPECT_EQ(ReadData(out, 4, 1, &in), 0u);  // two bytes left: copied, no whole item
  EXPECT_TRUE(in.shortRead);
  // The remaining bytes 9 and 10 have overwritten the start of the buffer although the call
  // returned 0, so a caller must go by the count and not by the buffer.
  EXPECT_EQ(out[0], 9);
  EXPECT_EQ(out[1], 10);
  EXPECT_EQ(ReadData(out, 1, 1, &in), 0u);
  // An item size of 0 gives 0 items, and so does a null stream on the next line.
  EXPECT_EQ(ReadData(out, 0, 5, &in), 0u);
  EXPECT_EQ(ReadData(out, 1, 1, nullptr), 0u);
  EXPECT_EQ(WriteData(out, 1, 1, &in), 0u);  // a reading stream takes no writes

  std::vector<uint8_t> written;
  HostFile file(&written);
  EXPECT_EQ(WriteData(body, 5, 2, &file), 2u);
  EXPECT_EQ(written, std::vector<uint8_t>(body, body + 10));
  // 8 times this count does not fit in size_t. The call must report 0 items rather than work with
  // a wrapped product.
  EXPECT_EQ(WriteData(body, 8, SIZE_MAX / 4, &file), 0u);
}

}  // namespace
}  // namespace mission_test
