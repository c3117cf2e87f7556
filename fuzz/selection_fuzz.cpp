// The selection menu's script of any bytes, read as the interface manager
// reads it at start-up, then the first areas, the last and those beyond
// either end made current in turn, their buttons shown and a frame drawn, and
// their buttons asked for as the player profile asks for them.
#include <algorithm>

#include "Common/DataMgr/MemFile.h"
#include "Common/DataMgr/ResourcePaks.h"
#include "Common/DataMgr/TxtFile.h"
#include "VyxCode/ControlRegistry.h"
#include "VyxCode/TableValues.h"
#include "VyxCode/VyxInterface/InterfaceScripts.h"
#include "VyxCode/VyxInterface/SelectionMenu.h"
#include "core/window/MainWindow.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/InterfacePictures.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

constexpr const char* kScriptFile = "scripts/Interface/SelectionMenu.txt";
// Areas made current and drawn: the first ones, the last and the two beyond
// either end. Each pass shows and draws every button of the menu.
constexpr int32_t kAreasDrawn = 4;
// The most buttons a script may ask for to be read: a row's 99 and a few
// rows more. A few bytes a row ask for a row's 99, and each button is a
// control with a window that every pass over the menu visits, so the inputs
// the fuzzer keeps drifted to hundreds of buttons (half of them asked for
// more than a hundred) and an input's time went with its count; the rows
// beyond the first few take the same paths as those before them.
constexpr int64_t kMostButtons = 128;

// The buttons the script asks for, each row's count capped as the menu caps
// it; the table parsed from the input's bytes, which are the file's, rather
// than read from the file a second time.
int64_t AskedButtons(const uint8_t* data, size_t size) {
  MemFile file(data, static_cast<uint32_t>(size), kScriptFile);
  const TxtFile table(file);
  const int column = InterfaceColumn(table, "hot_area_num");
  int64_t total = 0;
  if (column == kNoInterfaceColumn) return total;
  for (unsigned r = 1; r < table.RowCount(); ++r)
    if (static_cast<unsigned>(column) < table.CellCount(r))
      total += std::clamp(DecimalValue(InterfaceCell(table, r, column)), 0, kMaxHotAreas);
  return total;
}

bool Drawn(int32_t area, int32_t areas) { return area < kAreasDrawn || area >= areas - 1; }

void Exercise(SelectionMenu& menu) {
  const int32_t areas = menu.AreaCount();
  if (areas < 0 || menu.CurrentArea() >= areas) __builtin_trap();
  menu.modal = 1;
  for (int32_t a = -1; a <= areas; ++a) {
    if (!Drawn(a, areas)) continue;
    menu.SetCurrentArea(static_cast<uint32_t>(a));
    menu.ShowChildren();
    menu.OnFrame(-1, 0, 0);
    const int32_t count = menu.CountChildrenInGroup(a);
    if (count < 0 || static_cast<uint32_t>(count) > menu.ChildCount()) __builtin_trap();
    for (int32_t n = 0; n <= count; ++n) {
      const bool exists = n < count;
      if (!exists && (menu.ChildYearInGroup(a, n) != 0 || menu.ChildMissionInGroup(a, n) != 0)) __builtin_trap();
    }
  }
  menu.HideChildren();
  menu.modal = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CachePictures();
  static platform::WindowHandle parent = [] {
    RegisterToolkitClasses();
    platform::RegisterWindowClass({"FuzzParent", 0, &platform::DefaultWindowProcedure});
    return platform::CreateWindow("FuzzParent", "", platform::kWindowVisible, 0, 0, 800, 600, nullptr);
  }();
  MainWindow = parent;
  fuzz::WriteFile(kScriptFile, data, size);
  if (AskedButtons(data, size) > kMostButtons) return 0;
  {
    SelectionMenu menu(nullptr, nullptr);
    if (!menu.Create(parent, 0, 0, 800, 600)) __builtin_trap();
    menu.Load(kSelectionScript);
    fuzz::Verdict(menu.AreaCount() > 0);
    Exercise(menu);
  }
  DestroyAllControls();
  platform::Message message;
  while (platform::PeekMessage(&message, true)) {
  }
  // A destroyed window stays allocated for the life of the process; freed
  // here, the next input's leak check does not find the heap grown by them.
  platform::FreeDestroyedWindows();
  CloseAllResources();
  recording_render::ClearCalls();
  return 0;
}
