// render.so: the exports of the render component. Every entry point of the
// link table's name list is defined here with C linkage; the list's own
// declarations below make the compiler check each signature, and the table
// at the end makes the linker insist on every definition. Entry points that
// no caller of the game uses say once in the log that they are not
// implemented and return a failure value.
#include <SDL.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "core/components/CoreLinkTable.h"
#include "platform/window.h"
#include "render/DeferredLists.h"
#include "render/GlDevice.h"
#include "render/RenderLog.h"
#include "render/RenderState.h"
#include "render/RenderStatistics.h"
#include "render/ScreenSetting.h"
#include "render/Screenshot.h"
#include "render/Surfaces.h"
#include "render/TextureStore.h"
#include "render/ViewMath.h"

// C linkage keeps the names unmangled, and the default visibility exports them even if the build
// hides symbols.
#define RENDER_EXPORT extern "C" __attribute__((visibility("default")))

// Functions with C linkage cannot be overloaded, so a definition below whose parameters differ
// from the list's fails to compile.
#define RENDER_DECLARE(slot, name, result, params) RENDER_EXPORT result name params;
OSTREL_ENTRY_POINTS(RENDER_DECLARE)
#undef RENDER_DECLARE
RENDER_EXPORT void dll_connect(CoreLinkTable* table);
RENDER_EXPORT void dll_disconnect();
RENDER_EXPORT void render_statistics(RenderStatistics* out);
RENDER_EXPORT void render_show_flipped();

namespace render {
namespace {

// The names stand in the order of the list; a name's index here is its bit in
// Component::toldNotImplemented.
const char* const kNames[kEntryPointCount] = {
#define RENDER_NAME(slot, name, result, params) #name,
    OSTREL_ENTRY_POINTS(RENDER_NAME)
#undef RENDER_NAME
};

// All the state behind the exports, held in one object so that dll_disconnect can drop it at once.
// The entry points reach it through C().
struct Component {
  CoreLinkTable* table = nullptr;
  RenderState state;
  TextureStore textures;
  DeferredLists deferred;
  SurfaceSet surfaces{kDefaultWindowWidth, kDefaultWindowHeight};
  GlDevice device;
  // The mode in force. These change only after the surfaces have accepted the new size, so that
  // the two agree.
  int32_t width = kDefaultWindowWidth, height = kDefaultWindowHeight;
  bool fullScreen = false;
  // Kept as a name and not as a pointer: each draw looks it up again, so a texture killed or
  // reloaded in between leaves no stale pointer here.
  std::string texture;  // gfxSetAsCurrent's, for the screen vertices
  std::unique_ptr<platform::Surface> composed;
  std::bitset<kEntryPointCount> toldNotImplemented;

  // Members are destroyed in reverse order of declaration, so the device goes before the surfaces
  // and the textures. Both are detached from it first, while it still exists.
  ~Component() {
    textures.SetUploader(nullptr);
    surfaces.SetFrameSource(nullptr);
    device.Close();
  }
};

std::unique_ptr<Component> the;

// Makes the component on first use, so the result is never null and an entry point may be called
// before dll_connect; the table is then still null and has to be tested. A call after
// dll_disconnect starts a new component with default state.
Component& C() {
  if (!the) the = std::make_unique<Component>();
  return *the;
}

// Reads the pointer directly and not through C(). While dll_disconnect destroys the component the
// pointer is already null, and C() would make a second component just to log a line; such a line
// is dropped instead. Passing the line as an argument of "%s" keeps percent signs in it from being
// read as conversions.
void LogThroughTable(const char* line) {
  if (the && the->table && the->table->LogPrintf) the->table->LogPrintf("%s", line);
}

// Says once per entry point (called with its own name) that it does nothing.
void NotImplemented(const char* name) {
  Component& c = C();
  const auto at =
      std::find_if(std::begin(kNames), std::end(kNames), [&](const char* n) { return std::string_view(n) == name; });
  // A name that is not in the list gives kEntryPointCount, one past the last bit. The test below
  // then skips the bitset, and the message is logged at every call.
  const size_t slot = static_cast<size_t>(at - std::begin(kNames));
  if (slot < c.toldNotImplemented.size()) {
    if (c.toldNotImplemented[slot]) return;
    c.toldNotImplemented[slot] = true;
  }
  Log("render: %s is not implemented\n", name);
}

// Null while there is no table or the table has no main window yet; gfxInit reports that as a
// failure.
SDL_Window* MainWindow() {
  Component& c = C();
  if (!c.table || !c.table->mainWindow) return nullptr;
  return static_cast<SDL_Window*>(platform::NativeWindowOf(static_cast<platform::WindowHandle>(c.table->mainWindow)));
}

// Gives the main window the mode: over the whole screen, or a window of the
// mode's size where it stands.
void SizeMainWindow() {
  Component& c = C();
  if (!c.table || !c.table->mainWindow) return;
  auto window = static_cast<platform::WindowHandle>(c.table->mainWindow);
  // Called for a window too, so that a window that covered the screen leaves that state before its
  // position is read below.
  platform::SetFullScreen(window, c.fullScreen);
  if (c.fullScreen) return;
  platform::WindowRect rect;
  // The position is read only to be handed back to MoveWindow, which changes the size alone.
  if (!platform::GetWindowRect(window, &rect)) return;
  platform::MoveWindow(window, rect.left, rect.top, c.width, c.height);
}

// The component's own setting and the screen the main window stands on
// give the mode the game will ask for.
void ChooseMode() {
  Component& c = C();
  if (!c.table || !c.table->mainWindow) return;
  platform::WindowRect screen;
  // When the screen cannot be measured, the choice is made with a size of 0 x 0 instead of
  // leftover values.
  if (!platform::GetScreenRect(static_cast<platform::WindowHandle>(c.table->mainWindow), &screen)) screen = {};
  const ScreenMode mode = ChooseScreenMode(kScreenSettingFile, screen.right - screen.left, screen.bottom - screen.top);
  // If the surfaces refuse the size, the earlier mode stays whole: width, height and fullScreen
  // are all left as they were.
  if (!c.surfaces.Resize(mode.width, mode.height)) return;
  c.width = mode.width;
  c.height = mode.height;
  c.fullScreen = mode.fullScreen;
}

// The colour depth is only checked, not stored: 0, 16, 24 and 32 are accepted and all lead to the
// same mode.
bool ValidMode(int32_t width, int32_t height, int32_t bpp) {
  return DrawableSize(width, height) && (bpp == 0 || bpp == 16 || bpp == 24 || bpp == 32);
}

// The world matrix is left out, so the mouse ray and the visibility test work in world
// coordinates. The product is computed anew at each call and follows the matrices set last.
Matrix4 ViewProjection() { return Multiply(C().state.view, C().state.projection); }

// Each entry point passes its own name as caller. A list without indices passes a null i and a
// count of 0.
void AddDeferred(const char* caller, VertexKind kind, Topology topology, const void* v, int32_t count,
                 const uint16_t* i, int32_t indices, uint32_t flags) {
  C().deferred.Add(caller, kind, topology, v, count, i, indices, flags);
}

}  // namespace
}  // namespace render

using namespace render;

// ---- Connection ----

RENDER_EXPORT void dll_connect(CoreLinkTable* table) {
  // The table has to be stored before the first Log, because LogThroughTable drops lines while
  // there is none, and before ChooseMode, which needs its main window.
  C().table = table;
  SetLogSink(LogThroughTable);
  Log("render: OpenGL render component connected\n");
  // Choosing the mode here lets gfxGetResolution report it before gfxInit has opened the device.
  ChooseMode();
}

RENDER_EXPORT void dll_disconnect() {
  // Tests the pointer directly, as C() would make a component only to destroy it.
  if (!the) return;
  // Logged before the reset, while the table can still be reached.
  Log("render: disconnected\n");
  the.reset();
  SetLogSink(nullptr);
}

// What the device drew, for the benchmarks; not an entry point of the table.
RENDER_EXPORT void render_statistics(RenderStatistics* out) {
  // The figures outlast gfxClose and a new gfxInit, but not dll_disconnect, which destroys the
  // device object with the component.
  if (out) *out = C().device.Statistics();
}

RENDER_EXPORT void render_show_flipped() { C().device.ShowFlipped(); }

// ---- Set-up ----

RENDER_EXPORT int32_t gfxInit() {
  Component& c = C();
  // A repeated call succeeds without touching the window, the device or the overlay.
  if (c.device.IsOpen()) return 1;
  SDL_Window* window = MainWindow();
  if (!window) {
    Log("gfxInit: no main window to draw in\n");
    return 0;
  }
  // The window gets its size before the context is made on it, so that the device opens on a
  // window already in the chosen mode.
  SizeMainWindow();
  std::string error;
  if (!c.device.Open(window, c.width, c.height, error)) {
    Log("gfxInit: %s\n", error.c_str());
    return 0;
  }
  // The textures and surfaces learn of the device only once it is open; after a failed Open
  // neither holds a pointer to it.
  c.textures.SetUploader(&c.device);
  c.surfaces.SetFrameSource(&c.device);
  c.surfaces.ClearOverlay();
  Log("render: %dx%d, %s\n", c.width, c.height, c.fullScreen ? "the whole screen" : "a window");
  return 1;
}

// Detaches the textures and surfaces before the device closes, in the same order as the
// destructor. The component itself stays, with its state, mode and deferred lists, so gfxInit can
// open the device again.
RENDER_EXPORT void gfxClose() {
  Component& c = C();
  c.textures.SetUploader(nullptr);
  c.surfaces.SetFrameSource(nullptr);
  c.device.Close();
}

RENDER_EXPORT int32_t gfxSetVideoMode(int32_t width, int32_t height, int32_t bpp) {
  Component& c = C();
  if (!ValidMode(width, height, bpp)) {
    Log("gfxSetVideoMode: mode %dx%dx%d refused\n", width, height, bpp);
    return 0;
  }
  // The surfaces come first because they can refuse, which happens while the active surface is in
  // use. At this point nothing else has changed, so the old mode goes on.
  if (!c.surfaces.Resize(width, height)) {
    Log("gfxSetVideoMode: the active surface is in use\n");
    return 0;
  }
  c.width = width;
  c.height = height;
  c.fullScreen = false;  // a mode of the caller's is a window of that size
  // Without an open device the mode is only remembered; gfxInit sizes the window and makes the
  // frame from it later.
  if (!c.device.IsOpen()) return 1;
  SizeMainWindow();
  std::string error;
  // A device that cannot take the new size is closed, and drawing needs a new gfxInit. The width
  // and height keep the new values, so that gfxInit will try this size.
  if (!c.device.Resize(width, height, error)) {
    Log("gfxSetVideoMode: %s\n", error.c_str());
    gfxClose();
    return 0;
  }
  return 1;
}

RENDER_EXPORT void gfxGetResolution(int32_t* width, int32_t* height) {
  if (width) *width = C().width;
  if (height) *height = C().height;
}

// This and the setters after it only record a value. The state is handed to the device with each
// draw call, so a change applies to later draws and costs nothing here.
RENDER_EXPORT void gfxShadeMode(int32_t mode) { C().state.shade = mode; }
RENDER_EXPORT void gfxCullMode(int32_t mode) { C().state.cull = mode; }
RENDER_EXPORT void gfxZBufferEnable(int32_t on) { C().state.depthTest = on != 0; }
RENDER_EXPORT void gfxZWriteEnable(int32_t on) { C().state.depthWrite = on != 0; }
RENDER_EXPORT void gfxTexFilter(int32_t mode) { C().state.filter = mode; }
RENDER_EXPORT void gfxTrancparency(int32_t on) { C().state.keyTransparent = on != 0; }
RENDER_EXPORT void gfxEnableAlphaBlend(int32_t on) { C().state.blend = on != 0; }
RENDER_EXPORT void gfxAlphaBlend(int32_t source, int32_t destination) {
  C().state.blendSource = source;
  C().state.blendDestination = destination;
}
RENDER_EXPORT void gfxEnableFog(int32_t on) { C().state.fog = on != 0; }
// The mask drops the top byte: 0xFF112233 is kept as 0x112233.
RENDER_EXPORT void gfxSetFogColor(uint32_t rgb) { C().state.fogColor = rgb & 0xFFFFFFu; }
RENDER_EXPORT void gfxSetAmbient(uint32_t rgb) { C().state.ambient = rgb & 0xFFFFFFu; }

// Sets the fog's range (flag not 0: distance from the eye, else depth along
// the view); gfxEnableFog switches it on and off.
RENDER_EXPORT void gfxStartLinearVertexFog(float start, float end, int32_t flag) {
  RenderState& s = C().state;
  s.fogStart = start;
  s.fogEnd = end;
  s.fogRange = flag != 0;
}

RENDER_EXPORT int32_t gfxCreateLight(const Vec3* position, const Vec3* direction, float r, float g, float b) {
  (void)position;  // a directional light has no place
  const float length = direction ? Vec3Length(*direction) : 0.0f;
  // Written as a negated comparison so that a NaN length is refused along with 0; isfinite catches
  // an infinite one. A null direction arrives here as length 0.
  if (!(length > 0.0f) || !std::isfinite(length)) {
    Log("gfxCreateLight: a light without a direction refused\n");
    return 0;
  }
  RenderState& s = C().state;
  // Scales the direction to length 1: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
  s.lightDirection = Vec3(direction->x / length, direction->y / length, direction->z / length);
  s.lightColor[0] = r, s.lightColor[1] = g, s.lightColor[2] = b;
  // The state has room for one light, so another call replaces this one. A refused call returns
  // earlier and leaves the previous light as it was.
  s.lightOn = true;
  return 1;
}

// The x87 precision control has no counterpart on x86-64: floats are computed
// in single precision by SSE already, so there is nothing to set or restore.
RENDER_EXPORT void gfxSetSingleFPUPrecision() {}
RENDER_EXPORT void gfxRestoreFPUPrecision() {}

// The component plays no sound; the game's own sound system does. There is
// nothing to close.
RENDER_EXPORT void sndClose() {}

// ---- Matrices and material ----

RENDER_EXPORT void gfxSetWorldMatrix(const Matrix4* m) {
  if (m) C().state.world = *m;
}
RENDER_EXPORT void gfxSetViewMatrix(const Matrix4* m) {
  // A null matrix keeps the one set before, here as for the world, the projection and the
  // material.
  if (m) C().state.view = *m;
}
RENDER_EXPORT void gfxSetProjectionMatrix(const Matrix4* m) {
  if (m) C().state.projection = *m;
}
RENDER_EXPORT void gfxSetMaterial(const MaterialRecord* material) {
  if (material) C().state.material = *material;
}

// ---- Textures ----

RENDER_EXPORT int32_t gfxLoadTexture(const void* image, uint32_t size, const char* name) {
  return C().textures.Load(image, size, name);
}
RENDER_EXPORT int32_t gfxLoadMipMap(const char* name, const void* full, uint32_t fullSize, const void* image128,
                                    uint32_t size128, const void* image64, uint32_t size64) {
  return C().textures.LoadMipMap(name, full, fullSize, image128, size128, image64, size64);
}
RENDER_EXPORT int32_t gfxGetTextureBPP(const char* name) { return C().textures.Format(name); }
RENDER_EXPORT int32_t gfxWriteTexture(const char* name, const uint8_t* image, Rect32 rect, int32_t rowLength) {
  return C().textures.Write(name, image, rect, rowLength);
}
RENDER_EXPORT int32_t gfxWriteTextureRGB(const char* name, const uint16_t* image, int32_t width, int32_t height) {
  return C().textures.WriteRgb(name, image, width, height);
}
RENDER_EXPORT int32_t gfxSetAsCurrent(const char* name) {
  Component& c = C();
  // The name is kept even when no such texture is found and 0 is returned; the next draw looks it
  // up again. A null name is stored as an empty string, since a std::string cannot be built from
  // null.
  c.texture = name ? name : "";
  return c.textures.Find(name) ? 1 : 0;
}
RENDER_EXPORT void gfxKillAllTextures() { C().textures.KillAll(); }
RENDER_EXPORT void gfxKillTexture(const char* name) { C().textures.Kill(name); }
RENDER_EXPORT void gfxUnloadTexture(const char* name) { C().textures.Unload(name); }
RENDER_EXPORT void gfxUnloadAllTextures() { C().textures.UnloadAll(); }
RENDER_EXPORT int32_t gfxReloadTexture(const char* name) { return C().textures.Reload(name); }
RENDER_EXPORT void gfxReloadAllTextures() { C().textures.ReloadAll(); }

// ---- Frame ----

RENDER_EXPORT void gfxClearBuffer(int32_t value) {
  Component& c = C();
  // Clears both layers: the 3D frame to the colour, without its top byte, and the overlay that is
  // laid over it. Without the second step the old overlay would show over the cleared frame.
  c.device.Clear(static_cast<uint32_t>(value) & 0xFFFFFFu);
  c.surfaces.ClearOverlay();
}

// The kept frame buffer takes drawing at any time: a frame needs no opening.
RENDER_EXPORT void gfxBegin() {}
RENDER_EXPORT void gfxEnd() { C().device.Flush(); }

RENDER_EXPORT int32_t gfxFlip() {
  Component& c = C();
  if (!c.device.IsOpen()) return 0;
  // Success means that the flip was accepted. The frame may reach the window later, at the next
  // draw, read or flip, or through render_show_flipped.
  c.device.Present(c.surfaces);
  return 1;
}

RENDER_EXPORT RenderSurface* gfxGetActiveSurf() { return C().surfaces.Active(); }
RENDER_EXPORT RenderSurface* gfxMakeSurf(int32_t width, int32_t height) { return C().surfaces.Make(width, height); }

RENDER_EXPORT int32_t gfxScreenShot(const char* file) {
  Component& c = C();
  // The surface is a member, so it lives on from one shot to the next. It may be null after this
  // call, which the test below covers before it is dereferenced.
  c.surfaces.Compose(c.composed);
  std::string error;
  if (c.composed && WriteBmp(*c.composed, file, error)) return 1;
  // A null file name is replaced here because printing null with %s is undefined.
  Log("gfxScreenShot: %s not written: %s\n", file ? file : "(null)", error.c_str());
  return 0;
}

// ---- Screen vertices ----

RENDER_EXPORT void gfxTriangleFan(const ScreenVertex* v, int32_t count) {
  Component& c = C();
  // The current texture is looked up by name at this moment, so the draw uses what the store now
  // holds under it.
  c.device.DrawScreen(Topology::Fan, v, count, c.state, c.textures.Use(c.texture.c_str()));
}
RENDER_EXPORT void gfxRectangleList(const ScreenVertex* v, int32_t count) {
  Component& c = C();
  c.device.DrawScreen(Topology::Rectangles, v, count, c.state, c.textures.Use(c.texture.c_str()));
}

// ---- Deferred lists ----

RENDER_EXPORT void gfxfakeSetWorldMatrix(const Matrix4* m) { C().deferred.SetWorld(m); }
// The deferred lists keep their own world matrix, material and texture name. Setting them here
// leaves the state of the immediate draws alone, and gfxSetMaterial or gfxSetAsCurrent does not
// change them.
RENDER_EXPORT void gfxfakeSetMaterial(const MaterialRecord* material) { C().deferred.SetMaterial(material); }
RENDER_EXPORT void gfxfakeSetAsCurrent(const char* name) { C().deferred.SetTexture(name); }
RENDER_EXPORT void gfxfakeTriangleListD3D(const ModelVertex* v, int32_t count, uint32_t flags) {
  AddDeferred("gfxfakeTriangleListD3D", VertexKind::Model, Topology::Triangles, v, count, nullptr, 0, flags);
}
RENDER_EXPORT void gfxfakeITriangleListD3D(const ModelVertex* v, const uint16_t* i, int32_t vertices, int32_t indices,
                                           uint32_t flags) {
  // A null i tells AddDeferred that the list has no indices, so without this test the vertices
  // would be taken for a plain triangle list.
  if (!i) {
    Log("gfxfakeITriangleListD3D: list without indices refused\n");
    return;
  }
  AddDeferred("gfxfakeITriangleListD3D", VertexKind::Model, Topology::Triangles, v, vertices, i, indices, flags);
}
RENDER_EXPORT void gfxfakeTriangleFanD3DL(const LitVertex* v, int32_t count, uint32_t flags) {
  AddDeferred("gfxfakeTriangleFanD3DL", VertexKind::Lit, Topology::Fan, v, count, nullptr, 0, flags);
}
RENDER_EXPORT void gfxfakeRectangleListD3DL(const LitVertex* v, int32_t count, uint32_t flags) {
  AddDeferred("gfxfakeRectangleListD3DL", VertexKind::Lit, Topology::Rectangles, v, count, nullptr, 0, flags);
}
RENDER_EXPORT void gfxfakeDrawAll() {
  Component& c = C();
  // The lists are taken as const and stay filled, so they can be drawn again until
  // gfxfakeClearAll. The state is the one in force now, not when the lists were added: a view
  // matrix or fog set in between applies to all of them.
  c.device.DrawDeferred(c.deferred, c.state, c.textures);
}
RENDER_EXPORT void gfxfakeClearAll() { C().deferred.Clear(); }

// ---- Queries ----

RENDER_EXPORT void gfxGetMouseRay(int32_t x, int32_t y, Vec3* origin, Vec3* direction) {
  Vec3 o, d;
  // The ray goes into locals first, so that a caller may pass null for the part it does not need.
  MouseRay(x, y, ViewProjection(), C().width, C().height, o, d);
  if (origin) *origin = o;
  if (direction) *direction = d;
}

RENDER_EXPORT int32_t gfxSeenByCamera(const Vec3* centre, float radius) {
  // A null centre counts as not seen. The test uses the view and projection set last, so the
  // camera has to be set before objects are tested.
  return centre && SphereInView(*centre, radius, ViewProjection()) ? 1 : 0;
}

// ---- Entry points no caller uses ----

RENDER_EXPORT void gfxRenderType(int32_t) { NotImplemented(__func__); }
// In these functions __func__ is the plain entry point name, the same text as in kNames, which is
// how NotImplemented finds the right bit.
RENDER_EXPORT void gfxEnableColorKey(int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxSetBackgroundColor(uint32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxPrintAllAvailableModes() { NotImplemented(__func__); }
// The comma operator logs first and then yields the 0, which is the failure value returned.
RENDER_EXPORT uint32_t gfxGetVidMem() { return NotImplemented(__func__), 0; }
RENDER_EXPORT int32_t gfxFlipToWindow() { return NotImplemented(__func__), 0; }
RENDER_EXPORT int32_t gfxLoadTextureFromBMP(const char*, const char*) { return NotImplemented(__func__), 0; }
RENDER_EXPORT int32_t gfxCreateEmptyTexture(const char*, int32_t, int32_t, int32_t) {
  return NotImplemented(__func__), 0;
}
RENDER_EXPORT void gfxPointList(const ScreenVertex*, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxLineList(const ScreenVertex*, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxTriangleList(const ScreenVertex*, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxITriangleList(const ScreenVertex*, const uint16_t*, int32_t, int32_t) {
  NotImplemented(__func__);
}
RENDER_EXPORT void gfxPointListD3D(const ModelVertex*, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxPointListD3DL(const LitVertex*, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxLineListD3D(const ModelVertex*, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxLineListD3DL(const LitVertex*, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxTriangleListD3D(const ModelVertex*, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxTriangleListD3DL(const LitVertex*, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxRectangleListD3D(const ModelVertex*, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxRectangleListD3DL(const LitVertex*, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxTriangleFanD3DL(const LitVertex*, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxITriangleListD3D(const ModelVertex*, const uint16_t*, int32_t, int32_t) {
  NotImplemented(__func__);
}
RENDER_EXPORT void gfxITriangleListD3DL(const LitVertex*, const uint16_t*, int32_t, int32_t) {
  NotImplemented(__func__);
}
RENDER_EXPORT void gfxfakeTriangleListD3DL(const LitVertex*, int32_t, uint32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxfakeITriangleListD3DL(const LitVertex*, const uint16_t*, int32_t, int32_t, uint32_t) {
  NotImplemented(__func__);
}
RENDER_EXPORT void gfxfakeRectangleListD3D(const ModelVertex*, int32_t, uint32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxStartLinearPixelFog(float, float, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxStartExponentialPixelFog(float, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void gfxStopFog() { NotImplemented(__func__); }
RENDER_EXPORT int32_t gfxSeenByCameraD3D(const Vec3*, float) { return NotImplemented(__func__), 0; }
RENDER_EXPORT int32_t gfxCubeSeenByCamera(const Vec3*, const Vec3*) { return NotImplemented(__func__), 0; }
RENDER_EXPORT int32_t vidOpenVideo(const char*) { return NotImplemented(__func__), 0; }
RENDER_EXPORT void vidCloseVideo() { NotImplemented(__func__); }
RENDER_EXPORT int32_t vidPlayVideo() { return NotImplemented(__func__), 0; }
RENDER_EXPORT void vidStopVideo() { NotImplemented(__func__); }
RENDER_EXPORT int32_t vidSoundControl(int32_t) { return NotImplemented(__func__), 0; }
RENDER_EXPORT int32_t vidGetState() { return NotImplemented(__func__), 0; }
RENDER_EXPORT void vidSetState(int32_t) { NotImplemented(__func__); }
// Entry points that return a pointer fail with null, so a caller has to test the result before
// using it.
RENDER_EXPORT const char** sndGetDriversList() { return NotImplemented(__func__), nullptr; }
RENDER_EXPORT int32_t sndInit(void*) { return NotImplemented(__func__), 0; }
RENDER_EXPORT int32_t sndCreateChannel(int32_t) { return NotImplemented(__func__), 0; }
RENDER_EXPORT void sndDestroyChannel(int32_t) { NotImplemented(__func__); }
RENDER_EXPORT int32_t sndDuplicateChannel(int32_t) { return NotImplemented(__func__), 0; }
RENDER_EXPORT void* sndLockChannel(int32_t, int32_t, int32_t) { return NotImplemented(__func__), nullptr; }
RENDER_EXPORT void sndUnlockChannel(int32_t) { NotImplemented(__func__); }
RENDER_EXPORT int32_t sndChannelGetPos(int32_t) { return NotImplemented(__func__), 0; }
RENDER_EXPORT void sndChannelSetPos(int32_t, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT int32_t sndPlayChannel(int32_t, int32_t) { return NotImplemented(__func__), 0; }
RENDER_EXPORT void sndStopChannel(int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void sndSetChannelVolume(int32_t, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void sndSetChannelPanning(int32_t, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void sndKillAllSound() { NotImplemented(__func__); }
RENDER_EXPORT int32_t sndLoadSound(const char*) { return NotImplemented(__func__), 0; }
RENDER_EXPORT void sndResumeAllSound() { NotImplemented(__func__); }
RENDER_EXPORT void sndSetFreq(int32_t, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void sndSetPanning(int32_t, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void sndSetVolume(int32_t, int32_t) { NotImplemented(__func__); }
RENDER_EXPORT int32_t sndStartSound(int32_t, int32_t) { return NotImplemented(__func__), 0; }
RENDER_EXPORT void sndStopSound(int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void sndPauseAllSound() { NotImplemented(__func__); }
RENDER_EXPORT void sndResumeMusic() { NotImplemented(__func__); }
RENDER_EXPORT void sndPauseMusic() { NotImplemented(__func__); }
RENDER_EXPORT int32_t sndPlayMusic(const char*) { return NotImplemented(__func__), 0; }
RENDER_EXPORT int32_t sndProcPower() { return NotImplemented(__func__), 0; }
RENDER_EXPORT void sndStopMusic() { NotImplemented(__func__); }
RENDER_EXPORT int32_t sndMPEGInit() { return NotImplemented(__func__), 0; }
RENDER_EXPORT void sndMusicSetPanning(int32_t) { NotImplemented(__func__); }
RENDER_EXPORT void sndMusicSetVolume(int32_t) { NotImplemented(__func__); }

// Every name of the list must be defined here, with its own signature.
namespace {
// Taking the address forces a definition to exist at link time, and the cast to the table's own
// pointer type compiles only if the signature matches.
#define RENDER_ADDRESS(slot, name, result, params) static_cast<PFN_##name>(&name),
// Nothing reads this table; it exists for the checks alone, hence maybe_unused. The five null
// pointers fill the members of CoreLinkTable that follow the entry points. A name added to the
// list needs a definition above.
[[maybe_unused]] const CoreLinkTable kEveryExport = {OSTREL_ENTRY_POINTS(RENDER_ADDRESS) nullptr, nullptr, nullptr,
                                                     nullptr, nullptr};
#undef RENDER_ADDRESS
}  // namespace
