#include "platform/mci.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/media.h"
#include "platform/messages.h"
#include "platform/sound.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr const char* kDeviceName = "cdaudio";
constexpr const char* kTrackExtensions[] = {".ogg", ".flac", ".wav"};
// Every track is decoded to the output's rate in stereo, so one stream
// carries a whole range of tracks.
constexpr uint32_t kDriveRate = kSoundOutputRate;
constexpr uint16_t kDriveChannels = 2;
constexpr uint32_t kStreamFrames = kDriveRate;    // one second of sound
constexpr uint32_t kLeadFrames = kDriveRate / 2;  // kept queued ahead of the output
constexpr uint32_t kChunkFrames = 4096;
constexpr auto kServiceInterval = std::chrono::milliseconds(10);
constexpr int64_t kLargestNumber = 1000000;

using Words = std::vector<std::string>;

// The command's words in lower case (the command language ignores case).
Words SplitWords(const char* command) {
  Words words = SplitList(command, kWhiteSpace);
  for (std::string& word : words)
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return words;
}

bool ParseNumber(const std::string& text, int64_t& value) {
  if (text.empty() || text.size() > 7) return false;
  value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  return value <= kLargestNumber;
}

uint32_t Answer(const std::string& text, char* answer, uint32_t size) {
  if (!answer || size < text.size() + 1) return kMciErrorParameterOverflow;
  std::memcpy(answer, text.c_str(), text.size() + 1);
  return kMciSuccess;
}

// The file of track n, or empty when the music folder has none.
std::string TrackFile(int track) {
  char name[32];
  for (const char* extension : kTrackExtensions) {
    std::snprintf(name, sizeof name, "%s/track%02d%s", kMusicFolder, track, extension);
    const auto path = ResolveGamePath(name);
    if (path && FileExists(*path)) return *path;
  }
  return std::string();
}

struct PlayRequest {
  bool hasFrom = false, hasTo = false, notify = false;
  int64_t from = 0, to = 0;
};

// Where one track's samples begin in the stream of a play.
struct Segment {
  int track;
  uint64_t firstFrame;
  int64_t firstSample;
};

class Drive {
 public:
  ~Drive() {
    // At the end of the process nobody is left to take notices.
    std::unique_lock lock(mutex_);
    notifyPending_ = false;
    Shut(lock);
  }

  uint32_t Run(const Words& words, char* answer, uint32_t size, WindowHandle window) {
    if (words.empty()) return kMciErrorUnrecognizedCommand;
    const std::string& verb = words[0];
    if (words.size() < 2 || words[1] != kDeviceName) return kMciErrorInvalidDevice;
    std::unique_lock lock(mutex_);
    if (verb == "open") return words.size() == 2 ? Open() : kMciErrorUnrecognizedKeyword;
    if (!open_) return kMciErrorInvalidDevice;
    Service();
    if (verb == "close") {
      if (words.size() != 2) return kMciErrorUnrecognizedKeyword;
      Shut(lock);
      return kMciSuccess;
    }
    if (verb == "stop") {
      if (words.size() != 2) return kMciErrorUnrecognizedKeyword;
      Stop(kMciNotifyAborted);
      return kMciSuccess;
    }
    if (verb == "set") return Set(words);
    if (verb == "status") return Status(words, answer, size);
    if (verb == "play") return Play(words, window);
    return kMciErrorUnrecognizedCommand;
  }

 private:
  uint32_t Open() {
    if (open_) return kMciErrorDeviceOpen;
    std::vector<std::string> tracks;
    for (int track = 1; track <= kMaxCdTracks; ++track) tracks.push_back(TrackFile(track));
    while (!tracks.empty() && tracks.back().empty()) tracks.pop_back();
    if (tracks.empty()) return kMciErrorDeviceNotReady;
    output_ = SoundDevice::Open(nullptr);
    if (!output_) return kMciErrorHardware;
    tracks_ = std::move(tracks);
    open_ = true;
    resumeTrack_ = 0;
    worker_ = std::thread(&Drive::Work, this, ++generation_);
    return kMciSuccess;
  }

  // Closes the device; the worker is joined outside the lock.
  void Shut(std::unique_lock<std::mutex>& lock) {
    Stop(kMciNotifyAborted);
    open_ = false;
    ++generation_;
    output_.reset();
    tracks_.clear();
    std::thread worker = std::move(worker_);
    wake_.notify_all();
    lock.unlock();
    if (worker.joinable()) worker.join();
    lock.lock();
  }

  uint32_t Set(const Words& words) {
    if (words.size() != 5 || words[2] != "time" || words[3] != "format") return kMciErrorUnrecognizedKeyword;
    // Positions are track numbers: the only format this device knows.
    return words[4] == "tmsf" ? kMciSuccess : kMciErrorUnrecognizedKeyword;
  }

  uint32_t Status(const Words& words, char* answer, uint32_t size) {
    if (words.size() == 5 && words[2] == "number" && words[3] == "of" && words[4] == "tracks")
      return Answer(std::to_string(tracks_.size()), answer, size);
    if (words.size() == 3 && words[2] == "mode") return Answer(playing_ ? "playing" : "stopped", answer, size);
    return kMciErrorUnrecognizedKeyword;
  }

  uint32_t ParsePlay(const Words& words, PlayRequest& request) const {
    for (size_t i = 2; i < words.size(); ++i) {
      if (words[i] == "notify") {
        request.notify = true;
      } else if (words[i] == "from" || words[i] == "to") {
        int64_t value = 0;
        if (i + 1 >= words.size() || !ParseNumber(words[i + 1], value)) return kMciErrorBadInteger;
        (words[i] == "from" ? request.hasFrom : request.hasTo) = true;
        (words[i] == "from" ? request.from : request.to) = value;
        ++i;
      } else {
        return kMciErrorUnrecognizedKeyword;
      }
    }
    return kMciSuccess;
  }

  uint32_t Play(const Words& words, WindowHandle window) {
    PlayRequest request;
    if (uint32_t error = ParsePlay(words, request)) return error;
    const int64_t count = static_cast<int64_t>(tracks_.size());
    // A play without "from" goes on from where the last one is or stopped.
    if (playing_) KeepPosition();
    const bool resuming = !request.hasFrom && resumeTrack_ > 0;
    const int64_t first = request.hasFrom ? request.from : (resuming ? resumeTrack_ : 1);
    const int64_t end = request.hasTo ? request.to : count + 1;
    if (first < 1 || first > count || (request.hasTo && (end < 1 || end > count || end <= first)))
      return kMciErrorOutOfRange;
    int track = static_cast<int>(first);
    std::unique_ptr<MediaSound> decoder;
    for (; track < end && !decoder; ++track) {
      if (tracks_[track - 1].empty()) continue;
      decoder = MediaSound::Open(tracks_[track - 1], -1, kDriveRate, kDriveChannels);
      if (!decoder) return kMciErrorHardware;
    }
    if (!decoder) return kMciErrorHardware;
    --track;
    TraceTrack(track);
    auto stream = output_->OpenStream(DriveFormat(), kStreamFrames, SoundStreamKind::Music);
    if (!stream) return kMciErrorHardware;

    Stop(kMciNotifySuperseded);
    stream_ = std::move(stream);
    decoder_ = std::move(decoder);
    track_ = track;
    endTrack_ = static_cast<int>(end);
    trackSample_ = resuming && track == resumeTrack_ ? resumeSample_ : 0;
    written_ = 0;
    fed_ = broken_ = false;
    segments_.assign(1, Segment{track, 0, trackSample_});
    resumeTrack_ = 0;
    Feed();
    stream_->Play();
    playing_ = true;
    notifyWindow_ = window;
    notifyPending_ = request.notify && window;
    wake_.notify_all();
    return kMciSuccess;
  }

  static SoundFormat DriveFormat() {
    SoundFormat format;
    format.formatTag = kSoundFormatPcm;
    format.channels = kDriveChannels;
    format.samplesPerSecond = kDriveRate;
    format.blockAlign = kDriveChannels * 2;
    format.bytesPerSecond = kDriveRate * format.blockAlign;
    format.bitsPerSample = 16;
    return format;
  }

  void Notify(uintptr_t flags) {
    if (!notifyPending_) return;
    notifyPending_ = false;
    PostMessage(notifyWindow_, kMsgMusicNotify, flags, kCdAudioDeviceId);
  }

  // The track and sample that the output has reached, as the place where a
  // play without "from" goes on.
  void KeepPosition() {
    const uint64_t played = stream_->PlayedFrames();
    const Segment* at = &segments_.front();
    for (const Segment& segment : segments_)
      if (segment.firstFrame <= played) at = &segment;
    resumeTrack_ = at->track;
    resumeSample_ = at->firstSample + static_cast<int64_t>(played - at->firstFrame);
  }

  // Ends the play where it is.
  void Stop(uintptr_t notice) {
    if (playing_) KeepPosition();
    playing_ = false;
    stream_.reset();
    decoder_.reset();
    Notify(notice);
  }

  // A track begins to play: "music <path>" in the media trace.
  void TraceTrack(int track) const { AppendMediaTrace("music " + tracks_[track - 1] + "\n"); }

  // Opens the next track of the range that has a file; false at the end of
  // the range or when the file cannot be decoded (the play then fails).
  bool OpenTrack() {
    for (; track_ < endTrack_; ++track_) {
      if (tracks_[track_ - 1].empty()) continue;
      decoder_ = MediaSound::Open(tracks_[track_ - 1], -1, kDriveRate, kDriveChannels);
      if (!decoder_) {
        broken_ = true;
        return false;
      }
      trackSample_ = 0;
      segments_.push_back(Segment{track_, written_, 0});
      TraceTrack(track_);
      return true;
    }
    return false;
  }

  // Keeps the stream fed while the range has sound left.
  void Feed() {
    while (!fed_ && stream_->QueuedFrames() < kLeadFrames) {
      if (!decoder_ && !OpenTrack()) {
        fed_ = true;
        break;
      }
      const uint32_t want = std::min(kChunkFrames, kStreamFrames - stream_->QueuedFrames());
      buffer_.resize(static_cast<size_t>(kChunkFrames) * kDriveChannels);
      const uint32_t got = decoder_->Read(trackSample_, want, buffer_.data());
      const uint32_t queued = stream_->Write(buffer_.data(), got);
      trackSample_ += queued;
      written_ += queued;
      if (got == want) continue;
      if (decoder_->Damaged()) {
        broken_ = fed_ = true;
        decoder_.reset();
        break;
      }
      decoder_.reset();
      ++track_;
    }
  }

  // One look at the play: feed it, and end it once everything has played.
  void Service() {
    if (!playing_) return;
    Feed();
    if (!fed_ || stream_->PlayedFrames() < written_) return;
    playing_ = false;
    stream_.reset();
    decoder_.reset();
    resumeTrack_ = endTrack_ <= static_cast<int>(tracks_.size()) ? endTrack_ : 0;
    resumeSample_ = 0;
    Notify(broken_ ? kMciNotifyFailure : kMciNotifySuccessful);
  }

  void Work(uint64_t generation) {
    std::unique_lock lock(mutex_);
    while (generation_ == generation) {
      Service();
      wake_.wait_for(lock, kServiceInterval);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread worker_;
  uint64_t generation_ = 0;  // a worker runs while the generation it started with lasts
  bool open_ = false;
  std::vector<std::string> tracks_;  // the file of track n at n - 1; empty: no file
  std::unique_ptr<SoundDevice> output_;

  bool playing_ = false;
  std::unique_ptr<SoundStream> stream_;
  std::unique_ptr<MediaSound> decoder_;
  int track_ = 0;            // the track being fed
  int endTrack_ = 0;         // the play stops where this track starts (count + 1: the end of the disc)
  int64_t trackSample_ = 0;  // the next sample of track_ to feed
  uint64_t written_ = 0;     // frames fed to the stream
  bool fed_ = false;         // the whole range is in the stream
  bool broken_ = false;      // a track broke: the play ends in failure
  std::vector<Segment> segments_;
  std::vector<int16_t> buffer_;
  int resumeTrack_ = 0;  // where a play without "from" goes on; 0: from the start
  int64_t resumeSample_ = 0;
  WindowHandle notifyWindow_ = nullptr;
  bool notifyPending_ = false;
};

Drive& TheDrive() {
  static Drive drive;
  return drive;
}

}  // namespace

uint32_t MciSendString(const char* command, char* answer, uint32_t answerSize, WindowHandle window) {
  if (!command) return kMciErrorUnrecognizedCommand;
  return TheDrive().Run(SplitWords(command), answer, answerSize, window);
}

}  // namespace platform
