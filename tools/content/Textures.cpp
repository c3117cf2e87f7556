// The common textures of the demo: the console's glyph sheet, the water and
// the effects pictures, packed into data/common.pak under common\textures,
// where the texture loader finds them; with the missions' textures and
// models (MissionModels.cpp).
#include <cmath>
#include <filesystem>

#include "core/components/CoreLinkTable.h"
#include "platform/gdi.h"
#include "platform/surface.h"
#include "tools/archive/PakWriter.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/Missions.h"
#include "tools/texture/TextureWriter.h"
#include "tools/world/EffectsAtlas.h"

namespace tools::content {
namespace {

namespace fs = std::filesystem;

constexpr int kSheetSide = 256;
constexpr int kGlyphCellWidth = 14, kGlyphCellHeight = 20, kGlyphsPerRow = 18;
constexpr int kFirstGlyph = 32, kLastGlyph = 127;
constexpr int kGlyphLevels = 16;  // grey steps of a glyph's edge, so the sheet keeps to one palette
// The console draws its lines 13 pixels apart in cells 20 high: the font's
// ink, ascenders to descenders, must keep within 13 rows so that lines do
// not run into each other.
constexpr int kGlyphPixels = -12;
// The console sets its letters 14 pixels apart, whatever their shapes: the
// font is drawn wide, so that its letters fill their cells as a typewriter's
// do instead of standing apart with gaps as wide as themselves.
constexpr int kGlyphWidth = 11;
constexpr int kGlyphLeft = 1;  // the ink's first column within its cell
// The pointer toward the selected squad takes its texels from the row at
// v = 0.6 for u from 0 to 0.6, which lies in the console's background: any
// colour of its own there would be a stroke across a line of the open
// console's text. So the pointer wears the background's own dark ground,
// which reads on every lit field (grass, earth, sand and stone are light).

uint32_t Rgb(int r, int g, int b) { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }

// Upper half: the glyphs of 32 to 127, white on the key colour (black), in
// the console's cells. Lower half: the panel's background.
Picture GlyphSheet() {
  auto surface = platform::Surface::Create(kSheetSide, kSheetSide);
  {
    platform::DeviceContext dc(*surface);
    platform::HFONT font = platform::CreateFont(kGlyphPixels, kGlyphWidth, 0, 0, platform::FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Courier");
    platform::HFONT previous = platform::SelectObject(&dc, font);
    platform::SetTextColor(&dc, platform::RGB(255, 255, 255));
    platform::SetBkMode(&dc, platform::TRANSPARENT);
    for (int c = kFirstGlyph; c < kLastGlyph; ++c) {  // 127 stays blank, like every byte the console cannot show
      const char text[1] = {static_cast<char>(c)};
      const int column = (c - kFirstGlyph) % kGlyphsPerRow, row = (c - kFirstGlyph) / kGlyphsPerRow;
      platform::TextOut(&dc, column * kGlyphCellWidth + kGlyphLeft, row * kGlyphCellHeight + 1, text, 1);
    }
    platform::SelectObject(&dc, previous);
    platform::DeleteObject(font);
  }
  Picture sheet{kSheetSide, kSheetSide, std::vector<uint32_t>(kSheetSide * kSheetSide)};
  for (int y = 0; y < kSheetSide / 2; ++y)
    for (int x = 0; x < kSheetSide; ++x) {
      const int grey = (surface->PixelAt(x, y) >> 8) & 0xFF;
      const int level = grey * (kGlyphLevels - 1) / 255;
      const int value = level * 255 / (kGlyphLevels - 1);
      sheet.pixels[y * kSheetSide + x] = Rgb(value, value, value);
    }
  for (int y = kSheetSide / 2; y < kSheetSide; ++y)
    for (int x = 0; x < kSheetSide; ++x) {
      // A dark, slightly grained field; never black, which would be transparent.
      const int grain = ((x * 7 + y * 13) % 5);
      const int shade = 24 + (y - kSheetSide / 2) / 8 + grain;
      sheet.pixels[y * kSheetSide + x] = Rgb(shade, shade + 6, shade + 14);
    }
  return sheet;
}

}  // namespace

bool WriteCommonArchive(const std::string& folder, std::string& error) {
  PakWriter pak;
  pak.BeginSection("common");
  pak.BeginFolder("textures");
  // The effects' soft sprites need more shades than a palette holds.
  const struct {
    const char* name;
    Picture picture;
    int32_t format;
  } textures[] = {{"font.tga", GlyphSheet(), kTexturePalette},
                  {"water.tga", WaterPicture(), kTexturePalette},
                  {"effects.tga", EffectsAtlas(), kTexture565}};
  for (const auto& t : textures) {
    const std::vector<uint8_t> bytes = WriteTexture(t.format, t.picture);
    pak.AddItem(t.name, bytes.data(), bytes.size(), PakPacking::Smaller);
  }
  AddMissionTextures(pak);
  pak.EndFolder();
  if (!AddMissionModels(pak, folder, error)) return false;
  const fs::path path = fs::path(folder) / "data" / "common.pak";
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (!pak.Ok() || !pak.Write(path.string())) {
    error = "cannot write " + path.string() + ": " + pak.Error();
    return false;
  }
  return true;
}

}  // namespace tools::content
