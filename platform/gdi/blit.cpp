// Block transfers: BitBlt, StretchBlt and PatBlt with the ternary raster
// operations, AlphaBlend, and the rectangle helpers built on them.
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/rop3.h"

#include <cstring>
#include <vector>

namespace gdi {
namespace {

// Maps destination index i of a run of `dn` pixels to a source index of a
// run of `sn` pixels (nearest sample), mirrored when asked.
inline int64_t MapIndex(int64_t i, int64_t dn, int64_t sn, bool mirror) {
  int64_t j = ((2 * i + 1) * sn) / (2 * dn);
  return mirror ? sn - 1 - j : j;
}

struct Source {
  Surface surface;
  uint32_t zeroPixel = 0;  // 1-bit source on a 32-bit destination: the colour of a 0 bit
  uint32_t onePixel = 0;   // ... of a 1 bit
  uint32_t bkPixel = 0;    // 32-bit source on a 1-bit destination: the source background
  int32_t dstBpp = 32;

  uint32_t Get(int32_t x, int32_t y) const {
    uint32_t v = surface.Get(x, y);
    if (surface.bpp == dstBpp) return v;
    if (surface.bpp == 1) return v ? onePixel : zeroPixel;
    return (v & 0xFFFFFF) == bkPixel ? 1u : 0u;
  }
};

// Scratch values of one transfer: on the stack for the short rows of marks
// and sprites (a node mark is two blits of 7 x 7 pixels), on the heap past
// that, so that small blits allocate nothing.
template <class T, size_t N>
class Scratch {
 public:
  explicit Scratch(size_t n) : data_(local_) {
    if (n > N) {
      heap_.resize(n);
      data_ = heap_.data();
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  T* data() { return data_; }
  T& operator[](size_t i) { return data_[i]; }

 private:
  T local_[N];
  std::vector<T> heap_;
  T* data_;
};

// The generic transfer. Destination rectangle in device pixels (x, y, w, h,
// negative sizes mirror), source rectangle in source device pixels.
bool Transfer(Dc& dst, int64_t x, int64_t y, int64_t w, int64_t h, Dc* src, int64_t xs, int64_t ys, int64_t ws,
              int64_t hs, DWORD rop) {
  uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
  bool usesS = Rop3UsesSource(code), usesP = Rop3UsesPattern(code);
  if (usesS && !src) return false;
  if (w == 0 || h == 0) return true;
  bool mirrorX = false, mirrorY = false;
  if (!usesS) {
    ws = w;
    hs = h;
  }
  if (w < 0) {  // a negative size runs back from the pixel at x
    x += w + 1;
    w = -w;
    mirrorX = !mirrorX;
  }
  if (h < 0) {  // a negative size runs back from the pixel at y
    y += h + 1;
    h = -h;
    mirrorY = !mirrorY;
  }
  if (ws < 0) {  // a negative size runs back from the pixel at xs
    xs += ws + 1;
    ws = -ws;
    mirrorX = !mirrorX;
  }
  if (hs < 0) {  // a negative size runs back from the pixel at ys
    ys += hs + 1;
    hs = -hs;
    mirrorY = !mirrorY;
  }
  if (ws == 0 || hs == 0) return true;
  Target t = dst.GetTarget();
  const Clip& clip = *t.clip;
  int32_t bpp = t.surface.bpp;
  // The pattern, realised only for the operations that read it: a solid
  // brush is one row of its pixel for every row.
  uint32_t solidRow[8] = {};
  uint32_t tile[8][8];  // a patterned brush's rows
  bool tiled = false;
  int32_t originX = 0, originY = 0;
  if (usesP) {
    const RealBrush brush = dst.Realize(dst.s.brush.get(), true);
    if (brush.null) return true;  // the null brush paints nothing
    for (uint32_t& p : solidRow) p = brush.pixel;
    originX = brush.originX;
    originY = brush.originY;
    tiled = !brush.solid;
    if (tiled) std::memcpy(tile, brush.tile, sizeof tile);
  }

  Source source;
  std::vector<uint8_t> snapshot;
  bool stretch = !usesS || ws != w || hs != h || mirrorX || mirrorY;
  if (usesS) {
    source.surface = src->GetSurface();
    source.dstBpp = bpp;
    source.zeroPixel = ColorToPixel(bpp, dst.s.textColor);
    source.onePixel = ColorToPixel(bpp, dst.s.bkColor);
    source.bkPixel = ColorToPixel(32, src->s.bkColor);
    if (src->s.bitmap == dst.s.bitmap) {
      // Reading and writing the same pixels: read from a copy.
      Surface& s = source.surface;
      size_t rowBytes = s.bpp == 32 ? static_cast<size_t>(s.width) * 4 : static_cast<size_t>((s.width + 7) / 8);
      snapshot.resize(rowBytes * static_cast<size_t>(s.height));
      for (int32_t r = 0; r < s.height; ++r) std::memcpy(snapshot.data() + rowBytes * r, s.Row(r), rowBytes);
      s.base = snapshot.data();
      s.stride = static_cast<ptrdiff_t>(rowBytes);
    }
  }

  Rop3RowFn fn = GetRop3Row(code);
  int64_t y0 = std::max<int64_t>(y, clip.box.top), y1 = std::min<int64_t>(y + h, clip.box.bottom);
  int64_t x0 = std::max<int64_t>(x, clip.box.left), x1 = std::min<int64_t>(x + w, clip.box.right);
  if (x0 >= x1 || y0 >= y1) return true;
  const size_t span = static_cast<size_t>(x1 - x0);
  bool convert = usesS && (stretch || source.surface.bpp != 32 || bpp != 32);
  Scratch<uint32_t, 64> srow(convert ? span : 0), drow(bpp == 32 ? 0 : span);
  Scratch<int32_t, 64> srcX(usesS && stretch ? span : 0);
  // The destination columns whose source lies inside the source bitmap,
  // the same on every row: one run, as the column mapping is monotonic.
  int32_t runA = static_cast<int32_t>(x0), runB = static_cast<int32_t>(x1);
  if (usesS && !stretch) {
    int64_t a = std::max<int64_t>(x0, x - xs), b = std::min<int64_t>(x1, x - xs + source.surface.width);
    if (a >= b) return true;
    runA = static_cast<int32_t>(a);
    runB = static_cast<int32_t>(b);
  } else if (usesS) {
    int64_t first = -1, last = -1;
    for (int64_t dx = x0; dx < x1; ++dx) {
      int64_t sx = xs + MapIndex(dx - x, w, ws, mirrorX);
      bool inside = sx >= 0 && sx < source.surface.width;
      srcX[static_cast<size_t>(dx - x0)] = inside ? static_cast<int32_t>(sx) : -1;
      if (!inside) continue;
      if (first < 0) first = dx;
      last = dx;
    }
    if (first < 0) return true;
    runA = static_cast<int32_t>(first);
    runB = static_cast<int32_t>(last + 1);
  }
  if (code == 0xCC && usesS && !stretch && clip.rectOnly && bpp == 32 && source.surface.bpp == 32 && runA == 0 &&
      runB == t.surface.width && source.surface.width == t.surface.width && xs == x &&
      t.surface.stride == int64_t{t.surface.width} * 4 && source.surface.stride == t.surface.stride &&
      ys + (y0 - y) >= 0 && ys + (y1 - y) <= source.surface.height) {
    // Whole rows of two packed top-down bitmaps: one copy.
    std::memmove(t.surface.Row32(static_cast<int32_t>(y0)), source.surface.Row32(static_cast<int32_t>(ys + (y0 - y))),
                 static_cast<size_t>(y1 - y0) * static_cast<size_t>(t.surface.stride));
    return true;
  }
  for (int64_t dy = y0; dy < y1; ++dy) {
    int32_t sy = 0;
    if (usesS) {
      int64_t v = ys + (stretch ? MapIndex(dy - y, h, hs, mirrorY) : dy - y);
      if (v < 0 || v >= source.surface.height) continue;  // outside the source: left as it is
      sy = static_cast<int32_t>(v);
    }
    int32_t row = static_cast<int32_t>(dy);
    const uint32_t* patRow = tiled ? tile[(row - originY) & 7] : solidRow;
    clip.ForSpan(row, runA, runB, [&](int32_t i, int32_t j) {
      int32_t n = j - i;
      const uint32_t* s = nullptr;
      if (usesS) {
        if (!convert) {
          s = source.surface.Row32(sy) + (i - x + xs);
        } else {
          uint32_t* t = srow.data();
          for (int32_t k = 0; k < n; ++k) {
            int64_t sx = stretch ? srcX[static_cast<size_t>(i - x0 + k)] : i + k - x + xs;
            t[k] = source.Get(static_cast<int32_t>(sx), sy);
          }
          s = t;
        }
      }
      int32_t phase = (i - originX) & 7;
      if (bpp == 32) {
        uint32_t* d = t.surface.Row32(row) + i;
        if (code == 0xCC) {
          std::memmove(d, s, static_cast<size_t>(n) * 4);
        } else {
          fn(d, s, patRow, phase, n);
        }
      } else if (!usesS && (code == 0x00 || code == 0xFF || (code == 0xF0 && !tiled))) {
        // Black, white or a solid pattern: the same bit everywhere.
        SetBits1(t.surface, row, i, j, code == 0x00 ? 0u : code == 0xFF ? 1u : solidRow[0] & 1u);
      } else {
        uint32_t* dr = drow.data();
        for (int32_t k = 0; k < n; ++k) dr[k] = t.surface.Get(i + k, row);
        fn(dr, s, patRow, phase, n);
        for (int32_t k = 0; k < n; ++k) t.surface.Set(i + k, row, dr[k] & 1u);
      }
    });
  }
  return true;
}

}  // namespace

// PatBlt with a given brush instead of the selected one (FillRect and
// friends), device coordinates.
void PatBltBrush(Dc& dc, const RECT& r, const std::shared_ptr<Brush>& brush, DWORD rop) {
  std::shared_ptr<Brush> keep = dc.s.brush;
  dc.s.brush = brush;
  Transfer(dc, r.left, r.top, int64_t{r.right} - r.left, int64_t{r.bottom} - r.top, nullptr, 0, 0, 0, 0, rop);
  dc.s.brush = keep;
}

}  // namespace gdi

using namespace gdi;

BOOL BitBlt(HDC hdc, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc, int32_t ySrc,
            DWORD rop) {
  Dc* dc = BorrowDc(hdc);
  if (!dc) return FALSE;
  Dc* sdc = src ? BorrowDc(src) : nullptr;
  if (src && !sdc) return FALSE;
  POINT d = dc->ToDevice(POINT{x, y});
  POINT s = sdc ? sdc->ToDevice(POINT{xSrc, ySrc}) : POINT{};
  // BitBlt does not mirror: a negative size covers the other side.
  int64_t w = width, h = height;
  int64_t dx = d.x, dy = d.y, sx = s.x, sy = s.y;
  if (w < 0) {
    dx += w;
    sx += w;
    w = -w;
  }
  if (h < 0) {
    dy += h;
    sy += h;
    h = -h;
  }
  return Transfer(*dc, dx, dy, w, h, sdc, sx, sy, w, h, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC hdc, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc,
                int32_t ySrc, int32_t srcWidth, int32_t srcHeight, DWORD rop) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  std::shared_ptr<Dc> sdc = src ? FindDc(src) : nullptr;
  if (src && !sdc) return FALSE;
  POINT d = dc->ToDevice(POINT{x, y});
  POINT s = sdc ? sdc->ToDevice(POINT{xSrc, ySrc}) : POINT{};
  return Transfer(*dc, d.x, d.y, width, height, sdc.get(), s.x, s.y, srcWidth, srcHeight, rop) ? TRUE : FALSE;
}

BOOL PatBlt(HDC hdc, int32_t x, int32_t y, int32_t width, int32_t height, DWORD rop) {
  Dc* dc = BorrowDc(hdc);
  if (!dc || Rop3UsesSource(static_cast<uint8_t>((rop >> 16) & 0xFF))) return FALSE;
  POINT d = dc->ToDevice(POINT{x, y});
  int64_t w = width, h = height, dx = d.x, dy = d.y;
  if (w < 0) {
    dx += w;
    w = -w;
  }
  if (h < 0) {
    dy += h;
    h = -h;
  }
  return Transfer(*dc, dx, dy, w, h, nullptr, 0, 0, 0, 0, rop) ? TRUE : FALSE;
}

BOOL AlphaBlend(HDC hdc, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc,
                int32_t ySrc, int32_t srcWidth, int32_t srcHeight, BLENDFUNCTION blend) {
  auto dc = FindDc(hdc);
  auto sdc = FindDc(src);
  if (!dc || !sdc || blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0) return FALSE;
  if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return FALSE;
  Surface ss = sdc->GetSurface();
  if (ss.bpp != 32 || dc->GetSurface().bpp != 32) return FALSE;
  POINT d = dc->ToDevice(POINT{x, y});
  POINT s = sdc->ToDevice(POINT{xSrc, ySrc});
  if (s.x < 0 || s.y < 0 || int64_t{s.x} + srcWidth > ss.width || int64_t{s.y} + srcHeight > ss.height) return FALSE;
  if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;
  if (sdc->s.bitmap == dc->s.bitmap) return FALSE;
  Target t = dc->GetTarget();
  uint32_t sca = blend.SourceConstantAlpha;
  bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  auto mul = [](uint32_t v, uint32_t a) { return (v * a + 127) / 255; };
  for (int64_t dy = std::max<int64_t>(d.y, t.clip->box.top); dy < std::min<int64_t>(int64_t{d.y} + height, t.clip->box.bottom); ++dy) {
    int32_t sy = static_cast<int32_t>(s.y + MapIndex(dy - d.y, height, srcHeight, false));
    const uint32_t* srow = ss.Row32(sy);
    int32_t row = static_cast<int32_t>(dy);
    int32_t a0 = static_cast<int32_t>(std::max<int64_t>(d.x, INT32_MIN));
    int32_t a1 = static_cast<int32_t>(std::min<int64_t>(int64_t{d.x} + width, INT32_MAX));
    t.clip->ForSpan(row, a0, a1, [&](int32_t a, int32_t b) {
      uint32_t* drow = t.surface.Row32(row);
      for (int32_t px = a; px < b; ++px) {
        uint32_t sp = srow[s.x + MapIndex(px - int64_t{d.x}, width, srcWidth, false)];
        uint32_t sb = sp & 0xFF, sg = (sp >> 8) & 0xFF, sr = (sp >> 16) & 0xFF, sa = sp >> 24;
        if (perPixel) {
          sb = mul(sb, sca);
          sg = mul(sg, sca);
          sr = mul(sr, sca);
          sa = mul(sa, sca);
        } else {
          sb = mul(sb, sca);
          sg = mul(sg, sca);
          sr = mul(sr, sca);
          sa = sca;
        }
        uint32_t dp = drow[px];
        uint32_t inv = 255 - sa;
        uint32_t ob = std::min<uint32_t>(255, sb + mul(dp & 0xFF, inv));
        uint32_t og = std::min<uint32_t>(255, sg + mul((dp >> 8) & 0xFF, inv));
        uint32_t orr = std::min<uint32_t>(255, sr + mul((dp >> 16) & 0xFF, inv));
        uint32_t oa = std::min<uint32_t>(255, sa + mul(dp >> 24, inv));
        drow[px] = ob | (og << 8) | (orr << 16) | (oa << 24);
      }
    });
  }
  return TRUE;
}

int32_t FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = FindDc(hdc);
  auto b = Find<Brush>(brush, Kind::Brush);
  if (!dc || !rect || !b) return 0;
  PatBltBrush(*dc, dc->ToDevice(*rect), b, PATCOPY);
  return 1;
}

int32_t FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = FindDc(hdc);
  auto b = Find<Brush>(brush, Kind::Brush);
  if (!dc || !rect || !b) return 0;
  RECT r = dc->ToDevice(*rect);
  if (r.right <= r.left || r.bottom <= r.top) return 0;
  PatBltBrush(*dc, RECT{r.left, r.top, r.right, r.top + 1}, b, PATCOPY);
  if (r.bottom - r.top > 1) PatBltBrush(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, b, PATCOPY);
  if (r.bottom - r.top > 2) {
    PatBltBrush(*dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, b, PATCOPY);
    if (r.right - r.left > 1) PatBltBrush(*dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, b, PATCOPY);
  }
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  auto dc = FindDc(hdc);
  if (!dc || !rect) return FALSE;
  RECT r = dc->ToDevice(*rect);
  return Transfer(*dc, r.left, r.top, int64_t{r.right} - r.left, int64_t{r.bottom} - r.top, nullptr, 0, 0, 0, 0,
                  DSTINVERT)
             ? TRUE
             : FALSE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  auto dc = FindDc(hdc);
  if (!dc || !rect) return FALSE;
  RECT r = dc->ToDevice(*rect);
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  Target t = dc->GetTarget();
  uint32_t all = t.surface.bpp == 32 ? 0xFFFFFFFFu : 1u;
  // Every other pixel of the frame, on the device's checkerboard, inverted.
  auto dot = [&](int32_t x, int32_t y) {
    if (((x + y) & 1) != 0 || !t.clip->Contains(x, y)) return;
    t.surface.Set(x, y, t.surface.Get(x, y) ^ all);
  };
  const RECT& box = t.clip->box;
  for (int32_t x = std::max(r.left, box.left); x < std::min(r.right, box.right); ++x) {
    dot(x, r.top);
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  for (int32_t y = std::max(r.top + 1, box.top); y < std::min(r.bottom - 1, box.bottom); ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  return TRUE;
}
