// VyxScrollBar: the toolkit's horizontal slider, a position in minimum ..
// maximum - 1 shown as a thumb along a track that the background draws. A
// press on the track makes the thumb jump there, a press on the thumb starts
// a drag that follows the mouse; a pointer that leaves the bar with the
// button held takes the thumb with it to where it went (the far end after a
// quick drag past it) and ends the drag. The owner reads the position on the
// notifications (the bar changes no setting itself). Invariant: step =
// (track width - thumb width) / (maximum - minimum - 1) pixels per position;
// with fewer than two positions, or a track no wider than the thumb, the
// step is 0 and presses and drags keep the position. The track's start is
// the minimum. The thumb belongs to the BitmapCache. Main thread only.
#pragma once

#include <cstdint>

#include "VyxCode/GdiHelpers.h"
#include "VyxCode/VyxWindow.h"

class PictureSurface;

inline constexpr const char* kScrollBarClass = "VyxScrollBar";
inline constexpr int32_t kScrollDefaultMinimum = 0;
inline constexpr int32_t kScrollDefaultMaximum = 100;
inline constexpr int32_t kScrollDefaultPosition = 50;

class VyxScrollBar : public VyxWindow {
 public:
  VyxScrollBar() = default;
  ~VyxScrollBar() override = default;

  // Registers the window class "VyxScrollBar" once; true when it is registered.
  static bool RegisterClass();
  // x, y, width, height in screen pixels (kept in layout units too). False
  // when the bar has a window already, the window cannot be made, or the
  // thumb is null (the window then stays).
  bool Create(platform::WindowHandle parent, int32_t x, int32_t y, int32_t width, int32_t height, float thumbWidth,
              PictureSurface* thumb);
  // Each recomputes the step and returns the new value; the position is
  // not adjusted.
  int32_t SetMax(int32_t value);
  int32_t SetMin(int32_t value);
  // -1, keeping the position, for a value below the minimum or not below
  // the maximum; the value otherwise.
  int32_t SetPosition(int32_t value);
  int32_t GetPosition() const { return position_; }

  // The thumb at its position, colour-keyed, whether shown or not; nothing
  // without a window or thumb, or while the position lies outside the range.
  void Draw() override;
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  int32_t Minimum() const { return minimum_; }
  int32_t Maximum() const { return maximum_; }
  float Step() const { return step_; }
  float ThumbWidth() const { return thumbWidth_; }
  int32_t Dragging() const { return dragging_; }
  // x, y, width, height in 800 by 600 layout units.
  const ScreenRect& DesignRect() const { return design_; }

 private:
  void ComputeStep();
  // The position for a thumb whose left edge is pixels right of the track's
  // start; the current one when the bar has no usable step.
  int32_t PositionAt(int32_t pixels) const;
  // Thumb offset from the track's start, in pixels.
  float ThumbOffset() const { return static_cast<float>(int64_t{position_} - minimum_) * step_; }
  void Press(uintptr_t wParam, intptr_t lParam);
  void Move(uintptr_t wParam, intptr_t lParam);
  // With the button held: the position for the pointer at mx, my (as a
  // move of the drag, or a press held on the track), told as a move.
  void FollowPointer(int32_t mx, int32_t my);

  ScreenRect design_;
  int32_t minimum_ = kScrollDefaultMinimum;
  int32_t maximum_ = kScrollDefaultMaximum;
  int32_t position_ = kScrollDefaultPosition;
  float thumbWidth_ = 0.0f;
  float step_ = 0.0f;
  int32_t dragging_ = 0;
  int32_t held_ = 0;        // the left button was down at the bar's last mouse message
  int32_t lastX_ = 0;       // the mouse x of the bar's last press or move
  int32_t dragOffset_ = 0;  // mouse x minus the thumb's left edge at the press
  PictureSurface* thumb_ = nullptr;
};
