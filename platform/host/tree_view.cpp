/*
 * Implements a tree control on a QTreeWidget whose items are named by integer handles, stored in a
 * role on each item and mapped back through Items::byHandle. Qt's selection, expand and paint
 * events are turned into WM_NOTIFY messages to the parent window through Send. SelectionGuard asks
 * TVN_SELCHANGING before a user change and records the action for the TVN_SELCHANGED that follows.
 * The expand handler asks TVN_ITEMEXPANDING after Qt has changed the item and undoes a refused
 * change. quiet_ is a counter raised around changes the program makes, and while it is non-zero
 * the signal handlers send nothing. Callers' text is code page 1252 and is converted to and from
 * Qt's UTF-8.
 */
#include "platform/host/tree_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/core/text.h"
#include "platform/host/custom_draw.h"
#include "platform/host/host_app.h"
#include "platform/host/owner_draw.h"

namespace {

// Column-0 roles holding the item's handle and its caller data beside the text.
constexpr int kHandleRole = Qt::UserRole + 1;
constexpr int kDataRole = Qt::UserRole + 2;

QString ToQt(const std::string& cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }
std::string FromQt(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

}  // namespace

// Items by handle. Handles count up and are never given again, so a stale
// one finds nothing.
struct CTreeCtrl::Items {
  std::unordered_map<uintptr_t, QTreeWidgetItem*> byHandle;
  // Starts at 1 so no item's handle is null.
  uintptr_t next = 1;
  // Set by AskSelect when a change is allowed, used and reset by the next TVN_SELCHANGED.
  UINT pendingAction = TVC_UNKNOWN;  // how the user is changing the selection

  QTreeWidgetItem* Find(HTREEITEM h) const {
    // Null, unknown and deleted handles all give null.
    auto it = byHandle.find(reinterpret_cast<uintptr_t>(h));
    return it == byHandle.end() ? nullptr : it->second;
  }
  static HTREEITEM Handle(const QTreeWidgetItem* item) {
    // A null item gives a null handle.
    return item ? reinterpret_cast<HTREEITEM>(item->data(0, kHandleRole).toULongLong()) : nullptr;
  }
  void Forget(QTreeWidgetItem* item) {
    // Descendants go first, since deleting a Qt item also deletes its children.
    for (int i = 0; i < item->childCount(); ++i) Forget(item->child(i));
    byHandle.erase(reinterpret_cast<uintptr_t>(Handle(item)));
  }
};

namespace {
// The face is the view MakeFace creates.
QTreeWidget* Tree(const CTreeCtrl* tree) { return static_cast<QTreeWidget*>(tree->GetFace()); }

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Lets the parent refuse a selection the user starts with the mouse or keys.
class SelectionGuard : public QObject {
 public:
  SelectionGuard(QTreeWidget* tree, std::function<bool(QTreeWidgetItem*, UINT)> ask)
      : QObject(tree), tree_(tree), ask_(std::move(ask)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Only a mouse press and the Up and Down keys name a target; other keys pass unasked.
    QTreeWidgetItem* target = nullptr;
    UINT action = TVC_UNKNOWN;
    if (event->type() == QEvent::MouseButtonPress) {
      target = tree_->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      action = TVC_BYMOUSE;
    } else if (event->type() == QEvent::KeyPress) {
      int key = static_cast<QKeyEvent*>(event)->key();
      QTreeWidgetItem* current = tree_->currentItem();
      if (current && key == Qt::Key_Down) target = tree_->itemBelow(current);
      if (current && key == Qt::Key_Up) target = tree_->itemAbove(current);
      action = TVC_BYKEYBOARD;
    }
    // The event is eaten only when it would move the current item and the parent refuses; e.g.
    // Down on the last item has no target and passes.
    return target && target != tree_->currentItem() && !ask_(target, action);
  }

 private:
  QTreeWidget* tree_;
  std::function<bool(QTreeWidgetItem*, UINT)> ask_;
};

// Offers left-button presses on the rows' area to the control first.
class PressFilter : public QObject {
 public:
  PressFilter(QObject* owner, std::function<bool(POINT, bool)> press) : QObject(owner), press_(std::move(press)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Only left presses and double clicks are offered; a true answer from press_ eats them.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    QPoint at = mouse->position().toPoint();
    return press_(POINT{at.x(), at.y()}, event->type() == QEvent::MouseButtonDblClick);
  }

 private:
  std::function<bool(POINT, bool)> press_;
};
}  // namespace

CTreeCtrl::CTreeCtrl() : items_(std::make_unique<Items>()) {}
CTreeCtrl::~CTreeCtrl() = default;

QWidget* CTreeCtrl::MakeFace(const DialogItemData&) {
  auto* tree = new CustomDrawView;
  // Whole-control pre-paint stage, through SendPrePaint.
  tree->prePaint = [this](QPainter* painter, const QRect& area) {
    NMTVCUSTOMDRAW draw;
    return SendPrePaint(painter, area, &draw.nmcd, [&] { return Send(&draw.nmcd.hdr); });
  };
  // Builds the per-item custom-draw record: rc has its origin at the row's corner, dwItemSpec
  // holds the handle, and state, data and depth come from the item.
  auto itemDraw = [this, tree](QTreeWidgetItem* item, int32_t level, DWORD stage, const QRect& row) {
    NMTVCUSTOMDRAW draw;
    draw.nmcd.hdr.code = UINT(NM_CUSTOMDRAW);
    draw.nmcd.dwDrawStage = stage;
    draw.nmcd.rc = RECT{0, 0, row.width(), row.height()};
    HTREEITEM h = Items::Handle(item);
    draw.nmcd.dwItemSpec = reinterpret_cast<uintptr_t>(h);
    draw.nmcd.uItemState = (item->isSelected() ? CDIS_SELECTED : 0) | (tree->currentItem() == item ? CDIS_FOCUS : 0) |
                           (item->isDisabled() ? CDIS_DISABLED : 0);
    draw.nmcd.lItemlParam = GetItemData(h);
    draw.iLevel = level;
    return draw;
  };
  tree->itemPaint = [this, itemDraw](QPainter* painter, const QRect& row, QTreeWidgetItem* item, int32_t level,
                                     QColor* text, QColor* background) {
    ItemSurface surface(row.width(), row.height());
    // With no surface image the parent is not asked and default drawing runs.
    if (surface.image().isNull()) return CDRF_DODEFAULT;
    NMTVCUSTOMDRAW draw = itemDraw(item, level, CDDS_ITEMPREPAINT, row);
    draw.nmcd.hdc = surface.dc();
    LRESULT answer = Send(&draw.nmcd.hdr);
    // With CDRF_SKIPDEFAULT the parent's drawing on the surface is copied to the row and nothing
    // else is drawn.
    if (answer & CDRF_SKIPDEFAULT) {
      painter->drawImage(row.topLeft(), surface.image());
      return answer;
    }
    // Otherwise any colour the parent set to something other than CLR_DEFAULT overrides the row's
    // text or background.
    if (draw.clrText != CLR_DEFAULT) *text = ToQColor(draw.clrText);
    if (draw.clrTextBk != CLR_DEFAULT) *background = ToQColor(draw.clrTextBk);
    return answer;
  };
  tree->postPaint = [this, tree, itemDraw](QPainter* painter, const QRect& area, QTreeWidgetItem* item, int32_t level,
                                     int32_t) {
    NMTVCUSTOMDRAW draw;
    // A null item means the whole-control post-paint stage.
    if (item) {
      draw = itemDraw(item, level, CDDS_ITEMPOSTPAINT, area);
    } else {
      draw.nmcd.hdr.code = UINT(NM_CUSTOMDRAW);
      draw.nmcd.dwDrawStage = CDDS_POSTPAINT;
    }
    tree->PostPaint(painter, area, &draw.nmcd, [&] { Send(&draw.nmcd.hdr); });
  };
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  // In-place editing is off; labels change through EditLabel and EndEditLabelNow.
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* guard = new SelectionGuard(tree, [this](QTreeWidgetItem* to, UINT action) {
    return AskSelect(Items::Handle(to), action);
  });
  // Installed first, so that it runs after the selection guard: a press
  // the control takes never reaches the tree.
  tree->viewport()->installEventFilter(
      new PressFilter(tree, [this](POINT at, bool twice) { return OnRowsPress(at, twice); }));
  // On the tree for key presses and on the viewport for mouse presses.
  tree->installEventFilter(guard);
  tree->viewport()->installEventFilter(guard);
  QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                   [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                     // Program-made changes under quiet_ send no TVN_SELCHANGED.
                     if (quiet_) return;
                     NMTREEVIEW change;
                     change.hdr.code = UINT(TVN_SELCHANGED);
                     change.action = items_->pendingAction;
                     change.itemOld.hItem = Items::Handle(before);
                     change.itemOld.lParam = GetItemData(change.itemOld.hItem);
                     change.itemNew.hItem = Items::Handle(now);
                     change.itemNew.lParam = GetItemData(change.itemNew.hItem);
                     // Reset before Send, so a change made while the parent handles this one
                     // starts as TVC_UNKNOWN.
                     items_->pendingAction = TVC_UNKNOWN;
                     Send(&change.hdr);
                   });
  auto expanded = [this](QTreeWidgetItem* item, UINT code) {
    if (quiet_) return;
    HTREEITEM h = Items::Handle(item);
    // Qt has already changed the item; on refusal it is set back under quiet_, so the reverse
    // change sends nothing. E.g. a refused expand collapses the item again.
    if (!AskExpand(h, code)) {
      ++quiet_;
      item->setExpanded(code != TVE_EXPAND);
      --quiet_;
      return;
    }
    NMTREEVIEW done;
    done.hdr.code = UINT(TVN_ITEMEXPANDED);
    done.action = code;
    done.itemNew.hItem = h;
    // The reported state is read after the change.
    done.itemNew.state = item->isExpanded() ? TVIS_EXPANDED : 0;
    done.itemNew.lParam = GetItemData(h);
    Send(&done.hdr);
  };
  QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [expanded](QTreeWidgetItem* i) { expanded(i, TVE_EXPAND); });
  QObject::connect(tree, &QTreeWidget::itemCollapsed, tree,
                   [expanded](QTreeWidgetItem* i) { expanded(i, TVE_COLLAPSE); });
  return tree;
}

LRESULT CTreeCtrl::Send(NMHDR* header) {
  HWND h = GetSafeHwnd();
  // With no window nothing is sent and 0 comes back, which AskSelect and AskExpand treat as
  // allowed.
  if (!h) return 0;
  header->hwndFrom = h;
  header->idFrom = UINT_PTR(GetDlgCtrlID());
  return ::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(header->idFrom), reinterpret_cast<LPARAM>(header));
}

bool CTreeCtrl::AskSelect(HTREEITEM to, UINT action) {
  NMTREEVIEW change;
  change.hdr.code = UINT(TVN_SELCHANGING);
  change.action = action;
  change.itemOld.hItem = GetSelectedItem();
  change.itemOld.lParam = GetItemData(change.itemOld.hItem);
  change.itemNew.hItem = to;
  change.itemNew.lParam = GetItemData(to);
  // A non-zero reply refuses the change.
  if (Send(&change.hdr)) return false;
  items_->pendingAction = action;
  return true;
}

bool CTreeCtrl::AskExpand(HTREEITEM item, UINT code) {
  NMTREEVIEW change;
  change.hdr.code = UINT(TVN_ITEMEXPANDING);
  change.action = code;
  change.itemNew.hItem = item;
  change.itemNew.lParam = GetItemData(item);
  // A zero reply allows the expand or collapse.
  return Send(&change.hdr) == 0;
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
  QTreeWidget* tree = Tree(this);
  QTreeWidgetItem* above = nullptr;
  // A null or TVI_ROOT parent means the top level; an unknown parent handle makes no item.
  if (parent != TVI_ROOT && parent) {
    above = items_->Find(parent);
    if (!above) return nullptr;
  }
  auto* item = new QTreeWidgetItem;
  item->setText(0, ToQt(text ? text : ""));
  uintptr_t handle = items_->next++;
  item->setData(0, kHandleRole, QVariant::fromValue<qulonglong>(handle));
  if (checks_) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
  }
  int count = above ? above->childCount() : tree->topLevelItemCount();
  int index = count;
  if (after == TVI_FIRST) {
    index = 0;
  } else if (after != TVI_LAST && after) {
    QTreeWidgetItem* sibling = items_->Find(after);
    if (sibling && sibling->parent() == above) index = (above ? above->indexOfChild(sibling) : tree->indexOfTopLevelItem(sibling)) + 1;
  }
  // Inserting can change Qt's current item; quiet_ keeps that from notifying the parent.
  ++quiet_;
  if (above) above->insertChild(index, item);
  else tree->insertTopLevelItem(index, item);
  --quiet_;
  // The handle is registered only after the item is in the tree.
  items_->byHandle[handle] = item;
  return reinterpret_cast<HTREEITEM>(handle);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM h) {
  QTreeWidgetItem* item = items_->Find(h);
  if (!item) return 0;
  // Handles go before the item is deleted, and quiet_ covers the current-item change that deleting
  // the current item causes.
  items_->Forget(item);
  ++quiet_;
  delete item;
  --quiet_;
  return 1;
}

BOOL CTreeCtrl::DeleteAllItems() {
  ++quiet_;
  Tree(this)->clear();
  --quiet_;
  // next is not reset, so later handles still differ from every earlier one.
  items_->byHandle.clear();
  return 1;
}

// Counts items at every depth, not just the top level.
uint32_t CTreeCtrl::GetCount() const { return static_cast<uint32_t>(items_->byHandle.size()); }

std::string CTreeCtrl::GetItemText(HTREEITEM h) const {
  QTreeWidgetItem* item = items_->Find(h);
  return item ? FromQt(item->text(0)) : std::string();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM h, const char* text) {
  QTreeWidgetItem* item = items_->Find(h);
  if (!item) return 0;
  item->setText(0, ToQt(text ? text : ""));
  return 1;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM h, uintptr_t data) {
  QTreeWidgetItem* item = items_->Find(h);
  if (!item) return 0;
  item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
  return 1;
}

uintptr_t CTreeCtrl::GetItemData(HTREEITEM h) const {
  QTreeWidgetItem* item = items_->Find(h);
  // Unknown handles and items with no data set give 0.
  return item ? uintptr_t(item->data(0, kDataRole).toULongLong()) : 0;
}

HTREEITEM CTreeCtrl::GetRootItem() const { return Items::Handle(Tree(this)->topLevelItem(0)); }

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM h) const {
  // A null or TVI_ROOT handle asks for the first top-level item.
  if (h == TVI_ROOT || !h) return GetRootItem();
  QTreeWidgetItem* item = items_->Find(h);
  return item && item->childCount() ? Items::Handle(item->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM h) const {
  QTreeWidgetItem* item = items_->Find(h);
  if (!item) return nullptr;
  QTreeWidgetItem* parent = item->parent();
  QTreeWidget* tree = Tree(this);
  int index = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
  // Past the last sibling Qt returns null, so the handle is null.
  return Items::Handle(parent ? parent->child(index + 1) : tree->topLevelItem(index + 1));
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM h) const {
  QTreeWidgetItem* item = items_->Find(h);
  return item ? Items::Handle(item->parent()) : nullptr;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM h) const {
  QTreeWidgetItem* item = items_->Find(h);
  return item && item->childCount() > 0;
}

BOOL CTreeCtrl::Expand(HTREEITEM h, UINT code) {
  QTreeWidgetItem* item = items_->Find(h);
  if (!item) return 0;
  // TVE_TOGGLE flips the current state; any code other than TVE_EXPAND or toggle collapses.
  bool open = code == TVE_EXPAND || (code == TVE_TOGGLE && !item->isExpanded());
  ++quiet_;  // the program's expanding is not told
  item->setExpanded(open);
  --quiet_;
  return 1;
}

UINT CTreeCtrl::GetItemState(HTREEITEM h, UINT mask) const {
  QTreeWidgetItem* item = items_->Find(h);
  if (!item) return 0;
  // Only the expanded and selected bits are reported, masked by the caller's mask.
  UINT state = (item->isExpanded() ? TVIS_EXPANDED : 0) | (Tree(this)->currentItem() == item ? TVIS_SELECTED : 0);
  return state & mask;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const { return Items::Handle(Tree(this)->currentItem()); }

BOOL CTreeCtrl::SelectItem(HTREEITEM h) {
  // A null handle clears the current item, after asking; an unknown handle fails.
  QTreeWidgetItem* item = h ? items_->Find(h) : nullptr;
  if (h && !item) return 0;
  // Choosing the current item again succeeds without asking.
  if (item == Tree(this)->currentItem()) return 1;
  if (!AskSelect(h, TVC_UNKNOWN)) return 0;
  Tree(this)->setCurrentItem(item);
  return 1;
}

BOOL CTreeCtrl::GetCheck(HTREEITEM h) const {
  QTreeWidgetItem* item = items_->Find(h);
  return item && item->checkState(0) == Qt::Checked;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM h, BOOL check) {
  QTreeWidgetItem* item = items_->Find(h);
  // Check boxes exist only when checks_ was set as items were made.
  if (!item || !checks_) return 0;
  item->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
  return 1;
}

BOOL CTreeCtrl::EditLabel(HTREEITEM h) {
  QTreeWidgetItem* item = items_->Find(h);
  if (!item) return 0;
  NMTVDISPINFO info;
  info.hdr.code = UINT(TVN_BEGINLABELEDIT);
  info.item.hItem = h;
  info.item.lParam = GetItemData(h);
  // A non-zero reply to TVN_BEGINLABELEDIT cancels the edit.
  if (Send(&info.hdr)) return 0;
  editing_ = h;
  return 1;
}

void CTreeCtrl::EndEditLabelNow(const char* text) {
  HTREEITEM h = editing_;
  // Cleared first, so a second call finds no item and returns.
  editing_ = nullptr;
  if (!items_->Find(h)) return;
  std::string typed = text ? text : "";
  NMTVDISPINFO info;
  info.hdr.code = UINT(TVN_ENDLABELEDIT);
  info.item.hItem = h;
  // A null text means the edit was cancelled; typed gives pszText a writable buffer.
  info.item.pszText = text ? typed.data() : nullptr;
  info.item.lParam = GetItemData(h);
  // The text is applied only when the parent accepts it and the item still exists after the parent
  // has handled the message.
  if (Send(&info.hdr) && text && items_->Find(h)) SetItemText(h, typed.c_str());
}

HTREEITEM CTreeCtrl::HitTest(POINT point) const {
  // The point is in viewport coordinates, as Qt's itemAt takes them.
  return Items::Handle(Tree(this)->itemAt(QPoint(point.x, point.y)));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM h, RECT* rect) const {
  QTreeWidgetItem* item = items_->Find(h);
  if (!item || !rect) return 0;
  QTreeWidget* tree = Tree(this);
  QRect r = tree->visualItemRect(item);
  // An item with no visible rectangle, such as one under a collapsed parent, gives 0.
  if (!r.isValid()) return 0;
  // The whole row, from the rows' left edge.
  *rect = RECT{0, r.top(), tree->viewport()->width(), r.bottom() + 1};
  return 1;
}

int32_t CTreeCtrl::GetIndent() const { return Tree(this)->indentation(); }

void CTreeCtrl::InvalidateItem(HTREEITEM h) {
  RECT r;
  if (GetItemRect(h, &r)) Tree(this)->viewport()->update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

std::string CTreeCtrl::GetAnswerValue() const { return GetItemText(GetSelectedItem()); }

bool CTreeCtrl::SetAnswerValue(const std::string& value) {
  for (const auto& [handle, item] : items_->byHandle)
    if (FromQt(item->text(0)) == value) return SelectItem(reinterpret_cast<HTREEITEM>(handle));
  return false;
}
