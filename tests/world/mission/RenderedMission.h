// A mission of a real library drawn through render.so under Xvfb, as the
// mission loop draws it, with the demo installation's figures, textures and
// effects mounted where the game finds them: an 800 by 600 frame cleared to
// the sky, the mission's frame drawn and read back.
#pragma once

#include "Firefight.h"
#include "LibraryMission.h"
#include "core/components/EntryPoints.h"
#include "core/components/RenderState.h"
#include "platform/surface.h"
#include "tests/render/gl_fixture.h"
#include "world/Particles.h"

namespace mission_test {

inline constexpr int32_t kViewWidth = 800, kViewHeight = 600;
inline constexpr uint32_t kViewSky = 0x6080B0;

class RenderedMissionTest : public LibraryMissionTest {
 protected:
  // The mission's library in the game folder, the render set up, the demo's data mounted.
  void StartRender(const char* mission) {
    UseMission(mission);
    CoreLinkTable& gfx = gl_test::Render().Table();
    ASSERT_EQ(gfx.gfxInit(), 1);
    ASSERT_EQ(gfx.gfxSetVideoMode(kViewWidth, kViewHeight, 32), 1);
#define RENDERED_MISSION_BIND(slot, name, result, params) ::name = gfx.name;
    OSTREL_ENTRY_POINTS(RENDERED_MISSION_BIND)
#undef RENDERED_MISSION_BIND
    gfxKillAllTextures();
    SetStartRenderState();
    gfxEnableFog(0);
    ScreenWidth = static_cast<float>(kViewWidth);
    ScreenHeight = static_cast<float>(kViewHeight);
    ASSERT_TRUE(firefight::MountDemoData(folder_ / "data", OSTREL_DEMO_DIR));
  }
  void TearDown() override {
    EndGame();
    delete TheDriveSpace;
    TheDriveSpace = nullptr;
    gfxKillAllTextures();
    ParticlesOn = 1;
    LibraryMissionTest::TearDown();
  }
  // One frame as the mission loop draws it, read back.
  platform::Surface* Draw() {
    gfxClearBuffer(static_cast<int32_t>(kViewSky));
    game().RenderFrame(0);
    gfxFlip();
    return gl_test::Render().Capture();
  }
};

}  // namespace mission_test
