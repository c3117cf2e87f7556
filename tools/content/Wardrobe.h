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
#include "tools/world/Figures.h"

namespace tools::content {

enum class Army { French, Austrian, Russian, Prussian, Civilian };

// The army of a program (a rider's horse and a gun's crew follow their
// own names); a name no table holds is French, the player's army.
Army ArmyOf(const std::string& program);
// The uniform of a program's figures; a gun crew's by the prefix of its
// model files ("far", "ar", "ra", "aa"), a civilian's by its file prefix.
Uniform UniformOf(const std::string& program, const std::string& filePrefix = "");
// Two dresses too alike to tell the sides apart at a glance: coats whose
// colours are nearer than kCoatsApart (tools::SwatchColour, as red, green
// and blue), and either no breastplate or breastplates as near.
inline constexpr int32_t kCoatsApart = 64;
bool DressesAlike(const Uniform& a, const Uniform& b);
// The uniform a program's figures wear in a battle of these squads: its
// own, unless a squad of the other side in the same arm (men on foot,
// riders) is dressed alike; then the program's second dress, where it has
// one. The player's side changes first, against the opponent's own dress;
// the opponent's then against what the player's side wears.
Uniform UniformIn(const std::string& program, const std::vector<SquadInfo>& squads);
// The uniform of an army's gunners: a battle dresses each set of the crew's
// figures in the army of the side whose guns use it.
Uniform CrewUniform(Army army);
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
