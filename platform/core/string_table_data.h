// The compiled string table (generated from resources/strings.txt), sorted by
// id. Code reads it through string_table.h.
#pragma once
#include <cstddef>
#include <cstdint>

struct StringTableEntry {
  uint32_t id;
  const char* text;  // Windows-1252 bytes, terminated
  uint32_t length;
};

extern const StringTableEntry kStringTable[];
extern const size_t kStringTableSize;
