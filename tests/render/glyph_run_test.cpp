// The glyph run painters: line breaks and wrapping, vertical layout, the
// placeholder item, kerning arrows and origin crosses, layout-only runs,
// the skip index, the capacity of the layout array, sample strings.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/viewport.h"
#include "render/glyph_run.h"
#include "render/view_flags.h"
#include "tests/render/glyph_test_util.h"
#include "tests/render/render_fixture.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A font of 1000 units per em, ascender 800, descender -200: glyph 0 "a"
// (500 wide, a box 50..450 x 0..500), glyph 1 "b" (600 wide, kerned -50
// with "a"), glyph 2 "wide" (2000 wide), glyph 3 "empty" (300 wide, no
// outline). Views map at 0.1 pixel per unit from the origin (10, 100).
struct RunFont {
  FONT font{0};
  RunFont() {
    font.info.upm = 1000;
    font.hinting_sets.masters[0].ascender = 800;
    font.hinting_sets.masters[0].descender = -200;
    font.hinting_sets.masters[0].cap_height = 700;
    font.ttinfo.hhea_line_gap = 0;
    Add("a", {"M 50 0", "L 450 0", "L 450 500", "L 50 500"}, 500, 'a');
    Add("b", {"M 50 0", "L 550 0", "L 550 700", "L 50 700"}, 600, 'b');
    Add("wide", {"M 0 0", "L 2000 0", "L 2000 100", "L 0 100"}, 2000, 'w');
    Add("empty", {}, 300, 'e');
    GLYPH* b = font.glyphs->data[1];
    int32_t right = 0;
    b->kernPairs.Append(&right, 1);
    b->kernValues = std::make_unique<EXARRAY<int16_t>>(1);
    b->kernValues->At(0)[0] = -50;
    font.InvalidateNameIndex();
  }
  void Add(const char* name, std::initializer_list<const char*> lines, int32_t advance, int32_t code) {
    GLYPH* g = MakeTestGlyph(lines, advance).release();
    g->SetName(name, 0);
    g->AddUnicode(code);
    font.glyphs->Append(&g, 1);
  }
};

class Run : public RenderTest {
 protected:
  Run() {
    map.scaleX = 0.1;
    map.scaleY = -0.1;
    map.originX = 10;
    map.originY = 100;
  }
  static std::vector<GLYPH_RUN_ITEM> Items(std::initializer_list<int32_t> indexes) {
    std::vector<GLYPH_RUN_ITEM> items;
    for (int32_t i : indexes) {
      GLYPH_RUN_ITEM item;
      item.glyphIndex = i;
      items.push_back(item);
    }
    return items;
  }
  int32_t Layout(const std::vector<GLYPH_RUN_ITEM>& items, uint32_t flags, LONGRECT rect,
                 std::vector<GLYPH_RUN_LAYOUT>& out, uint32_t layers = VF_PREVIEW) {
    out.assign(items.size() + 1, GLYPH_RUN_LAYOUT{});
    TestCanvas t(400, 300);
    CANVAS c;
    c.dc = t.dc;
    VIEWPORT view(0, nullptr, layers, &map, 0, 0);
    GLYPH_RUN_OPTIONS o;
    o.flags = flags | RUN_LAYOUT_ONLY;
    return PaintGlyphPreview(view, c, rect, items.data(), int32_t(items.size()), &f.font, out.data(),
                             int32_t(out.size()), o);
  }
  RunFont f;
  SCALEMAP map;
  const LONGRECT wide{0, 0, 400, 300};
};

TEST_F(Run, PlaceholderAdvancesATenthOfTheEmAndBreaksTheLine) {
  std::vector<GLYPH_RUN_LAYOUT> r;
  auto items = Items({0, kRunLineBreak, 1});
  for (uint32_t breaks : {0u, uint32_t(RUN_LINE_BREAKS)}) {
    Layout(items, breaks, wide, r);
    EXPECT_EQ(r[1].advance, 100);
    EXPECT_EQ(r[2].line, breaks ? 1 : 0);
    EXPECT_EQ(r[2].originX, breaks ? 10 : 10 + 60);
    // The line step is (800 + 0 + 200) x 0.1 = 100 pixels down.
    EXPECT_EQ(r[2].baseline, breaks ? 200 : 100);
    EXPECT_EQ(r[3].baseline, r[2].baseline + 100);  // the record after the run
    EXPECT_EQ(r[3].originX, 10);
  }
}

// With wrapping, the first glyph whose advance would end beyond the width
// (100 pixels) starts a line at its own offset; a glyph wider than the
// rectangle alone still gets its own line.
TEST_F(Run, WrappingStartsNewLines) {
  std::vector<GLYPH_RUN_LAYOUT> r;
  const LONGRECT narrow(0, 0, 100, 300);
  auto items = Items({0, 0, 0});
  items[2].offsetX = 30;
  Layout(items, RUN_LINE_BREAKS | RUN_WRAP, narrow, r);
  EXPECT_EQ(r[0].line, 0);
  EXPECT_EQ(r[1].line, 0);  // ends at exactly 100
  EXPECT_EQ(r[2].line, 1);
  EXPECT_EQ(r[2].originX, 10 + 3);
  Layout(Items({2, 0}), RUN_LINE_BREAKS | RUN_WRAP, narrow, r);
  EXPECT_EQ(r[0].line, 1);
  EXPECT_EQ(r[1].line, 2);
}

TEST_F(Run, VerticalWhenTheRectangleIsTall) {
  std::vector<GLYPH_RUN_LAYOUT> r;
  struct Case {
    LONGRECT rect;
    int32_t result;  // horizontal: the x advance; vertical: minus the line height
  } cases[] = {{LONGRECT(0, 0, 100, 250), -1000}, {LONGRECT(0, 0, 100, 200), 500}};
  for (const Case& c : cases) EXPECT_EQ(Layout(Items({0}), RUN_VERTICAL_WHEN_TALL, c.rect, r), c.result);
}

TEST_F(Run, KerningValuesAndTheNoPairMark) {
  std::vector<GLYPH_RUN_LAYOUT> r;
  auto items = Items({1, 0, 0});
  items[0].kernX = -50;
  items[1].kernX = kRunNoKerning;
  items[1].kernY = 99;
  EXPECT_EQ(Layout(items, 0, wide, r), 600 - 50 + 500 + 0 + 500);
  EXPECT_EQ(r[0].kernX, -50);
  EXPECT_EQ(r[1].kernX, 0);
  EXPECT_EQ(r[1].originX, 10 + 55);
  EXPECT_EQ(r[0].leftSidebearing, 50);
  EXPECT_EQ(r[0].rightSidebearing, 50);
}

// Layout only returns the same advance and records as a painted run, and
// draws nothing; the skip index is laid out but not painted.
TEST_F(Run, LayoutOnlyAndSkipIndex) {
  auto items = Items({0, 1, 0});
  GLYPH_RUN_OPTIONS o;
  o.flags = RUN_BASELINES | RUN_ORIGIN_CROSSES | RUN_KERNING_ARROWS;
  o.skipIndex = 1;
  std::vector<GLYPH_RUN_LAYOUT> painted(4), quiet(4);
  TestCanvas a(400, 300), b(400, 300);
  CANVAS ca, cb;
  ca.dc = a.dc;
  cb.dc = b.dc;
  VIEWPORT view(0, nullptr, VF_PREVIEW, &map, 0, 0);
  int32_t one = PaintGlyphPreview(view, ca, wide, items.data(), 3, &f.font, painted.data(), 4, o);
  o.flags |= RUN_LAYOUT_ONLY;
  int32_t two = PaintGlyphPreview(view, cb, wide, items.data(), 3, &f.font, quiet.data(), 4, o);
  EXPECT_EQ(one, two);
  for (int32_t i = 0; i < 4; i++) {
    EXPECT_EQ(painted[i].originX, quiet[i].originX);
    EXPECT_EQ(painted[i].endX, quiet[i].endX);
    EXPECT_EQ(painted[i].baseline, quiet[i].baseline);
    EXPECT_EQ(painted[i].bounds, quiet[i].bounds);
    EXPECT_EQ(painted[i].advance, quiet[i].advance);
  }
  EXPECT_EQ(b.Dump(), TestCanvas(400, 300).Dump());
  // Glyph 0 is painted (its middle at x 10 + 25, y 100 - 25); glyph 1, the
  // skipped one, from x 60: only the run's marks cross it.
  EXPECT_EQ(a.At(35, 75), RGB(0, 0, 0));
  EXPECT_EQ(a.At(90, 50), kWhite);
  EXPECT_EQ(painted[1].bounds.left, 65);
}

int32_t CountColor(const TestCanvas& t, COLORREF c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  int32_t n = 0;
  for (int32_t y = std::max(0, y0); y <= y1 && y < t.height; y++)
    for (int32_t x = std::max(0, x0); x <= x1 && x < t.width; x++) n += t.At(x, y) == c;
  return n;
}

// Crosses (red) and kerning arrows (green) belong to the first line only.
TEST_F(Run, CrossesAndArrowsOnTheFirstLineOnly) {
  auto items = Items({4, kRunLineBreak, 4});  // index 4 is outside the font: no glyph
  items[0].glyphIndex = 3;
  items[2].glyphIndex = 3;
  GLYPH_RUN_OPTIONS o;
  o.flags = RUN_ORIGIN_CROSSES | RUN_KERNING_ARROWS | RUN_LINE_BREAKS;
  TestCanvas t(400, 300);
  CANVAS c;
  c.dc = t.dc;
  VIEWPORT view(0, nullptr, VF_PREVIEW, &map, 0, 0);
  std::vector<GLYPH_RUN_LAYOUT> r(4);
  PaintGlyphPreview(view, c, wide, items.data(), 3, &f.font, r.data(), 4, o);
  ASSERT_EQ(r[2].line, 1);
  EXPECT_GT(CountColor(t, RGB(255, 0, 0), 7, 97, 13, 103), 4);  // the first glyph's cross
  EXPECT_EQ(CountColor(t, RGB(255, 0, 0), 7, 197, 13, 203), 0);
  // The arrow of the first glyph bows below the baseline to its advance
  // point (40, 100) (kerning 22222: none).
  EXPECT_GT(CountColor(t, RGB(0, 255, 0), 12, 100, 42, 110), 10);
  EXPECT_EQ(CountColor(t, RGB(0, 255, 0), 0, 150, 399, 299), 0);
}

// An arrow from the origin to itself (no advance, no kerning) has no
// direction: nothing is drawn and nothing is divided by zero.
TEST_F(Run, KerningArrowOfNoLengthIsNotDrawn) {
  auto items = Items({3});
  items[0].flags = 8;
  items[0].advance = 0;
  GLYPH_RUN_OPTIONS o;
  o.flags = RUN_KERNING_ARROWS;
  TestCanvas t(400, 300);
  CANVAS c;
  c.dc = t.dc;
  VIEWPORT view(0, nullptr, VF_PREVIEW, &map, 0, 0);
  EXPECT_EQ(PaintGlyphPreview(view, c, wide, items.data(), 1, &f.font, nullptr, 0, o), 0);
  EXPECT_EQ(CountColor(t, RGB(0, 255, 0), 0, 0, 399, 299), 0);
}

// The layout array holds what its capacity says: nothing beyond.
TEST_F(Run, LayoutCapacityIsRespected) {
  auto items = Items({0, 1});
  std::vector<GLYPH_RUN_LAYOUT> r(3);
  r[2].originX = 12345;
  TestCanvas t(400, 300);
  CANVAS c;
  c.dc = t.dc;
  VIEWPORT view(0, nullptr, VF_PREVIEW, &map, 0, 0);
  GLYPH_RUN_OPTIONS o;
  o.flags = RUN_LAYOUT_ONLY;
  EXPECT_EQ(PaintGlyphPreview(view, c, wide, items.data(), 2, &f.font, r.data(), 2, o), 1100);
  EXPECT_EQ(r[1].originX, 60);
  EXPECT_EQ(r[2].originX, 12345);
  EXPECT_EQ(PaintGlyphPreview(view, c, wide, items.data(), 0, &f.font, r.data(), 2, o), 0);
  EXPECT_EQ(PaintGlyphPreview(view, c, wide, items.data(), 2, nullptr, r.data(), 2, o), 0);
}

// The hhea line gap is in TrueType units: at TrueType units per em 0 it is
// no gap (not a division by zero).
TEST_F(Run, LineGapAtTrueTypeUnitsPerEmZero) {
  f.font.ttinfo.hhea_line_gap = 100;
  std::vector<GLYPH_RUN_LAYOUT> r;
  for (int32_t ttUpm : {0, 1000}) {
    f.font.ttinfo.head_units_per_em = uint16_t(ttUpm);
    Layout(Items({0, kRunLineBreak, 0}), RUN_LINE_BREAKS, wide, r);
    EXPECT_EQ(r[2].baseline, ttUpm ? 210 : 200);
  }
}

TEST_F(Run, MarkGlyphsTakeNoAdvanceWithTheOption) {
  f.font.glyphs->data[0]->anchors = std::make_unique<GLYPH_ANCHORS>();
  f.font.glyphs->data[0]->anchors->glyphClass = 3;
  std::vector<GLYPH_RUN_LAYOUT> r;
  EXPECT_EQ(Layout(Items({0, 1}), 0, wide, r), 1100);
  EXPECT_EQ(Layout(Items({0, 1}), RUN_MARKS_NO_ADVANCE, wide, r), 600);
}

TEST_F(Run, TextStringKernsAndRecords) {
  TestCanvas t(400, 300);
  CANVAS c;
  c.dc = t.dc;
  VIEWPORT view(0, nullptr, 0, &map, 0, 0);
  std::vector<GLYPH_RUN_LAYOUT> r(4);
  r[3].originX = 777;
  // "b" kerns -50 with "a"; "x" has no glyph and is skipped by the text
  // conversion; /empty has no outline.
  EXPECT_EQ(PaintTextString(view, c, "bax/empty", wide, &f.font, r.data(), 3, 1, -1, 0, 0), 3);
  EXPECT_EQ(r[0].kernX, -50);
  EXPECT_EQ(r[0].endX, 10 + 55);
  EXPECT_EQ(r[1].originX, 65);
  EXPECT_EQ(r[2].leftSidebearing, kRunNotMeasured);
  EXPECT_EQ(r[3].originX, 777);
  EXPECT_EQ(t.At(20, 90), RGB(0, 0, 0));  // "b" painted
  // Without kerning, and layout only.
  TestCanvas quiet(400, 300);
  CANVAS q;
  q.dc = quiet.dc;
  EXPECT_EQ(PaintTextString(view, q, "ba", wide, &f.font, r.data(), 3, 0, -1, 1, 0), 2);
  EXPECT_EQ(r[0].kernX, 0);
  EXPECT_EQ(r[1].originX, 70);
  EXPECT_EQ(quiet.Dump(), TestCanvas(400, 300).Dump());
  EXPECT_EQ(PaintTextString(view, q, nullptr, wide, &f.font, r.data(), 3, 0, -1, 1, 0), 0);
}

}  // namespace
