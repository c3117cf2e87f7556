#include "tools/content/Wardrobe.h"

#include <algorithm>
#include <cctype>
#include <map>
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
      // The Italian guard's green; the blue of the army's grenadiers against
      // white coats under bearskins like their own.
      {"trooperi", Army::French, U(S::GreenCoat, S::WhiteCloth, S::RedCoat, S::WhiteCloth, S::Fur, H::Bearskin, W::Musket),
       U(S::BlueCoat, S::WhiteCloth, S::GreenCoat, S::WhiteCloth, S::Fur, H::Bearskin, W::Musket)},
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
      // The grenadiers' pike-grey greatcoats where the other side's coats are light too.
      {"troopera", Army::Austrian, U(S::AustrianWhite, S::AustrianWhite, S::RedCoat, S::WhiteCloth, S::Fur, H::Bearskin, W::Musket),
       U(S::PikeGrey, S::AustrianWhite, S::RedCoat, S::WhiteCloth, S::Fur, H::Bearskin, W::Musket)},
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
      // The Prussian line and Landwehr in grey greatcoats against dark blue coats.
      {"trooperaus", Army::Prussian, U(S::PrussianBlue, S::Grey, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Shako, W::Musket),
       U(S::Grey, S::Grey, S::RedCoat, S::WhiteCloth, S::BlackLeather, H::Shako, W::Musket)},
      {"egerpr", Army::Prussian, U(S::Moss, S::Grey, S::RedCoat, S::BlackLeather, S::BlackLeather, H::Shako, W::Musket)},
      {"landwer", Army::Prussian, U(S::PrussianBlue, S::Grey, S::RedCoat, S::BlackLeather, S::PrussianBlue, H::Cap, W::Musket),
       U(S::Grey, S::Grey, S::RedCoat, S::BlackLeather, S::PrussianBlue, H::Cap, W::Musket)},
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

bool Clothed(Arm arm) { return arm == Arm::Infantry || arm == Arm::Cavalry; }
bool Ours(Side side) { return side != Side::Opponent; }

// The first squad of the battle made of the program, if any.
const SquadInfo* SquadOf(const std::string& program, const std::vector<SquadInfo>& squads) {
  const auto at = std::find_if(squads.begin(), squads.end(), [&](const SquadInfo& s) { return s.program == program; });
  return at == squads.end() ? nullptr : &*at;
}

// A look's figures, each made once: a dress key of the arm, the uniform's
// colours and kit and the horses.
std::string LookKey(const Outfit& o, Arm arm) {
  const Uniform& u = o.uniform;
  std::string key = std::to_string(static_cast<int>(arm)) + ":";
  for (int32_t v : {u.coat, u.trousers, u.facing, u.belts, u.hat, static_cast<int32_t>(u.headgear),
                    static_cast<int32_t>(u.weapon), u.cuirass, o.horseCoat})
    key += std::to_string(v) + ",";
  return key;
}

// The distance between two outfits' looks in the arm, each pair worked once.
float Apart(const Outfit& a, const Outfit& b, Arm arm) {
  static std::map<std::pair<std::string, std::string>, float> worked;
  const auto key = std::make_pair(LookKey(a, arm), LookKey(b, arm));
  const auto at = worked.find(key);
  if (at != worked.end()) return at->second;
  return worked.emplace(key, tools::LooksApart(LookOf(a, arm), LookOf(b, arm))).first->second;
}

// The least distance from an outfit of the arm to what the other side's
// squads of the arm wear (kNoLook when there are none).
template <class Worn>
float Nearest(const SquadInfo& own, const Outfit& outfit, const std::vector<SquadInfo>& squads, Worn worn) {
  float nearest = tools::kNoLook;
  for (const SquadInfo& s : squads)
    if (Ours(s.side) != Ours(own.side) && s.arm == own.arm && Clothed(s.arm))
      nearest = std::min(nearest, Apart(outfit, worn(s), own.arm));
  return nearest;
}

// The coats of the two sides' horses in a battle: mixed on both sides while
// no squad of riders of one side could be taken for one of the other in
// their own uniforms; else one coat for all the player's side's horses and
// another for the opponent's, the pair that leaves the nearest two squads
// farthest apart.
struct SideCoats {
  int32_t ours = kMixedHorses, theirs = kMixedHorses;
};

float NearestRiders(const std::vector<SquadInfo>& squads, SideCoats coats) {
  float nearest = tools::kNoLook;
  for (const SquadInfo& a : squads)
    for (const SquadInfo& b : squads)
      if (a.arm == Arm::Cavalry && b.arm == Arm::Cavalry && Ours(a.side) && !Ours(b.side))
        nearest = std::min(nearest, Apart({UniformOf(a.program), coats.ours}, {UniformOf(b.program), coats.theirs},
                                          Arm::Cavalry));
  return nearest;
}

SideCoats CoatsOf(const std::vector<SquadInfo>& squads) {
  SideCoats best;
  float farthest = NearestRiders(squads, best);
  if (farthest >= kFiguresApart) return best;
  for (int32_t ours = 0; ours < kHorseCoats; ++ours)
    for (int32_t theirs = 0; theirs < kHorseCoats; ++theirs) {
      if (ours == theirs) continue;
      const float apart = NearestRiders(squads, {ours, theirs});
      if (apart > farthest) best = {ours, theirs}, farthest = apart;
    }
  return best;
}

int32_t CoatOfSide(const SquadInfo& own, const std::vector<SquadInfo>& squads) {
  if (own.arm != Arm::Cavalry) return kMixedHorses;
  const SideCoats coats = CoatsOf(squads);
  return Ours(own.side) ? coats.ours : coats.theirs;
}

// The outfit of a squad's program against the other side as `worn` tells
// what it wears, its horses in its side's coat: its own uniform when no
// squad of the other side in its arm can be taken for it; else its second
// dress when that one passes, or when neither does, the one farther from
// the nearest.
template <class Worn>
Outfit Chosen(const SquadInfo& own, const std::vector<SquadInfo>& squads, Worn worn) {
  const Dress* d = Find(own.program);
  const int32_t coat = CoatOfSide(own, squads);
  const Outfit mine{UniformOf(own.program), coat};
  if (d == nullptr || !Clothed(own.arm) || !d->second) return mine;
  const float apart = Nearest(own, mine, squads, worn);
  if (apart >= kFiguresApart) return mine;
  const Outfit second{*d->second, coat};
  return Nearest(own, second, squads, worn) > apart ? second : mine;
}

// What a program of the player's side wears: against the opponent's own
// uniforms, on their side's horses.
Outfit OursIn(const SquadInfo& own, const std::vector<SquadInfo>& squads) {
  return Chosen(own, squads, [&](const SquadInfo& s) { return Outfit{UniformOf(s.program), CoatOfSide(s, squads)}; });
}

}  // namespace

int32_t HorseSwatch(int32_t coat) {
  constexpr int32_t kSwatches[kHorseCoats] = {S::Horse, S::BlackHorse, S::GreyHorse};
  return coat >= 0 && coat < kHorseCoats ? kSwatches[coat] : S::Horse;
}

tools::SeenPaint LookOf(const Outfit& o, Arm arm) {
  static std::map<std::string, tools::SeenPaint> made;
  const std::string key = LookKey(o, arm);
  const auto at = made.find(key);
  if (at != made.end()) return at->second;
  tools::SeenPaint paint;
  if (arm == Arm::Cavalry) {
    paint = tools::SeenPaintOf(RiderFigure(o.uniform, RiderAction::Ride));
    for (int32_t coat = 0; coat < kHorseCoats; ++coat)
      if (o.horseCoat == kMixedHorses || o.horseCoat == coat)
        tools::AddPaint(paint, tools::SeenPaintOf(HorseFigure(HorseSwatch(coat), HorseAction::Stand)),
                        o.horseCoat == kMixedHorses ? 1.0f / kHorseCoats : 1.0f);
  } else {
    paint = tools::SeenPaintOf(FootFigure(o.uniform, FootAction::Stand));
  }
  return made.emplace(key, paint).first->second;
}

bool Mistakable(const Outfit& a, const Outfit& b, Arm arm) { return Apart(a, b, arm) < kFiguresApart; }

Outfit OutfitIn(const std::string& program, const std::vector<SquadInfo>& squads) {
  const SquadInfo* own = SquadOf(program, squads);
  if (own == nullptr || !Clothed(own->arm)) return {UniformOf(program), kMixedHorses};
  if (Ours(own->side)) return OursIn(*own, squads);
  // The opponent's program against what the player's side wears.
  return Chosen(*own, squads, [&](const SquadInfo& s) { return OursIn(s, squads); });
}

Uniform UniformIn(const std::string& program, const std::vector<SquadInfo>& squads) {
  return OutfitIn(program, squads).uniform;
}

int32_t GunCarriage(const std::string& modelFolder) {
  const std::string f = Lower(modelFolder);
  if (f.find("green") != std::string::npos) return S::GunGreen;
  if (f.find("brown") != std::string::npos) return S::Brown;
  return S::GunBlue;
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
