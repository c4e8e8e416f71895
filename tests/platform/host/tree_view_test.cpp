/*
 * Tests the host's tree view control (control 124) through two dialogs that record its
 * notifications. TreeDialog logs selection and expansion notifications and can veto them or a
 * label edit through its public flags. DrawingDialog logs each custom-draw stage and paints or
 * recolours rows by item data. Each test creates its dialog, fills the tree through CTreeCtrl, and
 * then acts either through the program's calls or on the Qt widget returned by GetFace(). It then
 * checks the recorded notifications, the item state or the grabbed pixels.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTreeWidget>

#include "platform/host/custom_draw.h"
#include "platform/host/tree_view.h"
#include "tests/platform/host/dialog_fixtures.h"

using namespace host_test;

namespace {

class TreeView : public DialogTest {};

// Dialog 64101 hearing its tree view (control 124).
class TreeDialog : public ExchangeDialog {
 public:
  // One notification as recorded, so that a whole sequence compares with == against an expected
  // vector.
  struct Heard {
    int32_t code;
    UINT action;
    HTREEITEM oldItem, newItem;
    bool operator==(const Heard&) const = default;
  };
  std::vector<Heard> heard;
  // A true refuse flag makes the matching "-ING" notification return nonzero, which vetoes the
  // change; keepLabel is returned from the end-of-edit notification, so false rejects the new
  // label.
  bool refuseSelect = false, refuseExpand = false, keepLabel = true;

 protected:
  void OnTree(NMHDR* header, LRESULT* result) {
    auto* n = reinterpret_cast<NMTREEVIEW*>(header);
    // The code is stored as int32_t so that it compares equal to the TVN_ constants written in the
    // expected vectors.
    heard.push_back({int32_t(header->code), n->action, n->itemOld.hItem, n->itemNew.hItem});
    if (int32_t(header->code) == TVN_SELCHANGING) *result = refuseSelect;
    if (int32_t(header->code) == TVN_ITEMEXPANDING) *result = refuseExpand;
  }
  void OnEndEdit(NMHDR*, LRESULT* result) { *result = keepLabel; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TreeDialog, ExchangeDialog)
  ON_NOTIFY(TVN_SELCHANGING, 124, OnTree)
  ON_NOTIFY(TVN_SELCHANGED, 124, OnTree)
  ON_NOTIFY(TVN_ITEMEXPANDING, 124, OnTree)
  ON_NOTIFY(TVN_ITEMEXPANDED, 124, OnTree)
  ON_NOTIFY(TVN_ENDLABELEDIT, 124, OnEndEdit)
END_MESSAGE_MAP()

using Heard = TreeDialog::Heard;

TEST_F(TreeView, ItemsHandlesAndStaleHandles) {
  TreeDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  auto* tree = d.Control<CTreeCtrl>(124);
  HTREEITEM font = tree->InsertItem("Font");
  HTREEITEM names = tree->InsertItem("Names", font);
  HTREEITEM metrics = tree->InsertItem("Metrics", font);
  // TVI_FIRST puts Identity ahead of the existing Names and Metrics, and passing names as the last
  // argument puts Styles straight after Names, so the order is Identity, Names, Styles, Metrics.
  HTREEITEM first = tree->InsertItem("Identity", font, TVI_FIRST);
  HTREEITEM after = tree->InsertItem("Styles", font, names);
  EXPECT_EQ(tree->GetRootItem(), font);
  std::vector<std::string> order;
  for (HTREEITEM i = tree->GetChildItem(font); i; i = tree->GetNextSiblingItem(i)) order.push_back(tree->GetItemText(i));
  EXPECT_EQ(order, (std::vector<std::string>{"Identity", "Names", "Styles", "Metrics"}));
  EXPECT_EQ(tree->GetParentItem(metrics), font);
  EXPECT_TRUE(tree->ItemHasChildren(font));
  tree->SetItemData(names, 77);
  EXPECT_EQ(tree->GetItemData(names), 77u);
  EXPECT_EQ(tree->GetCount(), 5u);
  // Deleting the root also removes its four children, so the count drops from 5 to 0 and all five
  // handles go stale.
  ASSERT_TRUE(tree->DeleteItem(font));
  EXPECT_EQ(tree->GetCount(), 0u);
  // Handles of deleted items stay dead, even after new items arrive.
  HTREEITEM fresh = tree->InsertItem("Fresh");
  EXPECT_NE(fresh, font);
  for (HTREEITEM stale : {font, names, metrics, first, after}) {
    EXPECT_FALSE(tree->SetItemText(stale, "x"));
    EXPECT_EQ(tree->GetItemText(stale), "");
  }
}

TEST_F(TreeView, SelectionIsAskedThenTold) {
  TreeDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  auto* tree = d.Control<CTreeCtrl>(124);
  HTREEITEM a = tree->InsertItem("A");
  HTREEITEM b = tree->InsertItem("B");
  d.heard.clear();
  // A selection made by the program still asks and then tells; the cause is TVC_UNKNOWN and the
  // old item is null because nothing was selected before.
  ASSERT_TRUE(tree->SelectItem(a));
  EXPECT_EQ(d.heard, (std::vector<Heard>{{TVN_SELCHANGING, TVC_UNKNOWN, nullptr, a},
                                         {TVN_SELCHANGED, TVC_UNKNOWN, nullptr, a}}));
  d.heard.clear();
  // The user clicks B.
  auto* face = static_cast<QTreeWidget*>(tree->GetFace());
  // The press is aimed at the centre of the second top-level row (B) and sent to the viewport,
  // where the widget takes mouse input.
  QPoint at = face->visualItemRect(face->topLevelItem(1)).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, face->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(face->viewport(), &press);
  EXPECT_EQ(tree->GetSelectedItem(), b);
  EXPECT_EQ(d.heard, (std::vector<Heard>{{TVN_SELCHANGING, TVC_BYMOUSE, a, b}, {TVN_SELCHANGED, TVC_BYMOUSE, a, b}}));
  // A refusal keeps the selection, for the keyboard and the program alike.
  d.refuseSelect = true;
  d.heard.clear();
  // Up from B would move to A; with the refusal only TVN_SELCHANGING is heard and no
  // TVN_SELCHANGED follows, from the key and from SelectItem alike.
  KeyOnFace(tree->GetSafeHwnd(), Qt::Key_Up);
  EXPECT_FALSE(tree->SelectItem(a));
  EXPECT_EQ(tree->GetSelectedItem(), b);
  EXPECT_EQ(d.heard, (std::vector<Heard>{{TVN_SELCHANGING, TVC_BYKEYBOARD, b, a}, {TVN_SELCHANGING, TVC_UNKNOWN, b, a}}));
}

TEST_F(TreeView, ExpandStateChecksAndLabels) {
  TreeDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  auto* tree = d.Control<CTreeCtrl>(124);
  // Check boxes are switched on before any item is inserted.
  tree->SetCheckBoxes(true);
  HTREEITEM top = tree->InsertItem("Top");
  tree->InsertItem("Child", top);
  d.heard.clear();
  tree->Expand(top, TVE_EXPAND);
  EXPECT_EQ(tree->GetItemState(top, TVIS_EXPANDED), TVIS_EXPANDED);
  EXPECT_TRUE(d.heard.empty()) << "the program's expanding is quiet";
  // TVE_TOGGLE on the expanded item collapses it, again without notifications.
  tree->Expand(top, TVE_TOGGLE);
  EXPECT_EQ(tree->GetItemState(top, TVIS_EXPANDED), 0u);
  // The user expands: asked, then told; a refusal closes it again.
  auto* face = static_cast<QTreeWidget*>(tree->GetFace());
  // Expanding through the Qt item counts as a user action, so both notifications arrive with a
  // null old item.
  face->topLevelItem(0)->setExpanded(true);
  EXPECT_EQ(d.heard, (std::vector<Heard>{{TVN_ITEMEXPANDING, TVE_EXPAND, nullptr, top},
                                         {TVN_ITEMEXPANDED, TVE_EXPAND, nullptr, top}}));
  d.refuseExpand = true;
  // The collapse is vetoed at TVN_ITEMEXPANDING, so the item ends up expanded again.
  face->topLevelItem(0)->setExpanded(false);
  EXPECT_EQ(tree->GetItemState(top, TVIS_EXPANDED), TVIS_EXPANDED);

  EXPECT_FALSE(tree->GetCheck(top));
  tree->SetCheck(top);
  EXPECT_TRUE(tree->GetCheck(top));

  ASSERT_TRUE(tree->EditLabel(top));
  tree->EndEditLabelNow("Renamed");
  EXPECT_EQ(tree->GetItemText(top), "Renamed");
  d.keepLabel = false;
  // With keepLabel false the end-of-edit result rejects "Refused", and the text stays "Renamed".
  ASSERT_TRUE(tree->EditLabel(top));
  tree->EndEditLabelNow("Refused");
  EXPECT_EQ(tree->GetItemText(top), "Renamed");
}

}  // namespace

namespace {

// Dialog 64101 drawing its tree: the pre-paint stage fills the area grey
// and asks for the rows; a row with item data 7 is drawn green by the
// handler, a row with bit 0x8000 gets a pale yellow text background, a
// row with item data 5 asks for its post-paint stage and gets a red mark.
class DrawingDialog : public ExchangeDialog {
 public:
  struct Stage {
    DWORD stage;
    uintptr_t item;
    int32_t level;
    bool operator==(const Stage&) const = default;
  };
  std::vector<Stage> stages;
  bool askForRows = true;

 protected:
  void OnDraw(NMHDR* header, LRESULT* result) {
    auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
    // The stage, the item handle as an integer and the nesting depth are recorded before any
    // branch, so every stage is logged, including those the handler paints itself.
    stages.push_back({draw->nmcd.dwDrawStage, draw->nmcd.dwItemSpec, draw->iLevel});
    *result = CDRF_DODEFAULT;
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
      FillWith(draw->nmcd.hdc, draw->nmcd.rc, RGB(200, 200, 200));
      *result = askForRows ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    } else if (draw->nmcd.lItemlParam == 7) {
      FillWith(draw->nmcd.hdc, draw->nmcd.rc, RGB(0, 160, 0));
      *result = CDRF_SKIPDEFAULT;
    } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPOSTPAINT) {
      // Draws a red strip 3 pixels wide from x 0, which the second test samples at x = 1.
      FillWith(draw->nmcd.hdc, RECT{0, 0, 3, draw->nmcd.rc.bottom}, RGB(255, 0, 0));
    } else if (draw->nmcd.lItemlParam == 5) {
      *result = CDRF_NOTIFYPOSTPAINT;
    } else if (draw->nmcd.lItemlParam & 0x8000) {
      draw->clrTextBk = RGB(255, 255, 225);
    }
  }
  // Makes a brush for the single fill and deletes it afterwards, so each call frees its brush.
  static void FillWith(HDC dc, RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DrawingDialog, ExchangeDialog)
  ON_NOTIFY(NM_CUSTOMDRAW, 124, OnDraw)
END_MESSAGE_MAP()

TEST_F(TreeView, CustomDrawingDrawsRowsOrChangesTheirColours) {
  DrawingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  auto* tree = d.Control<CTreeCtrl>(124);
  HTREEITEM top = tree->InsertItem("Top");
  HTREEITEM drawn = tree->InsertItem("Drawn", top);
  HTREEITEM stem = tree->InsertItem("Stem", top);
  tree->SetItemData(drawn, 7);
  tree->SetItemData(stem, 0x8001);
  tree->Expand(top, TVE_EXPAND);
  auto* face = static_cast<QTreeWidget*>(tree->GetFace());
  // The viewport is 200 by 120, which leaves empty space below the three rows where the pre-paint
  // fill shows.
  face->resize(200, 120);
  // Stages heard while the tree was being filled are dropped, so only the grab's single paint is
  // checked.
  d.stages.clear();
  QImage picture = face->viewport()->grab().toImage();
  using Stage = DrawingDialog::Stage;
  auto id = [](HTREEITEM h) { return reinterpret_cast<uintptr_t>(h); };
  // One pre-paint stage with item 0, then one item pre-paint per visible row from top to bottom,
  // with level 1 for the two children. No post-paint appears because no row here asks for it.
  EXPECT_EQ(d.stages, (std::vector<Stage>{{CDDS_PREPAINT, 0, 0},
                                           {CDDS_ITEMPREPAINT, id(top), 0},
                                           {CDDS_ITEMPREPAINT, id(drawn), 1},
                                           {CDDS_ITEMPREPAINT, id(stem), 1}}));
  auto rowOf = [face](int childIndex) {
    return face->visualItemRect(face->topLevelItem(0)->child(childIndex));
  };
  // The handler's row covers the whole row, indentation included.
  QRect green = rowOf(0);
  // The green RGB(0,160,0) reads as 0x00A000, and it shows at x = 2 even though the child row is
  // indented.
  EXPECT_EQ(picture.pixel(2, green.center().y()) & 0xFFFFFF, 0x00A000u);
  EXPECT_EQ(picture.pixel(green.right() - 2, green.center().y()) & 0xFFFFFF, 0x00A000u);
  // The stem's label sits on the pale background; below the rows the
  // pre-paint fill shows.
  QRect label = rowOf(1);
  bool pale = false;
  // Scans the line just below the row's top for any pixel of RGB(255,255,225), which is 0xFFFFE1,
  // because where the label starts is not fixed here.
  for (int x = label.left(); x < label.right() && !pale; ++x)
    pale = (picture.pixel(x, label.top() + 1) & 0xFFFFFF) == 0xFFFFE1;
  EXPECT_TRUE(pale);
  // Three pixels above the bottom there are no rows, so the grey RGB(200,200,200), which is
  // 0xC8C8C8, from the pre-paint fill shows.
  EXPECT_EQ(picture.pixel(5, picture.height() - 3) & 0xFFFFFF, 0xC8C8C8u);

  // Without the request for rows only the pre-paint stage is heard.
  d.askForRows = false;
  d.stages.clear();
  face->viewport()->grab();
  EXPECT_EQ(d.stages, (std::vector<Stage>{{CDDS_PREPAINT, 0, 0}}));
}

TEST_F(TreeView, RowsAskingForItHearThePostPaintStageOverWhatWasPainted) {
  DrawingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  auto* tree = d.Control<CTreeCtrl>(124);
  HTREEITEM plain = tree->InsertItem("Plain");
  HTREEITEM marked = tree->InsertItem("Marked");
  tree->SetItemData(marked, 5);
  auto* face = static_cast<QTreeWidget*>(tree->GetFace());
  face->resize(200, 120);
  d.stages.clear();
  QImage picture = face->viewport()->grab().toImage();
  using Stage = DrawingDialog::Stage;
  auto id = [](HTREEITEM h) { return reinterpret_cast<uintptr_t>(h); };
  // Only the row with data 5 asked for it, so a single item post-paint stage follows both item
  // pre-paints.
  EXPECT_EQ(d.stages, (std::vector<Stage>{{CDDS_PREPAINT, 0, 0},
                                           {CDDS_ITEMPREPAINT, id(plain), 0},
                                           {CDDS_ITEMPREPAINT, id(marked), 0},
                                           {CDDS_ITEMPOSTPAINT, id(marked), 0}}));
  QRect row = face->visualItemRect(face->topLevelItem(1));
  EXPECT_EQ(picture.pixel(1, row.center().y()) & 0xFFFFFF, 0xFF0000u);
  // The mark lies over the painted row: beside it the row shows the grey
  // of the pre-paint stage, and the plain row has no mark.
  EXPECT_EQ(picture.pixel(row.right() - 2, row.center().y()) & 0xFFFFFF, 0xC8C8C8u);
  // The first row has data 0 and so never reaches the post-paint branch.
  QRect first = face->visualItemRect(face->topLevelItem(0));
  EXPECT_NE(picture.pixel(1, first.center().y()) & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
