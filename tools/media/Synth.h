// A small synthesizer for the demo's music: a score of voices, each a line
// of notes played by one instrument (a fife, a brass horn, strings, a
// plucked bass, a side drum, a bass drum), mixed into interleaved 16-bit
// stereo. Every instrument is made of sines, a filtered noise of our own
// generator and envelopes, so the same score gives the same samples on
// every machine. DemoTrack gives the demo's pieces for the music CD.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::media {

enum class Instrument { Fife, Horn, Strings, Bass, SnareDrum, BassDrum };

// A note: its start and length in beats, its pitch as a MIDI key number
// (60 the middle C; drums ignore it) and its loudness 0 to 1.
struct Note {
  double beat = 0, length = 1;
  int32_t key = 60;
  double loudness = 0.8;
};

struct Voice {
  Instrument instrument = Instrument::Fife;
  double pan = 0;  // -1 left to 1 right
  double gain = 1;
  std::vector<Note> notes;
};

struct Score {
  double beatsPerMinute = 100;
  double beats = 16;  // the piece's length; notes past it are cut
  std::vector<Voice> voices;
};

// The samples of the score, interleaved left and right.
std::vector<int16_t> Render(const Score& score, uint32_t rate);

inline constexpr int32_t kDemoTracks = 4;
// The demo's pieces, 0 to 3: a march, a slow air, a quick step, a fanfare.
Score DemoTrack(int32_t index);

}  // namespace tools::media
