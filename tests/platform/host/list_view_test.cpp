#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeView>
#include <QTreeWidget>

#include "platform/host/custom_draw.h"
#include "platform/host/image_list.h"
#include "platform/host/list_view.h"
#include "tests/platform/host/dialog_fixtures.h"

using namespace host_test;

namespace {

class ListView : public DialogTest {};

// Dialog 64101 hearing its list view (control 123).
class ListDialog : public ExchangeDialog {
 public:
  struct Change {
    int32_t item;
    UINT oldState, newState;
    bool operator==(const Change&) const = default;
  };
  std::vector<Change> changes;
  int32_t textRequests = 0;
  std::vector<std::string> endEdits;  // "<null>" for a cancelled edit
  std::vector<int32_t> columnClicks;   // iSubItem of each LVN_COLUMNCLICK (iItem must be -1)
  struct DoubleClick {
    int32_t item, column;
    uintptr_t data;
    size_t changesHeard;  // state changes told before it
    bool operator==(const DoubleClick&) const = default;
  };
  std::vector<DoubleClick> doubleClicks;
  bool refuseBegin = false;
  bool keepEdit = true;

 protected:
  void OnChanged(NMHDR* header, LRESULT*) {
    auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    changes.push_back({change->iItem, change->uOldState, change->uNewState});
  }
  void OnText(NMHDR* header, LRESULT*) {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    ++textRequests;
    std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "#%d.%d", int(info->item.lParam),
                  int(info->item.iSubItem));
  }
  void OnBegin(NMHDR*, LRESULT* result) { *result = refuseBegin ? 1 : 0; }
  void OnColumn(NMHDR* header, LRESULT*) {
    auto* click = reinterpret_cast<NMLISTVIEW*>(header);
    columnClicks.push_back(click->iItem == -1 ? click->iSubItem : -100);
  }
  void OnDoubleClick(NMHDR* header, LRESULT*) {
    auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
    doubleClicks.push_back({click->iItem, click->iSubItem, click->lParam, changes.size()});
  }
  void OnEnd(NMHDR* header, LRESULT* result) {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    endEdits.push_back(info->item.pszText ? info->item.pszText : "<null>");
    *result = keepEdit ? 1 : 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ListDialog, ExchangeDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, 123, OnChanged)
  ON_NOTIFY(LVN_GETDISPINFO, 123, OnText)
  ON_NOTIFY(LVN_BEGINLABELEDIT, 123, OnBegin)
  ON_NOTIFY(LVN_ENDLABELEDIT, 123, OnEnd)
  ON_NOTIFY(LVN_COLUMNCLICK, 123, OnColumn)
  ON_NOTIFY(NM_DBLCLK, 123, OnDoubleClick)
END_MESSAGE_MAP()

using Change = ListDialog::Change;
constexpr UINT kOn = LVIS_SELECTED | LVIS_FOCUSED;

CListCtrl* Filled(ListDialog& d) {
  auto* list = d.Control<CListCtrl>(123);
  const char* names[] = {"A", "B", "C"};
  for (int32_t i = 0; i < 3; ++i) {
    list->InsertItem(i, names[i]);
    list->SetItemText(i, 1, std::to_string(65 + i).c_str());
    list->SetItemData(i, uintptr_t(30 - 10 * i));
  }
  return list;
}

void ClickRow(CListCtrl* list, int32_t row) {
  auto* tree = static_cast<QTreeView*>(list->GetFace());
  QPoint at = tree->visualRect(tree->model()->index(row, 0)).center();
  QWidget* viewport = tree->viewport();
  QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &release);
}

TEST_F(ListView, ItemChangedCarriesTheOldAndTheNewState) {
  ListDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  CListCtrl* list = Filled(d);
  EXPECT_EQ(list->GetColumnCount(), 2);
  EXPECT_TRUE(d.changes.empty()) << "inserting is no state change";
  list->SetItemState(0, kOn, kOn);
  EXPECT_EQ(d.changes, (std::vector<Change>{{0, 0, kOn}}));
  d.changes.clear();
  ClickRow(list, 2);
  RunUntilIdle();
  // The row that loses its state is told first.
  EXPECT_EQ(d.changes, (std::vector<Change>{{0, kOn, 0}, {2, 0, kOn}}));
  EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(list->GetNextItem(2, LVNI_SELECTED), -1);

  d.changes.clear();
  list->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  EXPECT_TRUE(d.changes.empty());
  list->SetCheck(1, TRUE);
  EXPECT_EQ(d.changes, (std::vector<Change>{{1, 0x1000, 0x2000}}));
  EXPECT_TRUE(list->GetCheck(1));
  EXPECT_FALSE(list->GetCheck(0));
}

TEST_F(ListView, SortingByCallbackMovesRowsWithTheirState) {
  ListDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  CListCtrl* list = Filled(d);
  list->SetItemState(0, kOn, kOn);  // "A", data 30
  d.changes.clear();
  uintptr_t direction = 1;
  list->SortItems(
      [](uintptr_t a, uintptr_t b, uintptr_t up) -> int32_t {
        int32_t order = a < b ? -1 : (a > b ? 1 : 0);
        return up ? order : -order;
      },
      direction);
  std::vector<std::string> names;
  for (int32_t i = 0; i < list->GetItemCount(); ++i) names.push_back(list->GetItemText(i, 0) + list->GetItemText(i, 1));
  EXPECT_EQ(names, (std::vector<std::string>{"C67", "B66", "A65"}));
  EXPECT_EQ(list->GetItemState(2, kOn), kOn);
  EXPECT_TRUE(d.changes.empty());
  // Later changes are told with the rows' new places.
  list->SetItemState(2, 0, kOn);
  EXPECT_EQ(d.changes, (std::vector<Change>{{2, kOn, LVIS_FOCUSED}}));
}

void ClickHeading(CListCtrl* list, int32_t column) {
  QHeaderView* header = static_cast<QTreeView*>(list->GetFace())->header();
  QWidget* viewport = header->viewport();
  QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &release);
}

TEST_F(ListView, HeadingClickTellsTheParentWhichColumn) {
  ListDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  CListCtrl* list = Filled(d);
  ClickHeading(list, 1);
  ClickHeading(list, 0);
  RunUntilIdle();
  EXPECT_EQ(d.columnClicks, (std::vector<int32_t>{1, 0}));
  // The rows keep their order until the parent sorts them.
  EXPECT_EQ(list->GetItemText(0, 0), "A");

  // A column past the list's is not told.
  d.columnClicks.clear();
  list->ClickColumn(5);
  list->ClickColumn(1);
  EXPECT_EQ(d.columnClicks, (std::vector<int32_t>{1}));

  // Inserted columns: a click is still told once.
  d.columnClicks.clear();
  list->InsertColumn(2, "Width", 40);
  list->InsertColumn(3, "Side", 40);
  RunUntilIdle();
  ClickHeading(list, 2);
  RunUntilIdle();
  EXPECT_EQ(d.columnClicks, (std::vector<int32_t>{2}));
}

// The user's double click on a cell tells the parent the row, the column
// and the row's data, after the selection the first click made; a double
// click below the rows, or on a row that does not exist, tells nothing.
TEST_F(ListView, DoubleClickTellsTheParentTheRow) {
  ListDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  CListCtrl* list = Filled(d);
  RunUntilIdle();
  auto* tree = static_cast<QTreeWidget*>(list->GetFace());
  QWidget* viewport = tree->viewport();
  auto doubleClick = [&](QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
      const bool down = type != QEvent::MouseButtonRelease;
      QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(viewport, &event);
    }
  };
  doubleClick(tree->visualRect(tree->model()->index(1, 1)).center());
  using DoubleClick = ListDialog::DoubleClick;
  EXPECT_EQ(d.doubleClicks, (std::vector<DoubleClick>{{1, 1, 20, 1}}));
  EXPECT_EQ(d.changes, (std::vector<Change>{{1, 0, kOn}}));
  RunUntilIdle();
  EXPECT_EQ(d.changes.size(), 1u) << "the selection is told once";

  d.doubleClicks.clear();
  const QRect last = tree->visualRect(tree->model()->index(2, 0));
  doubleClick(QPoint(last.center().x(), last.bottom() + 3 * last.height()));
  list->DoubleClickRow(3);
  list->DoubleClickRow(-1);
  RunUntilIdle();
  EXPECT_TRUE(d.doubleClicks.empty());
}

TEST_F(ListView, CallbackTextsAreAskedOfTheParent) {
  ListDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  auto* list = d.Control<CListCtrl>(123);
  list->InsertItem(0, LPSTR_TEXTCALLBACK);
  list->SetItemData(0, 7);
  list->SetItemText(0, 1, LPSTR_TEXTCALLBACK);
  EXPECT_EQ(list->GetItemText(0, 0), "#7.0");
  EXPECT_EQ(list->GetItemText(0, 1), "#7.1");
  d.textRequests = 0;
  GrabWindow(d.GetSafeHwnd());  // painting asks too
  EXPECT_GE(d.textRequests, 2);
}

// Rows appended at once after an existing one: each column asks the
// parent with the row's own data, and selecting one is reported as usual.
TEST_F(ListView, AppendedCallbackRowsAskTheParentWithTheirData) {
  ListDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  CListCtrl* list = Filled(d);
  const uintptr_t data[] = {70000, 5};
  list->AppendCallbackItems(data, 2);
  ASSERT_EQ(list->GetItemCount(), 5);
  EXPECT_EQ(list->GetItemText(2, 0), "C");
  EXPECT_EQ(list->GetItemText(3, 0), "#70000.0");
  EXPECT_EQ(list->GetItemText(4, 1), "#5.1");
  EXPECT_EQ(list->GetItemData(3), 70000u);
  d.changes.clear();
  list->SetItemState(4, kOn, kOn);
  ASSERT_FALSE(d.changes.empty());
  EXPECT_EQ(d.changes.back().item, 4);
}

// Dialog 64113: an owner-data list of `rows` rows whose texts it gives,
// "L<row>.<column>", counting what it is asked.
class RowsDialog : public CDialog {
 public:
  RowsDialog() : CDialog(kRowsDialog) {}
  static constexpr UINT kRowsDialog = 64113;
  std::vector<Change> changes;
  std::vector<int32_t> asked;  // the rows asked for, in order
  std::vector<int32_t> columnClicks;
  std::string prefix = "L";

 protected:
  void OnChanged(NMHDR* header, LRESULT*) {
    auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    changes.push_back({change->iItem, change->uOldState, change->uNewState});
  }
  void OnText(NMHDR* header, LRESULT*) {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    EXPECT_EQ(info->item.lParam, 0u);
    asked.push_back(info->item.iItem);
    std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s%d.%d", prefix.c_str(),
                  int(info->item.iItem), int(info->item.iSubItem));
  }
  void OnColumn(NMHDR* header, LRESULT*) { columnClicks.push_back(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RowsDialog, CDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, 123, OnChanged)
  ON_NOTIFY(LVN_GETDISPINFO, 123, OnText)
  ON_NOTIFY(LVN_COLUMNCLICK, 123, OnColumn)
END_MESSAGE_MAP()

// A count of 200,000 rows: the list asks only for the rows it shows, and
// any row's text is the parent's.
TEST_F(ListView, OwnerDataAsksOnlyForShownRows) {
  RowsDialog d;
  ASSERT_TRUE(d.Create(RowsDialog::kRowsDialog));
  auto* list = d.Control<CListCtrl>(123);
  ASSERT_TRUE(list->IsOwnerData());
  EXPECT_EQ(list->GetColumnCount(), 2);
  list->InsertColumn(2, "Value", 50);
  list->SetItemCount(200000);
  EXPECT_EQ(list->GetItemCount(), 200000);
  EXPECT_EQ(list->GetItemText(199999, 2), "L199999.2");
  EXPECT_EQ(list->GetItemText(200000, 0), "");
  d.asked.clear();
  GrabWindow(d.GetSafeHwnd());
  ASSERT_FALSE(d.asked.empty());
  EXPECT_LT(*std::max_element(d.asked.begin(), d.asked.end()), list->GetCountPerPage() + 2);
  // Changed rows are asked for again when shown.
  d.prefix = "M";
  EXPECT_TRUE(list->RedrawItems(0, 3));
  EXPECT_FALSE(list->RedrawItems(3, 0));
  EXPECT_EQ(list->GetItemText(0, 0), "M0.0");
  // The program's rows are its own: the list keeps none.
  EXPECT_EQ(list->InsertItem(0, "x"), -1);
  EXPECT_FALSE(list->SetItemText(0, 0, "x"));
  EXPECT_FALSE(list->SetItemData(0, 5));
  EXPECT_EQ(list->GetItemData(0), 0u);
  EXPECT_FALSE(list->SortItems([](uintptr_t, uintptr_t, uintptr_t) { return 0; }, 0));
  EXPECT_FALSE(list->DeleteItem(0));
  EXPECT_EQ(list->GetItemCount(), 200000);
  EXPECT_TRUE(list->DeleteAllItems());
  EXPECT_EQ(list->GetItemCount(), 0);
}

// Selection and focus of rows far down are the list's, told to the parent
// as in any list; a new count clears them; the user's click is told too.
TEST_F(ListView, OwnerDataRowsHaveStates) {
  RowsDialog d;
  ASSERT_TRUE(d.Create(RowsDialog::kRowsDialog));
  auto* list = d.Control<CListCtrl>(123);
  list->SetItemCount(100000);
  list->SetItemState(70000, kOn, kOn);
  EXPECT_EQ(d.changes, (std::vector<Change>{{70000, 0, kOn}}));
  EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 70000);
  EXPECT_EQ(list->GetItemState(70000, kOn), kOn);
  EXPECT_TRUE(list->EnsureVisible(70000, 0));
  EXPECT_GT(list->GetTopIndex(), 60000);
  d.changes.clear();
  list->SetItemState(-1, 0, LVIS_SELECTED);
  EXPECT_EQ(d.changes, (std::vector<Change>{{70000, kOn, LVIS_FOCUSED}}));
  EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), -1);

  list->SetItemState(5, kOn, kOn);
  list->SetItemCount(10);
  EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), -1);
  EXPECT_EQ(list->GetItemState(5, kOn), 0u);
  d.changes.clear();
  ClickRow(list, 2);
  RunUntilIdle();
  ASSERT_FALSE(d.changes.empty());
  EXPECT_EQ(d.changes.back(), (Change{2, 0, kOn}));
  EXPECT_EQ(list->GetAnswerValue(), "L2.0");
  EXPECT_TRUE(list->SetAnswerValue("L7.0"));
  RunUntilIdle();
  EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 7);

  ClickHeading(list, 1);
  RunUntilIdle();
  EXPECT_EQ(d.columnClicks, (std::vector<int32_t>{1}));
}

TEST_F(ListView, LabelEditsEndAsTheParentDecides) {
  ListDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  CListCtrl* list = Filled(d);
  d.refuseBegin = true;
  EXPECT_FALSE(list->EditLabel(0));
  d.refuseBegin = false;
  struct Case {
    const char* typed;  // null: cancelled
    bool keep;
    const char* after;
  };
  const Case cases[] = {{"Alpha", true, "Alpha"}, {"Beta", false, "Alpha"}, {nullptr, true, "Alpha"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(list->EditLabel(0));
    d.keepEdit = c.keep;
    list->EndLabelEdit(c.typed);
    EXPECT_EQ(d.endEdits.back(), c.typed ? c.typed : "<null>");
    EXPECT_EQ(list->GetItemText(0, 0), c.after);
  }
}

}  // namespace

namespace {

// A list of the program's kind that moves a dragged row to where it is
// dropped, with the fields the base lets it read and write.
class ReorderList : public CListCtrl {
 public:
  int32_t dragged = -1;
  int32_t moves = 0;
  UINT endMessage = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (dragged >= 0 && message == WM_MOUSEMOVE) ++moves;
    if (dragged >= 0 && (message == WM_LBUTTONUP || message == WM_RBUTTONUP)) {
      endMessage = message;
      ReleaseCapture();
      int32_t drop = HitTest(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      if (drop < 0) drop = GetItemCount();
      char text[64];
      LVITEM item;
      item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
      item.iItem = dragged;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      GetItem(&item);
      item.iItem = drop;
      int32_t at = InsertItem(&item);
      if (at <= dragged) ++dragged;
      SetItemText(at, 1, GetItemText(dragged, 1).c_str());
      DeleteItem(dragged);
      dragged = -1;
      return 0;
    }
    return CListCtrl::WindowProc(message, wparam, lparam);
  }
};

class DragDialog : public ExchangeDialog {
 public:
  DragDialog() { UseControl(123, rows); }
  ReorderList rows;
  std::vector<std::pair<int32_t, int32_t>> begun;  // code, row

 protected:
  void OnBegin(NMHDR* header, LRESULT*) {
    auto* drag = reinterpret_cast<NMLISTVIEW*>(header);
    begun.push_back({int32_t(drag->hdr.code), drag->iItem});
    rows.dragged = drag->iItem;
    rows.SetCapture();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DragDialog, ExchangeDialog)
  ON_NOTIFY(LVN_BEGINDRAG, 123, OnBegin)
  ON_NOTIFY(LVN_BEGINRDRAG, 123, OnBegin)
END_MESSAGE_MAP()

// Four rows A..D, second column a..d, data 1..4, pictures 0 1 0 1.
void FillRows(CListCtrl& list) {
  const char* names[] = {"A", "B", "C", "D"};
  const char* seconds[] = {"a", "b", "c", "d"};
  for (int32_t i = 0; i < 4; ++i) {
    list.InsertItem(i, names[i], i % 2);
    list.SetItemText(i, 1, seconds[i]);
    list.SetItemData(i, uintptr_t(i + 1));
  }
}

std::string Rows(const CListCtrl& list) {
  std::string out;
  for (int32_t i = 0; i < list.GetItemCount(); ++i) {
    LVITEM item;
    item.mask = LVIF_IMAGE | LVIF_PARAM;
    item.iItem = i;
    list.GetItem(&item);
    out += list.GetItemText(i, 0) + list.GetItemText(i, 1) + std::to_string(item.lParam) +
           std::to_string(item.iImage) + " ";
  }
  return out;
}

void Mouse(QWidget* viewport, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &event);
}

TEST_F(ListView, DraggedRowMovesWhereItIsDropped) {
  struct Case {
    Qt::MouseButton button;
    int32_t code;
    UINT end;
  } cases[] = {{Qt::LeftButton, LVN_BEGINDRAG, WM_LBUTTONUP}, {Qt::RightButton, LVN_BEGINRDRAG, WM_RBUTTONUP}};
  for (const Case& c : cases) {
    DragDialog d;
    ASSERT_TRUE(d.Create(kExchangeDialog));
    FillRows(d.rows);
    auto* tree = static_cast<QTreeWidget*>(d.rows.GetFace());
    QWidget* viewport = tree->viewport();
    QPoint first = tree->visualItemRect(tree->topLevelItem(0)).center();
    QPoint third = tree->visualItemRect(tree->topLevelItem(2)).center();
    // A press and a small move start nothing.
    Mouse(viewport, QEvent::MouseButtonPress, first, c.button, c.button);
    Mouse(viewport, QEvent::MouseMove, first + QPoint(1, 0), Qt::NoButton, c.button);
    EXPECT_TRUE(d.begun.empty());
    // Further: the drag of row 0 begins; the list then follows the pointer
    // and drops the row on the third row.
    Mouse(viewport, QEvent::MouseMove, third, Qt::NoButton, c.button);
    ASSERT_EQ(d.begun, (std::vector<std::pair<int32_t, int32_t>>{{c.code, 0}}));
    Mouse(viewport, QEvent::MouseMove, third + QPoint(0, 1), Qt::NoButton, c.button);
    Mouse(viewport, QEvent::MouseButtonRelease, third, c.button, Qt::NoButton);
    EXPECT_EQ(d.rows.moves, 1);
    EXPECT_EQ(d.rows.endMessage, c.end);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(Rows(d.rows), "Bb21 Aa10 Cc30 Dd41 ");
  }
}

TEST_F(ListView, RowsShowTheirPicturesFromTheImageList) {
  ListDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  auto* list = d.Control<CListCtrl>(123);
  // Two 2 by 2 pictures, red and blue, white transparent.
  const uint32_t bits[] = {0xFF0000, 0xFF0000, 0x0000FF, 0xFFFFFF, 0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF};
  HBITMAP strip = CreateBitmap(4, 2, 1, 32, bits);
  CImageList images;
  ASSERT_TRUE(images.Create(2, 2, ILC_COLOR32 | ILC_MASK, 2, 1));
  ASSERT_EQ(images.Add(strip, RGB(255, 255, 255)), 0);
  DeleteObject(strip);
  FillRows(*list);
  auto* tree = static_cast<QTreeWidget*>(list->GetFace());
  EXPECT_TRUE(tree->topLevelItem(0)->icon(0).isNull());  // no image list yet
  EXPECT_EQ(list->SetImageList(&images, LVSIL_SMALL), nullptr);
  EXPECT_EQ(list->GetImageList(LVSIL_SMALL), &images);
  struct Case {
    int32_t row;
    QRgb corner;       // the picture's top-left pixel
    int cornerAlpha;   // its top-right pixel's alpha (transparent in picture 1)
  } cases[] = {{0, 0xFFFF0000, 255}, {1, 0xFF0000FF, 0}, {2, 0xFFFF0000, 255}};
  for (const Case& c : cases) {
    QImage shown = tree->topLevelItem(c.row)->icon(0).pixmap(2, 2).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown.pixel(0, 0), c.corner) << "row " << c.row;
    EXPECT_EQ(qAlpha(shown.pixel(1, 0)), c.cornerAlpha) << "row " << c.row;
  }
  // A row's picture changes through SetItem; without a list no picture shows.
  LVITEM item;
  item.mask = LVIF_IMAGE;
  item.iItem = 0;
  item.iImage = 1;
  EXPECT_TRUE(list->SetItem(&item));
  item.iImage = -7;
  EXPECT_TRUE(list->GetItem(&item));
  EXPECT_EQ(item.iImage, 1);
  list->SetImageList(nullptr, LVSIL_SMALL);
  EXPECT_TRUE(tree->topLevelItem(0)->icon(0).isNull());
  // Hit testing by client point.
  RECT r;
  ASSERT_TRUE(list->GetItemRect(3, &r, LVIR_BOUNDS));
  UINT flags = 0;
  EXPECT_EQ(list->HitTest(POINT{r.left + 30, (r.top + r.bottom) / 2}, &flags), 3);
  EXPECT_TRUE(flags & LVHT_ONITEM);
  EXPECT_EQ(list->HitTest(POINT{r.left + 30, r.bottom + 200}, &flags), -1);
  EXPECT_EQ(flags, LVHT_NOWHERE);
}

// The views: the details table shows every column under its headings; the
// list and icon views show the names alone, the icon view with the
// pictures of the large list.
TEST_F(ListView, ViewsShowTheColumnsAndPicturesOfTheirKind) {
  ListDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  auto* list = d.Control<CListCtrl>(123);
  const uint32_t red[] = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000};
  uint32_t blue[16];
  std::fill(std::begin(blue), std::end(blue), 0x0000FFu);
  CImageList small, large;
  ASSERT_TRUE(small.Create(2, 2, ILC_COLOR32, 1, 1));
  ASSERT_TRUE(large.Create(4, 4, ILC_COLOR32, 1, 1));
  HBITMAP a = CreateBitmap(2, 2, 1, 32, red), b = CreateBitmap(4, 4, 1, 32, blue);
  ASSERT_EQ(small.Add(a, RGB(255, 255, 255)), 0);
  ASSERT_EQ(large.Add(b, RGB(255, 255, 255)), 0);
  DeleteObject(a);
  DeleteObject(b);
  list->SetImageList(&small, LVSIL_SMALL);
  list->SetImageList(&large, LVSIL_NORMAL);
  EXPECT_EQ(list->GetImageList(LVSIL_NORMAL), &large);
  EXPECT_EQ(list->GetImageList(LVSIL_SMALL), &small);
  FillRows(*list);
  auto* tree = static_cast<QTreeWidget*>(list->GetFace());
  EXPECT_EQ(list->GetView(), LV_VIEW_DETAILS);
  struct Case {
    uint32_t view;
    bool details;
    int size;     // the pictures' size
    QRgb colour;  // row 0's picture
  } cases[] = {{LV_VIEW_LIST, false, 2, 0xFFFF0000},
               {LV_VIEW_ICON, false, 4, 0xFF0000FF},
               {LV_VIEW_DETAILS, true, 2, 0xFFFF0000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    ASSERT_TRUE(list->SetView(c.view));
    EXPECT_EQ(list->GetView(), c.view);
    EXPECT_EQ(tree->isHeaderHidden(), !c.details);
    EXPECT_FALSE(tree->isColumnHidden(0));
    EXPECT_EQ(tree->isColumnHidden(1), !c.details);
    EXPECT_EQ(tree->iconSize(), QSize(c.size, c.size));
    QImage shown =
        tree->topLevelItem(0)->icon(0).pixmap(c.size, c.size).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown.pixel(0, 0), c.colour);
    // The texts of every column stay, shown or not.
    EXPECT_EQ(list->GetItemText(2, 1), "c");
  }
  // A column added outside the details view is hidden with the others.
  ASSERT_TRUE(list->SetView(LV_VIEW_LIST));
  const int32_t added = list->InsertColumn(list->GetColumnCount(), "More", 40);
  EXPECT_TRUE(tree->isColumnHidden(added));
  // An unknown view changes nothing.
  EXPECT_FALSE(list->SetView(7));
  EXPECT_EQ(list->GetView(), LV_VIEW_LIST);
  list->SetImageList(nullptr, LVSIL_SMALL);
  list->SetImageList(nullptr, LVSIL_NORMAL);
}

}  // namespace

namespace {

// Dialog 64101 drawing its list: the view's stage asks for rows; row data
// 7 asks for its cells and the handler draws cell (7, 1) blue itself;
// row data 0x8000 gets a pale text background; row data 9 asks for its
// post-paint stage, which reads what the view painted under it and draws
// a red bar; the view's post-paint stage reads a pixel of the bottom.
class CustomDrawList : public ExchangeDialog {
 public:
  struct Stage {
    DWORD stage;
    uintptr_t row;
    int32_t column;
    bool operator==(const Stage&) const = default;
  };
  std::vector<Stage> stages;
  COLORREF underBar = CLR_INVALID, bottom = CLR_INVALID;

 protected:
  void OnDraw(NMHDR* header, LRESULT* result) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    NMCUSTOMDRAW& nmcd = draw->nmcd;
    stages.push_back({nmcd.dwDrawStage, nmcd.dwItemSpec, draw->iSubItem});
    *result = CDRF_DODEFAULT;
    switch (nmcd.dwDrawStage) {
      case CDDS_PREPAINT:
        Fill(nmcd.hdc, nmcd.rc, RGB(200, 200, 200));
        *result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        break;
      case CDDS_ITEMPREPAINT:
        if (nmcd.lItemlParam == 7) *result = CDRF_NOTIFYSUBITEMDRAW;
        if (nmcd.lItemlParam == 0x8000) draw->clrTextBk = RGB(255, 255, 225);
        if (nmcd.lItemlParam == 9) *result = CDRF_NOTIFYPOSTPAINT;
        break;
      case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        if (draw->iSubItem == 1) {
          Fill(nmcd.hdc, nmcd.rc, RGB(0, 0, 255));
          *result = CDRF_SKIPDEFAULT;
        }
        break;
      case CDDS_ITEMPOSTPAINT:
        underBar = GetPixel(nmcd.hdc, nmcd.rc.right - 3, nmcd.rc.top + 1);
        Fill(nmcd.hdc, RECT{0, nmcd.rc.top, 4, nmcd.rc.bottom}, RGB(255, 0, 0));
        break;
      case CDDS_POSTPAINT:
        bottom = GetPixel(nmcd.hdc, 5, nmcd.rc.bottom - 3);
        break;
    }
  }
  static void Fill(HDC dc, RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CustomDrawList, ExchangeDialog)
  ON_NOTIFY(NM_CUSTOMDRAW, 123, OnDraw)
END_MESSAGE_MAP()

TEST_F(ListView, CustomDrawingOfRowsCellsAndAfterPainting) {
  CustomDrawList d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  auto* list = d.Control<CListCtrl>(123);
  const uintptr_t data[] = {7, 0x8000, 9};
  for (int32_t i = 0; i < 3; ++i) {
    list->InsertItem(i, ("row" + std::to_string(i)).c_str());
    list->SetItemText(i, 1, "x");
    list->SetItemData(i, data[i]);
  }
  auto* face = static_cast<QTreeWidget*>(list->GetFace());
  face->resize(240, 160);
  d.stages.clear();
  QImage picture = face->viewport()->grab().toImage();
  using Stage = CustomDrawList::Stage;
  constexpr DWORD kCell = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
  // The stages in paint order: a row's cells inside the row, a row's
  // post-paint stage right after it.
  EXPECT_EQ(d.stages, (std::vector<Stage>{{CDDS_PREPAINT, 0, 0},
                                           {CDDS_ITEMPREPAINT, 0, 0},
                                           {kCell, 0, 0},
                                           {kCell, 0, 1},
                                           {CDDS_ITEMPREPAINT, 1, 0},
                                           {CDDS_ITEMPREPAINT, 2, 0},
                                           {CDDS_ITEMPOSTPAINT, 2, 0},
                                           {CDDS_POSTPAINT, 0, 0}}));
  auto cell = [face](int row, int column) { return face->visualRect(face->model()->index(row, column)); };
  auto at = [&picture](QPoint p) { return picture.pixel(p) & 0xFFFFFF; };
  // The handler's cell; the other cell of that row is the view's own.
  EXPECT_EQ(at(cell(0, 1).center()), 0x0000FFu);
  EXPECT_NE(at(cell(0, 0).center() + QPoint(cell(0, 0).width() / 2 - 2, 0)), 0x0000FFu);
  // The pale background spans the whole row, both cells.
  EXPECT_EQ(at(QPoint(cell(1, 1).right() - 2, cell(1, 1).top() + 1)), 0xFFFFE1u);
  EXPECT_EQ(at(QPoint(cell(1, 0).left() + 1, cell(1, 0).top() + 1)), 0xFFFFE1u);
  // After painting, the handler saw what the view painted (the row on the
  // grey of the view's stage, the grey below the rows) and drew over it.
  EXPECT_EQ(at(QPoint(1, cell(2, 0).center().y())), 0xFF0000u);
  EXPECT_EQ(d.underBar, RGB(200, 200, 200));
  EXPECT_EQ(d.bottom, RGB(200, 200, 200));
}

}  // namespace
