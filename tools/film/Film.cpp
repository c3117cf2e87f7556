/*
 * Renders short battle films picture by picture and writes them as AVI files with titles and
 * music. MakeFilms starts the renderer, loads one battlefield and shoots the films on it in turn.
 * Shoot gives WriteAvi a callback that, for a frame number, sets the camera, draws the scene,
 * captures the render and halves it into the film's picture. Figures and camera follow from the
 * frame number alone, while the landscape and the particles are shared by the films.
 * TheCameraView, TheEarth and TheParticles refer to objects that live in Shoot and MakeFilms, so
 * each is cleared before its object goes.
 */
#include "tools/film/Film.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/components/EntryPoints.h"
#include "platform/gdi.h"
#include "platform/surface.h"
#include "tools/media/MediaWriter.h"
#include "tools/media/Synth.h"
#include "tools/world-viewer/Viewer.h"
#include "tools/world/EffectsAtlas.h"
#include "tools/world/Figures.h"
#include "tools/world/ModelWriter.h"
#include "world/CameraView.h"
#include "world/Earth.h"
#include "world/Model.h"
#include "world/Particles.h"

namespace film {
namespace {

namespace fs = std::filesystem;
using tools::Swatch;

constexpr uint32_t kSkyColor = 0x7090C0;
// The animation step is fixed per picture, so however long a frame takes to render, the film's
// motion stays even.
constexpr float kTickStep = 1.0f / kFramesPerSecond;
constexpr uint32_t kSoundRate = 22050;
// Draw gets the film's frame number plus this, so the first picture shows the figures already
// under way: the marching French, at 1.2 units a frame, are 36 units past their starting places.
constexpr int kWarmUpFrames = 30;  // smoke rising from the chimneys before the first picture
// The battlefield: the French come from the west across the meadow toward
// the Austrian line at kLineX.
constexpr float kFieldY = 980.0f, kFrenchX = 640.0f, kLineX = 960.0f;

const tools::Uniform& French() {
  static const tools::Uniform u{Swatch::BlueCoat, Swatch::WhiteCloth, Swatch::RedCoat, Swatch::WhiteCloth,
                                Swatch::BlackLeather, tools::Headgear::Shako, tools::Weapon::Musket};
  return u;
}
const tools::Uniform& Austrian() {
  static const tools::Uniform u{Swatch::AustrianWhite, Swatch::AustrianWhite, Swatch::RedCoat, Swatch::WhiteCloth,
                                Swatch::Fur, tools::Headgear::Bearskin, tools::Weapon::Musket};
  return u;
}
const tools::Uniform& Hussar() {
  static const tools::Uniform u{Swatch::RedCoat, Swatch::SkyBlue, Swatch::SkyBlue, Swatch::Yellow,
                                Swatch::BlackLeather, tools::Headgear::Shako, tools::Weapon::Sabre};
  return u;
}

// A figure on the field: its model, where it starts, where it goes (units
// a frame along its heading) and the first frame of its animation.
struct Figure {
  // Points at one of Battle's own model members; many figures share one model, so its frame has to
  // be set again before each of them is drawn.
  Model* model;
  float x, y, heading, speed;
  int32_t phase;
};

// The scene that every film shares. The figures hold pointers to the models beside them in the
// same object, so a Battle must stay where it was built once Load has run; MakeFilms keeps it on
// the heap.
class Battle {
 public:
  // Must succeed before Draw is called. It is meant to run once, since Place appends to the
  // figures and a second call would put each of them on the field twice.
  bool Load() {
    if (!viewer::MakeLandscape(earth_)) return false;
    const struct {
      Model& model;
      tools::ModelSpec spec;
    } models[] = {
        {march_, tools::FootFigure(French(), tools::FootAction::Walk)},
        {volley_, tools::FootFigure(Austrian(), tools::FootAction::Volley)},
        {loading_, tools::FootFigure(Austrian(), tools::FootAction::Load1)},
        {rider_, tools::RiderFigure(Hussar(), tools::RiderAction::Ride)},
        {horse_, tools::HorseFigure(Swatch::Horse, tools::HorseAction::Gallop)},
        {blackHorse_, tools::HorseFigure(Swatch::BlackHorse, tools::HorseAction::Gallop)},
        {gun_, tools::GunFigure(Swatch::GunGreen, tools::GunAction::Fire)},
        {flagFrench_, tools::FlagFigure({Swatch::BlueCoat, Swatch::WhiteCloth, Swatch::RedCoat})},
        {flagAustrian_, tools::FlagFigure({Swatch::Yellow, Swatch::BlackLeather, Swatch::Yellow})},
        {house_, tools::HouseModel()},
        {tree_, tools::TreeModel(1)},
    };
    // Each generated figure is written to model bytes in memory and read back through the ordinary
    // Model reader. The table holds references, so reading through the const entry still fills
    // Battle's own members.
    for (const auto& m : models) {
      const std::vector<uint8_t> file = tools::WriteModel(m.spec);
      if (!m.model.Read(file.data(), file.size(), "film.mdl")) return false;
    }
    Place();
    return true;
  }

  // Works out each position from the start and the frame instead of adding to the last one, so a
  // frame looks the same whichever was drawn before, and each film begins with the troops back in
  // place. At frame 50 a front-rank Frenchman has run 60 units, from x 640 to 700.
  void Draw(int32_t frame) {
    earth_.Draw();
    for (const Figure& f : figures_) {
      const float c = std::cos(f.heading), s = std::sin(f.heading), run = f.speed * static_cast<float>(frame);
      // A turn about the vertical axis with the position in elements 12 to 14; heading 0 faces
      // along +x. The height is read where the figure now is, not where it started, so that it
      // follows the ground.
      Matrix4 m;
      MatrixIdentity(m);
      m.m[0] = c;
      m.m[1] = s;
      m.m[4] = -s;
      m.m[5] = c;
      m.m[12] = f.x + c * run;
      m.m[13] = f.y + s * run;
      m.m[14] = earth_.HeightAt(m.m[12], m.m[13]);
      f.model->SetFrame(f.phase + frame);
      f.model->Draw(m, kTickStep);
    }
  }

  Earth& earth() { return earth_; }

 private:
  void Add(Model& model, float x, float y, float heading, float speed, int32_t phase) {
    figures_.push_back({&model, x, y, heading, speed, phase});
  }

  void Place() {
    for (int32_t rank = 0; rank < 3; ++rank)  // the French battalion on the march, three ranks
      for (int32_t file = 0; file < 16; ++file)
        Add(march_, kFrenchX - rank * 22.0f, kFieldY - 160 + file * 20.0f, 0.0f, 1.2f, (file * 3 + rank) % 10);
    Add(flagFrench_, kFrenchX - 30, kFieldY, 0.0f, 1.2f, 0);
    // The phases step by 5 within 12, so neighbours begin at frames 0, 5, 10, 3 and so on and the
    // line does not move as one man.
    for (int32_t rank = 0; rank < 2; ++rank)  // the Austrian line, the front rank firing
      for (int32_t file = 0; file < 16; ++file)
        Add(rank == 0 ? volley_ : loading_, kLineX + rank * 22.0f, kFieldY - 160 + file * 20.0f, 3.14159f, 0.0f,
            (file * 5) % 12);
    Add(flagAustrian_, kLineX + 50, kFieldY, 3.14159f, 0.0f, 0);
    // The guns behind the line face away from the French, the way they were towed
    // up, and fire at them.
    for (int32_t g = 0; g < 3; ++g) Add(gun_, kLineX + 90, kFieldY - 220 + g * 220.0f, 0.0f, 0.0f, g * 4);
    for (int32_t r = 0; r < 8; ++r) {  // hussars charging along the northern flank
      const float x = kFrenchX - 260 + (r % 4) * 34.0f, y = kFieldY + 260 + (r / 4) * 30.0f;
      // Horse and rider are two figures. Their place, heading and speed must stay equal, or the
      // rider slides off his horse as the frames go by.
      Add(r % 3 == 0 ? blackHorse_ : horse_, x, y, 0.15f, 4.0f, r);
      Add(rider_, x, y, 0.15f, 4.0f, 0);
    }
    for (int32_t h = 0; h < 4; ++h)
      Add(house_, kLineX + 260 + (h % 2) * 90.0f, kFieldY - 120 + (h / 2) * 120.0f, (h % 2) * 1.5708f, 0.0f, 0);
    // The multiplications and remainders scatter the trees without a random generator, so they
    // stand the same in every run. Tree 1 lands at x 697, y 1233 and tree 2 at x 1094, y 546. Even
    // trees keep to y 520 to 819 and odd ones to 1220 to 1519, which leaves the ground of the two
    // infantry lines open.
    for (int32_t t = 0; t < 40; ++t) {
      const float x = 300.0f + static_cast<float>((t * 397) % 1100), y = 520.0f + static_cast<float>((t * 613) % 300);
      Add(tree_, x, t % 2 == 0 ? y : y + 700.0f, static_cast<float>(t), 0.0f, t % 4);
    }
  }

  Earth earth_;
  Model march_, volley_, loading_, rider_, horse_, blackHorse_, gun_, flagFrench_, flagAustrian_, house_, tree_;
  std::vector<Figure> figures_;
};

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  return Vec3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

// The camera of flight k at t (0 to 1 of the film): the eye and the point it looks at.
void Flight(int k, float t, const Earth& earth, Vec3& eye, Vec3& target) {
  // One ground height serves the whole flight, so the camera glides and does not bob with the
  // terrain beneath it.
  const float ground = earth.HeightAt(kLineX - 150, kFieldY);
  // Eases the flight in and out: s is 0.156 at t 0.25, 0.5 at the middle and 1 at the end, with no
  // speed at either end.
  const float s = t * t * (3 - 2 * t);
  switch (k % 4) {
    case 0:  // low behind the French ranks, rising as they march
      eye = Lerp(Vec3(kFrenchX - 260, kFieldY - 340, ground + 70), Vec3(kFrenchX - 140, kFieldY - 120, ground + 180), s);
      target = Lerp(Vec3(kFrenchX + 40, kFieldY - 60, ground), Vec3(kLineX, kFieldY + 40, ground), s);
      break;
    case 1: {  // round the Austrian guns
      // The angle runs from -2.2 to -0.8 radians on a circle of 300 about the guns, which takes
      // the eye from about x 873, y 737 past their low-y side to about x 1259, y 765.
      const float a = -2.2f + 1.4f * s;
      eye = Vec3(kLineX + 90 + 300 * std::cos(a), kFieldY + 300 * std::sin(a), ground + 120 - 30 * s);
      target = Vec3(kLineX + 40, kFieldY, ground);
      break;
    }
    case 2:  // high over the whole field from the west, coming down over the lines
      eye = Lerp(Vec3(kFrenchX - 700, kFieldY - 600, ground + 700), Vec3(kFrenchX - 200, kFieldY - 330, ground + 260), s);
      target = Lerp(Vec3(kLineX, kFieldY + 200, ground), Vec3((kFrenchX + kLineX) / 2, kFieldY, ground), s);
      break;
    default:  // away over the field, rising into the evening
      eye = Lerp(Vec3(kFrenchX - 100, kFieldY - 260, ground + 160), Vec3(kFrenchX - 600, kFieldY - 800, ground + 900), s);
      target = Lerp(Vec3(kLineX - 100, kFieldY, ground), Vec3(kLineX, kFieldY + 200, ground), s);
      break;
  }
}

void SetCamera(const Vec3& eye, const Vec3& target, int32_t width, int32_t height, Vec3& point, Vec3& right,
               Vec3& look) {
  Vec3 direction;
  Vec3Sub(direction, target, eye);
  Vec3Normalize(look, direction);
  // The look direction laid flat on the ground also serves as the up vector of the view. That
  // works because every flight looks downward from above its target; a level or a vertical look
  // would leave no usable up direction.
  Vec3 flat(look.x, look.y, 0);
  Vec3 forward;
  Vec3Normalize(forward, flat);
  right = Vec3(-forward.y, forward.x, 0);
  point = eye;
  Matrix4 view, projection;
  MatrixLookAt(view, eye, target, forward);
  SetProjectionMatrix(projection, 34.0f * 3.1415927f / 180.0f, static_cast<float>(height) / static_cast<float>(width),
                      10.0f, 4000.0f);
  gfxSetViewMatrix(&view);
  gfxSetProjectionMatrix(&projection);
}

// The titles: white letters with a dark edge, the first line large, faded
// in and out with the film.
constexpr int kTitleMargin = 12;    // pixels kept clear at each side of a line
constexpr int kSmallestTitle = 16;  // the least letter height a long line shrinks to
// The text is drawn once, into a layer twice the film's size, and laid over each frame from there.
// The layer's colours carry meaning: 0 is empty and 0x010101 is shadow, so no letter may be drawn
// in either.
class Titles {
 public:
  explicit Titles(const std::vector<std::string>& lines) {
    layer_ = platform::Surface::Create(kFilmWidth * 2, kFilmHeight * 2);
    std::fill(layer_->Pixels(), layer_->Pixels() + layer_->Width() * layer_->Height(), 0u);
    platform::DeviceContext dc(*layer_);
    platform::SetBkMode(&dc, platform::TRANSPARENT);
    int y = lines.size() > 1 ? 150 : 190;
    for (size_t k = 0; k < lines.size(); ++k) {
      // The size below is chosen by bytes, not letters: in UTF-8 a Cyrillic letter takes two, so
      // the five letters of the first film's title count as 10 and start at 56, not 72.
      const std::string& text = lines[k];
      // The line's size, smaller until the line fits across the picture.
      int size = k == 0 ? (text.size() > 8 ? -56 : -72) : -30;
      platform::HFONT font = nullptr, previous = nullptr;
      platform::SIZE extent{};
      // Leaves with the fitting font still selected, for the drawing below. A font that is too
      // wide is deselected before it is deleted, as GDI requires. The letters shrink by 2 at a
      // time and stop at the least height even if the line is still too wide.
      for (;;) {
        font = platform::CreateFont(size, 0, 0, 0, platform::FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
        previous = platform::SelectObject(&dc, font);
        platform::GetTextExtentPoint32(&dc, text.c_str(), static_cast<int>(text.size()), &extent);
        if (extent.cx <= layer_->Width() - 2 * kTitleMargin || size >= -kSmallestTitle) break;
        platform::SelectObject(&dc, previous);
        platform::DeleteObject(font);
        size += 2;
      }
      const int x = std::max(8, kFilmWidth - static_cast<int>(extent.cx) / 2);
      // The edge first, in a colour the blend below reads as shadow.
      platform::SetTextColor(&dc, platform::RGB(1, 1, 1));
      for (int dx = -2; dx <= 2; dx += 2)
        for (int dy = -2; dy <= 2; dy += 2) platform::TextOut(&dc, x + dx, y + dy, text.c_str(), static_cast<int>(text.size()));
      platform::SetTextColor(&dc, platform::RGB(250, 236, 190));
      platform::TextOut(&dc, x, y, text.c_str(), static_cast<int>(text.size()));
      platform::SelectObject(&dc, previous);
      platform::DeleteObject(font);
      y += k == 0 ? 100 : 44;
    }
  }

  // Lays the titles over a picture of the render's size at strength 0 to 1.
  void Over(uint32_t* pixels, int width, int height, double strength) const {
    if (strength <= 0) return;
    for (int y = 0; y < std::min(height, layer_->Height()); ++y)
      for (int x = 0; x < std::min(width, layer_->Width()); ++x) {
        // The top byte is masked off so that only the colour decides whether a pixel is empty.
        const uint32_t t = layer_->PixelAt(x, y) & 0xFFFFFF;
        if (t == 0) continue;
        uint32_t& p = pixels[static_cast<size_t>(y) * width + x];
        const double a = t == 0x010101 ? 0.7 * strength : strength;
        // Moves one channel towards the title's by the share a: 100 under 250 at 0.5 becomes 175.
        // All three channels are read before p is overwritten.
        auto mix = [&](int shift) {
          const double under = (p >> shift) & 0xFF, over = (t >> shift) & 0xFF;
          return static_cast<uint32_t>(std::lround(under + (over - under) * a)) << shift;
        };
        p = mix(16) | mix(8) | mix(0);
      }
  }

 private:
  std::unique_ptr<platform::Surface> layer_;
};

// The composited frame halved into the film's picture (each pixel the mean
// of four), faded from and to black at the film's ends.
void Halve(const platform::Surface& frame, const Titles& titles, double titleStrength, double light,
           std::vector<uint8_t>& rgb) {
  // The titles go onto a copy at the render's full size, so the averaging below smooths the
  // letters along with the picture.
  std::vector<uint32_t> pixels(static_cast<size_t>(frame.Width()) * frame.Height());
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) pixels[static_cast<size_t>(y) * frame.Width() + x] = frame.PixelAt(x, y);
  titles.Over(pixels.data(), frame.Width(), frame.Height(), titleStrength);
  for (int y = 0; y < kFilmHeight; ++y)
    for (int x = 0; x < kFilmWidth; ++x)
      for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c;
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            // The clamp repeats the last column or row should the frame be smaller than twice the
            // film's picture.
            const int sx = std::min(2 * x + dx, frame.Width() - 1), sy = std::min(2 * y + dy, frame.Height() - 1);
            sum += (pixels[static_cast<size_t>(sy) * frame.Width() + sx] >> shift) & 0xFF;
          }
        // Written by index, so rgb must already hold three bytes for each film pixel. The light
        // must stay within 0 to 1 for the mean to fit a byte.
        rgb[(static_cast<size_t>(y) * kFilmWidth + x) * 3 + c] = static_cast<uint8_t>(std::lround(sum / 4.0 * light));
      }
}

// A fade: 0 at the edges of [0, 1], 1 within `edge` of them.
double Fade(double t, double edge) { return std::clamp(std::min(t, 1 - t) / edge, 0.0, 1.0); }

int Shoot(tools::RenderLoader& render, Battle& battle, ParticleSystem& particles, const FilmSpec& spec,
          const std::string& path) {
  int32_t width = 0, height = 0;
  gfxGetResolution(&width, &height);
  Vec3 point, right, look;
  // Points at the three locals above, which SetCamera refills for each picture; it is reset below
  // before they go out of scope.
  TheCameraView = CameraView{&point, &right, &look};
  const Titles titles(spec.titles);
  tools::media::AviParams params;
  params.width = kFilmWidth;
  params.height = kFilmHeight;
  params.framesPerSecond = kFramesPerSecond;
  params.frameCount = static_cast<int>(spec.seconds * kFramesPerSecond);
  params.sampleRate = kSoundRate;
  params.channels = 2;
  tools::media::Score score = tools::media::DemoTrack(spec.music);
  // Cuts the music to the film's length: 12 seconds at 100 beats a minute allow 20 beats. A
  // shorter track keeps its own length.
  score.beats = std::min(score.beats, spec.seconds * score.beatsPerMinute / 60.0);
  params.samples = tools::media::Render(score, kSoundRate);
  const int frames = params.frameCount;
  // Captures Shoot's locals by reference, so it may be called only while Shoot is running, as it
  // is within WriteAvi.
  params.pictures = [&](int frame, std::vector<uint8_t>& rgb) {
    // Runs from 0 on the first picture to exactly 1 on the last; a film of one picture stays at 0
    // and avoids dividing by zero.
    const float t = frames > 1 ? static_cast<float>(frame) / static_cast<float>(frames - 1) : 0.0f;
    Vec3 eye, target;
    Flight(spec.flight, t, battle.earth(), eye, target);
    SetCamera(eye, target, width, height, point, right, look);
    battle.earth().Tick();
    gfxClearBuffer(static_cast<int32_t>(kSkyColor));
    battle.Draw(frame + kWarmUpFrames);
    particles.Draw();
    gfxBegin();
    gfxfakeDrawAll();
    gfxfakeClearAll();
    gfxEnd();
    gfxFlip();
    platform::Surface* shot = render.Capture();
    if (shot == nullptr) return false;
    // The titles begin at 15% of the film, are full at 30% and fade over the last 8%. In a
    // 10-second film that is 1.5, 3 and 9.2 seconds. The picture's own fade takes 6% at each end,
    // so the titles are gone no later than the light.
    const double titleStrength = std::clamp((t - 0.15) / 0.15, 0.0, 1.0) * Fade(t, 0.08);
    Halve(*shot, titles, titleStrength, Fade(t, 0.06), rgb);
    return true;
  };
  std::string error;
  const bool ok = tools::media::WriteAvi(path, params, &error);
  TheCameraView = CameraView{};
  if (!ok) std::fprintf(stderr, "ostrel-film: %s: %s\n", path.c_str(), error.c_str());
  return ok ? 0 : 1;
}

}  // namespace

const std::vector<FilmSpec>& DemoFilms() {
  static const std::vector<FilmSpec> films = {
      {"Telmo.avi", 10.0, 0, {"ТЕЛМО", "представляет"}, 0},
      {"Hollowmere.avi", 10.0, 1, {"ХОЛЛОУМИР"}, 3},
      {"Intro.avi", 12.0, 2, {"ОСТРЕЛ", "Кампании 1805, 1812 и 1813 годов"}, 2},
      {"outro.avi", 12.0, 3, {"1805 — 1812 — 1813", "Кампании окончены"}, 1},
  };
  return films;
}

int MakeFilms(tools::RenderLoader& render, const std::string& folder) {
  CoreLinkTable& gfx = render.Table();
  if (!gfx.gfxInit() || !gfx.gfxSetVideoMode(kRenderWidth, kRenderHeight, 32)) {
    std::fprintf(stderr, "ostrel-film: the render component did not start\n");
    return 1;
  }
  // Start-up goes through the component's table; the plain gfx functions used from here on, by the
  // scene and by Shoot too, need this binding first.
  viewer::BindEntryPoints(gfx);
  int result = 1;
  auto battle = std::make_unique<Battle>();
  ParticleSystem particles;
  // The checks stop at the first failure, and the result then keeps its initial 1.
  if (viewer::Texture(kParticleTexture, tools::EffectsAtlas(), kTexture565) &&
      viewer::Texture(tools::kFiguresTexture, tools::FiguresAtlas(), kTexture565) && battle->Load()) {
    TheEarth = &battle->earth();
    TheParticles = &particles;
    gfxShadeMode(kShadeGouraud);
    gfxCullMode(kCullNone);
    gfxZBufferEnable(1);
    gfxZWriteEnable(1);
    gfxTexFilter(kFilterLinear);
    gfxTrancparency(1);
    const Vec3 origin(0, 0, 0), light(-0.6f, 0.8f, -1.0f);
    gfxCreateLight(&origin, &light, 1.0f, 0.94f, 0.84f);
    gfxSetAmbient(0x707880);
    // The fog has the colour the screen is cleared to and is complete at 3200, short of the
    // projection's far limit of 4000, so distant ground melts into the sky before it is cut off.
    gfxSetFogColor(kSkyColor);
    gfxStartLinearVertexFog(1200.0f, 3200.0f, 0);
    gfxEnableFog(1);
    // The error code only keeps a failure from throwing; a folder that cannot be used shows up
    // when the first film is written.
    std::error_code ec;
    fs::create_directories(folder, ec);
    result = 0;
    // After a film fails the remaining ones are skipped, and its result is the one returned.
    for (const FilmSpec& spec : DemoFilms())
      if (result == 0) result = Shoot(render, *battle, particles, spec, (fs::path(folder) / spec.file).string());
    TheEarth = nullptr;
    TheParticles = nullptr;
  } else {
    std::fprintf(stderr, "ostrel-film: the battlefield did not load\n");
  }
  // Taken down in reverse: the scene goes while the renderer and its entry points still stand,
  // then the textures, the renderer and last the binding.
  battle.reset();
  gfxKillAllTextures();
  gfxClose();
  viewer::UnbindEntryPoints();
  return result;
}

}  // namespace film
