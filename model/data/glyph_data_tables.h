// The three small glyph tables read from the application's data files: the
// neighbours (glyphs shown left and right of a glyph while it is edited),
// the glyph groups and the aliases (recipes under which a font may hold a
// glyph). Parsing works on lines already read (model/data/data_lines.h);
// finding and reading the files is files/data_files.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/containers/exarray.h"
#include "model/data/data_lines.h"

inline constexpr size_t DATA_TABLE_MAX_LINE = 2047;
inline constexpr int32_t DATA_TABLE_MAX_ROWS = 1 << 20;

class NEIGHBORS_TABLE {
 public:
  EXARRAY<char*> centers;  // never none
  EXARRAY<char*> lefts;    // none: no neighbour
  EXARRAY<char*> rights;
  NEIGHBORS_TABLE() = default;
  ~NEIGHBORS_TABLE();
  NEIGHBORS_TABLE(const NEIGHBORS_TABLE&) = delete;
  NEIGHBORS_TABLE& operator=(const NEIGHBORS_TABLE&) = delete;
  void Clear();
  // Replaces the rows by those of a neighbours file. 0 (table emptied) when
  // the header is missing.
  int32_t Parse(const DATA_LINES& lines, std::vector<std::string>* warnings);
  // The file's text, lines ending in CR LF.
  std::string Format() const;
  void Add(const char* left, const char* center, const char* right);
  // The row whose center equals name exactly; -1 (also for no name).
  int32_t Find(const char* name) const;
};

class GLYPH_GROUPS {
 public:
  EXARRAY<EXARRAY<char*>*> groups;  // owned, in file order; each holds at least one name
  GLYPH_GROUPS() = default;
  ~GLYPH_GROUPS();
  GLYPH_GROUPS(const GLYPH_GROUPS&) = delete;
  GLYPH_GROUPS& operator=(const GLYPH_GROUPS&) = delete;
  void Clear();
  int32_t Parse(const DATA_LINES& lines, std::vector<std::string>* warnings);
  // The first group holding name, with the name's place in it; -1 and -1.
  int32_t FindGroup(const char* name, int32_t* position) const;
  // The place of name in group, -1.
  int32_t FindInGroup(int32_t group, const char* name) const;
};

struct ALIAS_PAIR {
  char* name;   // glyph name
  char* alias;  // glyph recipe
};

class ALIAS_TABLE {
 public:
  EXARRAY<ALIAS_PAIR> pairs;  // file order
  ALIAS_TABLE() = default;
  ~ALIAS_TABLE();
  ALIAS_TABLE(const ALIAS_TABLE&) = delete;
  ALIAS_TABLE& operator=(const ALIAS_TABLE&) = delete;
  void Clear();
  int32_t Parse(const DATA_LINES& lines, std::vector<std::string>* warnings);
  // The first pair from start whose name equals name exactly; -1.
  int32_t FindAlias(const char* name, int32_t start) const;
};

// The program's alias table (alias.dat of the data folders), installed by
// the application once loaded; null while there is none. Glyph generation
// reads its recipes through it.
const ALIAS_TABLE* CurrentAliasTable();
void SetCurrentAliasTable(const ALIAS_TABLE* table);
