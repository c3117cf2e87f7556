#include "core/window/MainWindow.h"


#include <cstdio>

#include "core/console/Console.h"
#include "core/input/Input.h"
#include "core/input/Mouse.h"
#include "core/services/Log.h"
#include "core/services/SystemMessage.h"
#include "core/shell/ShellValues.h"
#include "platform/cp1251.h"
#include "platform/messages.h"

platform::WindowHandle MainWindow = nullptr;
MainWindowHooks TheMainWindowHooks;

namespace {

// Exit's value when the window is closed.
constexpr int32_t kExitWindowClosed = 1;

bool ConsoleHasFunction(const char* name) {
  for (int32_t slot = 0; slot < kConsoleFunctionSlots; ++slot) {
    const char* slotName = TheConsole->FunctionSlotName(slot);
    if (slotName && slotName[0] && platform::Cp1251SameText(slotName, name)) return true;
  }
  return false;
}

// A mouse button for the mission's orders; the function exists while a Game does.
void Mousekeys(int button, int state) {
  if (!TheConsole || !ConsoleHasFunction(kMousekeysFunction)) return;
  char line[64];
  std::snprintf(line, sizeof line, "%s %d %d", kMousekeysFunction, button, state);
  TheConsole->Execute(line, kExecuteSingle);
}

void KeyEvent(int32_t kind, intptr_t keyData) {
  if (!TheInput) return;
  const int32_t scanCode = platform::KeyScanCode(keyData);
  // A key held down repeats. A repeat of a key whose press the game never
  // saw (the press went to a menu and left it) is not the game's to act on:
  // one press acts once, and an Escape that closed the in-game menu must
  // not open it again.
  if (kind == kInputKeyDown && (keyData & platform::kKeyWasDown) != 0 && TheInput->KeyState(scanCode) == 0) return;
  TheInput->Event(kind, scanCode, 0);
}

// The priority class of the process is left alone: an unprivileged process
// could not raise it again after dropping it.
void Activate(bool active) {
  MouseForwarder* mouse = TheInput ? TheInput->Mouse() : nullptr;
  if (active) {
    if (mouse) mouse->Acquire();
  } else {
    if (mouse) mouse->Unacquire();
  }
  // The screen saver and the monitor's power saving wait while the game is in front.
  platform::SuppressScreenSaver(active);
}

// The pointer stands over the 3D view: the interface's hint goes and the
// cursor picker looks again. A button message counts as well as a move: the
// mouse reports a motion read together with a click as the click alone, and
// a pointer brought onto the view from the unit panel with a click would
// otherwise leave the hint standing and the cursor unpicked.
void PointerOverTheView() {
  InterfaceCommand(0, kHideHintCommand);
  InterfaceCommand(0, kCursorPickerCommand);
}

bool SwallowedCommand(uintptr_t command) {
  return command == platform::kCommandTaskList || command == platform::kCommandScreenSave ||
         command == platform::kCommandMonitorPower;
}

}  // namespace

intptr_t MainWindowProc(platform::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  using namespace platform;
  switch (message) {
    case kMsgSetCursor:
      ShowSystemCursor(false);  // the game draws its own
      return 0;
    case kMsgMusicNotify:
      if (TheMainWindowHooks.playlistNotify) TheMainWindowHooks.playlistNotify(first, second);
      return 0;
    case kMsgMouseMove:
      PointerOverTheView();
      break;
    case kMsgLButtonDown:
    case kMsgLButtonUp:
      PointerOverTheView();
      Mousekeys(1, message == kMsgLButtonDown ? 1 : 0);
      break;
    case kMsgRButtonDown:
    case kMsgRButtonUp:
      PointerOverTheView();
      Mousekeys(2, message == kMsgRButtonDown ? 1 : 0);
      break;
    case kMsgKeyDown:
    case kMsgSysKeyDown:
      KeyEvent(kInputKeyDown, second);
      break;
    case kMsgKeyUp:
    case kMsgSysKeyUp:
      KeyEvent(kInputKeyUp, second);
      break;
    case kMsgActivate:
      Activate((first & 0xFFFF) != kInactive);
      return 0;
    case kMsgSysCommand:
      if (SwallowedCommand(first)) return 0;
      break;
    case kMsgClose:
      Exit = kExitWindowClosed;  // the window stays
      return 1;
    default:
      break;
  }
  return DefaultWindowProcedure(window, message, first, second);
}

void PumpMessages() {
  platform::Message message;
  while (platform::PeekMessage(&message, true)) {
    platform::TranslateMessage(message);
    platform::DispatchMessage(message);
  }
}

bool MakeMainWindow() {
  platform::WindowClass windowClass;
  windowClass.name = kMainWindowClass;
  windowClass.style = platform::kClassRedrawOnWidthChange | platform::kClassRedrawOnHeightChange;
  windowClass.procedure = MainWindowProc;
  if (!platform::RegisterWindowClass(windowClass)) {
    SystemMessage("&nreThe Ostrel can't open window\n\rRegisterClass failed.");
    return false;
  }
  // A window with a frame and its title, not a bare popup: on a desktop the
  // player moves it, sees it in the task list and closes it like any other
  // (the close reaches this procedure as the close message).
  platform::WindowHandle window = platform::CreateNativeWindow(kMainWindowClass, kMainWindowTitle, platform::kWindowCaption,
                                                               0, 0, kMainWindowWidth, kMainWindowHeight);
  if (!window) {
    LogPrintf("MakeMainWindow(): %s\n", platform::WindowError().c_str());
    SystemMessage("&nreThe Ostrel can't open window\n\rCreateWindow failed.");
    return false;
  }
  // Kept at once, so that the window the components are handed and the one
  // a fatal message destroys are the same from the first moment.
  MainWindow = window;
  platform::ShowWindow(window);
  return true;
}

void DestroyMainWindow() {
  if (MainWindow) platform::DestroyWindow(MainWindow);
  MainWindow = nullptr;
  platform::UnregisterWindowClass(kMainWindowClass);
}
