// The component-library boundary: the 129-slot CoreLinkTable that the game
// hands to every component's dll_connect, and the types that cross it.
//
// Slots 0 to 123 are the named entry points in table order (bound by name
// from the components listed in system.cfg, UnresolvedEntry where no
// component exports a name); 124 to 128 are the services the game offers
// back: MemAlloc, MemFree, CoreLoadItem, LogPrintf and the main window.
// Every slot is pointer-sized. Both sides include this header and nothing
// else crosses the boundary. The list below is the single source of the
// names, their order and their signatures: the game's entry-point variables
// and the render component's exports are generated from it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/VecMath.h"

namespace platform {
class DeviceContext;
}
using HDC = platform::DeviceContext*;

// ---- Types that cross the boundary ----

struct Rect32 {
  int32_t left, top, right, bottom;
};

// Screen vertex: pre-transformed position with reciprocal w.
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t color, specular;
  float u, v;
};
static_assert(sizeof(ScreenVertex) == 32);

// Model vertex: position, normal, texture coordinates (lit by the render).
struct ModelVertex {
  Vec3 position;
  Vec3 normal;
  float u, v;
};
static_assert(sizeof(ModelVertex) == 32);

// Pre-lit vertex: position, a reserved word, colour and specular.
struct LitVertex {
  Vec3 position;
  uint32_t reserved;
  uint32_t color, specular;
  float u, v;
};
static_assert(sizeof(LitVertex) == 32);

inline constexpr size_t kMaterialTextureNameSize = 32;

#pragma pack(push, 1)
// What gfxSetMaterial and gfxfakeSetMaterial take: 116 bytes.
struct MaterialRecord {
  RenderMaterial material;
  char texture[kMaterialTextureNameSize];
  int32_t mode;  // drawing mode / flags word of the deferred lists
};
#pragma pack(pop)
static_assert(sizeof(MaterialRecord) == 116);
static_assert(offsetof(MaterialRecord, texture) == 80);
static_assert(offsetof(MaterialRecord, mode) == 112);

// Description of a surface, as GetSurfaceDesc fills it.
struct SurfaceDesc {
  uint32_t dwSize;    // 124
  uint32_t dwFlags;   // kSurfaceDescHeight | kSurfaceDescWidth
  uint32_t dwHeight;
  uint32_t dwWidth;
  int32_t lPitch;
  uint8_t reserved[104];
};
static_assert(sizeof(SurfaceDesc) == 124);
inline constexpr uint32_t kSurfaceDescHeight = 2;
inline constexpr uint32_t kSurfaceDescWidth = 4;
inline constexpr uint32_t kSurfaceDescPitch = 8;

// BltFast flags and the results the callers handle.
inline constexpr uint32_t kBltFastNoColorKey = 0;
inline constexpr uint32_t kBltFastSrcColorKey = 1;
inline constexpr uint32_t kBltFastWait = 16;
inline constexpr int32_t kSurfaceOk = 0;
inline constexpr int32_t kSurfaceStillDrawing = static_cast<int32_t>(0x8876021C);
inline constexpr int32_t kSurfaceLost = static_cast<int32_t>(0x887601C2);
inline constexpr int32_t kSurfaceInvalid = static_cast<int32_t>(0x80070057);
inline constexpr int32_t kSurfaceDcAlreadyCreated = static_cast<int32_t>(0x8876026C);  // GetDC twice

// gfxMakeSurf refuses a side of 0 or less or above this (picture headers
// from archives reach it).
inline constexpr int32_t kMaxMadeSurfaceSide = 4096;

// The key colour of the render component, red, green and blue 0 (black):
// the source colour key of every surface it makes (BltFast flag 1) and, while
// gfxTrancparency is 1, the texel colour that textures leave transparent (the
// glyph background of font.tga).
inline constexpr uint32_t kRenderKeyColor = 0x000000;

// ---- Values the callers pass to the state setters ----

inline constexpr int32_t kShadeGouraud = 0, kShadeFlat = 1;  // gfxShadeMode
// gfxCullMode: 0 draws both sides; 1 drops the triangles whose corners run
// counter-clockwise on the screen (the back faces of the game's models), 2
// those that run clockwise.
inline constexpr int32_t kCullNone = 0, kCullCounterClockwise = 1, kCullClockwise = 2;
inline constexpr int32_t kFilterNearest = 0, kFilterLinear = 1;  // gfxTexFilter
// Blend factors of gfxAlphaBlend (source, destination), the Direct3D numbers;
// blending is off until gfxEnableAlphaBlend (1), and the factors start as
// source alpha and inverse source alpha.
inline constexpr int32_t kBlendZero = 1, kBlendOne = 2, kBlendSrcColor = 3, kBlendInvSrcColor = 4,
                         kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6, kBlendDestAlpha = 7, kBlendInvDestAlpha = 8,
                         kBlendDestColor = 9, kBlendInvDestColor = 10;

// ---- Texture files ----

// The pixel format code in bytes 0-1 of a texture file, which
// gfxGetTextureBPP returns (0: no such texture): 8-bit palette indices,
// 16-bit 5-5-5 and 16-bit 5-6-5 (red in the high bits). The effects engine
// takes the same numbers as its output format.
inline constexpr int32_t kTextureNone = 0, kTexturePalette = 1, kTexture555 = 2, kTexture565 = 3;

// ---- The flags word of the deferred lists (last argument of gfxfake*) ----
// Its meaning depends on the kind of list:
// - model-vertex lists (gfxfakeTriangleListD3D, gfxfakeITriangleListD3D):
//   bit kDeferredWater makes the list a water surface, drawn after every
//   opaque list, over what lies below it, at kWaterOpacity and without depth
//   writes; models pass their material's flags, whose other bits are unused.
// - lit fans (gfxfakeTriangleFanD3DL): kDeferredDecal makes the fan a ground
//   decal, drawn after the opaque lists and before the water, darkening the
//   ground by texel colour times vertex colour (destination times one minus
//   that), without depth writes and pulled slightly towards the eye; any other
//   value (the selection pointer passes 0) draws an opaque pre-lit fan.
// - lit rectangle lists (gfxfakeRectangleListD3DL): the particle emitter
//   number, 0 to kParticleEmitters - 1; every such list is drawn last,
//   adding its colour over the frame (black adds nothing), without depth
//   writes.
inline constexpr uint32_t kDeferredWater = 1;
inline constexpr uint32_t kDeferredDecal = 4;
inline constexpr uint32_t kParticleEmitters = 10;
inline constexpr float kWaterOpacity = 0.75f;

// A surface of the render component: the active surface of the frame, or an
// off-screen surface made by gfxMakeSurf and released once by its owner.
// Methods in slot order.
class RenderSurface {
 public:
  virtual uint32_t Release() = 0;
  virtual int32_t BltFast(int32_t x, int32_t y, RenderSurface* source, const Rect32* sourceRect, uint32_t flags) = 0;
  virtual int32_t GetDC(HDC* dc) = 0;
  virtual int32_t GetSurfaceDesc(SurfaceDesc* desc) = 0;
  virtual int32_t ReleaseDC(HDC dc) = 0;
  virtual int32_t Restore() = 0;

 protected:
  virtual ~RenderSurface() = default;
};

// ---- The entry points: X(slot, name, result, parameters) ----

#define OSTREL_ENTRY_POINTS(X)                                                                                \
  X(0, gfxGetActiveSurf, RenderSurface*, ())                                                                  \
  X(1, gfxMakeSurf, RenderSurface*, (int32_t width, int32_t height))                                          \
  X(2, gfxShadeMode, void, (int32_t mode))                                                                    \
  X(3, gfxTexFilter, void, (int32_t mode))                                                                    \
  X(4, gfxRenderType, void, (int32_t type))                                                                   \
  X(5, gfxCullMode, void, (int32_t mode))                                                                     \
  X(6, gfxEnableColorKey, void, (int32_t on))                                                                 \
  X(7, gfxTrancparency, void, (int32_t on))                                                                   \
  X(8, gfxClearBuffer, void, (int32_t value))                                                                 \
  X(9, gfxAlphaBlend, void, (int32_t source, int32_t destination))                                            \
  X(10, gfxEnableAlphaBlend, void, (int32_t on))                                                              \
  X(11, gfxZBufferEnable, void, (int32_t on))                                                                 \
  X(12, gfxZWriteEnable, void, (int32_t on))                                                                  \
  X(13, gfxSetBackgroundColor, void, (uint32_t rgb))                                                          \
  X(14, gfxInit, int32_t, ())                                                                                 \
  X(15, gfxClose, void, ())                                                                                   \
  X(16, gfxSetVideoMode, int32_t, (int32_t width, int32_t height, int32_t bpp))                               \
  X(17, gfxPrintAllAvailableModes, void, ())                                                                  \
  X(18, gfxGetResolution, void, (int32_t * width, int32_t * height))                                          \
  X(19, gfxGetVidMem, uint32_t, ())                                                                           \
  X(20, gfxFlipToWindow, int32_t, ())                                                                         \
  X(21, gfxKillAllTextures, void, ())                                                                         \
  X(22, gfxKillTexture, void, (const char* name))                                                             \
  X(23, gfxUnloadTexture, void, (const char* name))                                                           \
  X(24, gfxUnloadAllTextures, void, ())                                                                       \
  X(25, gfxReloadTexture, int32_t, (const char* name))                                                        \
  X(26, gfxReloadAllTextures, void, ())                                                                       \
  X(27, gfxLoadTexture, int32_t, (const void* image, uint32_t size, const char* name))                        \
  X(28, gfxLoadMipMap, int32_t,                                                                               \
    (const char* name, const void* full, uint32_t fullSize, const void* image128, uint32_t size128,           \
     const void* image64, uint32_t size64))                                                                   \
  X(29, gfxLoadTextureFromBMP, int32_t, (const char* file, const char* name))                                 \
  X(30, gfxSetAsCurrent, int32_t, (const char* name))                                                         \
  X(31, gfxWriteTexture, int32_t, (const char* name, const uint8_t* image, Rect32 rect, int32_t rowLength))   \
  X(32, gfxWriteTextureRGB, int32_t, (const char* name, const uint16_t* image, int32_t width, int32_t height)) \
  X(33, gfxCreateEmptyTexture, int32_t, (const char* name, int32_t width, int32_t height, int32_t format))     \
  X(34, gfxGetTextureBPP, int32_t, (const char* name))                                                        \
  X(35, gfxScreenShot, int32_t, (const char* file))                                                           \
  X(36, gfxFlip, int32_t, ())                                                                                 \
  X(37, gfxBegin, void, ())                                                                                   \
  X(38, gfxEnd, void, ())                                                                                     \
  X(39, gfxPointList, void, (const ScreenVertex* v, int32_t count))                                           \
  X(40, gfxRectangleList, void, (const ScreenVertex* v, int32_t count))                                       \
  X(41, gfxLineList, void, (const ScreenVertex* v, int32_t count))                                            \
  X(42, gfxTriangleList, void, (const ScreenVertex* v, int32_t count))                                        \
  X(43, gfxTriangleFan, void, (const ScreenVertex* v, int32_t count))                                         \
  X(44, gfxITriangleList, void, (const ScreenVertex* v, const uint16_t* i, int32_t vertices, int32_t indices)) \
  X(45, gfxPointListD3D, void, (const ModelVertex* v, int32_t count))                                         \
  X(46, gfxPointListD3DL, void, (const LitVertex* v, int32_t count))                                          \
  X(47, gfxLineListD3D, void, (const ModelVertex* v, int32_t count))                                          \
  X(48, gfxLineListD3DL, void, (const LitVertex* v, int32_t count))                                           \
  X(49, gfxTriangleListD3D, void, (const ModelVertex* v, int32_t count))                                      \
  X(50, gfxTriangleListD3DL, void, (const LitVertex* v, int32_t count))                                       \
  X(51, gfxRectangleListD3D, void, (const ModelVertex* v, int32_t count))                                     \
  X(52, gfxRectangleListD3DL, void, (const LitVertex* v, int32_t count))                                      \
  X(53, gfxTriangleFanD3DL, void, (const LitVertex* v, int32_t count))                                        \
  X(54, gfxITriangleListD3D, void, (const ModelVertex* v, const uint16_t* i, int32_t vertices, int32_t indices)) \
  X(55, gfxITriangleListD3DL, void, (const LitVertex* v, const uint16_t* i, int32_t vertices, int32_t indices)) \
  X(56, gfxSetWorldMatrix, void, (const Matrix4* m))                                                          \
  X(57, gfxSetViewMatrix, void, (const Matrix4* m))                                                           \
  X(58, gfxSetProjectionMatrix, void, (const Matrix4* m))                                                     \
  X(59, gfxSetMaterial, void, (const MaterialRecord* material))                                               \
  X(60, gfxCreateLight, int32_t, (const Vec3* position, const Vec3* direction, float r, float g, float b))     \
  X(61, gfxSetAmbient, void, (uint32_t rgb))                                                                  \
  X(62, gfxfakeSetWorldMatrix, void, (const Matrix4* m))                                                      \
  X(63, gfxfakeSetMaterial, void, (const MaterialRecord* material))                                           \
  X(64, gfxfakeSetAsCurrent, void, (const char* name))                                                        \
  X(65, gfxfakeTriangleListD3D, void, (const ModelVertex* v, int32_t count, uint32_t flags))                  \
  X(66, gfxfakeTriangleListD3DL, void, (const LitVertex* v, int32_t count, uint32_t flags))                   \
  X(67, gfxfakeITriangleListD3D, void,                                                                        \
    (const ModelVertex* v, const uint16_t* i, int32_t vertices, int32_t indices, uint32_t flags))             \
  X(68, gfxfakeITriangleListD3DL, void,                                                                       \
    (const LitVertex* v, const uint16_t* i, int32_t vertices, int32_t indices, uint32_t flags))               \
  X(69, gfxfakeTriangleFanD3DL, void, (const LitVertex* v, int32_t count, uint32_t flags))                    \
  X(70, gfxfakeRectangleListD3D, void, (const ModelVertex* v, int32_t count, uint32_t flags))                 \
  X(71, gfxfakeRectangleListD3DL, void, (const LitVertex* v, int32_t count, uint32_t flags))                  \
  X(72, gfxfakeDrawAll, void, ())                                                                             \
  X(73, gfxfakeClearAll, void, ())                                                                            \
  X(74, gfxEnableFog, void, (int32_t on))                                                                     \
  X(75, gfxSetFogColor, void, (uint32_t rgb))                                                                 \
  X(76, gfxStartLinearPixelFog, void, (float start, float end, int32_t flag))                                 \
  X(77, gfxStartExponentialPixelFog, void, (float density, int32_t flag))                                     \
  X(78, gfxStartLinearVertexFog, void, (float start, float end, int32_t flag))                                \
  X(79, gfxStopFog, void, ())                                                                                 \
  X(80, gfxSetSingleFPUPrecision, void, ())                                                                   \
  X(81, gfxRestoreFPUPrecision, void, ())                                                                     \
  X(82, gfxGetMouseRay, void, (int32_t x, int32_t y, Vec3 * origin, Vec3 * direction))                        \
  X(83, gfxSeenByCamera, int32_t, (const Vec3* centre, float radius))                                         \
  X(84, gfxSeenByCameraD3D, int32_t, (const Vec3* centre, float radius))                                      \
  X(85, gfxCubeSeenByCamera, int32_t, (const Vec3* low, const Vec3* high))                                    \
  X(86, vidOpenVideo, int32_t, (const char* file))                                                            \
  X(87, vidCloseVideo, void, ())                                                                              \
  X(88, vidPlayVideo, int32_t, ())                                                                            \
  X(89, vidStopVideo, void, ())                                                                               \
  X(90, vidSoundControl, int32_t, (int32_t on))                                                               \
  X(91, vidGetState, int32_t, ())                                                                             \
  X(92, vidSetState, void, (int32_t state))                                                                   \
  X(93, sndGetDriversList, const char**, ())                                                                  \
  X(94, sndClose, void, ())                                                                                   \
  X(95, sndInit, int32_t, (void* window))                                                                     \
  X(96, sndCreateChannel, int32_t, (int32_t bytes))                                                           \
  X(97, sndDestroyChannel, void, (int32_t channel))                                                           \
  X(98, sndDuplicateChannel, int32_t, (int32_t channel))                                                      \
  X(99, sndLockChannel, void*, (int32_t channel, int32_t offset, int32_t bytes))                              \
  X(100, sndUnlockChannel, void, (int32_t channel))                                                           \
  X(101, sndChannelGetPos, int32_t, (int32_t channel))                                                        \
  X(102, sndChannelSetPos, void, (int32_t channel, int32_t position))                                         \
  X(103, sndPlayChannel, int32_t, (int32_t channel, int32_t loop))                                            \
  X(104, sndStopChannel, void, (int32_t channel))                                                             \
  X(105, sndSetChannelVolume, void, (int32_t channel, int32_t volume))                                        \
  X(106, sndSetChannelPanning, void, (int32_t channel, int32_t pan))                                          \
  X(107, sndKillAllSound, void, ())                                                                           \
  X(108, sndLoadSound, int32_t, (const char* file))                                                           \
  X(109, sndResumeAllSound, void, ())                                                                         \
  X(110, sndSetFreq, void, (int32_t sound, int32_t frequency))                                                \
  X(111, sndSetPanning, void, (int32_t sound, int32_t pan))                                                   \
  X(112, sndSetVolume, void, (int32_t sound, int32_t volume))                                                 \
  X(113, sndStartSound, int32_t, (int32_t sound, int32_t loop))                                               \
  X(114, sndStopSound, void, (int32_t sound))                                                                 \
  X(115, sndPauseAllSound, void, ())                                                                          \
  X(116, sndResumeMusic, void, ())                                                                            \
  X(117, sndPauseMusic, void, ())                                                                             \
  X(118, sndPlayMusic, int32_t, (const char* file))                                                           \
  X(119, sndProcPower, int32_t, ())                                                                           \
  X(120, sndStopMusic, void, ())                                                                              \
  X(121, sndMPEGInit, int32_t, ())                                                                            \
  X(122, sndMusicSetPanning, void, (int32_t pan))                                                             \
  X(123, sndMusicSetVolume, void, (int32_t volume))

inline constexpr int kEntryPointCount = 124;
inline constexpr int kCoreLinkTableSlots = 129;
inline constexpr int kSlotMemAlloc = 124, kSlotMemFree = 125, kSlotCoreLoadItem = 126, kSlotLogPrintf = 127,
                     kSlotMainWindow = 128;

// Function-pointer types: PFN_<name>.
#define OSTREL_DECLARE_PFN(slot, name, result, params) using PFN_##name = result(*) params;
OSTREL_ENTRY_POINTS(OSTREL_DECLARE_PFN)
#undef OSTREL_DECLARE_PFN

struct CoreLinkTable {
#define OSTREL_DECLARE_SLOT(slot, name, result, params) PFN_##name name;
  OSTREL_ENTRY_POINTS(OSTREL_DECLARE_SLOT)
#undef OSTREL_DECLARE_SLOT
  void* (*MemAlloc)(size_t size);
  void (*MemFree)(void* block);
  void* (*CoreLoadItem)(const char* name);  // the caller frees the buffer with MemFree
  void (*LogPrintf)(const char* format, ...);
  void* mainWindow;  // the platform window handle of the main window
};
static_assert(sizeof(CoreLinkTable) == kCoreLinkTableSlots * sizeof(void*));

// The names in slot order.
extern const char* const kEntryPointNames[kEntryPointCount];

// The component's side of the boundary.
extern "C" {
using PFN_dll_connect = void (*)(CoreLinkTable* table);
using PFN_dll_disconnect = void (*)();
}
