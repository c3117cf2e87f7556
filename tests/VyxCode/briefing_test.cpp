// The briefing screen on the recording render: its layout at two screen
// sizes, the strip of the text picture that each scroll offset shows, the
// scroll's speed on an injected clock and its restart, the pictures found in
// the cache or preloaded from a generated archive (and what a missing
// folder leaves and logs).
#include <gtest/gtest.h>

#include "ArchiveFixture.h"
#include "ControlFixture.h"
#include "VyxCode/VyxInterface/Briefing.h"
#include "VyxCode/VyxInterface/LoadingScreen.h"
#include "core/services/Clock.h"
#include "platform/clock.h"
#include "tests/support/LogCapture.h"
#include "tools/interface/SelectionContent.h"

namespace {

using namespace toolkit_test;

// The time the injected clock reports. A test moves it by hand, so the scroll advances by exact
// amounts and not by how long the test really ran.
uint64_t gNow = 0;
uint64_t TestClock() { return gNow; }

// One BltFast call onto the screen, copied out of the recorder's general Call: ints[0] and ints[1]
// hold the target position, ints[2] the flags, and rect the part of the source picture, which may
// be absent.
struct Blit {
  const RenderSurface* source;
  int64_t x, y;
  std::optional<Rect32> part;
  int64_t flags;
};

std::vector<Blit> Blits() {
  std::vector<Blit> out;
  for (const Call* c : ScreenBlits()) out.push_back({c->source, c->ints[0], c->ints[1], c->rect, c->ints[2]});
  return out;
}

// Adds a hand-driven clock to the control fixture. The base SetUp runs first because it installs
// the render and the 800 by 600 screen from which a Briefing takes its layout; the base TearDown
// runs last because it takes the render away again.
class BriefingTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    gNow = 1000;
    platform::SetClockSource(&TestClock);
    // Scroll time is measured in clock ticks divided by this rate, so it has to match the injected
    // clock: 2'000'000'000 ticks then count as two seconds.
    CpuHz = static_cast<float>(platform::kClockHz);
  }
  void TearDown() override {
    // The clock source is program-wide, so it is given back here; otherwise later tests would run
    // on a gNow that stands still.
    platform::SetClockSource(nullptr);
    GraphicsCache.Close();
    // The graphics archive is program-wide too. Closing it and clearing its flag together keeps
    // the next test from working with the archive generated for this one.
    GraphicsCacheOpen = false;
    ControlTest::TearDown();
  }
  // Makes a briefing without a window. Load and DrawScrolledText work on it as it is; only the
  // scroll test, which runs whole frames, also calls Create.
  std::unique_ptr<Briefing> Make() { return std::make_unique<Briefing>(nullptr, nullptr); }
};

// The 1024 by 768 row is the design size and the others are that row scaled and rounded. At 800
// wide the factor is 0.78125, so 147 becomes 114.84 and then 115. At 640 it is 0.625, where 284
// gives 177.5 and 178 is expected, while 676 gives 422.5 and 422 is expected: a half goes to the
// even number.
TEST_F(BriefingTest, TheLayoutIsScaledFromTheDesignAndTheFirstMissionIsSet) {
  const struct {
    int32_t width, height;
    int32_t left, top, areaWidth, areaHeight, objectiveX, objectiveY;
  } cases[] = {
      {1024, 768, 147, 134, 768, 493, 284, 676},
      {800, 600, 115, 105, 600, 385, 222, 528},
      {640, 480, 92, 84, 480, 308, 178, 422},
  };
  for (const auto& c : cases) {
    // The layout is fixed during construction, so both globals must be set before Make. They need
    // no restoring, because the next fixture's UseScreen sets them again.
    ScreenWidth = static_cast<float>(c.width);
    ScreenHeight = static_cast<float>(c.height);
    const std::unique_ptr<Briefing> b = Make();
    EXPECT_EQ(b->textLeft, c.left) << c.width;
    EXPECT_EQ(b->textTop, c.top) << c.width;
    EXPECT_EQ(b->textWidth, c.areaWidth) << c.width;
    EXPECT_EQ(b->textHeight, c.areaHeight) << c.width;
    EXPECT_EQ(b->objectiveX, c.objectiveX) << c.width;
    EXPECT_EQ(b->objectiveY, c.objectiveY) << c.width;
    EXPECT_EQ(b->Year(), 1805);
    EXPECT_EQ(b->Mission(), 2);
    EXPECT_EQ(b->TextPicture(), nullptr);
    // With no picture loaded the limit is 0; after Load it is the height of the text picture.
    EXPECT_EQ(b->ScrollLimit(), 0);
  }
}

TEST(BriefingPath, FolderAndFilesOfAMission) {
  EXPECT_EQ(BriefingPath(1805, 1, kBriefingTextFile), "briefing/1805_1/text.bmp");
  EXPECT_EQ(BriefingPath(1805, 1, kBriefingObjectiveFile), "briefing/1805_1/objective.bmp");
  // A null file name gives just the folder with its closing slash, which serves as a prefix for
  // the names of all its pictures.
  EXPECT_EQ(BriefingPath(1813, 7, nullptr), "briefing/1813_7/");
}

TEST_F(BriefingTest, EachOffsetShowsItsStripOfTheTextAndTheObjectiveStays) {
  // The cache names have the form BriefingPath builds, so Load finds these pictures without an
  // archive. The text is 600 wide, exactly the area's width at this screen size.
  Cache("briefing/1812_4/text.bmp", Framed(600, 1000, 0x807060));
  Cache("briefing/1812_4/objective.bmp", Framed(300, 50, 0x406080));
  const std::unique_ptr<Briefing> b = Make();
  b->Load(1812, 4);
  ASSERT_NE(b->TextPicture(), nullptr);
  EXPECT_EQ(b->ScrollLimit(), 1000);
  const RenderSurface* text = b->TextPicture()->Surface();
  const RenderSurface* objective = b->ObjectivePicture()->Surface();
  constexpr int64_t kKeyed = kBltFastSrcColorKey | kBltFastWait;
  // The area spans rows 105 to 490 (105 + 385). The text's top lies at 490 minus the offset:
  // offset 100 gives 390 with 100 rows showing. Past 385 the target stays at 105 and the part
  // starts at offset minus 385, so 500 gives rows 115 to 500. Offset 1200.7 is cut to 1200 and
  // starts at 815, ending at the picture's last row, 1000. At 1385, which is 1000 + 385, nothing
  // is left to show.
  const struct {
    float offset;
    bool textShown;
    int64_t y;
    Rect32 part;  // left, top, right, bottom of the picture
  } cases[] = {
      {100.0f, true, 390, {0, 0, 600, 100}},      // rising from the bottom edge
      {385.0f, true, 105, {0, 0, 600, 385}},      // just fills the area
      {500.0f, true, 105, {0, 115, 600, 500}},    // scrolling through it
      {1200.7f, true, 105, {0, 815, 600, 1000}},  // the blit stops at the picture's end
      {1385.0f, false, 0, {}},                    // gone past the top edge
      {5000.0f, false, 0, {}},
  };
  for (const auto& c : cases) {
    b->SetScrollOffset(c.offset);
    // The recorder keeps adding calls until it is cleared, so without this the blits of earlier
    // offsets would be counted again.
    recording_render::ClearCalls();
    b->DrawScrolledText();
    const std::vector<Blit> blits = Blits();
    ASSERT_EQ(blits.size(), c.textShown ? 2u : 1u) << c.offset;
    if (c.textShown) {
      EXPECT_EQ(blits[0].source, text);
      EXPECT_EQ(blits[0].x, 115) << c.offset;
      EXPECT_EQ(blits[0].y, c.y) << c.offset;
      ASSERT_TRUE(blits[0].part.has_value());
      EXPECT_EQ(blits[0].part->left, c.part.left) << c.offset;
      EXPECT_EQ(blits[0].part->top, c.part.top) << c.offset;
      EXPECT_EQ(blits[0].part->right, c.part.right) << c.offset;
      EXPECT_EQ(blits[0].part->bottom, c.part.bottom) << c.offset;
      EXPECT_EQ(blits[0].flags, kKeyed);
    }
    // The objective is the last blit whether or not the text was drawn, so it lies on top and does
    // not depend on the offset.
    EXPECT_EQ(blits.back().source, objective) << c.offset;
    EXPECT_EQ(blits.back().x, 222);
    EXPECT_EQ(blits.back().y, 528);
    EXPECT_EQ(blits.back().flags, kKeyed);
  }
}

// Runs real frames through OnFrame. ShowChildren starts a run at offset 0, and each frame then
// adds 15 pixels for every second since the one before: 2 seconds give 30, one more gives 45, and
// a tenth of a second gives 46.5.
TEST_F(BriefingTest, TheTextRisesFifteenPixelsASecondAndRestartsAtEveryRun) {
  Cache("briefing/1805_3/text.bmp", Framed(300, 200, 0x807060));  // narrower than the area
  const std::unique_ptr<Briefing> b = Make();
  ASSERT_TRUE(b->Create(MainWindow, 0, 0, 800, 600));
  b->Load(1805, 3);
  b->ShowChildren();
  EXPECT_EQ(b->ScrollOffset(), 0.0f);
  const struct {
    uint64_t advance;  // nanoseconds before the frame
    float offset;      // after it
  } steps[] = {{0, 0.0f}, {2'000'000'000, 30.0f}, {1'000'000'000, 45.0f}, {100'000'000, 46.5f}};
  for (const auto& s : steps) {
    gNow += s.advance;
    b->OnFrame(kNoBackground, 0, 0);
    EXPECT_FLOAT_EQ(b->ScrollOffset(), s.offset) << s.advance;
  }
  // The recorder was not cleared between frames, so the list covers all four of them. No objective
  // is cached for this mission, so the last blit is the text.
  const std::vector<Blit> blits = Blits();
  ASSERT_FALSE(blits.empty());
  ASSERT_TRUE(blits.back().part.has_value());
  EXPECT_EQ(blits.back().part->right, 300) << "a narrow picture is drawn at its own width";
  // Past the end the text no longer moves; a new run starts it again.
  b->SetScrollOffset(200.0f + 385.0f);
  gNow += 1'000'000'000;
  b->DrawScrolledText();
  EXPECT_EQ(b->ScrollOffset(), 585.0f);
  b->ShowChildren();
  EXPECT_EQ(b->ScrollOffset(), 0.0f);
  b->HideChildren();
}

// Load looks for the mission's text in the cache first. Only when it is not there is the mission's
// folder read from the archive, and then every picture in it is registered, including ones the
// briefing itself does not use, such as the seal.
TEST_F(BriefingTest, AMissionsFolderIsPreloadedOnceAndAMissingOneLeavesNoText) {
  WriteGraphicsArchive(folder, {{"briefing/1813_2/text.bmp", {tools::FilledPicture(600, 700, 0x605040)}},
                                {"briefing/1813_2/objective.bmp", {tools::FilledPicture(300, 56, 0x405060)}},
                                {"briefing/1813_2/seal.bmp", {tools::FilledPicture(20, 20, 0x802020)}},
                                {"briefing/1813_3/objective.bmp", {tools::FilledPicture(300, 56, 0x405060)}},
                                {"briefing/1813_4/text.bmp", {tools::FilledPicture(600, 300, 0x605040)}},
                                {"briefing/1813_4/objective.bmp", {tools::FilledPicture(300, 56, 0x405060)}}});
  const std::unique_ptr<Briefing> b = Make();
  // Registered already: found in the cache, the archive's folder not read.
  Cache("briefing/1813_4/text.bmp", Framed(600, 123, 0x807060));
  b->Load(1813, 4);
  // The cached text is 123 rows high and the archive's is 300, so the limit tells which of the two
  // was used.
  EXPECT_EQ(b->ScrollLimit(), 123);
  EXPECT_EQ(b->ObjectivePicture(), nullptr) << "only the text was registered";
  EXPECT_EQ(BitmapCache::Find("briefing/1813_4/objective.bmp"), nullptr) << "no preloading";

  // The rows run in order on one briefing and one cache, so each starts from what the previous
  // ones left. Mission 3 has an objective but no text, and mission 9 has no folder at all.
  const struct {
    int32_t mission;
    bool text, objective;
    int32_t limit;
    const char* logged;  // null: nothing
  } cases[] = {
      {2, true, true, 700, nullptr},
      {2, true, true, 700, nullptr},  // the second time from the cache
      {3, false, true, 0, "no picture briefing/1813_3/text.bmp"},
      {9, false, false, 0, "no picture briefing/1813_9/objective.bmp"},
  };
  for (const auto& c : cases) {
    // A new capture for each row, so that a message logged for one mission is not taken for the
    // next one's.
    GameLogCapture log;
    const size_t before = BitmapCache::Count();
    b->Load(1813, c.mission);
    EXPECT_EQ(b->Year(), 1813);
    EXPECT_EQ(b->Mission(), c.mission);
    EXPECT_EQ(b->TextPicture() != nullptr, c.text) << c.mission;
    EXPECT_EQ(b->ObjectivePicture() != nullptr, c.objective) << c.mission;
    EXPECT_EQ(b->ScrollLimit(), c.limit) << c.mission;
    if (c.logged) EXPECT_TRUE(GameLogCapture::Has(c.logged)) << c.mission << "\n" << GameLogCapture::All();
    else EXPECT_FALSE(GameLogCapture::Has("Briefing:")) << c.mission << "\n" << GameLogCapture::All();
    // Before the first load of mission 2 the cache holds only the text cached above; the folder's
    // three pictures make four. On the second pass the count before is already 4, so the check is
    // skipped.
    if (c.mission == 2 && before == 1) EXPECT_EQ(BitmapCache::Count(), 4u) << "the whole folder is registered";
  }
  EXPECT_NE(BitmapCache::Find("briefing/1813_2/seal.bmp"), nullptr);

  // A mission without text draws only its objective.
  b->Load(1813, 3);
  recording_render::ClearCalls();
  b->DrawScrolledText();
  ASSERT_EQ(Blits().size(), 1u);
  EXPECT_EQ(Blits()[0].source, b->ObjectivePicture()->Surface());
}

TEST_F(BriefingTest, EveryDemoMissionHasItsBriefingInCodePage1251) {
  ZipWriter zip;
  tools::interface::AddBriefings(zip);
  std::filesystem::create_directories(folder + "/graphics");
  std::string error;
  ASSERT_TRUE(zip.Write(folder + "/graphics/selection.pak", &error)) << error;
  // The paks are closed and the folder is opened again after the archive is written, so that the
  // new file is among those OpenResource searches.
  CloseAllResources();
  InitResourcePaks((folder + "/graphics").c_str());
  const std::unique_ptr<Briefing> b = Make();
  for (const tools::interface::DemoMission& m : tools::interface::DemoMissions()) {
    const std::string mission = std::to_string(m.year) + "_" + std::to_string(m.number);
    for (const char* file : {kBriefingTextFile, kBriefingObjectiveFile}) {
      const std::string path = BriefingPath(m.year, m.number, file);
      MemFile* bytes = OpenResource(path.c_str(), kResourceLooseFirst);
      BitmapFile image;
      EXPECT_TRUE(image.ReadMemory(bytes->data, bytes->size)) << path;
      CloseResource(path.c_str());
      // This compares pointers, not characters. It works because file was copied from that same
      // constant in the loop's list.
      if (file == kBriefingTextFile) {
        EXPECT_EQ(image.Width(), b->textWidth) << path;
        EXPECT_GT(image.Height(), 150) << path << ": a heading and a few lines";
      }
    }
    // The text rises from the area's bottom 15 pixels a second: its heading's
    // first row must come within half a second, not after an empty wait.
    constexpr int kFirstWordsRow = 7;
    const tools::Picture text = tools::interface::BriefingText(m);
    // Stays -1 while only black pixels are found, black being the picture's background. The break
    // leaves just the inner loop; the outer one ends through its own condition on first.
    int first = -1;
    for (int y = 0; y < text.height && first < 0; ++y)
      for (int x = 0; x < text.width; ++x)
        if (text.At(x, y) != 0) {
          first = y;
          break;
        }
    // Needed beside the upper limit: a picture without any lettering would leave -1, which passes
    // the check below.
    EXPECT_GE(first, 0) << mission;
    EXPECT_LE(first, kFirstWordsRow) << mission << ": the heading's first row";
    // Russian capitals are 0xC0 to 0xDF in code page 1251 (and lead bytes in UTF-8).
    const auto initial = static_cast<unsigned char>(m.town[0]);
    EXPECT_TRUE(initial >= 0xC0 && initial <= 0xDF) << mission << ": " << int(initial);
    EXPECT_NE(static_cast<unsigned char>(m.town[1]), 0xD0) << mission << ": not UTF-8";
  }
}

}  // namespace
