// The demo's interface pictures as a player reads them: every menu label
// whole inside its button, the arrow cursor coming to a point at its hot
// spot, the credits outlined over a background without a heading of its own
// for them to cross, the campaign maps' titles and town names clear of
// rivers, woods and roads, and the typed name dark on the name panel's light
// parchment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "tools/interface/InterfaceContent.h"
#include "tools/interface/OptionsContent.h"
#include "tools/interface/SelectionContent.h"

namespace {

namespace ui = tools::interface;

constexpr uint32_t kKey = 0x000000;
constexpr uint32_t kTextShade = 0x0C0A08;  // the shadow and outline of every line of text
constexpr int kScreenWidth = 800;
constexpr int kButtonEdge = 2;
// The label's ink of a button's normal, focused and pressed pictures.
constexpr uint32_t kLabelInk[] = {0xE8D08A, 0xFFF0B0, 0xE8D08A};

struct Bounds {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
  void Add(int x, int y) {
    left = std::min(left, x), top = std::min(top, y);
    right = std::max(right, x), bottom = std::max(bottom, y);
  }
};

TEST(InterfaceContent, EveryMenuLabelLiesWholeInsideItsButton) {
  int buttons = 0;
  for (const ui::MenuScript& menu : ui::MenuScripts())
    for (const ui::ControlRow& row : menu.rows) {
      if (row.type != "button") continue;
      const std::string label = ui::MenuLabel(row.name);
      ASSERT_FALSE(label.empty()) << row.name;
      ++buttons;
      for (int state = 0; state < 3; ++state) {
        const tools::Picture picture = ui::ButtonPicture(label, state);
        Bounds ink;
        for (int y = 0; y < picture.height; ++y)
          for (int x = 0; x < picture.width; ++x)
            if (picture.At(x, y) == kLabelInk[state]) ink.Add(x, y);
        ASSERT_FALSE(ink.Empty()) << row.name << " " << state;
        // A label cut by its picture touches the picture's frame.
        EXPECT_GE(ink.left, kButtonEdge + ui::kMenuLabelMargin / 2) << menu.script << " " << label;
        EXPECT_LE(ink.right, picture.width - 1 - kButtonEdge - ui::kMenuLabelMargin / 2) << menu.script << " " << label;
        EXPECT_GE(ink.top, kButtonEdge) << label;
        EXPECT_LE(ink.bottom, picture.height - 1 - kButtonEdge) << label;
      }
      EXPECT_EQ(ui::ButtonPicture(label, 0).width, ui::kMenuButtonWidth) << label << ": as wide as the others";
      EXPECT_GE(row.x, 0) << row.name;
      EXPECT_LE(row.x + ui::kMenuButtonWidth, kScreenWidth) << row.name << ": the button stays on the screen";
    }
  EXPECT_GT(buttons, 20);
  const std::string career = ui::MenuLabel("game_menu.button.career");
  EXPECT_LT(ui::MenuLabelSize(career), ui::kMenuLabelSize) << "the long label is drawn smaller";
  EXPECT_EQ(ui::MenuLabelSize(ui::MenuLabel("game_menu.button.new")), ui::kMenuLabelSize);
}

// Brightness as the eye weighs it, 0 to 255.
int Luma(uint32_t c) { return (int((c >> 16) & 0xFF) * 3 + int((c >> 8) & 0xFF) * 6 + int(c & 0xFF)) / 10; }

// How far apart two pictures of one size look: the mean difference of
// their pixels' brightness, and the share of the frame (the two pixels
// round the edge) whose brightness differs by a quarter of the range.
struct Apart {
  double meanLuma = 0, frameShare = 0;
};
Apart HowFarApart(const tools::Picture& a, const tools::Picture& b) {
  double sum = 0;
  int frame = 0, frameDiffering = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const int d = std::abs(Luma(a.At(x, y)) - Luma(b.At(x, y)));
      sum += d;
      if (std::min(std::min(x, y), std::min(a.width - 1 - x, a.height - 1 - y)) >= kButtonEdge) continue;
      ++frame;
      frameDiffering += d >= 64;
    }
  return {sum / (a.width * a.height), static_cast<double>(frameDiffering) / frame};
}

// A video option's switch shows the pressed picture while it is on and the
// plain one while it is off (the focused one while the pointer is over
// it): the player reads its state from the picture alone, so the pressed
// picture stands apart from both at a glance, and from the plain one, which
// it stands beside in the menu, by its frame too.
TEST(InterfaceContent, AnOnSwitchStandsApartFromAnOffOne) {
  constexpr int kPlain = 0, kFocused = 1, kPressed = 2;
  constexpr double kLeastMean = 25.0, kLeastFrame = 0.9;
  for (const char* name : {"video_menu.button.effects", "video_menu.button.particles"}) {
    SCOPED_TRACE(name);
    const std::string label = ui::MenuLabel(name);
    ASSERT_FALSE(label.empty());
    const tools::Picture on = ui::ButtonPicture(label, kPressed);
    const Apart fromPlain = HowFarApart(on, ui::ButtonPicture(label, kPlain));
    EXPECT_GE(fromPlain.meanLuma, kLeastMean) << "on against off";
    EXPECT_GE(fromPlain.frameShare, kLeastFrame) << "the frames of on and off";
    EXPECT_GE(HowFarApart(on, ui::ButtonPicture(label, kFocused)).meanLuma, kLeastMean) << "on against off, focused";
  }
}

// A label keeps its margins at the largest size that lets it, down to the
// smallest; one too long for that is named, and the archive is not written
// with it.
TEST(InterfaceContent, EveryMenuLabelFitsItsButtonAndOneThatCannotIsRefused) {
  EXPECT_EQ(ui::MenuLabelTooLong(), "") << "every menu label fits its button";
  const auto fits = [](const std::string& label, int size) {
    return ui::TextWidth(label, size, true) + 2 * ui::kMenuLabelMargin <= ui::kMenuButtonWidth;
  };
  const struct {
    std::string label;
    bool shrunk, fitting;
  } cases[] = {
      {"Назад", false, true},
      {"Послужной список", true, true},
      {"Послужной список полков армии", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const int size = ui::MenuLabelSize(c.label);
    if (!c.fitting) {
      EXPECT_EQ(size, 0);
      EXPECT_FALSE(fits(c.label, ui::kSmallestMenuLabelSize));
      continue;
    }
    ASSERT_GE(size, ui::kSmallestMenuLabelSize);
    EXPECT_TRUE(fits(c.label, size));
    EXPECT_EQ(size < ui::kMenuLabelSize, c.shrunk);
    if (size < ui::kMenuLabelSize) EXPECT_FALSE(fits(c.label, size + 1)) << "the largest size that fits";
  }
}

// The arrow's head widens row by row from a single pixel at the hot spot;
// its tail ends below the head.
TEST(InterfaceContent, TheArrowComesToAPointAtItsHotSpot) {
  const tools::Picture arrow = ui::CursorPicture(0);
  const auto rowWidth = [&](int y) {
    int n = 0;
    for (int x = 0; x < arrow.width; ++x) n += arrow.At(x, y) != kKey;
    return n;
  };
  EXPECT_EQ(arrow.At(0, 0), ui::kCursorEdge) << "the tip is the top-left pixel";
  EXPECT_EQ(rowWidth(0), 1);
  EXPECT_EQ(arrow.At(1, 2), ui::kCursorInk);
  for (int y = 1; y < 12; ++y) {
    EXPECT_GE(rowWidth(y), rowWidth(y - 1)) << y;
    EXPECT_LE(rowWidth(y), rowWidth(y - 1) + 2) << y;
  }
  EXPECT_GE(rowWidth(14), 12) << "a head, not a sliver";
  EXPECT_GT(rowWidth(24), 0) << "and a tail";
  EXPECT_EQ(rowWidth(arrow.height - 1), 0);
}

// Every pixel of the credits' ink has no transparent neighbour: a dark ring
// stands between the letters and whatever they rise over.
TEST(InterfaceContent, TheCreditsAreOutlinedAndTheirGroundHasNoHeading) {
  const tools::Picture credits = ui::CreditsPicture();
  int ink = 0, bare = 0;
  for (int y = 1; y + 1 < credits.height; ++y)
    for (int x = 1; x + 1 < credits.width; ++x) {
      const uint32_t c = credits.At(x, y);
      const int light = int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF);
      if (light < 3 * 160) continue;
      ++ink;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) bare += credits.At(x + dx, y + dy) == kKey;
    }
  EXPECT_GT(ink, 2000);
  EXPECT_EQ(bare, 0) << "ink next to the transparent key colour";

  const tools::Picture ground = ui::CreditsBackground();
  int shaded = 0;
  for (int y = 0; y < ground.height; ++y)
    for (int x = 0; x < ground.width; ++x) shaded += ground.At(x, y) == kTextShade;
  EXPECT_EQ(shaded, 0) << "no writing of the background's own under the rising credits";
}

// The field's pixels on a campaign map: rivers, trees with their trunks, roads.
constexpr uint32_t kMapFeatures[] = {0x607A86, 0x34424E, 0x405832, 0x607846, 0x46321E, 0x7C5632};

// Pixels of the field within room of the bounds.
int FieldPixelsRound(const tools::Picture& map, const Bounds& b, int room) {
  int crossing = 0;
  for (int y = std::max(0, b.top - room); y <= std::min(map.height - 1, b.bottom + room); ++y)
    for (int x = std::max(0, b.left - room); x <= std::min(map.width - 1, b.right + room); ++x)
      crossing += std::count(std::begin(kMapFeatures), std::end(kMapFeatures), map.At(x, y)) > 0;
  return crossing;
}

TEST(InterfaceContent, NoRiverWoodOrRoadCrossesACampaignMapsTitle) {
  constexpr uint32_t kTitleInk = 0x5A2A10;
  constexpr int kRoom = 3;  // pixels round the words
  const size_t areas = ui::DemoMissions().size();
  for (size_t area = 0; area < areas; ++area) {
    const tools::Picture map = ui::AreaMap(area);
    Bounds title;
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < map.width; ++x)
        if (map.At(x, y) == kTitleInk) title.Add(x, y);
    ASSERT_FALSE(title.Empty()) << "the title of map " << area;
    EXPECT_EQ(FieldPixelsRound(map, title, kRoom), 0) << "pixels of the field under the title of map " << area;
  }
}

// Each town of each campaign map: the map of the area whose mission is
// fought now, that mission, and a town of the same campaign.
template <typename Look>
void ForEachTownOnEachMap(Look look) {
  const std::vector<ui::DemoMission>& missions = ui::DemoMissions();
  for (size_t area = 0; area < missions.size(); ++area) {
    const ui::DemoMission& current = missions[area];
    const tools::Picture map = ui::AreaMap(area);
    for (const ui::DemoMission& m : missions) {
      if (m.year != current.year) continue;
      SCOPED_TRACE(std::string(m.town) + " on the map of " + current.town);
      look(map, current, m);
    }
  }
}

// Every town's name on every campaign map, faded or not, stands clear of
// the woods, roads and rivers round it; the name of the town to fight now
// stands below its red ring.
TEST(InterfaceContent, NoRiverWoodOrRoadCrossesATownsName) {
  constexpr uint32_t kInk = 0x3A2410, kAheadInk = 0x8A8070, kRed = 0xA01E18;
  constexpr int kRingReach = 22;  // the ring's radius and stroke below the town's point
  constexpr int kRoom = 2;
  int names = 0;
  ForEachTownOnEachMap([&](const tools::Picture& map, const ui::DemoMission& current, const ui::DemoMission& m) {
    const bool now = &m == &current;
    Bounds name;
    for (int y = m.townY + (now ? kRingReach + 1 : 8); y < std::min(map.height, m.townY + 60); ++y)
      for (int x = std::max(0, m.townX - 80); x < std::min(map.width, m.townX + 80); ++x) {
        const uint32_t c = map.At(x, y);
        if (c == (now ? kRed : kInk) || c == kAheadInk) name.Add(x, y);
      }
    ASSERT_FALSE(name.Empty()) << "its name under it";
    EXPECT_GT(name.right - name.left, 20) << "a whole name";
    EXPECT_GE(name.left, kRoom) << "a name inside the map";
    EXPECT_LT(name.right, map.width - kRoom) << "a name inside the map";
    EXPECT_EQ(FieldPixelsRound(map, name, kRoom), 0) << "pixels of the field in its name";
    ++names;
  });
  EXPECT_GT(names, 40);
}

// The compass of each campaign's map stands clear of every town of that
// campaign (on the 1813 map it once stood on the ring of the town to fight
// first), and no river or wood runs through its cross and letter.
TEST(InterfaceContent, TheCompassStandsClearOfEveryTownAndOfTheField) {
  constexpr int kCompassReachX = 16, kCompassAbove = 40, kCompassBelow = 22;  // the cross and its letter
  constexpr int kTownReachX = 70, kTownAbove = 36, kTownBelow = 48;           // houses, flag, ring and name
  const std::vector<ui::DemoMission>& missions = ui::DemoMissions();
  for (size_t area = 0; area < missions.size(); ++area) {
    const ui::MapPoint compass = ui::CompassPlace(missions[area].year);
    SCOPED_TRACE(std::string("the map of ") + missions[area].town);
    for (const ui::DemoMission& m : missions) {
      if (m.year != missions[area].year) continue;
      const bool apartX = std::abs(compass.x - m.townX) > kCompassReachX + kTownReachX;
      const bool apartY =
          compass.y + kCompassBelow < m.townY - kTownAbove || compass.y - kCompassAbove > m.townY + kTownBelow;
      EXPECT_TRUE(apartX || apartY) << m.town << " by the compass at " << compass.x << "," << compass.y;
    }
    const tools::Picture map = ui::AreaMap(area);
    Bounds box;
    box.Add(compass.x - kCompassReachX, compass.y - kCompassAbove);
    box.Add(compass.x + kCompassReachX, compass.y + kCompassBelow);
    EXPECT_GE(box.left, 0);
    EXPECT_LT(box.right, map.width);
    EXPECT_EQ(FieldPixelsRound(map, box, 0), 0) << "pixels of the field on the compass";
  }
}

// Every mission's objective stands whole on its briefing panel, its letters
// clear of the panel's frame on either side.
TEST(InterfaceContent, EveryObjectiveKeepsItsMarginsOnItsPanel) {
  constexpr uint32_t kInk = 0x3A2410;
  constexpr int kFrame = 3, kRoom = 4;  // the panel's frame; the least room kept inside it
  for (const ui::DemoMission& m : ui::DemoMissions()) {
    SCOPED_TRACE(m.objective);
    const tools::Picture panel = ui::BriefingObjective(m);
    Bounds ink;
    for (int y = 26; y < panel.height - kFrame; ++y)
      for (int x = ui::kObjectiveInset; x < panel.width; ++x)
        if (panel.At(x, y) == kInk) ink.Add(x, y);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, ui::kObjectiveInset + kFrame + kRoom);
    EXPECT_LE(ink.right, panel.width - 1 - kFrame - kRoom);
  }
}

// On each campaign map the towns already fought for and the one to fight
// now stand in red roofs and brown ink; the towns still ahead, which the
// menu does not let the player choose, stand faded.
TEST(InterfaceContent, TheTownsStillAheadStandFadedOnTheirCampaignsMap) {
  constexpr uint32_t kInk = 0x3A2410;
  int ahead = 0;
  ForEachTownOnEachMap([&](const tools::Picture& map, const ui::DemoMission& current, const ui::DemoMission& m) {
    const bool later = m.number > current.number;
    ahead += later;
    const uint32_t roof = map.At(m.townX - 9, m.townY - 3);  // the middle of its first house
    const int warmth = int((roof >> 16) & 0xFF) - int(roof & 0xFF);
    if (later) {
      EXPECT_LT(warmth, 50) << "a faded roof";
    } else {
      EXPECT_GT(warmth, 80) << "a red roof";
    }
    int brown = 0;  // the name's pixels in the open towns' ink
    for (int y = m.townY + 12; y < m.townY + 30; ++y)
      for (int x = m.townX - 50; x <= m.townX + 50; ++x) brown += map.At(x, y) == kInk;
    if (later) {
      EXPECT_EQ(brown, 0) << "its name faded";
    } else if (&m != &current) {
      EXPECT_GT(brown, 20) << "its name in ink";
    }
  });
  EXPECT_GT(ahead, 10);
}

TEST(InterfaceContent, TheTypedNameStandsDarkOnTheNamePanel) {
  constexpr int kContrast = 100;  // of the letters' ink against the panel's ground
  const tools::Picture panel = ui::NamePanel();
  long ground = 0, groundPixels = 0;
  for (int y = panel.height / 4; y < panel.height / 2; ++y)  // where the letters stand
    for (int x = 10; x < panel.width - 10; ++x) ground += Luma(panel.At(x, y)), ++groundPixels;
  const int groundLuma = static_cast<int>(ground / groundPixels);
  for (char c : ui::kNameGlyphs) {
    // The letter's own ink: its commonest colour (the smoothed edges fade
    // into the key colour).
    std::map<uint32_t, int> colours;
    for (uint32_t p : ui::NameGlyph(c).pixels)
      if (p != kKey) ++colours[p];
    ASSERT_FALSE(colours.empty()) << c;
    const auto ink = std::max_element(colours.begin(), colours.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_GE(groundLuma - Luma(ink->first), kContrast) << "the letter " << c << " on the panel";
  }
}

}  // namespace
