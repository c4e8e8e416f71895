// CFontPreview: a child window that shows a sample text set in one open
// font, drawn from the font's own outlines at a point size or fitted to the
// window, for one position of the design space. Besides text it shows a
// waterfall of one glyph at the sizes of the option "PreviewPointSize", a
// series of one glyph across the design space, and marks attached to a base
// glyph at an anchor. The sample can be dragged to scroll it; a double click
// makes a glyph current in the active window; drops go to the parent.
//
// Dialogs embed it and write its public fields directly (modes, flags,
// caption, items); the preview never owns its font.
#pragma once

#include <cstdint>
#include <vector>

#include "model/geometry/weights.h"
#include "platform/host/wnd.h"
#include "render/glyph_run.h"

class CANVAS;
class FONT;
class FONT_LIST;

// The open-font list whose current font a preview without a font shows
// (installed by the application; none: the preview stays empty).
void SetFontPreviewFontList(FONT_LIST* list);

// The preview's own style bits (the rest pass through to the painters).
enum : uint32_t {
  FP_BASELINES = 0x1,
  FP_ORIGINS = 0x2,
  FP_ADVANCES = 0x4,
  FP_RIGHT_TO_LEFT = 0x8,
  FP_VERTICAL_WHEN_NARROW = 0x10,
  FP_VERTICAL = 0x80,
  FP_HIGHLIGHT = 0x100,
  FP_LINE_BREAKS = 0x200,
  FP_WRAP = 0x400,
  FP_REPLAY = 0x1000,
  FP_MEASURE_ONLY = 0x8000,
  FP_INVERSE = 0x10000,
};

// The drag cursor's resource.
constexpr uint32_t kFontPreviewDragCursor = 725;

class CFontPreview : public CWnd {
 public:
  static constexpr int32_t kMaxItems = 512;
  static constexpr int32_t kMaxTextUnits = 1023;
  static constexpr int32_t kMaxTextGlyphs = 255;

  CFontPreview();
  ~CFontPreview() override;

  // The font (not owned); null keeps the design vector's count with master
  // 0 taken. Another master count takes the font's own design vector. No
  // layout or repaint.
  void SetFont(FONT* newFont);
  // SetFont and Layout; with reapplyText the text is looked up again in the
  // new font.
  void Attach(FONT* newFont, BOOL reapplyText);
  // Points, or -1 to fit the text height to the window; lays out and
  // repaints.
  void SetSize(int32_t points);
  // The scale for the size, the window and the font.
  void Layout();
  // The sample text, Windows-1252 or UTF-16 (at most 1023 units kept),
  // turned into glyph items ("@" is currentGlyph, "\n" breaks lines with
  // multiLine) and repainted.
  void SetText(const char* text8);
  void SetTextW(const char16_t* text16);
  // The items for these glyphs (at most 512; the rest are dropped), kerned
  // with the font's pairs when kerning is on.
  void SetGlyphs(const int32_t* glyphs, int32_t count);
  void SetDesignVector(const WEIGHTVECTOR& vector) { designVector.Copy(&vector); }
  void GetDesignVector(WEIGHTVECTOR& vector) const { vector.Copy(&designVector); }
  // Design-space positions, one per axis, to and from designVector (with a
  // font only).
  void SetAxisPositions(const double* positions);
  void GetAxisPositions(double* positions) const;
  // Drops the font when it is the one shown (a closing font).
  void ForgetFont(FONT* closing);

  // The first item whose cell holds the point, or -1.
  virtual int32_t HitTest(int32_t x, int32_t y);
  // Hooks before a double or right click on an item acts; non-zero
  // consumes the click.
  virtual int32_t OnItemDoubleClick(UINT keys, int32_t x, int32_t y, int32_t item);
  virtual int32_t OnItemRightClick(UINT keys, int32_t x, int32_t y, int32_t item);

  // Whether the last Layout could compute a scale (a font with units per em
  // and a fit band); without one nothing but frame and caption is drawn.
  bool HasUsableScale() const { return scaleUsable_; }

  SCALEMAP scaleMap;
  int32_t captionHeight = 0;
  int32_t scrollRangeX = 0;
  int32_t scrollRangeY = 0;
  int32_t dragging = 0;
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  POINT lastMouse{0, 0};
  POINT dragStart{-1, -1};
  int32_t pointSize = -1;
  HCURSOR dragCursor = nullptr;
  CWnd* focusWindow = nullptr;
  FONT* font = nullptr;
  WEIGHTVECTOR designVector;
  char16_t text[kMaxTextUnits + 1] = {};
  int32_t multiLine = 0;
  std::vector<uint8_t> sizeList;
  int32_t sizeCount = 0;
  int32_t anchorMode = 0;
  int32_t anchorIndex = -1;
  int32_t currentGlyph = -1;
  uint32_t styleFlags = 0;
  int32_t itemCount = 0;
  GLYPH_RUN_ITEM items[kMaxItems];
  GLYPH_RUN_LAYOUT boxes[kMaxItems];
  char caption[256] = {};
  int32_t flatFrame = 0;
  int32_t glyphWaterfallMode = 0;
  int32_t blendSeriesMode = 0;
  int32_t kerning = 0;
  int32_t filled = 1;
  int32_t centerSingleGlyph = 0;
  int32_t showUnderline = 0;
  int32_t doubleClickOpens = 0;
  int32_t dropContext = 0;

 protected:
  void OnPaint();
  void OnSize(UINT type, int32_t cx, int32_t cy);
  void OnLButtonDown(UINT keys, POINT point);
  void OnMouseMove(UINT keys, POINT point);
  void OnLButtonUp(UINT keys, POINT point);
  void OnLButtonDblClk(UINT keys, POINT point);
  void OnRButtonDown(UINT keys, POINT point);
  LRESULT OnEraseBackground(WPARAM, LPARAM);
  LRESULT OnDragQuery(WPARAM kind, LPARAM);
  LRESULT OnDragNothing(WPARAM, LPARAM);
  LRESULT OnDrop(WPARAM wparam, LPARAM lparam);
  LRESULT OnDropContext(WPARAM, LPARAM value);
  DECLARE_MESSAGE_MAP()

 private:
  // The fit band of the options, in thousandths of an em (x 3/2 for
  // anchors).
  void FitBand(int32_t& ascender, int32_t& descender) const;
  bool NarrowForDrag() const;
  // The whole picture, double-buffered.
  void Paint(CANVAS& canvas);
  void ResetScroll();
  bool scaleUsable_ = true;
};
