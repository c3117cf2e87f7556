// The unit panel of every demo mission as the built installation gives it:
// the frame's layout in build/demo/graphics/interface.pak read as the frame
// reads it, and the mission started from its built library and mission
// file. Button n stands for squad n of the player: its picture shows the
// arm that the squad's members are, told by what rides on them and by the
// library's own loss tallies of their programs, and its hint names the
// regiment.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Common/DataMgr/ResourcePaks.h"
#include "VyxCode/VyxInterface/FlagFace.h"
#include "VyxCode/VyxInterface/InterfaceScripts.h"
#include "maplib/ProgInfo.h"
#include "tests/campaign/CampaignMission.h"
#include "tools/interface/FrameContent.h"

namespace tools::content {
// The mission's name in the test's messages.
inline void PrintTo(const DemoMission& m, std::ostream* out) { *out << m.folder << " " << m.name; }
}  // namespace tools::content

namespace campaign_test {
namespace {

namespace ui = tools::interface;

// The squad buttons of the mission's built layout, squad 0 first.
std::vector<FrameLayoutRow> BuiltButtons(const std::string& mission) {
  InitResourcePaks((std::string(OSTREL_DEMO_DIR) + "/graphics").c_str());
  std::vector<FrameLayoutRow> rows, buttons;
  EXPECT_EQ(ParseFrameLayout(ReadInterfaceTable((std::string(kFlagFaceScripts) + mission).c_str()), rows),
            FrameLayoutError::kNone);
  CloseAllResources();
  for (const FrameLayoutRow& row : rows)
    if (row.type == kSquadButtonType) buttons.push_back(row);
  return buttons;
}

// The arm a button's picture shows, from its file's name.
std::string ArmOfPicture(const std::string& file) {
  for (ui::Arm arm : ui::kArms)
    if (file == ui::SquadButtonFile(arm, 0)) return ui::ArmWord(arm);
  return "no arm's picture: " + file;
}

class UnitPanel : public CampaignMissionTest, public ::testing::WithParamInterface<tools::content::DemoMission> {
 protected:
  // What the squad's members are on the field: riders on them (cavalry),
  // the library's loss tallies of their programs (guns, foot), else one
  // lone figure (an officer) or several (wagons).
  std::string ArmOnTheField(int32_t squad) {
    std::set<intptr_t> tallies;
    bool carrying = false;
    const std::vector<uint32_t> members = Members(squad);
    for (uint32_t id : members) {
      const Entity* e = ObjectById(id);
      if (e == nullptr) continue;
      if (const ProgInfo* row = ProgramInfo(e->ProgramName)) tallies.insert(row->lossCategory);
      for (uint32_t other = 0; other < NextId; ++other)
        if (const Entity* o = ObjectById(other); o != nullptr && o->Attached != 0 && o->RelatedId == id) carrying = true;
    }
    const auto has = [&](intptr_t c) { return tallies.count(c) > 0; };
    if (carrying) return ui::ArmWord(ui::Arm::kCavalry);
    if (has(LossCategory::Guns)) return ui::ArmWord(ui::Arm::kArtillery);
    if (has(LossCategory::LightInfantry) || has(LossCategory::HeavyInfantry)) return ui::ArmWord(ui::Arm::kInfantry);
    return ui::ArmWord(members.size() == 1 ? ui::Arm::kOfficer : ui::Arm::kWagons);
  }
};

TEST_P(UnitPanel, EveryButtonShowsItsSquadsArmAndNamesItsRegiment) {
  const tools::content::DemoMission& mission = GetParam();
  const std::vector<FrameLayoutRow> buttons = BuiltButtons(mission.name);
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
