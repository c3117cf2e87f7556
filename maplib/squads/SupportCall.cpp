/*
 * Scans the table for the first row whose range holds the controller's UnitClass, finds the
 * receiving and partner members through the host, and sends one command whose arguments are
 * addresses of local positions.
 */
#include "maplib/squads/SupportCall.h"

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"

namespace maplib {
namespace {

Entity* FirstMemberOf(int32_t squad) { return EntityById(static_cast<uint32_t>(Host().GroupMember(squad, 0))); }

}  // namespace

void CallSupport(Entity* controller, std::span<const SupportRow> table) {
  const int32_t squad = controller->UnitClass;
  for (const SupportRow& row : table) {
    if (squad < row.first || squad > row.last) continue;
    Entity* receiver = FirstMemberOf(row.receiver);
    if (receiver == nullptr) return;
    // Declared outside the partner branch, because aArgument may hold its address until
    // SendCommand returns.
    Vec3 a;
    intptr_t aArgument = 0;
    if (row.partner != kNoPartner) {
      const Entity* partner = FirstMemberOf(row.partner);
      if (partner == nullptr) return;
      a = EntityPosition(*partner);
      aArgument = reinterpret_cast<intptr_t>(&a);
    }
    const Vec3 b = EntityPosition(row.point == SupportPoint::Caller ? *controller : *receiver);
    SendCommand(controller, receiver, kSupportCode, aArgument, reinterpret_cast<intptr_t>(&b));
    return;
  }
}

}  // namespace maplib
