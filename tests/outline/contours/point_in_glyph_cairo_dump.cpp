// Helper of the independent point-in-glyph check
// (check_point_in_glyph_cairo.py): reads glyph outlines
// (tests/support/outline_text.h) from standard input and, per glyph, tests
// the points of a grid over its box with PointInGlyph (font units as
// screen units) and with cairo's cairo_in_fill on the same path, filled by
// the even-odd rule as the glyph is painted. Points within two units of
// the outline are left out: there flattening decides, not the rule.
// Prints per glyph "glyph NAME COMPARED MISMATCHES INSIDE" (INSIDE: the
// compared points cairo finds inside) and, for each of the first
// mismatches, "at X Y OURS".
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/outline/node.h"
#include "outline/contours/point_in_glyph.h"
#include "tests/support/outline_text.h"

namespace {

constexpr int32_t kStep = 23;

// The glyph's contours as cairo's path, closed.
void TracePath(cairo_t* cr, const GLYPH& g) {
  cairo_new_path(cr);
  for (int32_t i = 0; i < g.nodeCount; i++) {
    const NODE* n = g.GetNode(i);
    const SHORTPOINT p = n->Point(1, 0, 0);
    if (n->IsType(nMOVE)) {
      if (i > 0) cairo_close_path(cr);
      cairo_move_to(cr, p.x, p.y);
    } else if (n->Type() == nCURVE) {
      const SHORTPOINT a = n->Point(1, 1, 0), b = n->Point(1, 2, 0);
      cairo_curve_to(cr, a.x, a.y, b.x, b.y, p.x, p.y);
    } else {
      cairo_line_to(cr, p.x, p.y);
    }
  }
  if (g.nodeCount > 0) cairo_close_path(cr);
}

void Report(cairo_t* cr, const std::string& name, const std::vector<std::string>& lines) {
  GLYPH g(1);
  for (const std::string& line : lines) AddOutlineTextNode(g, line);
  std::printf("glyph %s", name.c_str());
  if (g.nodeCount == 0) {
    std::printf(" 0 0 0\n");
    return;
  }
  SHORTRECT box;
  g.GetBounds(&box, 0);
  TracePath(cr, g);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_width(cr, 4.0);
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  int64_t compared = 0, inside = 0;
  std::vector<std::pair<int32_t, int32_t>> wrong;
  std::vector<int32_t> wrongOurs;
  const int32_t y0 = std::min(box.top, box.bottom), y1 = std::max(box.top, box.bottom);
  const int32_t x0 = std::min(box.left, box.right), x1 = std::max(box.left, box.right);
  for (int32_t y = y0 - 10; y <= y1 + 10; y += kStep)
    for (int32_t x = x0 - 10; x <= x1 + 10; x += kStep) {
      if (cairo_in_stroke(cr, x, y)) continue;
      compared++;
      const bool ours = PointInGlyph(&view, &g, SHORTPOINT(int16_t(x), int16_t(y)), nullptr);
      const bool theirs = cairo_in_fill(cr, x, y) != 0;
      inside += theirs ? 1 : 0;
      if (ours != theirs) {
        wrong.emplace_back(x, y);
        wrongOurs.push_back(ours ? 1 : 0);
      }
    }
  std::printf(" %lld %zu %lld\n", static_cast<long long>(compared), wrong.size(), static_cast<long long>(inside));
  for (size_t k = 0; k < wrong.size() && k < 3; k++)
    std::printf("at %d %d %d\n", wrong[k].first, wrong[k].second, wrongOurs[k]);
}

}  // namespace

int main() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  ForEachOutlineTextGlyph(std::cin, [&](const std::string& name, const std::vector<std::string>& lines) {
    Report(cr, name, lines);
  });
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return 0;
}
