// One binary table that a font keeps and writes into generated fonts as it
// is (licence terms, layout tables and others).
#pragma once
#include <cstdint>

struct TT_CUSTOM_TABLE {
  // The four tag characters in file order, the first in the lowest byte.
  uint32_t tag = 0;
  // Owned bytes, null when empty.
  uint8_t* data = nullptr;
  int32_t size = 0;
  // Copied and compared with the record; not kept in the native file.
  int32_t extra = 0;

  TT_CUSTOM_TABLE() = default;
  TT_CUSTOM_TABLE(const TT_CUSTOM_TABLE&) = delete;
  TT_CUSTOM_TABLE& operator=(const TT_CUSTOM_TABLE&) = delete;
  ~TT_CUSTOM_TABLE();

  // extra becomes 0; a length above 0 stores a copy of the bytes, 0 or less
  // stores none. Throws std::bad_alloc when memory runs out (the record is
  // then unchanged).
  void SetData(const void* bytes, int32_t length);
  // Tag, extra word, size and bytes equal (both absent counts as equal).
  int32_t Equals(const TT_CUSTOM_TABLE& other) const;
};
