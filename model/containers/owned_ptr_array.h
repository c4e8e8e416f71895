// OWNED_PTR_ARRAY: an ARRAY of pointers that owns the records they point to.
// A record is deleted when the array is cleared, when its slot is given a
// new record, and when the array goes; Adopt takes a record over even when
// growing the array throws, so no path leaks it or frees it twice.
#pragma once

#include <memory>
#include <utility>

#include "model/containers/array.h"

template <class T>
class OWNED_PTR_ARRAY : public ARRAY<T*> {
 public:
  using ARRAY<T*>::ARRAY;
  OWNED_PTR_ARRAY(const OWNED_PTR_ARRAY&) = delete;
  OWNED_PTR_ARRAY& operator=(const OWNED_PTR_ARRAY&) = delete;
  ~OWNED_PTR_ARRAY() { Clear(); }

  // Deletes every record; the storage stays.
  void Clear() {
    for (int32_t i = 0; i < this->count; ++i) delete this->data[i];
    this->RemoveAll();
  }
  // Deletes every record and releases the storage.
  void FreeData() {
    Clear();
    ARRAY<T*>::FreeData();
  }
  // Appends the record; its index. On a throw the record is deleted and
  // the array is unchanged.
  int32_t Adopt(std::unique_ptr<T> record) {
    T* raw = record.get();
    this->Add(&raw);
    record.release();
    return this->count - 1;
  }
  // Slot i (in range) holds the record from now on; the old one is deleted.
  void Replace(int32_t i, std::unique_ptr<T> record) {
    delete this->data[i];
    this->data[i] = record.release();
  }
  // The array becomes a deep copy of the other's records (each copied with
  // T's copy constructor). On a throw it holds the records copied so far.
  void AssignCopies(const OWNED_PTR_ARRAY& other) {
    if (&other == this) return;
    Clear();
    for (int32_t i = 0; i < other.count; ++i) Adopt(std::make_unique<T>(*other.data[i]));
  }
};
