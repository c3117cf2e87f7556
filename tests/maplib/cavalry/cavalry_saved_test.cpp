// A mounted soldier's records made and kept: Born of a horse and of a rider
// at run time (the refused rider record given back), the horse a rider
// accepts, the handler tables (the saved format), every handler loaded back
// in its slot, a pair loaded in both file orders, and a fight between
// cavalry and infantry saved and loaded at random moments, fought to the end.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "maplib/EntityKit.h"
#include "maplib/Infantry.h"
#include "platform/random.h"
#include "tests/maplib/cavalry/CavalryWorld.h"

namespace cavalry_test {
namespace {

using namespace maplib::horse;
using H = HorseProgram;
using R = RiderProgram;
using maplib::HorseModel;

// Gives handlers of different signatures one pointer type, so that they can be compared with table
// entries and kept in one set. The result is only compared; to call such a pointer it must first
// be cast back to its real type, as the second-think test does.
template <class F>
AnyHandler As(F f) {
  return reinterpret_cast<AnyHandler>(f);
}

class Born : public CavalryWorld {};

TEST_F(Born, AHorseMadeAtRunTimeGivesBackTheRefusedRiderRecordAndHasNoRider) {
  for (H program : AllHorses()) {
    const maplib::HorseProfile& p = ProfileOf(program);
    const HorseCode& code = CodeOf(program);
    // The horses made in earlier turns of the loop are still in the host, so blocks and frees are
    // measured as differences from here.
    const size_t blocks = host.LiveBlocks();
    const size_t freed = host.libraryFrees.size();
    // Attached 1 and RelatedId 7 are stale values put in on purpose: the checks below want 0 in
    // both, which shows that the horse's start clears them rather than finding them clear.
    Entity* e = host.Create(NameOf(program), [](Entity& r) {
      r.Group = 4;
      PlaceAt(r, {12, 34, 0}, {0, 1, 0});
      r.Attached = 1;
      r.RelatedId = 7;
    });
    ASSERT_NE(e, nullptr) << NameOf(program);
    // One more free and one more live block together mean that two records were taken and one
    // given back. Either check alone would also pass if the rider record had not been asked for at
    // all, or had leaked.
    EXPECT_EQ(host.libraryFrees.size(), freed + 1) << "the refused record";
    EXPECT_EQ(host.LiveBlocks(), blocks + 1) << "only the horse's own record is left";
    EXPECT_STREQ(e->ProgramName, p.name);
    EXPECT_EQ(RiderId::Get(*e), 0);
    EXPECT_EQ(Rider::Get(*e), kNoEntity);
    EXPECT_EQ(SquadSign::Get(*e), kNoEntity);
    // The unary plus makes a plain value of the field before gtest takes it by reference, and
    // promotes small integers so that a failure prints them as numbers.
    EXPECT_EQ(+e->Kind, EntityKind::Unit);
    EXPECT_EQ(+e->UnitClass, p.unitClass);
    EXPECT_EQ(+e->HitPoints, p.hitPoints);
    EXPECT_EQ(Armour::Get(*e), p.armour);
    EXPECT_EQ(+e->Attached, 0);
    EXPECT_EQ(+e->RelatedId, 0u);
    EXPECT_EQ(+e->ControlState, 8);
    EXPECT_EQ(+e->Category, 4);
    EXPECT_EQ(+e->Morale, 1.0f);
    EXPECT_EQ(+e->ViewFront, 310.0f);
    EXPECT_EQ(+e->ViewSide, 50.0f);
    EXPECT_EQ(+e->ViewRear, 50.0f);
    EXPECT_EQ(+e->TargetId, kNoTarget);
    EXPECT_EQ(+e->EventFrame, -1);
    EXPECT_EQ(TurnProgress::Get(*e), 1.0f);
    EXPECT_EQ(GallopFlag::Get(*e), 0);
    EXPECT_EQ(Vec3(e->Points[Point::DestinationFacing]).y, 12.0f);
    EXPECT_EQ(HorseModelOf(*e), HorseModel::Stand);
    EXPECT_NEAR(+e->NextThink, Now() + 0.01f, 1e-6f);
    EXPECT_EQ(e->Think, code.handlers.idleThink);
    EXPECT_EQ(e->Born, nullptr);
    EXPECT_EQ(e->Load, nullptr);
    EXPECT_EQ(e->Show, code.handlers.show);
    EXPECT_EQ(e->Command, code.handlers.command);
    EXPECT_EQ(e->Save, code.handlers.save);
  }
  // The three coats, about evenly.
  std::map<int, int> coats;
  for (int i = 0; i < 300; ++i) ++coats[CoatBase::Get(*host.Create("horse_ulanr"))];
  // The size has to be checked before the next loop, because coats[base] would insert a missing
  // coat with count 0 and so change the size.
  EXPECT_EQ(coats.size(), 3u);
  // With 300 horses and three coats each is expected 100 times, and 75 to 125 passes. The keys are
  // 0, 11 and 22, so a coat is held as a base number and not as 0, 1, 2.
  for (int base : {0, 11, 22}) EXPECT_NEAR(coats[base], 100, 25) << base;
}

TEST_F(Born, AHorseMadeAtRunTimeSendsNothingToAnyRider) {
  Entity* e = host.Create("horse_kazak2", [](Entity& r) { r.Group = 4; });
  ASSERT_NE(e, nullptr);
  host.Tick(0.001f);
  const uint32_t id = e->Id;
  // Three units of game time at rest, then one under a gallop order further down, so that both
  // states have time to try a message to the rider.
  for (int i = 0; i < 3000; ++i) host.Tick(0.001f);
  Vec3 to(200, 0, 0);
  // The destination travels as an address inside an integer argument, so the vector must stay
  // alive for the length of the call.
  host.ById(id)->Command(host.ById(id), maplib::HorseOrder::Gallop, 0, reinterpret_cast<intptr_t>(&to));
  for (int i = 0; i < 1000; ++i) host.Tick(0.001f);
  // Counts the attempts, because the loop's check would pass without having tested anything if the
  // horse had sent no message.
  int asked = 0;
  for (const Sent& s : SentMessages()) {
    if (s.from != id) continue;
    EXPECT_FALSE(s.delivered) << "code " << s.code << " to " << s.to;
    ++asked;
  }
  EXPECT_GT(asked, 0) << "the horse did try its rider";
}

TEST_F(Born, ARiderMadeAtRunTime) {
  for (R program : AllRiders()) {
    const maplib::RiderProfile& p = ProfileOf(program);
    const RiderCode& code = CodeOf(program);
    Entity* e = host.Create(NameOf(program), [](Entity& r) {
      // 77 tells a kept class from a set one: a profile with kClassKept must leave 77 standing,
      // any other must overwrite it with its own class.
      r.UnitClass = 77;
      r.Attached = 1;
      r.RelatedId = 7;
      r.Think = reinterpret_cast<EntityHandler>(uintptr_t{0xA5A5A5A5});  // whatever the block held
      maplib::rider::Horse::Set(r, 55);
    });
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->ProgramName, p.name);
    EXPECT_STREQ(e->ModelName, p.models[0]);
    EXPECT_EQ(+e->UnitClass, p.unitClass == maplib::kClassKept ? 77 : p.unitClass) << p.name;
    EXPECT_EQ(+e->HitPoints, p.hitPoints);
    EXPECT_EQ(+e->Kind, EntityKind::Unit);
    EXPECT_EQ(+e->Category, 4);
    EXPECT_EQ(+e->ViewFront, 120.0f);
    EXPECT_EQ(+e->Attached, 0);
    EXPECT_EQ(+e->RelatedId, 0u);
    EXPECT_EQ(maplib::rider::Horse::Get(*e), kNoEntity);
    EXPECT_EQ(maplib::rider::Galloping::Get(*e), 0);
    EXPECT_EQ(e->Think, nullptr);
    EXPECT_EQ(e->AnimationOver, nullptr);
    EXPECT_EQ(e->Born, nullptr);
    EXPECT_EQ(e->Load, nullptr);
    EXPECT_EQ(e->Hurt, code.handlers.hurt);
    EXPECT_EQ(e->Die, code.handlers.die);
    EXPECT_EQ(e->Command, code.handlers.command);
    EXPECT_EQ(e->Save, code.handlers.save);
  }
}

TEST_F(Born, ARiderTakesAsItsHorseOnlyAnUnattachedHorse) {
  struct Case {
    int32_t kind, unitClass, attached;
    bool accepted;
  };
  // The first five rows are accepted and differ only in class. Each refused row then departs from
  // them in one respect: a class of 7 or 30, being attached itself, or being a GroupSign instead
  // of a Unit.
  for (const Case& c : {Case{EntityKind::Unit, 3, 0, true}, Case{EntityKind::Unit, 1, 0, true},
                        Case{EntityKind::Unit, 2, 0, true}, Case{EntityKind::Unit, 4, 0, true},
                        Case{EntityKind::Unit, 9, 0, true}, Case{EntityKind::Unit, 7, 0, false},
                        Case{EntityKind::Unit, 30, 0, false}, Case{EntityKind::Unit, 3, 1, false},
                        Case{EntityKind::GroupSign, 3, 0, false}}) {
    Entity* carrier = Thing(c.kind, 2, {0, 0, 0});
    carrier->UnitClass = c.unitClass;
    carrier->Attached = c.attached;
    // An empty handler, so that an order from the rider to this made-up carrier has something to
    // call.
    carrier->Command = [](Entity*, int32_t, intptr_t, intptr_t) {};
    // 1234 is a marker. A rider that accepts the carrier as its horse clears the id to 0 when it
    // is hurt below; one that refuses it must leave 1234 untouched.
    maplib::horse::RiderId::Set(*carrier, 1234);
    Entity* rider = host.Place("ahgusar");
    rider->Attached = 1;
    rider->RelatedId = carrier->Id;
    EXPECT_EQ(maplib::rider::HorseOf(*rider) != nullptr, c.accepted)
        << "kind " << c.kind << " class " << c.unitClass << " attached " << c.attached;
    host.Hurt(rider->Id, 4321, 100);
    EXPECT_EQ(maplib::horse::RiderId::Get(*carrier), c.accepted ? 0 : 1234);
  }
  // A squad controller has id 0, the carrier id of a rider born at run time.
  Entity* rider = host.Create("ahgusar");
  EXPECT_EQ(+rider->RelatedId, 0u);
  EXPECT_EQ(maplib::rider::HorseOf(*rider), nullptr);
}

TEST_F(Born, AHorseTakesAsItsRiderOnlyAUnitItCarries) {
  // A damaged file's rider id naming a squad controller, a foot soldier, or
  // the rider of another horse: the horse gives none of them orders.
  Mounted m = Mount(R::Ulanr, 2, {0, 0, 0});
  Mounted other = Mount(R::Ulanr, 2, {0, 100, 0});
  Entity* soldier = Thing(EntityKind::Unit, 2, {0, 200, 0});
  for (const uint32_t wrong : {uint32_t{2}, +soldier->Id, +other.rider->Id}) {
    RiderId::Set(*m.horse, static_cast<int32_t>(wrong));
    // The reference is emptied along with the change of id; otherwise the horse could go on using
    // the rider it had already found and the wrong id would not be tried.
    Rider::Set(*m.horse, kNoEntity);
    // Drops the messages of earlier turns, so that the check below sees only those caused by this
    // Stop order.
    SentMessages().clear();
    m.horse->Command(m.horse, maplib::HorseOrder::Stop, 0, 0);
    for (const Sent& s : SentMessages()) EXPECT_FALSE(s.delivered) << "to " << s.to;
    EXPECT_EQ(Rider::Get(*m.horse), kNoEntity);
  }
  EXPECT_TRUE(SignCalls().empty());
  // The counter-check: with the right id back, the same Stop order does fill the reference. The
  // refusals above therefore come from the wrong ids and not from an order that looks for no
  // rider.
  RiderId::Set(*m.horse, static_cast<int32_t>(m.rider->Id));
  m.horse->Command(m.horse, maplib::HorseOrder::Stop, 0, 0);
  EXPECT_EQ(Rider::Get(*m.horse), EntityRefOf(m.rider->Id));
}

TEST_F(Born, TheHandlerTablesAreTheSavedFormat) {
  const HorseCode& h = CodeOf(H::Kazak2);
  // Indexed by slot: the number of handlers a horse's table offers there, 0 for a slot with no
  // entries. Since the table is the saved format, a handler is known by its slot and its place in
  // the row, so adding, removing or reordering entries changes what a saved record means.
  const int32_t horseSizes[kEntityHandlerCount] = {1, 1, 0, 0, 0, 0, 1, 5, 0, 1, 5, 1, 1, 1, 1};
  for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
    EXPECT_EQ(maplib::HandlerRowSize(*h.table, slot), horseSizes[slot]) << slot;
  }
  using maplib::HandlerRowEntry;
  const EntityHandler thinks[] = {h.handlers.removeThink, h.handlers.idleThink, h.handlers.combatThink,
                                  h.handlers.turnThink};
  // The array starts at the row's second entry, hence i + 1: removeThink is expected at position 1
  // and turnThink at position 4.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(HandlerRowEntry(*h.table, HandlerSlot::Think, i + 1), As(thinks[i]));
  const EntityHandler overs[] = {h.handlers.idleOver, h.handlers.deathOver, h.handlers.stepOver,
                                 h.handlers.strideOver, h.handlers.startGallop};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(HandlerRowEntry(*h.table, HandlerSlot::AnimationOver, i), As(overs[i]));
  EXPECT_EQ(HandlerRowEntry(*h.table, HandlerSlot::Show, 0), As(h.handlers.show));

  for (R program : AllRiders()) {
    const RiderCode& r = CodeOf(program);
    const maplib::RiderProfile& p = ProfileOf(program);
    // These two lists are written out by hand and not taken from the tables, so that a change in a
    // profile or a table fails here. A program in the first has two Think entries instead of one;
    // one in the second has five AnimationOver entries instead of four.
    const bool second = program == R::Ulan2 || program == R::Ulan3 || program == R::Kazak || program == R::GrodGusar;
    const bool charges = program == R::F7gusar || program == R::Carabiner || program == R::F6gusar ||
                         program == R::Freger || program == R::Gusara;
    EXPECT_EQ(p.Charges(), charges) << p.name;
    int32_t sizes[kEntityHandlerCount] = {1, 1, 0, 0, 0, 0, 0, second ? 2 : 1, 0, 1, charges ? 5 : 4, 0, 1, 1, 1};
    for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
      EXPECT_EQ(maplib::HandlerRowSize(*r.table, slot), sizes[slot]) << p.name << " slot " << slot;
    }
    const EntityHandler rOvers[] = {r.handlers.idleOver, r.handlers.strikeOver, r.handlers.poseOver,
                                    r.handlers.deathOver, r.handlers.chargeOver};
    // chargeOver stands last, so a rider that doesn't charge has the same row cut short by one,
    // and the first four positions mean the same for both sorts.
    for (int i = 0; i < (charges ? 5 : 4); ++i) {
      EXPECT_EQ(HandlerRowEntry(*r.table, HandlerSlot::AnimationOver, i), As(rOvers[i])) << p.name;
    }
    EXPECT_EQ(HandlerRowEntry(*r.table, HandlerSlot::Think, 0), As(r.handlers.removeThink));
  }

  // Every program has handlers of its own.
  std::set<AnyHandler> all;
  size_t count = 0;
  auto collect = [&](const HandlerTable& t) {
    for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
      for (int32_t i = 0; i < maplib::HandlerRowSize(t, slot); ++i) {
        // The set drops repeats while count does not, so one handler shared by two programs, or
        // entered twice in one table, makes the final sizes differ.
        all.insert(HandlerRowEntry(t, slot, i));
        ++count;
      }
    }
  };
  for (H program : AllHorses()) collect(*CodeOf(program).table);
  for (R program : AllRiders()) collect(*CodeOf(program).table);
  EXPECT_EQ(all.size(), count);
}

TEST_F(Born, TheSecondThinkPlaysAFurtherStrikeOrNothing) {
  struct Case {
    R rider;
    const char* model;  // null: nothing happens
  };
  for (const Case& c : {Case{R::Ulan2, "UlansR\\U2_a2.mdl"}, Case{R::Ulan3, "UlansR\\U3_a2.mdl"},
                        Case{R::Kazak, "kazak\\K_a3.mdl"}, Case{R::GrodGusar, nullptr}}) {
    Mounted m = Mount(c.rider, 0, {0, 0, 0});
    const RiderCode& code = CodeOf(c.rider);
    // Position 1 of the Think row exists only for the four riders listed above; for the others the
    // row ends after position 0.
    auto second = reinterpret_cast<EntityHandler>(maplib::HandlerRowEntry(*code.table, HandlerSlot::Think, 1));
    ASSERT_NE(second, nullptr);
    // A copy of the text, so that a name changed in place would still show as a difference.
    const std::string before = m.rider->ModelName;
    second(m.rider);
    if (c.model == nullptr) {
      EXPECT_EQ(before, m.rider->ModelName);
      EXPECT_EQ(m.rider->AnimationOver, nullptr);
      continue;
    }
    EXPECT_STREQ(m.rider->ModelName, c.model);
    EXPECT_EQ(+m.rider->EventFrame, 12);
    EXPECT_FLOAT_EQ(+m.rider->FrameSeconds, 0.0075f);
    EXPECT_EQ(m.rider->AnimationOver, code.handlers.strikeOver);
  }
}

class Saved : public CavalryWorld {
 protected:
  // Takes the log as it stands once the fixture is built. RoundTrip compares against it, so a
  // single line logged by a save or a load fails the test.
  void SetUp() override { connectLog = host.LogText(); }
  // Saves the whole world and loads it back, as a saved mission would be.
  void RoundTrip() {
    fakehost::MemoryStream stream;
    host.SaveObjects(stream);
    stream.Rewind();
    const bool loaded = host.LoadObjects(stream);
    for (const std::string& line : host.hostLog) ADD_FAILURE() << line;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(host.LogText(), connectLog);
  }
  std::string connectLog;
};

TEST_F(Saved, EveryHandlerOfEveryTableLoadsBackInItsSlot) {
  auto check = [&](const char* name, const HandlerTable& table) {
    const uint32_t id = host.Place(name, [](Entity& e) { e.Group = 5; })->Id;
    for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
      const int32_t size = maplib::HandlerRowSize(table, slot);
      // Position -1 stands for an empty slot, which must load back as null; the Save slot is not
      // tried empty. A row of five entries thus takes six round trips, and a row of none takes
      // one.
      for (int32_t position = slot == HandlerSlot::Save ? 0 : -1; position < size; ++position) {
        const AnyHandler f = position < 0 ? nullptr : maplib::HandlerRowEntry(table, slot, position);
        // The record is fetched by id every time because the last round trip replaced it. A slot
        // keeps the last handler tried when the loop moves on to the next slot.
        SetHandlerSlot(*host.ById(id), slot, f);
        RoundTrip();
        Entity* loaded = host.ById(id);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(GetHandlerSlot(*loaded, slot), f) << name << " slot " << slot << " #" << position;
      }
    }
  };
  for (H program : AllHorses()) check(NameOf(program), *CodeOf(program).table);
  for (R program : AllRiders()) check(NameOf(program), *CodeOf(program).table);
}

TEST_F(Saved, APairLoadsInEitherFileOrderAndTheFirstMessageFindsTheRider) {
  for (const bool riderFirst : {false, true}) {
    host.LoadObjects(*std::make_unique<fakehost::MemoryStream>());  // an empty world
    Entity* rider = nullptr;
    Entity* horse = nullptr;
    auto placeHorse = [&] { horse = host.Place("horse_ulanp", [](Entity& e) { e.Group = 2; }); };
    auto placeRider = [&] { rider = host.Place("ulanp", [](Entity& e) { e.Group = 2; }); };
    // Entities are saved in the order they were placed, so the order here decides which of the two
    // the loader meets first.
    if (riderFirst) {
      placeRider();
      placeHorse();
    } else {
      placeHorse();
      placeRider();
    }
    rider->Attached = 1;
    rider->RelatedId = horse->Id;
    RiderId::Set(*horse, static_cast<int32_t>(rider->Id));
    // Nonsense references, as a file could hold from an earlier run. Loading must replace them,
    // with a reference it can resolve or with kNoEntity; the ids are what really joins the pair.
    Rider::Set(*horse, 0xDEADBEEF);
    maplib::rider::Horse::Set(*rider, 0xDEADBEEF);
    maplib::rider::Target::Set(*rider, 0xDEADBEEF);
    const uint32_t horseId = horse->Id, riderId = rider->Id;
    RoundTrip();
    horse = host.ById(horseId);
    rider = host.ById(riderId);
    ASSERT_TRUE(horse && rider);
    // The horse looks for its rider while it loads. If the rider came first in the file it is
    // found at once; if not, the reference stays kNoEntity until the first message looks it up by
    // id.
    EXPECT_EQ(Rider::Get(*horse), riderFirst ? EntityRefOf(riderId) : kNoEntity) << riderFirst;
    EXPECT_EQ(SquadSign::Get(*horse), EntityRefOf(2));
    EXPECT_EQ(maplib::rider::Horse::Get(*rider), kNoEntity);
    EXPECT_EQ(maplib::rider::Target::Get(*rider), kNoEntity);
    EXPECT_EQ(host.Members(2), std::vector<uint32_t>{horseId}) << "the rider is no squad member";

    SentMessages().clear();
    horse->Command(horse, maplib::HorseOrder::Stop, 0, 0);
    ASSERT_EQ(SentTo(riderId).size(), 1u);
    EXPECT_TRUE(SentTo(riderId)[0].delivered);
    EXPECT_EQ(Rider::Get(*horse), EntityRefOf(riderId));
    // And the rider finds its horse at its first need.
    host.Hurt(riderId, 4321, 100);
    EXPECT_EQ(+horse->Dead, 2);
    EXPECT_EQ(RiderId::Get(*horse), 0);
  }
}

TEST_F(Saved, ALoadedDragoonStandsInItsRidePose) {
  for (R program : {R::Dragun, R::Draguna, R::Kazak}) {
    Mounted m = Mount(program, 3, {0, 0, 0});
    // Takes the rider out of its first model, and frame 4 out of the starting frame, so that a
    // reset by the loader can be told from a state that was kept.
    m.rider->Command(m.rider, maplib::RiderOrder::Flinch, 0, 0);
    m.rider->Frame = 4;
    const uint32_t id = m.rider->Id;
    RoundTrip();
    Entity* r = host.ById(id);
    // Of the three only Dragun is put back to model 0 and frame 0 on loading. Draguna and Kazak
    // come back in the flinch model at frame 4.
    const bool resets = program == R::Dragun;
    EXPECT_STREQ(r->ModelName, ProfileOf(program).models[resets ? 0 : ProfileOf(program).roles.flinch]);
    EXPECT_EQ(+r->Frame, resets ? 0 : 4) << NameOf(program);
    EXPECT_EQ(r->AnimationOver, CodeOf(program).handlers.idleOver) << "the slots come back as saved";
  }
}

TEST_F(Saved, TheLoaderSetsTheClassesItKnows) {
  struct Case {
    const char* program;
    int32_t unitClass;
  };
  std::vector<std::pair<uint32_t, Case>> placed;
  for (const Case& c : {Case{"kazak2", 2}, Case{"ulanp", 55}, Case{"f6gusar", 3}, Case{"horse_kazak", 2},
                        Case{"horse_eger", 3}, Case{"horse_dragun", 55}}) {
    Entity* e = host.Place(c.program, [](Entity& r) { r.Group = 3; });
    // 55 is a marker set after placing. Programs the loader knows get their own class back, such
    // as 2 for kazak2, while ulanp and horse_dragun must still show 55.
    e->UnitClass = 55;
    placed.push_back({+e->Id, c});
  }
  RoundTrip();
  for (const auto& [id, c] : placed) EXPECT_EQ(+host.ById(id)->UnitClass, c.unitClass) << c.program;
}

// What a round trip keeps exactly: all but the next-think time (kept
// relative to the game time) and what Load sets anew (a horse's destination
// and references, a rider's references, a soldier's destination and squad).
bool SameKeptState(const Entity& a, const Entity& b) {
  const auto* pa = reinterpret_cast<const uint8_t*>(&a);
  const auto* pb = reinterpret_cast<const uint8_t*>(&b);
  const bool unit = a.Kind == EntityKind::Unit;
  for (size_t i = 0; i < kEntityStateBytes; ++i) {
    // These are byte offsets into the record, with the upper bounds left out, and must move with
    // its layout. Four bytes hold the next-think time; for units, twelve more hold the destination
    // and eight the two references. Entities of another kind are compared there as well.
    if (i >= 170 && i < 174) continue;
    if (unit && ((i >= 341 && i < 353) || (i >= 469 && i < 477))) continue;
    if (pa[i] != pb[i]) return false;
  }
  // The handlers are compared as raw pointers, which works because saving and loading happen in
  // one process, where a function keeps its address.
  return std::memcmp(static_cast<const EntityHandlers*>(&a), static_cast<const EntityHandlers*>(&b),
                     sizeof(EntityHandlers)) == 0;
}

TEST_F(Saved, AFightSavedAtRandomMomentsGoesOnToItsEnd) {
  // The restarted sequence, the game time of 0 and the fixed seed below make the fight the same on
  // every run.
  platform::Rand15Restart();
  host.gameTime = 0.0f;
  Mounted m = Mount(R::Kazak2, 0, {0, 0, 0}, {1, 0, 0});
  // With another class here the first load would change it, and SameKeptState would report a
  // difference.
  m.rider->UnitClass = 2;  // as the loader sets it for a kazak2
  const uint32_t horseId = m.horse->Id, riderId = m.rider->Id;
  const uint32_t footId = host.Place("trooperf", [](Entity& e) {
                                 e.Group = 15;
                                 PlaceAt(e, {400, 0, 0}, {-1, 0, 0});
                               })->Id;
  // A generator of its own, so that choosing the moments to save draws nothing from the game's
  // random sequence. Its raw output for a given seed is fixed by the C++ standard.
  std::mt19937 moments(26);
  std::set<AnyHandler> seen;
  int trips = 0;
  // Ends when the foot soldier or the horse is gone, or after 20000 ticks of 0.002, which is 40
  // units of game time. Only ids are kept across turns, since a round trip replaces the records.
  for (int i = 0; i < 20000 && host.ById(footId) != nullptr && host.ById(horseId) != nullptr; ++i) {
    // The first 50 ticks pass without an attack, so that round trips can also fall while both
    // sides are at rest.
    if (i == 50) {
      Engage(host.ById(horseId), host.ById(footId));
      Entity* foot = host.ById(footId);
      foot->TargetId = horseId;
      foot->Command(foot, 6, 0, 0);
    }
    host.Tick(0.002f);
    for (Entity* e : host.Entities()) {
      for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) seen.insert(GetHandlerSlot(*e, slot));
    }
    // Saves after about one tick in eight.
    if (moments() % 8 != 0) continue;
    std::map<uint32_t, std::vector<uint8_t>> before;
    for (Entity* e : host.Entities()) {
      // The bytes are copied out because the records themselves do not outlive the round trip.
      const auto* p = reinterpret_cast<const uint8_t*>(e);
      before[+e->Id].assign(p, p + kEntityRecordBytes);
    }
    RoundTrip();
    ++trips;
    ASSERT_EQ(host.Entities().size(), before.size());
    for (Entity* e : host.Entities()) {
      const auto& was = *reinterpret_cast<const Entity*>(before.at(+e->Id).data());
      EXPECT_TRUE(SameKeptState(was, *e)) << e->ProgramName << " after " << trips << " round trips";
      // Checked apart from the other bytes and with a tolerance: the time is saved relative to the
      // game time, and taking that off and adding it again can round a float.
      EXPECT_NEAR(+e->NextThink, +was.NextThink, 1e-3f);
    }
  }
  // Tells a fight that was decided from one that merely used up its ticks.
  ASSERT_TRUE(host.ById(footId) == nullptr || host.ById(horseId) == nullptr) << "the fight ended";
  EXPECT_GT(trips, 20);
  // The loser is counted by its row.
  ASSERT_FALSE(host.losses.empty());
  const bool cavalryLost = host.ById(horseId) == nullptr;
  bool counted = false;
  for (const fakehost::Loss& loss : host.losses) {
    counted = counted || loss.program == (cavalryLost ? "horse_kazak2" : "trooperf");
  }
  EXPECT_TRUE(counted);
  if (cavalryLost) {
    // The rider's record may outlast the horse's, so it is enough that the rider is marked dead.
    EXPECT_TRUE(host.ById(riderId) == nullptr || host.ById(riderId)->Dead != 0);
  }
  // The round trips met the horse and its rider in the states of a fight.
  const HorseCode& h = CodeOf(H::Kazak2);
  const RiderCode& r = CodeOf(R::Kazak2);
  auto saw = [&](auto f) { return seen.count(As(f)) > 0; };
  // Without this the test could pass on round trips that only met resting entities. The handlers
  // were collected after every tick, so it shows what the fight went through, not at which moment
  // a save fell.
  for (auto f : {h.handlers.idleThink, h.handlers.combatThink, h.handlers.stepOver, r.handlers.strikeOver}) {
    EXPECT_TRUE(saw(f));
  }
}

}  // namespace
}  // namespace cavalry_test
