/*
 * Builds the demo's four pieces from short text lines, chord tables and drum patterns, and turns a
 * score into 16-bit stereo samples. DemoTrack picks the builder; Render then adds Sample's value
 * for each note into two buffers of doubles, and only after that runs the echoes, finds the peak,
 * and scales and fades the whole. As the level is set last, gains and loudnesses count only
 * relative to each other within one score. One Noise object runs through a whole Render call, so
 * reordering voices or notes changes the noise that later ones receive.
 */
#include "tools/media/Synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tools::media {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 0.8 * 32767;     // the loudest sample after mixing
constexpr double kRoomDelays[2] = {0.113, 0.137};  // seconds of the two echoes of the room
constexpr double kRoomFeedback = 0.28;

// Our own noise, the same on every machine.
class Noise {
 public:
  double Next() {
    // The unsigned state wraps at 2^32 by design; the fixed start value makes each Render call
    // draw the same sequence.
    state_ = state_ * 1664525u + 1013904223u;
    // The top 24 bits give 0 to 16777215, mapped to -1 up to just under 1. The first call yields
    // about 0.871.
    return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
  }

 private:
  uint32_t state_ = 1805;
};

// Twelve keys double the frequency from key 69 at 440 Hz, so key 57 gives 220 Hz.
double Hertz(int32_t key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

// Attack, hold at the note's length, release: 0 to 1.
double Envelope(double t, double length, double attack, double release) {
  if (t < 0) return 0;
  const double rise = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  if (t <= length) return rise;
  // The rise still applies here, so a note shorter than its attack releases from the level it
  // reached instead of jumping to full. The release must be above zero, as it divides.
  return rise * std::max(0.0, 1.0 - (t - length) / release);
}

// The sound of one note at t seconds after its start; length in seconds.
double Sample(Instrument instrument, double hz, double t, double length, Noise& noise) {
  switch (instrument) {
    case Instrument::Fife: {
      const double vibrato = 1.0 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.3);
      const double phase = 2 * kPi * hz * vibrato * t;
      const double tone = std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase);
      return Envelope(t, length, 0.02, 0.06) * (0.8 * tone + 0.04 * noise.Next());
    }
    case Instrument::Horn: {
      double tone = 0;
      const double bright = std::min(1.0, t / 0.12);  // the brass opens as the note swells
      // Partial n weighs base^(n-1)/n while the base climbs from 0.55 to 0.75 in the first 0.12
      // seconds: the third partial grows from about 0.10 to 0.19, the first stays at 1.
      for (int n = 1; n <= 6; ++n) tone += std::sin(2 * kPi * hz * n * t) * std::pow(0.55 + 0.2 * bright, n - 1) / n;
      return Envelope(t, length, 0.06, 0.12) * 0.6 * tone;
    }
    case Instrument::Strings: {
      double tone = 0;
      // Three copies a little apart in pitch beat against each other; for 440 Hz they lie at
      // 438.68, 440 and 441.76 Hz. The added n staggers the phases of the partials.
      for (double detune : {0.997, 1.0, 1.004})
        for (int n = 1; n <= 7; ++n) tone += std::sin(2 * kPi * hz * detune * n * t + n) / (n * 1.3);
      return Envelope(t, length, 0.18, 0.35) * 0.22 * tone;
    }
    case Instrument::Bass: {
      const double phase = 2 * kPi * hz * t;
      const double tone = std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
      return Envelope(t, length, 0.005, 0.08) * std::exp(-2.2 * t) * tone;
    }
    case Instrument::SnareDrum: {
      // The drums use neither pitch nor length: their exponentials alone end the stroke.
      const double rattle = noise.Next() * std::exp(-18 * t);
      const double skin = std::sin(2 * kPi * 185 * t) * std::exp(-30 * t);
      return 0.7 * rattle + 0.5 * skin;
    }
    case Instrument::BassDrum: {
      const double sweep = 50 + 70 * std::exp(-25 * t);
      return std::sin(2 * kPi * sweep * t) * std::exp(-7 * t);
    }
  }
  return 0;
}

double Tail(Instrument instrument) {
  // Seconds rendered past a note's length. For the pitched instruments this must be at least the
  // release given to Envelope in Sample (0.35 for the strings, 0.12 for the horn), or the note
  // would break off before reaching zero.
  switch (instrument) {
    case Instrument::Strings: return 0.4;
    case Instrument::Bass: return 0.1;
    case Instrument::SnareDrum: return 0.35;
    case Instrument::BassDrum: return 0.7;
    default: return 0.15;
  }
}

// "D5/0.5 G5/1 -/1 F#4/2": notes one after the other from beat `from`,
// a dash a rest; loudness 1 for a note marked with a trailing '!'.
std::vector<Note> Line(const std::string& text, double from = 0, double loudness = 0.7) {
  // Semitones above C, indexed from the letter A. Octaves start at C, so A and B are the highest
  // steps, 9 and 11.
  static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  std::vector<Note> notes;
  std::istringstream words(text);
  std::string word;
  double beat = from;
  while (words >> word) {
    const size_t slash = word.find('/');
    // Without a slash the note lasts one beat, and the substr below then takes the whole word as
    // the pitch.
    const double length = slash == std::string::npos ? 1.0 : std::stod(word.substr(slash + 1));
    const std::string pitch = word.substr(0, slash);
    if (!pitch.empty() && pitch[0] != '-') {
      size_t at = 0;
      int key = kSteps[(pitch[at++] - 'A') % 7];
      if (at < pitch.size() && pitch[at] == '#') ++key, ++at;
      if (at < pitch.size() && pitch[at] == 'b') --key, ++at;
      const int octave = at < pitch.size() ? pitch[at++] - '0' : 4;
      const bool accent = at < pitch.size() && pitch[at] == '!';
      // Octave 4 starts at key 60, so F#4 is 60 + 5 + 1 = 66 and Bb4 is 60 + 11 - 1 = 70.
      notes.push_back({beat, length, 12 * (octave + 1) + key, accent ? 1.0 : loudness});
    }
    // Rests advance the beat too, which is what leaves the gap.
    beat += length;
  }
  return notes;
}

// The same line again from a later beat.
std::vector<Note> Again(const std::vector<Note>& notes, double shift, int32_t transpose = 0) {
  std::vector<Note> out;
  for (Note n : notes) {
    n.beat += shift;
    n.key += transpose;
    out.push_back(n);
  }
  return out;
}

// The two arguments must be different vectors, because insert may not read from the vector it is
// growing.
void Append(std::vector<Note>& to, const std::vector<Note>& notes) { to.insert(to.end(), notes.begin(), notes.end()); }

// A drum pattern of one bar ('x' a stroke, 'X' an accent, '.' a rest, each
// a `step` of a beat) repeated over the beats.
std::vector<Note> Drum(const std::string& bar, double step, double beats) {
  std::vector<Note> notes;
  // The small margin keeps rounding in the summed start from adding a bar at the very end. The bar
  // must not be empty, or start would never advance.
  for (double start = 0; start < beats - 1e-9; start += bar.size() * step)
    for (size_t k = 0; k < bar.size(); ++k)
      if (bar[k] != '.' && start + k * step < beats) notes.push_back({start + k * step, step, 0, bar[k] == 'X' ? 1.0 : 0.55});
  return notes;
}

Score March() {
  Score s{116, 48, {}};
  // Each of the three phrases fills 8 beats, hence the shifts in steps of 8 and the total of 48.
  const auto a = Line("D5/0.5 G5/0.5 G5/0.5 A5/0.5 B5/1 G5/1 A5/0.5 B5/0.5 C6/0.5 B5/0.5 A5/1 D5/1");
  const auto b = Line("G5/0.5 A5/0.5 B5/0.5 G5/0.5 E5/1 C6/1 B5/0.5 A5/0.5 G5/0.5 F#5/0.5 G5/2");
  const auto c = Line("B5/0.5 B5/0.5 C6/0.5 D6/0.5 E6/1 D6/1 C6/0.5 B5/0.5 A5/0.5 B5/0.5 A5/1 D5/1");
  Voice fife{Instrument::Fife, 0.2, 0.9, {}};
  Append(fife.notes, a);
  Append(fife.notes, Again(b, 8));
  Append(fife.notes, Again(c, 16));
  Append(fife.notes, Again(b, 24));
  Append(fife.notes, Again(a, 32));
  Append(fife.notes, Again(b, 40));
  Voice bass{Instrument::Bass, -0.2, 0.8, Line("G2 D3 G2 D3 D2 A2 D2 A2 G2 D3 C3 G2 D2 A2 G2 D2")};
  // Again returns a new vector, so the 16-beat line can be appended to itself.
  Append(bass.notes, Again(bass.notes, 16));
  Append(bass.notes, Again(Line("G2 D3 G2 D3 D2 A2 D2 A2 G2 D3 C3 G2 D2 A2 G2 D2"), 32));
  s.voices = {fife, bass, {Instrument::SnareDrum, 0.3, 0.5, Drum("Xx.xXxxx", 0.25, 48)},
              {Instrument::BassDrum, -0.1, 0.9, Drum("X.x.", 0.5, 48)}};
  return s;
}

Score SlowAir() {
  Score s{66, 24, {}};
  Voice horn{Instrument::Horn, -0.1, 0.8,
             Line("A4/1.5 D5/0.5 F5/1 E5/1 D5/2 C5/1 A4/1 Bb4/1.5 A4/0.5 G4/1 F4/1 E4/2 A4/2 "
                  "D5/1.5 E5/0.5 F5/1 G5/1 A5/2 F5/1 D5/1 E5/1.5 C#5/0.5 D5/3")};
  Voice strings{Instrument::Strings, 0.2, 0.9, {}};
  // One chord for every two beats, lowest key first; the bass below plays that first key an octave
  // down, 50 becoming 38.
  const int chords[12][3] = {{50, 57, 62}, {50, 57, 62}, {48, 55, 64}, {48, 57, 64}, {46, 53, 62}, {45, 52, 61},
                             {50, 57, 65}, {50, 57, 62}, {43, 55, 62}, {45, 57, 64}, {45, 55, 61}, {50, 57, 62}};
  for (int k = 0; k < 12; ++k)
    for (int key : chords[k]) strings.notes.push_back({2.0 * k, 2.0, key, 0.5});
  Voice bass{Instrument::Bass, 0, 0.7, {}};
  for (int k = 0; k < 12; ++k) bass.notes.push_back({2.0 * k, 2.0, chords[k][0] - 12, 0.7});
  s.voices = {horn, strings, bass, {Instrument::BassDrum, 0, 0.5, Drum("X...", 1.0, 24)}};
  return s;
}

Score QuickStep() {
  Score s{132, 48, {}};
  const auto a = Line("E5/0.5 A5/0.5 C#6/0.5 A5/0.5 B5/0.5 G#5/0.5 E5/1 F#5/0.5 A5/0.5 D6/0.5 B5/0.5 C#6/1 A5/1");
  const auto b = Line("C#6/0.5 D6/0.5 E6/0.5 C#6/0.5 D6/0.5 B5/0.5 G#5/1 A5/0.5 F#5/0.5 E5/0.5 G#5/0.5 A5/2");
  Voice fife{Instrument::Fife, -0.2, 0.85, {}};
  for (int k = 0; k < 3; ++k) {
    Append(fife.notes, Again(a, 16.0 * k));
    Append(fife.notes, Again(b, 16.0 * k + 8));
  }
  Voice second{Instrument::Fife, 0.3, 0.4, {}};
  // The second fife shadows the first four semitones lower throughout, so it must be built after
  // the first is complete.
  for (const Note& n : fife.notes) second.notes.push_back({n.beat, n.length, n.key - 4, 0.5});
  Voice bass{Instrument::Bass, 0, 0.8, {}};
  const int roots[8] = {45, 40, 45, 40, 38, 40, 45, 45};
  // Bars of two beats: the root an octave down, then the fifth above it, so 45 gives keys 33 and
  // 40. Eight bars match the 16 beats of a and b together.
  for (int bar = 0; bar < 24; ++bar)
    for (int k = 0; k < 2; ++k) bass.notes.push_back({2.0 * bar + k, 1.0, roots[bar % 8] - 12 + 7 * k, 0.7});
  s.voices = {fife, second, bass, {Instrument::SnareDrum, 0.2, 0.55, Drum("Xxxx.xx.", 0.25, 48)}};
  return s;
}

Score Fanfare() {
  Score s{96, 28, {}};
  Voice high{Instrument::Horn, -0.3, 0.9,
             Line("G4/0.5 C5/0.5 E5/0.5 G5/1.5! E5/0.5 G5/0.5 C6/3 -/1 A4/0.5 D5/0.5 F5/0.5 A5/1.5! F5/0.5 "
                  "A5/0.5 D6/3 -/1 G5/1 E5/1 C5/1 G5/1 A5/1 B5/1 C6/4")};
  Voice low{Instrument::Horn, 0.3, 0.7, {}};
  // The second horn copies the first seven semitones lower, at an even loudness.
  for (const Note& n : high.notes) low.notes.push_back({n.beat, n.length, n.key - 7, 0.6});
  Voice strings{Instrument::Strings, 0, 0.6, {}};
  const int chords[7][3] = {{48, 55, 64}, {48, 55, 64}, {50, 57, 65}, {50, 57, 65}, {48, 55, 64}, {43, 55, 62}, {48, 55, 64}};
  for (int k = 0; k < 7; ++k)
    for (int key : chords[k]) strings.notes.push_back({4.0 * k, 4.0, key, 0.5});
  s.voices = {high, low, strings, {Instrument::BassDrum, 0, 0.9, Drum("X.X.X...", 0.5, 28)},
              {Instrument::SnareDrum, 0.2, 0.4, Drum("....xxxX", 0.25, 28)}};
  return s;
}

}  // namespace

std::vector<int16_t> Render(const Score& score, uint32_t rate) {
  const double secondsPerBeat = 60.0 / std::max(score.beatsPerMinute, 1.0);
  // Echoes and tails do not extend the track: 28 beats at 96 a minute last 17.5 seconds, or 771750
  // frames at a rate of 44100.
  const size_t frames = static_cast<size_t>(score.beats * secondsPerBeat * rate);
  std::vector<double> left(frames, 0.0), right(frames, 0.0);
  Noise noise;
  for (const Voice& voice : score.voices) {
    // Equal-power panning: the squares of l and r add up to the gain squared, so a centred voice
    // gets about 0.707 of its gain on each side. Pan must stay within -1 to 1 to keep the roots
    // real.
    const double l = voice.gain * std::sqrt((1 - voice.pan) / 2), r = voice.gain * std::sqrt((1 + voice.pan) / 2);
    for (const Note& note : voice.notes) {
      if (note.beat >= score.beats) continue;
      const double length = note.length * secondsPerBeat;
      const size_t first = static_cast<size_t>(note.beat * secondsPerBeat * rate);
      const size_t count = static_cast<size_t>((length + Tail(voice.instrument)) * rate);
      const double hz = Hertz(note.key);
      // The second condition cuts notes and tails that run over the end of the buffers.
      for (size_t i = 0; i < count && first + i < frames; ++i) {
        const double v = note.loudness * Sample(voice.instrument, hz, static_cast<double>(i) / rate, length, noise);
        left[first + i] += l * v;
        right[first + i] += r * v;
      }
    }
  }
  // The room: two echoes fed back a little, crossed between the sides.
  const size_t delays[2] = {static_cast<size_t>(kRoomDelays[0] * rate), static_cast<size_t>(kRoomDelays[1] * rate)};
  // Working forward in place makes the echoes feed back: a click on the right returns on the left
  // after 0.113 seconds at 0.28, then on the right after 0.25 seconds at about 0.078.
  for (size_t i = 0; i < frames; ++i) {
    if (i >= delays[0]) left[i] += kRoomFeedback * right[i - delays[0]];
    if (i >= delays[1]) right[i] += kRoomFeedback * left[i - delays[1]];
  }
  // Starting above zero avoids dividing by zero when the score is silent.
  double loudest = 1e-9;
  for (size_t i = 0; i < frames; ++i) loudest = std::max({loudest, std::fabs(left[i]), std::fabs(right[i])});
  // Fade in and out over a tenth of a second, so the track starts and ends in silence.
  const double fade = 0.1 * rate;
  std::vector<int16_t> samples(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    // The first and last frames get exactly 0. One peak serves both sides, which keeps the stereo
    // balance and holds the results within about 26214, inside the 16-bit range.
    const double edge = std::min({1.0, i / fade, (frames - 1 - i) / fade});
    samples[2 * i] = static_cast<int16_t>(std::lround(left[i] / loudest * kPeak * edge));
    samples[2 * i + 1] = static_cast<int16_t>(std::lround(right[i] / loudest * kPeak * edge));
  }
  return samples;
}

Score DemoTrack(int32_t index) {
  // The remainder of a negative number is negative in C++, so it is shifted and reduced again: -1
  // becomes 3, the fanfare, and 5 becomes 1.
  switch (((index % kDemoTracks) + kDemoTracks) % kDemoTracks) {
    case 0: return March();
    case 1: return SlowAir();
    case 2: return QuickStep();
    default: return Fanfare();
  }
}

}  // namespace tools::media
