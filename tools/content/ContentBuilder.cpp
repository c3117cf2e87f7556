/*
 * Builds the demo's game folder by writing generated files into it: settings, installation key,
 * key-bind scripts, synthesized sounds, the interface archive, music with its play lists, and
 * finally the common archive and the mission maps. BuildDemo runs the steps in sequence and stops
 * at the first that fails. Each step takes the target folder and an error string, and returns
 * false once something could not be written. Text files go through WriteText, while the effects
 * are computed sample by sample from a tone and a fixed-seed noise generator. The one piece of
 * global state touched is the platform's game folder, which is redirected for the installation key
 * and then put back.
 */
#include "tools/content/ContentBuilder.h"
#include "tools/content/Missions.h"
#include "tools/content/UnitPanel.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "tools/archive/ZipWriter.h"
#include "tools/interface/GameViewContent.h"
#include "tools/interface/FrameContent.h"
#include "tools/interface/InterfaceContent.h"
#include "tools/interface/OptionsContent.h"
#include "tools/interface/SelectionContent.h"
#include "tools/media/MediaWriter.h"
#include "tools/media/Synth.h"
#include "tools/sound/WavWriter.h"

namespace tools::content {
namespace {

namespace fs = std::filesystem;

constexpr char kInstallationKey[] = "SOFTWARE\\Hollowmere\\Kavendar - Ardelon\\1.00.000\\Paths";
constexpr double kPi = 3.14159265358979323846;

bool WriteText(const std::string& folder, const std::string& name, const std::string& text, std::string& error) {
  // The name may carry a subfolder, as "scripts/playlist.txt" does, so the parent of the joined
  // path is created rather than just the folder.
  const fs::path path = fs::path(folder) / name;
  std::error_code ec;
  // The error code overload keeps this from throwing on a file system error. The code itself is
  // not read: a folder that could not be made shows up as the failed write below.
  fs::create_directories(path.parent_path(), ec);
  if (!platform::WriteFileAtomically(path.string(), text)) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

// Our own generator, so the demo's noise is the same on every build.
class Noise {
 public:
  int16_t Next() {
    // Unsigned arithmetic wraps by definition, so the sequence is the same on every platform.
    state_ = state_ * 1103515245u + 12345u;
    // Takes the upper 16 bits, since the low bits of such a generator repeat after very short
    // periods. Subtracting 32768 moves 0..65535 to -32768..32767, exactly the range of int16_t.
    return static_cast<int16_t>(static_cast<int32_t>(state_ >> 16) - 32768);
  }

 private:
  // Each Effect call makes its own Noise, so every sound starts from this seed and changing one
  // sound leaves the others' samples alone.
  uint32_t state_ = 20050;
};

// A sound effect: a decaying tone with some noise, seconds long.
std::vector<int16_t> Effect(double seconds, double hertz, double noise, double decay) {
  const size_t count = static_cast<size_t>(seconds * tools::sound::kGameSoundRate);
  std::vector<int16_t> samples(count);
  Noise n;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / tools::sound::kGameSoundRate;
    // Falls from 1 at the start by the decay rate per second: shot.wav with decay 6 over 0.6 s
    // ends at exp(-3.6), about 3% of its opening level, while march.wav with 0.5 over 2 s still
    // ends at about 37%.
    const double envelope = std::exp(-decay * t);
    // The two weights add up to 1 and both sources stay within -1 to 1, so for a noise share
    // between 0 and 1 the mix does too. The peak of 20000 below therefore fits a 16-bit sample.
    const double v = (1.0 - noise) * std::sin(2 * kPi * hertz * t) + noise * (n.Next() / 32768.0);
    samples[i] = static_cast<int16_t>(std::lround(v * envelope * 20000.0));
  }
  return samples;
}

}  // namespace

bool WriteSystemConfig(const std::string& folder, std::string& error) {
  const char* text =
      "; Ostrel configuration\r\n"
      "[System32]\r\n"
      "defpak=data\\common.pak\r\n"
      "setup flag=1\r\n"
      "load_dll=render.so\r\n"
      "\r\n"
      "[SOUND]\r\n"
      "driver=default\r\n"
      "sound_volume=100\r\n"
      "sound_panning=0\r\n"
      "sound=1\r\n"
      "\r\n"
      "[GAME]\r\n"
      "shadows=1\r\n"
      "particles=1\r\n"
      "gamespeed=50\r\n"
      "detail=100\r\n"
      "kbdspeed=50\r\n"
      "msensitivity=1\r\n"
      "effectsvolume=100\r\n"
      "noisevolume=100\r\n"
      "cdvolume=8744\r\n";
  return WriteText(folder, "system.cfg", text, error);
}

bool WriteInstallationKey(const std::string& folder, std::string& error) {
  // The store writes where the game folder is; point it at the demo for the write.
  const std::string previous = platform::GameFolder();
  // From here to the restoring call there must be no early return, or the rest of the program
  // would go on with the demo as its game folder. Failures are therefore gathered in ok.
  platform::SetGameFolder(folder);
  platform::RegHandle key = nullptr;
  bool ok = platform::RegCreateKey(platform::RegRootHandle(platform::RegRoot::LocalMachine), kInstallationKey,
                                   &key) == platform::kRegSuccess;
  struct Value {
    const char* name;
    const char* text;
  } values[] = {{"Graphics source", "graphics"}, {"Video Source", "video"}, {"Install Dir", "."}};
  for (const Value& v : values) {
    // The added zero becomes part of the string's size, so the stored length counts the
    // terminator, as registry strings expect: "video" is written as 6 bytes, "." as 2.
    const std::string bytes = std::string(v.text) + '\0';
    // Testing ok first means that nothing is set through a key that failed to open, nor after a
    // value that failed.
    ok = ok && platform::RegSetValue(key, v.name, platform::kRegSz, reinterpret_cast<const uint8_t*>(bytes.data()),
                                     static_cast<uint32_t>(bytes.size())) == platform::kRegSuccess;
  }
  if (key) platform::RegCloseKey(key);
  platform::SetGameFolder(previous);
  if (!ok) error = "cannot write the installation key into " + folder;
  return ok;
}

// The keys of a battle are binds, which fire only while console mode is off
// (Escape the in-game menu, Tab the map panel). The console opens with the
// tilde key while console mode is on, so the tilde key's bind switches it on
// (console.cfg) and its next press opens the console; "tc" typed there and
// the tilde key close it, and that press's bind (keys.cfg) leaves console
// mode off, so the battle keys work again.
bool WriteConsoleScripts(const std::string& folder, std::string& error) {
  const char* defaults =
      "; default.cfg: the game's own settings, run first at every start\r\n"
      "echo default.cfg\r\n"
      "alias console_mode tc\r\n"
      "bind escape Exit 1\r\n"
      "bind tab Exit 10\r\n"
      "bind ` exec console.cfg\r\n"
      "bind tilde exec console.cfg\r\n"
      "bind f12 ScreenShot\r\n"
      "bind p Pause\r\n"
      "bind e ShowEnemy\r\n"
      "bind s StopArmy\r\n"
      "alias pause_game Pause\r\n";
  const char* user =
      "; user.cfg: the player's own settings, run after default.cfg\r\n"
      "echo user.cfg\r\n";
  // console_mode is the alias that default.cfg defines for tc, so this script works only after
  // default.cfg has run. Rebinding both names of the tilde key to keys.cfg makes the two scripts
  // take turns.
  const char* console =
      "; console.cfg: run by the tilde key while console mode is off. It switches\r\n"
      "; console mode on, so that the next press of the tilde key opens the console\r\n"
      "; (the battle keys rest meanwhile); tc and the tilde key close it again.\r\n"
      "console_mode\r\n"
      "bind ` exec keys.cfg\r\n"
      "bind tilde exec keys.cfg\r\n";
  const char* keys =
      "; keys.cfg: run by the tilde key that closed the console. Console mode is off\r\n"
      "; and the battle keys work; the tilde key prepares the console again.\r\n"
      "bind ` exec console.cfg\r\n"
      "bind tilde exec console.cfg\r\n";
  // A failure stops the chain with its message in error; scripts already written stay in place.
  return WriteText(folder, "default.cfg", defaults, error) && WriteText(folder, "user.cfg", user, error) &&
         WriteText(folder, "console.cfg", console, error) && WriteText(folder, "keys.cfg", keys, error);
}

bool WriteSounds(const std::string& folder, std::string& error) {
  struct Sound {
    const char* name;
    double seconds, hertz, noise, decay;
  } sounds[] = {
      {"sound/shot.wav", 0.6, 110.0, 0.8, 6.0},     {"sound/canon.wav", 1.5, 55.0, 0.7, 2.5},
      {"sound/enemys.wav", 1.0, 440.0, 0.1, 1.5},   {"sound/click.wav", 0.08, 1200.0, 0.2, 40.0},
      {"sound/march.wav", 2.0, 80.0, 0.5, 0.5},     {"sound/wind.wav", 3.0, 200.0, 0.95, 0.2},
      {"sound/but01.wav", 0.12, 660.0, 0.3, 30.0},  {"sound/but02.wav", 0.05, 1500.0, 0.1, 60.0},
  };
  for (const Sound& s : sounds) {
    const fs::path path = fs::path(folder) / s.name;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!tools::sound::WriteWav(path.string(), Effect(s.seconds, s.hertz, s.noise, s.decay))) {
      error = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

bool WriteGraphicsArchive(const std::string& folder, std::string& error) {
  // The panel missions and the menu labels are checked before the archive is begun, so a failure
  // in either leaves any existing interface.pak untouched.
  const auto panels = PanelMissions(folder, error);
  if (!panels) return false;
  if (const std::string label = tools::interface::MenuLabelTooLong(); !label.empty()) {
    error = "the menu label \"" + label + "\" does not fit its button at any size";
    return false;
  }
  ZipWriter zip;
  tools::interface::AddInterfaceContent(zip);
  tools::interface::AddGameViewContent(zip);
  tools::interface::AddSelectionContent(zip);
  tools::interface::AddFrameContent(zip, *panels);
  tools::interface::AddStatsAndCreditsContent(zip);
  zip.AddFile("scripts/readme.txt", "name\tvalue\r\ncontent\tdemo\r\n");
  const fs::path path = fs::path(folder) / "graphics" / "interface.pak";
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  return zip.Write(path.string(), &error);
}

// The music CD: track 1 is the disc's data track (no file), tracks 2 to 5
// the synthesizer's pieces; and the play lists of the menus and the end of
// the campaign.
bool WriteMusic(const std::string& folder, std::string& error) {
  // Used both for rendering and for the written file; if the two differed, the pieces would play
  // at the wrong speed and pitch.
  constexpr uint32_t kRate = 44100;
  for (int track = 0; track < tools::media::kDemoTracks; ++track) {
    const std::vector<int16_t> samples = tools::media::Render(tools::media::DemoTrack(track), kRate);
    // Index 0 becomes track02.ogg, index 3 track05.ogg. The fixed "0" gives two digits only up to
    // index 7, which is track 9.
    const fs::path path = fs::path(folder) / ("music/track0" + std::to_string(track + 2) + ".ogg");
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!tools::media::WriteMusicTrack(path.string(), samples, 2, kRate, &error)) return false;
  }
  // The numbers are disc tracks, not loop indices, so they start at 2 and must name tracks written
  // above.
  return WriteText(folder, "scripts/playlist.txt",
                   "name\ttrack\ttrack\ttrack\r\n"
                   "MainMenu\t2\t3\r\n"
                   "briefing\t4\r\n"
                   "final_credits\t5\t2\r\n",
                   error);
}

bool BuildDemo(const std::string& folder, std::string& error) {
  std::error_code ec;
  // A failure here is not reported at once; the first step's write meets it and sets the error.
  fs::create_directories(folder, ec);
  return WriteSystemConfig(folder, error) && WriteInstallationKey(folder, error) &&
         WriteConsoleScripts(folder, error) && WriteSounds(folder, error) && WriteGraphicsArchive(folder, error) &&
         WriteMusic(folder, error) && WriteCommonArchive(folder, error) &&
         WriteMissionMaps(folder, error);
}

}  // namespace tools::content
