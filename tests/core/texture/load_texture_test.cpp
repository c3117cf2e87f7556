// The texture loader: the section search over the virtual drives (mission mip
// set, mission texture, common mip set, common texture), against the recording
// render, on archives made by our own writers.
#include <gtest/gtest.h>

#include <cstring>

#include "Common/DataMgr/VirtualDrive.h"
#include "core/console/Console.h"
#include "core/services/Memory.h"
#include "core/shell/ShellValues.h"
#include "core/components/Texture.h"
#include "tests/DataMgr/ArchiveTestSupport.h"
#include "tests/support/RecordingEntryPoints.h"
#include "tools/archive/PakWriter.h"
#include "tools/texture/TextureWriter.h"

namespace {

using recording_render::CountOf;
using recording_render::LastCall;

std::vector<uint8_t> Solid(int size, uint32_t rgb) {
  return tools::WriteTexture(kTexture565, tools::Picture{size, size, std::vector<uint32_t>(size_t(size) * size, rgb)});
}

// One colour in three sizes, so a test can tell by the bytes which level of the mip set reached
// the render. kOther differs in size and colour and marks an image from another place.
const std::vector<uint8_t> kFull = Solid(256, 0x102030), kHalf = Solid(128, 0x102030), kQuarter = Solid(64, 0x102030);
const std::vector<uint8_t> kOther = Solid(32, 0x405060);

// What an owner ("1805_1" or "common") holds of one texture.
struct Holds {
  // The full image lies directly in the owner's textures folder, the half one in textures\128 and
  // the quarter one in textures\64.
  bool full = false, half = false, quarter = false;
  // Replaceable, so that a test can store a different or a damaged full image.
  std::vector<uint8_t> fullBytes = kFull;
};

// The folders are written even when they hold nothing, so an empty owner differs from a full one
// only by its missing items.
void AddOwner(PakWriter& w, const char* owner, const char* name, const Holds& holds) {
  w.BeginSection(owner);
  w.BeginFolder("textures");
  if (holds.full) w.AddItem(name, holds.fullBytes.data(), holds.fullBytes.size(), PakPacking::Smaller);
  w.BeginFolder("128");
  if (holds.half) w.AddItem(name, kHalf.data(), kHalf.size());
  w.EndFolder();
  w.BeginFolder("64");
  if (holds.quarter) w.AddItem(name, kQuarter.data(), kQuarter.size());
  w.EndFolder();
  w.EndFolder();
}

class LoadTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_render::Install();
    // Must match the mission owner that Mount writes, since the loader builds the mission's
    // section from this name.
    std::strcpy(MissionName, "1805_1");
    TheDriveSpace = new VirtualDriveSpace();
  }
  void TearDown() override {
    delete TheDriveSpace;
    // The drive space and the mission name are globals, so they are cleared for the tests that
    // follow.
    TheDriveSpace = nullptr;
    recording_render::Uninstall();
    MissionName[0] = 0;
  }
  void Mount(const Holds& mission, const Holds& common, const char* name = "grass.tga") {
    PakWriter w;
    AddOwner(w, "1805_1", name, mission);
    AddOwner(w, "common", name, common);
    ASSERT_TRUE(w.Ok()) << w.Error();
    archive_test::WriteFile(folder / "data/textures.pak", w.Bytes());
    ASSERT_TRUE(TheDriveSpace->Mount("data\\textures.pak"));
    // Forgets the calls made so far, so that a test counts only those of its own LoadTexture.
    recording_render::ClearCalls();
  }
  // Members are destroyed after TearDown, so the folder outlives the drives mounted from it.
  archive_test::GameFolder folder;
  archive_test::LogCapture log;
};

TEST_F(LoadTextureTest, NoNameIsMinusOne) {
  // -1 means no name was given, unlike 0 for a texture found nowhere, and the render is not even
  // asked.
  EXPECT_EQ(LoadTexture(nullptr), -1);
  EXPECT_EQ(LoadTexture(""), -1);
  EXPECT_EQ(CountOf("gfxGetTextureBPP"), 0u);
}

TEST_F(LoadTextureTest, ATextureTheRenderHoldsIsNotLookedFor) {
  Mount({true, true, true}, {});
  gfxLoadTexture(kOther.data(), uint32_t(kOther.size()), "grass.tga");
  // A marker section: any search in the archive would move the current section away from it.
  PakFile::pak_setsection("elsewhere");
  recording_render::ClearCalls();
  EXPECT_EQ(LoadTexture("grass.tga"), 1);
  EXPECT_EQ(recording_render::Sequence(), "gfxGetTextureBPP");
  EXPECT_EQ(PakCurrentSection(), "elsewhere") << "no archive was read";
}

TEST_F(LoadTextureTest, TheMissionsMipSetComesFirst) {
  Mount({true, true, true}, {true, true, true});
  // The count of memory blocks before the load; the same count afterwards shows that the loader
  // released its file buffers.
  const int32_t blocks = CurrentBlocks;
  EXPECT_EQ(LoadTexture("grass.tga"), 1);
  const auto* mip = LastCall("gfxLoadMipMap");
  ASSERT_NE(mip, nullptr);
  EXPECT_EQ(mip->texts.at(0), "grass.tga");
  ASSERT_EQ(mip->images.size(), 3u);
  EXPECT_EQ(mip->images[0], kFull);
  EXPECT_EQ(mip->images[1], kHalf);
  EXPECT_EQ(mip->images[2], kQuarter);
  EXPECT_EQ(CountOf("gfxLoadTexture"), 0u);
  EXPECT_EQ(gfxGetTextureBPP("grass.tga"), kTexture565);
  // The section stays where the last image was read, here the 64 folder.
  EXPECT_EQ(PakCurrentSection(), "1805_1\\textures\\64");
  EXPECT_EQ(CurrentBlocks, blocks) << "every buffer freed";
}

TEST_F(LoadTextureTest, AFullImageWithoutIts128IsLoadedAlone) {
  // The 64 is present, but without the 128 there is no mip set. The mission's single image still
  // goes before the complete set in common.
  Mount({true, false, true}, {true, true, true});
  EXPECT_EQ(LoadTexture("grass.tga"), 1);
  EXPECT_EQ(CountOf("gfxLoadMipMap"), 0u);
  ASSERT_EQ(CountOf("gfxLoadTexture"), 1u);
  EXPECT_EQ(LastCall("gfxLoadTexture")->images.at(0), kFull);
  EXPECT_EQ(PakCurrentSection(), "1805_1\\textures");
}

TEST_F(LoadTextureTest, CommonTexturesServeWhenTheMissionHasNone) {
  Mount({}, {true, true, true});
  EXPECT_EQ(LoadTexture("grass.tga"), 1);
  EXPECT_EQ(CountOf("gfxLoadMipMap"), 1u);
  EXPECT_EQ(PakCurrentSection(), "common\\textures\\64");
  // The second half starts over with an empty render and new drives, because Mount writes the same
  // archive name again.
  recording_render::Reset();
  delete TheDriveSpace;
  TheDriveSpace = new VirtualDriveSpace();
  Holds single{true, false, false, kOther};
  Mount({}, single, "dirt.tga");
  EXPECT_EQ(LoadTexture("dirt.tga"), 1);
  EXPECT_EQ(LastCall("gfxLoadTexture")->images.at(0), kOther);
}

TEST_F(LoadTextureTest, ATextureFoundNowhereIsZeroAndTheSectionStaysAtTheLastTried) {
  Mount({}, {});
  const int32_t blocks = CurrentBlocks;
  EXPECT_EQ(LoadTexture("grass.tga"), 0);
  // The single texture in common is the last of the four places, so a failed search ends there.
  EXPECT_EQ(PakCurrentSection(), "common\\textures");
  EXPECT_EQ(CountOf("gfxLoadTexture") + CountOf("gfxLoadMipMap"), 0u);
  EXPECT_EQ(CurrentBlocks, blocks);
  EXPECT_FALSE(log.Has("grass.tga")) << "the loader itself logs nothing";
}

TEST_F(LoadTextureTest, ARefusedImageFallsThroughToTheNextPlace) {
  // Only the first 900 bytes of a 256 by 256 image, whose pixels alone take 131072 bytes at 16
  // bits each. The archive reads it without trouble, and it is the render that refuses it.
  Holds damaged{true, false, false, std::vector<uint8_t>(kFull.begin(), kFull.begin() + 900)};
  Mount(damaged, {true, false, false, kOther});
  const int32_t blocks = CurrentBlocks;
  EXPECT_EQ(LoadTexture("grass.tga"), 1);
  // Two calls: the mission's image, refused, and then the one from common, accepted.
  ASSERT_EQ(CountOf("gfxLoadTexture"), 2u);
  EXPECT_EQ(recording_render::CallsTo("gfxLoadTexture")[0]->result, 0) << "the render refused the mission's";
  EXPECT_EQ(LastCall("gfxLoadTexture")->images.at(0), kOther);
  EXPECT_EQ(CurrentBlocks, blocks);
  recording_render::Reset();
  delete TheDriveSpace;
  TheDriveSpace = new VirtualDriveSpace();
  // With nothing in common to fall back on, the refusal ends in 0.
  Mount(damaged, {});
  EXPECT_EQ(LoadTexture("grass.tga"), 0);
}

TEST_F(LoadTextureTest, NoRenderOrNoDrivesFindNothing) {
  delete TheDriveSpace;
  // Set to null both for the loader's check and for TearDown, where deleting a null pointer does
  // nothing.
  TheDriveSpace = nullptr;
  EXPECT_EQ(LoadTexture("grass.tga"), 0);
  recording_render::Uninstall();
  EXPECT_EQ(LoadTexture("grass.tga"), 0);
}

}  // namespace
