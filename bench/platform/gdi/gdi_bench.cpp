// Drawing throughput: text (glyphs per second) and full-screen copies at the
// screen sizes the game runs at.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gdi.h"

namespace {

using namespace platform;

// Looked up with a benchmark's first argument, so that argument may only be 0 or 1. A size added
// here runs only once the argument lists of the registrations below include its index.
constexpr int kSizes[][2] = {{800, 600}, {1920, 1080}};

// Creates and selects the font before the loop, so the timed part is TextOut alone. The face,
// height and text are what the callers vary.
void TextOutGlyphs(benchmark::State& state, const char* face, int height, const char* text) {
  auto surface = Surface::Create(800, 600);
  DeviceContext dc(*surface);
  HFONT font = CreateFont(height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, face);
  SelectObject(&dc, font);
  SetBkMode(&dc, TRANSPARENT);
  SetTextColor(&dc, RGB(255, 255, 255));
  const int length = static_cast<int>(std::strlen(text));
  int line = 0;
  for (auto _ : state) {
    // The row cycles through 0 to 29, so y runs from 0 to 29 * 19 = 551 and stays on the 600-pixel
    // surface; call 31 starts again at y = 0, over the earlier text.
    TextOut(&dc, 10, (line++ % 30) * 19, text, length);
    // Makes the compiler treat the pixels as read, so the drawing can't be dropped as unused.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * length);
  // The font must leave the context before it is deleted, hence the stock font first.
  SelectObject(&dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

void BM_TextOutLatin(benchmark::State& state) {
  TextOutGlyphs(state, "Verdana", -13, "The quick brown fox jumps over the lazy dog, 0123456789");
}
void BM_TextOutCyrillic(benchmark::State& state) {
  TextOutGlyphs(state, "Courier", -13, "Загрузка миссии...42% Тяжелая кавалерия: Легкая пехота:");
}
void BM_TextOutLarge(benchmark::State& state) { TextOutGlyphs(state, "Courier", -27, "Противник Потери Счет Всего:"); }
BENCHMARK(BM_TextOutLatin);
BENCHMARK(BM_TextOutCyrillic);
BENCHMARK(BM_TextOutLarge);

void BM_TextExtent(benchmark::State& state) {
  // Text is only measured here, never drawn, so a tiny surface is enough.
  auto surface = Surface::Create(16, 16);
  DeviceContext dc(*surface);
  HFONT font = CreateFont(-13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Courier");
  SelectObject(&dc, font);
  const char* text = "Тяжелая кавалерия:";
  const int length = static_cast<int>(std::strlen(text));
  SIZE size;
  for (auto _ : state) {
    GetTextExtentPoint32(&dc, text, length, &size);
    benchmark::DoNotOptimize(size);
  }
  state.SetItemsProcessed(state.iterations() * length);
  SelectObject(&dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}
BENCHMARK(BM_TextExtent);

void SetPixelsProcessed(benchmark::State& state, int width, int height) {
  // An item is one pixel. The product is taken in 64 bits: at 1920x1080 a frame is 2,073,600
  // pixels, and 1,036 iterations already exceed a 32-bit int.
  state.SetItemsProcessed(state.iterations() * int64_t{width} * height);
  state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}

// A full-screen picture blitted onto the screen, plain or colour-keyed.
void BM_SurfaceBlit(benchmark::State& state) {
  const int width = kSizes[state.range(0)][0], height = kSizes[state.range(0)][1];
  const bool keyed = state.range(1) != 0;
  auto screen = Surface::Create(width, height);
  auto picture = Surface::Create(width, height);
  // A checkerboard of 8-pixel squares: (0, 0) gives 0 and a plain colour, (8, 0) gives 8 and the
  // key colour, (8, 8) gives 0 again. Half the picture is key colour, in runs of 8 pixels.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture->Row(y)[x] = ((x ^ y) & 8) ? MakePixel(255, 0, 255) : MakePixel(x, y, 7);
  // Set for both variants; only the flag passed to Blit differs, so they copy the same picture.
  picture->SetColorKey(MakePixel(255, 0, 255));
  for (auto _ : state) {
    screen->Blit(0, 0, *picture, picture->Bounds(), keyed);
    benchmark::ClobberMemory();
  }
  SetPixelsProcessed(state, width, height);
}
BENCHMARK(BM_SurfaceBlit)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"size", "keyed"});

// A memory context's bitmap copied to the screen's context.
void BM_BitBlt(benchmark::State& state) {
  const int width = kSizes[state.range(0)][0], height = kSizes[state.range(0)][1];
  auto screen = Surface::Create(width, height);
  DeviceContext dc(*screen);
  HDC memory = CreateCompatibleDC(&dc);
  HBITMAP bitmap = CreateCompatibleBitmap(memory, width, height);
  // The bitmap selected before is kept, because it has to go back before the new one is deleted.
  HBITMAP initial = SelectObject(memory, bitmap);
  for (auto _ : state) {
    BitBlt(&dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  SetPixelsProcessed(state, width, height);
  SelectObject(memory, initial);
  DeleteObject(bitmap);
  DeleteDC(memory);
}
BENCHMARK(BM_BitBlt)->DenseRange(0, 1);

// A full-screen picture of 8 bits with a palette or of 24 bits, drawn 1:1.
void BM_StretchDIBits(benchmark::State& state) {
  const int width = kSizes[state.range(0)][0], height = kSizes[state.range(0)][1];
  const int bits = static_cast<int>(state.range(1));
  // Header and palette share one block: 8 bits needs 256 entries of 4 bytes, 1024 in all, and 24
  // bits has no palette, so the fill loop below then does nothing.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + (bits == 8 ? 1024 : 0));
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bits);
  std::memcpy(info.data(), &header, sizeof header);
  for (size_t i = sizeof header; i < info.size(); ++i) info[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> pixels(static_cast<size_t>(DibStride(width, bits)) * height);
  // As 13 is odd, the bytes step through all 256 values before repeating, so an 8-bit picture uses
  // every palette entry.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 13);
  auto screen = Surface::Create(width, height);
  DeviceContext dc(*screen);
  const auto* bitmapInfo = reinterpret_cast<const BITMAPINFO*>(info.data());
  for (auto _ : state) {
    StretchDIBits(&dc, 0, 0, width, height, 0, 0, width, height, pixels.data(), bitmapInfo, DIB_RGB_COLORS, SRCCOPY);
    benchmark::ClobberMemory();
  }
  SetPixelsProcessed(state, width, height);
}
BENCHMARK(BM_StretchDIBits)->ArgsProduct({{0, 1}, {8, 24}})->ArgNames({"size", "bits"});

// The loading screen's first step: the whole screen filled black.
void BM_RectangleFullScreen(benchmark::State& state) {
  const int width = kSizes[state.range(0)][0], height = kSizes[state.range(0)][1];
  auto screen = Surface::Create(width, height);
  DeviceContext dc(*screen);
  // Rectangle outlines with the pen and fills with the brush, so both must be black for one even
  // colour.
  SelectObject(&dc, GetStockObject(BLACK_PEN));
  SelectObject(&dc, GetStockObject(BLACK_BRUSH));
  for (auto _ : state) {
    Rectangle(&dc, 0, 0, width, height);
    benchmark::ClobberMemory();
  }
  SetPixelsProcessed(state, width, height);
}
BENCHMARK(BM_RectangleFullScreen)->DenseRange(0, 1);

}  // namespace
