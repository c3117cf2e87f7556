// Drawing the entities of a frame: what the visible cells draw, unseen
// squads, hidden models, ground shadows on and off, and the looping sounds
// of walkers and ambient sources.
#include <cmath>

#include "SimulationFixture.h"

namespace mission_test {
namespace {

// Each test places entities in a world whose cells are all marked seen, draws a frame and judges
// it by the calls the recording render kept. A test that needs another visibility overwrites the
// mark of the cell an entity stands in.
class DrawTest : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    MakeWorld();
    LoadModels();
    std::fill(TheObjectGrid->visibility.begin(), TheObjectGrid->visibility.end(), CellVisibility::Seen);
  }
  // The name goes into ModelName whatever the kind; for a sound source that field holds the sound
  // file. A name must be shorter than kEntityNameSize - 1 to get its terminator from this copy.
  Entity* Figure(int32_t kind, float x, float y, uint32_t squad, const char* model) {
    Entity* e = Place(kind, x, y, squad);
    std::strncpy(e->ModelName, model, kEntityNameSize - 1);
    return e;
  }
  // The mark belongs to the whole cell: it holds for every entity standing there and outlives the
  // entity it was set through, until the cell is marked again.
  void Mark(const Entity* e, int32_t mark) { TheObjectGrid->visibility[TheObjectGrid->CellIndex(EntityPosition(*e))] = mark; }
  // Whether the last frame drew a model at the entity's place.
  static bool Drawn(const Entity* e) {
    const Vec3 p = EntityPosition(*e);
    for (const recording_render::Call* c : recording_render::CallsTo("gfxfakeSetWorldMatrix")) {
      // Elements 12 to 14 of the world matrix are its translation. The comparison is exact, and it
      // knows a model only by its place: two entities at one position cannot be told apart, so a
      // soldier and a house tested together must stand at different points.
      if (c->matrix && c->matrix->m[12] == p.x && c->matrix->m[13] == p.y && c->matrix->m[14] == p.z) return true;
    }
    return false;
  }
  static void Frame() {
    // Drops the calls of earlier frames, so that Drawn and FrameDecals answer for this frame
    // alone.
    recording_render::ClearCalls();
    DrawEntities();
  }
  // The ground rectangle that the frame's decals cover, and their grey.
  struct Decals {
    int count = 0;
    // The bounds start inside out, so the first vertex sets all four; while count is 0 they mean
    // nothing.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    uint32_t colour = 0;
  };
  static Decals FrameDecals() {
    Decals d;
    for (const recording_render::Call* c : recording_render::CallsTo("gfxfakeTriangleFanD3DL")) {
      // A decal is known by the last integer argument of its fan, kDeferredDecal; other fans are
      // passed over.
      if (c->ints.empty() || c->ints.back() != static_cast<int64_t>(kDeferredDecal)) continue;
      ++d.count;
      for (const LitVertex& v : c->litVertices) {
        d.x0 = std::min(d.x0, v.position.x);
        d.y0 = std::min(d.y0, v.position.y);
        d.x1 = std::max(d.x1, v.position.x);
        d.y1 = std::max(d.y1, v.position.y);
        // The last vertex read wins, so the colour speaks for the whole frame only while its
        // decals share one.
        d.colour = v.color;
      }
    }
    return d;
  }
};

TEST_F(DrawTest, SeenCellsDrawEverythingAndTheirNeighboursOnlyBuildings) {
  struct Case {
    int32_t mark;
    bool soldier, house;
  } cases[] = {{CellVisibility::Seen, true, true}, {CellVisibility::NextToSeen, false, true}, {CellVisibility::Hidden, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    Entity* soldier = Figure(EntityKind::Unit, 700.0f, 700.0f, 3, tm::kSoldierModel);
    Entity* house = Figure(EntityKind::Building, 650.0f, 700.0f, 3, tm::kHouseModel);  // the same cell
    Mark(soldier, c.mark);
    Frame();
    EXPECT_EQ(Drawn(soldier), c.soldier);
    EXPECT_EQ(Drawn(house), c.house);
    // Both go before the next case, which places new ones at the same points and would otherwise
    // find the old ones drawn there.
    DestroyObject(soldier->Id);
    DestroyObject(house->Id);
  }
}

TEST_F(DrawTest, UnseenSquadsAndHiddenModelsAreNotDrawn) {
  // Makes squad 21 the unseen one; squad 20 keeps what the set-up gave it and counts as seen. The
  // two flag rows cross the numbers, group 21 with class 20 and the reverse, so judging a flag by
  // its group would fail both.
  game().seenTicks[21] = 0;
  struct Case {
    const char* name;
    int32_t kind;
    uint32_t group;
    int32_t unitClass;
    int32_t drawFlags;
    bool drawn;
  } cases[] = {
      {"soldier of a seen squad", EntityKind::Unit, 20, 1, 0, true},
      {"soldier of an unseen squad", EntityKind::Unit, 21, 1, 0, false},
      {"soldier of no squad", EntityKind::Unit, 77, 1, 0, false},
      {"flag of a seen squad", EntityKind::GroupSign, 21, 20, 0, true},  // judged by its UnitClass
      {"flag of an unseen squad", EntityKind::GroupSign, 20, 21, 0, false},
      {"flag of no squad", EntityKind::GroupSign, 20, -1, 0, false},
      {"hidden soldier", EntityKind::Unit, 20, 1, kDrawHidden, false},
      {"scenery of an unseen squad", EntityKind::Stuff, 21, 1, 0, true},
      {"a sound source", EntityKind::SoundSource, 20, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Even the scenery and the sound source get the soldier's model, so a missing drawing comes
    // from the rule under test and not from an entity without a model.
    Entity* e = Figure(c.kind, 900.0f, 900.0f, c.group, tm::kSoldierModel);
    e->UnitClass = c.unitClass;
    e->DrawFlags = c.drawFlags;
    Frame();
    EXPECT_EQ(Drawn(e), c.drawn);
    DestroyObject(e->Id);
  }
}

TEST_F(DrawTest, TreesAndLivingSoldiersCastShadowsWhileShadowsAreOn) {
  struct Case {
    const char* name;
    int32_t kind;
    int32_t dead, attached;
    float halfSize;  // 0: none
    uint32_t grey;
  } cases[] = {
      {"tree", EntityKind::Tree, 0, 0, kTreeShadow.halfSize, 125},
      {"soldier", EntityKind::Unit, 0, 0, kUnitShadow.halfSize, 90},
      {"dead soldier", EntityKind::Unit, 1, 0, 0.0f, 0},
      {"rider", EntityKind::Unit, 0, 1, 0.0f, 0},
      {"house", EntityKind::Building, 0, 0, 0.0f, 0},
  };
  for (const int32_t shadows : {1, 0}) {
    ShadowsOn = shadows;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " shadows " << shadows);
      Entity* e = Figure(c.kind, 1010.0f, 1010.0f, 3, tm::kTreeModel);
      e->Dead = c.dead;
      e->Attached = c.attached;
      // The rider is attached but names no related entity, so the Attached flag alone must take
      // his shadow away; he himself is still drawn.
      e->RelatedId = kNoId;
      Frame();
      EXPECT_TRUE(Drawn(e));
      const Decals d = FrameDecals();
      if (shadows == 0 || c.halfSize == 0.0f) {
        EXPECT_EQ(d.count, 0);
      } else {
        ASSERT_GT(d.count, 0);
        // The shadow is a square centred on the entity, from 1010 - halfSize to 1010 + halfSize
        // both ways. The bounds are taken over all decals of the frame, so it does not matter into
        // how many fans the square is cut.
        EXPECT_NEAR(d.x0, 1010.0f - c.halfSize, 1e-3f);
        EXPECT_NEAR(d.x1, 1010.0f + c.halfSize, 1e-3f);
        EXPECT_NEAR(d.y0, 1010.0f - c.halfSize, 1e-3f);
        EXPECT_NEAR(d.y1, 1010.0f + c.halfSize, 1e-3f);
        EXPECT_EQ(d.colour & 0xFF, c.grey);
      }
      DestroyObject(e->Id);
    }
  }
}

TEST_F(DrawTest, WalkersPlayTheirFamiliesWalkingSoundsInTurn) {
  StartSound({"sound\\hg01c.wav", "sound\\hg02c.wav", "sound\\hg03c.wav", "sound\\hg04c.wav", "sound\\w01c.wav",
              "sound\\w02c.wav", "sound\\w03c.wav", "sound\\w04c.wav", "sound\\river.wav"});
  struct Walking {
    // Six walkers but four sounds expected: class 2 stands still, and one of the five that move
    // adds none either.
    int32_t unitClass, mode;
  } walkers[] = {{1, MovementMode::Walk},  {9, MovementMode::WalkDirect}, {5, MovementMode::WalkSloped},
                 {10, MovementMode::Walk}, {2, MovementMode::Still},      {31, MovementMode::Walk}};
  for (const Walking& w : walkers) {
    Entity* e = Figure(EntityKind::Unit, 500.0f, 500.0f, 3, tm::kSoldierModel);
    e->UnitClass = w.unitClass;
    e->MovementMode = w.mode;
  }
  Frame();
  std::vector<std::string> playing = Playing(kWalkingPool);
  // Sorted because the order within the pool is not under test; the check therefore shows which
  // files play, not which walker plays which.
  std::sort(playing.begin(), playing.end());
  // Foot 1 and 9, then wheels and hooves 5 and 31: the first walker of a
  // family plays its second file.
  EXPECT_EQ(playing, (std::vector<std::string>{"sound\\hg02c.wav", "sound\\hg03c.wav", "sound\\w02c.wav",
                                                "sound\\w03c.wav"}));
  EXPECT_TRUE(Playing(kAmbientPool).empty());
}

TEST_F(DrawTest, SoundSourcesPlayTheirSoundWhileTheirCellIsSeen) {
  StartSound({"sound\\river.wav"});
  Entity* river = Figure(EntityKind::SoundSource, 300.0f, 300.0f, 3, "sound\\river.wav");
  Entity* silent = Figure(EntityKind::SoundSource, 300.0f, 300.0f, 3, "");
  Frame();
  EXPECT_EQ(Playing(kAmbientPool), std::vector<std::string>{"sound\\river.wav"});
  EXPECT_FALSE(Drawn(river));
  EXPECT_FALSE(Drawn(silent));
  // Ends the loop the first frame started, so that the empty pool after the next two frames shows
  // that the source was not started again.
  StopAllSounds();
  Mark(river, CellVisibility::Hidden);
  Frame();
  EXPECT_TRUE(Playing(kAmbientPool).empty());
  Mark(river, CellVisibility::NextToSeen);  // only buildings there
  Frame();
  EXPECT_TRUE(Playing(kAmbientPool).empty());
}

}  // namespace
}  // namespace mission_test
