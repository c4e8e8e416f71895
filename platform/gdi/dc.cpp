// Device contexts: creation, selection, saved states, attributes, clipping,
// device capabilities and the system colours.
#include "platform/gdi/dc.h"

#include "platform/gdi/gdi.h"

#include <mutex>

namespace gdi {
namespace {

// Hatch tiles: bit 0x80 >> x of row y is set where the hatch line lies.
const uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL (\)
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL (/)
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

const COLORREF kSysColors[31] = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
    RGB(240, 240, 240),
};

}  // namespace

// Clears the bitmap's owner link only when it still points at this DC. This keeps selectedIn from
// pointing at a destroyed DC, and it leaves alone a bitmap that another DC has taken since.
Dc::~Dc() {
  if (s.bitmap && s.bitmap->selectedIn == this) s.bitmap->selectedIn = nullptr;
}

// Returns shared ownership, which keeps the DC alive for the whole call. BorrowDc below hands back
// a plain pointer instead, and it is used where the caller does not need to hold the DC.
std::shared_ptr<Dc> FindDc(HDC hdc) { return Find<Dc>(hdc, Kind::Dc); }

Dc* BorrowDc(HDC hdc) {
  // Any handle whose object is not of kind Dc yields null, so a handle to another object kind
  // can't be used as a DC.
  Object* o = BorrowObject(hdc);
  return o != nullptr && o->kind == Kind::Dc ? static_cast<Dc*>(o) : nullptr;
}

// Computes the effective clip once and reuses it until clipValid_ is cleared. It dereferences
// s.bitmap, so a bitmap must be selected; CreateCompatibleDC and DeleteDC both install
// DefaultBitmap.
const Clip& Dc::GetClip() {
  if (clipValid_) return clip_;
  clipValid_ = true;
  RECT bounds{0, 0, s.bitmap->width, s.bitmap->height};
  clip_.rectOnly = true;
  clip_.region = RegionData();
  if (!s.hasClip) {
    clip_.box = bounds;
    return clip_;
  }
  // Intersecting with the bitmap bounds keeps every clipped span inside the surface. For example,
  // with a 100 x 50 bitmap and a clip of (-10, -10, 40, 40), box becomes (0, 0, 40, 40) and the
  // clip stays rectOnly with no region kept.
  RegionData r = RegionData::Combine(s.clip, RegionData::FromRect(bounds), RGN_AND);
  clip_.box = r.Bounds();
  if (r.Type() == COMPLEXREGION) {
    clip_.rectOnly = false;
    clip_.region = std::move(r);
  }
  return clip_;
}

// A non-stock bitmap may be selected into only one DC at a time. Stock bitmaps never record an
// owner, so any number of DCs can share them. The clip is marked changed because its default
// bounds come from the bitmap's size.
bool Dc::SelectBitmap(const std::shared_ptr<Bitmap>& bm) {
  if (bm == s.bitmap) return true;
  if (!bm->stock && bm->selectedIn && bm->selectedIn != this) return false;
  if (s.bitmap && s.bitmap->selectedIn == this) s.bitmap->selectedIn = nullptr;
  s.bitmap = bm;
  if (!bm->stock) bm->selectedIn = this;
  ClipChanged();
  return true;
}

// Converts a brush into pixels for the DC's current bitmap depth. A missing or BS_NULL brush
// returns with only the origin filled in. Transfer reads the null flag and paints nothing.
RealBrush Dc::Realize(const Brush* brush, bool forRop) const {
  RealBrush rb;
  // Only the origin's phase in the 8 x 8 tile matters.
  rb.originX = s.brushOrg.x & 7;
  // Masking with 7 keeps the phase in 0..7 for negative origins too: an origin of 13 gives 5, and
  // an origin of -3 also gives 5.
  rb.originY = s.brushOrg.y & 7;
  if (!brush || brush->style == BS_NULL) return rb;
  rb.null = false;
  int32_t bpp = s.bitmap->bpp;
  if (brush->style == BS_SOLID) {
    rb.solid = true;
    rb.pixel = ColorToPixel(bpp, brush->color);
    return rb;
  }
  rb.solid = false;
  if (brush->style == BS_HATCHED) {
    uint32_t fg = ColorToPixel(bpp, brush->color), bg = ColorToPixel(bpp, s.bkColor);
    // Raster operations always cover the gaps between hatch lines with the background. Other
    // callers do so only in OPAQUE mode. Otherwise paints keeps just the hatch bits, so those
    // callers can skip the gaps.
    bool opaqueGaps = forRop || s.bkMode == OPAQUE;
    for (int y = 0; y < 8; ++y) {
      uint8_t bits = kHatch[brush->hatch][y];
      rb.paints[y] = opaqueGaps ? 0xFF : bits;
      // Bit 0x80 >> x selects column x. For a row of 0x08, only x = 4 takes the brush colour and
      // the rest take bkColor.
      for (int x = 0; x < 8; ++x) rb.tile[y][x] = ((bits >> (7 - x)) & 1) ? fg : bg;
    }
    return rb;
  }
  // BS_PATTERN
  uint32_t fg = ColorToPixel(bpp, s.textColor), bg = ColorToPixel(bpp, s.bkColor);
  for (int y = 0; y < 8; ++y) {
    rb.paints[y] = 0xFF;
    for (int x = 0; x < 8; ++x) {
      if (brush->monoPattern) {
        // In a monochrome pattern, 1 bits take the background colour and 0 bits take the text
        // colour.
        rb.tile[y][x] = ((brush->monoRows[y] >> (7 - x)) & 1) ? bg : fg;
      } else {
        uint32_t c = brush->colorTile[y][x];
        // On a 1-bit bitmap, a colour tile entry is turned back into a colour and then reduced to
        // one bit.
        rb.tile[y][x] = bpp == 32 ? c : ColorToPixel(1, PixelToColor(32, c));
      }
    }
  }
  return rb;
}

}  // namespace gdi

using namespace gdi;

// The argument is not read. Each new DC starts with the black pen, the white brush, the system
// font and the default bitmap.
HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_shared<Dc>();
  dc->s.pen = std::static_pointer_cast<Pen>(StockObject(BLACK_PEN));
  dc->s.brush = std::static_pointer_cast<Brush>(StockObject(WHITE_BRUSH));
  dc->s.font = StockObject(SYSTEM_FONT);
  dc->s.bitmap = DefaultBitmap();
  return static_cast<HDC>(RegisterObject(dc));
}

// The bitmap is released and replaced before the handle is unregistered. That way the DC no longer
// holds or claims the bitmap, even if other references keep the Dc object alive for a while.
BOOL DeleteDC(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (dc->s.bitmap && dc->s.bitmap->selectedIn == dc.get()) dc->s.bitmap->selectedIn = nullptr;
  dc->s.bitmap = DefaultBitmap();
  dc->saved.clear();
  return UnregisterObject(hdc) ? TRUE : FALSE;
}

// Returns the handle that was selected before. For a pen, stylePos is reset so the new pen's style
// starts fresh. A bitmap that is already selected into another DC makes the call fail, with
// nothing changed. A region answers with its clip type cast to a handle. A DC cannot be selected.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  Dc* dc = BorrowDc(hdc);
  std::shared_ptr<Object> o = FindObject(object);
  if (!dc || !o) return nullptr;
  switch (o->kind) {
    case Kind::Pen: {
      HGDIOBJ old = HandleOf(dc->s.pen.get());
      dc->s.pen = std::static_pointer_cast<Pen>(o);
      dc->stylePos = 0;
      return old;
    }
    case Kind::Brush: {
      HGDIOBJ old = HandleOf(dc->s.brush.get());
      dc->s.brush = std::static_pointer_cast<Brush>(o);
      return old;
    }
    case Kind::Font: {
      HGDIOBJ old = dc->s.font ? HandleOf(dc->s.font.get()) : nullptr;
      dc->s.font = o;
      return old;
    }
    case Kind::Bitmap: {
      HGDIOBJ old = HandleOf(dc->s.bitmap.get());
      if (!dc->SelectBitmap(std::static_pointer_cast<Bitmap>(o))) return nullptr;
      return old;
    }
    case Kind::Region: {
      // Selecting a region sets the clip and answers the region type.
      int32_t r = SelectClipRgn(hdc, static_cast<HRGN>(object));
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(r));
    }
    case Kind::Dc: return nullptr;
  }
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  auto dc = FindDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return HandleOf(dc->s.pen.get());
    case OBJ_BRUSH: return HandleOf(dc->s.brush.get());
    case OBJ_FONT: return dc->s.font ? HandleOf(dc->s.font.get()) : nullptr;
    case OBJ_BITMAP: return HandleOf(dc->s.bitmap.get());
    default: return nullptr;
  }
}

// Pushes a copy of the whole state. The return value is the new depth, which is also the level
// that RestoreDC takes to get this state back.
int32_t SaveDC(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->s);
  return static_cast<int32_t>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int32_t level) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  int32_t count = static_cast<int32_t>(dc->saved.size());
  // A negative level counts back from the top. With 3 saved states, -1 gives 3 and -3 gives 1.
  // Level 0 and anything outside 1..count fail.
  int32_t target = level < 0 ? count + level + 1 : level;  // the level whose state comes back
  if (level == 0 || target < 1 || target > count) return FALSE;
  DcState state = std::move(dc->saved[static_cast<size_t>(target - 1)]);
  // The chosen state and every state saved after it are discarded.
  dc->saved.resize(static_cast<size_t>(target - 1));
  std::shared_ptr<Bitmap> bm = state.bitmap;
  // The restored bitmap goes through SelectBitmap rather than plain assignment, so the one-owner
  // rule and the owner links stay right. Putting the current bitmap into the state first lets
  // SelectBitmap release it properly.
  state.bitmap = dc->s.bitmap;
  dc->s = std::move(state);
  if (!dc->SelectBitmap(bm)) {
    // The saved bitmap went to another DC meanwhile: keep the current one.
  }
  // The restored state may carry a different clip, so the cached clip must be rebuilt.
  dc->ClipChanged();
  dc->stylePos = 0;
  return TRUE;
}

namespace {

// Shared body for the simple getters and setters: it fails with FALSE for an unknown handle and
// otherwise applies f to the DC.
template <class F>
BOOL WithDc(HDC hdc, F f) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  f(*dc);
  return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC hdc, int32_t x, int32_t y, POINT* old) {
  return WithDc(hdc, [&](Dc& dc) {
    if (old) *old = dc.s.viewportOrg;
    dc.s.viewportOrg = POINT{x, y};
  });
}
BOOL GetViewportOrgEx(HDC hdc, POINT* org) {
  return WithDc(hdc, [&](Dc& dc) {
    if (org) *org = dc.s.viewportOrg;
  });
}
BOOL OffsetViewportOrgEx(HDC hdc, int32_t dx, int32_t dy, POINT* old) {
  return WithDc(hdc, [&](Dc& dc) {
    if (old) *old = dc.s.viewportOrg;
    // The sum is formed in 64 bits so it cannot overflow int32 before ClampDevice brings it back
    // into range.
    dc.s.viewportOrg.x = ClampDevice(int64_t{dc.s.viewportOrg.x} + dx);
    dc.s.viewportOrg.y = ClampDevice(int64_t{dc.s.viewportOrg.y} + dy);
  });
}
BOOL SetWindowOrgEx(HDC hdc, int32_t x, int32_t y, POINT* old) {
  return WithDc(hdc, [&](Dc& dc) {
    if (old) *old = dc.s.windowOrg;
    dc.s.windowOrg = POINT{x, y};
  });
}
BOOL GetWindowOrgEx(HDC hdc, POINT* org) {
  return WithDc(hdc, [&](Dc& dc) {
    if (org) *org = dc.s.windowOrg;
  });
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  auto dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->s.bkColor;
  // Only the low 24 bits are kept, so the stored colour has no flag byte.
  dc->s.bkColor = color & 0xFFFFFF;
  return old;
}
COLORREF GetBkColor(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->s.bkColor : CLR_INVALID;
}
int32_t SetBkMode(HDC hdc, int32_t mode) {
  auto dc = FindDc(hdc);
  // Any mode other than OPAQUE or TRANSPARENT is refused with 0, and the current mode stays as it
  // is.
  if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int32_t old = dc->s.bkMode;
  dc->s.bkMode = mode;
  return old;
}
int32_t GetBkMode(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->s.bkMode : 0;
}
COLORREF SetTextColor(HDC hdc, COLORREF color) {
  auto dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->s.textColor;
  dc->s.textColor = color & 0xFFFFFF;
  return old;
}
COLORREF GetTextColor(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->s.textColor : CLR_INVALID;
}
UINT SetTextAlign(HDC hdc, UINT align) {
  auto dc = FindDc(hdc);
  if (!dc) return GDI_ERROR;
  UINT old = dc->s.textAlign;
  dc->s.textAlign = align;
  return old;
}
UINT GetTextAlign(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->s.textAlign : GDI_ERROR;
}
int32_t SetROP2(HDC hdc, int32_t mode) {
  auto dc = FindDc(hdc);
  // Modes outside R2_BLACK..R2_WHITE are refused with 0, and the state is unchanged. The other
  // mode setters below follow the same rule.
  if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
  int32_t old = dc->s.rop2;
  dc->s.rop2 = mode;
  return old;
}
int32_t GetROP2(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->s.rop2 : 0;
}
BOOL SetBrushOrgEx(HDC hdc, int32_t x, int32_t y, POINT* old) {
  return WithDc(hdc, [&](Dc& dc) {
    if (old) *old = dc.s.brushOrg;
    dc.s.brushOrg = POINT{x, y};
  });
}
BOOL GetBrushOrgEx(HDC hdc, POINT* org) {
  return WithDc(hdc, [&](Dc& dc) {
    if (org) *org = dc.s.brushOrg;
  });
}
int32_t SetPolyFillMode(HDC hdc, int32_t mode) {
  auto dc = FindDc(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  int32_t old = dc->s.polyFillMode;
  dc->s.polyFillMode = mode;
  return old;
}
int32_t GetPolyFillMode(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->s.polyFillMode : 0;
}
int32_t SetStretchBltMode(HDC hdc, int32_t mode) {
  auto dc = FindDc(hdc);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int32_t old = dc->s.stretchMode;
  dc->s.stretchMode = mode;
  return old;
}
int32_t GetStretchBltMode(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->s.stretchMode : 0;
}
int32_t SetArcDirection(HDC hdc, int32_t direction) {
  auto dc = FindDc(hdc);
  if (!dc || (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE)) return 0;
  int32_t old = dc->s.arcDirection;
  dc->s.arcDirection = direction;
  return old;
}
int32_t GetArcDirection(HDC hdc) {
  auto dc = FindDc(hdc);
  return dc ? dc->s.arcDirection : 0;
}

// Clipping -----------------------------------------------------------------

namespace {

int32_t ClipType(Dc& dc) {
  const Clip& c = dc.GetClip();
  // An empty clip reports NULLREGION. Otherwise the type follows whether the cached clip is a
  // single rectangle.
  if (c.Empty()) return NULLREGION;
  return c.rectOnly ? SIMPLEREGION : COMPLEXREGION;
}

// Applies a combination to the clip; without a clip the whole bitmap is the
// starting region.
int32_t CombineClip(Dc& dc, const RegionData& r, int32_t mode) {
  // RGN_COPY replaces the clip outright. For any other mode, a DC without a clip starts from the
  // whole bitmap. For example, RGN_DIFF of (0, 0, 10, 10) on a 100 x 100 bitmap leaves everything
  // but that corner.
  if (mode == RGN_COPY) {
    dc.s.clip = r;
  } else {
    RegionData current = dc.s.hasClip
                             ? dc.s.clip
                             : RegionData::FromRect(0, 0, dc.s.bitmap->width, dc.s.bitmap->height);
    dc.s.clip = RegionData::Combine(current, r, mode);
  }
  // hasClip becomes true even when the result is empty, so an empty clip hides everything rather
  // than falling back to the whole bitmap.
  dc.s.hasClip = true;
  dc.ClipChanged();
  return ClipType(dc);
}

}  // namespace

int32_t SelectClipRgn(HDC hdc, HRGN region) { return ExtSelectClipRgn(hdc, region, RGN_COPY); }

int32_t ExtSelectClipRgn(HDC hdc, HRGN region, int32_t mode) {
  auto dc = FindDc(hdc);
  if (!dc || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  // A null region is allowed only with RGN_COPY, and it removes the clip entirely.
  if (!region) {
    if (mode != RGN_COPY) return ERROR;
    dc->s.hasClip = false;
    dc->s.clip = RegionData();
    dc->ClipChanged();
    return ClipType(*dc);
  }
  auto rgn = Find<Region>(region, Kind::Region);
  if (!rgn) return ERROR;
  return CombineClip(*dc, rgn->data, mode);
}

int32_t IntersectClipRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  auto dc = FindDc(hdc);
  if (!dc) return ERROR;
  // The rectangle is converted from logical to device coordinates, because the clip is kept in
  // device pixels.
  return CombineClip(*dc, RegionData::FromRect(dc->ToDevice(RECT{left, top, right, bottom})), RGN_AND);
}

int32_t ExcludeClipRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  auto dc = FindDc(hdc);
  if (!dc) return ERROR;
  return CombineClip(*dc, RegionData::FromRect(dc->ToDevice(RECT{left, top, right, bottom})), RGN_DIFF);
}

int32_t OffsetClipRgn(HDC hdc, int32_t dx, int32_t dy) {
  auto dc = FindDc(hdc);
  if (!dc) return ERROR;
  // Without a clip there is nothing to move. The offsets are applied to the device-pixel clip as
  // given.
  if (dc->s.hasClip) {
    dc->s.clip.Offset(dx, dy);
    dc->ClipChanged();
  }
  return ClipType(*dc);
}

int32_t GetClipBox(HDC hdc, RECT* rect) {
  auto dc = FindDc(hdc);
  if (!dc || !rect) return ERROR;
  const Clip& c = dc->GetClip();
  if (c.Empty()) {
    *rect = RECT{};
    return NULLREGION;
  }
  // The device-pixel clip box is mapped back into the caller's logical coordinates.
  POINT a = dc->ToLogical(POINT{c.box.left, c.box.top});
  POINT b = dc->ToLogical(POINT{c.box.right, c.box.bottom});
  *rect = RECT{a.x, a.y, b.x, b.y};
  return c.rectOnly ? SIMPLEREGION : COMPLEXREGION;
}

int32_t GetClipRgn(HDC hdc, HRGN region) {
  auto dc = FindDc(hdc);
  auto rgn = Find<Region>(region, Kind::Region);
  if (!dc || !rgn) return -1;
  // Returns 0 when there is no clip and leaves the region untouched. Otherwise it copies the clip
  // into the region and returns 1.
  if (!dc->s.hasClip) return 0;
  rgn->data = dc->s.clip;
  return 1;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  Dc* dc = BorrowDc(hdc);
  if (!dc || !rect) return FALSE;
  RECT r = dc->ToDevice(*rect);
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  const Clip& c = dc->GetClip();
  if (c.Empty()) return FALSE;
  if (c.rectOnly) {
    // The comparisons are strict, so a rectangle that only touches the clip is not visible. For
    // example, r.right equal to box.left gives FALSE.
    return r.left < c.box.right && r.right > c.box.left && r.top < c.box.bottom && r.bottom > c.box.top;
  }
  return c.region.IntersectsRect(r) ? TRUE : FALSE;
}

BOOL PtVisible(HDC hdc, int32_t x, int32_t y) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  POINT p = dc->ToDevice(POINT{x, y});
  return dc->GetClip().Contains(p.x, p.y) ? TRUE : FALSE;
}

int32_t GetDeviceCaps(HDC hdc, int32_t index) {
  auto dc = FindDc(hdc);
  // Printer values apply only once SetPrinterDevice has set a positive dpiX. Indexes that the
  // printer branch does not handle fall through to the display values below.
  if (dc && dc->dpiX > 0) {
    int32_t width = dc->s.bitmap ? dc->s.bitmap->width : 0, height = dc->s.bitmap ? dc->s.bitmap->height : 0;
    switch (index) {
      case TECHNOLOGY: return DT_RASPRINTER;
      case HORZRES: return width;
      case VERTRES: return height;
      // Millimetres come from pixels * 25.4 / dpi in integer arithmetic. For example, 4800 pixels
      // at 600 dpi gives 1219200 / 6000 = 203.
      case HORZSIZE: return static_cast<int32_t>(int64_t(width) * 254 / (int64_t(dc->dpiX) * 10));
      case VERTSIZE: return static_cast<int32_t>(int64_t(height) * 254 / (int64_t(dc->dpiY) * 10));
      case LOGPIXELSX: return dc->dpiX;
      case LOGPIXELSY: return dc->dpiY;
      case PHYSICALWIDTH: return dc->physicalWidth;
      case PHYSICALHEIGHT: return dc->physicalHeight;
      case PHYSICALOFFSETX: return dc->offsetX;
      case PHYSICALOFFSETY: return dc->offsetY;
      default: break;
    }
  }
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return 508;  // millimetres of 1920 pixels at 96 dpi
    case VERTSIZE: return 286;
    case HORZRES: return 1920;
    case VERTRES: return 1080;
    // Only a non-stock 1-bit bitmap reports 1 bit per pixel. Every other case reports 32.
    case BITSPIXEL: return dc && dc->s.bitmap->bpp == 1 && !dc->s.bitmap->stock ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return 0;
    default: return 0;
  }
}

BOOL SetPrinterDevice(HDC hdc, int32_t dpiX, int32_t dpiY, int32_t physicalWidth, int32_t physicalHeight,
                      int32_t offsetX, int32_t offsetY) {
  auto dc = FindDc(hdc);
  // Every value is checked before any is stored, so a rejected call leaves the DC as it was.
  if (!dc || dpiX <= 0 || dpiY <= 0 || physicalWidth <= 0 || physicalHeight <= 0 || offsetX < 0 || offsetY < 0)
    return 0;
  dc->dpiX = dpiX;
  dc->dpiY = dpiY;
  dc->physicalWidth = physicalWidth;
  dc->physicalHeight = physicalHeight;
  dc->offsetX = offsetX;
  dc->offsetY = offsetY;
  return 1;
}

DWORD GetSysColor(int32_t index) {
  // Indexes outside 0..COLOR_MENUBAR give 0 instead of reading past the table.
  if (index < 0 || index > COLOR_MENUBAR) return 0;
  return kSysColors[index];
}

HBRUSH GetSysColorBrush(int32_t index) {
  if (index < 0 || index > COLOR_MENUBAR) return nullptr;
  static std::once_flag once;
  static HBRUSH brushes[COLOR_MENUBAR + 1];
  // The brushes are built once, even when several threads call at the same time. Every call for an
  // index then returns the same handle. They are marked stock, like the other shared stock
  // objects.
  std::call_once(once, [] {
    for (int32_t i = 0; i <= COLOR_MENUBAR; ++i) {
      auto b = std::make_shared<Brush>();
      b->style = BS_SOLID;
      b->color = kSysColors[i];
      b->stock = true;
      brushes[i] = static_cast<HBRUSH>(RegisterObject(b));
    }
  });
  return brushes[index];
}
