// The host over the nineteen real mission libraries: each loads and connects
// by its mission name, its scenery programs are created and born through
// the host, a building's saved form written through its own Save is read
// back by the mission file's entity loader, its models are preloaded, and
// it unloads with every block given back.
#include "MissionFixture.h"
#include "platform/files.h"
#include "world/HostFile.h"
#include "world/MapFile.h"
#include "world/ModelStore.h"

namespace mission_test {
namespace {

// The missions in campaign order, as their libraries are named.
constexpr const char* kMissions[] = {"1805_2", "1805_3", "1805_4", "1805_5", "1805_6", "1805_7", "1812_1",
                                     "1812_2", "1812_3", "1812_4", "1812_5", "1812_6", "1812_7", "1813_1",
                                     "1813_2", "1813_3", "1813_4", "1813_5", "1813_7"};

class LibrariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_render::Install();
    previous_ = platform::GameFolder();
    platform::SetGameFolder(OSTREL_TEST_GAME_DIR);
    blocks_ = CurrentBlocks;
    bytes_ = CurrentBytes;
  }
  void TearDown() override {
    delete CurrentGame;
    CurrentGame = nullptr;
    EXPECT_EQ(CurrentBlocks, blocks_);
    EXPECT_EQ(CurrentBytes, bytes_);
    platform::SetGameFolder(previous_);
    MissionName[0] = 0;
    recording_render::Uninstall();
  }
  Entity* Make(const char* program, int32_t subKind) {
    Entity* record = AllocateRecord();
    record->UnitClass = subKind;
    SetEntityPosition(*record, Vec3(200.0f, 300.0f, 0.0f));
    Entity* made = CreateObject(program, record);
    if (made == nullptr) MemFree(record);
    return made;
  }
  std::string previous_;
  int32_t blocks_ = 0, bytes_ = 0;
  LogCapture log_;
};

TEST_F(LibrariesTest, EveryMissionLibraryServesTheHost) {
  for (const char* mission : kMissions) {
    SCOPED_TRACE(mission);
    std::strncpy(MissionName, mission, kMissionNameSize - 1);
    CurrentGame = new Game();
    const std::string path = std::string("maps/") + mission + ".dll";
    ASSERT_TRUE(MapLibraryHost::Load(path.c_str())) << log_.All();
    ResetWorld();
    EXPECT_TRUE(log_.Has("Entity size:545.\n"));

    Entity* tree = Make("Tree", 3);
    Entity* building = Make("Building", 14);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(+tree->Kind, EntityKind::Tree);
    EXPECT_STREQ(tree->ModelName, "Trees\\tree_03.mdl");
    EXPECT_EQ(+building->Kind, EntityKind::Building);
    EXPECT_EQ(ObjectById(building->Id), nullptr);
    CommitNewObjects();
    EXPECT_EQ(ObjectById(building->Id), building);

    // The building's saved form, written by its own program, read back by the loader.
    building->HitPoints = 17;
    std::vector<uint8_t> saved;
    HostFile out(&saved);
    ASSERT_NE(building->Save, nullptr);
    building->Save(building, &out);
    tools::ObjectsWriter objects(0.0f);
    objects.OverrideCount(1);
    std::vector<uint8_t> entry(kEntityNameSize, 0);
    std::strcpy(reinterpret_cast<char*>(entry.data()), "Building");
    entry.insert(entry.end(), saved.begin(), saved.end());
    objects.Raw(entry);
    const std::vector<uint8_t> body = objects.Body();
    HostFile in(body.data(), body.size());
    const uint32_t id = building->Id;
    LoadEntities(in);
    const Entity* loaded = ObjectById(id);
    ASSERT_NE(loaded, nullptr) << log_.All();
    EXPECT_EQ(+loaded->HitPoints, 17);
    EXPECT_EQ(+loaded->Kind, EntityKind::Building);
    EXPECT_NE(loaded->Hurt, nullptr);
    EXPECT_FALSE(in.shortRead);
    EXPECT_EQ(in.Remaining(), 0u);

    EXPECT_TRUE(PreloadMissionModels(0));
    EXPECT_GT(ModelCount, 40);
    EXPECT_EQ(FindModel("Trees\\tree_03.mdl"), nullptr);  // no drive space holds them here

    delete CurrentGame;
    CurrentGame = nullptr;
    EXPECT_TRUE(log_.Has("AI library DisConnected:\n"));
    EXPECT_EQ(CurrentBlocks, blocks_);
    log_.Clear();
  }
}

}  // namespace
}  // namespace mission_test
