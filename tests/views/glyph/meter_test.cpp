/*
 * Tests how meter records become cell text and how the cells are sized, copied, drawn and hosted
 * by the bar. FormatMeterCells turns one METER_BAR_RECORD into upper and lower text and a valid
 * flag per value for all kMeterCells cells. CMeterPanelField sizes itself from the dpi, clones
 * every member, and draws a face, values, separators and an icon. CMeterBar must run LoadToolBar
 * before ReplaceCells puts the cells in place of resource buttons, and UpdateMeter then pushes
 * m_meter into them. SaveButtons and LoadButtons bring the cells back without their values, and
 * tests that draw or build bars start the headless host first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/gdi.h"
#include "tests/support_host/host_harness.h"
#include "tests/views/glyph/surface.h"
#include "views/glyph/meter_bar.h"
#include "views/glyph/meter_panel.h"

namespace {

// Wraps the cell array so one row of cells can be filled by FormatMeterCells and compared by
// ExpectCells as a single object.
struct Cells {
  CMeterPanelField cell[kMeterCells];
};

// Expected texts of one cell with the flag each must carry: 1 for a valid value, 0 for one shown
// greyed.
struct CellText {
  const char* upper;
  const char* lower;
  int32_t upperValid, lowerValid;
};

// Compares every cell field by field and tags each failure with its cell index, so one bad cell
// does not hide the others.
void ExpectCells(const Cells& cells, const CellText (&want)[kMeterCells]) {
  for (int32_t i = 0; i < kMeterCells; ++i) {
    EXPECT_EQ(cells.cell[i].m_value1, want[i].upper) << "cell " << i;
    EXPECT_EQ(cells.cell[i].m_value2, want[i].lower) << "cell " << i;
    EXPECT_EQ(cells.cell[i].m_enabled1, want[i].upperValid) << "cell " << i;
    EXPECT_EQ(cells.cell[i].m_enabled2, want[i].lowerValid) << "cell " << i;
  }
}

TEST(MeterBar, APositionOnlyRecordGreysTheDragAndDistanceCellsButKeepsTheirValues) {
  METER_BAR_RECORD m;
  m.x = 120, m.y = -40, m.dx = 7, m.dy = -3, m.refX = 20, m.refY = 10;
  m.distance = 12.345, m.angle = -90, m.nodeCount = 31, m.selectedCount = 2;
  // Only X and Y are valid, yet the reference cell is enabled too and shows x - refX = 120 - 20 =
  // 100 and y - refY = -40 - 10 = -50. The drag and distance cells keep their text but are flagged
  // 0, distance and angle take one decimal (12.345 gives 12.3), and the count cell stays enabled.
  m.mask = METER_VALID_X | METER_VALID_Y;
  Cells cells;
  FormatMeterCells(m, cells.cell);
  ExpectCells(cells, {{"120", "-40", 1, 1},
                      {"100", "-50", 1, 1},
                      {"7", "-3", 0, 0},
                      {"12.3", "-90.0", 0, 0},
                      {"31", "2", 1, 1}});
}

TEST(MeterBar, TheEndOfADragShowsWhereItStarted) {
  METER_BAR_RECORD m;
  m.x = 100, m.y = 50, m.dx = 30, m.dy = -20, m.refX = 10, m.refY = 0;
  m.distance = 36.0555, m.angle = 326.31;
  // With every bit set the first cell shows the drag start, x - dx = 100 - 30 = 70 and y - dy = 50
  // + 20 = 70, and the reference cell measures from that start: 70 - 10 = 60 and 70 - 0 = 70.
  m.mask = 0x7F;
  Cells cells;
  FormatMeterCells(m, cells.cell);
  ExpectCells(cells, {{"70", "70", 1, 1},
                      {"60", "70", 1, 1},
                      {"30", "-20", 1, 1},
                      {"36.1", "326.3", 1, 1},
                      {"0", "0", 1, 1}});
}

TEST(MeterBar, ExtremeValuesFormatWithoutOverflow) {
  METER_BAR_RECORD m;
  m.x = INT32_MIN, m.dx = INT32_MAX, m.refX = INT32_MAX;
  m.mask = METER_DRAG_END | METER_VALID_X;
  Cells cells;
  FormatMeterCells(m, cells.cell);
  // INT32_MIN - INT32_MAX is -4294967295, beyond 32 bits, so the start must be worked out in a
  // wider type.
  EXPECT_EQ(cells.cell[0].m_value1, "-4294967295");
  // The reference cell subtracts refX from that start again: -4294967295 - 2147483647 =
  // -6442450942.
  EXPECT_EQ(cells.cell[1].m_value1, "-6442450942");
}

TEST(MeterPanel, SizeFollowsTheScreenResolution) {
  struct Case {
    int32_t dpi, cx;
  } cases[] = {{96, 70}, {120, 87}, {144, 105}, {72, 52}};
  for (const Case& c : cases) {
    // The widths match 70 * dpi / 96 with the fraction dropped: 120 dpi gives 87.5, so 87, and 72
    // dpi gives 52.5, so 52, while the height stays 23.
    const SIZE size = CMeterPanelField::CalcSize(c.dpi);
    EXPECT_EQ(size.cx, c.cx) << c.dpi;
    EXPECT_EQ(size.cy, 23) << c.dpi;
  }
}

TEST(MeterBar, TheValueFontStopsGrowingAt120Dpi) {
  EXPECT_EQ(MeterFontHeight(96), -9);
  EXPECT_EQ(MeterFontHeight(120), -11);
  // The height grows from -9 at 96 dpi to -11 at 120 and then stays, so 144 dpi gets the value 120
  // gets.
  EXPECT_EQ(MeterFontHeight(144), MeterFontHeight(120));
}

TEST(MeterPanel, ACopyCarriesEveryMember) {
  CImageList images;
  CMeterPanelField a;
  a.m_images = &images;
  // The font handle is only compared after the copy, never used to draw.
  a.m_font = reinterpret_cast<HFONT>(uintptr_t(0x1234));
  a.m_textHeight = 9;
  a.m_value1 = "12", a.m_value2 = "-4.5";
  a.m_icon = 3, a.m_icon1 = 12, a.m_icon2 = 13, a.m_enabled1 = 1, a.m_enabled2 = 0;
  a.m_colorFrame = 1, a.m_colorIcon = 2, a.m_colorValues = 3, a.m_colorText = 4, a.m_colorTextOff = 5;
  a.m_colorSpare = 6, a.m_colorLine = 7;
  // Clone hands the copy back through a base pointer, so it is cast back to reach each member.
  auto clone = a.Clone();
  const auto& b = dynamic_cast<const CMeterPanelField&>(*clone);
  EXPECT_EQ(b.m_images, a.m_images);
  EXPECT_EQ(b.m_font, a.m_font);
  EXPECT_EQ(b.m_textHeight, 9);
  EXPECT_EQ(b.m_value1, "12");
  EXPECT_EQ(b.m_value2, "-4.5");
  EXPECT_EQ(std::vector<int32_t>({b.m_icon, b.m_icon1, b.m_icon2, b.m_enabled1, b.m_enabled2}),
            std::vector<int32_t>({3, 12, 13, 1, 0}));
  EXPECT_EQ(std::vector<COLORREF>({b.m_colorFrame, b.m_colorIcon, b.m_colorValues, b.m_colorText, b.m_colorTextOff,
                                   b.m_colorSpare, b.m_colorLine}),
            std::vector<COLORREF>({1, 2, 3, 4, 5, 6, 7}));
}

TEST(MeterPanel, WithoutImagesOnlyTheFaceIsDrawn) {
  host_test::StartHeadlessHost();
  Surface surface(90, 30);
  CMeterPanelField cell;
  cell.m_value1 = "123";
  const RECT r{5, 4, 75, 27};
  cell.Draw(surface.dc(), r);
  // The face covers columns 4 to 74 and rows 3 to 26, one pixel beyond r at its left and top: 71 *
  // 24 pixels, all in the frame colour.
  EXPECT_EQ(surface.Count(cell.m_colorFrame, RECT{4, 3, 75, 27}), 71 * 24);
  EXPECT_EQ(surface.At(3, 3), 0x563412u);  // nothing outside
  // Column 75, r's right bound, is left as it was, so that bound is exclusive.
  EXPECT_EQ(surface.At(75, 10), 0x563412u);
}

TEST(MeterPanel, ValidValuesAreDarkAndOthersLightGrey) {
  host_test::StartHeadlessHost();
  CMeterBar bar(96);
  for (int32_t enabled : {1, 0}) {
    Surface surface(90, 30);
    // The cell is copied from a 96-dpi bar to take its colours and font, and 8888 fills the value
    // area of both rows.
    CMeterPanelField cell = bar.m_cells[0];
    cell.m_value1 = "8888";
    cell.m_value2 = "8888";
    cell.m_enabled1 = cell.m_enabled2 = enabled;
    const RECT r{5, 4, 75, 27};
    cell.Draw(surface.dc(), r);
    const RECT values{26, 4, 74, 26};  // x0 + h - 3 to x0 + w - 1
    const COLORREF on = cell.m_colorText, off = cell.m_colorTextOff;
    // Valid text is drawn in m_colorText and invalid text in m_colorTextOff, and one drawing never
    // holds both.
    EXPECT_GT(surface.Count(enabled ? on : off, values), 0) << enabled;
    EXPECT_EQ(surface.Count(enabled ? off : on, values), 0) << enabled;
    EXPECT_GT(surface.Count(cell.m_colorValues, values), 0);
    EXPECT_EQ(surface.At(30, 26), cell.m_colorLine);  // the bottom separator
    EXPECT_EQ(surface.At(74, 10), cell.m_colorLine);  // the right one
    // Pixel (7, 5), just inside the top-left corner, is in the icon colour.
    EXPECT_EQ(surface.At(7, 5), cell.m_colorIcon);
  }
}

}  // namespace

namespace {

TEST(MeterBar, TheCellsTakeTheResourceButtonsPlacesAndShowTheRecord) {
  host_test::StartHeadlessHost();
  CMeterBar bar(96);
  // ReplaceCells works on the loaded buttons, so the resource must be loaded first.
  ASSERT_TRUE(bar.LoadToolBar(kMeterBarResource));
  bar.ReplaceCells();
  // Cell i replaces the button of its command, in the resource's order.
  const UINT commands[kMeterCells] = {33960, 33962, 33963, 33964, 33961};
  for (int32_t i = 0; i < kMeterCells; ++i) {
    const CToolBar::Button* button = bar.GetButton(bar.CommandToIndex(commands[i]));
    ASSERT_NE(button, nullptr) << i;
    const auto* cell = dynamic_cast<const CMeterPanelField*>(button->object.get());
    ASSERT_NE(cell, nullptr) << i;
    // Icons follow the cell index: cell 4 takes icon 4 and value icons 14 and 15.
    EXPECT_EQ(cell->m_icon, i);
    EXPECT_EQ(cell->m_icon1, 2 * i + 6);
    EXPECT_EQ(cell->m_icon2, 2 * i + 7);
    EXPECT_NE(button->style & TBBS_DISABLED, 0u) << "a cell takes no clicks";
    EXPECT_EQ(button->width, 70);
  }
  // 33961 is last in the resource, so its cell sits at index 4 though it is the second lowest id.
  EXPECT_EQ(bar.CommandToIndex(33961), 4);
  const RECT first = bar.GetItemRect(0), last = bar.GetItemRect(4);
  EXPECT_EQ(first.right - first.left, 70);
  EXPECT_EQ(first.bottom - first.top, 23);
  // The cells sit side by side with no gap, 4 * 70 = 280 pixels from the first left edge.
  EXPECT_EQ(last.left, first.left + 4 * 70);
  // The cells carry their texts: the bar takes no labels under them.
  EXPECT_FALSE(bar.EnableTextLabels());
  EXPECT_FALSE(bar.AreTextLabels());
  EXPECT_EQ(bar.GetItemRect(0).bottom - bar.GetItemRect(0).top, 23);
  // What the bar shows is what its buttons draw.
  bar.m_meter->x = 250;
  bar.m_meter->nodeCount = 12;
  bar.m_meter->mask = METER_VALID_X;
  // UpdateMeter formats m_meter into the button objects themselves; only X is valid, so the
  // pointer cell's lower value is flagged 0.
  bar.UpdateMeter();
  const auto* pointer = dynamic_cast<const CMeterPanelField*>(bar.GetButton(0)->object.get());
  const auto* nodes = dynamic_cast<const CMeterPanelField*>(bar.GetButton(4)->object.get());
  EXPECT_EQ(pointer->m_value1, "250");
  EXPECT_EQ(pointer->m_enabled1, 1);
  EXPECT_EQ(pointer->m_enabled2, 0);
  EXPECT_EQ(nodes->m_value1, "12");
}

}  // namespace

namespace {

TEST(MeterPanel, AStoredCellComesBackAsACellWithoutItsValues) {
  host_test::StartHeadlessHost();
  // Registering the cell type lets LoadButtons rebuild the stored objects as CMeterPanelField.
  RegisterMeterPanelField();
  CMeterBar bar(96);
  ASSERT_TRUE(bar.LoadToolBar(kMeterBarResource));
  bar.ReplaceCells();
  bar.m_meter->x = 99;
  bar.m_meter->mask = METER_VALID_X;
  bar.UpdateMeter();
  // A value is shown before saving, so the empty text after loading shows values are not stored.
  const std::string stored = bar.SaveButtons();
  CToolBar other;
  ASSERT_TRUE(other.LoadButtons(stored));
  ASSERT_EQ(other.GetCount(), kMeterCells);
  const auto* cell = dynamic_cast<const CMeterPanelField*>(other.GetButton(0)->object.get());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(other.GetItemID(0), 33960u);
  // Only the button's generic fields are stored.
  EXPECT_EQ(cell->m_value1, "");
  EXPECT_EQ(cell->m_icon, -1);
  EXPECT_EQ(cell->m_images, nullptr);
}

}  // namespace
