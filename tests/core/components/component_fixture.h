// Shared by the component tests: a game folder of its own holding the test
// component libraries, and the log lines of the shared capture.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/components/Components.h"
#include "core/services/Log.h"
#include "core/services/SystemMessage.h"
#include "platform/files.h"
#include "tests/core/components/test_component.h"
#include "tests/support/GameFolder.h"

namespace components_test {

namespace fs = std::filesystem;

// The lines of the shared log capture, which each fixture holds.
inline std::vector<std::string>& gLines = test_support::LogCapture::Lines();
// In a death test's child: the lines go to stderr, where the parent reads them.
inline void LineToStderr(const char* line) { fputs(line, stderr); }

inline int CountLines(const std::string& line) {
  return static_cast<int>(std::count(gLines.begin(), gLines.end(), line));
}
inline int CountLinesContaining(const std::string& text) {
  return static_cast<int>(
      std::count_if(gLines.begin(), gLines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}
// Index of the first line equal to line at or after from, or -1.
inline int FindLine(const std::string& line, int from = 0) {
  for (size_t i = static_cast<size_t>(std::max(from, 0)); i < gLines.size(); ++i)
    if (gLines[i] == line) return static_cast<int>(i);
  return -1;
}

// The test libraries, as built: alpha, beta, onlyconnect, noconnect,
// nodisconnect and glview, each "<name>.so" in COMPONENT_DIR.
inline const char* kComponentFiles[] = {"alpha.so", "beta.so", "onlyconnect.so", "noconnect.so", "nodisconnect.so"};

// The shared game folder, holding the test libraries from the start.
class GameFolder : public test_support::GameFolder {
 public:
  GameFolder() : test_support::GameFolder("components") {
    for (const char* file : kComponentFiles) Install(file);
  }

  // Copies a built test library into the folder (or a sub-folder of it).
  void Install(const std::string& file, const std::string& folder = "") {
    fs::create_directories(root() / folder);
    fs::copy_file(fs::path(COMPONENT_DIR) / file, root() / folder / file, fs::copy_options::overwrite_existing);
  }
  fs::path root() const { return path(); }
};

// Loads the libraries by name as CoreLoad does, without the rest of it.
inline void LoadComponents(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    platform::LibraryHandle handle = platform::OpenLibrary(name);
    ASSERT_NE(handle, nullptr) << name;
    ComponentHandles.push_back({handle, name});
  }
}

inline TestComponentState* StateOf(const char* component) {
  for (const Component& c : ComponentHandles)
    if (c.name == component)
      if (auto probe = reinterpret_cast<PFN_TestComponentState>(platform::LibrarySymbol(c.handle, "ComponentState")))
        return probe();
  return nullptr;
}

inline void* SymbolOf(const char* component, const char* name) {
  for (const Component& c : ComponentHandles)
    if (c.name == component) return platform::LibrarySymbol(c.handle, name);
  return nullptr;
}

inline void* Unresolved() { return reinterpret_cast<void*>(&UnresolvedEntry); }

// Every test starts with nothing loaded, no switches and the lines collected.
class ComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CommandLine.clear();
    CoreLinked = 0;
  }
  void TearDown() override {
    DisconnectComponents();
    CommandLine.clear();
    CoreLinked = 0;
    TheDriveSpaceHooks = {};
  }
  GameFolder folder_;
  test_support::LogCapture log_;
};

}  // namespace components_test
