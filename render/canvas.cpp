// The drawing surface: DC binding, double buffering, lines, curves, arrows,
// sprites, numbers and text. Rectangles are in canvas_rects.cpp, blending in
// canvas_blend.cpp.
#include "render/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "model/geometry/curve.h"
#include "model/geometry/rect.h"
#include "model/geometry/rounding.h"
#include "model/options/options.h"
#include "render/plot_list.h"
#include "render/view_resources.h"

namespace {

// Stays empty until the host calls InstallCanvasWindowDCs; until then Attach does nothing.
CANVAS_WINDOW_DCS g_windowDCs;

// Rounds down to even, also for negative values.
int32_t EvenFloor(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) & ~1u); }

// A rightmost or bottom edge at INT32_MAX is left as it is, so the +1 cannot overflow. For
// example, right 9 becomes 10.
RECT ToRect(const LONGRECT& r) {
  RECT out;
  out.left = r.left;
  out.top = r.top;
  // RECT excludes its right and bottom edges; the box includes them.
  out.right = r.right == INT32_MAX ? r.right : r.right + 1;
  out.bottom = r.bottom == INT32_MAX ? r.bottom : r.bottom + 1;
  return out;
}

// The 10-pixel grown box of a segment's points, saturating at 32 bits.
LONGRECT SegmentBox(const LPOINT* points, int32_t n) {
  LONGRECT box;
  for (int32_t i = 0; i < n; i++) box.Extend(points[i]);
  // The sum is formed in 64 bits and clamped one short of each limit. INT32_MAX - 3 plus 10
  // becomes INT32_MAX - 1, which leaves room for ToRect's +1.
  auto grow = [](int32_t v, int32_t d) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(v) + d, INT32_MIN + 1, INT32_MAX - 1));
  };
  box.left = grow(box.left, -10);
  box.top = grow(box.top, -10);
  box.right = grow(box.right, 10);
  box.bottom = grow(box.bottom, 10);
  return box;
}

double Distance(const LPOINT& a, const LPOINT& b) { return a.Distance(b); }

DPOINT Unit(double dx, double dy) {
  double d = std::sqrt(dx * dx + dy * dy);
  // A zero-length direction gives the zero vector instead of dividing by zero.
  if (d == 0) return DPOINT(0, 0);
  return DPOINT(dx / d, dy / d);
}

// Lines from the current position through the first n - 1 flattened points
// and on to the end. A cosmetic pen draws them as one polyline, which paints
// exactly the pixels of the segments drawn one by one, in the same dash
// phase; `cosmetic` -1 asks the DC for its pen.
void LinesThrough(HDC dc, const LPOINT* points, int32_t n, const LPOINT& end, int32_t cosmetic) {
  if (cosmetic < 0) cosmetic = PenIsCosmetic(static_cast<HPEN>(GetCurrentObject(dc, OBJ_PEN)));
  if (cosmetic) {
    // Holds n - 1 flattened points plus the end. n must not exceed kMaxFlattenSteps, the size of
    // the callers' arrays.
    POINT through[kMaxFlattenSteps + 1];
    int32_t k = 0;
    for (int32_t i = 0; i + 1 < n; i++) through[k++] = POINT{points[i].x, points[i].y};
    through[k++] = POINT{end.x, end.y};
    PolylineTo(dc, through, DWORD(k));
    return;
  }
  // A geometric pen draws each line on its own, ending at the exact end point rather than at the
  // last flattened point.
  for (int32_t i = 0; i + 1 < n; i++) ::LineTo(dc, points[i].x, points[i].y);
  ::LineTo(dc, end.x, end.y);
}

// The buffer bitmap of the last canvas that let its buffer go, for the next
// canvas whose buffer has the same size and format: views paint through a
// new canvas each time, and a fresh bitmap of a screen's size costs its
// allocation, its clearing and a page fault per page on every paint. The
// next canvas whitens it as it would a new one, unless it comes white (the
// canvas before whitened it as it copied it out).
struct PASSED_BITMAP {
  std::mutex lock;
  HBITMAP bitmap = nullptr;
  int32_t width = 0, height = 0, planes = 0, bits = 0;
  bool white = false;
};
PASSED_BITMAP& PassedBitmap() {
  // Never destroyed: the handle may outlive the drawing layer's own tables
  // at exit, and the process frees what it holds.
  static PASSED_BITMAP* passed = new PASSED_BITMAP;
  // The pointer is leaked on purpose, so the slot and its lock are never torn down at exit.
  return *passed;
}

// The buffer bitmap; `white` tells whether every pixel of it is white.
HBITMAP MakeBufferBitmap(int32_t width, int32_t height, int32_t planes, int32_t bits, bool& white) {
  PASSED_BITMAP& passed = PassedBitmap();
  white = false;
  {
    std::lock_guard<std::mutex> hold(passed.lock);
    // A bitmap is reused only when all four of width, height, planes and bits match. Otherwise a
    // fresh bitmap is made, whose contents are not white.
    if (passed.bitmap != nullptr && passed.width == width && passed.height == height && passed.planes == planes &&
        passed.bits == bits) {
      HBITMAP taken = passed.bitmap;
      // The slot is emptied, so only one canvas ever holds the passed bitmap.
      passed.bitmap = nullptr;
      white = passed.white;
      return taken;
    }
  }
  return CreateBitmap(width, height, static_cast<UINT>(planes), static_cast<UINT>(bits), nullptr);
}

// Keeps a buffer bitmap (selected into no DC) for the next canvas; the one
// kept before goes.
void PassOnBufferBitmap(HBITMAP bitmap, int32_t width, int32_t height, int32_t planes, int32_t bits, bool white) {
  HBITMAP dropped = nullptr;
  {
    PASSED_BITMAP& passed = PassedBitmap();
    std::lock_guard<std::mutex> hold(passed.lock);
    dropped = passed.bitmap;
    passed.bitmap = bitmap;
    passed.width = width;
    passed.height = height;
    passed.planes = planes;
    passed.bits = bits;
    passed.white = white;
  }
  // The displaced bitmap is deleted after the lock is released, keeping the GDI call out of the
  // critical section.
  if (dropped != nullptr) DeleteObject(dropped);
}

}  // namespace

int32_t PenIsCosmetic(HPEN pen) {
  if (pen == nullptr) return 0;
  // Room for either record: a pen answers the size of the one it is, and
  // both begin with the style.
  union {
    LOGPEN plain;
    EXTLOGPEN extended;
  } record{};
  // GetObject returns the byte count it wrote. That count tells which record the pen filled; any
  // other size, including 0 on failure, counts as not cosmetic.
  const int32_t size = GetObject(pen, int32_t(sizeof record), &record);
  DWORD style = 0;
  if (size == int32_t(sizeof(EXTLOGPEN)))
    style = record.extended.elpPenStyle;
  else if (size == int32_t(sizeof(LOGPEN)))
    style = record.plain.lopnStyle;
  else
    return 0;
  // Every style type other than geometric is treated as cosmetic.
  return (style & PS_TYPE_MASK) != PS_GEOMETRIC ? 1 : 0;
}

void InstallCanvasWindowDCs(const CANVAS_WINDOW_DCS& calls) { g_windowDCs = calls; }

// ---- Construction and DC binding ----

void CANVAS::Init() {
  pixelInfo = BITMAPINFO{};
  // A 1x1 monochrome bitmap that OpenBitmapDC selects first, so the memory DC's own bitmap can be
  // selected back before the DC is deleted.
  placeholderBitmap = CreateBitmap(1, 1, 1, 1, nullptr);
}

CANVAS::CANVAS() { Init(); }

CANVAS::CANVAS(const CANVAS_PAINT& paintRecord) {
  Init();
  paint = paintRecord;
  dc = paint.hdc;
}

CANVAS::~CANVAS() {
  // The sprite DC closes first, because the placeholder bitmap is selected into it until then.
  // ReleaseBuffer passes the buffer bitmap on before Detach gives back any window DC.
  CloseBitmapDC();
  ReleaseBuffer();
  if (placeholderBitmap) DeleteObject(placeholderBitmap);
  Detach();
  FreePixels();
  PassOnSparePixels();
}

void CANVAS::Attach(HWND window) {
  // A canvas that already has a DC (for example, one from a paint record) is not rebound.
  if (dc != nullptr || g_windowDCs.getDC == nullptr) return;
  attachedWindow = window;
  dc = g_windowDCs.getDC(window);
  if (dc) ::SetBkMode(dc, TRANSPARENT);
}

void CANVAS::Detach() {
  if (attachedWindow && dc && g_windowDCs.releaseDC) g_windowDCs.releaseDC(attachedWindow, dc);
  attachedWindow = nullptr;
  dc = nullptr;
}

// ---- Double buffering ----

void CANVAS::BeginBuffer() {
  HDC target = paint.hdc;
  int32_t planes = GetDeviceCaps(target, PLANES);
  int32_t bits = GetDeviceCaps(target, BITSPIXEL);
  // Any earlier buffer is passed on before the new one's size is computed.
  ReleaseBuffer();
  // The origin is rounded down to even, and the size covers rcPaint.right and rcPaint.bottom
  // inclusively. With left 5 and right 20, originX is 4 and bufferWidth is 20 - 4 + 1 = 17.
  originX = EvenFloor(paint.rcPaint.left);
  originY = EvenFloor(paint.rcPaint.top);
  bufferWidth = static_cast<int32_t>(int64_t(paint.rcPaint.right) - originX + 1);
  bufferHeight = static_cast<int32_t>(int64_t(paint.rcPaint.bottom) - originY + 1);
  bool white = false;
  offscreenBitmap = MakeBufferBitmap(bufferWidth, bufferHeight, planes, bits, white);
  // The flag says only whether the buffer was whitened on the way out; EndBuffer sets it.
  bufferWhite = false;
  bufferPlanes = planes;
  bufferBits = bits;
  if (offscreenBitmap) {
    offscreenDC = CreateCompatibleDC(target);
    previousOffscreenBitmap = SelectObject(offscreenDC, offscreenBitmap);
    // The level saved here is what EndBuffer and ReleaseBuffer restore to, undoing the clip and
    // origin set below.
    offscreenSavedLevel = ::SaveDC(offscreenDC);
    // A reused bitmap that came white skips this full-size fill.
    if (!white) PatBlt(offscreenDC, 0, 0, bufferWidth, bufferHeight, WHITENESS);
    HRGN clip = CreateRectRgn(0, 0, bufferWidth, bufferHeight);
    // SelectClipRgn takes a copy of the region, so the region can be deleted at once.
    SelectClipRgn(offscreenDC, clip);
    DeleteObject(clip);
    // Drawing in window coordinates lands in the buffer: window point (originX, originY) maps to
    // buffer pixel (0, 0).
    SetViewportOrgEx(offscreenDC, -originX, -originY, nullptr);
  } else {
    // Without a bitmap, drawing goes straight to the target, and its area is whitened there.
    // EndBuffer then returns at once because offscreenBitmap is null.
    offscreenDC = target;
    PatBlt(target, originX, originY, bufferWidth, bufferHeight, WHITENESS);
    offscreenSavedLevel = 0;
  }
  dc = offscreenDC;
  ::SetBkMode(dc, TRANSPARENT);
}

void CANVAS::EndBuffer(int32_t copyMode) {
  if (!offscreenBitmap) return;
  SetViewportOrgEx(offscreenDC, 0, 0, nullptr);
  HDC target = paint.hdc;
  // Pending blended mixes must reach the pixels before they are copied anywhere.
  FlushPlots();
  if (copyMode == 1) {
    if (pixels) {
      // Loaded pixels are sent straight to the target. Only if no line is drawn are they stored
      // into the bitmap and the bitmap copied instead.
      int32_t lines = SetDIBitsToDevice(target, originX, originY, bufferWidth, bufferHeight, 0, 0, 0,
                                        bufferHeight, pixels.get(), &pixelInfo, DIB_RGB_COLORS);
      if (lines > 0) {
        ReleaseBuffer();
        return;
      }
      StorePixels();
      SetViewportOrgEx(offscreenDC, 0, 0, nullptr);
    }
    // Copied out some rows at a time, each band whitened while its rows are
    // still in the cache: the bitmap goes on white to the next canvas,
    // which then need not whiten it. The DC's own state (clip, origin) is
    // put back first, so that the whitening reaches every pixel.
    ::RestoreDC(offscreenDC, offscreenSavedLevel);
    offscreenSavedLevel = ::SaveDC(offscreenDC);
    constexpr int32_t kBandRows = 8;
    // The last row and column are not copied. With height 17, shown is 16: bands cover rows 0–7
    // and 8–15, and row 16 is whitened after the loop.
    const int32_t shown = bufferHeight - 1;
    for (int32_t top = 0; top < shown; top += kBandRows) {
      const int32_t rows = std::min(kBandRows, shown - top);
      BitBlt(target, originX, originY + top, bufferWidth - 1, rows, offscreenDC, 0, top, SRCCOPY);
      PatBlt(offscreenDC, 0, top, bufferWidth, rows, WHITENESS);
    }
    // The row that was never copied is whitened too, so the whole bitmap goes on white.
    PatBlt(offscreenDC, 0, shown, bufferWidth, 1, WHITENESS);
    bufferWhite = true;
  } else {
    // Any other mode shrinks the buffer by half onto the target. A 17-pixel width puts 8 source
    // columns into 16 target columns.
    StretchBlt(target, originX, originY, bufferWidth - 1, bufferHeight - 1, offscreenDC, 0, 0, bufferWidth / 2,
               bufferHeight / 2, SRCCOPY);
  }
  ReleaseBuffer();
}

void CANVAS::ReleaseBuffer() {
  if (offscreenBitmap) {
    ::RestoreDC(offscreenDC, offscreenSavedLevel);
    SelectObject(offscreenDC, previousOffscreenBitmap);
    PassOnBufferBitmap(offscreenBitmap, bufferWidth, bufferHeight, bufferPlanes, bufferBits, bufferWhite);
    DeleteDC(offscreenDC);
    // dc must not keep pointing at the deleted memory DC.
    if (dc == offscreenDC) dc = nullptr;
    if (spriteDC) CloseBitmapDC();
  }
  // These are cleared even in the no-bitmap case, where offscreenDC was the target itself.
  offscreenBitmap = nullptr;
  offscreenDC = nullptr;
  previousOffscreenBitmap = nullptr;
  bufferWhite = false;
  FreePixels();
  PassOnSparePixels();
}

// ---- DC state ----

void CANVAS::SelectPen(HPEN pen) {
  // A null handle is remembered but not selected, so the DC keeps its current object.
  if (pen) SelectObject(dc, pen);
  selectedPen = pen;
}

void CANVAS::SelectBrush(HBRUSH brush) {
  if (brush) SelectObject(dc, brush);
  selectedBrush = brush;
}

void CANVAS::SelectFont(HFONT font) {
  if (font) SelectObject(dc, font);
  selectedFont = font;
}

int32_t CANVAS::SetROP2(int32_t mode) { return ::SetROP2(dc, mode); }

int32_t CANVAS::SaveDC() {
  // The level is kept, but RestoreDC below always pops the latest saved state, not this level.
  savedLevel = ::SaveDC(dc);
  return savedLevel;
}

void CANVAS::RestoreDC() { ::RestoreDC(dc, -1); }

COLORREF CANVAS::SetTextColor(COLORREF color) { return ::SetTextColor(dc, color); }
COLORREF CANVAS::SetBkColor(COLORREF color) { return ::SetBkColor(dc, color); }
int32_t CANVAS::SetBkMode(int32_t mode) { return ::SetBkMode(dc, mode); }

void CANVAS::SetColors(COLORREF text, COLORREF background) {
  ::SetTextColor(dc, text);
  ::SetBkColor(dc, background);
}

BOOL CANVAS::RectVisible(const RECT& rect) const { return ::RectVisible(dc, &rect); }

void CANVAS::BeginPath() {
  ::BeginPath(dc);
  pathOpen = 1;
  // Starting a path restarts the segment count used by CloseContourArrow.
  segmentCount = 0;
}

void CANVAS::EndPathStroke() {
  if (!pathOpen) return;
  ::EndPath(dc);
  ::StrokePath(dc);
  pathOpen = 0;
}

void CANVAS::EndPathFill() {
  if (!pathOpen) return;
  ::EndPath(dc);
  ::FillPath(dc);
  pathOpen = 0;
}

// ---- Lines and contours ----

void CANVAS::MoveTo(int32_t x, int32_t y) {
  MoveToEx(dc, x, y, nullptr);
  // Moving does not count as a segment. LineTo and the curve calls increase segmentCount.
  current = LPOINT(x, y);
}

void CANVAS::LineTo(int32_t x, int32_t y) {
  ::LineTo(dc, x, y);
  current = LPOINT(x, y);
  segmentCount++;
}

void CANVAS::SetPathStart(int32_t x, int32_t y) {
  contourStart = LPOINT(x, y);
  segmentCount = 0;
}

void CANVAS::DrawHLine(int32_t x0, int32_t x1, int32_t y) {
  MoveTo(x0, y);
  LineTo(x1, y);
}

void CANVAS::DrawVLine(int32_t y0, int32_t y1, int32_t x) {
  MoveTo(x, y0);
  LineTo(x, y1);
}

void CANVAS::PatHLine(int32_t x0, int32_t x1, int32_t y, DWORD rop) {
  VIEW_RESOURCES* res = ViewResources();
  if (res) SelectBrush(res->Brush(4));
  // The line covers x0 up to but not including x1, using brush 4 of the view resources when they
  // exist.
  PatBlt(dc, x0, y, x1 - x0, 1, rop);
}

void CANVAS::PatVLine(int32_t y0, int32_t y1, int32_t x, DWORD rop) {
  VIEW_RESOURCES* res = ViewResources();
  if (res) SelectBrush(res->Brush(4));
  PatBlt(dc, x, y0, 1, y1 - y0, rop);
}

void CANVAS::Polyline(const POINT* points, const DWORD* counts, int32_t count) {
  if (count == 0) return;
  if (counts)
    PolyPolyline(dc, points, counts, static_cast<DWORD>(count));
  else
    ::Polyline(dc, points, count);
}

void CANVAS::DrawCross(const RECT& rect) {
  ::SaveDC(dc);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, rect.left, rect.top, nullptr);
  ::LineTo(dc, rect.right, rect.bottom);
  MoveToEx(dc, rect.right - 1, rect.top, nullptr);
  ::LineTo(dc, rect.left, rect.bottom);
  ::RestoreDC(dc, -1);
}

bool CANVAS::CurveVisible(const LPOINT* points, int32_t n) const {
  // The segment's points are grown by 10 pixels and tested against the clip. A Bézier curve stays
  // inside the hull of its points.
  RECT box = ToRect(SegmentBox(points, n));
  return RectShows(box);
}

namespace {
// Device coordinates within this bound are kept as they are by every DC
// (the DCs limit them only far beyond it).
constexpr int64_t kPlainDevice = int64_t(1) << 22;
}  // namespace

bool CANVAS::RectShows(const RECT& rect) const {
  if (clipKnown) {
    if (clipEmpty) return false;
    // The fast test applies only when every shifted edge is within kPlainDevice; otherwise, or
    // without a known clip, the DC is asked.
    int64_t left = int64_t(rect.left) + clipOffset.x, right = int64_t(rect.right) + clipOffset.x;
    int64_t top = int64_t(rect.top) + clipOffset.y, bottom = int64_t(rect.bottom) + clipOffset.y;
    if (std::max({std::llabs(left), std::llabs(right), std::llabs(top), std::llabs(bottom)}) <= kPlainDevice) {
      // Rectangles given with swapped edges are normalised before the overlap test against the
      // half-open clip box.
      if (left > right) std::swap(left, right);
      if (top > bottom) std::swap(top, bottom);
      return left < knownClip.right && right > knownClip.left && top < knownClip.bottom && bottom > knownClip.top;
    }
  }
  return ::RectVisible(dc, &rect) != 0;
}

KNOWN_CLIP::KNOWN_CLIP(CANVAS& canvas)
    : canvas_(canvas),
      known_(canvas.clipKnown),
      empty_(canvas.clipEmpty),
      clip_(canvas.knownClip),
      offset_(canvas.clipOffset) {
  // clipKnown stays false on every path that returns early: no DC, a complex region, an error, a
  // failed origin query, or coordinates out of range. The DC is then asked each time.
  canvas.clipKnown = false;
  if (!canvas.dc) return;
  RECT box;
  const int32_t kind = GetClipBox(canvas.dc, &box);
  POINT viewport, window;
  if (kind == NULLREGION) {
    canvas.clipKnown = true;
    canvas.clipEmpty = true;
  } else if (kind == SIMPLEREGION && GetViewportOrgEx(canvas.dc, &viewport) && GetWindowOrgEx(canvas.dc, &window)) {
    // The box comes back in logical coordinates: device minus the offset.
    const int64_t dx = int64_t(viewport.x) - window.x, dy = int64_t(viewport.y) - window.y;
    // Only the viewport and window origins are added, giving the clip box in device pixels.
    const int64_t device[4] = {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
    for (int64_t v : device)
      if (std::llabs(v) > kPlainDevice) return;
    canvas.clipKnown = true;
    canvas.clipEmpty = false;
    canvas.knownClip = RECT{int32_t(device[0]), int32_t(device[1]), int32_t(device[2]), int32_t(device[3])};
    canvas.clipOffset = POINT{int32_t(dx), int32_t(dy)};
  }
}

KNOWN_CLIP::~KNOWN_CLIP() {
  // Restoring the saved state lets KNOWN_CLIP scopes nest.
  canvas_.clipKnown = known_;
  canvas_.clipEmpty = empty_;
  canvas_.knownClip = clip_;
  canvas_.clipOffset = offset_;
}

void CANVAS::SplineTo(const LPOINT& control, const LPOINT& end, int32_t cosmeticPen) {
  LPOINT pts[3] = {current, control, end};
  if (!CurveVisible(pts, 3)) {
    // A curve that is off-clip is not drawn, yet it counts 3 segments and moves the current point
    // to its end.
    segmentCount += 3;
    MoveTo(end.x, end.y);
    return;
  }
  LPOINT out[kMaxFlattenSteps];
  // The last of the n flattened points is replaced by the exact end in LinesThrough. The count
  // grows by n.
  int32_t n = FlattenQuadratic(out, current, control, end, 30);
  LinesThrough(dc, out, n, end, cosmeticPen);
  current = end;
  segmentCount += n;
}

void CANVAS::CurveTo(const LPOINT& c1, const LPOINT& c2, const LPOINT& end, int32_t cosmeticPen) {
  LPOINT pts[4] = {current, c1, c2, end};
  if (!CurveVisible(pts, 4)) {
    segmentCount += 3;
    MoveTo(end.x, end.y);
    return;
  }
  LPOINT out[kMaxFlattenSteps];
  int32_t n = CURVE(current, c1, c2, end).Flatten(out, 30);
  LinesThrough(dc, out, n, end, cosmeticPen);
  current = end;
  segmentCount += n;
}

void CANVAS::CloseContourArrow(int32_t arrow, int32_t force, int32_t headLength, HPEN pen) {
  // Unless forced, a contour of at most one segment is not closed.
  if (!force && segmentCount <= 1) return;
  HPEN remembered = selectedPen;
  if (!pen) {
    VIEW_RESOURCES* res = ViewResources();
    // Without resources the pen stays null, and SelectPen then keeps the DC's current pen.
    pen = res ? res->Pen(27) : nullptr;
  }
  SelectPen(pen);
  if (arrow) {
    if (headLength < 0) headLength = GlobalOptions().ClosepathArrowLen;
    ArrowTo(contourStart, headLength);
  } else {
    LineTo(contourStart.x, contourStart.y);
  }
  // The pen selected before this call is put back, including a null one that is only recorded.
  SelectPen(remembered);
}

// ---- Arrows and direction marks ----

namespace {
constexpr double kSin15 = 0.2588190451025;
constexpr double kCos15 = 0.9659258262891;

// The unit vector is turned back by ±15 degrees and scaled by length. For u (1,0), tip (100,50)
// and length 10: b1 = (90,53) and b2 = (90,47).
void Barbs(const DPOINT& u, const LPOINT& tip, double length, LPOINT& b1, LPOINT& b2) {
  double s = length * kSin15, c = length * kCos15;
  b1 = LPOINT(RoundToInt(tip.x - c * u.x - s * u.y), RoundToInt(tip.y - c * u.y + s * u.x));
  b2 = LPOINT(RoundToInt(tip.x - c * u.x + s * u.y), RoundToInt(tip.y - c * u.y - s * u.x));
}
}  // namespace

void CANVAS::DrawArrowHead(const DPOINT& unit, const LPOINT& tip, double length) {
  LPOINT b1, b2;
  Barbs(unit, tip, length, b1, b2);
  // The two barbs are drawn with LineTo, so segmentCount grows by 2.
  MoveTo(b1.x, b1.y);
  LineTo(tip.x, tip.y);
  MoveTo(b2.x, b2.y);
  LineTo(tip.x, tip.y);
}

void CANVAS::ArrowTo(const LPOINT& end, int32_t maxHead) {
  if (end == current) return;
  double d = Distance(current, end);
  // Below 2 pixels neither the line nor the head is drawn, and the current point stays put.
  if (d < 2) return;
  DPOINT u((double(end.x) - current.x) / d, (double(end.y) - current.y) / d);
  LineTo(end.x, end.y);
  DrawArrowHead(u, end, std::min(d, double(maxHead)));
}

void CANVAS::MarkLineDirection(const LPOINT& end, int32_t maxHead, int32_t atEnd) {
  double d = Distance(current, end);
  if (d < 2) return;
  // The head is at most half the segment, capped by maxHead.
  double length = std::min(d / 2, double(maxHead));
  DPOINT u((double(end.x) - current.x) / d, (double(end.y) - current.y) / d);
  LPOINT tip = end;
  if (!atEnd) {
    int64_t dx = int64_t(end.x) - current.x, dy = int64_t(end.y) - current.y;
    // The tip is the midpoint moved forward by half the head length, so the head is centred there.
    // From (0,0) to (100,0) with maxHead 10: length 10, tip (55,0).
    tip = LPOINT(static_cast<int32_t>(end.x - dx / 2 + RoundToInt(length * u.x / 2)),
                 static_cast<int32_t>(end.y - dy / 2 + RoundToInt(length * u.y / 2)));
  }
  DrawArrowHead(u, tip, length);
  // The line itself is not drawn; the current point moves to the end, counted as one segment.
  MoveTo(end.x, end.y);
  segmentCount += 1;
}

bool CANVAS::SplineMark(const LPOINT& control, const LPOINT& end, int32_t maxHead, int32_t atEnd, DPOINT& unit,
                        LPOINT& tip, double& length) const {
  // The control polygon's length stands in for the curve's length.
  double measure = Distance(control, current) + Distance(end, control);
  if (measure < 2) return false;
  length = std::min(measure / 2, double(maxHead));
  if (atEnd) {
    tip = end;
    unit = Unit(double(end.x) - control.x, double(end.y) - control.y);
  } else {
    // This is the quadratic's point at t = 0.5, (P0 + 2P1 + P2) / 4, with the chord as direction.
    // At the end, the direction is control to end.
    tip = LPOINT(RoundToInt((double(current.x) + 2.0 * control.x + end.x) * 0.25),
                 RoundToInt((double(current.y) + 2.0 * control.y + end.y) * 0.25));
    unit = Unit(double(end.x) - current.x, double(end.y) - current.y);
  }
  return true;
}

void CANVAS::MarkSplineDirection(const LPOINT& control, const LPOINT& end, int32_t maxHead, int32_t atEnd) {
  DPOINT u;
  LPOINT tip;
  double length;
  if (!SplineMark(control, end, maxHead, atEnd, u, tip, length)) return;
  DrawArrowHead(u, tip, length);
  MoveTo(end.x, end.y);
  segmentCount += 3;
}

void CANVAS::MarkCurveDirection(const LPOINT& c1, const LPOINT& c2, const LPOINT& end, int32_t maxHead,
                                int32_t atEnd) {
  double measure = Distance(c1, current) + Distance(c2, c1) + Distance(end, c2);
  if (measure < 2) return;
  double length = std::min(measure / 2, double(maxHead));
  DPOINT u;
  LPOINT tip;
  if (atEnd) {
    tip = end;
    u = Unit(double(end.x) - c2.x, double(end.y) - c2.y);
  } else {
    // This is the cubic's point at t = 0.5, (P0 + 3P1 + 3P2 + P3) / 8.
    tip = LPOINT(RoundToInt((double(current.x) + 3.0 * c1.x + 3.0 * c2.x + end.x) * 0.125),
                 RoundToInt((double(current.y) + 3.0 * c1.y + 3.0 * c2.y + end.y) * 0.125));
    u = Unit(double(end.x) - current.x, double(end.y) - current.y);
  }
  DrawArrowHead(u, tip, length);
  MoveTo(end.x, end.y);
  segmentCount += 3;
}

// ---- Sprites and marks ----

void CANVAS::OpenBitmapDC() {
  if (spriteDC) return;
  spriteDC = CreateCompatibleDC(dc);
  // The placeholder is selected so the DC's original bitmap is captured for CloseBitmapDC.
  if (spriteDC) previousSpriteBitmap = SelectObject(spriteDC, placeholderBitmap);
}

void CANVAS::CloseBitmapDC() {
  if (!spriteDC) return;
  SelectObject(spriteDC, previousSpriteBitmap);
  DeleteDC(spriteDC);
  spriteDC = nullptr;
  spriteSelected = nullptr;
}

// Returns 1 only when this call opened the sprite DC; 0 when it was already open or could not be
// made. A null bitmap is recorded but not selected.
int32_t CANVAS::SelectSourceBitmap(HBITMAP bitmap) {
  int32_t opened = 0;
  if (!spriteDC) {
    OpenBitmapDC();
    if (!spriteDC) return 0;
    opened = 1;
  }
  if (bitmap != spriteSelected) {
    if (bitmap) SelectObject(spriteDC, bitmap);
    spriteSelected = bitmap;
  }
  return opened;
}

void CANVAS::DrawBitmap(HBITMAP bitmap, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX,
                        int32_t srcY, DWORD rop) {
  bool hadDC = spriteDC != nullptr;
  int32_t opened = SelectSourceBitmap(bitmap);
  if (!spriteDC) return;
  BitBlt(dc, x, y, width, height, spriteDC, srcX, srcY, rop);
  // A sprite DC opened by this call is closed again. One opened by the caller, as in
  // DrawCornerMarks, stays open across several blits.
  if (opened || !hadDC) CloseBitmapDC();
}

void CANVAS::StretchBitmap(HBITMAP bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                           const RECT& source, DWORD rop) {
  bool hadDC = spriteDC != nullptr;
  int32_t opened = SelectSourceBitmap(bitmap);
  if (!spriteDC) return;
  StretchBlt(dc, x, y, width, height, spriteDC, source.left, source.top, source.right - source.left,
             source.bottom - source.top, rop);
  if (opened || !hadDC) CloseBitmapDC();
}

void CANVAS::StretchBitmapToRect(HBITMAP bitmap, const RECT& rect, const RECT& source, DWORD rop) {
  // The target is square, with the rectangle's width used for both sides.
  int32_t side = rect.right - rect.left;
  StretchBitmap(bitmap, rect.left, rect.top, side, side, source, rop);
}

void CANVAS::DrawBitmapAligned(HBITMAP bitmap, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width,
                               int32_t height, DWORD rop, int32_t alignment) {
  // The low nibble sets horizontal alignment: 0 keeps x, 1 puts x at the right edge, anything else
  // centres. The high nibble does the same vertically with 0x10. Width 7, centred: x -= 3.
  int32_t h = alignment & 0x0F, v = alignment & 0xF0;
  if (h == 1)
    x -= width;
  else if (h != 0)
    x -= width / 2;
  if (v == 0x10)
    y -= height;
  else if (v != 0)
    y -= height / 2;
  DrawBitmap(bitmap, x, y, width, height, srcX, srcY, rop);
}

void CANVAS::DrawBitmapCell(HBITMAP bitmap, int32_t x, int32_t y, int32_t cellWidth, int32_t cellHeight,
                            uint32_t cell, DWORD rop, int32_t alignment) {
  // Column in the low 16 bits, row in the high: 0x00020003 gives column 3, row 2.
  int32_t column = static_cast<int32_t>(cell & 0xFFFF), row = static_cast<int32_t>(cell >> 16);
  DrawBitmapAligned(bitmap, x, y, column * cellWidth, row * cellHeight, cellWidth, cellHeight, rop, alignment);
}

void CANVAS::DrawMark(int32_t x, int32_t y, int32_t kind) {
  VIEW_RESOURCES* res = ViewResources();
  if (!res) return;
  // A 7x7 mark centred on (x,y); kind picks the cell at kind * 7 in bitmap 8.
  DrawBitmap(res->Bitmap(8), x - 3, y - 3, 7, 7, kind * 7, 0, ROP_XNOR_SOURCE);
}

void CANVAS::DrawRectCenterMark(const RECT& rect) {
  DrawMark((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 3);
}

void CANVAS::DrawCornerMarks(const RECT& rect) {
  OpenBitmapDC();
  DrawMark(rect.left, rect.top, 2);
  DrawMark(rect.right, rect.bottom, 2);
  DrawMark(rect.left, rect.bottom, 2);
  DrawMark(rect.right, rect.top, 2);
  CloseBitmapDC();
}

namespace {
// '-' uses cell 10; the digits use cells 0–9.
int32_t DigitCell(char c) { return c == '-' ? 10 : c - '0'; }
}  // namespace

void CANVAS::DrawNumber(int32_t x, int32_t y, int32_t value) {
  VIEW_RESOURCES* res = ViewResources();
  if (!res) return;
  char text[16];
  // Any 32-bit value prints in at most 11 characters plus the terminator.
  std::snprintf(text, sizeof text, "%i", value);
  for (const char* p = text; *p; p++, x += 6)
    DrawBitmap(res->Bitmap(3), x, y, 6, 8, DigitCell(*p) * 6, 0, SRCINVERT);
}

int32_t CANVAS::DrawSmallNumber(int32_t x, int32_t y, int32_t value, int32_t flags, DWORD rop) {
  char text[16];
  int32_t n = std::snprintf(text, sizeof text, "%i", value);
  // Flag 1 right-aligns and flag 2 centres, with 5 pixels per glyph. For 3 glyphs: x -= 15, or x
  // -= 7.
  if (flags & 1) x -= 5 * n;
  if (flags & 2) x -= 5 * n / 2;
  VIEW_RESOURCES* res = ViewResources();
  if (!res) return n;
  // Cells are 4 pixels wide, but glyphs advance by 5.
  for (const char* p = text; *p; p++, x += 5) DrawBitmap(res->Bitmap(4), x, y, 4, 5, DigitCell(*p) * 4, 0, rop);
  return n;
}

void CANVAS::DrawPointBox(int32_t x, int32_t y, int32_t r) {
  VIEW_RESOURCES* res = ViewResources();
  ::SaveDC(dc);
  ::SetROP2(dc, R2_COPYPEN);
  if (res) SelectObject(dc, res->Pen(2));
  SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  ::Rectangle(dc, x - r, y - r, x + r + 1, y + r + 1);
  // Only boxes with r > 3 get an inner white frame.
  if (r > 3) {
    SelectObject(dc, GetStockObject(WHITE_PEN));
    ::Rectangle(dc, x - r + 1, y - r + 1, x + r, y + r);
  }
  ::RestoreDC(dc, -1);
}

void CANVAS::DrawXorCircle(int32_t x, int32_t y, int32_t r) {
  VIEW_RESOURCES* res = ViewResources();
  ::SaveDC(dc);
  ::SetROP2(dc, R2_XORPEN);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  if (res) SelectObject(dc, res->Brush(7));
  ::Ellipse(dc, x - r, y - r, x + r + 1, y + r + 1);
  ::RestoreDC(dc, -1);
}

void CANVAS::DrawCircle(const LPOINT& centre, int32_t r) {
  ::Ellipse(dc, centre.x - r, centre.y - r, centre.x + r + 1, centre.y + r + 1);
}

void CANVAS::DrawPointShape(int32_t x, int32_t y, int32_t size, int32_t square) {
  int32_t half = size / 2;
  if (square)
    ::Rectangle(dc, x - half, y - half, x + half + 1, y + half + 1);
  else
    ::Ellipse(dc, x - half, y - half, x + half + 1, y + half + 1);
}

// ---- Text ----

void CANVAS::DrawText(const RECT& rect, const char* text, UINT format, int32_t throughBitmap, DWORD rop) {
  if (!throughBitmap) {
    RECT r = rect;
    ::DrawTextA(dc, text, -1, &r, format);
    return;
  }
  int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  // The text is drawn black on white into a monochrome bitmap the size of the rectangle, using the
  // target DC's font, then blitted with rop.
  HBITMAP mono = CreateBitmap(width, height, 1, 1, nullptr);
  if (!mono) return;
  bool opened = false;
  if (!spriteDC) {
    OpenBitmapDC();
    opened = true;
  }
  if (spriteDC) {
    HGDIOBJ previous = SelectObject(spriteDC, mono);
    PatBlt(spriteDC, 0, 0, width, height, WHITENESS);
    ::SetTextColor(spriteDC, 0x000000);
    ::SetBkMode(spriteDC, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(spriteDC, GetCurrentObject(dc, OBJ_FONT));
    RECT r{0, 0, width, height};
    ::DrawTextA(spriteDC, text, -1, &r, format);
    SelectObject(spriteDC, oldFont);
    BitBlt(dc, rect.left, rect.top, width, height, spriteDC, 0, 0, rop);
    SelectObject(spriteDC, previous);
    // spriteSelected records what is now selected, so the next SelectSourceBitmap does not assume
    // mono, which is deleted below.
    spriteSelected = static_cast<HBITMAP>(previous);
    if (opened) CloseBitmapDC();
  }
  DeleteObject(mono);
}
