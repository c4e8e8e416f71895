// CFontChart: the font window's cell chart. Its cells show the glyphs of one
// FONT: a thumbnail, an optional caption and information marks. It sizes
// its cells from the options, finds glyphs by typed names and characters,
// and drags the selected cells (kind DRAGKIND_CELLS).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "model/font/font.h"
#include "platform/gdi/gdi.h"
#include "render/cell_paint_data.h"
#include "views/font/cell_chart.h"
#include "views/font/thumbnail_cache.h"

// Thumbnail sizes by index 0..6; any other index gives 32.
int32_t SampleSizePixels(int32_t index);

// What a caption shows (caption_mode); the selectors list "None" before these.
enum : int32_t {
  CAPTION_NAME = 0,
  CAPTION_UNICODE = 1,
  CAPTION_INDEX = 2,
  CAPTION_KEY = 3,
  CAPTION_WIDTH = 4,
  CAPTION_LEFT_SB = 5,
  CAPTION_RIGHT_SB = 6,
  CAPTION_DECIMAL = 7,
  CAPTION_HEX = 8,
  CAPTION_OCTAL = 9,
  CAPTION_ANSI = 10,
  CAPTION_MACRO = 11,
};

class CMenu;
class CFontChart;

// The font window's context menu (menu 418, loaded once and kept): its
// first sub-menu gets a "Key Glyph" sub-menu of the current glyph's classes
// and is shown at the screen point for the main window.
void ShowFontContextMenu(CFontChart* chart, POINT screen);
// The kept menu (null before the first showing).
CMenu* FontContextMenu();
// The cursor's position on the screen.
POINT GetCursorPosition();

class CFontChart : public CCellChart {
 public:
  CFontChart();

  // Takes the options: the cell size, captions, empty-cell characters and
  // smooth thumbnails, then the fonts and the cell geometry.
  void ApplyChartStyle();
  // The thumbnail size index (the bottom bar's cell size).
  void SetSampleSize(int32_t index);
  void SetupFonts();

  // The caption of a cell as painted ("---" when its mode gives nothing).
  std::string CaptionText(int32_t cell) const;
  // Whether the glyph (or its components' glyphs) has nodes to draw.
  static bool HasOutline(const GLYPH* glyph, const FONT* font);

  void OnTypedText(const char* text) override;
  virtual void GoToCharacter(int32_t code);

  void DrawCell(CANVAS& canvas, const RECT& rect, int32_t cell, bool current, bool selected, void* context) override;
  void* BeginCellPaint(CANVAS& canvas) override;
  void EndCellPaint(CANVAS& canvas, void* context) override;

  int32_t GetDragKind(POINT point) override;
  bool AlwaysUpdateCursor() override;
  void SetDragCursor(bool accepted) override;

  // The glyph of a cell, or null.
  GLYPH* CellGlyph(int32_t cell) const;

  // The frame's side (font_chart_frame.cpp): the font shown (null: none),
  // the whole chart or one cell drawn again, the selected cells that show
  // a glyph. AttachFont only takes the font: a caller that sets up more
  // before the chart is refreshed does RefreshAll once at the end.
  // RefreshAll makes every glyph's cell picture be drawn anew; a font just
  // read has none, and its glyphs need not be visited (picturesMade false).
  void AttachFont(FONT* shown);
  void SetFont(FONT* shown);
  void RefreshAll(bool picturesMade = true);
  void RefreshCell(int32_t cell);
  int32_t CountSelectedGlyphs() const;
  // Drops a glyph's cached picture and bounds.
  void ForgetGlyphImage(int32_t glyph);

  // Notes and the mouse on cells (cell_actions.cpp).
  // The glyph whose note marker holds the client point, or -1.
  int32_t NoteFromPoint(POINT point) const;
  void EditNote(int32_t glyph, bool show_only);
  // Where the note window of a glyph opens, in screen coordinates: at its
  // marker's lower right corner, or at the pointer when that is more than
  // 30 pixels away from it either way.
  POINT NoteAnchor(int32_t glyph, POINT pointer) const;
  void OnLButtonDblClk(UINT flags, POINT point);
  void OnRButtonDown(UINT flags, POINT point);
  // The note marker of a cell in client coordinates.
  RECT NoteMarkerRect(int32_t cell) const;
  // The options changed: cached pictures, drag flag, cells and style again.
  void OnOptionsChanged();
  // Frees every thumbnail the chart drew (a new size, or the font went).
  void DropThumbnails();
  const THUMBNAIL_CACHE& Thumbnails() const { return thumbnails; }

  // The frame's answers to a drag over the cells, to a drop on them and to
  // files from the desktop (QVDRAG_QUERY, QVDRAG_DROP and WM_DROPFILES);
  // without it the chart takes no drop.
  std::function<LRESULT(UINT, WPARAM, LPARAM)> drop_handler;
  FONT* font = nullptr;
  HWND drag_source = nullptr;
  int32_t drop_from_other_font = 0;
  int32_t sample_size = -1;
  int32_t caption_height = -1;
  int32_t smooth = 0;
  HCURSOR copy_cursor = nullptr;
  LOGFONT caption_logfont;
  LOGFONT template_logfont;
  int32_t sample_width = 0;
  int32_t sample_height = 0;
  int32_t show_captions = 0;
  int32_t show_expected = 0;
  int32_t caption_mode = -1;
  // Whether marks are drawn; -1 follows the option "ChartPreviewMarks".
  int32_t show_marks = -1;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void DrawThumbnail(HDC dc, int32_t glyphIndex, GLYPH* glyph, const RECT& inner, COLORREF ink, COLORREF back,
                     CPaintData* data);
  void DrawMarks(HDC dc, GLYPH* glyph, const RECT& inner, CPaintData* data);
  THUMBNAIL_CACHE thumbnails;
};
