/*
 * Exercises owner-drawn lists on dialog 64107. OwnerDialog answers measure and draw requests for
 * lists 301 and 302 through its message map and records each request, while its WindowProc returns
 * early for control 303 so EffectList measures and paints itself. TallFieldDialog only measures,
 * to check the drop-down field's height. Each test creates a dialog, then checks the recorded
 * requests, item heights or pixels sampled from a grab of the control's Qt widget.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "platform/host/owner_draw.h"
#include "tests/platform/host/dialog_fixtures.h"

using namespace host_test;

namespace {

// Both dialog classes are built from this one dialog template.
constexpr UINT kOwnerDialog = 64107;

// A list of the program's own that measures and draws its items itself
// (its parent leaves both to it).
class EffectList : public CListBox {
 public:
  int32_t measured = 0;
  // Every item gets the same 40, and the counter lets the test check one call per added string.
  void MeasureItem(MEASUREITEMSTRUCT* item) override {
    ++measured;
    item->itemHeight = 40;
  }
  void DrawItem(DRAWITEMSTRUCT* item) override {
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
  }
};

// Dialog 64107: measures and paints its lists 301 and 302, each item in
// the colour of its item data.
class OwnerDialog : public CDialog {
 public:
  OwnerDialog() : CDialog(kOwnerDialog) { UseControl(303, effects); }
  struct Drawn {
    int32_t id;
    int32_t item;
    UINT state;
  };
  std::vector<std::pair<int32_t, int32_t>> measures;  // control id, item
  std::vector<Drawn> drawn;
  EffectList effects;

 protected:
  // Returning 0 before the base WindowProc keeps control 303's requests away from OnMeasureItem
  // and OnDrawItem, so nothing for 303 lands in measures or drawn; the paint test checks exactly
  // that.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // The effects list draws itself.
    if ((message == WM_MEASUREITEM || message == WM_DRAWITEM) && wparam == 303) return 0;
    return CDialog::WindowProc(message, wparam, lparam);
  }
  void OnMeasureItem(int32_t id, MEASUREITEMSTRUCT* item) {
    measures.push_back({id, int32_t(item->itemID)});
    if (id == 301) item->itemHeight = 20;
    // An itemID of -1 asks for the combo box's field (18); items get 14 + 16 * index, so item 0 is
    // 14 and item 1 is 30.
    if (id == 302) item->itemHeight = int32_t(item->itemID) < 0 ? 18 : 14 + 16 * item->itemID;
  }
  void OnDrawItem(int32_t id, DRAWITEMSTRUCT* item) {
    drawn.push_back({id, int32_t(item->itemID), item->itemState});
    // itemData holds the COLORREF given by SetItemData, so each row is filled with its own colour,
    // which the paint test samples.
    HBRUSH brush = CreateSolidBrush(COLORREF(item->itemData));
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(OwnerDialog, CDialog)
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

// Dialog 64107 again, with a tall field for the drop-down list 302.
class TallFieldDialog : public CDialog {
 public:
  TallFieldDialog() : CDialog(kOwnerDialog) {}
  UINT fieldHeight = 40;

 protected:
  void OnMeasureItem(int32_t id, MEASUREITEMSTRUCT* item) {
    // Only list 302's field (itemID -1) gets fieldHeight; every item, and anything in list 301, is
    // 16.
    item->itemHeight = id == 302 && int32_t(item->itemID) < 0 ? fieldHeight : 16;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TallFieldDialog, CDialog)
  ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

class OwnerDraw : public DialogTest {};

// The edit field must be at least the measured height but under 12 pixels more, which leaves room
// for the style's frame.
TEST_F(OwnerDraw, ComboFieldIsAsHighAsMeasured) {
  for (UINT height : {40u, 64u}) {
    TallFieldDialog d;
    d.fieldHeight = height;
    ASSERT_TRUE(d.Create(kOwnerDialog));
    d.ShowWindow(SW_SHOW);
    RunUntilIdle();
    auto* combo = static_cast<QComboBox*>(d.Control<CComboBox>(302)->GetFace());
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect = combo->rect();
    QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    EXPECT_GE(field.height(), int(height)) << height;
    EXPECT_LT(field.height(), int(height) + 12) << height;
  }
}

// COLORREF keeps red in the low byte and blue in the third, so it is repacked with qRgb before
// comparing with grabbed pixels.
QRgb Rgb(COLORREF c) { return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

TEST_F(OwnerDraw, ItemsAreMeasuredOnceOrEachAsTheyCome) {
  OwnerDialog d;
  ASSERT_TRUE(d.Create(kOwnerDialog));
  // One height for the fixed list; the combo box's field, then each item.
  EXPECT_EQ(d.measures, (std::vector<std::pair<int32_t, int32_t>>{{301, 0}, {302, -1}, {302, 0}, {302, 1}}));
  d.measures.clear();
  auto* swatches = d.Control<CListBox>(301);
  auto* sizes = d.Control<CComboBox>(302);
  swatches->AddString("Grey");
  EXPECT_TRUE(d.measures.empty());  // fixed: never again
  sizes->InsertString(0, "Tiny");   // variable: the new item, heights follow their items
  // Only Tiny is measured, as item 0, giving 14; the older items shift to indices 1 and 2 and keep
  // 14 and 30, as the cases below check.
  EXPECT_EQ(d.measures, (std::vector<std::pair<int32_t, int32_t>>{{302, 0}}));
  struct Case {
    int32_t id, index, height;
  } cases[] = {{301, 0, 20}, {301, 3, 20}, {302, 0, 14}, {302, 1, 14}, {302, 2, 30}};
  for (const Case& c : cases) {
    int32_t h = c.id == 301 ? swatches->GetItemHeight(c.index) : sizes->GetItemHeight(c.index);
    EXPECT_EQ(h, c.height) << c.id << " item " << c.index;
  }
  // Items after the deleted one move up and keep their heights: the 30 pixel item moves from index
  // 2 to index 1.
  sizes->DeleteString(0);
  EXPECT_EQ(sizes->GetItemHeight(1), 30);
  // The list's rows are as high as measured.
  auto* view = static_cast<QListWidget*>(swatches->GetFace());
  EXPECT_EQ(view->visualItemRect(view->item(1)).height(), 20);
  // Left unanswered by the parent, the list measures its items itself.
  d.effects.AddString("Shadow");
  d.effects.AddString("Glow");
  EXPECT_EQ(d.effects.measured, 2);
  EXPECT_EQ(d.effects.GetItemHeight(1), 40);
}

TEST_F(OwnerDraw, ParentOrControlPaintsEachItem) {
  OwnerDialog d;
  ASSERT_TRUE(d.Create(kOwnerDialog));
  auto* swatches = d.Control<CListBox>(301);
  const COLORREF colors[] = {RGB(220, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220)};
  for (int32_t i = 0; i < 3; ++i) swatches->SetItemData(i, colors[i]);
  swatches->SetCurSel(1);
  auto* view = static_cast<QListWidget*>(swatches->GetFace());
  d.drawn.clear();
  // Grabbing renders the widget, which runs the owner drawing; each row's centre is mapped from
  // viewport to widget coordinates and compared without alpha.
  QImage picture = view->grab().toImage();
  for (int32_t i = 0; i < 3; ++i) {
    QPoint at = view->viewport()->mapTo(view, view->visualItemRect(view->item(i)).center());
    EXPECT_EQ(picture.pixel(at) & 0xFFFFFF, Rgb(colors[i]) & 0xFFFFFF) << "row " << i;
  }
  bool selectedDrawn = false;
  for (const auto& n : d.drawn)
    if (n.id == 301 && n.item == 1) selectedDrawn = (n.state & ODS_SELECTED) != 0;
  EXPECT_TRUE(selectedDrawn);

  // A drop-down list's own field shows the chosen item, marked as the field.
  auto* sizes = d.Control<CComboBox>(302);
  sizes->SetItemData(1, RGB(250, 200, 0));
  sizes->SetCurSel(1);
  d.drawn.clear();
  // Grabbing the combo box paints its field, so the last request drawn is item 1 flagged
  // ODS_COMBOBOXEDIT.
  QImage combo = sizes->GetFace()->grab().toImage();
  ASSERT_FALSE(d.drawn.empty());
  EXPECT_EQ(d.drawn.back().id, 302);
  EXPECT_EQ(d.drawn.back().item, 1);
  EXPECT_TRUE(d.drawn.back().state & ODS_COMBOBOXEDIT);
  bool swatchShown = false;
  // The whole image is scanned because where the field sits depends on the style.
  for (int y = 0; y < combo.height() && !swatchShown; ++y)
    for (int x = 0; x < combo.width() && !swatchShown; ++x)
      swatchShown = (combo.pixel(x, y) & 0xFFFFFF) == (Rgb(RGB(250, 200, 0)) & 0xFFFFFF);
  EXPECT_TRUE(swatchShown);

  // The effects list paints itself.
  d.effects.AddString("Shadow");
  auto* effects = static_cast<QListWidget*>(d.effects.GetFace());
  QImage own = effects->grab().toImage();
  QPoint at = effects->viewport()->mapTo(effects, effects->visualItemRect(effects->item(0)).center());
  // EffectList::DrawItem fills with blue, and none of the dialog's recorded draws came from 303.
  EXPECT_EQ(own.pixel(at) & 0xFFFFFF, Rgb(RGB(0, 0, 200)) & 0xFFFFFF);
  EXPECT_TRUE(std::none_of(d.drawn.begin(), d.drawn.end(), [](const auto& n) { return n.id == 303; }));
}

}  // namespace
