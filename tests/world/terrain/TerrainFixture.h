// Terrains for the tests, made by the terrain writer through the game's own
// reader; the log is caught and the recording render installed, and the
// fixture checks that every block the terrain took is freed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/services/Memory.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingEntryPoints.h"
#include "tools/world/TerrainWriter.h"
#include "world/Earth.h"

class TerrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_render::Install();
    blocks_ = CurrentBlocks;
  }
  void TearDown() override {
    earth.reset();
    EXPECT_EQ(CurrentBlocks, blocks_) << "the terrain frees every block";
    recording_render::Uninstall();
  }
  // A grid whose vertex heights are rows[j][i] (cells of the given size).
  Earth& Grid(const std::vector<std::vector<float>>& rows, float cellSize) {
    tools::TerrainSpec spec;
    spec.cellsY = static_cast<int32_t>(rows.size());
    spec.cellsX = static_cast<int32_t>(rows[0].size());
    spec.cellSize = cellSize;
    spec.height = [rows](int32_t i, int32_t j) { return rows[static_cast<size_t>(j)][static_cast<size_t>(i)]; };
    return Make(spec);
  }
  Earth& Make(const tools::TerrainSpec& spec) {
    earth = std::make_unique<Earth>();
    EXPECT_TRUE(tools::MakeTerrain(*earth, spec));
    log.Clear();
    return *earth;
  }

  GameLogCapture log;
  std::unique_ptr<Earth> earth;

 private:
  int32_t blocks_ = 0;
};
