// How the host lays out a template's controls with Qt layouts: items go
// top to bottom; a field with a label (edit, combo box, list, slider,
// progress bar, scroll bar) becomes a label-and-field row, and consecutive
// rows share their label column; GROUP is a framed box, ROW puts items side
// by side, BUTTONS is a row of buttons at the right, SPLITROW and
// SPLITCOLUMN make each item a pane of a splitter.
#include <algorithm>

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

#include "platform/core/keyboard.h"
#include "platform/core/text.h"
#include "platform/host/dialog.h"
#include "platform/host/dialog_host.h"
#include "platform/host/split_panes.h"
#include "platform/host/dialog_layout.h"
#include "platform/host/host_window.h"

namespace {

QStyle* DialogStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    style = QStyleFactory::create("Fusion");
    if (style) style->setParent(qApp);
  }
  return style;
}

// The dialog style's own palette, built once for the style: every dialog and
// control takes it.
const QPalette& DialogPalette(QStyle* style) {
  static QPointer<QStyle> builtFor;
  static QPalette palette;
  if (builtFor != style) {
    palette = style->standardPalette();
    builtFor = style;
  }
  return palette;
}

bool IsField(uint8_t kind) {
  return kind == DIK_EDIT || kind == DIK_COMBO || kind == DIK_DROPLIST || kind == DIK_LISTBOX || kind == DIK_LISTVIEW ||
         kind == DIK_TREE ||
         kind == DIK_SLIDER || kind == DIK_PROGRESS || kind == DIK_HSCROLL || kind == DIK_VSCROLL ||
         kind == DIK_SPIN || kind == DIK_DATETIME;
}

class LayoutFollower : public QObject {
 public:
  explicit LayoutFollower(HWND window) : window_(window) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) SyncFromWidget(window_);
    return false;
  }

 private:
  HWND window_;
};

struct Builder {
  CWnd* dialog;
  const DialogTemplate& tmpl;
  const std::function<CHostControl*(const DialogItemData&)>& make;
  int32_t at = 0;
  HWND lastEdit = nullptr;
  bool ok = true;

  // A field's label; its '&' marks the key that moves to the field.
  QWidget* Label(const char* text, QWidget* owner, QWidget* field) {
    auto* label = new QLabel(QString::fromStdString(Cp1252ToUtf8(text)), owner);
    label->setBuddy(field);
    ApplyDialogLook(label);
    return label;
  }

  // Lays items into `box` up to the END of the block (with `single`, only
  // the next item or block).
  void Block(QBoxLayout* box, QWidget* owner, bool inRow, bool single = false) {
    QFormLayout* form = nullptr;
    while (ok && at < tmpl.count) {
      const DialogItemData& item = tmpl.items[at++];
      switch (item.kind) {
        case DIK_END: return;
        case DIK_GROUP: {
          form = nullptr;
          auto* group = new QGroupBox(QString::fromStdString(Cp1252ToUtf8(item.label)), owner);
          ApplyDialogLook(group);
          auto* inner = new QVBoxLayout(group);
          Block(inner, group, false);
          box->addWidget(group);
          if (single) return;
          continue;
        }
        case DIK_ROW:
        case DIK_BUTTONS: {
          form = nullptr;
          auto* row = new QHBoxLayout;
          if (item.kind == DIK_BUTTONS) row->addStretch(1);
          box->addLayout(row);
          Block(row, owner, true);
          if (single) return;
          continue;
        }
        case DIK_SPLITROW:
        case DIK_SPLITCOLUMN:
          form = nullptr;
          box->addWidget(Split(item.kind, owner), 1);
          if (single) return;
          continue;
        default: break;
      }
      CHostControl* control = Control(item);
      if (!control) return;
      QWidget* widget = control->GetHostWindow()->widget;
      QWidget* buddy = control->GetFace() ? control->GetFace() : widget;
      bool labelled = IsField(item.kind) && item.label[0];
      if (inRow) {
        if (labelled) box->addWidget(Label(item.label, owner, buddy));
        box->addWidget(widget, IsField(item.kind) && item.kind != DIK_SPIN ? 1 : 0);
      } else if (labelled) {
        if (!form) {
          form = new QFormLayout;
          form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
          box->addLayout(form);
        }
        form->addRow(Label(item.label, owner, buddy), widget);
      } else {
        form = nullptr;
        box->addWidget(widget);
      }
      if (single) return;
    }
  }

  // Makes the control of an item; null (and the build failed) when it
  // could not be made.
  CHostControl* Control(const DialogItemData& item) {
    CHostControl* control = make(item);
    if (!control || !control->CreateFromTemplate(item, dialog)) {
      ok = false;
      return nullptr;
    }
    HWND h = control->GetSafeHwnd();
    if (item.kind == DIK_EDIT) lastEdit = h;
    if (item.kind == DIK_SPIN && (item.flags & DIF_BUDDY))
      if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(control)) spin->SetBuddy(CWnd::FromHandle(lastEdit));
    return control;
  }

  // A splitter up to the END of its block: each control or block in it is
  // a pane of at least 50 pixels along the splitter.
  QSplitter* Split(uint8_t kind, QWidget* owner) {
    const bool across = kind == DIK_SPLITROW;
    auto* split = new QSplitter(across ? Qt::Horizontal : Qt::Vertical, owner);
    split->setChildrenCollapsible(false);
    split->setHandleWidth(3);
    ApplyDialogLook(split);
    while (ok && at < tmpl.count) {
      const DialogItemData& item = tmpl.items[at];
      if (item.kind == DIK_END) {
        ++at;
        break;
      }
      QWidget* pane = nullptr;
      if (item.kind >= DIK_STATIC) {
        ++at;
        CHostControl* control = Control(item);
        if (control) pane = control->GetHostWindow()->widget;
      } else {
        // A block (or a labelled field) in a pane of its own.
        pane = new QWidget(split);
        auto* inner = new QVBoxLayout(pane);
        inner->setContentsMargins(0, 0, 0, 0);
        Block(inner, pane, false, true);
      }
      if (!pane) break;
      if (across)
        pane->setMinimumWidth(50);
      else
        pane->setMinimumHeight(50);
      split->addWidget(pane);
    }
    return split;
  }
};

}  // namespace

void ApplyDialogLook(QWidget* widget) {
  if (!widget) return;
  QStyle* style = DialogStyle();
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  font.setHintingPreference(QFont::PreferFullHinting);
  widget->setFont(font);
  if (style) {
    widget->setStyle(style);
    const QPalette& palette = DialogPalette(style);
    widget->setPalette(palette);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
      child->setStyle(style);
      child->setPalette(palette);
    }
  }
}

uint32_t DialogBackgroundColor() {
  QStyle* style = DialogStyle();
  QColor c = style ? DialogPalette(style).color(QPalette::Window) : QColor(239, 239, 239);
  return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

void FollowLayout(HWND window) {
  HostWindow* s = GetHostState(window);
  if (!s || !s->widget) return;
  auto* follower = new LayoutFollower(window);
  follower->setParent(s->widget);
  s->widget->installEventFilter(follower);
}

void SyncFromWidget(HWND window) {
  HostWindow* s = GetHostState(window);
  HWND parent = GetParent(window);
  HostWindow* ps = GetHostState(parent);
  if (!s || !s->widget || !ps || !ps->widget) return;
  QWidget* w = s->widget;
  QPoint at = ps->widget->isAncestorOf(w) ? w->mapTo(ps->widget, QPoint(0, 0)) : w->pos();
  bool moved = at.x() != s->x || at.y() != s->y;
  bool sized = w->width() != s->cx || w->height() != s->cy;
  if (moved) {
    s->x = at.x();
    s->y = at.y();
  }
  if (sized) {
    s->cx = w->width();
    s->cy = w->height();
    ResizeBackBuffer(*s);
    SendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(s->cx, s->cy));
    if (IsWindow(window)) InvalidateRect(window, nullptr, 1);
  }
  if (moved && IsWindow(window)) SendMessage(window, WM_MOVE, 0, MAKELPARAM(s->x, s->y));
}

bool BuildTemplateLayout(CWnd* dialog, const DialogTemplate& tmpl,
                         const std::function<CHostControl*(const DialogItemData&)>& make) {
  HostWindow* s = dialog->GetHostWindow();
  auto* root = new QVBoxLayout(s->widget);
  root->setContentsMargins(11, 11, 11, 11);
  Builder builder{dialog, tmpl, make};
  builder.Block(root, s->widget, false);
  return builder.ok;
}

namespace {

// The splitter that holds a control's widget and the index of its pane.
QSplitter* SplitOf(CWnd* control, int* index) {
  HostWindow* s = control ? control->GetHostWindow() : nullptr;
  for (QWidget* w = s ? s->widget : nullptr; w && w->parentWidget(); w = w->parentWidget())
    if (auto* split = qobject_cast<QSplitter*>(w->parentWidget())) {
      *index = split->indexOf(w);
      return split;
    }
  return nullptr;
}

// Every window inside takes the place the layout gave its widget.
void SyncChildren(HWND top) {
  std::vector<HWND> pending{top};
  while (!pending.empty()) {
    HWND h = pending.back();
    pending.pop_back();
    for (HWND child = GetWindow(h, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      SyncFromWidget(child);
      pending.push_back(child);
    }
  }
}

}  // namespace

int32_t GetSplitPaneSize(CWnd* control) {
  int index = -1;
  QSplitter* split = SplitOf(control, &index);
  if (!split || index < 0) return -1;
  return split->sizes().value(index, -1);
}

bool SetSplitPaneSize(CWnd* control, int32_t size) {
  int index = -1;
  QSplitter* split = SplitOf(control, &index);
  if (!split || index < 0 || split->count() < 2) return false;
  QList<int> sizes = split->sizes();
  const int other = index + 1 < sizes.size() ? index + 1 : index - 1;
  const bool across = split->orientation() == Qt::Horizontal;
  auto least = [&](int i) {
    QWidget* w = split->widget(i);
    return across ? w->minimumWidth() : w->minimumHeight();
  };
  const int both = sizes[index] + sizes[other];
  const int wanted = std::clamp(int(size), least(index), std::max(least(index), both - least(other)));
  sizes[other] = both - wanted;
  sizes[index] = wanted;
  split->setSizes(sizes);
  if (HWND top = GetParent(control->GetSafeHwnd())) SyncChildren(top);
  return true;
}

bool KeepSplitPaneSize(CWnd* control) {
  int index = -1;
  QSplitter* split = SplitOf(control, &index);
  if (!split || index < 0) return false;
  for (int i = 0; i < split->count(); ++i) split->setStretchFactor(i, i == index ? 0 : 1);
  return true;
}

void FitDialogToLayout(HWND dialog) {
  HostWindow* s = GetHostState(dialog);
  if (!s || !s->widget || !s->widget->layout()) return;
  QWidget* w = s->widget;
  w->layout()->invalidate();
  w->layout()->activate();
  if (!GetParent(dialog)) {
    QSize size = w->size().expandedTo(w->minimumSize());
    if (w->layout()->sizeConstraint() == QLayout::SetFixedSize) size = w->layout()->totalSizeHint();
    if (size.width() != s->cx || size.height() != s->cy)
      SetWindowPos(dialog, nullptr, 0, 0, size.width(), size.height(), SWP_NOMOVE | SWP_NOZORDER);
    w->layout()->activate();
  }
  // A hidden widget's inner layouts wait for it to be shown: they are
  // applied now, outer ones first, so that every window has its place
  // before anything is shown.
  for (QWidget* inner : w->findChildren<QWidget*>())
    if (inner->layout()) inner->layout()->activate();
  SyncChildren(dialog);
}

bool OfferKeyToDialogs(HWND control, UINT virtualKey, bool controlDown, bool shiftDown) {
  bool wasControl = GetKeyState(VK_CONTROL) < 0, wasShift = GetKeyState(VK_SHIFT) < 0;
  SetKeyState(VK_CONTROL, controlDown);
  SetKeyState(VK_SHIFT, shiftDown);
  MSG message;
  message.hwnd = control;
  message.message = WM_KEYDOWN;
  message.wParam = virtualKey;
  bool eaten = false;
  for (HWND w = control; w && !eaten; w = GetParent(w))
    if (CWnd* window = CWnd::FromHandle(w)) eaten = window->PreTranslateMessage(&message);
  if ((GetKeyState(VK_CONTROL) < 0) != wasControl) SetKeyState(VK_CONTROL, wasControl);
  if ((GetKeyState(VK_SHIFT) < 0) != wasShift) SetKeyState(VK_SHIFT, wasShift);
  return eaten;
}
