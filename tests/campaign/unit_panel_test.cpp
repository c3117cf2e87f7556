// The unit panel of every demo mission as the built installation gives it:
// the frame's layout in build/demo/graphics/interface.pak read as the frame
// reads it, and the mission started from its built library and mission
// file. Button n stands for squad n of the player: its picture shows the
// arm that the squad's members are, told by what rides on them and by the
// library's own loss tallies of their programs, and its hint names the
// regiment, and it carries the squad's number as the battle's messages
// give it ("Отряд #0 вступил в бой."). Its picture wears the player's colours: every band of his
// first squad's flag on the field. The figure on a button of men or riders
// wears its own squad's colours as the field draws that squad: its coat,
// facings, breeches, headgear and its horses' coat. Marker n of the map stands for squad n of
// either side: every squad on the field has one, in the colours of that
// squad's own flag on the field, and the opponent's markers are not the
// player's.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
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
#include "tools/content/Wardrobe.h"
#include "tools/interface/InterfaceContent.h"
#include "tools/world/FigureLook.h"
#include "tools/world/ModelWriter.h"
#include "world/Earth.h"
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

// The places of a picture's pixels of one colour.
std::set<std::pair<int, int>> PixelsOf(const tools::Picture& p, uint32_t rgb, int x0, int x1) {
  std::set<std::pair<int, int>> at;
  for (int y = 0; y < p.height; ++y)
    for (int x = x0; x < x1 && x < p.width; ++x)
      if (p.At(x, y) == rgb) at.insert({x, y});
  return at;
}

// The button's picture shows the number, as the number written alone on
// white shows it, between the figure and the flag and clear of both.
// A 24-bit picture of the open archives, its top row first; none when it
// cannot be read.
std::optional<tools::Picture> PictureOf(const std::string& file) {
  BitmapFile bmp;
  if (!bmp.ReadResource(file.c_str()) || bmp.BitCount() != 24) return std::nullopt;
  tools::Picture shown = tools::FilledPicture(bmp.Width(), std::abs(bmp.Height()), 0);
  for (int32_t y = 0; y < shown.height; ++y)
    for (int32_t x = 0; x < shown.width; ++x) {
      const int32_t row = bmp.Height() > 0 ? shown.height - 1 - y : y;  // rows bottom-up
      const uint8_t* px = bmp.Pixels() + static_cast<size_t>(row) * bmp.Stride() + 3 * x;
      shown.At(x, y) = static_cast<uint32_t>(px[2] << 16 | px[1] << 8 | px[0]);
    }
  return shown;
}

// Whether a pixel is the button's paper (sepia, lit when selected) or the
// number's ink laid over it in part: each channel the same share of the
// way from the ink to the paper. The figure, the staff and the flag are not.
bool PaperOrInk(uint32_t pixel, bool lit) {
  constexpr double kPaper[3] = {203, 183, 139}, kGrain = 4, kLight = 18, kSpread = 0.08;
  const double ink[3] = {double(ui::kSquadNumberInk >> 16 & 0xFF), double(ui::kSquadNumberInk >> 8 & 0xFF),
                         double(ui::kSquadNumberInk & 0xFF)};
  double low = 2, high = -1;
  for (int c = 0; c < 3; ++c) {
    const double paper = kPaper[c] + (lit && c < 2 ? kLight : 0), seen = double(pixel >> (16 - 8 * c) & 0xFF);
    if (seen < ink[c] - kGrain || seen > paper + kGrain) return false;
    const double share = (seen - ink[c]) / (paper - ink[c]);
    low = std::min(low, share), high = std::max(high, share);
  }
  return high - low <= kSpread;
}

// The number stands clear of the figure and the flag: round its ink, a
// margin of kClear pixels wide, the button shows only its paper and the ink.
bool StandsClear(const tools::Picture& shown, const tools::Picture& alone, uint32_t paper, bool lit) {
  constexpr int kClear = 2;
  int left = alone.width, right = -1, top = alone.height, bottom = -1;
  for (int y = 0; y < alone.height; ++y)
    for (int x = 0; x < alone.width; ++x)
      if (alone.At(x, y) != paper) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  if (right < 0) return false;
  for (int y = std::max(0, top - kClear); y <= std::min(shown.height - 1, bottom + kClear); ++y)
    for (int x = std::max(0, left - kClear); x <= std::min(shown.width - 1, right + kClear); ++x)
      if (!PaperOrInk(shown.At(x, y), lit)) return false;
  return true;
}

bool ShowsNumber(const std::string& file, int32_t number, bool lit) {
  const std::optional<tools::Picture> picture = PictureOf(file);
  if (!picture) return false;
  const tools::Picture& shown = *picture;
  const int kFrom = 0, kTo = shown.width;
  constexpr uint32_t kWhite = 0xFFFFFF;
  const tools::Picture alone = ui::WithText(
      tools::FilledPicture(shown.width, shown.height, kWhite),
      {{"#" + std::to_string(number), ui::kSquadNumberSize, true, ui::kSquadNumberInk, ui::kSquadNumberX,
        ui::kSquadNumberY, false}});
  if (!StandsClear(shown, alone, kWhite, lit)) return false;
  const auto expected = PixelsOf(alone, ui::kSquadNumberInk, kFrom, kTo);
  // Where the number's ink covers a pixel whole, the button shows the ink;
  // the ink shows nowhere the number leaves bare.
  const auto seen = PixelsOf(shown, ui::kSquadNumberInk, kFrom, kTo);
  const bool covered = std::all_of(expected.begin(), expected.end(), [&](const auto& p) { return seen.count(p) > 0; });
  const bool bare = std::any_of(seen.begin(), seen.end(),
                                [&](const auto& p) { return alone.At(p.first, p.second) == kWhite; });
  return !expected.empty() && covered && !bare;
}

// The squad buttons of the mission's built layout, squad 0 first, and the
// colours of the first one's unselected picture.
struct BuiltPanel {
  std::vector<FrameLayoutRow> buttons;
  std::set<uint32_t> firstColours;
  std::vector<FrameLayoutRow> markers;
  std::vector<std::set<uint32_t>> markerColours;  // of each marker's picture
  std::vector<bool> numbered;  // button n's unselected and selected pictures show "#n"
  std::vector<tools::SeenPaint> figures;  // of button n's unselected picture
};

// The figure of a button's picture as the eye takes it: in the figure's
// place, every pixel in the plain colour of a swatch counts for that swatch
// (the paper, the figure's edge and the number's ink are no swatch's).
tools::SeenPaint FigurePaint(const tools::Picture& button) {
  constexpr int32_t kSwatches = 40;
  std::map<uint32_t, int32_t> swatchOf;
  for (int32_t s = 0; s < kSwatches; ++s) swatchOf.emplace(tools::SwatchColour(s), s);
  tools::SeenPaint paint;
  for (int y = ui::kSquadFigureY; y < ui::kSquadFigureY + ui::kSquadFigureHeight && y < button.height; ++y)
    for (int x = ui::kSquadFigureX; x < ui::kSquadFigureX + ui::kSquadFigureWidth && x < button.width; ++x)
      if (const auto at = swatchOf.find(button.At(x, y)); at != swatchOf.end()) paint[at->second] += 1.0f;
  return paint;
}

// The colours of a 24-bit picture of the open archives.
std::set<uint32_t> ColoursOf(const std::string& file) {
  std::set<uint32_t> colours;
  BitmapFile picture;
  EXPECT_TRUE(picture.ReadResource(file.c_str()) && picture.BitCount() == 24) << file;
  for (int32_t y = 0; picture.Loaded() && y < std::abs(picture.Height()); ++y)
    for (int32_t x = 0; x < picture.Width(); ++x) {
      const uint8_t* px = picture.Pixels() + static_cast<size_t>(y) * picture.Stride() + 3 * x;
      colours.insert(static_cast<uint32_t>(px[2] << 16 | px[1] << 8 | px[0]));
    }
  return colours;
}
BuiltPanel ReadPanel(const std::string& mission) {
  InitResourcePaks((std::string(OSTREL_DEMO_DIR) + "/graphics").c_str());
  BuiltPanel panel;
  std::vector<FrameLayoutRow> rows;
  EXPECT_EQ(ParseFrameLayout(ReadInterfaceTable((std::string(kFlagFaceScripts) + mission).c_str()), rows),
            FrameLayoutError::kNone);
  for (const FrameLayoutRow& row : rows) {
    if (row.type == kSquadButtonType) panel.buttons.push_back(row);
    if (row.type == kMapMarkerType && !row.pictures.empty()) {
      panel.markers.push_back(row);
      panel.markerColours.push_back(ColoursOf(row.pictures.front()));
    }
  }
  if (!panel.buttons.empty() && !panel.buttons[0].pictures.empty())
    panel.firstColours = ColoursOf(panel.buttons[0].pictures.front());
  for (size_t n = 0; n < panel.buttons.size(); ++n) {
    const std::vector<std::string>& pictures = panel.buttons[n].pictures;
    bool shown = pictures.size() >= 2;
    for (size_t state = 0; state < 2 && shown; ++state)  // the lost one is faded
      shown = ShowsNumber(pictures[state], static_cast<int32_t>(n), state == 1);
    panel.numbered.push_back(shown);
    const std::optional<tools::Picture> unselected = pictures.empty() ? std::nullopt : PictureOf(pictures.front());
    panel.figures.push_back(unselected ? FigurePaint(*unselected) : tools::SeenPaint{});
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
    EXPECT_TRUE(panel.numbered[n]) << buttons[n].pictures.front() << ": squad " << squad
                                   << "'s number as the messages give it";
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

// A button's figure is its squad's look to the eye: it could be taken for
// the squad as the field draws it (less than kFiguresApart from it,
// tools::LooksApart, CIELAB units; the button sees the figure from its side,
// the field from above, and a squad riding horses of three coats by turns
// has one of them on its button: those come to 17), and it is nearer to it
// than to any squad of the other side in the same arm.
TEST_P(UnitPanel, EveryButtonOfMenOrRidersWearsItsSquadsColoursAsTheFieldDrawsThem) {
  using tools::content::Arm;
  const tools::content::DemoMission& mission = GetParam();
  const BuiltPanel panel = ReadPanel(mission.name);
  Play(mission);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<tools::content::SquadInfo> squads = tools::content::MissionSquads(mission.folder);
  const auto clothed = [](Arm arm) { return arm == Arm::Infantry || arm == Arm::Cavalry || arm == Arm::Other; };
  int looked = 0;
  for (const tools::content::SquadInfo& own : squads) {
    if (own.side != tools::content::Side::Player || !clothed(own.arm)) continue;
    const size_t n = static_cast<size_t>(own.number);
    ASSERT_LT(n, panel.figures.size()) << "squad " << n << "'s button";
    SCOPED_TRACE("button " + std::to_string(n) + " (" + own.program + ")");
    const tools::SeenPaint field = SquadLook(own.number, own.arm == Arm::Cavalry);
    const float apart = tools::LooksApart(panel.figures[n], field);
    EXPECT_LT(apart, tools::content::kFiguresApart) << "the button's figure against its squad on the field";
    ++looked;
    for (const tools::content::SquadInfo& other : squads) {
      if (other.side != tools::content::Side::Opponent || other.arm != own.arm || Size(other.number) == 0) continue;
      EXPECT_LT(apart, tools::LooksApart(panel.figures[n], SquadLook(other.number, other.arm == Arm::Cavalry)))
          << "nearer to squad " << other.number << " (" << other.program << ") of the other side";
    }
  }
  EXPECT_GT(looked, 0) << "the player's men or riders";
}

// A battery's button shows its gun in the colour the field paints the
// squad's gun (the swatch it shows most), on a good part of the figure.
TEST_P(UnitPanel, EveryBatterysButtonShowsItsGunInTheColourOfTheGunOnTheField) {
  constexpr float kLeastShare = 0.2f;
  const tools::content::DemoMission& mission = GetParam();
  const BuiltPanel panel = ReadPanel(mission.name);
  Play(mission);
  ASSERT_FALSE(HasFatalFailure());
  for (const tools::content::SquadInfo& own : tools::content::MissionSquads(mission.folder)) {
    if (own.side != tools::content::Side::Player || own.arm != tools::content::Arm::Artillery) continue;
    const size_t n = static_cast<size_t>(own.number);
    ASSERT_LT(n, panel.figures.size()) << "squad " << n << "'s button";
    SCOPED_TRACE("button " + std::to_string(n));
    std::optional<int32_t> carriage;
    for (uint32_t id : Members(own.number))
      if (const Entity* e = ObjectById(id); e != nullptr && std::string(e->ProgramName) == own.program) {
        const Model* model = FindModel(e->ModelName);
        ASSERT_NE(model, nullptr) << e->ModelName;
        const tools::SeenPaint gun = tools::SeenPaintOf(*model);
        carriage = std::max_element(gun.begin(), gun.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
        break;
      }
    ASSERT_TRUE(carriage.has_value()) << "the squad's gun on the field";
    float all = 0.0f;
    for (const auto& [swatch, pixels] : panel.figures[n]) all += pixels;
    const auto painted = panel.figures[n].find(*carriage);
    const float share = painted == panel.figures[n].end() || all <= 0.0f ? 0.0f : painted->second / all;
    EXPECT_GE(share, kLeastShare) << "the swatch " << *carriage << " of the gun on the field";
  }
}

TEST_P(UnitPanel, EverySquadOnTheFieldHasAMapMarkerInItsOwnFlagsColours) {
  const tools::content::DemoMission& mission = GetParam();
  const BuiltPanel panel = ReadPanel(mission.name);
  Play(mission);
  ASSERT_FALSE(HasFatalFailure());
  const std::set<int32_t> skipped{tools::Swatch::Wood, tools::Swatch::Brass};  // the staff
  const std::vector<uint32_t> own = Sign(0) != nullptr ? PaintOf(*Sign(0), skipped) : std::vector<uint32_t>{};
  ASSERT_FALSE(own.empty()) << "the player's flag";
  // A flag file the library gives two squad numbers is made in the colours
  // of the first: a later squad flies that one's flag on the field (the
  // player's, for an opponent's squad the library numbers so), which its
  // marker does not copy.
  std::set<std::string> flown;
  int opponents = 0;
  for (int32_t squad = 0; squad < tools::content::kFirstMissionSquad; ++squad) {
    if (Sign(squad) == nullptr || Size(squad) == 0) continue;
    SCOPED_TRACE("squad " + std::to_string(squad));
    ASSERT_LT(static_cast<size_t>(squad), panel.markers.size()) << "the squad's marker";
    const std::string& marker = panel.markers[static_cast<size_t>(squad)].pictures.front();
    const bool opponent = squad >= tools::content::kFirstOpponentSquad;
    if (opponent) EXPECT_NE(marker, panel.markers[0].pictures.front()) << "the opponent's marker is not the player's";
    if (!flown.insert(Sign(squad)->ModelName).second) continue;
    const std::vector<uint32_t> bands = PaintOf(*Sign(squad), skipped);
    ASSERT_FALSE(bands.empty()) << "the flag's model " << Sign(squad)->ModelName;
    for (uint32_t band : bands)
      EXPECT_EQ(panel.markerColours[static_cast<size_t>(squad)].count(band), 1u)
          << "the band " << std::hex << band << " of the squad's flag " << Sign(squad)->ModelName << " on its marker "
          << marker;
    opponents += opponent && bands != own;
  }
  EXPECT_GT(opponents, 0) << "the opponent's squads in colours of their own";
}

// The map panel's picture (<mission>/mission.bmp) against the terrain the
// mission plays on: the middle of every cell inside the water shows the
// map's water, and no dry cell three cells or more from any water does.
// The map's band, columns 100 to 700, holds the world's x; its rows the
// world's y, as the map panel places the markers.
TEST_P(UnitPanel, TheMapShowsTheFieldsWaterWhereTheTerrainHasIt) {
  const tools::content::DemoMission& mission = GetParam();
  InitResourcePaks((std::string(OSTREL_DEMO_DIR) + "/graphics").c_str());
  const std::optional<tools::Picture> map = PictureOf(mission.name + "/mission.bmp");
  CloseAllResources();
  ASSERT_TRUE(map.has_value()) << "the map picture";
  Play(mission);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(TheEarth, nullptr);
  const Earth& earth = *TheEarth;
  const auto wet = [&](int32_t i, int32_t j) {
    return i >= 0 && j >= 0 && i < earth.CellsX && j < earth.CellsY && earth.ClampedCell(i, j)->Water > 0;
  };
  const auto waterNear = [&](int32_t i, int32_t j, int32_t reach) {
    for (int32_t dj = -reach; dj <= reach; ++dj)
      for (int32_t di = -reach; di <= reach; ++di)
        if (wet(i + di, j + dj)) return true;
    return false;
  };
  // The map's pixels about the middle of cell (i, j) that show water.
  const auto mapWater = [&](int32_t i, int32_t j) {
    const double x = 100.0 + (i + 0.5) * 600.0 / earth.CellsX, y = (j + 0.5) * 600.0 / earth.CellsY;
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const uint32_t c = map->At(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        n += b > r + 30 && b > g + 10;
      }
    return n;
  };
  int inside = 0, shown = 0, dryFar = 0, falseWater = 0;
  for (int32_t j = 0; j < earth.CellsY; ++j)
    for (int32_t i = 0; i < earth.CellsX; ++i) {
      if (wet(i, j) && wet(i - 1, j) && wet(i + 1, j) && wet(i, j - 1) && wet(i, j + 1)) {
        ++inside;
        shown += mapWater(i, j) > 0;
      } else if (!waterNear(i, j, 3)) {
        ++dryFar;
        if (mapWater(i, j) > 0 && ++falseWater <= 5) ADD_FAILURE() << "water on the map over dry cell " << i << ", " << j;
      }
    }
  EXPECT_GE(shown * 10, inside * 9) << shown << " of " << inside << " cells inside the water show it on the map";
  EXPECT_GT(dryFar, 0);
  EXPECT_EQ(falseWater, 0) << "of " << dryFar << " dry cells far from water";
}

TEST_P(UnitPanel, FootNamedLightIsLightInfantryInTheLossTallies) {
  const tools::content::DemoMission& mission = GetParam();
  Play(mission);
  ASSERT_FALSE(HasFatalFailure());
  const auto named = [](const std::string& name, const char* word) { return name.rfind(word, 0) == 0; };
  for (const tools::content::SquadInfo& s : tools::content::MissionSquads(mission.folder)) {
    const bool light = named(s.name, "Вольтижёры") || named(s.name, "Егеря") || named(s.name, "Егерский");
    if (s.arm != tools::content::Arm::Infantry || !light) continue;
    std::set<intptr_t> tallies;
    for (uint32_t id : Members(s.number))
      if (const Entity* e = ObjectById(id); e != nullptr)
        if (const ProgInfo* row = ProgramInfo(e->ProgramName)) tallies.insert(row->lossCategory);
    if (tallies.empty()) continue;
    EXPECT_EQ(tallies, std::set<intptr_t>{LossCategory::LightInfantry})
        << "squad " << s.number << " \"" << s.name << "\" of " << s.program;
  }
}

INSTANTIATE_TEST_SUITE_P(Demo, UnitPanel, ::testing::ValuesIn(tools::content::DemoMissions()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace campaign_test
