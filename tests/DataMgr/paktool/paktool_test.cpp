// paktool packs a folder into our archive (and into a ZIP archive), lists it
// and extracts every item again, byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "Common/DataMgr/VirtualDrive.h"
#include "core/services/Memory.h"
#include "tests/DataMgr/ArchiveTestSupport.h"

namespace {

// Runs the packing tool as a child process and judges it from outside, by its standard output and
// exit code. The fixture writes one input tree under in/ of its game folder and keeps the same
// names and bytes in files, so that whatever comes out can be compared with what went in. An
// archive has to be packed before the listing and extraction calls of the same test can use it.
// The archive test also loads one item through VirtualDriveSpace, so the tool and the game's
// reader are held to the same format.
struct ToolRun {
  int status;
  std::string out;
};

// The output is read to its end before pclose, so the child cannot block on a full pipe, and its
// exit code is taken once it has finished. A status of -1 means the pipe did not open or the child
// did not exit normally; real exit codes run from 0 to 255. Error text is dropped and never
// reaches out.
ToolRun Paktool(const std::string& arguments) {
  const std::string command = std::string(PAKTOOL_PATH) + " " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ToolRun run{-1, {}};
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// popen hands the command to a shell, so paths and names are quoted against splitting and
// expansion. The text must not contain a single quote itself, as that would end the quoting early.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

class PaktoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first item must stay the 20000-byte text: the archive test compares files[0] with what
    // the game's reader loads. grass.tga occurs at two depths, so extraction has to go by the
    // whole path and not by the last part.
    files = {
        {"common/textures/grass.tga", archive_test::TextBytes(20000, 1)},
        {"common/textures/128/grass.tga", archive_test::TextBytes(5000, 2)},
        {"common/water.tga", archive_test::NoiseBytes(3000, 3)},
        {"1805_1/models/rider.mdl", "rider"},
        {"1805_1/\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBA\xD0\xB0\xD0\xB7.txt", "order"},  // UTF-8 on disk
        {"1805_1/empty.bin", ""},
    };
    for (const auto& [name, bytes] : files) archive_test::WriteFile(folder / ("in/" + name), bytes);
  }
  archive_test::GameFolder folder;
  std::vector<std::pair<std::string, std::string>> files;
};

TEST_F(PaktoolTest, PacksListsAndExtractsOurArchive) {
  ASSERT_EQ(Paktool("pack " + Quoted(folder / "in") + " " + Quoted(folder / "out.pak")).status, 0);
  const ToolRun list = Paktool("list " + Quoted(folder / "out.pak"));
  ASSERT_EQ(list.status, 0);
  EXPECT_NE(list.out.find(" common\\textures\\128\\grass.tga\n"), std::string::npos) << list.out;
  // A type letter and a space come before the size, which is right-aligned in ten columns: 3000 is
  // preceded by six padding spaces. Folders have lines of their own with size 0.
  EXPECT_NE(list.out.find("d          0 common\\textures\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("f       3000 common\\water.tga\n"), std::string::npos) << "noise stays plain\n" << list.out;
  EXPECT_NE(list.out.find("1805_1\\\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBA\xD0\xB0\xD0\xB7.txt\n"), std::string::npos) << list.out;
  // A z line gives the packed size, so grass.tga must not show its unpacked 20000 there.
  EXPECT_EQ(list.out.find("z      20000"), std::string::npos) << "the listing shows stored sizes";

  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const ToolRun item = Paktool("extract " + Quoted(folder / "out.pak") + " " + Quoted(name));
    EXPECT_EQ(item.status, 0);
    EXPECT_EQ(item.out, bytes);
  }
  // The game's reader sees the same archive.
  VirtualDriveSpace space;
  ASSERT_TRUE(space.Mount("out.pak"));
  uint32_t length = 0;
  // The item was packed in lower case with forward slashes; the reader has to find it in upper
  // case with backslashes. The loaded buffer belongs to the caller, hence the MemFree below.
  void* data = space.Load("COMMON\\TEXTURES\\GRASS.TGA", length);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(data), length), files[0].second);
  MemFree(data);

  EXPECT_EQ(Paktool("extract " + Quoted(folder / "out.pak") + " common/none").status, 1);
  // A folder is listed but has no bytes to extract, so it ends with 1 just like a missing item.
  EXPECT_EQ(Paktool("extract " + Quoted(folder / "out.pak") + " common/textures").status, 1);
}

TEST_F(PaktoolTest, PlainPackingStoresEveryItemAsItIs) {
  ASSERT_EQ(Paktool("pack --plain " + Quoted(folder / "in") + " " + Quoted(folder / "plain.pak")).status, 0);
  const ToolRun list = Paktool("list " + Quoted(folder / "plain.pak"));
  // The same text that is compressed by default has to keep type f and its full 20000 bytes here.
  EXPECT_NE(list.out.find("f      20000 common\\textures\\grass.tga\n"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("\nz "), std::string::npos) << list.out;
}

TEST_F(PaktoolTest, RefusesWhatTheArchiveCannotHold) {
  archive_test::WriteFile(folder / "loose/top.txt", "no section");
  EXPECT_EQ(Paktool("pack " + Quoted(folder / "loose") + " " + Quoted(folder / "x.pak")).status, 1);
  archive_test::WriteFile(folder / "long/common/" + std::string(30, 'n'), "too long a name");
  EXPECT_EQ(Paktool("pack " + Quoted(folder / "long") + " " + Quoted(folder / "x.pak")).status, 1);
  // Both refused runs name the same output, so this one check shows that neither left a partial
  // archive behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "x.pak"));
  EXPECT_EQ(Paktool("list " + Quoted(folder / "missing.pak")).status, 1);
  // An unknown command ends with 2, apart from the 1 of a known command that failed.
  EXPECT_EQ(Paktool("frobnicate").status, 2);
}

TEST_F(PaktoolTest, ZipArchivesWithAndWithoutPassword) {
  ASSERT_EQ(Paktool("zip " + Quoted(folder / "in") + " " + Quoted(folder / "plain.zip")).status, 0);
  ASSERT_EQ(Paktool("zip --password 'grey heron' " + Quoted(folder / "in") + " " + Quoted(folder / "locked.zip")).status, 0);
  const ToolRun plain = Paktool("list " + Quoted(folder / "plain.zip"));
  EXPECT_NE(plain.out.find("d          0 common/textures/128/\n"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("f      20000 common/textures/grass.tga\n"), std::string::npos) << plain.out;
  const ToolRun locked = Paktool("list " + Quoted(folder / "locked.zip"));
  // ZIP listings keep forward slashes, end folder names with one and show the unpacked size; e
  // marks an encrypted entry.
  EXPECT_NE(locked.out.find("e      20000 common/textures/grass.tga\n"), std::string::npos) << locked.out;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Paktool("extract " + Quoted(folder / "plain.zip") + " " + Quoted(name)).out, bytes);
    EXPECT_EQ(Paktool("extract --password 'grey heron' " + Quoted(folder / "locked.zip") + " " + Quoted(name)).out,
              bytes);
  }
  // Without the password the tool has to report failure, not just write unreadable bytes and end
  // with 0.
  EXPECT_EQ(Paktool("extract " + Quoted(folder / "locked.zip") + " common/water.tga").status, 1);
}

}  // namespace
