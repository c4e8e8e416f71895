// NAME_SLOTS: an open-addressed index from names (C strings owned by
// someone else) to small values, for looking many names up against a fixed
// set: one hash and, for a name that is there, one comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class NAME_SLOTS {
 public:
  // Empties the index, with room for `count` names.
  void Reset(size_t count);
  // Adds name -> value (value >= 0) unless the name is there already: the
  // first value of a name wins. The name must outlive the index.
  void Add(const char* name, int32_t value);
  // The value of that name, -1 when it is not there.
  int32_t Find(const char* name) const;
  bool Empty() const { return slots_.empty(); }
  void Swap(NAME_SLOTS& other) { slots_.swap(other.slots_); }

 private:
  struct SLOT {
    const char* name = nullptr;
    uint32_t hash = 0;
    int32_t value = -1;
  };
  std::vector<SLOT> slots_;
};
