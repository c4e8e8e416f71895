// CMeterBar: the glyph window's docking bar of five meter read-outs. The
// frame copies each meter record a tool sends into the bar's own record and
// asks the bar to show it (UpdateMeter).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/host/image_list.h"
#include "ui/qv_toolbar.h"
#include "views/glyph/meter_panel.h"

// The bar's own meter record: the tools' meter values, then the two counts
// only the bar shows (filled by the frame). Fields whose mask bit is clear
// keep their previous values and show in grey.
struct METER_BAR_RECORD {
  int32_t x = 0, y = 0;        // the pointer
  int32_t dx = 0, dy = 0;      // from the start point
  int32_t refX = 0, refY = 0;  // the glyph's reference point
  double distance = 0;
  double angle = 0;            // degrees
  int16_t mask = 0;            // METER_VALID_ bits
  int32_t nodeCount = 0;
  int32_t selectedCount = 0;
};

enum : int16_t {
  METER_VALID_X = 0x1,
  METER_VALID_Y = 0x2,
  METER_VALID_DX = 0x4,
  METER_VALID_DY = 0x8,
  METER_VALID_DISTANCE = 0x10,
  METER_VALID_ANGLE = 0x20,
  METER_DRAG_END = 0x40,  // x, y end a drag that started at x - dx, y - dy
};

inline constexpr UINT kMeterBarResource = 765;
inline constexpr UINT kMeterIconsBitmap = 763;
inline constexpr int32_t kMeterCells = 5;
inline constexpr int32_t kMeterColumnWidth = 60;

// The record's texts and flags in the five cells (the bar's UpdateMeter
// without the repaint).
void FormatMeterCells(const METER_BAR_RECORD& record, CMeterPanelField* cells);

// The value font's height for a screen of dpi pixels per inch (capped at 120).
int32_t MeterFontHeight(int32_t dpi);

class CMeterBar : public CQVToolBar {
 public:
  // dpi 0: the screen's.
  explicit CMeterBar(int32_t dpi = 0);
  ~CMeterBar() override;

  CImageList m_images;
  HFONT m_font = nullptr;
  CMeterPanelField m_cells[kMeterCells];
  std::unique_ptr<METER_BAR_RECORD> m_meter;

  // Puts the cells in place of the resource's five buttons, by command.
  void ReplaceCells();
  // Shows m_meter in the cells and repaints the bar.
  void UpdateMeter();

  bool CanBeRestored() const override { return true; }
  // Its cells carry their own texts: no labels under them.
  bool AllowChangeTextLabels() const override { return false; }

 private:
  int32_t dpi_;
};
