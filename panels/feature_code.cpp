/*
 * Scans feature-file text given as string views. It finds the tag after the first "feature" token
 * and the word under a cursor, tests reserved words without regard to case, and searches forward
 * with case and whole-word flags. It also produces the colour runs of one line and rebuilds class
 * definitions from the font's class strings. Two local character tests recur: IsWordDelimiter
 * bounds cursor words, and IsNameCharacter marks the inside of names for whole-word search and
 * colouring.
 */
#include "panels/feature_code.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "model/font/font.h"
#include "model/layout/ot_data.h"

namespace {

unsigned char Lower(char c) { return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsWordDelimiter(char c) {
  switch (c) {
    case ' ': case '\t': case '[': case ']': case ';': case ',': case '#':
    case '\'': case '\\': case '-': case '=': case '}':
      return true;
    default:
      return false;
  }
}

// A character that makes a match part of a longer name.
bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '@';
}

// The words the colouring shows as keywords (case counts in feature code).
constexpr std::array<std::string_view, 44> kKeywords = {
    "anchor", "anchorDef", "anon", "anonymous", "by", "contourpoint", "cursive", "device", "enum",
    "enumerate", "exclude_dflt", "excludeDFLT", "feature", "from", "ignore", "IgnoreBaseGlyphs",
    "IgnoreLigatures", "IgnoreMarks", "include", "include_dflt", "includeDFLT", "language",
    "languagesystem", "lookup", "lookupflag", "mark", "MarkAttachmentType", "markClass", "nameid",
    "NULL", "parameters", "pos", "position", "required", "reversesub", "RightToLeft", "rsub", "script",
    "sub", "substitute", "subtable", "table", "UseMarkFilteringSet", "useExtension"};

// Exact comparison: "Sub" is not coloured, although IsReservedKeyword accepts it.
bool IsCodeKeyword(std::string_view word) {
  return std::find(kKeywords.begin(), kKeywords.end(), word) != kKeywords.end();
}

}  // namespace

bool FeatureTagOfText(std::string_view text, std::string* tag) {
  // The copy stops at the first NUL byte, so FindToken gets a C string that ends inside the given
  // text.
  const std::string copy(text.substr(0, text.find('\0')));
  const char* word = FindToken(copy.c_str(), "feature");
  if (word == nullptr) return false;
  // Adding 7, the length of "feature", moves just past the word; delimiters are skipped and the
  // tag runs to the next one. "feature liga {" gives "liga", while "feature ligatures" fails
  // because its 9 characters exceed 4.
  size_t at = size_t(word - copy.c_str()) + 7;
  while (at < copy.size() && IsFeatureNameDelimiter(copy[at])) ++at;
  size_t end = at;
  while (end < copy.size() && !IsFeatureNameDelimiter(copy[end])) ++end;
  if (end == at || end - at > 4) return false;
  if (tag != nullptr) tag->assign(copy, at, end - at);
  return true;
}

std::string WordAtPosition(std::string_view line, int32_t at, int32_t* start) {
  if (start != nullptr) *start = 0;
  // Only the text before the first CR or LF counts; a position at or past it gives an empty word
  // with start 0.
  const size_t end = std::min(line.find_first_of("\r\n"), line.size());
  if (at < 0 || size_t(at) >= end) return {};
  // Both ends move away from `at` until a delimiter, so a delimiter right after a word yields that
  // word: in "sub a by", at 5 gives "a" with start 4. The word is empty only when the preceding
  // character is also a delimiter or at is 0.
  size_t first = size_t(at);
  while (first > 0 && !IsWordDelimiter(line[first - 1])) --first;
  size_t last = size_t(at);
  while (last < end && !IsWordDelimiter(line[last])) ++last;
  if (start != nullptr) *start = int32_t(first);
  return std::string(line.substr(first, last - first));
}

bool IsReservedKeyword(std::string_view word) {
  static constexpr std::array<std::string_view, 27> kReserved = {
      "anonymous", "anon", "by", "cursive", "device", "enumerate", "enum", "except", "excludeDFLT",
      "feature", "feat", "from", "include", "includeDFLT", "language", "lookup", "lookupflag", "mark",
      "nameid", "position", "pos", "required", "script", "substitute", "sub", "subtable", "table"};
  word = word.substr(0, 61);
  return std::any_of(kReserved.begin(), kReserved.end(), [&](std::string_view k) { return EqualNoCase(k, word); });
}

int32_t FindInCode(std::string_view text, std::string_view what, uint32_t flags, int32_t from) {
  if (what.empty() || what.size() > text.size()) return -1;
  const bool matchCase = (flags & kFindMatchCase) != 0;
  // A negative `from` starts at 0; a `from` past the last possible start returns -1 without
  // scanning.
  for (size_t at = size_t(std::max(from, 0)); at + what.size() <= text.size(); ++at) {
    bool equal = true;
    for (size_t k = 0; k < what.size() && equal; ++k)
      equal = matchCase ? text[at + k] == what[k] : Lower(text[at + k]) == Lower(what[k]);
    if (!equal) continue;
    // A match next to a name character on either side is rejected: searching "a" in "@a_b a" skips
    // position 1 and returns 5.
    if ((flags & kFindWholeWord) != 0) {
      if (at > 0 && IsNameCharacter(text[at - 1])) continue;
      if (at + what.size() < text.size() && IsNameCharacter(text[at + what.size()])) continue;
    }
    return int32_t(at);
  }
  return -1;
}

// Runs are appended to *runs, never cleared; starts are offsets within this line.
void ColorFeatureCodeLine(std::string_view line, std::vector<RichColorRun>* runs) {
  const int32_t n = int32_t(line.size());
  int32_t i = 0;
  auto add = [&](int32_t start, int32_t end, COLORREF color) { runs->push_back({start, end - start, color}); };
  while (i < n) {
    const char c = line[size_t(i)];
    // A "#" outside a string colours the rest of the line; a "#" inside quotes is consumed by the
    // string branch first.
    if (c == '#') {
      add(i, n, kCodeComment);
      return;
    }
    // An unclosed string is coloured to the end of the line; a closed one includes its closing
    // quote.
    if (c == '"') {
      int32_t end = i + 1;
      while (end < n && line[size_t(end)] != '"') ++end;
      end = std::min(end + 1, n);
      add(i, end, kCodeString);
      i = end;
      continue;
    }
    // A word begins with a name character, "." or a backslash and continues only with name
    // characters and dots.
    if (IsNameCharacter(c) || c == '.' || c == '\\') {
      int32_t end = i + 1;
      while (end < n && (IsNameCharacter(line[size_t(end)]) || line[size_t(end)] == '.')) ++end;
      const std::string_view word = line.substr(size_t(i), size_t(end - i));
      // A minus just before the word joins a number unless a name character precedes the minus: in
      // "pos a -20;" the run starts at the "-", but in "a-20" it starts at the "2".
      const bool negative = i > 0 && line[size_t(i - 1)] == '-' && (i == 1 || !IsNameCharacter(line[size_t(i - 2)]));
      if (word[0] == '@') {
        add(i, end, kCodeClass);
      } else if (std::all_of(word.begin(), word.end(), [](char d) { return std::isdigit(static_cast<unsigned char>(d)) || d == '.'; }) &&
                 std::isdigit(static_cast<unsigned char>(word[0]))) {
        add(negative ? i - 1 : i, end, kCodeNumber);
      } else if (IsCodeKeyword(word)) {
        add(i, end, kCodeKeyword);
      }
      i = end;
      continue;
    }
    ++i;
  }
}

std::string ClassesAsFeatureCode(const FONT& font) {
  std::string out;
  for (int32_t i = 0; i < font.classes.count; ++i) {
    const std::string_view text = font.classes.data[i] != nullptr ? font.classes.data[i] : "";
    const size_t colon = text.find(':');
    // A class without a colon, or with nothing before it, has no name and is skipped; a null entry
    // reads as empty.
    if (colon == std::string_view::npos || colon == 0) continue;
    std::string glyphs;
    size_t at = colon + 1;
    while (at < text.size()) {
      while (at < text.size() && std::strchr(" ,;\t\r\n'", text[at]) != nullptr) ++at;
      size_t end = at;
      while (end < text.size() && std::strchr(" ,;\t\r\n'", text[end]) == nullptr) ++end;
      if (end > at) glyphs += (glyphs.empty() ? "" : " ") + std::string(text.substr(at, end - at));
      at = end;
    }
    // A named class with no glyph names produces no line.
    if (glyphs.empty()) continue;
    out += "@" + std::string(text.substr(0, colon)) + " = [" + glyphs + "];\n";
  }
  return out;
}
