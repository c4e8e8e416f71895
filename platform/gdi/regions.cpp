// Region objects and the painting of regions.
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi.h"

namespace gdi {
namespace {

// Each call creates and registers a new region object that owns `data`.
HRGN NewRegion(RegionData data) {
  auto r = std::make_shared<Region>();
  r->data = std::move(data);
  return static_cast<HRGN>(RegisterObject(r));
}

RegionData PolygonRegion(const POINT* points, const int32_t* counts, int32_t polygons, int32_t mode) {
  Polygons polys;
  const POINT* p = points;
  // All polygons read one points array in order. Counts {3,4} use points 0–2 for the first polygon
  // and 3–6 for the second.
  for (int32_t i = 0; i < polygons; ++i) {
    std::vector<FixPoint> poly;
    for (int32_t k = 0; k < counts[i]; ++k)
      poly.push_back(FixPoint{ClampDevice(p[k].x) * 16, ClampDevice(p[k].y) * 16});
    p += counts[i];
    polys.push_back(std::move(poly));
  }
  RegionBuilder b;
  // RegionBuilder needs rows in increasing order and each row's spans in increasing x, so the
  // callback must deliver them that way. WINDING selects winding filling; any other mode gives
  // alternate filling.
  ScanPolygons(polys, mode == WINDING, -kCoordLimit, kCoordLimit,
               [&](int32_t y, int32_t x0, int32_t x1) { b.AddSpan(y, x0, x1); });
  return b.Finish();
}

// A region in logical coordinates moved to device pixels.
RegionData ToDevice(const Dc& dc, RegionData r) {
  // Only the device position of the logical origin is applied, as a translation of every band.
  POINT o = dc.ToDevice(POINT{0, 0});
  r.Offset(o.x, o.y);
  return r;
}

void PaintRegion(Dc& dc, const RegionData& r, const std::shared_ptr<Brush>& brush, DWORD rop) {
  for (const Band& b : r.Bands()) {
    // Each interval of each band is painted as one rectangle with the given raster operation.
    for (size_t i = 0; i < b.xs.size(); i += 2) PatBltBrush(dc, RECT{b.xs[i], b.top, b.xs[i + 1], b.bottom}, brush, rop);
  }
}

}  // namespace
}  // namespace gdi

using namespace gdi;

HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Each coordinate passes through ClampDevice before the rectangle is normalized.
  return NewRegion(RegionData::FromRect(ClampDevice(left), ClampDevice(top), ClampDevice(right), ClampDevice(bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const int32_t* counts, int32_t polygons, int32_t fillMode) {
  // Rejects null arrays, a nonpositive polygon count, fill modes other than ALTERNATE and WINDING,
  // and any polygon with fewer than two points.
  if (!points || !counts || polygons <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
  for (int32_t i = 0; i < polygons; ++i)
    if (counts[i] < 2) return nullptr;
  return NewRegion(PolygonRegion(points, counts, polygons, fillMode));
}

HRGN CreatePolygonRgn(const POINT* points, int32_t count, int32_t fillMode) {
  // The single count is passed as a one-element counts array.
  return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

BOOL SetRectRgn(HRGN region, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  auto r = Find<Region>(region, Kind::Region);
  if (!r) return FALSE;
  // The handle stays the same; only its shape is replaced.
  r->data = RegionData::FromRect(ClampDevice(left), ClampDevice(top), ClampDevice(right), ClampDevice(bottom));
  return TRUE;
}

int32_t CombineRgn(HRGN dest, HRGN src1, HRGN src2, int32_t mode) {
  auto d = Find<Region>(dest, Kind::Region);
  auto a = Find<Region>(src1, Kind::Region);
  // src2 is looked up only for modes other than RGN_COPY, so it may be null there. dest may be one
  // of the sources, because the result is built in a new RegionData before it is assigned.
  if (!d || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) {
    d->data = a->data;
  } else {
    auto b = Find<Region>(src2, Kind::Region);
    if (!b) return ERROR;
    d->data = RegionData::Combine(a->data, b->data, mode);
  }
  // Returns the type of the result, as GetRgnBox and OffsetRgn do.
  return d->data.Type();
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto ra = Find<Region>(a, Kind::Region);
  auto rb = Find<Region>(b, Kind::Region);
  if (!ra || !rb) return FALSE;
  // Equal means identical band lists.
  return ra->data == rb->data ? TRUE : FALSE;
}

int32_t GetRgnBox(HRGN region, RECT* rect) {
  auto r = Find<Region>(region, Kind::Region);
  if (!r || !rect) return ERROR;
  *rect = r->data.Bounds();
  return r->data.Type();
}

int32_t OffsetRgn(HRGN region, int32_t dx, int32_t dy) {
  auto r = Find<Region>(region, Kind::Region);
  if (!r) return ERROR;
  r->data.Offset(dx, dy);
  return r->data.Type();
}

BOOL PtInRegion(HRGN region, int32_t x, int32_t y) {
  auto r = Find<Region>(region, Kind::Region);
  // Coordinates are in the region's own space; no DC is involved.
  return r && r->data.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  auto r = Find<Region>(region, Kind::Region);
  return r && rect && r->data.IntersectsRect(*rect) ? TRUE : FALSE;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  auto dc = FindDc(hdc);
  auto r = Find<Region>(region, Kind::Region);
  auto b = Find<Brush>(brush, Kind::Brush);
  if (!dc || !r || !b) return FALSE;
  PaintRegion(*dc, ToDevice(*dc, r->data), b, PATCOPY);
  return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN region) {
  auto dc = FindDc(hdc);
  auto r = Find<Region>(region, Kind::Region);
  if (!dc || !r) return FALSE;
  // Paints with the brush currently selected into the DC.
  PaintRegion(*dc, ToDevice(*dc, r->data), dc->s.brush, PATCOPY);
  return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int32_t width, int32_t height) {
  auto dc = FindDc(hdc);
  auto r = Find<Region>(region, Kind::Region);
  auto b = Find<Brush>(brush, Kind::Brush);
  // Width and height must each be between 0 and 4096. With both at 0, the eroded region equals the
  // original and nothing is painted.
  if (!dc || !r || !b || width < 0 || height < 0 || width > 4096 || height > 4096) return FALSE;
  // The frame is the part that erosion removes: the region minus its eroded copy.
  RegionData frame = RegionData::Combine(r->data, r->data.Eroded(width, height), RGN_DIFF);
  PaintRegion(*dc, ToDevice(*dc, frame), b, PATCOPY);
  return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN region) {
  auto dc = FindDc(hdc);
  auto r = Find<Region>(region, Kind::Region);
  if (!dc || !r) return FALSE;
  // DSTINVERT inverts the destination pixels; the DC's brush is passed, but this operation uses no
  // pattern.
  PaintRegion(*dc, ToDevice(*dc, r->data), dc->s.brush, DSTINVERT);
  return TRUE;
}
