// ARRAY: a growable array of plain records with a fixed growth step, and
// SORTEDARRAY, which keeps its items in the order of a virtual compare.
//
// Items are copied byte for byte; no element constructor or destructor runs,
// so T must be trivially copyable. When storage cannot be had (the heap
// refuses, or the block would pass 2^31 - 1 bytes, the most a 32-bit count of
// bytes can describe) the integer 2005 is thrown and the array is unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

template <class T>
class ARRAY {
  static_assert(std::is_trivially_copyable_v<T>, "ARRAY copies its items as raw bytes");
  static_assert(alignof(T) <= alignof(std::max_align_t),
                "the heap block is aligned for standard types only");

 public:
  int32_t count;     // items in use
  int32_t capacity;  // items the storage holds
  int32_t step;      // least number of items by which the storage grows
  T* data;           // null while capacity is 0

  ARRAY(int32_t initialCapacity, int32_t growthStep)
      : count(0), capacity(0), step(growthStep), data(nullptr) {
    SetCapacity(initialCapacity);
  }

  // The storage is owned: a byte copy of the record would free it twice.
  ARRAY(const ARRAY&) = delete;
  ARRAY& operator=(const ARRAY&) = delete;

  virtual ~ARRAY() { FreeData(); }

  void FreeData() {
    std::free(data);
    data = nullptr;
    count = 0;
    capacity = 0;
  }

  // Room for n items: grows to the larger of capacity + step and n.
  ARRAY& SetCapacity(int32_t n) {
    if (capacity >= n) return *this;
    int64_t newCapacity = int64_t(capacity) + step;
    if (newCapacity < n) newCapacity = n;
    if (newCapacity * int64_t(sizeof(T)) > INT32_MAX) throw 2005;
    void* block = std::realloc(data, size_t(newCapacity) * sizeof(T));
    if (block == nullptr) throw 2005;
    data = static_cast<T*>(block);
    capacity = int32_t(newCapacity);
    return *this;
  }

  // Appends a copy of the item (zero bytes when none is given) and answers
  // the new count. The item may lie in this array's own storage.
  int32_t Add(const T* item) {
    alignas(T) unsigned char copy[sizeof(T)];
    if (item != nullptr) std::memcpy(copy, static_cast<const void*>(item), sizeof(T));
    if (count == INT32_MAX) throw 2005;
    SetCapacity(count + 1);
    if (item != nullptr)
      std::memcpy(static_cast<void*>(data + count), copy, sizeof(T));
    else
      std::memset(static_cast<void*>(data + count), 0, sizeof(T));
    return ++count;
  }

  // Inserts n items before index (0 to count; an index outside is taken as
  // the nearest end). Without items the gap holds zero bytes.
  void InsertAt(int32_t index, int32_t n, const T* items) {
    if (n <= 0) return;
    if (index < 0) index = 0;
    if (index > count) index = count;
    // Items taken from this array's own storage would move with it.
    unsigned char* copy = nullptr;
    if (items != nullptr && Overlaps(items, n)) {
      copy = static_cast<unsigned char*>(std::malloc(size_t(n) * sizeof(T)));
      if (copy == nullptr) throw 2005;
      std::memcpy(copy, static_cast<const void*>(items), size_t(n) * sizeof(T));
      items = reinterpret_cast<const T*>(copy);
    }
    try {
      if (int64_t(count) + n > INT32_MAX) throw 2005;
      SetCapacity(count + n);
    } catch (...) {
      std::free(copy);
      throw;
    }
    std::memmove(static_cast<void*>(data + index + n), static_cast<const void*>(data + index),
                 size_t(count - index) * sizeof(T));
    if (items != nullptr)
      std::memcpy(static_cast<void*>(data + index), static_cast<const void*>(items),
                  size_t(n) * sizeof(T));
    else
      std::memset(static_cast<void*>(data + index), 0, size_t(n) * sizeof(T));
    count += n;
    std::free(copy);
  }

  // Removes n items at index; the storage keeps its size. A range that runs
  // past the end stops there; an index outside the array removes nothing.
  void RemoveAt(int32_t index, int32_t n) {
    if (n <= 0 || index < 0 || index >= count) return;
    if (n > count - index) n = count - index;
    std::memmove(static_cast<void*>(data + index), static_cast<const void*>(data + index + n),
                 size_t(count - index - n) * sizeof(T));
    count -= n;
  }

  // count 0; the storage keeps its size.
  void RemoveAll() { count = 0; }

 private:
  bool Overlaps(const T* items, int32_t n) const {
    if (data == nullptr) return false;
    auto first = reinterpret_cast<uintptr_t>(items);
    auto last = first + size_t(n) * sizeof(T);
    auto begin = reinterpret_cast<uintptr_t>(data);
    auto end = begin + size_t(capacity) * sizeof(T);
    return first < end && begin < last;
  }
};

// Keeps its items in ascending order of Compare, which each subclass supplies
// (the base answers 0 for every pair).
template <class T>
class SORTEDARRAY : public ARRAY<T> {
 public:
  SORTEDARRAY(int32_t initialCapacity, int32_t growthStep)
      : ARRAY<T>(initialCapacity, growthStep) {}
  ~SORTEDARRAY() override = default;

  // Puts the item where Search says it belongs: before an equal item it met.
  virtual void Insert(const T* item) {
    if (this->count == 0) {
      this->Add(item);
      return;
    }
    int32_t position;
    Search(item, 0, this->count - 1, &position);
    this->InsertAt(position, 1, item);
  }

  // Negative when a comes before b, 0 when equal in the order, positive after.
  virtual int32_t Compare(const T* a, const T* b) const {
    (void)a;
    (void)b;
    return 0;
  }

  // Binary search of items lo..hi (a negative hi means the last item). Answers
  // 1 with the item's position when found, else 0 with the position where it
  // belongs. Bounds outside the array are brought inside it.
  int32_t Search(const T* item, int32_t lo, int32_t hi, int32_t* position) const {
    if (this->count == 0) {
      *position = 0;
      return 0;
    }
    if (hi < 0 || hi >= this->count) hi = this->count - 1;
    if (lo < 0) lo = 0;
    if (lo > hi) {
      *position = lo > this->count ? this->count : lo;
      return 0;
    }
    for (;;) {
      int32_t mid = int32_t((int64_t(lo) + hi) / 2);
      int32_t rc = Compare(item, this->data + mid);
      if (rc == 0) {
        *position = mid;
        return 1;
      }
      if ((rc < 0 && lo == mid) || (rc > 0 && hi == mid)) {
        *position = rc < 0 ? mid : mid + 1;
        return 0;
      }
      if (rc < 0)
        hi = mid - 1;
      else
        lo = mid + 1;
    }
  }
};
