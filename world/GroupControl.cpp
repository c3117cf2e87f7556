// The game object's squad bookkeeping that the host's object lifetime needs:
// an entity leaving its squad's member list.
#include "core/shell/Game.h"
#include "core/window/MainWindow.h"

void Game::RemoveFromGroup(const Entity& entity) {
  const int32_t squad = groupLists.RemoveId(static_cast<int32_t>(entity.Id));
  if (squad < 0) return;
  const GroupList* list = groupLists.List(squad);
  if (list == nullptr || !list->Empty()) return;
  InterfaceCommand(kFlagFaceTarget, kFlagStateCommand, squad, kFlagEmptied);
  if (squad == selectedSquad) selectedSquad = kNoSquad;
}
