// EXARRAY: the model's growable array of plain items.
//
// An element is a group of `multiplicity` consecutive items (one per master
// for per-master data); every index, count and capacity is in elements. The
// array keeps a default item: storage added by growth is filled with it and a
// negative index yields it. Growth is linear, in steps of about 64 bytes.
//
// Items are moved and copied as raw bytes and are never constructed or
// destroyed in the storage, so T must be trivially copyable. T's default
// constructor runs only on `defaultItem`, which is then cleared to zero bytes.
//
// Owners read `count` and `data` directly (and the scripting sequence views
// keep pointers to these two fields), so they are public.
//
// Exhausted memory: when the heap cannot supply a block, or a size does not
// fit the array's 32-bit counts (a block of at most 2^31 - 1 bytes), the
// operation throws std::bad_alloc and leaves the array as it was. It never
// goes on with a lost or null block.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "model/base/arena.h"

template <class T>
class EXARRAY {
  static_assert(std::is_trivially_copyable_v<T>,
                "EXARRAY moves its items as raw bytes");
  static_assert(alignof(T) <= alignof(std::max_align_t),
                "the heap block is aligned for standard types only");

 public:
  int32_t count;         // elements in use
  int32_t capacity;      // elements for which storage is allocated
  int32_t multiplicity;  // items per element
  int32_t step;          // growth step in elements
  T defaultItem;         // fills added storage; answered for negative indexes
  int32_t itemBytes;     // bytes of one element (before `data`, so that small
                         // items leave no padding in the record)
  T* data;               // capacity * multiplicity items; null when capacity is 0

  EXARRAY() : multiplicity(1) { Init(true); }

  EXARRAY(int32_t multiplicity, int32_t stepped = true) : multiplicity(multiplicity) {
    Init(stepped);
  }

  // Storage is owned: a byte copy of the record would free it twice. Copy
  // the elements with Assign instead.
  EXARRAY(const EXARRAY&) = delete;
  EXARRAY& operator=(const EXARRAY&) = delete;

  // While a font is read, its small arrays and their storage come from the
  // reader's arena (model/base/arena.h); otherwise from the heap.
  static void* operator new(size_t bytes) {
    if (void* block = arena::Allocate(bytes)) return block;
    throw std::bad_alloc();
  }
  static void operator delete(void* block, size_t bytes) { arena::Free(block, bytes); }

  ~EXARRAY() {
    count = 0;
    Compact(false);
  }

  // Called only by the constructors.
  void Init(int32_t stepped) {
    assert(multiplicity >= 1);
    itemBytes = multiplicity * int32_t(sizeof(T));
    std::memset(static_cast<void*>(&defaultItem), 0, sizeof(T));
    if (!stepped)
      step = 1;
    else if (itemBytes <= 64)
      step = 64 / itemBytes;
    else
      step = 4;
    count = 0;
    capacity = 0;
    data = nullptr;
  }

  // The first item of element index. An index past the end grows the array
  // up to it; a negative index answers `defaultItem` itself.
  T* At(int32_t index) {
    if (index < 0) return &defaultItem;
    if (index >= count) {
      GrowBy(int64_t(index) - count + 1);
      count = index + 1;
    }
    return data + int64_t(index) * multiplicity;
  }

  // Room for count + n elements.
  void Grow(int32_t n) { GrowBy(n); }

  // Room for n elements in all; count unchanged.
  void Reserve(int32_t n) {
    if (n >= count) GrowBy(int64_t(n) - count);
  }

  // Room for n elements in all, allocated exactly rather than in steps: for
  // a reader that knows how many elements it is about to add. Later growth
  // goes on in steps.
  void ReserveExact(int32_t n) {
    if (n > capacity) GrowTo(n);
  }

  // Appends n elements copied from source (which must not point into this
  // array); returns the first of them.
  T* Append(const T* source, int32_t n) {
    if (n < 0) n = 0;
    GrowBy(n);
    if (n > 0) std::memcpy(ElementAt(count), source, size_t(n) * size_t(itemBytes));
    count += n;
    return ElementAt(count - n);
  }

  // Inserts n elements copied from source before index; an index at or past
  // the end appends.
  void Insert(const T* source, int32_t index, int32_t n) {
    if (index >= count) {
      Append(source, n);
      return;
    }
    if (n <= 0) return;
    if (index < 0) index = 0;  // a caller's slip must not write before the block
    GrowBy(n);
    std::memmove(ElementAt(index + n), ElementAt(index),
                 size_t(count - index) * size_t(itemBytes));
    std::memcpy(ElementAt(index), source, size_t(n) * size_t(itemBytes));
    count += n;
  }

  // Removes n elements at index; a range past the end cuts the array at
  // index. Vacated storage is not cleared. An index outside 0..count or a
  // negative n changes nothing.
  void Delete(int32_t index, int32_t n, int32_t compact = true) {
    if (index < 0 || index > count || n < 0) return;
    if (int64_t(index) + n < count)
      std::memmove(ElementAt(index), ElementAt(index + n),
                   size_t(count - index - n) * size_t(itemBytes));
    int64_t left = int64_t(count) - n;
    count = int32_t(left > index ? left : index);
    if (compact) Compact(true);
  }

  // Becomes a copy of the other array's elements (not of its default item
  // or step).
  void Assign(const EXARRAY* other) {
    if (other == nullptr || other == this) return;
    if (other->itemBytes == itemBytes) {
      if (other->count > count) {
        GrowBy(int64_t(other->count) - count);
        count = other->count;
      } else {
        count = other->count;
        Compact(true);
      }
    } else {
      arena::Free(data, Bytes(capacity));
      data = nullptr;
      capacity = 0;
      count = 0;
      multiplicity = other->multiplicity;
      itemBytes = multiplicity * int32_t(sizeof(T));
      Reserve(other->count);
      count = other->count;
    }
    if (data != nullptr && count > 0)
      std::memcpy(data, other->data, size_t(count) * size_t(itemBytes));
  }

  // Gives back spare storage (stepped: only when more than a step is spare,
  // keeping the capacity a multiple of the step); frees it when empty.
  void Compact(int32_t stepped) {
    if (count == 0) {
      arena::Free(data, Bytes(capacity));
      data = nullptr;
      capacity = 0;
      return;
    }
    int32_t newCapacity;
    if (stepped) {
      if (capacity - count <= step) return;
      newCapacity = int32_t((int64_t(count) + step - 1) / step * step);
    } else {
      if (capacity <= count) return;
      newCapacity = count;
    }
    // Shrinking a block in place cannot lose it; should the heap refuse, the
    // larger block simply stays.
    void* block = arena::Resize(data, Bytes(capacity), Bytes(newCapacity));
    if (block == nullptr) return;
    data = static_cast<T*>(block);
    capacity = newCapacity;
  }

  // Exchanges the two arrays' elements and settings; nothing is copied.
  void Swap(EXARRAY& other) {
    std::swap(count, other.count);
    std::swap(capacity, other.capacity);
    std::swap(multiplicity, other.multiplicity);
    std::swap(step, other.step);
    std::swap(defaultItem, other.defaultItem);
    std::swap(data, other.data);
    std::swap(itemBytes, other.itemBytes);
  }

  void RemoveAll() {
    count = 0;
    Compact(false);
  }

  // Every item of elements from..to becomes value. Used by growth only.
  void FillRange(int32_t from, int32_t to, const T* value) {
    if (to < from) return;
    size_t items = size_t(to - from + 1) * size_t(multiplicity);
    T* first = ElementAt(from);
    std::memset(static_cast<void*>(first), 0, items * sizeof(T));
    for (size_t i = 0; i < items; i++)
      std::memcpy(static_cast<void*>(first + i), value, sizeof(T));
  }

 private:
  T* ElementAt(int32_t index) const { return data + int64_t(index) * multiplicity; }
  size_t Bytes(int64_t elements) const { return size_t(elements) * size_t(itemBytes); }

  void GrowBy(int64_t n) {
    if (int64_t(count) + n <= capacity) return;
    GrowTo((int64_t(capacity) + n + step - 1) / step * step);
  }

  // Storage for newCapacity elements (more than now), the new ones filled
  // with the default item.
  void GrowTo(int64_t newCapacity) {
    if (newCapacity > INT32_MAX || newCapacity * itemBytes > INT32_MAX) throw std::bad_alloc();
    size_t bytes = size_t(newCapacity) * size_t(itemBytes);
    void* block = data == nullptr ? arena::AllocateZeroed(bytes) : arena::Resize(data, Bytes(capacity), bytes);
    if (block == nullptr) throw std::bad_alloc();
    data = static_cast<T*>(block);
    int32_t oldCapacity = capacity;
    capacity = int32_t(newCapacity);
    FillRange(oldCapacity, capacity - 1, &defaultItem);
  }
};
