// A game driven frame by frame from its start (frame_driver.h): the game or
// missionview started with the driver's variable, held at the end of its
// first frame, given the screen's focus (a driven game takes it from the
// test alone) and its start-up films skipped as a player skips them, with
// Escape once the first begins; then played with the hand (player_hand.h)
// through MenuDriver.
// Release hands the game back to the window system (the driver goes, the
// game runs on by itself and takes the X server's input again), so that
// FinishGame ends it as it ends any game.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/shell/frame_driver.h"
#include "tests/e2e/shell/game_run.h"
#include "tests/e2e/shell/menu_driver.h"
#include "tests/e2e/shell/player_hand.h"
#include "tests/support/XWindows.h"

namespace e2e {

class DrivenGame {
 public:
  // Frames looked at, one by one, for the start-up films and the main menu.
  static constexpr uint64_t kStartFrames = 2000;

  // The program of the folder ("ostrel" or "missionview") with its arguments.
  explicit DrivenGame(const GameFolder& folder, const std::string& program = "ostrel",
                      const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {})
      : folder_(folder) {
    std::vector<std::string> all = env;
    all.push_back(frames_.Variable());
    process_ = StartProgram(folder, program, args, all, Films::kPlayed);
  }

  // Connected, held at its first frame and the films skipped, the frame
  // after them held: false, with the reason in Error(), when any of it
  // failed.
  bool Start() {
    if (!frames_.Accept()) return false;
    const unsigned long window = test_support::FindXWindow("Ostrel");
    if (window == 0) return Fail("no window of the game");
    hand_ = std::make_shared<DrivenHand>(frames_, window);
    menus_.emplace(hand_);
    if (!hand_->Focus()) return false;
    // Between the shell's second graphics line and the first film's own
    // loop the game reads no input: a key given on the frame after the
    // line's waits for the film, and ends it and the others.
    if (!FramesUntil([&] { return Count(kGraphicsLine) >= 2; })) return Fail("no start-up films");
    return hand_->Key("Escape");
  }

  FrameDriver& Frames() { return frames_; }
  DrivenHand& Hand() { return *hand_; }
  const MenuDriver& Menus() const { return *menus_; }
  GameProcess& Process() { return process_; }
  unsigned long Window() const { return hand_ ? hand_->Window() : 0; }
  std::string Error() const { return error_.empty() ? frames_.Error() : error_; }

  // The game goes on by itself, with the window system's input.
  void Release() { frames_.Close(); }

 private:
  size_t Count(const std::string& line) const {
    const std::string log = folder_.Read("console.log");
    size_t n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  }
  template <typename Done>
  bool FramesUntil(Done done) {
    for (uint64_t n = 0; n < kStartFrames; ++n) {
      if (done()) return true;
      if (!frames_.Run(1)) return false;
    }
    return done();
  }
  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }

  const GameFolder& folder_;
  FrameDriver frames_{folder_.path()};
  GameProcess process_;
  std::shared_ptr<DrivenHand> hand_;
  std::optional<MenuDriver> menus_;
  std::string error_;
};

}  // namespace e2e
