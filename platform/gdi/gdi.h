#pragma once
// The drawing library: the platform's GDI over bitmaps in memory, with the
// platform's semantics (pixel rules, mix modes, raster operations, clipping,
// saved states). The one header other code includes.
//
// Coordinates are logical: device = logical - window origin + viewport
// origin (the text mapping mode; one logical unit is one pixel, 96 per
// inch). Clip regions are in device pixels. Device coordinates are limited
// to +-2^23 pixels.
//
// Pixel rules: a line paints from its start up to but not including its end
// point; fills paint the pixels whose centres lie inside the shape, and a
// centre exactly on an edge belongs to the shape on its right or below, so
// shapes that share an edge paint each pixel once. Rectangle, Ellipse,
// RoundRect, Arc, Pie and Chord cover left..right-1 and top..bottom-1 with
// their pen; with the null pen the fill of Rectangle covers one pixel less
// on the right and at the bottom.

#include "platform/gdi/gdi_text.h"
#include "platform/gdi/gdi_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Bitmaps ---------------------------------------------------------------
// CreateBitmap: bpp 1 or 32 with 1 plane. `bits` (may be null: all zero)
// holds rows top-down, each padded to a multiple of 16 bits (2 bytes), as
// GetBitmapBits and SetBitmapBits also exchange them.
HBITMAP CreateBitmap(int32_t width, int32_t height, UINT planes, UINT bitsPerPixel, const void* bits);
// 1-bit when the DC has a 1-bit bitmap selected (a new memory DC does),
// 32-bit otherwise (and for a null DC).
HBITMAP CreateCompatibleBitmap(HDC hdc, int32_t width, int32_t height);
// 32-bit (or 1-bit) DIB section; rows top-down for a negative biHeight.
// *bits receives the pixels, which stay valid until DeleteObject. The
// header must be of its own size (40 bytes), 1 plane, BI_RGB.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);
LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits);
// DIB transfer in 32-bit or 1-bit form (rows padded to 4 bytes; bottom-up
// for a positive biHeight). GetDIBits with bits == null fills in the header
// (biSizeImage included). Both answer the number of scan lines copied.
int32_t GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int32_t SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                  UINT usage);
// Puts a block of pixels in place of a bitmap's memory and hands the
// bitmap's own block back in `block` (and its length in `size`): pixels
// worked on in a copy taken by GetDIBits go back without a copy. `info`
// describes the block as for SetDIBits: 32-bit rows, top-down, the
// bitmap's width and height; `size` is the block's length, at least the
// image's. Afterwards the bitmap shows the block's pixels, as after
// SetDIBits. FALSE, with nothing changed, for any other block, a stock
// bitmap or a DIB section (its bits were handed out).
BOOL ExchangeBitmapBits(HBITMAP bitmap, const BITMAPINFO* info, std::unique_ptr<uint8_t[]>& block, size_t& size);
int32_t SetDIBitsToDevice(HDC hdc, int32_t xDest, int32_t yDest, DWORD width, DWORD height, int32_t xSrc,
                          int32_t ySrc, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                          UINT usage);
COLORREF GetPixel(HDC hdc, int32_t x, int32_t y);
COLORREF SetPixel(HDC hdc, int32_t x, int32_t y, COLORREF color);
BOOL SetPixelV(HDC hdc, int32_t x, int32_t y, COLORREF color);

// Objects ---------------------------------------------------------------
HGDIOBJ GetStockObject(int32_t index);
BOOL DeleteObject(HGDIOBJ object);
DWORD GetObjectType(HGDIOBJ object);
// BITMAP or DIBSECTION, LOGPEN or EXTLOGPEN, LOGBRUSH, LOGFONT.
int32_t GetObject(HGDIOBJ object, int32_t size, void* buffer);

HPEN CreatePen(int32_t style, int32_t width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int32_t hatch, COLORREF color);
// From the top-left 8 x 8 pixels of a 1-bit or 32-bit bitmap (a copy).
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

// Device contexts -------------------------------------------------------
// A memory DC with a 1 x 1 monochrome bitmap selected; hdc is ignored.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
int32_t SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int32_t level);

BOOL SetViewportOrgEx(HDC hdc, int32_t x, int32_t y, POINT* old);
BOOL GetViewportOrgEx(HDC hdc, POINT* org);
BOOL OffsetViewportOrgEx(HDC hdc, int32_t dx, int32_t dy, POINT* old);
BOOL SetWindowOrgEx(HDC hdc, int32_t x, int32_t y, POINT* old);
BOOL GetWindowOrgEx(HDC hdc, POINT* org);

COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int32_t SetBkMode(HDC hdc, int32_t mode);
int32_t GetBkMode(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int32_t SetROP2(HDC hdc, int32_t mode);
int32_t GetROP2(HDC hdc);
BOOL SetBrushOrgEx(HDC hdc, int32_t x, int32_t y, POINT* old);
BOOL GetBrushOrgEx(HDC hdc, POINT* org);
int32_t SetPolyFillMode(HDC hdc, int32_t mode);
int32_t GetPolyFillMode(HDC hdc);
int32_t SetStretchBltMode(HDC hdc, int32_t mode);
int32_t GetStretchBltMode(HDC hdc);
int32_t SetArcDirection(HDC hdc, int32_t direction);
int32_t GetArcDirection(HDC hdc);

// Clipping: the region (device coordinates) is copied; null removes the clip.
int32_t SelectClipRgn(HDC hdc, HRGN region);
int32_t ExtSelectClipRgn(HDC hdc, HRGN region, int32_t mode);
int32_t IntersectClipRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t ExcludeClipRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t OffsetClipRgn(HDC hdc, int32_t dx, int32_t dy);
// The clip's bounding box (logical) within the bitmap.
int32_t GetClipBox(HDC hdc, RECT* rect);
// 1 with a clip region copied into `region`, 0 without one, -1 on error.
int32_t GetClipRgn(HDC hdc, HRGN region);
BOOL RectVisible(HDC hdc, const RECT* rect);
BOOL PtVisible(HDC hdc, int32_t x, int32_t y);

// LOGPIXELSX/Y 96, BITSPIXEL 32, PLANES 1, HORZRES x VERTRES 1920 x 1080.
// A printer DC (SetPrinterDevice) answers DT_RASPRINTER, its resolution,
// the printable area as the selected bitmap's size and the paper's
// physical size and offset.
int32_t GetDeviceCaps(HDC hdc, int32_t index);
// Makes a memory DC stand for a printer page at dpiX x dpiY dots per inch
// whose paper is physicalWidth x physicalHeight device pixels with the
// printable area (the selected bitmap) at offsetX, offsetY.
BOOL SetPrinterDevice(HDC hdc, int32_t dpiX, int32_t dpiY, int32_t physicalWidth, int32_t physicalHeight,
                      int32_t offsetX, int32_t offsetY);
// The classic system colours; brushes of them are stock objects.
DWORD GetSysColor(int32_t index);
HBRUSH GetSysColorBrush(int32_t index);

// Lines and shapes ----------------------------------------------------------
BOOL MoveToEx(HDC hdc, int32_t x, int32_t y, POINT* old);
BOOL GetCurrentPositionEx(HDC hdc, POINT* pos);
BOOL LineTo(HDC hdc, int32_t x, int32_t y);
BOOL Polyline(HDC hdc, const POINT* points, int32_t count);
BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count);
BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines);
BOOL Polygon(HDC hdc, const POINT* points, int32_t count);
BOOL PolyPolygon(HDC hdc, const POINT* points, const int32_t* counts, int32_t polygons);
BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count);
BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count);
BOOL Rectangle(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom);
BOOL RoundRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height);
BOOL Ellipse(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom);
BOOL Arc(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
         int32_t xEnd, int32_t yEnd);
BOOL Pie(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
         int32_t xEnd, int32_t yEnd);
BOOL Chord(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
           int32_t xEnd, int32_t yEnd);
int32_t FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int32_t FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rect);
// A dotted frame drawn with XOR: drawing it again removes it.
BOOL DrawFocusRect(HDC hdc, const RECT* rect);

// Paths -------------------------------------------------------------------
BOOL BeginPath(HDC hdc);
BOOL EndPath(HDC hdc);
BOOL AbortPath(HDC hdc);
BOOL CloseFigure(HDC hdc);
BOOL FillPath(HDC hdc);
BOOL StrokePath(HDC hdc);
BOOL StrokeAndFillPath(HDC hdc);

// Raster operations -----------------------------------------------------------
// All 256 ternary operations. A 1-bit source on a 32-bit destination gives
// the destination DC's text colour for 0 and background colour for 1; a
// 32-bit source on a 1-bit destination gives 1 where the source pixel is
// the source DC's background colour and 0 elsewhere.
BOOL BitBlt(HDC hdc, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc, int32_t ySrc,
            DWORD rop);
BOOL StretchBlt(HDC hdc, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc,
                int32_t ySrc, int32_t srcWidth, int32_t srcHeight, DWORD rop);
BOOL PatBlt(HDC hdc, int32_t x, int32_t y, int32_t width, int32_t height, DWORD rop);
// Per-pixel premultiplied alpha (AC_SRC_ALPHA) and a constant alpha; 32-bit
// source and destination.
BOOL AlphaBlend(HDC hdc, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc,
                int32_t ySrc, int32_t srcWidth, int32_t srcHeight, BLENDFUNCTION blend);

// Regions ------------------------------------------------------------------
HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int32_t count, int32_t fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const int32_t* counts, int32_t polygons, int32_t fillMode);
BOOL SetRectRgn(HRGN region, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t CombineRgn(HRGN dest, HRGN src1, HRGN src2, int32_t mode);
BOOL EqualRgn(HRGN a, HRGN b);
int32_t GetRgnBox(HRGN region, RECT* rect);
int32_t OffsetRgn(HRGN region, int32_t dx, int32_t dy);
BOOL PtInRegion(HRGN region, int32_t x, int32_t y);
BOOL RectInRegion(HRGN region, const RECT* rect);
// Painting regions: the region is taken in logical coordinates. FrameRgn
// paints the parts of the region within width columns / height rows of its
// edge.
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC hdc, HRGN region);
BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int32_t width, int32_t height);
BOOL InvertRgn(HDC hdc, HRGN region);
