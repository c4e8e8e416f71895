#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTreeWidget>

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
  auto* tree = static_cast<QTreeWidget*>(list->GetFace());
  QPoint at = tree->visualItemRect(tree->topLevelItem(row)).center();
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
