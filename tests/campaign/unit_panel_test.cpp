// The unit panel of every demo mission as the built installation gives it:
// the frame's layout in build/demo/graphics/interface.pak read as the frame
// reads it, and the mission started from its built library and mission
// file. Button n stands for squad n of the player: its picture shows the
// arm that the squad's members are, told by what rides on them and by the
// library's own loss tallies of their programs, and its hint names the
// regiment. Its picture wears the player's colours: every band of his
// first squad's flag on the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Common/DataMgr/ResourcePaks.h"
#include "VyxCode/Image.h"
#include "VyxCode/VyxInterface/FlagFace.h"
#include "VyxCode/VyxInterface/InterfaceScripts.h"
#include "maplib/GunTeam.h"
#include "maplib/ProgInfo.h"
#include "tests/campaign/CampaignMission.h"
#include "tools/interface/FrameContent.h"
#include "tools/world/ModelWriter.h"
#include "world/Model.h"
#include "world/ModelStore.h"

namespace tools::content {
// The mission's name in the test's messages.
inline void PrintTo(const DemoMission& m, std::ostream* out) { *out << m.folder << " " << m.name; }
}  // namespace tools::content

namespace campaign_test {
namespace {

namespace ui = tools::interface;

constexpr int32_t kAtlasSide = 256, kSwatchSide = 32, kSwatchesPerRow = 8;

// The squad buttons of the mission's built layout, squad 0 first, and the
// colours of the first one's unselected picture.
struct BuiltPanel {
  std::vector<FrameLayoutRow> buttons;
  std::set<uint32_t> firstColours;
};
BuiltPanel ReadPanel(const std::string& mission) {
  InitResourcePaks((std::string(OSTREL_DEMO_DIR) + "/graphics").c_str());
  BuiltPanel panel;
  std::vector<FrameLayoutRow> rows;
  EXPECT_EQ(ParseFrameLayout(ReadInterfaceTable((std::string(kFlagFaceScripts) + mission).c_str()), rows),
            FrameLayoutError::kNone);
  for (const FrameLayoutRow& row : rows)
    if (row.type == kSquadButtonType) panel.buttons.push_back(row);
  if (!panel.buttons.empty() && !panel.buttons[0].pictures.empty()) {
    const std::string file = panel.buttons[0].pictures.front();
    BitmapFile picture;
    EXPECT_TRUE(picture.ReadResource(file.c_str()) && picture.BitCount() == 24) << file;
    for (int32_t y = 0; picture.Loaded() && y < std::abs(picture.Height()); ++y)
      for (int32_t x = 0; x < picture.Width(); ++x) {
        const uint8_t* px = picture.Pixels() + static_cast<size_t>(y) * picture.Stride() + 3 * x;
        panel.firstColours.insert(static_cast<uint32_t>(px[2] << 16 | px[1] << 8 | px[0]));
      }
  }
  CloseAllResources();
  return panel;
}

// The arm a button's picture shows, from its file's name (".._cavalry_0.bmp").
std::string ArmOfPicture(const std::string& file) {
  for (ui::Arm arm : ui::kArms) {
    const std::string tail = std::string("_") + ui::ArmWord(arm) + "_0.bmp";
    if (file.size() > tail.size() && file.compare(file.size() - tail.size(), tail.size(), tail) == 0)
      return ui::ArmWord(arm);
  }
  return "no arm's picture: " + file;
}

// The plain colours of the swatches an entity's model is painted with on
// its finest level, most painted first, the skipped swatches left out.
std::vector<uint32_t> PaintOf(const Entity& e, const std::set<int32_t>& skipped) {
  std::map<int32_t, int32_t> count;
  const Model* model = FindModel(e.ModelName);
  if (model == nullptr || model->Level(2) == nullptr) return {};
  for (const ModelFrame& frame : model->Level(2)->records)
    for (const ModelPart* part : frame.parts)
      for (const ModelVertex& v : part->vertices) {
        const int32_t swatch = static_cast<int32_t>(v.v * kAtlasSide) / kSwatchSide * kSwatchesPerRow +
                               static_cast<int32_t>(v.u * kAtlasSide) / kSwatchSide;
        if (skipped.count(swatch) == 0) ++count[swatch];
      }
  std::vector<std::pair<int32_t, int32_t>> order(count.begin(), count.end());
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<uint32_t> colours;
  for (const auto& [swatch, n] : order) colours.push_back(tools::SwatchColour(swatch));
  return colours;
}

class UnitPanel : public CampaignMissionTest, public ::testing::WithParamInterface<tools::content::DemoMission> {
 protected:
  // What the squad's members are on the field: riders on them (cavalry),
  // the library's loss tallies of their programs (guns, foot), else wagons
  // (one of them a wagon, or several figures) or one lone figure (an
  // officer).
  std::string ArmOnTheField(int32_t squad) {
    std::set<intptr_t> tallies;
    bool carrying = false, wagon = false;
    const std::vector<uint32_t> members = Members(squad);
    for (uint32_t id : members) {
      const Entity* e = ObjectById(id);
      if (e == nullptr) continue;
      if (const ProgInfo* row = ProgramInfo(e->ProgramName)) tallies.insert(row->lossCategory);
      wagon = wagon || e->UnitClass == maplib::team::kWagonClass;
      for (uint32_t other = 0; other < NextId; ++other)
        if (const Entity* o = ObjectById(other); o != nullptr && o->Attached != 0 && o->RelatedId == id) carrying = true;
    }
    const auto has = [&](intptr_t c) { return tallies.count(c) > 0; };
    if (carrying) return ui::ArmWord(ui::Arm::kCavalry);
    if (has(LossCategory::Guns)) return ui::ArmWord(ui::Arm::kArtillery);
    if (has(LossCategory::LightInfantry) || has(LossCategory::HeavyInfantry)) return ui::ArmWord(ui::Arm::kInfantry);
    return ui::ArmWord(members.size() == 1 && !wagon ? ui::Arm::kOfficer : ui::Arm::kWagons);
  }
};

TEST_P(UnitPanel, EveryButtonShowsItsSquadsArmAndNamesItsRegiment) {
  const tools::content::DemoMission& mission = GetParam();
  const BuiltPanel panel = ReadPanel(mission.name);
  const std::vector<FrameLayoutRow>& buttons = panel.buttons;
  Play(mission);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<int32_t> own = OwnSquads();
  ASSERT_EQ(buttons.size(), own.size()) << "one button for each squad the player commands";
  std::set<std::string> names;
  for (size_t n = 0; n < buttons.size(); ++n) {
    SCOPED_TRACE("button " + std::to_string(n));
    const int32_t squad = static_cast<int32_t>(n);
    ASSERT_GT(Size(squad), 0);
    ASSERT_FALSE(buttons[n].pictures.empty());
    EXPECT_EQ(ArmOfPicture(buttons[n].pictures.front()), ArmOnTheField(squad));
    EXPECT_FALSE(buttons[n].tip.empty());
    names.insert(buttons[n].tip);
  }
  // The player's colours: his flag's bands.
  const Entity* flag = Sign(0);
  ASSERT_NE(flag, nullptr);
  const std::vector<uint32_t> bands = PaintOf(*flag, {tools::Swatch::Wood, tools::Swatch::Brass});  // not the staff
  ASSERT_FALSE(bands.empty()) << "the flag's model " << flag->ModelName;
  for (uint32_t band : bands)
    EXPECT_EQ(panel.firstColours.count(band), 1u) << "the band " << std::hex << band << " of the player's flag";
  if (mission.name == "1805_2") {
    EXPECT_EQ(ArmOfPicture(buttons[3].pictures.front()), "cavalry") << "the hussars";
    EXPECT_EQ(ArmOfPicture(buttons[4].pictures.front()), "cavalry") << "the cuirassiers";
    EXPECT_EQ(names.size(), buttons.size()) << "each regiment by its own name";
  }
}

INSTANTIATE_TEST_SUITE_P(Demo, UnitPanel, ::testing::ValuesIn(tools::content::DemoMissions()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace campaign_test
