// ProgressIndicator: the full-screen loading display, drawn straight onto the
// render's active surface outside any dialog: the screen cleared to black, a
// picture centred on it, and near the bottom a progress bar across the
// screen (tiles of the bar picture) under one line of white text. The
// loading screen makes one per preloaded folder; the interface manager keeps
// one for the shell's start-up frame and the mission loading (codes 32, 33).
//
// The indicator owns its picture, its bar strip and its font; font, strip and
// picture position are made once, on first use (the screen size does not
// change while an indicator lives). A missing picture leaves the screen
// black, a missing bar picture gives a white bar 5 pixels high. Main thread
// only.
#pragma once

#include <cstdint>
#include <string>

#include "VyxCode/GdiHelpers.h"
#include "VyxCode/Image.h"
#include "platform/gdi.h"

inline constexpr const char* kProgressFontFace = "Courier";
inline constexpr int32_t kProgressFontDeciPoints = 100;
inline constexpr int32_t kProgressTextAboveBottom = 30;  // pixels between the text and the bottom edge
inline constexpr int32_t kPlainBarHeight = 5;
inline constexpr int32_t kProgressFull = 10000;  // hundredths of a per cent
inline constexpr platform::COLORREF kProgressTextColor = 0xFFFFFF;

class ProgressIndicator {
 public:
  // Reads the picture (loose file first, then the archives) and keeps the
  // bar picture's name for the first text drawing.
  ProgressIndicator(const char* picture, const char* barPicture);
  virtual ~ProgressIndicator();
  ProgressIndicator(const ProgressIndicator&) = delete;
  ProgressIndicator& operator=(const ProgressIndicator&) = delete;

  // Black screen and centred picture on the active surface; flips when asked.
  void DrawFrame(bool flip);
  // Picture, bar (progress 0 to 10000) and text, then a flip.
  void DrawText(const char* text, int32_t progress);
  // What DrawFrame draws, on the caller's context.
  void DrawBackground(HDC dc);
  // The strip of bar tiles, compatible with dc.
  void PrepareBar(HDC dc);
  // Font and layout pending again, no font.
  void Reset();

  int32_t PictureX() const { return pictureX_; }
  int32_t PictureY() const { return pictureY_; }
  int32_t BarHeight() const { return barHeight_; }
  int32_t StripWidth() const { return stripWidth_; }
  bool HasPicture() const { return picture_.Loaded(); }

 private:
  void Layout();
  void DeleteFont();

  BitmapFile picture_;
  std::string barPicture_;
  MemoryDC strip_;
  int32_t stripWidth_ = 0;
  int32_t barHeight_ = kPlainBarHeight;
  int32_t pictureX_ = 0, pictureY_ = 0;
  bool fontPending_ = true;
  bool layoutPending_ = true;
  platform::HFONT font_ = nullptr;
};
