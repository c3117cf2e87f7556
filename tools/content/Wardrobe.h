// The dress of the demo's programs: which army each program of the
// libraries belongs to (the program names say it: French, Austrian,
// Russian, Prussian lines, jaegers, grenadiers, hussars, uhlans,
// cuirassiers, dragoons, Cossacks, militia, peasants), the uniform its
// figures wear, and the colours of the flags each army's squads carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/BattleKit.h"
#include "tools/world/BattleWriter.h"
#include "tools/world/FigureLook.h"
#include "tools/world/Figures.h"

namespace tools::content {

enum class Army { French, Austrian, Russian, Prussian, Civilian };

// The army of a program (a rider's horse and a gun's crew follow their
// own names); a name no table holds is French, the player's army.
Army ArmyOf(const std::string& program);
// The uniform of a program's figures; a gun crew's by the prefix of its
// model files ("far", "ar", "ra", "aa"), a civilian's by its file prefix.
Uniform UniformOf(const std::string& program, const std::string& filePrefix = "");
// What a squad of men or riders shows: its uniform and, for riders, the
// coat of their horses (kMixedHorses: the three coats by turns).
inline constexpr int32_t kMixedHorses = -1;
inline constexpr int32_t kHorseCoats = tools::kHorseCoatCount;
struct Outfit {
  Uniform uniform;
  int32_t horseCoat = kMixedHorses;  // 0 bay, 1 black, 2 grey: the horses' model sets
};
// The swatch of a horse coat (0 to kHorseCoats - 1).
int32_t HorseSwatch(int32_t coat);
// The figure a player sees of a squad of the arm in the outfit: a man
// standing, or a rider on his horse (each of the mixed coats a third).
tools::SeenPaint LookOf(const Outfit& outfit, Arm arm);
// Two figures of the two sides a player may take for each other: their
// whole looks less than kFiguresApart apart (tools::LooksApart, CIELAB
// units). In the demo's screenshots from the start camera a pair at 16 or
// less (1805_2's French hussars against the Austrian ones, each on horses
// of every coat) reads as one side, and pairs from 30 up (a blue coat on
// white against an Austrian white one; a rider on a grey horse against
// one on a bay) are told apart at a glance.
inline constexpr float kFiguresApart = 24.0f;
bool Mistakable(const Outfit& a, const Outfit& b, Arm arm);
// What a program's squads wear in a battle of these squads. The horses:
// every horse of the battle in the three coats by turns, unless a squad of
// riders of one side could then be taken for one of the other side (both in
// their own uniforms); then all the player's side's horses of one coat and
// all the opponent's of another, the two coats that leave the nearest pair
// of squads farthest apart. The uniform: the program's own, unless a squad
// of the other side in the same arm (men on foot, riders) could be taken
// for it; then its second dress (where it has one) if that one is farther
// from the nearest. The player's side changes first, against the
// opponent's own uniforms; the opponent's then against what the player's
// side wears.
Outfit OutfitIn(const std::string& program, const std::vector<SquadInfo>& squads);
// The uniform of OutfitIn.
Uniform UniformIn(const std::string& program, const std::vector<SquadInfo>& squads);
// The uniform of an army's gunners: a battle dresses each set of the crew's
// figures in the army of the side whose guns use it.
Uniform CrewUniform(Army army);
// The swatch a gun's carriage is painted in, by the folder of its models
// ("canongreen", "canonbrown"; any other blue).
int32_t GunCarriage(const std::string& modelFolder);
// The cloth of an army's flag, in up to three bands.
std::vector<int32_t> FlagBands(Army army);
// The army the player leads in a battle: that of the members of his first
// squad (French when he has none).
Army PlayerArmy(const std::vector<SquadInfo>& squads);
// The army in whose colours squad `number`'s flag is made: the player's for
// every squad of his side (0 to 14, allies too), the squad's own army for
// the opponent's, and for the opponent's guns and wagons the army of his
// first squad of men or riders (French when he has none).
Army FlagArmy(const std::vector<SquadInfo>& squads, int32_t number);
// The army's name in file names: "french", "prussian".
const char* ArmyWord(Army army);

}  // namespace tools::content
