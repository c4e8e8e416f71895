// The layout keyword table: readable names of OpenType script,
// language-system and feature tags, loaded once at start-up from the data
// file "tags.txt" and read by the feature-text and VOLT writers.
//
// The file is a run of comma-separated fields; a field's value is the text
// between its first double quote and the next one. A record is three fields:
// the keyword ("SCRIPT", "LANGUAGE" or "FEATURE", any case), the name and the
// tag. Any other field is skipped; the table ends at an empty keyword value,
// at "END" or at the end of the text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/containers/exarray.h"

constexpr uint16_t kLayoutScript = 1;
constexpr uint16_t kLayoutLanguage = 2;
constexpr uint16_t kLayoutFeature = 3;

struct LAYOUT_KEYWORD {
  char tag[4];    // zero bytes after a short tag
  uint16_t kind;  // 1 script, 2 language system, 3 feature
  char name[64];  // at most 63 characters, terminated
};

// A text read field by field.
struct LAYOUT_TEXT_SOURCE {
  const char* data;
  size_t length;
  size_t position = 0;

  LAYOUT_TEXT_SOURCE(const char* text, size_t size) : data(text), length(text != nullptr ? size : 0) {}
  bool AtEnd() const { return position >= length; }
};

// The program-wide table, in file order (duplicates kept).
EXARRAY<LAYOUT_KEYWORD>& LayoutKeywords();

// Reads one field: up to 255 characters before the next comma, then drops
// one character (the comma, or the 256th character of a longer field, whose
// rest is then read as the next field). When the field holds a double quote,
// out takes the text after it up to the next one (at most size - 1
// characters, terminated); otherwise out keeps what it held.
void ReadQuotedField(LAYOUT_TEXT_SOURCE& source, char* out, int32_t size);

// Appends one record per keyword record of the text, in order, until the end
// condition. The name and tag of a record without a quoted value are those of
// the record before it.
void InitLayoutKeywords(LAYOUT_TEXT_SOURCE& source);

// The name of the first record of that kind and tag. Found: true, and the
// name cut to size - 1 characters and terminated in out (nothing written for
// size 0). Not found: false, out unchanged.
bool GetLayoutTagName(const char tag[4], uint16_t kind, char* out, int32_t size);
