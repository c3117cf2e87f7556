// The in-game frame's layout script of any bytes, read as the frame reads it
// for a mission: its squad buttons and map markers made, shown, flagged and
// drawn, the map run through its marker placing and drawing without a game,
// and the layout replaced by the next one.
#include <memory>

#include "Common/DataMgr/ResourcePaks.h"
#include "VyxCode/ControlRegistry.h"
#include "VyxCode/VyxInterface/FlagFace.h"
#include "VyxCode/VyxInterface/MapPanel.h"
#include "VyxCode/VyxInterface/UnitPanel.h"
#include "core/window/MainWindow.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/InterfacePictures.h"
#include "platform/window.h"

namespace {

constexpr const char* kMission = "1900_1";
constexpr const char* kLayoutFile = "scripts/Interface/FlagFace/1900_1.txt";
constexpr int32_t kSquadsTried = 42;

FlagFace& Face() {
  static FlagFace* face = [] {
    RegisterToolkitClasses();
    platform::RegisterWindowClass({"FuzzParent", 0, &platform::DefaultWindowProcedure});
    MainWindow = platform::CreateWindow("FuzzParent", "", platform::kWindowVisible, 0, 0, 800, 600, nullptr);
    return new FlagFace(nullptr, nullptr, nullptr, nullptr);
  }();
  return *face;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CachePictures();
  fuzz::WriteFile(kLayoutFile, data, size);
  FlagFace& face = Face();
  face.LoadLayout(kMission);
  if (face.Units()->ChildCount() != face.FlagNames().size()) __builtin_trap();
  fuzz::Verdict(!face.FlagNames().empty());
  face.Show(1);
  for (int32_t squad = -1; squad < kSquadsTried; ++squad) {
    face.SetFlagState(squad, kBattleFlag, 1);
    face.SetChildState(squad, kEmptiedButtonState);
  }
  face.DrawFrame(0, 0);
  face.Map()->ShowChildren();
  face.Map()->OnFrame(0, 0, 0);
  face.RefreshUnitButtons();
  face.UpdateControls();
  face.Show(0);
  CloseAllResources();
  recording_render::ClearCalls();
  platform::Message message;
  while (platform::PeekMessage(&message, true)) {
  }
  // A destroyed window stays allocated for the life of the process; freed
  // here, the next input's leak check does not find the heap grown by them.
  platform::FreeDestroyedWindows();
  return 0;
}
