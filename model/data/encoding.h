// ENCODING: glyph names in numbered slots (256 or more, up to 65,535) with
// the Unicode value of each slot's name; ENCODING_FILE: the header of one
// encoding file (.enc):
//
//   %%QUORVIN ENCODING: 1001; Windows Western
//   %%GROUP: Windows                 optional second line
//   % comment
//   A 65                             name, then optionally its slot
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/containers/exarray.h"
#include "model/data/data_lines.h"

inline constexpr int32_t ENCODING_MAX_SLOT = 65535;
inline constexpr size_t ENCODING_MAX_LINE = 511;
inline constexpr size_t ENCODING_MAX_HEADER = 1023;

class ENCODING {
 public:
  EXARRAY<char*> names;       // owned; none for an empty slot
  EXARRAY<int32_t> unicodes;  // -1: the name has none

  ENCODING();
  ~ENCODING();
  ENCODING(const ENCODING&) = delete;
  ENCODING& operator=(const ENCODING&) = delete;

  void Reset();
  void FillUnencoded();
  // unicodes as long as names; each value from the current glyph-name table
  // (-1 for an empty slot or an unknown name); without a table only the
  // length changes.
  void FillUnicodes();
  const char* GetName(int32_t slot) const;
  int32_t FindName(const char* name, int32_t* slot) const;
  int32_t HasName(const char* name) const;
  int32_t Assign(const ENCODING* other);
  int32_t Contains(const ENCODING* other) const;
  // Reset, filler names, the file's slot lines, Unicode values. A file that
  // cannot be read leaves the filler names; always 1.
  int32_t Load(const char* path, std::vector<std::string>* warnings = nullptr);
  // The slot lines of an encoding file already split into lines.
  void LoadLines(const DATA_LINES& lines, std::vector<std::string>* warnings);
  // The file's header line with the id and name, then a line per named
  // slot; written through a temporary file, so that a failure (0) leaves
  // an existing file as it was. 1 when written.
  int32_t Save(const char* path, const char* name, int32_t id) const;
  // The built-in PostScript StandardEncoding (id 2).
  void SetStandard();
  // Slot `slot` (grown into when past the end) names a copy of name.
  void SetName(int32_t slot, const char* name);

 private:
  void FreeNames();
};

struct ENCODING_FILE {
  char name[80];
  char group[64];
  char* path;  // owned
  int32_t id;

  // 1 when the file's header was read; path then holds the file's path.
  int32_t ReadHeader(const char* filePath, std::vector<std::string>* warnings = nullptr);
  // The same from the file's first two lines.
  int32_t ReadHeaderLines(const DATA_LINES& lines, std::vector<std::string>* warnings);
  // 0, 1, 2 when the name begins with "Adobe", "Macintosh", "Windows"; -1.
  int32_t GroupIndex() const;
};
