// Reading many move trees of every shape keeps the process's memory flat.
// The address sanitizer keeps, for the life of the process, every call stack
// at which a block was made or freed; a reader whose nodes are made at a
// call stack that depends on their place in the tree (a recursion, whose
// four calls the compiler may unroll into four call sites) adds stacks with
// every new shape, and a long fuzzing run grew by half a kilobyte an input.
// The test counts the call stacks itself (MemAlloc and MemFree are wrapped
// at link time, see CMakeLists.txt), in every build, and under the
// sanitizer also reads the sanitizer's own count of the stacks it keeps.
#include <execinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/services/Memory.h"
#include "tools/world/MoveTreeWriter.h"
#include "world/MoveTree.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr int kStackFrames = 30;  // as many as the sanitizer keeps of a stack

using Stack = std::vector<void*>;

// The call stacks of the blocks made and freed while counting.
struct Stacks {
  bool counting = false;
  std::set<Stack> made, freed;
};
Stacks& Seen() {
  static Stacks stacks;
  return stacks;
}

Stack Here() {
  void* frames[kStackFrames];
  const int n = backtrace(frames, kStackFrames);
  return Stack(frames, frames + n);
}

}  // namespace

extern "C" void* __real_MemAlloc(size_t size);
extern "C" void __real_MemFree(void* block);

extern "C" void* __wrap_MemAlloc(size_t size) {
  Stacks& stacks = Seen();
  if (stacks.counting) {
    stacks.counting = false;  // the set's own blocks come from the heap, but be sure
    stacks.made.insert(Here());
    stacks.counting = true;
  }
  return __real_MemAlloc(size);
}

extern "C" void __wrap_MemFree(void* block) {
  Stacks& stacks = Seen();
  if (stacks.counting && block != nullptr) {
    stacks.counting = false;
    stacks.freed.insert(Here());
    stacks.counting = true;
  }
  __real_MemFree(block);
}

namespace {

// A tree of its own shape for each seed: one path of divided nodes down to
// a depth between 4 and the bound, and other nodes divided now and then.
class ShapeWriter {
 public:
  explicit ShapeWriter(uint32_t seed) : state_(seed * 2654435761u + 1) {
    pathDepth_ = 4 + static_cast<int>(Next() % (kMoveTreeMaxDepth - 3));
    pathSlot_ = Next() % 4;
  }
  std::vector<uint8_t> Body() {
    Node(0, 0, 0, 4096, 4096, true);
    writer_.Waypoints({});
    return writer_.Body();
  }

 private:
  uint32_t Next() {
    state_ = state_ * 1103515245u + 12345u;
    return state_ >> 8;
  }
  void Node(int depth, float x0, float y0, float x1, float y1, bool onPath) {
    const bool divided = depth < kMoveTreeMaxDepth && nodes_ < kMostNodes &&
                         ((onPath && depth < pathDepth_) || Next() % 8 == 0);
    ++nodes_;
    writer_.Node(x0, y0, x1, y1, divided ? MoveTreeState::Divided : static_cast<int32_t>(Next() % 2), divided);
    if (!divided) return;
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const uint32_t pathChild = onPath ? (pathSlot_ = (pathSlot_ + Next()) % 4) : 4;
    Node(depth + 1, x0, y0, cx, cy, pathChild == 0);
    Node(depth + 1, x0, cy, cx, y1, pathChild == 1);
    Node(depth + 1, cx, y0, x1, cy, pathChild == 2);
    Node(depth + 1, cx, cy, x1, y1, pathChild == 3);
  }

  static constexpr int kMostNodes = 200;
  tools::MoveTreeWriter writer_;
  uint32_t state_;
  int pathDepth_ = 0;
  uint32_t pathSlot_ = 0;
  int nodes_ = 0;
};

#if defined(__SANITIZE_ADDRESS__)
// The number of call stacks the sanitizer keeps, from its own statistics
// (written to stderr, which is caught for the call). Nothing here comes from
// the heap: it would add stacks of its own.
long KeptStacks() {
  static char text[1 << 16];
  std::fflush(stderr);
  char path[] = "/tmp/ostrel-asan-stats-XXXXXX";
  const int file = mkstemp(path);
  if (file < 0) return -1;
  const int saved = dup(STDERR_FILENO);
  dup2(file, STDERR_FILENO);
  __asan_print_accumulated_stats();
  dup2(saved, STDERR_FILENO);
  close(saved);
  const ssize_t n = pread(file, text, sizeof text - 1, 0);
  close(file);
  unlink(path);
  text[n > 0 ? n : 0] = 0;
  const char* at = std::strstr(text, "StackDepot: ");
  return at == nullptr ? -1 : std::strtol(at + 12, nullptr, 10);
}
#endif

TEST(MoveTreeMemory, TreesOfEveryShapeAreMadeAndFreedAtOneCallStackEach) {
  // The reader's log lines are not caught: catching them in a growing text
  // makes blocks at stacks the sanitizer cannot follow through the standard
  // library, each a stack of its own.
  constexpr uint32_t kTrees = 400;
  std::vector<std::vector<uint8_t>> bodies;
  for (uint32_t seed = 0; seed < kTrees; ++seed) bodies.push_back(ShapeWriter(seed).Body());
  const int32_t blocks = CurrentBlocks;
  Stacks& stacks = Seen();
  size_t nodes = 0;
  auto readAll = [&](size_t count) {
    for (size_t i = 0; i < count; ++i) {
      stacks.counting = true;
      MoveTreeNode* root = LoadMoveTreeChunk(bodies[i].data(), bodies[i].size());
      const size_t made = static_cast<size_t>(CurrentBlocks - blocks);
      MoveTreeFree(root);
      stacks.counting = false;
      nodes += made;
      ASSERT_EQ(CurrentBlocks, blocks) << "every node freed";
    }
  };
  // Two trees first, so that what a first read and the counting make once
  // (the sets' first entries, the first stacks of this caller) is made
  // before anything is looked at; then all of them, from the same call.
  long kept[2] = {0, 0};
  for (int pass = 0; pass < 2; ++pass) {
    readAll(pass == 0 ? 2 : bodies.size());
    if (pass == 0) {
      stacks.made.clear();
      stacks.freed.clear();
      nodes = 0;
    }
#if defined(__SANITIZE_ADDRESS__)
    kept[pass] = KeptStacks();
#endif
  }
  FreeGroupRouteState();
  ASSERT_GT(nodes, 20 * kTrees) << "the trees are no mere leaves";
  ASSERT_FALSE(stacks.made.empty()) << "MemAlloc is not wrapped";
  // The root is made by the chunk's reader, every other node at one place;
  // all are freed at one.
  EXPECT_LE(stacks.made.size(), 2u) << "of " << nodes << " nodes";
  EXPECT_EQ(stacks.freed.size(), 1u) << "of " << nodes << " nodes";
#if defined(__SANITIZE_ADDRESS__)
  // Reading them all added nothing to what the sanitizer keeps.
  ASSERT_GT(kept[0], 0) << "the sanitizer's statistics name no stack depot";
  EXPECT_EQ(kept[1], kept[0]) << "call stacks kept for good";
#else
  (void)kept;
#endif
}

}  // namespace
