#include "tools/interface/GameViewContent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/picture/BmpWriter.h"

namespace tools::interface {
namespace {

constexpr int kSize = kOrderButtonSize;
constexpr uint32_t kKey = 0;         // the colour key of the statics: the rounded corners
constexpr int kCornerRadius = 6;
constexpr int kFrameWidth = 3;
// The arms, by state pair: infantry and cavalry, line infantry, guns.
constexpr int kArmInfantry = 0, kArmLine = 1, kArmGuns = 2;

uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return uint32_t(std::clamp(v, 1, 255)); };  // never the key colour
  return c(r) << 16 | c(g) << 8 | c(b);
}

uint32_t Scaled(uint32_t rgb, double f) {
  return Rgb(int(((rgb >> 16) & 0xFF) * f), int(((rgb >> 8) & 0xFF) * f), int((rgb & 0xFF) * f));
}

// What an icon is made of: discs, thick strokes and boxes, in picture pixels.
struct Canvas {
  Picture picture;
  uint32_t ink;

  void Disc(double cx, double cy, double r, uint32_t colour) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r) picture.At(x, y) = colour;
  }
  void Ring(double cx, double cy, double r, double width) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d <= r && d >= r - width) picture.At(x, y) = ink;
      }
  }
  void Stroke(double x0, double y0, double x1, double y1, double width) {
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const double px = x + 0.5 - x0, py = y + 0.5 - y0;
        const double t = std::clamp((px * dx + py * dy) / length2, 0.0, 1.0);
        if (std::hypot(px - t * dx, py - t * dy) <= width / 2) picture.At(x, y) = ink;
      }
  }
  void Box(int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) picture.At(x, y) = ink;
  }
};

// Fight at will: two crossed sabres with their guards.
void Sabres(Canvas& c) {
  c.Stroke(12, 32, 33, 10, 3);
  c.Stroke(32, 32, 11, 10, 3);
  c.Stroke(9, 29, 15, 35, 3);
  c.Stroke(29, 35, 35, 29, 3);
}

// Hold: a colour on its pole, planted.
void Standard(Canvas& c) {
  c.Stroke(14, 9, 14, 36, 3);
  c.Box(15, 10, 32, 22);
  c.Stroke(9, 36, 20, 36, 3);
}

// Line: one long rank of men.
void Line(Canvas& c) {
  for (int i = 0; i < 6; ++i) c.Disc(8.5 + i * 5.4, 22, 2.2, c.ink);
}

// Column: a deep block.
void Column(Canvas& c) {
  for (int row = 0; row < 5; ++row)
    for (int file = 0; file < 3; ++file) c.Disc(16.5 + file * 5.5, 10.5 + row * 5.6, 2.1, c.ink);
}

// Square: men on the four sides of a hollow square.
void Square(Canvas& c) {
  for (int i = 0; i < 5; ++i) {
    const double t = 11.5 + i * 5.2;
    c.Disc(t, 11.5, 2, c.ink);
    c.Disc(t, 32.5, 2, c.ink);
    if (i > 0 && i < 4) {
      c.Disc(11.5, t, 2, c.ink);
      c.Disc(32.5, t, 2, c.ink);
    }
  }
}

// Deploy the gun: a barrel on its carriage wheel.
void Cannon(Canvas& c) {
  c.Stroke(9, 27, 34, 15, 5);
  c.Ring(17, 29, 7, 2.5);
  c.Stroke(17, 29, 5, 34, 2.5);
}

// Limber up: a spoked wheel.
void Wheel(Canvas& c) {
  c.Ring(22, 22, 13, 3);
  for (int k = 0; k < 4; ++k) {
    const double a = k * 3.14159265358979 / 4;
    c.Stroke(22 - 12 * std::cos(a), 22 - 12 * std::sin(a), 22 + 12 * std::cos(a), 22 + 12 * std::sin(a), 2);
  }
}

// Round shot: one heavy ball with its light.
void RoundShot(Canvas& c) {
  c.Disc(22, 23, 10, c.ink);
  c.Disc(18.5, 19.5, 3, Scaled(c.ink, 2.2));
}

// Shrapnel: a tin of small balls.
void Canister(Canvas& c) {
  c.Box(13, 10, 31, 13);
  c.Box(13, 33, 31, 36);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) c.Disc(16.5 + col * 5.5, 16 + row * 5, 2, c.ink);
}

// Shell: a ball with its burning fuse.
void Shell(Canvas& c) {
  c.Disc(20, 26, 9, c.ink);
  c.Stroke(25, 18, 31, 11, 2.5);
  c.Disc(32, 9.5, 2.8, Rgb(240, 150, 40));
}

using Icon = void (*)(Canvas&);

Icon IconOf(int button, int arm) {
  // The squad controllers' formations by order code: 2 a deep block, 3 the
  // square (the line infantry's hollow one), 4 the line (two ranks).
  static const Icon kTroops[kOrderButtons] = {Sabres, Standard, Column, Square, Line};
  // A gun's ammunition by order code: 2 round shot, 3 shell, 4 shrapnel.
  static const Icon kGuns[kOrderButtons] = {Cannon, Wheel, RoundShot, Shell, Canister};
  return (arm == kArmGuns ? kGuns : kTroops)[button];
}

// The ground of each arm: olive for infantry and cavalry, blue for the line,
// iron grey for the guns.
uint32_t ArmGround(int arm) {
  return arm == kArmInfantry ? Rgb(96, 104, 64) : arm == kArmLine ? Rgb(64, 82, 118) : Rgb(92, 90, 86);
}

// Whether the pixel lies inside the rounded square inset by so many pixels.
bool Inside(int x, int y, int inset) {
  const int radius = kCornerRadius - inset / 2;
  const int low = inset + radius, high = kSize - 1 - inset - radius;
  const int cx = std::clamp(x, low, high), cy = std::clamp(y, low, high);
  return x >= inset && y >= inset && x < kSize - inset && y < kSize - inset && std::hypot(x - cx, y - cy) <= radius;
}

}  // namespace

std::string OrderButtonFile(int button, int state) {
  return "bitmaps/orders/order_" + std::to_string(button) + "_" + std::to_string(state) + ".bmp";
}

Picture OrderButtonPicture(int button, int state) {
  const int arm = state / 2;
  const bool lit = state % 2 == 1;
  Canvas c{FilledPicture(kSize, kSize, kKey), lit ? Rgb(58, 30, 12) : Rgb(226, 214, 180)};
  const uint32_t ground = lit ? Scaled(ArmGround(arm), 1.9) : ArmGround(arm);
  const uint32_t frame = lit ? Rgb(236, 196, 84) : Rgb(110, 74, 34);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (!Inside(x, y, 0)) continue;
      c.picture.At(x, y) = Inside(x, y, kFrameWidth) ? Scaled(ground, 1.1 - 0.3 * y / kSize) : frame;
    }
  IconOf(button, arm)(c);
  return c.picture;
}

Picture OrderBarPicture() {
  constexpr int kMargin = 6;
  const int left = kOrderButtonX - kMargin;
  const int right = kOrderButtonX + (kOrderButtons - 1) * kOrderButtonStep + kOrderButtonSize + kMargin;
  Picture bar = FilledPicture(kOrderBarWidth, kOrderBarHeight, kKey);
  for (int y = 0; y < kOrderBarHeight; ++y)
    for (int x = left; x < right; ++x) {
      const int edge = std::min(std::min(x - left, y), std::min(right - 1 - x, kOrderBarHeight - 1 - y));
      const int grain = (x * 13 + y * 7) % 11;
      bar.At(x, y) = edge < 2 ? Rgb(58, 36, 20) : Rgb(150 - grain, 118 - grain, 78 - grain);
    }
  return bar;
}

std::string GameViewScript() {
  std::string text = "control_name\ttype\tx\ty";
  for (int s = 1; s <= kOrderButtonStates; ++s) text += "\tbitmap" + std::to_string(s);
  text += "\r\n";
  for (int b = 0; b < kOrderButtons; ++b) {
    text += "gface.order." + std::to_string(b) + "\tstatic\t" + std::to_string(kOrderButtonX + b * kOrderButtonStep) +
            "\t" + std::to_string(kOrderButtonY);
    for (int s = 0; s < kOrderButtonStates; ++s) text += "\t" + OrderButtonFile(b, s);
    text += "\r\n";
  }
  return text;
}

void AddGameViewContent(ZipWriter& zip) {
  auto add = [&zip](const std::string& name, const Picture& picture) {
    const std::vector<uint8_t> bytes = WriteBmp(picture, 24);
    zip.AddFile(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  };
  zip.AddFolder("bitmaps/orders/");
  for (int b = 0; b < kOrderButtons; ++b)
    for (int s = 0; s < kOrderButtonStates; ++s) add(OrderButtonFile(b, s), OrderButtonPicture(b, s));
  add("bitmaps/common/sidebar_1.bmp", OrderBarPicture());
  zip.AddFile("scripts/interface/gface.txt", GameViewScript());
}

}  // namespace tools::interface
