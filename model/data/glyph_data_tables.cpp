/*
 * Parses the neighbours, groups and aliases files into tables of owned name copies and looks names
 * up in them. Each Parse empties its table first, requires its header at the start of the first
 * line, skips lines beginning with "%" and stops with a warning once DATA_TABLE_MAX_ROWS rows are
 * held. The three neighbour arrays run in parallel, one entry per row at the same index. The
 * current alias table is held only as a pointer, with no ownership.
 */
#include "model/data/glyph_data_tables.h"

#include <cstring>

#include "model/base/strings.h"

namespace {

constexpr char kNeighborsHeader[] = "%%QUORVIN NEIGHBORS";
constexpr char kGroupsHeader[] = "%%QUORVIN GROUPS";
constexpr char kAliasesHeader[] = "%%QUORVIN ALIASES";

bool HasHeader(const DATA_LINES& lines, const char* header, std::vector<std::string>* warnings) {
  // A prefix test, so text after the header word is allowed on the first line.
  if (!lines.lines.empty() && lines.lines[0].compare(0, std::strlen(header), header) == 0) return true;
  DataWarning(warnings, lines.file, 1, std::string("missing header \"") + header + "\"");
  return false;
}

// Splits a line into names at the given separators.
std::vector<std::string> SplitNames(const std::string& line, const char* separators) {
  // Runs of separators count as one and empty pieces are dropped, e.g. "a//b c" split at " \t/"
  // gives "a", "b", "c".
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::strchr(separators, line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !std::strchr(separators, line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Drops trailing bytes below 32, as StrDup does when it stores a name.
std::string AsStored(std::string name) {
  while (!name.empty() && static_cast<unsigned char>(name.back()) < 32) name.pop_back();
  return name;
}

bool TooManyRows(int32_t rows, const DATA_LINES& lines, size_t index,
                 std::vector<std::string>* warnings) {
  // rows counts the rows already kept, so a table holds at most 1,048,576 rows and the warning
  // names the first line refused.
  if (rows < DATA_TABLE_MAX_ROWS) return false;
  DataWarning(warnings, lines.file, int32_t(index + 1), "too many lines, the rest is ignored");
  return true;
}

}  // namespace

NEIGHBORS_TABLE::~NEIGHBORS_TABLE() { Clear(); }

void NEIGHBORS_TABLE::Clear() {
  // The three arrays are freed at the same index, since Add appends to all three together.
  for (int32_t i = 0; i < centers.count; ++i) {
    StrFree(centers.At(i));
    StrFree(lefts.At(i));
    StrFree(rights.At(i));
  }
  centers.RemoveAll();
  lefts.RemoveAll();
  rights.RemoveAll();
}

void NEIGHBORS_TABLE::Add(const char* left, const char* center, const char* right) {
  char* c = StrDup(center);
  // A center that cannot be copied drops the row before anything is appended, which keeps the
  // three arrays the same length.
  if (!c) return;
  char* l = StrDup(left);
  char* r = StrDup(right);
  centers.Append(&c, 1);
  lefts.Append(&l, 1);
  rights.Append(&r, 1);
}

int32_t NEIGHBORS_TABLE::Parse(const DATA_LINES& lines, std::vector<std::string>* warnings) {
  Clear();
  if (!HasHeader(lines, kNeighborsHeader, warnings)) return 0;
  for (size_t i = 1; i < lines.lines.size(); ++i) {
    const std::string& line = lines.lines[i];
    if (!line.empty() && line[0] == '%') continue;
    // "/" separates like a blank, so "a/b/c" is one row.
    std::vector<std::string> names = SplitNames(line, " \t/");
    // A row needs at least a left name and a center; a third name, if present, is the right one,
    // and names past it are ignored.
    if (names.size() < 2) continue;
    if (TooManyRows(centers.count, lines, i, warnings)) break;
    // Names as they will be stored (StrDup drops trailing control
    // characters), so that "-" followed by one still means no neighbour.
    std::string left = AsStored(names[0].substr(0, 254)), center = names[1].substr(0, 2047);
    std::string right = names.size() > 2 ? AsStored(names[2].substr(0, 254)) : "-";
    Add(left == "-" ? nullptr : left.c_str(), center.c_str(), right == "-" ? nullptr : right.c_str());
  }
  return 1;
}

std::string NEIGHBORS_TABLE::Format() const {
  std::string out = std::string(kNeighborsHeader) + "\r\n";
  for (int32_t i = 0; i < centers.count; ++i) {
    const char* l = *(lefts.data + i);
    const char* r = *(rights.data + i);
    // A line beginning with "%" is a comment: a left name beginning with
    // one is written after a space, which the reader skips.
    if (l && l[0] == '%') out += ' ';
    // A missing neighbour is written as "-", which Parse reads back as none.
    out += l ? l : "-";
    out += ' ';
    out += *(centers.data + i);
    out += ' ';
    out += r ? r : "-";
    out += "\r\n";
  }
  return out;
}

int32_t NEIGHBORS_TABLE::Find(const char* name) const {
  if (!name) return -1;
  // A linear search; when a center occurs twice the first row wins.
  for (int32_t i = 0; i < centers.count; ++i)
    if (std::strcmp(*(centers.data + i), name) == 0) return i;
  return -1;
}

GLYPH_GROUPS::~GLYPH_GROUPS() { Clear(); }

void GLYPH_GROUPS::Clear() {
  for (int32_t g = 0; g < groups.count; ++g) {
    EXARRAY<char*>* group = *groups.At(g);
    // Each group's name copies are freed before the group itself.
    for (int32_t i = 0; i < group->count; ++i) StrFree(group->At(i));
    delete group;
  }
  groups.RemoveAll();
}

int32_t GLYPH_GROUPS::Parse(const DATA_LINES& lines, std::vector<std::string>* warnings) {
  Clear();
  if (!HasHeader(lines, kGroupsHeader, warnings)) return 0;
  for (size_t i = 1; i < lines.lines.size(); ++i) {
    const std::string& line = lines.lines[i];
    if (!line.empty() && line[0] == '%') continue;
    std::vector<std::string> names = SplitNames(line, " \t/");
    if (names.empty()) continue;
    if (TooManyRows(groups.count, lines, i, warnings)) break;
    // Every line with at least one name becomes a group, even a single name.
    auto* group = new EXARRAY<char*>();
    for (const std::string& n : names) {
      char* copy = StrDup(n.c_str());
      if (copy) group->Append(&copy, 1);
    }
    // A group whose names all failed to copy is dropped, so every stored group holds at least one
    // name.
    if (group->count == 0) {
      delete group;
      continue;
    }
    groups.Append(&group, 1);
  }
  return 1;
}

int32_t GLYPH_GROUPS::FindInGroup(int32_t group, const char* name) const {
  if (!name || group < 0 || group >= groups.count) return -1;
  const EXARRAY<char*>* g = *(groups.data + group);
  for (int32_t i = 0; i < g->count; ++i)
    if (std::strcmp(*(g->data + i), name) == 0) return i;
  return -1;
}

int32_t GLYPH_GROUPS::FindGroup(const char* name, int32_t* position) const {
  // Groups are searched in file order, so a name in two groups is found in the first.
  for (int32_t g = 0; g < groups.count; ++g) {
    int32_t p = FindInGroup(g, name);
    if (p >= 0) {
      if (position) *position = p;
      return g;
    }
  }
  if (position) *position = -1;
  return -1;
}

ALIAS_TABLE::~ALIAS_TABLE() { Clear(); }

void ALIAS_TABLE::Clear() {
  for (int32_t i = 0; i < pairs.count; ++i) {
    StrFree(&pairs.At(i)->name);
    StrFree(&pairs.At(i)->alias);
  }
  pairs.RemoveAll();
}

int32_t ALIAS_TABLE::Parse(const DATA_LINES& lines, std::vector<std::string>* warnings) {
  Clear();
  if (!HasHeader(lines, kAliasesHeader, warnings)) return 0;
  for (size_t i = 1; i < lines.lines.size(); ++i) {
    const std::string& line = lines.lines[i];
    if (!line.empty() && line[0] == '%') continue;
    // Only blank and tab separate here, so "/" stays part of a name or recipe; names past the
    // second are ignored.
    std::vector<std::string> names = SplitNames(line, " \t");
    if (names.size() < 2) continue;
    if (TooManyRows(pairs.count, lines, i, warnings)) break;
    ALIAS_PAIR pair{StrDup(names[0].c_str()), StrDup(names[1].c_str())};
    // A pair is kept only when both copies exist; a half-made one is freed.
    if (!pair.name || !pair.alias) {
      StrFree(&pair.name);
      StrFree(&pair.alias);
      continue;
    }
    pairs.Append(&pair, 1);
  }
  return 1;
}

int32_t ALIAS_TABLE::FindAlias(const char* name, int32_t start) const {
  if (!name) return -1;
  // A name may have several pairs; calling again with the index found plus one gives the next. A
  // negative start counts as 0.
  for (int32_t i = start < 0 ? 0 : start; i < pairs.count; ++i)
    if (std::strcmp((pairs.data + i)->name, name) == 0) return i;
  return -1;
}

namespace {
// Not owned: whoever installs a table must keep it alive while it is current.
const ALIAS_TABLE* g_currentAliasTable = nullptr;
}  // namespace

const ALIAS_TABLE* CurrentAliasTable() { return g_currentAliasTable; }
void SetCurrentAliasTable(const ALIAS_TABLE* table) { g_currentAliasTable = table; }
