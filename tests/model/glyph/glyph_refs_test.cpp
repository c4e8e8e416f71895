// Rewriting the glyph indexes a glyph refers to: kerning right glyphs and
// components.
#include <memory>
#include <vector>

#include "model/glyph/glyph.h"
#include "tests/model/glyph/glyph_fixture.h"

namespace {

// A glyph kerning with each of `rights` (value 10 * right) and with
// components on each of `parts`.
std::unique_ptr<GLYPH> Referring(std::vector<int32_t> rights, std::vector<int32_t> parts) {
  // Each right r gets kerning value 10 * r, so after a rewrite the values show they stayed with
  // their pairs, in order.
  auto g = std::make_unique<GLYPH>(1);
  g->kernValues = std::make_unique<EXARRAY<int16_t>>(1);
  for (int32_t r : rights) {
    const int16_t v = int16_t(10 * r);
    g->kernPairs.Append(&r, 1);
    g->kernValues->Append(&v, 1);
  }
  for (int32_t p : parts) {
    // The components array is made only when a part is given; Parts reads a null array as empty.
    if (g->components == nullptr) g->components = std::make_unique<EXARRAY<SEACDATA>>();
    SEACDATA c;
    c.glyphIndex = p;
    g->components->Append(&c, 1);
  }
  return g;
}

std::vector<int32_t> Rights(const GLYPH& g) { return {g.kernPairs.data, g.kernPairs.data + g.kernPairs.count}; }
std::vector<int32_t> Values(const GLYPH& g) { return {g.kernValues->data, g.kernValues->data + g.kernValues->count}; }
std::vector<int32_t> Parts(const GLYPH& g) {
  std::vector<int32_t> out;
  for (int32_t i = 0; g.components != nullptr && i < g.components->count; i++)
    out.push_back(g.components->data[i].glyphIndex);
  return out;
}

TEST(GlyphRefs, SimpleRewrites) {
  const int32_t table[6] = {5, 4, 3, 2, 1, 0};
  struct Case {
    const char* what;
    void (*apply)(GLYPH&, const int32_t*);
    std::vector<int32_t> rights, parts;
  } cases[] = {
      {"move 2 to 4", [](GLYPH& g, const int32_t*) { g.MoveGlyphRef(2, 4); }, {1, 4, 4}, {4, 7}},
      {"shift from 2 by 3", [](GLYPH& g, const int32_t*) { g.ShiftGlyphRefs(2, 3); }, {1, 5, 7}, {5, 10}},
      {"swap 2 and 4", [](GLYPH& g, const int32_t*) { g.SwapGlyphRefs(2, 4); }, {1, 4, 2}, {4, 7}},
      // 7 lies past the table and stays as it is.
      {"remap", [](GLYPH& g, const int32_t* t) { g.RemapGlyphRefs(t, 6); }, {4, 3, 1}, {3, 7}},
  };
  // Each case starts fresh from rights {1, 2, 4} and parts {2, 7}; the shift case, for example,
  // adds 3 to every reference of 2 or more, so 4 becomes 7 and 7 becomes 10, while 1 stays.
  for (const Case& c : cases) {
    auto g = Referring({1, 2, 4}, {2, 7});
    c.apply(*g, table);
    EXPECT_EQ(c.rights, Rights(*g)) << c.what;
    EXPECT_EQ(c.parts, Parts(*g)) << c.what;
    // No rewrite touches the values, even where the move case leaves right 4 twice.
    EXPECT_EQ((std::vector<int32_t>{10, 20, 40}), Values(*g)) << c.what;
  }
}

TEST(GlyphRefs, DeletingARangeDropsItsPairs) {
  auto g = Referring({9, 6, 3}, {});
  // Deleting 5..7 drops the pair on 6 with its value 60 and moves 9 down by the range's size, 3,
  // to 6; the answer 1 says the glyph changed.
  EXPECT_EQ(1, g->DeleteGlyphRefRange(5, 7, nullptr, 0));
  EXPECT_EQ((std::vector<int32_t>{6, 3}), Rights(*g));
  EXPECT_EQ((std::vector<int32_t>{90, 30}), Values(*g));
  auto kept = Referring({9, 6}, {});
  // Under flag 0x01 the pair on 6 still goes but 9 keeps its number.
  EXPECT_EQ(1, kept->DeleteGlyphRefRange(5, 7, nullptr, 0x01));
  EXPECT_EQ((std::vector<int32_t>{9}), Rights(*kept));
  auto untouched = Referring({1}, {2});
  EXPECT_EQ(0, untouched->DeleteGlyphRefRange(5, 7, nullptr, 0));
}

TEST(GlyphRefs, ComponentsOfDeletedGlyphsAreRemovedOrDecomposed) {
  // The list: glyph 0 a one-node outline at (7, 8), glyph 1 empty.
  GLYPH_LIST list;
  GLYPH* base = new GLYPH(1);
  glyph_test::AddSame(*base, nMOVE, 7, 8);
  GLYPH* other = new GLYPH(1);
  list.Append(&base, 1);
  list.Append(&other, 1);

  auto removed = Referring({}, {0, 1});
  // Without flag 0x02 the component on deleted glyph 0 goes, the one on 1 becomes 0, and no
  // outline is added.
  EXPECT_EQ(1, removed->DeleteGlyphRefRange(0, 0, &list, 0));
  EXPECT_EQ((std::vector<int32_t>{0}), Parts(*removed));
  EXPECT_EQ(0, removed->nodeCount);

  auto decomposed = Referring({}, {0, 1});
  // Flag 0x02 decomposes the component on glyph 0 into the base's node at (7, 8) instead.
  EXPECT_EQ(0, decomposed->DeleteGlyphRefRange(0, 0, &list, 0x02 | 0x01));
  // Renumbered even with 0x01, once a component was decomposed.
  EXPECT_EQ((std::vector<int32_t>{0}), Parts(*decomposed));
  ASSERT_EQ(1, decomposed->nodeCount);
  EXPECT_EQ(SHORTPOINT(7, 8), glyph_test::P(*decomposed, 0, 0));

  const int32_t table[2] = {-1, 0};
  auto dropping = Referring({0, 1}, {0, 1});
  // Glyph 0 maps to -1 and 1 to 0: right 0 is dropped, right 1 becomes 0, and the component on 0
  // is decomposed into one node.
  EXPECT_EQ(1, dropping->RemapGlyphRefsDropping(table, 2, &list, 0x02));
  EXPECT_EQ((std::vector<int32_t>{0}), Rights(*dropping));
  EXPECT_EQ((std::vector<int32_t>{0}), Parts(*dropping));
  EXPECT_EQ(1, dropping->nodeCount);

  for (GLYPH* g : {base, other}) delete g;
}

}  // namespace
