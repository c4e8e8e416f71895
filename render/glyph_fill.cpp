// The filled glyph painters (see glyph_fill.h).
#include "render/glyph_fill.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "outline/contours/flatten_glyph.h"
#include "platform/gdi/font_outline.h"
#include "render/band_threads.h"
#include "render/pixel_mix.h"
#include "render/view_resources.h"

namespace {

using LPT = __POINT<int32_t, int32_t>;

POINT ToPoint(const LPT& p) { return POINT{p.x, p.y}; }

int32_t FloorDiv64(int32_t v) { return int32_t(int64_t(v) >> 6); }
int32_t CeilDiv64(int32_t v) { return int32_t(-((-int64_t(v)) >> 6)); }

// Whether two outlines hold the same nodes, byte for byte.
bool SameNodes(const CONTOUR& a, const CONTOUR& b) {
  if (a.masterCount != b.masterCount || a.nodeCount != b.nodeCount || a.used != b.used) return false;
  return a.used == 0 || (a.data != nullptr && b.data != nullptr && std::memcmp(a.data, b.data, a.used) == 0);
}

}  // namespace

// The cache's fields for the painter.
struct FILL_CACHE_ACCESS {
  static bool Matches(const FILL_CACHE& c, const GLYPH& prepared, int32_t master, int32_t notFillOpen) {
    return c.source_ != nullptr && c.master_ == master && c.notFillOpen_ == notFillOpen &&
           SameNodes(*c.source_, prepared);
  }
  static const GLYPH* Result(const FILL_CACHE& c) { return c.result_.get(); }
  static int32_t Failure(const FILL_CACHE& c) { return c.failure_; }
  static void Keep(FILL_CACHE& c, std::unique_ptr<GLYPH> source, int32_t master, int32_t notFillOpen,
                   std::unique_ptr<GLYPH> result, int32_t failure) {
    c.source_ = std::move(source);
    c.master_ = master;
    c.notFillOpen_ = notFillOpen;
    c.result_ = std::move(result);
    c.failure_ = failure;
  }
};

FILL_CACHE::FILL_CACHE() = default;
FILL_CACHE::~FILL_CACHE() = default;

void FILL_CACHE::Clear() {
  source_.reset();
  result_.reset();
  failure_ = 0;
}

namespace {

// The overlap removal of a prepared copy for master `master`. With a cache
// the result stays there and `shared` names it (null when the removal
// failed, with `failure` set); it is taken from the cache when the cache was
// made from the same outline. Without a cache the result is returned.
std::unique_ptr<GLYPH> RemovedOverlaps(std::unique_ptr<GLYPH> copy, int32_t master, FILL_CACHE* cache,
                                       const GLYPH** shared, int32_t& failure) {
  const int32_t notFillOpen = GlobalOptions().EditNotFillOpen != 0;
  failure = 0;
  *shared = nullptr;
  if (cache != nullptr && FILL_CACHE_ACCESS::Matches(*cache, *copy, master, notFillOpen)) {
    failure = FILL_CACHE_ACCESS::Failure(*cache);
    *shared = FILL_CACHE_ACCESS::Result(*cache);
    return nullptr;
  }
  std::unique_ptr<GLYPH> source = cache != nullptr ? std::make_unique<GLYPH>(copy.get()) : nullptr;
  // 0x1000: every contour takes part, whatever is selected.
  const int32_t result = copy->RemoveOverlap(master, 0x1000);
  if (result != 0) {
    copy.reset();
    failure = result;
  }
  if (cache == nullptr) return copy;
  FILL_CACHE_ACCESS::Keep(*cache, std::move(source), master, notFillOpen, std::move(copy), failure);
  *shared = FILL_CACHE_ACCESS::Result(*cache);
  return nullptr;
}

// The private copy both glyph painters paint: the common start. Null when
// there is nothing to paint; `shared` then may name the cache's copy to
// paint instead.
std::unique_ptr<GLYPH> PreparedCopy(const GLYPH_RASTERIZER& ref, VIEWPORT& working, const GLYPH_LIST* glyphs,
                                    double slant, int32_t flags, HDC dc, LONGRECT& box, FILL_CACHE* cache,
                                    const GLYPH** shared) {
  *shared = nullptr;
  if (!ref.glyph) return nullptr;
  auto copy = std::make_unique<GLYPH>(ref.glyph);
  GLYPH_RASTERIZER::PrepareCopy(working, *copy, glyphs, 0);
  const GLYPH* painted = nullptr;
  if (flags & FILL_REMOVE_OVERLAP) {
    int32_t master = working.masterIndex < 0 ? 0 : working.masterIndex;
    int32_t failure = 0;
    copy = RemovedOverlaps(std::move(copy), master, cache, shared, failure);
    if (failure != 0) {
      *shared = nullptr;
      throw failure;
    }
    painted = copy != nullptr ? copy.get() : *shared;
  } else {
    painted = copy.get();
  }
  if (painted == nullptr || !painted->Present(0x21)) {
    *shared = nullptr;
    return nullptr;
  }
  box = GlyphScreenBox(working, *painted, slant);
  if (box.IsEmpty()) {
    *shared = nullptr;
    return nullptr;
  }
  box.InflateBy(1);
  if (!RectVisibleOnDC(box, dc)) {
    *shared = nullptr;
    return nullptr;
  }
  return copy;
}

int32_t VisibleOnCanvas(const LONGRECT& box, CANVAS* canvas) {
  return canvas ? RectVisibleOnDC(box, canvas->dc) : 1;
}

// The clip box of the canvas's DC, within the buffer when one with a
// non-zero origin is active; right and bottom exclusive.
RECT ClipBox(const CANVAS& canvas) {
  RECT clip{};
  GetClipBox(canvas.dc, &clip);
  if (canvas.offscreenBitmap && (canvas.originX != 0 || canvas.originY != 0)) {
    clip.left = std::max(clip.left, canvas.originX);
    clip.top = std::max(clip.top, canvas.originY);
    clip.right = std::min<int64_t>(clip.right, int64_t(canvas.originX) + canvas.bufferWidth);
    clip.bottom = std::min<int64_t>(clip.bottom, int64_t(canvas.originY) + canvas.bufferHeight);
  }
  return clip;
}

// Largest grey bitmap a render makes (the clip box keeps real ones small).
constexpr int64_t kMaxGrayBytes = int64_t(1) << 26;

void PathForm(const GLYPH& copy, const VIEWPORT& view, HDC dc, double slant, int32_t flags) {
  const OPTIONS& o = GlobalOptions();
  const int32_t m = copy.masterCount;
  LPT pts[NODE_MAX_POINTS];
  LPT start, last, pending;
  bool hasPending = false;
  int32_t segments = 0;
  bool skipping = false;
  BeginPath(dc);
  auto quadTo = [&](const LPT& control, const LPT& end) { QuadToOnDC(dc, ToPoint(control), ToPoint(end)); };
  const NODE* node = copy.GetNode(0);
  for (int32_t i = 0; i < copy.nodeCount && node; i++, node = node->Next(m)) {
    const int32_t type = node->Type();
    if (type == nMOVE) {
      if (segments > 0 && hasPending) quadTo(pending, start);
      hasPending = false;
      skipping = o.EditNotFillOpen && (node->header & nOPEN);
      if (skipping) continue;
      view.GetNodePointsLong(node, pts, m, slant);
      MoveToEx(dc, pts[0].x, pts[0].y, nullptr);
      start = last = pts[0];
      segments = 0;
      continue;
    }
    if (skipping) continue;
    switch (type) {
      case nLINE:
        view.GetNodePointsLong(node, pts, m, slant);
        if (hasPending)
          quadTo(pending, pts[0]);
        else
          LineTo(dc, pts[0].x, pts[0].y);
        hasPending = false;
        segments++;
        last = pts[0];
        break;
      case nCURVE: {
        view.GetNodePointsLong(node, pts, m, slant);
        LONGRECT box(last, pts[0]);
        box.Extend(pts[1]);
        box.Extend(pts[2]);
        if (RectVisibleOnDC(box, dc)) {
          POINT b[3] = {ToPoint(pts[1]), ToPoint(pts[2]), ToPoint(pts[0])};
          PolyBezierTo(dc, b, 3);
        } else {
          LineTo(dc, pts[0].x, pts[0].y);
        }
        hasPending = false;
        segments++;
        last = pts[0];
        break;
      }
      case nOFF:
        view.GetNodePointsLong(node, pts, m, slant);
        if (hasPending) {
          LPT mid(RoundToInt((double(pending.x) + pts[0].x) * 0.5), RoundToInt((double(pending.y) + pts[0].y) * 0.5));
          quadTo(pending, mid);
        }
        pending = pts[0];
        hasPending = true;
        segments++;
        last = pts[0];
        break;
      default:
        break;
    }
  }
  if (hasPending && segments > 0) quadTo(pending, start);
  EndPath(dc);
  if ((flags & FILL_REMOVE_OVERLAP) || o.EditSmoothOutline)
    FillPath(dc);
  else
    StrokeAndFillPath(dc);
}

void PolygonForm(GLYPH& copy, VIEWPORT& view, CANVAS& canvas, double slant) {
  RECT clip{};
  GetClipBox(canvas.dc, &clip);
  LONGRECT area(clip.left, clip.top, clip.right, clip.bottom);
  FLATTEN_PARAMS params(&copy, &view, &area, nullptr, slant, FLATTEN_SKIP_OPEN, &VisibleOnCanvas, &canvas);
  FLATTEN_POINTS points;
  FLATTEN_COUNTS counts;
  int32_t n = FlattenGlyph(params, points, counts);
  if (n < 1 || !points) return;
  int32_t total = n;
  if (counts) {
    total = 0;
    for (int32_t i = 0; i < n; i++) total += counts[i];
  }
  std::unique_ptr<POINT[]> gdi(new POINT[size_t(total)]);
  for (int32_t i = 0; i < total; i++) gdi[i] = ToPoint(points[i]);
  if (counts)
    PolyPolygon(canvas.dc, gdi.get(), counts.get(), n);
  else
    Polygon(canvas.dc, gdi.get(), n);
}

}  // namespace

LONGRECT GlyphScreenBox(const VIEWPORT& view, const CONTOUR& outline, double slant) {
  LONGRECT box;
  LPT pts[NODE_MAX_POINTS];
  const int32_t m = outline.masterCount;
  const NODE* node = outline.GetNode(0);
  for (int32_t i = 0; i < outline.nodeCount && node; i++, node = node->Next(m)) {
    view.GetNodePointsLong(node, pts, m, slant);
    for (int32_t j = 0; j < node->PointCount(); j++) box.Extend(pts[j]);
  }
  return box;
}

void QuadToOnDC(HDC dc, const POINT& control, const POINT& end) {
  POINT p0{};
  GetCurrentPositionEx(dc, &p0);
  POINT b[3] = {{int32_t((int64_t(p0.x) + 2 * int64_t(control.x)) / 3), int32_t((int64_t(p0.y) + 2 * int64_t(control.y)) / 3)},
                {int32_t((int64_t(end.x) + 2 * int64_t(control.x)) / 3), int32_t((int64_t(end.y) + 2 * int64_t(control.y)) / 3)},
                end};
  PolyBezierTo(dc, b, 3);
}

int32_t RectVisibleOnDC(const LONGRECT& rect, HDC dc) {
  if (rect.IsEmpty()) return 0;
  RECT r{rect.left, rect.top, rect.right, rect.bottom};
  return RectVisible(dc, &r) ? 1 : 0;
}

void PaintGlyphFilled(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, HPEN pen, HBRUSH brush,
                      const GLYPH_LIST* glyphs, double slant, int32_t flags, FILL_CACHE* cache) {
  VIEWPORT working = view;
  LONGRECT box;
  const GLYPH* shared = nullptr;
  std::unique_ptr<GLYPH> copy = PreparedCopy(ref, working, glyphs, slant, flags, canvas.dc, box, cache, &shared);
  if (!copy && !shared) return;
  const OPTIONS& o = GlobalOptions();
  HDC dc = canvas.dc;
  int32_t saved = SaveDC(dc);
  SelectObject(dc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(BLACK_BRUSH));
  HGDIOBJ usePen = pen;
  if (!usePen) {
    VIEW_RESOURCES* res = ViewResources();
    usePen = o.EditSmoothOutline || !res ? GetStockObject(NULL_PEN) : static_cast<HGDIOBJ>(res->Pen(7));
  }
  SelectObject(dc, usePen);
  SetPolyFillMode(dc, WINDING);
  // The platform has paths; the polygon form serves the filling of closed
  // contours only while open ones are left out.
  // The shared copy comes only from an overlap removal, which always takes
  // the path form.
  if ((flags & FILL_REMOVE_OVERLAP) || !o.EditNotFillOpen)
    PathForm(copy ? *copy : *shared, working, dc, slant, flags);
  else
    PolygonForm(*copy, working, canvas, slant);
  RestoreDC(dc, saved);
}

namespace {
// A pixel's ink from its grey coverage: as it is, or one-bit.
int32_t Coverage(uint8_t gray, int32_t oneBit) { return oneBit ? (gray >= 128 ? 255 : 0) : gray; }

// Where the runs of an anti-aliased fill go: the picture's row 0 and column
// 0 are the window's pixel (left, top).
struct FILL_TARGET {
  CANVAS* canvas;
  int32_t left, top;
  COLORREF color;
  int32_t oneBit;
  int32_t alpha;  // 0..100
  uint64_t lanes;
  uint8_t solid[3];  // the colour as a buffer pixel's blue, green and red
  uint8_t* pixels;
  int64_t origin;  // the byte offset of the picture's (0, 0), maybe outside the buffer
  int64_t stride;  // bytes of a buffer row
};

// Mixes runs into the buffer: full coverage is the colour itself, the rest
// mixed in. Rows and columns outside the buffer are never handed here.
void MixSpans(void* user, int32_t row, const GRAY_SPAN* spans, int32_t count) {
  const FILL_TARGET& t = *static_cast<const FILL_TARGET*>(user);
  const int64_t line = t.origin + int64_t(row) * t.stride;
  for (int32_t s = 0; s < count; s++) {
    const int32_t v = Coverage(spans[s].coverage, t.oneBit) * t.alpha / 100;
    if (v == 0) continue;
    uint8_t* p = t.pixels + (line + int64_t(spans[s].x) * 4);
    uint8_t* const end = p + int64_t(spans[s].length) * 4;
    if (v == 255) {
      for (; p != end; p += 4) {
        p[0] = t.solid[0];
        p[1] = t.solid[1];
        p[2] = t.solid[2];
      }
    } else {
      for (; p != end; p += 4) MixLanes(p, uint32_t(v), t.lanes);
    }
  }
}

// Without a buffer: each pixel blended on the DC at full opacity.
void BlendSpansOnDC(void* user, int32_t row, const GRAY_SPAN* spans, int32_t count) {
  const FILL_TARGET& t = *static_cast<const FILL_TARGET*>(user);
  for (int32_t s = 0; s < count; s++) {
    const int32_t v = Coverage(spans[s].coverage, t.oneBit);
    if (v == 0) continue;
    for (int32_t i = 0; i < spans[s].length; i++)
      t.canvas->BlendPixelOnDC(int32_t(int64_t(t.left) + spans[s].x + i), int32_t(int64_t(t.top) + row), v,
                               t.color, 100);
  }
}

// Bands of the fill converted at once (the band threads take them in turn).
constexpr int32_t kFillLanes = 8;
// Rows of the kept coverage mixed by one job.
constexpr int32_t kMixRows = 32;
// A window of fewer pixels than this is converted and mixed on the calling
// thread: waking the band threads costs more than they save there.
constexpr int64_t kThreadedFillPixels = 256 * 1024;

// The coverage of the last buffered fill: its picture's outline and size,
// and the runs of each row of the window it was rendered in. A fill of the
// same outline in the same picture within that window mixes these runs
// again instead of converting anew; the coverage of a pixel depends on
// nothing else, so the result is the same.
struct KEPT_COVERAGE {
  bool valid = false;
  std::vector<LPT> points;
  std::vector<uint8_t> tags;
  std::vector<int32_t> ends;
  int32_t cols = 0, rows = 0;
  RECT window{};
  std::vector<std::vector<GRAY_SPAN>> lines;  // one a window row, top first

  bool Covers(const RASTER_OUTLINE& o, int32_t c, int32_t r, const RECT& w) const {
    return valid && cols == c && rows == r && w.left >= window.left && w.top >= window.top &&
           w.right <= window.right && w.bottom <= window.bottom && points.size() == size_t(o.pointCount) &&
           ends.size() == size_t(o.contourCount) &&
           std::equal(points.begin(), points.end(), o.points.data,
                      [](const LPT& a, const LPT& b) { return a.x == b.x && a.y == b.y; }) &&
           std::equal(tags.begin(), tags.end(), o.tags.data) && std::equal(ends.begin(), ends.end(), o.contourEnds.data);
  }
  void Start(const RASTER_OUTLINE& o, int32_t c, int32_t r, const RECT& w) {
    points.assign(o.points.data, o.points.data + o.pointCount);
    tags.assign(o.tags.data, o.tags.data + o.pointCount);
    ends.assign(o.contourEnds.data, o.contourEnds.data + o.contourCount);
    cols = c;
    rows = r;
    window = w;
    if (lines.size() < size_t(w.bottom - w.top)) lines.resize(size_t(w.bottom - w.top));
    for (auto& line : lines) line.clear();
  }
};

KEPT_COVERAGE& Kept() {
  static KEPT_COVERAGE kept;
  return kept;
}

// Keeps a row's runs; each row comes from one thread only.
void KeepSpans(void* user, int32_t row, const GRAY_SPAN* spans, int32_t count) {
  KEPT_COVERAGE& k = *static_cast<KEPT_COVERAGE*>(user);
  std::vector<GRAY_SPAN>& line = k.lines[size_t(row - k.window.top)];
  line.insert(line.end(), spans, spans + count);
}

// The kept runs of rows of a window mixed into the buffer, cut to the
// window's columns.
struct MIX_JOB {
  const KEPT_COVERAGE* kept;
  FILL_TARGET* target;
  RECT window;
};

void MixKeptRows(const void* context, size_t job) {
  const MIX_JOB& m = *static_cast<const MIX_JOB*>(context);
  const int32_t from = m.window.top + int32_t(job) * kMixRows, to = std::min(m.window.bottom, from + kMixRows);
  const bool whole = m.window.left == m.kept->window.left && m.window.right == m.kept->window.right;
  GRAY_SPAN cut[64];
  for (int32_t row = from; row < to; row++) {
    const std::vector<GRAY_SPAN>& line = m.kept->lines[size_t(row - m.kept->window.top)];
    if (whole) {
      if (!line.empty()) MixSpans(m.target, row, line.data(), int32_t(line.size()));
      continue;
    }
    int32_t n = 0;
    for (const GRAY_SPAN& span : line) {
      const int32_t a = std::max(span.x, m.window.left), b = std::min(span.x + span.length, m.window.right);
      if (a >= b) continue;
      cut[n++] = GRAY_SPAN{a, b - a, span.coverage};
      if (n == 64) {
        MixSpans(m.target, row, cut, n);
        n = 0;
      }
    }
    if (n > 0) MixSpans(m.target, row, cut, n);
  }
}
}  // namespace

void ForgetFillCoverage() { Kept().valid = false; }

void PaintGlyphAntialiased(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, COLORREF color,
                           const GLYPH_LIST* glyphs, double slant, int32_t opacity) {
  VIEWPORT working = view;
  LONGRECT screenBox;
  const GLYPH* shared = nullptr;
  std::unique_ptr<GLYPH> copy = PreparedCopy(ref, working, glyphs, slant, 0, canvas.dc, screenBox, nullptr, &shared);
  if (!copy) return;
  RECT c = ClipBox(canvas);
  LONGRECT clip(int32_t(std::clamp<int64_t>(int64_t(c.left) * 64, INT32_MIN + 1, INT32_MAX)),
                int32_t(std::clamp<int64_t>(int64_t(c.top) * 64, INT32_MIN + 1, INT32_MAX)),
                int32_t(std::clamp<int64_t>(int64_t(c.right) * 64, INT32_MIN + 1, INT32_MAX)),
                int32_t(std::clamp<int64_t>(int64_t(c.bottom) * 64, INT32_MIN + 1, INT32_MAX)));
  SCALEMAP map = working.scaleMap ? *working.scaleMap : SCALEMAP();
  map.originX = int32_t(std::clamp<int64_t>(int64_t(map.originX) * 64, INT32_MIN, INT32_MAX));
  map.originY = int32_t(std::clamp<int64_t>(int64_t(map.originY) * 64, INT32_MIN, INT32_MAX));
  map.scaleX *= 64;
  map.scaleY *= 64;
  working.scaleMap = &map;
  RASTER_OUTLINE outline;
  LONGRECT bounds;
  GLYPH_RASTERIZER::BuildRasterOutline(working, *copy, outline, bounds, &clip, slant);
  bounds.Intersect(clip);
  if (outline.pointCount <= 1 || bounds.IsEmpty()) return;
  const int32_t left = FloorDiv64(bounds.left), top = FloorDiv64(bounds.top);
  const int32_t right = CeilDiv64(bounds.right), bottom = CeilDiv64(bounds.bottom);
  const int64_t rows = int64_t(bottom) - top + 1, cols = int64_t(right) - left + 1;
  if (rows * cols > kMaxGrayBytes) return;
  const int64_t dx = -int64_t(left) * 64, dy = -int64_t(top) * 64;
  for (int32_t i = 0; i < outline.pointCount; i++) {
    LPT& p = outline.points.data[i];
    p.x = int32_t(std::clamp<int64_t>(p.x + dx, INT32_MIN, INT32_MAX));
    p.y = int32_t(std::clamp<int64_t>(p.y + dy, INT32_MIN, INT32_MAX));
  }
  if (!canvas.pixels) canvas.LoadPixels();
  canvas.FlushPlots();
  FILL_TARGET target{};
  target.canvas = &canvas;
  target.left = left;
  target.top = top;
  target.color = color;
  target.oneBit = ref.rasterOption;
  target.alpha = std::clamp(opacity, 0, 100);
  target.lanes = ColorLanes(color);
  target.solid[0] = uint8_t(color >> 16);
  target.solid[1] = uint8_t(color >> 8);
  target.solid[2] = uint8_t(color);
  if (canvas.pixels) {
    // Only the picture's pixels that lie in the buffer are rendered.
    const int64_t shiftX = int64_t(left) - canvas.originX, shiftY = int64_t(top) - canvas.originY;
    const RECT window{int32_t(std::clamp<int64_t>(-shiftX, 0, cols)), int32_t(std::clamp<int64_t>(-shiftY, 0, rows)),
                      int32_t(std::clamp<int64_t>(canvas.bufferWidth - shiftX, 0, cols)),
                      int32_t(std::clamp<int64_t>(canvas.bufferHeight - shiftY, 0, rows))};
    if (window.left >= window.right || window.top >= window.bottom) return;
    target.stride = int64_t(canvas.bufferWidth) * 4;
    target.pixels = canvas.pixels.get();
    target.origin = shiftY * target.stride + shiftX * 4;
    // The runs are kept first and mixed once the whole window converted,
    // so that a refused outline leaves the buffer as it was.
    const bool threaded = int64_t(window.right - window.left) * (window.bottom - window.top) >= kThreadedFillPixels;
    KEPT_COVERAGE& kept = Kept();
    if (!kept.Covers(outline, int32_t(cols), int32_t(rows), window)) {
      kept.Start(outline, int32_t(cols), int32_t(rows), window);
      kept.valid = RenderGraySpans(outline, int32_t(cols), int32_t(rows), &window, threaded ? kFillLanes : 1,
                                   &KeepSpans, &kept);
      if (!kept.valid) return;
    }
    MIX_JOB job{&kept, &target, window};
    const size_t mixJobs = size_t((window.bottom - window.top + kMixRows - 1) / kMixRows);
    if (threaded) {
      RunBandJobs(mixJobs, &MixKeptRows, &job);
    } else {
      for (size_t i = 0; i < mixJobs; i++) MixKeptRows(&job, i);
    }
  } else {
    RenderGraySpans(outline, int32_t(cols), int32_t(rows), nullptr, 1, &BlendSpansOnDC, &target);
  }
}

void DrawCharSubpixel(CANVAS& canvas, int32_t x, int32_t y, uint32_t ch, int32_t fringe) {
  RECT clip = ClipBox(canvas);
  GLYPHMETRICS gm;
  MAT2 identity = IdentityMat2();
  DWORD size = GetGlyphOutlineW(canvas.dc, ch, GGO_NATIVE, &gm, 0, nullptr, &identity);
  if (size == GDI_ERROR || size == 0) return;
  std::vector<uint8_t> buffer(size);
  if (GetGlyphOutlineW(canvas.dc, ch, GGO_NATIVE, &gm, size, buffer.data(), &identity) == GDI_ERROR) return;
  std::vector<NativeOutlineContour> contours;
  if (!ReadNativeOutline(buffer.data(), buffer.size(), contours) || contours.empty()) return;
  const int64_t boxLeft = int64_t(x) + gm.gmptGlyphOrigin.x, boxTop = int64_t(y) - gm.gmptGlyphOrigin.y;
  const int64_t boxRight = boxLeft + gm.gmBlackBoxX, boxBottom = boxTop + gm.gmBlackBoxY;
  if (boxRight < clip.left || boxLeft >= clip.right || boxBottom < clip.top || boxTop >= clip.bottom) return;
  RASTER_OUTLINE outline;
  const int64_t dx = -(int64_t(gm.gmptGlyphOrigin.x) - 1) * 64;
  const int64_t dy = -(int64_t(gm.gmptGlyphOrigin.y) - int64_t(gm.gmBlackBoxY)) * 64;
  for (const NativeOutlineContour& contour : contours) {
    if (contour.points.empty()) continue;
    for (const NativeOutlinePoint& p : contour.points) {
      int64_t px = RoundToInt(p.x / 1024.0) + dx, py = RoundToInt(p.y / 1024.0) + dy;
      *outline.points.At(outline.pointCount) = LPT(int32_t(std::clamp<int64_t>(px * 3, INT32_MIN, INT32_MAX)),
                                                   int32_t(std::clamp<int64_t>(py, INT32_MIN, INT32_MAX)));
      *outline.tags.At(outline.pointCount) = p.on_curve ? 1 : 0;
      outline.pointCount++;
    }
    *outline.contourEnds.At(outline.contourCount++) = outline.pointCount - 1;
  }
  const int32_t rows = int32_t(gm.gmBlackBoxY), cols = int32_t(gm.gmBlackBoxX) * 3 + 6;
  if (rows <= 0 || int64_t(rows) * cols > kMaxGrayBytes) return;
  std::vector<uint8_t> gray(size_t(rows) * size_t(cols), 0);
  if (!RenderGrayOutline(outline, gray.data(), cols, rows, false)) return;
  if (!canvas.pixels) canvas.LoadPixels();
  canvas.FlushPlots();
  const int32_t strength = std::clamp(fringe, 0, 100);
  for (int32_t l = 0; l < rows; l++) {
    const int64_t wy = int64_t(y) + l - gm.gmptGlyphOrigin.y;
    const uint8_t* row = gray.data() + size_t(l) * size_t(cols);
    for (int32_t mIndex = 0; mIndex * 3 + 2 < cols; mIndex++) {
      const int64_t wx = int64_t(x) + mIndex + gm.gmptGlyphOrigin.x - 1;
      const int32_t a = row[mIndex * 3], b = row[mIndex * 3 + 1], c = row[mIndex * 3 + 2];
      if (canvas.pixels) {
        const int64_t bx = wx - canvas.originX, by = wy - canvas.originY;
        if (bx < 0 || by < 0 || bx >= canvas.bufferWidth || by >= canvas.bufferHeight) continue;
        int32_t light[3] = {255 - a, 255 - b, 255 - c};
        const int32_t mean = (light[0] + light[1] + light[2]) / 3;
        for (int32_t& L : light) L = int32_t(mean + strength * double(L - mean) / 100.0);
        uint8_t* p = canvas.pixels.get() + (by * canvas.bufferWidth + bx) * 4;
        p[2] = uint8_t(p[2] * light[0] / 255);
        p[1] = uint8_t(p[1] * light[1] / 255);
        p[0] = uint8_t(p[0] * light[2] / 255);
      } else {
        canvas.BlendPixelOnDC(int32_t(wx), int32_t(wy), (a + b + c) / 3, 0, 100);
      }
    }
  }
}
