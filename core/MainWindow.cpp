#include "core/MainWindow.h"

#include "core/Log.h"
#include "core/SystemMessage.h"

platform::WindowHandle MainWindow = nullptr;
platform::WindowProcedure MainWindowProcHook = nullptr;

bool MakeMainWindow() {
  platform::WindowClass windowClass;
  windowClass.name = kMainWindowClass;
  windowClass.style = platform::kClassRedrawOnWidthChange | platform::kClassRedrawOnHeightChange;
  windowClass.procedure = MainWindowProcHook;
  if (!platform::RegisterWindowClass(windowClass)) {
    SystemMessage("&nreThe Ostrel can't open window\n\rRegisterClass failed.");
    return false;
  }
  platform::WindowHandle window = platform::CreateNativeWindow(kMainWindowClass, kMainWindowTitle, platform::kWindowPopup,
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
