// The independent checks of our outline drawing against cairo: a design
// outline written as a table of nodes, cairo's aliased one-pixel stroke of
// it through the test's own mapping, and the comparison that every pixel one
// side inks lies within one pixel of the other side's ink. Header only: the
// test programs that include it link cairo themselves.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/outline/contour.h"

namespace cairo_check {

struct Node {
  uint16_t type;
  std::vector<std::pair<int, int>> points;  // end point first, then the controls
};

// The table's nodes appended to a one-master contour or glyph.
template <class Outline>
void AddNodes(Outline& outline, const std::vector<Node>& nodes) {
  for (const Node& n : nodes) {
    NODE_BUFFER b;
    b.node.header = n.type;
    for (size_t j = 0; j < n.points.size(); j++)
      b.points[j] = SHORTPOINT(int16_t(n.points[j].first), int16_t(n.points[j].second));
    outline.AddNode(b.Node());
  }
}

// Half-up rounding as the program's mapping rounds.
inline int Round(double v) { return static_cast<int>(std::ceil(v - 0.5)); }

// Cairo's aliased one-pixel stroke of the nodes on a width x height white
// surface: one byte per pixel, 1 where cairo inked. toScreen maps a design
// point to whole screen pixels; the stroke runs through the pixel centres.
// A quadratic run's implied on-curve points fall on whole pixels, as ours do.
template <class ToScreen>
std::vector<uint8_t> AliasedStroke(const std::vector<Node>& nodes, int width, int height, ToScreen toScreen) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1);
  using P = std::pair<double, double>;
  auto at = [&](std::pair<int, int> d) {
    const std::pair<int, int> s = toScreen(d.first, d.second);
    return P{s.first + 0.5, s.second + 0.5};
  };
  bool open = false, pending = false;
  P start, current, control;
  auto quad = [&](P c, P e) {
    cairo_curve_to(cr, current.first + 2.0 / 3 * (c.first - current.first),
                   current.second + 2.0 / 3 * (c.second - current.second), e.first + 2.0 / 3 * (c.first - e.first),
                   e.second + 2.0 / 3 * (c.second - e.second), e.first, e.second);
    current = e;
  };
  auto close = [&]() {
    if (pending) {
      quad(control, start);
    } else if (!open) {
      cairo_close_path(cr);
    }
    pending = false;
  };
  for (size_t i = 0; i < nodes.size(); i++) {
    const Node& n = nodes[i];
    const P p = at(n.points[0]);
    switch (n.type & nTYPE) {
      case nMOVE:
        if (i > 0) close();
        cairo_move_to(cr, p.first, p.second);
        start = current = p;
        open = (n.type & nOPEN) != 0;
        break;
      case nLINE:
        if (pending) {
          quad(control, p);
        } else {
          cairo_line_to(cr, p.first, p.second);
        }
        current = p;
        pending = false;
        break;
      case nCURVE: {
        const P c1 = at(n.points[1]), c2 = at(n.points[2]);
        cairo_curve_to(cr, c1.first, c1.second, c2.first, c2.second, p.first, p.second);
        current = p;
        break;
      }
      case nOFF:
        if (pending)
          quad(control, {std::ceil((control.first + p.first) / 2 - 0.5), std::ceil((control.second + p.second) / 2 - 0.5)});
        control = p;
        pending = true;
        break;
    }
  }
  close();
  cairo_stroke(cr);
  cairo_surface_flush(surface);
  std::vector<uint8_t> ink(size_t(width) * size_t(height));
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      ink[size_t(y) * size_t(width) + size_t(x)] =
          (reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF) != 0xFFFFFF;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return ink;
}

struct Agreement {
  int inked = 0;       // pixels we inked
  int strayOurs = 0;   // ours with no cairo ink within one pixel
  int strayCairo = 0;  // cairo's with none of ours within one pixel
};

// Compares two inks over the pixels x0 <= x < x1, y0 <= y < y1; each ink
// answers false outside what it covers.
template <class Ours, class Theirs>
Agreement Compare(Ours ours, Theirs theirs, int x0, int y0, int x1, int y1) {
  auto near = [](auto ink, int x, int y) {
    for (int dy = -1; dy <= 1; dy++)
      for (int dx = -1; dx <= 1; dx++)
        if (ink(x + dx, y + dy)) return true;
    return false;
  };
  Agreement a;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) {
      if (ours(x, y)) {
        a.inked++;
        if (!near(theirs, x, y)) a.strayOurs++;
      }
      if (theirs(x, y) && !near(ours, x, y)) a.strayCairo++;
    }
  return a;
}

}  // namespace cairo_check
