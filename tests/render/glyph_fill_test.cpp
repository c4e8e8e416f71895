// The filled glyph painters: the path and polygon forms of PaintGlyphFilled,
// quadratic runs, open contours, slant, the anti-aliased painter's opacity
// and its fallback to the DC, colour-fringe characters, and the DC state.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"
#include "render/glyph_fill.h"
#include "tests/render/glyph_test_util.h"
#include "tests/render/render_fixture.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class Fill : public RenderTest {
 protected:
  // The glyph filled on a white w x h surface through the design-unit view
  // flipped at height h (y up), in one form.
  std::vector<uint8_t> Filled(const GLYPH& g, bool pathForm, double slant, int32_t w, int32_t h,
                              int32_t flags = 0) {
    GlobalOptions().EditNotFillOpen = pathForm ? 0 : 1;
    TestCanvas t(w, h);
    CANVAS c;
    c.dc = t.dc;
    SCALEMAP map;
    map.scaleY = -1;
    map.originY = h;
    VIEWPORT view(0, nullptr, 0, &map, 0, 0);
    PaintGlyphFilled(GLYPH_RASTERIZER(const_cast<GLYPH*>(&g)), view, c, nullptr, nullptr, nullptr, slant, flags);
    std::vector<uint8_t> ink(size_t(w) * h);
    for (int32_t y = 0; y < h; y++)
      for (int32_t x = 0; x < w; x++) ink[size_t(y) * w + x] = t.At(x, y) == kBlack;
    return ink;
  }
};

// Pixels that differ lie next to a pixel of the other picture with the same
// value: the forms agree within one pixel at edges.
int32_t OffEdge(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int32_t w, int32_t h) {
  int32_t bad = 0;
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) {
      if (a[y * w + x] == b[y * w + x]) continue;
      bool near = false;
      for (int32_t dy = -1; dy <= 1; dy++)
        for (int32_t dx = -1; dx <= 1; dx++) {
          int32_t nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < w && ny < h && b[ny * w + nx] == a[y * w + x]) near = true;
        }
      if (!near) bad++;
    }
  return bad;
}

int32_t Count(const std::vector<uint8_t>& v) {
  int32_t n = 0;
  for (uint8_t b : v) n += b;
  return n;
}

TEST_F(Fill, PathAndPolygonFormsAgreeUprightAndSlanted) {
  // A cubic bowl with a quadratic run and a counter.
  auto g = MakeTestGlyph({"M 10 10", "L 70 10", "C 95 10 110 40 110 70", "O 110 110", "O 60 110", "L 10 110",
                          "M 30 30", "L 30 90", "L 80 90", "L 80 30"});
  for (double slant : {0.0, 0.2}) {
    auto path = Filled(*g, true, slant, 160, 130);
    auto polygon = Filled(*g, false, slant, 160, 130);
    EXPECT_GT(Count(path), 3000) << slant;
    EXPECT_EQ(OffEdge(path, polygon, 160, 130), 0) << slant;
    EXPECT_EQ(OffEdge(polygon, path, 160, 130), 0) << slant;
  }
  // The slant moves the top (y 100, x + 20) and not the foot.
  auto upright = Filled(*g, true, 0.0, 160, 130), slanted = Filled(*g, true, 0.2, 160, 130);
  EXPECT_EQ(upright[(130 - 100) * 160 + 15], 1);
  EXPECT_EQ(slanted[(130 - 100) * 160 + 15], 0);
  EXPECT_EQ(slanted[(130 - 100) * 160 + 35], 1);
  EXPECT_EQ(upright[(130 - 15) * 160 + 15], slanted[(130 - 15) * 160 + 18]);
}

// A contour of three quadratic points is closed by a quadratic segment from
// the last pending point back to the start, not by a straight line: at
// y 30 the closing curve passes x 11.7 (a line would pass x 20).
TEST_F(Fill, QuadraticRunIsClosedByACurve) {
  auto g = MakeTestGlyph({"M 10 10", "O 50 10", "O 50 50", "O 10 50"});
  auto ink = Filled(*g, true, 0.0, 60, 60);
  auto at = [&](int32_t x, int32_t y) { return ink[size_t(60 - y) * 60 + x]; };
  EXPECT_EQ(at(14, 30), 1);
  EXPECT_EQ(at(30, 30), 1);
  EXPECT_EQ(at(9, 30), 0);
}

TEST_F(Fill, MarkedOpenContourIsNotFilledByThePathForm) {
  auto g = MakeTestGlyph({"M 10 10", "L 40 10", "L 40 40", "L 10 40", "M 60 10 open", "L 90 10", "L 90 40"});
  GlobalOptions().EditNotFillOpen = 1;
  TestCanvas t(100, 50);
  CANVAS c;
  c.dc = t.dc;
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  PaintGlyphFilled(GLYPH_RASTERIZER(g.get()), view, c, nullptr, nullptr, nullptr, 0.0, FILL_REMOVE_OVERLAP);
  EXPECT_EQ(t.At(25, 25), kBlack);
  EXPECT_EQ(t.At(85, 20), kWhite);
}

// Overlap removal keeps what the winding rule shows: two squares of one
// direction stay filled where they meet, two of opposite directions keep
// their common part empty; the painted copy changes, the glyph does not.
TEST_F(Fill, RemovingOverlapsKeepsTheFilledArea) {
  struct Case {
    const char* second[4];
    int32_t common;
  } cases[] = {{{"M 25 25", "L 55 25", "L 55 55", "L 25 55"}, 1}, {{"M 25 25", "L 25 55", "L 55 55", "L 55 25"}, 0}};
  for (const Case& c : cases) {
    auto g = MakeTestGlyph({"M 10 10", "L 40 10", "L 40 40", "L 10 40", c.second[0], c.second[1], c.second[2], c.second[3]});
    auto plain = Filled(*g, true, 0.0, 60, 60, 0);
    auto removed = Filled(*g, true, 0.0, 60, 60, FILL_REMOVE_OVERLAP);
    EXPECT_EQ(removed[size_t(60 - 32) * 60 + 32], c.common);
    EXPECT_EQ(removed[size_t(60 - 15) * 60 + 15], 1);
    EXPECT_EQ(OffEdge(plain, removed, 60, 60), 0);
    EXPECT_EQ(g->nodeCount, 8);
  }
}

// A failed overlap removal reaches the caller as the integer code, with
// nothing painted and the glyph as it was: here the second master cannot
// follow the first (its squares do not overlap).
TEST_F(Fill, FailedOverlapRemovalIsThrown) {
  GLYPH g(2);
  g.advance[0] = g.advance[1] = SHORTPOINT(100, 0);
  const int32_t squares[2][2] = {{10, 25}, {10, 45}};
  for (int32_t k = 0; k < 2; k++) {
    NODE_BUFFER b;
    const int32_t corner[4][2] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
    for (int32_t n = 0; n < 4; n++) {
      b->Set(2, n == 0 ? nMOVE : nLINE, nullptr);
      for (int32_t m = 0; m < 2; m++)
        b->Point(2, 0, m) = SHORTPOINT(squares[m][k] + corner[n][0], squares[m][k] + corner[n][1]);
      g.AddNode(b.Node());
    }
  }
  // Without a cache, and twice through one (the second time the kept
  // failure is thrown again).
  FILL_CACHE cache;
  for (FILL_CACHE* kept : {static_cast<FILL_CACHE*>(nullptr), &cache, &cache}) {
    TestCanvas t(90, 90);
    CANVAS c;
    c.dc = t.dc;
    VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
    int32_t code = 0;
    try {
      PaintGlyphFilled(GLYPH_RASTERIZER(&g), view, c, nullptr, nullptr, nullptr, 0.0, FILL_REMOVE_OVERLAP, kept);
    } catch (int32_t thrown) {
      code = thrown;
    }
    EXPECT_NE(code, 0);
    EXPECT_EQ(t.Dump(), TestCanvas(90, 90).Dump());
    EXPECT_EQ(g.nodeCount, 8);
  }
}

// The overlap removal a window keeps from paint to paint follows every
// change of what it was made from: after each step the fill through the
// cache is the fill made afresh, and the changes that move ink show.
TEST_F(Fill, AKeptOverlapRemovalIsNeverStale) {
  // A square of two masters, its left edge at x[0] and x[1].
  auto square = [](CONTOUR& c, std::initializer_list<int32_t> xs, int32_t y, int32_t size) {
    const int32_t corner[4][2] = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    for (int32_t n = 0; n < 4; n++) {
      NODE_BUFFER b;
      b->Set(2, n == 0 ? nMOVE : nLINE, nullptr);
      int32_t m = 0;
      for (int32_t x : xs) b->Point(2, 0, m++) = SHORTPOINT(x + corner[n][0], y + corner[n][1]);
      c.AddNode(b.Node());
    }
  };
  GLYPH base(2);
  square(base, {70, 70}, 10, 20);
  EXARRAY<GLYPH*> font;
  GLYPH* list[1] = {&base};
  font.Append(list, 1);
  GLYPH g(2);
  g.advance[0] = g.advance[1] = SHORTPOINT(100, 0);
  square(g, {10, 16}, 10, 30);  // two overlapping squares in both masters
  square(g, {25, 31}, 25, 30);
  g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA seac;
  seac.glyphIndex = 0;
  g.components->Append(&seac, 1);

  int32_t master = 0;
  auto paint = [&](FILL_CACHE* cache) {
    TestCanvas t(100, 100);
    CANVAS c;
    c.dc = t.dc;
    SCALEMAP map;
    map.scaleY = -1;
    map.originY = 100;
    VIEWPORT view(master, nullptr, 0, &map, 0, 0);
    PaintGlyphFilled(GLYPH_RASTERIZER(&g), view, c, nullptr, nullptr, &font, 0.0, FILL_REMOVE_OVERLAP, cache);
    return t.Dump();
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    bool moves;  // the picture differs from the step before
  };
  const Step steps[] = {
      {"the first paint", [] {}, true},
      {"nothing changed", [] {}, false},
      {"a node moved", [&] { g.GetNode(5)->Point(2, 0, 0).x += 9; }, true},
      {"the other master shown", [&] { master = 1; }, true},
      {"the component's glyph changed", [&] { base.GetNode(2)->Point(2, 0, 1).y += 12; }, true},
      {"a node of the master not shown moved back", [&] { g.GetNode(5)->Point(2, 0, 0).x -= 9; }, false},
      {"the open-contour option", [&] { GlobalOptions().EditNotFillOpen ^= 1; }, false},
  };
  FILL_CACHE cache;
  std::string before;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const std::string kept = paint(&cache);
    EXPECT_EQ(kept, paint(nullptr));
    if (step.moves) EXPECT_NE(kept, before);
    before = kept;
  }
}

TEST_F(Fill, PainterLeavesTheDCAsItFoundIt) {
  auto g = MakeTestGlyph({"M 10 10", "L 40 10", "L 40 40", "L 10 40"});
  for (int32_t option : {0, 1}) {
    GlobalOptions().EditNotFillOpen = option;
    TestCanvas t(50, 50);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(t.dc, GetStockObject(WHITE_PEN));
    HGDIOBJ oldBrush = SelectObject(t.dc, GetStockObject(GRAY_BRUSH));
    SetPolyFillMode(t.dc, ALTERNATE);
    CANVAS c;
    c.dc = t.dc;
    VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
    PaintGlyphFilled(GLYPH_RASTERIZER(g.get()), view, c, pen, brush, nullptr, 0.0, 0);
    EXPECT_EQ(t.At(25, 25), RGB(0, 0, 255)) << option;
    EXPECT_EQ(GetCurrentObject(t.dc, OBJ_PEN), GetStockObject(WHITE_PEN));
    EXPECT_EQ(GetCurrentObject(t.dc, OBJ_BRUSH), GetStockObject(GRAY_BRUSH));
    EXPECT_EQ(GetPolyFillMode(t.dc), ALTERNATE);
    SelectObject(t.dc, oldPen);
    SelectObject(t.dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
  }
}

// A stem 10 pixels wide: full coverage in its middle; opacity 50 gives a
// coverage of 255 x 50 / 100 = 127 there, so white becomes 255 - 127 = 128.
// Without a pixel buffer the DC path ignores the opacity.
TEST_F(Fill, AntialiasedOpacityInTheBufferOnly) {
  auto g = MakeTestGlyph({"M 10 0", "L 20 0", "L 20 30", "L 10 30"});
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  {
    TestCanvas t(40, 40);
    CANVAS c(CANVAS_PAINT{t.dc, 0, RECT{0, 0, 39, 39}});
    c.BeginBuffer();
    PaintGlyphAntialiased(GLYPH_RASTERIZER(g.get()), view, c, kBlack, nullptr, 0.0, 50);
    ASSERT_TRUE(c.pixels);  // loaded on need
    const uint8_t* p = c.pixels.get() + (15 * c.bufferWidth + 15) * 4;
    EXPECT_EQ(p[0], 128);
    EXPECT_EQ(p[1], 128);
    EXPECT_EQ(p[2], 128);
    EXPECT_EQ(c.pixels[(15 * c.bufferWidth + 25) * 4], 255);
  }
  {
    TestCanvas t(40, 40);
    CANVAS c;
    c.dc = t.dc;
    PaintGlyphAntialiased(GLYPH_RASTERIZER(g.get()), view, c, kBlack, nullptr, 0.0, 50);
    EXPECT_EQ(t.At(15, 15), kBlack);
    EXPECT_EQ(t.At(25, 15), kWhite);
  }
}

// Fully covered pixels take the colour itself, channels in their places;
// a glyph reaching past the buffer's left and top edges is cut at them
// (the buffer's pixels left of its origin are not the window's).
TEST_F(Fill, AntialiasedColourFillCutAtTheBuffer) {
  auto g = MakeTestGlyph({"M 5 2", "L 35 2", "L 35 33", "L 5 33"});
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  TestCanvas t(40, 40);
  {
    CANVAS c(CANVAS_PAINT{t.dc, 0, RECT{20, 10, 39, 39}});
    c.BeginBuffer();
    PaintGlyphAntialiased(GLYPH_RASTERIZER(g.get()), view, c, RGB(200, 40, 7), nullptr, 0.0, 100);
    c.EndBuffer();
  }
  EXPECT_EQ(t.At(30, 20), RGB(200, 40, 7));
  EXPECT_EQ(t.At(21, 11), RGB(200, 40, 7));
  EXPECT_EQ(t.At(38, 20), kWhite);  // right of the glyph
  EXPECT_EQ(t.At(10, 20), kWhite);  // left of the buffer
  EXPECT_EQ(t.At(30, 5), kWhite);   // above the buffer
}

// A glyph tall enough to be converted in many bands at once, filled into a
// buffer of the whole window and into buffers of parts of it (their
// origins elsewhere, the glyph cut at their edges): each part holds the
// whole paint's pixels, paint after paint, at any opacity and one-bit.
TEST_F(Fill, AntialiasedFillOfPartsMatchesTheWhole) {
  auto g = MakeTestGlyph({"M 12 10", "L 300 10", "C 380 10 390 160 330 230", "O 300 280", "O 380 350", "L 300 395",
                          "L 12 395", "M 60 60", "L 60 340", "C 200 345 260 300 250 200", "C 240 100 150 55 60 60",
                          "M 5 180", "L 395 200", "L 5 207"});
  SCALEMAP map;
  map.scaleY = -1;
  map.originY = 410;
  VIEWPORT view(0, nullptr, 0, &map, 0, 0);
  const int32_t w = 400, h = 410;
  const COLORREF paper = RGB(30, 160, 220);
  struct Look {
    int32_t opacity, oneBit;
  };
  for (const Look look : {Look{100, 0}, Look{60, 0}, Look{100, 1}}) {
    GLYPH_RASTERIZER ref(g.get());
    ref.rasterOption = look.oneBit;
    auto paint = [&](TestCanvas& t, RECT update) {
      CANVAS c(CANVAS_PAINT{t.dc, 0, update});
      c.BeginBuffer();
      PaintGlyphAntialiased(ref, view, c, RGB(200, 40, 7), nullptr, 0.0, look.opacity);
      c.EndBuffer();
    };
    TestCanvas whole(w, h, paper);
    paint(whole, RECT{0, 0, w, h});
    int32_t inked = 0;
    for (int32_t y = 0; y < h; y++)
      for (int32_t x = 0; x < w; x++) inked += whole.At(x, y) != paper;
    ASSERT_GT(inked, 40000);
    for (int32_t round = 0; round < 3; round++) {
      for (const RECT part : {RECT{0, 0, w, h}, RECT{37, 3, 251, 390}, RECT{101, 150, 399, 409}, RECT{0, 199, 400, 230}}) {
        TestCanvas t(w, h, paper);
        paint(t, part);
        int32_t differ = 0;
        for (int32_t y = part.top; y < part.bottom; y++)
          for (int32_t x = part.left; x < part.right; x++) differ += t.At(x, y) != whole.At(x, y);
        EXPECT_EQ(differ, 0) << look.opacity << " " << look.oneBit << " part " << part.left << "," << part.top;
      }
    }
  }
}

// At a high zoom the glyph's screen box leaves the 16-bit range; the
// painters test visibility on a 32-bit box, so a glyph covering the canvas
// is still painted.
TEST_F(Fill, GlyphAtHighZoomIsStillVisible) {
  auto g = MakeTestGlyph({"M 0 0", "L 1000 0", "L 1000 1000", "L 0 1000"});
  SCALEMAP map;
  map.scaleX = 100;
  map.scaleY = -100;
  map.originX = -50000;
  map.originY = 50000;  // design (500, 500) lands at (0, 0)
  VIEWPORT view(0, nullptr, 0, &map, 0, 0);
  for (int32_t form : {0, 1, 2}) {
    TestCanvas t(40, 40);
    CANVAS c;
    c.dc = t.dc;
    GlobalOptions().EditNotFillOpen = form == 1;
    if (form == 2)
      PaintGlyphAntialiased(GLYPH_RASTERIZER(g.get()), view, c, kBlack, nullptr, 0.0, 100);
    else
      PaintGlyphFilled(GLYPH_RASTERIZER(g.get()), view, c, nullptr, nullptr, nullptr, 0.0, 0);
    EXPECT_EQ(t.At(20, 20), kBlack) << form;
  }
}

TEST_F(Fill, AntialiasedGlyphIsSlanted) {
  auto g = MakeTestGlyph({"M 10 0", "L 20 0", "L 20 30", "L 10 30"});
  SCALEMAP map;
  map.scaleY = -1;
  map.originY = 35;
  VIEWPORT view(0, nullptr, 0, &map, 0, 0);
  TestCanvas t(50, 40);
  CANVAS c;
  c.dc = t.dc;
  PaintGlyphAntialiased(GLYPH_RASTERIZER(g.get()), view, c, kBlack, nullptr, 0.2, 100);
  EXPECT_EQ(t.At(15, 33), kBlack);   // foot, y 2
  EXPECT_EQ(t.At(13, 7), kWhite);    // at y 28 the edges moved by 5.6
  EXPECT_EQ(t.At(17, 7), kBlack);
  EXPECT_EQ(t.At(24, 7), kBlack);
  EXPECT_EQ(t.At(24, 33), kWhite);
}

LOGFONTW DejaVu(int32_t height) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  std::u16string name = u"DejaVu Sans";
  for (size_t i = 0; i < name.size(); ++i) lf.lfFaceName[i] = name[i];
  return lf;
}

// Fringe 0 is grey anti-aliasing: the three channels of every pixel agree;
// fringe 100 shows colour somewhere along the edges.
TEST_F(Fill, SubpixelCharacterFringes) {
  for (int32_t fringe : {0, 100}) {
    TestCanvas t(40, 40);
    LOGFONTW lf = DejaVu(-24);
    HFONT font = CreateFontIndirect(&lf);
    CANVAS c(CANVAS_PAINT{t.dc, 0, RECT{0, 0, 39, 39}});
    c.BeginBuffer();
    HGDIOBJ old = SelectObject(c.dc, font);
    DrawCharSubpixel(c, 8, 30, 'A', fringe);
    SelectObject(c.dc, old);
    DeleteObject(font);
    ASSERT_TRUE(c.pixels);
    int32_t inked = 0, coloured = 0;
    for (int32_t i = 0; i < c.bufferWidth * c.bufferHeight; i++) {
      const uint8_t* p = c.pixels.get() + i * 4;
      if (p[0] != 255 || p[1] != 255 || p[2] != 255) inked++;
      if (p[0] != p[1] || p[1] != p[2]) coloured++;
    }
    EXPECT_GT(inked, 30) << fringe;
    if (fringe == 0)
      EXPECT_EQ(coloured, 0);
    else
      EXPECT_GT(coloured, 5);
  }
}

}  // namespace
