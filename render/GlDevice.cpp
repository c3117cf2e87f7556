#include "render/GlDevice.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>

#include "render/RenderLog.h"
#include "render/ViewMath.h"

namespace render {

namespace {

// Vertex kinds as the shader tells them apart.
constexpr int kShaderScreen = 0, kShaderModel = 1, kShaderLit = 2;

// The scene's shaders: one source, compiled for each combination of the
// switches below that a draw needs (a variant), so that no draw pays for the
// branches of another. Each variant computes exactly what the same state
// computed in one shader with all the branches.
const char* const kSceneVertexShader = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform vec2 uScreen;
uniform mat4 uWorld, uWorldView, uClip;
uniform vec4 uDiffuse, uAmbient, uEmissive;
uniform vec3 uGlobalAmbient, uLightDirection, uLightColor;
uniform float uFogStart, uFogEnd;
out vec4 vColor;
flat out vec4 vFlatColor;
out vec2 vUv;
out float vFog;
void main() {
  vFog = 1.0;
#if KIND == 0
  float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;
  vec3 ndc = vec3(aPosition.x * 2.0 / uScreen.x - 1.0, 1.0 - aPosition.y * 2.0 / uScreen.y, aPosition.z * 2.0 - 1.0);
  gl_Position = vec4(ndc * w, w);
  vColor = aColor;
#else
  vec4 p = vec4(aPosition.xyz, 1.0);
  gl_Position = uClip * p;
#if KIND == 1 && WHITE
  vColor = vec4(1.0);
#elif KIND == 1
#if LIGHT
  vec3 n = normalize(mat3(uWorld) * aNormal);
  float lit = max(dot(n, -uLightDirection), 0.0);
#else
  float lit = 0.0;
#endif
  vec3 c = uEmissive.rgb + uAmbient.rgb * uGlobalAmbient + uDiffuse.rgb * uLightColor * lit;
  vColor = vec4(clamp(c, 0.0, 1.0), clamp(uDiffuse.a, 0.0, 1.0));
#else
  vColor = aColor;
#endif
#if FOG != 0
  vec4 v = uWorldView * p;
#if FOG == 2
  float d = length(v.xyz);
#else
  float d = v.z;
#endif
  float span = uFogEnd - uFogStart;
  vFog = span > 0.0 ? clamp((uFogEnd - d) / span, 0.0, 1.0) : (d < uFogEnd ? 1.0 : 0.0);
#endif
#endif
  vFlatColor = vColor;
  vUv = aUv;
}
)";

const char* const kSceneFragmentShader = R"(
in vec4 vColor;
flat in vec4 vFlatColor;
in vec2 vUv;
in float vFog;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
uniform vec4 uDiffuse;
out vec4 outColor;
void main() {
#if WHITE
  vec4 c = vec4(1.0, 1.0, 1.0, clamp(uDiffuse.a, 0.0, 1.0));
#elif FLAT
  vec4 c = vFlatColor;
#else
  vec4 c = vColor;
#endif
#if TEXTURED
  vec4 t = texture(uTexture, vUv);
#if KEYTEST
  if (t.a < 0.5) discard;
#endif
  vec4 o = vec4(c.rgb * t.rgb, t.a);
#else
  vec4 o = c;
#endif
#if FOG != 0
#if FOGBLACK
  o.rgb = mix(vec3(0.0), o.rgb, vFog);
#else
  o.rgb = mix(uFogColor, o.rgb, vFog);
#endif
#endif
  outColor = o;
}
)";

// The switches of a variant, as bits of its key.
constexpr uint32_t kKeyKindShift = 0;  // 2 bits: kShaderScreen, kShaderModel, kShaderLit
constexpr uint32_t kKeyLight = 1u << 2;
constexpr uint32_t kKeyFogShift = 3;  // 2 bits: 0 none, 1 by depth, 2 by distance
constexpr uint32_t kKeyTextured = 1u << 5;
constexpr uint32_t kKeyKeyTest = 1u << 6;
constexpr uint32_t kKeyFlat = 1u << 7;
constexpr uint32_t kKeyFogToBlack = 1u << 8;
constexpr uint32_t kKeyWhite = 1u << 9;

// The key of what a draw needs; switches that change nothing for it are left
// out, so that equal work shares a variant: the key test only for a texture
// with key texels (with none it never discards, and a shader that may
// discard keeps llvmpipe from testing depth before it shades). Model
// vertices that the lighting makes white everywhere (LightsToWhite: the
// battle's ground and figures) take a variant that neither lights them nor
// carries a colour to the pixels, where llvmpipe would interpolate it and
// multiply by it for each one. Only without fog: the lit variant's white,
// interpolated, can be a part in ten million below 1, which gives the same
// 8-bit value as 1 for a texel or alone, but not always once mixed with fog.
uint32_t VariantKey(int kind, bool textured, bool keyed, bool fogToBlack, const RenderState& s, bool white = false) {
  uint32_t key = static_cast<uint32_t>(kind) << kKeyKindShift;
  const uint32_t fog = kind == kShaderScreen || !s.fog ? 0u : (s.fogRange ? 2u : 1u);
  key |= fog << kKeyFogShift;
  if (fog && fogToBlack) key |= kKeyFogToBlack;
  if (textured) key |= kKeyTextured | (s.keyTransparent && keyed ? kKeyKeyTest : 0u);
  if (kind == kShaderModel && white && !fog) return key | kKeyWhite;
  if (kind == kShaderModel && s.lightOn) key |= kKeyLight;
  if (s.shade == kShadeFlat) key |= kKeyFlat;
  return key;
}

// Whether lighting the material gives every vertex white: the emissive and
// the ambient light reach 1 in each channel by themselves, and the diffuse
// light can only add to them (the shader clamps the sum to 1).
bool LightsToWhite(const RenderMaterial& m, const RenderState& s) {
  float ambient[3];
  ColorComponents(s.ambient, ambient);
  for (int k = 0; k < 3; ++k) {
    const float base = m.emissive[k] + m.ambient[k] * ambient[k];
    const float diffuse = s.lightOn ? m.diffuse[k] * s.lightColor[k] : 0.0f;
    if (!(base >= 1.0f) || !std::isfinite(base) || !(diffuse >= 0.0f) || !std::isfinite(diffuse)) return false;
  }
  return true;
}

std::string VariantDefines(uint32_t key) {
  return "#version 330 core\n#define KIND " + std::to_string((key >> kKeyKindShift) & 3u) + "\n#define LIGHT " +
         std::to_string((key & kKeyLight) != 0) + "\n#define FOG " + std::to_string((key >> kKeyFogShift) & 3u) +
         "\n#define TEXTURED " + std::to_string((key & kKeyTextured) != 0) + "\n#define KEYTEST " +
         std::to_string((key & kKeyKeyTest) != 0) + "\n#define FLAT " + std::to_string((key & kKeyFlat) != 0) +
         "\n#define FOGBLACK " + std::to_string((key & kKeyFogToBlack) != 0) + "\n#define WHITE " +
         std::to_string((key & kKeyWhite) != 0) + "\n";
}

const char* const kCompositeVertexShader = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = (p + 1.0) * 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kCompositeFragmentShader = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uFrame, uOverlay;
uniform bool uWithOverlay;
out vec4 outColor;
void main() {
  vec3 frame = texture(uFrame, vUv).rgb;
  if (uWithOverlay) {
    vec4 over = texture(uOverlay, vec2(vUv.x, 1.0 - vUv.y));
    frame = over.rgb + (1.0 - over.a) * frame;
  }
  outColor = vec4(frame, 1.0);
}
)";

// The overlay laid on the window at its own size over rectangles given in
// the window's pixels (bottom row 0): each fragment is the overlay's pixel,
// which the blending (one, one minus the source's alpha) adds to what the
// window holds, the sum of the composite above; the colour's rounding is
// that of the composite's store.
const char* const kLayVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPixel;
uniform vec2 uScreen;
void main() { gl_Position = vec4(aPixel * 2.0 / uScreen - 1.0, 0.0, 1.0); }
)";

const char* const kLayFragmentShader = R"(#version 330 core
uniform sampler2D uOverlay;
uniform int uHeight;
out vec4 outColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  outColor = texelFetch(uOverlay, ivec2(p.x, uHeight - 1 - p.y), 0);
}
)";

GLenum BlendFactor(int32_t code) {
  switch (code) {
    case kBlendZero:
      return GL_ZERO;
    case kBlendOne:
      return GL_ONE;
    case kBlendSrcColor:
      return GL_SRC_COLOR;
    case kBlendInvSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha:
      return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha:
      return GL_DST_ALPHA;
    case kBlendInvDestAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor:
      return GL_DST_COLOR;
    case kBlendInvDestColor:
      return GL_ONE_MINUS_DST_COLOR;
    default:
      return GL_ONE;
  }
}

GLuint Compile(GLenum kind, const char* source, std::string& error, const std::string& preamble = "") {
  GLuint shader = glCreateShader(kind);
  const char* parts[2] = {preamble.c_str(), source};
  glShaderSource(shader, preamble.empty() ? 1 : 2, preamble.empty() ? &source : parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  error = std::string("shader: ") + log;
  glDeleteShader(shader);
  return 0;
}

GLuint Link(const char* vertex, const char* fragment, std::string& error, const std::string& preamble = "") {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error, preamble);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error, preamble);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  char log[1024] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  error = std::string("program: ") + log;
  glDeleteProgram(program);
  return 0;
}

// Depth 0..1 of the game's projections to OpenGL's -w..w: z' = 2z - w.
Matrix4 DepthToGl() {
  Matrix4 m;
  MatrixIdentity(m);
  m.m[10] = 2.0f;
  m.m[14] = -1.0f;
  return m;
}

void Color4(const float* rgba, float out[4]) { std::copy(rgba, rgba + 4, out); }

bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (extension != nullptr && std::strcmp(extension, name) == 0) return true;
  }
  return false;
}

// Whether SDL makes the window's framebuffer as the window system's own
// pixels: on X11 (shared memory the X server reads), unless the framebuffer
// is to go through a renderer of SDL's, which would draw on the window with
// a GL context of its own. SDL decides that once, at the first window
// framebuffer, from the same hint (the platform's surface windows ask for
// the window system's pixels too).
bool MayWriteWindowPixels() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return false;
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  return hint != nullptr && (std::strcmp(hint, "0") == 0 || SDL_strcasecmp(hint, "false") == 0 ||
                             SDL_strcasecmp(hint, "software") == 0);
}

}  // namespace

// One variant of the scene program and where its uniforms are.
struct SceneProgram {
  GLuint id = 0;
  GLint uScreen, uWorld, uWorldView, uClip, uDiffuse, uAmbient, uEmissive, uGlobalAmbient, uLightDirection,
      uLightColor, uFogStart, uFogEnd, uTexture, uFogColor;
};

struct GlObjects {
  SDL_GLContext context = nullptr;
  std::unordered_map<uint32_t, SceneProgram> variants;  // by VariantKey; id 0: it did not link
  GLuint composite = 0;
  GLuint vaoScreen = 0, vaoModel = 0, vaoLit = 0, vaoEmpty = 0;
  GLuint streamBuffer = 0, deferredBuffer = 0, deferredIndices = 0, quadIndices = 0;
  size_t quadCapacity = 0;  // rectangles the quad index buffer covers
  size_t deferredCapacity = 0, deferredIndexCapacity = 0;  // bytes
  GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
  GLuint overlay = 0;
  GLuint samplerPlain = 0, samplerMip = 0;
  int32_t samplerFilter = -1;
  GLint cFrame, cOverlay, cWithOverlay;
  GLuint lay = 0, vaoLay = 0, layBuffer = 0;
  GLint lScreen, lOverlay, lHeight;
  size_t layCapacity = 0;  // bytes
  bool packInvert = false;  // reads can give the rows top first
};

GlDevice::GlDevice() = default;
GlDevice::~GlDevice() { Close(); }

namespace {

void VertexLayout(GLuint vao, GLuint buffer, int kind) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const GLsizei stride = static_cast<GLsizei>(kVertexBytes);
  const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  if (kind == kShaderScreen) {
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, at(0));
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(16));
  } else if (kind == kShaderModel) {
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(12));
  } else {
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(16));
  }
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(24));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(3);
  if (kind == kShaderModel) {
    glEnableVertexAttribArray(1);
    glVertexAttrib4f(2, 1, 1, 1, 1);
  } else {
    glEnableVertexAttribArray(2);
    glVertexAttrib3f(1, 0, 0, 1);
  }
  glBindVertexArray(0);
}

}  // namespace

bool GlDevice::Open(void* window, int32_t width, int32_t height, std::string& error) {
  if (gl_) return true;
  auto* sdl = static_cast<SDL_Window*>(window);
  if (!sdl) {
    error = "no main window";
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  auto gl = std::make_unique<GlObjects>();
  gl->context = SDL_GL_CreateContext(sdl);
  if (!gl->context) {
    error = std::string("no OpenGL context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(sdl, gl->context);
  SDL_GL_SetSwapInterval(0);
  gl->composite = Link(kCompositeVertexShader, kCompositeFragmentShader, error);
  gl->lay = gl->composite ? Link(kLayVertexShader, kLayFragmentShader, error) : 0;
  // The scene's source must compile; one variant tells.
  const GLuint probe = gl->lay ? Link(kSceneVertexShader, kSceneFragmentShader, error,
                                      VariantDefines(VariantKey(kShaderModel, true, true, false, RenderState()))) : 0;
  if (!probe) {
    if (gl->lay) glDeleteProgram(gl->lay);
    if (gl->composite) glDeleteProgram(gl->composite);
    SDL_GL_DeleteContext(gl->context);
    return false;
  }
  glDeleteProgram(probe);
  gl->cFrame = glGetUniformLocation(gl->composite, "uFrame");
  gl->cOverlay = glGetUniformLocation(gl->composite, "uOverlay");
  gl->cWithOverlay = glGetUniformLocation(gl->composite, "uWithOverlay");
  gl->lScreen = glGetUniformLocation(gl->lay, "uScreen");
  gl->lOverlay = glGetUniformLocation(gl->lay, "uOverlay");
  gl->lHeight = glGetUniformLocation(gl->lay, "uHeight");

  glGenBuffers(1, &gl->streamBuffer);
  glGenBuffers(1, &gl->deferredBuffer);
  glGenBuffers(1, &gl->deferredIndices);
  glGenBuffers(1, &gl->quadIndices);
  glGenVertexArrays(1, &gl->vaoScreen);
  glGenVertexArrays(1, &gl->vaoModel);
  glGenVertexArrays(1, &gl->vaoLit);
  glGenVertexArrays(1, &gl->vaoEmpty);
  glGenBuffers(1, &gl->layBuffer);
  glGenVertexArrays(1, &gl->vaoLay);
  glBindVertexArray(gl->vaoLay);
  glBindBuffer(GL_ARRAY_BUFFER, gl->layBuffer);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(0);
  glBindVertexArray(0);
  VertexLayout(gl->vaoScreen, gl->streamBuffer, kShaderScreen);
  VertexLayout(gl->vaoModel, gl->deferredBuffer, kShaderModel);
  VertexLayout(gl->vaoLit, gl->deferredBuffer, kShaderLit);
  for (GLuint vao : {gl->vaoModel, gl->vaoLit}) {  // the batches' indices
    glBindVertexArray(vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl->deferredIndices);
  }
  glBindVertexArray(0);
  glGenSamplers(1, &gl->samplerPlain);
  glGenSamplers(1, &gl->samplerMip);
  for (GLuint s : {gl->samplerPlain, gl->samplerMip}) {
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  glGenTextures(1, &gl->overlay);
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);

  gl->packInvert = HasExtension("GL_MESA_pack_invert");

  gl_ = std::move(gl);
  window_ = window;
  windowPixels_ = MayWriteWindowPixels();
  SDL_AddEventWatch(&GlDevice::WatchWindow, this);
  if (!MakeFrame(width, height, error)) {
    Close();
    return false;
  }
  Clear(0);
  return true;
}

bool GlDevice::MakeFrame(int32_t width, int32_t height, std::string& error) {
  GlObjects& gl = *gl_;
  if (gl.frameFbo) {
    glDeleteFramebuffers(1, &gl.frameFbo);
    glDeleteTextures(1, &gl.frameColor);
    glDeleteRenderbuffers(1, &gl.frameDepth);
  }
  glGenTextures(1, &gl.frameColor);
  glBindTexture(GL_TEXTURE_2D, gl.frameColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &gl.frameDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, gl.frameDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glGenFramebuffers(1, &gl.frameFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, gl.frameFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl.frameColor, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gl.frameDepth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the frame buffer of " + std::to_string(width) + "x" + std::to_string(height) + " is not complete";
    return false;
  }
  // The overlay's copy starts as 0, as the overlay does, and the shadow says so.
  shadow_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  tiles_.Reset(width, height);
  textureStale_ = {};
  glBindTexture(GL_TEXTURE_2D, gl.overlay);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, shadow_.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  width_ = width;
  height_ = height;
  glViewport(0, 0, width, height);
  frameChanged_ = true;
  return true;
}

bool GlDevice::Resize(int32_t width, int32_t height, std::string& error) {
  if (!gl_) return true;
  ShowFlipped();
  if (!MakeFrame(width, height, error)) return false;
  Clear(0);
  return true;
}

void GlDevice::Close() {
  if (!gl_) return;
  ShowFlipped();
  GlObjects& gl = *gl_;
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), gl.context);
  for (const auto& [key, program] : gl.variants)
    if (program.id) glDeleteProgram(program.id);
  glDeleteProgram(gl.composite);
  glDeleteProgram(gl.lay);
  const GLuint buffers[] = {gl.streamBuffer, gl.deferredBuffer, gl.deferredIndices, gl.quadIndices, gl.layBuffer};
  glDeleteBuffers(5, buffers);
  const GLuint arrays[] = {gl.vaoScreen, gl.vaoModel, gl.vaoLit, gl.vaoEmpty, gl.vaoLay};
  glDeleteVertexArrays(5, arrays);
  glDeleteSamplers(1, &gl.samplerPlain);
  glDeleteSamplers(1, &gl.samplerMip);
  glDeleteFramebuffers(1, &gl.frameFbo);
  glDeleteTextures(1, &gl.frameColor);
  glDeleteRenderbuffers(1, &gl.frameDepth);
  glDeleteTextures(1, &gl.overlay);
  SDL_GL_DeleteContext(gl.context);
  SDL_DelEventWatch(&GlDevice::WatchWindow, this);
  gl_.reset();
  window_ = nullptr;
}

// A clear only takes note of its colour: a frame that nothing is drawn into
// afterwards is shown by clearing the window itself, and the frame buffer is
// cleared when something draws into it or reads it.
void GlDevice::Clear(uint32_t rgb) {
  if (!gl_) return;
  clearPending_ = true;
  clearColor_ = rgb;
  frameChanged_ = true;
}

void GlDevice::ClearNow(unsigned framebuffer, bool depthToo) {
  float c[3];
  ColorComponents(clearColor_, c);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glDepthMask(GL_TRUE);
  glClearColor(c[0], c[1], c[2], 1.0f);
  glClearDepth(1.0);
  glClear(depthToo ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
}

void GlDevice::ResolveClear() {
  ShowFlipped();
  if (!clearPending_) return;
  clearPending_ = false;
  glViewport(0, 0, width_, height_);
  ClearNow(gl_->frameFbo, true);
}

void GlDevice::ApplyState(const RenderState& s) {
  GlObjects& gl = *gl_;
  ResolveClear();
  drawnSinceFlip_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, gl.frameFbo);
  glViewport(0, 0, width_, height_);
  if (s.depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
  if (s.cull == kCullNone) {
    glDisable(GL_CULL_FACE);
  } else {
    // The winding as seen on the screen: clockwise faces are the front ones.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(s.cull == kCullCounterClockwise ? GL_BACK : GL_FRONT);
  }
  if (s.blend) {
    glEnable(GL_BLEND);
    glBlendFunc(BlendFactor(s.blendSource), BlendFactor(s.blendDestination));
  } else {
    glDisable(GL_BLEND);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  if (gl.samplerFilter != s.filter) {
    const bool linear = s.filter != kFilterNearest;
    glSamplerParameteri(gl.samplerPlain, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(gl.samplerPlain, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(gl.samplerMip, GL_TEXTURE_MIN_FILTER,
                        linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(gl.samplerMip, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    gl.samplerFilter = s.filter;
  }
}

bool GlDevice::BindTexture(const Texture* texture) {
  GlObjects& gl = *gl_;
  glActiveTexture(GL_TEXTURE0);
  if (!texture || !texture->device) return false;
  glBindTexture(GL_TEXTURE_2D, texture->device);
  glBindSampler(0, texture->levels.size() > 1 ? gl.samplerMip : gl.samplerPlain);
  return true;
}

const SceneProgram* GlDevice::UseVariant(uint32_t key, const RenderState& s) {
  GlObjects& gl = *gl_;
  auto at = gl.variants.find(key);
  if (at == gl.variants.end()) {
    std::string error;
    SceneProgram program;
    program.id = Link(kSceneVertexShader, kSceneFragmentShader, error, VariantDefines(key));
    if (!program.id) Log("render: shader variant %x: %s\n", key, error.c_str());
    const GLuint p = program.id;
    program.uScreen = glGetUniformLocation(p, "uScreen");
    program.uWorld = glGetUniformLocation(p, "uWorld");
    program.uWorldView = glGetUniformLocation(p, "uWorldView");
    program.uClip = glGetUniformLocation(p, "uClip");
    program.uDiffuse = glGetUniformLocation(p, "uDiffuse");
    program.uAmbient = glGetUniformLocation(p, "uAmbient");
    program.uEmissive = glGetUniformLocation(p, "uEmissive");
    program.uGlobalAmbient = glGetUniformLocation(p, "uGlobalAmbient");
    program.uLightDirection = glGetUniformLocation(p, "uLightDirection");
    program.uLightColor = glGetUniformLocation(p, "uLightColor");
    program.uFogStart = glGetUniformLocation(p, "uFogStart");
    program.uFogEnd = glGetUniformLocation(p, "uFogEnd");
    program.uTexture = glGetUniformLocation(p, "uTexture");
    program.uFogColor = glGetUniformLocation(p, "uFogColor");
    at = gl.variants.emplace(key, program).first;
  }
  const SceneProgram& p = at->second;
  if (!p.id) return nullptr;
  glUseProgram(p.id);
  // What the state gives every variant; uniforms a variant lacks are -1,
  // which OpenGL ignores.
  glUniform2f(p.uScreen, static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(p.uTexture, 0);
  float ambient[3], fog[3];
  ColorComponents(s.ambient, ambient);
  ColorComponents(s.fogColor, fog);
  glUniform3fv(p.uGlobalAmbient, 1, ambient);
  glUniform3fv(p.uFogColor, 1, fog);
  glUniform3f(p.uLightDirection, s.lightDirection.x, s.lightDirection.y, s.lightDirection.z);
  glUniform3fv(p.uLightColor, 1, s.lightColor);
  glUniform1f(p.uFogStart, s.fogStart);
  glUniform1f(p.uFogEnd, s.fogEnd);
  return &p;
}

namespace {

// Rectangles are drawn as two triangles each, 0 1 2 and 0 2 3, through one
// index buffer that grows to the longest list seen.
void EnsureQuadIndices(GlObjects& gl, size_t quads) {
  if (gl.quadCapacity >= quads) return;
  std::vector<uint32_t> indices(quads * 6);
  for (size_t q = 0; q < quads; ++q) {
    const uint32_t b = static_cast<uint32_t>(q * 4);
    const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::copy(quad, quad + 6, &indices[q * 6]);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.quadIndices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
  gl.quadCapacity = quads;
}

}  // namespace

void GlDevice::DrawScreen(Topology topology, const ScreenVertex* vertices, int32_t count, const RenderState& state,
                          const Texture* texture) {
  if (!gl_ || !vertices || count <= 0) return;
  const uint32_t used = topology == Topology::Rectangles ? count / 4 * 4 : static_cast<uint32_t>(count);
  if (TrianglesOf(topology, used) == 0) return;
  GlObjects& gl = *gl_;
  frameChanged_ = true;
  ApplyState(state);
  const bool textured = BindTexture(texture);
  if (!UseVariant(VariantKey(kShaderScreen, textured, textured && texture->keyed, false, state), state)) return;
  glBindBuffer(GL_ARRAY_BUFFER, gl.streamBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(used * sizeof(ScreenVertex)), vertices, GL_STREAM_DRAW);
  glBindVertexArray(gl.vaoScreen);
  Count(TrianglesOf(topology, used));
  if (topology == Topology::Fan) {
    glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(used));
  } else if (topology == Topology::Triangles) {
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(used / 3 * 3));
  } else {
    const size_t quads = used / 4;
    EnsureQuadIndices(gl, quads);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.quadIndices);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
}

namespace {

// Makes the buffer hold at least that many bytes, growing by half again
// at least, so that a frame's data finds room in the storage of the frames
// before and llvmpipe neither allocates nor faults pages in for it.
void Reserve(GLuint buffer, size_t bytes, size_t& capacity) {
  if (capacity >= bytes) return;
  capacity = std::max(bytes, capacity + capacity / 2);
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
  glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
}

}  // namespace

void GlDevice::DrawDeferred(const DeferredLists& lists, const RenderState& state, TextureStore& textures) {
  if (!gl_ || lists.Primitives().empty()) return;
  GlObjects& gl = *gl_;
  frameChanged_ = true;
  std::vector<const Texture*> resolved(lists.TextureNames().size());
  std::vector<const void*> textureIds(resolved.size());
  for (size_t i = 0; i < resolved.size(); ++i) {
    resolved[i] = textures.Use(lists.TextureNames()[i].c_str());
    textureIds[i] = resolved[i];
  }
  // Depth-tested opaque drawing without blending, the decals' darkening and
  // the particles' addition come out the same in any order; the water's
  // blend does not. The opaque drawing goes nearest first, so that llvmpipe
  // tests the depth of what lies behind before shading it.
  BatchOrder order;
  order.reorderable[static_cast<int>(Pass::Opaque)] = state.depthTest && state.depthWrite && !state.blend;
  order.reorderable[static_cast<int>(Pass::Decal)] = true;
  order.reorderable[static_cast<int>(Pass::Particle)] = true;
  order.nearestFirst[static_cast<int>(Pass::Opaque)] = order.reorderable[static_cast<int>(Pass::Opaque)];
  const Matrix4 view = Multiply(state.view, state.projection);
  batches_.Build(lists, textureIds, order, &view);
  if (batches_.Batches().empty()) return;

  const size_t vertexBytes = size_t{batches_.VertexCount()} * kVertexBytes;
  Reserve(gl.deferredBuffer, vertexBytes, gl.deferredCapacity);
  glBindBuffer(GL_COPY_WRITE_BUFFER, gl.deferredBuffer);
  if (void* at = glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes),
                                  GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT)) {
    batches_.WriteVertices(lists, static_cast<uint8_t*>(at));
    glUnmapBuffer(GL_COPY_WRITE_BUFFER);
  }
  const size_t indexBytes = batches_.Indices().size() * sizeof(uint32_t);
  Reserve(gl.deferredIndices, indexBytes, gl.deferredIndexCapacity);
  glBindBuffer(GL_COPY_WRITE_BUFFER, gl.deferredIndices);
  glBufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), batches_.Indices().data());

  const Matrix4 viewProjection = Multiply(view, DepthToGl());
  Matrix4 identity;
  MatrixIdentity(identity);
  const std::vector<Batch>& batches = batches_.Batches();
  for (size_t first = 0; first < batches.size();) {
    const Pass pass = batches[first].pass;
    bool fogToBlack = false;
    ApplyState(state);
    switch (pass) {
      case Pass::Opaque:
        break;
      case Pass::Decal:
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -2.0f);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
        fogToBlack = true;
        break;
      case Pass::Water:
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendColor(0.0f, 0.0f, 0.0f, kWaterOpacity);
        glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
        break;
      case Pass::Particle:
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        fogToBlack = true;
        break;
    }
    int32_t matrix = INT32_MIN, texture = -2;
    uint32_t material = UINT32_MAX, key = UINT32_MAX;
    bool textured = false, keyed = false, kindSet = false;
    VertexKind kind{};
    const SceneProgram* program = nullptr;
    size_t b = first;
    for (; b < batches.size() && batches[b].pass == pass; ++b) {
      const Batch& batch = batches[b];
      if (!kindSet || kind != batch.kind) {
        kind = batch.kind;
        kindSet = true;
        glBindVertexArray(kind == VertexKind::Model ? gl.vaoModel : gl.vaoLit);
      }
      if (batch.texture != texture) {
        texture = batch.texture;
        const Texture* bound = texture >= 0 ? resolved[static_cast<size_t>(texture)] : nullptr;
        textured = BindTexture(bound);
        keyed = textured && bound->keyed;
      }
      const bool white = kind == VertexKind::Model && LightsToWhite(lists.Materials()[batch.material].material, state);
      const uint32_t wanted =
          VariantKey(kind == VertexKind::Model ? kShaderModel : kShaderLit, textured, keyed, fogToBlack, state, white);
      if (wanted != key) {
        key = wanted;
        program = UseVariant(key, state);
        matrix = INT32_MIN, material = UINT32_MAX;  // the new program has none of them yet
      }
      if (!program) continue;
      if (batch.matrix != matrix) {
        matrix = batch.matrix;
        const Matrix4& world = matrix == kWorldSpace ? identity : lists.Matrices()[static_cast<size_t>(matrix)];
        const Matrix4 worldView = Multiply(world, state.view);
        const Matrix4 clip = Multiply(world, viewProjection);
        glUniformMatrix4fv(program->uWorld, 1, GL_FALSE, world.m);
        glUniformMatrix4fv(program->uWorldView, 1, GL_FALSE, worldView.m);
        glUniformMatrix4fv(program->uClip, 1, GL_FALSE, clip.m);
      }
      if (batch.material != material) {
        material = batch.material;
        const RenderMaterial& m = lists.Materials()[material].material;
        float c[4];
        Color4(m.diffuse, c), glUniform4fv(program->uDiffuse, 1, c);
        Color4(m.ambient, c), glUniform4fv(program->uAmbient, 1, c);
        Color4(m.emissive, c), glUniform4fv(program->uEmissive, 1, c);
      }
      Count(batch.indexCount / 3);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(size_t{batch.firstIndex} * sizeof(uint32_t)));
    }
    first = b;
  }
  glBindVertexArray(0);
}

void GlDevice::Count(uint32_t triangles) {
  ++statistics_.drawCalls;
  statistics_.triangles += triangles;
}

void GlDevice::Flush() {
  if (gl_) glFlush();
}

int GlDevice::WatchWindow(void* device, SDL_Event* event) {
  auto* self = static_cast<GlDevice*>(device);
  if (event->type != SDL_WINDOWEVENT || !self->window_ ||
      event->window.windowID != SDL_GetWindowID(static_cast<SDL_Window*>(self->window_)))
    return 0;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      self->windowChanged_ = true;
      break;
    default:
      break;
  }
  return 0;
}

namespace {

bool SameRow(const uint32_t* a, const uint32_t* b, int32_t count) { return std::memcmp(a, b, size_t(count) * 4) == 0; }

}  // namespace

platform::RECT GlDevice::CopyOverlay(const platform::Surface& overlay, const platform::RECT& stale, bool& opaque) {
  opaque = false;
  if (platform::IsRectEmpty(stale)) return {};
  const int32_t width = stale.right - stale.left;
  auto shadowRow = [&](int32_t y) { return &shadow_[static_cast<size_t>(y) * overlay.Width()]; };
  // The rows and then the columns in which the overlay differs from what
  // the device has.
  int32_t top = stale.top, bottom = stale.bottom;
  while (top < bottom && SameRow(overlay.Row(top) + stale.left, shadowRow(top) + stale.left, width)) ++top;
  if (top == bottom) return {};
  while (SameRow(overlay.Row(bottom - 1) + stale.left, shadowRow(bottom - 1) + stale.left, width)) --bottom;
  int32_t left = stale.right, right = stale.left;
  for (int32_t y = top; y < bottom; ++y) {
    const uint32_t* now = overlay.Row(y);
    const uint32_t* was = shadowRow(y);
    int32_t x = stale.left;
    while (x < left && now[x] == was[x]) ++x;
    left = std::min(left, x);
    x = stale.right;
    while (x > right && now[x - 1] == was[x - 1]) --x;
    right = std::max(right, x);
  }
  if (left >= right) return {};
  uint32_t alpha = platform::kPixelAlpha;
  for (int32_t y = top; y < bottom; ++y) {
    const uint32_t* row = overlay.Row(y) + left;
    std::memcpy(shadowRow(y) + left, row, static_cast<size_t>(right - left) * 4);
    for (int32_t x = 0; x < right - left; ++x) alpha &= row[x];
  }
  opaque = (alpha & platform::kPixelAlpha) == platform::kPixelAlpha;
  const platform::RECT changed{left, top, right, bottom};
  tiles_.Update(shadow_.data(), overlay.Width(), changed);
  textureStale_ = platform::UnionRects(textureStale_, changed);
  return changed;
}

void GlDevice::UploadOverlay() {
  if (platform::IsRectEmpty(textureStale_)) return;
  const platform::RECT& r = textureStale_;
  glBindTexture(GL_TEXTURE_2D, gl_->overlay);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, width_);
  glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, &shadow_[static_cast<size_t>(r.top) * width_ + r.left]);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  textureStale_ = {};
}

void GlDevice::LayOverlay(const std::vector<platform::RECT>& spans, bool blend) {
  if (spans.empty()) return;
  GlObjects& gl = *gl_;
  // Two triangles a rectangle, in the window's pixels with the bottom row 0.
  std::vector<float> corners;
  corners.reserve(spans.size() * 12);
  for (const platform::RECT& r : spans) {
    const float x0 = static_cast<float>(r.left), x1 = static_cast<float>(r.right);
    const float y0 = static_cast<float>(height_ - r.bottom), y1 = static_cast<float>(height_ - r.top);
    for (float v : {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1}) corners.push_back(v);
  }
  const size_t bytes = corners.size() * sizeof(float);
  Reserve(gl.layBuffer, bytes, gl.layCapacity);
  glBindBuffer(GL_COPY_WRITE_BUFFER, gl.layBuffer);
  glBufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(bytes), corners.data());
  if (blend) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  } else {
    glDisable(GL_BLEND);
  }
  glUseProgram(gl.lay);
  glUniform2f(gl.lScreen, static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(gl.lOverlay, 1);
  glUniform1i(gl.lHeight, height_);
  glBindVertexArray(gl.vaoLay);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size() / 2));
  glDisable(GL_BLEND);
}

void GlDevice::Present(SurfaceSet& surfaces) {
  if (!gl_) return;
  ShowFlipped();
  const bool drawn = drawnSinceFlip_;
  drawnSinceFlip_ = false;
  ++statistics_.frames;
  const platform::Surface& overlay = surfaces.Overlay();
  platform::RECT changed{};
  bool changedOpaque = false;
  int changedParts = 0;
  if (overlay.Width() == width_ && overlay.Height() == height_) {
    for (const platform::RECT& part : surfaces.OverlayStaleParts()) {
      bool opaque = false;
      const platform::RECT c = CopyOverlay(overlay, platform::IntersectRects(part, overlay.Bounds()), opaque);
      if (platform::IsRectEmpty(c)) continue;
      changed = platform::UnionRects(changed, c);
      changedOpaque = opaque && (changedParts == 0 || changedOpaque);
      ++changedParts;
    }
    surfaces.ForgetStale();
  }
  int drawableWidth = 0, drawableHeight = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &drawableWidth, &drawableHeight);
  const bool windowChanged =
      windowChanged_.exchange(false) || drawableWidth != presentedWidth_ || drawableHeight != presentedHeight_;
  if (!frameChanged_ && platform::IsRectEmpty(changed) && !windowChanged) {
    WaitForRefresh();
    return;
  }
  frameChanged_ = false;
  presentedWidth_ = drawableWidth;
  presentedHeight_ = drawableHeight;
  Shown shown;
  shown.content =
      surfaces.OverlayTouched() ? platform::IntersectRects(surfaces.OverlayContent(), overlay.Bounds()) : platform::RECT{};
  const platform::RECT all{0, 0, width_, height_};
  // Where all of the overlay changed and every pixel of it is opaque (a
  // video), the overlay alone is what shows; parts apart leave pixels between
  // them unlooked at.
  shown.overlayAlone = platform::EqualRects(shown.content, all) && changedParts == 1 && changedOpaque &&
                       platform::EqualRects(changed, all);
  shown.cleared = clearPending_;
  lastFlip_ = std::chrono::steady_clock::now();
  SDL_Surface* pixels = drawableWidth == width_ && drawableHeight == height_ ? WindowPixels() : nullptr;
  if (drawn && pixels != nullptr && !shown.overlayAlone && !shown.cleared && overlay.Width() == width_ &&
      overlay.Height() == height_) {
    // The rasterizer is still drawing the frame: the game goes on with its
    // tick meanwhile, and the frame is read back and shown when the next
    // drawing, reading or flip needs the frame buffer (ShowFlipped). The
    // overlay is composed from the device's copy, which holds it as it is
    // now. A flip with no 3D drawing since the last (a loading screen's
    // step over the kept frame) has nothing to wait for and is shown now:
    // nothing may come after it for a while.
    glFlush();
    flipped_ = shown;
    flipPending_ = true;
    return;
  }
  if (pixels == nullptr || !ShowInWindowPixels(overlay.Pixels(), overlay.Width(), shown, *pixels))
    ShowThroughGl(shown, drawableWidth, drawableHeight);
}

void GlDevice::ShowFlipped() {
  if (!flipPending_) return;
  flipPending_ = false;
  SDL_Surface* pixels = WindowPixels();
  if (pixels == nullptr) {
    // The window changed size meanwhile: the next flip shows it afresh.
    windowChanged_ = true;
  } else if (!ShowInWindowPixels(shadow_.data(), width_, flipped_, *pixels)) {
    // The frame buffer still holds the flipped frame, and the overlay's
    // texture follows the device's copy.
    ShowThroughGl(flipped_, width_, height_);
  }
}

SDL_Surface* GlDevice::WindowPixels() {
  if (!windowPixels_) return nullptr;
  SDL_Surface* pixels = SDL_GetWindowSurface(static_cast<SDL_Window*>(window_));
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), gl_->context);
  if (pixels == nullptr || pixels->w != width_ || pixels->h != height_ || pixels->pitch % 4 != 0 ||
      (pixels->format->format != SDL_PIXELFORMAT_RGB888 && pixels->format->format != SDL_PIXELFORMAT_ARGB8888))
    return nullptr;
  return pixels;
}

bool GlDevice::ShowInWindowPixels(const uint32_t* overlay, int32_t overlayStride, const Shown& shown,
                                  SDL_Surface& pixels) {
  auto* window = static_cast<SDL_Window*>(window_);
  auto* out = static_cast<uint32_t*>(pixels.pixels);
  const int32_t stride = pixels.pitch / 4;
  auto row = [&](int32_t y) { return out + static_cast<size_t>(y) * stride; };
  auto overlayRow = [&](int32_t y) { return overlay + static_cast<size_t>(y) * overlayStride; };
  if (SDL_MUSTLOCK(&pixels) && SDL_LockSurface(&pixels) != 0) return false;
  if (shown.overlayAlone) {
    for (int32_t y = 0; y < height_; ++y) std::memcpy(row(y), overlayRow(y), static_cast<size_t>(width_) * 4);
  } else {
    if (shown.cleared) {
      // A frame only cleared shows its colour, the frame buffer left for
      // later.
      const uint32_t color = platform::kPixelAlpha | clearColor_;
      for (int32_t y = 0; y < height_; ++y) std::fill_n(row(y), width_, color);
    } else {
      ReadFrameRows(out, stride);
    }
    for (const platform::RECT& r : tiles_.Spans(shown.content))
      for (int32_t y = r.top; y < r.bottom; ++y)
        ComposeOverlayRow(overlayRow(y) + r.left, row(y) + r.left, r.right - r.left);
  }
  if (SDL_MUSTLOCK(&pixels)) SDL_UnlockSurface(&pixels);
  if (SDL_UpdateWindowSurface(window) != 0) return false;
  ++statistics_.framesInWindowPixels;
  return true;
}

void GlDevice::ReadFrameRows(uint32_t* out, int32_t stride) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->frameFbo);
  if (gl_->packInvert) {
    // The rows come top first, as the window's are, straight into them.
    glPixelStorei(GL_PACK_ROW_LENGTH, stride);
    glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out);
    glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return;
  }
  scratch_.resize(static_cast<size_t>(width_) * height_);
  glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, scratch_.data());
  for (int32_t y = 0; y < height_; ++y)  // OpenGL's rows start at the bottom
    std::memcpy(out + static_cast<size_t>(y) * stride, &scratch_[static_cast<size_t>(height_ - 1 - y) * width_],
                static_cast<size_t>(width_) * 4);
}

void GlDevice::ShowThroughGl(const Shown& shown, int drawableWidth, int drawableHeight) {
  GlObjects& gl = *gl_;
  const bool withOverlay = !platform::IsRectEmpty(shown.content);
  UploadOverlay();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, gl.frameColor);
  glBindSampler(0, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, gl.overlay);
  glBindSampler(1, 0);
  glBindVertexArray(gl.vaoEmpty);
  if (drawableWidth == width_ && drawableHeight == height_) {
    // The frame as it is (a frame only cleared is a cleared window), then
    // the overlay laid on where its tiles hold something.
    if (shown.overlayAlone) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else if (shown.cleared) {
      glViewport(0, 0, drawableWidth, drawableHeight);
      ClearNow(0, false);
    } else {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.frameFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (withOverlay) {
      glViewport(0, 0, drawableWidth, drawableHeight);
      LayOverlay(shown.overlayAlone ? std::vector<platform::RECT>{shown.content} : tiles_.Spans(shown.content),
                 !shown.overlayAlone);
    }
  } else {
    // Stretched to the window: the frame and the overlay sampled together.
    ResolveClear();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glUseProgram(gl.composite);
    glUniform1i(gl.cFrame, 0);
    glUniform1i(gl.cOverlay, 1);
    glUniform1i(gl.cWithOverlay, withOverlay);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void GlDevice::WaitForRefresh() {
  const auto due = lastFlip_ + kRepeatInterval;
  if (std::chrono::steady_clock::now() < due) std::this_thread::sleep_until(due);
  lastFlip_ = std::chrono::steady_clock::now();
}

bool GlDevice::ReadFrame(platform::Surface& frame) {
  if (!gl_ || frame.Width() != width_ || frame.Height() != height_) return false;
  ResolveClear();
  ReadFrameRows(frame.Pixels(), width_);
  uint32_t* pixel = frame.Pixels();
  for (size_t i = 0, n = static_cast<size_t>(width_) * height_; i < n; ++i) pixel[i] |= platform::kPixelAlpha;
  return true;
}

uint32_t GlDevice::Upload(const Texture& texture) {
  if (!gl_) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  for (size_t level = 0; level < texture.levels.size(); ++level) {
    const texfile::TextureImage& image = texture.levels[level];
    ConvertRect(image, 0, 0, image.width, image.height, scratch_);
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, image.width, image.height, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, scratch_.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture.levels.size() - 1));
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &name);
    return 0;
  }
  return name;
}

void GlDevice::UploadRect(const Texture& texture, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!gl_ || !texture.device) return;
  ConvertRect(texture.levels.front(), x, y, width, height, scratch_);
  glBindTexture(GL_TEXTURE_2D, texture.device);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, scratch_.data());
}

void GlDevice::Release(uint32_t device) {
  if (!gl_ || !device) return;
  GLuint name = device;
  glDeleteTextures(1, &name);
}

}  // namespace render
