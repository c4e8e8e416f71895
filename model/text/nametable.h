// NAMETABLE: the glyph-name table that maps glyph names to Unicode values
// and back. The program has one current table (CurrentNameTable), read from
// a name table file:
//
//   %%QUORVIN NAMETABLE            first line (the line must begin so)
//   % a comment                    any line whose first character is '%'
//   0x0041 A                       code (decimal, 0x hex or 0 octal), name
//   0x212B !Aring                  '!' marks an alternative name: it maps to
//                                  the code but is never chosen for it
//
// The rest of an entry line after the name is ignored. A file is outside
// data: lines are bounded to 2047 characters, codes to 0 to 0x10FFFF and the
// table to NAMETABLE_MAX_ENTRIES entries. A line that is not a valid entry is
// skipped and reported with its line number; a file that cannot be read as a
// whole (no header, too large, too many entries) leaves the table as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/containers/exarray.h"
#include "model/text/name_slots.h"

inline constexpr uint16_t NAMETABLE_ALTERNATIVE = 0x0001;
inline constexpr int32_t NAMETABLE_MAX_LINE = 2047;            // characters, line end excluded
inline constexpr int32_t NAMETABLE_MAX_ENTRIES = 1 << 20;
inline constexpr int64_t NAMETABLE_MAX_FILE_BYTES = 64 << 20;
inline constexpr int32_t NAMETABLE_MAX_CODE = 0x10FFFF;

struct NAMETABLE_ENTRY {
  char* name;      // owned (StrDup)
  int32_t code;    // 0 to 0x10FFFF
  uint16_t flags;  // NAMETABLE_ALTERNATIVE
};

struct NAMETABLE_BIG_CODE {
  int32_t index;  // entry index
  int32_t code;   // 0x10000 and above
};

// One line of a name table file that was skipped.
struct NAMETABLE_LINE_ISSUE {
  int32_t line;         // 1-based line number
  std::string message;  // e.g. "code above 0x10FFFF"
};

// What reading a name table file found wrong. `error` is empty when the file
// was read; `issues` holds the first NAMETABLE_MAX_ISSUES skipped lines and
// `issueCount` counts them all.
struct NAMETABLE_READ_REPORT {
  static constexpr int32_t NAMETABLE_MAX_ISSUES = 100;
  std::string error;
  std::vector<NAMETABLE_LINE_ISSUE> issues;
  int32_t issueCount = 0;
};

class NAMETABLE {
 public:
  // All entries; after reading, sorted by code, non-alternative first.
  EXARRAY<NAMETABLE_ENTRY> entries;
  // For each code below 0x10000 the first non-alternative entry, -1 none.
  std::unique_ptr<int32_t[]> by_code;  // 65536 items; null before the first read
  // The same for larger codes, one pair per code, sorted by code.
  EXARRAY<NAMETABLE_BIG_CODE> big_codes;
  // Every entry index, ordered by name (byte comparison).
  EXARRAY<int32_t> by_name;
  // The by_name place the binary search lands on, for each distinct name: a
  // glyph read asks for its name's codes, and one comparison beats a dozen.
  NAME_SLOTS name_slots;

  NAMETABLE();
  ~NAMETABLE();
  NAMETABLE(const NAMETABLE&) = delete;
  NAMETABLE& operator=(const NAMETABLE&) = delete;

  // Reads a name table file (path in the file system's bytes). 1 on success;
  // 0 with the table unchanged when the file cannot be opened, is larger
  // than NAMETABLE_MAX_FILE_BYTES or is not a valid name table.
  int32_t ReadFile(const char* path, NAMETABLE_READ_REPORT* report = nullptr);
  // The same from bytes in memory.
  int32_t ReadText(const uint8_t* bytes, size_t size, NAMETABLE_READ_REPORT* report = nullptr);

  // 0 for 0xFFFF and for negative codes (buffer untouched); else 1 with the
  // buffer holding the code's chosen name, or "uniXXXX" (codes below
  // 0x10000) or "uX..." when the table has none. The name is cut to fit
  // bufferSize bytes with its terminator.
  int32_t UnicodeToName(char* buffer, int32_t bufferSize, int32_t code) const;
  // The code of an entry with that name, else ParseUniName; -1 for no name.
  int32_t NameToUnicode(const char* name) const;
  // Empties `out`, then fills it with the codes of every entry with that
  // name: the one the binary search finds, those before it (backwards),
  // those after it. Without entries: the parsed value of a uniXXXX or uXXXX
  // name when there is one. Answers the count.
  int32_t UnicodesOfName(const char* name, EXARRAY<int32_t>* out) const;
  // An entry index with that name, -1 when none.
  int32_t FindName(const char* name) const;
  // Empties `out`, then fills it with the indexes of every entry with that
  // name, in the order of UnicodesOfName. Answers the count.
  int32_t FindAllNames(const char* name, EXARRAY<int32_t>* out) const;
  // The place in big_codes of the pair with that code, -1 when none.
  int32_t FindCode(int32_t code) const;

 private:
  void FreeEntries();
  void Swap(NAMETABLE& other);
  // The by_name place of an entry with that name (binary search), -1.
  int32_t SearchNamePlace(const char* name) const;
  // The same place, through name_slots when they are built.
  int32_t FindNamePlace(const char* name) const;
  // Builds name_slots from by_name.
  void BuildNameSlots();
};

// The value of a name "uni" + exactly four hexadecimal digits, or "u" + four
// to eight of them (either case), when it is at most 0x10FFFF; else -1.
int32_t ParseUniName(const char* name);

// The program's current glyph-name table, null while none is loaded. Its
// owner (the main frame) sets it and clears it before deleting the table.
NAMETABLE* CurrentNameTable();
void SetCurrentNameTable(NAMETABLE* table);
