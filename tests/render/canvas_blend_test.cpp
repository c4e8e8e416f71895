// Pixel blending: mixing rules, sub-pixel plots and lines, Wu's lines, the
// curve walk, grey images, and the pixel buffer's life.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "render/canvas.h"
#include "model/glyph/viewport.h"
#include "render/glyph_fill.h"
#include "render/pixel_mix.h"
#include "render/plot_list.h"
#include "tests/render/glyph_test_util.h"
#include "tests/render/render_fixture.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A buffered canvas over a white surface of w x h with its pixels loaded.
struct Buffered {
  TestCanvas target;
  CANVAS canvas;
  Buffered(int32_t w, int32_t h, RECT update)
      : target(w, h), canvas(CANVAS_PAINT{target.dc, 0, update}) {
    canvas.BeginBuffer();
    canvas.LoadPixels();
  }
  Buffered(int32_t w, int32_t h) : Buffered(w, h, RECT{0, 0, w - 1, h - 1}) {}
  // The loaded pixel at window coordinates.
  COLORREF Pixel(int32_t x, int32_t y) const {
    const uint8_t* p =
        canvas.pixels.get() + ((y - canvas.originY) * canvas.bufferWidth + (x - canvas.originX)) * 4;
    return RGB(p[2], p[1], p[0]);
  }
  // Grey level of a pixel (black drawn on white).
  int Ink(int32_t x, int32_t y) const { return 255 - Red(Pixel(x, y)); }
};

class Blend : public RenderTest {};

TEST_F(Blend, MixingRules) {
  Buffered b(8, 8);
  ASSERT_TRUE(b.canvas.pixels);
  b.canvas.BlendPixel(1, 1, 128, 0x0000FF);
  EXPECT_EQ(b.Pixel(1, 1), RGB(255, 127, 127));
  b.canvas.BlendPixel(2, 2, 0, 0x000000);  // coverage 0: untouched
  EXPECT_EQ(b.Pixel(2, 2), kWhite);
  b.canvas.BlendPixel(100, 2, 255, 0x000000);  // outside: ignored
  b.canvas.BlendPixel(-1, 2, 255, 0x000000);

  // On the DC at full opacity the blend is against white, never read.
  TestCanvas onWhite(4, 4), onBlack(4, 4, kBlack);
  for (TestCanvas* t : {&onWhite, &onBlack}) {
    CANVAS c;
    c.dc = t->dc;
    c.BlendPixelOnDC(1, 1, 128, 0x0000FF, 100);
  }
  EXPECT_EQ(onWhite.At(1, 1), onBlack.At(1, 1));
  EXPECT_EQ(onWhite.At(1, 1), RGB(255, 127, 127));
  // Below full opacity the pixel is read: g = 50 * 128 / 100 = 64.
  CANVAS c;
  c.dc = onBlack.dc;
  c.BlendPixelOnDC(2, 2, 128, 0xFFFFFF, 50);
  EXPECT_EQ(onBlack.At(2, 2), RGB(64, 64, 64));
}

// The three channels mixed at once in 16-bit lanes give what one channel at
// a time gives, for every old value, new value and coverage, whatever the
// other lanes hold; and the lane division is x / 255 for every lane sum.
TEST(PixelMix, LanesMatchChannelByChannel) {
  for (uint64_t x = 0; x <= 255 * 255; x++) {
    const uint64_t word = x | ((255 * 255 - x) << 16) | ((x ^ 0x5A5A) % (255 * 255 + 1)) << 32;
    const uint64_t q = DivideLanesBy255(word);
    ASSERT_EQ(q & 0xFFFF, x / 255) << x;
    ASSERT_EQ((q >> 16) & 0xFFFF, (255 * 255 - x) / 255) << x;
    ASSERT_EQ(q >> 32, ((x ^ 0x5A5A) % (255 * 255 + 1)) / 255) << x;
  }
  for (uint32_t old = 0; old < 256; old++) {
    for (uint32_t channel = 0; channel < 256; channel++) {
      // Blue carries the pair, green and red other values beside it.
      const uint8_t before[4] = {uint8_t(old), uint8_t(255 - old), uint8_t(old ^ 0xA5), 0x77};
      const COLORREF color = RGB(255 - channel, channel ^ 0x3C, channel);
      const uint64_t lanes = ColorLanes(color);
      for (uint32_t k = 0; k < 256; k++) {
        uint8_t p[4];
        std::memcpy(p, before, 4);
        MixLanes(p, k, lanes);
        const uint32_t news[3] = {channel, channel ^ 0x3C, 255 - channel};
        for (int c = 0; c < 3; c++)
          ASSERT_EQ(p[c], (before[c] * (255 - k) + news[c] * k) / 255)
              << "channel " << c << " old " << int(before[c]) << " new " << news[c] << " k " << k;
        ASSERT_EQ(p[3], 0x77);
      }
    }
  }
}

TEST_F(Blend, SubpixelPlotSpreadsOverFourPixels) {
  Buffered b(8, 8);
  b.canvas.PlotSubpixel(40, 24, 255, 0x000000, 16);
  // Each of (2, 1), (3, 1), (2, 2), (3, 2) gets 255 x 8 x 8 / 256 = 63.
  for (auto [x, y] : {std::pair{2, 1}, {3, 1}, {2, 2}, {3, 2}}) EXPECT_EQ(b.Ink(x, y), 63) << x << "," << y;
  EXPECT_EQ(b.Ink(1, 1), 0);
  EXPECT_EQ(b.Ink(4, 2), 0);
  // Left of the origin: ignored.
  b.canvas.PlotSubpixel(-8, 24, 255, 0x000000, 16);
  EXPECT_EQ(b.Ink(0, 1), 0);
}

// A plot mixes the same four shares as four single-pixel blends of
// k (s - fx)(s - fy) / s^2 and so on, at every sub-pixel offset, for the
// usual 16 steps a pixel and another step count, whether its 2 x 2 block
// lies inside the buffer or hangs over its right and bottom edges.
TEST_F(Blend, SubpixelPlotMatchesFourPixelBlends) {
  const COLORREF colour = RGB(30, 200, 90);
  for (int32_t s : {16, 10}) {
    for (int32_t k : {255, 97}) {
      for (int32_t at : {2, 7}) {  // block at (2, 2) or over the edge at (7, 7)
        Buffered plotted(8, 8), blended(8, 8);
        for (Buffered* b : {&plotted, &blended}) b->canvas.FillRectBlended(0, 0, 7, 7, RGB(250, 120, 10), 100);
        for (int32_t fy = 0; fy < s; fy++) {
          for (int32_t fx = 0; fx < s; fx++) {
            plotted.canvas.PlotSubpixel(int64_t(at) * s + fx, int64_t(at) * s + fy, k, colour, s);
            const int64_t s2 = int64_t(s) * s;
            blended.canvas.BlendPixel(at, at, int32_t(k * (s - fx) * (s - fy) / s2), colour);
            blended.canvas.BlendPixel(at + 1, at, int32_t(fx * k * (s - fy) / s2), colour);
            blended.canvas.BlendPixel(at, at + 1, int32_t(fy * k * (s - fx) / s2), colour);
            blended.canvas.BlendPixel(at + 1, at + 1, int32_t(fx * k * fy / s2), colour);
            for (int32_t y = 0; y < 8; y++)
              for (int32_t x = 0; x < 8; x++)
                ASSERT_EQ(plotted.Pixel(x, y), blended.Pixel(x, y))
                    << "s " << s << " k " << k << " at " << at << " offset " << fx << "," << fy << " pixel " << x
                    << "," << y;
          }
        }
      }
    }
  }
}

TEST_F(Blend, ThickPlotIsAPlus) {
  Buffered b(8, 8);
  b.canvas.thickPlotting = 1;
  // (32, 32) + 8 = (40, 40): pixel (2, 2), fractions 8.
  b.canvas.PlotSubpixel(32, 32, 255, 0x000000, 16);
  EXPECT_EQ(b.Ink(2, 2), 255);
  for (auto [x, y] : {std::pair{1, 2}, {3, 2}, {2, 1}, {2, 3}}) EXPECT_EQ(b.Ink(x, y), 127) << x << "," << y;
  EXPECT_EQ(b.Ink(1, 1), 0);
}

TEST_F(Blend, SubpixelLineEndCoverage) {
  struct Case {
    int x0, x1;
    int startInk, endInk;
  } cases[] = {
      {2, 6, 0, 255},    // forward: the start pixel is the previous segment's
      {6, 2, 255, 160},  // backward: the end pixel at 160
  };
  for (const Case& k : cases) {
    Buffered b(10, 5);
    b.canvas.DrawSubpixelLine(k.x0, 2, k.x1, 2, 0x000000, 16);
    EXPECT_EQ(b.Ink(k.x0, 2), k.startInk) << k.x0;
    EXPECT_EQ(b.Ink(k.x1, 2), k.endInk) << k.x0;
    EXPECT_EQ(b.Ink(4, 2), 255);
    EXPECT_EQ(b.Ink(4, 1), 0);
  }
}

TEST_F(Blend, BlendedLineAtOpacityZeroChangesNothing) {
  Buffered b(10, 10);
  b.canvas.MoveTo(1, 1);
  b.canvas.DrawBlendedLine(1, 1, 8, 8, 0x000000, 0);
  EXPECT_EQ(b.canvas.current, LPOINT(1, 1));
  EXPECT_EQ(b.canvas.segmentCount, 0);
  for (int i = 0; i < 10; i++) EXPECT_EQ(b.Ink(i, i), 0);
}

TEST_F(Blend, WuLines) {
  {
    Buffered b(20, 10);
    b.canvas.DrawBlendedLine(10, 5, 14, 5, 0x000000, 50);
    for (int x = 10; x <= 14; x++) EXPECT_EQ(b.Ink(x, 5), 127) << x;
    EXPECT_EQ(b.Ink(9, 5), 0);
    EXPECT_EQ(b.Ink(15, 5), 0);
    EXPECT_EQ(b.canvas.current, LPOINT(14, 5));
  }
  {
    // y-major: every row gets a pair of pixels summing to the full share.
    Buffered b(20, 20);
    b.canvas.DrawBlendedLine(2, 2, 6, 14, 0x000000, 100 - 1);
    for (int y = 3; y < 14; y++) {
      int sum = 0;
      for (int x = 0; x < 20; x++) sum += b.Ink(x, y);
      EXPECT_NEAR(sum, 252, 4) << y;
    }
  }
}

TEST_F(Blend, LinesKeepTheirPixelsFarFromTheBuffer) {
  // The same slope from far away and from near by: equal pixels inside a
  // 40 x 40 buffer, at full opacity (sub-pixel walk) and below (Wu).
  for (int opacity : {100, 60}) {
    Buffered nearBy(40, 40), far(40, 40);
    nearBy.canvas.DrawBlendedLine(0, 0, 80, 40, 0x000000, opacity);
    far.canvas.DrawBlendedLine(0, 0, 80000000, 40000000, 0x000000, opacity);
    for (int y = 0; y < 40; y++)
      for (int x = 1; x < 40; x++) ASSERT_EQ(nearBy.Ink(x, y), far.Ink(x, y)) << opacity << " " << x << "," << y;
    // Beyond 16 bits both ends, through the buffer: a full row.
    Buffered wide(40, 40);
    wide.canvas.DrawBlendedLine(-70000, 7, 70000, 7, 0x000000, opacity);
    for (int x = 0; x < 40; x++) EXPECT_EQ(wide.Ink(x, 7), opacity == 100 ? 255 : 153) << x;
  }
}

TEST_F(Blend, OnDCLinesSkipInvisibleRectangles) {
  TestCanvas t(20, 20);
  CANVAS c;
  c.dc = t.dc;
  c.DrawBlendedLineOnDC(30, 30, 50, 40, 0x000000, 100);
  EXPECT_EQ(t.Dump().find_first_not_of(".\n"), std::string::npos);
  c.DrawBlendedLineOnDC(2, 3, 12, 3, 0x000000, 100);
  EXPECT_EQ(t.At(2, 3), kBlack);
  EXPECT_EQ(t.At(12, 3), kBlack);
}

TEST_F(Blend, PolygonCounts) {
  struct Case {
    int count;
    int inked;  // pixels changed
  } cases[] = {{0, 0}, {1, 1}, {3, -1}};
  POINT pts[3] = {{2, 2}, {12, 2}, {2, 12}};
  for (const Case& k : cases) {
    TestCanvas t(20, 20);
    CANVAS c;
    c.dc = t.dc;
    c.DrawBlendedPolygon(pts, k.count, 0x000000);
    int n = 0;
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 20; x++) n += t.At(x, y) != kWhite;
    if (k.inked >= 0)
      EXPECT_EQ(n, k.inked) << k.count;
    else
      EXPECT_GT(n, 25) << k.count;
  }
}

TEST_F(Blend, ShortCurveDrawsNothingButMovesAndCounts) {
  Buffered b(20, 20);
  b.canvas.MoveTo(5, 5);
  b.canvas.DrawCurveBlended(LPOINT(5, 5), LPOINT(5, 5), LPOINT(5, 5), LPOINT(5, 5), 0x000000, 16);
  EXPECT_EQ(b.canvas.segmentCount, 3);
  EXPECT_EQ(b.canvas.current, LPOINT(5, 5));
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 20; x++) ASSERT_EQ(b.Ink(x, y), 0);
  b.canvas.DrawSplineBlended(LPOINT(5, 5), LPOINT(300, 300), LPOINT(300, 5), 0x000000, 16);
  EXPECT_EQ(b.canvas.segmentCount, 5);
  EXPECT_EQ(b.canvas.current, LPOINT(300, 5));
}

TEST_F(Blend, CurveWalkPlotsOnePointPerPixelAlongTheCurve) {
  Buffered b(60, 60);
  b.canvas.DrawCurveBlended(LPOINT(5, 50), LPOINT(5, 5), LPOINT(50, 5), LPOINT(50, 50), 0x000000, 16);
  // The walk reaches the end and passes near the middle (27.5, 16.25).
  EXPECT_GT(b.Ink(50, 50), 100);
  EXPECT_GT(b.Ink(27, 16) + b.Ink(28, 16) + b.Ink(27, 17) + b.Ink(28, 17), 200);
  // Far from the curve nothing is inked.
  EXPECT_EQ(b.Ink(27, 40), 0);
}

// Pieces that stall the step control (cusps, loops, points far apart with
// the rest on one spot) still end; each walk reaches its end point.
TEST_F(Blend, CurveWalkAlwaysEnds) {
  struct Case {
    LPOINT p0, p1, p2, p3;
  } cases[] = {
      {LPOINT(5, 5), LPOINT(55, 55), LPOINT(5, 55), LPOINT(55, 5)},
      {LPOINT(30, 30), LPOINT(30, 30), LPOINT(30, 30), LPOINT(31, 58)},
      {LPOINT(2, 30), LPOINT(58, 30), LPOINT(2, 30), LPOINT(58, 30)},
      {LPOINT(30, 2), LPOINT(30, 2), LPOINT(30, 58), LPOINT(30, 58)},
      {LPOINT(10, 10), LPOINT(3000, -3000), LPOINT(-3000, 3000), LPOINT(50, 50)},
  };
  for (const Case& k : cases) {
    Buffered b(60, 60);
    b.canvas.DrawCurveBlended(k.p0, k.p1, k.p2, k.p3, 0x000000, 16);
    EXPECT_GT(b.Ink(k.p3.x, k.p3.y), 0) << k.p3.x << "," << k.p3.y;
  }
  // Far beyond the range of the sub-pixel walk: drawn as flattened lines.
  Buffered b(60, 60);
  b.canvas.DrawCurveBlended(LPOINT(-50000000, 30), LPOINT(0, 30), LPOINT(0, 30), LPOINT(50000000, 30), 0x000000, 16);
  EXPECT_EQ(b.Ink(30, 30), 255);
}

// The walk keeps each curve's dots and replays them when the same curve
// is drawn again. A replay inks exactly what a fresh walk inks, into the
// buffer it was walked for and into one placed elsewhere, for curves tiny,
// huge, degenerate, stalling the step control, partly or wholly off the
// buffer, and near the end of the walk's range.
TEST_F(Blend, KeptCurveWalksReplayAsWalked) {
  constexpr int32_t kFar = 4194000;  // 16 x this is just inside the walk's range
  struct Case {
    const char* name;
    LPOINT p0, p1, p2, p3;
    bool spline;  // p0, p1 as the control point, p3
    RECT first, second;
    bool inks;  // in the first buffer; a curve that does not is not walked there
  } cases[] = {
      {"bowl", {5, 50}, {5, 5}, {50, 5}, {50, 50}, false, {0, 0, 59, 59}, {17, 9, 76, 68}, true},
      {"tiny", {5, 5}, {5, 6}, {6, 6}, {6, 5}, false, {0, 0, 59, 59}, {2, 2, 61, 61}, true},
      {"short", {5, 5}, {6, 5}, {7, 6}, {8, 6}, false, {0, 0, 59, 59}, {3, 1, 62, 60}, true},
      {"one point", {30, 30}, {30, 30}, {30, 30}, {30, 30}, false, {0, 0, 59, 59}, {5, 5, 64, 64}, false},
      {"back and forth", {2, 30}, {58, 30}, {2, 30}, {58, 30}, false, {0, 0, 59, 59}, {30, 0, 89, 59}, true},
      {"loop", {5, 5}, {55, 55}, {5, 55}, {55, 5}, false, {0, 0, 59, 59}, {20, 20, 79, 79}, true},
      {"step control gives up", {47, 47}, {49, 50}, {51, 51}, {51, 51}, false, {0, 0, 59, 59}, {40, 40, 99, 99}, true},
      {"stall", {10, 10}, {3000, -3000}, {-3000, 3000}, {50, 50}, false, {0, 0, 59, 59}, {25, 5, 84, 64}, true},
      {"huge", {-30000, 20}, {30000, -40000}, {-30000, 40000}, {30000, 20}, false, {0, 0, 59, 59},
       {-200, -100, -141, -41}, true},
      {"partly off", {-40, 30}, {30, -50}, {30, 110}, {100, 30}, false, {0, 0, 59, 59}, {40, 0, 99, 59}, true},
      {"wholly off", {200, 10}, {230, 0}, {240, 40}, {260, 20}, false, {0, 0, 59, 59}, {180, 0, 239, 59}, false},
      {"spline", {5, 40}, {30, -20}, {0, 0}, {55, 40}, true, {0, 0, 59, 59}, {11, 7, 70, 66}, true},
      {"far", {kFar + 20, 10}, {kFar + 300, 10}, {kFar + 304, 40}, {kFar + 40, 50}, false,
       {kFar, 0, kFar + 59, 59}, {kFar + 240, 0, kFar + 303, 63}, true},
  };
  auto paint = [](const Case& k, const RECT& update) {
    Buffered b(80, 80, update);
    if (k.spline)
      b.canvas.DrawSplineBlended(k.p0, k.p1, k.p3, kBlack, 16);
    else
      b.canvas.DrawCurveBlended(k.p0, k.p1, k.p2, k.p3, kBlack, 16);
    const size_t size = size_t(b.canvas.bufferWidth) * size_t(b.canvas.bufferHeight) * 4;
    return std::vector<uint8_t>(b.canvas.pixels.get(), b.canvas.pixels.get() + size);
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ForgetCurveWalks();
    const std::vector<uint8_t> walked = paint(k, k.first);
    const bool inked = std::count(walked.begin(), walked.end(), uint8_t(0xFF)) != std::ptrdiff_t(walked.size());
    EXPECT_EQ(inked, k.inks);
    EXPECT_EQ(KeptCurveWalks(), (k.inks || k.name == std::string("one point")) ? 1u : 0u);
    EXPECT_EQ(paint(k, k.first), walked);
    const std::vector<uint8_t> replayed = paint(k, k.second);
    EXPECT_EQ(KeptCurveWalks(), 1u);
    ForgetCurveWalks();
    EXPECT_EQ(replayed, paint(k, k.second));
  }
}

// Curves walked ahead (listed by a first run of the stroke, walked on the
// band threads, then replayed by the second run) paint the same bytes as the
// same stroke walking them in turn, leave the drawing state as it does and
// keep the same walks; a stroke run again with its curves still kept is run
// once only. The curves: tiny, huge, degenerate, stalling the step control,
// looping, partly and wholly off the buffer, one too long to keep, and
// (in a buffer far out) ones near the end of the walk's range, each at
// several offsets so that there are enough to hand out, one offset twice.
TEST_F(Blend, CurvesWalkedAheadPaintAsWalkedInTurn) {
  constexpr int32_t kFar = 4194000;  // 16 x this is just inside the walk's range
  struct Curve {
    LPOINT p0, p1, p2, p3;
    bool spline;  // p0, p1 as the control point, p3
    bool once = false;  // drawn at the first offset only
  };
  const std::vector<Curve> nearby = {
      {{5, 50}, {5, 5}, {50, 5}, {50, 50}, false},
      {{5, 5}, {5, 6}, {6, 6}, {6, 5}, false},
      {{5, 5}, {6, 5}, {7, 6}, {8, 6}, false},
      {{30, 30}, {30, 30}, {30, 30}, {30, 30}, false},
      {{2, 30}, {58, 30}, {2, 30}, {58, 30}, false},
      {{5, 5}, {55, 55}, {5, 55}, {55, 5}, false},
      {{47, 47}, {49, 50}, {51, 51}, {51, 51}, false},
      {{10, 10}, {3000, -3000}, {-3000, 3000}, {50, 50}, false},
      {{-30000, 20}, {30000, -40000}, {-30000, 40000}, {30000, 20}, false},
      {{-40, 30}, {30, -50}, {30, 110}, {100, 30}, false},
      {{900, 10}, {930, 0}, {940, 40}, {960, 20}, false},
      {{5, 40}, {30, -20}, {0, 0}, {55, 40}, true},
      {{-300000, 200}, {-100000, 201}, {100000, 199}, {300000, 200}, false, true},
  };
  // Drawn leftwards from the end of the range.
  const std::vector<Curve> far = {
      {{kFar + 20, 10}, {kFar + 300, 10}, {kFar + 304, 40}, {kFar + 40, 50}, false},
      {{kFar - 100, 500}, {kFar - 600, 0}, {kFar - 660, 300}, {kFar, 20}, false},
      {{kFar - 650, 270}, {kFar + 200, 270}, {kFar - 300, 600}, {kFar - 300, -80}, true},
  };
  struct Case {
    const char* name;
    const std::vector<Curve>& curves;
    RECT update;
    int32_t direction;  // of the offsets along x
  } cases[] = {
      {"nearby", nearby, RECT{0, 0, 719, 539}, 1},
      {"far", far, RECT{kFar - 700, 0, kFar + 19, 539}, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto stroke = [&](CANVAS& c) {
      for (int32_t dx : {0, 97, 311, 522, 640, 18, 97})
        for (const Curve& v : k.curves) {
          if (v.once && dx != 0) continue;
          const LPOINT d(k.direction * dx, dx / 3);
          if (v.spline)
            c.DrawSplineBlended(v.p0 + d, v.p1 + d, v.p3 + d, RGB(dx % 256, 40, 200), 16);
          else
            c.DrawCurveBlended(v.p0 + d, v.p1 + d, v.p2 + d, v.p3 + d, RGB(dx % 256, 40, 200), 16);
        }
    };
    auto pixels = [](const Buffered& b) {
      return std::vector<uint8_t>(b.canvas.pixels.get(), b.canvas.pixels.get() + b.canvas.loadedSize);
    };
    ForgetCurveWalks();
    Buffered inTurn(720, 540, k.update);
    inTurn.canvas.segmentCount = 7;
    stroke(inTurn.canvas);
    inTurn.canvas.FlushPlots();
    const size_t kept = KeptCurveWalks();
    EXPECT_GT(kept, 16u);

    ForgetCurveWalks();
    Buffered ahead(720, 540, k.update);
    ahead.canvas.segmentCount = 7;
    int runs = 0;
    WalkCurvesAhead(ahead.canvas, 12345, [&] {
      runs++;
      stroke(ahead.canvas);
    });
    ahead.canvas.FlushPlots();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(KeptCurveWalks(), kept);
    EXPECT_EQ(pixels(ahead), pixels(inTurn));
    EXPECT_EQ(ahead.canvas.current, inTurn.canvas.current);
    EXPECT_EQ(ahead.canvas.segmentCount, inTurn.canvas.segmentCount);

    Buffered again(720, 540, k.update);
    runs = 0;
    WalkCurvesAhead(again.canvas, 12345, [&] {
      runs++;
      stroke(again.canvas);
    });
    again.canvas.FlushPlots();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(pixels(again), pixels(inTurn));
  }
}

TEST_F(Blend, GrayImageLevels) {
  // A 3 x 1 image: pixel 0 with no bits, pixel 1 with plane 0 and 1
  // (index 3), pixel 2 with all three planes.
  uint8_t planes[6] = {0x60, 0, 0x60, 0, 0x20, 0};
  uint8_t out[12];
  std::memset(out, 0xAB, sizeof out);
  RenderGrayBitmap(planes, 3, 1, out, RGB(255, 255, 255), RGB(255, 0, 0));
  // Level 0: the level-0 colour exactly.
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 255);
  EXPECT_EQ(out[2], 255);
  EXPECT_EQ(out[3], 0xAB);  // the fourth byte is not written
  // Index 3, level 109: blue = 146, green 146, red 255.
  EXPECT_EQ(out[4], 146);
  EXPECT_EQ(out[5], 146);
  EXPECT_EQ(out[6], 255);
  // Level 255: the level-7 colour exactly.
  EXPECT_EQ(out[8], 0);
  EXPECT_EQ(out[9], 0);
  EXPECT_EQ(out[10], 255);
}

TEST_F(Blend, LoadedPixelsAreWhatEndBufferShows) {
  TestCanvas target(10, 10, RGB(0, 255, 0));
  CANVAS c(CANVAS_PAINT{target.dc, 0, RECT{0, 0, 9, 9}});
  c.BeginBuffer();
  ASSERT_EQ(c.LoadPixels(), 1);
  c.BlendPixel(3, 3, 255, 0x0000FF);
  c.EndBuffer();
  EXPECT_EQ(target.At(3, 3), RGB(255, 0, 0));
  EXPECT_EQ(target.At(4, 4), kWhite);
  EXPECT_FALSE(c.pixels);
}

TEST_F(Blend, StoredPixelsReachTheBitmap) {
  TestCanvas target(10, 10);
  CANVAS c(CANVAS_PAINT{target.dc, 0, RECT{2, 2, 9, 9}});
  c.BeginBuffer();
  ASSERT_EQ(c.LoadPixels(), 1);
  c.BlendPixel(3, 3, 255, 0x000000);
  EXPECT_GT(c.StorePixels(), 0);
  c.FreePixels();
  // Window coordinates still work after the store.
  EXPECT_EQ(GetPixel(c.dc, 3, 3), kBlack);
  EXPECT_EQ(GetPixel(c.dc, 4, 4), kWhite);
}

// A failed copy keeps no buffer: EndBuffer would otherwise show its
// undefined bytes instead of the bitmap.
TEST_F(Blend, FailedLoadKeepsNoBuffer) {
  TestCanvas target(12, 12, RGB(0, 255, 0));
  CANVAS c(CANVAS_PAINT{target.dc, 0, RECT{0, 0, 11, 11}});
  c.BeginBuffer();
  PatBlt(c.dc, 0, 0, 4, 4, BLACKNESS);
  // A description that does not match the bitmap: the copy fails.
  c.bufferWidth += 2;
  EXPECT_EQ(c.LoadPixels(), 0);
  EXPECT_FALSE(c.pixels);
  c.bufferWidth -= 2;
  c.EndBuffer();
  EXPECT_EQ(target.At(1, 1), kBlack);
  EXPECT_EQ(target.At(6, 6), kWhite);
}

TEST_F(Blend, BlendingWithoutABufferDoesNothing) {
  TestCanvas target(10, 10);
  CANVAS c;
  c.dc = target.dc;
  EXPECT_EQ(c.LoadPixels(), 0);
  c.BlendPixel(1, 1, 255, 0);
  c.PlotSubpixel(16, 16, 255, 0, 16);
  c.DrawBlendedLine(0, 0, 9, 9, 0, 100);
  c.FillRectBlended(0, 0, 9, 9, 0, 100);
  EXPECT_EQ(target.Dump().find('#'), std::string::npos);
}

TEST_F(Blend, ArrowsIntoTheBuffer) {
  Buffered b(60, 60);
  b.canvas.MoveTo(10, 30);
  b.canvas.ArrowToPixels(LPOINT(50, 30), 8, 0x000000);
  EXPECT_EQ(b.canvas.current, LPOINT(50, 30));
  EXPECT_EQ(b.canvas.segmentCount, 3);
  // The barbs, (42, 32) and (42, 28), joined to the tip.
  EXPECT_GT(b.Ink(46, 31), 0);
  EXPECT_GT(b.Ink(46, 29), 0);
  EXPECT_EQ(b.Ink(30, 30), 255);
}

TEST_F(Blend, CloseContourTwinOfTheGdiClosing) {
  struct Case {
    int segments, force;
    bool closes;
  } cases[] = {{1, 0, false}, {2, 0, true}, {1, 1, true}};
  for (const Case& k : cases) {
    Buffered b(40, 40);
    b.canvas.SetPathStart(10, 10);
    b.canvas.MoveTo(10, 10);
    b.canvas.DrawBlendedLine(10, 10, 30, 10, 0, 100);
    if (k.segments == 2) b.canvas.DrawBlendedLine(30, 10, 30, 30, 0, 100);
    b.canvas.CloseContour(0, k.force, -1, 0xFF000000);
    LPOINT mid = k.segments == 2 ? LPOINT(20, 20) : LPOINT(20, 10);
    EXPECT_EQ(b.Ink(mid.x, mid.y) > 0, k.closes || k.segments == 1) << k.segments << k.force;
    EXPECT_EQ(b.canvas.current == LPOINT(10, 10), k.closes) << k.segments << k.force;
  }
}

// ---- Noted mixes ----

// Random anti-aliased drawing into a loaded buffer: sub-pixel dots in two
// step counts (some thick, some over the edges or outside), dots on the
// rows where two bands meet, single blends with out-of-range coverages,
// Wu lines and sub-pixel lines, in colours from a small set so that runs
// of one colour and changes both occur.
void RandomDrawing(CANVAS& c, uint32_t seed, int32_t dots) {
  std::mt19937 random(seed);
  auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(random); };
  const COLORREF colours[] = {RGB(0, 0, 0), RGB(250, 20, 90), RGB(10, 200, 240), RGB(128, 128, 0), RGB(3, 77, 201)};
  const int64_t x0 = c.originX, y0 = c.originY, x1 = x0 + c.bufferWidth, y1 = y0 + c.bufferHeight;
  for (int32_t i = 0; i < dots; i++) {
    const COLORREF colour = colours[pick(0, 4)];
    const int32_t s = pick(0, 3) == 0 ? 10 : 16;
    switch (pick(0, 19)) {
      case 0:
        c.thickPlotting = 1;
        c.PlotSubpixel(pick((x0 - 3) * s, (x1 + 2) * s), pick((y0 - 3) * s, (y1 + 2) * s), int32_t(pick(1, 255)),
                       colour, s);
        c.thickPlotting = 0;
        break;
      case 1:
        c.BlendPixel(int32_t(pick(x0 - 2, x1 + 1)), int32_t(pick(y0 - 2, y1 + 1)), int32_t(pick(-5, 300)), colour);
        break;
      case 2:
        if (pick(0, 20) == 0)
          c.DrawBlendedLine(int32_t(pick(x0 - 20, x1 + 20)), int32_t(pick(y0 - 20, y1 + 20)),
                            int32_t(pick(x0 - 20, x1 + 20)), int32_t(pick(y0 - 20, y1 + 20)), colour,
                            int32_t(pick(1, 100)));
        break;
      case 3: {
        // A block whose two rows lie in two bands (a buffer of one band has none).
        if ((y1 - y0) / PLOT_LIST::kBandRows < 1) break;
        const int64_t row = y0 + PLOT_LIST::kBandRows * pick(1, (y1 - y0) / PLOT_LIST::kBandRows) - 1;
        c.PlotSubpixel(pick(x0 * s, (x1 - 1) * s), row * s + pick(0, s - 1), int32_t(pick(1, 255)), colour, s);
        break;
      }
      default:
        c.PlotSubpixel(pick((x0 - 3) * s, (x1 + 2) * s), pick((y0 - 3) * s, (y1 + 2) * s), int32_t(pick(1, 255)),
                       colour, s);
    }
  }
}

// A buffer too large for the caches notes its mixes and applies them band
// by band; the pixels come out the same to the byte as mixed at once, for a
// short list (applied on the calling thread) and a long one (on the band
// threads), in a buffer at the window's corner and one elsewhere.
TEST_F(Blend, NotedMixesMatchMixingAtOnce) {
  struct Case {
    RECT update;
    int32_t dots;
  } cases[] = {
      {RECT{0, 0, 639, 479}, 300},
      {RECT{0, 0, 639, 479}, 60000},
      {RECT{37, 21, 700, 530}, 60000},
  };
  for (const Case& k : cases) {
    TestCanvas at(720, 540), noted(720, 540);
    CANVAS direct(CANVAS_PAINT{at.dc, 0, k.update}), banded(CANVAS_PAINT{noted.dc, 0, k.update});
    for (CANVAS* c : {&direct, &banded}) {
      c->BeginBuffer();
      ASSERT_EQ(c->LoadPixels(), 1);
    }
    ASSERT_TRUE(banded.noting);
    direct.NoteMixes(false);
    const uint32_t seed = uint32_t(k.dots + k.update.left);
    RandomDrawing(direct, seed, k.dots);
    RandomDrawing(banded, seed, k.dots);
    ASSERT_GT(banded.plots->Count(), size_t(k.dots / 2));
    banded.FlushPlots();
    EXPECT_TRUE(banded.plots->Empty());
    ASSERT_EQ(direct.loadedSize, banded.loadedSize);
    EXPECT_EQ(std::memcmp(direct.pixels.get(), banded.pixels.get(), direct.loadedSize), 0)
        << k.dots << " dots at " << k.update.left;
  }
}

// Kept curve walks replayed and sub-pixel lines drawn into a noted buffer
// are noted whole and plotted by each band for its own rows; the pixels
// come out as mixed at once, for curves and lines (mostly across, mostly
// down, sub-pixel ends left and right of zero) across every edge of the
// buffer and across band boundaries, curves whose walk ends in partial
// dots, with single mixes and dots of other colours noted between them,
// in a buffer at the window's corner and one elsewhere.
TEST_F(Blend, WalksAndLinesNotedWholeMixAsAtOnce) {
  const RECT updates[] = {RECT{0, 0, 639, 479}, RECT{37, 21, 700, 530}};
  for (const RECT& update : updates) {
    SCOPED_TRACE(update.left);
    auto paint = [&](bool noted) {
      TestCanvas target(720, 540);
      CANVAS c(CANVAS_PAINT{target.dc, 0, update});
      c.BeginBuffer();
      EXPECT_EQ(c.LoadPixels(), 1);
      EXPECT_TRUE(c.noting);
      if (!noted) c.NoteMixes(false);
      std::mt19937 random(7);
      auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
      const COLORREF colours[] = {RGB(0, 0, 0), RGB(250, 20, 90), RGB(10, 200, 240)};
      const int32_t x0 = c.originX, y0 = c.originY, x1 = x0 + c.bufferWidth, y1 = y0 + c.bufferHeight;
      for (int32_t i = 0; i < 500; i++) {
        const COLORREF colour = colours[pick(0, 2)];
        auto point = [&] { return LPOINT(pick(x0 - 30, x1 + 30), pick(y0 - 30, y1 + 30)); };
        switch (i % 5) {
          case 0: {
            // Short, near an edge or a band boundary.
            const LPOINT a(pick(x0 - 3, x1 + 2), PLOT_LIST::kBandRows * pick(0, 17) + pick(-3, 2));
            c.DrawCurveBlended(a, a + LPOINT(pick(-9, 9), pick(-9, 9)), a + LPOINT(pick(-9, 9), pick(-9, 9)),
                               a + LPOINT(pick(-9, 9), pick(-9, 9)), colour, 16);
            break;
          }
          case 1:
            c.DrawCurveBlended(point(), point(), point(), point(), colour, 16);
            break;
          case 2:
            // The step control gives up: a straight finish with a partial dot.
            c.DrawCurveBlended(LPOINT(x0 + 47 + i, y0 + 47), LPOINT(x0 + 49 + i, y0 + 50),
                               LPOINT(x0 + 51 + i, y0 + 51), LPOINT(x0 + 51 + i, y0 + 51), colour, 16);
            break;
          case 3: {
            const LPOINT a = point(), b = point();
            if (i % 2)
              c.DrawBlendedLine(a.x, a.y, b.x, b.y, colour, 100);
            else
              c.SubpixelLine(int64_t(a.x) * 16 + pick(-40, 40), int64_t(a.y) * 16 + pick(-40, 40),
                             int64_t(b.x) * 16 + pick(-40, 40), int64_t(b.y) * 16 + pick(-40, 40), colour, 16);
            break;
          }
          default:
            c.BlendPixel(pick(x0 - 1, x1), pick(y0 - 1, y1), pick(1, 255), colour);
            c.PlotSubpixel(int64_t(pick(x0 - 2, x1 + 1)) * 16 + pick(0, 15),
                           int64_t(pick(y0 - 2, y1 + 1)) * 16 + pick(0, 15), pick(1, 255), colour, 16);
        }
      }
      c.FlushPlots();
      return std::vector<uint8_t>(c.pixels.get(), c.pixels.get() + c.loadedSize);
    };
    ForgetCurveWalks();
    const std::vector<uint8_t> walked = paint(false);
    EXPECT_GT(KeptCurveWalks(), 200u);
    const std::vector<uint8_t> direct = paint(false);
    EXPECT_TRUE(direct == walked);
    EXPECT_TRUE(paint(true) == walked);
    ForgetCurveWalks();
  }
}

// Code that touches the pixels itself (the anti-aliased fill) and the copy
// to the window come after the mixes noted before them, as they would after
// mixes made at once.
TEST_F(Blend, NotedMixesComeBeforeTheFillAndTheCopy) {
  auto g = MakeTestGlyph({"M 40 30", "L 400 30", "L 400 300", "L 40 300"});
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  TestCanvas at(640, 480), noted(640, 480);
  for (TestCanvas* t : {&at, &noted}) {
    CANVAS c(CANVAS_PAINT{t->dc, 0, RECT{0, 0, 639, 479}});
    c.BeginBuffer();
    ASSERT_EQ(c.LoadPixels(), 1);
    c.NoteMixes(t == &noted);
    RandomDrawing(c, 7, 20000);
    PaintGlyphAntialiased(GLYPH_RASTERIZER(g.get()), view, c, RGB(200, 40, 0), nullptr, 0.0, 60);
    RandomDrawing(c, 8, 20000);
    c.EndBuffer();
  }
  int32_t differing = 0;
  for (int32_t y = 0; y < 480; y++)
    for (int32_t x = 0; x < 640; x++) differing += at.At(x, y) != noted.At(x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_NE(at.At(200, 150), kWhite);
}

// Storing and freeing the pixels in one step leaves what StorePixels then
// FreePixels leave: in the bitmap, in window coordinates afterwards, and in
// the next load of the same canvas; for a small buffer and one that notes
// its mixes.
TEST_F(Blend, StoringAndFreeingAtOnceMatchesStoreThenFree) {
  for (RECT update : {RECT{3, 5, 60, 50}, RECT{37, 21, 639, 479}}) {
    TestCanvas apart(640, 480, RGB(0, 255, 0)), together(640, 480, RGB(0, 255, 0));
    for (TestCanvas* t : {&apart, &together}) {
      CANVAS c(CANVAS_PAINT{t->dc, 0, update});
      c.BeginBuffer();
      for (uint32_t round = 0; round < 2; round++) {
        ASSERT_EQ(c.LoadPixels(), 1);
        ASSERT_EQ(c.noting, update.right > 100);
        RandomDrawing(c, 11 + round, 3000);
        if (t == &apart) {
          c.StorePixels();
          c.FreePixels();
        } else {
          c.StoreAndFreePixels();
        }
        EXPECT_FALSE(c.pixels);
        // Window coordinates, over what was stored.
        PatBlt(c.dc, update.left + 2 + 5 * round, update.top + 1, 4, 3, DSTINVERT);
      }
      c.EndBuffer();
    }
    EXPECT_EQ(apart.Bytes(), together.Bytes()) << update.left;
    EXPECT_NE(together.At(update.left + 2, update.top + 1), kWhite);
    EXPECT_NE(together.At(update.left + 7, update.top + 1), kWhite);
  }
}

}  // namespace
