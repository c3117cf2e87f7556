// Recording stand-ins for the three render entry points the console draws
// with, a generated glyph sheet font.tga, and a texture loader that reads it
// back, so that the tests can tell which glyph every drawn quad samples.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/components/EntryPoints.h"

namespace recording {

struct Fan {
  std::array<ScreenVertex, 4> v;
  int32_t count;
};

struct Calls {
  std::vector<std::string> textures;  // gfxSetAsCurrent
  std::vector<int32_t> alphaBlend;    // gfxEnableAlphaBlend
  std::vector<Fan> fans;              // gfxTriangleFan
  std::string order;                  // T, A, F in call order
};
extern Calls TheCalls;

// Connects the recording functions to the entry-point variables (and back to null).
void Connect();
void Disconnect();

// The glyph sheet: in the upper half every glyph cell is filled with the
// colour of its character, in the lower half the panel's background colour.
inline constexpr int kSheetSize = 256;
uint32_t SheetPixel(int x, int y);
bool IsGlyphPixel(uint32_t argb);
int GlyphCharacter(uint32_t argb);
inline constexpr uint32_t kBackgroundColour = 0xFF4A3B2Cu;
void WriteFontSheet(const std::string& path);

// A texture loader for LoadTextureHook: reads the named TGA from the game
// folder and keeps it; 1 loaded, 0 not.
int32_t LoadTexture(const char* name);
extern std::vector<std::string> LoadedNames;
extern std::vector<uint32_t> LoadedSheet;  // ARGB, top row first
uint32_t Sample(float u, float v);

// The text rows drawn since the calls were cleared, by screen y, decoded
// from the loaded sheet at each quad's centre.
struct Glyph {
  float x, y;
  char character;
};
std::vector<Glyph> DrawnGlyphs();
std::map<int, std::string> DrawnRows();

}  // namespace recording
