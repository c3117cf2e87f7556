// The interface's tables: a control script or the background table of any
// bytes (the first byte chooses), read as the interface manager reads them,
// then the dialog's controls shown and drawn over the backgrounds, or every
// pair of background records drawn.
#include <memory>

#include "Common/DataMgr/ResourcePaks.h"
#include "VyxCode/ControlRegistry.h"
#include "VyxCode/VyxDialog.h"
#include "VyxCode/VyxInterface/InterfaceScripts.h"
#include "VyxCode/VyxInterface/PictureList.h"
#include "core/window/MainWindow.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/InterfacePictures.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

constexpr const char* kScript = "Interface/Menu";
constexpr const char* kScriptFile = "scripts/Interface/Menu.txt";

void Backgrounds() {
  const std::unique_ptr<PictureList> list = ReadBackgroundScript(kScript);
  if (list == nullptr) __builtin_trap();
  fuzz::Verdict(list->Count() > 0);
  for (uint32_t first = 0; first <= list->Count(); ++first) list->Draw(first, kNoPicture);
  if (list->Count() > 1) list->Draw(0, list->Count() - 1);
}

void Controls() {
  static platform::WindowHandle parent = [] {
    RegisterToolkitClasses();
    platform::RegisterWindowClass({"FuzzParent", 0, &platform::DefaultWindowProcedure});
    return platform::CreateWindow("FuzzParent", "", platform::kWindowVisible, 0, 0, 800, 600, nullptr);
  }();
  MainWindow = parent;
  {
    ButtonDialog dialog(nullptr, nullptr);
    if (!dialog.Create(parent, 0, 0, 800, 600)) __builtin_trap();
    ReadControlScript(&dialog, kScript);
    fuzz::Verdict(dialog.ChildCount() > 0);
    for (uint32_t i = 0; i < dialog.ChildCount(); ++i)
      if (dialog.Child(i) == nullptr) __builtin_trap();
    dialog.ShowChildren();
    dialog.OnFrame(-1, 0, 0);
    dialog.HideChildren();
  }
  DestroyAllControls();
  platform::Message message;
  while (platform::PeekMessage(&message, true)) {
  }
  // A destroyed window stays allocated for the life of the process; freed
  // here, the next input's leak check does not find the heap grown by them.
  platform::FreeDestroyedWindows();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CachePictures();
  fuzz::Choices choices(data, size);
  const bool backgrounds = (choices.Byte() & 1) != 0;
  fuzz::WriteFile(kScriptFile, choices.data(), choices.size());
  if (backgrounds) Backgrounds();
  else Controls();
  CloseAllResources();
  recording_render::ClearCalls();
  return 0;
}
