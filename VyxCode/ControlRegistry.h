// The control factory and the one program-wide control registry: every
// control of the scripts, the selection menu and the in-game frame is made by
// CreateControl and kept under a unique name, where screens find it again.
// The registry alone owns the controls (dialogs only point to them): take a
// control out of every dialog that lists it before DestroyControl deletes it.
// The interface manager calls RegisterToolkitClasses before the first control
// and DestroyAllControls in its destructor. Names compare byte by byte
// (case-sensitive, capitals first); failures are told only by the result,
// nothing is logged. Main thread only; nothing is locked.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class VyxWindow;

// The kind argument of CreateControl.
enum ControlKind : int32_t {
  kControlStatic = 0,         // VyxStatic
  kControlPushButton = 1,     // PushButton
  kControlMissionButton = 2,  // SMControl
  kControlPictureButton = 3,  // PictureButton
  kControlScrollBar = 4,      // VyxScrollBar
};

using ControlRegistry = std::map<std::string, VyxWindow*>;

// Creates a control of the kind as a child of MainWindow at x, y, width,
// height (screen pixels; the callers scale their layout values), hidden,
// named and registered under name; the pictures are BitmapCache names:
// - static and picture button: every cached name in order (perhaps none);
//   made even when its window cannot be;
// - push button: exactly four names, all cached (states 0 to 3); made even
//   when its window cannot be;
// - mission button: no pictures; not made without its window;
// - scroll bar: the first name is the thumb and must be cached; not made
//   without its window.
// False, creating nothing, for a null or registered name (the control there
// stays), another kind, pictures the kind refuses, or no memory.
bool CreateControl(const char* name, ControlKind kind, int32_t x, int32_t y, int32_t width, int32_t height,
                   std::vector<std::string> pictureNames);
// The control registered under exactly that name, or null.
VyxWindow* FindControl(const char* name);
inline VyxWindow* FindControl(const std::string& name) { return FindControl(name.c_str()); }
// Deletes the control (closing its window) and forgets the name; an unknown
// name does nothing.
void DestroyControl(const char* name);
// Deletes every control in name order and empties the registry.
void DestroyAllControls();
// The registry itself, to look through.
const ControlRegistry& RegisteredControls();

// Registers the window classes of the toolkit: VyxDialog, VyxScrollBar,
// VyxStatic (also the class of push and picture buttons), CVyxEdit and
// SMControl. True when all five are registered.
bool RegisterToolkitClasses();
