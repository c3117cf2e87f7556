// The installation worker against a recording dialog, on game folders and
// payloads made for each case: the steps' texts and progress, the scratch
// folder in its forms, and that no stop, failure or refused payload ever
// leaves a game file half written, a temporary file or a payload copy.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "PatcherFixture.h"
#include "patcher/InstallWorker.h"
#include "patcher/PatchTexts.h"
#include "platform/write_file.h"

extern char** environ;

namespace {

using namespace patcher;
using namespace patcher_test;
using Clock = std::chrono::steady_clock;
using tools::patch_payload::Damage;

struct Call {
  enum Kind { kStatus, kProgress, kStep } kind;
  std::string text;
  int32_t value = 0;
  bool operator==(const Call&) const = default;
};

void PrintTo(const Call& c, std::ostream* out) {
  static const char* kinds[] = {"status", "progress", "step"};
  *out << kinds[c.kind] << " " << (c.kind == Call::kStatus ? c.text : std::to_string(c.value));
}

// What the progress dialog would have seen.
class RecordingReport : public InstallReport {
 public:
  explicit RecordingReport(std::string folder) : folder_(std::move(folder)) {}
  std::string InstallFolder() const override { return folder_; }
  int32_t ProgressMax() const override { return 10000; }
  void SetStatus(const char* text) override { Add({Call::kStatus, text}); }
  void SetProgress(int32_t position) override { Add({Call::kProgress, "", position}); }
  void Step(int32_t increment) override { Add({Call::kStep, "", increment}); }
  void Finish(int result, const char* errorText, const std::string& failedFile) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++finishes_;
    result_ = result;
    error_ = errorText;
    failedFile_ = failedFile;
  }
  // Called after each recorded call with the number of calls so far.
  std::function<void(size_t)> onCall;

  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  int Finishes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return finishes_;
  }
  int Result() {
    std::lock_guard<std::mutex> lock(mutex_);
    return result_;
  }
  const char* Error() {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
  }
  std::string FailedFile() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failedFile_;
  }
  // The calls of one step: from its status text up to the next one.
  std::vector<Call> StepCalls(const char* status) {
    std::vector<Call> all = Calls(), out;
    bool in = false;
    for (const Call& c : all) {
      if (c.kind == Call::kStatus) in = c.text == status;
      else if (in) out.push_back(c);
    }
    return out;
  }

 private:
  void Add(Call call) {
    size_t count = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      calls_.push_back(std::move(call));
      count = calls_.size();
    }
    if (onCall) onCall(count);
  }
  std::string folder_;
  std::mutex mutex_;
  std::vector<Call> calls_;
  int finishes_ = 0;
  int result_ = -1;
  const char* error_ = nullptr;
  std::string failedFile_;
};

Call Progress(int32_t value) { return {Call::kProgress, "", value}; }

// Runs the worker on the report and the payload file to its end (30 s at most).
void RunToEnd(InstallWorker& worker, RecordingReport& report, const std::string& payloadFile,
              std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
  worker.SetDialog(&report);
  worker.SetPayloadFile(payloadFile);
  worker.SetStepPause(pause);
  ASSERT_TRUE(worker.Start());
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!worker.Ended() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(worker.Ended());
  worker.StopAndWait();
}
Call StepOf(int32_t value) { return {Call::kStep, "", value}; }

// A game folder with the old game files, and the new ones the payload carries.
class InstallWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Put(game_ / "system.cfg", "[System32]\r\n");
    for (const auto& [name, bytes] : Old()) Put(game_ / name, bytes);
  }
  static std::map<std::string, std::string> Old() {
    return {{"ostrel", "old ostrel"}, {"render.so", "old render"}, {"maps/1805_2.so", "old library"}};
  }
  static std::map<std::string, std::string> New() {
    return {{"data/Bitmaps2.pak", Filler("pictures", 3000)},
            {"maps/1805_2.so", Filler("1805_2", 5000)},
            {"maps/1812_1.so", Filler("1812_1", 4000)},
            {"ostrel", Filler("ostrel", 9000)},
            {"render.so", Filler("render", 6000)}};
  }
  // The payload of a build's game folder holding the new files.
  std::string GamePayload() {
    for (const auto& [name, bytes] : New()) Put(build_ / name, bytes);
    ZipWriter zip;
    std::string error;
    EXPECT_TRUE(tools::patch_payload::AddGameFiles(build_.path(), zip, error)) << error;
    return Archive(zip);
  }
  // Runs the worker to its end (30 s at most) with the payload in a program file.
  void Install(const std::string& archive, Damage damage = Damage::kNone,
               std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
    WritePayloadFile(program_ / "patcher", archive, damage);
    RunToEnd(worker_, report_, program_ / "patcher", pause);
  }
  // A run of its own on another folder or payload, to its end.
  std::unique_ptr<RecordingReport> InstallInto(const std::string& folder, const std::string& archive,
                                               Damage damage = Damage::kNone) {
    auto report = std::make_unique<RecordingReport>(folder);
    InstallWorker worker;
    WritePayloadFile(program_ / "other", archive, damage);
    RunToEnd(worker, *report, program_ / "other");
    return report;
  }
  // Every game file is the old or the new one, whole; nothing else is left.
  void ExpectEveryFileWhole() {
    const auto old = Old(), fresh = New();
    for (const auto& [name, bytes] : fresh) {
      const std::string now = Get(game_ / name);
      const auto before = old.find(name);
      EXPECT_TRUE(now == bytes || (before != old.end() && now == before->second) ||
                  (before == old.end() && now == "<missing>"))
          << name << " is neither old nor new";
    }
    EXPECT_TRUE(TemporaryFiles(game_.path()).empty());
    EXPECT_FALSE(fs::exists(game_ / "Rsm/resource.pak"));
  }
  void ExpectInstalled() {
    EXPECT_EQ(report_.Finishes(), 1);
    EXPECT_EQ(report_.Result(), 1);
    EXPECT_EQ(report_.Error(), nullptr);
    for (const auto& [name, bytes] : New()) EXPECT_EQ(Get(game_ / name), bytes) << name;
    EXPECT_FALSE(fs::exists(game_ / "Rsm/resource.pak"));
  }

  TempFolder game_, build_, program_, outside_;
  RecordingReport report_{game_.path()};
  InstallWorker worker_;
};

TEST_F(InstallWorkerTest, AFolderWithoutRsmGetsOneAndTheFilesAreInstalled) {
  const std::string archive = GamePayload();
  Install(archive);
  ExpectInstalled();
  EXPECT_TRUE(fs::is_directory(game_ / "Rsm"));
  EXPECT_EQ(report_.StepCalls(kPrepareStepText),
            (std::vector<Call>{Progress(0), StepOf(1000), StepOf(1000), Progress(10000)}));
  // Programs and libraries may run; data may not.
  EXPECT_EQ(ModeOf(game_ / "ostrel") & 0777, 0755u);
  EXPECT_EQ(ModeOf(game_ / "maps/1812_1.so") & 0777, 0755u);
  EXPECT_EQ(ModeOf(game_ / "data/Bitmaps2.pak") & 0777, 0644u);
  // The steps in their order, each with its text.
  std::vector<std::string> statuses;
  for (const Call& c : report_.Calls())
    if (c.kind == Call::kStatus) statuses.push_back(c.text);
  EXPECT_EQ(statuses, (std::vector<std::string>{kPrepareStepText, kCopyResourceStepText, kCopyFilesStepText}));
}

TEST_F(InstallWorkerTest, RsmInCapitalsLosesItsFilesButKeepsItsSubfoldersAndLinks) {
  Put(game_ / "RSM/bitmaps.bpk", "cache");
  Put(game_ / "RSM/other.bpk", "cache");
  Put(game_ / "RSM/sub/kept.txt", "kept");
  Put(outside_ / "precious.txt", "precious");
  fs::create_symlink(outside_ / "precious.txt", game_ / "RSM/link.txt");
  Install(GamePayload());
  ExpectInstalled();
  EXPECT_FALSE(fs::exists(game_ / "Rsm"));  // the folder found is the one used
  EXPECT_FALSE(fs::exists(game_ / "RSM/bitmaps.bpk"));
  EXPECT_FALSE(fs::exists(game_ / "RSM/other.bpk"));
  EXPECT_EQ(Get(game_ / "RSM/sub/kept.txt"), "kept");
  EXPECT_TRUE(fs::is_symlink(game_ / "RSM/link.txt"));
  EXPECT_EQ(Get(outside_ / "precious.txt"), "precious");
  // Three steps of 1000, then one per entry of the listing: ".", "..", two
  // files, the subfolder and the link.
  const int32_t each = (10000 - 10000 / 40) / 6;
  EXPECT_EQ(report_.StepCalls(kPrepareStepText),
            (std::vector<Call>{Progress(0), StepOf(1000), StepOf(1000), StepOf(1000), StepOf(each), StepOf(each),
                               StepOf(each), StepOf(each), StepOf(each), StepOf(each), Progress(10000)}));
}

TEST_F(InstallWorkerTest, AFolderNamedRsmWithAnExtensionIsNotTheScratchFolder) {
  Put(game_ / "Rsm.old/keep.bpk", "old cache");
  Install(GamePayload());
  ExpectInstalled();
  EXPECT_TRUE(fs::is_directory(game_ / "Rsm"));
  EXPECT_EQ(Get(game_ / "Rsm.old/keep.bpk"), "old cache");
}

TEST_F(InstallWorkerTest, ALinkInPlaceOfTheArchiveIsReplacedNotWrittenThrough) {
  Put(outside_ / "precious.pak", "precious");
  fs::create_directories(game_ / "Rsm");
  fs::create_symlink(outside_ / "precious.pak", game_ / "Rsm/resource.pak");
  Install(GamePayload());
  ExpectInstalled();
  EXPECT_EQ(Get(outside_ / "precious.pak"), "precious");
  EXPECT_FALSE(fs::exists(fs::symlink_status(game_ / "Rsm/resource.pak")));  // removed with the archive
}

TEST_F(InstallWorkerTest, ALinkNamedRsmIsNeverFollowed) {
  Put(outside_ / "cache/precious.bpk", "precious");
  fs::create_directory_symlink(outside_ / "cache", game_ / "Rsm");
  Install(GamePayload());
  EXPECT_EQ(report_.Finishes(), 1);
  EXPECT_EQ(report_.Result(), 0);
  EXPECT_EQ(report_.Error(), nullptr);  // no message of its own: only the result
  EXPECT_EQ(Get(outside_ / "cache/precious.bpk"), "precious");
  EXPECT_FALSE(fs::exists(outside_ / "cache/resource.pak"));
  for (const auto& [name, bytes] : Old()) EXPECT_EQ(Get(game_ / name), bytes) << name;
}

TEST_F(InstallWorkerTest, AGameFolderThatDoesNotExistFailsWithoutAMessageOfItsOwn) {
  const auto missing = InstallInto(game_ / "not-there", GamePayload());
  EXPECT_EQ(missing->Finishes(), 1);
  EXPECT_EQ(missing->Result(), 0);
  EXPECT_EQ(missing->Error(), nullptr);
  EXPECT_FALSE(fs::exists(game_ / "not-there"));
}

TEST_F(InstallWorkerTest, ADamagedPayloadInstallsNothing) {
  const std::string archive = GamePayload();
  for (Damage damage : {Damage::kNoTrailer, Damage::kWrongMagic, Damage::kPastTheFile, Damage::kZeroLength,
                        Damage::kWrongCrc}) {
    const auto report = InstallInto(game_.path(), archive, damage);
    EXPECT_EQ(report->Result(), 0) << static_cast<int>(damage);
    EXPECT_EQ(report->Error(), nullptr) << static_cast<int>(damage);
    for (const auto& [name, bytes] : Old()) EXPECT_EQ(Get(game_ / name), bytes) << name;
    EXPECT_FALSE(fs::exists(game_ / "Rsm/resource.pak"));
  }
}

// A payload of exactly this many bytes: one stored entry of the right size.
std::string ArchiveOfSize(size_t size) {
  auto build = [](size_t data) {
    ZipWriter zip;
    zip.AddStoredFile("ostrel", Filler("big", data));
    return Archive(zip);
  };
  const size_t overhead = build(0).size();
  return build(size - overhead);
}

TEST_F(InstallWorkerTest, TheShippedPayloadSizeIsCopiedInBlocksOfOneKilobyte) {
  const std::string archive = ArchiveOfSize(1402929);
  ASSERT_EQ(archive.size(), 1402929u);
  Install(archive);
  EXPECT_EQ(report_.Result(), 1);
  // 1370 whole blocks with steps of 10000 / 1370 = 7, then the 49 bytes left.
  std::vector<Call> expected{Progress(0)};
  for (int i = 1; i <= 1370; ++i) expected.push_back(Progress(7 * i));
  expected.push_back(Progress(10000));
  EXPECT_EQ(report_.StepCalls(kCopyResourceStepText), expected);
}

TEST_F(InstallWorkerTest, UnpackingTheShippedTwentyFourEntriesStepsBy416) {
  // With the two of the build, nineteen libraries: 24 entries in all.
  for (int i = 0; i < 17; ++i) Put(build_ / ("maps/map" + std::to_string(100 + i) + ".so"), Filler("m", 100 + i));
  fs::remove_all(game_ / "maps");
  Install(GamePayload());
  EXPECT_EQ(report_.Result(), 1);
  std::vector<Call> expected{Progress(0)};
  for (int k = 1; k <= 24; ++k) expected.push_back(Progress(416 * k));
  expected.push_back(Progress(10000));
  EXPECT_EQ(report_.StepCalls(kCopyFilesStepText), expected);
  // "maps/" was made before the libraries that go into it.
  EXPECT_EQ(Get(game_ / "maps/map116.so"), Filler("m", 116));
}

// The lines the worker reports on stderr (the platform's file-writing sink).
std::mutex gReportedMutex;
std::vector<std::string> gReported;
void Record(const char* line) {
  std::lock_guard<std::mutex> lock(gReportedMutex);
  gReported.push_back(line);
}
struct ReportedLines {
  ReportedLines() {
    std::lock_guard<std::mutex> lock(gReportedMutex);
    gReported.clear();
    platform::SetFileWritingReporter(Record);
  }
  ~ReportedLines() { platform::SetFileWritingReporter(nullptr); }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(gReportedMutex);
    return gReported;
  }
};

// A game folder of the old files, its scratch folder holding the game's
// picture cache.
void PutOldGame(const TempFolder& game, const std::map<std::string, std::string>& old) {
  Put(game / "system.cfg", "");
  Put(game / "Rsm/interface.bpk", "cache of the old pictures");
  for (const auto& [name, bytes] : old) Put(game / name, bytes);
}

TEST_F(InstallWorkerTest, AFolderInTheWayOfAnyEntryLeavesTheGameFolderAsItWasAndNamesIt) {
  const std::string archive = GamePayload();
  for (const auto& [blocked, bytes] : New()) {
    SCOPED_TRACE(blocked);
    TempFolder game;
    PutOldGame(game, Old());
    // A folder where the file should go: the file cannot take its place.
    fs::remove(game / blocked);
    Put(game / (blocked + "/in-the-way"), "");
    const auto before = Snapshot(game.path());
    ReportedLines reported;
    const auto report = InstallInto(game.path(), archive);
    EXPECT_EQ(report->Result(), 0);
    EXPECT_STREQ(report->Error(), kCannotCopyText);
    EXPECT_EQ(report->FailedFile(), blocked);
    EXPECT_EQ(Snapshot(game.path()), before) << "every file and folder as it was, the cache included";
    EXPECT_EQ(reported.Lines(), (std::vector<std::string>{"patcher: " + blocked +
                                                          " cannot be installed, a folder stands in its place; "
                                                          "nothing is installed\n"}));
  }
}

// A file that cannot be put in place once every file is written (its place
// taken meanwhile) puts back every file put in place before it: the old
// ones by name, the new ones removed, the folders made removed.
TEST_F(InstallWorkerTest, AFileThatCannotBePutInPlaceLastPutsBackEveryOtherFile) {
  const std::string archive = GamePayload();
  WritePayloadFile(program_ / "patcher", archive);
  auto before = Snapshot(game_.path());  // without a scratch folder: the one made goes again
  // When the last entry is written beside its place, a folder takes the place.
  report_.onCall = [&](size_t) {
    if (report_.Calls().back() == Progress(10000 / 7 * 7) && fs::is_regular_file(game_ / "render.so")) {
      fs::remove(game_ / "render.so");
      fs::create_directories(game_ / "render.so/in-the-way");
    }
  };
  ReportedLines reported;
  RunToEnd(worker_, report_, program_ / "patcher");
  EXPECT_EQ(report_.Result(), 0);
  EXPECT_STREQ(report_.Error(), kCannotCopyText);
  EXPECT_EQ(report_.FailedFile(), "render.so");
  before.erase("render.so");
  before["render.so/"] = before["render.so/in-the-way/"] = "";
  EXPECT_EQ(Snapshot(game_.path()), before);
  ASSERT_EQ(reported.Lines().size(), 1u);
  EXPECT_EQ(reported.Lines()[0].rfind("patcher: render.so cannot be installed, ", 0), 0u) << reported.Lines()[0];
}

// The names whose entries differ between two snapshots, one a line (the
// bytes of whole game files make a poor message).
std::string Differences(const std::map<std::string, std::string>& now,
                        const std::map<std::string, std::string>& wanted) {
  std::string out;
  for (const auto& [name, bytes] : now) {
    const auto it = wanted.find(name);
    if (it == wanted.end()) out += name + " is there\n";
    else if (it->second != bytes) out += name + " differs\n";
  }
  for (const auto& [name, bytes] : wanted)
    if (!now.contains(name)) out += name + " is missing\n";
  return out;
}

// A stop at any check, from a game folder with its picture cache and from
// one without a scratch folder: nothing is reported, and the folder is as it
// was, or, stopped once every file is in place, the new game whole, its
// cache gone. Never a game of two versions, nor a file half written.
TEST_F(InstallWorkerTest, AStopAtAnyCheckLeavesTheOldGameOrTheNewOneAndReportsNothing) {
  const std::string archive = GamePayload();
  WritePayloadFile(program_ / "patcher", archive);
  for (const bool withCache : {true, false}) {
    SCOPED_TRACE(withCache ? "with its cache" : "without a scratch folder");
    const auto putOld = [&](const TempFolder& game) {
      if (withCache) return PutOldGame(game, Old());
      for (const auto& [name, bytes] : Old()) Put(game / name, bytes);
    };
    // One run to count the looks the worker takes (each report call is followed by one).
    size_t calls = 0;
    {
      TempFolder game;
      putOld(game);
      RecordingReport report(game.path());
      InstallWorker worker;
      RunToEnd(worker, report, program_ / "patcher");
      ASSERT_EQ(report.Result(), 1);
      calls = report.Calls().size();
    }
    ASSERT_GT(calls, 20u);
    int asItWas = 0, installed = 0;
    for (size_t stopAt = 1; stopAt <= calls; ++stopAt) {
      SCOPED_TRACE(stopAt);
      TempFolder game;
      putOld(game);
      const auto before = Snapshot(game.path());
      RecordingReport report(game.path());
      InstallWorker worker;
      report.onCall = [&](size_t count) {
        if (count == stopAt) worker.RequestStop();
      };
      RunToEnd(worker, report, program_ / "patcher");
      EXPECT_EQ(report.Finishes(), 0);
      const auto after = Snapshot(game.path());
      if (after == before) {
        ++asItWas;
        continue;
      }
      // Otherwise only the whole new game: its files and their folders,
      // the scratch folder emptied (one the run made goes again).
      auto fresh = before;
      fresh.erase("Rsm/interface.bpk");
      fresh["data/"] = fresh["maps/"] = "";
      for (const auto& [name, bytes] : New()) fresh[name] = bytes;
      EXPECT_EQ(Differences(after, fresh), "") << "neither the old game nor the new one; from the old:\n"
                                               << Differences(after, before);
      ++installed;
    }
    EXPECT_GT(asItWas, 0);
    EXPECT_GT(installed, 0) << "no stop came after the files were in place";
  }
}

TEST_F(InstallWorkerTest, APayloadWithOneBadEntryWritesNothing) {
  struct Case {
    const char* what;
    std::function<void(ZipWriter&)> add;
  } cases[] = {
      {"a name going up", [](ZipWriter& z) { z.AddFile("../escaped.txt", "x"); }},
      {"a name going up inside", [](ZipWriter& z) { z.AddFile("maps/../../escaped.txt", "x"); }},
      {"an absolute name", [this](ZipWriter& z) { z.AddFile(outside_ / "escaped.txt", "x"); }},
      {"a drive letter", [](ZipWriter& z) { z.AddFile("C:escaped.txt", "x"); }},
      {"backslashes going up", [](ZipWriter& z) { z.AddFile("maps\\..\\..\\escaped.txt", "x"); }},
      {"a link", [](ZipWriter& z) { z.AddEntryWithMode("maps/escaped.so", "/etc/passwd", S_IFLNK | 0777); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZipWriter zip;
    zip.AddEntryWithMode("ostrel", "new ostrel", S_IFREG | 0755);
    c.add(zip);
    zip.AddEntryWithMode("render.so", "new render", S_IFREG | 0755);
    const auto report = InstallInto(game_.path(), Archive(zip));
    EXPECT_EQ(report->Result(), 0);
    EXPECT_EQ(report->Error(), nullptr);
    for (const auto& [name, bytes] : Old()) EXPECT_EQ(Get(game_ / name), bytes) << name;
    EXPECT_FALSE(fs::exists(fs::path(game_.path()).parent_path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists(outside_ / "escaped.txt"));
    EXPECT_FALSE(fs::exists(game_ / "Rsm/resource.pak"));
  }
}

TEST_F(InstallWorkerTest, EntriesAreCheckedAgainstWhatTheyDeclare) {
  ZipWriter zip;
  zip.AddFile("empty.txt", "");
  zip.AddFile("ostrel", "new ostrel");
  zip.AddFile("render.so", "new render");
  std::string bytes = Archive(zip);
  ASSERT_TRUE(tools::patch_payload::SetDeclaredSize(bytes, "render.so", 5));
  Put(game_ / "empty.txt", "old bytes");
  ReportedLines reported;
  Install(bytes);
  EXPECT_EQ(report_.Result(), 0);
  EXPECT_STREQ(report_.Error(), kCannotCopyText);
  EXPECT_EQ(report_.FailedFile(), "render.so");
  EXPECT_EQ(reported.Lines(), (std::vector<std::string>{
                                  "patcher: render.so cannot be installed, its bytes differ from their declared "
                                  "length or check sum; nothing is installed\n"}));
  // The entries before it were written, but none was put in place.
  EXPECT_EQ(Get(game_ / "empty.txt"), "old bytes");
  EXPECT_EQ(Get(game_ / "ostrel"), "old ostrel");
  EXPECT_EQ(Get(game_ / "render.so"), "old render");
  EXPECT_TRUE(TemporaryFiles(game_.path()).empty());

  // Without the lie it installs, and length 0 gives an empty file.
  const auto whole = InstallInto(game_.path(), Archive(zip));
  EXPECT_EQ(whole->Result(), 1);
  EXPECT_EQ(Get(game_ / "empty.txt"), "");
  EXPECT_EQ(Get(game_ / "render.so"), "new render");

  // Above the size limit the whole payload is refused before anything is written.
  std::string huge = Archive(zip);
  ASSERT_TRUE(tools::patch_payload::SetDeclaredSize(huge, "render.so", (256u << 20) + 1));
  Put(game_ / "ostrel", "old ostrel");
  const auto report = InstallInto(game_.path(), huge);
  EXPECT_EQ(report->Result(), 0);
  EXPECT_EQ(report->Error(), nullptr);
  EXPECT_EQ(Get(game_ / "ostrel"), "old ostrel");
}

TEST_F(InstallWorkerTest, ARunningGameProgramIsReplacedAndTheCurrentFolderStays) {
  fs::copy_file("/bin/sleep", game_ / "ostrel", fs::copy_options::overwrite_existing);
  const std::string program = game_ / "ostrel";
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
  pid_t running = 0;
  ASSERT_EQ(posix_spawn(&running, program.c_str(), nullptr, nullptr, argv, environ), 0);
  char before[4096], after[4096];
  ASSERT_TRUE(getcwd(before, sizeof before));
  Install(GamePayload());
  ASSERT_TRUE(getcwd(after, sizeof after));
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
  ExpectInstalled();
  EXPECT_STREQ(before, after);
}

TEST_F(InstallWorkerTest, EachStepPausesAtItsEndUnlessStopped) {
  const std::string archive = GamePayload();
  const auto start = Clock::now();
  Install(archive, Damage::kNone, kStepPause);
  EXPECT_GE(Clock::now() - start, 3 * kStepPause);
  ExpectInstalled();

  // A stop during a pause is seen at once, not when the pause would end.
  RecordingReport report(game_.path());
  InstallWorker worker;
  std::mutex mutex;
  std::condition_variable paused;
  bool atPause = false;
  report.onCall = [&](size_t) {
    const std::vector<Call> calls = report.Calls();
    if (calls.back() == Progress(10000)) {
      std::lock_guard<std::mutex> lock(mutex);
      atPause = true;
      paused.notify_all();
    }
  };
  worker.SetDialog(&report);
  worker.SetPayloadFile(program_ / "patcher");
  ASSERT_TRUE(worker.Start());
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(paused.wait_for(lock, std::chrono::seconds(30), [&] { return atPause; }));
  }
  const auto stop = Clock::now();
  worker.StopAndWait();
  EXPECT_LT(Clock::now() - stop, kStepPause);
  EXPECT_EQ(report.Finishes(), 0);
}

}  // namespace
