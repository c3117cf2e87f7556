// The settings store over the machine-wide registry store of a temporary
// start folder.
#include <gtest/gtest.h>

#include <cstring>

#include "PatcherFixture.h"
#include "patcher/FolderDialog.h"
#include "patcher/RegistrySettings.h"

namespace {

using patcher::RegistrySettings;
using patcher::SettingValue;
using namespace patcher_test;

// Each test gets its own game folder, and with it its own machine.reg, so no stored value passes
// from one test to the next.
class RegistrySettingsTest : public ::testing::Test {
 protected:
  // The game folder is a setting of the whole process, so the former one is kept for TearDown to
  // put back.
  void SetUp() override {
    previous_ = platform::GameFolder();
    platform::SetGameFolder(folder_.path());
  }
  // Runs before folder_ is destroyed, so the platform is not left pointing at the temporary
  // folder.
  void TearDown() override { platform::SetGameFolder(previous_); }
  static platform::RegHandle Machine() { return platform::RegRootHandle(platform::RegRoot::LocalMachine); }
  void Store(const char* name, uint32_t type, const std::string& bytes) { StoreInstallValue(name, type, bytes); }
  // The key must be set before the value is declared, because SetKey drops the declarations made
  // so far.
  RegistrySettings Declared(const std::string& fallback) {
    RegistrySettings settings;
    settings.SetKey(Machine(), patcher::kInstallationKey);
    settings.DeclareString(patcher::kInstallDirValue, fallback);
    return settings;
  }

  TempFolder folder_;
  std::string previous_;
};

// The stored bytes include the closing zero, as in the 17 bytes for a path of 16 characters. The
// text ends at the first zero, or at the end of the bytes if there is none.
TEST_F(RegistrySettingsTest, TheInstallDirIsTheStoredTextUpToItsFirstZero) {
  struct Case {
    const char* what;
    bool store;
    uint32_t type;
    std::string bytes;
    const char* expected;
  } cases[] = {
      {"a text", true, platform::kRegSz, std::string("C:\\Games\\Ardelon\0", 17), "C:\\Games\\Ardelon"},
      {"an empty text", true, platform::kRegSz, std::string("\0", 1), ""},
      {"a text with a zero inside", true, platform::kRegSz, std::string("abc\0def\0", 8), "abc"},
      {"a text without its zero", true, platform::kRegSz, "xyz", "xyz"},
      {"another type: its bytes as text", true, platform::kRegDword, std::string("AB\0\0", 4), "AB"},
      {"no such value", false, 0, "", "fallback"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the last case would still find "AB" from the case before it and not fall back.
    fs::remove(folder_ / "machine.reg");
    if (c.store) Store(patcher::kInstallDirValue, c.type, c.bytes);
    else Store("Graphics source", platform::kRegSz, std::string("g\0", 2));  // the key exists
    // A new object for each case, since a failed read would otherwise keep the text of the
    // previous one.
    RegistrySettings settings = Declared("fallback");
    settings.Read(patcher::kInstallDirValue);
    const SettingValue& value = settings.Lookup(patcher::kInstallDirValue);
    // The declared kind decides how the bytes are read, not the stored type: the DWORD case still
    // ends up as a string.
    EXPECT_EQ(value.kind, SettingValue::kString);
    EXPECT_EQ(value.text, c.expected);
  }
}

TEST_F(RegistrySettingsTest, WithoutAKeyOrAStoreTheDefaultStays) {
  RegistrySettings noKey;
  noKey.DeclareString(patcher::kInstallDirValue, "default");
  noKey.Read(patcher::kInstallDirValue);  // no key set: nothing is read
  EXPECT_EQ(noKey.Lookup(patcher::kInstallDirValue).text, "default");

  // Has to come before the Store call below, which creates the file.
  RegistrySettings missing = Declared("default");  // no machine.reg at all
  missing.Read(patcher::kInstallDirValue);
  EXPECT_EQ(missing.Lookup(patcher::kInstallDirValue).text, "default");

  RegistrySettings emptyPath;
  emptyPath.SetKey(Machine(), "");
  emptyPath.DeclareString(patcher::kInstallDirValue, "default");
  // The value exists under the installation key, so the default can only stay because an empty
  // path does not lead there.
  Store(patcher::kInstallDirValue, platform::kRegSz, std::string("x\0", 2));
  emptyPath.Read(patcher::kInstallDirValue);
  EXPECT_EQ(emptyPath.Lookup(patcher::kInstallDirValue).text, "default");
}

TEST_F(RegistrySettingsTest, AValueThatCannotBeReadKeepsWhatAnEarlierReadGave) {
  Store(patcher::kInstallDirValue, platform::kRegSz, std::string("/games/first\0", 13));
  // The fallback is empty, so "/games/first" can only have come from the store. After the failed
  // read it also shows that the text was neither cleared nor reset to the fallback.
  RegistrySettings settings = Declared("");
  settings.Read(patcher::kInstallDirValue);
  ASSERT_EQ(settings.Lookup(patcher::kInstallDirValue).text, "/games/first");
  fs::remove(folder_ / "machine.reg");
  settings.Read(patcher::kInstallDirValue);
  EXPECT_EQ(settings.Lookup(patcher::kInstallDirValue).text, "/games/first");
}

TEST_F(RegistrySettingsTest, NumbersAndRawValuesAreReadOnlyFromFourBytes) {
  RegistrySettings settings;
  settings.SetKey(Machine(), patcher::kInstallationKey);
  // Both references are used to the end of the test. The first must stay valid when the second
  // Lookup adds an entry, so the container must not move its entries.
  SettingValue& number = settings.Lookup("Count");
  SettingValue& raw = settings.Lookup("Bytes");
  // Lookup creates a number, so the kind is changed by hand before Read, which goes by it.
  raw.kind = SettingValue::kRaw;
  // Little-endian 0x2710, which is 10000.
  Store("Count", platform::kRegDword, std::string("\x10\x27\0\0", 4));
  Store("Bytes", platform::kRegBinary, std::string("\x01\x02\x03\x04", 4));
  settings.Read("Count");
  settings.Read("Bytes");
  EXPECT_EQ(number.number, 10000u);
  EXPECT_EQ(std::memcmp(raw.raw, "\x01\x02\x03\x04", 4), 0);
  // Another size keeps what was there.
  Store("Count", platform::kRegDword, std::string("\x05\0", 2));
  // One byte too many. If the first four were copied anyway, the comparison below would see 09
  // bytes.
  Store("Bytes", platform::kRegBinary, std::string("\x09\x09\x09\x09\x09", 5));
  settings.Read("Count");
  settings.Read("Bytes");
  // Taking the two-byte value would have given 5.
  EXPECT_EQ(number.number, 10000u);
  EXPECT_EQ(std::memcmp(raw.raw, "\x01\x02\x03\x04", 4), 0);
}

// The exception is a plain int, not a class derived from std::exception, so a handler for the
// latter would not catch it.
TEST_F(RegistrySettingsTest, MisuseThrowsAnInteger) {
  RegistrySettings settings = Declared("");
  EXPECT_THROW(settings.DeclareString(patcher::kInstallDirValue, "again"), int);
  EXPECT_THROW(settings.Read("Never declared"), int);
  // A new key forgets every declaration.
  settings.SetKey(Machine(), patcher::kInstallationKey);
  EXPECT_THROW(settings.Read(patcher::kInstallDirValue), int);
  // The name was declared before the key changed. That it can be declared again shows the old
  // entry is really gone.
  EXPECT_NO_THROW(settings.DeclareString(patcher::kInstallDirValue, ""));
}

// Lookup never fails on a new name: it adds the entry. From then on Read accepts the name even
// with nothing stored, and DeclareString treats it as a duplicate.
TEST_F(RegistrySettingsTest, LookingUpAnUndeclaredNameDeclaresAnEmptyNumber) {
  RegistrySettings settings = Declared("");
  SettingValue& value = settings.Lookup("Video Source");
  EXPECT_EQ(value.kind, SettingValue::kNumber);
  EXPECT_EQ(value.number, 0u);
  EXPECT_TRUE(value.text.empty());
  EXPECT_NO_THROW(settings.Read("Video Source"));
  EXPECT_THROW(settings.DeclareString("Video Source", ""), int);
}

}  // namespace
