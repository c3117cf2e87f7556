// Fonts of the drawing context: the one table that maps the game's face names
// to DejaVu faces, and realised fonts (a face at one pixel size) with their
// metrics and glyph images. Each face is one pinned file of fonts-dejavu-core,
// hinted by FreeType's TrueType interpreter version 40 whatever the
// environment says, so a text gives the same pixels on every run. Texts are
// code page 1251; only this module turns them into Unicode for FreeType. A
// face file that cannot be read is reported once; its fonts measure and draw
// nothing. Only gdi.cpp uses this header; no FreeType type leaves fonts.cpp.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FontFamily { Sans, Mono, Serif };

// The family standing in for a face name (case-insensitive); unknown names
// and the empty name get the sans face.
FontFamily FamilyOfFace(std::string_view faceName);

// The pinned file of a family, regular or bold, in the font folder.
std::string FontFilePath(FontFamily family, bool bold);

// The folder of the face files (/usr/share/fonts/truetype/dejavu). A test
// seam: tests point it elsewhere to see a missing face; empty restores it.
// Fonts made before the change keep their face.
void SetFontFolder(std::string folder);
std::string FontFolder();

// Largest character height, in pixels, that a font is realised at.
inline constexpr int kMaxFontPixels = 1000;
// Character height of a font that asks for height 0.
inline constexpr int kDefaultFontPixels = 13;
// Weight from which the bold file is used.
inline constexpr int kBoldWeight = 600;

// What a logical font asks for: height as the drawing context's LOGFONT has
// it (negative: character height, positive: cell height, 0: default), width
// (0: the face's own; else the average character width wanted).
struct FontRequest {
  std::string face;
  int height = 0;
  int width = 0;
  int weight = 0;
  bool italic = false;
  bool antialiased = true;
};

struct FontMetrics {
  int emPixels = 0;  // character height
  int ascent = 0, descent = 0, height = 0;
  int internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0;
  int underlineOffset = 0, underlineThickness = 1;  // below the baseline
  int strikeoutOffset = 0, strikeoutThickness = 1;  // above the baseline
  bool bold = false, italic = false;
  FontFamily family = FontFamily::Sans;
};

// A glyph's coverage image (0 to 255 per pixel, rows top first) placed left
// pixels right of the pen and its top row top pixels above the baseline.
struct GlyphImage {
  int width = 0, rows = 0;
  int left = 0, top = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;
};

struct FaceFile;

// One face at one size; shared by every logical font that resolves to it.
class FontFace {
 public:
  static std::shared_ptr<FontFace> Get(const FontRequest& request);
  ~FontFace();

  const FontMetrics& Metrics() const { return metrics_; }
  // The glyph of a code page 1251 byte, rendered on first use. Safe to call
  // from several threads; the image stays valid as long as the face.
  const GlyphImage& Glyph(unsigned char byte) const;
  int Advance(unsigned char byte) const { return Glyph(byte).advance; }
  // Sum of the advances: the width a text takes on one line.
  int TextWidth(const char* text, int count) const;

 private:
  FontFace() = default;
  GlyphImage Render(unsigned char byte) const;

  std::shared_ptr<FaceFile> file_;  // null when the face file could not be read
  long xScale26_6_ = 0;             // horizontal pixels per em, 26.6 fixed point
  FontMetrics metrics_;
  bool antialiased_ = true;
  mutable std::mutex renderLock_;
  mutable std::array<std::atomic<const GlyphImage*>, 256> glyphs_{};
  mutable std::vector<std::unique_ptr<GlyphImage>> owned_;
};

// One line to the drawing context's reporter (see SetDrawingReporter in gdi.h).
void ReportDrawing(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
