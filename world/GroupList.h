// Squad member lists: the ordered chain of entity ids of one squad
// (GroupList) and the 40 of them, one per squad number, that the game object
// owns (GroupLists). Each node is its own MemAlloc block, freed when its id
// is removed or the list is cleared or destroyed. Loading fills the lists;
// ids leave when their entity is destroyed or dies; the GroupSize and
// GroupMember services read them. A squad number outside 0 to 39 is refused
// everywhere: it reads as an empty list and changes nothing. Main thread only.
#pragma once

#include <cstdint>

#include "world/Entity.h"

struct GroupNode {
  GroupNode* prev;
  GroupNode* next;
  int32_t id;
};

class GroupList {
 public:
  GroupList() = default;
  ~GroupList();
  GroupList(const GroupList&) = delete;
  GroupList& operator=(const GroupList&) = delete;

  // Appends id at the end; false when no node could be allocated.
  bool Append(int32_t id);
  // Unlinks and frees the first node holding id (a cursor on it is cleared);
  // false when the list does not hold id.
  bool Remove(int32_t id);
  bool Contains(int32_t id) const;
  // The number of ids, counted by walking the list.
  int32_t Size() const;
  // The id at index in list order; -1 outside 0 to Size() - 1.
  int32_t Member(int32_t index) const;
  bool Empty() const { return first == nullptr; }
  // Frees every node; clears the first node and both cursors.
  void Clear();

  GroupNode* first = nullptr;
  // The two cursors of the list's searches: where the last Member walk and
  // the last id search stopped.
  mutable GroupNode* current = nullptr;
  mutable GroupNode* found = nullptr;
  int32_t spare = 0;

 private:
  GroupNode* Find(int32_t id) const;
};

class GroupLists {
 public:
  // The list of a squad, or null for a number outside 0 to 39.
  GroupList* List(int64_t squad);
  const GroupList* List(int64_t squad) const;

  // GroupSize: 0 for a squad outside 0 to 39 or an empty list.
  int32_t Size(int64_t squad) const;
  // GroupMember: -1 for a squad outside 0 to 39 or an index outside the list.
  int32_t Member(int64_t squad, int32_t index) const;
  // Appends id to the squad's list; false (and nothing changes) for a squad
  // outside 0 to 39 or when no node could be allocated.
  bool Append(int64_t squad, int32_t id);
  // Takes id out of the first list, in squad order, that holds it; the
  // squad it left, or -1 when no list held it.
  int32_t RemoveId(int32_t id);
  // Empties every list.
  void Clear();

 private:
  GroupList lists_[kSquadCount];
};
