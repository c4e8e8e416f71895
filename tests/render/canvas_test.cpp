// The drawing surface: buffering, closing, arrows, direction marks, curves
// off screen, numbers and rectangle styles.
#include <gtest/gtest.h>

#include <vector>

#include "model/geometry/curve.h"
#include "render/canvas.h"
#include "tests/render/render_fixture.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class Canvas : public RenderTest {};

TEST_F(Canvas, BufferOriginIsEvenAndCopyLeavesTheExtraRowAndColumn) {
  TestCanvas target(40, 40, RGB(0, 255, 0));
  CANVAS c(Paint(target, RECT{5, 7, 20, 30}));
  c.BeginBuffer();
  ASSERT_NE(c.offscreenBitmap, nullptr);
  EXPECT_EQ(c.originX, 4);
  EXPECT_EQ(c.originY, 6);
  EXPECT_EQ(c.bufferWidth, 17);
  EXPECT_EQ(c.bufferHeight, 25);
  EXPECT_EQ(c.dc, c.offscreenDC);
  // Window coordinates: the whole bitmap, drawn black.
  PatBlt(c.dc, 4, 6, 17, 25, BLACKNESS);
  c.EndBuffer();
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 40; x++) {
      bool inside = x >= 4 && x < 20 && y >= 6 && y < 30;
      EXPECT_EQ(target.At(x, y), inside ? kBlack : RGB(0, 255, 0)) << x << "," << y;
    }
  EXPECT_EQ(c.offscreenBitmap, nullptr);
}

TEST_F(Canvas, NegativeUpdateRectangleRoundsDownToEven) {
  TestCanvas target(8, 8);
  CANVAS c(Paint(target, RECT{-3, -5, 2, 2}));
  c.BeginBuffer();
  EXPECT_EQ(c.originX, -4);
  EXPECT_EQ(c.originY, -6);
}

TEST_F(Canvas, WithoutABufferBitmapDrawingGoesStraightToTheTarget) {
  TestCanvas target(30, 30, RGB(0, 255, 0));
  // Far too large for a bitmap: the surface paints on the target itself.
  CANVAS c(Paint(target, RECT{0, 0, 70000, 70000}));
  c.BeginBuffer();
  ASSERT_EQ(c.offscreenBitmap, nullptr);
  EXPECT_EQ(c.dc, target.dc);
  EXPECT_EQ(target.At(10, 10), kWhite);  // the update area was whitened
  PatBlt(c.dc, 0, 0, 5, 5, BLACKNESS);
  std::string before = target.Dump();
  c.EndBuffer();
  EXPECT_EQ(target.Dump(), before);
}

TEST_F(Canvas, EndBufferWithoutBeginChangesNothing) {
  TestCanvas target(10, 10, RGB(0, 255, 0));
  CANVAS c(Paint(target, RECT{0, 0, 9, 9}));
  c.EndBuffer();
  EXPECT_EQ(target.At(3, 3), RGB(0, 255, 0));
}

TEST_F(Canvas, ClosingNeedsTwoSegmentsUnlessForced) {
  struct Case {
    int segments;
    int force;
    bool closes;
  } cases[] = {{1, 0, false}, {2, 0, true}, {1, 1, true}, {0, 1, true}};
  for (const Case& k : cases) {
    TestCanvas target(40, 40);
    CANVAS c;
    c.dc = target.dc;
    c.SetPathStart(10, 10);
    c.MoveTo(10, 10);
    if (k.segments >= 1) c.LineTo(30, 10);
    if (k.segments >= 2) c.LineTo(30, 30);
    LPOINT before = c.current;
    c.CloseContourArrow(0, k.force, -1, static_cast<HPEN>(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(c.current == LPOINT(10, 10), k.closes || before == LPOINT(10, 10)) << k.segments << k.force;
    if (k.segments == 2) EXPECT_EQ(target.At(20, 20), k.closes ? kBlack : kWhite);
  }
}

TEST_F(Canvas, ClosingArrowUsesTheOptionLengthAndRestoresThePen) {
  TestCanvas target(60, 60);
  CANVAS c;
  c.dc = target.dc;
  HPEN red = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
  c.SelectPen(red);
  c.SetPathStart(50, 30);
  c.MoveTo(50, 30);
  c.LineTo(50, 50);
  c.LineTo(10, 30);
  c.CloseContourArrow(1, 0, -1, static_cast<HPEN>(GetStockObject(BLACK_PEN)));
  // Head of ClosepathArrowLen (8) at the start, coming from the left.
  EXPECT_EQ(target.At(42, 32), kBlack);
  EXPECT_EQ(target.At(42, 28), kBlack);
  EXPECT_EQ(c.selectedPen, red);
  DeleteObject(red);
}

TEST_F(Canvas, ArrowToAPointOnePixelAwayDrawsNothing) {
  TestCanvas target(20, 20);
  CANVAS c;
  c.dc = target.dc;
  SelectObject(target.dc, GetStockObject(BLACK_PEN));
  c.MoveTo(10, 10);
  int32_t segments = c.segmentCount;
  c.ArrowTo(LPOINT(11, 10), 8);
  c.ArrowTo(LPOINT(11, 11), 8);
  EXPECT_EQ(c.current, LPOINT(10, 10));
  EXPECT_EQ(c.segmentCount, segments);
  EXPECT_EQ(target.Dump().find('#'), std::string::npos);
}

// The barbs start their strokes, so their pixels are inked; the tip, where
// both strokes end, is not.
TEST_F(Canvas, ArrowHeadBarbsLieWhereComputedByHand) {
  struct Case {
    DPOINT unit;
    LPOINT tip;
    double length;
    LPOINT b1, b2;
  } cases[] = {
      {DPOINT(1, 0), LPOINT(50, 30), 10, LPOINT(40, 33), LPOINT(40, 27)},
      {DPOINT(0.6, 0.8), LPOINT(30, 30), 10, LPOINT(22, 24), LPOINT(26, 21)},
  };
  for (const Case& k : cases) {
    TestCanvas target(60, 60);
    CANVAS c;
    c.dc = target.dc;
    SelectObject(target.dc, GetStockObject(BLACK_PEN));
    c.DrawArrowHead(k.unit, k.tip, k.length);
    EXPECT_EQ(target.At(k.b1.x, k.b1.y), kBlack);
    EXPECT_EQ(target.At(k.b2.x, k.b2.y), kBlack);
    EXPECT_EQ(target.At(k.tip.x, k.tip.y), kWhite);
    EXPECT_EQ(c.current, k.tip);
    EXPECT_EQ(c.segmentCount, 2);
  }
}

TEST_F(Canvas, DirectionMarkTipsAtTheEndAndInTheMiddle) {
  struct Case {
    const char* what;
    int kind;  // 0 line, 1 quadratic, 2 cubic
    int atEnd;
    LPOINT b1, b2;
    int segments;
  } cases[] = {
      {"line at end", 0, 1, LPOINT(42, 32), LPOINT(42, 28), 3},
      {"line middle", 0, 0, LPOINT(26, 32), LPOINT(26, 28), 3},
      {"quadratic at end", 1, 1, LPOINT(28, 22), LPOINT(32, 22), 5},
      {"quadratic middle", 1, 0, LPOINT(18, 11), LPOINT(21, 8), 5},
      {"cubic at end", 2, 1, LPOINT(38, 32), LPOINT(42, 32), 5},
      {"cubic middle", 2, 0, LPOINT(17, 19), LPOINT(17, 15), 5},
  };
  for (const Case& k : cases) {
    TestCanvas target(60, 60);
    CANVAS c;
    c.dc = target.dc;
    SelectObject(target.dc, GetStockObject(BLACK_PEN));
    LPOINT end;
    if (k.kind == 0) {
      c.MoveTo(10, 30);
      end = LPOINT(50, 30);
      c.MarkLineDirection(end, 8, k.atEnd);
    } else if (k.kind == 1) {
      c.MoveTo(10, 10);
      end = LPOINT(30, 30);
      c.MarkSplineDirection(LPOINT(30, 10), end, 8, k.atEnd);
    } else {
      c.MoveTo(10, 40);
      end = LPOINT(40, 40);
      c.MarkCurveDirection(LPOINT(10, 10), LPOINT(40, 10), end, 8, k.atEnd);
    }
    EXPECT_EQ(target.At(k.b1.x, k.b1.y), kBlack) << k.what;
    EXPECT_EQ(target.At(k.b2.x, k.b2.y), kBlack) << k.what;
    EXPECT_EQ(c.current, end) << k.what;
    EXPECT_EQ(c.segmentCount, k.segments) << k.what;
  }
}

TEST_F(Canvas, DirectionMarkOfAPointLikeSegmentChangesNothing) {
  TestCanvas target(20, 20);
  CANVAS c;
  c.dc = target.dc;
  c.MoveTo(5, 5);
  c.MarkLineDirection(LPOINT(6, 5), 8, 0);
  c.MarkSplineDirection(LPOINT(5, 5), LPOINT(6, 5), 8, 0);
  EXPECT_EQ(c.current, LPOINT(5, 5));
  EXPECT_EQ(c.segmentCount, 0);
}

TEST_F(Canvas, CurveOutsideTheClipBoxOnlyMovesAndCounts) {
  TestCanvas target(40, 40);
  CANVAS c;
  c.dc = target.dc;
  SelectObject(target.dc, GetStockObject(BLACK_PEN));
  c.MoveTo(1000, 1000);
  c.CurveTo(LPOINT(1100, 1000), LPOINT(1100, 1100), LPOINT(1000, 1100));
  EXPECT_EQ(c.segmentCount, 3);
  EXPECT_EQ(c.current, LPOINT(1000, 1100));
  c.SplineTo(LPOINT(900, 900), LPOINT(1000, 1000));
  EXPECT_EQ(c.segmentCount, 6);
  EXPECT_EQ(target.Dump().find('#'), std::string::npos);
}

// With the clip kept in the canvas, every rectangle shows exactly when the
// DC says it does: for a buffer's clip (moved viewport), a window origin, a
// clip of two rectangles, an empty clip, and rectangles inside, across and
// just off each edge, turned over, empty, and far out where the DC limits
// device coordinates. The canvas's earlier state comes back at the end.
TEST_F(Canvas, KeptClipAnswersAsTheDC) {
  struct Case {
    const char* name;
    RECT clip;             // device
    bool second;           // a second rectangle joins the clip
    POINT viewport, window;
  } cases[] = {
      {"buffer", {10, 8, 50, 40}, false, {-36, -20}, {0, 0}},
      {"window origin", {0, 0, 64, 64}, false, {3, -5}, {-7, 11}},
      {"two rectangles", {0, 0, 20, 20}, true, {0, 0}, {0, 0}},
      {"empty", {30, 30, 30, 30}, false, {0, 0}, {0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestCanvas target(64, 64);
    CANVAS c;
    c.dc = target.dc;
    HRGN region = CreateRectRgn(k.clip.left, k.clip.top, k.clip.right, k.clip.bottom);
    if (k.second) {
      HRGN more = CreateRectRgn(40, 40, 60, 60);
      CombineRgn(region, region, more, RGN_OR);
      DeleteObject(more);
    }
    SelectClipRgn(target.dc, region);
    DeleteObject(region);
    SetViewportOrgEx(target.dc, k.viewport.x, k.viewport.y, nullptr);
    SetWindowOrgEx(target.dc, k.window.x, k.window.y, nullptr);
    // Logical rectangles about each edge of the clip, and far out.
    const int32_t dx = k.viewport.x - k.window.x, dy = k.viewport.y - k.window.y;
    std::vector<RECT> rects;
    for (int32_t ex : {k.clip.left, k.clip.right, 60})
      for (int32_t ey : {k.clip.top, k.clip.bottom, 60})
        for (int32_t d : {-1, 0, 1}) {
          const int32_t x = ex - dx + d, y = ey - dy + d;
          rects.push_back(RECT{x, y, x + 1, y + 1});
          rects.push_back(RECT{x - 15, y - 15, x, y});
          rects.push_back(RECT{x + 5, y + 5, x - 5, y - 5});
          rects.push_back(RECT{x, y, x, y});
          rects.push_back(RECT{x, -100, x + 1, 100});
        }
    rects.push_back(RECT{INT32_MIN + 1, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX - 1});
    rects.push_back(RECT{9000000, 9000000, 9000100, 9000100});
    rects.push_back(RECT{-9000100, 0, -9000000, 30});
    {
      KNOWN_CLIP kept(c);
      EXPECT_EQ(c.clipKnown, !k.second);
      for (const RECT& r : rects)
        ASSERT_EQ(c.RectShows(r), RectVisible(target.dc, &r) != 0)
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    EXPECT_FALSE(c.clipKnown);
  }
}

TEST_F(Canvas, VisibleCurveEndsExactlyOnItsEndPoint) {
  TestCanvas target(60, 60);
  CANVAS c;
  c.dc = target.dc;
  SelectObject(target.dc, GetStockObject(BLACK_PEN));
  c.MoveTo(5, 50);
  c.CurveTo(LPOINT(5, 5), LPOINT(50, 5), LPOINT(50, 50));
  EXPECT_EQ(c.current, LPOINT(50, 50));
  EXPECT_GT(c.segmentCount, 3);
  EXPECT_EQ(target.At(5, 50), kBlack);
  EXPECT_EQ(target.At(50, 49), kBlack);  // the last step reaches the end
  // The middle, (27.5, 16.25), lies on the drawn polyline.
  EXPECT_TRUE(target.At(27, 16) == kBlack || target.At(28, 16) == kBlack);
}

// A curve draws the pixels of its flattened segments drawn one by one, with
// each kind of pen: solid and dotted cosmetic pens (the dots run on from
// segment to segment) and wide pens, whose segments are not joined (with
// flat ends the gaps at the corners stay); in a path the same points are
// recorded.
TEST_F(Canvas, CurvesDrawTheirFlattenedSegmentsWithEveryPen) {
  const LPOINT start(5, 70), c1(5, 5), c2(70, 5), end(70, 70), control(40, 90), splineEnd(10, 75);
  struct Case {
    const char* name;
    HPEN pen;
  };
  LOGBRUSH black{BS_SOLID, 0, 0};
  const Case cases[] = {
      {"solid", CreatePen(PS_SOLID, 0, 0)},
      {"dotted", CreatePen(PS_DOT, 1, 0)},
      {"wide", CreatePen(PS_SOLID, 3, 0)},
      {"wide, flat ends, mitred", ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 6, &black, 0, nullptr)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NE(k.pen, nullptr);
    TestCanvas ours(80, 100), reference(80, 100);
    CANVAS c;
    c.dc = ours.dc;
    SelectObject(ours.dc, k.pen);
    c.MoveTo(start.x, start.y);
    c.CurveTo(c1, c2, end);
    c.SplineTo(control, splineEnd);
    SelectObject(reference.dc, k.pen);
    MoveToEx(reference.dc, start.x, start.y, nullptr);
    LPOINT out[kMaxFlattenSteps];
    int32_t n = CURVE(start, c1, c2, end).Flatten(out, 30);
    for (int32_t i = 0; i + 1 < n; i++) LineTo(reference.dc, out[i].x, out[i].y);
    LineTo(reference.dc, end.x, end.y);
    n = FlattenQuadratic(out, end, control, splineEnd, 30);
    for (int32_t i = 0; i + 1 < n; i++) LineTo(reference.dc, out[i].x, out[i].y);
    LineTo(reference.dc, splineEnd.x, splineEnd.y);
    EXPECT_EQ(ours.Dump(), reference.Dump());
    // Recorded in a path and filled, the curves give the same picture too.
    TestCanvas pathOurs(80, 100), pathReference(80, 100);
    for (TestCanvas* t : {&pathOurs, &pathReference}) {
      SelectObject(t->dc, k.pen);
      BeginPath(t->dc);
    }
    MoveToEx(pathReference.dc, start.x, start.y, nullptr);
    c.dc = pathOurs.dc;
    c.MoveTo(start.x, start.y);
    c.CurveTo(c1, c2, end);
    n = CURVE(start, c1, c2, end).Flatten(out, 30);
    for (int32_t i = 0; i + 1 < n; i++) LineTo(pathReference.dc, out[i].x, out[i].y);
    LineTo(pathReference.dc, end.x, end.y);
    for (TestCanvas* t : {&pathOurs, &pathReference}) {
      EndPath(t->dc);
      SelectObject(t->dc, GetStockObject(BLACK_BRUSH));
      FillPath(t->dc);
    }
    EXPECT_EQ(pathOurs.Dump(), pathReference.Dump());
    SelectObject(ours.dc, GetStockObject(BLACK_PEN));
    SelectObject(reference.dc, GetStockObject(BLACK_PEN));
    SelectObject(pathOurs.dc, GetStockObject(BLACK_PEN));
    SelectObject(pathReference.dc, GetStockObject(BLACK_PEN));
    DeleteObject(k.pen);
  }
}

TEST_F(Canvas, SmallNumberWithBothShiftsStartsWhereComputed) {
  TestCanvas target(130, 10);
  CANVAS c;
  c.dc = target.dc;
  // "-12" at 100 with flags 1 | 2: 100 - 15 - 7 = 78.
  EXPECT_EQ(c.DrawSmallNumber(100, 2, -12, 3, SRCCOPY), 3);
  EXPECT_EQ(target.At(77, 4), kWhite);
  for (int x = 78; x <= 80; x++) EXPECT_EQ(target.At(x, 4), kBlack) << x;  // the minus sign's bar
  EXPECT_EQ(target.At(78, 2), kWhite);
}

TEST_F(Canvas, NumberDrawsTheMinusSignFromCellTen) {
  TestCanvas target(30, 10);
  CANVAS c;
  c.dc = target.dc;
  c.DrawNumber(0, 0, -5);
  // The minus: one row of five pixels in the first cell, XOR on white.
  for (int x = 0; x < 5; x++) EXPECT_EQ(target.At(x, 3), kBlack) << x;
  EXPECT_EQ(target.At(2, 1), kWhite);
  // Drawn again, XOR takes it away.
  c.DrawNumber(0, 0, -5);
  EXPECT_EQ(target.Dump().find('#'), std::string::npos);
}

TEST_F(Canvas, RectangleStylesOutsideTheTableDrawStyleZero) {
  TestCanvas a(30, 30), b(30, 30);
  for (TestCanvas* t : {&a, &b}) {
    SelectObject(t->dc, GetStockObject(BLACK_PEN));
    SelectObject(t->dc, GetStockObject(WHITE_BRUSH));
  }
  CANVAS ca, cb;
  ca.dc = a.dc;
  cb.dc = b.dc;
  RECT r{3, 4, 20, 25};
  ca.DrawRectStyle(r, 25);
  cb.DrawRectStyle(r, cRECT_RECTANGLE);
  EXPECT_EQ(a.Dump(), b.Dump());
  EXPECT_EQ(a.At(3, 10), kBlack);
  EXPECT_EQ(a.At(20, 10), kWhite);
}

TEST_F(Canvas, EveryRectangleStyleStaysInsideItsRectangle) {
  for (int style = 0; style < 20; style++) {
    TestCanvas t(40, 40, RGB(0, 128, 0));
    SelectObject(t.dc, GetStockObject(BLACK_PEN));
    SelectObject(t.dc, GetStockObject(WHITE_BRUSH));
    CANVAS c;
    c.dc = t.dc;
    RECT r{10, 10, 30, 25};
    c.DrawRectStyle(r, style);
    bool changed = false, outside = false;
    for (int y = 0; y < 40; y++)
      for (int x = 0; x < 40; x++) {
        if (t.At(x, y) == RGB(0, 128, 0)) continue;
        changed = true;
        // The focus rectangle covers one more column and row.
        if (x < 10 || y < 10 || x > 30 || y > 25) outside = true;
      }
    EXPECT_TRUE(changed) << style;
    EXPECT_FALSE(outside) << style;
  }
}

TEST_F(Canvas, SpriteDCReusesTheSelectedSheet) {
  TestCanvas t(20, 20);
  CANVAS c;
  c.dc = t.dc;
  EXPECT_EQ(c.SelectSourceBitmap(resources->Bitmap(8)), 1);
  EXPECT_EQ(c.spriteSelected, resources->Bitmap(8));
  EXPECT_EQ(c.SelectSourceBitmap(resources->Bitmap(8)), 0);
  c.CloseBitmapDC();
  EXPECT_EQ(c.spriteDC, nullptr);
  EXPECT_EQ(c.spriteSelected, nullptr);
  // One blit opens and closes the sprite DC itself.
  c.DrawMark(10, 10, 1);
  EXPECT_EQ(c.spriteDC, nullptr);
  EXPECT_NE(t.Dump().find('#'), std::string::npos);
}

// A canvas's buffer bitmap goes on to the next canvas of its size. Copied
// out, it was whitened on the way, clip or not; let go without the copy, the
// next canvas whitens it: the next paint starts white either way.
TEST_F(Canvas, TheNextCanvasStartsWhite) {
  TestCanvas target(30, 20, RGB(0, 255, 0));
  const RECT update{2, 2, 25, 17};
  for (bool copied : {true, false}) {
    HBITMAP used = nullptr;
    {
      CANVAS c(Paint(target, update));
      c.BeginBuffer();
      used = c.offscreenBitmap;
      PatBlt(c.dc, 0, 0, 30, 20, BLACKNESS);
      IntersectClipRect(c.dc, 5, 5, 8, 8);
      if (copied) c.EndBuffer();
    }
    CANVAS next(Paint(target, update));
    next.BeginBuffer();
    EXPECT_EQ(next.offscreenBitmap, used) << copied;
    for (int32_t y = next.originY; y < next.originY + next.bufferHeight; y++)
      for (int32_t x = next.originX; x < next.originX + next.bufferWidth; x++)
        ASSERT_EQ(GetPixel(next.dc, x, y), kWhite) << x << "," << y << (copied ? " copied" : " let go");
    next.EndBuffer();
    EXPECT_EQ(target.At(24, 16), kWhite);
    EXPECT_EQ(target.At(25, 17), RGB(0, 255, 0));
  }
}

}  // namespace
