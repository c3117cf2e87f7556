#include "VyxCode/VyxInterface/InterfaceScripts.h"

#include <string>
#include <vector>

#include "Common/DataMgr/ResourcePaks.h"
#include "Common/DataMgr/TxtFile.h"
#include "VyxCode/ControlRegistry.h"
#include "VyxCode/GdiHelpers.h"
#include "VyxCode/PictureSurface.h"
#include "VyxCode/TableValues.h"
#include "VyxCode/VyxDialog.h"
#include "VyxCode/VyxInterface/PictureList.h"

namespace {

constexpr int kMaxStaticPictures = 9;
constexpr unsigned kBackgroundMinCells = 3;  // picture, x, y; the flag may be missing

}  // namespace

// The table of scripts/<name>.txt, read through the resource layer and
// closed again at once; no rows when the file is missing or empty.
TxtFile ReadInterfaceTable(const char* name) {
  const std::string path = std::string("scripts/") + name + ".txt";
  MemFile* file = OpenResource(path.c_str(), kResourceLooseFirst);
  TxtFile table(*file);
  CloseResource(path.c_str());
  return table;
}

int InterfaceColumn(const TxtFile& table, const char* name) {
  int column = kNoInterfaceColumn;
  return table.FindColumn(name, 0, column) ? column : kNoInterfaceColumn;
}

// The cell, empty when the column is missing or the row ends before it.
std::string InterfaceCell(const TxtFile& table, unsigned row, int column) {
  if (column < 0 || static_cast<unsigned>(column) >= table.CellCount(row)) return {};
  return table.Cell(row, static_cast<unsigned>(column));
}

namespace {

struct ControlColumns {
  int name, type, x, y, width, height, pushSound, focusSound;
  int bitmap[kMaxStaticPictures];  // "bitmap1" .. "bitmap9"
};

ControlColumns FindControlColumns(const TxtFile& table) {
  ControlColumns c{InterfaceColumn(table, "control_name"), InterfaceColumn(table, "type"),
                   InterfaceColumn(table, "x"),            InterfaceColumn(table, "y"),
                   InterfaceColumn(table, "width"),        InterfaceColumn(table, "height"),
                   InterfaceColumn(table, "push_sound"),   InterfaceColumn(table, "focus_sound"),
                   {}};
  for (int k = 0; k < kMaxStaticPictures; ++k)
    c.bitmap[k] = InterfaceColumn(table, ("bitmap" + std::to_string(k + 1)).c_str());
  return c;
}

// The cached size of the list's first picture; false when it is not cached.
bool FirstPictureSize(const std::vector<std::string>& pictures, int32_t& width, int32_t& height) {
  const PictureSurface* first = pictures.empty() ? nullptr : BitmapCache::Find(pictures.front());
  if (!first) return false;
  width = first->Width();
  height = first->Height();
  return true;
}

// Creates the control of one data row; false when the row creates nothing.
bool CreateRowControl(const TxtFile& table, unsigned row, const ControlColumns& c, const std::string& name) {
  const std::string type = InterfaceCell(table, row, c.type);
  const int32_t x = ScaleX(static_cast<float>(DecimalValue(InterfaceCell(table, row, c.x))));
  const int32_t y = ScaleY(static_cast<float>(DecimalValue(InterfaceCell(table, row, c.y))));
  std::vector<std::string> pictures;
  int32_t width = 0, height = 0;
  if (type == "button") {
    // The four state pictures from the columns that exist, empty cells included.
    for (int k = 0; k < 4; ++k)
      if (c.bitmap[k] != kNoInterfaceColumn) pictures.push_back(InterfaceCell(table, row, c.bitmap[k]));
    if (!FirstPictureSize(pictures, width, height)) return false;
    return CreateControl(name.c_str(), kControlPushButton, x, y, width, height, std::move(pictures));
  }
  if (type == "static") {
    // The pictures of the unbroken run of columns from "bitmap1".
    for (int k = 0; k < kMaxStaticPictures && c.bitmap[k] != kNoInterfaceColumn; ++k)
      pictures.push_back(InterfaceCell(table, row, c.bitmap[k]));
    if (!FirstPictureSize(pictures, width, height)) return false;
    return CreateControl(name.c_str(), kControlStatic, x, y, width, height, std::move(pictures));
  }
  if (type == "scroll") {
    // Sized by the script, not by its picture.
    if (c.width == kNoInterfaceColumn || c.height == kNoInterfaceColumn || c.bitmap[0] == kNoInterfaceColumn) return false;
    width = ScaleX(static_cast<float>(DecimalValue(InterfaceCell(table, row, c.width))));
    height = ScaleY(static_cast<float>(DecimalValue(InterfaceCell(table, row, c.height))));
    pictures.push_back(InterfaceCell(table, row, c.bitmap[0]));
    if (pictures.front().empty()) return false;
    return CreateControl(name.c_str(), kControlScrollBar, x, y, width, height, std::move(pictures));
  }
  return false;
}

}  // namespace

void ReadControlScript(VyxDialog* dialog, const char* name) {
  if (!dialog || !name) return;
  const TxtFile table = ReadInterfaceTable(name);
  if (table.RowCount() < 2) return;
  const ControlColumns c = FindControlColumns(table);
  if (c.name == kNoInterfaceColumn || c.type == kNoInterfaceColumn || c.x == kNoInterfaceColumn || c.y == kNoInterfaceColumn) return;
  for (unsigned row = 1; row < table.RowCount(); ++row) {
    // An empty name is a name like any other: the row makes its control
    // (registered under "") and takes its id.
    const std::string controlName = InterfaceCell(table, row, c.name);
    if (!CreateRowControl(table, row, c, controlName)) continue;
    VyxWindow* control = FindControl(controlName);
    const std::string push = InterfaceCell(table, row, c.pushSound), focus = InterfaceCell(table, row, c.focusSound);
    if (!push.empty()) control->SetPushSound(push.c_str());
    if (!focus.empty()) control->SetFocusSound(focus.c_str());
    dialog->AddChild(control);
  }
}

std::unique_ptr<PictureList> ReadBackgroundScript(const char* name) {
  auto list = std::make_unique<PictureList>();
  if (!name) return list;
  const TxtFile table = ReadInterfaceTable(name);
  for (unsigned row = 1; row < table.RowCount(); ++row) {
    if (table.CellCount(row) < kBackgroundMinCells) continue;
    std::string picture = InterfaceCell(table, row, 0);
    if (picture.empty()) continue;
    const float x = static_cast<float>(DecimalValue(InterfaceCell(table, row, 1)));
    const float y = static_cast<float>(DecimalValue(InterfaceCell(table, row, 2)));
    const uint8_t transparent = DecimalValue(InterfaceCell(table, row, 3)) != 0;
    list->Add({ScaleX(x), ScaleY(y), transparent, std::move(picture)});
  }
  return list;
}
