/*
 * Keeps one table's bytes as an owned copy with its size, and compares two tables field by field,
 * checking the bytes through MemEqual last.
 */
#include "model/font/tt_custom_table.h"

#include <cstring>
#include <new>

#include "model/base/strings.h"

TT_CUSTOM_TABLE::~TT_CUSTOM_TABLE() { delete[] data; }

void TT_CUSTOM_TABLE::SetData(const void* bytes, int32_t length) {
  uint8_t* copy = nullptr;
  if (length > 0 && bytes != nullptr) {
    copy = new uint8_t[size_t(length)];
    std::memcpy(copy, bytes, size_t(length));
  } else {
    length = 0;
  }
  delete[] data;
  data = copy;
  size = length;
  extra = 0;
}

int32_t TT_CUSTOM_TABLE::Equals(const TT_CUSTOM_TABLE& other) const {
  if (tag != other.tag || extra != other.extra || size != other.size) return 0;
  return MemEqual(data, other.data, size, other.size) ? 1 : 0;
}
