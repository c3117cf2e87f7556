/*
 * Records what the console draws and decodes it back into text. Connect empties TheCalls and
 * points the three entry points at recorders, which append each call's arguments plus one letter
 * to a shared order string. WriteFontSheet writes a sheet whose glyph pixels carry their character
 * code, and LoadTexture reads it back into LoadedSheet. DrawnGlyphs then samples that sheet at the
 * centre of each recorded quad, so the sheet must be loaded first: without it every glyph decodes
 * as '?'.
 */
#include "RecordingDraw.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/files.h"

namespace recording {

Calls TheCalls;
std::vector<std::string> LoadedNames;
std::vector<uint32_t> LoadedSheet;

namespace {

constexpr int kCellWidth = 14, kCellHeight = 20, kCellsPerRow = 18, kGlyphs = 96;
// Stands in the low byte of a glyph pixel. The background ends in 0x2C and the unused colour in
// 0xEE, so IsGlyphPixel can tell all three apart.
constexpr uint32_t kGlyphTag = 0x11u;
constexpr uint32_t kUnusedColour = 0xFF0000EEu;

int32_t RecordSetAsCurrent(const char* name) {
  TheCalls.textures.push_back(name ? name : "");
  TheCalls.order += 'T';
  return 1;
}

void RecordAlphaBlend(int32_t on) {
  TheCalls.alphaBlend.push_back(on);
  TheCalls.order += 'A';
}

void RecordTriangleFan(const ScreenVertex* v, int32_t count) {
  Fan fan{};
  // Fan{} zeroes the vertices, so a shorter fan leaves zeros, and a longer one is cut to four
  // while count keeps the number passed.
  std::copy(v, v + std::min(count, 4), fan.v.begin());
  fan.count = count;
  TheCalls.fans.push_back(fan);
  TheCalls.order += 'F';
}

void Put16(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

void Connect() {
  TheCalls = Calls{};
  gfxSetAsCurrent = RecordSetAsCurrent;
  gfxEnableAlphaBlend = RecordAlphaBlend;
  gfxTriangleFan = RecordTriangleFan;
}

void Disconnect() {
  gfxSetAsCurrent = nullptr;
  gfxEnableAlphaBlend = nullptr;
  gfxTriangleFan = nullptr;
}

uint32_t SheetPixel(int x, int y) {
  if (y >= kSheetSize / 2) return kBackgroundColour;
  int column = x / kCellWidth, row = y / kCellHeight;
  int cell = row * kCellsPerRow + column;
  // The sheet is 256 wide but 18 cells cover 252, so x 252 to 255 gives column 18, which without
  // this test would count as the next row's first cell. Pixel (30, 25) is column 2, row 1, cell
  // 20: character 52, colour 0xFF003411.
  if (column >= kCellsPerRow || cell >= kGlyphs) return kUnusedColour;
  return 0xFF000000u | (static_cast<uint32_t>(cell + 32) << 8) | kGlyphTag;
}

bool IsGlyphPixel(uint32_t argb) { return (argb & 0xFF0000FFu) == (0xFF000000u | kGlyphTag); }

int GlyphCharacter(uint32_t argb) { return IsGlyphPixel(argb) ? static_cast<int>((argb >> 8) & 0xFF) : -1; }

// An uncompressed true-colour TGA, 32 bits, top-left origin.
void WriteFontSheet(const std::string& path) {
  std::string out;
  out += '\0';  // no image id
  out += '\0';  // no colour map
  out += '\2';  // true colour
  out.append(5, '\0');
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, kSheetSize);
  Put16(out, kSheetSize);
  out += static_cast<char>(32);
  out += static_cast<char>(0x28);  // 8 alpha bits, top-left origin
  for (int y = 0; y < kSheetSize; ++y) {
    for (int x = 0; x < kSheetSize; ++x) {
      uint32_t p = SheetPixel(x, y);
      out += static_cast<char>(p & 0xFF);
      out += static_cast<char>((p >> 8) & 0xFF);
      out += static_cast<char>((p >> 16) & 0xFF);
      out += static_cast<char>((p >> 24) & 0xFF);
    }
  }
  std::ofstream(path, std::ios::binary) << out;
}

int32_t LoadTexture(const char* name) {
  LoadedNames.push_back(name ? name : "");
  auto path = platform::ResolveGamePath(name ? name : "");
  if (!path) return 0;
  std::ifstream in(*path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t pixels = static_cast<size_t>(kSheetSize) * kSheetSize;
  // The size is checked first, so the header bytes read here and below exist. A refused file
  // leaves the previous LoadedSheet in place.
  if (bytes.size() != 18 + pixels * 4 || bytes[2] != 2 || static_cast<uint8_t>(bytes[16]) != 32) return 0;
  auto u8 = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])); };
  if ((u8(12) | u8(13) << 8) != kSheetSize || (u8(14) | u8(15) << 8) != kSheetSize) return 0;
  LoadedSheet.assign(pixels, 0);
  for (size_t i = 0; i < pixels; ++i) {
    size_t at = 18 + i * 4;
    LoadedSheet[i] = u8(at) | u8(at + 1) << 8 | u8(at + 2) << 16 | u8(at + 3) << 24;
  }
  return 1;
}

uint32_t Sample(float u, float v) {
  if (LoadedSheet.empty()) return 0;
  // The clamp keeps u = 1 inside the sheet: 256 becomes 255.
  int x = std::clamp(static_cast<int>(std::floor(u * kSheetSize)), 0, kSheetSize - 1);
  int y = std::clamp(static_cast<int>(std::floor(v * kSheetSize)), 0, kSheetSize - 1);
  return LoadedSheet[static_cast<size_t>(y) * kSheetSize + x];
}

std::vector<Glyph> DrawnGlyphs() {
  std::vector<Glyph> glyphs;
  for (const Fan& fan : TheCalls.fans) {
    if (fan.v[0].z != 0.0002f) continue;  // the background
    float u = (fan.v[1].u + fan.v[2].u) / 2.0f, v = (fan.v[1].v + fan.v[0].v) / 2.0f;
    int c = GlyphCharacter(Sample(u, v));
    glyphs.push_back(Glyph{fan.v[1].x, fan.v[1].y, c < 0 ? '?' : static_cast<char>(c)});
  }
  return glyphs;
}

std::map<int, std::string> DrawnRows() {
  std::map<int, std::vector<Glyph>> byRow;
  for (const Glyph& g : DrawnGlyphs()) byRow[static_cast<int>(g.y)].push_back(g);
  std::map<int, std::string> rows;
  for (auto& [y, glyphs] : byRow) {
    // Sorting by x makes the row's text independent of the order in which its glyphs were drawn.
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.x < b.x; });
    std::string text;
    for (const Glyph& g : glyphs) text += g.character;
    rows[y] = text;
  }
  return rows;
}

}  // namespace recording
