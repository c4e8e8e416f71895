// The preview painters: the size waterfall's scales, directions and
// numbers, how many design-space instances the interpolation strip fits and
// which, and how the anchor preview pairs anchors and moves the mark.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/anchors.h"
#include "model/glyph/viewport.h"
#include "render/preview_painters.h"
#include "render/view_flags.h"
#include "tests/render/glyph_test_util.h"
#include "tests/render/golden.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kMarkBlue = 0x800000;

void AddAnchor(GLYPH& g, const char* name, int32_t x, int32_t y) {
  if (!g.anchors) g.anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR a;
  std::strncpy(a.name, name, OTANCHOR::kNameChars);
  for (auto& p : a.positions) p = {x, y};
  g.anchors->anchors.Append(&a, 1);
}

// 1000 units per em, ascender 800, descender -200. Glyph 0 "box" (0..500 x
// 0..700, advance 500), glyph 1 "base" (0..600 x 0..700, advance 600, anchor
// "top2" at 300, 700), glyph 2 "mark" (0..200 x 0..100, advance 200, anchor
// "_top" at 100, -50), glyph 3 "bare" (a box without anchors), glyph 4
// "other" (-100..200 x -100..100, anchors, none named "_top").
struct PreviewFont {
  FONT font{0};
  PreviewFont() {
    font.info.upm = 1000;
    font.hinting_sets.masters[0].ascender = 800;
    font.hinting_sets.masters[0].descender = -200;
    Add("box", {"M 0 0", "L 500 0", "L 500 700", "L 0 700"}, 500);
    GLYPH* base = Add("base", {"M 0 0", "L 600 0", "L 600 700", "L 0 700"}, 600);
    AddAnchor(*base, "top2", 300, 700);
    GLYPH* mark = Add("mark", {"M 0 0", "L 200 0", "L 200 100", "L 0 100"}, 200);
    AddAnchor(*mark, "_top", 100, -50);
    Add("bare", {"M 0 0", "L 100 0", "L 100 100", "L 0 100"}, 100);
    GLYPH* other = Add("other", {"M -100 -100", "L 200 -100", "L 200 100", "L -100 100"}, 200);
    AddAnchor(*other, "_bottom", 100, 0);
  }
  GLYPH* Add(const char* name, std::initializer_list<const char*> lines, int32_t advance) {
    GLYPH* g = MakeTestGlyph(lines, advance).release();
    g->SetName(name, 0);
    font.glyphs->Append(&g, 1);
    return g;
  }
};

class PreviewPainters : public Golden {
 protected:
  PreviewPainters() {
    map.scaleX = 0.1;
    map.scaleY = -0.1;
    map.originX = 10;
    map.originY = 100;
  }
  VIEWPORT View() { return VIEWPORT(0, nullptr, VF_PREVIEW, &map, 0, 0); }
  PreviewFont f;
  SCALEMAP map;
};

// The scale of a size is its em at 96 pixels per inch: 12 points at 1000
// units per em is 0.016 pixel per unit, so the 500-unit advance is 8 pixels
// and at 24 points 16. Vertically the first baseline is one ascender of the
// first size (R(800 x 0.016) = 13) below the origin and a glyph without an
// advance height steps by the line height (1000 units).
TEST_F(PreviewPainters, WaterfallPenAfterTheLastSize) {
  const uint8_t sizes[] = {12, 24};
  struct Case {
    uint32_t flags;
    LONGRECT rect;
    int32_t result;
  } cases[] = {
      {0, LONGRECT(0, 0, 200, 100), 10 + 8 + 16},
      {PREVIEW_RIGHT_TO_LEFT, LONGRECT(0, 0, 200, 100), 10 - 8 - 16},
      {PREVIEW_VERTICAL, LONGRECT(0, 0, 200, 100), 100 + 13 + 16 + 32},
      {PREVIEW_VERTICAL_WHEN_TALL, LONGRECT(0, 0, 40, 100), 100 + 13 + 16 + 32},
      {PREVIEW_VERTICAL_WHEN_TALL, LONGRECT(0, 0, 50, 100), 10 + 8 + 16},
  };
  for (const Case& c : cases) {
    TestCanvas t(200, 200);
    CANVAS canvas;
    canvas.dc = t.dc;
    EXPECT_EQ(PaintSizeWaterfall(View(), canvas, c.rect, &f.font, 0, sizes, 2, c.flags), c.result) << c.flags;
  }
}

TEST_F(PreviewPainters, NothingToPaintAnswersZero) {
  const uint8_t sizes[] = {12};
  const GLYPH_RUN_ITEM item{2};
  const LONGRECT r(0, 0, 100, 100);
  TestCanvas t(100, 100);
  CANVAS c;
  c.dc = t.dc;
  const VIEWPORT v = View();
  EXPECT_EQ(PaintSizeWaterfall(v, c, r, nullptr, 0, sizes, 1, 0), 0);
  EXPECT_EQ(PaintSizeWaterfall(v, c, r, &f.font, 99, sizes, 1, 0), 0);
  EXPECT_EQ(PaintSizeWaterfall(v, c, r, &f.font, 0, nullptr, 1, 0), 0);
  EXPECT_EQ(PaintSizeWaterfall(v, c, r, &f.font, 0, sizes, 0, 0), 0);
  EXPECT_EQ(PaintInterpolationStrip(v, c, r, nullptr, 0, 0), 0);
  EXPECT_EQ(PaintInterpolationStrip(v, c, r, &f.font, -1, 0), 0);
  EXPECT_EQ(PaintAnchorPreview(v, c, r, &item, 1, nullptr, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(PaintAnchorPreview(v, c, r, nullptr, 1, &f.font, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(PaintAnchorPreview(v, c, r, &item, 1, &f.font, 1, -1, 0, nullptr), 0);
  EXPECT_EQ(PaintAnchorPreview(v, c, r, &item, 1, &f.font, 1, 1, 0, nullptr), 0);  // no second anchor
  EXPECT_EQ(PaintAnchorPreview(v, c, r, &item, 1, &f.font, 3, 0, 0, nullptr), 0);  // no anchor record
  for (int y = 0; y < 100; y++)
    for (int x = 0; x < 100; x++) ASSERT_EQ(t.At(x, y), kWhite) << x << "," << y;
}

// Inverse colours: white glyphs, and the sizes in black on white.
TEST_F(PreviewPainters, WaterfallInverseColours) {
  const uint8_t sizes[] = {36};
  map.originY = 60;
  const LONGRECT r(0, 0, 80, 80);
  TestCanvas t(80, 80, kBlack);
  CANVAS c;
  c.dc = t.dc;
  PaintSizeWaterfall(View(), c, r, &f.font, 0, sizes, 1, PREVIEW_INVERSE);
  // 36 points: 0.048 per unit, the box 24 x 34 pixels from (10, 60) up.
  EXPECT_EQ(t.At(20, 50), kWhite);
  PaintSizeWaterfall(View(), c, r, &f.font, 0, sizes, 1, PREVIEW_INVERSE | PREVIEW_SECOND_PASS);
  // "36" is centred on x 10 + 12 at the bottom - 5: white background cells
  // with black digits.
  int black = 0, white = 0;
  for (int y = 75; y < 80; y++)
    for (int x = 17; x < 27; x++) {
      black += t.At(x, y) == kBlack;
      white += t.At(x, y) == kWhite;
    }
  EXPECT_GT(black, 0);
  EXPECT_GT(white, 0);
}

// Two masters on a "Weight" axis from 0 to 1000: the box is 300 units wide
// with advance 400 in master 0, 700 with advance 800 in master 1 (60 pixels
// on average at 0.1 per unit).
class Strip : public PreviewPainters {
 protected:
  Strip() {
    FONT& font = f.font;
    font.design_space->AddAxis("Weight");
    font.hinting_sets.masters[1] = font.hinting_sets.masters[0];
    auto two = font.glyphs->data[0]->AddAxis();
    GLYPH* g = two.release();
    delete font.glyphs->data[0];
    font.glyphs->data[0] = g;
    g->advance[0] = SHORTPOINT(400, 0);
    g->advance[1] = SHORTPOINT(800, 0);
    for (int32_t i = 0; i < g->nodeCount; i++) {
      SHORTPOINT& p1 = g->GetNode(i)->Point(2, 0, 1);
      SHORTPOINT& p0 = g->GetNode(i)->Point(2, 0, 0);
      if (p0.x == 500) p0.x = 300;
      if (p1.x == 500) p1.x = 700;
    }
  }
  // Columns of ink on the baseline row, left to right, as (start, end).
  static std::vector<std::pair<int, int>> InkRuns(const TestCanvas& t, int y) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < t.width; x++) {
      if (t.At(x, y) == kWhite) continue;
      if (!runs.empty() && runs.back().second == x)
        runs.back().second = x + 1;
      else
        runs.push_back({x, x + 1});
    }
    return runs;
  }
};

TEST_F(Strip, InstancesThatFitTheRectangle) {
  struct Case {
    int32_t width;
    std::vector<std::pair<int, int>> runs;
  } cases[] = {
      {50, {}},                  // narrower than the 60-pixel average: nothing
      {100, {{10, 80}}},         // one instance, at the far end (master 1)
      {300, {{10, 40}, {50, 90}, {100, 150}, {160, 220}, {230, 300}}},
  };
  for (const Case& c : cases) {
    TestCanvas t(320, 120);
    CANVAS canvas;
    canvas.dc = t.dc;
    EXPECT_EQ(PaintInterpolationStrip(View(), canvas, LONGRECT(0, 0, c.width, 120), &f.font, 0, 0), c.width);
    EXPECT_EQ(InkRuns(t, 95), c.runs) << c.width;
  }
  // The second pass only answers the extent.
  TestCanvas t(320, 120);
  CANVAS canvas;
  canvas.dc = t.dc;
  EXPECT_EQ(PaintInterpolationStrip(View(), canvas, LONGRECT(0, 0, 300, 120), &f.font, 0, PREVIEW_SECOND_PASS), 300);
  EXPECT_TRUE(InkRuns(t, 95).empty());
}

// The mark's "_top" anchor (100, -50) lands on the base's "top2" (300, 700):
// at 0.1 pixel per unit from (10, 100) the base anchor is at (40, 30) and the
// mark's box spans x 30..50, y 15..25, in dark blue, over the black base.
// With the roles exchanged (the base glyph carries "_top", the item "top2")
// the picture is the same and the pen moves by the item's advance.
TEST_F(PreviewPainters, AnchorPairsMoveTheMark) {
  struct Case {
    int32_t base, item, anchor;
    int32_t pen;
  } cases[] = {{1, 2, 0, 600}, {2, 1, 0, 600}};
  for (const Case& c : cases) {
    TestCanvas t(100, 130);
    CANVAS canvas;
    canvas.dc = t.dc;
    GLYPH_RUN_ITEM item{c.item};
    GLYPH_RUN_LAYOUT layout;
    EXPECT_EQ(PaintAnchorPreview(View(), canvas, LONGRECT(0, 0, 100, 130), &item, 1, &f.font, c.base, c.anchor, 0,
                                 &layout),
              c.pen);
    EXPECT_EQ(t.At(40, 20), kMarkBlue) << c.base;
    EXPECT_EQ(t.At(55, 20), kWhite);
    EXPECT_EQ(t.At(40, 60), kBlack);
    EXPECT_EQ(layout.originX, 10);
    EXPECT_EQ(layout.endX, 70);
    EXPECT_EQ(layout.advance, 600);
    EXPECT_EQ(layout.ascenderY, 100 - 80);
    EXPECT_EQ(layout.descenderY, 100 + 20);
  }
}

// An item glyph without the partner anchor is drawn at the base's origin,
// unmoved; kerning (22222 is none) moves the next item's pen.
TEST_F(PreviewPainters, AnchorWithoutPartnerAndKerning) {
  TestCanvas t(200, 130);
  CANVAS canvas;
  canvas.dc = t.dc;
  GLYPH_RUN_ITEM items[2] = {{4}, {2}};
  items[0].kernX = -100;
  items[1].kernX = kRunNoKerning;
  GLYPH_RUN_LAYOUT layout[2];
  EXPECT_EQ(PaintAnchorPreview(View(), canvas, LONGRECT(0, 0, 200, 130), items, 2, &f.font, 1, 0, 0, layout),
            600 - 100 + 600);
  // "other" (dark blue) at the base's origin, where the base leaves it.
  EXPECT_EQ(t.At(5, 105), kMarkBlue);
  EXPECT_EQ(layout[0].kernX, -100);
  EXPECT_EQ(layout[1].originX, 10 + 50);
  EXPECT_EQ(layout[1].kernX, 0);
}

TEST_F(PreviewPainters, Pictures) {
  struct Picture {
    const char* name;
    uint32_t flags;
    int kind;  // 0 waterfall, 1 strip, 2 anchors
  } pictures[] = {
      {"preview_waterfall", PREVIEW_BASELINE, 0},
      {"preview_waterfall_vertical_rtl", PREVIEW_VERTICAL | PREVIEW_RIGHT_TO_LEFT, 0},
      {"preview_anchors", PREVIEW_BASELINE, 2},
  };
  const uint8_t sizes[] = {8, 12, 18, 24, 36, 48};
  for (const Picture& p : pictures) {
    TestCanvas target(240, 120);
    CANVAS canvas(CANVAS_PAINT{target.dc, 0, RECT{0, 0, 240, 120}});
    canvas.BeginBuffer();
    const LONGRECT r(0, 0, 240, 120);
    map.originY = p.flags & PREVIEW_VERTICAL ? 0 : 80;
    map.originX = 10;
    GLYPH_RUN_ITEM items[2] = {{2}, {2}};
    for (uint32_t pass : {0u, uint32_t(PREVIEW_SECOND_PASS)}) {
      if (p.kind == 0) PaintSizeWaterfall(View(), canvas, r, &f.font, 1, sizes, 6, (p.flags & ~(pass ? 1u : 0u)) | pass);
      if (p.kind == 2 && !pass) PaintAnchorPreview(View(), canvas, r, items, 2, &f.font, 1, 0, p.flags, nullptr);
      if (canvas.pixels) {
        canvas.StorePixels();
        canvas.FreePixels();
      }
    }
    canvas.EndBuffer();
    EXPECT_TRUE(MatchesGolden(target, p.name)) << p.name;
  }
}

}  // namespace
