// The glyph rasterizer: the scan converters' point forms, one-bit bitmaps,
// the background image from the outline, cell images and thumbnails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"
#include "render/glyph_fill.h"
#include "render/glyph_rasterizer.h"
#include "render/hls_color.h"
#include "tests/render/glyph_test_util.h"
#include "tests/render/render_fixture.h"

namespace {

using LPT = __POINT<int32_t, int32_t>;

class Rasterizer : public RenderTest {};

TEST_F(Rasterizer, GrayToLevelBoundaries) {
  const int32_t cases[][2] = {{0, 0},   {18, 0},  {19, 1},  {54, 1},  {55, 2},  {90, 2},  {91, 3},
                              {127, 3}, {128, 4}, {163, 4}, {164, 5}, {200, 5}, {201, 6}, {236, 6},
                              {237, 7}, {255, 7}};
  for (const auto& c : cases) EXPECT_EQ(GrayToLevel(c[0]), c[1]) << c[0];
}

struct OutlinePoint {
  int32_t x, y, tag;
};

std::vector<OutlinePoint> Points(const RASTER_OUTLINE& o) {
  std::vector<OutlinePoint> v;
  for (int32_t i = 0; i < o.pointCount; i++) v.push_back({o.points.data[i].x, o.points.data[i].y, o.tags.data[i]});
  return v;
}

bool operator==(const OutlinePoint& a, const OutlinePoint& b) { return a.x == b.x && a.y == b.y && a.tag == b.tag; }
std::ostream& operator<<(std::ostream& s, const OutlinePoint& p) { return s << "(" << p.x << "," << p.y << "," << p.tag << ")"; }

TEST_F(Rasterizer, CubicAfterQuadraticPointGetsTheImpliedOnCurvePoint) {
  auto g = MakeTestGlyph({"M 0 0", "O 100 0", "C 200 0 300 100 300 200", "L 0 200"});
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  RASTER_OUTLINE o;
  LONGRECT bounds;
  GLYPH_RASTERIZER::BuildRasterOutline(view, *g, o, bounds, nullptr, 0.0);
  std::vector<OutlinePoint> expected = {{0, 0, 1},     {100, 0, 0},   {150, 0, 1}, {200, 0, 2},
                                        {300, 100, 2}, {300, 200, 1}, {0, 200, 1}};
  EXPECT_EQ(Points(o), expected);
  ASSERT_EQ(o.contourCount, 1);
  EXPECT_EQ(o.contourEnds.data[0], 6);
  EXPECT_EQ(bounds, LONGRECT(0, 0, 300, 200));
}

TEST_F(Rasterizer, CurveWhollyOutsideTheClipKeepsOnlyItsEndPoint) {
  auto g = MakeTestGlyph({"M 0 0", "L 400 0", "C 500 0 500 100 400 100", "L 0 100"});
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  const std::vector<OutlinePoint> whole = {{0, 0, 1},     {400, 0, 1},   {500, 0, 2},
                                           {500, 100, 2}, {400, 100, 1}, {0, 100, 1}};
  const std::vector<OutlinePoint> cut = {{0, 0, 1}, {400, 0, 1}, {400, 100, 1}, {0, 100, 1}};
  struct Case {
    LONGRECT clip;
    const std::vector<OutlinePoint>* expected;
    int32_t right;  // the bounds reach the controls only when they are kept
  } cases[] = {{LONGRECT(0, 0, 50, 50), &cut, 400}, {LONGRECT(0, 0, 450, 50), &whole, 500}};
  for (const Case& c : cases) {
    RASTER_OUTLINE o;
    LONGRECT bounds;
    GLYPH_RASTERIZER::BuildRasterOutline(view, *g, o, bounds, &c.clip, 0.0);
    EXPECT_EQ(Points(o), *c.expected);
    EXPECT_EQ(o.contourEnds.data[0], o.pointCount - 1);
    EXPECT_EQ(bounds.right, c.right);
  }
}

TEST_F(Rasterizer, OpenContoursAreLeftOutOnlyWithTheOption) {
  auto g = MakeTestGlyph({"M 0 0 open", "L 100 0", "L 100 100", "M 200 0", "L 300 0", "L 300 100", "O 250 150"});
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  for (int32_t option : {0, 1}) {
    GlobalOptions().EditNotFillOpen = option;
    RASTER_OUTLINE o;
    LONGRECT bounds;
    GLYPH_RASTERIZER::BuildRasterOutline(view, *g, o, bounds, nullptr, 0.0);
    ASSERT_EQ(o.contourCount, option ? 1 : 2);
    EXPECT_EQ(o.pointCount, option ? 4 : 7);
    EXPECT_EQ(o.contourEnds.data[o.contourCount - 1], o.pointCount - 1);
    if (!option) EXPECT_EQ(o.contourEnds.data[0], 2);
    EXPECT_EQ(bounds.left, option ? 200 : 0);

    EXARRAY<SCAN_POINT> list;
    GLYPH_RASTERIZER::BuildScanPoints(view, *g, list);
    ASSERT_EQ(list.count, option ? 4 : 7);
    EXPECT_EQ(list.data[0].flags, 0x11);
    EXPECT_EQ(list.data[list.count - 1].flags, 2);
  }
}

// Appending a second glyph keeps the first one's contours and ends.
TEST_F(Rasterizer, OutlinesAppend) {
  auto a = MakeTestGlyph({"M 0 0", "L 10 0", "L 10 10"});
  auto b = MakeTestGlyph({"M 20 0", "L 30 0", "L 30 10", "L 20 10"});
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  RASTER_OUTLINE o;
  LONGRECT bounds;
  GLYPH_RASTERIZER::BuildRasterOutline(view, *a, o, bounds, nullptr, 0.0);
  GLYPH_RASTERIZER::BuildRasterOutline(view, *b, o, bounds, nullptr, 0.0);
  ASSERT_EQ(o.contourCount, 2);
  EXPECT_EQ(o.contourEnds.data[0], 2);
  EXPECT_EQ(o.contourEnds.data[1], 6);
  EXPECT_EQ(bounds, LONGRECT(0, 0, 30, 10));
}

TEST_F(Rasterizer, CubicsAreFlattenedForTheOneBitConverter) {
  auto g = MakeTestGlyph({"M 0 0", "C 0 300 300 300 300 0"});
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  EXARRAY<SCAN_POINT> list;
  GLYPH_RASTERIZER::BuildScanPoints(view, *g, list);
  ASSERT_GT(list.count, 3);
  EXPECT_LE(list.count, 31);
  EXPECT_EQ(list.data[list.count - 1].x, 300);
  EXPECT_EQ(list.data[list.count - 1].y, 0);
  for (int32_t i = 1; i < list.count; i++) EXPECT_EQ(list.data[i].flags, 1);
}

// FreeType's outline counts are 16-bit: a larger outline is refused, never
// wrapped into a small one.
TEST_F(Rasterizer, OutlineBeyondFreeTypeCountsIsNotRendered) {
  RASTER_OUTLINE o;
  for (int32_t i = 0; i < 40000; i++) {
    *o.points.At(i) = LPT(64 * (i % 3), 64 * (i % 5));
    *o.tags.At(i) = 1;
  }
  o.pointCount = 40000;
  *o.contourEnds.At(0) = 39999;
  o.contourCount = 1;
  std::vector<uint8_t> gray(16 * 16, 7);
  EXPECT_FALSE(RenderGrayOutline(o, gray.data(), 16, 16));
  EXPECT_EQ(gray, std::vector<uint8_t>(16 * 16, 7));
  // And through the painter: a glyph of 33,000 nodes draws nothing.
  auto g = std::make_unique<GLYPH>(1);
  AddNodes(*g, {"M 0 0"});
  for (int32_t i = 1; i < 33000; i++)
    AddOutlineTextNode(*g, "L " + std::to_string(i % 2 ? 20 : 0) + " " + std::to_string(i % 3 ? 20 : 0));
  TestCanvas target(24, 24);
  CANVAS canvas(CANVAS_PAINT{target.dc, 0, RECT{0, 0, 23, 23}});
  canvas.BeginBuffer();
  ASSERT_EQ(canvas.LoadPixels(), 1);
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  PaintGlyphAntialiased(GLYPH_RASTERIZER(g.get()), view, canvas, 0, nullptr, 0.0, 100);
  for (int32_t i = 0; i < 24 * 24 * 4; i++) ASSERT_EQ(canvas.pixels[i], 0xFF) << i;
}

// ---- Runs of the grey converter ----

// An outline in 26.6 from contours of (x, y, tag) in pixels times 64.
std::unique_ptr<RASTER_OUTLINE> MakeOutline(const std::vector<std::vector<OutlinePoint>>& contours) {
  auto made = std::make_unique<RASTER_OUTLINE>();
  RASTER_OUTLINE& o = *made;
  for (const auto& contour : contours) {
    for (const OutlinePoint& p : contour) {
      *o.points.At(o.pointCount) = LPT(p.x, p.y);
      *o.tags.At(o.pointCount) = uint8_t(p.tag);
      o.pointCount++;
    }
    *o.contourEnds.At(o.contourCount++) = o.pointCount - 1;
  }
  return made;
}

// Overlapping contours of lines, cubics and quadratic runs at fractional
// positions, some reaching past every edge of a w x h picture; with a
// reach, each contour keeps within that many pixels of a point of its own,
// a third of its y on whole pixels (the edges of bands), and some contours
// start off the curve.
std::unique_ptr<RASTER_OUTLINE> Scribble(int32_t w, int32_t h, int32_t contours, uint32_t seed, int32_t reach = 0) {
  uint32_t state = seed;
  auto next = [&](int32_t lo, int32_t hi) {
    state = state * 1664525u + 1013904223u;
    return lo + int32_t((state >> 8) % uint32_t(hi - lo + 1));
  };
  std::vector<std::vector<OutlinePoint>> all;
  for (int32_t c = 0; c < contours; c++) {
    std::vector<OutlinePoint> contour;
    const int32_t n = next(3, 12);
    const int32_t cx = next(-20, w + 20) * 64, cy = next(-20, h + 20) * 64;
    for (int32_t i = 0; i < n; i++) {
      const int32_t kind = i == 0 ? (reach && next(0, 3) == 0 ? 3 : 0) : next(0, 3);
      auto point = [&](int32_t tag) {
        if (reach == 0) {
          contour.push_back({next(-20 * 64, (w + 20) * 64), next(-20 * 64, (h + 20) * 64), tag});
          return;
        }
        int32_t y = cy + next(-reach * 64, reach * 64);
        if (next(0, 2) == 0) y &= ~63;
        contour.push_back({cx + next(-reach * 64, reach * 64), y, tag});
      };
      if (kind == 2) {  // a cubic
        point(2);
        point(2);
      } else if (kind == 3) {  // a quadratic run of one or two controls
        point(0);
        if (next(0, 1)) point(0);
      }
      point(1);
    }
    all.push_back(contour);
  }
  return MakeOutline(all);
}

struct SpanPicture {
  int32_t width, height;
  std::vector<uint8_t> gray;
  std::vector<uint8_t> writes;  // how often each pixel was handed over
  bool outOfRange = false;
};

void PaintSpans(void* user, int32_t row, const GRAY_SPAN* spans, int32_t count) {
  auto& pic = *static_cast<SpanPicture*>(user);
  for (int32_t s = 0; s < count; s++) {
    if (row < 0 || row >= pic.height || spans[s].x < 0 || spans[s].length < 1 ||
        spans[s].x + spans[s].length > pic.width || spans[s].coverage == 0) {
      pic.outOfRange = true;
      continue;
    }
    for (int32_t i = 0; i < spans[s].length; i++) {
      const size_t at = size_t(row) * size_t(pic.width) + size_t(spans[s].x + i);
      pic.gray[at] = spans[s].coverage;
      pic.writes[at]++;
    }
  }
}

// The picture as RenderGrayOutline fills it, turned top row first.
std::vector<uint8_t> WholePicture(const RASTER_OUTLINE& o, int32_t w, int32_t h) {
  std::vector<uint8_t> bottomUp(size_t(w) * size_t(h), 0), topDown(bottomUp.size());
  EXPECT_TRUE(RenderGrayOutline(o, bottomUp.data(), w, h));
  for (int32_t j = 0; j < h; j++)
    std::memcpy(&topDown[size_t(h - 1 - j) * size_t(w)], &bottomUp[size_t(j) * size_t(w)], size_t(w));
  return topDown;
}

// Rendered in bands and windows, every pixel of the window has the
// coverage of the whole picture, handed over once; nothing outside it is.
TEST_F(Rasterizer, GraySpansInBandsAndWindowsMatchTheWholePicture) {
  struct Case {
    const char* name;
    std::unique_ptr<RASTER_OUTLINE> outline;
    int32_t w, h;
  };
  std::vector<Case> cases;
  cases.push_back({"square at fractions", MakeOutline({{{70, 45, 1}, {900, 45, 1}, {900, 1000, 1}, {70, 1000, 1}}}), 20, 20});
  cases.push_back({"bowl with counter",
                   MakeOutline({{{640, 640, 1}, {4480, 640, 1}, {6080, 640, 2}, {7040, 2560, 2}, {7040, 4480, 1},
                                 {7040, 7040, 0}, {3840, 7040, 0}, {640, 7040, 1}},
                                {{1920, 1920, 1}, {1920, 5760, 1}, {5120, 5760, 1}, {5120, 1920, 1}}}),
                   120, 120});
  cases.push_back({"slivers", MakeOutline({{{0, 0, 1}, {300 * 64, 30, 1}, {0, 64, 1}},
                                           {{10, 200 * 64, 1}, {37, 0, 1}, {101, 200 * 64 + 7, 1}},
                                           {{-5000, 3000, 1}, {400 * 64, 9000, 1}, {-5000, 9100, 1}}}),
                   300, 200});
  cases.push_back({"quadratic run closing on its start",
                   MakeOutline({{{3200, 100, 1}, {6300, 100, 0}, {6300, 6300, 0}, {100, 6300, 0}, {100, 100, 0}}}),
                   100, 100});
  cases.push_back({"scribble", Scribble(700, 500, 40, 7), 700, 500});
  cases.push_back({"tall scribble", Scribble(90, 1300, 25, 11), 90, 1300});
  cases.push_back({"scattered small shapes", Scribble(400, 900, 300, 5, 40), 400, 900});
  cases.push_back({"scattered tiny shapes", Scribble(300, 600, 400, 9, 6), 300, 600});
  for (const Case& c : cases) {
    const std::vector<uint8_t> whole = WholePicture(*c.outline, c.w, c.h);
    ASSERT_GT(std::count_if(whole.begin(), whole.end(), [](uint8_t v) { return v != 0 && v != 255; }), 10) << c.name;
    const RECT windows[] = {{0, 0, c.w, c.h},
                            {c.w / 3, c.h / 4, c.w - c.w / 5, c.h - c.h / 3},
                            {c.w / 2, 0, c.w, c.h / 2},
                            {-9, -9, c.w + 9, c.h + 9}};
    for (const RECT& window : windows)
      for (int32_t lanes : {1, 2, 3, 8, 40}) {
        SpanPicture pic{c.w, c.h, std::vector<uint8_t>(whole.size(), 0), std::vector<uint8_t>(whole.size(), 0)};
        ASSERT_TRUE(RenderGraySpans(*c.outline, c.w, c.h, &window, lanes, &PaintSpans, &pic));
        EXPECT_FALSE(pic.outOfRange);
        int32_t wrong = 0, twice = 0;
        for (int32_t y = 0; y < c.h; y++)
          for (int32_t x = 0; x < c.w; x++) {
            const size_t at = size_t(y) * size_t(c.w) + size_t(x);
            const bool inside = x >= window.left && x < window.right && y >= window.top && y < window.bottom;
            wrong += pic.gray[at] != (inside ? whole[at] : 0);
            twice += pic.writes[at] > 1;
          }
        EXPECT_EQ(wrong, 0) << c.name << " window " << window.left << "," << window.top << " lanes " << lanes;
        EXPECT_EQ(twice, 0) << c.name << " lanes " << lanes;
      }
  }
}

// A picture wider than FreeType's 16-bit run columns still comes whole.
TEST_F(Rasterizer, GraySpansOfAVeryWidePicture) {
  const int32_t w = 40000, h = 3;
  const auto o = MakeOutline({{{32, 32, 1}, {(w - 1) * 64 + 16, 32, 1}, {(w - 1) * 64 + 16, 160, 1}, {32, 160, 1}}});
  const std::vector<uint8_t> whole = WholePicture(*o, w, h);
  SpanPicture pic{w, h, std::vector<uint8_t>(whole.size(), 0), std::vector<uint8_t>(whole.size(), 0)};
  ASSERT_TRUE(RenderGraySpans(*o, w, h, nullptr, 4, &PaintSpans, &pic));
  EXPECT_FALSE(pic.outOfRange);
  EXPECT_EQ(pic.gray, whole);
  EXPECT_EQ(pic.gray[size_t(w) + 35000], 255);
}

// Refusals are those of the whole picture, with nothing handed over.
TEST_F(Rasterizer, GraySpansRefuseWhatTheWholePictureRefuses) {
  const auto far = MakeOutline({{{0, 0, 1}, {64 << 20, 0, 1}, {64 << 20, 64 << 20, 1}}});
  std::vector<uint8_t> gray(16 * 16, 0);
  const bool whole = RenderGrayOutline(*far, gray.data(), 16, 16);
  for (int32_t lanes : {1, 4}) {
    SpanPicture pic{16, 16, std::vector<uint8_t>(256, 0), std::vector<uint8_t>(256, 0)};
    EXPECT_EQ(RenderGraySpans(*far, 16, 16, nullptr, lanes, &PaintSpans, &pic), whole) << lanes;
    if (!whole) {
      EXPECT_EQ(pic.gray, std::vector<uint8_t>(256, 0));
    }
  }
  // At the edge of FreeType's range (2^24 in 26.6) and a unit past it.
  for (int32_t x : {0x1000000 - 64, 0x1000000, 0x1000001}) {
    const auto edge = MakeOutline({{{64, 64, 1}, {x, 64, 1}, {x, 640, 1}, {64, 640, 1}}});
    std::vector<uint8_t> g(64 * 16, 0);
    const bool one = RenderGrayOutline(*edge, g.data(), 64, 16);
    SpanPicture pic{64, 16, std::vector<uint8_t>(64 * 16, 0), std::vector<uint8_t>(64 * 16, 0)};
    EXPECT_EQ(RenderGraySpans(*edge, 64, 16, nullptr, 4, &PaintSpans, &pic), one) << x;
    EXPECT_EQ(one, x <= 0x1000000) << x;
  }
  RASTER_OUTLINE empty;
  SpanPicture pic{16, 16, std::vector<uint8_t>(256, 0), std::vector<uint8_t>(256, 0)};
  EXPECT_FALSE(RenderGraySpans(empty, 16, 16, nullptr, 4, &PaintSpans, &pic));
}

// ---- One-bit bitmaps ----

TEST_F(Rasterizer, RenderMonochromeOfAnEmptyGlyphIsNothing) {
  GLYPH empty(1);
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  uint8_t* bits = nullptr;
  SHORTRECT bounds(5, 5, 9, 9);
  EXPECT_EQ(GLYPH_RASTERIZER(&empty).RenderMonochrome(view, &bits, 0, bounds, 0, nullptr, 0.0), 0);
  EXPECT_EQ(bounds, SHORTRECT(0, 0, 0, 0));
  EXPECT_EQ(bits, nullptr);
  EXPECT_EQ(GLYPH_RASTERIZER().RenderMonochrome(view, &bits, 0, bounds, 0, nullptr, 0.0), 0);
}

// Filled and outlined with the black pen: the triangle's pixels are ink, the
// corner across its slanted edge is paper.
TEST_F(Rasterizer, RenderMonochromeFillsAndOutlinesTheGlyph) {
  auto g = MakeTestGlyph({"M 2 2", "L 22 2", "L 2 22"});
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  uint8_t* bits = nullptr;
  SHORTRECT bounds;
  const int32_t size = GLYPH_RASTERIZER(g.get()).RenderMonochrome(view, &bits, 0, bounds, 0, nullptr, 0.0);
  std::unique_ptr<uint8_t[]> owned(bits);
  EXPECT_EQ(bounds, SHORTRECT(2, 2, 22, 22));
  ASSERT_EQ(size, 4 * 21);  // 21 x 21 pixels, rows of two 16-bit words
  for (int32_t y = 0; y < 21; y++)
    for (int32_t x = 0; x < 21; x++) {
      if (x + y < 19) EXPECT_EQ(InkAt(bits, 4, x, y), 1) << x << "," << y;
      if (x + y > 22) EXPECT_EQ(InkAt(bits, 4, x, y), 0) << x << "," << y;
    }
}

// The caller's buffer has a capacity: one too small gets nothing.
TEST_F(Rasterizer, RenderMonochromeRespectsTheCallersCapacity) {
  auto g = MakeTestGlyph({"M 2 2", "L 12 2", "L 12 8", "L 2 8"});
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  for (int32_t capacity : {13, 14}) {
    std::vector<uint8_t> buffer(32, 0xA5);
    uint8_t* bits = buffer.data();
    SHORTRECT bounds;
    const int32_t size = GLYPH_RASTERIZER(g.get()).RenderMonochrome(view, &bits, capacity, bounds, 0, nullptr, 0.0);
    EXPECT_EQ(bits, buffer.data());
    if (capacity < 14) {
      EXPECT_EQ(size, 0);
      EXPECT_EQ(buffer, std::vector<uint8_t>(32, 0xA5));
    } else {
      EXPECT_EQ(size, 14);
      EXPECT_EQ(InkAt(bits, 2, 0, 0), 1);
      EXPECT_EQ(buffer[14], 0xA5);  // nothing past the size
    }
  }
}

TEST_F(Rasterizer, RasterizeMakesTheBackgroundImage) {
  auto g = MakeTestGlyph({"M 0 0", "L 400 0", "L 0 200"});
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  GLYPH_RASTERIZER(g.get()).Rasterize(view, 100, nullptr, 1000);  // 0.1 pixel per unit
  ASSERT_TRUE(g->image.IsPresent());
  EXPECT_EQ(g->image.width, 41);
  EXPECT_EQ(g->image.height, 21);
  EXPECT_EQ(g->imageRect, SHORTRECT(0, 0, 400, 200));
  // Rows run from the top: the triangle's foot is the bottom row.
  EXPECT_EQ(g->image.GetPixel(30, 19), 0);
  EXPECT_EQ(g->image.GetPixel(30, 2), 1);
  EXPECT_EQ(g->image.GetPixel(2, 2), 0);
}

// Units per em 0 gives no scale: nothing is made (and nothing is divided by 0).
TEST_F(Rasterizer, RasterizeLeavesNoImageForEmptyGlyphsAndZeroUnitsPerEm) {
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  auto square = MakeTestGlyph({"M 0 0", "L 400 0", "L 400 200", "L 0 200"});
  GLYPH empty(1);
  struct Case {
    GLYPH* glyph;
    int32_t unitsPerEm;
  } cases[] = {{square.get(), 0}, {&empty, 1000}};
  for (const Case& c : cases) {
    c.glyph->image.Create(8, 8);
    GLYPH_RASTERIZER(c.glyph).Rasterize(view, 100, nullptr, c.unitsPerEm);
    EXPECT_FALSE(c.glyph->image.IsPresent());
  }
}

// While the mask is edited the node stream holds the mask: every render
// shows the real outline, and the glyph stays exchanged.
TEST_F(Rasterizer, MaskBeingEditedRendersTheRealOutline) {
  auto g = MakeTestGlyph({"M 0 0", "L 2 0", "L 2 2", "L 0 2"});  // the mask, swapped in
  g->mask = std::make_unique<CONTOUR>(1);
  AddNodes(*g->mask, {"M 0 0", "L 600 0", "L 600 500", "L 0 500"});
  g->maskEditing = 1;
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  uint8_t* bits = nullptr;
  SHORTRECT bounds;
  GLYPH_RASTERIZER ref(g.get());
  const int32_t size = ref.RenderMonochrome(view, &bits, 0, bounds, 0, nullptr, 0.0);
  std::unique_ptr<uint8_t[]> owned(bits);
  EXPECT_EQ(bounds, SHORTRECT(0, 0, 600, 500));
  EXPECT_EQ(size, 76 * 501);
  EXPECT_EQ(InkAt(bits, 76, 300, 250), 1);

  EXARRAY<SCAN_POINT> list;
  GLYPH_RASTERIZER::BuildScanPoints(view, *g, list);
  ASSERT_EQ(list.count, 4);
  EXPECT_EQ(list.data[1].x, 600);

  std::unique_ptr<uint8_t[]> cell = ref.RenderCellMonochrome(SHORTPOINT(16, 16), nullptr, 1000, nullptr);
  ASSERT_TRUE(cell);
  int32_t ink = 0;
  for (int32_t y = 0; y < 16; y++)
    for (int32_t x = 0; x < 16; x++) ink += InkAt(cell.get(), 2, x, y);
  EXPECT_GT(ink, 40);

  EXPECT_EQ(g->maskEditing, 1);
  EXPECT_EQ(g->nodeCount, 4);
  EXPECT_EQ(g->GetNode(1)->Points()[0].x, 2);
  ASSERT_TRUE(g->mask);
  EXPECT_EQ(g->mask->GetNode(1)->Points()[0].x, 600);
}

// ---- Cell images ----

class Cells : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The fitted band is the em: 0 .. 1000 units over the cell's height.
    GlobalOptions().FitAscender = 1000;
    GlobalOptions().FitDescender = 0;
  }
  static int32_t Level(const uint8_t* planes, int32_t w, int32_t h, int32_t x, int32_t y) {
    const int32_t rowBytes = CellRowBytes(w);
    int32_t level = 0;
    for (int32_t k = 0; k < 3; k++)
      if (planes[k * h * rowBytes + y * rowBytes + x / 8] & (0x80 >> (x % 8))) level |= 1 << k;
    return level;
  }
  static int32_t MonoInk(const GLYPH_RASTERIZER& ref, const GLYPH_LIST* list) {
    std::unique_ptr<uint8_t[]> cell = ref.RenderCellMonochrome(SHORTPOINT(16, 16), list, 1000, nullptr);
    int32_t ink = 0;
    for (int32_t y = 0; y < 16; y++)
      for (int32_t x = 0; x < 16; x++) ink += InkAt(cell.get(), 2, x, y);
    return ink;
  }
};

TEST_F(Cells, EmptyGlyphWithoutImageIsAllPaper) {
  GLYPH empty(1);
  for (int32_t chart : {0x9F3, 0x9F3 | 0x800}) {
    GlobalOptions().ChartStyle = chart;
    RenderGlyphCell(GLYPH_RASTERIZER(&empty), SHORTPOINT(20, 10), nullptr, 1000, nullptr);
    const int32_t bytes = 10 * 4 * ((chart & 0x800) ? 3 : 1);
    ASSERT_EQ(empty.cellBitmapSize, bytes);
    EXPECT_EQ(empty.cellBitmapRect, SHORTRECT(0, 0, 20, 10));
    for (int32_t i = 0; i < bytes; i++) ASSERT_EQ(empty.cellBitmap[i], 0xFF) << i;
  }
}

TEST_F(Cells, ComponentsAreRenderedDecomposed) {
  GLYPH_LIST list;
  auto base = MakeTestGlyph({"M 100 100", "L 500 100", "L 500 600", "L 100 600"});
  *list.At(0) = base.get();
  GLYPH composite(1);
  composite.advance[0] = SHORTPOINT(1000, 0);
  composite.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c;
  c.glyphIndex = 0;
  c.shift[0] = SHORTPOINT(300, 0);
  *composite.components->At(0) = c;
  const int32_t ink = MonoInk(GLYPH_RASTERIZER(&composite), &list);
  // The same as the base's outline moved by 300 units.
  auto moved = MakeTestGlyph({"M 400 100", "L 800 100", "L 800 600", "L 400 600"});
  EXPECT_EQ(ink, MonoInk(GLYPH_RASTERIZER(moved.get()), &list));
  EXPECT_GT(ink, 20);
  EXPECT_EQ(composite.components->count, 1);  // the glyph itself keeps them
}

TEST_F(Cells, OpenContoursVanishWithTheOption) {
  auto g = MakeTestGlyph({"M 100 100 open", "L 800 100", "L 800 800", "L 100 700"});
  for (int32_t option : {0, 1}) {
    GlobalOptions().EditNotFillOpen = option;
    const int32_t ink = MonoInk(GLYPH_RASTERIZER(g.get()), nullptr);
    if (option)
      EXPECT_EQ(ink, 0);
    else
      EXPECT_GT(ink, 50);
  }
}

// A glyph without nodes shows its background image resampled. An image of
// 3 x 3 pixels over 1000 x 1000 units with the centre pixel inked, in a
// cell of 4 x 4 (250 units a pixel, 0.75 image pixels): each of the four
// middle cell pixels overlaps the inked pixel by 0.5 x 0.5 of its area
// 0.75 x 0.75, so ink is 0.25 / 0.5625 of 255 = 113, level 3, stored
// inverted as 4; every other pixel is paper (7).
TEST_F(Cells, GreyCellResamplesTheBackgroundImage) {
  GlobalOptions().ChartStyle = 0x9F3 | 0x800;
  GLYPH g(1);
  g.advance[0] = SHORTPOINT(1000, 0);
  g.image.Create(3, 3);
  g.image.Fill(1);
  g.image.SetPixel(1, 1, 0);
  g.imageRect = SHORTRECT(0, 0, 1000, 1000);
  RenderGlyphCell(GLYPH_RASTERIZER(&g), SHORTPOINT(4, 4), nullptr, 1000, nullptr);
  ASSERT_TRUE(g.cellBitmap);
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 4; x++) {
      const bool middle = (x == 1 || x == 2) && (y == 1 || y == 2);
      EXPECT_EQ(Level(g.cellBitmap.get(), 4, 4, x, y), middle ? 4 : 7) << x << "," << y;
    }
}

// An image cell of one image pixel inked at the top left: it covers cell
// pixels (0..1, 0..1) exactly, not half a pixel beside them.
TEST_F(Cells, ResampledImageIsNotShifted) {
  GlobalOptions().ChartStyle = 0x9F3 | 0x800;
  GLYPH g(1);
  g.advance[0] = SHORTPOINT(1000, 0);
  g.image.Create(2, 2);
  g.image.Fill(1);
  g.image.SetPixel(0, 0, 0);
  g.imageRect = SHORTRECT(0, 0, 1000, 1000);
  RenderGlyphCell(GLYPH_RASTERIZER(&g), SHORTPOINT(4, 4), nullptr, 1000, nullptr);
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 4; x++)
      EXPECT_EQ(Level(g.cellBitmap.get(), 4, 4, x, y), x < 2 && y < 2 ? 0 : 7) << x << "," << y;
}

// An image rectangle without width has no scale: the cell is paper.
TEST_F(Cells, ImageRectangleWithoutWidthGivesPaper) {
  GlobalOptions().ChartStyle = 0x9F3 | 0x800;
  GLYPH g(1);
  g.advance[0] = SHORTPOINT(1000, 0);
  g.image.Create(2, 2);
  g.image.Fill(0);
  g.imageRect = SHORTRECT(500, 0, 500, 1000);
  RenderGlyphCell(GLYPH_RASTERIZER(&g), SHORTPOINT(4, 4), nullptr, 1000, nullptr);
  ASSERT_EQ(g.cellBitmapSize, 3 * 4 * 2);
  for (int32_t i = 0; i < g.cellBitmapSize; i++) EXPECT_EQ(g.cellBitmap[i], 0xFF) << i;
}

// ---- Thumbnails ----

struct IconPixels {
  std::vector<uint8_t> bgr;
  int32_t size;
  IconPixels(HBITMAP b, int32_t n) : size(n) {
    DIBSECTION ds{};
    GetObject(b, sizeof ds, &ds);
    const uint8_t* p = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    bgr.assign(p, p + n * n * 4);
  }
  COLORREF At(int32_t x, int32_t y) const {
    const uint8_t* p = bgr.data() + (y * size + x) * 4;
    return RGB(p[2], p[1], p[0]);
  }
};

TEST_F(Rasterizer, IconIsTintedSelectedAndFramed) {
  GLYPH empty(1);  // nothing inked: the inside shows the tint alone
  empty.mark = 85;
  const COLORREF tint = HlsToRgb(85.5 / 255, 0.9, 1.0);
  for (int32_t selected : {0, 1}) {
    HBITMAP icon = GLYPH_RASTERIZER(&empty).RenderIcon(nullptr, 1000, selected, 12, nullptr);
    ASSERT_TRUE(icon);
    IconPixels px(icon, 12);
    const COLORREF inside = selected ? RGB(Red(tint), Green(tint), 128) : tint;
    EXPECT_EQ(px.At(5, 5), inside);
    EXPECT_EQ(px.At(0, 5), RGB(192, 192, 192));
    EXPECT_EQ(px.At(5, 0), RGB(192, 192, 192));
    EXPECT_EQ(px.At(11, 5), RGB(160, 160, 160));
    EXPECT_EQ(px.At(5, 11), RGB(160, 160, 160));
    DeleteObject(icon);
  }
}

TEST_F(Rasterizer, IconShowsTheGlyphInBlack) {
  GlobalOptions().FitAscender = 1000;
  GlobalOptions().FitDescender = 0;
  auto g = MakeTestGlyph({"M 0 0", "L 1000 0", "L 1000 1000", "L 0 1000"});
  HBITMAP icon = GLYPH_RASTERIZER(g.get()).RenderIcon(nullptr, 1000, 0, 16, nullptr);
  ASSERT_TRUE(icon);
  IconPixels px(icon, 16);
  EXPECT_EQ(px.At(8, 8), RGB(0, 0, 0));
  DeleteObject(icon);
}

}  // namespace
