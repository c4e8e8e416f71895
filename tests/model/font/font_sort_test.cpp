// The sort orders (strict, ties in the old order, every glyph once) and the
// one path that applies an order with every reference renumbered.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "tests/model/font/font_fixture.h"

namespace {

using font_test::EventLog;
using font_test::Fill;
using font_test::MakeGlyph;
using font_test::Names;

void Add(FONT& font, GLYPH* g) {
  font.glyphs->Append(&g, 1);
  font.InvalidateNameIndex();
}

std::vector<std::string> NamesInOrder(const FONT& font, const std::vector<int32_t>& order) {
  std::vector<std::string> out;
  for (int32_t i : order) out.push_back(font_test::NameAt(font, i));
  return out;
}

bool IsPermutation(std::vector<int32_t> order, int32_t n) {
  std::sort(order.begin(), order.end());
  std::vector<int32_t> all(static_cast<size_t>(n));
  std::iota(all.begin(), all.end(), 0);
  return order == all;
}

TEST(SortGlyphs, ByNameIsStrictAndKeepsTiesInOldOrder) {
  FONT font(0);
  // Two glyphs named ".notdef" and two named "a": a comparison that put
  // either ".notdef" before the other would not be an order at all.
  Fill(font, {"b", nullptr, ".notdef", "a", "A", "a", ".notdef", "", "Z"});  // 1: an empty entry
  const std::vector<int32_t> order = font.NameOrder();
  EXPECT_EQ(order, (std::vector<int32_t>{2, 6, 4, 8, 3, 5, 0, 1, 7}));
  EXPECT_TRUE(IsPermutation(order, font.GlyphCount()));
}

TEST(SortGlyphs, ByUnicodeIsStrictAndKeepsTiesInOldOrder) {
  FONT font(0);
  Add(font, MakeGlyph("x", {0x78}));
  Add(font, MakeGlyph("nothing"));
  Add(font, MakeGlyph(".notdef", {0x41}));
  Add(font, MakeGlyph("B2", {0x42}));
  Add(font, MakeGlyph("B", {0x42, 0x10}));
  Add(font, nullptr);
  Add(font, MakeGlyph("none"));
  Add(font, MakeGlyph("space", {0x20}));
  const std::vector<int32_t> order = font.UnicodeOrder();
  EXPECT_EQ(NamesInOrder(font, order),
            (std::vector<std::string>{".notdef", "space", "B2", "B", "x", "nothing", "none", "<none>"}));
}

TEST(SortGlyphs, ByCellsPlacesEveryGlyphOnce) {
  FONT font;
  font.encoding->SetStandard();
  Fill(font, {"zzz", "B", ".notdef", "A", "unencoded"});
  font.MapEncoding();
  ASSERT_TRUE(font.cells_valid);
  const std::vector<int32_t> order = font.CellOrder();
  // ".notdef", the slots A and B, what follows the slots; glyph 0, which is
  // not ".notdef", last.
  EXPECT_EQ(NamesInOrder(font, order), (std::vector<std::string>{".notdef", "A", "B", "unencoded", "zzz"}));
  ASSERT_TRUE(font.SortGlyphs(order.data(), int32_t(order.size())));

  // A glyph no cell shows is appended instead of leaving a hole filled with
  // glyph 0 twice.
  font.MapEncoding();
  font.last_cell = 65;  // only the cells up to A's slot
  const std::vector<int32_t> cut = font.CellOrder();
  EXPECT_TRUE(IsPermutation(cut, font.GlyphCount()));
  EXPECT_EQ(NamesInOrder(font, cut), (std::vector<std::string>{".notdef", "A", "B", "unencoded", "zzz"}));

  FONT unmapped(0);
  Fill(unmapped, {"a", "b"});
  EXPECT_TRUE(unmapped.CellOrder().empty());
}

// Kerning, components, undo records and the collection still name the same
// glyphs; the font is modified and its observer told new index by old.
TEST(SortGlyphs, RenumbersEveryReference) {
  FONT font(0);
  Fill(font, {"c", "a", "b"});
  GLYPH* c = font.GetGlyph(0);
  GLYPH* b = font.GetGlyph(2);
  c->SetKerningPair(1, -40, 0, 1, nullptr);  // c a
  SEACDATA part;
  part.glyphIndex = 1;  // b is made of a
  b->components = std::make_unique<EXARRAY<SEACDATA>>();
  b->components->Append(&part, 1);
  int32_t listed = 0;
  font.collection.Append(&listed, 1);  // c
  font.undo->SaveState(&font, c, 0, 0);
  EventLog log(font);
  font.SetModified(0);

  const std::vector<int32_t> order = font.NameOrder();
  ASSERT_TRUE(font.SortGlyphs(order.data(), int32_t(order.size())));
  EXPECT_EQ(Names(font), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(font.GetGlyph(2)->kernPairs.data[0], 0);
  EXPECT_EQ(font.GetGlyph(1)->components->data[0].glyphIndex, 0);
  EXPECT_EQ(font.collection.data[0], 2);
  EXPECT_TRUE(font.undo->CanUndo(2));
  EXPECT_FALSE(font.undo->CanUndo(0));
  EXPECT_EQ(font.modified, 1);
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].kind, FONT_EVENT_RENUMBERED);

  // Not a permutation: refused, nothing changes, nobody is told.
  const int32_t twice[] = {0, 0, 1};
  EXPECT_FALSE(font.SortGlyphs(twice, 3));
  EXPECT_FALSE(font.SortGlyphs(order.data(), 2));
  EXPECT_EQ(Names(font), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(log.events.size(), 1u);
}

// The largest font there is, sorted by name: every reference names the glyph
// it named before.
TEST(SortGlyphs, AFullFontKeepsEveryReference) {
  constexpr int32_t kGlyphs = 65535;
  FONT font(0);
  font.glyphs->Reserve(kGlyphs);
  char name[32];
  for (int32_t i = 0; i < kGlyphs; i++) {
    // Names in an order far from the indexes: a multiplicative scramble.
    std::snprintf(name, sizeof name, "g%05d", int32_t((int64_t(i) * 7919) % kGlyphs));
    GLYPH* g = MakeGlyph(name);
    g->SetKerningPair((i + 1) % kGlyphs, int16_t(i % 100 + 1), 0, 1, nullptr);
    if (i % 3 == 0) {
      SEACDATA part;
      part.glyphIndex = (i + 7) % kGlyphs;
      g->components = std::make_unique<EXARRAY<SEACDATA>>();
      g->components->Append(&part, 1);
    }
    font.glyphs->Append(&g, 1);
  }
  font.InvalidateNameIndex();
  for (int32_t i = 0; i < kGlyphs; i += 4099) font.undo->SaveState(&font, font.GetGlyph(i), i, 0);

  auto nameOf = [&](int32_t i) { return std::string(font.GetGlyph(i)->name); };
  std::vector<std::string> kernBefore(kGlyphs), partBefore(kGlyphs);
  for (int32_t i = 0; i < kGlyphs; i++) {
    kernBefore[size_t(i)] = nameOf(font.GetGlyph(i)->kernPairs.data[0]);
    if (font.GetGlyph(i)->components) partBefore[size_t(i)] = nameOf(font.GetGlyph(i)->components->data[0].glyphIndex);
  }
  std::vector<std::string> undoable;
  for (int32_t i = 0; i < kGlyphs; i += 4099) undoable.push_back(nameOf(i));

  const std::vector<int32_t> order = font.NameOrder();
  ASSERT_TRUE(font.SortGlyphs(order.data(), kGlyphs));
  std::vector<std::string> undoableAfter;
  for (int32_t i = 0; i < kGlyphs; i++) {
    const GLYPH* g = font.GetGlyph(i);
    const int32_t old = order[size_t(i)];
    ASSERT_EQ(nameOf(i), (std::snprintf(name, sizeof name, "g%05d", i), std::string(name)));
    ASSERT_EQ(nameOf(g->kernPairs.data[0]), kernBefore[size_t(old)]) << i;
    if (g->components) ASSERT_EQ(nameOf(g->components->data[0].glyphIndex), partBefore[size_t(old)]) << i;
    if (font.undo->CanUndo(i)) undoableAfter.push_back(nameOf(i));
  }
  std::sort(undoable.begin(), undoable.end());
  EXPECT_EQ(undoableAfter, undoable);
}

}  // namespace
