#pragma once
// The device context behind an HDC: its drawing state, the stack of saved
// states, the path being recorded, and the conversions every drawing call
// shares (logical to device coordinates, the clip of the call, the selected
// brush realised for the selected bitmap).

#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/surface.h"

#include <memory>
#include <vector>

namespace gdi {

// A point in device pixels as 28.4 fixed point (16 units a pixel).
struct FixPoint {
  int32_t x = 0;
  int32_t y = 0;
};

struct PathFigure {
  std::vector<FixPoint> points;
  bool closed = false;
};

struct DcState {
  std::shared_ptr<Pen> pen;
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Object> font;
  std::shared_ptr<Bitmap> bitmap;
  bool hasClip = false;
  RegionData clip;  // device coordinates
  POINT viewportOrg;
  POINT windowOrg;
  POINT brushOrg;
  POINT position;  // current position, logical
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int32_t bkMode = OPAQUE;
  int32_t rop2 = R2_COPYPEN;
  int32_t polyFillMode = ALTERNATE;
  int32_t stretchMode = BLACKONWHITE;
  int32_t arcDirection = AD_COUNTERCLOCKWISE;
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
};

struct Dc : Object {
  Dc() : Object(Kind::Dc) {}
  ~Dc() override;

  DcState s;
  std::vector<DcState> saved;

  // A printer's page (SetPrinterDevice): its resolution and the paper's
  // size and offset in device pixels; dpiX 0 for the screen's answers.
  int32_t dpiX = 0, dpiY = 0;
  int32_t physicalWidth = 0, physicalHeight = 0, offsetX = 0, offsetY = 0;

  // Path recording: between BeginPath and EndPath drawing calls add figures
  // instead of painting.
  bool inPath = false;
  bool pathReady = false;
  std::vector<PathFigure> path;
  bool figureOpen = false;  // line calls extend the last figure

  // Position of a cosmetic pen's style pattern, carried from one line to
  // the next; MoveToEx and selecting a pen start it again.
  int32_t stylePos = 0;

  // The selected bitmap's pixels.
  Surface GetSurface() const { return s.bitmap->View(); }
  // The clip of drawing calls: the surface ∩ the clip region.
  const Clip& GetClip();
  void ClipChanged() { clipValid_ = false; }
  Target GetTarget() {
    Target t;
    t.surface = GetSurface();
    t.clip = &GetClip();
    return t;
  }

  POINT ToDevice(POINT p) const {
    return POINT{ClampDevice(int64_t{p.x} - s.windowOrg.x + s.viewportOrg.x),
                 ClampDevice(int64_t{p.y} - s.windowOrg.y + s.viewportOrg.y)};
  }
  FixPoint ToDeviceFix(POINT p) const {
    POINT d = ToDevice(p);
    return FixPoint{d.x * 16, d.y * 16};
  }
  RECT ToDevice(const RECT& r) const {
    POINT a = ToDevice(POINT{r.left, r.top}), b = ToDevice(POINT{r.right, r.bottom});
    return RECT{a.x, a.y, b.x, b.y};
  }
  POINT ToLogical(POINT d) const {
    return POINT{static_cast<LONG>(int64_t{d.x} - s.viewportOrg.x + s.windowOrg.x),
                 static_cast<LONG>(int64_t{d.y} - s.viewportOrg.y + s.windowOrg.y)};
  }

  uint32_t Pixel(COLORREF c) const { return ColorToPixel(s.bitmap->bpp, c); }
  // The brush for fills (hatch gaps transparent in TRANSPARENT mode) or for
  // raster operations (forRop: the pattern is always opaque).
  RealBrush Realize(const Brush* brush, bool forRop) const;

  // Selects a bitmap; false when it is selected into another DC.
  bool SelectBitmap(const std::shared_ptr<Bitmap>& bm);

 private:
  Clip clip_;
  bool clipValid_ = false;
};

std::shared_ptr<Dc> FindDc(HDC hdc);
// The DC of a handle for the length of one call (see BorrowObject).
Dc* BorrowDc(HDC hdc);

// PatBlt of a device rectangle with the given brush instead of the selected
// one (FillRect, FrameRect, FillRgn).
void PatBltBrush(Dc& dc, const RECT& r, const std::shared_ptr<Brush>& brush, DWORD rop);

}  // namespace gdi
