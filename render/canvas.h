// CANVAS: the drawing surface every view paints through. It wraps a device
// context and adds an off-screen buffer the size of the update rectangle, a
// current point with the count of segments drawn since a contour began,
// flattened quadratic and cubic segments, arrow heads and direction marks,
// sprite blits through a private memory DC, text through a monochrome
// bitmap, the numbered rectangle styles, and a 32-bit pixel buffer into
// which anti-aliased drawing is blended (canvas_blend.cpp).
//
// Coordinates are device pixels of the current DC (window coordinates while
// a buffer is active), held in 32 bits; products are formed in 64 bits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "model/geometry/point.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"

struct CURVE;
class PLOT_LIST;
struct WALK_LIST;
using LPOINT = __POINT<int32_t, int32_t>;
using DPOINT = __POINT<double, double>;

// What a paint message hands the painter: its DC, the erase flag and the
// update rectangle. The host fills it from its own paint record.
struct CANVAS_PAINT {
  HDC hdc = nullptr;
  BOOL fErase = 0;
  RECT rcPaint;
};

// The window DCs of CANVAS::Attach come from the host, which installs these
// two calls at start-up (render/ does not know the window host).
struct CANVAS_WINDOW_DCS {
  HDC (*getDC)(HWND window) = nullptr;
  int32_t (*releaseDC)(HWND window, HDC dc) = nullptr;
};
void InstallCanvasWindowDCs(const CANVAS_WINDOW_DCS& calls);

// The numbered rectangle styles of CANVAS::DrawRectStyle.
enum : int32_t {
  cRECT_RECTANGLE = 0,
  cRECT_ELLIPSE = 1,
  cRECT_3DDOWN = 2,
  cRECT_3DDOWN_SOLID = 3,
  cRECT_3DUP = 4,
  cRECT_3DUP_SOLID = 5,
  cRECT_3DDOWN_FLAT = 6,
  cRECT_3DUP_FLAT = 7,
  cRECT_BLACK_FRAME = 8,
  cRECT_BLACK_THICK_FRAME = 9,
  cRECT_BLACK_SOLID = 10,
  cRECT_FOCUS = 11,
  cRECT_SIZE = 12,
  cRECT_GRAY_FRAME = 13,
  cRECT_GRAY_SOLID = 14,
  cRECT_LTGRAY_SOLID = 15,
  cRECT_WHITE_SOLID = 16,
  cRECT_YELLOW_FRAME = 17,
  cRECT_YELLOW_SOLID = 18,
  cRECT_INVERT = 19,
};

// Raster code of the node marks: destination XNOR source.
inline constexpr DWORD ROP_XNOR_SOURCE = 0x990066;

class CANVAS {
 public:
  LPOINT current;             // last point moved or drawn to
  LPOINT contourStart;        // target of the closing operations
  HDC offscreenDC = nullptr;  // the buffer's memory DC, or the target when no bitmap could be made
  HBITMAP offscreenBitmap = nullptr;
  HGDIOBJ previousOffscreenBitmap = nullptr;
  int32_t originX = 0;        // buffered area in window coordinates, both even
  int32_t originY = 0;
  int32_t bufferWidth = 0;
  int32_t bufferHeight = 0;
  int32_t bufferPlanes = 0;   // the buffer bitmap's format
  int32_t bufferBits = 0;
  bool bufferWhite = false;   // the buffer was whitened as it was copied out
  BITMAPINFO pixelInfo;       // 32-bit top-down description of the pixel buffer
  std::unique_ptr<uint8_t[]> pixels;  // loaded pixels (blue, green, red, unused)
  // A freed pixel block kept for the next load of the same buffer, so that
  // painters that load and release the pixels in turn reuse one block.
  std::unique_ptr<uint8_t[]> sparePixels;
  uint32_t spareSize = 0;
  // The spare block goes on to the next canvas when this one lets its
  // buffer go (views paint through a new canvas each time).
  void PassOnSparePixels();
  uint32_t loadedSize = 0;
  // While set, anti-aliased mixes into the pixels are noted and applied in
  // bands (plot_list.h) before anything else reads or writes the pixels:
  // LoadPixels sets it for buffers too large for the caches.
  std::unique_ptr<PLOT_LIST> plots;
  bool noting = false;
  int32_t pathOpen = 0;
  int32_t segmentCount = 0;
  int32_t thickPlotting = 0;
  // While set, the curve walks are listed here instead of walked and
  // plotted (see WalkCurvesAhead).
  WALK_LIST* walkList = nullptr;
  // While `clipKnown` (see KNOWN_CLIP), the DC's clip is no area
  // (`clipEmpty`) or the one device rectangle `knownClip`, and device
  // coordinates are logical ones plus `clipOffset`.
  bool clipKnown = false;
  bool clipEmpty = false;
  RECT knownClip{0, 0, 0, 0};
  POINT clipOffset{0, 0};
  // Whether any of the rectangle shows through the DC's clip (RectVisible).
  bool RectShows(const RECT& rect) const;
  HWND attachedWindow = nullptr;
  HDC dc = nullptr;           // where every drawing call goes
  CANVAS_PAINT paint;
  HBITMAP placeholderBitmap = nullptr;
  HGDIOBJ previousSpriteBitmap = nullptr;
  int32_t offscreenSavedLevel = 0;
  HPEN selectedPen = nullptr;
  HBRUSH selectedBrush = nullptr;
  HBITMAP spriteSelected = nullptr;
  HFONT selectedFont = nullptr;
  HDC spriteDC = nullptr;
  int32_t savedLevel = 0;

  CANVAS();
  explicit CANVAS(const CANVAS_PAINT& paintRecord);
  ~CANVAS();
  CANVAS(const CANVAS&) = delete;
  CANVAS& operator=(const CANVAS&) = delete;

  void Attach(HWND window);
  void Detach();

  // Double buffering.
  void BeginBuffer();
  void EndBuffer(int32_t copyMode = 1);
  void ReleaseBuffer();

  // DC state.
  void SelectPen(HPEN pen);
  void SelectBrush(HBRUSH brush);
  void SelectFont(HFONT font);
  int32_t SetROP2(int32_t mode);
  int32_t SaveDC();
  void RestoreDC();
  COLORREF SetTextColor(COLORREF color);
  COLORREF SetBkColor(COLORREF color);
  int32_t SetBkMode(int32_t mode);
  void SetColors(COLORREF text, COLORREF background);
  BOOL RectVisible(const RECT& rect) const;
  void BeginPath();
  void EndPathStroke();
  void EndPathFill();

  // Lines and contours.
  void MoveTo(int32_t x, int32_t y);
  void MoveToPoint(const LPOINT& p) { MoveTo(p.x, p.y); }
  void LineTo(int32_t x, int32_t y);
  void LineToPoint(const LPOINT& p) { LineTo(p.x, p.y); }
  void SetPathStart(int32_t x, int32_t y);
  void DrawHLine(int32_t x0, int32_t x1, int32_t y);
  void DrawVLine(int32_t y0, int32_t y1, int32_t x);
  void PatHLine(int32_t x0, int32_t x1, int32_t y, DWORD rop);
  void PatVLine(int32_t y0, int32_t y1, int32_t x, DWORD rop);
  void Polyline(const POINT* points, const DWORD* counts, int32_t count);
  void DrawCross(const RECT& rect);
  // Curves flattened into lines with the DC's pen. A caller that knows the
  // kind of the pen it selected passes it (PenIsCosmetic); -1 asks the DC.
  void SplineTo(const LPOINT& control, const LPOINT& end, int32_t cosmeticPen = -1);
  void CurveTo(const LPOINT& c1, const LPOINT& c2, const LPOINT& end, int32_t cosmeticPen = -1);
  void CloseContourArrow(int32_t arrow, int32_t force, int32_t headLength, HPEN pen);

  // Arrows and direction marks.
  void DrawArrowHead(const DPOINT& unit, const LPOINT& tip, double length);
  void ArrowTo(const LPOINT& end, int32_t maxHead);
  void MarkLineDirection(const LPOINT& end, int32_t maxHead, int32_t atEnd);
  void MarkSplineDirection(const LPOINT& control, const LPOINT& end, int32_t maxHead, int32_t atEnd);
  void MarkCurveDirection(const LPOINT& c1, const LPOINT& c2, const LPOINT& end, int32_t maxHead,
                          int32_t atEnd);

  // Sprites and marks.
  void OpenBitmapDC();
  void CloseBitmapDC();
  int32_t SelectSourceBitmap(HBITMAP bitmap);
  void DrawBitmap(HBITMAP bitmap, int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX,
                  int32_t srcY, DWORD rop);
  void StretchBitmap(HBITMAP bitmap, int32_t x, int32_t y, int32_t width, int32_t height, const RECT& source,
                     DWORD rop);
  void StretchBitmapToRect(HBITMAP bitmap, const RECT& rect, const RECT& source, DWORD rop);
  void DrawBitmapAligned(HBITMAP bitmap, int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width,
                         int32_t height, DWORD rop, int32_t alignment);
  void DrawBitmapCell(HBITMAP bitmap, int32_t x, int32_t y, int32_t cellWidth, int32_t cellHeight, uint32_t cell,
                      DWORD rop, int32_t alignment);
  void DrawMark(int32_t x, int32_t y, int32_t kind);
  void DrawRectCenterMark(const RECT& rect);
  void DrawCornerMarks(const RECT& rect);
  void DrawNumber(int32_t x, int32_t y, int32_t value);
  int32_t DrawSmallNumber(int32_t x, int32_t y, int32_t value, int32_t flags, DWORD rop);
  void DrawPointBox(int32_t x, int32_t y, int32_t r);
  void DrawXorCircle(int32_t x, int32_t y, int32_t r);
  void DrawCircle(const LPOINT& centre, int32_t r);
  void DrawPointShape(int32_t x, int32_t y, int32_t size, int32_t square);

  // Text; with throughBitmap the text is drawn black on white into a
  // monochrome bitmap that is blitted with the raster code.
  void DrawText(const RECT& rect, const char* text, UINT format, int32_t throughBitmap, DWORD rop);

  // Rectangles.
  void FillRect(const RECT& rect, HBRUSH brush);
  void FrameRect(const RECT& rect, HBRUSH brush);
  void FillColor(const RECT& rect, COLORREF color);
  void InvertRect(const RECT& rect);
  void DrawRectStyle(const RECT& rect, int32_t style);
  void Rectangle(const RECT& r);
  void Ellipse(const RECT& r);
  void Frame3DDown(const RECT& r);
  void Fill3DDown(const RECT& r);
  void Frame3DUp(const RECT& r);
  void Fill3DUp(const RECT& r);
  void Frame3DDownFlat(const RECT& r);
  void Frame3DUpFlat(const RECT& r);
  void FrameBlack(const RECT& r);
  void FrameThick(const RECT& r, int32_t thickness);
  void FillBlack(const RECT& r);
  void FocusRect(const RECT& r);
  void FrameSize(const RECT& r);
  void FrameGray(const RECT& r);
  void FillGray(const RECT& r);
  void FillLightGray(const RECT& r);
  void FillWhite(const RECT& r);
  void FrameYellow(const RECT& r);
  void FillYellow(const RECT& r);
  void FocusRectPair(const RECT& r, uint32_t point);

  // ---- Pixel blending (canvas_blend.cpp) ----
  int32_t LoadPixels();
  int32_t StorePixels();
  void FreePixels();
  // StorePixels then FreePixels: the loaded block becomes the buffer
  // bitmap's memory instead of being copied into it.
  void StoreAndFreePixels();
  // Applies the noted mixes; code that touches `pixels` itself calls it
  // first.
  void FlushPlots();
  // Turns the noting of mixes on or off for the loaded pixels.
  void NoteMixes(bool on);
  void BlendPixel(int32_t x, int32_t y, int32_t coverage, COLORREF color);
  void BlendPixelOnDC(int32_t x, int32_t y, int32_t coverage, COLORREF color, int32_t opacity);
  void PlotSubpixel(int64_t x, int64_t y, int32_t coverage, COLORREF color, int32_t scale);
  void FillRectBlended(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF color, int32_t opacity);
  void DotHLineBlended(int32_t y, int32_t x0, int32_t x1, COLORREF even, COLORREF odd, int32_t opacity);
  void DotVLineBlended(int32_t x, int32_t y0, int32_t y1, COLORREF even, COLORREF odd, int32_t opacity);
  void DotHLineOnDC(int32_t y, int32_t x0, int32_t x1, COLORREF even, COLORREF odd, int32_t opacity);
  void DotVLineOnDC(int32_t x, int32_t y0, int32_t y1, COLORREF even, COLORREF odd, int32_t opacity);
  void DrawSubpixelLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF color, int32_t scale);
  void DrawBlendedLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF color, int32_t opacity);
  void DrawBlendedLineOnDC(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF color, int32_t opacity);
  void DrawBlendedPolygon(const POINT* points, int32_t count, COLORREF color);
  void DrawBlendedPolygons(const POINT* points, const int32_t* counts, int32_t polygons, COLORREF color);
  void DrawCurveBlended(const LPOINT& start, const LPOINT& c1, const LPOINT& c2, const LPOINT& end,
                        COLORREF color, int32_t scale);
  void DrawSplineBlended(const LPOINT& start, const LPOINT& control, const LPOINT& end, COLORREF color,
                         int32_t scale);
  void ArrowToBlended(const LPOINT& end, int32_t maxHead, COLORREF color);
  void ArrowToPixels(const LPOINT& end, int32_t maxHead, COLORREF color);
  void DrawArrowHeadPixels(const DPOINT& unit, const LPOINT& tip, double length, COLORREF color);
  void MarkSplineDirectionBlended(const LPOINT& control, const LPOINT& end, int32_t maxHead, int32_t atEnd,
                                  COLORREF color);
  void CloseContour(int32_t arrow, int32_t force, int32_t headLength, COLORREF color);

  // The sub-pixel walks, in sub-pixel units (also used by the curve walk to
  // finish a piece whose step control gives up).
  void SubpixelLine(int64_t ax, int64_t ay, int64_t bx, int64_t by, COLORREF color, int32_t scale);

 private:
  void Init();
  void WuLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF color, int32_t opacity, bool onDC);
  void WalkCurve(const LPOINT* p, COLORREF color, int32_t scale);
  void WalkScaled(const CURVE& scaled, COLORREF color, int32_t scale);
  // Whether the 10-pixel grown box of a segment's points is visible.
  bool CurveVisible(const LPOINT* points, int32_t n) const;
  // The direction mark's geometry shared by the GDI and the blended forms.
  bool SplineMark(const LPOINT& control, const LPOINT& end, int32_t maxHead, int32_t atEnd, DPOINT& unit,
                  LPOINT& tip, double& length) const;
};

// Keeps the DC's clip in the canvas, when it is at most one rectangle, for
// as long as it lives, so that the visibility tests of a long run of
// drawing that changes neither the clip nor the mapping do not ask the DC
// each time. The canvas's earlier state comes back at its end.
class KNOWN_CLIP {
 public:
  explicit KNOWN_CLIP(CANVAS& canvas);
  ~KNOWN_CLIP();
  KNOWN_CLIP(const KNOWN_CLIP&) = delete;
  KNOWN_CLIP& operator=(const KNOWN_CLIP&) = delete;

 private:
  CANVAS& canvas_;
  bool known_, empty_;
  RECT clip_;
  POINT offset_;
};

// The curve walk keeps the dots of the curves it walked (per thread,
// bounded) and replays them when the same curve is drawn again.
// ForgetCurveWalks drops them; KeptCurveWalks counts the curves kept.
void ForgetCurveWalks();
// 1 when the pen draws cosmetic (one-pixel, unjoined) lines, 0 when it is
// geometric or no pen.
int32_t PenIsCosmetic(HPEN pen);
size_t KeptCurveWalks();

// Runs `stroke` (which draws on the canvas's pixels) twice: first only to
// list the curves it walks, with the pixels set aside and the canvas's
// drawing state put back afterwards; those not kept yet are then walked at
// once on the band threads into the kept walks; then for real, replaying
// them. The pixels come out as from the second run alone. `key` stands for
// everything the stroke draws from besides the canvas: a stroke whose key
// comes again on the same buffer and clip while its walks are kept is run
// once only. (A key shared by different strokes costs speed, never pixels.)
void WalkCurvesAhead(CANVAS& canvas, uint64_t key, const std::function<void()>& stroke);

// Three one-bit planes (rows of (width + 15) / 16 x 2 bytes, leftmost pixel
// in the high bit) to width x height 4-byte pixels between two colours.
void RenderGrayBitmap(const uint8_t* planes, int32_t width, int32_t height, uint8_t* out, COLORREF level0,
                      COLORREF level7);
