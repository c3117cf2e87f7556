/*
 * Stores values through RegistryKey and reads them back, checking the result codes, the sizes
 * reported and the files that appear on disk. Machine-wide keys end up in machine.reg in the game
 * folder, per-user keys in ostrel/user.reg under XDG_CONFIG_HOME. The fixture points both into one
 * temporary folder before a key is opened, so a test starts from an empty store. Key paths and
 * value names are matched without regard to case.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/services/RegistryKey.h"
#include "platform/files.h"
#include "tests/support/GameFolder.h"

namespace {

namespace fs = std::filesystem;

const char kPaths[] = "SOFTWARE\\Hollowmere\\Kavendar - Ardelon\\1.00.000\\Paths";
const char kPlayer[] = "SOFTWARE\\Hollowmere\\Dunmarrow\\Ardelon";

// The game folder holds the machine-wide store; the per-user one goes to a
// configuration folder beside it, inside the same temporary folder.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Made());
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }
  // The order of these three members matters: members are initialised as declared, and both paths
  // are derived from game_.
  test_support::GameFolder game_{"registry"};
  const fs::path gameFolder_ = game_.path();
  const fs::path config_ = gameFolder_ / "config";
};

TEST_F(RegistryTest, AMissingKeyGivesTwo) {
  RegistryKey key;
  EXPECT_EQ(key.Open(HKEY_LOCAL_MACHINE, kPaths), 2);
  EXPECT_EQ(key.Handle(), nullptr);
}

// The inner block destroys the writer before the reader opens the same key, so the values must
// outlive the object that set them.
TEST_F(RegistryTest, TextValuesRoundTripWithTheirResultCodes) {
  {
    RegistryKey writer(HKEY_LOCAL_MACHINE, kPaths);
    ASSERT_NE(writer.Handle(), nullptr);
    const char graphics[] = "graphics";
    // The size is in bytes and counts the terminating zero: "graphics" is stored as 9, and 9 is
    // what the query below reports.
    EXPECT_EQ(writer.SetValue("Graphics source", REG_SZ, graphics, sizeof graphics), 0);
    EXPECT_EQ(writer.SetValue("Video Source", REG_SZ, "video", 6), 0);
  }
  EXPECT_TRUE(fs::exists(gameFolder_ / "machine.reg"));

  RegistryKey key;
  // Spelled in a different case from kPaths on purpose; it must still find the same key.
  ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, "software\\hollowmere\\KAVENDAR - ARDELON\\1.00.000\\paths"), 0);
  char buffer[260];
  uint32_t type = 0, size = sizeof buffer;
  EXPECT_EQ(key.QueryValue("graphics SOURCE", type, buffer, size), 0);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 9u);
  EXPECT_STREQ(buffer, "graphics");

  // Three bytes cannot hold "video" and its zero, so the call gives 234 and sets size to the 6
  // bytes needed, which lets a caller try again with a larger buffer.
  char tiny[3];
  size = sizeof tiny;
  EXPECT_EQ(key.QueryValue("Video Source", type, tiny, size), 234);
  EXPECT_EQ(size, 6u);  // what is needed

  size = sizeof buffer;
  EXPECT_EQ(key.QueryValue("Install Dir", type, buffer, size), 2);
}

TEST_F(RegistryTest, PerUserValuesLiveUnderTheConfigHome) {
  RegistryKey writer(HKEY_CURRENT_USER, kPlayer);
  const char name[] = "Иван";  // stored without its terminating zero, as the profile writes it
  ASSERT_EQ(writer.SetValue("PlayerName", REG_SZ, name, static_cast<uint32_t>(std::strlen(name))), 0);
  EXPECT_TRUE(fs::exists(config_ / "ostrel" / "user.reg"));

  RegistryKey reader;
  ASSERT_EQ(reader.Open(HKEY_CURRENT_USER, kPlayer), 0);
  // Zeroed beforehand because the stored name has no terminating zero; the comparison as text
  // below relies on the bytes after the name being 0.
  char buffer[20] = {};
  uint32_t type = 0, size = sizeof buffer;
  EXPECT_EQ(reader.QueryValue("PlayerName", type, buffer, size), 0);
  buffer[19] = 0;
  EXPECT_EQ(size, std::strlen(name));
  EXPECT_STREQ(buffer, name);

  RegistryKey machine;
  EXPECT_EQ(machine.Open(HKEY_LOCAL_MACHINE, kPlayer), 2);  // the two roots are apart
}

TEST_F(RegistryTest, AValueIsReplacedAndEnumeratedInOrder) {
  RegistryKey key;
  uint32_t disposition = 0;
  // Creating "A\B" reports a new key; the same path in lower case then reports an existing one, so
  // the second constructor opens the key and does not make a twin.
  RegistryKey created(HKEY_CURRENT_USER, "A\\B", nullptr, 0, 0, disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegistryKey again(HKEY_CURRENT_USER, "a\\b", nullptr, 0, 0, disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  // A zero, a byte above 127, a quote and a backslash: values that a text file with quoted strings
  // would spoil unless it stores them in another form.
  const uint8_t bytes[] = {0, 1, 0xFF, '"', '\\'};
  ASSERT_EQ(created.SetValue("raw", 3, bytes, sizeof bytes), 0);
  ASSERT_EQ(created.SetValue("text", REG_SZ, "one", 4), 0);
  // Differs from "text" only in case, so it replaces that value and keeps its place. Two values
  // remain, and index 2 below is past the end. The 20 bytes are 19 characters and the zero.
  ASSERT_EQ(created.SetValue("TEXT", REG_SZ, "two \"quoted\" \\ back", 20), 0);

  ASSERT_EQ(key.Open(HKEY_CURRENT_USER, "A"), 0);  // a parent of a stored key exists
  ASSERT_EQ(key.Open(HKEY_CURRENT_USER, "A\\B"), 0);
  char name[16];
  uint8_t data[32];
  uint32_t nameSize = sizeof name, type = 0, dataSize = sizeof data;
  ASSERT_EQ(key.EnumValue(0, name, nameSize, type, data, dataSize), 0);
  EXPECT_STREQ(name, "raw");
  EXPECT_EQ(type, 3u);
  ASSERT_EQ(dataSize, sizeof bytes);
  EXPECT_EQ(std::memcmp(data, bytes, sizeof bytes), 0);
  // Both sizes go in as room available and come back as length used, so they are set again before
  // each call; otherwise the 5 bytes of "raw" would be taken as the room for the next value.
  nameSize = sizeof name, dataSize = sizeof data;
  ASSERT_EQ(key.EnumValue(1, name, nameSize, type, data, dataSize), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(data), "two \"quoted\" \\ back");
  nameSize = sizeof name, dataSize = sizeof data;
  EXPECT_EQ(key.EnumValue(2, name, nameSize, type, data, dataSize), platform::kRegNoMoreItems);
}

TEST_F(RegistryTest, AHandWrittenStoreIsRead) {
  // Mixes what an editor may leave behind: a comment, both kinds of line ending and a line that
  // makes no sense, which must not stop the reading. The bytes 76, 69, 64, 00 in hex spell "vid"
  // with its zero, and the 1 in brackets is the value's type.
  std::ofstream(gameFolder_ / "machine.reg") << "; written by hand\n"
                                                  "[SOFTWARE\\Hollowmere\\Kavendar - Ardelon\\1.00.000\\Paths]\r\n"
                                                  "\"Graphics source\"=\"graphics\"\r\n"
                                                  "garbage line\n"
                                                  "\"Video Source\"=hex(1):76,69,64,00\n";
  RegistryKey key;
  ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, kPaths), 0);
  char buffer[260];
  uint32_t type, size = sizeof buffer;
  ASSERT_EQ(key.QueryValue("Video Source", type, buffer, size), 0);
  EXPECT_STREQ(buffer, "vid");
}

}  // namespace
