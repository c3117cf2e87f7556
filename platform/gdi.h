// The drawing context: what the game's interface expects of GDI, drawn on the
// software surfaces of surface.h. A DeviceContext draws into a render surface
// (the render makes it in GetDC, deletes it in ReleaseDC) or into the bitmap
// selected into a memory context. Fonts, pens, brushes and bitmaps are made
// here and freed with DeleteObject; one deleted while still selected lives
// until deselected; stock objects are never freed. A null, stale or wrong
// handle makes a call fail and change nothing. Coordinates are pixels shifted
// by the window and viewport origins, clipped to the target; texts are code
// page 1251. Data problems go to the drawing reporter. Main thread only (the
// handle checks and the font cache alone are guarded).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry.h"
#include "platform/surface.h"

namespace platform {

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using COLORREF = uint32_t;  // 0x00BBGGRR

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return COLORREF{red} | (COLORREF{green} << 8) | (COLORREF{blue} << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>(c >> 16); }
// The opaque surface pixel of a colour.
constexpr uint32_t PixelOf(COLORREF c) { return MakePixel(GetRValue(c), GetGValue(c), GetBValue(c)); }

class DeviceContext;
struct GdiInternals;

}  // namespace platform

// The context handle, as the component link table declares it.
using HDC = platform::DeviceContext*;

namespace platform {

// ---- Objects ----

// Handles: what the creating functions return. Callers never look inside;
// a handle of an object already deleted is a value that every call refuses.
class Font;
class Pen;
class Brush;
class Bitmap;
using HGDIOBJ = void*;
using HFONT = Font*;
using HPEN = Pen*;
using HBRUSH = Brush*;
using HBITMAP = Bitmap*;

inline constexpr int kFaceNameSize = 32;

struct LOGFONT {
  LONG lfHeight = 0;                         // negative: character height; positive: cell height; 0: default
  LONG lfWidth = 0;                          // average character width; 0: the face's own proportion
  LONG lfEscapement = 0, lfOrientation = 0;  // ignored: text runs left to right
  LONG lfWeight = 0;                         // 0 and 400 normal, 700 bold
  BYTE lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = 0;
  BYTE lfOutPrecision = 0, lfClipPrecision = 0, lfQuality = 0, lfPitchAndFamily = 0;
  char lfFaceName[kFaceNameSize] = {};
};

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};

struct LOGBRUSH {
  UINT lbStyle;  // BS_SOLID or BS_NULL
  COLORREF lbColor;
  uintptr_t lbHatch;
};

struct TEXTMETRIC {
  LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading;
  LONG tmAveCharWidth, tmMaxCharWidth, tmWeight, tmOverhang, tmDigitizedAspectX, tmDigitizedAspectY;
  BYTE tmFirstChar, tmLastChar, tmDefaultChar, tmBreakChar;
  BYTE tmItalic, tmUnderlined, tmStruckOut, tmPitchAndFamily, tmCharSet;
};

// ---- Constants ----

inline constexpr int TRANSPARENT = 1, OPAQUE = 2;
inline constexpr int PS_SOLID = 0, PS_NULL = 5;
inline constexpr UINT BS_SOLID = 0, BS_NULL = 1;
inline constexpr int OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_FONT = 6, OBJ_BITMAP = 7, OBJ_MEMDC = 10;
inline constexpr int GM_COMPATIBLE = 1, GM_ADVANCED = 2;
inline constexpr DWORD MWT_IDENTITY = 1;
inline constexpr LONG FW_NORMAL = 400, FW_BOLD = 700;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE RUSSIAN_CHARSET = 204;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0, BLACK_BRUSH = 4, NULL_BRUSH = 5, HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13, SYSTEM_FIXED_FONT = 16;

// Device caps.
inline constexpr int HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14;
inline constexpr int LOGPIXELSX = 88, LOGPIXELSY = 90;

// DrawText formats.
inline constexpr UINT DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
                      DT_SINGLELINE = 0x20, DT_NOCLIP = 0x100;

// Raster operations and pictures.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr DWORD BI_RGB = 0;

// ---- The context ----

inline constexpr int kLogicalPixelsPerInch = 96;

class DeviceContext {
 public:
  // A context over a surface of the render component. The device caps report
  // the screen size given (the surface's own size when 0).
  explicit DeviceContext(Surface& target, int screenWidth = 0, int screenHeight = 0);
  ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  // The surface drawn into: the render surface, or the bitmap selected into a
  // memory context. Its pixels may be written straight through it, which the
  // context cannot follow: from then on it counts all of them as drawn.
  Surface& Target();
  bool IsMemoryContext() const { return memory_; }
  // The bounds of every pixel that drawing through the context has written
  // since it was made (outside them its target is as it was); empty when
  // nothing was, all of the target once Target() handed it out.
  const RECT& Drawn() const { return drawn_; }

  struct State {
    Font* font = nullptr;
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Bitmap* bitmap = nullptr;  // memory contexts only
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int graphicsMode = GM_COMPATIBLE;
    POINT viewportOrg, windowOrg, penPosition;
  };

 private:
  friend struct GdiInternals;
  DeviceContext(Bitmap& initial, int screenWidth, int screenHeight);

  Surface* surface_;
  bool memory_;
  int screenWidth_, screenHeight_;
  State state_;
  std::vector<State> saved_;
  RECT drawn_{};
};

// ---- Pictures (device-independent bitmaps) ----

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // positive: rows bottom-up; negative: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter, biYPelsPerMeter;
  DWORD biClrUsed, biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// Bytes of one row of a picture: rows are padded to a multiple of 4 bytes.
constexpr uint32_t DibStride(int32_t width, int bitCount) {
  return static_cast<uint32_t>(((int64_t{width} * bitCount + 31) / 32) * 4);
}
// Colour-table entries that follow the header (0 for 16 bits and more).
uint32_t DibColorCount(const BITMAPINFOHEADER& header);

// ---- Functions ----

// Objects.
HFONT CreateFontIndirect(const LOGFONT* logical);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* face);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);  // opaque black; null for a bad size
HGDIOBJ GetStockObject(int which);
BOOL DeleteObject(HGDIOBJ object);
// OBJ_FONT, OBJ_PEN, OBJ_BRUSH, OBJ_BITMAP, OBJ_DC or OBJ_MEMDC; 0 for a
// handle that is not live.
int GetObjectType(HGDIOBJ object);
// Copies the LOGFONT, LOGPEN or LOGBRUSH of an object into buffer (when it
// has room); returns the bytes copied, or needed when buffer is null; 0 for
// bitmaps and bad handles.
int GetObject(HGDIOBJ object, int size, void* buffer);
// The pixels of a memory bitmap; null for a bad handle.
Surface* BitmapSurface(HBITMAP bitmap);

// Selects the object into the context; returns the one it replaces, null on
// failure (a bitmap into a render surface's context or into a second context).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
inline HFONT SelectObject(HDC dc, HFONT font) { return static_cast<HFONT>(SelectObject(dc, HGDIOBJ{font})); }
inline HPEN SelectObject(HDC dc, HPEN pen) { return static_cast<HPEN>(SelectObject(dc, HGDIOBJ{pen})); }
inline HBRUSH SelectObject(HDC dc, HBRUSH brush) { return static_cast<HBRUSH>(SelectObject(dc, HGDIOBJ{brush})); }
inline HBITMAP SelectObject(HDC dc, HBITMAP bitmap) { return static_cast<HBITMAP>(SelectObject(dc, HGDIOBJ{bitmap})); }

// Memory contexts: start with a 1 by 1 stock bitmap, the default objects, and
// the device caps of the given context (800 by 600 without one).
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);  // memory contexts only; the render deletes its own

// State.
int SaveDC(HDC dc);                 // the saved state's number, 0 on failure
BOOL RestoreDC(HDC dc, int saved);  // a number from SaveDC, or negative: that many back
int GetDeviceCaps(HDC dc, int index);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
int SetGraphicsMode(HDC dc, int mode);
// Only the identity is supported (MWT_IDENTITY); other forms fail.
struct XFORM {
  float eM11, eM12, eM21, eM22, eDx, eDy;
};
BOOL ModifyWorldTransform(HDC dc, const XFORM* transform, DWORD mode);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL DPtoLP(HDC dc, POINT* points, int count);
BOOL LPtoDP(HDC dc, POINT* points, int count);

// Text, drawn with its top-left cell corner at x, y (or in a rectangle).
BOOL TextOut(HDC dc, int x, int y, const char* text, int count);
BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// Supports DT_SINGLELINE with left, centre or right and top, vertical centre
// or bottom; without DT_SINGLELINE each line (split at line feeds) is placed
// below the last. Clipped to the rectangle unless DT_NOCLIP. A count of -1
// means a zero-terminated text. '&' is drawn as itself. Returns the height of
// the text drawn, 0 on failure.
int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format);

// Lines and shapes. Thin pens leave out the last pixel of a line; pens wider
// than one pixel draw a square tip of that width centred on every point.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// The interior is filled with the brush (alternate rule, pixel centres), then
// the closed outline drawn with the pen.
BOOL Polygon(HDC dc, const POINT* points, int count);
// Covers left .. right - 1 and top .. bottom - 1 (corners in any order): the
// pen draws the border on those edges, the brush fills what is inside it.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// Pictures and copies. Only SRCCOPY is supported. The picture's source
// rectangle is in its own coordinates, whose origin is the lower-left corner
// for a bottom-up picture and the upper-left one for a top-down picture; a
// destination of another size stretches it (nearest pixel). 1, 4 and 8 bits
// with a colour table, and 16 (5-5-5), 24 and 32 bits, uncompressed. The
// colour table must hold DibColorCount entries. Returns the source rows
// drawn, 0 on failure.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);

// Where data problems are reported (null: stderr). The game points it at its log.
void SetDrawingReporter(void (*reporter)(const char* line));

}  // namespace platform
