/*
 * Maps borrowed name pointers to values in a power-of-two vector of slots, probed linearly from
 * each name's FNV-1a hash; Reset must run before Add, since Add and Find do nothing while the
 * vector is empty.
 */
#include "model/text/name_slots.h"

#include <cstring>

namespace {

uint32_t HashName(const char* name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
    h = (h ^ *p) * 16777619u;
  return h;
}

}  // namespace

void NAME_SLOTS::Reset(size_t count) {
  size_t size = 16;
  while (size < count * 2) size *= 2;  // at most half full: a miss meets an empty slot soon
  slots_.assign(size, SLOT());
}

void NAME_SLOTS::Add(const char* name, int32_t value) {
  if (name == nullptr || slots_.empty()) return;
  const uint32_t hash = HashName(name);
  // Reset keeps the size a power of two (16, 32, 64 ...), so hash & mask picks a slot and wraps
  // the probe to slot 0.
  const size_t mask = slots_.size() - 1;
  size_t k = hash & mask;
  for (; slots_[k].name != nullptr; k = (k + 1) & mask)
    if (slots_[k].hash == hash && std::strcmp(slots_[k].name, name) == 0) return;
  slots_[k] = SLOT{name, hash, value};
}

int32_t NAME_SLOTS::Find(const char* name) const {
  if (name == nullptr || slots_.empty()) return -1;
  const uint32_t hash = HashName(name);
  const size_t mask = slots_.size() - 1;
  for (size_t k = hash & mask; slots_[k].name != nullptr; k = (k + 1) & mask)
    if (slots_[k].hash == hash && std::strcmp(slots_[k].name, name) == 0) return slots_[k].value;
  return -1;
}
