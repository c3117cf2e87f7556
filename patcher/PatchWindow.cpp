/*
 * Turns dialog templates into live windows and runs them modally. RunDialog builds a DialogHost,
 * enters it in the Hosts map under its root window, sends the init message that ties the object to
 * that window, and then pumps messages until the host is marked ended. The dialog services find
 * the host through the map and only set its flags; the loop acts on them, drawing when dirty and
 * leaving when ended. Shift's state is shared by all dialogs, and there is no locking, so
 * everything must stay on the main thread.
 */
#include "patcher/PatchWindow.h"

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "patcher/Controls.h"
#include "patcher/DialogTemplates.h"
#include "patcher/PatchIcon.h"
#include "patcher/PatchTexts.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/surface_window.h"
#include "platform/virtual_keys.h"

namespace patcher {
namespace {

using platform::Message;

constexpr char kDialogClass[] = "PatchDialog";
// While messages keep coming, the dialog is drawn at least this often.
constexpr std::chrono::milliseconds kDrawInterval{16};

// One running dialog: its windows, its controls and its drawing.
struct DialogHost {
  const DialogTemplate* source = nullptr;
  WindowHandle root = nullptr;
  std::vector<std::unique_ptr<Control>> controls;
  std::unique_ptr<platform::Surface> pixels;
  std::unique_ptr<platform::DeviceContext> dc;
  platform::HFONT font = nullptr;
  std::unique_ptr<platform::SurfaceWindow> window;
  // True from the start, so the first pass of Loop draws the dialog without being asked.
  bool dirty = true;
  bool ended = false;
  int code = 0;

  ~DialogHost() {
    // The order matters: the surface window opened on root goes before root, and the context goes
    // before the font that is still selected into it. The Control objects are members, so they are
    // freed after this body, when the child windows that were given their addresses are gone.
    window.reset();
    if (root) platform::DestroyWindow(root);  // the controls' windows with it
    dc.reset();
    if (font) platform::DeleteObject(font);
  }
  bool Open(const DialogTemplate& t, std::string* error);
  void Draw();
  void Loop();
  void Handle(const Message& m);
};

// Whether Shift is down, as the dialogs' key messages tell (main thread).
bool gShiftHeld = false;

// Holds a dialog only from the end of Open until its loop is over. Lookups outside that span find
// null, which the services take as "not running".
std::map<WindowHandle, DialogHost*>& Hosts() {
  static std::map<WindowHandle, DialogHost*> hosts;
  return hosts;
}

DialogHost* HostOf(WindowHandle dialog) {
  auto found = Hosts().find(dialog);
  return found == Hosts().end() ? nullptr : found->second;
}

// What a dialog's window does with what its procedure leaves: closing comes
// to the procedure as the close message, which never destroys the window.
intptr_t DefaultDialogProcedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case platform::kMsgSysCommand:
      // The low four bits of a system command are reserved for the system's own use, so they are
      // masked off before comparing.
      if ((first & 0xFFF0) == platform::kCommandClose) platform::SendMessage(window, platform::kMsgClose, 0, 0);
      return 0;
    case platform::kMsgSysKeyDown:
      // Alt+F4 takes the same way as the close command: it becomes a system command, then the
      // close message, and the dialog's object decides what to do.
      if (first == platform::kVkF4 && (second & platform::kKeyAltHeld))
        platform::SendMessage(window, platform::kMsgSysCommand, platform::kCommandClose, 0);
      return 0;
    default:
      return 0;
  }
}

intptr_t DialogProcedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  const intptr_t answer = SharedWindowProcedure(window, message, first, second);
  // A non-zero answer means the object has dealt with the message; zero lets the dialog default
  // look at it too.
  if (answer || message == platform::kMsgCreate) return answer;
  return DefaultDialogProcedure(window, message, first, second);
}

bool RegisterDialogClasses() {
  if (!RegisterControlClass()) return false;
  // Every RunDialog comes through here, but the class needs registering only once.
  if (platform::IsWindowClassRegistered(kDialogClass)) return true;
  return platform::RegisterWindowClass({kDialogClass, 0, DialogProcedure});
}

// On failure the reason is left in error and whatever was already made stays in the members, for
// the destructor to release.
bool DialogHost::Open(const DialogTemplate& t, std::string* error) {
  source = &t;
  if (!RegisterDialogClasses()) return *error = "the dialog classes cannot be registered", false;
  const int width = DialogUnitsToPixelsX(t.width), height = DialogUnitsToPixelsY(t.height);
  root = platform::CreateWindow(kDialogClass, t.caption, platform::kWindowPopup, 0, 0, width, height, nullptr);
  if (!root) return *error = platform::WindowError(), false;
  for (const ControlTemplate& c : t.controls) {
    std::unique_ptr<Control> control = MakeControl(c);
    const platform::RECT r = DialogRectToPixels(c.x, c.y, c.width, c.height);
    // Labels and frames let the pointer through to what lies inside them.
    const bool label = c.kind == ControlKind::kStatic || c.kind == ControlKind::kGroupBox;
    const uint32_t style = platform::kWindowChild | platform::kWindowVisible | (label ? platform::kWindowDisabled : 0);
    // The window gets the control's bare address while the host keeps ownership. Moving the
    // unique_ptr into the vector afterwards does not move the Control itself, so the address stays
    // valid.
    if (!platform::CreateWindow(kControlClass, c.text, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                root, reinterpret_cast<intptr_t>(control.get())))
      return *error = platform::WindowError(), false;
    controls.push_back(std::move(control));
  }
  pixels = platform::Surface::Create(width, height);
  dc = std::make_unique<platform::DeviceContext>(*pixels);
  // A negative height asks for that character height in pixels, without the internal leading a
  // positive one would include.
  font = platform::CreateFont(-kDialogFontPixels, 0, 0, 0, platform::FW_NORMAL, 0, 0, 0, platform::RUSSIAN_CHARSET, 0,
                              0, 0, 0, kDialogFontFace);
  platform::SelectObject(dc.get(), font);
  window = platform::SurfaceWindow::Open(t.caption, width, height, root, error);
  if (!window) return false;
  window->SetIcon(*DrawPatchIcon());
  platform::ShowWindow(root);
  return true;
}

void DialogHost::Draw() {
  // Cleared before painting, so a change reported during the painting leads to another draw
  // instead of being lost.
  dirty = false;
  PaintDialog(dc.get(), root, pixels->Bounds());
  window->Present(*pixels);
}

void DialogHost::Handle(const Message& m) {
  if (IsDialogMessage(root, m)) return;
  platform::TranslateMessage(m);
  platform::DispatchMessage(m);
}

void DialogHost::Loop() {
  using Clock = std::chrono::steady_clock;
  while (!ended) {
    if (dirty) Draw();
    Message m;
    bool quit = !platform::GetMessage(&m);
    if (!quit) {
      Handle(m);
      // Take what else is waiting before drawing, but draw now and then.
      const auto start = Clock::now();
      // A burst of messages costs one draw, but a steady stream cannot hold drawing back for long:
      // after 16 ms the inner loop gives way. Checking ended first leaves later messages in the
      // queue once the dialog is over.
      while (!ended && Clock::now() - start < kDrawInterval && platform::PeekMessage(&m, true)) {
        if (m.message == platform::kMsgQuit) {
          quit = true;
          break;
        }
        Handle(m);
      }
    }
    if (quit) {
      // The quit message ends the dialog and stays for the loop outside.
      platform::PostQuitMessage(static_cast<int>(m.first));
      ended = true;
    }
  }
}

// The tab stops of a dialog in template order.
std::vector<WindowHandle> TabStops(WindowHandle dialog) {
  std::vector<WindowHandle> stops;
  for (WindowHandle child = platform::GetFirstChild(dialog); child; child = platform::GetNextSibling(child)) {
    Control* control = ControlOf(child);
    // Disabled and hidden controls are left out at the time of the call, so the list is built anew
    // for each Tab press rather than kept.
    if (control && control->TabStop() && platform::IsWindowEnabled(child) && platform::IsWindowVisible(child))
      stops.push_back(child);
  }
  return stops;
}

void MoveFocus(WindowHandle dialog, bool backwards) {
  const std::vector<WindowHandle> stops = TabStops(dialog);
  if (stops.empty()) return;
  const WindowHandle focus = platform::GetFocus();
  // The value stops.size() stands for "the focus is on none of the stops"; then Tab goes to the
  // first stop and Shift+Tab to the last.
  size_t at = stops.size();
  for (size_t i = 0; i < stops.size(); ++i)
    if (stops[i] == focus) at = i;
  // Both directions wrap around. With three stops and the focus on stop 0, going back gives (0 + 3
  // - 1) % 3 = 2; adding the size first keeps the unsigned value from dropping below zero. From
  // stop 2, going forward gives (2 + 1) % 3 = 0.
  size_t next = 0;
  if (at == stops.size()) next = backwards ? stops.size() - 1 : 0;
  else next = backwards ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
  platform::SetFocus(stops[next]);
}

}  // namespace

// ---- PatchWindow ----

intptr_t SharedWindowProcedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  // Stored before the lookup below, so the object already receives the very message that brought
  // its address. A dialog's root window is created without a parameter and has no object until the
  // init message.
  if ((message == platform::kMsgCreate && second) || message == kMsgInitDialog)
    platform::SetWindowUserData(window, second);
  auto* object = reinterpret_cast<PatchWindow*>(platform::GetWindowUserData(window));
  if (!object) return platform::DefaultWindowProcedure(window, message, first, second);
  return object->WndProc(window, message, first, second);
}

intptr_t PatchWindow::WndProc(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == platform::kMsgDestroy) {
    platform::PostQuitMessage(0);
    return 0;
  }
  // While the window is still being created window_ is null, so the handle that came with the
  // message is used.
  return platform::DefaultWindowProcedure(window_ ? window_ : window, message, first, second);
}

void PatchWindow::Close() {
  if (platform::SendMessage(window_, platform::kMsgClose, 0, 0) != 0) window_ = parent_ = nullptr;
}

bool PatchWindow::RegisterClass(const char* className, uint32_t classStyle) {
  return platform::RegisterWindowClass({className, classStyle, SharedWindowProcedure});
}

bool PatchWindow::Create(const char* className, const char* title, uint32_t style, int x, int y, int width,
                         int height) {
  // The create message reaches WndProc during this call, before window_ is set below; an override
  // that needs the handle then must take it from its parameter.
  WindowHandle made = platform::CreateWindow(className, title, style, x, y, width, height, nullptr,
                                             reinterpret_cast<intptr_t>(this));
  if (!made) return false;
  window_ = made;
  return true;
}

int PatchWindow::RunDialog(int templateId, WindowHandle owner) {
  const DialogTemplate* t = FindDialogTemplate(templateId);
  if (!t) return -1;
  const WindowHandle focusBefore = platform::GetFocus();
  auto host = std::make_unique<DialogHost>();
  std::string error;
  if (!host->Open(*t, &error)) {
    const std::string text = std::string(kNoWindowText) + "\n" + error;
    ShowBox(kErrorCaption, text.c_str(), platform::BoxIcon::Error);
    return -1;
  }
  const WindowHandle dialog = host->root;
  Hosts()[dialog] = host.get();
  parent_ = owner;
  // EnableWindow tells whether the window was disabled before. Only an owner that this call
  // disabled is enabled again at the end, so one disabled by someone else stays so.
  const bool disabledOwner = owner && !platform::EnableWindow(owner, false);
  const std::vector<WindowHandle> stops = TabStops(dialog);
  // The first tab stop is offered as the default focus; a zero answer from the object declines it
  // and leaves the focus as the object set it.
  if (platform::SendMessage(dialog, kMsgInitDialog, reinterpret_cast<uintptr_t>(stops.empty() ? nullptr : stops[0]),
                            reinterpret_cast<intptr_t>(this)) &&
      !stops.empty())
    platform::SetFocus(stops[0]);
  // The object may end the dialog while handling the init message; then it is never shown and its
  // code is returned directly.
  if (!host->ended) {
    host->window->Show();
    host->Loop();
  }
  // Read before the host is freed. The map entry goes next, so messages sent while the windows are
  // being destroyed cannot reach a host that is half gone.
  const int code = host->code;
  Hosts().erase(dialog);
  host.reset();
  // The handle is dead by now; clearing it keeps the object from using it and lets it run another
  // dialog.
  if (window_ == dialog) window_ = nullptr;
  if (disabledOwner) platform::EnableWindow(owner, true);
  if (platform::IsWindow(focusBefore)) platform::SetFocus(focusBefore);
  return code;
}

// ---- Dialog services ----

bool EndDialog(WindowHandle dialog, int code) {
  DialogHost* host = HostOf(dialog);
  if (!host) return false;
  // Only marks the end: the windows live until RunDialog frees the host, so a handler may still
  // read its controls after this call.
  host->ended = true;
  host->code = code;
  return true;
}

WindowHandle GetDlgItem(WindowHandle dialog, int id) {
  for (WindowHandle child = platform::GetFirstChild(dialog); child; child = platform::GetNextSibling(child))
    if (Control* control = ControlOf(child); control && control->Id() == id) return child;
  return nullptr;
}

void SetWindowText(WindowHandle control, const char* text) {
  platform::SendMessage(control, kMsgSetText, 0, reinterpret_cast<intptr_t>(text));
}

std::string ControlText(WindowHandle control) {
  Control* c = ControlOf(control);
  return c ? c->Text() : std::string();
}

int ControlId(WindowHandle control) {
  Control* c = ControlOf(control);
  return c ? c->Id() : kNoId;
}

bool IsDialogRunning(WindowHandle dialog) {
  DialogHost* host = HostOf(dialog);
  return host && !host->ended;
}

void InvalidateDialog(WindowHandle root) {
  // Only sets the flag, so several changes handled in one batch share a single draw.
  if (DialogHost* host = HostOf(root)) host->dirty = true;
}

bool IsDialogMessage(WindowHandle dialog, const Message& m) {
  // Messages without a window, and those for other top-level windows, are not this dialog's keys.
  if (!m.window || platform::GetRootWindow(m.window) != dialog) return false;
  const bool down = m.message == platform::kMsgKeyDown || m.message == platform::kMsgSysKeyDown;
  const bool up = m.message == platform::kMsgKeyUp || m.message == platform::kMsgSysKeyUp;
  if ((down || up) && m.first == platform::kVkShift) {
    // The state is noted for Tab, but the key is not used up, so the focused control still
    // receives it.
    gShiftHeld = down;
    return false;
  }
  // Alt combinations are left to normal dispatch; otherwise Alt+F4 would not reach the dialog's
  // default procedure.
  if (!down || (m.second & platform::kKeyAltHeld)) return false;
  switch (m.first) {
    case platform::kVkEscape:
      platform::SendMessage(dialog, kMsgCommand, CommandOf(kIdCancel, kButtonClicked), 0);
      return true;
    case platform::kVkReturn: {
      const WindowHandle focus = platform::GetFocus();
      Control* focused = ControlOf(focus);
      // With the focus on a button, Enter presses that button; with it elsewhere, such as in a
      // list, the command carries kIdOk and a null control.
      const bool button = focused && focused->Kind() == ControlKind::kButton && platform::GetParent(focus) == dialog;
      platform::SendMessage(dialog, kMsgCommand, CommandOf(button ? focused->Id() : kIdOk, kButtonClicked),
                            reinterpret_cast<intptr_t>(button ? focus : nullptr));
      return true;
    }
    case platform::kVkTab:
      MoveFocus(dialog, gShiftHeld);
      return true;
    default:
      return false;
  }
}

void ShowBox(const char* caption, const char* text, platform::BoxIcon icon) {
  const platform::BoxButton ok{kIdOk, kOkText, true, true};
  platform::ShowMessageBox(caption, text, icon, &ok, 1, kIdOk);
}

}  // namespace patcher
