// The start-up log window as a dialog: "Loading...", the label "Ostrel log:",
// the kept start-up text in a list area (green on black), and "Stop", which
// ends the process with exit code 0. It lives on the log window's thread
// (Log.cpp), which alone calls it; Wake is the one call for other threads.
// Laid out in dialog units of its font (Verdana 8), drawn with the drawing
// context into a side window. Without a display there is no dialog (Open
// gives null) and the log window writes to stderr instead.
#pragma once

#include <memory>
#include <string>

#include "platform/gdi.h"
#include "platform/side_window.h"

// A control's place in dialog units: x, y, width, height.
struct DialogPlace {
  int x, y, width, height;
};

inline constexpr DialogPlace kLogDialogSize{0, 0, 203, 147};
inline constexpr DialogPlace kLogDialogStop{79, 127, 42, 16};
inline constexpr DialogPlace kLogDialogList{4, 11, 195, 110};
inline constexpr DialogPlace kLogDialogLabel{4, 2, 48, 8};
inline constexpr char kLogDialogCaption[] = "Loading...";
inline constexpr platform::COLORREF kLogDialogBackground = platform::RGB(0x33, 0x33, 0x33);
inline constexpr platform::COLORREF kLogDialogListText = platform::RGB(0, 255, 0);
inline constexpr platform::COLORREF kLogDialogLabelText = platform::RGB(0, 255, 255);

class StartupLogDialog {
 public:
  static std::unique_ptr<StartupLogDialog> Open();
  ~StartupLogDialog();
  StartupLogDialog(const StartupLogDialog&) = delete;
  StartupLogDialog& operator=(const StartupLogDialog&) = delete;

  // The list area's new text (code page 1251); the window is redrawn.
  void SetText(const std::string& text);
  // Waits until the window has an event or Wake is called; a click on Stop
  // ends the process here.
  void Wait();
  void Wake() { window_->Wake(); }

  // A place in pixels of the dialog's font.
  platform::RECT Pixels(const DialogPlace& place) const;
  // The same before any dialog is open (tests find the Stop button by it).
  static platform::RECT PixelsOf(const DialogPlace& place);

 private:
  StartupLogDialog() = default;
  bool MeasureFont();
  void Draw();

  std::unique_ptr<platform::SideWindow> window_;
  std::unique_ptr<platform::Surface> surface_;
  platform::HFONT font_ = nullptr;
  int baseX_ = 0, baseY_ = 0;  // the font's average character width and height
  std::string text_;
};
