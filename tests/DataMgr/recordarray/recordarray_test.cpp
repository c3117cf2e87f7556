// RecordArray: copies in, copies out, order kept on erase.
#include <gtest/gtest.h>

#include <cstdint>

#include "Common/DataMgr/RecordArray.h"

namespace {

// Checks a container that holds records of one fixed size by value. Init sets the record size and
// has to come before the first Push; Push and Get copy in and out, while At points into the
// storage itself. Filled and ValueAt shorten the tests on plain numbers, and Pointed serves those
// that need a larger record.
struct Pointed {
  uint32_t value;
  const char* text;  // records that hold pointers are pointer-sized
};

// A refused Get leaves v untouched, so a bad index shows up as 0xFFFFFFFF; do not store that
// number as test data.
uint32_t ValueAt(const RecordArray& array, uint32_t index) {
  uint32_t v = 0xFFFFFFFF;
  array.Get(index, &v);
  return v;
}

RecordArray& Filled(RecordArray& array, std::initializer_list<uint32_t> values) {
  array.Init(sizeof(uint32_t));
  for (uint32_t v : values) EXPECT_TRUE(array.Push(&v));
  return array;
}

TEST(RecordArray, PushBeforeInitStoresNothing) {
  RecordArray array;
  uint32_t v = 5;
  EXPECT_FALSE(array.Push(&v));
  EXPECT_EQ(array.Count(), 0u);
  EXPECT_EQ(array.RecordSize(), 0u);
}

TEST(RecordArray, KeepsCopiesNotTheCallersRecord) {
  RecordArray array;
  array.Init(sizeof(Pointed));
  static const char kText[] = "grenadier";
  Pointed record{7, kText};
  ASSERT_TRUE(array.Push(&record));
  // The stored record must still say 7 after this change. Only the pointer in text is copied, not
  // the characters, so it compares equal to kText.
  record.value = 99;
  Pointed out{};
  ASSERT_TRUE(array.Get(0, &out));
  EXPECT_EQ(out.value, 7u);
  EXPECT_EQ(out.text, kText);
}

TEST(RecordArray, IndexEqualToCountIsRefusedAndChangesNothing) {
  RecordArray array;
  Filled(array, {1, 2, 3});
  uint32_t out = 42;
  // With three records the valid indexes are 0 to 2, so 3 is the first one refused, and out has to
  // keep its 42.
  EXPECT_FALSE(array.Get(3, &out));
  EXPECT_EQ(out, 42u);
  EXPECT_FALSE(array.Erase(3));
  EXPECT_EQ(array.Count(), 3u);
  EXPECT_EQ(array.At(3), nullptr);
}

TEST(RecordArray, EraseClosesTheGapInOrder) {
  struct Case {
    uint32_t erase;
    std::vector<uint32_t> left;
  };
  // First, middle and last position: erasing index 1 of 10, 20, 30 has to leave 10, 30.
  for (const Case& c : {Case{0, {20, 30}}, Case{1, {10, 30}}, Case{2, {10, 20}}}) {
    RecordArray array;
    Filled(array, {10, 20, 30});
    ASSERT_TRUE(array.Erase(c.erase));
    ASSERT_EQ(array.Count(), c.left.size());
    for (uint32_t i = 0; i < c.left.size(); ++i) EXPECT_EQ(ValueAt(array, i), c.left[i]) << "erase " << c.erase;
  }
}

TEST(RecordArray, ErasingTheLastRecordEmptiesTheArray) {
  RecordArray array;
  Filled(array, {1});
  ASSERT_TRUE(array.Erase(0));
  EXPECT_EQ(array.Count(), 0u);
  uint32_t v = 4;
  // Erasing down to nothing keeps the record size, so Push works without another Init.
  EXPECT_TRUE(array.Push(&v));
  EXPECT_EQ(ValueAt(array, 0), 4u);
}

TEST(RecordArray, InitEmptiesAndAppliesTheNewSize) {
  RecordArray array;
  Filled(array, {1, 2, 3});
  array.Init(sizeof(Pointed));
  EXPECT_EQ(array.Count(), 0u);
  EXPECT_EQ(array.RecordSize(), sizeof(Pointed));
  Pointed record{5, nullptr};
  ASSERT_TRUE(array.Push(&record));
  Pointed out{};
  ASSERT_TRUE(array.Get(0, &out));
  EXPECT_EQ(out.value, 5u);
}

TEST(RecordArray, ManyRecordsStayInPlaceAndCanBeChangedInPlace) {
  RecordArray array;
  array.Init(sizeof(uint32_t));
  for (uint32_t i = 0; i < 5000; ++i) ASSERT_TRUE(array.Push(&i));
  *static_cast<uint32_t*>(array.At(1234)) = 77;
  // Erasing from the end moves no other record: 5000 - 2500 leaves the values 0 to 2499 at their
  // own indexes, with the changed record 1234 among them.
  for (uint32_t i = 0; i < 2500; ++i) ASSERT_TRUE(array.Erase(array.Count() - 1));
  EXPECT_EQ(array.Count(), 2500u);
  EXPECT_EQ(ValueAt(array, 1234), 77u);
  EXPECT_EQ(ValueAt(array, 2499), 2499u);
}

}  // namespace
