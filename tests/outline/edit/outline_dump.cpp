// Helper of the independent outline checks (check_outlines_fonttools.py):
// reads glyph outlines from standard input and prints what our code makes
// of each: its bounding box, its control box, and every curve split by a
// node inserted at t = 0.3.
//
// Input, one glyph per block:
//   glyph NAME
//   M x y | L x y | C x1 y1 x2 y2 x y   (one node a line)
//   end
// Output per glyph: "glyph NAME", "bbox xmin ymin xmax ymax" (GetBoundingBox,
// master 0, no slant), "control xmin ymin xmax ymax" (GetBounds in a view at
// identity), one "split i a1x a1y a2x a2y ax ay b1x b1y b2x b2y" per curve
// node i (the inserted node's handles and point, then the old node's new
// handles), the points of every node in pen order (a curve's handles
// first) after GLYPH::Scale by (0.8, 1.2) about (100, 50) ("scale"),
// GLYPH::Rotate by 30 degrees about (250, 300) ("rotate") and GLYPH::Slant
// by 0.2 about the origin ("slant"), the signed area of the polygons of
// FlattenGlyph with fixed steps and adaptively ("area fixed adaptive"),
// isContourClockwise of every contour ("clockwise", 1 or 0 each), and
// "end". An empty glyph prints "bbox empty".
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "outline/contours/flatten_glyph.h"
#include "tests/support/outline_text.h"

namespace {

void PrintBox(const char* what, const SHORTRECT& r) {
  if (r.IsEmpty()) {
    std::cout << what << " empty\n";
    return;
  }
  std::cout << what << ' ' << std::min(r.left, r.right) << ' ' << std::min(r.top, r.bottom) << ' '
            << std::max(r.left, r.right) << ' ' << std::max(r.top, r.bottom) << '\n';
}

// The summed signed area (shoelace) of the polygons FlattenGlyph makes.
double FlatArea(GLYPH& g, uint16_t flags) {
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  FLATTEN_PARAMS params(&g, &view, nullptr, nullptr, 0.0, flags, nullptr, nullptr);
  FLATTEN_POINTS points;
  FLATTEN_COUNTS counts;
  const int32_t n = FlattenGlyph(params, points, counts);
  if (n <= 0) return 0.0;
  std::vector<int32_t> sizes;
  if (counts == nullptr) sizes.push_back(n);
  else sizes.assign(counts.get(), counts.get() + n);
  double area = 0;
  int32_t first = 0;
  for (int32_t size : sizes) {
    for (int32_t i = 0; i < size; i++) {
      const auto& a = points[first + i];
      const auto& b = points[first + (i + 1) % size];
      area += double(a.x) * b.y - double(b.x) * a.y;
    }
    first += size;
  }
  return area / 2;
}

void Report(const std::string& name, const std::vector<std::string>& lines) {
  GLYPH g(1);
  for (const std::string& line : lines)
    if (!AddOutlineTextNode(g, line)) std::cerr << "bad line in " << name << ": " << line << '\n';
  std::cout << "glyph " << name << '\n';
  SHORTRECT box;
  PrintBox("bbox", g.GetBoundingBox(0, box, nullptr, 0.0, 0));
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  PrintBox("control", g.GetBounds(&view, box, nullptr, 0.0, 0));
  for (int32_t i = 0; i < g.nodeCount; i++) {
    if (!g.GetNode(i)->IsType(nCURVE)) continue;
    GLYPH copy(1);
    copy.Copy(&g);
    const int32_t at = copy.InsertNode(nullptr, i, 0.3, 0);
    if (at != i) {
      std::cout << "split " << i << " failed\n";
      continue;
    }
    auto p = [&](int32_t n, int32_t j) {
      const SHORTPOINT q = copy.GetNode(n)->Point(1, j, 0);
      return std::to_string(q.x) + ' ' + std::to_string(q.y);
    };
    std::cout << "split " << i << ' ' << p(i, 1) << ' ' << p(i, 2) << ' ' << p(i, 0) << ' '
              << p(i + 1, 1) << ' ' << p(i + 1, 2) << '\n';
  }
  struct Transform {
    const char* name;
    void (GLYPH::*apply)(int32_t, const double*, SHORTPOINT, int32_t);
    double params[2];
    SHORTPOINT twiceCentre;
  } transforms[] = {
      {"scale", &GLYPH::Scale, {0.8, 1.2}, SHORTPOINT(200, 100)},
      {"rotate", &GLYPH::Rotate, {std::sin(M_PI / 6), std::cos(M_PI / 6)}, SHORTPOINT(500, 600)},
      {"slant", &GLYPH::Slant, {0.2, 0.0}, SHORTPOINT(0, 0)},
  };
  for (const Transform& t : transforms) {
    GLYPH copy(1);
    copy.Copy(&g);
    (copy.*t.apply)(0, t.params, t.twiceCentre, 0);
    std::cout << t.name;
    for (int32_t i = 0; i < copy.nodeCount; i++) {
      const NODE* node = copy.GetNode(i);
      const int32_t order[3] = {1, 2, 0};
      for (int32_t k = node->IsType(nCURVE) ? 0 : 2; k < 3; k++) {
        const SHORTPOINT q = node->Point(1, order[k], 0);
        std::cout << ' ' << q.x << ' ' << q.y;
      }
    }
    std::cout << '\n';
  }
  std::cout << "clockwise";
  for (int32_t i = 0; i < g.nodeCount; i++)
    if (g.GetNode(i)->IsType(nMOVE)) std::cout << ' ' << (g.isContourClockwise(i, 0) ? 1 : 0);
  std::cout << '\n';
  std::cout << "area " << FlatArea(g, 0) << ' ' << FlatArea(g, FLATTEN_ADAPTIVE) << '\n';
  std::cout << "end\n";
}

}  // namespace

int main() {
  ForEachOutlineTextGlyph(std::cin, Report);
  return 0;
}
