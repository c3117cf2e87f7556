// WriteFileAtomically: the new bytes reach the disk under the temporary name
// before the rename, and the folder after it. fsync is interposed here: the
// platform library's calls reach this definition first.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "temp_folder.h"

namespace {

struct Sync {
  std::string path;     // of the descriptor synced
  std::string target;   // what the target file held at that moment
};
std::vector<Sync> gSyncs;
std::string gTarget;

std::string PathOf(int fd) {
  char link[4096];
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  return n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string();
}

}  // namespace

extern "C" int fsync(int fd) {
  static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  if (!gTarget.empty()) {
    std::string held;
    platform::ReadWholeFile(gTarget, held);
    gSyncs.push_back({PathOf(fd), held});
  }
  return real(fd);
}

namespace {

TEST(AtomicFile, TheFileIsSyncedBeforeTheRenameAndTheFolderAfterIt) {
  TempFolder folder("atomic");
  const std::string target = folder.str() + "/user.reg";
  ASSERT_TRUE(platform::WriteFileAtomically(target, "old"));
  gTarget = target;
  ASSERT_TRUE(platform::WriteFileAtomically(target, "new bytes"));
  gTarget.clear();
  ASSERT_EQ(gSyncs.size(), 2u);
  EXPECT_EQ(gSyncs[0].path.rfind(target + ".tmp", 0), 0u) << gSyncs[0].path;
  EXPECT_EQ(gSyncs[0].target, "old") << "synced before the rename";
  EXPECT_EQ(gSyncs[1].path, folder.str());
  EXPECT_EQ(gSyncs[1].target, "new bytes");
  std::string held;
  ASSERT_TRUE(platform::ReadWholeFile(target, held));
  EXPECT_EQ(held, "new bytes");
  EXPECT_FALSE(std::filesystem::exists(target + ".tmp" + std::to_string(getpid())));
}

TEST(AtomicFile, AFolderThatCannotBeWrittenFailsAndLeavesNothing) {
  TempFolder folder("atomic-missing");
  EXPECT_FALSE(platform::WriteFileAtomically(folder.str() + "/missing/user.reg", "x"));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
