// The weight and width word tables and their conversions.
#include "model/font/style_words.h"

#include <cstring>
#include <string>

#include "model/base/strings.h"

namespace {

struct WEIGHT_WORD {
  const char* word;
  int32_t code;
};

// Indexed by WeightClassIndex and WeightIndexToCode. Several words share a code and a word lookup
// returns the code of the first match, so "Regular" gives 400 even though WeightCodeToName(400)
// gives "Normal".
constexpr WEIGHT_WORD kWeights[24] = {
    {"Thin", 100},      {"UltraLight", 200}, {"ExtraLight", 200}, {"Light", 300},
    {"Book", 400},      {"Regular", 400},    {"Plain", 400},      {"Normal", 400},
    {"Roman", 400},     {"Medium", 500},     {"Demi", 600},       {"DemiBold", 600},
    {"SemiBold", 600},  {"Bold", 700},       {"ExtraBold", 800},  {"Heavy", 900},
    {"Heavyface", 900}, {"Black", 900},      {"Ultra", 900},      {"UltraBlack", 900},
    {"Fat", 1000},      {"ExtraBlack", 1000}, {"Obese", 1000},    {"All", 400}};

constexpr const char* kWidths[10] = {
    "All",      "Ultra-condensed", "Extra-condensed", "Condensed",      "Semi-condensed",
    "Normal",   "Semi-expanded",   "Expanded",        "Extra-expanded", "Ultra-expanded"};

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Whether the first three characters are "any" or "all" in any case.
bool StartsWithAnyOrAll(const char* text) {
  // head starts zeroed, so the three copied characters stay terminated. A text shorter than three
  // characters returns before reading past its terminator.
  char head[4] = {};
  for (int32_t i = 0; i < 3; i++) {
    if (text[i] == 0) return false;
    head[i] = AsciiLower(text[i]);
  }
  return std::strcmp(head, "any") == 0 || std::strcmp(head, "all") == 0;
}

}  // namespace

int32_t WeightClassIndex(int32_t code) {
  // Each class spans 100 around its code: 620 falls below 650 and gives index 11, "DemiBold"; 400
  // gives 7, "Normal"; anything from 850 up gives 15, "Heavy".
  if (code < 150) return 0;
  if (code < 250) return 1;
  if (code < 350) return 3;
  if (code < 450) return 7;
  if (code < 550) return 9;
  if (code < 650) return 11;
  if (code < 750) return 13;
  if (code < 850) return 14;
  return 15;
}

const char* WeightCodeToName(int32_t code) {
  if (code < 0) return "Normal";
  if (code == 0) return "All";
  return kWeights[WeightClassIndex(code)].word;
}

int32_t WeightIndexToCode(int32_t index) {
  return index >= 0 && index < 24 ? kWeights[index].code : 400;
}

const char* WidthClassName(int32_t index) {
  return index >= 0 && index < 10 ? kWidths[index] : nullptr;
}

int32_t WeightClassToCode(int32_t weightClass) { return weightClass; }

int32_t WeightNameToCode(const char* text) {
  if (text == nullptr) return -1;
  // This test runs before the table lookup, so "All" yields 0 rather than its stored 400, and
  // "Allegro" also yields 0.
  if (StartsWithAnyOrAll(text)) return 0;
  for (const WEIGHT_WORD& w : kWeights)
    if (StrIEqual(text, w.word, true)) return w.code;
  return -1;
}

int32_t WidthNameToCode(const char* text) {
  if (text == nullptr) return 5;
  std::string lower;
  // Only the first 511 characters are lowered and compared.
  for (int32_t i = 0; i < 511 && text[i] != 0; i++) lower += AsciiLower(text[i]);
  if (StartsWithAnyOrAll(lower.c_str())) return 0;
  int32_t candidate = -1;
  for (int32_t i = 0; i < 10; i++) {
    std::string word;
    for (const char* c = kWidths[i]; *c != 0; c++) word += AsciiLower(*c);
    if (lower == word) return i;
    // Later words overwrite earlier ones: "Semi-condensed Italic" contains "condensed" (3) and
    // "semi-condensed" (4), so it gives 4.
    if (lower.find(word) != std::string::npos) candidate = i;
  }
  return candidate >= 0 ? candidate : 5;
}
