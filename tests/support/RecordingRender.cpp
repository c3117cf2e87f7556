/*
 * Stands in for the render component in tests: the entry points append a Call with copies of their
 * arguments to one shared State, and some then compute an answer from that same State. Record, or
 * Begin beneath it, opens the entry, Copy and CopyBytes add array data, and Result settles integer
 * answers, letting a test's SetResult override them. Surfaces go out as RecordingSurface wrappers
 * around those of a SurfaceSet, so that method calls on them land in the same list. Tests steer
 * the State and read it through the recording_render functions. References into the call list hold
 * only until the next call is recorded or the list is cleared.
 */
#include "tests/support/RecordingRender.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <map>
#include <memory>

#include "render/RenderLog.h"
#include "render/Screenshot.h"
#include "render/Surfaces.h"
#include "render/TextureStore.h"
#include "render/ViewMath.h"

// Linked into a test, the entry points stay hidden, so that they never meet
// the program's entry-point variables of the same names; built as the
// component recording.so, they are exported like the render component's.
#ifdef RECORDING_COMPONENT
#define RECORDING_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define RECORDING_EXPORT extern "C" __attribute__((visibility("hidden")))
#endif

// Declares every entry point ahead of its definition: Table() takes their addresses further up
// than the bodies stand, and a body whose parameters stray from the list meets a conflicting
// extern "C" declaration and does not compile.
#define RECORDING_DECLARE(slot, name, result, params) RECORDING_EXPORT result name params;
OSTREL_ENTRY_POINTS(RECORDING_DECLARE)
#undef RECORDING_DECLARE
RECORDING_EXPORT void dll_connect(CoreLinkTable* table);
RECORDING_EXPORT void dll_disconnect();

namespace recording_render {
namespace {

// The size before any SetResolution or gfxSetVideoMode, and the one Reset goes back to.
constexpr int32_t kDefaultWidth = 800, kDefaultHeight = 600;

// Built from the same list as the table, so the index of a name is the slot of its entry point.
// SlotOf relies on that.
const char* const kNames[kEntryPointCount] = {
#define RECORDING_NAME(slot, name, result, params) #name,
    OSTREL_ENTRY_POINTS(RECORDING_NAME)
#undef RECORDING_NAME
};

class RecordingSurface;

// Gives the test's frame to blits from the active surface.
class TestFrame final : public render::FrameSource {
 public:
  // False until a test has asked for Frame(), which is what creates the pixels; from then on blits
  // from the active surface get the test's picture.
  bool ReadFrame(platform::Surface& frame) override {
    if (!pixels) return false;
    frame.Blit(0, 0, *pixels, pixels->Bounds(), false);
    return true;
  }
  // Null at first, and again after SetResolution or Reset, since the picture is made for one
  // resolution.
  std::unique_ptr<platform::Surface> pixels;
};

// Everything the recording render remembers between calls. The surface set holds a pointer to
// frame, so a State must not move while in use, and frame is declared before surfaces so that it
// is destroyed after them.
struct State {
  std::vector<Call> calls;
  std::vector<std::string> logLines;
  // Forced results by entry point or surface method name. They outlive ClearCalls and go only with
  // Reset or the State itself.
  std::map<std::string, int64_t, std::less<>> results;
  int32_t width = kDefaultWidth, height = kDefaultHeight;
  Matrix4 view{}, projection{};
  render::TextureStore textures;
  TestFrame frame;
  std::unique_ptr<render::SurfaceSet> surfaces;
  // Owned here although it is a raw pointer: its Release never deletes it, so Reset and the
  // component's dll_disconnect do. It is made together with surfaces and is null exactly when they
  // are.
  RecordingSurface* active = nullptr;
  // The program's table, borrowed from dll_connect until dll_disconnect. Reset leaves it alone, so
  // logging to the program goes on.
  CoreLinkTable* connected = nullptr;

  State() { ResetView(); }
  // Only these two matrices are kept, as the mouse ray and the view test are worked out from them.
  // World matrices are merely recorded.
  void ResetView() {
    MatrixIdentity(view);
    MatrixIdentity(projection);
  }
};

// Made at first use; kept to the end of the process, or to dll_disconnect
// when the recording render is a component that is about to be freed.
State* state = nullptr;

// Access for all the code here. After the component's dll_disconnect the pointer is null again, so
// a later call would start with a fresh State.
State& S() {
  if (!state) state = new State;
  return *state;
}

// The sink behind render::Log. It keeps each line for LogLines() and passes it on to a connected
// program; the "%s" keeps percent signs in the line, such as those in a file name, from being read
// as formats.
void LogLine(const char* line) {
  S().logLines.emplace_back(line);
  if (S().connected && S().connected->LogPrintf) S().connected->LogPrintf("%s", line);
}

// Surface method names are not in the list, so their calls get -1.
int SlotOf(std::string_view name) {
  for (int i = 0; i < kEntryPointCount; ++i)
    if (name == kNames[i]) return i;
  return -1;
}

// Opens a new entry at the end of the list. The reference points into a vector that may move its
// elements when it grows, so a caller must finish with it before anything else is recorded.
Call& Begin(const char* name) {
  Call call;
  call.slot = SlotOf(name);
  call.name = name;
  S().calls.push_back(std::move(call));
  return S().calls.back();
}

// Both integer overloads widen to 64 bits, so signs and large values stay apart: an int32_t of -1
// is kept as -1, a uint32_t of 0xFFFFFFFF as 4294967295.
void Arg(Call& c, int32_t v) { c.ints.push_back(v); }
void Arg(Call& c, uint32_t v) { c.ints.push_back(v); }
void Arg(Call& c, float v) { c.floats.push_back(v); }
// A std::string cannot be made from a null pointer, so null is kept as an empty text. This holds
// the place of the argument, but a test cannot tell null from "" here.
void Arg(Call& c, const char* v) { c.texts.emplace_back(v ? v : ""); }
// A null matrix leaves the optional empty, which is how a test sees that null was passed. The
// material overload does the same.
void Arg(Call& c, const Matrix4* m) {
  if (m) c.matrix = *m;
}
void Arg(Call& c, const MaterialRecord* m) {
  if (m) c.material = *m;
}
// A null vector adds nothing, so later ones move up: gfxCubeSeenByCamera(nullptr, &high) leaves
// high at vectors[0].
void Arg(Call& c, const Vec3* v) {
  if (v) c.vectors.push_back(*v);
}
void Arg(Call& c, Rect32 r) { c.rect = r; }

// Sorts the arguments into the entry's lists by overload on their type. The comma fold runs left
// to right, so order holds within each list: gfxStartLinearPixelFog(10, 50, 1) gives floats {10,
// 50} and ints {1}.
template <typename... A>
Call& Record(const char* name, A... args) {
  Call& c = Begin(name);
  (Arg(c, args), ...);
  return c;
}

// The result a test set for the call, else the given one; kept in the record.
template <typename R>
R Result(Call& c, R value) {
  // Looked up by the recorded name, so surface methods such as "BltFast" can be forced too. Only
  // the answer changes, not what the call did: with gfxSetVideoMode forced to 0, a valid size is
  // still taken over.
  const auto forced = S().results.find(c.name);
  if (forced != S().results.end()) value = static_cast<R>(forced->second);
  // Stored after the cast to R, so that the record shows the very value the caller got.
  c.result = static_cast<int64_t>(value);
  return value;
}

// With a null pointer or a count of zero or less the list stays empty; the count itself is in ints
// all the same, where Record put it.
template <typename V>
void Copy(std::vector<V>& into, const V* from, int32_t count) {
  if (from && count > 0) into.assign(from, from + count);
}

// Adds an entry even when there is nothing to copy. Thus a mip set always has three images, and a
// missing one shows as an empty entry at its own place instead of shifting the others.
void CopyBytes(Call& c, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  c.images.emplace_back(bytes && size ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>{});
}

// Declared early because BltFast needs it, while its body needs the finished class for the
// dynamic_cast.
RenderSurface* Inner(RenderSurface* surface);

// Wraps one surface of the set: each method is recorded, then carried out by the inner surface.
// Callers only ever hold wrappers, so any surface passed back in has to go through Inner first.
class RecordingSurface final : public RenderSurface {
 public:
  RecordingSurface(RenderSurface* inner, bool active) : inner_(inner), active_(active) {}

  // The active surface belongs to the State and answers 1 however often it is released. A made
  // surface releases its inner one and deletes itself, so the caller's pointer is dead after the
  // 0.
  uint32_t Release() override {
    Method("Release");
    if (active_) return 1;
    inner_->Release();
    delete this;
    return 0;
  }
  int32_t BltFast(int32_t x, int32_t y, RenderSurface* source, const Rect32* sourceRect, uint32_t flags) override {
    Call& c = Method("BltFast");
    // Set by hand instead of through Record, since the entry also needs the two surfaces and an
    // optional rectangle. A null rectangle leaves rect empty.
    c.ints = {x, y, flags};
    c.source = source;
    if (sourceRect) c.rect = *sourceRect;
    // The inner surface is given the inner source, not the wrapper. A null source, or one that is
    // not a RecordingSurface, comes out as null and is answered with kSurfaceInvalid without a
    // blit.
    RenderSurface* from = Inner(source);
    const int32_t result = from ? inner_->BltFast(x, y, from, sourceRect, flags) : kSurfaceInvalid;
    return Result(c, result);
  }
  int32_t GetDC(HDC* dc) override { return Result(Method("GetDC"), inner_->GetDC(dc)); }
  int32_t GetSurfaceDesc(SurfaceDesc* desc) override {
    return Result(Method("GetSurfaceDesc"), inner_->GetSurfaceDesc(desc));
  }
  int32_t ReleaseDC(HDC dc) override { return Result(Method("ReleaseDC"), inner_->ReleaseDC(dc)); }
  int32_t Restore() override { return Result(Method("Restore"), inner_->Restore()); }

  RenderSurface* inner() { return inner_; }
  ~RecordingSurface() override = default;

 private:
  // Like Begin, but notes which surface was called, so that tests can tell calls on the active
  // surface from those on made ones.
  Call& Method(const char* name) {
    Call& c = Begin(name);
    c.surface = this;
    return c;
  }
  RenderSurface* inner_;
  bool active_;
};

RenderSurface* Inner(RenderSurface* surface) {
  auto* recording = dynamic_cast<RecordingSurface*>(surface);
  return recording ? recording->inner() : nullptr;
}

// Makes the set and the wrapper of its active surface at first need, in the resolution valid at
// that time. A later SetResolution resizes the set but keeps the wrapper, so it counts on Active()
// remaining the same object.
render::SurfaceSet& Surfaces() {
  State& s = S();
  if (!s.surfaces) {
    s.surfaces = std::make_unique<render::SurfaceSet>(s.width, s.height);
    // Without this, blits from the active surface would not find the picture that a test paints
    // through Frame().
    s.surfaces->SetFrameSource(&s.frame);
    s.active = new RecordingSurface(s.surfaces->Active(), true);
  }
  return *s.surfaces;
}

// Setting the same sink again changes nothing, so each way in (Table, Reset, dll_connect) can call
// it without asking whether another did.
void EnsureLogSink() { render::SetLogSink(LogLine); }

}  // namespace

const std::vector<Call>& Calls() { return S().calls; }

// The pointers lead into the call list itself. Use them before the next recorded call, ClearCalls
// or Reset; copy the Call to keep it longer.
std::vector<const Call*> CallsTo(std::string_view name) {
  std::vector<const Call*> out;
  for (const Call& c : S().calls)
    if (c.name == name) out.push_back(&c);
  return out;
}

size_t CountOf(std::string_view name) { return CallsTo(name).size(); }

// Searches from the end, so the newest entry is met first. The pointer is valid as long as those
// of CallsTo.
const Call* LastCall(std::string_view name) {
  const auto& calls = S().calls;
  for (auto it = calls.rbegin(); it != calls.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

// Surface methods appear among the entry points, in the order they were called: gfxGetActiveSurf
// followed by a blit on it gives "gfxGetActiveSurf BltFast".
std::string Sequence() {
  std::string out;
  for (const Call& c : S().calls) out += (out.empty() ? "" : " ") + c.name;
  return out;
}

void ClearCalls() { S().calls.clear(); }

// Returns the State to its start without replacing it, so the connection stays. Surfaces are not
// remade here but by the next call that needs them; an active surface pointer fetched earlier is
// dead.
void Reset() {
  State& s = S();
  s.calls.clear();
  s.logLines.clear();
  s.results.clear();
  s.textures.KillAll();
  s.ResetView();
  // Deleted directly because Release on the active surface only answers 1. Clearing the pointer
  // along with the set lets Surfaces() make both anew as a pair.
  delete s.active;
  s.active = nullptr;
  s.surfaces.reset();
  s.frame.pixels.reset();
  s.width = kDefaultWidth;
  s.height = kDefaultHeight;
  EnsureLogSink();
}

const std::vector<std::string>& LogLines() { return S().logLines; }

// Changes the size that callers are told and, if surfaces exist already, theirs too; otherwise
// they are made in the new size later.
void SetResolution(int32_t width, int32_t height) {
  State& s = S();
  s.width = width;
  s.height = height;
  if (s.surfaces) s.surfaces->Resize(width, height);
  // The old picture has the old size. Frame() makes a new one on demand, so a reference obtained
  // before this call must not be used after it.
  s.frame.pixels.reset();
}

void SetResult(std::string_view name, int64_t value) { S().results[std::string(name)] = value; }

// Makes the picture when there is none or its size no longer fits the resolution, else returns the
// same one with what the test has painted. The reference holds until SetResolution or Reset.
platform::Surface& Frame() {
  State& s = S();
  if (!s.frame.pixels || s.frame.pixels->Width() != s.width || s.frame.pixels->Height() != s.height) {
    s.frame.pixels = platform::Surface::Create(s.width, s.height);
    // Only the alpha bits are set and the colours are zero, which is opaque black.
    s.frame.pixels->Fill(platform::kPixelAlpha);
  }
  return *s.frame.pixels;
}

platform::Surface* PixelsOf(RenderSurface* surface) { return render::SurfaceSet::PixelsOf(Inner(surface)); }

// The entries come in the order of the entry point list, which has to match the field order of
// CoreLinkTable. The cast to each PFN type makes a wrong signature a compile error.
const CoreLinkTable& Table() {
  static const CoreLinkTable table = {
#define RECORDING_ADDRESS(slot, name, result, params) static_cast<PFN_##name>(&::name),
      OSTREL_ENTRY_POINTS(RECORDING_ADDRESS)
#undef RECORDING_ADDRESS
          nullptr,
      nullptr, nullptr, nullptr, nullptr};
  // A linked test may never call dll_connect, so fetching the table also sets the sink; otherwise
  // refusals would not reach LogLines().
  EnsureLogSink();
  return table;
}

}  // namespace recording_render

using namespace recording_render;

// ---- Connection ----

RECORDING_EXPORT void dll_connect(CoreLinkTable* table) {
  // Only the pointer is kept, so the program's table must stay valid until dll_disconnect.
  // LogPrintf is read from it afresh for each line.
  S().connected = table;
  EnsureLogSink();
  Record(__func__);
}

RECORDING_EXPORT void dll_disconnect() {
  // Recorded first, while there is surely a State. In a linked test the entry can be read
  // afterwards; in the component it goes with the State below.
  Record(__func__);
  S().connected = nullptr;
#ifdef RECORDING_COMPONENT
  delete state->active;  // the wrapper; the surface set goes with the state
  delete state;
  state = nullptr;
  // The sink is a function of this component, so leaving it set would have later log lines call
  // into unloaded code.
  render::SetLogSink(nullptr);
#endif
}

// ---- State setters: recorded, nothing to answer ----

#define RECORD_VOID(name, params, ...) \
  RECORDING_EXPORT void name params { Record(__func__, ##__VA_ARGS__); }

// In this list __func__ supplies the recorded name, and ## drops the comma when there are no
// arguments. Nothing but the record changes, so even gfxClose leaves textures and surfaces as they
// are.
RECORD_VOID(gfxShadeMode, (int32_t mode), mode)
RECORD_VOID(gfxTexFilter, (int32_t mode), mode)
RECORD_VOID(gfxRenderType, (int32_t type), type)
RECORD_VOID(gfxCullMode, (int32_t mode), mode)
RECORD_VOID(gfxEnableColorKey, (int32_t on), on)
RECORD_VOID(gfxTrancparency, (int32_t on), on)
RECORD_VOID(gfxAlphaBlend, (int32_t source, int32_t destination), source, destination)
RECORD_VOID(gfxEnableAlphaBlend, (int32_t on), on)
RECORD_VOID(gfxZBufferEnable, (int32_t on), on)
RECORD_VOID(gfxZWriteEnable, (int32_t on), on)
RECORD_VOID(gfxSetBackgroundColor, (uint32_t rgb), rgb)
RECORD_VOID(gfxClose, ())
RECORD_VOID(gfxPrintAllAvailableModes, ())
RECORD_VOID(gfxBegin, ())
RECORD_VOID(gfxEnd, ())
RECORD_VOID(gfxSetWorldMatrix, (const Matrix4* m), m)
RECORD_VOID(gfxSetMaterial, (const MaterialRecord* material), material)
RECORD_VOID(gfxSetAmbient, (uint32_t rgb), rgb)
RECORD_VOID(gfxfakeSetWorldMatrix, (const Matrix4* m), m)
RECORD_VOID(gfxfakeSetMaterial, (const MaterialRecord* material), material)
RECORD_VOID(gfxfakeSetAsCurrent, (const char* name), name)
RECORD_VOID(gfxfakeDrawAll, ())
RECORD_VOID(gfxfakeClearAll, ())
RECORD_VOID(gfxEnableFog, (int32_t on), on)
RECORD_VOID(gfxSetFogColor, (uint32_t rgb), rgb)
RECORD_VOID(gfxStartLinearPixelFog, (float start, float end, int32_t flag), start, end, flag)
RECORD_VOID(gfxStartExponentialPixelFog, (float density, int32_t flag), density, flag)
RECORD_VOID(gfxStartLinearVertexFog, (float start, float end, int32_t flag), start, end, flag)
RECORD_VOID(gfxStopFog, ())
RECORD_VOID(gfxSetSingleFPUPrecision, ())
RECORD_VOID(gfxRestoreFPUPrecision, ())
RECORD_VOID(vidCloseVideo, ())
RECORD_VOID(vidStopVideo, ())
RECORD_VOID(vidSetState, (int32_t state), state)
RECORD_VOID(sndClose, ())
RECORD_VOID(sndDestroyChannel, (int32_t channel), channel)
RECORD_VOID(sndUnlockChannel, (int32_t channel), channel)
RECORD_VOID(sndChannelSetPos, (int32_t channel, int32_t position), channel, position)
RECORD_VOID(sndStopChannel, (int32_t channel), channel)
RECORD_VOID(sndSetChannelVolume, (int32_t channel, int32_t volume), channel, volume)
RECORD_VOID(sndSetChannelPanning, (int32_t channel, int32_t pan), channel, pan)
RECORD_VOID(sndKillAllSound, ())
RECORD_VOID(sndResumeAllSound, ())
RECORD_VOID(sndSetFreq, (int32_t sound, int32_t frequency), sound, frequency)
RECORD_VOID(sndSetPanning, (int32_t sound, int32_t pan), sound, pan)
RECORD_VOID(sndSetVolume, (int32_t sound, int32_t volume), sound, volume)
RECORD_VOID(sndStopSound, (int32_t sound), sound)
RECORD_VOID(sndPauseAllSound, ())
RECORD_VOID(sndResumeMusic, ())
RECORD_VOID(sndPauseMusic, ())
RECORD_VOID(sndStopMusic, ())
RECORD_VOID(sndMusicSetPanning, (int32_t pan), pan)
RECORD_VOID(sndMusicSetVolume, (int32_t volume), volume)
#undef RECORD_VOID

// ---- Integer results: recorded, 0 unless the test says otherwise ----

#define RECORD_INT(type, name, params, value, ...) \
  RECORDING_EXPORT type name params { return Result(Record(__func__, ##__VA_ARGS__), type{value}); }

RECORD_INT(int32_t, gfxInit, (), 1)
RECORD_INT(uint32_t, gfxGetVidMem, (), 0)
RECORD_INT(int32_t, gfxFlipToWindow, (), 0)
RECORD_INT(int32_t, gfxFlip, (), 1)
RECORD_INT(int32_t, gfxLoadTextureFromBMP, (const char* file, const char* name), 0, file, name)
RECORD_INT(int32_t, gfxCreateEmptyTexture, (const char* name, int32_t width, int32_t height, int32_t format), 0, name,
           width, height, format)
RECORD_INT(int32_t, gfxSeenByCameraD3D, (const Vec3* centre, float radius), 0, centre, radius)
RECORD_INT(int32_t, gfxCubeSeenByCamera, (const Vec3* low, const Vec3* high), 0, low, high)
RECORD_INT(int32_t, vidOpenVideo, (const char* file), 0, file)
RECORD_INT(int32_t, vidPlayVideo, (), 0)
RECORD_INT(int32_t, vidSoundControl, (int32_t on), 0, on)
RECORD_INT(int32_t, vidGetState, (), 0)
RECORD_INT(int32_t, sndInit, (void* window), 0, static_cast<int32_t>(window != nullptr))
RECORD_INT(int32_t, sndCreateChannel, (int32_t bytes), 0, bytes)
RECORD_INT(int32_t, sndDuplicateChannel, (int32_t channel), 0, channel)
RECORD_INT(int32_t, sndChannelGetPos, (int32_t channel), 0, channel)
RECORD_INT(int32_t, sndPlayChannel, (int32_t channel, int32_t loop), 0, channel, loop)
RECORD_INT(int32_t, sndLoadSound, (const char* file), 0, file)
RECORD_INT(int32_t, sndStartSound, (int32_t sound, int32_t loop), 0, sound, loop)
RECORD_INT(int32_t, sndPlayMusic, (const char* file), 0, file)
RECORD_INT(int32_t, sndProcPower, (), 0)
RECORD_INT(int32_t, sndMPEGInit, (), 0)
#undef RECORD_INT

RECORDING_EXPORT const char** sndGetDriversList() {
  // The answer is a pointer and does not pass through Result, so SetResult has no effect on it.
  // The same goes for sndLockChannel.
  Record(__func__);
  return nullptr;
}

RECORDING_EXPORT void* sndLockChannel(int32_t channel, int32_t offset, int32_t bytes) {
  Record(__func__, channel, offset, bytes);
  // Null whatever the arguments: there is no sound buffer behind a channel for the caller to fill.
  return nullptr;
}

// ---- Answers the callers rely on ----

RECORDING_EXPORT int32_t gfxSetVideoMode(int32_t width, int32_t height, int32_t bpp) {
  Call& c = Record(__func__, width, height, bpp);
  // Both sides must lie between 1 and kMaxMadeSurfaceSide, the limit included. The colour depth is
  // recorded but not judged.
  const bool ok = width > 0 && height > 0 && width <= kMaxMadeSurfaceSide && height <= kMaxMadeSurfaceSide;
  // A refused mode leaves the old size in force: after a request for 0 by 600 the answer is 0, and
  // gfxGetResolution still gives what it gave before.
  if (ok) SetResolution(width, height);
  return Result(c, ok ? 1 : 0);
}

// Either pointer may be null. The values written are not in the record, which shows only that the
// call was made.
RECORDING_EXPORT void gfxGetResolution(int32_t* width, int32_t* height) {
  Record(__func__);
  if (width) *width = S().width;
  if (height) *height = S().height;
}

RECORDING_EXPORT RenderSurface* gfxGetActiveSurf() {
  Record(__func__);
  // Called for its effect: it makes the active wrapper if there is none yet, so the next line does
  // not return null.
  Surfaces();
  return S().active;
}

// The caller owns the wrapper and frees it, together with the inner surface, through Release.
RECORDING_EXPORT RenderSurface* gfxMakeSurf(int32_t width, int32_t height) {
  Call& c = Record(__func__, width, height);
  RenderSurface* inner = Surfaces().Make(width, height);
  // The return value is a pointer, so the record holds 1 for made and 0 for refused. It is set
  // without Result, so SetResult cannot force a refusal.
  c.result = inner ? 1 : 0;
  return inner ? new RecordingSurface(inner, false) : nullptr;
}

// The value matters only to the record; whatever it is, the overlay is cleared.
RECORDING_EXPORT void gfxClearBuffer(int32_t value) {
  Record(__func__, value);
  Surfaces().ClearOverlay();
}

RECORDING_EXPORT int32_t gfxScreenShot(const char* file) {
  Call& c = Record(__func__, file);
  std::unique_ptr<platform::Surface> frame;
  // Compose hands the picture back through frame. If that stays null, nothing is written and the
  // answer is 0.
  Surfaces().Compose(frame);
  std::string error;
  const bool written = frame && render::WriteBmp(*frame, file, error);
  // Goes through the log sink, so a test finds the reason in LogLines(). When there was no picture
  // at all, the reason is empty.
  if (!written) render::Log("gfxScreenShot: %s not written: %s\n", file ? file : "(null)", error.c_str());
  return Result(c, written ? 1 : 0);
}

// This and the texture functions after it are recorded first and then carried out on the State's
// store, so what one call does to a texture shows in the answers of later ones.
RECORDING_EXPORT void gfxKillAllTextures() {
  Record(__func__);
  S().textures.KillAll();
}
RECORDING_EXPORT void gfxKillTexture(const char* name) {
  Record(__func__, name);
  S().textures.Kill(name);
}
RECORDING_EXPORT void gfxUnloadTexture(const char* name) {
  Record(__func__, name);
  S().textures.Unload(name);
}
RECORDING_EXPORT void gfxUnloadAllTextures() {
  Record(__func__);
  S().textures.UnloadAll();
}
RECORDING_EXPORT int32_t gfxReloadTexture(const char* name) {
  Call& c = Record(__func__, name);
  return Result(c, S().textures.Reload(name));
}
RECORDING_EXPORT void gfxReloadAllTextures() {
  Record(__func__);
  S().textures.ReloadAll();
}

RECORDING_EXPORT int32_t gfxLoadTexture(const void* image, uint32_t size, const char* name) {
  Call& c = Record(__func__, size, name);
  // Copied before the store reads the file, so a test can see the bytes of a refused texture too.
  CopyBytes(c, image, size);
  return Result(c, S().textures.Load(image, size, name));
}

RECORDING_EXPORT int32_t gfxLoadMipMap(const char* name, const void* full, uint32_t fullSize, const void* image128,
                                       uint32_t size128, const void* image64, uint32_t size64) {
  Call& c = Record(__func__, name, fullSize, size128, size64);
  // The order is fixed: images[0] is the full picture, [1] the 128 one and [2] the 64 one,
  // matching the three sizes in ints.
  CopyBytes(c, full, fullSize);
  CopyBytes(c, image128, size128);
  CopyBytes(c, image64, size64);
  return Result(c, S().textures.LoadMipMap(name, full, fullSize, image128, size128, image64, size64));
}

RECORDING_EXPORT int32_t gfxSetAsCurrent(const char* name) {
  Call& c = Record(__func__, name);
  // Asks only whether the store knows the name, 1 or 0. No current texture is remembered; a test
  // learns it from the last such call.
  return Result(c, S().textures.Find(name) ? 1 : 0);
}

RECORDING_EXPORT int32_t gfxWriteTexture(const char* name, const uint8_t* image, Rect32 rect, int32_t rowLength) {
  Call& c = Record(__func__, name, rect, rowLength);
  // Taken in 64 bits, as the difference of two int32_t can overflow. The bottom row is not part of
  // the rectangle: top 10, bottom 14 and a rowLength of 32 give 4 rows, hence 128 bytes.
  const int64_t rows = int64_t{rect.bottom} - rect.top;
  if (image && rows > 0 && rowLength > 0) CopyBytes(c, image, static_cast<size_t>(rows * rowLength));
  return Result(c, S().textures.Write(name, image, rect, rowLength));
}

RECORDING_EXPORT int32_t gfxWriteTextureRGB(const char* name, const uint16_t* image, int32_t width, int32_t height) {
  Call& c = Record(__func__, name, width, height);
  if (image && width > 0 && height > 0) Copy(c.texels, image, width * height);
  return Result(c, S().textures.WriteRgb(name, image, width, height));
}

RECORDING_EXPORT int32_t gfxGetTextureBPP(const char* name) {
  Call& c = Record(__func__, name);
  return Result(c, S().textures.Format(name));
}

RECORDING_EXPORT void gfxSetViewMatrix(const Matrix4* m) {
  Record(__func__, m);
  // A null matrix is recorded as a call without one and leaves the last view in force for the
  // mouse ray and the view test.
  if (m) S().view = *m;
}

RECORDING_EXPORT void gfxSetProjectionMatrix(const Matrix4* m) {
  Record(__func__, m);
  if (m) S().projection = *m;
}

RECORDING_EXPORT int32_t gfxCreateLight(const Vec3* position, const Vec3* direction, float r, float g, float b) {
  // Begin instead of Record, because Record would leave out null vectors. Here the position is
  // always vectors[0] and the direction vectors[1], with a default Vec3 for null.
  Call& c = Begin(__func__);
  c.vectors = {position ? *position : Vec3{}, direction ? *direction : Vec3{}};
  c.floats = {r, g, b};
  // A light without a direction is refused with 0; a missing position does not matter.
  return Result(c, direction ? 1 : 0);
}

// The ray depends on the last view and projection matrices and the current resolution, so a test
// must set these before it asks.
RECORDING_EXPORT void gfxGetMouseRay(int32_t x, int32_t y, Vec3* origin, Vec3* direction) {
  Call& c = Record(__func__, x, y);
  Vec3 o, d;
  render::MouseRay(x, y, render::Multiply(S().view, S().projection), S().width, S().height, o, d);
  // These are the answers, not arguments: origin first, then direction. They are kept even when
  // the caller passes null for one or both.
  c.vectors = {o, d};
  if (origin) *origin = o;
  if (direction) *direction = d;
}

RECORDING_EXPORT int32_t gfxSeenByCamera(const Vec3* centre, float radius) {
  Call& c = Record(__func__, centre, radius);
  // A null centre is answered with 0 before the sphere is looked at. Until matrices are set, view
  // and projection are both the identity.
  const bool seen = centre && render::SphereInView(*centre, radius, render::Multiply(S().view, S().projection));
  return Result(c, seen ? 1 : 0);
}

// ---- Vertices ----

#define RECORD_SCREEN(name)                                          \
  RECORDING_EXPORT void name(const ScreenVertex* v, int32_t count) { \
    Copy(Record(__func__, count).screenVertices, v, count);          \
  }
// Each of these keeps the count in ints and that many vertices in screenVertices: a count of 3
// gives ints {3} and three copies. With null vertices the count is still there but the list is
// empty.
RECORD_SCREEN(gfxPointList)
RECORD_SCREEN(gfxRectangleList)
RECORD_SCREEN(gfxLineList)
RECORD_SCREEN(gfxTriangleList)
RECORD_SCREEN(gfxTriangleFan)
#undef RECORD_SCREEN

RECORDING_EXPORT void gfxITriangleList(const ScreenVertex* v, const uint16_t* i, int32_t vertices, int32_t indices) {
  // Vertices and indices are copied independently, so null for one does not lose the other.
  // Indices are not checked against the number of vertices.
  Call& c = Record(__func__, vertices, indices);
  Copy(c.screenVertices, v, vertices);
  Copy(c.indices, i, indices);
}

// The field argument names the Call member that takes the copies, so model and lit vertices end up
// in separate lists. The indexed and fake macros further down work alike, with the index copy
// added and the fake ones' flags as the last integer.
#define RECORD_LIST(name, type, field) \
  RECORDING_EXPORT void name(const type* v, int32_t count) { Copy(Record(__func__, count).field, v, count); }
RECORD_LIST(gfxPointListD3D, ModelVertex, modelVertices)
RECORD_LIST(gfxPointListD3DL, LitVertex, litVertices)
RECORD_LIST(gfxLineListD3D, ModelVertex, modelVertices)
RECORD_LIST(gfxLineListD3DL, LitVertex, litVertices)
RECORD_LIST(gfxTriangleListD3D, ModelVertex, modelVertices)
RECORD_LIST(gfxTriangleListD3DL, LitVertex, litVertices)
RECORD_LIST(gfxRectangleListD3D, ModelVertex, modelVertices)
RECORD_LIST(gfxRectangleListD3DL, LitVertex, litVertices)
RECORD_LIST(gfxTriangleFanD3DL, LitVertex, litVertices)
#undef RECORD_LIST

#define RECORD_INDEXED(name, type, field)                                                           \
  RECORDING_EXPORT void name(const type* v, const uint16_t* i, int32_t vertices, int32_t indices) { \
    Call& c = Record(__func__, vertices, indices);                                                  \
    Copy(c.field, v, vertices);                                                                     \
    Copy(c.indices, i, indices);                                                                    \
  }
RECORD_INDEXED(gfxITriangleListD3D, ModelVertex, modelVertices)
RECORD_INDEXED(gfxITriangleListD3DL, LitVertex, litVertices)
#undef RECORD_INDEXED

#define RECORD_FAKE(name, type, field)                                       \
  RECORDING_EXPORT void name(const type* v, int32_t count, uint32_t flags) { \
    Copy(Record(__func__, count, flags).field, v, count);                    \
  }
RECORD_FAKE(gfxfakeTriangleListD3D, ModelVertex, modelVertices)
RECORD_FAKE(gfxfakeTriangleListD3DL, LitVertex, litVertices)
RECORD_FAKE(gfxfakeTriangleFanD3DL, LitVertex, litVertices)
RECORD_FAKE(gfxfakeRectangleListD3D, ModelVertex, modelVertices)
RECORD_FAKE(gfxfakeRectangleListD3DL, LitVertex, litVertices)
#undef RECORD_FAKE

#define RECORD_FAKE_INDEXED(name, type, field)                                                                      \
  RECORDING_EXPORT void name(const type* v, const uint16_t* i, int32_t vertices, int32_t indices, uint32_t flags) { \
    Call& c = Record(__func__, vertices, indices, flags);                                                           \
    Copy(c.field, v, vertices);                                                                                     \
    Copy(c.indices, i, indices);                                                                                    \
  }
RECORD_FAKE_INDEXED(gfxfakeITriangleListD3D, ModelVertex, modelVertices)
RECORD_FAKE_INDEXED(gfxfakeITriangleListD3DL, LitVertex, litVertices)
#undef RECORD_FAKE_INDEXED
