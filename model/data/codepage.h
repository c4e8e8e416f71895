// CODEPAGE: the Unicode value of each byte (and, for multi-byte code pages,
// of each byte pair) of one character set, read from a code page file:
//
//   %%QUORVIN CODEPAGE: 0; MS Windows 1252 Latin 1
//   %%GROUP: MS Windows              optional, on any later line
//   0x41 0x0041                      code, Unicode value
//
// UNICODE_RANGE: one named range of the Unicode ranges file. Also the 28
// built-in range tables behind the OS/2 code-page-range bits.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/containers/exarray.h"
#include "model/data/data_lines.h"

inline constexpr size_t CODEPAGE_MAX_LINE = 254;
inline constexpr int32_t CODEPAGE_MAX_CODE = 0xFFFFFF;
inline constexpr int32_t UNICODE_MAX_VALUE = 0x10FFFF;
inline constexpr int32_t RANGE_BIT_TABLES = 28;

class CODEPAGE {
 public:
  char name[80];
  char group[64];
  int32_t table[257];               // [0] number (0xFFFF none); [1 + b] Unicode of b, -1 none
  EXARRAY<int32_t*> sub_tables;     // owned blocks of 257: [0] lead value

  CODEPAGE();
  ~CODEPAGE();
  CODEPAGE(const CODEPAGE&) = delete;
  CODEPAGE& operator=(const CODEPAGE&) = delete;
  void FreeSubTables();
  bool ReadFile(const char* path, std::vector<std::string>* warnings = nullptr);
  bool ReadLines(const DATA_LINES& lines, std::vector<std::string>* warnings);
  int32_t SubTableIndex(int32_t lead) const;
  const int32_t* GetTable(int32_t lead) const;
};

struct UNICODE_RANGE {
  char name[80];
  int32_t first;
  int32_t last;
  void Set(int32_t first, int32_t last, const char* name);
};

// Reads a Unicode ranges file's lines into list (emptied first). 0 when the
// header is missing.
int32_t ParseUnicodeRanges(const DATA_LINES& lines, EXARRAY<UNICODE_RANGE>& list,
                           std::vector<std::string>* warnings);

// The built-in range table of number 0 to 27 (257 values, [0] the OS/2 bit or
// 65535), null above 27 or below 0; its stand-in name (null when none).
const int32_t* BuiltInRangeTable(int32_t number);
const char* BuiltInRangeTableName(int32_t number);

// 1 for U+0000-U+001F, U+007F-U+009F, U+2028, U+2029.
int32_t IsControlCode(int32_t value);

// The distinct values of count tables of 256 values (each after its item 0),
// ascending.
std::vector<int32_t> MergeCodePageTables(int32_t count, const int32_t* const* tables);

// The coverage test behind an OS/2 code-page bit over a font's Unicode
// values (one entry per value per glyph): 1 when at least percent per cent of
// the table's characters are present.
int32_t CoversRangeTable(const int32_t* table, const std::vector<int32_t>& fontUnicodes,
                         double percent);
