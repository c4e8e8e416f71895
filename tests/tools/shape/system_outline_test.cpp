// System font outlines: whole units, reversed contours, DejaVu Sans
// through the font engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "model/iterators/contour_iterator.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "tools/shape/system_outline.h"

namespace {

using IPOINT = __POINT<int32_t, int32_t>;

// Every contour as the end points of its pieces, the start first.
class Recorder : public CONTOUR_ITERATOR {
 public:
  std::vector<std::vector<IPOINT>> contours;
  int32_t closes = 0;
  void Begin() override {}
  void MoveTo(const IPOINT* p, uint16_t) override { contours.push_back({*p}); }
  void Spline(const SHORTSPLINE*, int32_t) override { ADD_FAILURE() << "the builder reports cubics"; }
  void Curve(const CURVE* c) override { contours.back().push_back(c->p3); }
  void Segment(const VECTOR* v) override { contours.back().push_back(v->p1); }
  void LineTo(const IPOINT* p) override { contours.back().push_back(*p); }
  void ClosePath() override { closes++; }
  void End() override {}
};

// Twice the signed area of the polygon through the points (y up:
// counter-clockwise positive).
int64_t Area2(const std::vector<IPOINT>& points) {
  int64_t a = 0;
  for (size_t i = 0; i < points.size(); i++) {
    const IPOINT& p = points[i];
    const IPOINT& q = points[(i + 1) % points.size()];
    a += int64_t(p.x) * q.y - int64_t(q.x) * p.y;
  }
  return a;
}

int32_t Fixed(double v) { return int32_t(v * 65536); }

TEST(SystemOutline, CoordinatesKeepTheirIntegerPartsAndContoursRunBackwards) {
  // Two triangles, the second with a fractional corner (12.75, -0.25).
  std::vector<NativeOutlineContour> native(2);
  native[0].points = {{0, 0, true}, {Fixed(10), 0, true}, {0, Fixed(10), true}};
  native[1].points = {{0, 0, true}, {Fixed(12.75), 0, true}, {Fixed(12.75), Fixed(-0.25), true}};
  Recorder r;
  FeedNativeOutline(native, 100, 5, r);
  ASSERT_EQ(r.contours.size(), 2u);
  EXPECT_EQ(r.closes, 2);
  // The last contour first, from its last point back to its start.
  EXPECT_EQ(r.contours[0], (std::vector<IPOINT>{{112, 4}, {112, 5}, {100, 5}}));
  EXPECT_EQ(r.contours[1], (std::vector<IPOINT>{{100, 15}, {110, 5}, {100, 5}}));
}

class SystemFontTest : public ::testing::Test {
 protected:
  // DejaVu Sans at 2048 pixels per em: one pixel per font unit.
  void SetUp() override {
    dc = CreateCompatibleDC(nullptr);
    LOGFONTW lf;
    lf.lfHeight = -2048;
    lf.lfWeight = FW_NORMAL;
    const std::u16string name = u"DejaVu Sans";
    for (size_t i = 0; i < name.size(); ++i) lf.lfFaceName[i] = name[i];
    font = CreateFontIndirect(&lf);
    old = SelectObject(dc, font);
  }
  void TearDown() override {
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
  }
  HDC dc = nullptr;
  HFONT font = nullptr;
  HGDIOBJ old = nullptr;
};

TEST_F(SystemFontTest, AHoleAndItsOuterContourAreBothReversed) {
  Recorder o;
  const int32_t advance = SystemGlyphOutline(o, dc, u'o', 0, 0);
  EXPECT_EQ(advance, 1253);
  ASSERT_EQ(o.contours.size(), 2u);
  EXPECT_EQ(o.closes, 2);
  // The platform's outer contour runs clockwise: here counter-clockwise,
  // and the hole the other way.
  const int64_t a0 = Area2(o.contours[0]), a1 = Area2(o.contours[1]);
  const int64_t outer = std::abs(a0) > std::abs(a1) ? a0 : a1, inner = outer == a0 ? a1 : a0;
  EXPECT_GT(outer, 0);
  EXPECT_LT(inner, 0);
  // The offset moves every point.
  Recorder moved;
  SystemGlyphOutline(moved, dc, u'o', 1000, -20);
  ASSERT_EQ(moved.contours.size(), 2u);
  EXPECT_EQ(moved.contours[0][0], (IPOINT{o.contours[0][0].x + 1000, o.contours[0][0].y - 20}));
}

TEST_F(SystemFontTest, ASpaceGivesNoContourAndAnAdvance) {
  Recorder r;
  EXPECT_GT(SystemGlyphOutline(r, dc, u' ', 0, 0), 0);
  EXPECT_TRUE(r.contours.empty());
}

TEST_F(SystemFontTest, TextMatchesTheFontsOwnOutlinesReversed) {
  Recorder r;
  int32_t pen = 0;
  for (char16_t c : std::u16string(u"Ag")) pen += SystemGlyphOutline(r, dc, uint16_t(c), pen, 0);
  ASSERT_FALSE(r.contours.empty());
  const std::string path = ::testing::TempDir() + "system_outline_Ag.txt";
  {
    std::ofstream out(path);
    for (const auto& contour : r.contours) {
      for (const IPOINT& p : contour) out << p.x << ' ' << p.y << ' ';
      out << '\n';
    }
  }
  const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                              "/tests/tools/shape/check_system_outline.py "
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf Ag " + path;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
