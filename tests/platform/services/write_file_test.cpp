// Opening files for writing: a link in a file's place is replaced by a file of
// its own and its target keeps its bytes; what is no plain file is refused
// at once (a pipe without a reader must not hold the program); plain files
// are emptied or kept as asked.
#include "platform/write_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::WriteStart;

// What the library reported since the last clear. It is global because Record is a plain function
// with no object to keep the lines in.
std::vector<std::string> gReported;
void Record(const char* line) { gReported.emplace_back(line); }

// A missing file reads as an empty string and a link is followed, so the tests check for a link
// separately.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Reported(const std::string& part) {
  for (const std::string& line : gReported)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// What stands in the file's place before the write.
enum class Place { Missing, PlainFile, LinkToAFile, DanglingLink, Folder, Pipe };

// Keeps two folders apart: "game", where the file under test stands, and "outside", where the
// links point and which no write may change.
class WriteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gReported.clear();
    platform::SetFileWritingReporter(Record);
    folder.Write("outside/precious.txt", "precious");
  }
  // The reporter is set for the whole library and outlives the fixture, so it is taken back here.
  void TearDown() override { platform::SetFileWritingReporter(nullptr); }

  // Puts the chosen thing at game/console.log and returns that path. Whatever the case before left
  // there goes first; remove_all deletes a link itself and not its target, so precious.txt
  // survives the clearing.
  fs::path Make(Place place) {
    const fs::path file = folder.path() / "game/console.log";
    fs::create_directories(file.parent_path());
    fs::remove_all(file);
    switch (place) {
      case Place::Missing: break;
      case Place::PlainFile: std::ofstream(file) << "old bytes"; break;
      case Place::LinkToAFile: fs::create_symlink(folder.path() / "outside/precious.txt", file); break;
      // The target does not exist, so a write that followed the link would create it.
      case Place::DanglingLink: fs::create_symlink(folder.path() / "outside/new.txt", file); break;
      case Place::Folder: fs::create_directory(file); break;
      case Place::Pipe: EXPECT_EQ(mkfifo(file.c_str(), 0644), 0); break;
    }
    return file;
  }
  // Covers both ways through a link: changing precious.txt, or creating new.txt through the
  // dangling link.
  void ExpectOutsideUntouched() const {
    EXPECT_EQ(Read(folder.path() / "outside/precious.txt"), "precious");
    EXPECT_FALSE(fs::exists(folder.path() / "outside/new.txt"));
  }

  TempFolder folder{"write-file"};
};

TEST_F(WriteFileTest, OpeningForWritingNeverGoesThroughALink) {
  // Writing three bytes over "old bytes" with Keep leaves "new bytes", while Empty leaves "new". A
  // replaced link gives "new" even with Keep, because its new file starts empty and takes no bytes
  // from the target.
  struct Case {
    Place place;
    WriteStart start;
    bool opens;
    const char* after;  // the file's bytes after "new" is written at its start
    const char* report;
  } cases[] = {
      {Place::Missing, WriteStart::Empty, true, "new", nullptr},
      {Place::Missing, WriteStart::Keep, true, "new", nullptr},
      {Place::PlainFile, WriteStart::Empty, true, "new", nullptr},
      {Place::PlainFile, WriteStart::Keep, true, "new bytes", nullptr},
      {Place::LinkToAFile, WriteStart::Empty, true, "new", "was a symbolic link"},
      {Place::LinkToAFile, WriteStart::Keep, true, "new", "was a symbolic link"},
      {Place::DanglingLink, WriteStart::Empty, true, "new", "was a symbolic link"},
      {Place::DanglingLink, WriteStart::Keep, true, "new", "was a symbolic link"},
      {Place::Folder, WriteStart::Empty, false, nullptr, "is no plain file"},
      {Place::Pipe, WriteStart::Empty, false, nullptr, "is no plain file"},
      {Place::Pipe, WriteStart::Keep, false, nullptr, "is no plain file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "place " << static_cast<int>(c.place) << ", start " << static_cast<int>(c.start));
    const fs::path file = Make(c.place);
    // Drops the lines of the case before, as the count below must be exact.
    gReported.clear();
    const int fd = platform::OpenForWriting(file, c.start);
    ASSERT_EQ(fd >= 0, c.opens);
    if (fd >= 0) {
      ASSERT_EQ(write(fd, "new", 3), 3);
      close(fd);
      EXPECT_FALSE(fs::is_symlink(file));
      EXPECT_EQ(Read(file), c.after);
    }
    if (c.report) {
      ASSERT_EQ(gReported.size(), 1u);
      EXPECT_TRUE(Reported(c.report)) << gReported[0];
      EXPECT_TRUE(Reported(file.string())) << gReported[0];
    } else {
      // The message is built only when the expectation fails, so gReported[0] exists whenever it
      // is read.
      EXPECT_TRUE(gReported.empty()) << gReported[0];
    }
    ExpectOutsideUntouched();
  }
}

// With the third argument the news goes to the caller instead: the flag tells of a replaced link
// and the reporter stays silent.
TEST_F(WriteFileTest, ACallerThatReportsItselfIsToldOfTheReplacedLink) {
  for (Place place : {Place::PlainFile, Place::LinkToAFile}) {
    const fs::path file = Make(place);
    gReported.clear();
    bool replaced = false;
    const int fd = platform::OpenForWriting(file, WriteStart::Empty, &replaced);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(replaced, place == Place::LinkToAFile);
    EXPECT_TRUE(gReported.empty());
  }
  ExpectOutsideUntouched();
}

TEST_F(WriteFileTest, AWholeFileReplacesALinkAndLeavesNoTemporaryFile) {
  struct Case {
    Place place;
    bool written;
    bool reported;
  } cases[] = {
      {Place::Missing, true, false},     {Place::PlainFile, true, false}, {Place::LinkToAFile, true, true},
      {Place::DanglingLink, true, true}, {Place::Folder, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.place));
    const fs::path file = Make(c.place);
    gReported.clear();
    EXPECT_EQ(platform::WriteFileAtomically(file, "whole"), c.written);
    if (c.written) {
      EXPECT_FALSE(fs::is_symlink(file));
      EXPECT_EQ(Read(file), "whole");
    }
    // Looks for the link wording only, so a refused folder may be reported in other words without
    // failing here.
    EXPECT_EQ(Reported("was a symbolic link"), c.reported);
    // A temporary file forgotten beside the target would show up as a second entry. In the folder
    // case the one entry is the folder itself.
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
      EXPECT_EQ(entry.path(), file) << "left behind";
    ExpectOutsideUntouched();
  }
}

// Runs once with the replacement still being written and once after Finish; neither may touch the
// file in place.
TEST_F(WriteFileTest, AReplacementThatIsNotCommittedLeavesTheOldFile) {
  for (const bool finished : {false, true}) {
    SCOPED_TRACE(finished ? "finished" : "being written");
    const fs::path file = Make(Place::PlainFile);
    {
      // The inner block ends the replacement's life without a Commit, so its destructor has to
      // remove the temporary file before the checks below.
      platform::FileReplacement replacement(file, ".part-");
      ASSERT_GE(replacement.fd(), 0);
      EXPECT_TRUE(replacement.Write("half", 4));
      if (finished) {
        // Written whole and closed, it waits beside its place until committed.
        ASSERT_TRUE(replacement.Finish());
        // Finish closes the descriptor, which then reads as -1.
        EXPECT_EQ(replacement.fd(), -1);
        EXPECT_EQ(Read(replacement.temporary()), "half");
      }
    }
    EXPECT_EQ(Read(file), "old bytes");
    for (const auto& entry : fs::directory_iterator(file.parent_path())) EXPECT_EQ(entry.path(), file);
  }
}

// The order is Write, Finish, Commit. The old bytes stay readable in place until Commit, which
// swaps in the new ones.
TEST_F(WriteFileTest, AFinishedReplacementIsPutInPlaceByItsCommit) {
  const fs::path file = Make(Place::PlainFile);
  platform::FileReplacement replacement(file, ".part-");
  EXPECT_TRUE(replacement.Write("new bytes", 9));
  ASSERT_TRUE(replacement.Finish());
  EXPECT_EQ(Read(file), "old bytes");
  ASSERT_TRUE(replacement.Commit());
  EXPECT_EQ(Read(file), "new bytes");
  EXPECT_TRUE(replacement.temporary().empty());
  // The replacement is still alive here, so it is Commit and not the destructor that left no
  // temporary file.
  for (const auto& entry : fs::directory_iterator(file.parent_path())) EXPECT_EQ(entry.path(), file);
}

}  // namespace
