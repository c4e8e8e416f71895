/*
 * Reads code page and Unicode range data files and answers lookups over the tables they give. A
 * code page holds a 257-slot table: slot 0 carries the number from the header, and slots 1 to 256
 * carry the Unicode value of each single-byte code. Codes of 256 and above go into one heap
 * sub-table per lead byte, laid out the same way with the lead byte in slot 0. ReadLines parses
 * into a temporary page and takes over its fields only after the header is accepted, so a rejected
 * file leaves the page as it was. The built-in range tables share the layout with the range bit in
 * slot 0, and CoversRangeTable measures how much of such a table a font's values cover.
 */
#include "model/data/codepage.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "model/base/strings.h"

namespace {

constexpr char kHeader[] = "%%QUORVIN CODEPAGE: ";
constexpr char kGroup[] = "%%GROUP:";
constexpr char kRangesHeader[] = "%%QUORVIN UNICODE RANGES";
const char* const kPlatformWords[] = {"Custom", "MS Windows", "MS DOS", "IBM", "ISO", "MacOS", "OS/2"};

// One built-in entry: a display name, a range bit, and the Unicode value for each of the 256 byte
// codes.
struct RangeTable {
  const char* name;
  int32_t bit;
  int32_t values[256];
};
const RangeTable kRangeTables[RANGE_BIT_TABLES] = {
#include "model/data/range_code_pages.inc"
};

// Copies the built-in tables into the 257-slot layout, range bit first; BuiltIns builds this once,
// on first use, through its function-local static.
struct BuiltIn {
  int32_t tables[RANGE_BIT_TABLES][257];
  BuiltIn() {
    for (int32_t n = 0; n < RANGE_BIT_TABLES; ++n) {
      tables[n][0] = kRangeTables[n].bit;
      std::memcpy(&tables[n][1], kRangeTables[n].values, sizeof kRangeTables[n].values);
    }
  }
};
const BuiltIn& BuiltIns() {
  static const BuiltIn builtIns;
  return builtIns;
}

// Truncates to size - 1 bytes and always terminates the text, so size must be at least 1.
void CopyText(char* target, size_t size, const std::string& source) {
  size_t length = std::min(source.size(), size - 1);
  std::memcpy(target, source.data(), length);
  target[length] = 0;
}

// Drops leading bytes of value 32 or less (space and control codes); returns an empty string when
// only such bytes remain.
std::string SkipBlanks(const std::string& s, size_t from) {
  while (from < s.size() && static_cast<unsigned char>(s[from]) <= 32) ++from;
  return from < s.size() ? s.substr(from) : std::string();
}

}  // namespace

CODEPAGE::CODEPAGE() {
  name[0] = 0;
  group[0] = 0;
  // Slot 0 starts at 0xFFFF and keeps that value when the header carries no usable number; every
  // code starts unmapped at -1.
  table[0] = 0xFFFF;
  for (int32_t i = 1; i < 257; ++i) table[i] = -1;
}

CODEPAGE::~CODEPAGE() { FreeSubTables(); }

void CODEPAGE::FreeSubTables() {
  for (int32_t i = 0; i < sub_tables.count; ++i) delete[] *sub_tables.At(i);
  sub_tables.RemoveAll();
}

// Linear search by the lead byte held in slot 0 of each sub-table; -1 when none matches.
int32_t CODEPAGE::SubTableIndex(int32_t lead) const {
  for (int32_t i = 0; i < sub_tables.count; ++i)
    if ((*(sub_tables.data + i))[0] == lead) return i;
  return -1;
}

// A lead of 0 or less, or a lead with no sub-table, falls back to the single-byte table.
const int32_t* CODEPAGE::GetTable(int32_t lead) const {
  if (lead > 0 && sub_tables.count > 0) {
    int32_t i = SubTableIndex(lead);
    if (i >= 0) return *(sub_tables.data + i);
  }
  return table;
}

bool CODEPAGE::ReadLines(const DATA_LINES& lines, std::vector<std::string>* warnings) {
  // Read into a fresh page and take it over only when the header is sound.
  CODEPAGE page;
  // Blank lines before the header are skipped; warnings report one-based line numbers, hence first
  // + 1.
  size_t first = 0;
  while (first < lines.lines.size() && lines.lines[first].empty()) ++first;
  const size_t headerLength = std::strlen(kHeader);
  if (first == lines.lines.size() || lines.lines[first].compare(0, headerLength, kHeader) != 0) {
    DataWarning(warnings, lines.file, int32_t(first + 1), "missing header \"%%QUORVIN CODEPAGE: \"");
    return false;
  }
  const std::string& header = lines.lines[first];
  size_t semi = header.find(';', headerLength);
  if (semi == std::string::npos) {
    DataWarning(warnings, lines.file, int32_t(first + 1), "header without \";\"");
    return false;
  }
  int64_t number;
  // A number that fails to parse or does not fit in 32 bits leaves slot 0 at 0xFFFF.
  if (ParseDataInt(header.substr(headerLength, semi - headerLength).c_str(), nullptr, &number) &&
      number >= INT32_MIN && number <= INT32_MAX)
    page.table[0] = int32_t(number);
  std::string pageName;
  // Control bytes are dropped from the name, and the group is taken from the first platform word
  // the name starts with; a later %%GROUP: line overrides it.
  for (char c : SkipBlanks(header, semi + 1))
    if (static_cast<unsigned char>(c) >= 32) pageName += c;
  CopyText(page.name, sizeof page.name, pageName);
  for (const char* word : kPlatformWords) {
    if (std::strncmp(page.name, word, std::strlen(word)) == 0) {
      CopyText(page.group, sizeof page.group, word);
      break;
    }
  }
  for (size_t li = first + 1; li < lines.lines.size(); ++li) {
    const std::string& line = lines.lines[li];
    if (line.empty()) continue;
    if (line.compare(0, std::strlen(kGroup), kGroup) == 0) {
      CopyText(page.group, sizeof page.group, SkipBlanks(line, std::strlen(kGroup)));
      continue;
    }
    if (line[0] == '%' || line[0] == '#') continue;
    int64_t code, value;
    const char* end;
    // Each data line holds two integers, code then value; lines that do not parse are skipped
    // without a warning, as are codes outside 0 to CODEPAGE_MAX_CODE.
    if (!ParseDataInt(line.c_str(), &end, &code) || !ParseDataInt(end, nullptr, &value)) continue;
    if (code < 0 || code > CODEPAGE_MAX_CODE) continue;
    // A value of -1 is accepted and marks the code as unmapped.
    if (value < -1 || value > UNICODE_MAX_VALUE) {
      DataWarning(warnings, lines.file, int32_t(li + 1), "Unicode value outside 0 to 0x10FFFF");
      continue;
    }
    if (code < 256) {
      page.table[1 + code] = int32_t(value);
      continue;
    }
    // Example: code 0x8140 goes to the sub-table of lead 0x81, at slot 1 + 0x40 = 65.
    int32_t lead = int32_t(code >> 8);
    int32_t index = page.SubTableIndex(lead);
    if (index < 0) {
      int32_t* sub = new int32_t[257];
      sub[0] = lead;
      for (int32_t i = 1; i < 257; ++i) sub[i] = -1;
      // Append may throw; the new sub-table is freed before the exception goes on, so it is not
      // lost.
      try {
        page.sub_tables.Append(&sub, 1);
      } catch (...) {
        delete[] sub;
        throw;
      }
      index = page.sub_tables.count - 1;
    }
    (*page.sub_tables.At(index))[1 + (code & 0xFF)] = int32_t(value);
  }
  // The old sub-tables are freed and their storage released, then the storage pointers are
  // swapped, so the temporary page's destructor finds nothing left to free.
  FreeSubTables();
  std::memcpy(name, page.name, sizeof name);
  std::memcpy(group, page.group, sizeof group);
  std::memcpy(table, page.table, sizeof table);
  std::swap(sub_tables.data, page.sub_tables.data);
  std::swap(sub_tables.count, page.sub_tables.count);
  std::swap(sub_tables.capacity, page.sub_tables.capacity);
  return true;
}

bool CODEPAGE::ReadFile(const char* path, std::vector<std::string>* warnings) {
  DATA_LINES lines;
  if (!ReadDataLines(path, CODEPAGE_MAX_LINE, lines, warnings)) return false;
  return ReadLines(lines, warnings);
}

// A null text gives an empty name.
void UNICODE_RANGE::Set(int32_t firstValue, int32_t lastValue, const char* text) {
  first = firstValue;
  last = lastValue;
  CopyText(name, sizeof name, text ? text : "");
}

int32_t ParseUnicodeRanges(const DATA_LINES& lines, EXARRAY<UNICODE_RANGE>& list,
                           std::vector<std::string>* warnings) {
  // The list is emptied first, so a missing header returns 0 with an empty list.
  list.RemoveAll();
  if (lines.lines.empty() || lines.lines[0].compare(0, std::strlen(kRangesHeader), kRangesHeader) != 0) {
    DataWarning(warnings, lines.file, 1, "missing header \"%%QUORVIN UNICODE RANGES\"");
    return 0;
  }
  std::string lastName;  // a line of two fields takes the name of the line before
  for (size_t li = 1; li < lines.lines.size(); ++li) {
    const std::string& line = lines.lines[li];
    if (line.empty() || line[0] == '%') continue;
    // Fields are comma separated: first value, last value, then an optional name that runs to the
    // end of the line.
    size_t c1 = line.find(',');
    if (c1 == std::string::npos) {
      DataWarning(warnings, lines.file, int32_t(li + 1), "fewer than two fields");
      continue;
    }
    size_t c2 = line.find(',', c1 + 1);
    int64_t a, b;
    // Rejected: numbers that do not parse, a negative first value, a last value before the first,
    // or a last value above the Unicode maximum.
    if (!ParseDataInt(line.substr(0, c1).c_str(), nullptr, &a) ||
        !ParseDataInt(line.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1).c_str(),
                      nullptr, &b) ||
        a < 0 || b < a || b > UNICODE_MAX_VALUE) {
      DataWarning(warnings, lines.file, int32_t(li + 1), "range outside 0 to 0x10FFFF or reversed");
      continue;
    }
    if (c2 != std::string::npos) lastName = line.substr(c2 + 1);
    // At most 0x10000 ranges are kept.
    if (list.count >= 0x10000) {
      DataWarning(warnings, lines.file, int32_t(li + 1), "too many ranges, the rest is ignored");
      break;
    }
    UNICODE_RANGE range;
    range.Set(int32_t(a), int32_t(b), lastName.c_str());
    list.Append(&range, 1);
  }
  // Returns 1 whenever the header was found, even when lines were skipped with warnings.
  return 1;
}

const int32_t* BuiltInRangeTable(int32_t number) {
  // A number outside 0 to RANGE_BIT_TABLES - 1 gives null.
  if (number < 0 || number >= RANGE_BIT_TABLES) return nullptr;
  return BuiltIns().tables[number];
}

const char* BuiltInRangeTableName(int32_t number) {
  if (number < 0 || number >= RANGE_BIT_TABLES) return nullptr;
  return kRangeTables[number].name;
}

// Counts as control codes: the C0 controls, DEL and the C1 controls (0x7F to 0x9F), and the line
// and paragraph separators.
int32_t IsControlCode(int32_t value) {
  return (value >= 0 && value <= 0x1F) || (value >= 0x7F && value <= 0x9F) || value == 0x2028 ||
                 value == 0x2029
             ? 1
             : 0;
}

// Takes slots 1 to 256 of each non-null table, leaving slot 0 out; the result is sorted with
// duplicates removed.
std::vector<int32_t> MergeCodePageTables(int32_t count, const int32_t* const* tables) {
  std::vector<int32_t> values;
  for (int32_t t = 0; t < count; ++t)
    if (tables[t]) values.insert(values.end(), tables[t] + 1, tables[t] + 257);
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// Counts the table's values that are not -1, 0xFFFF or control codes, then counts the font values
// found among them. Example, with distinct values: 180 of 200 found gives 0.9, so a percent of 90
// returns 1 and a percent of 95 returns 0.
int32_t CoversRangeTable(const int32_t* table, const std::vector<int32_t>& fontUnicodes, double percent) {
  if (!table) return 0;
  std::set<int32_t> set;
  int64_t n = 0;
  for (int32_t b = 1; b < 257; ++b) {
    int32_t v = table[b];
    if (v == 0xFFFF || v == -1 || IsControlCode(v)) continue;
    set.insert(v);
    ++n;
  }
  // A table with nothing to count returns 0 rather than dividing by zero.
  if (n == 0) return 0;
  int64_t m = 0;
  for (int32_t v : fontUnicodes)
    if (!IsControlCode(v) && set.count(v)) ++m;
  return percent / 100.0 <= double(m) / double(n) ? 1 : 0;
}
