// The audio and gameplay option screens over scroll bars made as their
// scripts make them: the volume rule of the effects and noise bars and the
// muting each bar decides, volumes that follow a bar only while it is
// dragged and end where a drag flicked off its bar is let go, the CD bar's range from the mixer's CD volume control and its
// level, screens without some of their bars, and the gameplay bar's range
// and mouse factor.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "VyxCode/VyxInterface/OptionMenus.h"
#include "VyxCode/VyxScrollBar.h"
#include "core/sound/MixerControl.h"
#include "core/sound/SoundEngine.h"
#include "platform/sound.h"

namespace {

using namespace platform;
using namespace toolkit_test;

constexpr int kBarX = 250, kBarWidth = 300, kThumbWidth = 16;
constexpr int kBarY[] = {230, 310, 390};
const char* const kAudioBars[] = {kEffectsScroll, kNoiseScroll, kCdScroll};

class OptionMenusTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    Cache("bitmaps/common/thumb.bmp", Framed(kThumbWidth, 24, 0xD0A048));
    platform::SetMusicGain(kMusicGainMaximum);
    FindCdVolume();
  }
  void TearDown() override {
    ReleaseCdVolume();
    ControlTest::TearDown();
  }

  // The screen with the bars of those names (others skipped), in order.
  template <typename Screen>
  std::unique_ptr<Screen> Make(const std::vector<const char*>& names) {
    auto screen = std::make_unique<Screen>(nullptr, nullptr);
    EXPECT_TRUE(screen->Create(sink, 0, 0, 800, 600));
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_TRUE(CreateControl(names[i], kControlScrollBar, kBarX, kBarY[i % 3], kBarWidth, 24,
                                {"bitmaps/common/thumb.bmp"}));
      screen->AddChild(FindControl(names[i]));
    }
    screen->ShowChildren();  // numbers the children, as a modal run does
    return screen;
  }
  static VyxScrollBar& Bar(const char* name) { return *dynamic_cast<VyxScrollBar*>(FindControl(name)); }
  // The thumb's left edge, in screen pixels, of the bar's position.
  static int ThumbX(const VyxScrollBar& bar) {
    return kBarX + static_cast<int>(static_cast<float>(bar.GetPosition() - bar.Minimum()) * bar.Step());
  }
  // Pressed on the thumb and dragged towards position; the position reached
  // (the position itself where the bar's step is a pixel or more).
  static int32_t Drag(VyxScrollBar& bar, int32_t position, int row) {
    const int y = kBarY[row] + 12;
    const int grip = ThumbX(bar) + kThumbWidth / 2;
    Send(bar, kMsgLButtonDown, kMouseLeft, PackPoint(grip, y));
    EXPECT_EQ(bar.Dragging(), 1) << "the press is on the thumb";
    const int x = kBarX + static_cast<int>(std::ceil(static_cast<float>(position - bar.Minimum()) * bar.Step())) +
                  kThumbWidth / 2;
    Send(bar, kMsgMouseMove, kMouseLeft, PackPoint(x, y));
    lastPoint = PackPoint(x, y);
    return bar.GetPosition();
  }
  // Let go where the pointer last was, as the mouse tells a release.
  static void Release(VyxScrollBar& bar) { Send(bar, kMsgLButtonUp, 0, lastPoint); }
  static inline intptr_t lastPoint = 0;
  static bool Muted() { return !TheSoundEngine().enabled; }
  static std::vector<int32_t> Pools() {
    std::vector<int32_t> out;
    for (int32_t pool = 0; pool < 6; ++pool) out.push_back(GetPoolVolume(pool));
    return out;
  }
};

TEST_F(OptionMenusTest, EffectsAndNoisePositionsGiveTheirPoolsAVolumeAndDecideTheMuting) {
  auto menu = Make<AudioMenuScreen>({kEffectsScroll, kNoiseScroll, kCdScroll});
  const struct {
    int32_t position, volume;
    bool muted;
  } cases[] = {{100, 0, false}, {99, -20, false}, {50, -1386, false}, {10, -4605, false}, {2, -7824, false},
               {1, -9210, true}, {0, -9210, true}, {-7, -9210, true}};
  for (const auto& c : cases) {
    SetPoolVolume(0, -1), SetPoolVolume(1, -1);
    menu->BindScrolls(0, c.position);
    EXPECT_EQ(Pools(), (std::vector<int32_t>{-1, c.volume, c.volume, c.volume, GetPoolVolume(4), GetPoolVolume(5)}))
        << "effects " << c.position;
    EXPECT_EQ(Muted(), c.muted) << "effects " << c.position;
    menu->BindScrolls(1, c.position);
    EXPECT_EQ(GetPoolVolume(0), c.volume) << "noise " << c.position;
    EXPECT_EQ(GetPoolVolume(4), c.volume);
    EXPECT_EQ(GetPoolVolume(5), c.volume);
    EXPECT_EQ(GetPoolVolume(1), c.volume) << "the effects' pools stay";
    EXPECT_EQ(Muted(), c.muted) << "noise " << c.position;
  }
  const std::vector<int32_t> before = Pools();
  menu->BindScrolls(3, 1);
  menu->BindScrolls(-1, 1);
  EXPECT_EQ(Pools(), before) << "other settings apply nothing";
  EXPECT_TRUE(Muted()) << "as the last position left it";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(menu->Binding(i).bar, &Bar(kAudioBars[i])) << "bound as well";
}

TEST_F(OptionMenusTest, AVolumeFollowsItsBarOnlyWhileTheThumbIsDragged) {
  auto menu = Make<AudioMenuScreen>({kEffectsScroll, kNoiseScroll, kCdScroll});
  menu->BindScrolls(0, 100);
  menu->BindScrolls(1, 100);
  VyxScrollBar& effects = Bar(kEffectsScroll);
  VyxScrollBar& noise = Bar(kNoiseScroll);

  // A jump on the track moves the bar but not the volume.
  lastPoint = PackPoint(kBarX + 3, kBarY[0] + 12);
  Send(effects, kMsgLButtonDown, kMouseLeft, lastPoint);
  EXPECT_EQ(effects.GetPosition(), 1);
  EXPECT_EQ(effects.Dragging(), 0);
  EXPECT_EQ(GetPoolVolume(1), 0);
  Release(effects);
  EXPECT_EQ(effects.SetPosition(50), 50);

  // Dragging the effects to 1 switches every sound effect off ...
  ASSERT_EQ(Drag(effects, 1, 0), 1);
  EXPECT_EQ(GetPoolVolume(1), -9210);
  EXPECT_EQ(GetPoolVolume(3), -9210);
  EXPECT_EQ(GetPoolVolume(0), 0) << "the noise pools stay";
  EXPECT_TRUE(Muted());
  Release(effects);

  // ... and dragging the noise to 50 afterwards switches them on again.
  ASSERT_EQ(Drag(noise, 50, 1), 50);
  EXPECT_EQ(GetPoolVolume(0), -1386);
  EXPECT_EQ(GetPoolVolume(5), -1386);
  EXPECT_EQ(GetPoolVolume(2), -9210) << "the effects' pools keep their volume";
  EXPECT_FALSE(Muted());
  Release(noise);

  // The mouse over a bar without a drag changes nothing.
  Send(effects, kMsgMouseMove, 0, PackPoint(kBarX + 200, kBarY[0] + 12));
  EXPECT_EQ(GetPoolVolume(1), -9210);
  EXPECT_FALSE(Muted());
}

// The mouse reports a motion read with a release as the release alone: a
// drag flicked off the bar and let go reaches the screen as a release over
// its own area. The drag ends there, with the thumb and the volume where
// the pointer was let go; a later move, button up, takes nothing along.
TEST_F(OptionMenusTest, ADragLetGoOffTheBarEndsWhereThePointerWasLetGo) {
  auto menu = Make<AudioMenuScreen>({kEffectsScroll, kNoiseScroll, kCdScroll});
  menu->modal = 1;
  menu->BindScrolls(0, 100);
  VyxScrollBar& effects = Bar(kEffectsScroll);
  const struct {
    const char* what;
    int32_t x, y;  // where the button is let go, off the bar
    int32_t position, volume;
  } cases[] = {{"past the right end, below the bar", 700, kBarY[0] + 60, 99, -20},
               {"past the left end, above the bar", 40, kBarY[0] - 50, 0, -9210}};
  for (const auto& c : cases) {
    ASSERT_EQ(effects.SetPosition(50), 50);
    ASSERT_EQ(Drag(effects, 60, 0), 60) << c.what;
    MouseX = c.x;  // the mouse publishes its place before it tells it
    MouseY = c.y;
    SendMessage(menu->Handle(), kMsgLButtonUp, 0, PackPoint(c.x, c.y));
    EXPECT_EQ(effects.GetPosition(), c.position) << c.what;
    EXPECT_EQ(effects.Dragging(), 0) << c.what;
    EXPECT_EQ(GetPoolVolume(1), c.volume) << c.what;
    MouseX = kBarX + 100;
    SendMessage(menu->Handle(), kMsgMouseMove, 0, PackPoint(kBarX + 100, kBarY[0] + 60));
    EXPECT_EQ(effects.GetPosition(), c.position) << c.what << ": a move, button up, after the drag";
  }
}

TEST_F(OptionMenusTest, TheCdBarTakesItsRangeAndLevelFromTheMixersControl) {
  ASSERT_EQ(CdVolumeSteps, kMusicGainSteps);
  SetCdVolume(3100);
  auto menu = Make<AudioMenuScreen>({kEffectsScroll, kNoiseScroll, kCdScroll});
  menu->InitFromSettings();
  VyxScrollBar& cd = Bar(kCdScroll);
  EXPECT_EQ(cd.Minimum(), 0);
  EXPECT_EQ(cd.Maximum(), 2114) << "65535 / 31";
  EXPECT_EQ(cd.GetPosition(), 100);
  EXPECT_EQ(menu->Binding(2).minimum, 0);
  EXPECT_EQ(menu->Binding(2).maximum, 65535);
  EXPECT_EQ(menu->Binding(2).value, 3100);

  const struct {
    int32_t position;
    uint32_t level;
  } applied[] = {{100, 3100}, {0, 0}, {2000, 62000}, {2114, 65534}, {5000, 65535}, {-3, 0}};
  for (const auto& a : applied) {
    menu->BindScrolls(2, a.position);
    EXPECT_EQ(CdVolumeLevel, a.level) << a.position;
    EXPECT_EQ(platform::MusicGain(), a.level) << a.position;
    EXPECT_EQ(menu->Binding(2).value, static_cast<int32_t>(a.level)) << "read back";
  }

  // A drag of the CD bar moves the music at once.
  cd.SetPosition(10);
  const int32_t reached = Drag(cd, 400, 2);
  EXPECT_GE(reached, 400);
  EXPECT_LT(reached, 410);
  EXPECT_EQ(platform::MusicGain(), static_cast<uint32_t>(reached) * 31u);
  Release(cd);

  // The full level would be the bar's maximum, which a bar refuses as a
  // position: it shows at the last one.
  SetCdVolume(kMusicGainMaximum);
  cd.SetPosition(7);
  menu->InitFromSettings();
  EXPECT_EQ(cd.GetPosition(), 2113);
}

TEST_F(OptionMenusTest, MissingBarsAndAMixerWithoutACdControl) {
  // No CD bar: the CD value is not applied at all; the others still are.
  auto menu = Make<AudioMenuScreen>({kEffectsScroll, kNoiseScroll});
  SetCdVolume(3100);
  menu->InitFromSettings();
  menu->BindScrolls(2, 500);
  EXPECT_EQ(platform::MusicGain(), 3100u);
  EXPECT_EQ(menu->Binding(2).bar, nullptr);
  menu.reset();
  DestroyAllControls();

  auto bare = Make<AudioMenuScreen>({});
  bare->BindScrolls(0, 1);
  EXPECT_TRUE(Muted());
  EXPECT_EQ(GetPoolVolume(2), -9210);
  bare->BindScrolls(1, 70);
  EXPECT_FALSE(Muted());
  bare.reset();

  // No CD control: the bar keeps its default range, the level is untouched.
  ReleaseCdVolume();
  CdVolumeMinimum = CdVolumeMaximum = CdVolumeSteps = CdVolumeLevel = 0;
  auto withBar = Make<AudioMenuScreen>({kCdScroll});
  withBar->InitFromSettings();
  VyxScrollBar& cd = Bar(kCdScroll);
  EXPECT_EQ(cd.Minimum(), kScrollDefaultMinimum);
  EXPECT_EQ(cd.Maximum(), kScrollDefaultMaximum);
  EXPECT_EQ(cd.GetPosition(), kScrollDefaultPosition);
  platform::SetMusicGain(1234);
  withBar->BindScrolls(2, 20);
  EXPECT_EQ(platform::MusicGain(), 1234u);
}

TEST_F(OptionMenusTest, BindingTakesTheExactNameAndTheLaterOfTwo) {
  auto menu = std::make_unique<AudioMenuScreen>(nullptr, nullptr);
  ASSERT_TRUE(menu->Create(sink, 0, 0, 800, 600));
  for (const char* name : {"Audio_menu.scroll.1", "audio_menu.scroll.1 ", "audio_menu.scroll.2"})
    ASSERT_TRUE(CreateControl(name, kControlScrollBar, kBarX, 200, kBarWidth, 24, {"bitmaps/common/thumb.bmp"}));
  menu->AddChild(FindControl("Audio_menu.scroll.1"));
  menu->AddChild(FindControl("audio_menu.scroll.1 "));
  menu->AddChild(FindControl("audio_menu.scroll.2"));
  menu->AddChild(FindControl("audio_menu.scroll.2"));  // the same bar twice
  menu->BindScrolls(-1, 0);
  EXPECT_EQ(menu->Binding(0).bar, nullptr) << "case and blanks count";
  EXPECT_EQ(menu->Binding(1).bar, &Bar("audio_menu.scroll.2"));

  // Of two bars with one name (two screens' scripts naming alike) the later wins.
  ScrollBinding bindings[1];
  VyxScrollBar first, second;
  first.name = second.name = "x";
  VyxDialog dialog(nullptr, nullptr);
  ASSERT_TRUE(dialog.Create(sink, 0, 0, 800, 600));
  dialog.AddChild(&first);
  dialog.AddChild(&second);
  const char* names[] = {"x"};
  BindScrollBars(dialog, names, bindings, 1);
  EXPECT_EQ(bindings[0].bar, &second);
}

}  // namespace
