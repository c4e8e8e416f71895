// cairo's path of one master of a glyph, mapped to the screen as the
// program maps it (pixel centres at +0.5), for benchmarks that let cairo
// draw the same outlines beside ours. Quadratic runs are raised to cubics.
#pragma once

#include <cairo.h>

#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"

namespace bench {

inline void AppendCairoPath(cairo_t* cr, const GLYPH& g, const SCALEMAP& map, int master) {
  const int masters = g.masterCount;
  auto x = [&](const SHORTPOINT& p) { return map.ToScreenX(p.x) + 0.5; };
  auto y = [&](const SHORTPOINT& p) { return map.ToScreenY(p.y) + 0.5; };
  const NODE* node = g.GetNode(0);
  bool pending = false;
  double cxp = 0, cyp = 0, curx = 0, cury = 0, sx = 0, sy = 0;
  auto quad = [&](double qx, double qy, double ex, double ey) {
    cairo_curve_to(cr, curx + 2.0 / 3 * (qx - curx), cury + 2.0 / 3 * (qy - cury), ex + 2.0 / 3 * (qx - ex),
                   ey + 2.0 / 3 * (qy - ey), ex, ey);
    curx = ex, cury = ey;
  };
  for (int i = 0; i < g.nodeCount && node != nullptr; i++, node = node->Next(masters)) {
    const SHORTPOINT& p = node->Point(masters, 0, master);
    switch (node->Type()) {
      case nMOVE:
        if (pending) quad(cxp, cyp, sx, sy);
        if (i > 0) cairo_close_path(cr);
        cairo_move_to(cr, x(p), y(p));
        sx = curx = x(p), sy = cury = y(p);
        pending = false;
        break;
      case nLINE:
        if (pending) quad(cxp, cyp, x(p), y(p));
        else cairo_line_to(cr, x(p), y(p));
        curx = x(p), cury = y(p);
        pending = false;
        break;
      case nCURVE: {
        const SHORTPOINT& c1 = node->Point(masters, 1, master);
        const SHORTPOINT& c2 = node->Point(masters, 2, master);
        cairo_curve_to(cr, x(c1), y(c1), x(c2), y(c2), x(p), y(p));
        curx = x(p), cury = y(p);
        break;
      }
      case nOFF:
        if (pending) quad(cxp, cyp, (cxp + x(p)) / 2, (cyp + y(p)) / 2);
        cxp = x(p), cyp = y(p);
        pending = true;
        break;
    }
  }
  if (pending) quad(cxp, cyp, sx, sy);
  cairo_close_path(cr);
}

}  // namespace bench
