#include "tools/interface/FrameContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "tools/interface/InterfaceContent.h"
#include "tools/picture/BmpWriter.h"

namespace tools::interface {
namespace {

constexpr int kMapWidth = 800, kMapHeight = 600;
constexpr int kBandLeft = 100, kBandRight = 700;  // the part of the map that shows the field
constexpr int kOverlaySize = 12;
constexpr uint32_t kKey = 0x000000;  // drawn transparent
constexpr double kPi = 3.14159265358979323846;

// A small deterministic hash for the grain of paper and wood.
uint32_t Hash(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

void Fill(Picture& p, int x0, int y0, int x1, int y1, uint32_t rgb) {
  for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) p.At(x, y) = rgb;
}

void Disc(Picture& p, double cx, double cy, double r, uint32_t rgb) {
  for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
    for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x)
      if (x >= 0 && y >= 0 && x < p.width && y < p.height && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
        p.At(x, y) = rgb;
}

// A line of round pen width from (x0, y0) to (x1, y1).
void Stroke(Picture& p, double x0, double y0, double x1, double y1, double width, uint32_t rgb) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  const int steps = std::max(1, int(length * 2));
  for (int i = 0; i <= steps; ++i) {
    const double t = double(i) / steps;
    Disc(p, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, rgb);
  }
}

// A frame of the given thickness inside the picture's edge.
void Border(Picture& p, int thickness, uint32_t rgb) {
  Fill(p, 0, 0, p.width, thickness, rgb);
  Fill(p, 0, p.height - thickness, p.width, p.height, rgb);
  Fill(p, 0, 0, thickness, p.height, rgb);
  Fill(p, p.width - thickness, 0, p.width, p.height, rgb);
}

// The player's flag: its bands side by side from the staff.
constexpr int kFlagWidth = 22;
void Flag(Picture& p, int x, int y, const FrameDress& dress, int w = kFlagWidth) {
  constexpr int h = 15;
  Stroke(p, x - 2, y - 1, x - 2, y + h + 9, 2, Rgb(92, 64, 30));  // the staff
  const int bands = std::max<int>(1, static_cast<int>(dress.flag.size()));
  for (int b = 0; b < bands; ++b) {
    const uint32_t rgb = dress.flag.empty() ? Rgb(236, 234, 226) : dress.flag[static_cast<size_t>(b)];
    Fill(p, x + w * b / bands, y, x + w * (b + 1) / bands, y + h, rgb);
  }
  Fill(p, x, y, x + w, y + 1, Rgb(60, 40, 20));
}

// Lost squads fade to grey.
uint32_t Faded(uint32_t rgb) {
  const int r = int(rgb >> 16 & 255), g = int(rgb >> 8 & 255), b = int(rgb & 255);
  const int grey = (r * 3 + g * 6 + b) / 10;
  return Rgb((grey + 120) / 2, (grey + 120) / 2, (grey + 118) / 2);
}

}  // namespace

std::string MarkerFile(const FrameDress& dress) { return "bitmaps/frame/" + dress.army + "_marker.bmp"; }

Picture MarkerPicture(const FrameDress& dress) {
  Picture p = FilledPicture(kMarkerWidth, kMarkerHeight, kKey);
  Flag(p, 3, 0, dress);
  Fill(p, 3, kMarkerHeight - 1, kMarkerWidth, kMarkerHeight, kKey);
  return p;
}

namespace {

// The panic overlay: a white rag on a broken staff; the battle overlay: two
// crossed sabres over a red burst. Both on the key colour.
Picture PanicOverlay() {
  Picture p = FilledPicture(kOverlaySize, kOverlaySize, kKey);
  Stroke(p, 2, 11, 5, 1, 1.5, Rgb(120, 84, 40));
  Fill(p, 5, 1, 11, 6, Rgb(246, 246, 240));
  Stroke(p, 6, 3, 10, 3, 1, Rgb(200, 40, 30));
  return p;
}

Picture BattleOverlay() {
  Picture p = FilledPicture(kOverlaySize, kOverlaySize, kKey);
  Disc(p, 6, 6, 4.5, Rgb(196, 40, 24));
  Stroke(p, 1, 1, 10, 10, 1.5, Rgb(226, 226, 236));
  Stroke(p, 10, 1, 1, 10, 1.5, Rgb(226, 226, 236));
  return p;
}

// Dark oak with a brass edge: the unit panel's sidebar, drawn keyed.
Picture Sidebar() {
  Picture p = FilledPicture(kSidebarWidth, kSidebarHeight, kKey);
  for (int y = 0; y < kSidebarHeight; ++y)
    for (int x = 0; x < kSidebarWidth; ++x) {
      const int grain = int(8 * std::sin(x * 0.7 + std::sin(y * 0.05) * 3)) + int(Hash(x, y, 7) % 6);
      p.At(x, y) = Rgb(78 + grain, 50 + grain / 2, 28);
    }
  Border(p, 3, Rgb(186, 150, 70));
  Fill(p, 3, 3, kSidebarWidth - 3, 4, Rgb(110, 86, 40));
  return p;
}

// Sepia paper; margins of dark leather with a compass.
void PaperAndMargins(Picture& p, int seed) {
  for (int y = 0; y < kMapHeight; ++y)
    for (int x = 0; x < kMapWidth; ++x) {
      const int grain = int(Hash(x, y, seed) % 9);
      if (x < kBandLeft || x >= kBandRight) {
        p.At(x, y) = Rgb(64 + grain, 42 + grain / 2, 26);
      } else {
        const double stain = 10 * std::sin(x / 53.0 + seed) * std::sin(y / 41.0);
        p.At(x, y) = Rgb(int(222 - grain + stain), int(204 - grain + stain), int(160 - grain));
      }
    }
  for (int inset : {kBandLeft - 6, kBandLeft - 3}) {
    Fill(p, inset, 0, inset + 1, kMapHeight, Rgb(196, 160, 80));
    Fill(p, kMapWidth - inset - 1, 0, kMapWidth - inset, kMapHeight, Rgb(196, 160, 80));
  }
  // The compass in the left margin: north, the world's +y, points down the
  // map, since the map's rows follow y.
  const double cx = kBandLeft / 2.0, cy = 90;
  Disc(p, cx, cy, 26, Rgb(196, 160, 80));
  Disc(p, cx, cy, 24, Rgb(64, 42, 26));
  for (int k = 0; k < 8; ++k) {
    const double a = k * kPi / 4, r = k % 2 ? 12 : 22;
    Stroke(p, cx, cy, cx + r * std::sin(a), cy + r * std::cos(a), k == 0 ? 3 : 1.5,
           k == 0 ? Rgb(200, 40, 30) : Rgb(226, 206, 150));
  }
}

FramePoint Place(const FrameField& field, FramePoint world) {
  return {float(kBandLeft + world.x * (kBandRight - kBandLeft) / field.width), world.y * kMapHeight / field.height};
}
double Scale(const FrameField& field, float length) { return length * (kBandRight - kBandLeft) / field.width; }

// The map's inks.
const uint32_t kMapInk = Rgb(70, 52, 34);  // heights, roads, bridges
const uint32_t kMapWater = Rgb(82, 112, 150);
const uint32_t kMapWood = Rgb(76, 104, 60), kMapWoodLight = Rgb(110, 140, 80);
const uint32_t kMapFord = Rgb(214, 190, 130);
const uint32_t kMapRoof = Rgb(150, 60, 40);

// A height: kHachures short strokes round its edge, from kHachureInside of
// its radius outwards.
constexpr int kHachures = 24;
constexpr double kHachureInside = 0.75;
void Heights(Picture& p, const FrameField& field) {
  for (const FrameSpot& h : field.heights) {
    const FramePoint c = Place(field, h.at);
    const double r = Scale(field, h.radius);
    for (int k = 0; k < kHachures; ++k) {
      const double a = k * 2 * kPi / kHachures;
      Stroke(p, c.x + kHachureInside * r * std::cos(a), c.y + kHachureInside * r * std::sin(a), c.x + r * std::cos(a),
             c.y + r * std::sin(a), 1, kMapInk);
    }
  }
}

// A wood: its trees' crowns strewn over its disc, each lit at its top left.
constexpr double kCrownRadius = 4, kCrownLightRadius = 1.5;
constexpr int kTreesOfAWood = 1000;  // tree numbers a wood has to itself
void Woods(Picture& p, const FrameField& field, int seed) {
  constexpr int kTurns = 628;     // hundredths of a full turn's radians
  constexpr int kSpread = 1000;   // steps of the square of the distance
  for (size_t n = 0; n < field.woods.size(); ++n) {
    const FrameSpot& w = field.woods[n];
    const FramePoint c = Place(field, w.at);
    const double r = Scale(field, w.radius);
    for (int t = 0; t < w.count; ++t) {
      const int tree = int(n) * kTreesOfAWood + t;
      const double a = Hash(tree, 1, seed) % kTurns / 100.0;
      const double d = r * std::sqrt(Hash(tree, 2, seed) % kSpread / double(kSpread));
      const double tx = c.x + d * std::cos(a), ty = c.y + d * std::sin(a);
      Disc(p, tx, ty, kCrownRadius, kMapWood);
      Disc(p, tx - 1, ty - 1, kCrownLightRadius, kMapWoodLight);
    }
  }
}

// A road: dashes of kDashLength map pixels with gaps as long.
constexpr double kDashLength = 5, kRoadWidth = 2.5;
void Roads(Picture& p, const FrameField& field) {
  for (const FrameLine& road : field.roads)
    for (size_t k = 1; k < road.course.size(); ++k) {
      const FramePoint a = Place(field, road.course[k - 1]), b = Place(field, road.course[k]);
      const int dashes = std::max(1, int(std::hypot(b.x - a.x, b.y - a.y) / kDashLength));
      for (int s = 0; s < dashes; s += 2)
        Stroke(p, a.x + (b.x - a.x) * s / dashes, a.y + (b.y - a.y) * s / dashes, a.x + (b.x - a.x) * (s + 1) / dashes,
               a.y + (b.y - a.y) * (s + 1) / dashes, kRoadWidth, kMapInk);
    }
}

// The water stands wider than a river's bed where its banks slope out; the
// narrowest river is still kNarrowestRiver pixels wide.
constexpr double kRiverSpread = 1.4, kNarrowestRiver = 4;
void Rivers(Picture& p, const FrameField& field) {
  for (const FrameLine& river : field.rivers) {
    const double width = std::max(kNarrowestRiver, kRiverSpread * 2 * Scale(field, river.halfWidth));
    for (size_t k = 1; k < river.course.size(); ++k) {
      const FramePoint a = Place(field, river.course[k - 1]), b = Place(field, river.course[k]);
      Stroke(p, a.x, a.y, b.x, b.y, width, kMapWater);
      Disc(p, b.x, b.y, width / 2, kMapWater);  // no notch where the course turns
    }
  }
}

// A bridge: a dark deck across the water; a ford: a sandy bar; each at least
// kShortestCrossing pixels either side of its middle.
constexpr double kShortestCrossing = 3;
constexpr int kBridgeHalfHeight = 3, kFordHalfHeight = 2;
void Crossings(Picture& p, const FrameField& field) {
  for (const FrameSpot& c : field.crossings) {
    const FramePoint at = Place(field, c.at);
    const double half = std::max(kShortestCrossing, Scale(field, c.radius));
    const int rise = c.bridge ? kBridgeHalfHeight : kFordHalfHeight;
    Fill(p, int(at.x - half), int(at.y - rise), int(at.x + half), int(at.y + rise), c.bridge ? kMapInk : kMapFord);
  }
}

// A village: its houses' roofs in a ring at kRoofRing of its radius.
constexpr double kRoofRing = 0.6;
constexpr int kRoofHalfWidth = 4, kRoofHalfHeight = 3;
void Villages(Picture& p, const FrameField& field, int seed) {
  for (const FrameSpot& v : field.villages) {
    const FramePoint c = Place(field, v.at);
    const double r = Scale(field, v.radius);
    for (int h = 0; h < v.count; ++h) {
      const double a = h * 2 * kPi / std::max(1, v.count) + seed;
      const int hx = int(c.x + kRoofRing * r * std::cos(a)), hy = int(c.y + kRoofRing * r * std::sin(a));
      Fill(p, hx - kRoofHalfWidth, hy - kRoofHalfHeight, hx + kRoofHalfWidth, hy + kRoofHalfHeight, kMapRoof);
    }
  }
}

// The field in ink where the battle lays it. Roads before rivers: where one
// meets a river, the water and its crossing lie over it.
void Field(Picture& p, const FrameField& field, int seed) {
  if (field.width <= 0.0f || field.height <= 0.0f) return;
  Heights(p, field);
  Woods(p, field, seed);
  Roads(p, field);
  Rivers(p, field);
  Crossings(p, field);
  Villages(p, field, seed);
}

}  // namespace

const char* ArmWord(Arm arm) {
  switch (arm) {
    case Arm::kInfantry: return "infantry";
    case Arm::kCavalry: return "cavalry";
    case Arm::kArtillery: return "artillery";
    case Arm::kWagons: return "wagons";
    case Arm::kOfficer: return "officer";
  }
  return "infantry";
}

std::string SquadButtonFile(const std::string& mission, Arm arm, int state, int number) {
  return mission + "/squad_" + std::to_string(number) + "_" + ArmWord(arm) + "_" + std::to_string(state) + ".bmp";
}

std::string FrameLayout(const FrameMission& mission) {
  std::string text = "name\ttype\tx\ty\tbitmap1\tbitmap2\tbitmap3\ttip\r\n";
  for (size_t n = 0; n < mission.squads.size(); ++n) {
    const FrameSquad& squad = mission.squads[n];
    text += "flagface.squad." + std::to_string(n) + "\tflagstate\t" + std::to_string(kSquadButtonX) + "\t" +
            std::to_string(kSquadButtonY + kSquadButtonStep * static_cast<int>(n)) + "\t" +
            SquadButtonFile(mission.name, squad.arm, 0, int(n)) + "\t" +
            SquadButtonFile(mission.name, squad.arm, 1, int(n)) + "\t" +
            SquadButtonFile(mission.name, squad.arm, 2, int(n)) + "\t" + squad.name + "\r\n";
  }
  for (size_t n = 0; n < mission.markers.size(); ++n)
    text += "flagface.marker." + std::to_string(n) + "\tstatic\t0\t0\t" + MarkerFile(mission.markers[n]) + "\t\t\t\r\n";
  return text;
}

Picture SquadButtonPicture(const FrameDress& player, const FrameSquad& squad, int state, int number) {
  Picture p = FilledPicture(kSquadButtonWidth, kSquadButtonHeight, 0);
  const int light = state == 1 ? 18 : 0;
  for (int y = 0; y < kSquadButtonHeight; ++y)
    for (int x = 0; x < kSquadButtonWidth; ++x) {
      const int grain = int(Hash(x, y, 3) % 7);
      p.At(x, y) = Rgb(206 + light - grain, 186 + light - grain, 142 - grain);
    }
  Border(p, 2, state == 1 ? Rgb(232, 196, 80) : Rgb(70, 44, 22));
  if (state == 1) Border(p, 1, Rgb(120, 80, 20));
  // The figure, the number and a narrow flag side by side, each clear of the next.
  constexpr int kButtonFlagX = 71, kButtonFlagWidth = 10;
  const Picture& figure = squad.figure;
  for (int y = 0; y < std::min(figure.height, kSquadFigureHeight); ++y)
    for (int x = 0; x < std::min(figure.width, kSquadFigureWidth); ++x)
      if (figure.At(x, y) != kKey) p.At(kSquadFigureX + x, kSquadFigureY + y) = figure.At(x, y);
  Flag(p, kButtonFlagX, 6, player, kButtonFlagWidth);
  p = WithText(p, {{SquadNumberText(number), kSquadNumberSize, true, kSquadNumberInk, kSquadNumberX, kSquadNumberY, false}});
  if (state == 2) {
    for (uint32_t& pixel : p.pixels) pixel = Faded(pixel);
    Stroke(p, 6, 4, kSquadButtonWidth - 7, kSquadButtonHeight - 5, 2.5, Rgb(120, 24, 16));
    Stroke(p, 6, kSquadButtonHeight - 5, kSquadButtonWidth - 7, 4, 2.5, Rgb(120, 24, 16));
  }
  // A pure black pixel would be drawn transparent.
  for (uint32_t& pixel : p.pixels)
    if (pixel == kKey) pixel = Rgb(1, 1, 1);
  return p;
}

Picture MissionMapPicture(const FrameField& field, int seed) {
  Picture p = FilledPicture(kMapWidth, kMapHeight, 0);
  PaperAndMargins(p, seed);
  Field(p, field, seed);
  return p;
}

void AddFrameContent(ZipWriter& zip, const std::vector<FrameMission>& missions) {
  zip.AddFolder("bitmaps/frame/");
  zip.AddFolder("scripts/interface/flagface/");
  AddBmp(zip, "bitmaps/common/sidebar_0.bmp", Sidebar());
  AddBmp(zip, "bitmaps/common/in_panic.bmp", PanicOverlay());
  AddBmp(zip, "bitmaps/common/in_battle.bmp", BattleOverlay());
  // Each army on a map somewhere: its marker.
  std::set<std::string> flown;
  for (const FrameMission& mission : missions)
    for (const FrameDress& marker : mission.markers)
      if (flown.insert(marker.army).second) AddBmp(zip, MarkerFile(marker), MarkerPicture(marker));
  int seed = 0;
  for (const FrameMission& mission : missions) {
    zip.AddFolder(mission.name + "/");
    AddBmp(zip, mission.name + "/mission.bmp", MissionMapPicture(mission.field, ++seed));
    for (size_t n = 0; n < mission.squads.size(); ++n)
      for (int state = 0; state < 3; ++state)
        AddBmp(zip, SquadButtonFile(mission.name, mission.squads[n].arm, state, int(n)),
               SquadButtonPicture(mission.dress, mission.squads[n], state, int(n)));
    zip.AddFile("scripts/interface/flagface/" + mission.name + ".txt", FrameLayout(mission));
  }
}

}  // namespace tools::interface
