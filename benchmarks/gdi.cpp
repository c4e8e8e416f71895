// The drawing library beside cairo's aliased rendering, on the same scenes:
// a 2,000-node glyph outline stroked and filled into a 2560 x 1440 32-bit
// bitmap (as a polygon and as cubic Beziers) with a solid pen, an XOR pen
// and a hatch brush, and full-screen blits (a copy and a ternary operation).
// Gdi_MarkBlits alone: the glyph's 2,000 node marks as the canvas draws
// them, two 7 x 7 blits each from a sprite sheet (mask AND, then mark OR),
// where the cost is the calls, not the pixels.
//
// faults_per_call: the page faults of the timed calls, over their number;
// a fill's result does not depend on which benchmark ran before it.
//
// Like for like: the XOR pen is white, so it inverts what it crosses, and
// cairo draws the same pixels with the difference blend of white (cairo has
// no bitwise raster operations; exclusion gives the same pixels and is no
// cheaper). The ternary blit (DSPDxax, bits of the source where the brush
// has them) has no cairo equivalent at all; it is set beside cairo's ADD
// of the source, the cheapest operator that, like it, reads source and
// destination and writes the destination, drawing different pixels.
#include "platform/gdi/gdi.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 2560;
constexpr int kHeight = 1440;
constexpr double kPi = 3.14159265358979323846;

// A glyph-like outline: an outer contour with a wavy edge and a counter,
// 2,000 nodes in all.
std::vector<std::vector<POINT>> GlyphPolygon() {
  std::vector<std::vector<POINT>> contours;
  auto ring = [](int n, double rx, double ry, double wave, bool reverse) {
    std::vector<POINT> c;
    for (int i = 0; i < n; ++i) {
      double a = 2 * kPi * (reverse ? n - i : i) / n;
      double r = 1 + wave * std::sin(a * 23) + 0.5 * wave * std::cos(a * 7);
      c.push_back(POINT{static_cast<LONG>(std::lround(1280 + rx * r * std::cos(a))),
                        static_cast<LONG>(std::lround(720 + ry * r * std::sin(a)))});
    }
    return c;
  };
  contours.push_back(ring(1400, 1100, 650, 0.08, false));
  contours.push_back(ring(600, 500, 300, 0.12, true));
  return contours;
}

// The same nodes as cubic Bezier segments (on-curve nodes joined by
// segments whose handles are a third of the way to the neighbours).
std::vector<std::vector<POINT>> GlyphBeziers() {
  std::vector<std::vector<POINT>> out;
  for (const auto& c : GlyphPolygon()) {
    std::vector<POINT> b;
    size_t n = c.size() / 3;  // every third node is on the curve
    for (size_t k = 0; k <= n; ++k) {
      size_t i = (k * 3) % c.size();
      if (k > 0) {
        b.push_back(c[(i + c.size() - 2) % c.size()]);
        b.push_back(c[(i + c.size() - 1) % c.size()]);
      }
      b.push_back(c[i]);
    }
    out.push_back(b);
  }
  return out;
}

struct GdiScene {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  uint32_t* bits = nullptr;
  GdiScene() {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi = TopDownDib32(kWidth, kHeight);
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
  }
  ~GdiScene() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
};

struct CairoScene {
  cairo_surface_t* surface;
  cairo_t* cr;
  CairoScene() {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
  }
  ~CairoScene() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void PolygonPath(const std::vector<std::vector<POINT>>& contours) {
    cairo_new_path(cr);
    for (const auto& c : contours) {
      cairo_move_to(cr, c[0].x + 0.5, c[0].y + 0.5);
      for (size_t i = 1; i < c.size(); ++i) cairo_line_to(cr, c[i].x + 0.5, c[i].y + 0.5);
      cairo_close_path(cr);
    }
  }
  void BezierPath(const std::vector<std::vector<POINT>>& contours) {
    cairo_new_path(cr);
    for (const auto& c : contours) {
      cairo_move_to(cr, c[0].x + 0.5, c[0].y + 0.5);
      for (size_t i = 1; i + 2 < c.size(); i += 3)
        cairo_curve_to(cr, c[i].x + 0.5, c[i].y + 0.5, c[i + 1].x + 0.5, c[i + 1].y + 0.5, c[i + 2].x + 0.5,
                       c[i + 2].y + 0.5);
      cairo_close_path(cr);
    }
  }
  void HatchSource() {
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(tile));
    int stride = cairo_image_surface_get_stride(tile) / 4;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) px[y * stride + x] = (x == y || x == 7 - y) ? 0xFF000080u : 0u;
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pat);
    cairo_pattern_destroy(pat);
    cairo_surface_destroy(tile);
  }
};

enum Style { kSolid, kXor, kHatch };

long PageFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// Counts the page faults from its making to Report.
struct FaultCount {
  long start = PageFaults();
  void Report(benchmark::State& state) const {
    state.counters["faults_per_call"] = double(PageFaults() - start) / double(std::max<int64_t>(state.iterations(), 1));
  }
};

void Gdi_Polygon(benchmark::State& state) {
  GdiScene s;
  auto contours = GlyphPolygon();
  std::vector<POINT> pts;
  std::vector<int32_t> counts;
  for (const auto& c : contours) {
    pts.insert(pts.end(), c.begin(), c.end());
    counts.push_back(static_cast<int32_t>(c.size()));
  }
  HPEN solid = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HBRUSH fill = CreateSolidBrush(RGB(80, 120, 200));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(128, 0, 0));
  Style style = static_cast<Style>(state.range(0));
  SetPolyFillMode(s.dc, WINDING);
  SetBkMode(s.dc, TRANSPARENT);
  if (style == kSolid) {
    SelectObject(s.dc, solid);
    SelectObject(s.dc, fill);
  } else if (style == kXor) {
    SelectObject(s.dc, GetStockObject(WHITE_PEN));
    SelectObject(s.dc, GetStockObject(NULL_BRUSH));
    SetROP2(s.dc, R2_XORPEN);
  } else {
    SelectObject(s.dc, GetStockObject(NULL_PEN));
    SelectObject(s.dc, hatch);
  }
  FaultCount faults;
  for (auto _ : state) {
    PolyPolygon(s.dc, pts.data(), counts.data(), static_cast<int32_t>(counts.size()));
    benchmark::DoNotOptimize(s.bits[0]);
  }
  faults.Report(state);
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(solid);
  DeleteObject(fill);
  DeleteObject(hatch);
}

void Gdi_Bezier(benchmark::State& state) {
  GdiScene s;
  auto contours = GlyphBeziers();
  HPEN solid = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HBRUSH fill = CreateSolidBrush(RGB(80, 120, 200));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(128, 0, 0));
  Style style = static_cast<Style>(state.range(0));
  SetPolyFillMode(s.dc, WINDING);
  SetBkMode(s.dc, TRANSPARENT);
  SelectObject(s.dc, style == kHatch ? GetStockObject(NULL_PEN)
                                      : style == kXor ? GetStockObject(WHITE_PEN) : solid);
  SelectObject(s.dc, style == kSolid ? fill : style == kHatch ? hatch : GetStockObject(NULL_BRUSH));
  if (style == kXor) SetROP2(s.dc, R2_XORPEN);
  FaultCount faults;
  for (auto _ : state) {
    BeginPath(s.dc);
    for (const auto& c : contours) PolyBezier(s.dc, c.data(), static_cast<DWORD>(c.size()));
    EndPath(s.dc);
    if (style == kSolid) {
      StrokeAndFillPath(s.dc);
    } else if (style == kXor) {
      StrokePath(s.dc);
    } else {
      FillPath(s.dc);
    }
    benchmark::DoNotOptimize(s.bits[0]);
  }
  faults.Report(state);
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(solid);
  DeleteObject(fill);
  DeleteObject(hatch);
}

void Cairo_Draw(benchmark::State& state, bool bezier) {
  CairoScene s;
  auto contours = bezier ? GlyphBeziers() : GlyphPolygon();
  Style style = static_cast<Style>(state.range(0));
  cairo_set_fill_rule(s.cr, CAIRO_FILL_RULE_WINDING);
  FaultCount faults;
  for (auto _ : state) {
    if (bezier) {
      s.BezierPath(contours);
    } else {
      s.PolygonPath(contours);
    }
    if (style == kSolid) {
      cairo_set_operator(s.cr, CAIRO_OPERATOR_OVER);
      cairo_set_source_rgb(s.cr, 200 / 255.0, 120 / 255.0, 80 / 255.0);
      cairo_fill_preserve(s.cr);
      cairo_set_source_rgb(s.cr, 0, 0, 0);
      cairo_stroke(s.cr);
    } else if (style == kXor) {
      // The nearest cairo has to an XOR pen: the difference blend with white.
      cairo_set_operator(s.cr, CAIRO_OPERATOR_DIFFERENCE);
      cairo_set_source_rgb(s.cr, 1, 1, 1);
      cairo_stroke(s.cr);
    } else {
      cairo_set_operator(s.cr, CAIRO_OPERATOR_OVER);
      s.HatchSource();
      cairo_fill(s.cr);
    }
    cairo_surface_flush(s.surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s.surface)[0]);
  }
  faults.Report(state);
}

void Cairo_Polygon(benchmark::State& state) { Cairo_Draw(state, false); }
void Cairo_Bezier(benchmark::State& state) { Cairo_Draw(state, true); }

void Gdi_Blit(benchmark::State& state) {
  GdiScene dst, src;
  for (int i = 0; i < kWidth * kHeight; ++i) src.bits[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
  SelectObject(dst.dc, brush);
  // SRCCOPY, or the ternary operation DSPDxax (0xE2): copy the source where
  // the pattern is set, keep the destination elsewhere.
  DWORD rop = state.range(0) == 0 ? SRCCOPY : 0x00E20746;
  for (auto _ : state) {
    BitBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, rop);
    benchmark::DoNotOptimize(dst.bits[0]);
  }
  SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

void Cairo_Blit(benchmark::State& state) {
  CairoScene dst, src;
  uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(src.surface));
  for (int i = 0; i < kWidth * kHeight; ++i) px[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  cairo_surface_mark_dirty(src.surface);
  for (auto _ : state) {
    // A copy, or for the ternary operation the cheapest operator that reads
    // source and destination and writes the destination (its pixels
    // differ: cairo has no bitwise operations).
    if (state.range(0) == 0) {
      cairo_set_operator(dst.cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_surface(dst.cr, src.surface, 0, 0);
      cairo_paint(dst.cr);
    } else {
      cairo_set_operator(dst.cr, CAIRO_OPERATOR_ADD);
      cairo_set_source_surface(dst.cr, src.surface, 0, 0);
      cairo_paint(dst.cr);
    }
    cairo_surface_flush(dst.surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(dst.surface)[0]);
  }
}

void Gdi_MarkBlits(benchmark::State& state) {
  GdiScene dst;
  HDC sheetDC = CreateCompatibleDC(nullptr);
  std::vector<uint32_t> px(14 * 14);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 14; ++x) px[y * 14 + x] = y < 7 ? ((x + y) % 3 ? 0xFFFFFF : 0) : ((x * y) % 4 ? 0 : 0xC02020);
  HBITMAP sheet = CreateBitmap(14, 14, 1, 32, px.data());
  HGDIOBJ old = SelectObject(sheetDC, sheet);
  std::vector<POINT> nodes;
  for (const auto& c : GlyphPolygon()) nodes.insert(nodes.end(), c.begin(), c.end());
  for (auto _ : state) {
    for (const POINT& p : nodes) {
      BitBlt(dst.dc, p.x - 3, p.y - 3, 7, 7, sheetDC, 0, 0, SRCAND);
      BitBlt(dst.dc, p.x - 3, p.y - 3, 7, 7, sheetDC, 0, 7, SRCPAINT);
    }
    benchmark::DoNotOptimize(dst.bits[0]);
  }
  SelectObject(sheetDC, old);
  DeleteObject(sheet);
  DeleteDC(sheetDC);
}

}  // namespace

BENCHMARK(Gdi_Polygon)->Arg(kSolid)->Arg(kXor)->Arg(kHatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cairo_Polygon)->Arg(kSolid)->Arg(kXor)->Arg(kHatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(Gdi_Bezier)->Arg(kSolid)->Arg(kXor)->Arg(kHatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cairo_Bezier)->Arg(kSolid)->Arg(kXor)->Arg(kHatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(Gdi_Blit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Gdi_MarkBlits)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cairo_Blit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
