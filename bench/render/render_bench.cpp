// Frames through the render component (llvmpipe under Xvfb) against a
// minimal OpenGL program in the same binary drawing the same meshes: its own
// window of the same size, every mesh moved into place once into one buffer,
// one draw a frame with the same light, then the swap. Meshes of 1000
// triangles go into the component's deferred lists, are drawn and flipped.
// BM_FrameAgainstMinimalGl draws one frame of each in every iteration and
// reports the component's time as a ratio of the minimal program's
// ("frame_per_minimal"); 0 triangles is an empty frame (clear and flip).
// BM_DeferredFrame and BM_OverlayComposite time the component alone. Run by
// hand (LP_NUM_THREADS=1 for llvmpipe on one thread):
//   xvfb-run -s "-screen 0 1920x1080x24" build/bench/render/bench_render
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/render-demo/RenderLoader.h"

namespace {

CoreLinkTable* Gfx() {
  static tools::RenderLoader* loader = [] {
    auto* l = new tools::RenderLoader;
    std::string error;
    if (!l->Open(RENDER_DIR, error) || !l->Table().gfxInit()) {
      std::fprintf(stderr, "bench_render: %s\n", error.c_str());
      return static_cast<tools::RenderLoader*>(nullptr);
    }
    return l;
  }();
  return loader ? &loader->Table() : nullptr;
}

// One mesh: 25 by 20 quads (1000 triangles) over a 100 by 80 patch.
struct Mesh {
  std::vector<ModelVertex> vertices;
  std::vector<uint16_t> indices;
  Mesh() {
    constexpr int kX = 25, kY = 20;
    for (int j = 0; j <= kY; ++j)
      for (int i = 0; i <= kX; ++i)
        vertices.push_back(
            ModelVertex{Vec3(i * 4.0f, j * 4.0f, 3.0f * std::sin(i * 0.7f + j)), Vec3(0, 0, 1), i / 25.0f, j / 20.0f});
    for (int j = 0; j < kY; ++j)
      for (int i = 0; i < kX; ++i) {
        const uint16_t n = uint16_t(j * (kX + 1) + i);
        for (uint16_t k : {n, uint16_t(n + 1), uint16_t(n + kX + 2), n, uint16_t(n + kX + 2), uint16_t(n + kX + 1)})
          indices.push_back(k);
      }
  }
};

const Mesh& TheMesh() {
  static const Mesh mesh;
  return mesh;
}

// The scene: view, projection, light and the place of every mesh.
struct Scene {
  int width, height;
  Matrix4 view, projection;
  Vec3 light{1, 1, -1};
  uint32_t ambient = 0x404040;
  MaterialRecord material{};
  std::vector<Matrix4> placements;

  Scene(int w, int triangles) : width(w), height(w == 800 ? 600 : 1080) {
    MatrixLookAt(view, Vec3(500, 900, 700), Vec3(500, 400, 0), Vec3(0, -1, 0));
    SetProjectionMatrix(projection, 30.0f * 3.1415f / 180.0f, float(height) / width, 20.0f, 1400.0f);
    InitMaterial(material.material, 0.8f, 0.7f, 0.6f);
    const int meshes = triangles / 1000;
    const int across = meshes ? int(std::ceil(std::sqrt(meshes))) : 1;
    placements.resize(meshes);
    for (int k = 0; k < meshes; ++k) {
      MatrixIdentity(placements[k]);
      placements[k].m[12] = float(k % across) * 1000.0f / across;
      placements[k].m[13] = float(k / across) * 800.0f / across;
    }
  }
};

bool SetUp(benchmark::State& state, CoreLinkTable*& gfx, const Scene& scene) {
  gfx = Gfx();
  if (!gfx || !gfx->gfxSetVideoMode(scene.width, scene.height, 32)) {
    state.SkipWithError("no render component (run under xvfb-run)");
    return false;
  }
  gfx->gfxSetViewMatrix(&scene.view);
  gfx->gfxSetProjectionMatrix(&scene.projection);
  const Vec3 origin(0, 0, 0);
  gfx->gfxCreateLight(&origin, &scene.light, 1, 1, 1);
  gfx->gfxSetAmbient(scene.ambient);
  gfx->gfxZBufferEnable(1);
  gfx->gfxZWriteEnable(1);
  return true;
}

// One frame as the game draws it: clear, the meshes into the deferred
// lists, the lists drawn, the flip.
void ComponentFrame(CoreLinkTable* gfx, const Scene& scene) {
  const Mesh& mesh = TheMesh();
  gfx->gfxClearBuffer(0x203040);
  gfx->gfxfakeSetMaterial(&scene.material);
  for (const Matrix4& m : scene.placements) {
    gfx->gfxfakeSetWorldMatrix(&m);
    gfx->gfxfakeITriangleListD3D(mesh.vertices.data(), mesh.indices.data(), int32_t(mesh.vertices.size()),
                                 int32_t(mesh.indices.size()), 0);
  }
  gfx->gfxBegin();
  gfx->gfxfakeDrawAll();
  gfx->gfxfakeClearAll();
  gfx->gfxEnd();
  gfx->gfxFlip();
}

// ---- The minimal program ----

const char* const kMinimalVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uClip;
uniform vec3 uLight, uAmbient, uDiffuse;
out vec3 vColor;
void main() {
  gl_Position = uClip * vec4(aPosition, 1.0);
  vColor = clamp(uAmbient * uDiffuse + uDiffuse * max(dot(normalize(aNormal), -uLight), 0.0), 0.0, 1.0);
}
)";
const char* const kMinimalFragmentShader = R"(#version 330 core
in vec3 vColor;
out vec4 outColor;
void main() { outColor = vec4(vColor, 1.0); }
)";

// Row vectors: a then b.
Matrix4 Mul(const Matrix4& a, const Matrix4& b) {
  Matrix4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[r * 4 + k] * b.m[k * 4 + c];
      out.m[r * 4 + c] = sum;
    }
  return out;
}

GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// Its own window and context; every call leaves the component's context
// current again.
class MinimalGl {
 public:
  explicit MinimalGl(const Scene& scene) {
    componentWindow_ = SDL_GL_GetCurrentWindow();
    componentContext_ = SDL_GL_GetCurrentContext();
    window_ = SDL_CreateWindow("minimal", 0, 0, scene.width, scene.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window_) return;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return;
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(0);
    program_ = glCreateProgram();
    glAttachShader(program_, Compile(GL_VERTEX_SHADER, kMinimalVertexShader));
    glAttachShader(program_, Compile(GL_FRAGMENT_SHADER, kMinimalFragmentShader));
    glLinkProgram(program_);
    // Every mesh moved into place, one buffer for all of them.
    const Mesh& mesh = TheMesh();
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    for (const Matrix4& m : scene.placements) {
      const auto base = uint32_t(vertices.size() / 6);
      for (const ModelVertex& v : mesh.vertices) {
        Vec3 p;
        TransformPoint(p, v.position, m);
        for (float f : {p.x, p.y, p.z, v.normal.x, v.normal.y, v.normal.z}) vertices.push_back(f);
      }
      for (uint16_t i : mesh.indices) indices.push_back(base + i);
    }
    count_ = GLsizei(indices.size());
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * 4), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // Depth 0..1 of the game's projection to OpenGL's -1..1.
    Matrix4 depth;
    MatrixIdentity(depth);
    depth.m[10] = 2.0f;
    depth.m[14] = -1.0f;
    const Matrix4 clip = Mul(Mul(scene.view, scene.projection), depth);
    glUseProgram(program_);
    glUniformMatrix4fv(glGetUniformLocation(program_, "uClip"), 1, GL_FALSE, clip.m);
    const float length = Vec3Length(scene.light);
    glUniform3f(glGetUniformLocation(program_, "uLight"), scene.light.x / length, scene.light.y / length,
                scene.light.z / length);
    glUniform3f(glGetUniformLocation(program_, "uAmbient"), 0.25f, 0.25f, 0.25f);
    glUniform3f(glGetUniformLocation(program_, "uDiffuse"), 0.8f, 0.7f, 0.6f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glViewport(0, 0, scene.width, scene.height);
    ok_ = glGetError() == GL_NO_ERROR;
    Back();
  }
  ~MinimalGl() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    Back();
  }
  bool Ok() const { return ok_; }

  void Frame() {
    SDL_GL_MakeCurrent(window_, context_);
    glClearColor(0.125f, 0.25f, 0.375f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (count_) glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
    SDL_GL_SwapWindow(window_);
    Back();
  }

 private:
  void Back() { SDL_GL_MakeCurrent(componentWindow_, componentContext_); }

  SDL_Window* componentWindow_ = nullptr;
  SDL_GLContext componentContext_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLuint program_ = 0, vao_ = 0;
  GLsizei count_ = 0;
  bool ok_ = false;
};

void BM_FrameAgainstMinimalGl(benchmark::State& state) {
  const Scene scene(int(state.range(1)), int(state.range(0)));
  CoreLinkTable* gfx;
  if (!SetUp(state, gfx, scene)) return;
  MinimalGl minimal(scene);
  if (!minimal.Ok()) {
    state.SkipWithError("the minimal program found no OpenGL");
    return;
  }
  double ours = 0, peer = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ComponentFrame(gfx, scene);
    glFinish();
    auto middle = std::chrono::steady_clock::now();
    minimal.Frame();
    peer += std::chrono::duration<double>(std::chrono::steady_clock::now() - middle).count();
    ours += std::chrono::duration<double>(middle - start).count();
  }
  const double n = double(state.iterations());
  state.counters["frame_ms"] = ours * 1e3 / n;
  state.counters["minimal_ms"] = peer * 1e3 / n;
  state.counters["frame_per_minimal"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_FrameAgainstMinimalGl)
    ->ArgNames({"triangles", "width"})
    ->ArgsProduct({{0, 200000}, {1920}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DeferredFrame(benchmark::State& state) {
  const Scene scene(int(state.range(1)), int(state.range(0)));
  CoreLinkTable* gfx;
  if (!SetUp(state, gfx, scene)) return;
  for (auto _ : state) ComponentFrame(gfx, scene);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DeferredFrame)
    ->ArgNames({"triangles", "width"})
    ->ArgsProduct({{10000, 100000, 500000}, {800, 1920}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A frame whose overlay was drawn on through a device context against one
// whose overlay is untouched.
void BM_OverlayComposite(benchmark::State& state) {
  const Scene scene(int(state.range(0)), 0);
  CoreLinkTable* gfx;
  if (!SetUp(state, gfx, scene)) return;
  const bool drawn = state.range(1) != 0;
  RenderSurface* active = gfx->gfxGetActiveSurf();
  for (auto _ : state) {
    gfx->gfxClearBuffer(0);
    if (drawn) {
      HDC dc = nullptr;
      if (active->GetDC(&dc) == kSurfaceOk) active->ReleaseDC(dc);
    }
    gfx->gfxFlip();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OverlayComposite)
    ->ArgNames({"width", "overlay"})
    ->ArgsProduct({{800, 1920}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
