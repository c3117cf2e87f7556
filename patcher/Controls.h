// The controls of the patcher's dialogs: statics, group boxes, the edit that
// only shows a folder, push buttons, the smooth progress bar and the folder
// list of the folder browser. Each is a child window of the dialog's root
// (class kControlClass) with a Control object in its user data, made from
// its template by the dialog's loop, which owns the objects. A control draws
// itself with the drawing context into the dialog's surface when the dialog
// draws, and asks for that drawing whenever its state changes; it reports to
// the dialog with kMsgCommand. Statics and group boxes are disabled windows,
// so that the pointer reaches the controls inside a group box. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "patcher/DialogTemplates.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace patcher {

using platform::WindowHandle;

inline constexpr char kControlClass[] = "PatchControl";

// The dialogs' colours.
inline constexpr platform::COLORREF kFaceColour = platform::RGB(212, 208, 200);
inline constexpr platform::COLORREF kLightColour = platform::RGB(255, 255, 255);
inline constexpr platform::COLORREF kShadowColour = platform::RGB(128, 128, 128);
inline constexpr platform::COLORREF kDarkShadowColour = platform::RGB(64, 64, 64);
inline constexpr platform::COLORREF kFieldColour = platform::RGB(255, 255, 255);
inline constexpr platform::COLORREF kTextColour = platform::RGB(0, 0, 0);
inline constexpr platform::COLORREF kSelectionColour = platform::RGB(10, 36, 106);
inline constexpr platform::COLORREF kSelectionTextColour = platform::RGB(255, 255, 255);

// Two clicks on one row within this time open it.
inline constexpr unsigned kDoubleClickMilliseconds = 500;
// Width of the folder list's scroll bar, in pixels.
inline constexpr int kScrollBarPixels = 16;

class Control {
 public:
  explicit Control(const ControlTemplate& t);
  virtual ~Control() = default;

  // The control's messages; the base keeps a text set with kMsgSetText and
  // takes the focus on a click when it is a tab stop.
  virtual intptr_t OnMessage(uint32_t message, uintptr_t first, intptr_t second);
  // Draws the control into rect of the dialog's surface.
  virtual void Paint(HDC dc, const platform::RECT& rect, bool focused) const = 0;

  ControlKind Kind() const { return kind_; }
  int Id() const { return id_; }
  const std::string& Text() const { return text_; }
  bool TabStop() const { return (flags_ & kTabStop) != 0; }
  WindowHandle Window() const { return window_; }
  void Attach(WindowHandle window) { window_ = window; }

 protected:
  // Asks the dialog to draw again.
  void Invalidate() const;
  // Sends kMsgCommand with the control's id and the notification to the dialog.
  void Notify(uint16_t notification) const;

  ControlKind kind_;
  int id_;
  std::string text_;
  uint32_t flags_;
  WindowHandle window_ = nullptr;
};

class ProgressBarControl : public Control {
 public:
  using Control::Control;
  intptr_t OnMessage(uint32_t message, uintptr_t first, intptr_t second) override;
  void Paint(HDC dc, const platform::RECT& rect, bool focused) const override;
  int Low() const { return low_; }
  int High() const { return high_; }
  int Position() const { return position_; }

 private:
  int low_ = 0, high_ = 100, position_ = 0, step_ = 10;
};

// The folder list: one row per item, a selection, and a scroll bar on the
// right whose arrows move one row and whose track moves one page.
class FolderListControl : public Control {
 public:
  using Control::Control;
  intptr_t OnMessage(uint32_t message, uintptr_t first, intptr_t second) override;
  void Paint(HDC dc, const platform::RECT& rect, bool focused) const override;

  // New items (code page 1251); nothing selected, the first row on top.
  void SetItems(std::vector<std::string> items);
  const std::vector<std::string>& Items() const { return items_; }
  int Selection() const { return selection_; }
  void Select(int index);
  int TopRow() const { return top_; }
  int VisibleRows() const;

 private:
  void Click(int32_t x, int32_t y);
  void Scroll(int rows);
  void MoveSelection(int to);

  std::vector<std::string> items_;
  int selection_ = -1;
  int top_ = 0;
  int lastClickRow_ = -1;
  uint64_t lastClickNanos_ = 0;
};

std::unique_ptr<Control> MakeControl(const ControlTemplate& t);
// The control object of a control window, or null.
Control* ControlOf(WindowHandle window);
// Registers kControlClass once.
bool RegisterControlClass();

// The dialog's surface, painted whole: the face colour, then every shown
// child control from the bottom of the z-order up.
void PaintDialog(HDC dc, WindowHandle root, const platform::RECT& client);

// The start index from which a text fits into width pixels (0 when it fits).
size_t TailThatFits(HDC dc, const std::string& text, int width);

// Implemented by the dialog loop: the dialog of that root draws again.
void InvalidateDialog(WindowHandle root);

}  // namespace patcher
