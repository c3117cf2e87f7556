// The game object's squad selection and orders: the player selects a squad
// by its flag (right click, key, flag button, console), the squad controller
// declares its order buttons through the host service SetOrderSlot, the host
// collects each button's targets with right clicks, and orders reach the
// selected squad's controller through its Command handler. An entity leaving
// its squad's member list ends here too.
#include <cstring>

#include "core/input/Mouse.h"
#include "core/shell/Game.h"
#include "core/window/MainWindow.h"
#include "world/Camera.h"
#include "world/MapLibraryHost.h"
#include "world/MoveTree.h"
#include "world/RayPick.h"

namespace {

// The game view's commands of its order buttons, and the flag face's.
constexpr int32_t kShowOrderButtonCommand = 23;
constexpr int32_t kHideOrderButtonsCommand = 31;
constexpr int32_t kFlagMarkCommand = 30;
constexpr int32_t kFlagsNormalCommand = 17;
constexpr int32_t kFlagHighlighted = 1;
constexpr int32_t kFlagCodeBit = 128;  // a code with this bit names a squad flag
constexpr int32_t kLargestFlagCode = 255;
constexpr int32_t kSquadOfFlagCode = 127;
constexpr int32_t kMarkOnBit = 128;    // of the value of a flag code
constexpr int32_t kMarkOfValue = 127;
constexpr uint32_t kAnyKind = 0xFFFFFFFFu;
// What an order button's targets are (the slot's target kind).
constexpr int32_t kTargetEntity = 0;
constexpr int32_t kTargetPoint = 1;
// The kinds ScreenToGround looks through: an entity target is searched only
// where the mouse ray meets the ground past the buildings, a ground point is
// taken on whatever the ray meets first.
constexpr int32_t kIgnoreBuildings = EntityKind::Building;
constexpr int32_t kIgnoreNothing = 0;

bool IsOrderCode(int32_t code) { return code >= 0 && code < kOrderSlotCount; }

void HideOrderButtons() { InterfaceCommand(kGameViewTarget, kHideOrderButtonsCommand); }

// The first flag of the squad in entity-table order; null when the number
// is no squad's or the squad has no flag.
Entity* FlagOf(int32_t squad) {
  if (!IsSquadNumber(squad)) return nullptr;
  for (int32_t i = 0; i < EntityTable.count; ++i) {
    Entity* e = EntityTable.pairs[i].entity;
    if (e != nullptr && e->Kind == EntityKind::GroupSign && e->UnitClass == squad) return e;
  }
  return nullptr;
}

// How many targets a slot collects: at most as many as there is room for.
int32_t TargetsWanted(const OrderSlot& slot) {
  return slot.targets < kOrderTargetCount ? slot.targets : kOrderTargetCount;
}

// A flag that selects its squad: one of the player's (its controller has a
// Select handler) whose squad has members. The flag face highlights it,
// which selects the squad a second time through SelectGroupByKey.
bool SelectFlag(Game& game, Entity* flag) {
  const int32_t squad = flag->UnitClass;
  if (!IsSquadNumber(squad) || game.groupLists.Size(squad) == 0 || flag->Select == nullptr) return false;
  game.selectedSquad = squad;
  flag->Select(flag);
  InterfaceCommand(kFlagFaceTarget, kFlagStateCommand, squad, kFlagHighlighted);
  return true;
}

}  // namespace

void Game::SelectByClick() {
  Vec3 origin;
  const Vec3 direction = MouseRay(MouseX.load(), MouseY.load(), origin);
  selectedSquad = kNoSquad;
  InterfaceCommand(kFlagFaceTarget, kFlagsNormalCommand);
  Entity* flag = RayPickObject(origin, direction, EntityKind::GroupSign, kNoId);
  HideOrderButtons();
  if (flag == nullptr) return;
  pendingOrder = kNoOrder;
  SelectFlag(*this, flag);
}

int32_t Game::SelectGroupByKey(int32_t code) {
  if (code >= kFlagCodeBit && code <= kLargestFlagCode) {
    selectedSquad = kNoSquad;
    HideOrderButtons();
    const int32_t squad = code & kSquadOfFlagCode;
    Entity* flag = FlagOf(squad);
    if (flag == nullptr) return 0;
    selectedSquad = squad;
    pendingOrder = kNoOrder;
    if (groupLists.Size(squad) > 0) {
      if (flag->Select != nullptr) flag->Select(flag);
      else selectedSquad = kNoSquad;
    }
    return 1;
  }
  if (!IsOrderCode(code)) return 0;
  if (pendingOrder == code) {
    pendingOrder = kNoOrder;
    return 1;
  }
  if (orderSlots[code].targets != 0) {
    pendingOrder = code;
    targetCount = 0;
    return 0;
  }
  IssueOrder(code, 0, nullptr);
  pendingOrder = kNoOrder;
  return 1;
}

int32_t Game::SelectGroup(int32_t squad) {
  HideOrderButtons();
  Entity* flag = FlagOf(squad);
  selectedSquad = kNoSquad;
  if (flag == nullptr) return 0;
  pendingOrder = kNoOrder;
  SelectFlag(*this, flag);
  return 1;
}

void Game::CollectOrderTarget(int32_t, int32_t) {
  if (paused != 0) return;
  if (pendingOrder < 0 || !IsOrderCode(pendingOrder)) {
    SelectByClick();
    return;
  }
  const OrderSlot& slot = orderSlots[pendingOrder];
  const int32_t wanted = TargetsWanted(slot);
  const int32_t x = MouseX.load(), y = MouseY.load();
  Vec3 point;
  if (targetCount < kOrderTargetCount) {
    if (slot.targetKind == kTargetEntity) {
      if (Camera::ScreenToGround(x, y, point, kIgnoreBuildings) != 0) {
        Vec3 origin;
        const Vec3 direction = MouseRay(x, y, origin);
        if (const Entity* hit = RayPickObject(origin, direction, kAnyKind, kNoId)) {
          targetIds[targetCount++] = static_cast<int32_t>(hit->Id);
        }
      }
    } else if (slot.targetKind == kTargetPoint) {
      if (Camera::ScreenToGround(x, y, point, kIgnoreNothing) != 0) targetPoints[targetCount++] = point;
    }
  }
  if (targetCount != wanted) return;
  const void* targets = slot.targetKind == kTargetEntity ? static_cast<const void*>(targetIds)
                                                         : static_cast<const void*>(targetPoints);
  IssueOrder(pendingOrder, targetCount, targets);
  pendingOrder = kNoOrder;
}

void Game::IssueOrder(int32_t code, intptr_t a, const void* b) {
  if (!IsSquadNumber(selectedSquad) || groupLists.Size(selectedSquad) == 0) return;
  Entity* sign = ObjectById(static_cast<uint32_t>(selectedSquad));
  if (sign == nullptr || sign->Command == nullptr) return;
  sign->Command(sign, code, a, reinterpret_cast<intptr_t>(b));
  SetGroupRoute(sign->UnitClass, kGroupRouteReady);
  // Every squad finds its ways anew, not only the one ordered.
  for (int32_t i = 0; i < EntityTable.count; ++i) {
    Entity* e = EntityTable.pairs[i].entity;
    if (e != nullptr && (e->Kind & EntityKind::Unit) != 0 && e->Dead == 0) e->PathState = PathState::New;
  }
}

void Game::RemoveFromGroup(const Entity& entity) {
  const int32_t squad = groupLists.RemoveId(static_cast<int32_t>(entity.Id));
  if (squad < 0) return;
  const GroupList* list = groupLists.List(squad);
  if (list == nullptr || !list->Empty()) return;
  InterfaceCommand(kFlagFaceTarget, kFlagStateCommand, squad, kFlagEmptied);
  if (squad != selectedSquad) return;
  // No squad is selected now, and the bar shows what it shows for none: no
  // order buttons (a destroyed squad's buttons would order nobody).
  selectedSquad = kNoSquad;
  pendingOrder = kNoOrder;
  HideOrderButtons();
}

int32_t Game::SetOrderSlot(int32_t code, const OrderSlot* slot, int32_t value) {
  if (value < 0 || code < 0) return InterfaceCommand(kGameViewTarget, kHideOrderButtonsCommand);
  if (code >= kFlagCodeBit && code <= kLargestFlagCode) {
    // Only the 40 squads have flags; another number would reach another
    // target of the interface.
    const int32_t squad = code & kSquadOfFlagCode;
    if (!IsSquadNumber(squad)) return -1;
    return InterfaceCommand(squad, kFlagMarkCommand, value & kMarkOfValue, (value & kMarkOnBit) != 0 ? 1 : 0);
  }
  // Only codes 0 to 6 have a slot; the programs declare 0 to 4.
  if (!IsOrderCode(code)) return -1;
  if (pendingOrder == code) pendingOrder = kNoOrder;
  if (slot != nullptr) std::memcpy(&orderSlots[code], slot, sizeof orderSlots[code]);
  return InterfaceCommand(kGameViewTarget, kShowOrderButtonCommand, code, value);
}
