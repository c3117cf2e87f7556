/*
 * Exercises the linked lists that hold the entity ids of each squad. A single list appends at the
 * end, finds by index or by id and relinks its neighbours on removal, while remembering the node
 * it found last; the set of lists adds the check of the squad number. CurrentBlocks is compared
 * before and after, since a node is one memory block and a lost one would show there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/services/Memory.h"
#include "world/GroupList.h"

namespace {

// Reads the list through Member, which also moves the list's cursor to the last node.
std::vector<int32_t> Ids(const GroupList& list) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < list.Size(); ++i) ids.push_back(list.Member(i));
  return ids;
}

TEST(GroupList, KeepsIdsInOrderOneBlockPerNode) {
  const int32_t blocks = CurrentBlocks;
  {
    GroupList list;
    EXPECT_TRUE(list.Empty());
    for (int32_t id : {41, 42, 43, 44}) EXPECT_TRUE(list.Append(id));
    EXPECT_EQ(CurrentBlocks, blocks + 4);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{41, 42, 43, 44}));
    EXPECT_EQ(list.Member(-1), -1);
    EXPECT_EQ(list.Member(4), -1);
    EXPECT_TRUE(list.Contains(43));
    EXPECT_FALSE(list.Contains(45));
  }
  EXPECT_EQ(CurrentBlocks, blocks);  // the destructor frees every node
}

TEST(GroupList, RemovingFirstMiddleAndLastRelinks) {
  const int32_t blocks = CurrentBlocks;
  GroupList list;
  for (int32_t id : {1, 2, 3, 4, 5}) list.Append(id);
  // Middle, first and last in turn, which are the three ways a node can be linked. Then 2 and 4
  // must point at each other, with null at both ends.
  EXPECT_TRUE(list.Remove(3));
  EXPECT_TRUE(list.Remove(1));
  EXPECT_TRUE(list.Remove(5));
  EXPECT_FALSE(list.Remove(5));
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(list.first->prev, nullptr);
  EXPECT_EQ(list.first->next->prev, list.first);
  EXPECT_EQ(list.first->next->next, nullptr);
  EXPECT_EQ(CurrentBlocks, blocks + 2);
  list.Clear();
  EXPECT_EQ(list.first, nullptr);
  // Ids left the cursor on a node that Clear has freed, so it has to be reset along with the list.
  EXPECT_EQ(list.current, nullptr);
  EXPECT_EQ(CurrentBlocks, blocks);
}

TEST(GroupList, ACursorOnARemovedNodeIsCleared) {
  GroupList list;
  for (int32_t id : {7, 8, 9}) list.Append(id);
  // Member leaves its node in current and Contains leaves its own in found. Removing 8 must clear
  // a cursor that points at it, or the next lookup would start from freed memory.
  EXPECT_EQ(list.Member(1), 8);
  ASSERT_NE(list.current, nullptr);
  EXPECT_EQ(list.current->id, 8);
  list.Remove(8);
  EXPECT_EQ(list.current, nullptr);
  EXPECT_EQ(list.found, nullptr);
  EXPECT_EQ(list.Member(1), 9);
  EXPECT_TRUE(list.Contains(9));
  EXPECT_EQ(list.found->id, 9);
  list.Remove(7);
  ASSERT_NE(list.current, nullptr);  // a cursor on another node stays
  EXPECT_EQ(list.current->id, 9);
}

TEST(GroupLists, SquadNumbersOutsideZeroToThirtyNineAreRefused) {
  const int32_t blocks = CurrentBlocks;
  GroupLists lists;
  EXPECT_TRUE(lists.Append(0, 100));
  EXPECT_TRUE(lists.Append(39, 101));
  EXPECT_FALSE(lists.Append(40, 102));
  EXPECT_FALSE(lists.Append(-1, 103));
  EXPECT_FALSE(lists.Append(0xFFFFFFFFu, 104));  // a Group field read as unsigned
  // The three refused calls took no block.
  EXPECT_EQ(CurrentBlocks, blocks + 2);
  struct Case {
    int64_t squad;
    int32_t index, member, size;
  } cases[] = {{0, 0, 100, 1}, {39, 0, 101, 1}, {39, 1, -1, 1}, {3, -1, -1, 0},
               {40, 0, -1, 0}, {-1, 0, -1, 0},  {1000000, 0, -1, 0}};
  // Covers an index past the end, an empty squad and squad numbers out of range: no member is -1
  // and no list has size 0.
  for (const Case& c : cases) {
    EXPECT_EQ(lists.Member(c.squad, c.index), c.member) << c.squad << "/" << c.index;
    EXPECT_EQ(lists.Size(c.squad), c.size) << c.squad;
  }
  EXPECT_EQ(lists.List(40), nullptr);
  lists.Clear();
  EXPECT_EQ(CurrentBlocks, blocks);
}

TEST(GroupLists, RemoveIdTakesTheFirstListInSquadOrder) {
  GroupLists lists;
  lists.Append(5, 77);
  lists.Append(2, 77);
  lists.Append(2, 78);
  // Squad 5 got the id first, yet 2 is returned, because the search goes by squad number. One call
  // removes one entry, so the second call finds squad 5 and the third returns -1.
  EXPECT_EQ(lists.RemoveId(77), 2);
  EXPECT_EQ(lists.Size(2), 1);
  EXPECT_EQ(lists.Size(5), 1);
  EXPECT_EQ(lists.RemoveId(77), 5);
  EXPECT_EQ(lists.RemoveId(77), -1);
}

TEST(GroupLists, ASquadWhoseSoldiersAllLeftHasNoMembers) {
  GroupLists lists;
  for (int32_t id = 40; id < 45; ++id) lists.Append(3, id);
  for (int32_t id = 40; id < 45; ++id) lists.RemoveId(id);
  EXPECT_EQ(lists.Size(3), 0);
  // Runs from one before to one past the five former indices.
  for (int32_t i = -1; i < 6; ++i) EXPECT_EQ(lists.Member(3, i), -1) << i;
}

}  // namespace
