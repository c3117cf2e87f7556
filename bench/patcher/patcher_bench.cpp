// Installing a 50 MB payload: each step of the installation worker and the
// whole run, each beside a peer that does the same work plainly (unlink the
// scratch files, copy the bytes in large blocks, let libzip unpack straight
// into the files) and printing its ratio to that peer as "x_peer". The
// worker's own costs over its peers are the 1 KB blocks of the copy, the
// temporary files with their flush, and the length and CRC checks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "patcher/InstallWorker.h"
#include "patcher/PatchTexts.h"
#include "patcher/Payload.h"
#include "platform/atomic_file.h"
#include "tools/archive/ZipWriter.h"
#include "tools/patch-payload/PatchPayload.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The size before compression, 52,428,800 bytes; the archive's own size is kept apart in
// payloadBytes.
constexpr size_t kPayloadBytes = size_t{50} << 20;
constexpr int kLibraries = 19;
constexpr int kCacheFiles = 300;

// Bytes that deflate about as badly as programs do.
std::string Noise(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    // Unsigned overflow wraps, so a seed gives the same bytes in every run. The state advances for
    // the zeroed bytes too.
    seed = seed * 1664525u + 1013904223u;
    // Every fourth byte is zero and the others are the top eight bits of the state, which leaves
    // deflate a little to gain but not much.
    bytes[i] = static_cast<char>(i % 4 == 0 ? 0 : seed >> 24);
  }
  return bytes;
}

// The build's game files of 50 MB in all, their payload in a program file,
// and a game folder to install into.
struct Fixture {
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "ostrel-bench-patcher-XXXXXX").string();
    root = mkdtemp(pattern.data()) ? pattern : "/tmp";
    const std::string build = root + "/build";
    // A fortieth is 1,310,720 bytes. The 19 libraries and Bitmaps2.pak take twenty of them,
    // 26,214,400 bytes, and the other half goes to ostrel (19,660,800) and render.so (6,553,600),
    // so the files add up to kPayloadBytes.
    const size_t library = kPayloadBytes / 40;
    fs::create_directories(build + "/maps");
    fs::create_directories(build + "/data");
    for (int i = 0; i < kLibraries; ++i)
      platform::WriteFileAtomically(build + "/maps/map" + std::to_string(i) + ".so", Noise(library, i));
    platform::WriteFileAtomically(build + "/data/Bitmaps2.pak", Noise(library, 99));
    const size_t rest = kPayloadBytes - (kLibraries + 1) * library;
    platform::WriteFileAtomically(build + "/ostrel", Noise(rest * 3 / 4, 100));
    platform::WriteFileAtomically(build + "/render.so", Noise(rest / 4, 101));
    ZipWriter zip;
    std::string error, archive;
    tools::patch_payload::AddGameFiles(build, zip, error);
    tools::patch_payload::ArchiveBytes(zip, archive, error);
    // The compressed size: PeerCopy copies exactly this many bytes, and the throughput is reckoned
    // from it.
    payloadBytes = archive.size();
    platform::WriteFileAtomically(root + "/program", "program");
    tools::patch_payload::WritePatcher(root + "/program", archive, root + "/patcher",
                                       tools::patch_payload::Damage::kNone, error);
    // The same archive on its own, so that PeerUnpack can open it by path without looking for it
    // inside the patcher.
    platform::WriteFileAtomically(root + "/payload.zip", archive);
    game = root + "/game";
    fs::create_directories(game);
    platform::WriteFileAtomically(game + "/system.cfg", "");
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  // The game's picture cache, for the first step to empty.
  void FillCache() const {
    // The folder may exist already, and files of the same name are written anew, so this can be
    // called before every emptying.
    fs::create_directories(game + "/Rsm");
    for (int i = 0; i < kCacheFiles; ++i)
      platform::WriteFileAtomically(game + "/Rsm/cache" + std::to_string(i) + ".bpk", "cached picture");
  }
  std::string root, game;
  size_t payloadBytes = 0;
};

// Built on the first call, which BM_Install makes before anything is timed, and shared by all the
// benchmarks until the process ends.
Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// The time of each step, told by the worker's status texts, and of the run.
class TimingReport : public patcher::InstallReport {
 public:
  std::string InstallFolder() const override { return TheFixture().game; }
  int32_t ProgressMax() const override { return 10000; }
  // A status text ends the step before it and starts its own; the last step is ended by Finish.
  // Only the pointer is kept, so the text has to stay valid until the next call that closes a
  // step.
  void SetStatus(const char* text) override {
    const auto now = Clock::now();
    Close(now);
    current_ = text;
    since_ = now;
  }
  void SetProgress(int32_t) override {}
  void Step(int32_t) override {}
  void Finish(int result, const char*, const std::string&) override {
    // done_ changes under the lock, so the waiting thread cannot miss it between testing it and
    // going to sleep, and it sees the step times written before.
    std::lock_guard<std::mutex> lock(mutex_);
    Close(Clock::now());
    result_ = result;
    done_ = true;
    ended_.notify_all();
  }
  void WaitForTheEnd() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns at once when Finish came first, and after five minutes at the latest, so a worker
    // that never reports cannot hang the benchmark.
    ended_.wait_for(lock, std::chrono::minutes(5), [this] { return done_; });
  }
  // Looked up by the text's content, not its address. A step that was never announced gives 0, and
  // the lookup adds it to the map, which is why this is not const.
  double Seconds(const char* step) { return seconds_[step]; }
  int result_ = -1;

 private:
  void Close(Clock::time_point now) {
    // Nothing is open before the first status text. A text that comes twice keeps its last time,
    // not the sum.
    if (current_) seconds_[current_] = std::chrono::duration<double>(now - since_).count();
  }
  const char* current_ = nullptr;
  Clock::time_point since_;
  std::map<std::string, double> seconds_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
};

// One installation with no pauses; the times of its steps and of the whole.
struct RunTimes {
  double prepare = 0, copy = 0, unpack = 0, whole = 0;
};

RunTimes Install() {
  // Declared before the worker, so it is destroyed after it and the worker's pointer to it holds
  // for the worker's whole life.
  TimingReport report;
  patcher::InstallWorker worker;
  worker.SetDialog(&report);
  worker.SetPayloadFile(TheFixture().root + "/patcher");
  worker.SetStepPause(std::chrono::milliseconds(0));
  const auto start = Clock::now();
  worker.Start();
  report.WaitForTheEnd();
  RunTimes times;
  // Taken before StopAndWait, so stopping the worker is not counted. It also holds the thread's
  // start and whatever lies outside the three steps, so it can exceed their sum.
  times.whole = std::chrono::duration<double>(Clock::now() - start).count();
  worker.StopAndWait();
  times.prepare = report.Seconds(patcher::kPrepareStepText);
  times.copy = report.Seconds(patcher::kCopyResourceStepText);
  times.unpack = report.Seconds(patcher::kCopyFilesStepText);
  return times;
}

// ---- The peers ----

double PeerPrepare() {
  // Listing the folder is part of the time; the folder itself stays for the next peer.
  const auto start = Clock::now();
  for (const auto& entry : fs::directory_iterator(TheFixture().game + "/Rsm"))
    if (entry.is_regular_file()) unlink(entry.path().c_str());
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double PeerCopy() {
  const Fixture& f = TheFixture();
  const auto start = Clock::now();
  const int in = open((f.root + "/patcher").c_str(), O_RDONLY);
  const int out = open((f.game + "/Rsm/peer.pak").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char> block(1 << 20);
  // The archive follows the program's bytes in the patcher file, so reading starts at 7.
  off_t at = static_cast<off_t>(std::string("program").size());
  for (size_t left = f.payloadBytes; left > 0;) {
    // pread takes its position from at, which moves on by what was really read; a short read
    // therefore just makes another round, and the last block is cut to what is left.
    const ssize_t n = pread(in, block.data(), std::min(block.size(), left), at);
    if (n <= 0 || write(out, block.data(), static_cast<size_t>(n)) != n) break;
    left -= static_cast<size_t>(n);
    at += n;
  }
  close(in);
  close(out);
  // Read after both files are closed but before the copy is deleted, so the tidying is not charged
  // to the peer.
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  unlink((f.game + "/Rsm/peer.pak").c_str());
  return seconds;
}

double PeerUnpack() {
  const Fixture& f = TheFixture();
  const auto start = Clock::now();
  int error = 0;
  zip_t* zip = zip_open((f.root + "/payload.zip").c_str(), ZIP_RDONLY, &error);
  std::vector<char> block(1 << 16);
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const std::string name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
    const std::string path = f.game + "/peer/" + name;
    // A name ending in a slash is a folder. open makes no folders, so a file's folder has to come
    // from an entry before it.
    if (name.back() == '/') {
      fs::create_directories(path);
      continue;
    }
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
    // zip_fread gives 0 at the end of the entry and a negative number on an error; both end the
    // loop.
    for (zip_int64_t n; (n = zip_fread(file, block.data(), block.size())) > 0;)
      if (write(out, block.data(), static_cast<size_t>(n)) != n) break;
    close(out);
    zip_fclose(file);
  }
  // Closes the archive without writing anything back, as it was only read.
  zip_discard(zip);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::error_code ignored;
  fs::remove_all(f.game + "/peer", ignored);
  return seconds;
}

// ---- The benchmarks: the worker's step, then its peer, in one iteration ----

enum class Part { kPrepare, kCopy, kUnpack, kWhole };

// Every iteration runs the whole installation and all three peers, whichever part is asked for;
// part only picks the pair of times to compare. The game folder is not cleared in between, so
// later installations find the files of earlier ones.
void BM_Install(benchmark::State& state, Part part) {
  double mine = 0, peer = 0;
  for (auto _ : state) {
    TheFixture().FillCache();
    const RunTimes times = Install();
    // The installation has emptied the cache, so it is filled again to give PeerPrepare the same
    // 300 files to delete.
    TheFixture().FillCache();
    // The three run from left to right. The comma expression makes sure of the folder PeerCopy
    // writes into, outside its timing, and yields PeerCopy's seconds.
    const double prepare = PeerPrepare(), copy = (fs::create_directories(TheFixture().game + "/Rsm"), PeerCopy()),
                 unpack = PeerUnpack();
    double step = 0, plain = 0;
    switch (part) {
      case Part::kPrepare: step = times.prepare, plain = prepare; break;
      case Part::kCopy: step = times.copy, plain = copy; break;
      case Part::kUnpack: step = times.unpack, plain = unpack; break;
      case Part::kWhole: step = times.whole, plain = prepare + copy + unpack; break;
    }
    // Only the worker's step counts as the iteration's time; filling the cache and the peers stay
    // out of it.
    state.SetIterationTime(step);
    mine += step;
    peer += plain;
  }
  state.counters["peer_ms"] = 1000.0 * peer / static_cast<double>(state.iterations());
  // A ratio of sums over the iterations, not a mean of ratios: 0.6 s against 0.3 s gives 2, the
  // worker taking twice as long.
  state.counters["x_peer"] = peer > 0 ? mine / peer : 0;
  // The archive's size for every part, so the rate of PrepareFolder, which copies none of it, is
  // only the payload's size over that step's time.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(TheFixture().payloadBytes));
}

}  // namespace

BENCHMARK_CAPTURE(BM_Install, PrepareFolder, Part::kPrepare)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Install, WriteResource, Part::kCopy)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Install, UnpackFiles, Part::kUnpack)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Install, WholeRun, Part::kWhole)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
