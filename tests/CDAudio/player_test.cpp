// The play lists and the CD player against a recording sender that answers
// like a disc of a given number of tracks.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Common/CDAudio/Playlist.h"
#include "Common/DataMgr/MemFile.h"
#include "Common/DataMgr/TxtFile.h"
#include "core/window/MainWindow.h"
#include "platform/files.h"
#include "platform/mci.h"
#include "tests/support/GameFolder.h"

namespace {

using platform::WindowHandle;

// The state behind RecordCommand. commands and windows grow together, so entry i of one belongs to
// entry i of the other; SetUp replaces the whole disc for each test.
struct FakeDisc {
  bool present = true;
  uint32_t tracks = 8;
  bool playing = false;
  std::vector<std::string> commands;
  std::vector<WindowHandle> windows;
};
FakeDisc gDisc;

uint32_t Answer(const char* text, char* answer, uint32_t size) {
  // The text and its closing zero must both fit: "playing" has 7 characters and needs a size of at
  // least 8.
  if (!answer || size <= std::strlen(text)) return platform::kMciErrorParameterOverflow;
  std::strcpy(answer, text);
  return 0;
}

// Answers like the device: a track past the disc cannot be played.
uint32_t RecordCommand(const char* command, char* answer, uint32_t size, WindowHandle window) {
  const std::string text = command;
  // Recorded before any check, so the tests also see the commands that the disc refuses.
  gDisc.commands.push_back(text);
  gDisc.windows.push_back(window);
  if (text == "open cdaudio") return gDisc.present ? 0 : platform::kMciErrorDeviceNotReady;
  if (!gDisc.present) return platform::kMciErrorInvalidDevice;
  if (text == "status cdaudio number of tracks") return Answer(std::to_string(gDisc.tracks).c_str(), answer, size);
  // The comparison is exact and includes the blank at the end, as the player sends it. Without
  // that blank the command would fall through to the last return and succeed with the answer left
  // unwritten.
  if (text == "status cdaudio mode ") return Answer(gDisc.playing ? "playing" : "stopped", answer, size);
  int from = 0, to = 0;
  // For "from 8 notify" the first pattern converts one number and stops at "to", so the second
  // pattern takes the command and to stays 0. That 0 then stands for the end of the disc.
  if (std::sscanf(command, "play cdaudio from %d to %d notify", &from, &to) == 2 ||
      std::sscanf(command, "play cdaudio from %d notify", &from) == 1) {
    const uint32_t end = to ? static_cast<uint32_t>(to) : gDisc.tracks;
    // With 8 tracks "from 7 to 8" is accepted, while "from 9 to 10" is refused, as "from 8 to 9"
    // would be: the end must also be a track on the disc.
    if (from < 1 || static_cast<uint32_t>(from) > gDisc.tracks || end > gDisc.tracks)
      return platform::kMciErrorOutOfRange;
    gDisc.playing = true;
    return 0;
  }
  if (text == "stop cdaudio") gDisc.playing = false;
  // Everything else, such as setting the time format or closing, succeeds without an answer.
  return 0;
}

using Commands = std::vector<std::string>;

class PlaylistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Made());
    gDisc = FakeDisc{};
    TheMciSender = RecordCommand;
    // The player is a global, so a fresh one is put in place to keep the list, position and open
    // state of one test out of the next.
    ThePlaylistPlayer = CdPlayer{};
  }
  void TearDown() override {
    // Runs while the recorder is still the sender, so the closing commands of a test do not reach
    // the real device.
    PlaylistShutdown();
    ThePlaylists.clear();
    TheMciSender = platform::MciSendString;
  }

  void WriteTable(const std::string& rows) {
    std::filesystem::create_directories(folder_ + "/scripts");
    // Binary mode keeps the \r\n line ends as written. The header comes first because the reader
    // takes no list from the first row.
    std::ofstream(folder_ + "/scripts/playlist.txt", std::ios::binary) << "name\ttrack\ttrack\ttrack\r\n" << rows;
  }

  // The commands sent since the last call.
  // The commands sent since the last call (their windows in sentWindows_).
  Commands Sent() {
    Commands sent = std::move(gDisc.commands);
    sentWindows_ = std::move(gDisc.windows);
    // A moved-from vector has no guaranteed content; clearing makes sure that the next call starts
    // from nothing.
    gDisc.commands.clear();
    gDisc.windows.clear();
    return sent;
  }

  // A made-up handle. The recorder only stores it, and the tests compare it with what was passed
  // on.
  WindowHandle Window() const { return reinterpret_cast<WindowHandle>(0x5150); }

  test_support::GameFolder game_{"playlist"};
  const std::string& folder_ = game_.path();
  std::vector<WindowHandle> sentWindows_;
};

TEST_F(PlaylistTest, TheTableGivesNamedListsOfTracks) {
  WriteTable(
      "MainMenu\t2\t\t5\r\n"
      "briefing\t7\r\n"
      "1805_1\t8\t3\r\n"
      "lonely\r\n"
      "briefing\t4\t6\r\n");
  PlaylistInit(Window());
  EXPECT_EQ(Sent(), (Commands{"open cdaudio", "set cdaudio time format tmsf", "status cdaudio number of tracks"}));
  // The empty cell in the MainMenu row is skipped. The second briefing row replaces the first,
  // giving 4 and 6 and not 7, 4, 6. The row "lonely" has a name but no further cell and makes no
  // list.
  EXPECT_EQ(ThePlaylists, (PlaylistMap{{"MainMenu", {2, 5}}, {"briefing", {4, 6}}, {"1805_1", {8, 3}}}));
  EXPECT_TRUE(ThePlaylistPlayer.IsOpen());
  EXPECT_EQ(ThePlaylistPlayer.TrackCountOnDisc(), 8u);
  EXPECT_EQ(TheMainWindowHooks.playlistNotify, &PlaylistNotify);
}

TEST_F(PlaylistTest, NoticesPlayTheListOneTrackAfterTheOtherAndAgain) {
  WriteTable("MainMenu\t2\t\t5\r\n1805_1\t8\t7\r\n");
  PlaylistInit(Window());
  // Drops the commands of opening, so the next check starts with the stop that PlaylistSelect
  // sends.
  Sent();
  PlaylistSelect("MainMenu");
  PlaylistPlay();
  // Of the four notices only the two successful ones move the list: from 2 to 5, then round to 2.
  // The superseded and aborted ones must send nothing, or a replaced play command would skip a
  // track.
  PlaylistNotify(platform::kMciNotifySuccessful, platform::kCdAudioDeviceId);
  PlaylistNotify(platform::kMciNotifySuperseded, platform::kCdAudioDeviceId);
  PlaylistNotify(platform::kMciNotifyAborted, platform::kCdAudioDeviceId);
  PlaylistNotify(platform::kMciNotifySuccessful, platform::kCdAudioDeviceId);
  EXPECT_EQ(Sent(), (Commands{"stop cdaudio", "play cdaudio from 2 to 3 notify", "play cdaudio from 5 to 6 notify",
                              "play cdaudio from 2 to 3 notify"}));
  // Entry 0 is the stop command, whose window is not checked. The play commands must carry the
  // window, since that is where their notices go.
  for (size_t i = 1; i < sentWindows_.size(); ++i) EXPECT_EQ(sentWindows_[i], Window()) << i;

  // The disc's last track plays to the end of the disc; the one before it up
  // to the start of the last.
  PlaylistSelect("1805_1");
  PlaylistPlay();
  PlaylistNotify(platform::kMciNotifySuccessful, platform::kCdAudioDeviceId);
  EXPECT_EQ(Sent(), (Commands{"stop cdaudio", "play cdaudio from 8 notify", "play cdaudio from 7 to 8 notify"}));

  PlaylistStop();
  EXPECT_EQ(Sent(), (Commands{"stop cdaudio"}));
  PlaylistPlay();  // the position is kept
  EXPECT_EQ(Sent(), (Commands{"play cdaudio from 7 to 8 notify"}));
}

TEST_F(PlaylistTest, ANameMissingFromTheTableChangesNothing) {
  WriteTable("MainMenu\t2\t5\r\n");
  PlaylistInit(Window());
  PlaylistSelect("MainMenu");
  PlaylistPlay();
  Sent();
  // A name that is not found must not even stop the music: the current list and its position stay,
  // so the notice that follows moves on from track 2 to track 5.
  PlaylistSelect("briefing");
  PlaylistSelect("mainmenu");  // names match exactly
  PlaylistSelect(nullptr);
  EXPECT_TRUE(Sent().empty());
  PlaylistNotify(platform::kMciNotifySuccessful, platform::kCdAudioDeviceId);
  EXPECT_EQ(Sent(), (Commands{"play cdaudio from 5 to 6 notify"}));
}

TEST_F(PlaylistTest, ATrackTheDiscLacksStopsTheMusicUntilTheNextPlay) {
  WriteTable("MainMenu\t3\t9\r\n");
  PlaylistInit(Window());
  PlaylistSelect("MainMenu");
  Sent();
  PlaylistPlay();
  // The notice moves the position to the second entry before the play command is tried. The disc
  // has 8 tracks and refuses 9, yet the position stays there, which is why the later play sends
  // the same command again.
  PlaylistNotify(platform::kMciNotifySuccessful, platform::kCdAudioDeviceId);
  EXPECT_EQ(Sent(), (Commands{"play cdaudio from 3 to 4 notify", "play cdaudio from 9 to 10 notify"}));
  // The failed command brings no notice: nothing more is sent until the
  // next play, which tries the same entry again.
  PlaylistPlay();
  EXPECT_EQ(Sent(), (Commands{"play cdaudio from 9 to 10 notify"}));
}

TEST_F(PlaylistTest, AFailureNoticeClosesThePlayersViewOfTheDevice) {
  WriteTable("MainMenu\t2\t5\r\n");
  PlaylistInit(Window());
  PlaylistSelect("MainMenu");
  PlaylistPlay();
  // After a failure notice the player counts as closed. Play then returns false without sending a
  // command, and a late successful notice does not start the music again.
  PlaylistNotify(platform::kMciNotifyFailure, platform::kCdAudioDeviceId);
  Sent();
  EXPECT_FALSE(ThePlaylistPlayer.IsOpen());
  EXPECT_FALSE(ThePlaylistPlayer.Play(Window()));
  PlaylistPlay();
  PlaylistNotify(platform::kMciNotifySuccessful, platform::kCdAudioDeviceId);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(PlaylistTest, WithoutADriveTheGameRunsSilent) {
  gDisc.present = false;
  WriteTable("MainMenu\t2\t5\r\n");
  PlaylistInit(Window());
  // When opening fails, neither the time format nor the number of tracks is asked for.
  EXPECT_EQ(Sent(), (Commands{"open cdaudio"}));
  PlaylistSelect("MainMenu");
  PlaylistPlay();
  // Selecting still sends its stop whether or not the device is open, but playing checks for an
  // open device first and sends nothing.
  EXPECT_EQ(Sent(), (Commands{"stop cdaudio"}));
  EXPECT_FALSE(ThePlaylistPlayer.IsOpen());
}

TEST_F(PlaylistTest, WithoutATableThereAreNoListsButTheDeviceOpens) {
  PlaylistInit(Window());
  EXPECT_TRUE(ThePlaylists.empty());
  EXPECT_TRUE(ThePlaylistPlayer.IsOpen());
  Sent();
  PlaylistSelect("MainMenu");
  PlaylistPlay();
  // With no lists the name is not found, so there is no stop, and an empty list has nothing to
  // play.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(PlaylistTest, ShutdownStopsAndClosesTheDevice) {
  WriteTable("MainMenu\t2\r\n");
  PlaylistInit(Window());
  PlaylistSelect("MainMenu");
  PlaylistPlay();
  Sent();
  PlaylistShutdown();
  // The disc answers the mode query with "playing" here, because the play command was accepted.
  // The stop comes before the close.
  EXPECT_EQ(Sent(), (Commands{"status cdaudio mode ", "stop cdaudio", "close cdaudio"}));
  EXPECT_TRUE(ThePlaylists.empty());
  EXPECT_FALSE(ThePlaylistPlayer.IsOpen());
  EXPECT_EQ(TheMainWindowHooks.playlistNotify, nullptr);
}

// Uses a player of its own, so the looping that the play list functions show does not apply.
TEST_F(PlaylistTest, WithoutTheLoopFlagTheListEndsAfterItsLastTrack) {
  CdPlayer player;
  ASSERT_TRUE(player.OpenDevice());
  ASSERT_TRUE(player.OpenDevice());  // once only
  player.AddTrack(2);
  player.AddTrack(5);
  Sent();
  ASSERT_TRUE(player.Play(Window()));
  player.Notify(Window(), platform::kMciNotifySuccessful, platform::kCdAudioDeviceId);
  // This notice comes after the last entry. It sends no command but puts the position back to 0,
  // so a later play would start from track 2.
  player.Notify(Window(), platform::kMciNotifySuccessful, platform::kCdAudioDeviceId);
  EXPECT_EQ(Sent(), (Commands{"play cdaudio from 2 to 3 notify", "play cdaudio from 5 to 6 notify"}));
  EXPECT_EQ(player.CurrentIndex(), 0u);
}

TEST_F(PlaylistTest, RemovingEntriesKeepsThePlayerInsideItsList) {
  CdPlayer player;
  ASSERT_TRUE(player.OpenDevice());
  for (uint32_t track : {2u, 4u, 6u}) EXPECT_TRUE(player.AddTrack(track));
  EXPECT_TRUE(player.AddTrack(40));  // any number is taken
  // The four entries have indices 0 to 3, so 4 is just past the end and is refused.
  EXPECT_FALSE(player.RemoveTrackAt(4));
  EXPECT_TRUE(player.RemoveTrackAt(3));
  player.SetLoop(true);
  // Play has not been called, yet each successful notice moves the position by one: 0 to 1, then 1
  // to 2.
  player.Notify(Window(), platform::kMciNotifySuccessful, 1);
  player.Notify(Window(), platform::kMciNotifySuccessful, 1);  // now at entry 2
  // The current entry itself goes, then the one before it. Only index 0 is left, and the position
  // has to follow, or the play below would read past the end of the list.
  EXPECT_TRUE(player.RemoveTrackAt(2));
  EXPECT_TRUE(player.RemoveTrackAt(1));
  Sent();
  ASSERT_TRUE(player.Play(Window()));
  EXPECT_EQ(Sent(), (Commands{"play cdaudio from 2 to 3 notify"}));
  EXPECT_EQ(player.Tracks(), (std::vector<uint32_t>{2}));
}

// Lists are read from bytes in memory, without the game folder. A row with a name and only empty
// cells gives an empty list, while a row of one cell gives none. "12x" is read up to the x as 12,
// and -1 wraps to 4294967295. For a repeated name the last row wins.
TEST_F(PlaylistTest, RowsAreReadCellByCell) {
  struct Case {
    std::string rows;
    PlaylistMap lists;
  } cases[] = {
      {"MainMenu\t2\t\t5\n", {{"MainMenu", {2, 5}}}},
      {"a\t\t\n", {{"a", {}}}},
      {"a\t12x\t-1\n", {{"a", {12, 4294967295u}}}},
      {"only\nb\t1\nb\t3\n", {{"b", {3}}}},
  };
  for (const Case& c : cases) {
    // The header row goes in front of each case; no list called "name" may come out of it.
    const std::string text = "name\ttrack\n" + c.rows;
    MemFile file(text.data(), static_cast<uint32_t>(text.size()), "playlist.txt");
    TxtFile table(file);
    PlaylistMap lists;
    ReadPlaylists(table, lists);
    EXPECT_EQ(lists, c.lists) << c.rows;
  }
}

}  // namespace
