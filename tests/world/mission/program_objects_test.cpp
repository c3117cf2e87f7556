// The Objects made by a library's own programs: a refused list leaves the
// host as it found it (no library, no record kept, the memory given back),
// with the reason said.
#include "LibraryMission.h"

namespace mission_test {
namespace {

class ProgramObjectsTest : public Map18MissionTest {};

TEST_F(ProgramObjectsTest, ARefusedListSaysWhyAndKeepsNothing) {
  struct Case {
    const char* library;
    std::vector<std::string> programs;
    const char* reason;
  };
  const Case cases[] = {
      {"maps/1999_9.dll", {"trooperf"}, "the library maps/1999_9.dll does not load"},
      {"maps/1813_5.dll", {"trooperf", "no_such_program", "egerus"}, "the library has no program no_such_program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::vector<tools::ProgramEntity> list;
    for (const std::string& p : c.programs) list.push_back(Placed(p.c_str(), 15, 100.0f, 100.0f));
    std::string error;
    EXPECT_FALSE(tools::MakeProgramObjects(c.library, kSavedGameTime, list, error).has_value());
    EXPECT_EQ(error, c.reason);
    EXPECT_FALSE(MapLibraryHost::Loaded());
    EXPECT_EQ(EntityCount(), 0);
    EXPECT_EQ(CurrentBlocks, blocks_) << "a record or the table was kept";
  }
}

}  // namespace
}  // namespace mission_test
