// CGlyphsBar: the glyph strip of a glyph window, one row of the font's
// font-window cells above or below the canvas. Its cells are painted by
// the font window's own cell painter (and so share its bounded record of
// thumbnails); it adds the captions, note icons, opening a cell in the
// window, type-ahead by name or code and the corner button that moves the
// strip between the top and the bottom of the window.
#pragma once
#include <cstdint>

#include "views/font/font_chart.h"
#include "views/glyph/byte_list.h"

class FONT;
class CEditFrame;

// The strip's commands (they sit in the frame's command map).
constexpr UINT ID_STRIP_SHOW_CAPTION = 33316;
constexpr UINT ID_STRIP_SHOW_MARKS = 33327;
constexpr UINT ID_STRIP_ADD_NOTE = 33264;
constexpr UINT ID_STRIP_OPEN_NEW_WINDOW = 34029;
// The context menu of the strip.
constexpr UINT kGlyphsBarMenu = 416;

// The caption mode commands and the mode each selects.
struct STRIP_CAPTION_COMMAND {
  UINT id;
  int32_t mode;
};
inline constexpr STRIP_CAPTION_COMMAND kStripCaptionCommands[] = {
    {33318, CAPTION_NAME},    {33325, CAPTION_UNICODE}, {33326, CAPTION_INDEX},
    {34068, CAPTION_KEY},     {33324, CAPTION_WIDTH},   {33319, CAPTION_DECIMAL},
    {33320, CAPTION_HEX},     {33322, CAPTION_OCTAL},   {33323, CAPTION_ANSI},
};

class CGlyphsBar : public CByteList {
 public:
  CGlyphsBar();

  // The font whose cells the strip shows (null: none); the count is the
  // font's last cell + 1.
  void SetFont(FONT* font);
  FONT* GetFont() const { return m_font; }
  int32_t GetCount() const { return m_count; }
  int32_t GetCurrent() const { return m_current; }
  // The strip's height in the window's layout: one cell.
  int32_t GetHeight() const { return m_cellHeight; }
  // Takes the chart options: image size, captions, fonts, cell size.
  void ApplyChartOptions();
  // A glyph changed: its visible cells lose their pictures and are drawn again.
  void RefreshGlyph(int32_t glyph);
  void RefreshCell(int32_t cell);

  // The glyph whose note icon holds the client point (-1: none); on a hit
  // the point becomes the icon's lower right corner.
  int32_t HitNoteIcon(POINT* point) const;
  void EditNote(int32_t glyph, bool readOnly);
  // The glyph of the current cell, -1 for none.
  int32_t CurrentGlyph() const;

  // The strip's commands, for the frame's command map.
  void ToggleCaptions();
  void ToggleMarks();
  void SetCaptionMode(int32_t mode);
  void OpenInNewWindow();

  void* BeginPaintCells(CANVAS& canvas) override;
  void EndPaintCells(CANVAS& canvas, void* context) override;
  void PaintCell(CANVAS& canvas, const RECT& rect, int32_t index, bool isCurrent, void* context) override;
  void OnCornerButton() override;
  void SelectByChar(int32_t code) override;
  void FindByText(const char* text) override;

  // The thumbnails the strip's painter keeps (bounded by memory).
  const THUMBNAIL_CACHE& Thumbnails() const { return m_painter.Thumbnails(); }

  FONT* m_font = nullptr;
  CEditFrame* m_owner = nullptr;
  int32_t m_sampleSize = 0;
  int32_t m_captionHeight = 0;
  int32_t m_greyCells = 0;
  int32_t m_showMarks = 0;
  int32_t m_imageWidth = 0;
  int32_t m_imageHeight = 0;
  int32_t m_showCaptions = 0;
  int32_t m_showTemplates = 0;
  int32_t m_captionMode = CAPTION_NAME;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void OnDoubleClick(UINT flags, POINT point);
  void OnRightButton(POINT point);
  // Never a window: it paints the cells and keeps their thumbnails.
  CFontChart m_painter;
  // The glyph the owner edits, asked once per paint pass.
  int32_t m_editedGlyph = -1;
};
