/*
 * Keeps ordered chains of ids, one per squad, as doubly linked nodes. Calls that name a squad
 * check its number through GroupLists::List and pass the work to the GroupList found there.
 * Append, Size and Member walk from the first node, so their time grows with the chain. Member and
 * Find leave cursors on the nodes they reach, even in a const list; Remove and Clear reset them so
 * that neither points at freed memory.
 */
#include "world/GroupList.h"

#include "core/services/Log.h"
#include "core/services/Memory.h"

GroupList::~GroupList() { Clear(); }

// An id already listed is not refused: a second Append adds a second node, and Remove takes out
// only the first.
bool GroupList::Append(int32_t id) {
  auto* node = static_cast<GroupNode*>(MemAlloc(sizeof(GroupNode)));
  if (node == nullptr) {
    LogPrintf("GroupList::Append(): cannot allocate a node for id %d\n", id);
    return false;
  }
  node->id = id;
  node->next = nullptr;
  node->prev = nullptr;
  if (first == nullptr) {
    first = node;
    return true;
  }
  GroupNode* last = first;
  while (last->next != nullptr) last = last->next;
  last->next = node;
  node->prev = last;
  return true;
}

GroupNode* GroupList::Find(int32_t id) const {
  for (GroupNode* node = first; node != nullptr; node = node->next) {
    if (node->id == id) {
      found = node;
      return node;
    }
  }
  return nullptr;
}

bool GroupList::Remove(int32_t id) {
  GroupNode* node = Find(id);
  if (node == nullptr) return false;
  if (node->prev != nullptr) {
    node->prev->next = node->next;
  } else {
    first = node->next;
  }
  if (node->next != nullptr) node->next->prev = node->prev;
  if (current == node) current = nullptr;
  // Find has just set this cursor to the node, so every successful removal clears it.
  if (found == node) found = nullptr;
  MemFree(node);
  return true;
}

bool GroupList::Contains(int32_t id) const { return Find(id) != nullptr; }

int32_t GroupList::Size() const {
  int32_t count = 0;
  for (const GroupNode* node = first; node != nullptr; node = node->next) ++count;
  return count;
}

int32_t GroupList::Member(int32_t index) const {
  if (index < 0) return -1;
  GroupNode* node = first;
  for (int32_t i = 0; node != nullptr && i < index; ++i) node = node->next;
  // An index past the end leaves the cursor where the previous walk put it.
  if (node == nullptr) return -1;
  current = node;
  return node->id;
}

void GroupList::Clear() {
  GroupNode* node = first;
  while (node != nullptr) {
    GroupNode* next = node->next;
    MemFree(node);
    node = next;
  }
  first = nullptr;
  current = nullptr;
  found = nullptr;
}

GroupList* GroupLists::List(int64_t squad) { return IsSquadNumber(squad) ? &lists_[squad] : nullptr; }

const GroupList* GroupLists::List(int64_t squad) const {
  return IsSquadNumber(squad) ? &lists_[squad] : nullptr;
}

int32_t GroupLists::Size(int64_t squad) const {
  const GroupList* list = List(squad);
  return list != nullptr ? list->Size() : 0;
}

int32_t GroupLists::Member(int64_t squad, int32_t index) const {
  const GroupList* list = List(squad);
  return list != nullptr ? list->Member(index) : -1;
}

bool GroupLists::Append(int64_t squad, int32_t id) {
  GroupList* list = List(squad);
  if (list == nullptr) {
    LogPrintf("GroupLists::Append(): squad %lld is not 0 to 39, id %d not listed\n",
              static_cast<long long>(squad), id);
    return false;
  }
  return list->Append(id);
}

int32_t GroupLists::RemoveId(int32_t id) {
  // The search stops at the first hit: an id listed in squads 3 and 5 leaves only 3, and the
  // result is 3.
  for (int32_t squad = 0; squad < kSquadCount; ++squad) {
    if (lists_[squad].Remove(id)) return squad;
  }
  return -1;
}

void GroupLists::Clear() {
  for (GroupList& list : lists_) list.Clear();
}
