/*
 * Tests ARRAY, a growable array of plain items, and SORTEDARRAY, which adds binary search and
 * ordered insertion through a Compare that subclasses override. Capacity grows by the step given
 * at construction, or straight to a larger request. Storage that cannot be had throws the int 2005
 * and leaves the array as it was. IntList and KeyedList supply the orderings, and KeyedList
 * compares by key alone so that equal keys can be told apart by their tag.
 */
#include "model/containers/array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class IntList : public SORTEDARRAY<int32_t> {
 public:
  IntList() : SORTEDARRAY<int32_t>(0, 16) {}
  int32_t Compare(const int32_t* a, const int32_t* b) const override {
    return *a < *b ? -1 : *a > *b ? 1 : 0;
  }
};

// Items whose order is their key alone, so that equal keys stay apart.
struct Keyed {
  int32_t key, tag;
};
class KeyedList : public SORTEDARRAY<Keyed> {
 public:
  KeyedList() : SORTEDARRAY<Keyed>(0, 4) {}
  // Plain subtraction serves here because the test keys are small enough that it cannot overflow.
  int32_t Compare(const Keyed* a, const Keyed* b) const override { return a->key - b->key; }
};

std::vector<int32_t> Contents(const ARRAY<int32_t>& a) {
  return std::vector<int32_t>(a.data, a.data + a.count);
}

void Fill(ARRAY<int32_t>& a, std::initializer_list<int32_t> items) {
  for (int32_t v : items) a.Add(&v);
}

TEST(Array, GrowthByStepOrRequest) {
  ARRAY<int32_t> a(0, 16);
  EXPECT_EQ(a.capacity, 0);
  EXPECT_EQ(a.data, nullptr);
  int32_t v = 1;
  // Add answers the new count. The first Add allocates one step of 16 items, and the 17th item
  // grows the capacity to 32.
  EXPECT_EQ(a.Add(&v), 1);
  EXPECT_EQ(a.Add(&v), 2);
  EXPECT_EQ(a.Add(&v), 3);
  EXPECT_EQ(a.capacity, 16);
  for (int i = 3; i < 17; i++) a.Add(&v);
  EXPECT_EQ(a.count, 17);
  EXPECT_EQ(a.capacity, 32);
  a.SetCapacity(100);
  // SetCapacity goes straight to a larger request instead of adding steps, and it never shrinks,
  // as the 50 below shows.
  EXPECT_EQ(a.capacity, 100);  // the request, not 48
  a.SetCapacity(50);
  EXPECT_EQ(a.capacity, 100);
  ARRAY<int32_t> b(10, 4);
  EXPECT_EQ(b.capacity, 10);
}

TEST(Array, InsertRemoveAndFree) {
  ARRAY<int32_t> a(0, 4);
  Fill(a, {1, 2, 3, 4, 5});
  int32_t two[] = {8, 9};
  a.InsertAt(1, 2, two);
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{1, 8, 9, 2, 3, 4, 5}));
  a.InsertAt(7, 1, two);  // at the end
  a.InsertAt(0, 0, two);  // nothing
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{1, 8, 9, 2, 3, 4, 5, 8}));
  // A null source leaves the inserted slot zeroed.
  a.InsertAt(2, 1, nullptr);  // the gap reads as zero
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{1, 8, 0, 9, 2, 3, 4, 5, 8}));
  int32_t capacity = a.capacity;
  a.RemoveAt(1, 3);
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{1, 2, 3, 4, 5, 8}));
  // A range that runs past the end is cut at the count. A negative start, a start at the count, or
  // a zero length changes nothing.
  a.RemoveAt(4, 10);  // runs past the end: stops there
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{1, 2, 3, 4}));
  a.RemoveAt(-1, 1);
  a.RemoveAt(4, 1);
  a.RemoveAt(0, 0);
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(a.capacity, capacity);
  a.RemoveAll();
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.capacity, capacity);
  // FreeData releases the storage and zeroes the capacity, and calling it twice does no harm. The
  // array can be filled again afterwards.
  a.FreeData();
  a.FreeData();
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(a.capacity, 0);
  Fill(a, {7});
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{7}));
}

TEST(Array, ItemsFromItsOwnStorageSurviveGrowth) {
  ARRAY<int32_t> a(0, 1);
  Fill(a, {11});
  // With a step of 1, each Add reallocates while its source points into the old storage, so the
  // item has to be copied out before that storage is released.
  for (int i = 0; i < 20; i++) a.Add(&a.data[0]);  // each Add moves the storage
  for (int i = 0; i < a.count; i++) EXPECT_EQ(a.data[i], 11);
  ARRAY<int32_t> b(0, 1);
  Fill(b, {1, 2, 3});
  // The source overlaps the items being moved, yet the result shows the original 1, 2, 3 was read:
  // 1, then the inserted 1, 2, 3, then the shifted 2, 3.
  b.InsertAt(1, 3, b.data);
  EXPECT_EQ(Contents(b), (std::vector<int32_t>{1, 1, 2, 3, 2, 3}));
}

TEST(Array, StorageThatCannotBeHadThrows2005AndKeepsTheArray) {
  ARRAY<int32_t> a(0, 4);
  Fill(a, {1, 2});
  int32_t* data = a.data;
  int32_t thrown = 0;
  try {
    a.SetCapacity(INT32_MAX);
  } catch (int e) {
    thrown = e;
  }
  EXPECT_EQ(thrown, 2005);
  EXPECT_EQ(a.data, data);
  EXPECT_EQ(a.capacity, 4);
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{1, 2}));
  EXPECT_THROW(a.InsertAt(0, INT32_MAX, nullptr), int);
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{1, 2}));
  // The constructor throws as well when its first capacity cannot be had.
  EXPECT_THROW((ARRAY<int64_t>(INT32_MAX / 4, 1)), int);
}

TEST(SortedArray, Search) {
  IntList list;
  for (int32_t v : {30, 10, 20}) list.Insert(&v);
  EXPECT_EQ(Contents(list), (std::vector<int32_t>{10, 20, 30}));
  struct Case {
    int32_t item, lo, hi, found, position;
  } cases[] = {
      {20, 0, 2, 1, 1}, {25, 0, 2, 0, 2}, {5, 0, 2, 0, 0}, {35, 0, 2, 0, 3},
      {10, 0, -1, 1, 0}, {30, 0, -1, 1, 2}, {35, 0, 99, 0, 3},  // bounds brought inside
  };
  for (const Case& c : cases) {
    int32_t position = -99;
    EXPECT_EQ(list.Search(&c.item, c.lo, c.hi, &position), c.found) << c.item;
    EXPECT_EQ(position, c.position) << c.item;
  }
  IntList two;
  for (int32_t v : {10, 20}) two.Insert(&v);
  int32_t item = 25, position = -1;
  // One past the last item, 2, is where 25 would go. In an empty list the insertion point is 0.
  EXPECT_EQ(two.Search(&item, 0, -1, &position), 0);
  EXPECT_EQ(position, 2);
  IntList empty;
  EXPECT_EQ(empty.Search(&item, 0, -1, &position), 0);
  EXPECT_EQ(position, 0);
}

TEST(SortedArray, InsertKeepsOrderAndGoesBeforeAnEqualItem) {
  KeyedList list;
  for (Keyed k : {Keyed{10, 0}, Keyed{30, 0}, Keyed{20, 0}}) list.Insert(&k);
  Keyed again{20, 1};
  // An item equal to one already there goes before it, as the tags show.
  list.Insert(&again);
  ASSERT_EQ(list.count, 4);
  EXPECT_EQ(list.data[1].key, 20);
  EXPECT_EQ(list.data[1].tag, 1);  // the new 20 before the old one
  EXPECT_EQ(list.data[2].tag, 0);

  IntList many;
  std::vector<int32_t> values = {5, -3, 9, 9, 0, 100, -50, 7, 7, 7, 1};
  for (int32_t v : values) many.Insert(&v);
  for (int i = 1; i < many.count; i++) EXPECT_LE(many.data[i - 1], many.data[i]);
  EXPECT_EQ(many.count, int32_t(values.size()));
}

TEST(SortedArray, BaseCompareFindsTheMiddle) {
  SORTEDARRAY<int32_t> plain(0, 8);
  for (int32_t v : {1, 2, 3, 4, 5}) plain.Add(&v);
  int32_t item = 42, position = -1;
  // With the base class's Compare, 42 is reported found at the first midpoint probed, (0 + 4) / 2
  // = 2.
  EXPECT_EQ(plain.Search(&item, 0, -1, &position), 1);
  EXPECT_EQ(position, 2);
}

}  // namespace
