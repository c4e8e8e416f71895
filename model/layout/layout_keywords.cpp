/*
 * Builds and searches the program-wide table of readable tag names. InitLayoutKeywords reads the
 * text one field at a time with ReadQuotedField, takes three fields for each keyword record and
 * appends the records to the static table that LayoutKeywords returns. GetLayoutTagName scans that
 * table from the start, so the first record of a kind and tag wins.
 */
#include "model/layout/layout_keywords.h"

#include <cstring>

#include "model/layout/ot_glyphs.h"
#include "model/layout/ot_tag.h"

namespace {

// ASCII only: keywords are compared without the C locale.
bool EqualNoCase(const char* a, const char* b) {
  for (;; a++, b++) {
    unsigned char x = static_cast<unsigned char>(*a);
    unsigned char y = static_cast<unsigned char>(*b);
    // Only a to z are folded to upper case, and other bytes compare as they are. The strings are
    // equal only when both reach the terminator at the same point.
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
    if (x == 0) return true;
  }
}

}  // namespace

EXARRAY<LAYOUT_KEYWORD>& LayoutKeywords() {
  // A function-local static is made on the first call and shared by every caller afterwards.
  static EXARRAY<LAYOUT_KEYWORD> table;
  return table;
}

void ReadQuotedField(LAYOUT_TEXT_SOURCE& source, char* out, int32_t size) {
  char field[256];
  int32_t n = 0;
  while (n < 255 && !source.AtEnd() && source.data[source.position] != ',') field[n++] = source.data[source.position++];
  if (!source.AtEnd()) source.position++;  // the comma, or the 256th character
  if (out == nullptr || size <= 0) return;
  // The quote is searched for only within the characters read. A field with no quote leaves out as
  // it was.
  const void* quote = std::memchr(field, '"', size_t(n));
  if (quote == nullptr) return;
  const char* from = static_cast<const char*>(quote) + 1;
  const int32_t available = int32_t(field + n - from);
  int32_t copied = 0;
  // The value ends at the next double quote.
  while (copied < available && copied < size - 1 && from[copied] != '"') {
    out[copied] = from[copied];
    copied++;
  }
  out[copied] = 0;
}

void InitLayoutKeywords(LAYOUT_TEXT_SOURCE& source) {
  EXARRAY<LAYOUT_KEYWORD>& table = LayoutKeywords();
  // Kept between records: a record without a quoted name or tag takes the
  // previous record's.
  char name[64] = {};
  char tag[16] = {};
  for (;;) {
    // keyword is cleared for each record, so a field without a quote leaves it empty and ends the
    // table after this pass.
    char keyword[128] = {};
    ReadQuotedField(source, keyword, int32_t(sizeof keyword));
    uint16_t kind = 0;
    if (EqualNoCase(keyword, "SCRIPT"))
      kind = kLayoutScript;
    else if (EqualNoCase(keyword, "LANGUAGE"))
      kind = kLayoutLanguage;
    else if (EqualNoCase(keyword, "FEATURE"))
      kind = kLayoutFeature;
    if (kind != 0) {
      ReadQuotedField(source, name, int32_t(sizeof name));
      ReadQuotedField(source, tag, int32_t(sizeof tag));
      LAYOUT_KEYWORD record;
      std::memset(&record, 0, sizeof record);
      // A short tag is padded with zero bytes.
      MakeTag(record.tag, tag);
      record.kind = kind;
      // All 64 bytes are copied; ReadQuotedField wrote at most 63 of them before the terminator.
      std::memcpy(record.name, name, sizeof record.name);
      AppendGrowing(table, record);
    }
    // The end check comes after the append. Unlike the keyword match, the test for "END" is
    // case-sensitive.
    if (keyword[0] == 0 || std::strcmp(keyword, "END") == 0) break;
  }
}

bool GetLayoutTagName(const char tag[4], uint16_t kind, char* out, int32_t size) {
  const EXARRAY<LAYOUT_KEYWORD>& table = LayoutKeywords();
  for (int32_t i = 0; i < table.count; i++) {
    const LAYOUT_KEYWORD& record = table.data[i];
    if (record.kind != kind || std::memcmp(record.tag, tag, 4) != 0) continue;
    // A null out or a size of 0 or less still answers true, and nothing is written.
    if (size <= 0 || out == nullptr) return true;
    const size_t length = strnlen(record.name, sizeof record.name - 1);
    const size_t n = length < size_t(size - 1) ? length : size_t(size - 1);
    std::memcpy(out, record.name, n);
    out[n] = 0;
    return true;
  }
  return false;
}
