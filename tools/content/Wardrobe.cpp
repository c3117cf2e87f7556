#include "tools/content/Wardrobe.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "tools/world/ModelWriter.h"

namespace tools::content {
namespace {

using H = Headgear;
using W = Weapon;
using S = Swatch;

struct Dress {
  const char* program;
  Army army;
  Uniform uniform;
  // What the program wears in a battle where the other side's coats are
  // like its own (none: it keeps its own).
  std::optional<Uniform> second = std::nullopt;
};

Uniform U(int32_t coat, int32_t trousers, int32_t facing, int32_t belts, int32_t hat, Headgear headgear, Weapon weapon,
          int32_t cuirass = -1) {
  return Uniform{coat, trousers, facing, belts, hat, headgear, weapon, cuirass};
}

// Every program of the libraries that wears a uniform: coats of the
// army's colour, the arm told by headgear, facings and weapon.
const std::vector<Dress>& Dresses() {
  static const std::vector<Dress> dresses = {
      // The French and their allies.
      {"trooperf", Army::French, U(S::BlueCoat, S::WhiteCloth, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Shako, W::Musket)},
      {"grenader", Army::French, U(S::BlueCoat, S::WhiteCloth, S::RedCoat, S::WhiteCloth, S::Fur, H::Bearskin, W::Musket)},
      {"eger", Army::French, U(S::BlueCoat, S::BlueCoat, S::Yellow, S::WhiteCloth, S::BlackLeather, H::Shako, W::Musket)},
      {"troopervur", Army::French, U(S::CossackBlue, S::WhiteCloth, S::Yellow, S::WhiteCloth, S::BlackLeather, H::Helmet, W::Musket)},
      {"trooperp", Army::French, U(S::Brown, S::WhiteCloth, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Shako, W::Musket)},
      // The Italian guard's green; the Italian line's white against green coats.
      {"trooperi", Army::French, U(S::GreenCoat, S::WhiteCloth, S::RedCoat, S::WhiteCloth, S::Fur, H::Bearskin, W::Musket),
       U(S::WhiteCloth, S::WhiteCloth, S::GreenCoat, S::WhiteCloth, S::Fur, H::Bearskin, W::Musket)},
      {"f6gusar", Army::French, U(S::RedCoat, S::SkyBlue, S::SkyBlue, S::Yellow, S::BlackLeather, H::Shako, W::Sabre)},
      {"f7gusar", Army::French, U(S::GreenCoat, S::RedCoat, S::RedCoat, S::Yellow, S::Fur, H::Kolpak, W::Sabre)},
      // The horse's white cloaks against green and brown coats.
      {"freger", Army::French, U(S::Moss, S::Moss, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Shako, W::Sabre),
       U(S::WhiteCloth, S::Moss, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Shako, W::Sabre)},
      {"dorvacyr", Army::French, U(S::BlueCoat, S::WhiteCloth, S::RedCoat, S::WhiteCloth, S::Steel, H::Helmet, W::Sabre, S::Steel)},
      {"carabiner", Army::French, U(S::WhiteCloth, S::WhiteCloth, S::SkyBlue, S::WhiteCloth, S::Brass, H::Helmet, W::Sabre, S::Brass)},
      {"ulanf", Army::French, U(S::BlueCoat, S::BlueCoat, S::Crimson, S::WhiteCloth, S::Crimson, H::Czapka, W::Lance)},
      {"ulanp", Army::French, U(S::BlueCoat, S::BlueCoat, S::Crimson, S::WhiteCloth, S::Crimson, H::Czapka, W::Lance),
       U(S::WhiteCloth, S::BlueCoat, S::Crimson, S::WhiteCloth, S::Crimson, H::Czapka, W::Lance)},
      {"saxcyr", Army::French, U(S::Buff, S::WhiteCloth, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Helmet, W::Sabre, S::Iron)},
      {"adjutant", Army::French, U(S::BlueCoat, S::WhiteCloth, S::Brass, S::WhiteCloth, S::BlackLeather, H::Bicorne, W::Sword)},
      {"ardelon", Army::French, U(S::PrussianBlue, S::WhiteCloth, S::Brass, S::Brass, S::BlackLeather, H::Bicorne, W::Sword)},
      // The Austrians.
      {"troopera", Army::Austrian, U(S::AustrianWhite, S::AustrianWhite, S::RedCoat, S::WhiteCloth, S::Fur, H::Bearskin, W::Musket)},
      {"jagger", Army::Austrian, U(S::PikeGrey, S::PikeGrey, S::Moss, S::BlackLeather, S::BlackLeather, H::RoundHat, W::Musket)},
      {"gusara", Army::Austrian, U(S::SkyBlue, S::RedCoat, S::Yellow, S::Yellow, S::BlackLeather, H::Shako, W::Sabre)},
      {"auscyr", Army::Austrian, U(S::AustrianWhite, S::WhiteCloth, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Helmet, W::Sabre, S::Iron)},
      {"draguna", Army::Austrian, U(S::AustrianWhite, S::WhiteCloth, S::Moss, S::WhiteCloth, S::BlackLeather, H::Helmet, W::Sabre)},
      {"ulanaus", Army::Austrian, U(S::GreenCoat, S::RedCoat, S::RedCoat, S::WhiteCloth, S::Yellow, H::Czapka, W::Lance)},
      // The Russians.
      // The Russians in their grey greatcoats where the other side wears dark coats too.
      {"trooperus", Army::Russian, U(S::RussianGreen, S::WhiteCloth, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Shako, W::Musket),
       U(S::Grey, S::WhiteCloth, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Shako, W::Musket)},
      {"egerus", Army::Russian, U(S::RussianGreen, S::RussianGreen, S::Yellow, S::BlackLeather, S::BlackLeather, H::Shako, W::Musket),
       U(S::Grey, S::RussianGreen, S::Yellow, S::BlackLeather, S::BlackLeather, H::Shako, W::Musket)},
      {"trooperizm", Army::Russian, U(S::RussianGreen, S::WhiteCloth, S::Brass, S::WhiteCloth, S::BlackLeather, H::Shako, W::Musket)},
      {"trooperlit", Army::Russian, U(S::RussianGreen, S::WhiteCloth, S::Crimson, S::WhiteCloth, S::BlackLeather, H::Shako, W::Musket)},
      {"char_dragun", Army::Russian, U(S::RussianGreen, S::WhiteCloth, S::Orange, S::WhiteCloth, S::BlackLeather, H::Helmet, W::Musket)},
      {"stpeter_mob", Army::Russian, U(S::Grey, S::Grey, S::Brass, S::BlackLeather, S::Grey, H::Cap, W::Musket)},
      {"kazak", Army::Russian, U(S::CossackBlue, S::CossackBlue, S::RedCoat, S::BlackLeather, S::Fur, H::Kolpak, W::Lance)},
      {"kazak2", Army::Russian, U(S::CossackBlue, S::CossackBlue, S::Crimson, S::BlackLeather, S::Fur, H::Kolpak, W::Lance)},
      {"sumgusar", Army::Russian, U(S::Grey, S::RedCoat, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Shako, W::Sabre)},
      {"grod_gusar", Army::Russian, U(S::CossackBlue, S::CossackBlue, S::Yellow, S::WhiteCloth, S::BlackLeather, H::Shako, W::Sabre)},
      {"ahgusar", Army::Russian, U(S::Brown, S::Yellow, S::Yellow, S::Yellow, S::BlackLeather, H::Shako, W::Sabre)},
      {"astracyr", Army::Russian, U(S::WhiteCloth, S::WhiteCloth, S::Yellow, S::WhiteCloth, S::BlackLeather, H::Helmet, W::Sabre, S::Iron)},
      {"royalcyr", Army::Russian, U(S::WhiteCloth, S::WhiteCloth, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Helmet, W::Sabre, S::Iron)},
      {"dragun", Army::Russian, U(S::RussianGreen, S::WhiteCloth, S::Orange, S::WhiteCloth, S::BlackLeather, H::Helmet, W::Sabre),
       U(S::Grey, S::WhiteCloth, S::Orange, S::WhiteCloth, S::BlackLeather, H::Helmet, W::Sabre)},
      {"ulanlit", Army::Russian, U(S::CossackBlue, S::CossackBlue, S::RedCoat, S::WhiteCloth, S::RedCoat, H::Czapka, W::Lance),
       U(S::WhiteCloth, S::CossackBlue, S::RedCoat, S::WhiteCloth, S::RedCoat, H::Czapka, W::Lance)},
      {"ulanr", Army::Russian, U(S::CossackBlue, S::CossackBlue, S::RedCoat, S::WhiteCloth, S::RedCoat, H::Czapka, W::Lance)},
      {"ulan2", Army::Russian, U(S::CossackBlue, S::CossackBlue, S::Yellow, S::WhiteCloth, S::Yellow, H::Czapka, W::Lance)},
      {"ulan3", Army::Russian, U(S::CossackBlue, S::CossackBlue, S::WhiteCloth, S::WhiteCloth, S::WhiteCloth, H::Czapka, W::Lance)},
      // The Prussians.
      {"trooperaus", Army::Prussian, U(S::PrussianBlue, S::Grey, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Shako, W::Musket)},
      {"egerpr", Army::Prussian, U(S::Moss, S::Grey, S::RedCoat, S::BlackLeather, S::BlackLeather, H::Shako, W::Musket)},
      {"landwer", Army::Prussian, U(S::PrussianBlue, S::Grey, S::RedCoat, S::BlackLeather, S::PrussianBlue, H::Cap, W::Musket)},
      // The country folk.
      {"peasant", Army::Civilian, U(S::Buff, S::Brown, S::Buff, S::Brown, S::Brown, H::RoundHat, W::Pitchfork)},
      {"peasant2", Army::Civilian, U(S::Brown, S::Grey, S::Brown, S::Brown, S::Grey, H::Cap, W::Pitchfork)},
      {"peasant3", Army::Civilian, U(S::WhiteCloth, S::Brown, S::WhiteCloth, S::Brown, S::Brown, H::Bare, W::Pitchfork)},
  };
  return dresses;
}

// The horse programs name their riders: horse_6gusar carries f6gusar.
struct Alias {
  const char* name;
  const char* dress;
};
constexpr Alias kAliases[] = {
    {"horse_6gusar", "f6gusar"},   {"horse_7gusar", "f7gusar"},     {"horse_eger", "freger"},
    {"horse_grodgusar", "grod_gusar"}, {"horse_gusara", "gusara"},   {"horse_kazak", "kazak"},
    {"horse_kazak2", "kazak2"},   {"horse_sumgusar", "sumgusar"},   {"horse_ulan2", "ulan2"},
    {"horse_ulan3", "ulan3"},     {"horse_ulanaus", "ulanaus"},     {"horse_ulanf", "ulanf"},
    {"horse_ulanlit", "ulanlit"}, {"horse_ulanp", "ulanp"},         {"horse_ulanr", "ulanr"},
    {"horse_astracyr", "astracyr"}, {"horse_auscyr", "auscyr"},     {"horse_carabiner", "carabiner"},
    {"horse_dragun", "dragun"},   {"horse_dorvacyr", "dorvacyr"},   {"horse_royalcyr", "royalcyr"},
    {"horse_saxcyr", "saxcyr"},   {"horse_draguna", "draguna"},     {"horse_ahgusar", "ahgusar"},
};

const Dress* Find(const std::string& program) {
  std::string name = program;
  for (const Alias& a : kAliases)
    if (program == a.name) name = a.dress;
  const auto& all = Dresses();
  const auto at = std::find_if(all.begin(), all.end(), [&](const Dress& d) { return name == d.program; });
  return at == all.end() ? nullptr : &*at;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

Army ArmyOf(const std::string& program) {
  const Dress* d = Find(program);
  return d != nullptr ? d->army : Army::French;
}

Uniform CrewUniform(Army army) {
  switch (army) {
    case Army::Austrian: return U(S::Brown, S::PikeGrey, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Bicorne, W::Rammer);
    case Army::Russian:
      return U(S::RussianGreen, S::WhiteCloth, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Shako, W::Rammer);
    case Army::Prussian:
      return U(S::PrussianBlue, S::Grey, S::BlackLeather, S::WhiteCloth, S::BlackLeather, H::Shako, W::Rammer);
    case Army::French:
    case Army::Civilian: break;
  }
  return U(S::BlueCoat, S::BlueCoat, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Shako, W::Rammer);
}

Uniform UniformOf(const std::string& program, const std::string& filePrefix) {
  if (program == "canon_handler") {
    const std::string p = Lower(filePrefix);
    if (p == "ra") return CrewUniform(Army::Russian);
    if (p == "aa") return CrewUniform(Army::Austrian);
    if (p == "ar") return U(S::BlueCoat, S::BlueCoat, S::RedCoat, S::WhiteCloth, S::Fur, H::Kolpak, W::Rammer);
    return CrewUniform(Army::French);
  }
  const Dress* d = Find(program);
  return d != nullptr ? d->uniform : Uniform{};
}

namespace {

// Two swatches nearer than kCoatsApart.
bool Near(int32_t a, int32_t b) {
  const uint32_t x = SwatchColour(a), y = SwatchColour(b);
  int32_t sum = 0;
  for (int shift : {16, 8, 0}) {
    const int32_t d = static_cast<int32_t>((x >> shift) & 0xFF) - static_cast<int32_t>((y >> shift) & 0xFF);
    sum += d * d;
  }
  return sum < kCoatsApart * kCoatsApart;
}

bool Clothed(Arm arm) { return arm == Arm::Infantry || arm == Arm::Cavalry; }
bool Ours(Side side) { return side != Side::Opponent; }

// The first squad of the battle made of the program, if any.
const SquadInfo* SquadOf(const std::string& program, const std::vector<SquadInfo>& squads) {
  const auto at = std::find_if(squads.begin(), squads.end(), [&](const SquadInfo& s) { return s.program == program; });
  return at == squads.end() ? nullptr : &*at;
}

// Whether a squad of the other side than `own`, in its arm, is dressed like
// `dress`; `worn` tells what each of them wears.
template <class Worn>
bool MeetsItsLike(const SquadInfo& own, const Uniform& dress, const std::vector<SquadInfo>& squads, Worn worn) {
  return std::any_of(squads.begin(), squads.end(), [&](const SquadInfo& s) {
    return Ours(s.side) != Ours(own.side) && s.arm == own.arm && DressesAlike(dress, worn(s));
  });
}

// What a program of the player's side wears: its own, or its second dress
// where it meets its like in the opponent's own dress.
Uniform OursIn(const SquadInfo& own, const std::vector<SquadInfo>& squads) {
  const Uniform mine = UniformOf(own.program);
  const Dress* d = Find(own.program);
  const auto theirOwn = [](const SquadInfo& s) { return UniformOf(s.program); };
  return d != nullptr && d->second && MeetsItsLike(own, mine, squads, theirOwn) ? *d->second : mine;
}

}  // namespace

bool DressesAlike(const Uniform& a, const Uniform& b) {
  const bool plated = a.cuirass >= 0;
  return Near(a.coat, b.coat) && plated == (b.cuirass >= 0) && (!plated || Near(a.cuirass, b.cuirass));
}

Uniform UniformIn(const std::string& program, const std::vector<SquadInfo>& squads) {
  const SquadInfo* own = SquadOf(program, squads);
  if (own == nullptr || !Clothed(own->arm)) return UniformOf(program);
  if (Ours(own->side)) return OursIn(*own, squads);
  // The opponent's program changes against what the player's side wears.
  const Uniform mine = UniformOf(program);
  const Dress* d = Find(program);
  const auto oursWorn = [&](const SquadInfo& s) { return OursIn(s, squads); };
  return d != nullptr && d->second && MeetsItsLike(*own, mine, squads, oursWorn) ? *d->second : mine;
}

std::vector<int32_t> FlagBands(Army army) {
  switch (army) {
    case Army::French: return {S::BlueCoat, S::WhiteCloth, S::RedCoat};
    case Army::Austrian: return {S::Yellow, S::BlackLeather, S::Yellow};
    case Army::Russian: return {S::WhiteCloth, S::SkyBlue, S::WhiteCloth};
    case Army::Prussian: return {S::BlackLeather, S::WhiteCloth, S::BlackLeather};
    case Army::Civilian: return {S::RedCoat, S::Buff, S::RedCoat};
  }
  return {S::WhiteCloth};
}

Army PlayerArmy(const std::vector<SquadInfo>& squads) {
  for (const SquadInfo& s : squads)
    if (s.side == Side::Player) return ArmyOf(s.program);
  return Army::French;
}

Army FlagArmy(const std::vector<SquadInfo>& squads, int32_t number) {
  const auto clothed = [](const SquadInfo& s) { return s.arm != Arm::Artillery && s.arm != Arm::Wagons; };
  if (number < kFirstOpponentSquad) return PlayerArmy(squads);
  for (const SquadInfo& s : squads)
    if (s.number == number && clothed(s)) return ArmyOf(s.program);
  for (const SquadInfo& s : squads)
    if (s.number >= kFirstOpponentSquad && clothed(s)) return ArmyOf(s.program);
  return Army::French;
}

const char* ArmyWord(Army army) {
  switch (army) {
    case Army::French: return "french";
    case Army::Austrian: return "austrian";
    case Army::Russian: return "russian";
    case Army::Prussian: return "prussian";
    case Army::Civilian: return "civilian";
  }
  return "french";
}

}  // namespace tools::content
