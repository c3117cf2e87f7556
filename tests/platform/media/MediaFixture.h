// A folder of its own for each media test, the lines the media layer
// reports, and helpers to write generated videos and tracks into it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/media.h"
#include "tools/media/MediaWriter.h"

namespace mediatest {

// The reporter is a plain function without a context argument, so the lines have to go to a
// global. SetUp empties it, and a test clears it again before a step whose own reports it wants to
// count.
inline std::vector<std::string> gReported;
inline void RecordReport(const char* line) { gReported.push_back(line); }

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the caller opens it. An existing file is replaced.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class MediaTest : public ::testing::Test {
 protected:
  // mkdtemp writes the final name over the six X characters, which is why the pattern is a local
  // array and not a pointer to a literal.
  void SetUp() override {
    char pattern[] = "/tmp/ostrel-media-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    gReported.clear();
    platform::SetMediaReporter(RecordReport);
  }
  void TearDown() override {
    platform::SetMediaReporter(nullptr);
    std::filesystem::remove_all(folder);
  }

  std::string Path(const std::string& name) const { return folder + "/" + name; }

  std::string WriteVideo(const std::string& name, const tools::media::AviParams& spec) {
    std::string error;
    EXPECT_TRUE(tools::media::WriteAvi(Path(name), spec, &error)) << error;
    return Path(name);
  }

  // The name's extension is all that tells the writer which format to make. The length is cut to
  // whole samples per channel: 0.5 seconds at 44100 Hz gives 22050.
  std::string WriteTrack(const std::string& name, double seconds, uint32_t rate = 44100, uint16_t channels = 2) {
    std::string error;
    const auto samples = tools::media::PatternSamples(static_cast<int64_t>(seconds * rate), channels);
    EXPECT_TRUE(tools::media::WriteMusicTrack(Path(name), samples, channels, rate, &error)) << error;
    return Path(name);
  }

  // Looks for the part anywhere in a line, among the lines gathered since the list was last
  // cleared.
  bool Reported(const std::string& part) const {
    for (const std::string& line : gReported)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  std::string folder;
};

}  // namespace mediatest
