/*
 * Supplies what the cavalry tests run on: a mission listing the programs, a host with those
 * programs linked in, and a record of the messages passed between records. Two tables built at
 * compile time lead from a program's enumerator to its template code. The fixture's constructor
 * empties the recorders, connects the host, places the squad controllers and hooks the trace;
 * Mount and Thing add records after that, so controller ids stay equal to squad numbers. The
 * message list is one object for the whole process, so each fixture and each Mount starts it
 * afresh.
 */
#include "tests/maplib/cavalry/CavalryWorld.h"

#include <cstring>
#include <string_view>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"
#include "tests/support/LinkedLibrary.h"

namespace maplib {
namespace {

// Every horse and rider with their usual category and points, a foot
// program, then the helpers.
constexpr MissionRow kRows[] = {
    {"horse_6gusar", LossCategory::LightCavalry, 2},    {"horse_7gusar", LossCategory::LightCavalry, 2},
    {"horse_carabiner", LossCategory::HeavyCavalry, 3}, {"horse_eger", LossCategory::LightCavalry, 2},
    {"horse_ahgusar", LossCategory::LightCavalry, 2},   {"horse_sumgusar", LossCategory::LightCavalry, 2},
    {"horse_grodgusar", LossCategory::LightCavalry, 2}, {"horse_gusara", LossCategory::LightCavalry, 2},
    {"horse_kazak", LossCategory::LightCavalry, 2},     {"horse_kazak2", LossCategory::LightCavalry, 2},
    {"horse_ulanf", LossCategory::LightCavalry, 2},     {"horse_ulanp", LossCategory::LightCavalry, 2},
    {"horse_ulan2", LossCategory::LightCavalry, 2},     {"horse_ulan3", LossCategory::LightCavalry, 2},
    {"horse_ulanr", LossCategory::LightCavalry, 2},     {"horse_ulanaus", LossCategory::LightCavalry, 2},
    {"horse_ulanlit", LossCategory::LightCavalry, 2},   {"horse_dragun", LossCategory::HeavyCavalry, 3},
    {"horse_draguna", LossCategory::LightCavalry, 3},   {"horse_dorvacyr", LossCategory::HeavyCavalry, 3},
    {"horse_astracyr", LossCategory::HeavyCavalry, 3},  {"horse_saxcyr", LossCategory::HeavyCavalry, 3},
    {"horse_royalcyr", LossCategory::HeavyCavalry, 3},  {"horse_auscyr", LossCategory::HeavyCavalry, 3},
    {"f7gusar"},  {"carabiner"}, {"dorvacyr"}, {"sumgusar"},   {"ahgusar"}, {"astracyr"}, {"royalcyr"},
    {"saxcyr"},   {"dragun"},    {"kazak2"},   {"ulanf"},      {"ulanp"},   {"f6gusar"},  {"freger"},
    {"gusara"},   {"grod_gusar"}, {"auscyr"},  {"draguna"},    {"kazak"},   {"ulan2"},    {"ulan3"},
    {"ulanr"},    {"ulanaus"},   {"ulanlit"},
    {"trooperf", LossCategory::HeavyInfantry, 2},
    {"GroupSign", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &maplib_test::kStandInSign},
    {"Thing", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &maplib_test::kThing},
};

}  // namespace

// A const at namespace scope has internal linkage by default; extern gives this one a name that
// code in other source files can link to.
extern const MissionDescription kMission = {
    .buildDate = "Mon Jan 01 00:00:00 2001",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
};

}  // namespace maplib

namespace cavalry_test {
namespace {

// Expands to one address per index, so a program known at run time can reach code that exists as
// one template instance per program. The enumerators must run from 0 without gaps, since their
// values are the array positions.
template <size_t... I>
constexpr std::array<const HorseCode*, maplib::kHorseProgramCount> HorseCodes(std::index_sequence<I...>) {
  return {&maplib::Horse<static_cast<HorseProgram>(I)>::kCode...};
}
template <size_t... I>
constexpr std::array<const RiderCode*, maplib::kRiderProgramCount> RiderCodes(std::index_sequence<I...>) {
  return {&maplib::Rider<static_cast<RiderProgram>(I)>::kCode...};
}
constexpr auto kHorseCodes = HorseCodes(std::make_index_sequence<maplib::kHorseProgramCount>());
constexpr auto kRiderCodes = RiderCodes(std::make_index_sequence<maplib::kRiderProgramCount>());

// A null sender or receiver is recorded as kNoTarget. The float is read through b only for a
// Command with a non-zero b and is 0 otherwise, while withB reports a non-zero b in whatever slot.
// The value means something only where b does point to a float, as in a charge order.
void Trace(const Entity* from, const Entity* to, const maplib::Message& m, bool delivered) {
  float b = 0.0f;
  if (m.slot == HandlerSlot::Command && m.b != 0) std::memcpy(&b, reinterpret_cast<const void*>(m.b), sizeof b);
  SentMessages().push_back({from ? from->Id : kNoTarget, to ? to->Id : kNoTarget, m.slot, m.code, m.b != 0, b,
                            delivered});
}

}  // namespace

// Built on first use and kept until the process ends, so messages of an earlier test stay in it
// until somebody clears it.
std::vector<Sent>& SentMessages() {
  static std::vector<Sent> sent;
  return sent;
}

const MissionLibraryExports& LinkedLibrary() {
  static const MissionLibraryExports exports = fakehost::LinkedLibrary();
  return exports;
}

const HorseCode& CodeOf(HorseProgram program) { return *kHorseCodes[static_cast<size_t>(program)]; }
const RiderCode& CodeOf(RiderProgram program) { return *kRiderCodes[static_cast<size_t>(program)]; }

std::vector<HorseProgram> AllHorses() {
  std::vector<HorseProgram> all;
  for (size_t i = 0; i < maplib::kHorseProgramCount; ++i) all.push_back(static_cast<HorseProgram>(i));
  return all;
}

std::vector<RiderProgram> AllRiders() {
  std::vector<RiderProgram> all;
  for (size_t i = 0; i < maplib::kRiderProgramCount; ++i) all.push_back(static_cast<RiderProgram>(i));
  return all;
}

// The names do not always match: Freger rides Eger, F7gusar rides Gusar7. With no default in the
// switch, a compiler that warns about unhandled enumerators can point at a rider added without a
// horse; such a rider would get Gusar6 from the last line.
HorseProgram HorseFor(RiderProgram rider) {
  using H = HorseProgram;
  using R = RiderProgram;
  switch (rider) {
    case R::F7gusar: return H::Gusar7;
    case R::Carabiner: return H::Carabiner;
    case R::Dorvacyr: return H::Dorvacyr;
    case R::Sumgusar: return H::Sumgusar;
    case R::Ahgusar: return H::Ahgusar;
    case R::Astracyr: return H::Astracyr;
    case R::Royalcyr: return H::Royalcyr;
    case R::Saxcyr: return H::Saxcyr;
    case R::Dragun: return H::Dragun;
    case R::Kazak2: return H::Kazak2;
    case R::Ulanf: return H::Ulanf;
    case R::Ulanp: return H::Ulanp;
    case R::F6gusar: return H::Gusar6;
    case R::Freger: return H::Eger;
    case R::Gusara: return H::Gusara;
    case R::GrodGusar: return H::Grodgusar;
    case R::Auscyr: return H::Auscyr;
    case R::Draguna: return H::Draguna;
    case R::Kazak: return H::Kazak;
    case R::Ulan2: return H::Ulan2;
    case R::Ulan3: return H::Ulan3;
    case R::Ulanr: return H::Ulanr;
    case R::Ulanaus: return H::Ulanaus;
    case R::Ulanlit: return H::Ulanlit;
  }
  return H::Gusar6;
}

// The first three elements of the matrix are the forward axis; the position starts at m[12].
Vec3 FacingOf(const Entity& e) { return Vec3(e.Transform.m[0], e.Transform.m[1], e.Transform.m[2]); }

// The list must end in a null pointer or an empty string, or the loop runs past it. Names are
// compared by their text, and the first match wins.
int ModelIndex(const Entity& e, const char* const* list) {
  for (int i = 0; list[i] != nullptr && list[i][0] != '\0'; ++i) {
    if (std::string_view(list[i]) == e.ModelName) return i;
  }
  return -1;
}

// The models of the coats share one list, so the coat's base is taken off: with a base of 6, list
// index 9 is role 3.
int HorseModelOf(const Entity& horse) {
  const int i = ModelIndex(horse, maplib::horse::kModels);
  return i < 0 ? -1 : i - maplib::horse::CoatBase::Get(horse);
}

CavalryWorld::CavalryWorld() {
  SignCalls().clear();
  SentMessages().clear();
  host.Connect();
  // The controllers go in before anything else, so that squad g has its controller at id g. Sign()
  // and the squad numbers given to Mount rest on this.
  for (int32_t g = 0; g < kSquadCount; ++g) {
    Entity* sign = host.Place("GroupSign", [g](Entity& e) { e.UnitClass = g; });
    EXPECT_TRUE(sign != nullptr && sign->Id == static_cast<uint32_t>(g));
  }
  host.gameTime = 10.0f;
  // Hooked last, so placing the controllers leaves nothing in the trace.
  maplib::SetSendTrace(Trace);
}

// The hook outlives the fixture object, so it is taken off here; otherwise later sends would go on
// filling the list.
CavalryWorld::~CavalryWorld() { maplib::SetSendTrace(nullptr); }

// The horse is placed first because the rider's RelatedId needs its id, and the link back can be
// written only once the rider has an id too. The trace is emptied at the end, so a second Mount in
// a test also drops what was recorded since the first.
Mounted CavalryWorld::Mount(HorseProgram h, RiderProgram r, int32_t squad, Vec3 at, Vec3 facing) {
  auto setup = [&](Entity& e) {
    e.Group = static_cast<uint32_t>(squad);
    PlaceAt(e, at, facing);
  };
  Entity* horse = host.Place(NameOf(h), setup);
  EXPECT_NE(horse, nullptr) << NameOf(h);
  Entity* rider = host.Place(NameOf(r), setup, [&](Entity& e) {
    e.Attached = 1;
    e.RelatedId = horse->Id;
  });
  EXPECT_NE(rider, nullptr) << NameOf(r);
  maplib::horse::RiderId::Set(*horse, static_cast<int32_t>(rider->Id));
  SentMessages().clear();
  return {horse, rider};
}

Entity* CavalryWorld::Thing(int32_t kind, int32_t squad, Vec3 at) {
  Entity* e = host.Place("Thing", [&](Entity& r) {
    r.Group = static_cast<uint32_t>(squad);
    r.Kind = kind;
    r.Category = 4;
    PlaceAt(r, at, Vec3(1, 0, 0));
  });
  EXPECT_NE(e, nullptr);
  return e;
}

// The target is written before the order, so it is in place when the order is handled. A null
// target leaves the horse with kNoTarget.
void CavalryWorld::Engage(Entity* horse, const Entity* target) {
  horse->TargetId = target != nullptr ? target->Id : kNoTarget;
  horse->Command(horse, maplib::HorseOrder::Fight, 0, 0);
}

// Gives copies in the order of sending, undelivered messages included, which stay valid after the
// trace is cleared.
std::vector<Sent> CavalryWorld::SentTo(uint32_t id) const {
  std::vector<Sent> out;
  for (const Sent& s : SentMessages()) {
    if (s.to == id) out.push_back(s);
  }
  return out;
}

// Keeps the order of sending, so back() is the horse's latest order to its rider.
std::vector<int32_t> CavalryWorld::RiderCodes(const Mounted& m) const {
  std::vector<int32_t> codes;
  for (const Sent& s : SentTo(m.rider->Id)) {
    if (s.slot == HandlerSlot::Command && s.from == m.horse->Id) codes.push_back(s.code);
  }
  return codes;
}

}  // namespace cavalry_test
