// The canvas's rectangles: fills, frames and the twenty numbered styles.
#include "render/canvas.h"
#include "render/view_resources.h"

namespace {

HPEN ResPen(int32_t i) {
  VIEW_RESOURCES* res = ViewResources();
  return res ? res->Pen(i) : nullptr;
}

HBRUSH ResBrush(int32_t i) {
  VIEW_RESOURCES* res = ViewResources();
  return res ? res->Brush(i) : nullptr;
}

// A frame's polyline of three points with one pen (the end pixel excluded,
// as every LineTo does).
void Stroke3(HDC dc, HPEN pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // A null pen from ResPen leaves the previously selected pen in place, so the stroke is drawn
  // with that pen.
  if (pen) SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  LineTo(dc, x2, y2);
}

}  // namespace

void CANVAS::FillRect(const RECT& rect, HBRUSH brush) { ::FillRect(dc, &rect, brush); }
void CANVAS::FrameRect(const RECT& rect, HBRUSH brush) { ::FrameRect(dc, &rect, brush); }

void CANVAS::FillColor(const RECT& rect, COLORREF color) {
  ::SetBkColor(dc, color);
  // With ETO_OPAQUE and an empty string only the clipping rectangle is painted in the background
  // colour set above. The DC keeps that background colour afterwards.
  ExtTextOutA(dc, rect.left, rect.top, ETO_OPAQUE, &rect, "", 0, nullptr);
}

void CANVAS::InvertRect(const RECT& rect) { ::InvertRect(dc, &rect); }

void CANVAS::Rectangle(const RECT& r) { ::Rectangle(dc, r.left, r.top, r.right, r.bottom); }
void CANVAS::Ellipse(const RECT& r) { ::Ellipse(dc, r.left, r.top, r.right, r.bottom); }

void CANVAS::Frame3DDown(const RECT& r) {
  // Stroke3 leaves its last pen selected, so the caller's pen is saved here and restored at the
  // end.
  HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
  // For r = {0,0,10,10}: pen 24 draws the outer left and top, pen 22 the inner left and top at
  // inset 1, pen 23 the inner right and bottom at 8, and pen 25 the outer right and bottom at 9.
  // The frame is therefore two pixels thick, which is why Fill3DDown insets its fill by 2.
  Stroke3(dc, ResPen(24), r.left, r.bottom - 1, r.left, r.top, r.right - 1, r.top);
  Stroke3(dc, ResPen(22), r.left + 1, r.bottom - 2, r.left + 1, r.top + 1, r.right - 1, r.top + 1);
  Stroke3(dc, ResPen(23), r.right - 2, r.top + 1, r.right - 2, r.bottom - 2, r.left + 1, r.bottom - 2);
  Stroke3(dc, ResPen(25), r.right - 1, r.top, r.right - 1, r.bottom - 1, r.left, r.bottom - 1);
  SelectObject(dc, pen);
}

void CANVAS::Fill3DDown(const RECT& r) {
  Frame3DDown(r);
  RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  ::FillRect(dc, &inner, ResBrush(9));
}

void CANVAS::Frame3DUp(const RECT& r) {
  HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
  // The strokes end at r.top - 1 because LineTo leaves out its end pixel, so the right columns
  // reach row r.top. For r = {0,0,10,10}, pen 22 draws row 9 and column 9, and pen 24 draws row 8
  // and column 8, both from the bottom up to row 0.
  Stroke3(dc, ResPen(24), r.left, r.bottom - 2, r.right - 2, r.bottom - 2, r.right - 2, r.top - 1);
  Stroke3(dc, ResPen(22), r.left, r.bottom - 1, r.right - 1, r.bottom - 1, r.right - 1, r.top - 1);
  Stroke3(dc, ResPen(25), r.right - 2, r.top, r.left, r.top, r.left, r.bottom - 1);
  Stroke3(dc, ResPen(23), r.left + 1, r.bottom - 3, r.left + 1, r.top + 1, r.right - 2, r.top + 1);
  SelectObject(dc, pen);
}

void CANVAS::Fill3DUp(const RECT& r) {
  Frame3DUp(r);
  RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  ::FillRect(dc, &inner, ResBrush(9));
}

void CANVAS::Frame3DDownFlat(const RECT& r) {
  HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
  // A single one-pixel ring: pen 25 draws the bottom and right edges and pen 24 the top and left,
  // using the same end-pixel rule as Frame3DUp.
  Stroke3(dc, ResPen(25), r.left, r.bottom - 1, r.right - 1, r.bottom - 1, r.right - 1, r.top - 1);
  Stroke3(dc, ResPen(24), r.right - 2, r.top, r.left, r.top, r.left, r.bottom - 1);
  SelectObject(dc, pen);
}

void CANVAS::Frame3DUpFlat(const RECT& r) {
  HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
  // Uses the same ring as Frame3DDownFlat, but with pen 22 for the bottom and right and pen 25 for
  // the top and left.
  Stroke3(dc, ResPen(22), r.left, r.bottom - 1, r.right - 1, r.bottom - 1, r.right - 1, r.top - 1);
  Stroke3(dc, ResPen(25), r.right - 2, r.top, r.left, r.top, r.left, r.bottom - 1);
  SelectObject(dc, pen);
}

void CANVAS::FrameBlack(const RECT& r) {
  ::FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void CANVAS::FrameThick(const RECT& r, int32_t t) {
  // The left and right bars cover the full height, and the top and bottom bars cover only the span
  // between them, so no pixel is filled twice. For r = {0,0,20,10} and t = 3 the top bar is
  // {3,0,17,3}. Afterwards the DC's background colour is left at 0.
  FillColor(RECT{r.left, r.top, r.left + t, r.bottom}, 0x000000);
  FillColor(RECT{r.right - t, r.top, r.right, r.bottom}, 0x000000);
  FillColor(RECT{r.left + t, r.top, r.right - t, r.top + t}, 0x000000);
  FillColor(RECT{r.left + t, r.bottom - t, r.right - t, r.bottom}, 0x000000);
}

// The BLACKNESS raster operation ignores the selected brush and the DC's colours.
void CANVAS::FillBlack(const RECT& r) { PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, BLACKNESS); }

void CANVAS::FocusRect(const RECT& r) {
  // Widening the right and bottom by one treats r's far edges as inside the frame. DrawFocusRect
  // combines by XOR, so drawing the same rectangle again removes it.
  RECT f{r.left, r.top, r.right + 1, r.bottom + 1};
  DrawFocusRect(dc, &f);
}

// SaveDC and RestoreDC(-1) undo the text colour, background colour and XOR mix set here.
void CANVAS::FrameSize(const RECT& r) {
  ::SaveDC(dc);
  ::SetTextColor(dc, 0x000000);
  ::SetBkColor(dc, 0xFFFFFF);
  ::SetROP2(dc, R2_XORPEN);
  HRGN region = CreateRectRgn(r.left, r.top, r.right, r.bottom);
  // The frame is 3 pixels wide and 3 high inside the region; the region is only needed for this
  // call and is deleted right after.
  FrameRgn(dc, region, ResBrush(4), 3, 3);
  DeleteObject(region);
  ::RestoreDC(dc, -1);
}

void CANVAS::FrameGray(const RECT& r) { ::FrameRect(dc, &r, ResBrush(9)); }
void CANVAS::FillGray(const RECT& r) { ::FillRect(dc, &r, ResBrush(10)); }
void CANVAS::FillLightGray(const RECT& r) { ::FillRect(dc, &r, ResBrush(9)); }
void CANVAS::FillWhite(const RECT& r) { PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, WHITENESS); }
void CANVAS::FrameYellow(const RECT& r) { ::FrameRect(dc, &r, ResBrush(0)); }
void CANVAS::FillYellow(const RECT& r) { ::FillRect(dc, &r, ResBrush(0)); }

void CANVAS::DrawRectStyle(const RECT& r, int32_t style) {
  // Rectangle, used for the default case, draws with whichever pen and brush the DC currently has
  // selected.
  switch (style) {
    case cRECT_ELLIPSE: Ellipse(r); break;
    case cRECT_3DDOWN: Frame3DDown(r); break;
    case cRECT_3DDOWN_SOLID: Fill3DDown(r); break;
    case cRECT_3DUP: Frame3DUp(r); break;
    case cRECT_3DUP_SOLID: Fill3DUp(r); break;
    case cRECT_3DDOWN_FLAT: Frame3DDownFlat(r); break;
    case cRECT_3DUP_FLAT: Frame3DUpFlat(r); break;
    case cRECT_BLACK_FRAME: FrameBlack(r); break;
    case cRECT_BLACK_THICK_FRAME: FrameThick(r, 3); break;
    case cRECT_BLACK_SOLID: FillBlack(r); break;
    case cRECT_FOCUS: FocusRect(r); break;
    case cRECT_SIZE: FrameSize(r); break;
    case cRECT_GRAY_FRAME: FrameGray(r); break;
    case cRECT_GRAY_SOLID: FillGray(r); break;
    case cRECT_LTGRAY_SOLID: FillLightGray(r); break;
    case cRECT_WHITE_SOLID: FillWhite(r); break;
    case cRECT_YELLOW_FRAME: FrameYellow(r); break;
    case cRECT_YELLOW_SOLID: FillYellow(r); break;
    case cRECT_INVERT: InvertRect(r); break;
    default: Rectangle(r); break;  // 0 and every number outside 0-19
  }
}

void CANVAS::FocusRectPair(const RECT& r, uint32_t point) {
  // point packs x in its low 16 bits and y in its high 16, each sign-extended: 0xFFFF000C gives x
  // = 12 and y = -1.
  int32_t x = static_cast<int16_t>(point & 0xFFFF), y = static_cast<int16_t>(point >> 16);
  // Clearing bit 0 rounds down to an even value, and -3 becomes -4.
  auto even = [](int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) & ~1u); };
  // For r = {5,7,40,30}, x = 12 and y = 20: a = {12,5,41,31} and b = {3,6,41,21}, since even(7) -
  // 1 = 5 and even(5) - 1 = 3.
  RECT a{x, even(r.top) - 1, r.right + 1, r.bottom + 1};
  RECT b{even(r.left) - 1, r.top - 1, r.right + 1, y + 1};
  DrawFocusRect(dc, &a);
  DrawFocusRect(dc, &b);
}
