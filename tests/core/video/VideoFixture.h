// A game folder, an injected clock, an in-process main window and a
// recording render (an active surface of 640 by 480 with its drawing
// context, and a flip that writes down what the surface shows) for the
// video player's tests. Each flip, or failed GetDC, lets the clock run on by
// kFrameStep: a flip sees the clock of the time the player drew by.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/components/EntryPoints.h"
#include "core/services/Log.h"
#include "core/window/MainWindow.h"
#include "core/shell/ShellValues.h"
#include "core/video/Video.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/media.h"
#include "platform/messages.h"
#include "platform/surface.h"
#include "tests/support/GameFolder.h"
#include "tools/media/MediaWriter.h"

namespace videotest {

inline std::atomic<uint64_t> gNow{9'000'000'000ull};
inline uint64_t TestClock() { return gNow.load(); }
inline constexpr uint64_t kFrameStep = 7'000'000;  // 7 ms of the clock per presented frame
inline constexpr int kScreenWidth = 640, kScreenHeight = 480;

// What one flip showed.
struct Flip {
  uint64_t clock;
  int shown;              // the frame number on the surface; -1 when nothing was drawn yet
  int64_t soundPosition;  // samples the device has played; -1 without an open device
};

struct Render {
  std::unique_ptr<platform::Surface> pixels = platform::Surface::Create(kScreenWidth, kScreenHeight);
  bool failGetDC = false;
  int getDCCalls = 0;
  std::vector<Flip> flips;
  std::function<void(size_t)> afterFlip;  // called with the number of flips so far
};
inline Render* gRender = nullptr;

class TestSurface : public RenderSurface {
 public:
  uint32_t Release() override { return 0; }
  int32_t BltFast(int32_t, int32_t, RenderSurface*, const Rect32*, uint32_t) override { return kSurfaceOk; }
  int32_t GetDC(HDC* dc) override {
    ++gRender->getDCCalls;
    if (gRender->failGetDC) {
      gNow += kFrameStep;
      return kSurfaceLost;
    }
    *dc = new platform::DeviceContext(*gRender->pixels);
    return kSurfaceOk;
  }
  int32_t GetSurfaceDesc(SurfaceDesc*) override { return kSurfaceInvalid; }
  int32_t ReleaseDC(HDC dc) override {
    delete dc;
    return kSurfaceOk;
  }
  int32_t Restore() override { return kSurfaceOk; }
  ~TestSurface() override = default;
};
inline TestSurface gSurface;

inline RenderSurface* ActiveSurface() { return &gSurface; }

inline int32_t RecordFlip() {
  Flip flip{videotest::gNow.load(), -1, -1};
  const platform::Surface& s = *gRender->pixels;
  if (s.PixelAt(0, 0) >> 24) flip.shown = tools::media::ReadFramePattern(s.Pixels(), s.Width(), s.Height(), s.Width());
  WavePosition position;
  if (TheWaveStream().device && TheWaveOutApi->Position(TheWaveStream().device, position))
    flip.soundPosition = static_cast<int64_t>(position.value);
  gRender->flips.push_back(flip);
  gNow += kFrameStep;
  if (gRender->afterFlip) gRender->afterFlip(gRender->flips.size());
  return 1;
}

inline intptr_t MainProcedure(platform::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  return platform::DefaultWindowProcedure(window, message, first, second);
}

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Made());
    platform::SetClockSource(&TestClock);
    render_ = std::make_unique<Render>();
    gRender = render_.get();
    gfxGetActiveSurf = ActiveSurface;
    gfxFlip = RecordFlip;
    ScreenWidth = kScreenWidth;
    ScreenHeight = kScreenHeight;
    log_ = std::make_unique<test_support::LogCapture>();
    ASSERT_TRUE(platform::RegisterWindowClass({"VideoProbe", 0, MainProcedure}));
    MainWindow = platform::CreateWindow("VideoProbe", "Ostrel", 0, 0, 0, kScreenWidth, kScreenHeight, nullptr);
    ASSERT_NE(MainWindow, nullptr);
    VideoSkipAll = VideoIgnoreKeys = false;
    VideoInit();
  }
  void TearDown() override {
    VideoExit();
    TheWaveOutApi = &StreamWaveOut();
    platform::DestroyWindow(MainWindow);
    MainWindow = nullptr;
    platform::UnregisterWindowClass("VideoProbe");
    log_.reset();
    gfxGetActiveSurf = nullptr;
    gfxFlip = nullptr;
    gRender = nullptr;
    platform::SetMediaReporter(nullptr);
    platform::SetClockSource(nullptr);
  }

  // Writes a video below the game folder; returns the game's name for it.
  std::string WriteVideo(const std::string& name, const tools::media::AviParams& spec) {
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    std::filesystem::create_directories(path.parent_path());
    std::string error;
    EXPECT_TRUE(tools::media::WriteAvi(path.string(), spec, &error)) << error;
    return name;
  }

  bool Logged(const std::string& part) const {
    for (const std::string& line : test_support::LogCapture::Lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  const std::vector<Flip>& Flips() const { return render_->flips; }
  Render& render() { return *render_; }

  test_support::GameFolder game_{"video"};
  const std::string& folder = game_.path();

 private:
  std::unique_ptr<test_support::LogCapture> log_;
  std::unique_ptr<Render> render_;
};

}  // namespace videotest
