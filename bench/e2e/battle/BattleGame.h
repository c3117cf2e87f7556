// A full battle played by the game itself for the frames-per-second
// benchmark: a private copy of the demo installation (its models and
// textures), map18's library (maps/1813_5.so) with a battle of its own
// written by the battle writer: the 40 squad controllers, 30 squads of 65
// line soldiers (the player's 15 against the opponent's 15), nine trees and
// the master trigger, 2,000 entities on the demo landscape; the game started
// as the game program starts (the whole shell), the mission by
// Game::StartMission, and the player's squads sent against the opponent's.
// A pass is one pass of the mission loop (clear, Game::RenderFrame, flip,
// Game::Tick, the keyboard's camera, the messages) on the real render
// component; the game's clock advances a fixed step a pass, so every run
// plays the same battle. Main thread only; one game a process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/RenderStatistics.h"

namespace battle {

inline constexpr int32_t kSquads = 40;        // controllers, ids 0 to 39
inline constexpr int32_t kPlayerSquads = 15;  // and as many of the opponent's
inline constexpr int32_t kSoldiersPerSquad = 65;
inline constexpr int32_t kEntities = 2000;
// Real time of a pass as the game's clock counts it: 30 frames a second.
inline constexpr uint64_t kPassNanos = 33'333'333;

class BattleGame {
 public:
  BattleGame();
  ~BattleGame();
  BattleGame(const BattleGame&) = delete;
  BattleGame& operator=(const BattleGame&) = delete;

  // Makes the game folder and the mission file and starts the game in it;
  // false with the reason in error (nothing is left running).
  bool Start(std::string& error);
  // Ends a battle still running and the game, and removes the folder.
  void Stop();

  // The render's mode for the next battle, the mouse resting in the middle
  // of the view; false when the mode is refused.
  bool SetResolution(int32_t width, int32_t height);
  // Starts the mission anew (the same battle from its first pass every time)
  // and sends the player's squads; false with the reason in error.
  bool BeginBattle(std::string& error);
  void EndBattle();

  // One pass of the mission loop.
  void Pass();
  // The battle played on for that many ticks of the longest real time a
  // tick counts, without frames: the way to the fighting.
  void Advance(int32_t ticks);
  // The peer: the game's frame of the same view with nothing on the ground
  // (no entity, shadow or particle drawn; the terrain and the interface over
  // it as in the battle) and its flip; nothing moves.
  void TerrainPass();
  // Shows the last flipped frame, which the render leaves to its rasterizer
  // until the next pass draws: the end of a run of passes.
  void ShowFlipped();

  // The time the passes spent in the flip so far.
  double PresentSeconds() const { return presentSeconds_; }
  // The processor time of the game's thread in the flip so far.
  double PresentCpuSeconds() const { return presentCpuSeconds_; }
  // What the render component has drawn so far.
  RenderStatistics Statistics() const;
  // Entities in the world now.
  int32_t Entities() const;

 private:
  struct Folder;
  std::unique_ptr<Folder> folder_;
  void* render_ = nullptr;  // the game's render.so, looked at again for its statistics
  RenderStatisticsFunction statistics_ = nullptr;
  RenderShowFlippedFunction showFlipped_ = nullptr;
  bool started_ = false;
  double presentSeconds_ = 0;
  double presentCpuSeconds_ = 0;
};

}  // namespace battle
