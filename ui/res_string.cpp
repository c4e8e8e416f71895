/*
 * Gives string-table texts as owned strings and holds two text helpers: a backward scan that tells
 * whether a sample text ends inside a glyph-name token, and a byte filter that drops the
 * characters a PostScript name may not hold.
 */
#include "ui/res_string.h"

#include <cstring>
#include <string_view>

#include "platform/core/string_table.h"

std::string GetResString(uint32_t id) {
  if (id == 0xFFFFFFFFu) return {};
  return std::string(GetStringText(id));
}

bool TextEndsInGlyphToken(const char* text) {
  if (!text) return false;
  size_t length = std::strlen(text);
  if (length == 0 || text[length - 1] == ' ') return false;
  size_t i = length;
  while (i > 0) {
    char c = text[i - 1];
    if (c == ' ') return false;
    // Example: "x/ab" finds a single '/' and answers true; "x//ab" finds a run of two, an escaped
    // slash, and answers false.
    if (c == '/' || c == '\\') {
      // The run of equal marks ending here: an odd run opens a token.
      size_t run = 0;
      while (i > 0 && text[i - 1] == c) {
        ++run;
        --i;
      }
      return run % 2 == 1;
    }
    --i;
  }
  return false;
}

namespace {

bool KeptStrict(unsigned char c, bool keepUnderscore) {
  if (c < 33 || c > 126) return false;
  if (c == '_') return keepUnderscore;
  return std::strchr("\"'[](){}<>/%\\", c) == nullptr;
}

void Strip(std::string& name, bool strict, bool keepUnderscore) {
  std::string kept;
  kept.reserve(name.size());
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    bool keep = strict ? KeptStrict(c, keepUnderscore) : (c > 32 && c < 128);
    if (keep) kept.push_back(ch);
  }
  name.swap(kept);
}

}  // namespace

void StripPSNameChars(std::string& name, bool strict) { Strip(name, strict, false); }

void StripPSNameCharsKeepUnderscore(std::string& name, bool strict) { Strip(name, strict, true); }
