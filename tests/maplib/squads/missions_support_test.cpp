// Support calls of map07, map08 and map09: which trigger entity hears of an
// attack on a squad, or of a trigger's attack order, and with which points;
// the cases that call nobody; and the order of the call before the members'
// service.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/maplib/squads/Missions.h"
#include "tests/maplib/squads/SquadWorld.h"

namespace squads_test {
namespace {

constexpr int32_t kLine = 7, kTriggerClass = 34;
constexpr int32_t kNobody = -1;
constexpr int32_t kPlayer = 2;       // the attacker or target: the player's squad with members
constexpr int32_t kDeadLed = 3;      // the player's squad whose leader is dead
constexpr int32_t kEmpty = 5;        // the player's squad without members
constexpr int32_t kNoSquad = 55;     // a number that names no squad
constexpr int32_t kFriend = 16;      // an opponent's squad, a friend of every caller here

// What a receiver heard: it copies the points during the call, as trigger entities do.
struct Heard {
  uint32_t receiver;
  int32_t code;
  bool hasA;
  Vec3 a, b;
};
std::vector<Heard> gHeard;

void Hear(Entity* e, int32_t code, intptr_t a, intptr_t b) {
  Heard h{e->Id, code, a != 0, {}, {}};
  if (a != 0) h.a = *reinterpret_cast<const Vec3*>(a);
  if (b != 0) h.b = *reinterpret_cast<const Vec3*>(b);
  gHeard.push_back(h);
}

enum class Point { Caller, Receiver };

struct SupportCase {
  const char* what;
  const char* mission;
  int32_t caller;
  int32_t code;   // 10 attacked by `other`, 127 or 128 sent against `other`
  int32_t other;
  std::vector<int32_t> present;  // trigger squads 31 to 38 with a first member
  int32_t receiver;              // kNobody: no call
  int32_t partner = kNobody;     // whose position comes in a (kNobody: a null)
  Point point = Point::Caller;
  bool deaf = false;             // the receivers have no Command handler
};

const std::vector<int32_t> kAll = {31, 32, 33, 34, 35, 36, 37, 38};

const SupportCase kCases[] = {
    {"map07: attacked squad 25 tells squad 31 where it is", "map07", 25, 10, kPlayer, kAll, 31},
    {"map07: squad 31 empty", "map07", 25, 10, kPlayer, {32, 33}, kNobody},
    {"map07: squad 22 tells squad 32", "map07", 22, 10, kPlayer, kAll, 32},
    {"map07: squad 24 calls nobody", "map07", 24, 10, kPlayer, kAll, kNobody},
    {"map07: an attacker without members still counts", "map07", 25, 10, kEmpty, kAll, 31},
    {"map07: an attacker number naming no squad still counts", "map07", 25, 10, kNoSquad, kAll, 31},
    {"map07: a trigger's attack on an enemy", "map07", 25, 127, kPlayer, kAll, 31},
    {"map07: a trigger's attack on a friend", "map07", 25, 127, kFriend, kAll, kNobody},
    {"map07: a trigger's attack on a dead leader", "map07", 25, 127, kDeadLed, kAll, kNobody},
    {"map07: the engage order calls nobody", "map07", 25, 128, kPlayer, kAll, kNobody},
    {"map07: a receiver without Command", "map07", 25, 10, kPlayer, kAll, kNobody, kNobody, Point::Caller, true},
    {"map09: squad 29 sends squad 32 its own place and squad 33's", "map09", 29, 10, kPlayer, kAll, 32, 33,
     Point::Receiver},
    {"map09: squad 29 with squad 33 empty", "map09", 29, 10, kPlayer, {31, 32, 34}, kNobody},
    {"map09: squad 23 sent to attack", "map09", 23, 127, kPlayer, kAll, 34, 35, Point::Receiver},
    {"map09: squad 22 with squad 35 empty", "map09", 22, 10, kPlayer, {34, 36}, kNobody},
    {"map09: squad 24 sends squad 36 its own place", "map09", 24, 10, kPlayer, kAll, 36, kNobody, Point::Receiver},
    {"map09: squad 26 attacked by an empty squad", "map09", 26, 10, kEmpty, {36}, 36, kNobody, Point::Receiver},
    {"map09: squad 17", "map09", 17, 10, kPlayer, kAll, 38, kNobody, Point::Receiver},
    {"map09: squad 18 with squad 38 empty", "map09", 18, 127, kPlayer, {31, 32, 33, 34, 35, 36, 37}, kNobody},
    {"map09: squad 27 calls nobody", "map09", 27, 10, kPlayer, kAll, kNobody},
    {"map08: squad 18 calls nobody", "map08", 18, 10, kPlayer, kAll, kNobody},
    {"map08: squad 19 sends squad 32 its own place", "map08", 19, 10, kPlayer, kAll, 32, kNobody, Point::Receiver},
    {"map08: squad 20 sent to attack", "map08", 20, 127, kPlayer, kAll, 31},
    {"map08: squad 21", "map08", 21, 10, kPlayer, kAll, 33},
    {"map08: squad 24", "map08", 24, 10, kPlayer, kAll, 34},
    {"map08: squad 22 calls, to nobody", "map08", 22, 10, kPlayer, kAll, kNobody},
    {"map08: squad 23 likewise", "map08", 23, 127, kPlayer, kAll, kNobody},
    {"map01 has no support calls", "map01", 25, 10, kPlayer, kAll, kNobody},
};

Vec3 ReceiverPlace(int32_t squad) { return Vec3(100.0f * squad, -700.0f, 5.0f); }

void ExpectPoint(const Vec3& got, const Vec3& want, const char* which) {
  EXPECT_FLOAT_EQ(got.x, want.x) << which;
  EXPECT_FLOAT_EQ(got.y, want.y) << which;
  EXPECT_FLOAT_EQ(got.z, want.z) << which;
}

struct SupportWorld : SquadWorld {
  void TestBody() override {}
  explicit SupportWorld(const SupportCase& c) : SquadWorld(*MissionNamed(c.mission).squads) {
    Trigger();
    Squad(c.caller, kLine, 3, Vec3(0, 0, 0));
    Squad(kPlayer, kLine, 2, Vec3(400, 0, 0));
    Squad(kDeadLed, kLine, 2, Vec3(800, 0, 0));
    host.ById(host.Members(kDeadLed)[0])->Dead = 1;
    if (c.caller != kFriend) Squad(kFriend, kLine, 2, Vec3(1200, 0, 0));
    for (int32_t s : c.present) {
      Entity* r = Member(s, kTriggerClass, ReceiverPlace(s));
      r->Command = c.deaf ? nullptr : Hear;
      receivers[s] = r->Id;
    }
    Rebirth();
  }
  uint32_t receivers[kSquadCount] = {};
};

TEST(SupportCall, TheMissionsTablesChooseTheReceiverAndThePoints) {
  for (const SupportCase& c : kCases) {
    SCOPED_TRACE(c.what);
    SupportWorld w(c);
    gHeard.clear();
    Entity* caller = w.Sign(c.caller);
    const Vec3 flag = EntityPosition(*caller);
    ExpectPoint(flag, Vec3(0, 0, 60), "the caller's flag above its leader");
    int32_t other = c.other;
    w.ClearRecords();
    caller->Command(caller, c.code, 0, reinterpret_cast<intptr_t>(&other));
    if (c.receiver == kNobody) {
      EXPECT_TRUE(gHeard.empty());
      continue;
    }
    ASSERT_EQ(gHeard.size(), 1u);
    const Heard& h = gHeard[0];
    EXPECT_EQ(h.receiver, w.receivers[c.receiver]);
    EXPECT_EQ(h.code, 0);
    EXPECT_EQ(h.hasA, c.partner != kNobody);
    if (c.partner != kNobody) ExpectPoint(h.a, ReceiverPlace(c.partner), "a: the partner's place");
    ExpectPoint(h.b, c.point == Point::Caller ? flag : ReceiverPlace(c.receiver), "b");
    // The members are served after the call, as without it.
    size_t call = w.sent.size(), firstMember = w.sent.size();
    const std::vector<uint32_t>& members = w.host.Members(c.caller);
    for (size_t i = 0; i < w.sent.size(); ++i) {
      if (w.sent[i].to == h.receiver && call == w.sent.size()) call = i;
      if (std::find(members.begin(), members.end(), w.sent[i].to) != members.end() && firstMember == w.sent.size()) {
        firstMember = i;
      }
    }
    EXPECT_LT(call, firstMember);
    // A number that names no squad arms no member.
    EXPECT_EQ(firstMember < w.sent.size(), c.other != kNoSquad) << "the members get the code as well";
  }
}

// A receiver may be told many times; the call keeps nothing.
TEST(SupportCall, EveryQualifyingOrderCallsAgain) {
  const SupportCase& c = kCases[0];
  SupportWorld w(c);
  gHeard.clear();
  Entity* caller = w.Sign(c.caller);
  int32_t attacker = kPlayer;
  for (int i = 0; i < 3; ++i) caller->Command(caller, 10, 0, reinterpret_cast<intptr_t>(&attacker));
  caller->Command(caller, 127, 0, reinterpret_cast<intptr_t>(&attacker));
  EXPECT_EQ(gHeard.size(), 4u);
}

}  // namespace
}  // namespace squads_test
