// The reorderable list: rows moved by a drag of either button with their
// checks, columns and data; the parent's notices; the list as a target of
// the program's drags and as a source of its own kind; files from the
// desktop; the Delete key. And the question about missing class glyphs.
#include "views/font/rearrange_list.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QUrl>
#include <string>
#include <vector>

#include "platform/host/dragdrop.h"
#include "platform/host/host_window.h"
#include "platform/host/message_box.h"
#include "platform/host/modal_script.h"
#include "platform/host/virtual_keys.h"
#include "tests/support_host/host_harness.h"
#include "ui/class_glyphs_dlg.h"

namespace {

constexpr UINT kRowsDialog = 64790;
const DialogItemData kRowsTemplate[] = {
    {kRowsDialog, DIK_DIALOG, 0, 0, "Rows", "", ""},
    {kRowsDialog, DIK_LISTVIEW, 77, 0, "", "Name|Other", ""},
    {kRowsDialog, DIK_END, 0, 0, "", "", ""},
};

// The parent: a dialog holding the list (a dialog hands a control's
// notices back to it first), logging the list's notices and keeping a copy
// of a dropped path.
class Parent : public CDialog {
 public:
  explicit Parent(CRearrangeListCtrl& list) : CDialog(kRowsDialog) { UseControl(77, list); }
  std::vector<std::pair<WPARAM, LPARAM>> notices;
  std::string path;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVFRAME_NOTIFY) {
      notices.push_back({wparam, wparam == kNotifyFilesDropped ? 0 : lparam});
      if (wparam == kNotifyFilesDropped) path = reinterpret_cast<const char*>(lparam);
      return 0;
    }
    return CDialog::WindowProc(message, wparam, lparam);
  }
};

// A window that takes rows of kind 5 and logs what it is given.
class Target : public CWnd {
 public:
  std::vector<std::pair<UINT, WPARAM>> heard;
  LPARAM dropped = -1;

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == QVDRAG_QUERY) return w == DRAGKIND_CLASS ? QVDRAG_ACCEPT : 0;
    if (m == QVDRAG_ENTER || m == QVDRAG_END || m == QVDRAG_DROP || m == QVDRAG_LEAVE) heard.push_back({m, w});
    if (m == QVDRAG_DROP) dropped = l;
    return CWnd::WindowProc(m, w, l);
  }
};

class DeletingList : public CRearrangeListCtrl {
 public:
  int32_t asked = 0;
  bool OnDeleteKey() override {
    ++asked;
    return true;
  }
};

class RearrangeList : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    AddDialogTemplates(kRowsTemplate, 3);
    ASSERT_TRUE(parent.Create(kRowsDialog));
    parent.MoveWindow(0, 0, 400, 600);
    parent.ShowWindow(SW_SHOW);
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    Fill(list);
  }
  void TearDown() override {
    parent.DestroyWindow();
    HostTest::TearDown();
  }
  // Rows A..E, second column a..e, data 10..14; rows B and D ticked.
  static void Fill(CRearrangeListCtrl& l) {
    l.DeleteAllItems();
    const char* names[] = {"A", "B", "C", "D", "E"};
    const char* others[] = {"a", "b", "c", "d", "e"};
    for (int32_t i = 0; i < 5; i++) {
      l.InsertItem(i, names[i]);
      l.SetItemText(i, 1, others[i]);
      l.SetItemData(i, uintptr_t(10 + i));
      l.SetCheck(i, i == 1 || i == 3);
    }
    host_test::RunUntilIdle();
  }
  // Name, other column, data and tick of every row.
  std::string Rows() const {
    std::string out;
    for (int32_t i = 0; i < list.GetItemCount(); i++)
      out += list.GetItemText(i, 0) + list.GetItemText(i, 1) + std::to_string(list.GetItemData(i)) +
             (list.GetCheck(i) ? "x" : "-") + " ";
    return out;
  }
  // A point 10 pixels above the middle of a row, so that the row lies under
  // the point the move takes (10 pixels lower); below the last row for -1.
  POINT Above(int32_t row) const {
    RECT r;
    if (row < 0) {
      list.GetItemRect(list.GetItemCount() - 1, &r, LVIR_BOUNDS);
      return POINT{r.left + 20, r.bottom + 30};
    }
    list.GetItemRect(row, &r, LVIR_BOUNDS);
    return POINT{r.left + 20, (r.top + r.bottom) / 2 - 10};
  }
  CRearrangeListCtrl list;
  Parent parent{list};
};

TEST_F(RearrangeList, DraggedRowMovesAboveTheRowUnderThePointer) {
  struct Move {
    int32_t from, over;
    const char* after;
    LPARAM index;
  } moves[] = {
      {0, 3, "Bb11x Cc12- Aa10- Dd13x Ee14- ", 2},  // A dropped on D
      {4, 1, "Aa10- Ee14- Bb11x Cc12- Dd13x ", 1},  // E dropped on B
      {1, -1, "Aa10- Cc12- Dd13x Ee14- Bb11x ", 4}, // a ticked row below the last
      {3, 0, "Dd13x Aa10- Bb11x Cc12- Ee14- ", 0},  // a ticked row to the top
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(std::to_string(m.from) + " over " + std::to_string(m.over));
    Fill(list);
    parent.notices.clear();
    const POINT to = Above(m.over);
    list.BeginRowDrag(m.from, Above(m.from));
    EXPECT_TRUE(list.IsReordering());
    EXPECT_EQ(::GetCapture(), list.GetSafeHwnd());
    list.RowDragMove(to);
    list.RowDragEnd(to);
    EXPECT_FALSE(list.IsReordering());
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(Rows(), m.after);
    const std::vector<std::pair<WPARAM, LPARAM>> told{{kNotifyRowDragBegan, 0}, {kNotifyRowMoved, m.index}};
    EXPECT_EQ(parent.notices, told);
  }
}

TEST_F(RearrangeList, EitherMouseButtonReordersThroughTheList) {
  struct Case {
    Qt::MouseButton button;
  } cases[] = {{Qt::LeftButton}, {Qt::RightButton}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.button));
    Fill(list);
    parent.notices.clear();
    auto* tree = static_cast<QTreeWidget*>(list.GetFace());
    QWidget* viewport = tree->viewport();
    const QPoint first = tree->visualItemRect(tree->topLevelItem(0)).center();
    // The row under a point 10 pixels below the release: row 3 (D).
    const QPoint release = tree->visualItemRect(tree->topLevelItem(3)).center() - QPoint(0, 10);
    auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
      QCoreApplication::sendEvent(viewport, &event);
    };
    mouse(QEvent::MouseButtonPress, first, c.button, c.button);
    mouse(QEvent::MouseMove, release, Qt::NoButton, c.button);
    mouse(QEvent::MouseMove, release + QPoint(0, 1), Qt::NoButton, c.button);
    mouse(QEvent::MouseButtonRelease, release + QPoint(0, 1), c.button, Qt::NoButton);
    EXPECT_EQ(Rows(), "Bb11x Cc12- Aa10- Dd13x Ee14- ");
    ASSERT_FALSE(parent.notices.empty());
    EXPECT_EQ(parent.notices.front().first, kNotifyRowDragBegan);
    EXPECT_EQ(parent.notices.back(), (std::pair<WPARAM, LPARAM>{kNotifyRowMoved, 2}));
  }
}

TEST_F(RearrangeList, AsATargetCellsOnlyBeepAndClassGlyphsChangeNothing) {
  const HWND self = list.GetSafeHwnd();
  Target other;
  host_test::CreateShown(other, RECT{420, 0, 520, 100});
  const LPARAM from = DragSourceParam(other.GetSafeHwnd());
  struct Case {
    int32_t kind;
    LPARAM source;
    bool accepted;
  } queries[] = {{DRAGKIND_CELLS, from, true},
                 {DRAGKIND_CLASSGLYPHS, from, true},
                 {DRAGKIND_GLYPH, from, false},
                 {DRAGKIND_CLASS, from, false},  // its own kind only from itself, and none is offered
                 {DRAGKIND_CLASS, DragSourceParam(self), false}};
  for (const Case& c : queries) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(::SendMessage(self, QVDRAG_QUERY, WPARAM(c.kind), c.source) == QVDRAG_ACCEPT, c.accepted);
  }
  list.offered_kind = DRAGKIND_CLASS;
  EXPECT_EQ(::SendMessage(self, QVDRAG_QUERY, DRAGKIND_CLASS, DragSourceParam(self)), QVDRAG_ACCEPT);
  EXPECT_NE(::SendMessage(self, QVDRAG_QUERY, DRAGKIND_CLASS, from), QVDRAG_ACCEPT);

  const std::string before = Rows();
  const int32_t beeps = GetBeepCount();
  ::SendMessage(self, QVDRAG_END, 0, from);
  EXPECT_EQ(::SendMessage(self, QVDRAG_DROP, DRAGKIND_CLASSGLYPHS, 0), 0);
  EXPECT_EQ(GetBeepCount(), beeps);
  EXPECT_EQ(::SendMessage(self, QVDRAG_DROP, DRAGKIND_CELLS, 0), 0);
  EXPECT_EQ(GetBeepCount(), beeps + 1);
  // The source is forgotten after the beep: a second drop is silent.
  ::SendMessage(self, QVDRAG_DROP, DRAGKIND_CELLS, 0);
  EXPECT_EQ(GetBeepCount(), beeps + 1);
  EXPECT_EQ(Rows(), before);

  // Hovering over a row's label selects it.
  RECT r;
  list.GetItemRect(2, &r, LVIR_LABEL);
  POINT at{r.left + 2, (r.top + r.bottom) / 2};
  ::SendMessage(self, QVDRAG_OVER, 0, reinterpret_cast<LPARAM>(&at));
  EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  other.DestroyWindow();
}

TEST_F(RearrangeList, OfferedRowsDropOnAnotherWindowWithTheirData) {
  Target other;
  host_test::CreateShown(other, RECT{420, 0, 620, 200});
  list.offered_kind = DRAGKIND_CLASS;
  list.BeginRowDrag(2, Above(2));
  EXPECT_TRUE(list.IsDragging());
  // Over the other window: a point in the list's client coordinates.
  POINT screen{520, 100};
  ::ScreenToClient(list.GetSafeHwnd(), &screen);
  list.RowDragMove(screen);
  list.RowDragEnd(screen);
  EXPECT_FALSE(list.IsDragging());
  EXPECT_EQ(other.dropped, 12);
  ASSERT_FALSE(other.heard.empty());
  EXPECT_EQ(other.heard.back(), (std::pair<UINT, WPARAM>{QVDRAG_DROP, DRAGKIND_CLASS}));
  // Not over a list: the rows stay.
  EXPECT_EQ(Rows(), "Aa10- Bb11x Cc12- Dd13x Ee14- ");

  // Released over the list itself: the row moves, and the list's own drop
  // of its kind does nothing more.
  parent.notices.clear();
  list.BeginRowDrag(0, Above(0));
  list.RowDragMove(Above(3));
  list.RowDragEnd(Above(3));
  EXPECT_EQ(Rows(), "Bb11x Cc12- Aa10- Dd13x Ee14- ");
  EXPECT_EQ(parent.notices.back(), (std::pair<WPARAM, LPARAM>{kNotifyRowMoved, 2}));
  other.DestroyWindow();
}

TEST_F(RearrangeList, FilesFromTheDesktopTellTheFirstPath) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/tmp/one.qvc"), QUrl::fromLocalFile("/tmp/two.qvc"),
                QUrl::fromLocalFile("/tmp/three.qvc")});
  QWidget* widget = list.GetHostWindow()->widget.data();
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &enter);
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &drop);
  host_test::RunUntilIdle();
  ASSERT_EQ(parent.notices.size(), 1u);
  EXPECT_EQ(parent.notices[0].first, kNotifyFilesDropped);
  EXPECT_EQ(parent.path, "/tmp/one.qvc");
  EXPECT_EQ(PendingDropCount(), 0);
}

// A release over another list leaves both lists' rows as they were.
TEST_F(RearrangeList, ReleaseOverAnotherListMovesNothing) {
  CRearrangeListCtrl other;
  ASSERT_TRUE(other.CreateControl(DIK_LISTVIEW, 79, "", 0, &parent, "Name"));
  other.MoveWindow(220, 0, 170, 300);
  other.ShowWindow(SW_SHOW);
  Fill(other);
  parent.notices.clear();
  list.MoveWindow(0, 0, 200, 300);
  host_test::RunUntilIdle();
  // Over row 3 of the other list, in this list's client coordinates.
  RECT r;
  other.GetItemRect(3, &r, LVIR_BOUNDS);
  POINT over{r.left + 20, (r.top + r.bottom) / 2 - 10};
  ::ClientToScreen(other.GetSafeHwnd(), &over);
  ::ScreenToClient(list.GetSafeHwnd(), &over);
  list.BeginRowDrag(0, Above(0));
  list.RowDragMove(over);
  list.RowDragEnd(over);
  EXPECT_FALSE(list.IsReordering());
  EXPECT_EQ(Rows(), "Aa10- Bb11x Cc12- Dd13x Ee14- ");
  const std::vector<std::pair<WPARAM, LPARAM>> told{{kNotifyRowDragBegan, 0}};
  EXPECT_EQ(parent.notices, told);
  EXPECT_EQ(other.GetItemCount(), 5);
  other.DestroyWindow();
}

// A path of any length reaches the parent whole.
TEST_F(RearrangeList, LongDroppedPathArrivesWhole) {
  const std::string path = "/tmp/" + std::string(3000, 'd') + "/classes.qvc";
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QWidget* widget = list.GetHostWindow()->widget.data();
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &enter);
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &drop);
  host_test::RunUntilIdle();
  ASSERT_EQ(parent.notices.size(), 1u);
  EXPECT_EQ(parent.path, path);
}

TEST_F(RearrangeList, DeleteKeyReachesTheListUnlessTheOwnerTakesIt) {
  MSG key{};
  key.hwnd = list.GetSafeHwnd();
  key.message = WM_KEYDOWN;
  key.wParam = VK_DELETE;
  EXPECT_FALSE(list.PreTranslateMessage(&key));
  DeletingList taking;
  ASSERT_TRUE(taking.CreateControl(DIK_LISTVIEW, 78, "", 0, &parent, "Name"));
  key.hwnd = taking.GetSafeHwnd();
  EXPECT_TRUE(taking.PreTranslateMessage(&key));
  key.wParam = VK_INSERT;
  EXPECT_FALSE(taking.PreTranslateMessage(&key));
  EXPECT_EQ(taking.asked, 1);
  taking.DestroyWindow();
}

class MissingGlyphs : public host_test::HostTest {};

TEST_F(MissingGlyphs, AnswersTheButtonAndCreateRaisesTheFlag) {
  EXPECT_EQ(ConfirmMissingClassGlyphs({}), kMissingGlyphsNothing);  // nothing asked
  EXPECT_TRUE(GetModalRequests().empty());
  struct Case {
    int32_t button, answer;
    bool created;
  } cases[] = {{1, kMissingGlyphsCreate, true}, {6, kMissingGlyphsRemove, false}, {2, kMissingGlyphsNothing, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    SetClassGlyphsCreated(false);
    ClearModalRequests();
    host_test::AnswerDialog(CMissingClassGlyphsDlg::kTemplate, c.button);
    EXPECT_EQ(ConfirmMissingClassGlyphs({"Aogonek", "uni0411"}), c.answer);
    EXPECT_EQ(GetClassGlyphsCreated(), c.created);
    ASSERT_EQ(GetModalRequests().size(), 1u);
    EXPECT_EQ(GetModalRequests()[0].caption, "Warning!");
  }
  ClearModalRequests();
}

}  // namespace
