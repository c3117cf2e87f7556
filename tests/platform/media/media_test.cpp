// Decoding the generated videos and tracks: frames in any order with their
// numbers, exact sound samples, conversion, refusals and damaged files.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "MediaFixture.h"
#include "tools/sound/WavWriter.h"

namespace {

using namespace platform;
using mediatest::MediaTest;
using tools::media::AviParams;
using tools::media::VideoCodec;

// Reads back the number drawn into the decoded picture, which shows that the picture itself is
// right and not just the counter. Scale takes its pitch in bytes, ReadFramePattern in pixels,
// hence width * 4 and width. The result is -1 if Scale refuses, a value no frame has.
int DrawnNumber(MediaVideo& video, int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  if (!video.Scale(width, height, pixels.data(), width * 4)) return -1;
  return tools::media::ReadFramePattern(pixels.data(), width, height, width);
}

// The two files of each pair differ only in name, so equal bytes mean that neither the name nor
// the moment of writing gets into them. The size checks keep two empty files from passing as
// equal.
TEST_F(MediaTest, WritersMakeTheSameBytesEveryTime) {
  AviParams mpeg4;
  mpeg4.codec = VideoCodec::Mpeg4;
  for (const AviParams& spec : {AviParams{}, mpeg4}) {
    const std::string first = mediatest::ReadBytes(WriteVideo("a.avi", spec));
    const std::string second = mediatest::ReadBytes(WriteVideo("b.avi", spec));
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(first, second);
  }
  for (const char* extension : {".ogg", ".flac", ".wav"}) {
    const std::string first = mediatest::ReadBytes(WriteTrack(std::string("a") + extension, 0.3));
    const std::string second = mediatest::ReadBytes(WriteTrack(std::string("b") + extension, 0.3));
    EXPECT_GT(first.size(), 100u) << extension;
    EXPECT_EQ(first, second) << extension;
  }
}

// The order is what gives the streams their numbers: in a video with sound the picture is stream 0
// and the sound stream 1, the indexes the other tests open them by.
TEST_F(MediaTest, AnOpenedFileListsItsStreamsInOrder) {
  AviParams silent;
  silent.sound = false;
  struct Case {
    std::string path;
    std::vector<MediaKind> kinds;
  } cases[] = {
      {WriteVideo("sound.avi", AviParams{}), {MediaKind::Video, MediaKind::Sound}},
      {WriteVideo("silent.avi", silent), {MediaKind::Video}},
      {WriteTrack("track.flac", 0.1), {MediaKind::Sound}},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<MediaFile> file = MediaFile::Open(c.path);
    ASSERT_NE(file, nullptr) << c.path;
    EXPECT_EQ(file->Path(), c.path);
    EXPECT_EQ(file->Streams(), c.kinds) << c.path;
  }
}

// Each kind of video goes through the same walk over its 20 frames, numbered 0 to 19.
TEST_F(MediaTest, FramesComeOutInAnyOrderWithTheirNumbers) {
  AviParams mpeg4, detailed;
  mpeg4.codec = VideoCodec::Mpeg4;
  detailed.detail = true;
  for (const AviParams& spec : {AviParams{}, mpeg4, detailed}) {
    auto video = MediaVideo::Open(WriteVideo("v.avi", spec), 0);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->Width(), 64);
    EXPECT_EQ(video->Height(), 48);
    EXPECT_EQ(video->FrameCount(), 20);
    EXPECT_EQ(video->RateNumerator() / video->RateDenominator(), 10);
    // Forward one by one, a jump, back (a seek to the key frame before), and
    // forward past the key frame interval.
    for (int frame : {0, 1, 2, 5, 19, 3, 0, 13, 14, 18}) {
      ASSERT_EQ(video->Decode(frame), FrameStatus::Ready) << frame;
      EXPECT_EQ(video->CurrentFrame(), frame);
      // CurrentFrame alone could be right over a wrong picture, for instance after a seek that
      // stopped at the key frame, so the drawn number is compared too.
      EXPECT_EQ(DrawnNumber(*video, 64, 48), frame);
    }
  }
  // Seeking back and forth is normal use and must not leave a report, for any of the three videos.
  EXPECT_TRUE(mediatest::gReported.empty());
}

// Frame 11 is enlarged, shrunk to an odd width and kept at its own size; its number must stay
// readable each time. The top byte of a pixel is its alpha, which must be 0xFF throughout.
TEST_F(MediaTest, ScaledFramesKeepTheirPictureAndAreOpaque) {
  auto video = MediaVideo::Open(WriteVideo("v.avi", AviParams{}), 0);
  ASSERT_NE(video, nullptr);
  ASSERT_EQ(video->Decode(11), FrameStatus::Ready);
  for (auto [width, height] : {std::pair{640, 480}, std::pair{33, 20}, std::pair{64, 48}}) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    ASSERT_TRUE(video->Scale(width, height, pixels.data(), width * 4));
    EXPECT_EQ(tools::media::ReadFramePattern(pixels.data(), width, height, width), 11) << width;
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0xFF; }));
  }
  // The buffer holds four pixels, just enough for 2 by 2. A row of two pixels takes 8 bytes, so a
  // pitch of 4 would make the rows overlap and is refused, as is a width of zero.
  std::vector<uint32_t> small(4);
  EXPECT_FALSE(video->Scale(0, 10, small.data(), 0));
  EXPECT_FALSE(video->Scale(2, 2, small.data(), 4));  // pitch shorter than a row
}

// Valid frames are 0 to 19, so -1 and 20 both answer PastEnd. Asking for them does no harm to the
// video: frame 19 still decodes afterwards.
TEST_F(MediaTest, FramesOutsideTheStreamAreNotThere) {
  auto video = MediaVideo::Open(WriteVideo("v.avi", AviParams{}), 0);
  ASSERT_NE(video, nullptr);
  std::vector<uint32_t> pixels(64 * 48);
  EXPECT_FALSE(video->Scale(64, 48, pixels.data(), 256));  // nothing decoded yet
  EXPECT_EQ(video->Decode(-1), FrameStatus::PastEnd);
  EXPECT_EQ(video->Decode(20), FrameStatus::PastEnd);
  EXPECT_EQ(video->Decode(19), FrameStatus::Ready);
}

// Each read names its own starting position, so reads need not follow one another. Positions and
// counts are per channel, while the buffers hold one value for each channel, which is why sizes
// and offsets are multiplied by the channel count.
TEST_F(MediaTest, SoundSamplesComeOutExactlyFromAnyPosition) {
  AviParams stereo;
  stereo.sampleRate = 44100;
  stereo.channels = 2;
  for (const AviParams& spec : {AviParams{}, stereo}) {
    auto sound = MediaSound::Open(WriteVideo("v.avi", spec), 1);
    ASSERT_NE(sound, nullptr);
    const int64_t length = tools::media::VideoLengthInSamples(spec);
    EXPECT_EQ(sound->Rate(), spec.sampleRate);
    EXPECT_EQ(sound->Channels(), spec.channels);
    EXPECT_EQ(sound->Length(), length);
    const auto expected = tools::media::PatternSamples(length, spec.channels);
    for (int64_t first : {int64_t{0}, length / 2, int64_t{1000}, length - 100}) {
      std::vector<int16_t> out(static_cast<size_t>(5000) * spec.channels);
      const uint32_t got = sound->Read(first, 5000, out.data());
      // A read that reaches the end returns what is left: starting at length - 100, a request for
      // 5000 gives 100.
      EXPECT_EQ(got, std::min<int64_t>(5000, length - first)) << first;
      EXPECT_TRUE(std::equal(out.begin(), out.begin() + got * spec.channels, expected.begin() + first * spec.channels))
          << first;
    }
    std::vector<int16_t> out(8);
    // Reading exactly at the end gives nothing, and it does not mark the stream as damaged.
    EXPECT_EQ(sound->Read(length, 4, out.data()), 0u);
    EXPECT_FALSE(sound->Damaged());
  }
}

// FLAC and WAV keep the samples exactly, so at the track's own rate they are compared value by
// value. After conversion or Vorbis only the number of samples is checked, within a margin.
TEST_F(MediaTest, TracksComeOutAtTheRateAndChannelsAskedFor) {
  for (const char* name : {"t.flac", "t.wav"}) {
    const std::string path = WriteTrack(name, 0.5, 44100, 2);
    auto native = MediaSound::Open(path, -1);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->Length(), 22050);
    const auto expected = tools::media::PatternSamples(22050, 2);
    // There is room for 100 stereo samples more than the track has. The read asks for 22150 and
    // must stop at 22050.
    std::vector<int16_t> out(expected.size() + 200);
    ASSERT_EQ(native->Read(0, 22150, out.data()), 22050u) << name;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin())) << name;

    // Half the rate halves the length: 22050 samples at 44100 Hz become 11025 at 22050 Hz. Length
    // must be exactly that, while the number actually read may differ by up to 32 because of the
    // resampler.
    auto converted = MediaSound::Open(path, -1, 22050, 1);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->Rate(), 22050u);
    EXPECT_EQ(converted->Channels(), 1);
    EXPECT_EQ(converted->Length(), 11025);
    const uint32_t got = converted->Read(0, 20000, out.data());
    EXPECT_NEAR(got, 11025, 32) << name;
  }
  auto vorbis = MediaSound::Open(WriteTrack("t.ogg", 0.5), -1);
  ASSERT_NE(vorbis, nullptr);
  // Room for 30000 samples of two channels, more than the half second holds, so the read runs to
  // the end of the track.
  std::vector<int16_t> out(60000);
  EXPECT_NEAR(vorbis->Read(0, 30000, out.data()), 22050, 1024);
}

// The cases cover a missing file, a file that is no media, a video without the sound asked for,
// and a stream number that does not exist. Each open is a lambda without captures, so that the
// three classes fit one plain function pointer.
TEST_F(MediaTest, FilesThatCannotBeReadAreReportedByName) {
  mediatest::WriteBytes(Path("text.avi"), std::string(4000, 'x'));
  AviParams silent;
  silent.sound = false;
  const std::string silentVideo = WriteVideo("silent.avi", silent);
  std::vector<MediaKind> kinds;
  struct Case {
    std::string path;
    bool (*open)(const std::string&);
  } cases[] = {
      {Path("missing.avi"), [](const std::string& p) { return MediaVideo::Open(p, 0) != nullptr; }},
      {Path("text.avi"), [](const std::string& p) { return MediaVideo::Open(p, 0) != nullptr; }},
      {Path("text.avi"), [](const std::string& p) { return MediaSound::Open(p, -1) != nullptr; }},
      {silentVideo, [](const std::string& p) { return MediaSound::Open(p, -1) != nullptr; }},
      {silentVideo, [](const std::string& p) { return MediaVideo::Open(p, 7) != nullptr; }},
      {Path("missing.avi"), [](const std::string& p) { return MediaFile::Open(p) != nullptr; }},
  };
  for (const Case& c : cases) {
    mediatest::gReported.clear();
    EXPECT_FALSE(c.open(c.path)) << c.path;
    // One failed open gives exactly one line, even where several steps could complain, and the
    // line holds the full path.
    ASSERT_EQ(mediatest::gReported.size(), 1u) << c.path;
    EXPECT_NE(mediatest::gReported[0].find(c.path), std::string::npos) << mediatest::gReported[0];
  }
}

// The container is recognised by its content and not by its extension: list.avi has the name of a
// video but is refused as a concat script.
TEST_F(MediaTest, FilesInOtherContainersAreRefusedBeforeTheirReadersRun) {
  // A script of FFmpeg's own that would play the video it names, and a
  // playlist that would fetch one: each is refused, the video still opens.
  const std::string video = WriteVideo("v.avi", AviParams{});
  ASSERT_NE(MediaFile::Open(video), nullptr);
  struct Case {
    const char* name;
    std::string bytes;
    std::string format;
  } cases[] = {
      {"list.avi", "ffconcat version 1.0\nfile 'v.avi'\n", "concat"},
      {"list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\nv.avi\n#EXT-X-ENDLIST\n", "hls"},
  };
  for (const Case& c : cases) {
    mediatest::WriteBytes(Path(c.name), c.bytes);
    mediatest::gReported.clear();
    EXPECT_EQ(MediaFile::Open(Path(c.name)), nullptr) << c.name;
    EXPECT_EQ(MediaVideo::Open(Path(c.name), 0), nullptr) << c.name;
    // Both ways of opening go through the same check, so each adds its own line. The line names
    // the format that was recognised.
    ASSERT_EQ(mediatest::gReported.size(), 2u) << c.name;
    EXPECT_NE(mediatest::gReported[0].find(Path(c.name) + " is in the " + c.format + " format, none of those"),
              std::string::npos)
        << mediatest::gReported[0];
  }
}

// The pairs stand on both sides of each limit: 999 and 1000 Hz at the bottom, 384000 and 384001 Hz
// at the top, 8 and 9 channels. The limits themselves still open.
TEST_F(MediaTest, SoundsOfImpossibleRatesOrChannelCountsAreRefusedAsDamaged) {
  struct Case {
    uint32_t rate;
    uint16_t channels;
    bool opens;
  } cases[] = {
      {620779042, 1, false}, {384001, 1, false}, {384000, 1, true}, {1, 1, false}, {999, 1, false},
      {1000, 1, true},       {22050, 9, false},     {22050, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
    // Each file holds 64 samples per channel, so the declared rate or channel count is what
    // decides, not the amount of sound.
    const std::vector<int16_t> samples(64u * c.channels, 100);
    const std::string path = Path("declared.wav");
    mediatest::WriteBytes(path, tools::sound::MakeWav(samples, c.channels, c.rate));
    mediatest::gReported.clear();
    auto sound = MediaSound::Open(path, -1, 22050, 2);
    EXPECT_EQ(sound != nullptr, c.opens);
    // The report must agree with the result in both directions: a refused file is called damaged,
    // and one that opens is not.
    EXPECT_EQ(Reported("is damaged"), !c.opens);
  }
}

// Two small files that declare 1 Hz: one FLAC frame of 65,535 samples would
// come out at the music's rate as almost three billion samples, and 2,000
// samples of WAV as 88 million.
TEST_F(MediaTest, TinyFilesOfAFewHertzAreRefusedAsDamaged) {
  const std::string flac = tools::media::MakeConstantFlac(1, tools::media::kLongestFlacFrame, 1234, 65535);
  ASSERT_EQ(flac.size(), tools::media::kConstantFlacBytes);
  const std::string wav = tools::sound::MakeWav(std::vector<int16_t>(2000, 1234), 1, 1);
  ASSERT_LT(wav.size(), 4100u);
  for (const auto& [name, bytes] : {std::pair{"slow.flac", flac}, std::pair{"slow.wav", wav}}) {
    mediatest::WriteBytes(Path(name), bytes);
    // The refusal must not depend on the rate asked for: the report names the declared 1 Hz each
    // time, including the round that passes 0.
    for (uint32_t rate : {44100u, 22050u, 0u}) {
      SCOPED_TRACE(testing::Message() << name << " at " << rate << " Hz");
      mediatest::gReported.clear();
      EXPECT_EQ(MediaSound::Open(Path(name), -1, rate, 2), nullptr);
      EXPECT_TRUE(Reported("is damaged: 1 Hz"));
    }
  }
  // The same files at the floor are sound: they are refused for their rate only.
  mediatest::WriteBytes(Path("floor.flac"), tools::media::MakeConstantFlac(1000, 4000, 1234, 4000));
  // Same kind of content as the refused WAV, but declared at 1000 Hz, the lowest rate that is
  // accepted.
  mediatest::WriteBytes(Path("floor.wav"), tools::sound::MakeWav(std::vector<int16_t>(2000, 1234), 1, 1000));
  for (const char* name : {"floor.flac", "floor.wav"}) {
    auto sound = MediaSound::Open(Path(name), -1);
    ASSERT_NE(sound, nullptr) << name;
    std::vector<int16_t> out(5000);
    // No rate was asked for, so the samples come out unconverted. The buffer of 5000 is larger
    // than both files (4000 and 2000 samples), so one read must return the whole length.
    const uint32_t got = sound->Read(0, 5000, out.data());
    EXPECT_EQ(got, sound->Length()) << name;
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + got, [](int16_t v) { return v == 1234; })) << name;
  }
}

// A slow stream asked for at a high rate: every decoded frame gives far more
// samples than one conversion makes, so it is converted in slices, which
// must join without a gap or a repeat.
TEST_F(MediaTest, AStreamStretchedManyTimesOverComesOutWholeAndSmooth) {
  constexpr uint32_t kSlowRate = 1000, kFastRate = 192000;
  constexpr double kPi = 3.14159265358979323846, kFrequency = 10.0;
  // Two seconds at 1000 Hz, 2000 samples. At 192000 Hz each of them becomes 192, or 384000 in all.
  std::vector<int16_t> tone(2 * kSlowRate);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<int16_t>(std::lround(12000.0 * std::sin(2 * kPi * kFrequency * double(i) / kSlowRate)));
  mediatest::WriteBytes(Path("slow.wav"), tools::sound::MakeWav(tone, 1, kSlowRate));
  // The whole minute is a single FLAC frame of 60000 samples, so one decoding step yields all the
  // sound the later reads ask for piece by piece.
  mediatest::WriteBytes(Path("frame.flac"), tools::media::MakeConstantFlac(kSlowRate, 60000, -777, 60000));

  auto sound = MediaSound::Open(Path("slow.wav"), -1, kFastRate, 1);
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->Length(), 2 * kFastRate);
  std::vector<int16_t> out(2 * kFastRate);
  ASSERT_EQ(sound->Read(0, 2 * kFastRate, out.data()), 2 * kFastRate);
  // Past the resampler's first few hundred samples the tone is the sine.
  for (size_t j = 2000; j < out.size() - 2000; ++j) {
    // The steepest part of this sine changes by about 4 per output sample. A lost or repeated
    // input sample shifts the tone by 192 output samples, up to some 750 in value, far beyond the
    // margin of 150.
    const double expected = 12000.0 * std::sin(2 * kPi * kFrequency * double(j) / kFastRate);
    ASSERT_NEAR(out[j], expected, 150.0) << j;
  }

  // One frame of a minute at 1,000 Hz, read second by second as the music
  // device reads: forty times what one conversion makes.
  auto frame = MediaSound::Open(Path("frame.flac"), -1, 44100, 1);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->Length(), 60 * 44100);
  std::vector<int16_t> second(44100);
  // What a conversion yields beyond the current read must be kept for the next one. Each of the 60
  // reads has to be full and constant, so a gap or a leftover at a seam would show.
  for (int64_t at = 0; at < 60 * 44100; at += 44100) {
    ASSERT_EQ(frame->Read(at, 44100, second.data()), 44100u) << at;
    // Only the last second is shortened, to 43100 values: there the resampler runs out of input
    // and the constant need not hold. Up to then every value counts.
    const size_t settled = at + 44100 < 60 * 44100 ? second.size() : second.size() - 1000;  // the resampler's tail
    ASSERT_TRUE(std::all_of(second.begin(), second.begin() + settled, [](int16_t v) { return v == -777; })) << at;
  }
  EXPECT_FALSE(frame->Damaged());
}

// With the limit of 7200 seconds the file declares 10800, which is 86,400,000 samples at 8000 Hz.
// It opens all the same, cut to 7200 * 22050 = 158,760,000 samples at the rate asked for, and the
// cut is reported.
TEST_F(MediaTest, AStreamEndsWhereAFileMayStopWhateverItDeclares) {
  constexpr int64_t kDeclaredSeconds = kMostSoundSeconds + 3600;
  mediatest::WriteBytes(Path("long.flac"),
                        tools::media::MakeConstantFlac(8000, 4000, 55, uint64_t(kDeclaredSeconds) * 8000));
  auto sound = MediaSound::Open(Path("long.flac"), -1, 22050, 1);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->Length(), kMostSoundSeconds * 22050);
  EXPECT_TRUE(Reported("is longer than 7200 seconds"));
  std::vector<int16_t> out(100);
  // The limit acts as the end of the stream, so a read there gives nothing. The stream can still
  // go back to its start afterwards, as the next read shows.
  EXPECT_EQ(sound->Read(kMostSoundSeconds * 22050, 100, out.data()), 0u);
  EXPECT_EQ(sound->Read(0, 100, out.data()), 100u);
  EXPECT_EQ(out[50], 55);
}

// The file is read once: the first stream opened from it decodes on the
// file as it was opened (here gone from the folder since), and only a later
// stream opens it again.
TEST_F(MediaTest, TheFirstStreamOfAnOpenedFileReadsOnItsDemuxer) {
  // Both orders are tried, because the right to the already opened file goes to whichever stream
  // asks first, be it picture or sound.
  for (const bool videoFirst : {true, false}) {
    const std::string path = WriteVideo("v.avi", AviParams{});
    const std::unique_ptr<MediaFile> file = MediaFile::Open(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Streams(), (std::vector<MediaKind>{MediaKind::Video, MediaKind::Sound}));
    // Removing the file takes away its name, while the handle that is already open can still be
    // read. The second stream has to open the path again and fails.
    std::filesystem::remove(path);
    mediatest::gReported.clear();
    std::unique_ptr<MediaVideo> video;
    std::unique_ptr<MediaSound> sound;
    if (videoFirst) {
      video = MediaVideo::Open(*file, 0);
      sound = MediaSound::Open(*file, 1);
    } else {
      sound = MediaSound::Open(*file, 1);
      video = MediaVideo::Open(*file, 0);
    }
    EXPECT_EQ(video != nullptr, videoFirst);
    EXPECT_EQ(sound != nullptr, !videoFirst);
    // Opening is not enough: the stream that did open must deliver real content after the file has
    // gone, here frame 3 or 1000 samples.
    if (video) {
      ASSERT_EQ(video->Decode(3), FrameStatus::Ready);
      EXPECT_EQ(DrawnNumber(*video, 64, 48), 3);
    }
    std::vector<int16_t> out(2000);
    if (sound) EXPECT_EQ(sound->Read(0, 1000, out.data()), 1000u);
    ASSERT_EQ(mediatest::gReported.size(), 1u) << videoFirst;  // the second stream's file is gone
    EXPECT_NE(mediatest::gReported[0].find("cannot open " + path), std::string::npos) << mediatest::gReported[0];
  }
}

// Cutting the file in half leaves its beginning intact, so it still opens and frame 0 decodes. The
// loss shows only when reading reaches the cut.
TEST_F(MediaTest, ATruncatedFileEndsWhereItBreaks) {
  const std::string path = WriteVideo("v.avi", AviParams{});
  const std::string whole = mediatest::ReadBytes(path);
  mediatest::WriteBytes(path, whole.substr(0, whole.size() / 2));

  auto video = MediaVideo::Open(path, 0);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->Decode(0), FrameStatus::Ready);
  FrameStatus last = FrameStatus::Ready;
  int frame = 1;
  // The counter moves on once more after the failing call: if frame 7 is damaged, the loop leaves
  // frame at 8. The check for more than 3 below therefore means that frames 0 to 2 at least were
  // decoded.
  for (; frame < 20 && last == FrameStatus::Ready; ++frame) last = video->Decode(frame);
  EXPECT_EQ(last, FrameStatus::Damaged);
  EXPECT_GT(frame, 3);
  // The frame after the broken one is damaged too; decoding does not recover past the break.
  EXPECT_EQ(video->Decode(frame), FrameStatus::Damaged);
  // Several decodes have failed by now, but the file is reported once. Only lines holding its path
  // are counted, so other messages do not matter.
  EXPECT_EQ(std::count_if(mediatest::gReported.begin(), mediatest::gReported.end(),
                          [&](const std::string& line) { return line.find(path) != std::string::npos; }),
            1);

  auto sound = MediaSound::Open(path, 1);
  ASSERT_NE(sound, nullptr);
  std::vector<int16_t> out(50000);
  // The sound breaks off at the same cut: the samples before it are handed out, and the read comes
  // back short instead of failing as a whole.
  const uint32_t got = sound->Read(0, 44100, out.data());
  EXPECT_GT(got, 0u);
  EXPECT_LT(got, 44100u);
}

}  // namespace
