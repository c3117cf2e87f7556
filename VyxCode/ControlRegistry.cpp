/*
 * Makes the toolkit's controls by kind and keeps them in one map from name to control, which owns
 * them. Creation checks the name, builds the control under a unique_ptr, hides and names it, and
 * only then passes ownership to the map; a refusal on the way frees what was built. Lookups lend
 * out plain pointers, and both ways of destroying take the entry out of the map before deleting
 * the control.
 */
#include "VyxCode/ControlRegistry.h"

#include <memory>

#include "VyxCode/PictureButton.h"
#include "VyxCode/PictureSurface.h"
#include "VyxCode/SMControl.h"
#include "VyxCode/VyxDialog.h"
#include "VyxCode/VyxEdit.h"
#include "VyxCode/VyxScrollBar.h"
#include "VyxCode/VyxStatic.h"
#include "core/window/MainWindow.h"

namespace {

// Never destroyed: the controls are deleted by DestroyAllControls while the
// window tree still exists, and nothing is left to free at exit.
ControlRegistry& Registry() {
  static auto* registry = new ControlRegistry;
  return *registry;
}

// The cached pictures of the names, in order; names not in the cache are left out.
VyxStatic::Pictures CachedPictures(const std::vector<std::string>& names) {
  VyxStatic::Pictures pictures;
  for (const std::string& name : names)
    if (PictureSurface* picture = BitmapCache::Find(name)) pictures.push_back(picture);
  return pictures;
}

// A picture control, registered whether or not its window can be made.
template <typename Control>
std::unique_ptr<VyxWindow> MakeStatic(int32_t x, int32_t y, int32_t width, int32_t height,
                                      VyxStatic::Pictures pictures) {
  std::unique_ptr<Control> control(new Control);
  // The result of Create is not looked at, which is how a control without a window still reaches
  // the registry.
  if (control) control->Create(MainWindow, x, y, width, height, std::move(pictures));
  return control;
}

std::unique_ptr<VyxWindow> MakeControl(ControlKind kind, int32_t x, int32_t y, int32_t width, int32_t height,
                                       const std::vector<std::string>& names) {
  switch (kind) {
    case kControlStatic:
      return MakeStatic<VyxStatic>(x, y, width, height, CachedPictures(names));
    case kControlPictureButton:
      return MakeStatic<PictureButton>(x, y, width, height, CachedPictures(names));
    case kControlPushButton: {
      if (names.size() != kButtonPictures) return nullptr;
      VyxStatic::Pictures pictures = CachedPictures(names);
      // Uncached names are dropped from the list, so this second count catches them: four names
      // with one missing give three pictures, and a shorter list would shift the later states.
      if (pictures.size() != kButtonPictures) return nullptr;
      return MakeStatic<PushButton>(x, y, width, height, std::move(pictures));
    }
    case kControlMissionButton: {
      std::unique_ptr<SMControl> button(new SMControl);
      // Unlike the picture controls, a failed Create refuses the button, and the unique_ptr
      // deletes it on return.
      if (!button || !button->Create(MainWindow, x, y, width, height)) return nullptr;
      return button;
    }
    case kControlScrollBar: {
      // Only the first name is used; its picture also gives the bar the thumb width.
      PictureSurface* thumb = names.empty() ? nullptr : BitmapCache::Find(names.front());
      if (!thumb) return nullptr;
      std::unique_ptr<VyxScrollBar> bar(new VyxScrollBar);
      if (!bar || !bar->Create(MainWindow, x, y, width, height, static_cast<float>(thumb->Width()), thumb))
        return nullptr;
      return bar;
    }
  }
  // Reached by a kind outside the enumeration, which a cast integer can hold.
  return nullptr;
}

}  // namespace

bool CreateControl(const char* name, ControlKind kind, int32_t x, int32_t y, int32_t width, int32_t height,
                   std::vector<std::string> pictureNames) {
  if (!name) return false;
  ControlRegistry& registry = Registry();
  // Must come before the control is made: emplace leaves an existing entry alone, so a released
  // duplicate would have no owner.
  if (registry.count(name)) return false;
  std::unique_ptr<VyxWindow> control = MakeControl(kind, x, y, width, height, pictureNames);
  if (!control) return false;
  control->Show(0);
  control->name = name;
  registry.emplace(name, control.release());
  return true;
}

// The pointer is lent, and is good only until DestroyControl or DestroyAllControls deletes the
// control.
VyxWindow* FindControl(const char* name) {
  if (!name) return nullptr;
  const ControlRegistry& registry = Registry();
  const auto found = registry.find(name);
  return found == registry.end() ? nullptr : found->second;
}

void DestroyControl(const char* name) {
  if (!name) return;
  ControlRegistry& registry = Registry();
  const auto found = registry.find(name);
  if (found == registry.end()) return;
  VyxWindow* control = found->second;
  // Erasing first means a lookup made during the destructor no longer finds the control. The name
  // is not read after this point, so it may be text that the control itself holds.
  registry.erase(found);
  delete control;
}

void DestroyAllControls() {
  // Emptied first, so that nothing finds a control while the others go.
  ControlRegistry controls;
  controls.swap(Registry());
  // A DestroyControl call from a destructor finds an empty registry, so nothing is deleted twice.
  for (auto& [name, control] : controls) delete control;
}

const ControlRegistry& RegisteredControls() { return Registry(); }

bool RegisterToolkitClasses() {
  bool all = VyxDialog::RegisterClass();
  // The call stands left of && so that it runs even after an earlier class has failed; with the
  // operands swapped, one failure would skip the rest.
  all = VyxScrollBar::RegisterClass() && all;
  all = VyxStatic::RegisterClass() && all;
  all = CVyxEdit::RegisterClass() && all;
  all = SMControl::RegisterClass() && all;
  return all;
}
