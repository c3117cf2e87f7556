// The interface toolkit's costs on the render's CPU surfaces (through the
// recording render, whose surfaces are the component's): reading an 800x600
// 24-bit BMP and loading it into a picture surface, against converting the
// same pixels straight into a surface (BM_ReadLoadOverConvert: the ratio
// "read_load_per_convert"); and one pass of a full-screen dialog with its
// background, caption, hint and cursor at 800x600 and 1920x1080, against one
// plain full-screen copy (BM_FrameOverCopy: "frame_per_copy"); and the
// loading screen's resampling of an 800x600 picture to 1024x768, against
// the drawing context stretching the same pixels to that size
// (BM_ResampleOverStretch: "resample_per_stretch"). Run by hand:
//   build/bench/VyxCode/bench_vyxcode
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

#include "VyxCode/CursorSet.h"
#include "VyxCode/HintBox.h"
#include "VyxCode/Image.h"
#include "VyxCode/PictureSurface.h"
#include "VyxCode/VyxDialog.h"
#include "VyxCode/VyxInterface/LoadingScreen.h"
#include "VyxCode/VyxInterface/PictureList.h"
#include "core/input/Mouse.h"
#include "core/shell/ShellValues.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "tests/support/RecordingEntryPoints.h"
#include "tools/picture/BmpWriter.h"

namespace {

using namespace platform;
using Seconds = std::chrono::duration<double>;

// The dialog benchmarks receive an index into this table as their argument: 0 for 800x600, 1 for
// 1920x1080.
constexpr int kSizes[][2] = {{800, 600}, {1920, 1080}};

// Sky in the upper half, ground in the lower, each channel packed into its own byte. At x 100, y 0
// the sky pixel is 90, 140 + 100 % 80 = 160 and 220. The largest sum is 140 + 79 = 219, so no
// channel spills into the next.
tools::Picture Landscape(int32_t width, int32_t height) {
  tools::Picture p{width, height, {}};
  p.pixels.reserve(size_t(width) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      p.pixels.push_back(y < height / 2 ? uint32_t(90 + y % 60) << 16 | uint32_t(140 + x % 80) << 8 | 220
                                        : uint32_t(40 + x % 90) << 16 | uint32_t(110 + y % 70) << 8 | 30);
  return p;
}

// The render's resolution and the ScreenWidth and ScreenHeight globals are set together, because
// they have to describe the same screen.
void UseScreen(int width, int height) {
  recording_render::Install();
  recording_render::SetResolution(width, height);
  ScreenWidth = float(width);
  ScreenHeight = float(height);
}

const std::vector<uint8_t>& Bmp800() {
  // Encoded once, on first use. The timing functions below fetch the bytes before they start their
  // clocks, so encoding stays out of their results.
  static const std::vector<uint8_t> bytes = tools::WriteBmp(Landscape(800, 600));
  return bytes;
}

double ReadLoadOnce() {
  const std::vector<uint8_t>& bytes = Bmp800();
  const auto start = std::chrono::steady_clock::now();
  BitmapFile image;
  image.ReadMemory(bytes.data(), uint32_t(bytes.size()));
  PictureSurface picture(image);
  benchmark::DoNotOptimize(picture.Surface());
  // The clock is read while image and picture still exist. Their destructors run after the result
  // is computed, so freeing them is not in the returned time.
  return Seconds(std::chrono::steady_clock::now() - start).count();
}

// The floor: the same pixels converted into a surface, no reading or making.
double ConvertOnce(Surface& surface, DeviceContext& dc) {
  const std::vector<uint8_t>& bytes = Bmp800();
  const auto start = std::chrono::steady_clock::now();
  // A BMP file begins with a 14-byte file header and a 40-byte info header, so the info starts at
  // byte 14 and the pixels at 54. Source and destination are both 800x600, so nothing is scaled.
  StretchDIBits(&dc, 0, 0, 800, 600, 0, 0, 800, 600, bytes.data() + 54,
                reinterpret_cast<const BITMAPINFO*>(bytes.data() + 14), DIB_RGB_COLORS, SRCCOPY);
  benchmark::DoNotOptimize(surface.Pixels());
  return Seconds(std::chrono::steady_clock::now() - start).count();
}

void BM_BmpReadAndLoad(benchmark::State& state) {
  UseScreen(800, 600);
  for (auto _ : state) {
    // The returned seconds are dropped: this benchmark reports the library's own loop time, which
    // also includes clearing the recorded calls and freeing the picture.
    ReadLoadOnce();
    recording_render::ClearCalls();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Bmp800().size()));
}
BENCHMARK(BM_BmpReadAndLoad);

void BM_DibConvert(benchmark::State& state) {
  auto surface = Surface::Create(800, 600);
  // The context draws into the surface, so it is declared after it and destroyed before it.
  DeviceContext dc(*surface);
  for (auto _ : state) ConvertOnce(*surface, dc);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Bmp800().size()));
}
BENCHMARK(BM_DibConvert);

void BM_ReadLoadOverConvert(benchmark::State& state) {
  UseScreen(800, 600);
  auto surface = Surface::Create(800, 600);
  DeviceContext dc(*surface);
  double readLoad = 0, convert = 0;
  for (auto _ : state) {
    // Both sides run in every iteration, so a change in the machine's speed during the run touches
    // both sums. With 6 ms against 2 ms the counter reads 3. The loop time itself covers both and
    // is no measure of either.
    readLoad += ReadLoadOnce();
    convert += ConvertOnce(*surface, dc);
    recording_render::ClearCalls();
  }
  state.counters["read_load_per_convert"] = convert > 0 ? readLoad / convert : 0;
}
BENCHMARK(BM_ReadLoadOverConvert);

// A full-screen menu: background, caption, a visible hint and the cursor.
struct Menu {
  explicit Menu(int width, int height) {
    // The screen size comes first, then the cached bitmaps, the cursor table and the dialog that
    // draws with them.
    UseScreen(width, height);
    BitmapCache::Clear();
    BitmapFile back, arrow;
    const std::vector<uint8_t> backBytes = tools::WriteBmp(Landscape(width, height));
    const std::vector<uint8_t> arrowBytes = tools::WriteBmp(tools::FilledPicture(40, 40, 0xFFFFFF));
    back.ReadMemory(backBytes.data(), uint32_t(backBytes.size()));
    arrow.ReadMemory(arrowBytes.data(), uint32_t(arrowBytes.size()));
    // These names are keys: the picture list below asks for the first and the rows of cursors.txt
    // for the second, so they must be changed together.
    BitmapCache::Add("bitmaps/back.bmp", back);
    BitmapCache::Add("bitmaps/cursors/normalcursor.bmp", arrow);
    list.Add({0, 0, 0, "bitmaps/back.bmp"});
    // The cursor table in a folder of its own.
    char pattern[] = "/tmp/ostrel-bench-XXXXXX";
    if (mkdtemp(pattern)) folder = pattern;
    SetGameFolder(folder);
    std::filesystem::create_directories(folder + "/scripts/interface");
    std::ofstream table(folder + "/scripts/interface/cursors.txt", std::ios::binary);
    table << "type\tx\ty\tbitmap\r\n";
    for (int i = 0; i < 5; ++i) table << "CT\t0\t0\tbitmaps/cursors/normalcursor.bmp\r\n";
    // Closing flushes the buffered rows to disk before the cursor set loads the table.
    table.close();
    cursors.Load();
    VyxDialog::RegisterClass();
    dialog = std::make_unique<VyxDialog>(&cursors, nullptr);
    // The dialog keeps a plain pointer to the list. Members are destroyed in reverse order, so
    // dialog must stay declared after list and cursors.
    dialog->pictureList = &list;
    dialog->captionShown = 1;
    dialog->SetCaption("Главное меню");
    HintBox::CreateFont();
    HintBox::SetText("Подсказка: выбор кампании");
    HintBox::Show(true);
    // The pointer goes to the middle of the screen, where the whole 40x40 cursor fits at either
    // size.
    MouseX = width / 2;
    MouseY = height / 2;
  }
  // The hint and the bitmap cache are static state that outlives a Menu, so they are emptied here
  // before the next one is built at another size.
  ~Menu() {
    if (!folder.empty()) std::filesystem::remove_all(folder);
    HintBox::Clear();
    HintBox::DeleteFont();
    BitmapCache::Clear();
  }
  std::string folder;
  CursorSet cursors;
  PictureList list;
  std::unique_ptr<VyxDialog> dialog;
};

double FrameOnce(Menu& menu) {
  const auto start = std::chrono::steady_clock::now();
  menu.dialog->OnFrame(0, 1, 1);
  const double seconds = Seconds(std::chrono::steady_clock::now() - start).count();
  // Dropped after the time is taken, so the recorded calls neither pile up from frame to frame nor
  // count in the result.
  recording_render::ClearCalls();
  return seconds;
}

double CopyOnce(Surface& screen, const Surface& picture) {
  const auto start = std::chrono::steady_clock::now();
  screen.Blit(0, 0, picture, picture.Bounds(), false);
  // Makes the compiler treat the copied pixels as read, so the copy cannot be dropped as unused.
  benchmark::ClobberMemory();
  return Seconds(std::chrono::steady_clock::now() - start).count();
}

void BM_DialogFrame(benchmark::State& state) {
  const int width = kSizes[state.range(0)][0], height = kSizes[state.range(0)][1];
  Menu menu(width, height);
  for (auto _ : state) FrameOnce(menu);
  // Items are pixels: 480,000 a frame at the smaller size. Widening before the multiplication
  // keeps the product in 64 bits.
  state.SetItemsProcessed(state.iterations() * int64_t{width} * height);
  state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}
BENCHMARK(BM_DialogFrame)->Arg(0)->Arg(1);

void BM_FrameOverCopy(benchmark::State& state) {
  const int width = kSizes[state.range(0)][0], height = kSizes[state.range(0)][1];
  Menu menu(width, height);
  auto screen = Surface::Create(width, height);
  auto picture = Surface::Create(width, height);
  // The source is filled before the loop, so only the copy itself is timed.
  picture->Fill(MakePixel(90, 140, 220));
  double frame = 0, copy = 0;
  for (auto _ : state) {
    frame += FrameOnce(menu);
    copy += CopyOnce(*screen, *picture);
  }
  // The ratio of the summed times, not a mean of ratios, so one slow iteration weighs only by its
  // length. A zero sum gives 0 instead of a division by zero.
  state.counters["frame_per_copy"] = copy > 0 ? frame / copy : 0;
  state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}
BENCHMARK(BM_FrameOverCopy)->Arg(0)->Arg(1);

double ResampleOnce() {
  BitmapFile image;
  // ResampleImage replaces the picture in place, so each run needs a freshly read one. The reading
  // ends before the clock starts.
  image.ReadMemory(Bmp800().data(), uint32_t(Bmp800().size()));
  const auto start = std::chrono::steady_clock::now();
  ResampleImage(image, 1024, 768);
  benchmark::DoNotOptimize(image.Pixels());
  return Seconds(std::chrono::steady_clock::now() - start).count();
}

double StretchOnce(Surface& surface, DeviceContext& dc) {
  const std::vector<uint8_t>& bytes = Bmp800();
  const auto start = std::chrono::steady_clock::now();
  // The same header offsets as in ConvertOnce, but 800x600 goes to 1024x768, a factor of 1.28 both
  // ways.
  StretchDIBits(&dc, 0, 0, 1024, 768, 0, 0, 800, 600, bytes.data() + 54,
                reinterpret_cast<const BITMAPINFO*>(bytes.data() + 14), DIB_RGB_COLORS, SRCCOPY);
  benchmark::DoNotOptimize(surface.Pixels());
  return Seconds(std::chrono::steady_clock::now() - start).count();
}

void BM_Resample(benchmark::State& state) {
  // The loop time here includes reading the BMP, which ResampleOnce leaves out of the seconds it
  // returns. Only BM_ResampleOverStretch uses those.
  for (auto _ : state) ResampleOnce();
  state.SetItemsProcessed(state.iterations() * int64_t{1024} * 768);
}
BENCHMARK(BM_Resample);

void BM_ResampleOverStretch(benchmark::State& state) {
  // The surface has the stretched size, so the whole destination rectangle is drawn and nothing is
  // clipped away.
  auto surface = Surface::Create(1024, 768);
  DeviceContext dc(*surface);
  double resample = 0, stretch = 0;
  for (auto _ : state) {
    resample += ResampleOnce();
    stretch += StretchOnce(*surface, dc);
  }
  state.counters["resample_per_stretch"] = stretch > 0 ? resample / stretch : 0;
}
BENCHMARK(BM_ResampleOverStretch);

}  // namespace
