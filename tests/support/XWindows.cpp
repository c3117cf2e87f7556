/*
 * Lets tests find X windows by title and then read, click, focus, create and question them. Calls
 * to Xlib share one display connection for the whole process, while clicks and keys go through the
 * xdotool command. X errors are swallowed, so a window that has vanished shows up as a failed or
 * empty answer. Without a display the Xlib functions return zero, false or an empty picture, or do
 * nothing.
 */
#include "tests/support/XWindows.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <functional>

namespace test_support {
namespace {

// The game opens and closes its windows while a test walks the tree, so a
// window listed by one request can be gone by the next; that is a miss to
// look again for, not a reason for Xlib's default handler to end the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The error handler is global to the process, so setting it once here covers every later request.
Display* OpenDisplay() {
  Display* display = XOpenDisplay(nullptr);
  if (display) XSetErrorHandler(IgnoreXError);
  return display;
}

// One connection for the whole test program, opened at the first look: a
// test that looks every few milliseconds must not flood the server with
// connections (the game it watches connects to the same server).
class Connection {
 public:
  Connection() {
    // Initialised once, and a null result is kept as well: if the first look finds no server,
    // later ones do not try again.
    static Display* display = OpenDisplay();
    display_ = display;
    if (display_) XSync(display_, False);
  }
  Display* get() const { return display_; }

 private:
  Display* display_;
};

// An untitled window gives an empty string. The name is allocated by Xlib, so it is copied and
// then freed with XFree.
std::string TitleOf(Display* display, Window window) {
  char* name = nullptr;
  if (!XFetchName(display, window, &name) || !name) return {};
  std::string title = name;
  XFree(name);
  return title;
}

// Depth first, the window itself before its children. The title must match exactly, and IsViewable
// asks that the window and all its ancestors are mapped, so a hidden one is passed over.
Window Search(Display* display, Window from, const std::string& name) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, from, &attributes) && attributes.map_state == IsViewable &&
      TitleOf(display, from) == name)
    return from;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // Fails when the window vanished after its parent listed it; that branch then counts as not
  // found and the search goes on with the siblings.
  if (!XQueryTree(display, from, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = Search(display, children[i], name);
  if (children) XFree(children);
  return found;
}

}  // namespace

unsigned long FindXWindow(const std::string& name) {
  Connection x;
  return x.get() ? Search(x.get(), DefaultRootWindow(x.get()), name) : 0;
}

// Width and height are set only once the image is there, so a failure at any step returns the
// picture as default-made.
XPicture GrabXWindow(unsigned long window) {
  Connection x;
  XPicture picture;
  XWindowAttributes attributes;
  if (!x.get() || !XGetWindowAttributes(x.get(), window, &attributes)) return picture;
  XImage* image = XGetImage(x.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return picture;
  picture.width = attributes.width;
  picture.height = attributes.height;
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // Moves the channel down by the number of zero bits below its mask: with red_mask 0xFF0000
      // the shift is 16, and pixel 0x123456 gives 0x12. The result is thus 0x00RRGGBB whichever
      // order the server uses.
      auto channel = [&](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) mask >>= 1, ++shift;
        return static_cast<uint32_t>((p >> shift) & 0xFF);
      };
      picture.pixels[static_cast<size_t>(y) * picture.width + x] =
          channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
    }
  XDestroyImage(image);
  return picture;
}

// The position counts from the window's own corner. True means that xdotool exited with 0, not
// that the window has already acted on the click.
bool ClickXWindow(unsigned long window, int x, int y, int button) {
  const std::string command = "xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) +
                              " " + std::to_string(y) + " click " + std::to_string(button);
  return std::system(command.c_str()) == 0;
}

bool PressXKey(unsigned long window, const std::string& key) {
  const std::string command = "xdotool key --window " + std::to_string(window) + " " + key;
  return std::system(command.c_str()) == 0;
}

unsigned long MakeXWindow(const std::string& title, int x, int y, int width, int height) {
  Connection c;
  Display* display = c.get();
  if (!display) return 0;
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                                            static_cast<unsigned>(height), 0, BlackPixel(display, screen),
                                            WhitePixel(display, screen));
  XStoreName(display, window, title.c_str());
  XMapWindow(display, window);
  // Waits until the server has handled the requests, so the id is known to other clients on
  // return. The window may still not be viewable, as a window manager can delay the mapping.
  XSync(display, False);
  return window;
}

// True says that the request was sent. A refusal, such as for a window not yet viewable, is
// swallowed, so ask FocusedXWindow whether it took effect.
bool FocusXWindow(unsigned long window) {
  Connection c;
  if (!c.get()) return false;
  XSetInputFocus(c.get(), window, RevertToPointerRoot, CurrentTime);
  XSync(c.get(), False);
  return true;
}

// Besides a window this can be 0 for no focus, or 1 (PointerRoot) when the focus follows the
// pointer.
unsigned long FocusedXWindow() {
  Connection c;
  if (!c.get()) return 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(c.get(), &focus, &revert);
  return focus;
}

bool PointerInXWindow(unsigned long window, int* x, int* y) {
  Connection c;
  if (!c.get()) return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0;
  unsigned mask = 0;
  // True means only that the pointer is on the same screen as the window. The position counts from
  // the window's corner and can lie outside it, negative to the left or above.
  return XQueryPointer(c.get(), window, &root, &child, &rootX, &rootY, x, y, &mask);
}

void MakeMotifHintsKnown() {
  Connection c;
  if (!c.get()) return;
  // False makes the server create the atom if it is missing, which XWindowWantsFrame deliberately
  // does not do.
  XInternAtom(c.get(), "_MOTIF_WM_HINTS", False);
  XSync(c.get(), False);
}

bool XWindowWantsFrame(unsigned long window) {
  Connection c;
  Display* display = c.get();
  if (!display) return false;
  // True means look up only. If nobody has created the atom, no window can carry the hint, so the
  // usual frame applies.
  const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", True);
  if (hints == None) return true;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, hints, 0, 5, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success || !data)
    return true;
  // flags, functions, decorations, input mode, status; flag 2: the decorations are given.
  const long* words = reinterpret_cast<const long*>(data);
  // Xlib delivers 32-bit property items as longs, hence the pointer type. Flags 2 with decorations
  // 0 means no frame; flags 0 leaves the decorations unset, so the window counts as framed.
  const bool framed = count < 3 || (words[0] & 2) == 0 || words[2] != 0;
  XFree(data);
  return framed;
}

constexpr unsigned kQuickRepeatDelay = 20, kQuickRepeatInterval = 10;  // milliseconds

QuickXKeyRepeat::QuickXKeyRepeat() {
  // The temporary Connection may end here, since the display itself stays open for the whole
  // program.
  Display* display = Connection().get();
  if (!display) return;
  // The old rate is read before it is changed; if that fails, nothing is set, because it could not
  // be put back.
  saved_ = XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay_, &interval_);
  ok_ = saved_ && XkbSetAutoRepeatRate(display, XkbUseCoreKbd, kQuickRepeatDelay, kQuickRepeatInterval);
  XSync(display, False);
}

// The repeat rate belongs to the server and would outlast the test, so the saved one is put back
// even when setting the quick one failed.
QuickXKeyRepeat::~QuickXKeyRepeat() {
  Display* display = Connection().get();
  if (!display || !saved_) return;
  XkbSetAutoRepeatRate(display, XkbUseCoreKbd, delay_, interval_);
  XSync(display, False);
}

}  // namespace test_support
