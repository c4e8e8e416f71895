/*
 * Tests EXARRAY, a growable array whose fields (count, capacity, data, step, multiplicity,
 * itemBytes, defaultItem) the tests read and set directly. Each test builds a fresh array, drives
 * it through At, Append, Insert, Delete, Reserve, ReserveExact, Compact, Assign or RemoveAll, and
 * checks the resulting fields against worked numbers. Capacity grows in multiples of step, and
 * growth fills new slots with defaultItem, so several tests set defaultItem before growing.
 */
#include "model/containers/exarray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

namespace {

// An item whose constructor sets a non-zero value: the array's default item
// must still start as zero bytes.
struct Hint {
  int16_t position = 0;
  int16_t width = 21;
};

struct Bytes40 {
  uint8_t b[40];
};
struct Bytes64 {
  uint8_t b[64];
};
struct Bytes65 {
  uint8_t b[65];
};
struct Bytes100 {
  uint8_t b[100];
};

// Constructs a stepped array with the given multiplicity and reports the step it chose, so the
// table below can compare steps across element types.
template <class T>
int32_t StepOf(int32_t multiplicity = 1) {
  EXARRAY<T> a(multiplicity, true);
  return a.step;
}

// Copies only the first count elements, so storage between count and capacity never shows up in
// the comparisons.
std::vector<int32_t> Contents(const EXARRAY<int32_t>& a) {
  return std::vector<int32_t>(a.data, a.data + a.count);
}

// For items of up to 64 bytes (element size times multiplicity), each expected step is 64 divided
// by the item size, rounded down: int16 times 5 is 10 bytes, so 6; times 11 is 22 bytes, so 2.
// Both larger structs expect 4.
TEST(ExArray, StepFollowsElementSize) {
  struct Case {
    int32_t step, expected;
  } cases[] = {
      {StepOf<uint8_t>(), 64},     {StepOf<int16_t>(), 32},  {StepOf<int32_t>(), 16},
      {StepOf<int64_t>(), 8},      {StepOf<Bytes40>(), 1},   {StepOf<Bytes64>(), 1},
      {StepOf<Bytes65>(), 4},      {StepOf<Bytes100>(), 4},  {StepOf<int32_t>(4), 4},
      {StepOf<int16_t>(5), 6},     {StepOf<int16_t>(11), 2}, {StepOf<int32_t>(16), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.step, c.expected);
  EXARRAY<int32_t> unstepped(1, false);
  EXPECT_EQ(unstepped.step, 1);
}

TEST(ExArray, NewArrayIsUnallocatedWithZeroDefault) {
  EXARRAY<Hint> a;
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.capacity, 0);
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(a.multiplicity, 1);
  // Two int16 fields give 4 bytes per item at multiplicity 1.
  EXPECT_EQ(a.itemBytes, 4);
  EXPECT_EQ(a.defaultItem.position, 0);
  EXPECT_EQ(a.defaultItem.width, 0);  // not the constructor's 21
}

TEST(ExArray, NegativeIndexAnswersDefaultItem) {
  EXARRAY<int32_t> a(4, true);
  EXPECT_EQ(a.At(-1), &a.defaultItem);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.data, nullptr);
  *a.At(-5) = 7;  // writes the default item itself
  EXPECT_EQ(a.defaultItem, 7);
}

// The first At(0) allocates one step of 16 int32s. At(20) then needs 21 elements: 16 plus 20 is
// 36, rounded up to the step gives 48.
TEST(ExArray, AtGrowsFromTheOldCapacity) {
  EXARRAY<int32_t> a;
  a.defaultItem = 0x5a5a;
  *a.At(0) = 1;
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(a.capacity, 16);
  // Growth fills every new slot up to capacity with defaultItem, not only the slots up to count.
  for (int i = 1; i < 16; i++) EXPECT_EQ(a.data[i], 0x5a5a) << i;
  a.At(20);
  EXPECT_EQ(a.capacity, 48);  // 16 + 20 rounded up to the step
  EXPECT_EQ(a.count, 21);
  EXPECT_EQ(a.data[0], 1);
  for (int i = 16; i < 48; i++) EXPECT_EQ(a.data[i], 0x5a5a) << i;
}

TEST(ExArray, DefaultItemSetByOwnerFillsLaterGrowth) {
  EXARRAY<uint16_t> unicodes;
  unicodes.defaultItem = 0xFFFF;
  unicodes.At(300);
  EXPECT_EQ(unicodes.count, 301);
  for (int i = 0; i < unicodes.capacity; i++) ASSERT_EQ(unicodes.data[i], 0xFFFF) << i;
}

// With multiplicity 4, one element is 16 bytes, so At(2) lies 32 bytes in, and a step of 4
// elements is the whole first allocation.
TEST(ExArray, MultiplicityIndexesWholeElements) {
  EXARRAY<int32_t> a(4, true);
  EXPECT_EQ(a.itemBytes, 16);
  EXPECT_EQ(a.step, 4);
  int32_t* p = a.At(2);
  EXPECT_EQ(reinterpret_cast<char*>(p) - reinterpret_cast<char*>(a.data), 32);
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.capacity, 4);
}

TEST(ExArray, AppendInsertAndDelete) {
  EXARRAY<int64_t> b;
  int64_t three[] = {1, 2, 3};
  int64_t* first = b.Append(three, 3);
  EXPECT_EQ(b.count, 3);
  // The step for 8-byte elements is 8, so three appended elements get a capacity of 8.
  EXPECT_EQ(b.capacity, 8);
  EXPECT_EQ(first, b.data);

  EXARRAY<int32_t> a;
  int32_t abc[] = {10, 20, 30, 40};
  a.Append(abc, 4);
  int32_t x[] = {99, 98};
  a.Insert(x, 1, 2);
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{10, 99, 98, 20, 30, 40}));
  a.Insert(x, 6, 1);  // at count: appends
  a.Insert(x + 1, 50, 1);  // past count: appends at the end, not at 50
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{10, 99, 98, 20, 30, 40, 99, 98}));
  a.Delete(1, 2, true);
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{10, 20, 30, 40, 99, 98}));
}

TEST(ExArray, DeleteRules) {
  EXARRAY<int32_t> a;
  int32_t four[] = {1, 2, 3, 4};
  a.Append(four, 4);
  a.Delete(2, 5, true);  // runs past the end: cut at 2
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(a.data[2], 3);  // vacated storage not cleared
  EXPECT_EQ(a.data[3], 4);

  a.Delete(1, 1, true);
  EXPECT_EQ(a.count, 1);
  // Shrinking count leaves the old value in storage, and At within capacity only raises count
  // without refilling, so the deleted 2 reappears.
  EXPECT_EQ(*a.At(1), 2);  // the deleted element's old contents come back
  EXPECT_EQ(a.count, 2);

  // Slips that would move bytes outside the block change nothing.
  a.Delete(-1, 1, true);
  a.Delete(5, 1, true);
  a.Delete(0, -3, true);
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{1, 2}));
}

// With a step of 16, a count of 17 rounds up to 32. Spare room of 48 minus 17 exceeds a step, so
// the block is trimmed. With capacity 32 the slack is 15, so it stays. Unstepped compaction trims
// to the count exactly, and a count of 0 frees the storage.
TEST(ExArray, Compact) {
  struct Case {
    int32_t stepped, count, capacity, expected;
  } cases[] = {
      {true, 17, 48, 32},  // more than a step spare: trimmed to a step multiple
      {true, 17, 32, 32},  // slack 15 is not more than the step
      {false, 5, 16, 5},
      {false, 0, 16, 0},
      {true, 0, 16, 0},
  };
  for (const Case& c : cases) {
    EXARRAY<int32_t> a;
    a.Reserve(c.capacity);
    ASSERT_EQ(a.capacity, c.capacity);
    for (int i = 0; i < c.count; i++) *a.At(i) = i;
    a.Compact(c.stepped);
    EXPECT_EQ(a.capacity, c.expected) << c.stepped << " " << c.count << " " << c.capacity;
    EXPECT_EQ(a.count, c.count);
    EXPECT_EQ(a.data == nullptr, c.expected == 0);
    for (int i = 0; i < c.count; i++) EXPECT_EQ(a.data[i], i);
  }
}

TEST(ExArray, RemoveAllFreesStorage) {
  EXARRAY<int32_t> a;
  a.At(40);
  a.RemoveAll();
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.capacity, 0);
  EXPECT_EQ(a.data, nullptr);
  *a.At(0) = 5;  // usable again
  EXPECT_EQ(a.data[0], 5);
}

TEST(ExArray, ReserveKeepsCount) {
  EXARRAY<int32_t> a;
  a.At(2);
  a.Reserve(40);
  EXPECT_EQ(a.count, 3);
  EXPECT_GE(a.capacity, 40);
  a.Reserve(1);  // below the count: nothing
  EXPECT_EQ(a.count, 3);
}

// A reader's exact reservation: the array gets exactly the elements asked
// for and keeps its step for later growth.
TEST(ExArray, ReserveExactAllocatesNoSpareStep) {
  EXARRAY<int32_t> a;
  const int32_t step = a.step;
  ASSERT_GT(step, 3);
  a.ReserveExact(3);
  EXPECT_EQ(a.capacity, 3);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.step, step);
  // The fourth append exceeds the exact capacity of 3, so this growth rounds up to the step again.
  for (int32_t i = 0; i < 4; i++) a.Append(&i, 1);  // the fourth grows in steps
  EXPECT_EQ(a.capacity % step, 0);
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{0, 1, 2, 3}));

  EXARRAY<int32_t> b;
  b.ReserveExact(5);
  b.count = 2;
  b.ReserveExact(4);  // room enough: nothing
  EXPECT_EQ(b.capacity, 5);
  b.ReserveExact(9);
  EXPECT_EQ(b.capacity, 9);
  EXPECT_EQ(b.count, 2);
}

TEST(ExArray, AssignSameMultiplicity) {
  EXARRAY<int32_t> big, small, target;
  for (int i = 0; i < 40; i++) *big.At(i) = i;
  *small.At(0) = 7;
  target.Assign(&big);
  EXPECT_EQ(target.count, 40);
  EXPECT_EQ(Contents(target), Contents(big));
  target.Assign(&small);  // shrinks and trims
  EXPECT_EQ(Contents(target), (std::vector<int32_t>{7}));
  // One element rounded up to a step of 16 gives the trimmed capacity.
  EXPECT_EQ(target.capacity, 16);
  target.Assign(nullptr);
  EXPECT_EQ(Contents(target), (std::vector<int32_t>{7}));
  EXARRAY<int32_t> empty;
  target.Assign(&empty);
  EXPECT_EQ(target.count, 0);
  EXPECT_EQ(target.data, nullptr);
}

// Assigning from an array with another multiplicity copies multiplicity, itemBytes and contents,
// but this target keeps the step it computed at construction. Its default item reads 0, not the
// source's 9.
TEST(ExArray, AssignOtherMultiplicityKeepsStepAndDefault) {
  EXARRAY<int32_t> masters(4, true);
  for (int i = 0; i < 3; i++)
    for (int m = 0; m < 4; m++) masters.At(i)[m] = i * 10 + m;
  masters.defaultItem = 9;
  EXARRAY<int32_t> a;
  *a.At(0) = 1;
  a.Assign(&masters);
  EXPECT_EQ(a.multiplicity, 4);
  EXPECT_EQ(a.itemBytes, 16);
  EXPECT_EQ(a.step, 16);  // computed at construction for 4-byte elements
  EXPECT_EQ(a.defaultItem, 0);
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.At(2)[3], 23);
  EXPECT_EQ(a.At(1)[0], 10);
}

// Requests whose byte size does not fit in 32 bits throw before anything changes, so count,
// capacity, the data pointer and the stored value are as before.
TEST(ExArray, SizeBeyondThirtyTwoBitsThrowsAndKeepsTheArray) {
  EXARRAY<int32_t> a;
  *a.At(0) = 42;
  int32_t* before = a.data;
  EXPECT_THROW(a.At(INT32_MAX), std::bad_alloc);
  EXPECT_THROW(a.Reserve(INT32_MAX / 2), std::bad_alloc);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(a.capacity, 16);
  EXPECT_EQ(a.data, before);
  EXPECT_EQ(a.data[0], 42);
}

}  // namespace
