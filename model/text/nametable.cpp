/*
 * Reads a name table from a file or from bytes into a fresh NAMETABLE and swaps it into this one
 * only when the whole text parsed, so a failed read leaves the old table. After parsing, entries
 * are sorted by code; by_code and big_codes point each code at its first non-alternative entry,
 * by_name orders entry indexes by name, and name_slots caches each distinct name's binary-search
 * place. Name lookups go through FindNamePlace, and names without an entry fall back to
 * ParseUniName.
 */
#include "model/text/nametable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "model/base/strings.h"

namespace {

constexpr char kHeader[] = "%%QUORVIN NAMETABLE";
// Set and cleared through SetCurrentNameTable; nothing in this file deletes the table it points
// to.
NAMETABLE* g_currentNameTable = nullptr;

// No '\n' here: ReadText cuts lines at it before any token is read.
bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// -1 for a non-hex byte; ParseCode also refuses digits at or above its base, so "09" fails as
// octal.
int32_t HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An integer in C notation (optional sign; "0x" hexadecimal, leading "0"
// octal, else decimal) filling the whole token. Saturates far beyond any
// valid code so that the caller can refuse it without overflow.
bool ParseCode(const uint8_t* p, const uint8_t* end, int64_t* value) {
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  int32_t base = 10;
  if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  } else if (end - p >= 2 && p[0] == '0') {
    base = 8;
    ++p;
  }
  // An empty token, a bare sign or a bare "0x" ends here as not a number.
  if (p == end) return false;
  int64_t v = 0;
  for (; p < end; ++p) {
    const int32_t digit = HexValue(*p);
    if (digit < 0 || digit >= base) return false;
    // The clamp at 2^40 lies far above 0x10FFFF, and 2^40 * 16 + 15 cannot overflow int64, so any
    // long digit string is refused later as too large.
    v = std::min<int64_t>(v * base + digit, int64_t(1) << 40);
  }
  *value = negative ? -v : v;
  return true;
}

// Every issue is counted, but only the first NAMETABLE_MAX_ISSUES messages are stored; with no
// report nothing happens.
void Note(NAMETABLE_READ_REPORT* report, int32_t line, const char* message) {
  if (report == nullptr) return;
  ++report->issueCount;
  if (int32_t(report->issues.size()) < NAMETABLE_READ_REPORT::NAMETABLE_MAX_ISSUES)
    report->issues.push_back({line, message});
}

// Always answers 0, so a reader can return it directly as its failure result.
int32_t Fail(NAMETABLE_READ_REPORT* report, const std::string& message) {
  if (report != nullptr) report->error = message;
  return 0;
}

}  // namespace

NAMETABLE::NAMETABLE() {
  // by_code is made by the first successful read; until then no code has
  // an entry.
}

NAMETABLE::~NAMETABLE() { FreeEntries(); }

// Each name is a StrDup copy owned by its entry, so it is freed before the array is emptied.
void NAMETABLE::FreeEntries() {
  for (int32_t i = 0; i < entries.count; ++i) StrFree(&entries.data[i].name);
  entries.RemoveAll();
}

// name_slots holds pointers to the entries' names, so it must always move together with entries.
void NAMETABLE::Swap(NAMETABLE& other) {
  entries.Swap(other.entries);
  by_code.swap(other.by_code);
  big_codes.Swap(other.big_codes);
  by_name.Swap(other.by_name);
  name_slots.Swap(other.name_slots);
}

int32_t NAMETABLE::ReadFile(const char* path, NAMETABLE_READ_REPORT* report) {
  // Cleared first so a report never carries results of an earlier read.
  if (report != nullptr) *report = NAMETABLE_READ_REPORT();
  if (path == nullptr) return Fail(report, "no file name");
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return Fail(report, "cannot open the file");
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  bool tooLarge = false;
  bool failed = false;
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, file);
    if (n > 0) {
      // Checked before appending, so bytes never grows beyond NAMETABLE_MAX_FILE_BYTES.
      if (int64_t(bytes.size() + n) > NAMETABLE_MAX_FILE_BYTES) {
        tooLarge = true;
        break;
      }
      bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // A short read means end of file or an error; ferror tells the two apart.
    if (n < sizeof chunk) {
      failed = std::ferror(file) != 0;
      break;
    }
  }
  std::fclose(file);
  if (tooLarge) return Fail(report, "the file is too large for a name table");
  if (failed) return Fail(report, "cannot read the file");
  return ReadText(bytes.data(), bytes.size(), report);
}

int32_t NAMETABLE::ReadText(const uint8_t* bytes, size_t size, NAMETABLE_READ_REPORT* report) {
  if (report != nullptr) *report = NAMETABLE_READ_REPORT();
  // A null buffer reads as an empty text, which then fails as an empty file.
  if (bytes == nullptr) size = 0;
  if (uint64_t(size) > uint64_t(NAMETABLE_MAX_FILE_BYTES))
    return Fail(report, "the file is too large for a name table");

  // Parse into a fresh table; this one changes only when all went well.
  auto fresh = std::make_unique<NAMETABLE>();
  // Room for the usual table at once; a short text cannot hold that many
  // entries (each line takes at least four bytes).
  fresh->entries.Reserve(int32_t(std::min<size_t>(4096, size / 4)));
  const uint8_t* const end = bytes + size;
  const uint8_t* p = bytes;
  int32_t lineNumber = 0;
  while (p < end) {
    ++lineNumber;
    // A line ends at '\n' or at the end of the text; next skips the newline and last drops one CR
    // before it, so CRLF and LF files read alike.
    const uint8_t* lineEnd = static_cast<const uint8_t*>(std::memchr(p, '\n', size_t(end - p)));
    if (lineEnd == nullptr) lineEnd = end;
    const uint8_t* next = lineEnd < end ? lineEnd + 1 : end;
    const uint8_t* last = lineEnd;
    if (last > p && last[-1] == '\r') --last;
    const uint8_t* line = p;
    p = next;

    // Only the header's bytes are compared; anything after them on the first line is ignored.
    if (lineNumber == 1) {
      const size_t headerLength = sizeof kHeader - 1;
      if (size_t(last - line) < headerLength || std::memcmp(line, kHeader, headerLength) != 0)
        return Fail(report, "not a name table (the first line must begin with \"%%QUORVIN NAMETABLE\")");
      continue;
    }
    // Measured without the line end: 2047 characters pass, 2048 are skipped.
    if (last - line > NAMETABLE_MAX_LINE) {
      Note(report, lineNumber, "line longer than 2047 characters");
      continue;
    }
    // The name is later kept as a NUL-terminated string, where a zero byte would cut it short.
    if (std::memchr(line, 0, size_t(last - line)) != nullptr) {
      Note(report, lineNumber, "zero byte in the line");
      continue;
    }
    // Only '%' in the very first column makes a comment; an indented '%' is read as a code and
    // reported as not a number.
    if (line < last && line[0] == '%') continue;  // comment

    const uint8_t* q = line;
    while (q < last && IsSpace(*q)) ++q;
    if (q == last) continue;  // blank line
    const uint8_t* codeStart = q;
    while (q < last && !IsSpace(*q)) ++q;
    int64_t code = 0;
    if (!ParseCode(codeStart, q, &code)) {
      Note(report, lineNumber, "the code is not a number");
      continue;
    }
    if (code < 0) {
      Note(report, lineNumber, "negative code");
      continue;
    }
    if (code > NAMETABLE_MAX_CODE) {
      Note(report, lineNumber, "code above 0x10FFFF");
      continue;
    }
    while (q < last && IsSpace(*q)) ++q;
    uint16_t flags = 0;
    // The '!' must touch the name: "! A" leaves an empty name and is reported as having no glyph
    // name.
    if (q < last && *q == '!') {
      flags = NAMETABLE_ALTERNATIVE;
      ++q;
    }
    const uint8_t* nameStart = q;
    while (q < last && !IsSpace(*q)) ++q;
    if (q == nameStart) {
      Note(report, lineNumber, "no glyph name");
      continue;
    }
    bool control = false;
    for (const uint8_t* c = nameStart; c < q; ++c) control = control || *c < 32;
    if (control) {
      Note(report, lineNumber, "control character in the glyph name");
      continue;
    }
    // Reaching the entry limit fails the whole read, unlike a bad line, which is only skipped.
    if (fresh->entries.count >= NAMETABLE_MAX_ENTRIES)
      return Fail(report, "line " + std::to_string(lineNumber) + ": more than " +
                              std::to_string(NAMETABLE_MAX_ENTRIES) + " entries");
    std::string name(reinterpret_cast<const char*>(nameStart), size_t(q - nameStart));
    // On any throw below, fresh is destroyed and frees the names already appended; a failing
    // Append frees this copy first, so none leaks.
    NAMETABLE_ENTRY entry{StrDup(name.c_str()), int32_t(code), flags};
    if (entry.name == nullptr) throw std::bad_alloc();
    try {
      fresh->entries.Append(&entry, 1);
    } catch (...) {
      StrFree(&entry.name);
      throw;
    }
  }
  // Zero lines only for an empty text; a file with the header alone succeeds with no entries.
  if (lineNumber == 0)
    return Fail(report, "not a name table (the file is empty)");

  // By code, non-alternative before alternative; file order among equals.
  NAMETABLE_ENTRY* first = fresh->entries.data;
  NAMETABLE_ENTRY* stop = first + fresh->entries.count;
  std::stable_sort(first, stop, [](const NAMETABLE_ENTRY& a, const NAMETABLE_ENTRY& b) {
    if (a.code != b.code) return a.code < b.code;
    return (a.flags & NAMETABLE_ALTERNATIVE) < (b.flags & NAMETABLE_ALTERNATIVE);
  });
  fresh->by_code.reset(new int32_t[65536]);
  std::memset(fresh->by_code.get(), 0xFF, 65536 * sizeof(int32_t));  // every item -1
  if (fresh->entries.count > 0) fresh->by_name.At(fresh->entries.count - 1);
  for (int32_t i = 0; i < fresh->entries.count; ++i) {
    fresh->by_name.data[i] = i;
    const NAMETABLE_ENTRY& e = fresh->entries.data[i];
    if (e.flags & NAMETABLE_ALTERNATIVE) continue;
    if (e.code < 0x10000) {
      // The -1 test keeps the first of several entries for one code, which the stable sort makes
      // the earliest in the file: for "0x41 A" then "0x41 Alpha", A is chosen.
      if (fresh->by_code[size_t(e.code)] == -1) fresh->by_code[size_t(e.code)] = i;
    } else if (fresh->big_codes.count == 0 ||
               fresh->big_codes.data[fresh->big_codes.count - 1].code != e.code) {
      // Entries are in code order, so a new code is always the largest yet.
      NAMETABLE_BIG_CODE pair{i, e.code};
      fresh->big_codes.Append(&pair, 1);
    }
  }
  const NAMETABLE_ENTRY* all = fresh->entries.data;
  // The stable sort keeps equal names adjacent and in code order, which FindAllNames and
  // BuildNameSlots rely on.
  std::stable_sort(fresh->by_name.data, fresh->by_name.data + fresh->by_name.count,
                   [all](int32_t a, int32_t b) { return std::strcmp(all[a].name, all[b].name) < 0; });
  // Must follow the sort, since the slots store places in by_name.
  fresh->BuildNameSlots();

  // fresh receives the old table and frees it when it goes out of scope.
  Swap(*fresh);
  return 1;
}

int32_t NAMETABLE::UnicodeToName(char* buffer, int32_t bufferSize, int32_t code) const {
  if (code == 0xFFFF || code < 0) return 0;
  if (buffer == nullptr || bufferSize <= 0) return 1;
  int32_t index = -1;
  if (code < 0x10000) {
    // Before the first read by_code is null, so every code below 0x10000 gets the uniXXXX form.
    index = by_code ? by_code[size_t(code)] : -1;
  } else {
    // big_codes is ascending by code, so a binary search finds the pair.
    int32_t lo = 0, hi = big_codes.count - 1;
    while (lo <= hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      const int32_t c = big_codes.data[mid].code;
      if (c == code) {
        index = big_codes.data[mid].index;
        break;
      }
      if (c < code) lo = mid + 1; else hi = mid - 1;
    }
  }
  if (index >= 0) {
    // snprintf cuts the name to bufferSize - 1 characters and terminates it.
    std::snprintf(buffer, size_t(bufferSize), "%s", entries.data[index].name);
  } else if (code < 0x10000) {
    // The code is padded to four hex digits: 0x41 gives "uni0041"; above that "u%X" gives, for
    // 0x1F600, "u1F600".
    std::snprintf(buffer, size_t(bufferSize), "uni%.4X", unsigned(code));
  } else {
    std::snprintf(buffer, size_t(bufferSize), "u%X", unsigned(code));
  }
  return 1;
}

void NAMETABLE::BuildNameSlots() {
  name_slots.Reset(size_t(by_name.count));
  for (int32_t i = 0; i < by_name.count; ++i) {
    const char* name = entries.data[by_name.data[i]].name;
    // Equal names are adjacent, so each distinct name is added once, with the place the binary
    // search lands on; lookups through the slots thus answer exactly what the search would.
    if (i > 0 && std::strcmp(entries.data[by_name.data[i - 1]].name, name) == 0) continue;
    name_slots.Add(name, SearchNamePlace(name));
  }
}

int32_t NAMETABLE::FindNamePlace(const char* name) const {
  if (name == nullptr) return -1;
  // name_slots is empty only before the first successful read; afterwards every lookup is one hash
  // probe.
  return name_slots.Empty() ? SearchNamePlace(name) : name_slots.Find(name);
}

int32_t NAMETABLE::SearchNamePlace(const char* name) const {
  if (name == nullptr) return -1;
  int32_t lo = 0, hi = by_name.count - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int c = std::strcmp(entries.data[by_name.data[mid]].name, name);
    if (c == 0) return mid;
    if (c < 0) lo = mid + 1; else hi = mid - 1;
  }
  return -1;
}

int32_t NAMETABLE::FindName(const char* name) const {
  const int32_t place = FindNamePlace(name);
  // Turns the by_name place into an entry index.
  return place < 0 ? -1 : by_name.data[place];
}

int32_t NAMETABLE::NameToUnicode(const char* name) const {
  if (name == nullptr) return -1;
  const int32_t index = FindName(name);
  return index >= 0 ? entries.data[index].code : ParseUniName(name);
}

int32_t NAMETABLE::FindAllNames(const char* name, EXARRAY<int32_t>* out) const {
  if (out == nullptr) return 0;
  out->RemoveAll();
  const int32_t place = FindNamePlace(name);
  if (place < 0) return 0;
  // The found place may lie anywhere inside a run of equal names, so the run is collected from
  // there backwards, then forwards.
  out->Append(&by_name.data[place], 1);
  for (int32_t i = place - 1; i >= 0 && std::strcmp(entries.data[by_name.data[i]].name, name) == 0; --i)
    out->Append(&by_name.data[i], 1);
  for (int32_t i = place + 1;
       i < by_name.count && std::strcmp(entries.data[by_name.data[i]].name, name) == 0; ++i)
    out->Append(&by_name.data[i], 1);
  return out->count;
}

int32_t NAMETABLE::UnicodesOfName(const char* name, EXARRAY<int32_t>* out) const {
  if (out == nullptr) return 0;
  // The entries' indexes become their values in place: no second list (a
  // glyph's Unicode check asks this for every value it adds).
  FindAllNames(name, out);
  for (int32_t i = 0; i < out->count; ++i) out->data[i] = entries.data[out->data[i]].code;
  // The uniXXXX or uXXXX value counts only when no entry has the name; 0xFFFF is never added.
  if (out->count == 0 && name != nullptr) {
    const int32_t parsed = ParseUniName(name);
    if (parsed != -1 && parsed != 0xFFFF) out->Append(&parsed, 1);
  }
  return out->count;
}

int32_t NAMETABLE::FindCode(int32_t code) const {
  // A linear scan over big_codes, answering the place in that list and not an entry index.
  for (int32_t i = 0; i < big_codes.count; ++i)
    if (big_codes.data[i].code == code) return i;
  return -1;
}

int32_t ParseUniName(const char* name) {
  if (name == nullptr) return -1;
  const size_t length = std::strlen(name);
  const char* digits = nullptr;
  size_t n = 0;
  // "uni0041" (length 7) gives 0x41; otherwise 'u' with 4 to 8 digits, as "u1F600" gives 0x1F600.
  // A "uni" name of another length goes to the second branch and fails on the 'n'.
  if (length == 7 && std::strncmp(name, "uni", 3) == 0) {
    digits = name + 3;
    n = 4;
  } else if (length >= 5 && length <= 9 && name[0] == 'u') {
    digits = name + 1;
    n = length - 1;
  } else {
    return -1;
  }
  int64_t value = 0;
  for (size_t i = 0; i < n; ++i) {
    const int32_t d = HexValue(uint8_t(digits[i]));
    if (d < 0) return -1;
    // At most eight hex digits, so value stays below 2^32 and cannot overflow.
    value = value * 16 + d;
  }
  return value <= NAMETABLE_MAX_CODE ? int32_t(value) : -1;
}

NAMETABLE* CurrentNameTable() { return g_currentNameTable; }
void SetCurrentNameTable(NAMETABLE* table) { g_currentNameTable = table; }
