/*
 * Turns a font request into a shared FontFace: the face name picks a family, family and weight
 * pick a file, the file is opened into a FaceFile, and the size is worked out from its measures.
 * Glyphs are rendered later, on first use, and kept as long as their FontFace. Both caches hold
 * weak pointers, so they keep no face alive by themselves. The library lock covers lookups and
 * opening, while rendering takes the FontFace's lock first and the FaceFile's second.
 */
#include "platform/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H


#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "platform/cp1251.h"

namespace platform {

// An open face file with its measures in font units, unitsPerEm to the em. Descents are stored
// positive downwards.
struct FaceFile {
  FT_Face face = nullptr;
  std::mutex lock;  // a FreeType face serves one glyph load at a time
  int unitsPerEm = 2048;
  int winAscent = 0, winDescent = 0;
  int lineGap = 0, hheaAscent = 0, hheaDescent = 0;
  int avgCharWidth = 0, maxAdvance = 0;
  int underlinePosition = 0, underlineThickness = 0;
  int strikeoutPosition = 0, strikeoutSize = 0;
  ~FaceFile() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

constexpr const char* kDefaultFontFolder = "/usr/share/fonts/truetype/dejavu";

// The game's face names and the family that stands in for each.
struct FaceName {
  const char* name;
  FontFamily family;
};
constexpr FaceName kFaceTable[] = {
    {"Verdana", FontFamily::Sans},  {"MS Sans Serif", FontFamily::Sans},    {"Arial", FontFamily::Sans},
    {"System", FontFamily::Sans},   {"Courier", FontFamily::Mono},          {"Courier New", FontFamily::Mono},
    {"Fixedsys", FontFamily::Mono}, {"Times New Roman", FontFamily::Serif},
};

// One pinned file per family and weight.
constexpr const char* kFaceFiles[3][2] = {
    {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
    {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"},
    {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"},
};

// Italic is a shear of the upright face (the package has no italic files):
// x += 0.2 y, in 16.16 fixed point.
constexpr FT_Matrix kItalicShear{0x10000, 0x3333, 0, 0x10000};

struct Library {
  std::mutex lock;  // guards the library, the folder and both caches
  FT_Library ft = nullptr;
  std::string folder = kDefaultFontFolder;
  std::map<std::string, std::weak_ptr<FaceFile>> files;
  std::set<std::string> reported;                              // files and face names already reported
  using Key = std::tuple<std::string, int, long, bool, bool>;  // file, em, x scale, italic, antialiased
  std::map<Key, std::weak_ptr<FontFace>> faces;
};

// The library is allocated once and never deleted, so faces released while the program's statics
// are destroyed still find FreeType alive.
Library& TheLibrary() {
  static Library* library = [] {
    auto* lib = new Library;
    if (FT_Init_FreeType(&lib->ft) != 0) {
      // A null ft makes OpenFaceFile return null, and fonts then measure without a face.
      lib->ft = nullptr;
      ReportDrawing("fonts: FreeType cannot be initialised; texts will not be drawn\n");
      return lib;
    }
    // Fixed hinting: FT_Init_FreeType applies FREETYPE_PROPERTIES from the
    // environment; this undoes any interpreter choice made there.
    FT_UInt interpreter = TT_INTERPRETER_VERSION_40;
    FT_Property_Set(lib->ft, "truetype", "interpreter-version", &interpreter);
    return lib;
  }();
  return *library;
}

// Font units to whole pixels, rounded to nearest: 1901 units at 16 pixels with 2048 units per em
// are 14.85, so 15.
int Scale(int units, int pixels, int unitsPerEm) {
  return static_cast<int>(std::lround(static_cast<double>(units) * pixels / unitsPerEm));
}

// Opens (or finds) a face file; null when it cannot be read. Library locked.
std::shared_ptr<FaceFile> OpenFaceFile(Library& lib, const std::string& path) {
  if (auto known = lib.files[path].lock()) return known;
  if (!lib.ft) return nullptr;
  auto file = std::make_shared<FaceFile>();
  if (FT_New_Face(lib.ft, path.c_str(), 0, &file->face) != 0 || !FT_IS_SCALABLE(file->face)) {
    file->face = nullptr;
    if (lib.reported.insert(path).second) ReportDrawing("fonts: cannot read the face file %s\n", path.c_str());
    return nullptr;
  }
  FT_Face f = file->face;
  // The fallback keeps the later divisions by unitsPerEm away from zero.
  file->unitsPerEm = f->units_per_EM > 0 ? f->units_per_EM : 2048;
  file->hheaAscent = f->ascender;
  file->hheaDescent = -f->descender;
  // FreeType's descender is negative below the baseline, so adding it takes the depth off: height
  // 2384, ascender 1901 and descender -483 leave a gap of 0.
  file->lineGap = std::max(0, f->height - f->ascender + f->descender);
  // These values stand unless the OS/2 table below replaces them.
  file->winAscent = file->hheaAscent;
  file->winDescent = file->hheaDescent;
  file->maxAdvance = f->max_advance_width;
  file->avgCharWidth = f->max_advance_width / 2;
  file->underlinePosition = f->underline_position;
  file->underlineThickness = f->underline_thickness;
  file->strikeoutPosition = file->unitsPerEm / 4;
  file->strikeoutSize = file->underlineThickness;
  // A cell is measured by the face's OS/2 ascent and descent where it has them.
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      file->winAscent = os2->usWinAscent;
      file->winDescent = os2->usWinDescent;
    }
    if (os2->xAvgCharWidth > 0) file->avgCharWidth = os2->xAvgCharWidth;
    if (os2->yStrikeoutSize > 0) {
      file->strikeoutPosition = os2->yStrikeoutPosition;
      file->strikeoutSize = os2->yStrikeoutSize;
    }
  }
  // Only a face that opened is stored, so a file that failed is tried again at the next request,
  // though not reported again.
  lib.files[path] = file;
  return file;
}

// Character height in pixels for a requested height. With an ascent of 1901, a descent of 483 and
// 2048 units per em, a cell height of 19 gives 19 * 2048 / 2384 = 16.3, so 16; -16 gives 16
// directly. Without a file a positive height is taken as the character height.
int EmPixelsFor(int height, const FaceFile* file) {
  long em = kDefaultFontPixels;
  if (height < 0) em = -static_cast<long>(height);
  if (height > 0) {
    const int cell = file ? file->winAscent + file->winDescent : 0;
    em = cell > 0 ? std::lround(static_cast<double>(height) * file->unitsPerEm / cell) : height;
  }
  return static_cast<int>(std::clamp<long>(em, 1, kMaxFontPixels));
}

// Heights and line positions scale with em, widths with xScale26_6, so a font stretched by its
// requested width keeps its vertical measures.
FontMetrics MetricsFor(const FaceFile* file, int em, long xScale26_6) {
  FontMetrics m;
  m.emPixels = em;
  // Without a file the text still has a line height, but its widths stay 0.
  if (!file) {
    m.ascent = em;
    m.height = em;
    return m;
  }
  const int upem = file->unitsPerEm;
  // Adding 32, half of 64, rounds 26.6 fixed point to the nearest pixel: 1056 is 16.5 and gives
  // 17.
  const int xPixels = static_cast<int>((xScale26_6 + 32) >> 6);
  m.ascent = Scale(file->winAscent, em, upem);
  m.descent = Scale(file->winDescent, em, upem);
  m.height = m.ascent + m.descent;
  m.internalLeading = std::max(0, m.height - em);
  // The part of the line gap not already inside the cell: a gap of 100 with a cell of 2400 and an
  // ascent plus descent of 2384 leaves 84. A negative rest becomes 0 below.
  const int extra = file->lineGap - ((file->winAscent + file->winDescent) - (file->hheaAscent + file->hheaDescent));
  m.externalLeading = std::max(0, Scale(extra, em, upem));
  m.aveCharWidth = Scale(file->avgCharWidth, xPixels, upem);
  m.maxCharWidth = Scale(file->maxAdvance, xPixels, upem);
  m.underlineThickness = std::max(1, Scale(file->underlineThickness, em, upem));
  // The face gives the underline position as negative below the baseline; the sign is turned, and
  // at least 1 keeps the line off the baseline at small sizes.
  m.underlineOffset = std::max(1, Scale(-file->underlinePosition, em, upem));
  m.strikeoutThickness = std::max(1, Scale(file->strikeoutSize, em, upem));
  m.strikeoutOffset = Scale(file->strikeoutPosition, em, upem);
  return m;
}

}  // namespace

FontFamily FamilyOfFace(std::string_view faceName) {
  for (const FaceName& entry : kFaceTable)
    if (Cp1251SameText(entry.name, faceName))
      return entry.family;
  return FontFamily::Sans;
}

std::string FontFilePath(FontFamily family, bool bold) {
  // The family is used as the row number, so the order of FontFamily must match the rows of
  // kFaceFiles.
  return FontFolder() + "/" + kFaceFiles[static_cast<int>(family)][bold ? 1 : 0];
}

void SetFontFolder(std::string folder) {
  Library& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  lib.folder = folder.empty() ? kDefaultFontFolder : std::move(folder);
  // Starting afresh lets problems with the new folder be reported.
  lib.reported.clear();
}

std::string FontFolder() {
  Library& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  return lib.folder;
}

std::shared_ptr<FontFace> FontFace::Get(const FontRequest& request) {
  const FontFamily family = FamilyOfFace(request.face);
  const bool bold = request.weight >= kBoldWeight;
  // Must come before the lock below: FontFilePath takes the same non-recursive lock through
  // FontFolder.
  const std::string path = FontFilePath(family, bold);

  Library& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  // Only names that fell to the sans face can be unknown. The "face:" prefix keeps them apart from
  // file paths in the same set.
  if (!request.face.empty() && family == FontFamily::Sans && lib.reported.insert("face:" + request.face).second) {
    bool known = false;
    for (const FaceName& entry : kFaceTable) known |= Cp1251SameText(entry.name, request.face);
    if (!known) ReportDrawing("fonts: no face stands in for \"%s\"; the sans face is used\n", request.face.c_str());
  }
  std::shared_ptr<FaceFile> file = OpenFaceFile(lib, path);

  const int em = EmPixelsFor(request.height, file.get());
  long xScale = long{em} * 64;
  if (request.width != 0 && file && file->avgCharWidth > 0) {
    const double wanted = std::abs(static_cast<double>(request.width));
    // Picks the horizontal size at which the average character gets the wanted width, in 26.6:
    // width 8 with an average of 1038 units and 2048 per em gives 15.78 pixels, stored as 1010.
    xScale = std::lround(wanted * file->unitsPerEm / file->avgCharWidth * 64);
    xScale = std::clamp<long>(xScale, 64, long{kMaxFontPixels} * 64);
  }

  // The path already tells family and weight, so requests written differently that come to the
  // same values share one face.
  const Library::Key key{path, em, xScale, request.italic, request.antialiased};
  if (auto known = lib.faces[key].lock()) return known;
  // The constructor is private, so make_shared cannot be used here.
  std::shared_ptr<FontFace> face(new FontFace);
  face->file_ = file;
  face->xScale26_6_ = xScale;
  face->antialiased_ = request.antialiased;
  face->metrics_ = MetricsFor(file.get(), em, xScale);
  face->metrics_.bold = bold;
  face->metrics_.italic = request.italic;
  face->metrics_.family = family;
  lib.faces[key] = face;
  return face;
}

FontFace::~FontFace() = default;

const GlyphImage& FontFace::Glyph(unsigned char byte) const {
  // The acquire pairs with the release store below: whoever sees the pointer also sees the
  // finished image, without taking the lock.
  if (const GlyphImage* known = glyphs_[byte].load(std::memory_order_acquire)) return *known;
  std::lock_guard guard(renderLock_);
  // Another thread may have rendered the glyph while this one waited for the lock.
  if (const GlyphImage* known = glyphs_[byte].load(std::memory_order_relaxed)) return *known;
  // Each image has its own allocation, so references handed out stay valid when the vector grows.
  // An image that failed to render is kept too and not tried again.
  owned_.push_back(std::make_unique<GlyphImage>(Render(byte)));
  glyphs_[byte].store(owned_.back().get(), std::memory_order_release);
  return *owned_.back();
}

// Adds advances already rounded to whole pixels, with no kerning; measuring renders the glyphs not
// yet seen.
int FontFace::TextWidth(const char* text, int count) const {
  int width = 0;
  for (int i = 0; i < count; ++i) width += Advance(static_cast<unsigned char>(text[i]));
  return width;
}

GlyphImage FontFace::Render(unsigned char byte) const {
  GlyphImage glyph;
  if (!file_) return glyph;
  // Held until the pixels are copied: size, transform and glyph slot belong to the shared face,
  // and the next load overwrites them.
  std::lock_guard guard(file_->lock);
  FT_Face face = file_->face;
  // The face is shared by every size: set this one's before each load.
  FT_Matrix shear = kItalicShear;
  // At 72 dots per inch a point is a pixel, so the 26.6 sizes are pixels: 16 is passed as 1024.
  if (FT_Set_Char_Size(face, xScale26_6_, FT_F26Dot6{metrics_.emPixels} * 64, 72, 72) != 0) return glyph;
  // Set for upright fonts as well, or the shear of an earlier italic load would remain.
  FT_Set_Transform(face, metrics_.italic ? &shear : nullptr, nullptr);

  const FT_UInt index = FT_Get_Char_Index(face, Cp1251ToUnicode(byte));
  const FT_Int32 target = antialiased_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | target) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  // If rendering fails the image is empty but the advance is kept, so the text after it stays in
  // place.
  if (FT_Render_Glyph(slot, antialiased_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return glyph;

  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
  for (int y = 0; y < glyph.rows; ++y) {
    // Rows are pitch bytes apart, which may differ from the width because of padding or packed
    // bits.
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    uint8_t* out = &glyph.coverage[static_cast<size_t>(y) * glyph.width];
    // Monochrome rows pack eight pixels to a byte, leftmost in the top bit: pixel 10 is bit 5 of
    // byte 1. A set bit becomes 255.
    for (int x = 0; x < glyph.width; ++x)
      out[x] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
  }
  return glyph;
}

}  // namespace platform
