// The game object's squad bookkeeping that the host needs: an entity
// leaving its squad's member list, and the order buttons and flag marks the
// squad controllers declare through the host service SetOrderSlot.
#include <cstring>

#include "core/shell/Game.h"
#include "core/window/MainWindow.h"

namespace {

// The game view's commands of its order buttons, and the flag face's marks.
constexpr int32_t kShowOrderButtonCommand = 23;
constexpr int32_t kHideOrderButtonsCommand = 31;
constexpr int32_t kFlagMarkCommand = 30;
constexpr int32_t kFlagCodeBit = 128;  // a code with this bit names a squad flag
constexpr int32_t kSquadOfFlagCode = 127;
constexpr int32_t kMarkOnBit = 128;    // of the value of a flag code
constexpr int32_t kMarkOfValue = 127;

}  // namespace

void Game::RemoveFromGroup(const Entity& entity) {
  const int32_t squad = groupLists.RemoveId(static_cast<int32_t>(entity.Id));
  if (squad < 0) return;
  const GroupList* list = groupLists.List(squad);
  if (list == nullptr || !list->Empty()) return;
  InterfaceCommand(kFlagFaceTarget, kFlagStateCommand, squad, kFlagEmptied);
  if (squad == selectedSquad) selectedSquad = kNoSquad;
}

int32_t Game::SetOrderSlot(int32_t code, const OrderSlot* slot, int32_t value) {
  if (value < 0 || code < 0) return InterfaceCommand(kGameViewTarget, kHideOrderButtonsCommand);
  if ((code & kFlagCodeBit) != 0) {
    return InterfaceCommand(code & kSquadOfFlagCode, kFlagMarkCommand, value & kMarkOfValue,
                            (value & kMarkOnBit) != 0 ? 1 : 0);
  }
  // Only codes 0 to 6 have a slot; the programs declare 0 to 4.
  if (code >= kOrderSlotCount) return -1;
  if (pendingOrder == code) pendingOrder = kNoOrder;
  if (slot != nullptr) std::memcpy(&orderSlots[code], slot, sizeof orderSlots[code]);
  return InterfaceCommand(kGameViewTarget, kShowOrderButtonCommand, code, value);
}
