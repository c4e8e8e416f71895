// Sample texts to glyph indexes: characters by Unicode value, names after a
// slash, values after a backslash, doubled escapes, capacity and offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/font/font.h"
#include "tests/model/font/font_fixture.h"

namespace {

struct Fixture {
  FONT font{0};
  Fixture() {
    for (auto [name, code] : std::vector<std::pair<const char*, int32_t>>{
             {"A", 'A'}, {"B", 'B'}, {"slash", '/'}, {"backslash", '\\'}, {"Euro", 0x20AC}, {"a.alt", 0}}) {
      GLYPH* g = font_test::MakeGlyph(name, {});
      if (code) g->AddUnicode(code);
      font.glyphs->Append(&g, 1);
    }
    font.InvalidateNameIndex();
  }
  std::vector<int32_t> Glyphs(const char* text, int32_t capacity = 64, std::vector<int32_t>* offsets = nullptr) {
    std::vector<int32_t> out(size_t(capacity) + 1, -9), at(size_t(capacity) + 1, -9);
    int32_t n = FONT::TextToGlyphs(out.data(), capacity, text, &font, at.data(), -1);
    EXPECT_EQ(out[size_t(capacity)], -9) << "written past the capacity";
    out.resize(size_t(n));
    at.resize(size_t(n));
    if (offsets) *offsets = at;
    return out;
  }
};

TEST(TextToGlyphs, Forms) {
  Fixture f;
  struct Case {
    const char* text;
    std::vector<int32_t> expected;
  } cases[] = {
      {"AB", {0, 1}},
      {"A/a.alt B", {0, 5, 1}},       // one space after a name is consumed
      {"/a.alt/B", {5, 1}},           // a slash ends a name
      {"//A", {2, 0}},                // two slashes: the slash's glyph
      {"\\\\", {3}},                  // two backslashes: the backslash's glyph
      {"\\u20ACA", {}},               // hexadecimal digits run on: 20ACA is no glyph
      {"\\20AC B", {4, 1}},
      {"\x80", {4}},                  // Windows-1252 0x80 is the euro sign
      {"Az/nosuch B\\u0043", {0, 1}}, // characters and names without glyphs are skipped
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(f.Glyphs(c.text), c.expected) << c.text;
}

TEST(TextToGlyphs, CapacityOffsetsAndMissingArguments) {
  Fixture f;
  std::vector<int32_t> offsets;
  EXPECT_EQ(f.Glyphs("ABABAB", 4, &offsets), (std::vector<int32_t>{0, 1, 0, 1}));
  EXPECT_EQ(f.Glyphs("A/a.alt B", 8, &offsets), (std::vector<int32_t>{0, 5, 1}));
  EXPECT_EQ(offsets, (std::vector<int32_t>{0, 1, 8}));
  int32_t out[4];
  EXPECT_EQ(FONT::TextToGlyphs(out, 4, nullptr, &f.font, nullptr, -1), 0);
  EXPECT_EQ(FONT::TextToGlyphs(out, 4, "AB", nullptr, nullptr, -1), 0);
}

}  // namespace
