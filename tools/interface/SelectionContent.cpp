/*
 * Draws the mission-choice maps, their messages and the briefing pictures from one static mission
 * table, and writes them to the archive with the tab-separated script that names them.
 * AddSelectionContent walks the table by index, and that index ties a script row to its map
 * picture, while year and number name the message and the briefing folder. A map is built in
 * layers: parchment, rivers, woods, roads, compass, cartouche, towns and last the lettering. Later
 * layers clear their ground by repainting the parchment, which works because its colour depends on
 * nothing but the campaign and the pixel. Scatter and grain come from a hash of the position, so
 * repeated runs draw the same map.
 */
#include "tools/interface/SelectionContent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "tools/interface/InterfaceContent.h"

namespace tools::interface {
namespace {

constexpr int kMapWidth = kSelectionMapWidth, kMapHeight = kSelectionMapHeight;
constexpr uint32_t kKey = 0x000000;  // the render's colour key
constexpr uint32_t kInk = 0x3A2410;  // brown ink of the maps and panels
constexpr uint32_t kRed = 0xA01E18;
constexpr uint32_t kAheadInk = 0x8A8070;  // the names of the towns still ahead
// The briefing's lines; its heading stands at the picture's top, so that it
// rises into view at once, and a margin closes it.
constexpr int kLineHeight = 27, kHeadingHeight = 44, kTextMargin = 14;
// The campaign map's title and the cartouche under it.
constexpr int kTitleTop = 16, kTitleLine = 32, kCartouchePad = 6, kCartoucheWidth = 380;
// The compass's middle, from the map's edges; its letter stands above it.
// A town's ring, flag and name reach about this far below its point.
// The objective's letters, largest and smallest, and the room kept inside the
// panel's frame on either side.
constexpr int kObjectiveSize = 15, kSmallestObjectiveSize = 11, kObjectiveMargin = 8;
// The box kept for the compass must lie wholly inside the map, since it is read and repainted
// without clipping. It reaches 22 + 4 = 26 pixels sideways and below, less than the inset of 50.
// In the top corners it starts at 110 - 40 - 4 = 66, below the cartouche, whose field ends at 54.
constexpr int kCompassInset = 50, kCompassTop = 110, kCompassLetterAbove = 40, kTownMarkDrop = 15;
constexpr int kCompassReach = 22, kCompassRoom = 4;  // the cross's half length; bare parchment round it
// Compared as a square, 110 * 110 = 12100, against TownRoom's squared distance. That distance is
// taken to a spot kTownMarkDrop below the town's point, not to the point itself.
constexpr long kCompassTownRoom = 110;              // from the compass to the nearest town's point
// Wrapped compares this with std::string sizes, which are bytes, so it is a count of letters only
// while the text is in a one-byte encoding.
constexpr size_t kLineChars = 50;  // about what 20-pixel serif letters fit in the text area
constexpr double kPi = 3.14159265358979;

// How one campaign's map looks: its rivers and woods differ by these.
struct Campaign {
  int year;
  const char* title;
  // riverY is the river's middle height and riverWave the swing of its main bend; a second, finer
  // bend adds up to 0.4 of the swing. In 1805 the middle line therefore stays within 330 plus or
  // minus 34 * 1.4 = 47.6. The phase is in radians and shifts the stream's bends as well.
  double riverY, riverWave, riverPhase;  // the main river across the map
  double streamX, streamWave;            // a stream from the top down to it
  // Used twice: it picks the areas that are wooded and it jitters the single trees inside them, so
  // changing it moves both.
  int woodSeed;
  // Subtracted from the darkening in Parchment, so a negative tint darkens: -12 takes 12 from red
  // and green, and 16 from blue.
  int tint;  // the parchment's age
};

// The first row is also what CampaignOf returns for a year that is not listed, so the order
// matters there. A new campaign needs a row here besides its missions, or its maps take the first
// row's title, river and woods.
constexpr Campaign kCampaigns[] = {
    {1805, "Кампания 1805 года", 330, 34, 0.6, 300, 22, 11, 0},
    {1812, "Кампания 1812 года", 120, 28, 2.1, 420, 30, 23, -12},
    {1813, "Кампания 1813 года", 250, 40, 4.0, 180, 18, 37, -6},
};

const Campaign& CampaignOf(int year) {
  for (const Campaign& c : kCampaigns)
    if (c.year == year) return c;
  // An unknown year gets a usable look instead of an error. CampaignMissions has no such fallback
  // and returns an empty route for it.
  return kCampaigns[0];
}

// The arithmetic is unsigned throughout, so overflow wraps in a defined way and negative
// coordinates are converted modulo 2^32. The same position and seed give the same value on any
// platform, and a different seed gives an unrelated pattern over the same map.
uint32_t Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Smooth value noise, 0 to 1, over cells of the given size.
double Noise(double x, double y, double cell, int seed) {
  // floor, not a plain cast, so that a negative coordinate falls into the cell to its left and fx
  // and fy stay between 0 and 1.
  const int cx = static_cast<int>(std::floor(x / cell)), cy = static_cast<int>(std::floor(y / cell));
  const double fx = x / cell - cx, fy = y / cell - cy;
  // The value at a cell's corner comes from the low 16 bits of its hash, divided to lie in 0 to 1.
  // Neighbouring cells ask for the same corner and get the same value, which is why they join
  // without a step.
  auto at = [&](int i, int j) { return (Hash(cx + i, cy + j, seed) & 0xFFFF) / 65535.0; };
  // The smoothstep weight has zero slope at 0 and 1, so no crease shows along the cell borders. A
  // quarter of the way across, 0.25 becomes 0.0625 * 2.5 = 0.156.
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx, bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
  return top + (bottom - top) * sy;
}

// The sum of two waves of about 521 and 182 pixels' length (2 pi times 83 and 29), so the bends do
// not repeat evenly. It gives the middle line; InRiver adds the width.
double RiverY(const Campaign& c, double x) {
  return c.riverY + c.riverWave * std::sin(x / 83.0 + c.riverPhase) + 0.4 * c.riverWave * std::sin(x / 29.0);
}
double StreamX(const Campaign& c, double y) { return c.streamX + c.streamWave * std::sin(y / 41.0 + c.riverPhase); }

// Tests a pixel against the main river first and then the stream. The margin widens both on either
// side, so callers use it for the bank (1.5) and for the strip kept free of trees (6).
bool InRiver(const Campaign& c, int x, int y, double margin) {
  // Half the river's breadth, growing to the right: 4 pixels at x 0, 6 at x 300. It is measured
  // straight up and down, not across the current.
  const double width = 4.0 + x / 150.0 + margin;
  if (std::abs(y - RiverY(c, x)) < width) return true;
  // The stream counts only above the main river's middle line at the stream's own column, so it
  // ends in the river and does not run on below it. Its half breadth grows downstream, from 2 at
  // the top to 3 at y 160.
  return y < RiverY(c, StreamX(c, y)) && std::abs(x - StreamX(c, y)) < 2.0 + y / 160.0 + margin;
}

bool InWood(const Campaign& c, int x, int y) {
  // Wood grows where the coarse noise is above 0.64. DrawWoods tests just a tree's centre, so the
  // margin of 6 has to leave space for a crown of radius 3 beside the bank.
  return Noise(x, y, 70, c.woodSeed) > 0.64 && !InRiver(c, x, y, 6);
}

// Aged parchment: grain, stains and darker edges, then the double frame.
uint32_t Parchment(const Campaign& c, int x, int y) {
  // Distance to the nearest edge, 0 on the outermost pixel on all four sides; the - 1 keeps right
  // and bottom even with left and top. The result of this function must stay a pure function of
  // campaign and position: the clearing steps repaint with it, and FieldUnderCompass takes a
  // difference from it as something drawn.
  const int edge = std::min(std::min(x, y), std::min(kMapWidth - 1 - x, kMapHeight - 1 - y));
  // A solid band of three pixels, a gap of four, then a single line at distance 7. The rivers
  // leave 8 pixels free at the edge to spare it.
  if (edge < 3 || edge == 7) return Rgb(58, 36, 20);
  // Both run from about -0.5 to 0.5, so the edge term below reaches 40 * 0.5 = 20 in the corners
  // and is nothing in the middle.
  const double dx = (x - kMapWidth / 2.0) / kMapWidth, dy = (y - kMapHeight / 2.0) / kMapHeight;
  const double age = 40 * (dx * dx + dy * dy) + 26 * Noise(x, y, 90, 3) + 8 * Noise(x, y, 9, 5);
  const int grain = static_cast<int>(Hash(x, y, 1) % 7);
  // The darkening is at most 54 of age and 6 of grain, less the tint. For the 1812 map that is 60
  // + 12 = 72, giving at worst red 154, green 132 and blue 156 - 72 - 24 = 60, well above black.
  const int d = static_cast<int>(age) + grain - c.tint;
  // Blue falls a third faster than the other two, so darker spots turn browner, not just greyer.
  return Rgb(226 - d, 204 - d, 156 - d - d / 3);
}

void Plot(Picture& p, int x, int y, uint32_t rgb) {
  // Points outside the picture are dropped, which lets shapes hang over the edge. Code that writes
  // through At directly has to keep its own bounds.
  if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.At(x, y) = rgb;
}

void Disc(Picture& p, double cx, double cy, double r, uint32_t rgb) {
  // The loops cover a box slightly larger than the disc and the distance test decides. With r 0.5
  // a centre on a whole pixel paints that one pixel, while a centre midway between four pixels
  // paints none.
  for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r) + 1; ++y)
    for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r) + 1; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Plot(p, x, y, rgb);
}

// A line of the given thickness; dashed when dash is non-zero (drawn length, gap the same).
void Line(Picture& p, double x0, double y0, double x1, double y1, double thick, uint32_t rgb, double dash = 0) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  // Two stamps per pixel of length leave no holes even in a thin line. The minimum of 1 avoids a
  // division by zero when both ends are the same point, which is then drawn as a dot.
  const int steps = std::max(1, static_cast<int>(length * 2));
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    // The position along the line is folded into periods of 2 * dash, and the second half is
    // skipped. With dash 5, pixels 0 to 5 are drawn and 5 to 10 left out, though the round stamps
    // stretch each stroke by half the thickness at its ends.
    if (dash > 0 && std::fmod(t * length, 2 * dash) >= dash) continue;
    Disc(p, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thick / 2, rgb);
  }
}

void Ring(Picture& p, double cx, double cy, double r, double thick, uint32_t rgb) {
  // The circle is 96 short chords. At radius 20 a chord is about 1.3 pixels, so no corners show,
  // and the last one ends at the full turn, closing the ring. The thickness is centred on r: 20
  // with 2 covers 19 to 21.
  for (int i = 0; i < 96; ++i) {
    const double a0 = 2 * kPi * i / 96, a1 = 2 * kPi * (i + 1) / 96;
    Line(p, cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1), thick, rgb);
  }
}

void DrawRivers(Picture& p, const Campaign& c) {
  for (int y = 0; y < kMapHeight; ++y)
    for (int x = 8; x < kMapWidth - 8; ++x) {
      // Together with the bounds of x this keeps water and banks off the outer 8 pixels, where the
      // frame is.
      if (y < 8 || y >= kMapHeight - 8) continue;
      // Water is tested before the bank, because the wider test is true for the water as well.
      // Writing goes straight through At, so the picture must have at least the map's size.
      if (InRiver(c, x, y, 0)) p.At(x, y) = Rgb(96, 122, 134);
      else if (InRiver(c, x, y, 1.5)) p.At(x, y) = Rgb(52, 66, 78);
    }
}

std::vector<const DemoMission*> CampaignMissions(int year) {
  // The pointers lead into the static table of DemoMissions and stay valid for the program's run.
  // They keep the table's order, which DrawRoads follows, and AreaMap compares them by address to
  // find the current mission.
  std::vector<const DemoMission*> out;
  for (const DemoMission& m : DemoMissions())
    if (m.year == year) out.push_back(&m);
  return out;
}

// Fields cleared around a town and under its name.
bool NearTown(const std::vector<const DemoMission*>& towns, int x, int y) {
  for (const DemoMission* m : towns) {
    const int dx = x - m->townX, dy = y - m->townY;
    // Two areas are kept clear: a circle of radius 26 round the town, and a strip below it 34 high
    // and 56 to either side for the name. A point 20 right and 16 up is inside (656 against 676),
    // one 20 right and 17 up is not (689).
    if (dx * dx + dy * dy < 26 * 26 || (std::abs(dx) < 56 && dy > 0 && dy < 34)) return true;
  }
  return false;
}

// Woods as little trees on a jittered grid.
void DrawWoods(Picture& p, const Campaign& c, const std::vector<const DemoMission*>& towns) {
  for (int gy = 12; gy < kMapHeight - 12; gy += 8)
    for (int gx = 12; gx < kMapWidth - 12; gx += 8) {
      // One hash serves both shifts, its low bits for x and the bits from 8 up for y; either shift
      // is -2 to 2. As nothing here is random, the trial ground in CompassCorner has the same
      // trees as the final map.
      const uint32_t h = Hash(gx, gy, c.woodSeed);
      const int x = gx + static_cast<int>(h % 5) - 2, y = gy + static_cast<int>((h >> 8) % 5) - 2;
      // The tests use the shifted position, not the grid point, since that is where the tree will
      // stand.
      if (!InWood(c, x, y) || NearTown(towns, x, y)) continue;
      // The order builds the tree: the dark crown, a lighter spot at its upper left, then one
      // trunk pixel just below the crown's radius.
      Disc(p, x, y, 3.0, Rgb(64, 88, 50));
      Disc(p, x - 1, y - 1, 1.2, Rgb(96, 120, 70));
      Plot(p, x, y + 4, Rgb(70, 50, 30));
    }
}

void DrawRoads(Picture& p, const std::vector<const DemoMission*>& route) {
  // Writing i + 1 < size() instead of i < size() - 1 matters for an empty route, where the
  // unsigned subtraction would wrap to a huge number. Roads join neighbours in table order in
  // straight dashes and are drawn before the towns, whose roofs cover the ends.
  for (size_t i = 0; i + 1 < route.size(); ++i)
    Line(p, route[i]->townX, route[i]->townY, route[i + 1]->townX, route[i + 1]->townY, 2.0, Rgb(124, 86, 50), 5);
}

// A town's roofs and its church around the town's point. A town whose
// mission is not open yet is drawn faded: its place on the map cannot be
// chosen.
constexpr uint32_t kAheadOutline = 0x8C806E;  // the faded town's roof edges and church
void DrawTown(Picture& p, const DemoMission& m, bool ahead) {
  // Centres of six roofs, 7 by 5 pixels each, relative to the town's point. They span 12 pixels to
  // either side, 9 above and 7 below. The loop's bound of 6 must follow the number of pairs here.
  const int offsets[][2] = {{-9, -3}, {-2, -7}, {5, -2}, {-5, 4}, {3, 5}, {9, 3}};
  const uint32_t edge = ahead ? kAheadOutline : Rgb(70, 30, 20), roof = ahead ? Rgb(186, 172, 150) : Rgb(156, 66, 44);
  const uint32_t church = ahead ? kAheadOutline : Rgb(58, 36, 20);
  for (size_t k = 0; k < 6; ++k) {
    const int x = m.townX + offsets[k][0], y = m.townY + offsets[k][1];
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -3; dx <= 3; ++dx) Plot(p, x + dx, y + dy, std::abs(dx) == 3 || std::abs(dy) == 2 ? edge : roof);
  }
  // The cross is drawn after the roofs because its foot overlaps the one at (-2, -7), so the
  // church seems to rise from it.
  Line(p, m.townX, m.townY - 16, m.townX, m.townY - 8, 1.5, church);
  Line(p, m.townX - 3, m.townY - 13, m.townX + 3, m.townY - 13, 1.5, church);
}

// Crossed swords beside a town already fought for.
void DrawSwords(Picture& p, const DemoMission& m) {
  // The swords stand in the same upper right area as the objective's flag. They do not collide,
  // because AreaMap gives swords to missions numbered below the current one and the flag to the
  // current one.
  const double x = m.townX + 14, y = m.townY - 14;
  Line(p, x - 7, y - 7, x + 7, y + 7, 2.0, Rgb(110, 24, 20));
  Line(p, x + 7, y - 7, x - 7, y + 7, 2.0, Rgb(110, 24, 20));
}

// The flag and the ring of the mission to fight now.
void DrawObjectiveFlag(Picture& p, const DemoMission& m) {
  Ring(p, m.townX, m.townY, 20, 2.0, kRed);
  const double x = m.townX + 12, base = m.townY - 6;
  Line(p, x, base, x, base - 26, 1.6, Rgb(50, 32, 18));
  // The pennant is a triangle narrowing downwards, by integer division: row 0 has 17 pixels, and
  // row 9 has 16 - 14 = 2 as its last column, so 3 pixels.
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col <= 16 - row * 16 / 10; ++col) Plot(p, static_cast<int>(x) + 1 + col, static_cast<int>(base) - 26 + row, Rgb(196, 32, 28));
}

// Squared distance from a point to the nearest town of a campaign's route.
long TownRoom(const std::vector<const DemoMission*>& route, MapPoint at) {
  // With an empty route the largest long remains, so any corner then counts as clear of towns.
  long room = std::numeric_limits<long>::max();
  for (const DemoMission* m : route) {
    // The town is taken kTownMarkDrop lower than its point because its name hangs below it, so a
    // compass underneath needs more distance than one above.
    const long dx = m->townX - at.x, dy = m->townY + kTownMarkDrop - at.y;
    room = std::min(room, dx * dx + dy * dy);
  }
  return room;
}

// Pixels of river or wood where the compass and its letter would stand.
int FieldUnderCompass(const Picture& ground, const Campaign& c, MapPoint at) {
  // Counts the pixels that ClearCompassGround would wipe, over the same box of 53 by 71 pixels;
  // the two loops have to keep the same bounds. A pixel that differs from the bare parchment has
  // been drawn on, and the comparison adds 1 for it.
  int field = 0;
  for (int y = at.y - kCompassLetterAbove - kCompassRoom; y <= at.y + kCompassReach + kCompassRoom; ++y)
    for (int x = at.x - kCompassReach - kCompassRoom; x <= at.x + kCompassReach + kCompassRoom; ++x)
      field += ground.At(x, y) != Parchment(c, x, y);
  return field;
}

// The compass stands in a corner of the map clear of every town of the
// campaign, so that no town's ring, flag or name runs into it; of those
// corners, the one with the least river and wood to clear for it.
MapPoint CompassCorner(int year) {
  // The order settles ties: a later corner replaces an earlier one only when it is strictly
  // better, so the bottom right wins among equals.
  const MapPoint corners[] = {{kMapWidth - kCompassInset, kMapHeight - kCompassInset},
                              {kCompassInset, kMapHeight - kCompassInset},
                              {kMapWidth - kCompassInset, kCompassTop},
                              {kCompassInset, kCompassTop}};
  const Campaign& c = CampaignOf(year);
  const std::vector<const DemoMission*> route = CampaignMissions(year);
  // A trial map with rivers and woods but no roads, so a road under a corner does not count
  // against it. It must be drawn by the same functions as the final map, or the counts would
  // describe other ground.
  Picture ground = Painted(kMapWidth, kMapHeight, [&c](int x, int y) { return Parchment(c, x, y); });
  DrawRivers(ground, c);
  DrawWoods(ground, c, route);
  // A corner clear of towns beats one that is not. Between two that are not, the farther from any
  // town wins, and between two clear ones the one with less river and wood. A nearest town 100
  // across and 50 down is clear (12500 against 12100), one 100 across and 40 down is not (11600).
  const auto better = [&](MapPoint a, MapPoint b) {  // a before b
    const bool aClear = TownRoom(route, a) >= kCompassTownRoom * kCompassTownRoom;
    const bool bClear = TownRoom(route, b) >= kCompassTownRoom * kCompassTownRoom;
    if (aClear != bClear) return aClear;
    if (!aClear) return TownRoom(route, a) > TownRoom(route, b);
    return FieldUnderCompass(ground, c, a) < FieldUnderCompass(ground, c, b);
  };
  // The loop first compares this corner with itself, which is harmless since the comparisons are
  // strict and yield false for equals.
  MapPoint best = corners[0];
  for (const MapPoint& corner : corners)
    if (better(corner, best)) best = corner;
  return best;
}

void DrawCompass(Picture& p, MapPoint at) {
  const int x = at.x, y = at.y;
  Line(p, x, y - kCompassReach, x, y + kCompassReach, 1.5, Rgb(58, 36, 20));
  Line(p, x - 16, y, x + 16, y, 1.0, Rgb(58, 36, 20));
  // The north arrow's head starts at the top of the cross and widens every three rows, from 1
  // pixel to 7. The minus binds before the division, which rounds towards zero, so both sides are
  // equally wide.
  for (int row = 0; row < 12; ++row)
    for (int col = -row / 3; col <= row / 3; ++col) Plot(p, x + col, y - kCompassReach + row, Rgb(58, 36, 20));
}

// Greedy wrapping: words are gathered up to a space and put on the current line while it stays
// within kLineChars. A line of 44 bytes still takes a word of 5 (44 + 1 + 5 = 50), and a word of 6
// starts the next. Only spaces divide words; a line feed would stay inside one.
std::vector<std::string> Wrapped(const std::string& text) {
  std::vector<std::string> lines;
  std::string line, word;
  auto flush = [&] {
    // Nothing happens for an empty word, so leading, doubled and trailing spaces leave no trace in
    // the lines.
    if (word.empty()) return;
    // The test for an empty line lets a word longer than the limit stand alone on its line,
    // instead of pushing an empty line before it.
    if (!line.empty() && line.size() + 1 + word.size() > kLineChars) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char ch : text) {
    if (ch == ' ') flush();
    else word += ch;
  }
  // The last word has no space after it, so it needs this flush. An empty text gives no lines at
  // all.
  flush();
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string TownLine(const DemoMission& m) {
  // snprintf cuts a longer line to fit and still ends it with a zero, so a very long town name is
  // shortened, not written past the buffer.
  char line[160];
  std::snprintf(line, sizeof line, "%d год, сражение %d: %s", m.year, m.number, m.town);
  return line;
}

}  // namespace

// Depends on the year alone, not on the mission reached, so the compass keeps its place through a
// campaign. Each call paints the trial map anew; a caller that needs the answer often should keep
// it.
MapPoint CompassPlace(int year) { return CompassCorner(year); }

const std::vector<DemoMission>& DemoMissions() {
  // Built at the first call and never changed, so references and pointers to its rows stay good. A
  // row's index is its area number: inserting one renames the map pictures after it. Rows of one
  // year are joined by road in the order given, and numbers may have gaps (1813 goes from 5 to 7),
  // as they are only compared. Year and number together must be unique, because they name the
  // message picture and the briefing folder.
  static const std::vector<DemoMission> missions = {
      {1805, 2, "Вельзау", "Мост у Вельзау",
       "Неприятель идёт к мосту у Вельзау. Впереди по большой дороге движется его авангард; когда он будет "
       "отбит, резервы попробуют перейти реку снова: по мосту, затем по северному броду, затем по южному, а "
       "под конец к восточному концу моста подвезут пушки. Ваши три батальона, два эскадрона и батарея стоят "
       "на западном берегу. Встречайте каждую колонну огнём там, где она выходит на наш берег, и не давайте "
       "ей опомниться. Первая кнопка на панели приказов велит отряду биться самому: он встречает "
       "подходящих огнём; а по щелчку на неприятеле пехота идёт в штыки, не стреляя. "
       "Сражение выиграно, когда все семь неприятельских отрядов уничтожены или бегут; если "
       "будут уничтожены или обратятся в бегство все шесть ваших отрядов, сражение проиграно.",
       "Удержать мост и разбить врага", 80, 300},
      {1805, 3, "Гренцбах", "Лес под Гренцбахом",
       "Неприятель выходит из леса у Гренцбаха в атаку. Его колонны идут с северо-востока по дальнему берегу "
       "ручья к мельничному мосту на юге, единственной переправе, и оттуда ударят по нашей линии. Как только "
       "в бой вступит второй батальон 20-го полка, на южный край линии выйдут из леса гренадеры; как только "
       "вступит в бой батальон 40-го полка, на северный край поскачет кавалерия. Ваши шесть батальонов, "
       "четыре роты стрелков и два кавалерийских полка не отступят ни на шаг, но отряд, который лишь "
       "отвечает на огонь, будет разбит поодиночке: велите отрядам биться самим и подводите каждый "
       "свободный отряд на выстрел к ближайшему неприятелю, там он встанет и "
       "будет бить сам. Сражение выиграно, когда все четырнадцать неприятельских "
       "отрядов уничтожены или бегут, и проиграно, только если погибнут все двенадцать ваших.",
       "Отбить атаку у Гренцбаха", 170, 240},
      {1805, 4, "Штайнау", "Деревня Штайнау",
       "Ваша дивизия заняла деревню Штайнау. Русские стоят на высотах к востоку и с рассветом пойдут в "
       "атаку двумя колоннами: на северный и на южный край деревни. Их егеря обошли деревню и засели "
       "против её флангов; как только с ними завяжется бой, к ним подойдёт вторая линия с казаками. "
       "Встретьте колонны дружным огнём, не дайте им ворваться в деревню, а затем поднимитесь на высоты и добейте тех, кто там "
       "остался. Сражение выиграно, когда все четырнадцать неприятельских отрядов уничтожены или бегут; если "
       "будут уничтожены все одиннадцать ваших или все разом обратятся в бегство, сражение проиграно.",
       "Отбить атаку, взять высоты", 260, 290},
      {1805, 5, "Ольмен", "Высоты Ольмена",
       "Кто владеет высотами над Ольменом, тот владеет всей долиной. На гребне за рекой стоит австрийская "
       "батарея под прикрытием двух батальонов. Ваши гренадеры и батарея стоят у восточного конца моста на "
       "юге, единственной переправы. Три австрийские заставы уже спустились с гребня и идут в обход через мост "
       "на ваши отряды; как только застава вступит в бой, туда, где она встретила вас, двинутся её резервы, "
       "и бегущих они не отпустят. За гребнем разъезжают драгуны и кирасиры. Встретьте заставы и резервы "
       "дружным огнём у моста, затем ведите гренадер на гребень: сражение выиграно, как только хотя бы один "
       "гренадер дойдёт до батареи или когда все пятнадцать неприятельских отрядов уничтожены или бегут. "
       "Если погибнут оба гренадерских батальона или все три ваших отряда будут уничтожены или разом "
       "обратятся в бегство, сражение проиграно.",
       "Довести гренадер до батареи", 350, 200},
      {1805, 6, "Риттбург", "Арьергард у Риттбурга",
       "Армия отходит на восток, и русские наседают на её хвост. Вам поручен арьергард: он стоит на восточном "
       "берегу у Риттбурга, где дорога переходит реку по мосту, а севернее и южнее есть броды. Колонна "
       "пойдёт по мосту прямо в центр нашей линии, отряды выйдут к бродам; как только егеря у южного брода "
       "вступят в бой, резервы ударят по северному краю линии и через южный брод по южному. Их стрелки уже "
       "перешли броды и засели на нашем берегу; как только их выбьют, за ними в брод пойдут новые отряды. "
       "Волны не отпускают бегущих и после каждого боя возвращаются на линию: арьергард, который лишь "
       "отвечает на огонь, будет разбит часть за частью. Соберите его у моста, встречайте каждую волну "
       "общим огнём, затем перейдите реку и добейте оставшихся. Сражение выиграно, когда все пятнадцать "
       "неприятельских отрядов уничтожены или бегут; если будут уничтожены все двенадцать ваших или все "
       "разом обратятся в бегство, сражение проиграно.",
       "Удержать переправу у Риттбурга", 430, 260},
      {1805, 7, "Брюнфельд", "Поле у Брюнфельда",
       "Обе армии сошлись на поле у Брюнфельда. Наш корпус стоит к западу от деревни, севернее стоит "
       "соседняя дивизия. Вскоре неприятель двинется на четыре позиции вокруг корпуса и будет держаться на "
       "них: авангард на холме перед нашим центром, ландвер у леса на северном фланге и на высоте на южном, "
       "резерв на бугре позади корпуса, у дороги на запад. Едва стрелки авангарда вступят в бой, из-за "
       "деревни им на помощь выйдут кирасиры. Отряд, ушедший с позиции в погоню, потом вернётся на неё. "
       "Если корпус останется на месте, кольцо сомкнётся и раздавит его; пока этого не случилось, соберите "
       "войска в кулак, бейте неприятеля по частям, затем сбейте его со всех позиций и возьмите деревню, "
       "где стоят гренадеры и батарея. Сражение выиграно, когда все "
       "четырнадцать неприятельских отрядов уничтожены или бегут; если "
       "будут уничтожены все двенадцать ваших или все разом обратятся в бегство, сражение проиграно.",
       "Не дать окружить корпус", 520, 170},
      {1812, 1, "Сосновка", "Застава у Сосновки",
       "Армия перешла границу; корпус стоит на высоте у дороги на Сосновку. Севернее дороги, на опушке "
       "леса, стоит русская застава егерей. Едва застава вступит в бой, из-за леса перед Сосновкой к ней "
       "подойдут гродненские гусары и рота егерей; не тронем её — они вскоре сами двинутся на корпус. А когда "
       "в дело ввяжутся гусары, туда, где их застал бой, двинутся ополченцы и ещё одна рота егерей. Застава и её резервы не "
       "отпускают бегущих, а егеря бьют издалека: корпус, который только отстреливается, они разобьют отряд "
       "за отрядом. Велите отрядам биться самим (первая кнопка приказов), дайте подошедшим разбиться о "
       "ваш огонь и тогда бросайте на уцелевших все отряды разом. Вокруг Сосновки стоят егеря, "
       "ополчение, гусары, казаки и батарея: их возьмите потом. Сражение выиграно, когда все четырнадцать "
       "русских отрядов уничтожены или бегут; если будут уничтожены все двенадцать ваших или все разом "
       "обратятся в бегство, сражение проиграно.",
       "Сбить заставу и взять Сосновку", 70, 180},
      {1812, 2, "Красный Брод", "Обоз у Красного Брода",
       "Партизаны держат свой обоз у Красного Брода: две повозки в таборе на дороге к броду, по одной за "
       "заставами на севере и на юге. Тронете заставу — к ней подойдёт подмога; охрана табора вскоре сама "
       "выступит на нас. Как только она вступит в бой, повозки табора двинутся к броду: прежде поставьте "
       "отряд поперёк дороги. Победа — когда сожжены все четыре повозки; поражение — если повозка уйдёт за "
       "брод или погибнут все три наших отряда.",
       "Сжечь четыре повозки партизан", 140, 260},
      {1812, 3, "Заречье", "Мельница под Заречьем",
       "Ваш отряд держит каменную мельницу у Заречья на большой дороге. С востока идут русские драгуны, "
       "большей частью в пешем строю. Их застава стоит на дороге перед вами; едва с ней завяжется бой "
       "(а не тронете её — немного погодя), вперёд выйдут конные драгуны, за ними "
       "штурмовая колонна пойдёт прямо на мельницу, а с флангов подойдут новые "
       "эскадроны. Встречайте каждую волну огнём перед мельницей: если хоть один солдат штурмовой колонны или "
       "последнего резерва дойдёт до неё, сражение проиграно. Победа — когда все пятнадцать русских отрядов "
       "уничтожены или бегут; поражение — также если погибнут или побегут все восемь ваших.",
       "Удержать мельницу", 220, 190},
      {1812, 4, "Горелки", "Депеша в Горелки",
       "Адъютант маршала везёт приказ корпусу, который стоит у сгоревшей деревни Горелки. Его провожают "
       "гренадеры, карабинеры и молодые вольтижёры, которые бегут при первой потере. Казаки уже заметили "
       "бивак: их разъезд сразу выйдет на дорогу перед нами, постоит там и пойдёт кружить по полям к "
       "юго-востоку, а на обратном пути проскачет через коновязи, где ждёт адъютант: уведите его к "
       "гренадерам, не то казаки его зарубят. Перед самыми Горелками "
       "в лесах ждут партизаны и ахтырские гусары: едва колонна подойдёт, они перекроют дорогу. Расчистите "
       "путь, затем ведите адъютанта в деревню. Победа — когда адъютант дойдёт до Горелок или первым будет "
       "уничтожен неприятельский отряд, не обратившийся в бегство; поражение — если адъютант погибнет или "
       "первым будет уничтожен наш отряд, не обратившийся в бегство.",
       "Довести адъютанта до Горелок", 300, 280},
      {1812, 5, "Лыково", "Обоз в Лыково",
       "Гарнизон Лыкова ждёт три фуры с порохом и хлебом. Ведите обоз по дороге с запада; его охраняют два "
       "эскадрона гусар, польский батальон и две роты молодых вольтижёров, которые бегут при первой потере. "
       "Поляки у перекрёстка и гусары гарнизона бьются сами. Из леса у дороги выйдут казаки и ахтырские "
       "гусары; перекрёсток держит казачья застава, а когда мы подойдём к нему, с севера ударят ополченцы, "
       "а перед самым Лыковом на дорогу выйдет из засады казачий резерв. По сторонам дороги прячутся крестьяне. "
       "Расчищайте дорогу и ведите фуры следом. Победа — когда первая фура войдёт в Лыково; поражение — если "
       "погибнут все три фуры.",
       "Довести обоз до Лыкова", 380, 210},
      {1812, 6, "Березянка", "Переправа через Березянку",
       "Армия переходит Березянку по двум мостам, и ваш корпус прикрывает переправу на восточном берегу. "
       "Русские подходят с востока колонна за колонной, и каждая идёт к мостам прямо через ваши позиции: "
       "первым по дороге идёт батальон литовцев, и каждая колонна, вступив в бой, поднимает следующую: "
       "пехоту на северном фланге, батальоны у дороги, батарею и кирасир. Отбитая колонна соберётся и "
       "пойдёт снова; прорвавшаяся к мостам ударит по первому из ваших отрядов. Батарея встанет на дороге "
       "вдали и бьёт лишь по тем, кто подойдёт; когда в бой вступят кирасиры, гвардия обойдёт вас с севера "
       "и пойдёт на ваши отряды один за другим. Драгуны в резерве в счёт не идут. Встречайте каждую колонну "
       "огнём перед мостами, не пускайте к реке. Сражение выиграно, "
       "когда все десять русских отрядов первой линии уничтожены или бегут; если будут уничтожены все "
       "двенадцать ваших или все разом обратятся в бегство, сражение проиграно.",
       "Удержать переправу через Березянку", 450, 300},
      {1812, 7, "Малые Выселки", "Погоня у Малых Выселок",
       "Армия уходит на запад, и русские наседают на её хвост. Ваш арьергард стоит к востоку от Малых "
       "Выселок, а на дороге за деревней, поперёк пути отхода, встала сотня казаков. Погоня накатывает "
       "волнами: драгуны уже собираются и вскоре ударят, за ними гусары и казаки. Каждая волна бьёт по первой "
       "нашей части, которая ещё держится, и начинает с батареи: пусть каждая часть бьёт сама, не дожидаясь "
       "приказа, иначе волны сомнут арьергард часть за частью. Сбейте казаков с дороги, но помните: как "
       "только их не станет, на вас пойдут и остальные. Сражение выиграно, когда все тринадцать русских "
       "отрядов уничтожены или бегут; если будут уничтожены все восемь ваших или все разом обратятся в "
       "бегство, сражение проиграно.",
       "Удержать арьергард у Малых Выселок", 530, 230},
      {1813, 1, "Лаубен", "Рубеж у Лаубена",
       "Австрийцы переходят реку у Лаубена по мосту и по броду выше по течению, и обе колонны идут прямо на "
       "наш корпус между переправами: впереди малые передовые батальоны, за ними сильная линия. Корпус, который "
       "лишь отвечает на огонь, они разобьют по частям: пусть каждый батальон бьёт сам, не дожидаясь приказа "
       "(первая кнопка приказов). Когда колонна вступит в бой и отхлынет "
       "от корпуса, ей на помощь придут гусары из-за реки; когда падут "
       "все четыре передовых батальона, к мосту выйдет гренадерский резерв. Затем перейдите мост и разбейте "
       "резервы у деревни. Победа — когда все австрийские отряды уничтожены или бегут; поражение — если "
       "погибнут или побегут все наши.",
       "Разбить австрийцев у переправ", 530, 300},
      {1813, 2, "Хольцдорф", "Деревня Хольцдорф",
       "Хольцдорф перекрывает нам дорогу: в деревне за Хольцбахом засел русский гарнизон. Мост сожжён, "
       "ручей можно перейти только бродом у мельницы, южнее наших позиций. Русская застава уже идёт по "
       "тому берегу к броду, на 27-й полк. Как только она вступит в бой или будет уничтожена, из-за деревни "
       "через брод выйдут четыре батальона и ударят по 9-му и 16-му полкам, казаки встанут на дороге от брода "
       "к деревне, а гренадерский резерв пойдёт в тыл корпусу. Когда дрогнет Белозерский или Ширванский полк, "
       "из северного леса на наш левый фланг выйдут казаки с егерями; когда будут разбиты эти казаки, через "
       "брод в тыл корпусу пойдут ещё два полка с казаками. Встречайте каждый удар у брода огнём всех полков, "
       "затем выбейте гарнизон из деревни. "
       "Победа — когда все русские отряды уничтожены или бегут; поражение — если погибнут или побегут все наши.",
       "Взять деревню Хольцдорф", 450, 220},
      {1813, 3, "Мариенау", "Кладбище Мариенау",
       "За каменной оградой кладбища у Мариенау стоят русские гренадеры и ополчение. Вскоре после начала "
       "боя две их колонны ударят по нашим флангам, чтобы прорваться к батареям: встретьте их огнём, пусть "
       "батальоны и батареи бьют сами. Саксонцы на южном фланге держатся слабо, а если они дрогнут, к воротам "
       "кладбища выкатят русскую батарею, и она будет бить по нашим батальонам. "
       "Затем возьмите кладбище штурмом. Победа — когда все русские отряды "
       "уничтожены или бегут; поражение — если погибнут или побегут все наши.",
       "Взять кладбище штурмом", 370, 290},
      {1813, 4, "Вейсенталь", "Обоз на Вейсенталь",
       "Три фуры с припасами вскоре тронутся лесной дорогой к Вейсенталю сами, быстрее пехоты, и остановить их "
       "нельзя. В лесу у дороги за серединой пути стоят русские егеря, а в чащах по обе стороны ждут гусары, "
       "кирасиры и ещё два батальона егерей. Пока обоз стоит, выведите полки между егерями и дорогой, чтобы "
       "огонь пришёлся на вас, а не на обоз. Победа — когда первая фура дойдёт до Вейсенталя; поражение — если погибнут все три.",
       "Провести обоз к Вейсенталю", 290, 200},
      {1813, 5, "Кальтенбрунн", "Лесная дорога на Кальтенбрунн",
       "Корпус идёт на Кальтенбрунн лесной дорогой. Русские ждут в лесу по обе стороны и выходят отряд за "
       "отрядом, каждый — когда предыдущий вступит в бой или будет разбит. Вскоре после начала на дороге "
       "впереди соберётся колонна, за ней из северного леса выйдет конница, затем пехота ударит по южному "
       "крылу, по дороге подойдёт батарея, пехота с северо-востока ударит по северному крылу, а последняя "
       "конница зайдёт в тыл. Каждый удар падает на головной полк, а если его нет — на следующий. Пусть "
       "полки бьют сами, встречайте каждый удар огнём всего корпуса и добейте, кто останется. Победа — "
       "когда все русские отряды уничтожены или бегут; поражение — если погибнут или побегут все наши.",
       "Провести корпус через лес", 200, 270},
      {1813, 7, "Лейнбург", "Битва у Лейнбурга",
       "Армии союзников сошлись у Лейнбурга. Наши дивизии уже дерутся с австрийцами за северную деревню, "
       "другие с конницей идут на южную, к пруссакам: они бьются сами, приказы им не нужны, держатся своих "
       "деревень и добивают бегущих. Ваш корпус стоит на высоте в центре. Раз бой у северной деревни начался, "
       "австрийцы бросят на вас свой резерв — гренадер из-за реки, через брод посреди поля; разбитые, они "
       "будут возвращаться к вашей позиции, пока от них никого не останется. Встретьте их огнём всего "
       "корпуса, а потом ударьте туда, где нашим труднее всего. Победа — когда все отряды союзников "
       "уничтожены или бегут; даже если ваш корпус падёт, остальные дивизии продолжат бой.",
       "Разбить союзников у Лейнбурга", 100, 190}
  };
  return missions;
}

LayoutRect MissionButtonRect(const DemoMission& m) {
  // Town positions are relative to the map picture; adding the map's place turns them into screen
  // positions. AreaMap draws at the same townX and townY, so the button stays centred on the drawn
  // town.
  const int x = kSelectionMapX + m.townX, y = kSelectionMapY + m.townY;
  return {x - kMissionButtonHalf, y - kMissionButtonHalf, x + kMissionButtonHalf, y + kMissionButtonHalf};
}

// The mission's key, such as 1812_3, shared by the script's mission cell, the message picture's
// name and the briefing folder. Changing its form changes all three.
std::string MissionCell(const DemoMission& m) { return std::to_string(m.year) + "_" + std::to_string(m.number); }

std::string AreaPicture(size_t area) {
  char name[64];
  // Pictures are numbered from 1 with at least two digits: index 0 gives area_01, index 6 (the
  // first 1812 mission) area_07. The buffer holds even the largest size_t.
  std::snprintf(name, sizeof name, "bitmaps/selection/area_%02zu.bmp", area + 1);
  return name;
}

std::string MessagePicture(const DemoMission& m) { return "bitmaps/selection/message_" + MissionCell(m) + ".bmp"; }

std::string SelectionScript() {
  // Twelve columns; the cells of a row below must keep this number and order. The names say area1
  // because a row has a single hot area.
  std::string script = Tabbed({"bitmap", "bitmap_x", "bitmap_y", "hot_area_num", "area1_left", "area1_top",
                               "area1_right", "area1_bottom", "area1_mission", "area1_message", "area1_message_x",
                               "area1_message_y"});
  const std::vector<DemoMission>& missions = DemoMissions();
  for (size_t area = 0; area < missions.size(); ++area) {
    const LayoutRect r = MissionButtonRect(missions[area]);
    // One row per mission, with its own map picture at the same place and its button as the hot
    // area. File names come from the functions AddSelectionContent also uses, so script and
    // archive cannot disagree.
    script += Tabbed({AreaPicture(area), std::to_string(kSelectionMapX), std::to_string(kSelectionMapY), "1",
                      std::to_string(r.left), std::to_string(r.top), std::to_string(r.right),
                      std::to_string(r.bottom), MissionCell(missions[area]), MessagePicture(missions[area]),
                      std::to_string(kSelectionMessageX), std::to_string(kSelectionMessageY)});
  }
  return script;
}

// A plain field of parchment with a thin frame under the map's title, so
// that no river, wood or road runs through the words.
// The compass and its letter stand on bare parchment, as the names do, so
// that no river or wood runs through them.
void ClearCompassGround(Picture& p, const Campaign& c, MapPoint at) {
  // Must run after the roads and before DrawCompass, otherwise a road would cross the compass or
  // the compass would be wiped. Nothing is clipped, so the place has to come from CompassCorner.
  for (int y = at.y - kCompassLetterAbove - kCompassRoom; y <= at.y + kCompassReach + kCompassRoom; ++y)
    for (int x = at.x - kCompassReach - kCompassRoom; x <= at.x + kCompassReach + kCompassRoom; ++x)
      p.At(x, y) = Parchment(c, x, y);
}

void DrawCartouche(Picture& p, const Campaign& c) {
  const int left = (kMapWidth - kCartoucheWidth) / 2, right = left + kCartoucheWidth;
  // The field runs from y 10 to 54, the bottom outside it. It starts below the map's own frame
  // line at 7.
  const int top = kTitleTop - kCartouchePad, bottom = kTitleTop + kTitleLine + kCartouchePad;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      // The frame lies two pixels inside the field. As right and bottom are outside the field, 3
      // is taken from them where 2 is added to left and top.
      const bool frame = x == left + 2 || x == right - 3 || y == top + 2 || y == bottom - 3;
      p.At(x, y) = frame ? Rgb(58, 36, 20) : Parchment(c, x, y);
    }
}

// A town's name stands on a plate of bare parchment: no wood, road or river
// runs through its letters. The name of the town to fight now stands below
// its ring.
constexpr int kNameGap = 12, kRingedNameGap = 24;  // from the town's point to the name's top
// It also decides what a plate may wipe. A plain name's plate begins 12 - 3 = 9 below the town's
// point, under the roofs, which end at 7. A ringed one begins at 24 - 3 = 21, at the ring's outer
// edge.
constexpr int kPlateRoom = 3;                       // bare parchment round the letters
constexpr int kNameSize = 14, kRingedNameSize = 17;
// A name under a town near the map's edge moves in so that it stands whole
// on the map, its plate's room kept.
int NameCentre(const DemoMission& m, int size, bool bold) {
  // Twice the plate's room: once for the plate, once as a gap to the map's edge. A name 80 wide
  // gives 46, so a town at x 20 has its name centred at 46 and its plate starts at 46 - 43 = 3.
  const int half = TextWidth(m.town, size, bold) / 2 + 2 * kPlateRoom;
  // clamp needs its lower bound not above the upper, so a name with its room must be narrower than
  // the map.
  return std::clamp(m.townX, half, kMapWidth - 1 - half);
}

void ClearPlate(Picture& p, const Campaign& c, const Text& name) {
  const int half = TextWidth(name.text, name.size, name.bold) / 2 + kPlateRoom;
  // The letters' height is taken as five quarters of the size, to leave room for descenders: 17
  // pixels for size 14, 21 for size 17. The box is clipped to the map, as a town low on it can
  // push the plate over the edge.
  const int bottom = name.y + name.size * 5 / 4 + kPlateRoom;
  for (int y = std::max(0, name.y - kPlateRoom); y <= std::min(kMapHeight - 1, bottom); ++y)
    for (int x = std::max(0, name.centreX - half); x <= std::min(kMapWidth - 1, name.centreX + half); ++x)
      p.At(x, y) = Parchment(c, x, y);
}

Picture AreaMap(size_t area) {
  // at throws std::out_of_range for an index past the table. The reference must be to the table's
  // own row, not a copy, because the loop below finds the current mission by its address.
  const DemoMission& current = DemoMissions().at(area);
  const Campaign& c = CampaignOf(current.year);
  Picture map = Painted(kMapWidth, kMapHeight, [&c](int x, int y) { return Parchment(c, x, y); });
  const std::vector<const DemoMission*> route = CampaignMissions(current.year);
  DrawRivers(map, c);
  DrawWoods(map, c, route);
  // Roads come after the woods so that trees do not hide them, and before the compass, cartouche
  // and towns, which clear or cover them.
  DrawRoads(map, route);
  const MapPoint compass = CompassCorner(current.year);
  ClearCompassGround(map, c, compass);
  DrawCompass(map, compass);
  DrawCartouche(map, c);
  // Lettering is collected here and drawn at the very end, so a plate cleared for one town cannot
  // erase the name of another.
  std::vector<Text> labels{{c.title, 26, true, 0x5A2A10, kMapWidth / 2, kTitleTop, false},
                           {"С", 14, true, kInk, compass.x, compass.y - kCompassLetterAbove, false}};
  for (const DemoMission* m : route) {
    // Mission numbers split the route in three. On the map for 1805 number 4, towns 2 and 3 get
    // swords, 4 the ring, flag and larger red name, and 5 to 7 are faded.
    const bool ahead = m->number > current.number;
    DrawTown(map, *m, ahead);
    if (m->number < current.number) DrawSwords(map, *m);
    if (m == &current) DrawObjectiveFlag(map, *m);
    const bool now = m == &current;
    const int size = now ? kRingedNameSize : kNameSize;
    labels.push_back({m->town, size, now, now ? kRed : ahead ? kAheadInk : kInk, NameCentre(*m, size, now),
                      m->townY + (now ? kRingedNameGap : kNameGap), false});
    // Takes the label just added, so the plate uses the very size, weight and shifted centre the
    // name is drawn with. It follows the town's drawing and clears any road or tree there.
    ClearPlate(map, c, labels.back());
  }
  return WithText(map, labels);
}

Picture MissionMessage(const DemoMission& m) {
  return Panel(kSelectionMessageWidth, kSelectionMessageHeight,
               {{TownLine(m), 24, true, 0x5A2A10, kSelectionMessageWidth / 2, 6, false},
                {"Щёлкните по флагу, чтобы прочесть приказ", 16, false, kInk, kSelectionMessageWidth / 2, 38, false}});
}

Picture BriefingText(const DemoMission& m) {
  const std::vector<std::string> lines = Wrapped(m.orders);
  // The width is fixed and the height follows the text: ten lines give 14 + 44 + 270 = 328. The
  // heading takes the first 44 pixels from y 0, so the margin is left over below the last line.
  const int height = kTextMargin + kHeadingHeight + static_cast<int>(lines.size()) * kLineHeight;
  std::vector<Text> text{{std::to_string(m.year) + " год. " + m.title, 26, true, 0xF0D080, kBriefingTextWidth / 2, 0}};
  for (size_t i = 0; i < lines.size(); ++i)
    text.push_back({lines[i], 20, false, 0xF4EAD0, kBriefingTextWidth / 2,
                    kHeadingHeight + static_cast<int>(i) * kLineHeight});
  return WithText(FilledPicture(kBriefingTextWidth, height, kKey), text);
}

namespace {

// The objective's line at the largest size that keeps its margins inside
// the panel's frame; a line too long even at the smallest size is a fault
// of the mission's text.
int ObjectiveSize(const std::string& objective) {
  // The width must be the one BriefingObjective gives its panel, without the inset, or the margins
  // checked here would not be those on the picture.
  constexpr int kPanelWidth = kObjectiveWidth - kObjectiveInset;
  for (int size = kObjectiveSize; size >= kSmallestObjectiveSize; --size)
    if (TextWidth(objective, size, false) + 2 * kObjectiveMargin <= kPanelWidth) return size;
  // Nothing in this file catches this, so one objective that is too long at size 11 stops the
  // whole archive. Shorten the text in DemoMissions, or widen the panel.
  throw std::runtime_error("the objective does not fit its panel: " + objective);
}

}  // namespace

Picture BriefingObjective(const DemoMission& m) {
  const Picture panel =
      Panel(kObjectiveWidth - kObjectiveInset, kObjectiveHeight,
            {{"Цель", kObjectiveSize, true, 0x5A2A10, (kObjectiveWidth - kObjectiveInset) / 2, 6, false},
             {m.objective, ObjectiveSize(m.objective), false, kInk, (kObjectiveWidth - kObjectiveInset) / 2, 28, false}});
  // Moves the panel right by kObjectiveInset and fills the strip on its left with the key colour,
  // so the picture has the full width while the panel is narrower.
  return Painted(kObjectiveWidth, kObjectiveHeight, [&panel](int x, int y) {
    return x < kObjectiveInset ? kKey : panel.At(x - kObjectiveInset, y);
  });
}

void AddBriefings(ZipWriter& zip) {
  zip.AddFolder("briefing/");
  // A mission gets a folder such as briefing/1812_3/ holding text.bmp and objective.bmp. The
  // folder is added before the files in it.
  for (const DemoMission& m : DemoMissions()) {
    const std::string folder = "briefing/" + MissionCell(m) + "/";
    zip.AddFolder(folder);
    AddBmp(zip, folder + "text.bmp", BriefingText(m));
    AddBmp(zip, folder + "objective.bmp", BriefingObjective(m));
  }
}

void AddSelectionContent(ZipWriter& zip) {
  zip.AddFolder("bitmaps/selection/");
  zip.AddFile("scripts/interface/selectionmenu.txt", SelectionScript());
  const std::vector<DemoMission>& missions = DemoMissions();
  // Walks by index, not by row, because AreaPicture and AreaMap need the area's number, the same
  // one SelectionScript used for its rows.
  for (size_t area = 0; area < missions.size(); ++area) {
    AddBmp(zip, AreaPicture(area), AreaMap(area));
    AddBmp(zip, MessagePicture(missions[area]), MissionMessage(missions[area]));
  }
  AddBriefings(zip);
}

}  // namespace tools::interface
