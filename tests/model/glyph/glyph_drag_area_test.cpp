// The area a drag changes covers every pixel that differs between the
// outline painted before and after the drag (filled even-odd and stroked),
// and leaves out contours the drag did not touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "model/glyph/glyph.h"

namespace {

using Raster = std::set<std::pair<int, int>>;
struct Pt {
  double x, y;
};

// Master 1 lies (5, 3) away from master 0.
void Add(CONTOUR& c, uint16_t header, std::initializer_list<SHORTPOINT> points) {
  NODE_BUFFER b;
  b->Set(c.masterCount, header, nullptr);
  int32_t j = 0;
  for (const SHORTPOINT& p : points) {
    for (int32_t m = 0; m < c.masterCount; m++)
      b->Point(c.masterCount, j, m) = SHORTPOINT(p.x + 5 * m, p.y + 3 * m);
    j++;
  }
  ASSERT_NE(c.AddNode(b.Node()), nullptr);
}

// A closed contour of lines and curves, a closed one with a quadratic run,
// an open one, and a lone square far away.
void Fixture(CONTOUR& c) {
  Add(c, nMOVE, {{10, 10}});
  Add(c, nLINE, {{50, 10}});
  Add(c, nCURVE, {{90, 50}, {70, 10}, {90, 30}});
  Add(c, nLINE, {{90, 90}});
  Add(c, nCURVE, {{10, 90}, {60, 110}, {30, 110}});
  Add(c, nMOVE, {{100, 10}});
  Add(c, nOFF, {{130, 10}});
  Add(c, nOFF, {{130, 40}});
  Add(c, nLINE, {{100, 40}});
  Add(c, nMOVE | nOPEN, {{20, 120}});
  Add(c, nLINE, {{60, 130}});
  Add(c, nCURVE, {{100, 120}, {70, 140}, {90, 140}});
  Add(c, nMOVE, {{200, 200}});
  Add(c, nLINE, {{220, 200}});
  Add(c, nLINE, {{220, 220}});
  Add(c, nLINE, {{200, 220}});
}

// The contours of master m as closed polylines, curves sampled finely,
// quadratic runs through the midpoints of their off-curve points.
std::vector<std::vector<Pt>> Polylines(const CONTOUR& c, int32_t m) {
  std::vector<std::vector<Pt>> out;
  auto p = [&](int32_t i, int32_t j) {
    const SHORTPOINT s = c.GetNode(i)->Point(c.masterCount, j, m);
    return Pt{double(s.x), double(s.y)};
  };
  for (int32_t start = 0; start < c.nodeCount;) {
    const int32_t end = c.GetContourEnd(start);
    std::vector<Pt> line{p(start, 0)};
    const int32_t n = end - start + 1;
    Pt on = p(start, 0);
    std::vector<Pt> offs;
    for (int32_t k = 1; k <= n; k++) {
      const int32_t i = start + (k % n);
      const NODE* node = c.GetNode(i);
      const Pt q = p(i, 0);
      if (node->IsType(nOFF)) {
        offs.push_back(q);
        continue;
      }
      if (!offs.empty()) {
        // Quadratic pieces between midpoints.
        offs.push_back(q);
        Pt from = on;
        for (size_t o = 0; o + 1 < offs.size(); o++) {
          const Pt ctrl = offs[o];
          const Pt to = o + 2 == offs.size() ? offs[o + 1]
                                             : Pt{(offs[o].x + offs[o + 1].x) / 2, (offs[o].y + offs[o + 1].y) / 2};
          for (int s = 1; s <= 24; s++) {
            const double t = s / 24.0, u = 1 - t;
            line.push_back({u * u * from.x + 2 * u * t * ctrl.x + t * t * to.x,
                            u * u * from.y + 2 * u * t * ctrl.y + t * t * to.y});
          }
          from = to;
        }
        offs.clear();
      } else if (node->IsType(nCURVE)) {
        const Pt a = p(i, 1), b = p(i, 2);
        for (int s = 1; s <= 24; s++) {
          const double t = s / 24.0, u = 1 - t;
          line.push_back({u * u * u * on.x + 3 * u * u * t * a.x + 3 * u * t * t * b.x + t * t * t * q.x,
                          u * u * u * on.y + 3 * u * u * t * a.y + 3 * u * t * t * b.y + t * t * t * q.y});
        }
      } else if (k < n) {
        line.push_back(q);
      }
      on = q;
    }
    out.push_back(line);
    start = end + 1;
  }
  return out;
}

// Filled (even-odd, pixel centres, row by row) and stroked pixels of master
// m. The lone square far away never changes: the fill is looked at up to
// 160.
Raster Paint(const CONTOUR& c, int32_t m) {
  const auto lines = Polylines(c, m);
  Raster r;
  for (const auto& line : lines) {
    for (size_t k = 0; k < line.size(); k++) {
      const Pt a = line[k], b = line[(k + 1) % line.size()];
      for (int s = 0; s <= 32; s++) {
        const double t = s / 32.0;
        r.insert({int(std::floor(a.x + (b.x - a.x) * t)), int(std::floor(a.y + (b.y - a.y) * t))});
      }
    }
  }
  for (int y = -20; y < 160; y++) {
    const double py = y + 0.5;
    std::vector<double> xs;
    for (const auto& line : lines)
      for (size_t k = 0; k < line.size(); k++) {
        const Pt a = line[k], b = line[(k + 1) % line.size()];
        if ((a.y <= py) == (b.y <= py)) continue;
        xs.push_back(a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
      for (int x = int(std::ceil(xs[k] - 0.5)); x + 0.5 < xs[k + 1]; x++) r.insert({x, y});
  }
  return r;
}

// Every pixel painted in one state only lies in the area (a pixel touching
// it counts: the area is in font units, the pixel its unit square).
void ExpectCovers(const SHORTRECT& area, const Raster& before, const Raster& after) {
  int changed = 0, outside = 0;
  for (const Raster* one : {&before, &after}) {
    const Raster& other = one == &before ? after : before;
    for (const auto& px : *one) {
      if (other.count(px)) continue;
      changed++;
      if (px.first >= area.left - 1 && px.first <= area.right && px.second >= area.top - 1 &&
          px.second <= area.bottom)
        continue;
      if (outside++ == 0)
        ADD_FAILURE() << "pixel " << px.first << "," << px.second << " outside " << area.left
                      << "," << area.top << " - " << area.right << "," << area.bottom;
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(changed, 0);
}

void Move(CONTOUR& c, int32_t i, int32_t j, int32_t m, SHORTPOINT d) {
  SHORTPOINT& p = c.GetNode(i)->Point(c.masterCount, j, m);
  p = p + d;
}

TEST(DragChangedArea, CoversEveryChangedPixel) {
  struct Case {
    const char* name;
    std::function<void(CONTOUR&, int32_t)> drag;
  };
  const SHORTPOINT d(7, -9);
  const Case cases[] = {
      {"a curve node with its handles",
       [&](CONTOUR& c, int32_t m) {
         Move(c, 2, 0, m, d);
         Move(c, 2, 2, m, d);
       }},
      {"a line node before a curve, the curve's first handle with it",
       [&](CONTOUR& c, int32_t m) {
         Move(c, 3, 0, m, d);
         Move(c, 4, 1, m, d);
       }},
      {"the move node: the closing segment", [&](CONTOUR& c, int32_t m) { Move(c, 0, 0, m, d); }},
      {"an off-curve point of a quadratic run", [&](CONTOUR& c, int32_t m) { Move(c, 7, 0, m, d); }},
      {"the open contour's last node: its fill closes to the start",
       [&](CONTOUR& c, int32_t m) {
         Move(c, 11, 0, m, SHORTPOINT(20, 25));
         Move(c, 11, 2, m, SHORTPOINT(20, 25));
       }},
      {"the open contour's start", [&](CONTOUR& c, int32_t m) { Move(c, 9, 0, m, d); }},
      {"one handle only", [&](CONTOUR& c, int32_t m) { Move(c, 4, 1, m, SHORTPOINT(-30, 25)); }},
  };
  for (int32_t masters : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(masters) + " masters");
      const int32_t m = masters - 1;
      GLYPH glyph(masters);
      Fixture(glyph);
      CONTOUR preview(1);
      preview.ConstructFromMaster(glyph, m, nullptr);
      c.drag(glyph, m);
      SHORTRECT area;
      ASSERT_EQ(glyph.DragChangedArea(m, &preview, area, -1), 1);
      ExpectCovers(area, Paint(preview, 0), Paint(glyph, m));
      // The lone square far away is not part of it.
      EXPECT_LT(area.right, 195);
      EXPECT_LT(area.bottom, 195);
    }
  }
}

TEST(DragChangedArea, StructureChangeNothingChangedAndNoPreview) {
  GLYPH glyph(2);
  Fixture(glyph);
  CONTOUR preview(2);
  preview.Copy(&glyph);
  SHORTRECT area(1, 2, 3, 4);
  EXPECT_EQ(glyph.DragChangedArea(1, nullptr, area, -1), 0);
  EXPECT_TRUE(area.IsEmpty());
  // A preview of the glyph's master count: master 1 compared with master 1.
  EXPECT_EQ(glyph.DragChangedArea(1, &preview, area, -1), 0);
  EXPECT_TRUE(area.IsEmpty());
  // The dragged node counts even where it did not move: the segments around it.
  EXPECT_EQ(glyph.DragChangedArea(1, &preview, area, 3), 1);
  EXPECT_EQ(area, SHORTRECT(15, 13, 95, 113));
  // A node removed: both whole outlines.
  glyph.DeleteNode(6);
  ASSERT_EQ(glyph.DragChangedArea(0, &preview, area, -1), 1);
  EXPECT_EQ(area, SHORTRECT(10, 10, 220, 220));
  // A master the glyph lacks.
  EXPECT_EQ(glyph.DragChangedArea(2, &preview, area, -1), 0);
}

}  // namespace
