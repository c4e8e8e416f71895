// The glyph rasterizer: the scan converters' point forms, the private
// rendering copy, one-bit bitmaps and the glyph's own background image.
// Scan conversion is FreeType's FT_Outline_Get_Bitmap: grey at 256 levels,
// one-bit with high precision and smart dropout control without stubs.
#include "render/glyph_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "model/geometry/curve.h"
#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "model/hinting/tth_interpreter.h"
#include "model/options/options.h"
#include "render/band_threads.h"
#include "render/canvas.h"
#include "render/glyph_fill.h"

namespace {

using LPT = __POINT<int32_t, int32_t>;

FT_Library gLibrary = nullptr;

FT_Library Library() {
  InitRasterPool();
  return gLibrary;
}

// The outline the rasterizer reads: while the mask is edited the node
// stream holds the mask and `mask` the real outline.
const CONTOUR& RealOutline(const GLYPH& glyph) {
  if (glyph.maskEditing && glyph.mask) return *glyph.mask;
  return glyph;
}

// FreeType's outline over our arrays; the vectors are FT_Pos (64-bit here).
struct FtOutline {
  std::unique_ptr<FT_Vector[]> points;
  std::unique_ptr<char[]> tags;
  std::unique_ptr<short[]> contours;
  FT_Outline outline{};

  bool Make(int32_t pointCount, int32_t contourCount) {
    if (pointCount < 1 || contourCount < 1 || pointCount > 32767 || contourCount > 32767) return false;
    points.reset(new FT_Vector[size_t(pointCount)]);
    tags.reset(new char[size_t(pointCount)]);
    contours.reset(new short[size_t(contourCount)]);
    outline.n_points = short(pointCount);
    outline.n_contours = short(contourCount);
    outline.points = points.get();
    outline.tags = tags.get();
    outline.contours = contours.get();
    outline.flags = 0;
    return true;
  }
};

// Calls visit(node, type) for each node of the contours that are filled:
// open contours are passed over when the options say so, and nodes before
// the first move belong to no contour.
template <class Visit>
void ForEachFilledNode(const CONTOUR& c, bool skipOpen, Visit&& visit) {
  const int32_t m = c.masterCount;
  bool skipping = false, started = false;
  const NODE* node = c.GetNode(0);
  for (int32_t i = 0; i < c.nodeCount && node; i++, node = node->Next(m)) {
    const int32_t type = node->Type();
    if (type == nMOVE) {
      skipping = skipOpen && (node->header & nOPEN);
      if (skipping) continue;
      started = true;
    } else if (skipping || !started) {
      continue;
    }
    visit(node, type);
  }
}

}  // namespace

void RASTER_OUTLINE::Clear() {
  contourCount = 0;
  pointCount = 0;
  points.RemoveAll();
  tags.RemoveAll();
  contourEnds.RemoveAll();
  flags = 0;
}

namespace {
void FreeBandLibraries();
}  // namespace

void InitRasterPool() {
  InstallHintingScan();
  if (gLibrary) return;
  if (FT_Init_FreeType(&gLibrary) != 0) gLibrary = nullptr;
}



void FreeRasterPool() {
  FreeBandLibraries();
  if (!gLibrary) return;
  FT_Done_FreeType(gLibrary);
  gLibrary = nullptr;
}

namespace {

// FreeType's form of the outline for a picture `height` rows high. A y-down
// outline is turned over into FreeType's y-up frame, so that FreeType sees
// the picture as it would see the same outline loaded from a font (its
// coverage rounding is not symmetric).
bool MakeFtOutline(const RASTER_OUTLINE& outline, FtOutline& ft, int32_t height, bool yDown) {
  if (!ft.Make(outline.pointCount, outline.contourCount)) return false;
  const int64_t top = int64_t(height) * 64;
  for (int32_t i = 0; i < outline.pointCount; i++) {
    ft.points[i].x = outline.points.data[i].x;
    ft.points[i].y = yDown ? top - outline.points.data[i].y : outline.points.data[i].y;
    ft.tags[i] = char(outline.tags.data[i]);
  }
  for (int32_t i = 0; i < outline.contourCount; i++) ft.contours[i] = short(outline.contourEnds.data[i]);
  return true;
}

// Rows of one band of a span render: about what FreeType's converter takes
// in one pass over the outline it is given.
constexpr int32_t kBandRows = 16;
// The most bands converted at once.
constexpr int32_t kMaxLanes = 8;

// What one lane of a span render keeps across renders: its FreeType
// library, never used by two threads at once, and the room for the part of
// the outline that reaches its band.
struct LANE {
  FT_Library library = nullptr;
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> contours;
};

struct LANES {
  LANE lanes[kMaxLanes];
  ~LANES() { Free(); }
  void Free() {
    for (LANE& l : lanes) {
      if (l.library) FT_Done_FreeType(l.library);
      l = LANE();
    }
  }
  // The first n lanes' libraries; false when one could not be made.
  bool Ready(int32_t n) {
    for (int32_t i = 0; i < n; i++)
      if (!lanes[i].library && FT_Init_FreeType(&lanes[i].library) != 0) {
        lanes[i].library = nullptr;
        return false;
      }
    return true;
  }
};

LANES& Lanes() {
  static LANES pool;
  return pool;
}

void FreeBandLibraries() { Lanes().Free(); }

// One span render: what every band reads, and the bands' outcomes.
struct SPAN_RUN {
  const FT_Outline* outline;
  int32_t height;
  GRAY_SPAN_SINK sink;
  void* user;
  int32_t left, right;  // the columns rendered
  int32_t from, to;     // the rows rendered, in FreeType's frame
  int32_t bands;
  int32_t lanes;
  std::atomic<int32_t> failures{0};
};

void ForwardSpans(int y, int count, const FT_Span* spans, void* user) {
  const SPAN_RUN& run = *static_cast<const SPAN_RUN*>(user);
  GRAY_SPAN out[32];
  int32_t n = 0;
  for (int32_t i = 0; i < count; i++) {
    // FreeType may close a row with an empty run at the clip's right edge.
    if (spans[i].coverage == 0 || spans[i].len == 0) continue;
    out[n++] = GRAY_SPAN{spans[i].x, spans[i].len, spans[i].coverage};
    if (n == 32) {
      run.sink(run.user, run.height - 1 - y, out, n);
      n = 0;
    }
  }
  if (n > 0) run.sink(run.user, run.height - 1 - y, out, n);
}

// Which side of rows [from, to) a point lies on, with a row to spare on
// each side: -1 below, 1 above, 0 near or in them.
inline int32_t Side(FT_Pos y, FT_Pos low, FT_Pos high) { return y < low ? -1 : (y >= high ? 1 : 0); }

// Copies into the lane the part of the outline that reaches FreeType rows
// [from, to). A segment (line, cubic, or run of quadratic controls) whose
// points all lie beyond a row past one end of them adds nothing to those
// rows, and neither does a straight line between two such points: each run
// of such segments becomes one line from its start to its end, and a
// contour wholly beyond them goes. The converter then walks only what can
// touch the band, and every pixel of it keeps its coverage.
void CullToRows(const FT_Outline& full, int32_t from, int32_t to, LANE& lane) {
  lane.points.clear();
  lane.tags.clear();
  lane.contours.clear();
  const FT_Pos low = FT_Pos(from - 1) * 64, high = FT_Pos(to + 1) * 64;
  const FT_Vector* pts = full.points;
  auto emit = [&](int32_t i) {
    lane.points.push_back(pts[i]);
    lane.tags.push_back(full.tags[i]);
  };
  int32_t first = 0;
  for (int32_t c = 0; c < full.n_contours; c++) {
    const int32_t last = full.contours[c];
    if (last < first) continue;
    const int32_t side = Side(pts[first].y, low, high);
    bool beyond = side != 0;
    for (int32_t i = first + 1; beyond && i <= last; i++) beyond = Side(pts[i].y, low, high) == side;
    if (beyond) {
      first = last + 1;
      continue;
    }
    if (FT_CURVE_TAG(full.tags[first]) != FT_CURVE_TAG_ON) {
      // A contour starting off the curve is kept whole.
      for (int32_t i = first; i <= last; i++) emit(i);
    } else {
      emit(first);
      bool lastCollapsed = false;
      int32_t start = first;  // the segment's on-curve start
      for (int32_t i = first + 1; i <= last;) {
        int32_t end = i;  // the segment's on-curve end, or past the contour
        while (end <= last && FT_CURVE_TAG(full.tags[end]) != FT_CURVE_TAG_ON) end++;
        const int32_t endPoint = end <= last ? end : first;
        const int32_t s = Side(pts[start].y, low, high);
        bool drop = s != 0 && Side(pts[endPoint].y, low, high) == s;
        for (int32_t k = i; drop && k < end; k++) drop = Side(pts[k].y, low, high) == s;
        if (drop) {
          if (end <= last) {
            if (lastCollapsed) {
              lane.points.back() = pts[end];
              lane.tags.back() = full.tags[end];
            } else {
              emit(end);
            }
            lastCollapsed = true;
          }
        } else {
          for (int32_t k = i; k <= end && k <= last; k++) emit(k);
          lastCollapsed = false;
        }
        start = end;
        i = end + 1;
      }
    }
    lane.contours.push_back(short(lane.points.size() - 1));
    first = last + 1;
  }
}

void RenderSpanLane(const void* context, size_t laneIndex) {
  SPAN_RUN& run = *static_cast<SPAN_RUN*>(const_cast<void*>(context));
  LANE& lane = Lanes().lanes[laneIndex];
  FT_Raster_Params params{};
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  params.gray_spans = &ForwardSpans;
  params.user = &run;
  params.clip_box.xMin = run.left;
  params.clip_box.xMax = run.right;
  for (int32_t b = int32_t(laneIndex); b < run.bands; b += run.lanes) {
    const int32_t from = run.from + b * kBandRows, to = std::min(run.to, from + kBandRows);
    CullToRows(*run.outline, from, to, lane);
    if (lane.points.empty()) continue;
    FT_Outline part{};
    part.n_points = short(lane.points.size());
    part.n_contours = short(lane.contours.size());
    part.points = lane.points.data();
    part.tags = lane.tags.data();
    part.contours = lane.contours.data();
    part.flags = run.outline->flags;
    params.source = &part;
    params.clip_box.yMin = from;
    params.clip_box.yMax = to;
    if (FT_Outline_Render(lane.library, &part, &params) != 0) run.failures.fetch_add(1, std::memory_order_relaxed);
  }
}

// FreeType refuses an outline whose box reaches past 2^24 in 26.6 units;
// the bands' parts are smaller, so the whole is checked here.
bool WithinFreeTypeRange(const FT_Outline& o) {
  constexpr FT_Pos kLimit = 0x1000000;
  for (int32_t i = 0; i < o.n_points; i++)
    if (o.points[i].x < -kLimit || o.points[i].x > kLimit || o.points[i].y < -kLimit || o.points[i].y > kLimit)
      return false;
  return true;
}

}  // namespace

bool RenderGraySpans(const RASTER_OUTLINE& outline, int32_t width, int32_t height, const RECT* window,
                     int32_t lanes, GRAY_SPAN_SINK sink, void* user) {
  if (!outline.Fits() || !sink || width <= 0 || height <= 0) return false;
  RECT w{0, 0, width, height};
  if (window) {
    w.left = std::max(w.left, window->left);
    w.top = std::max(w.top, window->top);
    w.right = std::min(w.right, window->right);
    w.bottom = std::min(w.bottom, window->bottom);
  }
  if (width > 32767) {
    // FreeType's runs hold 16-bit columns: a wider picture is rendered
    // whole and read back as runs.
    if (int64_t(width) * height > (int64_t(1) << 28)) return false;
    std::vector<uint8_t> gray(size_t(width) * size_t(height), 0);
    if (!RenderGrayOutline(outline, gray.data(), width, height)) return false;
    for (int32_t j = 0; j < height; j++) {
      const int32_t row = height - 1 - j;
      if (row < w.top || row >= w.bottom) continue;
      const uint8_t* line = gray.data() + size_t(j) * size_t(width);
      for (int32_t x = w.left; x < w.right;) {
        int32_t end = x + 1;
        while (end < w.right && line[end] == line[x]) end++;
        if (line[x] != 0) {
          const GRAY_SPAN span{x, end - x, line[x]};
          sink(user, row, &span, 1);
        }
        x = end;
      }
    }
    return true;
  }
  FtOutline ft;
  if (!MakeFtOutline(outline, ft, height, true) || !WithinFreeTypeRange(ft.outline)) return false;
  if (w.left >= w.right || w.top >= w.bottom) return true;
  SPAN_RUN run;
  run.outline = &ft.outline;
  run.height = height;
  run.sink = sink;
  run.user = user;
  run.left = w.left;
  run.right = w.right;
  run.from = height - w.bottom;
  run.to = height - w.top;
  run.bands = (run.to - run.from + kBandRows - 1) / kBandRows;
  run.lanes = std::clamp(std::min(lanes, run.bands), 1, kMaxLanes);
  if (!Lanes().Ready(run.lanes)) return false;
  RunBandJobs(size_t(run.lanes), &RenderSpanLane, &run);
  return run.failures.load() == 0;
}

bool RenderGrayOutline(const RASTER_OUTLINE& outline, uint8_t* gray, int32_t width, int32_t height, bool yDown) {
  if (!outline.Fits() || !gray || width <= 0 || height <= 0) return false;
  FT_Library library = Library();
  if (!library) return false;
  FtOutline ft;
  if (!MakeFtOutline(outline, ft, height, yDown)) return false;
  FT_Bitmap bitmap;
  FT_Bitmap_Init(&bitmap);
  bitmap.rows = unsigned(height);
  bitmap.width = unsigned(width);
  bitmap.pitch = yDown ? -width : width;
  bitmap.buffer = gray;
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  return FT_Outline_Get_Bitmap(library, &ft.outline, &bitmap) == 0;
}

bool RenderScanPoints(const EXARRAY<SCAN_POINT>& list, uint8_t* bits, int32_t width, int32_t height,
                      int32_t rowBytes) {
  const int32_t n = list.count;
  if (n < 1 || !bits || width <= 0 || height <= 0 || rowBytes < (width + 7) / 8) return false;
  int32_t contours = 1;
  for (int32_t i = 1; i < n; i++)
    if (list.data[i].flags & 0x10) contours++;
  FT_Library library = Library();
  if (!library) return false;
  FtOutline ft;
  if (!ft.Make(n, contours)) return false;
  int32_t c = 0;
  for (int32_t i = 0; i < n; i++) {
    const SCAN_POINT& p = list.data[i];
    ft.points[i].x = p.x;
    ft.points[i].y = p.y;
    ft.tags[i] = char(p.flags & 1);
    if (i > 0 && (p.flags & 0x10)) ft.contours[c++] = short(i - 1);
  }
  ft.contours[c] = short(n - 1);
  ft.outline.flags = FT_OUTLINE_HIGH_PRECISION | FT_OUTLINE_SMART_DROPOUTS;
  // The points' y grows downwards: a negative pitch puts FreeType's lowest
  // row (our top row) first in the buffer.
  FT_Bitmap bitmap;
  FT_Bitmap_Init(&bitmap);
  bitmap.rows = unsigned(height);
  bitmap.width = unsigned(width);
  bitmap.pitch = -rowBytes;
  bitmap.buffer = bits;
  bitmap.num_grays = 2;
  bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
  return FT_Outline_Get_Bitmap(library, &ft.outline, &bitmap) == 0;
}

int32_t GrayToLevel(int32_t v) {
  if (v < 19) return 0;
  if (v < 55) return 1;
  if (v <= 90) return 2;
  if (v < 128) return 3;
  if (v < 164) return 4;
  if (v <= 200) return 5;
  if (v <= 236) return 6;
  return 7;
}

void GLYPH_RASTERIZER::BuildRasterOutline(const VIEWPORT& view, const GLYPH& glyph, RASTER_OUTLINE& out,
                                          LONGRECT& bounds, const LONGRECT* clip, double slant) {
  const CONTOUR& c = RealOutline(glyph);
  const int32_t m = c.masterCount;
  const bool skipOpen = GlobalOptions().EditNotFillOpen != 0;
  const int32_t firstContour = out.contourCount;
  LPT pts[NODE_MAX_POINTS];
  LPT previous;
  int32_t previousType = 0;
  auto append = [&](const LPT& p, uint8_t tag) {
    out.points.At(out.pointCount)[0] = p;
    out.tags.At(out.pointCount)[0] = tag;
    out.pointCount++;
  };
  // Room first: at most four points a node (a cubic after a quadratic
  // point), so that the arrays grow once.
  const int64_t room = int64_t(out.pointCount) + 4 * int64_t(c.nodeCount);
  if (room < INT32_MAX) {
    out.points.Reserve(int32_t(room));
    out.tags.Reserve(int32_t(room));
  }
  // A view of one master without slant reads the points as stored.
  const bool direct = view.masterIndex >= 0 && view.masterIndex < m && slant == 0.0;
  const SCALEMAP identity;
  const SCALEMAP& map = view.scaleMap ? *view.scaleMap : identity;
  ForEachFilledNode(c, skipOpen, [&](const NODE* node, int32_t type) {
    if (type != nMOVE && type != nLINE && type != nOFF && type != nCURVE) return;
    if (direct) {
      for (int32_t j = 0; j < node->PointCount(); j++) {
        const SHORTPOINT& p = node->Point(m, j, view.masterIndex);
        pts[j] = map.ToScreen(p.x, p.y);
      }
    } else {
      view.GetNodePointsLong(node, pts, m, slant);
    }
    bounds.Extend(pts[0]);
    switch (type) {
      case nMOVE:
        if (out.contourCount > firstContour) *out.contourEnds.At(out.contourCount - 1) = out.pointCount - 1;
        *out.contourEnds.At(out.contourCount) = out.pointCount;
        out.contourCount++;
        append(pts[0], 1);
        break;
      case nLINE:
        append(pts[0], 1);
        break;
      case nOFF:
        append(pts[0], 0);
        break;
      case nCURVE: {
        LPT start = previous;
        if (previousType == nOFF) {
          start = LPT(RoundToInt((double(previous.x) + pts[1].x) * 0.5),
                      RoundToInt((double(previous.y) + pts[1].y) * 0.5));
          append(start, 1);
        }
        if (clip) {
          LONGRECT box(start, pts[0]);
          box.Extend(pts[1]);
          box.Extend(pts[2]);
          box.Intersect(*clip);
          if (box.IsEmpty()) {
            append(pts[0], 1);
            break;
          }
        }
        bounds.Extend(pts[1]);
        bounds.Extend(pts[2]);
        append(pts[1], 2);
        append(pts[2], 2);
        append(pts[0], 1);
        break;
      }
    }
    previous = pts[0];
    previousType = type;
  });
  if (out.contourCount > firstContour) *out.contourEnds.At(out.contourCount - 1) = out.pointCount - 1;
}

void GLYPH_RASTERIZER::BuildScanPoints(const VIEWPORT& view, const GLYPH& glyph, EXARRAY<SCAN_POINT>& list) {
  const CONTOUR& c = RealOutline(glyph);
  const int32_t m = c.masterCount;
  const bool skipOpen = GlobalOptions().EditNotFillOpen != 0;
  LPT pts[NODE_MAX_POINTS];
  LPT flat[40];
  LPT previous;
  auto append = [&](const LPT& p, uint16_t flags) { *list.At(list.count) = SCAN_POINT{p.x, p.y, flags}; };
  ForEachFilledNode(c, skipOpen, [&](const NODE* node, int32_t type) {
    view.GetNodePointsLong(node, pts, m, 0.0);
    switch (type) {
      case nMOVE:
        append(pts[0], 0x11);
        break;
      case nLINE:
        append(pts[0], 1);
        break;
      case nOFF:
        append(pts[0], 2);
        break;
      case nCURVE: {
        CURVE curve(previous, pts[1], pts[2], pts[0]);
        int32_t k = curve.Flatten(flat, 30);
        for (int32_t j = 0; j + 1 < k; j++) append(flat[j], 1);
        append(pts[0], 1);
        break;
      }
      default:
        return;
    }
    previous = pts[0];
  });
}

void GLYPH_RASTERIZER::PrepareCopy(VIEWPORT& view, GLYPH& copy, const GLYPH_LIST* glyphs,
                                   int32_t takeMaskWhenEmpty) {
  copy.hints.reset();
  copy.OnOutlineChanged();
  if (copy.maskEditing) {
    if (copy.mask) copy.TakeOver(copy.mask.get());
    copy.mask.reset();
    copy.maskEditing = 0;
  }
  if (glyphs) copy.Decompose(glyphs, 1);
  if (copy.nodeCount == 0 && takeMaskWhenEmpty && copy.mask && copy.mask->nodeCount > 0) {
    copy.TakeOver(copy.mask.get());
    copy.mask.reset();
  }
  if (!GlobalOptions().EditNotFillOpen) copy.JoinAll(&view, 0);
}

int32_t GLYPH_RASTERIZER::RenderMonochrome(const VIEWPORT& view, uint8_t** bits, int32_t capacity,
                                           SHORTRECT& bounds, int32_t fixedSize, const GLYPH_LIST* glyphs,
                                           double slant) const {
  if (!glyph || !bits) return 0;
  if (!glyph->Present(0x21)) {
    bounds = SHORTRECT(0, 0, 0, 0);
    return 0;
  }
  int32_t left, top, width, height;
  if (fixedSize) {
    left = bounds.left;
    top = bounds.top;
    width = bounds.right;
    height = bounds.bottom;
  } else {
    VIEWPORT measure = view;
    glyph->GetBounds(&measure, bounds, glyphs, slant, 0x0001);
    if (bounds.IsEmpty()) return 0;
    left = bounds.left;
    top = bounds.top;
    width = int32_t(bounds.right) - bounds.left + 1;
    height = int32_t(bounds.bottom) - bounds.top + 1;
  }
  if (width <= 0 || height <= 0) return 0;
  const int32_t rowBytes = CellRowBytes(width);
  const int64_t size = int64_t(rowBytes) * height;
  if (size > INT32_MAX) return 0;
  if (*bits && capacity < size) return 0;
  HBITMAP bitmap = CreateBitmap(width, height, 1, 1, nullptr);
  if (!bitmap) return 0;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, width, height, WHITENESS);
  {
    CANVAS canvas;
    canvas.dc = dc;
    POINT previousOrigin;
    SetViewportOrgEx(dc, -left, -top, &previousOrigin);
    PaintGlyphFilled(*this, view, canvas, static_cast<HPEN>(GetStockObject(BLACK_PEN)), nullptr, glyphs, slant, 0);
    SetViewportOrgEx(dc, previousOrigin.x, previousOrigin.y, nullptr);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  std::unique_ptr<uint8_t[]> made;
  uint8_t* target = *bits;
  if (!target) {
    made.reset(new uint8_t[size_t(size)]);
    target = made.get();
  }
  GetBitmapBits(bitmap, LONG(size), target);
  DeleteObject(bitmap);
  if (made) *bits = made.release();
  return int32_t(size);
}

void GLYPH_RASTERIZER::Rasterize(const VIEWPORT& view, int32_t pixelsPerEm, const GLYPH_LIST* glyphs,
                                 int32_t unitsPerEm) const {
  if (!glyph) return;
  glyph->DeleteImage();
  if (!glyph->Present(0x21)) return;
  // A scale of pixels per em over 0 units per em is no scale: nothing is made.
  if (unitsPerEm == 0) return;
  SCALEMAP map;
  map.scaleX = double(pixelsPerEm) / unitsPerEm;
  map.scaleY = -map.scaleX;
  if (map.scaleX == 0) return;
  VIEWPORT v(view.masterIndex, view.weights, 0, &map, 0, 0);
  uint8_t* bits = nullptr;
  SHORTRECT bounds;
  int32_t size = RenderMonochrome(v, &bits, 0, bounds, 0, glyphs, 0.0);
  if (size <= 0 || !bits) {
    delete[] bits;
    return;
  }
  glyph->image.Attach(int32_t(bounds.right) - bounds.left + 1, int32_t(bounds.bottom) - bounds.top + 1, bits, 1);
  map.scaleX = 1.0;
  map.scaleY = 1.0;
  SHORTRECT design;
  glyph->GetBounds(&v, design, glyphs, 0.0, 0x0001);
  glyph->imageRect = design;
}

namespace {

// The hinting interpreter's preview scan: y grows upwards and the image's
// top row comes first, so the pitch is positive.
bool ScanHintedOutline(const TTH_SCAN_OUTLINE& shape, IMAGE& image) {
  const size_t n = shape.points.size();
  if (n == 0 || image.data == nullptr || image.width <= 0 || image.height <= 0) return false;
  if (n > 32767 || shape.contourEnds.size() > 32767 || shape.onCurve.size() != n) return false;
  FT_Library library = Library();
  if (!library) return false;
  FtOutline ft;
  if (!ft.Make(int32_t(n), int32_t(shape.contourEnds.size()))) return false;
  for (size_t i = 0; i < n; i++) {
    ft.points[i].x = shape.points[i].x;
    ft.points[i].y = shape.points[i].y;
    ft.tags[i] = char(shape.onCurve[i] ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CONIC);
  }
  for (size_t c = 0; c < shape.contourEnds.size(); c++) ft.contours[c] = short(shape.contourEnds[c]);
  if (!WithinFreeTypeRange(ft.outline)) return false;
  ft.outline.flags = (shape.highPrecision ? FT_OUTLINE_HIGH_PRECISION : 0) |
                     (shape.dropouts ? FT_OUTLINE_SMART_DROPOUTS : FT_OUTLINE_IGNORE_DROPOUTS);
  FT_Bitmap bitmap;
  FT_Bitmap_Init(&bitmap);
  bitmap.rows = unsigned(image.height);
  bitmap.width = unsigned(image.width);
  bitmap.pitch = image.rowBytes;
  bitmap.buffer = image.data;
  bitmap.num_grays = 2;
  bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
  return FT_Outline_Get_Bitmap(library, &ft.outline, &bitmap) == 0;
}

}  // namespace

void InstallHintingScan() { SetHintingScanFunction(&ScanHintedOutline); }
