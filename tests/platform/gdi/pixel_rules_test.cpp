// Hand-checked golden pictures of GDI's pixel rules: line end points, shared
// polygon edges, rectangle and ellipse extents, pen styles, hatch and
// pattern phase; and the self-erasing of XOR drawing.
#include "platform/gdi/gdi.h"
#include "tests/platform/gdi/gdi_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(PixelRules, LinesExcludeTheirEndPoint) {
  TestCanvas c(6, 3);
  auto draw = [&](POINT a, POINT b) {
    c.Fill(RGB(255, 255, 255));
    MoveToEx(c.dc, a.x, a.y, nullptr);
    LineTo(c.dc, b.x, b.y);
    return c.Dump();
  };
  EXPECT_EQ(draw({0, 0}, {5, 0}), Picture({"#####.", "......", "......"}));
  EXPECT_EQ(draw({5, 2}, {0, 2}), Picture({"......", "......", ".#####"}));
  EXPECT_EQ(draw({0, 0}, {3, 3}), Picture({"#.....", ".#....", "..#..."}));
  EXPECT_EQ(draw({0, 0}, {4, 1}), Picture({"###...", "...#..", "......"}));
  EXPECT_EQ(draw({0, 0}, {5, 2}), Picture({"##....", "..##..", "....#."}));
  EXPECT_EQ(draw({2, 2}, {2, 2}), Picture({"......", "......", "......"}));
}

TEST(PixelRules, PolylineJointsArePaintedOnce) {
  TestCanvas c(5, 5);
  SetROP2(c.dc, R2_XORPEN);
  SelectObject(c.dc, GetStockObject(WHITE_PEN));
  POINT pts[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
  Polyline(c.dc, pts, 5);
  // Every pixel of the closed path changed exactly once: XOR with white
  // turned white into black (twice would have turned it back).
  EXPECT_EQ(c.Dump(), Picture({
                          "#####",
                          "#...#",
                          "#...#",
                          "#...#",
                          "#####",
                      }));
}

TEST(PixelRules, PolygonsSharingAnEdgePaintEachPixelOnce) {
  // Two triangles splitting a square along its diagonal, drawn in XOR with
  // the null pen: a pixel painted twice would come back white.
  TestCanvas c(6, 6);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  SetROP2(c.dc, R2_XORPEN);
  POINT a[] = {{0, 0}, {6, 0}, {0, 6}};
  POINT b[] = {{6, 0}, {6, 6}, {0, 6}};
  Polygon(c.dc, a, 3);
  Polygon(c.dc, b, 3);
  EXPECT_EQ(c.Dump(), Picture({"######", "######", "######", "######", "######", "######"}));
  c.Fill(RGB(255, 255, 255));
  Polygon(c.dc, a, 3);
  // The centres on the diagonal belong to the triangle on their right.
  EXPECT_EQ(c.Dump(), Picture({"#####.", "####..", "###...", "##....", "#.....", "......"}));
}

TEST(PixelRules, FillModes) {
  // A pentagram: ALTERNATE leaves the centre empty, WINDING fills it.
  POINT star[] = {{5, 0}, {8, 10}, {0, 4}, {10, 4}, {2, 10}};
  TestCanvas c(10, 10);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  SetPolyFillMode(c.dc, ALTERNATE);
  Polygon(c.dc, star, 5);
  EXPECT_EQ(c.At(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(c.At(5, 2), RGB(0, 0, 0));
  c.Fill(RGB(255, 255, 255));
  SetPolyFillMode(c.dc, WINDING);
  Polygon(c.dc, star, 5);
  EXPECT_EQ(c.At(5, 5), RGB(0, 0, 0));
}

TEST(PixelRules, RectangleExtents) {
  TestCanvas c(6, 5);
  SelectObject(c.dc, GetStockObject(GRAY_BRUSH));
  Rectangle(c.dc, 1, 1, 5, 5);
  EXPECT_EQ(c.Dump(), Picture({"......", ".####.", ".#oo#.", ".#oo#.", ".####."}));
  c.Fill(RGB(255, 255, 255));
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  Rectangle(c.dc, 1, 1, 5, 5);  // one pixel less on the right and at the bottom
  EXPECT_EQ(c.Dump(), Picture({"......", ".ooo..", ".ooo..", ".ooo..", "......"}));
  c.Fill(RGB(255, 255, 255));
  RECT r{1, 1, 5, 5};
  FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Dump(), Picture({"......", ".####.", ".####.", ".####.", ".####."}));
  c.Fill(RGB(255, 255, 255));
  FrameRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Dump(), Picture({"......", ".####.", ".#..#.", ".#..#.", ".####."}));
}

TEST(PixelRules, EllipseExtents) {
  TestCanvas c(9, 8);
  SelectObject(c.dc, GetStockObject(GRAY_BRUSH));
  Ellipse(c.dc, 0, 0, 9, 7);
  EXPECT_EQ(c.Dump(), Picture({
                          "..#####..",
                          ".#ooooo#.",
                          "#ooooooo#",
                          "#ooooooo#",
                          "#ooooooo#",
                          ".#ooooo#.",
                          "..#####..",
                          ".........",
                      }));
  c.Fill(RGB(255, 255, 255));
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  Ellipse(c.dc, 1, 1, 5, 5);
  EXPECT_EQ(c.Dump(), Picture({
                          ".........",
                          "..##.....",
                          ".####....",
                          ".####....",
                          "..##.....",
                          ".........",
                          ".........",
                          ".........",
                      }));
}

TEST(PixelRules, PenStylesOpaqueAndTransparent) {
  TestCanvas c(26, 1);
  HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  SelectObject(c.dc, dot);
  SetBkColor(c.dc, RGB(128, 128, 128));
  SetBkMode(c.dc, TRANSPARENT);
  MoveToEx(c.dc, 0, 0, nullptr);
  LineTo(c.dc, 14, 0);
  EXPECT_EQ(c.Dump(), Picture({"###...###...##............"}));
  c.Fill(RGB(255, 255, 255));
  SetBkMode(c.dc, OPAQUE);
  MoveToEx(c.dc, 0, 0, nullptr);
  LineTo(c.dc, 14, 0);
  EXPECT_EQ(c.Dump(), Picture({"###ooo###ooo##............"}));
  // The pattern carries on from one line to the next.
  c.Fill(RGB(255, 255, 255));
  SetBkMode(c.dc, TRANSPARENT);
  MoveToEx(c.dc, 0, 0, nullptr);
  LineTo(c.dc, 4, 0);
  LineTo(c.dc, 10, 0);
  EXPECT_EQ(c.Dump(), Picture({"###...###................."}));
  HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
  SelectObject(c.dc, dash);
  c.Fill(RGB(255, 255, 255));
  MoveToEx(c.dc, 0, 0, nullptr);
  LineTo(c.dc, 26, 0);
  EXPECT_EQ(c.Dump(), Picture({"##################......##"}));
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(dot);
  DeleteObject(dash);
}

// A solid pen and a styled pen whose dashes never break draw the same
// line: every direction, mix mode and a clip box cutting the lines.
TEST(PixelRules, SolidLinesMatchAnUnbrokenStyledPen) {
  const POINT ends[][2] = {{{-7, 3}, {40, 9}},  {{40, 1}, {-3, 30}}, {{5, -9}, {11, 40}},  {{30, 35}, {2, -4}},
                           {{0, 0}, {31, 31}},  {{36, 20}, {1, 20}}, {{17, -2}, {17, 37}}, {{3, 29}, {33, 4}},
                           {{20, 0}, {34, 35}}, {{12, 35}, {0, 2}}};
  const int32_t modes[] = {R2_COPYPEN, R2_XORPEN, R2_NOT, R2_MERGEPEN, R2_MASKNOTPEN};
  const RECT clips[] = {{0, 0, 36, 36}, {6, 4, 27, 30}};
  LOGBRUSH lb{BS_SOLID, RGB(200, 40, 90), 0};
  const DWORD unbroken[] = {7, 0};
  HPEN solid = CreatePen(PS_SOLID, 1, RGB(200, 40, 90));
  HPEN styled = ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 2, unbroken);
  ASSERT_NE(styled, nullptr);
  for (int32_t mode : modes) {
    for (const RECT& clip : clips) {
      std::string pictures[2];
      for (int32_t k = 0; k < 2; ++k) {
        TestCanvas c(36, 36, RGB(60, 180, 20));
        IntersectClipRect(c.dc, clip.left, clip.top, clip.right, clip.bottom);
        SelectObject(c.dc, k == 0 ? solid : styled);
        SetROP2(c.dc, mode);
        for (const auto& e : ends) {
          MoveToEx(c.dc, e[0].x, e[0].y, nullptr);
          LineTo(c.dc, e[1].x, e[1].y);
        }
        pictures[k].assign(reinterpret_cast<const char*>(c.bits), size_t(36 * 36 * 4));
        SelectObject(c.dc, GetStockObject(BLACK_PEN));
      }
      TestCanvas blank(36, 36, RGB(60, 180, 20));
      EXPECT_NE(pictures[0], std::string(reinterpret_cast<const char*>(blank.bits), size_t(36 * 36 * 4)));
      EXPECT_EQ(pictures[0], pictures[1]) << "mode " << mode << " clip left " << clip.left;
    }
  }
  DeleteObject(solid);
  DeleteObject(styled);
}

// Lines whose ends both lie inside the clip take their own walk: in every
// mix mode and direction they paint what the styled pen's clipped walk does,
// horizontal runs included, over a background of varied pixels.
TEST(PixelRules, SolidLinesInsideTheClipMatchTheStyledWalk) {
  const POINT ends[][2] = {{{2, 3}, {30, 3}},  {{30, 5}, {2, 5}},   {{4, 2}, {4, 33}},  {{6, 33}, {6, 2}},
                           {{1, 1}, {34, 34}}, {{34, 1}, {1, 34}},  {{3, 30}, {33, 20}}, {{33, 22}, {3, 31}},
                           {{10, 2}, {14, 34}}, {{16, 34}, {12, 2}}, {{20, 20}, {21, 20}}, {{20, 22}, {20, 23}},
                           {{8, 8}, {9, 9}},   {{0, 35}, {35, 0}},  {{0, 0}, {35, 0}},   {{35, 35}, {0, 35}}};
  LOGBRUSH lb{BS_SOLID, RGB(200, 40, 90), 0};
  const DWORD unbroken[] = {7, 0};
  HPEN solid = CreatePen(PS_SOLID, 1, RGB(200, 40, 90));
  HPEN styled = ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 2, unbroken);
  ASSERT_NE(styled, nullptr);
  for (int32_t mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
    std::string pictures[2];
    for (int32_t k = 0; k < 2; ++k) {
      TestCanvas c(36, 36, RGB(60, 180, 20));
      for (int32_t i = 0; i < 36 * 36; ++i) c.bits[i] ^= uint32_t(i * 2654435761u) & 0x00FFFFFFu;
      SelectObject(c.dc, k == 0 ? solid : styled);
      SetROP2(c.dc, mode);
      for (const auto& e : ends) {
        MoveToEx(c.dc, e[0].x, e[0].y, nullptr);
        LineTo(c.dc, e[1].x, e[1].y);
      }
      POINT run[] = {{5, 10}, {25, 12}, {25, 28}, {9, 28}, {9, 11}};
      MoveToEx(c.dc, 5, 9, nullptr);
      PolylineTo(c.dc, run, 5);
      pictures[k].assign(reinterpret_cast<const char*>(c.bits), size_t(36 * 36 * 4));
      SelectObject(c.dc, GetStockObject(BLACK_PEN));
    }
    EXPECT_EQ(pictures[0], pictures[1]) << "mode " << mode;
  }
  DeleteObject(solid);
  DeleteObject(styled);
}

TEST(PixelRules, WidePenIsRoundAndCentred) {
  TestCanvas c(9, 7);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  SelectObject(c.dc, pen);
  MoveToEx(c.dc, 2, 3, nullptr);
  LineTo(c.dc, 6, 3);
  // Three rows centred on row 3, round ends of radius 1.5 around x = 2 and 6.
  EXPECT_EQ(c.Dump(), Picture({
                          ".........",
                          ".........",
                          ".#######.",
                          ".#######.",
                          ".#######.",
                          ".........",
                          ".........",
                      }));
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(PixelRules, HatchAndPatternPhaseFollowTheBrushOrigin) {
  TestCanvas c(8, 4);
  HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 0));
  RECT r{0, 0, 8, 4};
  SetBkMode(c.dc, TRANSPARENT);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  SelectObject(c.dc, hatch);
  Rectangle(c.dc, 0, 0, 9, 5);
  EXPECT_EQ(c.Dump(), Picture({"....#...", "....#...", "....#...", "....#..."}));
  c.Fill(RGB(255, 255, 255));
  SetBrushOrgEx(c.dc, 2, 0, nullptr);
  Rectangle(c.dc, 0, 0, 9, 5);
  EXPECT_EQ(c.Dump(), Picture({"......#.", "......#.", "......#.", "......#."}));
  c.Fill(RGB(255, 255, 255));
  SetBrushOrgEx(c.dc, INT32_MIN + 2, 0, nullptr);  // the same phase, far away
  Rectangle(c.dc, 0, 0, 9, 5);
  EXPECT_EQ(c.Dump(), Picture({"......#.", "......#.", "......#.", "......#."}));
  // OPAQUE fills the hatch's gaps with the background colour.
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, RGB(128, 128, 128));
  SetBrushOrgEx(c.dc, 0, 0, nullptr);
  Rectangle(c.dc, 0, 0, 9, 5);
  EXPECT_EQ(c.Dump(), Picture({"oooo#ooo", "oooo#ooo", "oooo#ooo", "oooo#ooo"}));
  // A 1-bit pattern: 0 bits take the text colour, 1 bits the background.
  uint8_t rows[16] = {0x7F, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH pattern = CreatePatternBrush(bm);
  SetBkColor(c.dc, RGB(255, 255, 255));
  SetTextColor(c.dc, RGB(0, 0, 0));
  SetBrushOrgEx(c.dc, 3, 1, nullptr);
  FillRect(c.dc, &r, pattern);
  EXPECT_EQ(c.Dump(), Picture({"........", "...#....", "........", "........"}));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(hatch);
  DeleteObject(pattern);
  DeleteObject(bm);
}

// Drawing anything twice in XOR or NOTXORPEN gives back the bitmap byte for
// byte.
TEST(PixelRules, DrawingTwiceInXorRestoresTheBitmap) {
  using Draw = std::function<void(HDC)>;
  POINT poly[] = {{3, 2}, {30, 5}, {12, 28}, {25, 25}, {2, 20}};
  POINT bez[] = {{2, 2}, {40, 0}, {-5, 30}, {30, 30}};
  std::pair<const char*, Draw> draws[] = {
      {"line", [](HDC dc) { MoveToEx(dc, 1, 1, nullptr); LineTo(dc, 29, 17); }},
      {"polyline", [&](HDC dc) { Polyline(dc, poly, 5); }},
      {"polygon", [&](HDC dc) { Polygon(dc, poly, 5); }},
      {"rectangle", [](HDC dc) { Rectangle(dc, 2, 3, 25, 20); }},
      {"ellipse", [](HDC dc) { Ellipse(dc, 2, 3, 25, 20); }},
      {"roundrect", [](HDC dc) { RoundRect(dc, 2, 3, 25, 20, 8, 6); }},
      {"arc", [](HDC dc) { Arc(dc, 2, 3, 25, 20, 30, 3, 0, 25); }},
      {"pie", [](HDC dc) { Pie(dc, 2, 3, 25, 20, 30, 3, 0, 25); }},
      {"bezier", [&](HDC dc) { PolyBezier(dc, bez, 4); }},
      {"path", [&](HDC dc) {
         BeginPath(dc);
         Polygon(dc, poly, 5);
         EndPath(dc);
         StrokeAndFillPath(dc);
       }},
  };
  HPEN pens[] = {CreatePen(PS_SOLID, 1, RGB(200, 30, 60)), CreatePen(PS_DOT, 1, RGB(10, 200, 60)),
                 CreatePen(PS_SOLID, 4, RGB(70, 80, 90))};
  HBRUSH brushes[] = {CreateSolidBrush(RGB(1, 2, 3)), CreateHatchBrush(HS_DIAGCROSS, RGB(90, 0, 9))};
  TestCanvas c(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) c.bits[y * 32 + x] = static_cast<uint32_t>(x * 8 + y * 1000 + (x ^ y));
  std::string before = c.Bytes();
  for (int mode : {R2_XORPEN, R2_NOTXORPEN}) {
    for (HPEN pen : pens) {
      for (HBRUSH brush : brushes) {
        for (auto& [name, draw] : draws) {
          SetROP2(c.dc, mode);
          SelectObject(c.dc, pen);
          SelectObject(c.dc, brush);
          draw(c.dc);
          draw(c.dc);
          ASSERT_TRUE(c.Bytes() == before) << name << " mode " << mode;
        }
      }
    }
  }
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  for (HPEN p : pens) DeleteObject(p);
  for (HBRUSH b : brushes) DeleteObject(b);
}

}  // namespace

namespace {

TEST(PixelRules, ArcAndPieKeepTheirSweep) {
  // A quarter from the right (0 degrees) to the top (90), counter-clockwise.
  TestCanvas c(9, 9);
  Arc(c.dc, 0, 0, 9, 9, 9, 4, 4, 0);
  // The circle's border pixels from the top (x = 4, straight up) round to
  // the right (row 4, straight right).
  EXPECT_EQ(c.Dump(), Picture({
                          "....###..",
                          ".......#.",
                          "........#",
                          "........#",
                          "........#",
                          ".........",
                          ".........",
                          ".........",
                          ".........",
                      }));
  c.Fill(RGB(255, 255, 255));
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  Pie(c.dc, 0, 0, 9, 9, 9, 4, 4, 0);
  EXPECT_EQ(c.Dump(), Picture({
                          "....###..",
                          "....####.",
                          "....#####",
                          "....#####",
                          "....#####",
                          ".........",
                          ".........",
                          ".........",
                          ".........",
                      }));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
}

TEST(PixelRules, GeometricUserDashes) {
  TestCanvas c(12, 4);
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  DWORD dashes[] = {3, 2};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 2, &lb, 2, dashes);
  ASSERT_NE(pen, nullptr);
  SelectObject(c.dc, pen);
  MoveToEx(c.dc, 0, 1, nullptr);
  LineTo(c.dc, 12, 1);
  // Two pixels thick around the centre of row 1 (y 0.5 to 2.5: rows 0 and
  // 1), from the centre of pixel 0: three pixels on, two off, flat ends.
  EXPECT_EQ(c.Dump(), Picture({"###..###..##", "###..###..##", "............", "............"}));
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  // Cosmetic pens are one pixel wide; bad dash arrays are refused.
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 2, &lb, 0, nullptr), nullptr);
  EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 2, &lb, 0, dashes), nullptr);
  EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_DASH, 2, &lb, 2, dashes), nullptr);
}

TEST(PixelRules, PathsFillLikePolygonsAndCloseFigures) {
  POINT tri[] = {{1, 1}, {9, 2}, {4, 8}};
  TestCanvas a(10, 10), b(10, 10);
  for (TestCanvas* c : {&a, &b}) {
    SelectObject(c->dc, GetStockObject(NULL_PEN));
    SelectObject(c->dc, GetStockObject(BLACK_BRUSH));
  }
  Polygon(a.dc, tri, 3);
  BeginPath(b.dc);
  MoveToEx(b.dc, 1, 1, nullptr);
  LineTo(b.dc, 9, 2);
  LineTo(b.dc, 4, 8);
  EndPath(b.dc);
  EXPECT_TRUE(FillPath(b.dc));
  EXPECT_EQ(a.Dump(), b.Dump());
  EXPECT_FALSE(FillPath(b.dc));  // the path is used up
  // StrokePath draws open figures open, closed ones closed.
  SelectObject(b.dc, GetStockObject(BLACK_PEN));
  b.Fill(RGB(255, 255, 255));
  BeginPath(b.dc);
  MoveToEx(b.dc, 0, 0, nullptr);
  LineTo(b.dc, 4, 0);
  LineTo(b.dc, 4, 3);
  CloseFigure(b.dc);
  EndPath(b.dc);
  StrokePath(b.dc);
  EXPECT_EQ(b.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(b.At(4, 3), RGB(0, 0, 0));  // the closing line starts there
  EXPECT_EQ(b.At(1, 1), RGB(0, 0, 0));  // and passes here on its way back
  EXPECT_EQ(b.At(2, 1), RGB(255, 255, 255));
  // A Bezier's end point is its last point, reached by the flattened curve.
  b.Fill(RGB(255, 255, 255));
  POINT bez[] = {{0, 9}, {0, 0}, {9, 0}, {9, 9}, {9, 9}, {5, 9}, {5, 9}};
  EXPECT_TRUE(PolyBezier(b.dc, bez, 7));
  EXPECT_EQ(b.At(0, 9), RGB(0, 0, 0));
  EXPECT_EQ(b.At(5, 9), RGB(255, 255, 255));  // the end point is excluded
  EXPECT_EQ(b.At(6, 9), RGB(0, 0, 0));
  EXPECT_FALSE(PolyBezier(b.dc, bez, 6));
}

}  // namespace

namespace {

TEST(PixelRules, SquareCapsAndMiterJoins) {
  // Width 3 around the pixel centres (2.5, 2.5) -> (8.5, 2.5) -> (8.5, 7.5):
  // square caps reach 1.5 beyond the ends, the miter fills the outer corner.
  TestCanvas c(11, 10);
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 3, &lb, 0, nullptr);
  ASSERT_NE(pen, nullptr);
  SelectObject(c.dc, pen);
  POINT pts[] = {{2, 2}, {8, 2}, {8, 7}};
  Polyline(c.dc, pts, 3);
  EXPECT_EQ(c.Dump(), Picture({
                          "...........",
                          ".#########.",
                          ".#########.",
                          ".#########.",
                          ".......###.",
                          ".......###.",
                          ".......###.",
                          ".......###.",
                          ".......###.",
                          "...........",
                      }));
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

}  // namespace
