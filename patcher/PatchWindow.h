// The patcher's small window framework, on the platform's window tree.
//
// A PatchWindow is an object behind one window: the shared window procedure
// finds the object in the window's user data (stored from the creation
// parameter at creation, or from the dialog parameter when a dialog starts)
// and hands it every message; while none is stored, messages get the default
// handling. A dialog runs modally with RunDialog: its template (see
// DialogTemplates.h) becomes an in-process top-level window whose controls
// are child windows, drawn with the drawing context into one surface that a
// surface window shows (platform/surface_window.h) under the dialog's
// caption. The loop pumps the thread's messages and draws whenever something
// changed; Escape, Enter and Tab are the dialog's (IsDialogMessage below).
// Everything here runs on the main thread; other threads only post.
#pragma once

#include <cstdint>
#include <string>

#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace patcher {

using platform::WindowHandle;

// Messages of the framework, with the system's numbers.
inline constexpr uint32_t kMsgSetText = 0x000C;     // second: a code page 1251 text, copied
inline constexpr uint32_t kMsgInitDialog = 0x0110;  // second: the dialog's object
inline constexpr uint32_t kMsgCommand = 0x0111;     // first: id | notification << 16; second: the control
inline constexpr uint32_t kMsgProgressSetRange = platform::kMsgUser + 1;  // second: low | high << 16
inline constexpr uint32_t kMsgProgressSetPos = platform::kMsgUser + 2;    // first: the position
inline constexpr uint32_t kMsgProgressSetStep = platform::kMsgUser + 4;   // first: the increment
inline constexpr uint32_t kMsgProgressStepIt = platform::kMsgUser + 5;
// The first message number free for the patcher's own messages.
inline constexpr uint32_t kMsgPatcher = platform::kMsgUser + 100;

// Notifications in the high word of kMsgCommand's first parameter.
inline constexpr uint16_t kButtonClicked = 0;
inline constexpr uint16_t kListSelectionChanged = 1;
inline constexpr uint16_t kListDoubleClicked = 2;

constexpr uintptr_t CommandOf(int id, uint16_t notification) {
  return static_cast<uintptr_t>(static_cast<uint16_t>(id)) | (uintptr_t{notification} << 16);
}
constexpr int CommandId(uintptr_t first) { return static_cast<int>(first & 0xFFFF); }
constexpr uint16_t CommandNotification(uintptr_t first) { return static_cast<uint16_t>((first >> 16) & 0xFFFF); }

// Class styles of RegisterClass.
inline constexpr uint32_t kClassRedraw = platform::kClassRedrawOnWidthChange | platform::kClassRedrawOnHeightChange;

class PatchWindow {
 public:
  PatchWindow() = default;
  virtual ~PatchWindow() = default;
  PatchWindow(const PatchWindow&) = delete;
  PatchWindow& operator=(const PatchWindow&) = delete;

  // The base: the destruction message posts the quit message (0); every
  // other message gets the default handling.
  virtual intptr_t WndProc(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);
  // Sends the close message to the window; a non-zero answer forgets both handles.
  virtual void Close();

  // Registers a window class with the shared procedure.
  static bool RegisterClass(const char* className, uint32_t classStyle);
  // Makes a top-level in-process window of the class with this object as
  // its creation parameter; false when it cannot be made.
  bool Create(const char* className, const char* title, uint32_t style, int x, int y, int width, int height);
  // Runs the dialog of the template modally, owned by owner (disabled
  // meanwhile); the code it ended with, or -1 when it could not be shown
  // (a message box then says so).
  int RunDialog(int templateId, WindowHandle owner);

  WindowHandle Handle() const { return window_; }

 protected:
  WindowHandle window_ = nullptr;
  WindowHandle parent_ = nullptr;
};

// The base of the dialog objects; adds nothing.
class PatchDialog : public PatchWindow {};

// The procedure of every window of the framework.
intptr_t SharedWindowProcedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);

// ---- Dialog services (main thread) ----

// Ends the running dialog of that window with the code, once its loop looks.
bool EndDialog(WindowHandle dialog, int code);
// The control of a dialog with that id, or null.
WindowHandle GetDlgItem(WindowHandle dialog, int id);
// A control's text (code page 1251) and id.
void SetWindowText(WindowHandle control, const char* text);
std::string ControlText(WindowHandle control);
int ControlId(WindowHandle control);
// The dialog running in that window, for tests: true while its loop runs.
bool IsDialogRunning(WindowHandle dialog);

// What a dialog's loop does with a message before dispatching it: Escape
// sends the cancel command (kIdCancel), Enter the command of the focused
// button or else the OK command (kIdOk), Tab and Shift+Tab move the focus
// along the tab stops. True when the message was used up.
bool IsDialogMessage(WindowHandle dialog, const platform::Message& message);

// A message box with one button, "ОК" (answered at once when unattended).
void ShowBox(const char* caption, const char* text, platform::BoxIcon icon);

}  // namespace patcher
