/*
 * Gives a list control a Qt face of one of two kinds: an owner-data list is a QTreeView over
 * OwnerDataModel, whose cell texts are asked of the parent, and any other list is a QTreeWidget
 * with one top-level item per row. Every notice to the parent goes through Send as a WM_NOTIFY.
 * heard_ holds, per row, the state the parent last heard, and ReportStateChanges compares it with
 * StateOf to send LVN_ITEMCHANGED. reporting_ is raised around the list's own item changes, so the
 * itemChanged handler does not take them for a user's label edit. Custom drawing runs through
 * CustomDrawView's callbacks and the ListViewFace delegate, and ListDragWatch turns a press and
 * move into BeginDrag.
 */
#include "platform/host/list_view.h"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>

#include "platform/core/text.h"
#include "platform/host/custom_draw.h"
#include "platform/host/host_app.h"
#include "platform/host/image_list.h"
#include "platform/host/owner_draw.h"

namespace {

// Item data is kept on column 0 under this role, as a qulonglong. Qt::UserRole + 2 is also used,
// by EditLabel, to hold a row's text from before an edit.
constexpr int kDataRole = Qt::UserRole;
constexpr int kCallbackRole = Qt::UserRole + 1;  // the column's text is asked of the parent
constexpr int kImageRole = Qt::UserRole + 3;     // the row's picture in the small image list

// Texts cross between the list's cp1252 strings and Qt by way of UTF-8.
QString ToQt(const std::string& cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }
std::string FromQt(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

}  // namespace

// Shows callback texts as the parent gives them at paint time, and passes
// each cell through custom drawing when its row asked for it.
class ListViewFace : public QStyledItemDelegate {
 public:
  // The delegate is parented to the view, so the view's lifetime ends its own.
  ListViewFace(CListCtrl* list, CustomDrawView* view) : QStyledItemDelegate(view), list_(list), view_(view) {}

  // A cell is painted plainly unless the row's answer asked for subitem drawing. Otherwise the
  // parent gets an item-prepaint, subitem notice for this cell, with a device context on an
  // offscreen surface of the cell's size. If the parent skips the default, its drawing is copied
  // as it stands; otherwise its colours go into the palette and the fill, the cell is painted
  // normally, and a post-paint notice follows if the parent asked for one.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    LRESULT row = view_->RowAnswer();
    if (!(row & CDRF_NOTIFYSUBITEMDRAW)) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    ItemSurface surface(option.rect.width(), option.rect.height());
    // A surface that cannot be made, for example for an empty cell rectangle, leaves the cell
    // unpainted.
    if (surface.image().isNull()) return;
    NMLVCUSTOMDRAW draw = list_->CustomDrawOf(index.row(), CDDS_ITEMPREPAINT | CDDS_SUBITEM, option.rect);
    draw.iSubItem = index.column();
    draw.nmcd.hdc = surface.dc();
    // The colours the row stage settled on are passed in as the cell's starting colours, so a
    // parent that leaves them alone keeps the row's look.
    if (view_->RowText().isValid()) draw.clrText = FromQColor(view_->RowText());
    if (view_->RowBackground().isValid()) draw.clrTextBk = FromQColor(view_->RowBackground());
    LRESULT answer = list_->Send(&draw.nmcd.hdr);
    if (answer & CDRF_SKIPDEFAULT) {
      painter->drawImage(option.rect.topLeft(), surface.image());
      return;
    }
    QStyleOptionViewItem changed = option;
    if (draw.clrText != CLR_DEFAULT) {
      changed.palette.setColor(QPalette::Text, ToQColor(draw.clrText));
      // The highlighted text colour is set too, so a selected row still shows the parent's colour.
      changed.palette.setColor(QPalette::HighlightedText, ToQColor(draw.clrText));
    }
    // The background is filled before the base painting, so the text is drawn over it.
    if (draw.clrTextBk != CLR_DEFAULT) painter->fillRect(option.rect, ToQColor(draw.clrTextBk));
    QStyledItemDelegate::paint(painter, changed, index);
    if ((answer & CDRF_NOTIFYPOSTPAINT) && index.isValid()) {
      NMLVCUSTOMDRAW after = list_->CustomDrawOf(index.row(), CDDS_ITEMPOSTPAINT | CDDS_SUBITEM, option.rect);
      after.iSubItem = index.column();
      view_->PostPaint(painter, option.rect, &after.nmcd, [&] { list_->Send(&after.nmcd.hdr); });
    }
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Callback cells have no stored text, so each paint asks the parent through GetItemText, which
    // sends LVN_GETDISPINFO.
    if (index.data(kCallbackRole).toBool()) option->text = ToQt(list_->GetItemText(index.row(), index.column()));
  }

 private:
  // Alpha is dropped both ways, since a COLORREF holds only red, green and blue.
  static QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
  static COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
  CListCtrl* list_;
  CustomDrawView* view_;
};

namespace {
// The cast holds only for lists that are not owner-data; each caller checks ownerRows_ before
// using it.
QTreeWidget* Tree(const CListCtrl* list) { return static_cast<QTreeWidget*>(list->GetFace()); }
// Both faces are tree views: the owner-data one over its model.
QTreeView* View(const CListCtrl* list) { return static_cast<QTreeView*>(list->GetFace()); }
}  // namespace

// The rows of an owner-data list: a count and the column headings. A cell's
// text is asked of the parent when the view shows the cell.
class OwnerDataModel : public QAbstractTableModel {
 public:
  // A flat table: no index has children. Rows have no stored content, only a count.
  OwnerDataModel(CListCtrl* list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}

  // Child indexes have no rows or columns, which keeps the view from showing a tree.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(headings_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    // Only display text is given, and each call sends a fresh request to the parent, with no
    // cache.
    if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
    return ToQt(list_->GetItemText(index.row(), index.column()));
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Out-of-range sections give no heading, rather than indexing past the list.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headings_.size())
      return QVariant();
    return headings_[section];
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  int32_t Count() const { return count_; }
  // The count is set by a model reset, so the view rebuilds everything. A negative count becomes
  // 0.
  void SetCount(int32_t count) {
    beginResetModel();
    count_ = std::max(count, 0);
    endResetModel();
  }
  void InsertHeading(int32_t column, const QString& heading) {
    beginInsertColumns(QModelIndex(), column, column);
    headings_.insert(column, heading);
    endInsertColumns();
  }
  // The range is clamped to existing rows. With 10 rows, Changed(5, 50) repaints rows 5 to 9, and
  // Changed(20, 30) clamps first to 9, then last to 9. An empty list or one with no columns
  // changes nothing.
  void Changed(int32_t first, int32_t last) {
    if (count_ == 0 || headings_.isEmpty()) return;
    first = std::clamp(first, 0, count_ - 1);
    last = std::clamp(last, first, count_ - 1);
    emit dataChanged(index(first, 0), index(last, int(headings_.size()) - 1), {Qt::DisplayRole});
  }

 private:
  CListCtrl* list_;
  QStringList headings_;
  int32_t count_ = 0;
};

// Watches the rows for a drag the user starts, and hands the pointer to
// the list while the list holds the capture.
class ListDragWatch : public QObject {
 public:
  // The watch is parented to the tree, so it goes when the tree goes.
  ListDragWatch(CListCtrl* list, QTreeWidget* tree) : QObject(tree), list_(list), tree_(tree) {}

 protected:
  // Returning true eats the event; false lets the tree handle it as usual.
  bool eventFilter(QObject*, QEvent* event) override {
    auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
      return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    QPoint inViewport = mouse->position().toPoint();
    // The list's client coordinates are those of the face widget, not of its viewport, so the
    // point is mapped up one level.
    QPoint inFace = tree_->viewport()->mapTo(tree_, inViewport);
    POINT client{inFace.x(), inFace.y()};
    HWND h = list_->GetSafeHwnd();
    // While the list holds the mouse capture, every press, move and release is forwarded as the
    // matching window message with MK_ button flags. The tree never sees these events.
    if (h && ::GetCapture() == h) {
      // The list's own handling of a drag it took over.
      UINT message = WM_MOUSEMOVE;
      if (type == QEvent::MouseButtonRelease) message = mouse->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP;
      if (type == QEvent::MouseButtonPress) message = mouse->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
      WPARAM keys = (mouse->buttons() & Qt::LeftButton ? MK_LBUTTON : 0) | (mouse->buttons() & Qt::RightButton ? MK_RBUTTON : 0);
      ::SendMessage(h, message, keys, MAKELPARAM(uint32_t(client.x) & 0xFFFF, uint32_t(client.y) & 0xFFFF));
      if (type == QEvent::MouseButtonRelease) pressRow_ = -1;
      return true;
    }
    // A press records its row and point. Buttons other than left and right record no row, so they
    // never start a drag. The press still goes to the tree for selection.
    if (type == QEvent::MouseButtonPress) {
      QTreeWidgetItem* row = tree_->itemAt(inViewport);
      pressRow_ = row ? tree_->indexOfTopLevelItem(row) : -1;
      pressAt_ = inViewport;
      button_ = mouse->button() == Qt::RightButton ? 2 : mouse->button() == Qt::LeftButton ? 1 : 0;
      if (!button_) pressRow_ = -1;
      return false;
    }
    if (type == QEvent::MouseButtonRelease) {
      pressRow_ = -1;
      return false;
    }
    // A drag starts once the held button has moved far enough from the press. With a start-drag
    // distance of 10, a press at (5,5) and a move to (9,12) gives 4 + 7 = 11, which starts a drag
    // from the press point, not the current one.
    Qt::MouseButton held = button_ == 2 ? Qt::RightButton : Qt::LeftButton;
    if (pressRow_ >= 0 && (mouse->buttons() & held) &&
        (inViewport - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
      int32_t row = pressRow_;
      pressRow_ = -1;
      QPoint start = tree_->viewport()->mapTo(tree_, pressAt_);
      list_->BeginDrag(row, POINT{start.x(), start.y()}, button_);
      return true;
    }
    // Moves with the button held on a pressed row, before the drag distance is reached, are eaten
    // so the tree does not start a rubber-band selection.
    return pressRow_ >= 0 && (mouse->buttons() & held);  // no rubber-band selection before a drag
  }

 private:
  CListCtrl* list_;
  QTreeWidget* tree_;
  int32_t pressRow_ = -1;
  QPoint pressAt_;
  int32_t button_ = 0;
};

// Empty headings from the template are skipped here, so an owner-data list with an empty template
// starts with no columns.
QWidget* CListCtrl::MakeFaceOwnerData(const DialogItemData& item) {
  auto* view = new QTreeView;
  ownerRows_ = new OwnerDataModel(this, view);
  for (const std::string& h : SplitTemplateItems(item.items))
    if (!h.empty()) ownerRows_->InsertHeading(ownerRows_->columnCount(QModelIndex()), ToQt(h));
  view->setModel(ownerRows_);
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Rows of one height: the view places any row without asking the others.
  view->setUniformRowHeights(true);
  view->header()->setSectionsClickable(true);
  view->header()->setStretchLastSection(false);
  QObject::connect(view->header(), &QHeaderView::sectionClicked, view, [this](int column) { ClickColumn(column); });
  WatchDoubleClicks(view);
  // Selection and focus changes are merged into one queued ReportStateChanges. reportPending_ lets
  // only one call be queued at a time, and the destructor removes it if it has not run.
  auto report = [this, view] {
    if (reportPending_) return;
    reportPending_ = true;
    QMetaObject::invokeMethod(
        view,
        [this] {
          reportPending_ = false;
          ReportStateChanges();
        },
        Qt::QueuedConnection);
  };
  QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, report);
  QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view, report);
  return view;
}

// An ordinary list is a CustomDrawView whose three callbacks turn its painting stages into
// NM_CUSTOMDRAW notices: list prepaint, row prepaint and postpaint.
QWidget* CListCtrl::MakeFace(const DialogItemData& item) {
  if (item.flags & LVS_OWNERDATA) return MakeFaceOwnerData(item);
  auto* tree = new CustomDrawView;
  tree->fillWholeRow = true;
  // The list-wide prepaint starts from a fresh NMLVCUSTOMDRAW. SendPrePaint sends it and acts on
  // the answer.
  tree->prePaint = [this](QPainter* painter, const QRect& area) {
    NMLVCUSTOMDRAW draw;
    return SendPrePaint(painter, area, &draw.nmcd, [&] { return Send(&draw.nmcd.hdr); });
  };
  // Row stage: as in the delegate, the parent draws on an offscreen surface of the row's size. Its
  // answer is returned to the view, and any colours it chose are handed back through the text and
  // background pointers.
  tree->itemPaint = [this, tree](QPainter* painter, const QRect& row, QTreeWidgetItem* item, int32_t, QColor* text,
                                 QColor* background) {
    ItemSurface surface(row.width(), row.height());
    if (surface.image().isNull()) return CDRF_DODEFAULT;
    NMLVCUSTOMDRAW draw = CustomDrawOf(tree->indexOfTopLevelItem(item), CDDS_ITEMPREPAINT, row);
    draw.nmcd.hdc = surface.dc();
    LRESULT answer = Send(&draw.nmcd.hdr);
    if (answer & CDRF_SKIPDEFAULT) {
      painter->drawImage(row.topLeft(), surface.image());
      return answer;
    }
    if (draw.clrText != CLR_DEFAULT) *text = QColor(GetRValue(draw.clrText), GetGValue(draw.clrText), GetBValue(draw.clrText));
    if (draw.clrTextBk != CLR_DEFAULT)
      *background = QColor(GetRValue(draw.clrTextBk), GetGValue(draw.clrTextBk), GetBValue(draw.clrTextBk));
    return answer;
  };
  // A null item means the list-wide postpaint. Otherwise it is a row or, for a column of 0 or
  // more, a cell postpaint.
  tree->postPaint = [this, tree](QPainter* painter, const QRect& area, QTreeWidgetItem* item, int32_t, int32_t column) {
    NMLVCUSTOMDRAW draw;
    if (item) {
      DWORD stage = CDDS_ITEMPOSTPAINT | (column >= 0 ? CDDS_SUBITEM : 0);
      draw = CustomDrawOf(tree->indexOfTopLevelItem(item), stage, area);
      draw.iSubItem = std::max(column, 0);
    } else {
      // The list-wide stage has no row, so CustomDrawOf is not used and only the code and stage
      // are set.
      draw.nmcd.hdr.code = UINT(NM_CUSTOMDRAW);
      draw.nmcd.dwDrawStage = CDDS_POSTPAINT;
    }
    tree->PostPaint(painter, area, &draw.nmcd, [&] { Send(&draw.nmcd.hdr); });
  };
  tree->setRootIsDecorated(false);
  tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setUniformRowHeights(true);
  tree->setItemDelegate(new ListViewFace(this, tree));
  tree->viewport()->installEventFilter(new ListDragWatch(this, tree));
  QStringList headings;
  // Headings are kept even when empty, and there is at least one column. An empty template leaves
  // one column with an empty heading, which InsertColumn treats as no columns.
  for (const std::string& h : SplitTemplateItems(item.items)) headings << ToQt(h);
  tree->setColumnCount(std::max<qsizetype>(1, headings.size()));
  tree->setHeaderLabels(headings);
  tree->header()->setSectionsClickable(true);
  QObject::connect(tree->header(), &QHeaderView::sectionClicked, tree, [this](int column) { ClickColumn(column); });
  WatchDoubleClicks(tree);
  // A click changes the focus and then the selection: the parent hears the
  // result once the user's action is done.
  auto report = [this, tree] {
    if (reportPending_) return;
    reportPending_ = true;
    QMetaObject::invokeMethod(
        tree,
        [this] {
          reportPending_ = false;
          ReportStateChanges();
        },
        Qt::QueuedConnection);
  };
  QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree, report);
  QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, report);
  // itemChanged fires both for the list's own changes and for a user's committed edit. A column-0
  // change on the row being edited, outside reporting_, is the edit: the row's text is put back
  // from the copy EditLabel saved, and EndLabelEdit then sets the typed text only if the parent
  // keeps it. Any other change, such as a check box, is queued as a report.
  QObject::connect(tree, &QTreeWidget::itemChanged, tree, [this, tree, report](QTreeWidgetItem* row, int column) {
    if (editing_ >= 0 && column == 0 && tree->indexOfTopLevelItem(row) == editing_ && !reporting_) {
      // The user's edit: the parent decides whether the text stays.
      std::string typed = FromQt(row->text(0));
      reporting_ = true;
      row->setText(0, row->data(0, Qt::UserRole + 2).toString());
      reporting_ = false;
      EndLabelEdit(typed.c_str());
      return;
    }
    report();
  });
  QObject::connect(tree->itemDelegate(), &QAbstractItemDelegate::closeEditor, tree,
                   [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                     // An editor closed with RevertModelCache is a cancelled edit, which goes to
                     // the parent with no text.
                     if (hint == QAbstractItemDelegate::RevertModelCache && editing_ >= 0) EndLabelEdit(nullptr);
                   });
  return tree;
}

// The rectangle starts at 0,0 because the parent draws on a surface of the area's size, not on the
// view. A negative row gives item spec 0. The Qt state becomes CDIS_ flags.
NMLVCUSTOMDRAW CListCtrl::CustomDrawOf(int32_t row, DWORD stage, const QRect& area) const {
  NMLVCUSTOMDRAW draw;
  draw.nmcd.hdr.code = UINT(NM_CUSTOMDRAW);
  draw.nmcd.dwDrawStage = stage;
  draw.nmcd.rc = RECT{0, 0, area.width(), area.height()};
  draw.nmcd.dwItemSpec = uintptr_t(std::max(row, 0));
  UINT state = StateOf(row);
  draw.nmcd.uItemState = (state & LVIS_SELECTED ? CDIS_SELECTED : 0) | (state & LVIS_FOCUSED ? CDIS_FOCUS : 0);
  draw.nmcd.lItemlParam = GetItemData(row);
  return draw;
}

// The header is filled with this control's window and id, and WM_NOTIFY is sent synchronously to
// the parent window. The parent's answer is returned.
LRESULT CListCtrl::Send(NMHDR* header) {
  HWND h = GetSafeHwnd();
  header->hwndFrom = h;
  header->idFrom = UINT_PTR(GetDlgCtrlID());
  return ::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(header->idFrom), reinterpret_cast<LPARAM>(header));
}

// Rows out of range have state 0. Owner-data lists report only selection and focus from the
// selection model. Ordinary lists add a state image when check boxes are on: 0x2000 for checked
// and 0x1000 for unchecked.
UINT CListCtrl::StateOf(int32_t index) const {
  if (ownerRows_) {
    if (index < 0 || index >= ownerRows_->Count()) return 0;
    const QItemSelectionModel* selection = View(this)->selectionModel();
    return (selection->isRowSelected(index, QModelIndex()) ? LVIS_SELECTED : 0) |
           (selection->currentIndex().row() == index ? LVIS_FOCUSED : 0);
  }
  QTreeWidget* tree = Tree(this);
  QTreeWidgetItem* row = tree->topLevelItem(index);
  if (!row) return 0;
  UINT state = 0;
  if (row->isSelected()) state |= LVIS_SELECTED;
  if (tree->currentItem() == row) state |= LVIS_FOCUSED;
  if (extended_ & LVS_EX_CHECKBOXES) state |= row->checkState(0) == Qt::Checked ? 0x2000 : 0x1000;
  return state;
}

CListCtrl::~CListCtrl() {
  // This removes every queued meta call on the face, which covers the pending report, so it never
  // runs on a destroyed list.
  if (reportPending_)
    if (QWidget* face = GetFace()) QCoreApplication::removePostedEvents(face, QEvent::MetaCall);
}

// A row whose state differs from heard_ is reported. Losses of selection or focus are sent before
// gains, so when the selection moves from row 2 to row 5, the parent hears row 2 leave before row
// 5 arrive.
void CListCtrl::ReportStateChanges() {
  if (reporting_ || !GetFace()) return;
  reporting_ = true;
  int32_t n = GetItemCount();
  // Resizing keeps known entries and gives new rows 0, meaning no state heard.
  heard_.resize(size_t(n), 0);
  std::vector<std::pair<int32_t, UINT>> losing, gaining;
  // Only rows that had or have a state can have changed: an owner-data
  // list looks at those rather than at each of its rows.
  std::vector<int32_t> rows;
  // Candidates are the rows with a heard state, the selected ranges and the current row, sorted
  // and deduplicated.
  if (ownerRows_) {
    for (int32_t i = 0; i < n; ++i)
      if (heard_[size_t(i)] != 0) rows.push_back(i);
    const QItemSelectionModel* selection = View(this)->selectionModel();
    for (const QItemSelectionRange& range : selection->selection())
      for (int32_t i = range.top(); i <= range.bottom(); ++i) rows.push_back(i);
    if (selection->currentIndex().isValid()) rows.push_back(selection->currentIndex().row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  } else {
    rows.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) rows[size_t(i)] = i;
  }
  for (int32_t i : rows) {
    if (i < 0 || i >= n) continue;
    UINT now = StateOf(i), before = heard_[size_t(i)];
    if (now == before) continue;
    // Any change that drops the selected or focused bit counts as a loss. Changes only in check
    // state go with the gains.
    bool loses = (before & ~now & (LVIS_SELECTED | LVIS_FOCUSED)) != 0;
    (loses ? losing : gaining).emplace_back(i, now);
  }
  for (auto* list : {&losing, &gaining})
    for (auto [i, now] : *list) {
      // The parent's handler may destroy the list or remove rows, so each notice first checks that
      // the window and the row still exist.
      if (!IsWindow(GetSafeHwnd()) || i >= GetItemCount()) break;
      NMLISTVIEW change;
      change.hdr.code = UINT(LVN_ITEMCHANGED);
      change.iItem = i;
      change.uOldState = heard_[size_t(i)];
      change.uNewState = now;
      change.uChanged = LVIF_STATE;
      change.lParam = GetItemData(i);
      // heard_ is updated before the send, so a report started from the parent's handler does not
      // repeat this change.
      heard_[size_t(i)] = now;
      Send(&change.hdr);
    }
  reporting_ = false;
}

// The column is clamped into 0..count, and outside details view ApplyView hides it again.
int32_t CListCtrl::InsertColumn(int32_t column, const char* heading, int32_t width) {
  if (ownerRows_) {
    column = std::clamp(column, 0, GetColumnCount());
    ownerRows_->InsertHeading(column, ToQt(heading ? heading : ""));
    View(this)->setColumnWidth(column, width);
    if (view_ != LV_VIEW_DETAILS) ApplyView();
    return column;
  }
  QTreeWidget* tree = Tree(this);
  QTreeWidgetItem* header = tree->headerItem();
  int32_t count = GetColumnCount();
  // A single column with an empty heading is the placeholder from an empty template. The first
  // real insert replaces it: with count 0, the heading list becomes just the new heading.
  bool emptyTemplate = count == 1 && header->text(0).isEmpty();
  if (emptyTemplate) count = 0;
  column = std::clamp(column, 0, count);
  QStringList headings;
  for (int32_t i = 0; i < count; ++i) headings << header->text(i);
  headings.insert(column, ToQt(heading ? heading : ""));
  tree->setColumnCount(int(headings.size()));
  // Qt sets headings all at once, so every existing heading is read back and the full list is set
  // again.
  tree->setHeaderLabels(headings);
  tree->setColumnWidth(column, width);
  if (view_ != LV_VIEW_DETAILS) ApplyView();
  return column;
}

int32_t CListCtrl::GetColumnCount() const {
  return ownerRows_ ? ownerRows_->columnCount(QModelIndex()) : Tree(this)->columnCount();
}

BOOL CListCtrl::SetColumnWidth(int32_t column, int32_t width) {
  if (column < 0 || column >= GetColumnCount()) return 0;
  // A negative width becomes 0.
  View(this)->setColumnWidth(column, std::max(width, 0));
  return 1;
}

int32_t CListCtrl::GetColumnWidth(int32_t column) const {
  if (column < 0 || column >= GetColumnCount()) return 0;
  return View(this)->columnWidth(column);
}

int32_t CListCtrl::InsertItem(int32_t index, const char* text, int32_t image) {
  LVITEM item;
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = index;
  item.pszText = const_cast<char*>(text);
  item.iImage = image;
  return InsertItem(&item);
}

// The row is made with its text first. The other fields are then applied by SetItem on the new
// index and column 0. Owner-data lists have no rows of their own to insert, so they give -1.
int32_t CListCtrl::InsertItem(const LVITEM* item) {
  if (!item || ownerRows_) return -1;
  int32_t at = InsertItem(item->iItem, (item->mask & LVIF_TEXT) ? item->pszText : "");
  LVITEM rest = *item;
  rest.mask &= ~LVIF_TEXT;
  rest.iItem = at;
  rest.iSubItem = 0;
  SetItem(&rest);
  return at;
}

BOOL CListCtrl::GetItem(LVITEM* item) const {
  if (!item) return 0;
  QTreeWidgetItem* row = nullptr;
  if (ownerRows_) {
    // Owner-data rows have no images, so asking for one fails the call.
    if (item->iItem < 0 || item->iItem >= GetItemCount() || (item->mask & LVIF_IMAGE)) return 0;
  } else {
    row = Tree(this)->topLevelItem(item->iItem);
    if (!row) return 0;
  }
  if (item->mask & LVIF_TEXT) {
    if (!item->pszText || item->cchTextMax <= 0) return 0;
    std::string text = GetItemText(item->iItem, item->iSubItem);
    // The text is cut to fit with its terminator: cchTextMax 4 with "Hello" gives "Hel".
    size_t n = std::min(text.size(), size_t(item->cchTextMax - 1));
    std::memcpy(item->pszText, text.data(), n);
    item->pszText[n] = 0;
  }
  // row is set here, since owner-data lists returned earlier when asked for an image. A row with
  // no image gives -1.
  if (item->mask & LVIF_IMAGE) item->iImage = row->data(0, kImageRole).isValid() ? row->data(0, kImageRole).toInt() : -1;
  if (item->mask & LVIF_PARAM) item->lParam = GetItemData(item->iItem);
  if (item->mask & LVIF_STATE) item->state = StateOf(item->iItem) & item->stateMask;
  return 1;
}

BOOL CListCtrl::SetItem(const LVITEM* item) {
  if (!item || item->iItem < 0 || item->iItem >= GetItemCount()) return 0;
  // Owner-data lists accept only state changes; any other field fails the call.
  if (ownerRows_) {
    // Only the states are the list's own.
    if (item->mask & ~LVIF_STATE) return 0;
    return (item->mask & LVIF_STATE) ? SetItemState(item->iItem, item->state, item->stateMask) : 1;
  }
  QTreeWidgetItem* row = Tree(this)->topLevelItem(item->iItem);
  // The text is applied first, so a failed text leaves the other fields unchanged.
  if ((item->mask & LVIF_TEXT) && !SetItemText(item->iItem, item->iSubItem, item->pszText)) return 0;
  if (item->mask & LVIF_PARAM) SetItemData(item->iItem, item->lParam);
  if (item->mask & LVIF_IMAGE) {
    reporting_ = true;
    row->setData(0, kImageRole, item->iImage);
    reporting_ = false;
    ShowImage(item->iItem);
  }
  if (item->mask & LVIF_STATE) SetItemState(item->iItem, item->state, item->stateMask);
  return 1;
}

// The image index stored on the row is looked up in the list the current view shows. A missing
// list or index clears the icon.
void CListCtrl::ShowImage(int32_t index) {
  if (ownerRows_) return;
  QTreeWidgetItem* row = Tree(this)->topLevelItem(index);
  if (!row) return;
  QVariant image = row->data(0, kImageRole);
  CImageList* images = ShownImages();
  QImage picture = images && image.isValid() ? images->GetImage(image.toInt()) : QImage();
  reporting_ = true;
  row->setIcon(0, picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
  reporting_ = false;
}

CImageList* CListCtrl::SetImageList(CImageList* images, int32_t kind) {
  // The state list is kept apart, normal images go to their own slot, and every other kind goes to
  // the small slot. Only the normal and small lists affect the shown icons.
  CImageList*& slot = kind == LVSIL_STATE ? stateImages_ : kind == LVSIL_NORMAL ? normalImages_ : smallImages_;
  CImageList* old = slot;
  slot = images;
  if (kind != LVSIL_STATE) ApplyView();
  return old;
}

CImageList* CListCtrl::GetImageList(int32_t kind) const {
  return kind == LVSIL_STATE ? stateImages_ : kind == LVSIL_NORMAL ? normalImages_ : smallImages_;
}

// Icon view shows the normal images; details and list views show the small ones.
CImageList* CListCtrl::ShownImages() const { return view_ == LV_VIEW_ICON ? normalImages_ : smallImages_; }

BOOL CListCtrl::SetView(uint32_t view) {
  // Only icon, details and list views are accepted; any other value changes nothing.
  if (view != LV_VIEW_ICON && view != LV_VIEW_DETAILS && view != LV_VIEW_LIST) return 0;
  view_ = view;
  ApplyView();
  return 1;
}

// Outside details view the header and every column past the first are hidden. Ordinary lists also
// size icons from the shown image list, 16 by 16 when there is none, and set each row's icon
// again.
void CListCtrl::ApplyView() {
  QTreeView* tree = View(this);
  const bool details = view_ == LV_VIEW_DETAILS;
  tree->setHeaderHidden(!details);
  for (int32_t c = 1; c < GetColumnCount(); ++c) tree->setColumnHidden(c, !details);
  if (ownerRows_) return;
  int32_t cx = 16, cy = 16;
  if (CImageList* images = ShownImages()) images->GetImageSize(&cx, &cy);
  tree->setIconSize(QSize(cx, cy));
  for (int32_t i = 0; i < GetItemCount(); ++i) ShowImage(i);
}

// The point is in face coordinates. A point outside the viewport, such as on the header, hits
// nothing.
int32_t CListCtrl::HitTest(POINT point, UINT* flags) const {
  if (ownerRows_) {
    QTreeView* view = View(this);
    QPoint at = view->viewport()->mapFrom(view, QPoint(point.x, point.y));
    const QModelIndex cell = view->viewport()->rect().contains(at) ? view->indexAt(at) : QModelIndex();
    if (flags) *flags = !cell.isValid() ? LVHT_NOWHERE : cell.column() == 0 ? LVHT_ONITEMLABEL : LVHT_ONITEM;
    return cell.isValid() ? cell.row() : -1;
  }
  QTreeWidget* tree = Tree(this);
  QPoint at = tree->viewport()->mapFrom(tree, QPoint(point.x, point.y));
  QTreeWidgetItem* row = tree->viewport()->rect().contains(at) ? tree->itemAt(at) : nullptr;
  int32_t index = row ? tree->indexOfTopLevelItem(row) : -1;
  if (flags) {
    *flags = LVHT_NOWHERE;
    if (index >= 0) {
      QRect r = tree->visualItemRect(row);
      // A row's icon zone runs from its left edge for the icon width plus 4 pixels, so with
      // 16-pixel icons x below left + 20 counts as the icon.
      bool onIcon = !row->icon(0).isNull() && at.x() < r.left() + tree->iconSize().width() + 4;
      *flags = tree->columnAt(at.x()) == 0 ? (onIcon ? LVHT_ONITEMICON : LVHT_ONITEMLABEL) : LVHT_ONITEM;
    }
  }
  return index;
}

// The rectangle spans the whole viewport width in face coordinates. The third argument is ignored.
BOOL CListCtrl::GetItemRect(int32_t index, RECT* rect, UINT) const {
  QTreeView* tree = View(this);
  if (index < 0 || index >= GetItemCount() || !rect) return 0;
  QRect r = ownerRows_ ? tree->visualRect(ownerRows_->index(index, 0))
                       : Tree(this)->visualItemRect(Tree(this)->topLevelItem(index));
  r.setLeft(0);
  r.setRight(tree->viewport()->width() - 1);
  QPoint topLeft = tree->viewport()->mapTo(tree, r.topLeft());
  *rect = RECT{topLeft.x(), topLeft.y(), topLeft.x() + r.width(), topLeft.y() + r.height()};
  return 1;
}

int32_t CListCtrl::GetTopIndex() const {
  // The top row is the one under viewport point (1,1), or 0 when nothing is there.
  if (ownerRows_) return std::max(View(this)->indexAt(QPoint(1, 1)).row(), 0);
  QTreeWidget* tree = Tree(this);
  QTreeWidgetItem* row = tree->itemAt(QPoint(1, 1));
  return row ? tree->indexOfTopLevelItem(row) : 0;
}

// The page size comes from the first row's height, or the font height plus 2 when the list has no
// rows. A 200-pixel viewport with 18-pixel rows gives 11, and the result is never below 1.
int32_t CListCtrl::GetCountPerPage() const {
  QTreeView* tree = View(this);
  int32_t height = 0;
  if (ownerRows_)
    height = ownerRows_->Count() > 0 ? tree->visualRect(ownerRows_->index(0, 0)).height() : 0;
  else if (Tree(this)->topLevelItemCount())
    height = Tree(this)->visualItemRect(Tree(this)->topLevelItem(0)).height();
  if (height <= 0) height = tree->fontMetrics().height() + 2;
  return std::max(1, tree->viewport()->height() / height);
}

BOOL CListCtrl::EnsureVisible(int32_t index, BOOL partialOK) {
  if (ownerRows_) {
    if (index < 0 || index >= ownerRows_->Count()) return 0;
    View(this)->scrollTo(ownerRows_->index(index, 0), QAbstractItemView::EnsureVisible);
    return 1;
  }
  QTreeWidget* tree = Tree(this);
  QTreeWidgetItem* row = tree->topLevelItem(index);
  if (!row) return 0;
  (void)partialOK;
  tree->scrollToItem(row, QAbstractItemView::EnsureVisible);
  return 1;
}

void CListCtrl::BeginDrag(int32_t index, POINT at, int32_t button) {
  NMLISTVIEW drag;
  // Button 2 is the right button, as set by ListDragWatch, and gives the right-drag notice.
  drag.hdr.code = UINT(button == 2 ? LVN_BEGINRDRAG : LVN_BEGINDRAG);
  drag.iItem = index;
  drag.ptAction = at;
  drag.lParam = GetItemData(index);
  Send(&drag.hdr);
}

void CListCtrl::ClickColumn(int32_t column) {
  if (column < 0 || column >= GetColumnCount()) return;
  NMLISTVIEW click;
  click.hdr.code = UINT(LVN_COLUMNCLICK);
  click.iItem = -1;
  click.iSubItem = column;
  Send(&click.hdr);
}

void CListCtrl::WatchDoubleClicks(QTreeView* view) {
  QObject::connect(view, &QAbstractItemView::doubleClicked, view, [this, view](const QModelIndex& index) {
    // The click point is the centre of the cell, in face coordinates, not where the mouse was.
    const QPoint at = view->viewport()->mapTo(view, view->visualRect(index).center());
    DoubleClickRow(index.row(), index.column(), POINT{at.x(), at.y()});
  });
}

void CListCtrl::DoubleClickRow(int32_t row, int32_t column, POINT at) {
  if (row < 0 || row >= GetItemCount()) return;
  // The parent knows the selection the clicks made before it acts on it.
  ReportStateChanges();
  NMITEMACTIVATE click;
  click.hdr.code = UINT(NM_DBLCLK);
  click.iItem = row;
  click.iSubItem = std::max(column, 0);
  click.ptAction = at;
  click.lParam = GetItemData(row);
  Send(&click.hdr);
}

int32_t CListCtrl::InsertItem(int32_t index, const char* text) {
  if (ownerRows_) return -1;
  QTreeWidget* tree = Tree(this);
  int32_t n = GetItemCount();
  // An index out of range appends the row.
  if (index < 0 || index > n) index = n;
  auto* row = new QTreeWidgetItem;
  // LPSTR_TEXTCALLBACK is compared by pointer and marks column 0 as asked of the parent.
  if (text == LPSTR_TEXTCALLBACK) row->setData(0, kCallbackRole, true);
  else row->setText(0, ToQt(text ? text : ""));
  // Rows are not editable until EditLabel makes them so.
  row->setFlags(row->flags() & ~Qt::ItemIsEditable);
  if (extended_ & LVS_EX_CHECKBOXES) {
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Unchecked);
  }
  reporting_ = true;
  tree->insertTopLevelItem(index, row);
  reporting_ = false;
  // The new row's current state is recorded as heard, so inserting it is not reported as a change.
  // A row being edited at or after the insert point shifts down by one.
  heard_.insert(heard_.begin() + index, StateOf(index));
  if (editing_ >= index) ++editing_;
  return index;
}

// Rows are added in one batch with every cell a callback cell and item data from data[i]. Their
// states are recorded as heard, as InsertItem does.
void CListCtrl::AppendCallbackItems(const uintptr_t* data, int32_t count) {
  if (data == nullptr || count <= 0 || ownerRows_) return;
  QTreeWidget* tree = Tree(this);
  const int32_t columns = std::max(GetColumnCount(), 1);
  QList<QTreeWidgetItem*> rows;
  rows.reserve(count);
  for (int32_t i = 0; i < count; i++) {
    auto* row = new QTreeWidgetItem;
    for (int32_t c = 0; c < columns; c++) row->setData(c, kCallbackRole, true);
    row->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data[i]));
    row->setFlags(row->flags() & ~Qt::ItemIsEditable);
    if (extended_ & LVS_EX_CHECKBOXES) {
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      row->setCheckState(0, Qt::Unchecked);
    }
    rows.append(row);
  }
  const int32_t first = GetItemCount();
  reporting_ = true;
  tree->addTopLevelItems(rows);
  reporting_ = false;
  for (int32_t i = 0; i < count; i++) heard_.push_back(StateOf(first + i));
}

BOOL CListCtrl::DeleteItem(int32_t index) {
  if (ownerRows_) return 0;
  QTreeWidget* tree = Tree(this);
  if (index < 0 || index >= GetItemCount()) return 0;
  reporting_ = true;
  delete tree->takeTopLevelItem(index);
  reporting_ = false;
  // heard_ and editing_ follow the removal; deleting the row being edited ends the edit without
  // telling the parent.
  heard_.erase(heard_.begin() + index);
  if (editing_ == index) editing_ = -1;
  else if (editing_ > index) --editing_;
  ReportStateChanges();  // the focus may have moved to another row
  return 1;
}

// All rows go with no notices: heard_ is emptied without a report.
BOOL CListCtrl::DeleteAllItems() {
  if (ownerRows_) {
    SetItemCount(0);
    return 1;
  }
  reporting_ = true;
  Tree(this)->clear();
  reporting_ = false;
  heard_.clear();
  editing_ = -1;
  return 1;
}

int32_t CListCtrl::GetItemCount() const {
  return ownerRows_ ? ownerRows_->Count() : Tree(this)->topLevelItemCount();
}

void CListCtrl::SetItemCount(int32_t count) {
  if (!ownerRows_) return;
  reporting_ = true;
  ownerRows_->SetCount(count);
  reporting_ = false;
  // Every row starts with no state heard, so the next report covers any selection over the new
  // rows.
  heard_.assign(size_t(ownerRows_->Count()), 0);
}

BOOL CListCtrl::RedrawItems(int32_t first, int32_t last) {
  if (first < 0 || last < first) return 0;
  if (ownerRows_) ownerRows_->Changed(first, last);
  else View(this)->viewport()->update();
  return 1;
}

BOOL CListCtrl::SetItemText(int32_t index, int32_t column, const char* text) {
  if (ownerRows_) return 0;
  QTreeWidgetItem* row = Tree(this)->topLevelItem(index);
  if (!row || column < 0 || column >= GetColumnCount()) return 0;
  reporting_ = true;
  // The callback flag is set or cleared per cell, and a callback cell's stored text is emptied.
  row->setData(column, kCallbackRole, text == LPSTR_TEXTCALLBACK);
  row->setText(column, text == LPSTR_TEXTCALLBACK ? QString() : ToQt(text ? text : ""));
  reporting_ = false;
  return 1;
}

std::string CListCtrl::GetItemText(int32_t index, int32_t column) const {
  if (column < 0 || column >= GetColumnCount() || index < 0 || index >= GetItemCount()) return std::string();
  // Stored text is used when the cell is not a callback; owner-data cells always ask the parent.
  if (!ownerRows_) {
    QTreeWidgetItem* row = Tree(this)->topLevelItem(index);
    if (!row->data(column, kCallbackRole).toBool()) return FromQt(row->text(column));
  }
  NMLVDISPINFO info;
  char buffer[260] = {};
  info.hdr.code = UINT(LVN_GETDISPINFO);
  info.item.mask = LVIF_TEXT;
  info.item.iItem = index;
  info.item.iSubItem = column;
  info.item.pszText = buffer;
  info.item.cchTextMax = sizeof buffer;
  info.item.lParam = GetItemData(index);
  const_cast<CListCtrl*>(this)->Send(&info.hdr);
  // The parent may point at a text of its own instead of filling the buffer.
  const char* text = info.item.pszText ? info.item.pszText : "";
  // When the parent filled the buffer, its last byte is forced to 0 in case the parent wrote a
  // text that fills all 260 bytes.
  if (text == buffer) buffer[sizeof buffer - 1] = 0;
  return text;
}

BOOL CListCtrl::SetItemData(int32_t index, uintptr_t data) {
  // Owner-data rows carry no item data: setting fails and reading gives 0.
  if (ownerRows_) return 0;
  QTreeWidgetItem* row = Tree(this)->topLevelItem(index);
  if (!row) return 0;
  reporting_ = true;
  row->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
  reporting_ = false;
  return 1;
}

uintptr_t CListCtrl::GetItemData(int32_t index) const {
  if (ownerRows_) return 0;
  QTreeWidgetItem* row = Tree(this)->topLevelItem(index);
  return row ? uintptr_t(row->data(0, kDataRole).toULongLong()) : 0;
}

// An index below 0 means all rows: SetItemState(-1, 0, LVIS_SELECTED) deselects every row. An
// index past the end fails.
BOOL CListCtrl::SetItemState(int32_t index, UINT state, UINT mask) {
  int32_t first = index < 0 ? 0 : index, last = index < 0 ? GetItemCount() - 1 : index;
  if (index >= GetItemCount()) return 0;
  if (ownerRows_) {
    // The rows' range in one change, however many rows it holds.
    QItemSelectionModel* selection = View(this)->selectionModel();
    reporting_ = true;
    if ((mask & LVIS_SELECTED) && last >= first) {
      const QItemSelection rows(ownerRows_->index(first, 0), ownerRows_->index(last, 0));
      selection->select(rows, ((state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                  QItemSelectionModel::Rows);
    }
    // Focus needs one row: with index -1, a set focus bit does nothing and a clear bit removes the
    // current row.
    if ((mask & LVIS_FOCUSED) && index >= 0)
      selection->setCurrentIndex((state & LVIS_FOCUSED) ? ownerRows_->index(index, 0) : QModelIndex(),
                                 QItemSelectionModel::NoUpdate);
    else if ((mask & LVIS_FOCUSED) && !(state & LVIS_FOCUSED))
      selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    reporting_ = false;
    ReportStateChanges();
    return 1;
  }
  QTreeWidget* tree = Tree(this);
  reporting_ = true;
  // For ordinary lists focus can only be set. With index -1 each row becomes current in turn, so
  // the last row ends with the focus.
  for (int32_t i = first; i <= last; ++i) {
    QTreeWidgetItem* row = tree->topLevelItem(i);
    if (mask & LVIS_SELECTED) row->setSelected(state & LVIS_SELECTED);
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
      tree->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    if ((mask & LVIS_STATEIMAGEMASK) && (extended_ & LVS_EX_CHECKBOXES))
      row->setCheckState(0, (state & LVIS_STATEIMAGEMASK) == 0x2000 ? Qt::Checked : Qt::Unchecked);
  }
  reporting_ = false;
  ReportStateChanges();
  return 1;
}

UINT CListCtrl::GetItemState(int32_t index, UINT mask) const { return StateOf(index) & mask; }

int32_t CListCtrl::GetNextItem(int32_t start, UINT flags) const {
  // The search starts after start, so -1 starts at row 0. Only LVNI_SELECTED is honoured among the
  // flags.
  for (int32_t i = start + 1; i < GetItemCount(); ++i)
    if (!(flags & LVNI_SELECTED) || (StateOf(i) & LVIS_SELECTED)) return i;
  return -1;
}

BOOL CListCtrl::GetCheck(int32_t index) const { return (StateOf(index) & LVIS_STATEIMAGEMASK) == 0x2000; }

BOOL CListCtrl::SetCheck(int32_t index, BOOL check) {
  return SetItemState(index, check ? 0x2000 : 0x1000, LVIS_STATEIMAGEMASK);
}

// Turning check boxes on makes every row checkable and unchecks rows that had no check state;
// turning them off leaves the boxes. heard_ is brought in line so the new check states are not
// reported.
void CListCtrl::SetExtendedStyle(uint32_t style) {
  bool checks = style & LVS_EX_CHECKBOXES;
  extended_ = style;
  if (ownerRows_) return;
  QTreeWidget* tree = Tree(this);
  reporting_ = true;
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    QTreeWidgetItem* row = tree->topLevelItem(i);
    if (checks) {
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      if (row->data(0, Qt::CheckStateRole).isNull()) row->setCheckState(0, Qt::Unchecked);
    }
  }
  reporting_ = false;
  for (int32_t i = 0; i < GetItemCount(); ++i) heard_[size_t(i)] = StateOf(i);
}

// Rows are stable-sorted by the parent's compare on their item data, so ties keep their order. The
// compare's result below 0 puts its first argument first.
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, uintptr_t sortData) {
  if (!compare || ownerRows_) return 0;
  QTreeWidget* tree = Tree(this);
  int32_t n = GetItemCount();
  std::vector<int32_t> order(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) order[size_t(i)] = i;
  std::vector<uintptr_t> data(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) data[size_t(i)] = GetItemData(i);
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return compare(data[size_t(a)], data[size_t(b)], sortData) < 0;
  });
  // Rows move with their states: nothing changes for the parent to hear.
  QTreeWidgetItem* current = tree->currentItem();
  std::vector<bool> selected(static_cast<size_t>(n));
  std::vector<QTreeWidgetItem*> rows(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    rows[size_t(i)] = tree->topLevelItem(i);
    selected[size_t(i)] = rows[size_t(i)]->isSelected();
  }
  std::vector<UINT> heard(static_cast<size_t>(n));
  reporting_ = true;
  // All rows out and back in one change each: long lists sort in linear
  // time past the comparisons.
  tree->invisibleRootItem()->takeChildren();
  QList<QTreeWidgetItem*> sorted;
  sorted.reserve(n);
  for (int32_t k = 0; k < n; ++k) {
    int32_t from = order[size_t(k)];
    sorted.append(rows[size_t(from)]);
    heard[size_t(k)] = heard_[size_t(from)];
  }
  tree->addTopLevelItems(sorted);
  for (int32_t i = 0; i < n; ++i)
    if (selected[size_t(i)]) rows[size_t(i)]->setSelected(true);
  if (current) tree->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  reporting_ = false;
  heard_ = heard;
  return 1;
}

// A nonzero answer to LVN_BEGINLABELEDIT vetoes the edit. The row's text is saved under
// Qt::UserRole + 2 so the itemChanged handler can restore it until the parent decides. A headless
// host opens no editor.
BOOL CListCtrl::EditLabel(int32_t index) {
  if (ownerRows_) return 0;
  QTreeWidgetItem* row = Tree(this)->topLevelItem(index);
  if (!row) return 0;
  NMLVDISPINFO info;
  info.hdr.code = UINT(LVN_BEGINLABELEDIT);
  info.item.iItem = index;
  info.item.lParam = GetItemData(index);
  if (Send(&info.hdr)) return 0;
  editing_ = index;
  reporting_ = true;
  row->setData(0, Qt::UserRole + 2, row->text(0));
  row->setFlags(row->flags() | Qt::ItemIsEditable);
  reporting_ = false;
  if (!IsHeadless()) Tree(this)->editItem(row, 0);
  return 1;
}

// editing_ is cleared first, so a second end for the same edit does nothing. The parent gets the
// typed text, or none for a cancel.
void CListCtrl::EndLabelEdit(const char* text) {
  int32_t index = editing_;
  if (index < 0 || ownerRows_) return;
  editing_ = -1;
  QTreeWidgetItem* row = Tree(this)->topLevelItem(index);
  if (!row) return;
  Tree(this)->closePersistentEditor(row, 0);
  reporting_ = true;
  row->setFlags(row->flags() & ~Qt::ItemIsEditable);
  reporting_ = false;
  std::string typed = text ? text : "";
  NMLVDISPINFO info;
  info.hdr.code = UINT(LVN_ENDLABELEDIT);
  info.item.mask = text ? LVIF_TEXT : 0;
  info.item.iItem = index;
  info.item.pszText = text ? typed.data() : nullptr;
  info.item.lParam = GetItemData(index);
  HWND h = GetSafeHwnd();
  LRESULT keep = Send(&info.hdr);
  // A nonzero answer keeps the text. The window and row are checked again, since the parent's
  // handler may have destroyed or shrunk the list.
  if (text && keep && IsWindow(h) && index < GetItemCount()) SetItemText(index, 0, typed.c_str());
}

// The answer is the first selected row's first-column text, or an empty string when nothing is
// selected.
std::string CListCtrl::GetAnswerValue() const {
  int32_t i = GetNextItem(-1, LVNI_SELECTED);
  return i < 0 ? std::string() : GetItemText(i, 0);
}

// The first row whose first-column text matches is made the only selected row and the current one,
// as a click would. Owner-data lists ask the parent for each row's text. No match gives false and
// changes nothing.
bool CListCtrl::SetAnswerValue(const std::string& value) {
  for (int32_t i = 0; i < GetItemCount(); ++i)
    if (GetItemText(i, 0) == value) {
      // A click on the row: it alone is selected and has the focus.
      if (ownerRows_) {
        View(this)->selectionModel()->setCurrentIndex(
            ownerRows_->index(i, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return true;
      }
      QTreeWidget* tree = Tree(this);
      tree->setCurrentItem(tree->topLevelItem(i), 0, QItemSelectionModel::ClearAndSelect);
      return true;
    }
  return false;
}
