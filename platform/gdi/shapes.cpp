// Lines, polygons, Beziers and the closed shapes (rectangles, ellipses,
// rounded rectangles, arcs, pies and chords), painted or added to the path
// being recorded.
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/shape_rows.h"

#include <cmath>

namespace gdi {
namespace {

constexpr double kPi = 3.14159265358979323846;

FixPoint Fix(const Dc& dc, int32_t x, int32_t y) { return dc.ToDeviceFix(POINT{x, y}); }

// Appends to the open figure. When none is open, it first starts a new figure at the current
// position, so successive line calls extend one figure until figureOpen is cleared.
void PathLineTo(Dc& dc, const std::vector<FixPoint>& pts) {
  if (!dc.figureOpen || dc.path.empty()) {
    dc.path.push_back(PathFigure{{dc.ToDeviceFix(dc.s.position)}, false});
    dc.figureOpen = true;
  }
  auto& f = dc.path.back().points;
  f.insert(f.end(), pts.begin(), pts.end());
}

// Adds a self-contained figure and clears figureOpen, so a later line call starts a new figure at
// the current position instead of extending this one.
void PathAddFigure(Dc& dc, std::vector<FixPoint> pts, bool closed) {
  dc.path.push_back(PathFigure{std::move(pts), closed});
  dc.figureOpen = false;
}

// Takes 3k+1 points: each following triple, with the previous end point, forms one cubic segment
// whose points FlattenBezier appends. Points short of a full triple are ignored.
std::vector<FixPoint> FlattenBeziers(const std::vector<FixPoint>& p) {
  std::vector<FixPoint> out{p[0]};
  for (size_t i = 0; i + 3 < p.size(); i += 3) FlattenBezier(p[i], p[i + 1], p[i + 2], p[i + 3], out);
  return out;
}

// Points of the ellipse through the pixels at the edges of left..right-1,
// top..bottom-1 (pixel p at 16 p), from angle a0 over `sweep` radians
// (counter-clockwise on screen for a positive sweep).
std::vector<FixPoint> EllipsePoints(const RECT& r, double a0, double sweep) {
  // The doubled centre times 8 gives the centre in 28.4 units; for left 0 and right 10 the centre
  // is pixel 4.5, which is 72. The radii reach the edge pixels' centres, so rx = (10 - 1) * 8 =
  // 72.
  double cx = (r.left + r.right - 1) * 8.0, cy = (r.top + r.bottom - 1) * 8.0;
  double rx = (r.right - r.left - 1) * 8.0, ry = (r.bottom - r.top - 1) * 8.0;
  // The segment count is about four per pixel of the larger radius over a full turn, scaled by the
  // sweep and clamped to 8..1024. n + 1 points are made, so both ends are included.
  int n = static_cast<int>(std::clamp(std::fabs(sweep) / (2 * kPi) * std::max(rx, ry) / 16 * 4, 8.0, 1024.0));
  std::vector<FixPoint> pts;
  for (int i = 0; i <= n; ++i) {
    double a = a0 + sweep * i / n;
    // y is subtracted because screen y grows downward, which makes a positive sweep run
    // counter-clockwise on screen.
    pts.push_back(FixPoint{static_cast<int32_t>(std::lround(cx + rx * std::cos(a))),
                           static_cast<int32_t>(std::lround(cy - ry * std::sin(a)))});
  }
  return pts;
}

RECT Normalized(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

bool CosmeticPen(const Dc& dc) { return !dc.s.pen->Geometric(); }
bool NullPen(const Dc& dc) { return dc.s.pen->Kind() == PS_NULL; }

// PS_INSIDEFRAME keeps a wide pen inside the shape's box.
RECT InsideFrame(const Dc& dc, RECT r) {
  const Pen& p = *dc.s.pen;
  // Only a geometric PS_INSIDEFRAME pen wider than one pixel shrinks the box. Width 5 moves every
  // edge in by 2; width 4 moves left and top by 2 and right and bottom by 1. A box that would
  // invert collapses to zero size.
  if (p.Kind() == PS_INSIDEFRAME && p.Geometric() && p.width > 1) {
    int32_t in = p.width / 2;
    r.left += in;
    r.top += in;
    r.right -= (p.width - 1) / 2;
    r.bottom -= (p.width - 1) / 2;
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
  }
  return r;
}

// Which pixels of a shape an arc, pie or chord keeps.
struct Sweep {
  bool full = true;
  double start = 0, extent = 2 * kPi;  // counter-clockwise from start
  bool In(double u, double v) const {  // doubled offsets from the centre, y down
    if (full) return true;
    // Finds the pixel's counter-clockwise angle from start. Adding 4π before fmod keeps negative
    // differences positive, folding the angle into [0, 2π).
    double a = std::atan2(-v, u);
    double d = std::fmod(a - start + 4 * kPi, 2 * kPi);
    return d <= extent;
  }
};

// Takes angles of the start and end points around the doubled centre, with y negated. For
// AD_CLOCKWISE the two angles are swapped, so the sweep always runs counter-clockwise from start.
// Equal angles mean the whole ellipse.
Sweep MakeSweep(const Dc& dc, const RECT& r, POINT s, POINT e) {
  double cx2 = double(r.left) + r.right - 1, cy2 = double(r.top) + r.bottom - 1;
  double as = std::atan2(-(2.0 * s.y - cy2), 2.0 * s.x - cx2);
  double ae = std::atan2(-(2.0 * e.y - cy2), 2.0 * e.x - cx2);
  if (dc.s.arcDirection == AD_CLOCKWISE) std::swap(as, ae);
  Sweep sw;
  double ext = std::fmod(ae - as + 4 * kPi, 2 * kPi);
  if (ext == 0) return sw;  // the same radial: the whole ellipse
  sw.full = false;
  sw.start = as;
  sw.extent = ext;
  return sw;
}

// Where a radial through p leaves the ellipse of r, as a device pixel.
POINT RadialEnd(const RECT& r, POINT p) {
  double cx2 = double(r.left) + r.right - 1, cy2 = double(r.top) + r.bottom - 1;
  double u = 2.0 * p.x - cx2, v = 2.0 * p.y - cy2;
  double a = r.right - r.left - 1, b = r.bottom - r.top - 1;
  // A point at the centre, or a box without width or height, gives no direction, so the centre
  // pixel is returned.
  if ((u == 0 && v == 0) || a <= 0 || b <= 0) return POINT{static_cast<LONG>(std::lround(cx2 / 2)), static_cast<LONG>(std::lround(cy2 / 2))};
  // k scales (u, v) onto the ellipse whose doubled radii are a and b. For a box 0..11, a = 10, and
  // a point at x 15 (u = 20, v = 0) gets k = 0.5, so it lands on pixel (10 + 10) / 2 = 10.
  double k = 1 / std::sqrt((u / a) * (u / a) + (v / b) * (v / b));
  return POINT{static_cast<LONG>(std::lround((cx2 + k * u) / 2)), static_cast<LONG>(std::lround((cy2 + k * v) / 2))};
}

enum class Part { Whole, Arc, Pie, Chord };

// Paints a row shape: border pixels with a cosmetic pen, the rest with the
// brush; `keep` filters pixels (arcs, pies, chords).
template <class Keep>
void PaintRowShape(Dc& dc, const RowShape& shape, bool pen, bool fill, Keep keep) {
  Target t = dc.GetTarget();
  if (t.clip->Empty()) return;
  RealBrush rb = dc.Realize(dc.s.brush.get(), false);
  uint32_t ink = dc.Pixel(dc.s.pen->color);
  int32_t rop2 = dc.s.rop2;
  // Only rows in both the shape and the clip box are painted; the shape's extra rows serve
  // SplitRow's neighbour test.
  int32_t y0 = std::max(shape.top, t.clip->box.top), y1 = std::min(shape.Bottom(), t.clip->box.bottom);
  for (int32_t y = y0; y < y1; ++y) {
    const int32_t clipLeft = t.clip->box.left, clipRight = t.clip->box.right;
    auto paintBorder = [&](int32_t a, int32_t b) {
      a = std::max(a, clipLeft);
      b = std::min(b, clipRight);
      for (int32_t x = a; x < b; ++x) {
        // In keep's result, bit 1 marks pen pixels and bit 2 marks brush pixels. Border pixels go
        // one at a time because keep can differ for each pixel.
        int k = keep(x, y);
        if (pen && (k & 1)) {
          FillSpanSolid(t, y, x, x + 1, ink, rop2);
        } else if (fill && (k & 2) && !pen) {
          FillSpanBrush(t, y, x, x + 1, rb, rop2);
        }
      }
    };
    auto paintInner = [&](int32_t a, int32_t b) {
      if (!fill) return;
      a = std::max(a, clipLeft);
      b = std::min(b, clipRight);
      int32_t run = a;
      // The loop runs to x == b so that the last run is flushed. Each rejected pixel ends the
      // current run, and the next run starts after it.
      for (int32_t x = a; x <= b; ++x) {
        bool in = x < b && (keep(x, y) & 2);
        if (!in) {
          if (run < x) FillSpanBrush(t, y, run, x, rb, rop2);
          run = x + 1;
        }
      }
    };
    if (!pen) {
      // Without a pen the brush takes the border too.
      SplitRow(shape, y, paintInner, paintInner);
    } else {
      SplitRow(shape, y, paintBorder, paintInner);
    }
  }
}

// Decides per pixel what an arc, pie or chord keeps and paints the row shape, with a cosmetic pen
// taking the border. It then adds the straight edges: two radials for a pie, or the chord line for
// a chord. A geometric pen instead strokes a flattened outline through StrokeFigure.
void ShapeWithPen(Dc& dc, const RECT& box, const RowShape& shape, Part part, POINT s, POINT e, bool fill) {
  Sweep sw;
  if (part != Part::Whole) sw = MakeSweep(dc, box, s, e);
  double cx2 = double(box.left) + box.right - 1, cy2 = double(box.top) + box.bottom - 1;
  // ps and pe are the arc's ends on the ellipse in MakeSweep's counter-clockwise order, hence the
  // same swap for AD_CLOCKWISE.
  POINT ps = RadialEnd(box, dc.s.arcDirection == AD_CLOCKWISE ? e : s);
  POINT pe = RadialEnd(box, dc.s.arcDirection == AD_CLOCKWISE ? s : e);
  // Chord side: pixels left of the line from the arc's end to its start.
  auto chordSide = [&](int32_t x, int32_t y) {
    // Cross product of ps - pe with the pixel's offset from pe; its sign picks the side of the
    // chord line, with zero counting as on it.
    double cr = double(ps.x - pe.x) * (y - pe.y) - double(ps.y - pe.y) * (x - pe.x);
    return cr <= 0;
  };
  // A null pen counts as no pen here, so PaintRowShape gives the border to the brush.
  bool cosmetic = CosmeticPen(dc) && !NullPen(dc);
  auto keep = [&](int32_t x, int32_t y) -> int {
    if (part == Part::Whole) return 3;
    bool in = sw.In(2.0 * x - cx2, 2.0 * y - cy2);
    if (part == Part::Arc) return in ? 1 : 0;
    if (part == Part::Pie) return in ? 3 : 0;
    return (in || sw.full) ? 3 : (chordSide(x, y) ? 2 : 0);
  };
  if (part == Part::Chord) {
    // A chord keeps the sweep and the segment cut off by its chord line.
    auto keepChord = [&](int32_t x, int32_t y) -> int {
      bool inSweep = sw.In(2.0 * x - cx2, 2.0 * y - cy2);
      bool side = chordSide(x, y);
      // A sweep up to a half turn keeps only pixels both in the sweep and on the chord side, which
      // is the segment. A larger sweep keeps pixels in either.
      if (sw.extent <= kPi) return inSweep && side ? 3 : 0;
      return inSweep || side ? 3 : 0;
    };
    PaintRowShape(dc, shape, cosmetic, fill, keepChord);
  } else {
    // Arcs are never filled, so only their pen pixels are painted.
    PaintRowShape(dc, shape, cosmetic, fill && part != Part::Arc, keep);
  }
  Target t = dc.GetTarget();
  if (cosmetic && part == Part::Pie && !sw.full) {
    POINT c{static_cast<LONG>(std::lround(cx2 / 2)), static_cast<LONG>(std::lround(cy2 / 2))};
    // The pie's radials run from the arc's end to the centre and on to its start.
    CosmeticLine(dc, t, pe, c);
    CosmeticLine(dc, t, c, ps);
  } else if (cosmetic && part == Part::Chord && !sw.full) {
    CosmeticLine(dc, t, pe, ps);
  }
  if (!cosmetic && !NullPen(dc)) {
    // A full sweep is outlined from angle 0 over a whole turn.
    double a0 = sw.full ? 0 : sw.start, ext = sw.full ? 2 * kPi : sw.extent;
    std::vector<FixPoint> pts = EllipsePoints(box, a0, ext);
    bool closed = sw.full || part != Part::Arc;
    // The pie's outline closes through the centre; cx2 * 8 is the centre in 28.4 units.
    if (!sw.full && part == Part::Pie) pts.push_back(FixPoint{static_cast<int32_t>(cx2 * 8), static_cast<int32_t>(cy2 * 8)});
    StrokeFigure(dc, pts, closed);
  }
}

// Shared by Ellipse, RoundRect, Arc, Pie and Chord. In a path it records an outline. Otherwise it
// rasterizes the device box over the clip's rows plus one row on each side and paints the result.
BOOL DoShape(HDC hdc, RECT logical, Part part, POINT s, POINT e, int32_t rw, int32_t rh, bool round) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  RECT box = Normalized(dc->ToDevice(logical));
  POINT ds = dc->ToDevice(s), de = dc->ToDevice(e);
  dc->stylePos = 0;
  if (dc->inPath) {
    Sweep sw = part == Part::Whole ? Sweep{} : MakeSweep(*dc, box, ds, de);
    // For Whole, Sweep{} covers a full turn from angle 0. A partial sweep traces only the arc
    // between the radials.
    std::vector<FixPoint> pts = EllipsePoints(box, sw.start, sw.extent);
    if (round) {
      // Four quarter ellipses of the corner size, joined by the sides.
      int32_t w = std::min(std::abs(rw), box.right - box.left), h = std::min(std::abs(rh), box.bottom - box.top);
      pts.clear();
      // Corners run counter-clockwise from the top right, each quarter starting at q·π/2. Each arc
      // ends where the next side begins, so the figure closes around the box.
      RECT corners[4] = {{box.right - w, box.top, box.right, box.top + h},
                         {box.left, box.top, box.left + w, box.top + h},
                         {box.left, box.bottom - h, box.left + w, box.bottom},
                         {box.right - w, box.bottom - h, box.right, box.bottom}};
      for (int q = 0; q < 4; ++q) {
        std::vector<FixPoint> arc = EllipsePoints(corners[q], q * kPi / 2, kPi / 2);
        pts.insert(pts.end(), arc.begin(), arc.end());
      }
    }
    if (part == Part::Pie && !sw.full) {
      pts.push_back(FixPoint{(box.left + box.right - 1) * 8, (box.top + box.bottom - 1) * 8});
    }
    PathAddFigure(*dc, pts, part != Part::Arc);
    return TRUE;
  }
  // InsideFrame applies only when painting; a recorded path keeps the full box.
  box = InsideFrame(*dc, box);
  if (box.right <= box.left || box.bottom <= box.top) return TRUE;
  const Clip& clip = dc->GetClip();
  // The row above and the row below the clip let SplitRow find border pixels right at the clip's
  // edges.
  RowShape shape = round ? RoundRectRows(box.left, box.top, box.right, box.bottom, rw, rh, clip.box.top - 1,
                                         clip.box.bottom + 1)
                         : EllipseRows(box.left, box.top, box.right, box.bottom, clip.box.top - 1, clip.box.bottom + 1);
  ShapeWithPen(*dc, box, shape, part, ds, de, true);
  return TRUE;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

BOOL MoveToEx(HDC hdc, int32_t x, int32_t y, POINT* old) {
  Dc* dc = BorrowDc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.position;
  // The position stays in logical units and is converted each time it is used.
  dc->s.position = POINT{x, y};
  dc->stylePos = 0;
  // Ends any open path figure, so the next line call starts a new figure here.
  dc->figureOpen = false;
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* pos) {
  auto dc = FindDc(hdc);
  if (!dc || !pos) return FALSE;
  *pos = dc->s.position;
  return TRUE;
}

BOOL LineTo(HDC hdc, int32_t x, int32_t y) {
  Dc* dc = BorrowDc(hdc);
  if (!dc) return FALSE;
  if (dc->inPath) {
    PathLineTo(*dc, {Fix(*dc, x, y)});
  } else {
    // Strokes from the current position as a two-point open figure. Only LineTo, PolylineTo and
    // PolyBezierTo pass the trailing true.
    const FixPoint line[2] = {dc->ToDeviceFix(dc->s.position), Fix(*dc, x, y)};
    StrokeFigure(*dc, line, 2, false, true);
  }
  dc->s.position = POINT{x, y};
  return TRUE;
}

namespace {

std::vector<FixPoint> ToFixPoints(const Dc& dc, const POINT* p, size_t n) {
  std::vector<FixPoint> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = dc.ToDeviceFix(p[i]);
  return out;
}

}  // namespace

BOOL Polyline(HDC hdc, const POINT* points, int32_t count) {
  auto dc = FindDc(hdc);
  if (!dc || !points || count < 2) return FALSE;
  std::vector<FixPoint> pts = ToFixPoints(*dc, points, static_cast<size_t>(count));
  if (dc->inPath) {
    PathAddFigure(*dc, pts, false);
  } else {
    StrokeFigure(*dc, pts, false);
  }
  return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
  Dc* dc = BorrowDc(hdc);
  if (!dc || !points || count == 0) return FALSE;
  if (dc->inPath) {
    PathLineTo(*dc, ToFixPoints(*dc, points, count));
  } else {
    // Short runs (a flattened curve) go through the stack.
    constexpr size_t kShort = 64;
    FixPoint shortRun[kShort];
    std::vector<FixPoint> longRun;
    FixPoint* pts = shortRun;
    // The figure holds count + 1 points, the current position first. For example, count 63 fits
    // the 64-entry stack array, while count 64 goes to the heap.
    if (size_t{count} + 1 > kShort) {
      longRun.resize(size_t{count} + 1);
      pts = longRun.data();
    }
    pts[0] = dc->ToDeviceFix(dc->s.position);
    for (DWORD i = 0; i < count; ++i) pts[i + 1] = dc->ToDeviceFix(points[i]);
    StrokeFigure(*dc, pts, size_t{count} + 1, false, true);
  }
  // The new position is the last given point, in logical units.
  dc->s.position = points[count - 1];
  return TRUE;
}

BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines) {
  auto dc = FindDc(hdc);
  if (!dc || !points || !counts) return FALSE;
  // All counts are checked before drawing, so one bad count draws nothing.
  for (DWORD i = 0; i < polylines; ++i)
    if (counts[i] < 2) return FALSE;
  for (DWORD i = 0; i < polylines; ++i) {
    Polyline(hdc, points, static_cast<int32_t>(counts[i]));
    points += counts[i];
  }
  return TRUE;
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const int32_t* counts, int32_t polygons) {
  auto dc = FindDc(hdc);
  if (!dc || !points || !counts || polygons <= 0) return FALSE;
  Polygons polys;
  const POINT* p = points;
  for (int32_t i = 0; i < polygons; ++i) {
    // A count below 2 fails the whole call before anything is recorded or drawn.
    if (counts[i] < 2) return FALSE;
    polys.push_back(ToFixPoints(*dc, p, static_cast<size_t>(counts[i])));
    p += counts[i];
  }
  if (dc->inPath) {
    for (auto& poly : polys) PathAddFigure(*dc, poly, true);
    return TRUE;
  }
  // All polygons are filled together, so overlaps interact under the fill mode; the outlines are
  // stroked afterwards, on top.
  FillPolygons(*dc, polys, dc->s.polyFillMode == WINDING, nullptr);
  for (const auto& poly : polys) StrokeFigure(*dc, poly, true);
  return TRUE;
}

// The single-polygon case of PolyPolygon, with count's address serving as the counts array.
BOOL Polygon(HDC hdc, const POINT* points, int32_t count) { return PolyPolygon(hdc, points, &count, 1); }

BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count) {
  auto dc = FindDc(hdc);
  // Needs 3k + 1 points: one start point and three per cubic segment. For example, 7 points make
  // two segments.
  if (!dc || !points || count < 4 || (count - 1) % 3 != 0) return FALSE;
  std::vector<FixPoint> flat = FlattenBeziers(ToFixPoints(*dc, points, count));
  if (dc->inPath) {
    PathAddFigure(*dc, flat, false);
  } else {
    StrokeFigure(*dc, flat, false);
  }
  return TRUE;
}

BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count) {
  auto dc = FindDc(hdc);
  // Needs a multiple of three points, since the current position supplies the first segment's
  // start.
  if (!dc || !points || count < 3 || count % 3 != 0) return FALSE;
  std::vector<FixPoint> pts = ToFixPoints(*dc, points, count);
  pts.insert(pts.begin(), dc->ToDeviceFix(dc->s.position));
  std::vector<FixPoint> flat = FlattenBeziers(pts);
  if (dc->inPath) {
    // The leading current position is dropped because PathLineTo supplies it itself when it starts
    // a figure.
    flat.erase(flat.begin());
    PathLineTo(*dc, flat);
  } else {
    StrokeFigure(*dc, flat, false, true);
  }
  dc->s.position = points[count - 1];
  return TRUE;
}

BOOL Rectangle(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  RECT r = Normalized(dc->ToDevice(RECT{left, top, right, bottom}));
  if (dc->inPath) {
    // Corner pixels in 28.4 units; right and bottom are exclusive, hence the - 1.
    PathAddFigure(*dc,
                  {FixPoint{r.left * 16, r.top * 16}, FixPoint{(r.right - 1) * 16, r.top * 16},
                   FixPoint{(r.right - 1) * 16, (r.bottom - 1) * 16}, FixPoint{r.left * 16, (r.bottom - 1) * 16}},
                  true);
    return TRUE;
  }
  r = InsideFrame(*dc, r);
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  Target t = dc->GetTarget();
  RealBrush rb = dc->Realize(dc->s.brush.get(), false);
  int32_t rop2 = dc->s.rop2;
  bool pen = !NullPen(*dc);
  // The brush covers left..right-2 and top..bottom-2 (inside the cosmetic
  // pen's frame when there is one).
  int32_t inset = pen && CosmeticPen(*dc) ? 1 : 0;
  // With a cosmetic pen and a box 0..10 wide, the brush covers x 1..8 and the pen frames x 0 and
  // 9; rows work the same way.
  int32_t y0 = std::max(r.top + inset, t.clip->box.top), y1 = std::min(r.bottom - 1, t.clip->box.bottom);
  for (int32_t y = y0; y < y1; ++y) FillSpanBrush(t, y, r.left + inset, r.right - 1, rb, rop2);
  if (pen) {
    StrokeFigure(*dc,
                 {FixPoint{r.left * 16, r.top * 16}, FixPoint{(r.right - 1) * 16, r.top * 16},
                  FixPoint{(r.right - 1) * 16, (r.bottom - 1) * 16}, FixPoint{r.left * 16, (r.bottom - 1) * 16}},
                 true);
  }
  return TRUE;
}

BOOL Ellipse(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return DoShape(hdc, RECT{left, top, right, bottom}, Part::Whole, POINT{}, POINT{}, 0, 0, false);
}

BOOL RoundRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height) {
  return DoShape(hdc, RECT{left, top, right, bottom}, Part::Whole, POINT{}, POINT{}, width, height, true);
}

BOOL Arc(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
         int32_t xEnd, int32_t yEnd) {
  return DoShape(hdc, RECT{left, top, right, bottom}, Part::Arc, POINT{xStart, yStart}, POINT{xEnd, yEnd}, 0, 0,
                 false);
}

BOOL Pie(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
         int32_t xEnd, int32_t yEnd) {
  return DoShape(hdc, RECT{left, top, right, bottom}, Part::Pie, POINT{xStart, yStart}, POINT{xEnd, yEnd}, 0, 0,
                 false);
}

BOOL Chord(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
           int32_t xEnd, int32_t yEnd) {
  return DoShape(hdc, RECT{left, top, right, bottom}, Part::Chord, POINT{xStart, yStart}, POINT{xEnd, yEnd}, 0, 0,
                 false);
}

// Paths ----------------------------------------------------------------------

BOOL BeginPath(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  // Starting a path discards any earlier recorded or ended path.
  dc->path.clear();
  dc->inPath = true;
  dc->pathReady = false;
  dc->figureOpen = false;
  return TRUE;
}

BOOL EndPath(HDC hdc) {
  auto dc = FindDc(hdc);
  // Fails unless a path is being recorded. Afterwards the path waits for FillPath, StrokePath,
  // StrokeAndFillPath or AbortPath.
  if (!dc || !dc->inPath) return FALSE;
  dc->inPath = false;
  dc->pathReady = true;
  return TRUE;
}

BOOL AbortPath(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  dc->path.clear();
  dc->inPath = false;
  dc->pathReady = false;
  return TRUE;
}

BOOL CloseFigure(HDC hdc) {
  auto dc = FindDc(hdc);
  // Only an open figure of a path being recorded can be closed. Closing also ends the figure, so
  // the next line call starts a new one.
  if (!dc || !dc->inPath || !dc->figureOpen || dc->path.empty()) return FALSE;
  dc->path.back().closed = true;
  dc->figureOpen = false;
  return TRUE;
}

namespace {

// The path is moved out and cleared before drawing, so it is used once, however it is drawn.
BOOL UsePath(HDC hdc, bool fill, bool stroke) {
  auto dc = FindDc(hdc);
  if (!dc || !dc->pathReady) return FALSE;
  std::vector<PathFigure> path = std::move(dc->path);
  dc->path.clear();
  dc->pathReady = false;
  if (fill) {
    // Filling closes every figure.
    Polygons polys;
    for (const auto& f : path) polys.push_back(f.points);
    FillPolygons(*dc, polys, dc->s.polyFillMode == WINDING, nullptr);
  }
  if (stroke) {
    // When the path is also filled, every figure is stroked closed to match the filled outline.
    for (const auto& f : path) StrokeFigure(*dc, f.points, f.closed || fill);
  }
  return TRUE;
}

}  // namespace

BOOL FillPath(HDC hdc) { return UsePath(hdc, true, false); }
BOOL StrokePath(HDC hdc) { return UsePath(hdc, false, true); }
BOOL StrokeAndFillPath(HDC hdc) { return UsePath(hdc, true, true); }
