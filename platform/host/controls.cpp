/*
 * Gives each dialog-template control kind a Qt widget, its face, inside the control's own host
 * window, and turns the face's activity into the Windows-style messages the dialog code expects.
 * CHostControl::CreateFromTemplate creates the window, asks the subclass's MakeFace for a widget,
 * lays it out to fill the window and installs a FaceFilter that sends keys, focus, tooltips,
 * paint-time colours and static clicks back through the dialog. Text messages reach the face
 * through GetFaceText and SetFaceText. Many setters raise programChange_ around their own changes
 * so that Qt's signals do not become notifications; user actions reach the parent as WM_COMMAND,
 * WM_NOTIFY or scroll messages. GetAnswerValue and SetAnswerValue read and set a control's value
 * as text for scripted answers, and MakeControlForKind picks the class for a template kind.
 */
#include "platform/host/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTextCursor>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>
#include <charconv>
#include <functional>
#include <vector>

#include "platform/core/keyboard.h"
#include "platform/core/text.h"
#include "platform/host/date_time.h"
#include "platform/host/dialog_host.h"
#include "platform/host/host_window.h"
#include "platform/host/list_view.h"
#include "platform/host/owner_draw.h"
#include "platform/host/resources.h"
#include "platform/host/tree_view.h"
#include "platform/host/virtual_keys.h"

namespace {

// Control texts are Windows-1252 bytes while QString is built from UTF-8, so every crossing into
// or out of Qt converts through these two helpers.
QString ToQt(const std::string& cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }
std::string FromQt(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

// ASCII case-blind comparison, as the lists sort and find.
int CompareNoCase(const std::string& a, const std::string& b) {
  // Only the shared prefix is compared byte by byte; if it is equal, the shorter string sorts
  // first, so "ab" comes before "abc" and "AB" equals "ab".
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Only ASCII A to Z are folded; bytes above 127, such as Windows-1252 accented letters,
    // compare by their raw value.
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  // Compares the text's first prefix.size() bytes with the prefix; an empty prefix matches every
  // text, and a text shorter than the prefix never matches.
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// Where a sorted list puts a new item: after every item that does not sort
// after it.
template <typename Count, typename Text>
int32_t SortedIndex(const std::string& text, Count count, Text itemText) {
  // Linear scan from the top: with "apple", "Cherry" and a new "banana", the first item that
  // "banana" sorts before is "Cherry", so the answer is 1. An equal text compares as 0, not below
  // 0, so it goes after its equals.
  int32_t n = count();
  for (int32_t i = 0; i < n; ++i)
    if (CompareNoCase(text, FromQt(itemText(i))) < 0) return i;
  return n;
}

// The first index from start + 1 on (wrapping) whose text matches.
template <typename Text, typename Match>
int32_t FindFrom(int32_t count, int32_t start, Text text, Match match) {
  // An empty list finds nothing.
  if (count <= 0) return -1;
  // A start of -1 or one out of range searches from item 0; otherwise the search begins after
  // start and reaches start last. With count 4 and start 2 the order is 3, 0, 1, 2.
  int32_t first = (start < 0 || start >= count) ? 0 : start + 1;
  for (int32_t k = 0; k < count; ++k) {
    int32_t i = (first + k) % count;
    if (match(text(i))) return i;
  }
  return -1;
}

bool ParseInt(const std::string& text, int32_t* value) {
  const char* b = text.data();
  const char* e = b + text.size();
  // from_chars takes no leading spaces or '+'; requiring the end pointer at the text's end rejects
  // "12a", and an out-of-range number sets an error code, so both give false.
  auto r = std::from_chars(b, e, *value);
  return r.ec == std::errc() && r.ptr == e;
}

// Watches a control's face: keys for the dialog, focus, clicks on statics,
// tooltips and colours asked of the parent.
class FaceFilter : public QObject {
 public:
  // One filter per control: the flags choose which of the event handlers below apply to this face.
  FaceFilter(HWND control, bool wantReturn, bool statics, bool singleLine)
      : control_(control), wantReturn_(wantReturn), statics_(statics), singleLine_(singleLine) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The control's window can be gone while Qt still delivers events to its face; then the filter
    // does nothing and lets Qt handle the event.
    if (!IsWindow(control_)) return false;
    // A single-line edit takes a text kept apart before anything shows,
    // reads or changes it.
    if (singleLine_ && !LeavesTextApart(event->type()))
      if (auto* edit = dynamic_cast<CEdit*>(CWnd::FromHandle(control_))) edit->ApplyPendingText();
    // Keys are offered to the dialog first, so that Return, Escape and Tab act on the dialog
    // rather than only on the widget.
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      UINT vk = 0;
      bool ctrl = key->modifiers() & Qt::ControlModifier;
      bool shift = key->modifiers() & Qt::ShiftModifier;
      // Tab and Backtab go first to the control's own PreTranslateFaceKey; Backtab counts as
      // Shift+Tab. If the control takes the key, the face never sees it.
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        if (CHostControl* control = ControlFromHandle(control_);
            control && control->PreTranslateFaceKey(VK_TAB, ctrl, shift || key->key() == Qt::Key_Backtab))
          return true;
      // Return and Enter go to the dialog only when the control does not keep them (a multi-line
      // edit does), Escape always does, and Tab only with Ctrl, since plain Tab was offered above.
      switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
          if (!wantReturn_) vk = VK_RETURN;
          break;
        case Qt::Key_Escape: vk = VK_ESCAPE; break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
          if (ctrl) vk = VK_TAB;
          break;
        default: break;
      }
      // A key that a dialog takes is swallowed; any other key reaches the face as usual.
      if (vk && OfferKeyToDialogs(control_, vk, ctrl, shift || key->key() == Qt::Key_Backtab)) return true;
    } else if (event->type() == QEvent::FocusIn) {
      // Keeps the host's focus window in step with Qt focus. The comparison stops a loop, because
      // WindowProc moves Qt focus only when the face lacks it.
      if (GetFocus() != control_) SetFocus(control_);
    } else if (event->type() == QEvent::ToolTip) {
      // Returning true when the parent handled the tooltip keeps Qt from also showing the widget's
      // own tooltip.
      if (ShowParentTooltip(static_cast<QHelpEvent*>(event)->globalPos())) return true;
    } else if (event->type() == QEvent::Paint) {
      // Colours are asked of the parent on every paint, so a parent's WM_CTLCOLOR answer takes
      // effect as soon as the face repaints.
      if (auto* label = dynamic_cast<CStatic*>(CWnd::FromHandle(control_))) label->ApplyParentColors();
      else if (auto* edit = dynamic_cast<CEdit*>(CWnd::FromHandle(control_))) edit->ApplyParentColors();
    } else if (statics_ && event->type() == QEvent::MouseButtonPress) {
      // Only statics with SS_NOTIFY report clicks, as STN_CLICKED in a WM_COMMAND carrying the
      // control id and handle.
      if (GetWindowStyle(control_) & SS_NOTIFY)
        SendMessage(GetParent(control_), WM_COMMAND, MAKEWPARAM(UINT(GetDlgCtrlID(control_)), STN_CLICKED),
                    reinterpret_cast<LPARAM>(control_));
    } else if (statics_ && (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)) {
      // Moving over a static or entering it asks the control for its cursor, as a WM_SETCURSOR for
      // the client area would.
      SendMessage(control_, WM_SETCURSOR, reinterpret_cast<WPARAM>(control_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
    (void)watched;
    // Apart from the cases that returned true above, Qt still processes the event normally.
    return false;
  }

 private:
  // The tooltip the dialog gives for the control (TTN_NEEDTEXT), if it
  // asks for tooltips.
  bool ShowParentTooltip(QPoint at) {
    // The tooltip text comes from the dialog that holds the control, through a TTN_NEEDTEXT
    // notification.
    HWND parent = GetParent(control_);
    // A dialog that does not ask for tooltips leaves Qt's own tooltip handling in place.
    if (!DialogWantsTooltips(parent)) return false;
    NMTTDISPINFO info;
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(control_);
    info.hdr.code = UINT(TTN_NEEDTEXT);
    info.uFlags = TTF_IDISHWND;
    // The handle is sent as idFrom with TTF_IDISHWND, so the parent identifies the control by its
    // window rather than by its id.
    SendMessage(parent, WM_NOTIFY, WPARAM(info.hdr.idFrom), reinterpret_cast<LPARAM>(&info));
    // Forcing the last byte of szText to NUL keeps the text bounded even if the parent fills the
    // buffer to its end.
    info.szText[sizeof info.szText - 1] = 0;
    // A parent may point lpszText at its own string; otherwise the text is read from the szText
    // buffer.
    std::string text = info.lpszText ? info.lpszText : info.szText;
    // An empty answer hides any tooltip already shown. Either way true is returned, so Qt shows
    // nothing of its own.
    if (text.empty()) {
      QToolTip::hideText();
    } else {
      // The tooltip is tied to the host window's widget when there is one.
      HostWindow* s = GetHostState(control_);
      QToolTip::showText(at, ToQt(text), s ? s->widget.data() : nullptr);
    }
    return true;
  }

  // Events a hidden face gets that neither show nor use its text.
  static bool LeavesTextApart(QEvent::Type type) {
    // Layout, polish, style and hide events leave a hidden edit's queued text untouched. Every
    // other event, such as Show, Paint, KeyPress or FocusIn, first puts the queued text into the
    // QLineEdit.
    switch (type) {
      case QEvent::Polish:
      case QEvent::PolishRequest:
      case QEvent::ChildAdded:
      case QEvent::ChildPolished:
      case QEvent::ChildRemoved:
      case QEvent::ParentAboutToChange:
      case QEvent::ParentChange:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::LayoutRequest:
      case QEvent::StyleChange:
      case QEvent::FontChange:
      case QEvent::PaletteChange:
      case QEvent::EnabledChange:
      case QEvent::ReadOnlyChange:
      case QEvent::ToolTipChange:
      case QEvent::Hide:
      case QEvent::HideToParent:
      case QEvent::ZOrderChange:
      case QEvent::DeferredDelete:
        return true;
      default:
        return false;
    }
  }

  // The handle the filter reports for; checked with IsWindow before each event.
  HWND control_;
  // True only for multi-line edits, which keep Return for a new line.
  bool wantReturn_;
  bool statics_;     // a static's face: clicks and the cursor
  bool singleLine_;  // a single-line edit's face
};

// Keeps a window's back buffer off the screen where a face shows instead.
class PaintNothing : public QObject {
 public:
  // Parented to the watched widget, so the filter is deleted with it.
  explicit PaintNothing(QObject* parent) : QObject(parent) {}

 protected:
  // Swallows only Paint events, so the window's own buffer is never drawn while the face lies over
  // it.
  bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Paint; }
};

// A control's text without its access-key marks ("&&" is one '&').
QString WithoutMnemonics(const std::string& text) {
  // An '&' is dropped and the character after it is kept literally, so "&Open" gives "Open" and "A
  // && B" gives "A & B"; a lone '&' at the very end stays.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return ToQt(out);
}

// Lists and multi-line edits ask for a modest size; layouts may grow them.
class HostListWidget : public QListWidget {
 public:
  // Fixed preferred size of 160 by 72; minimum sizes and the layout still decide the final size.
  QSize sizeHint() const override { return QSize(160, 72); }
};
class HostPlainTextEdit : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  // Fixed preferred size of 200 by 64 for multi-line edits.
  QSize sizeHint() const override { return QSize(200, 64); }
};

// A push button showing only an image asks its style for the same size as
// every other such button of its style, font, image size and kind, yet Qt
// works that size out anew for each button by laying out a stand-in text.
// The size is kept once per process for each of those sets and handed to
// later buttons; buttons with a text are sized by Qt as ever.
class HostPushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  // The cache key is the style, the option features, whether there is an icon, the icon size and
  // the font; any difference means a separate entry.
  QSize sizeHint() const override {
    // Buttons with text, with a menu or inside a QDialogButtonBox always use Qt's own size.
    if (!text().isEmpty() || menu() != nullptr || qobject_cast<QDialogButtonBox*>(parentWidget()) != nullptr)
      return QPushButton::sizeHint();
    // Polishing first makes the style and font final before they become part of the key.
    ensurePolished();
    QStyleOptionButton option;
    initStyleOption(&option);
    QStyle* const shown = style();
    // A style that is gone may leave its address to another.
    std::erase_if(Known(), [](const ImageOnlySize& k) { return k.style.isNull(); });
    // A cached size is used only when all five parts of the key match.
    for (const ImageOnlySize& known : Known())
      if (known.style == shown && known.features == int32_t(option.features) &&
          known.iconNull == option.icon.isNull() && known.iconSize == option.iconSize && known.font == font())
        return known.size;
    // The first button of each set computes the size the usual way, and later buttons of that set
    // reuse it.
    const QSize size = QPushButton::sizeHint();
    // The style is held through QPointer so that a destroyed style reads as null and is erased on
    // the next call.
    Known().push_back({QPointer<QStyle>(shown), int32_t(option.features), option.icon.isNull(), option.iconSize,
                       font(), size});
    return size;
  }

 private:
  // One cached size together with the key it was computed under.
  struct ImageOnlySize {
    QPointer<QStyle> style;
    int32_t features;
    bool iconNull;
    QSize iconSize;
    QFont font;
    QSize size;
  };
  // A function-local static, so there is one list per process, shared by every image-only button.
  static std::vector<ImageOnlySize>& Known() {
    static std::vector<ImageOnlySize> known;
    return known;
  }
};

}  // namespace

// QPointers become null when Qt deletes the widget or filter along with the host window's widget,
// so the control never keeps a dangling pointer to them.
struct CHostControl::Face {
  QPointer<QWidget> widget;
  QPointer<FaceFilter> filter;
};

// Face is held through unique_ptr so the header does not need the QPointer members.
CHostControl::CHostControl() : face_(std::make_unique<Face>()) {}

CHostControl::~CHostControl() {
  // The face goes with the window's widget; its signals must not reach a
  // control that is gone.
  if (face_->widget) face_->widget->disconnect();
  // Children are disconnected too, for example an editable combo's line edit, whose signal is also
  // connected to this control.
  for (QObject* child : face_->widget ? face_->widget->findChildren<QObject*>() : QList<QObject*>())
    child->disconnect();
}

// Null for owner-drawn buttons, which have no face.
QWidget* CHostControl::GetFace() const { return face_->widget.data(); }

// Faces are created as children of the host window's widget.
QWidget* CHostControl::FaceParent() const { return GetHostWindow()->widget.data(); }

BOOL CHostControl::CreateFromTemplate(const DialogItemData& item, CWnd* parent) {
  // Without a parent, or with one whose window does not exist yet, creation fails and returns 0.
  if (!parent || !parent->IsCreated()) return 0;
  // The kind and flags are kept for GetKind and for the subclasses' later checks.
  kind_ = item.kind;
  flags_ = item.flags;
  // Template flags become window styles: a hidden, grouped edit gets WS_CHILD, WS_GROUP and
  // WS_TABSTOP but not WS_VISIBLE.
  uint32_t style = WS_CHILD | WS_VISIBLE;
  if (item.flags & DIF_HIDDEN) style &= ~WS_VISIBLE;
  if (item.flags & DIF_DISABLED) style |= WS_DISABLED;
  if (item.flags & DIF_GROUP) style |= WS_GROUP;
  if (item.kind == DIK_STATIC && (item.flags & DIF_NOTIFY)) style |= SS_NOTIFY;
  // Statics, progress bars and placeholders are the only kinds left out of the tab order.
  if (item.kind != DIK_STATIC && item.kind != DIK_PROGRESS && item.kind != DIK_PLACEHOLDER) style |= WS_TABSTOP;
  // Created with an empty rectangle; FollowLayout below gives the window its place.
  if (!Create(nullptr, item.label, style, RECT{0, 0, 0, 0}, parent, UINT(item.id))) return 0;
  HWND h = GetSafeHwnd();
  // A dialog's controls keep the template's order (the tab order, and the
  // order radio groups are read in): each new one goes last.
  BringToTop(h, false);
  HostWindow* s = GetHostWindow();
  // The control's window paints the dialog background behind the face.
  SetBackgroundColor(DialogBackgroundColor());
  // MakeFace is the subclass's hook; owner-drawn buttons return null and are painted into the
  // window's buffer instead.
  QWidget* face = MakeFace(item);
  if (face) {
    face_->widget = face;
    // The face draws the control over whatever lies beneath (a group
    // box's shade), so the window's own buffer is not painted.
    s->widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    s->widget->setAttribute(Qt::WA_NoSystemBackground, false);
    // Paint events on the host widget are swallowed from now on; only the face draws.
    s->widget->installEventFilter(new PaintNothing(s->widget));
    // A margin-free layout makes the face fill the control's window exactly.
    auto* layout = new QHBoxLayout(s->widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(face);
    ApplyDialogLook(face);
    bool wantReturn = item.kind == DIK_EDIT && (item.flags & DIF_MULTILINE);
    // Statics get the click and cursor handling; single-line edits get the queued-text handling.
    face_->filter =
        new FaceFilter(h, wantReturn, item.kind == DIK_STATIC, item.kind == DIK_EDIT && !(item.flags & DIF_MULTILINE));
    // Parenting the filter to the face deletes it together with the face.
    face_->filter->setParent(face);
    face->installEventFilter(face_->filter);
    // Inner widgets, such as a combo's line edit or a spin's arrow buttons, receive events
    // directly, so each child present now gets the filter as well.
    for (QWidget* child : face->findChildren<QWidget*>()) child->installEventFilter(face_->filter);
    // The face starts disabled like its window; later WM_ENABLE messages keep the two in step
    // through WindowProc.
    if (item.flags & DIF_DISABLED) face->setEnabled(false);
  }
  FollowLayout(h);
  return 1;
}

// Builds a template item from loose arguments; null strings become empty, and the first field is
// 0.
BOOL CHostControl::CreateControl(uint8_t kind, int32_t id, const char* label, uint32_t flags, CWnd* parent,
                                 const char* items, const char* text) {
  DialogItemData item{0, kind, id, flags, label ? label : "", items ? items : "", text ? text : ""};
  return CreateFromTemplate(item, parent);
}

// By default the face text is simply the window text, and SetFaceText has nothing to update.
std::string CHostControl::GetFaceText() const { return GetWindowText(); }
void CHostControl::SetFaceText(const std::string&) {}

// The default answer value is the control's text, and setting it sets the window text; this always
// reports success.
std::string CHostControl::GetAnswerValue() const { return GetFaceText(); }
bool CHostControl::SetAnswerValue(const std::string& value) {
  ::SetWindowText(GetSafeHwnd(), value.c_str());
  return true;
}

// Sets the tooltip on the face, or on the host window's widget when there is no face.
void CHostControl::SetTooltip(const char* text) {
  if (QWidget* w = face_->widget ? face_->widget.data() : GetHostWindow()->widget.data())
    w->setToolTip(ToQt(text ? text : ""));
}

// A positive width fixes the widget's width; zero or less lifts both limits again.
void CHostControl::SetLayoutWidth(int32_t width) {
  QWidget* w = GetHostWindow()->widget;
  if (!w) return;
  if (width > 0) {
    w->setFixedWidth(width);
  } else {
    w->setMinimumWidth(0);
    w->setMaximumWidth(QWIDGETSIZE_MAX);
  }
}

void CHostControl::SetExpanding() {
  if (QWidget* w = GetHostWindow()->widget) w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// A null font, or one whose LOGFONTW cannot be read, resets the face to the dialog's look.
// Otherwise the family, size, weight and italic are copied into the face's current QFont.
void CHostControl::SetFaceFont(HFONT font) {
  QWidget* face = face_->widget;
  if (!face) return;
  LOGFONTW lf;
  if (!font || GetObject(font, sizeof lf, &lf) != int32_t(sizeof lf)) {
    ApplyDialogLook(face);
    return;
  }
  QFont qt = face->font();
  std::u16string name;
  // The face name is copied as UTF-16 up to its NUL or LF_FACESIZE characters.
  for (size_t k = 0; k < LF_FACESIZE && lf.lfFaceName[k]; ++k) name += lf.lfFaceName[k];
  if (!name.empty()) qt.setFamily(QString::fromUtf16(name.data(), qsizetype(name.size())));
  // The sign of lfHeight is ignored, so -13 and 13 both give 13 pixels; zero keeps the current
  // size, and the result is never less than 1.
  if (lf.lfHeight != 0) qt.setPixelSize(std::max<int32_t>(1, lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight));
  // A weight of 0 leaves boldness unchanged; 600 or more is bold, so 700 gives bold and 400 does
  // not.
  if (lf.lfWeight > 0) qt.setBold(lf.lfWeight >= 600);
  qt.setItalic(lf.lfItalic != 0);
  face->setFont(qt);
}

// Sends WM_COMMAND to the parent with the control id in the low word, the notification code in the
// high word and the handle in lparam. A control without a window sends nothing.
void CHostControl::Notify(int32_t code) {
  HWND h = GetSafeHwnd();
  if (!h) return;
  ::SendMessage(::GetParent(h), WM_COMMAND, MAKEWPARAM(UINT(GetDlgCtrlID()), uint32_t(code)),
                reinterpret_cast<LPARAM>(h));
}

// WM_SETFOCUS moves Qt focus to the face, or to an editable combo's line edit, only when the face
// lacks focus; together with the FaceFilter's FocusIn check this stops focus bouncing back and
// forth.
LRESULT CHostControl::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETFOCUS && face_->widget && !face_->widget->hasFocus()) {
    QWidget* target = face_->widget;
    if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->lineEdit()) target = combo->lineEdit();
    target->setFocus(Qt::OtherFocusReason);
  } else if (message == WM_ENABLE && face_->widget) {
    face_->widget->setEnabled(wparam != 0);
  }
  // Every message still goes on to the base window procedure.
  return CWnd::WindowProc(message, wparam, lparam);
}

// Text messages are answered from the face when there is one, so the face stays the source of
// truth for what the user typed.
LRESULT CHostControl::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETTEXT: {
      // The text is copied before the base handling, which stores it in the window.
      std::string text = lparam ? reinterpret_cast<const char*>(lparam) : "";
      LRESULT r = CWnd::DefWindowProc(message, wparam, lparam);
      if (face_->widget) SetFaceText(text);
      return r;
    }
    // Copies at most size - 1 bytes and NUL-terminates; with a size of 4 and the text "hello" the
    // buffer holds "hel" and 3 is returned. A null buffer or a size of 0 returns 0.
    case WM_GETTEXT: {
      auto size = static_cast<size_t>(wparam);
      char* buffer = reinterpret_cast<char*>(lparam);
      if (!buffer || size == 0) return 0;
      std::string text = face_->widget ? GetFaceText() : GetWindowText();
      size_t n = std::min(size - 1, text.size());
      std::copy_n(text.data(), n, buffer);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    // The length counts bytes without the terminating NUL.
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>((face_->widget ? GetFaceText() : GetWindowText()).size());
    default:
      return CWnd::DefWindowProc(message, wparam, lparam);
  }
}

// Null for windows that are not host controls.
CHostControl* ControlFromHandle(HWND window) { return dynamic_cast<CHostControl*>(CWnd::FromHandle(window)); }

// Static ---------------------------------------------------------------------

QWidget* CStatic::MakeFace(const DialogItemData& item) {
  // Mnemonic marks are removed, and plain text format keeps a '<' from being read as rich text.
  auto* label = new QLabel(WithoutMnemonics(item.label), FaceParent());
  label->setTextFormat(Qt::PlainText);
  // Mouse tracking makes the label receive moves without a button pressed, which the FaceFilter
  // turns into cursor requests.
  label->setMouseTracking(true);  // the pointer's moves ask for the cursor
  return label;
}
std::string CStatic::GetFaceText() const { return GetWindowText(); }

// STM_SETICON shows only 32-bit icons, reading their pixels as ARGB32 rows of width * 4 bytes;
// copy() gives the pixmap its own pixels instead of pointing into the resource.
LRESULT CStatic::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  auto* label = static_cast<QLabel*>(GetFace());
  if (message == STM_SETICON) {
    const ImageResource* r = GetIconImage(reinterpret_cast<HICON>(wparam));
    if (label && r && r->bitsPerPixel == 32) {
      QImage image(reinterpret_cast<const uchar*>(r->pixels), r->width, r->height, r->width * 4,
                   QImage::Format_ARGB32);
      label->setPixmap(QPixmap::fromImage(image.copy()));
      // An icon keeps its size in a row; the text beside it takes the room.
      if (QWidget* window = GetHostWindow()->widget) window->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else if (label) {
      if (QWidget* window = GetHostWindow()->widget)
        window->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
      label->setPixmap(QPixmap());
      label->setText(QString::fromStdString(Cp1252ToUtf8(GetWindowText())));
    }
    return 0;
  }
  return CHostControl::DefWindowProc(message, wparam, lparam);
}

// Asks the parent with WM_CTLCOLORSTATIC through a DC whose text colour is preset to black, then
// reads back whatever colour the parent set. A solid brush becomes the label's filled background;
// any other answer leaves the label unfilled.
void CStatic::ApplyParentColors() {
  HWND h = GetSafeHwnd();
  auto* label = static_cast<QLabel*>(GetFace());
  if (!h || !label) return;
  HDC dc = ::GetDC(h);
  if (!dc) return;
  // A parent that does not set a text colour therefore leaves the text black.
  SetTextColor(dc, RGB(0, 0, 0));
  auto brush = reinterpret_cast<HBRUSH>(
      ::SendMessage(::GetParent(h), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
  COLORREF text = GetTextColor(dc);
  ::ReleaseDC(h, dc);
  QPalette palette = label->palette();
  // COLORREF holds red in the low byte: RGB(255, 0, 0) is 0x0000FF and becomes QColor(255, 0, 0).
  auto qt = [](COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };
  palette.setColor(QPalette::WindowText, qt(text));
  LOGBRUSH lb;
  // Only a solid brush's colour can be used as a plain fill.
  bool fill = brush && GetObject(brush, sizeof lb, &lb) == int32_t(sizeof lb) && lb.lbStyle == BS_SOLID;
  if (fill) palette.setColor(QPalette::Window, qt(lb.lbColor));
  // Only a change repaints (this runs as the label paints).
  if (palette != label->palette()) label->setPalette(palette);
  if (fill != label->autoFillBackground()) label->setAutoFillBackground(fill);
}
// Label text is set without mnemonic marks, as at creation.
void CStatic::SetFaceText(const std::string& text) { static_cast<QLabel*>(GetFace())->setText(WithoutMnemonics(text)); }

// Buttons --------------------------------------------------------------------

QWidget* CButton::MakeFace(const DialogItemData& item) {
  // Check boxes, radio buttons and push buttons get Qt faces; owner-drawn buttons get none.
  QAbstractButton* button = nullptr;
  switch (item.kind) {
    case DIK_CHECK: button = new QCheckBox(ToQt(item.label), FaceParent()); break;
    case DIK_RADIO: {
      auto* radio = new QRadioButton(ToQt(item.label), FaceParent());
      radio->setAutoExclusive(false);  // the group is the dialog's, not Qt's
      button = radio;
      break;
    }
    case DIK_OWNERDRAW: {
      // Drawn by the parent into the back buffer.
      GetHostWindow()->widget->setMinimumSize(24, 24);
      return nullptr;
    }
    default: {
      // The template decides the default button; autoDefault off keeps Qt from making a focused
      // button the default.
      auto* push = new HostPushButton(ToQt(item.label), FaceParent());
      push->setDefault(item.flags & DIF_DEFAULT);
      push->setAutoDefault(false);
      button = push;
      break;
    }
  }
  // DIF_CHECKED sets the initial check state from the template.
  if (item.flags & DIF_CHECKED) button->setChecked(true);
  // The connection's context is the button itself, so it ends when the button is deleted.
  QObject::connect(button, &QAbstractButton::clicked, button, [this] { Clicked(); });
  return button;
}

// A radio button checks itself and unchecks the rest of its group with SetCheck, then BN_CLICKED
// goes to the parent. If no group is found, only the notification is sent.
void CButton::Clicked() {
  if (GetKind() == DIK_RADIO) {
    std::vector<CButton*> group;
    if (GetRadioGroup(GetParent(), GetDlgCtrlID(), &group))
      for (CButton* b : group) b->SetCheck(b == this ? BST_CHECKED : BST_UNCHECKED);
  }
  Notify(BN_CLICKED);
}

// With a face, QAbstractButton::click emits clicked, which reaches Clicked, and Qt ignores the
// click on a disabled face. An owner-drawn button checks its window's enabled state itself.
void CButton::Click() {
  if (auto* b = qobject_cast<QAbstractButton*>(GetFace())) {
    b->click();
  } else if (IsWindowEnabled(GetSafeHwnd())) {
    Clicked();
  }
}

// Owner-drawn buttons keep their state in ownerCheck_; check boxes report all three states; other
// buttons report checked or unchecked.
int32_t CButton::GetCheck() const {
  auto* b = qobject_cast<QAbstractButton*>(GetFace());
  if (!b) return ownerCheck_;
  if (auto* c = qobject_cast<QCheckBox*>(b)) {
    Qt::CheckState s = c->checkState();
    return s == Qt::Checked ? BST_CHECKED : s == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
  }
  return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Setting BST_INDETERMINATE turns a check box tristate, and nothing here turns that off. A push
// button that is not checkable ignores the call, and an owner-drawn button stores the state and
// repaints.
void CButton::SetCheck(int32_t check) {
  auto* b = qobject_cast<QAbstractButton*>(GetFace());
  if (!b) {
    ownerCheck_ = check;
    Invalidate();
    return;
  }
  ++programChange_;
  if (auto* c = qobject_cast<QCheckBox*>(b)) {
    if (check == BST_INDETERMINATE) c->setTristate(true);
    c->setCheckState(check == BST_CHECKED ? Qt::Checked : check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                                                    : Qt::Unchecked);
  } else if (b->isCheckable()) {
    b->setChecked(check == BST_CHECKED);
  }
  --programChange_;
}

// The answer value is "0", "1" or "2" for unchecked, checked and indeterminate.
std::string CButton::GetAnswerValue() const { return std::to_string(GetCheck()); }

// Only "0", "1" and "2" are accepted. For push and owner-drawn buttons any non-zero value clicks
// and "0" does nothing, both returning true.
bool CButton::SetAnswerValue(const std::string& value) {
  int32_t want = 0;
  if (!ParseInt(value, &want) || want < 0 || want > 2) return false;
  if (GetKind() == DIK_PUSH || GetKind() == DIK_OWNERDRAW) {
    if (want) Click();
    return true;
  }
  // Clicking is how a user changes a check box or a radio button.
  if (GetKind() == DIK_RADIO) {
    // Checking a radio button goes through a click so that its group is updated and BN_CLICKED is
    // sent; unchecking is silent, and "2" is accepted without effect.
    if (want == BST_CHECKED && GetCheck() != BST_CHECKED) Click();
    if (want == BST_UNCHECKED) SetCheck(BST_UNCHECKED);
    return true;
  }
  // A check box changed by an answer notifies BN_CLICKED as a user's click would, but only when
  // the state actually differs.
  if (GetCheck() != want) {
    SetCheck(want);
    Notify(BN_CLICKED);
  }
  return true;
}

// Falls back to the window text for owner-drawn buttons.
std::string CButton::GetFaceText() const {
  if (auto* b = qobject_cast<QAbstractButton*>(GetFace())) return FromQt(b->text());
  return GetWindowText();
}
void CButton::SetFaceText(const std::string& text) {
  if (auto* b = qobject_cast<QAbstractButton*>(GetFace())) b->setText(ToQt(text));
}

// Pressed and focused states become ODS_SELECTED and ODS_FOCUS for the parent's drawing.
void CButton::DrawOwnerButton() {
  PaintOwnerDrawnButton(this, (pressed_ ? ODS_SELECTED : 0) | (GetFocus() == GetSafeHwnd() ? ODS_FOCUS : 0));
}

// Owner-drawn buttons emulate a click: the press captures the mouse, and the release counts only
// inside the client rectangle, so releasing at x = -1 gives no click. A release without a press is
// ignored.
LRESULT CButton::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (GetKind() == DIK_OWNERDRAW) {
    HWND h = GetSafeHwnd();
    switch (message) {
      case WM_PAINT: DrawOwnerButton(); return 0;
      case WM_LBUTTONDOWN:
        pressed_ = true;
        ::SetCapture(h);
        Invalidate();
        return 0;
      case WM_LBUTTONUP: {
        if (!pressed_) return 0;
        pressed_ = false;
        ReleaseCapture();
        Invalidate();
        RECT r;
        ::GetClientRect(h, &r);
        int32_t x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) Clicked();
        return 0;
      }
      default: break;
    }
  }
  // The button messages go to the same methods as the C++ calls.
  switch (message) {
    case BM_GETCHECK: return GetCheck();
    case BM_SETCHECK: SetCheck(int32_t(wparam)); return 0;
    case BM_CLICK: Click(); return 0;
    default: return CHostControl::DefWindowProc(message, wparam, lparam);
  }
}

// Walks the parent's children in window order, collecting runs of consecutive radio buttons; any
// other child or a WS_GROUP radio starts a new run. With R1 (WS_GROUP), R2, R3, an edit and then
// R4 (WS_GROUP), asking for R2's id gives R1, R2 and R3.
bool GetRadioGroup(CWnd* parent, int32_t id, std::vector<CButton*>* group) {
  group->clear();
  if (!parent) return false;
  std::vector<CButton*> run;
  bool found = false;
  for (HWND child = GetWindow(parent->GetSafeHwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    auto* b = dynamic_cast<CButton*>(CWnd::FromHandle(child));
    bool radio = b && b->GetKind() == DIK_RADIO;
    // Once the run holding the id is complete, the walk stops at the next break.
    if (!radio || (GetWindowStyle(child) & WS_GROUP)) {
      if (found) break;
      run.clear();
    }
    if (!radio) continue;
    run.push_back(b);
    if (b->GetDlgCtrlID() == id) found = true;
  }
  // When the id is not found among the radio buttons, false is returned and the group stays empty.
  if (found) *group = run;
  return found;
}

// Edits ----------------------------------------------------------------------

QWidget* CEdit::MakeFace(const DialogItemData& item) {
  // Multi-line edits send EN_CHANGE for every text change, including ones made through
  // SetFaceText; Tab moves focus instead of inserting a tab character.
  if (item.flags & DIF_MULTILINE) {
    auto* edit = new HostPlainTextEdit(FaceParent());
    edit->setPlainText(ToQt(item.text));
    edit->setReadOnly(item.flags & DIF_READONLY);
    edit->setTabChangesFocus(true);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] { Notify(EN_CHANGE); });
    return edit;
  }
  // Single-line edits suppress EN_CHANGE only while queued text is being applied, because
  // SetFaceText already sent it when the text was queued.
  auto* edit = new QLineEdit(ToQt(item.text), FaceParent());
  edit->setReadOnly(item.flags & DIF_READONLY);
  if (item.flags & DIF_PASSWORD) edit->setEchoMode(QLineEdit::Password);
  QObject::connect(edit, &QLineEdit::textChanged, edit, [this] {
    if (!applying_) Notify(EN_CHANGE);
  });
  return edit;
}

// Same protocol as the static version, but with WM_CTLCOLOREDIT, and it changes the palette only
// when the parent answers with a solid brush.
void CEdit::ApplyParentColors() {
  HWND h = GetSafeHwnd();
  QWidget* face = GetFace();
  if (!h || !face) return;
  HDC dc = ::GetDC(h);
  if (!dc) return;
  SetTextColor(dc, RGB(0, 0, 0));
  auto brush = reinterpret_cast<HBRUSH>(
      ::SendMessage(::GetParent(h), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
  COLORREF text = GetTextColor(dc);
  ::ReleaseDC(h, dc);
  LOGBRUSH lb;
  // Left unanswered, the edit keeps its usual colours.
  if (!brush || GetObject(brush, sizeof lb, &lb) != int32_t(sizeof lb) || lb.lbStyle != BS_SOLID) return;
  auto qt = [](COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };
  QPalette palette = face->palette();
  // Text takes the parent's text colour and Base the brush's colour.
  palette.setColor(QPalette::Text, qt(text));
  palette.setColor(QPalette::Base, qt(lb.lbColor));
  // Only a change repaints (this runs as the edit paints).
  if (palette != face->palette()) face->setPalette(palette);
}

namespace {

// The text a single line holds once given text: cut at its length limit.
QString AsLineHolds(const QLineEdit& line, const std::string& text) { return ToQt(text).left(line.maxLength()); }

}  // namespace

// A single line reports its queued text, cut to the length limit, so a caller reads back what it
// just set. A multi-line edit turns each '\n' into "\r\n", so "a\nb" reads as "a\r\nb".
std::string CEdit::GetFaceText() const {
  if (auto* line = qobject_cast<QLineEdit*>(GetFace()))
    return FromQt(textPending_ ? AsLineHolds(*line, pendingText_) : line->text());
  std::string text = FromQt(static_cast<QPlainTextEdit*>(GetFace())->toPlainText());
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void CEdit::SetFaceText(const std::string& text) {
  // An equal text is left alone (no EN_CHANGE).
  if (text == GetFaceText()) return;
  // A hidden single-line edit only queues the text; the FaceFilter puts it in place at the first
  // event that shows or uses it.
  if (auto* line = qobject_cast<QLineEdit*>(GetFace())) {
    if (!line->isVisible()) {
      // Laid out when it is shown or used; EN_CHANGE goes now, as the face
      // would send it (only for a text that differs once cut to the limit).
      const QString before = textPending_ ? AsLineHolds(*line, pendingText_) : line->text();
      // A later set replaces any earlier queued text.
      pendingText_ = text;
      textPending_ = true;
      // With a limit of 3 and the current text "abc", setting "abcd" still holds "abc", so no
      // EN_CHANGE is sent.
      if (AsLineHolds(*line, text) != before) Notify(EN_CHANGE);
      return;
    }
    // Any older queued text is applied first; setText then emits textChanged, which sends
    // EN_CHANGE through the face's connection.
    ApplyPendingText();
    line->setText(ToQt(text));
    return;
  }
  // Carriage returns are stripped, so "\r\n" from callers becomes Qt's single '\n'.
  std::string plain;
  for (char c : text)
    if (c != '\r') plain += c;
  static_cast<QPlainTextEdit*>(GetFace())->setPlainText(ToQt(plain));
}

// Const so that readers can flush the queue; the queue members are changed through a const method.
void CEdit::ApplyPendingText() const {
  if (!textPending_) return;
  // The flag is cleared before setText, so anything the set triggers finds nothing queued.
  textPending_ = false;
  auto* line = qobject_cast<QLineEdit*>(GetFace());
  if (line == nullptr) return;
  // applying_ keeps this textChanged from sending a second EN_CHANGE.
  applying_ = true;
  line->setText(ToQt(pendingText_));
  applying_ = false;
  pendingText_.clear();
}

// A negative start clears the selection. An end below 0 or past the text means the end of the
// text, and start is cut to the length, so (2, -1) on "hello" selects from 2 to 5.
void CEdit::SetSel(int32_t start, int32_t end) {
  ApplyPendingText();
  if (auto* line = qobject_cast<QLineEdit*>(GetFace())) {
    int32_t length = static_cast<int32_t>(line->text().size());
    if (start < 0) {
      line->deselect();
      return;
    }
    if (end < 0 || end > length) end = length;
    start = std::min(start, length);
    line->setSelection(start, end - start);
    return;
  }
  // In a multi-line edit the anchor goes at start, clamped to the text, and the cursor at end.
  auto* edit = static_cast<QPlainTextEdit*>(GetFace());
  QTextCursor cursor = edit->textCursor();
  int32_t length = static_cast<int32_t>(edit->toPlainText().size());
  if (end < 0 || end > length) end = length;
  cursor.setPosition(std::clamp(start, 0, length));
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
}

// Without a selection, start and end are both the caret position.
void CEdit::GetSel(int32_t* start, int32_t* end) const {
  ApplyPendingText();
  if (auto* line = qobject_cast<QLineEdit*>(GetFace())) {
    if (line->hasSelectedText()) {
      *start = line->selectionStart();
      *end = line->selectionEnd();
    } else {
      *start = *end = line->cursorPosition();
    }
    return;
  }
  QTextCursor cursor = static_cast<QPlainTextEdit*>(GetFace())->textCursor();
  *start = cursor.selectionStart();
  *end = cursor.selectionEnd();
}

int32_t CEdit::GetCaret() const {
  ApplyPendingText();
  if (auto* line = qobject_cast<QLineEdit*>(GetFace())) return line->cursorPosition();
  return static_cast<QPlainTextEdit*>(GetFace())->textCursor().position();
}

// Inserts at the caret, replacing any selection; null inserts nothing.
void CEdit::ReplaceSel(const char* text) {
  ApplyPendingText();
  if (auto* line = qobject_cast<QLineEdit*>(GetFace())) {
    line->insert(ToQt(text ? text : ""));
    return;
  }
  static_cast<QPlainTextEdit*>(GetFace())->insertPlainText(ToQt(text ? text : ""));
}

void CEdit::SetReadOnly(BOOL readOnly) {
  ApplyPendingText();
  if (auto* line = qobject_cast<QLineEdit*>(GetFace())) line->setReadOnly(readOnly);
  else static_cast<QPlainTextEdit*>(GetFace())->setReadOnly(readOnly);
}

BOOL CEdit::IsReadOnly() const {
  if (auto* line = qobject_cast<QLineEdit*>(GetFace())) return line->isReadOnly();
  return static_cast<QPlainTextEdit*>(GetFace())->isReadOnly();
}

// Only single-line edits change; any non-zero character turns on Qt's password echo, whose mask
// character Qt chooses.
void CEdit::SetPasswordChar(char ch) {
  ApplyPendingText();
  if (auto* line = qobject_cast<QLineEdit*>(GetFace()))
    line->setEchoMode(ch ? QLineEdit::Password : QLineEdit::Normal);
}

// A count of 0 or less gives a limit of 32767.
void CEdit::LimitText(int32_t count) {
  ApplyPendingText();
  if (auto* line = qobject_cast<QLineEdit*>(GetFace())) line->setMaxLength(count > 0 ? count : 32767);
}

// Focus notifications are sent after the base handling has recorded the focus change.
LRESULT CEdit::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // The edit tells its parent when it gains and loses the keyboard focus
    // (the old window's loss comes first).
    case WM_SETFOCUS: {
      LRESULT r = CHostControl::DefWindowProc(message, wparam, lparam);
      Notify(EN_SETFOCUS);
      return r;
    }
    case WM_KILLFOCUS: {
      LRESULT r = CHostControl::DefWindowProc(message, wparam, lparam);
      Notify(EN_KILLFOCUS);
      return r;
    }
    // EM_SETSEL takes the start in wparam and the end in lparam.
    case EM_SETSEL: SetSel(int32_t(intptr_t(wparam)), int32_t(lparam)); return 0;
    case EM_GETSEL: {
      int32_t s, e;
      GetSel(&s, &e);
      // EM_GETSEL packs the start into the low word and the end into the high word.
      return LRESULT(MAKELONG(uint32_t(s), uint32_t(e)));
    }
    default: return CHostControl::DefWindowProc(message, wparam, lparam);
  }
}

// Combo boxes ------------------------------------------------------------------

namespace {
// Tells the combo box's owner when the list drops down and closes.
class HostComboBox : public QComboBox {
 public:
  // Set by CComboBox::MakeFace and cleared by its destructor, so the widget never calls back into
  // a deleted control.
  std::function<void(int32_t)> notify;
  // CBN_DROPDOWN goes out before the list opens and CBN_CLOSEUP after it closes.
  void showPopup() override {
    if (notify) notify(CBN_DROPDOWN);
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (notify) notify(CBN_CLOSEUP);
  }
  // An owner-drawn drop-down list draws its own field through its parent.
  std::function<void(QPainter*, const QRect&)> drawField;
  // The field's measured height (0: the style's): the box grows to show it.
  int fieldHeight = 0;
  // Both size hints grow to fit an owner-drawn field measured taller than the style's own field.
  QSize sizeHint() const override { return Taller(QComboBox::sizeHint()); }
  QSize minimumSizeHint() const override { return Taller(QComboBox::minimumSizeHint()); }

 protected:
  // Only non-editable owner-drawn combos use this: the style draws the frame and arrow with no
  // text or icon, and the parent then draws the edit field through drawField.
  void paintEvent(QPaintEvent* event) override {
    if (!drawField || lineEdit()) {
      QComboBox::paintEvent(event);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    drawField(&painter, style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this));
  }

 private:
  // The size with a field at least as high as measured: the style's frame
  // around the field stays as it is.
  QSize Taller(QSize size) const {
    // Keeps the style's frame around the field: with a hint 24 high, a field 16 high (so a frame
    // of 8) and a measured 20, the height becomes max(24, 28) = 28.
    if (fieldHeight <= 0) return size;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), size);
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return QSize(size.width(), std::max(size.height(), fieldHeight + (size.height() - field.height())));
  }
};

// The height a measured item starts with: the dialog font's line.
constexpr UINT kDefaultItemHeight = 16;
}  // namespace

// Measures a new item of an owner-drawn list or combo box (each item when
// their heights vary; all of them at once, as row -1, otherwise).
static void MeasureOwnerItem(CHostControl* control, UINT type, QAbstractItemDelegate* delegate, int32_t row,
                      int32_t width) {
  // Row -1 is sent as item 0 but stored as -1, the height for all rows; the parent's answer is
  // capped at 255.
  MEASUREITEMSTRUCT measure;
  measure.CtlType = type;
  measure.itemID = UINT(std::max(row, 0));
  measure.itemWidth = UINT(std::max(width, 0));
  measure.itemHeight = kDefaultItemHeight;
  SendMeasureItem(control, &measure);
  SetOwnerItemHeight(delegate, row, int32_t(std::min<UINT>(measure.itemHeight, 255)));
}

QWidget* CComboBox::MakeFace(const DialogItemData& item) {
  // Created without a parent; the layout in CreateFromTemplate places it in the host window.
  auto* combo = new HostComboBox;
  sorted_ = item.flags & DIF_SORT;
  // DIK_COMBO has an edit field; DIK_DROPLIST only chooses from the list.
  combo->setEditable(item.kind == DIK_COMBO);
  // NoInsert keeps Return in the edit field from adding the typed text as an item.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->notify = [this](int32_t code) { Notify(code); };
  // The face must exist before items go in.
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this] {
    // CBN_SELCHANGE is suppressed while the control's own setters run.
    if (!programChange_) Notify(CBN_SELCHANGE);
  });
  // activated fires only for a user's choice, which becomes CBN_SELENDOK.
  QObject::connect(combo, &QComboBox::activated, combo, [this] { Notify(CBN_SELENDOK); });
  // textEdited reports typing only, not programmatic edits, as CBN_EDITCHANGE.
  if (combo->lineEdit())
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this] { Notify(CBN_EDITCHANGE); });
  if (item.flags & (DIF_OWNERDRAWFIXED | DIF_OWNERDRAWVARIABLE)) {
    variable_ = item.flags & DIF_OWNERDRAWVARIABLE;
    owner_ = MakeOwnerDrawDelegate(this, ODT_COMBOBOX, combo);
    combo->setItemDelegate(owner_);
    // The field shows the current item; with no selection it draws row -1 with item data 0.
    combo->drawField = [this, combo](QPainter* painter, const QRect& place) {
      int32_t row = combo->currentIndex();
      UINT state = ODS_COMBOBOXEDIT | (combo->hasFocus() ? ODS_SELECTED | ODS_FOCUS : 0) |
                   (combo->isEnabled() ? 0 : ODS_DISABLED);
      PaintOwnerItem(this, ODT_COMBOBOX, painter, place, row, state, row < 0 ? 0 : GetItemData(row));
    };
    // The combo box's own field first, then the items.
    MEASUREITEMSTRUCT field;
    field.CtlType = ODT_COMBOBOX;
    // An itemID of -1 asks the parent for the height of the combo's own field.
    field.itemID = UINT(-1);
    field.itemHeight = kDefaultItemHeight;
    SendMeasureItem(this, &field);
    combo->fieldHeight = int(std::min<UINT>(field.itemHeight, 255));
    // With fixed heights one measurement serves every row; variable heights are measured per item
    // in ItemAdded.
    if (!variable_) MeasureOwnerItem(this, ODT_COMBOBOX, owner_, -1, combo->width());
  }
  // Template items go in silently and in case-blind order when the box is sorted.
  ++programChange_;
  for (const std::string& text : SplitTemplateItems(item.items)) {
    int32_t at = sorted_ ? SortedIndex(text, [combo] { return combo->count(); },
                                       [combo](int32_t i) { return combo->itemText(i); })
                         : combo->count();
    combo->insertItem(at, ToQt(text));
    ItemAdded(at, combo);
  }
  // The box starts with no selection; an editable box shows the template's text.
  combo->setCurrentIndex(-1);
  if (combo->lineEdit()) combo->setEditText(ToQt(item.text));
  --programChange_;
  return combo;
}


// The widget may outlive this object, so its callbacks into this object are cleared here.
CComboBox::~CComboBox() {
  if (auto* combo = dynamic_cast<HostComboBox*>(GetFace())) {
    combo->notify = nullptr;
    combo->drawField = nullptr;
  }
}

void CComboBox::ShowDropDown(BOOL show) {
  auto* combo = static_cast<QComboBox*>(GetFace());
  if (!combo) return;
  if (show) combo->showPopup();
  else combo->hidePopup();
}

// Follows the same rules as CEdit::SetSel; a drop-down list has no edit field and returns 0.
BOOL CComboBox::SetEditSel(int32_t start, int32_t end) {
  auto* combo = static_cast<QComboBox*>(GetFace());
  QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
  if (!edit) return 0;
  int32_t length = int32_t(edit->text().size());
  if (start < 0) {
    edit->deselect();
    return 1;
  }
  if (end < 0 || end > length) end = length;
  start = std::min(start, length);
  edit->setSelection(start, end - start);
  return 1;
}

// The end is the start plus the selected length; without a selection both are the caret. Null
// pointers are skipped.
void CComboBox::GetEditSel(int32_t* start, int32_t* end) const {
  auto* combo = static_cast<QComboBox*>(GetFace());
  QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
  int32_t s = 0, e = 0;
  if (edit) {
    s = edit->hasSelectedText() ? int32_t(edit->selectionStart()) : int32_t(edit->cursorPosition());
    e = edit->hasSelectedText() ? s + int32_t(edit->selectedText().size()) : s;
  }
  if (start) *start = s;
  if (end) *end = e;
}

int32_t CComboBox::SortedPlace(const std::string& text) const {
  auto* combo = static_cast<QComboBox*>(GetFace());
  return SortedIndex(text, [combo] { return combo->count(); }, [combo](int32_t i) { return combo->itemText(i); });
}

// Only owner-drawn boxes need this: the delegate's rows shift to make room, and with variable
// heights the new row is measured.
void CComboBox::ItemAdded(int32_t row, QWidget* face) {
  if (!face) face = GetFace();
  if (!owner_) return;
  OwnerRowsInserted(owner_, row);
  if (variable_) MeasureOwnerItem(this, ODT_COMBOBOX, owner_, row, face->width());
}

// Boxes that are not owner-drawn always report 16.
int32_t CComboBox::GetItemHeight(int32_t index) const {
  return owner_ ? GetOwnerItemHeight(owner_, variable_ ? index : -1) : int32_t(kDefaultItemHeight);
}

// Goes into the sorted place or at the end. QComboBox makes the first item added to an empty box
// current, so that is undone to keep no selection.
int32_t CComboBox::AddString(const char* text) {
  auto* combo = static_cast<QComboBox*>(GetFace());
  std::string t = text ? text : "";
  int32_t at = sorted_ ? SortedPlace(t) : combo->count();
  ++programChange_;
  combo->insertItem(at, ToQt(t));
  if (combo->count() == 1) combo->setCurrentIndex(-1);
  --programChange_;
  ItemAdded(at);
  return at;
}

// An out-of-range index appends; a box that had no selection keeps none.
int32_t CComboBox::InsertString(int32_t index, const char* text) {
  auto* combo = static_cast<QComboBox*>(GetFace());
  if (index < 0 || index > combo->count()) index = combo->count();
  ++programChange_;
  int32_t current = combo->currentIndex();
  combo->insertItem(index, ToQt(text ? text : ""));
  if (current < 0) combo->setCurrentIndex(-1);
  --programChange_;
  ItemAdded(index);
  return index;
}

// Returns the number of items left, or CB_ERR for a bad index.
int32_t CComboBox::DeleteString(int32_t index) {
  auto* combo = static_cast<QComboBox*>(GetFace());
  if (index < 0 || index >= combo->count()) return CB_ERR;
  ++programChange_;
  combo->removeItem(index);
  --programChange_;
  if (owner_) OwnerRowRemoved(owner_, index);
  return combo->count();
}

void CComboBox::ResetContent() {
  ++programChange_;
  static_cast<QComboBox*>(GetFace())->clear();
  --programChange_;
  if (owner_) OwnerRowsCleared(owner_);
}

int32_t CComboBox::GetCount() const { return static_cast<QComboBox*>(GetFace())->count(); }
int32_t CComboBox::GetCurSel() const { return static_cast<QComboBox*>(GetFace())->currentIndex(); }

// -1 clears the selection, and so does an out-of-range index; both return CB_ERR. With 3 items, 5
// clears the selection and the edit text.
int32_t CComboBox::SetCurSel(int32_t index) {
  auto* combo = static_cast<QComboBox*>(GetFace());
  bool bad = index < -1 || index >= combo->count();
  ++programChange_;
  combo->setCurrentIndex(bad ? -1 : index);
  if (combo->lineEdit() && (bad || index < 0)) combo->setEditText(QString());
  --programChange_;
  return bad || index < 0 ? CB_ERR : index;
}

// Returns the text's length in bytes, or CB_ERR for a bad index.
int32_t CComboBox::GetLBText(int32_t index, std::string* text) const {
  auto* combo = static_cast<QComboBox*>(GetFace());
  if (index < 0 || index >= combo->count()) return CB_ERR;
  *text = FromQt(combo->itemText(index));
  return static_cast<int32_t>(text->size());
}

int32_t CComboBox::SetItemData(int32_t index, uintptr_t data) {
  auto* combo = static_cast<QComboBox*>(GetFace());
  if (index < 0 || index >= combo->count()) return CB_ERR;
  combo->setItemData(index, QVariant::fromValue<qulonglong>(data));
  return 0;
}

// A bad index returns CB_ERR cast to uintptr_t, which cannot be told apart from stored data of the
// same value.
uintptr_t CComboBox::GetItemData(int32_t index) const {
  auto* combo = static_cast<QComboBox*>(GetFace());
  if (index < 0 || index >= combo->count()) return uintptr_t(CB_ERR);
  return static_cast<uintptr_t>(combo->itemData(index).toULongLong());
}

// Both finds search from the item after start, wrapping, without regard to case: FindString
// matches a prefix and FindStringExact the whole text.
int32_t CComboBox::FindString(int32_t start, const char* prefix) const {
  std::string p = prefix ? prefix : "";
  return FindFrom(
      GetCount(), start, [this](int32_t i) { std::string t; GetLBText(i, &t); return t; },
      [&p](const std::string& t) { return StartsWithNoCase(t, p); });
}

int32_t CComboBox::FindStringExact(int32_t start, const char* text) const {
  std::string p = text ? text : "";
  return FindFrom(
      GetCount(), start, [this](int32_t i) { std::string t; GetLBText(i, &t); return t; },
      [&p](const std::string& t) { return CompareNoCase(t, p) == 0; });
}

// Selects the first prefix match through SetCurSel, so no CBN_SELCHANGE is sent.
int32_t CComboBox::SelectString(int32_t start, const char* prefix) {
  int32_t i = FindString(start, prefix);
  if (i < 0) return CB_ERR;
  SetCurSel(i);
  return i;
}

bool CComboBox::IsEditable() const { return static_cast<QComboBox*>(GetFace())->isEditable(); }

std::string CComboBox::GetFaceText() const { return FromQt(static_cast<QComboBox*>(GetFace())->currentText()); }

// Only an editable box takes text; a drop-down list ignores it.
void CComboBox::SetFaceText(const std::string& text) {
  auto* combo = static_cast<QComboBox*>(GetFace());
  if (combo->lineEdit()) {
    ++programChange_;
    combo->setEditText(ToQt(text));
    --programChange_;
  }
}

std::string CComboBox::GetAnswerValue() const { return GetFaceText(); }

bool CComboBox::SetAnswerValue(const std::string& value) {
  auto* combo = static_cast<QComboBox*>(GetFace());
  // A case-blind exact match among the items wins; the change is not under programChange_, so it
  // notifies, unless the item is already current.
  int32_t i = FindStringExact(-1, value.c_str());
  if (i >= 0) {
    combo->setCurrentIndex(i);  // as a user's choice: CBN_SELCHANGE
    return true;
  }
  // Text with no matching item can only be typed into an editable box; a drop-down list refuses
  // it.
  if (!combo->lineEdit()) return false;
  combo->setEditText(ToQt(value));
  Notify(CBN_EDITCHANGE);
  return true;
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case CB_GETCOUNT: return GetCount();
    case CB_GETCURSEL: return GetCurSel();
    case CB_SETCURSEL: return SetCurSel(int32_t(intptr_t(wparam)));
    default: return CHostControl::DefWindowProc(message, wparam, lparam);
  }
}

// List boxes -------------------------------------------------------------------

QWidget* CListBox::MakeFace(const DialogItemData& item) {
  // Single selection only, at least 60 pixels high.
  auto* list = new HostListWidget;
  sorted_ = item.flags & DIF_SORT;
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setMinimumHeight(60);
  // LBN_SELCHANGE is suppressed while the control's own setters run.
  QObject::connect(list, &QListWidget::currentRowChanged, list, [this] {
    if (!programChange_) Notify(LBN_SELCHANGE);
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { Notify(LBN_DBLCLK); });
  // itemChanged fires for any change to an item, so SetItemData and SetCheck raise programChange_,
  // leaving only a user's check change to send CLBN_CHKCHANGE.
  QObject::connect(list, &QListWidget::itemChanged, list, [this] {
    if (!programChange_ && checks_) Notify(CLBN_CHKCHANGE);
  });
  if (item.flags & (DIF_OWNERDRAWFIXED | DIF_OWNERDRAWVARIABLE)) {
    variable_ = item.flags & DIF_OWNERDRAWVARIABLE;
    owner_ = MakeOwnerDrawDelegate(this, ODT_LISTBOX, list);
    list->setItemDelegate(owner_);
    if (!variable_) MeasureOwnerItem(this, ODT_LISTBOX, owner_, -1, list->width());
  }
  ++programChange_;
  // Template items go in silently, in case-blind order when sorted.
  for (const std::string& text : SplitTemplateItems(item.items)) {
    int32_t at = sorted_ ? SortedIndex(text, [list] { return list->count(); },
                                       [list](int32_t i) { return list->item(i)->text(); })
                         : list->count();
    list->insertItem(at, ToQt(text));
    ItemAdded(at, list);
  }
  list->setCurrentRow(-1);
  --programChange_;
  return list;
}

// Lists also lay their items out again so that new owner-drawn heights show.
void CListBox::ItemAdded(int32_t row, QWidget* face) {
  if (!face) face = GetFace();
  if (!owner_) return;
  OwnerRowsInserted(owner_, row);
  if (variable_) MeasureOwnerItem(this, ODT_LISTBOX, owner_, row, face->width());
  static_cast<QListWidget*>(face)->doItemsLayout();
}

int32_t CListBox::GetItemHeight(int32_t index) const {
  return owner_ ? GetOwnerItemHeight(owner_, variable_ ? index : -1) : int32_t(kDefaultItemHeight);
}

int32_t CListBox::SortedPlace(const std::string& text) const {
  auto* list = static_cast<QListWidget*>(GetFace());
  return SortedIndex(text, [list] { return list->count(); }, [list](int32_t i) { return list->item(i)->text(); });
}

// Goes through InsertString so that check boxes and owner-draw rows are set up the same way.
int32_t CListBox::AddString(const char* text) {
  std::string t = text ? text : "";
  return InsertString(sorted_ ? SortedPlace(t) : GetCount(), t.c_str());
}

// An out-of-range index appends; with the check style each new item gets an unchecked check box.
int32_t CListBox::InsertString(int32_t index, const char* text) {
  auto* list = static_cast<QListWidget*>(GetFace());
  if (index < 0 || index > list->count()) index = list->count();
  ++programChange_;
  auto* item = new QListWidgetItem(ToQt(text ? text : ""));
  if (checks_) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  list->insertItem(index, item);
  --programChange_;
  ItemAdded(index);
  return index;
}

// Returns the number of items left, or LB_ERR for a bad index.
int32_t CListBox::DeleteString(int32_t index) {
  auto* list = static_cast<QListWidget*>(GetFace());
  if (index < 0 || index >= list->count()) return LB_ERR;
  ++programChange_;
  delete list->takeItem(index);
  --programChange_;
  if (owner_) OwnerRowRemoved(owner_, index);
  return list->count();
}

void CListBox::ResetContent() {
  ++programChange_;
  static_cast<QListWidget*>(GetFace())->clear();
  --programChange_;
  if (owner_) OwnerRowsCleared(owner_);
}

int32_t CListBox::GetCount() const { return static_cast<QListWidget*>(GetFace())->count(); }
int32_t CListBox::GetCurSel() const { return static_cast<QListWidget*>(GetFace())->currentRow(); }

// Same rules as the combo box, except that a list has no edit text to clear.
int32_t CListBox::SetCurSel(int32_t index) {
  auto* list = static_cast<QListWidget*>(GetFace());
  bool bad = index < -1 || index >= list->count();
  ++programChange_;
  list->setCurrentRow(bad ? -1 : index);
  --programChange_;
  return bad || index < 0 ? LB_ERR : index;
}

int32_t CListBox::GetText(int32_t index, std::string* text) const {
  auto* list = static_cast<QListWidget*>(GetFace());
  if (index < 0 || index >= list->count()) return LB_ERR;
  *text = FromQt(list->item(index)->text());
  return static_cast<int32_t>(text->size());
}

int32_t CListBox::SetItemData(int32_t index, uintptr_t data) {
  auto* list = static_cast<QListWidget*>(GetFace());
  if (index < 0 || index >= list->count()) return LB_ERR;
  ++programChange_;
  list->item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
  --programChange_;
  return 0;
}

uintptr_t CListBox::GetItemData(int32_t index) const {
  auto* list = static_cast<QListWidget*>(GetFace());
  if (index < 0 || index >= list->count()) return uintptr_t(LB_ERR);
  return static_cast<uintptr_t>(list->item(index)->data(Qt::UserRole).toULongLong());
}

int32_t CListBox::FindString(int32_t start, const char* prefix) const {
  std::string p = prefix ? prefix : "";
  return FindFrom(
      GetCount(), start, [this](int32_t i) { std::string t; GetText(i, &t); return t; },
      [&p](const std::string& t) { return StartsWithNoCase(t, p); });
}

int32_t CListBox::FindStringExact(int32_t start, const char* text) const {
  std::string p = text ? text : "";
  return FindFrom(
      GetCount(), start, [this](int32_t i) { std::string t; GetText(i, &t); return t; },
      [&p](const std::string& t) { return CompareNoCase(t, p) == 0; });
}

// Only items inserted afterwards get check boxes; existing items are left as they are.
void CListBox::SetCheckStyle(bool checks) { checks_ = checks; }

// Returns 1 or 0, or LB_ERR when the list has no check style or the index is bad.
int32_t CListBox::GetCheck(int32_t index) const {
  auto* list = static_cast<QListWidget*>(GetFace());
  if (!checks_ || index < 0 || index >= list->count()) return LB_ERR;
  return list->item(index)->checkState() == Qt::Checked ? 1 : 0;
}

void CListBox::SetCheck(int32_t index, int32_t check) {
  auto* list = static_cast<QListWidget*>(GetFace());
  if (!checks_ || index < 0 || index >= list->count()) return;
  ++programChange_;
  list->item(index)->setCheckState(check ? Qt::Checked : Qt::Unchecked);
  --programChange_;
}

// Makes the list multi-column: items flow top to bottom and wrap into columns of the given width,
// at least 1, with no vertical scroll bar.
void CListBox::SetColumnWidth(int32_t width) {
  columnWidth_ = std::max(width, 1);
  auto* list = static_cast<QListWidget*>(GetFace());
  list->setFlow(QListView::TopToBottom);
  list->setWrapping(true);
  list->setResizeMode(QListView::Adjust);
  list->setUniformItemSizes(true);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ApplyColumns();
}

// Only fixed-height owner-drawn lists take a height; others ignore it.
void CListBox::SetItemHeight(int32_t height) {
  if (owner_ == nullptr || variable_) return;
  SetOwnerItemHeight(owner_, -1, std::max(height, 1));
  ApplyColumns();
}

// Each grid cell is one column wide and as high as item 0.
void CListBox::ApplyColumns() {
  auto* list = static_cast<QListWidget*>(GetFace());
  if (columnWidth_ > 0) list->setGridSize(QSize(columnWidth_, GetItemHeight(0)));
  list->doItemsLayout();
}

// The answer is the selected item's text; with nothing selected, GetText fails and the answer is
// empty.
std::string CListBox::GetAnswerValue() const {
  std::string text;
  GetText(GetCurSel(), &text);
  return text;
}

// Matching is case-blind; a value with no matching item is refused.
bool CListBox::SetAnswerValue(const std::string& value) {
  int32_t i = FindStringExact(-1, value.c_str());
  if (i < 0) return false;
  static_cast<QListWidget*>(GetFace())->setCurrentRow(i);  // as a user's choice: LBN_SELCHANGE
  return true;
}

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case LB_GETCOUNT: return GetCount();
    case LB_GETCURSEL: return GetCurSel();
    case LB_SETCURSEL: return SetCurSel(int32_t(intptr_t(wparam)));
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      LRESULT r = CHostControl::DefWindowProc(message, wparam, lparam);
      Notify(message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return r;
    }
    default: return CHostControl::DefWindowProc(message, wparam, lparam);
  }
}

// Sliders, scroll bars, spins, progress bars --------------------------------------

namespace {
// Qt's slider actions map onto Windows scroll codes; any other action becomes SB_ENDSCROLL.
UINT ScrollCode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return SB_ENDSCROLL;
  }
}

// Horizontal faces send WM_HSCROLL and vertical ones WM_VSCROLL, with the code in the low word,
// the position in the high 16 bits and the control's handle in lparam.
void SendScroll(HWND control, QAbstractSlider* slider, UINT code, int32_t pos) {
  UINT message = slider->orientation() == Qt::Horizontal ? WM_HSCROLL : WM_VSCROLL;
  SendMessage(GetParent(control), message, MAKEWPARAM(code, uint32_t(pos)), reinterpret_cast<LPARAM>(control));
}
}  // namespace

QWidget* CSliderCtrl::MakeFace(const DialogItemData&) {
  // A new slider runs from 0 to 100 with a page of 10 until SetRange changes it.
  auto* slider = new QSlider(Qt::Horizontal, FaceParent());
  slider->setRange(0, 100);
  slider->setPageStep(10);
  // actionTriggered arrives before Qt moves the value; sliderPosition is where the action leads.
  QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [this, slider](int action) {
    UINT code = ScrollCode(action);
    int32_t pos = slider->sliderPosition();
    // The parent hears of the move once the slider is there.
    ++programChange_;
    slider->setValue(pos);
    --programChange_;
    HWND h = GetSafeHwnd();
    SendScroll(h, slider, code, pos);
    // Every step but a drag ends with SB_ENDSCROLL, unless the parent destroyed the control while
    // handling the scroll.
    if (code != SB_THUMBTRACK && IsWindow(h)) SendScroll(h, slider, SB_ENDSCROLL, 0);
  });
  // Releasing a dragged thumb reports its final value, then SB_ENDSCROLL.
  QObject::connect(slider, &QAbstractSlider::sliderReleased, slider, [this, slider] {
    HWND h = GetSafeHwnd();
    SendScroll(h, slider, SB_THUMBPOSITION, slider->value());
    if (IsWindow(h)) SendScroll(h, slider, SB_ENDSCROLL, 0);
  });
  return slider;
}

// The redraw flag is ignored; Qt repaints on its own.
void CSliderCtrl::SetRange(int32_t low, int32_t high, BOOL) {
  ++programChange_;
  static_cast<QSlider*>(GetFace())->setRange(low, high);
  --programChange_;
}
void CSliderCtrl::GetRange(int32_t* low, int32_t* high) const {
  *low = static_cast<QSlider*>(GetFace())->minimum();
  *high = static_cast<QSlider*>(GetFace())->maximum();
}
int32_t CSliderCtrl::GetPos() const { return static_cast<QSlider*>(GetFace())->value(); }
void CSliderCtrl::SetPos(int32_t pos) {
  ++programChange_;
  static_cast<QSlider*>(GetFace())->setValue(pos);
  --programChange_;
}
std::string CSliderCtrl::GetAnswerValue() const { return std::to_string(GetPos()); }
// Any integer is accepted and clamped by Qt's range: with 0 to 100, "150" sets and reports 100.
// Non-numbers are refused.
bool CSliderCtrl::SetAnswerValue(const std::string& value) {
  int32_t pos = 0;
  if (!ParseInt(value, &pos)) return false;
  auto* slider = static_cast<QSlider*>(GetFace());
  SetPos(pos);
  HWND h = GetSafeHwnd();
  SendScroll(h, slider, SB_THUMBPOSITION, GetPos());
  if (IsWindow(h)) SendScroll(h, slider, SB_ENDSCROLL, 0);
  return true;
}

// Tracking is off, so dragging moves only the thumb until SetScrollPos commits a value.
QWidget* CScrollBar::MakeFace(const DialogItemData& item) {
  auto* bar = new QScrollBar(item.kind == DIK_VSCROLL ? Qt::Vertical : Qt::Horizontal, FaceParent());
  bar->setRange(0, 100);
  bar->setTracking(false);
  // trackPos_ keeps the position the latest action aimed at, including drag positions that never
  // become the value.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, bar](int action) {
    UINT code = ScrollCode(action);
    int32_t pos = bar->sliderPosition();
    // The bar stays where it is until the parent moves it; only the thumb
    // follows a drag.
    if (code != SB_THUMBTRACK) bar->setSliderPosition(bar->value());
    trackPos_ = pos;
    HWND h = GetSafeHwnd();
    SendScroll(h, bar, code, pos);
    if (code != SB_THUMBTRACK && IsWindow(h)) SendScroll(h, bar, SB_ENDSCROLL, 0);
  });
  // On release the thumb's position is reported, since the value itself has not moved yet.
  QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [this, bar] {
    HWND h = GetSafeHwnd();
    SendScroll(h, bar, SB_THUMBPOSITION, bar->sliderPosition());
    if (IsWindow(h)) SendScroll(h, bar, SB_ENDSCROLL, 0);
  });
  return bar;
}

void CScrollBar::SetScrollRange(int32_t low, int32_t high, BOOL) {
  static_cast<QScrollBar*>(GetFace())->setRange(low, high);
}
void CScrollBar::GetScrollRange(int32_t* low, int32_t* high) const {
  const auto* bar = static_cast<QScrollBar*>(GetFace());
  if (low != nullptr) *low = bar->minimum();
  if (high != nullptr) *high = bar->maximum();
}
int32_t CScrollBar::GetScrollPos() const { return static_cast<QScrollBar*>(GetFace())->value(); }
// Qt clamps the position to the range, and the thumb is moved to match; the previous value is
// returned.
int32_t CScrollBar::SetScrollPos(int32_t pos, BOOL) {
  auto* bar = static_cast<QScrollBar*>(GetFace());
  int32_t old = bar->value();
  bar->setValue(pos);
  bar->setSliderPosition(bar->value());
  return old;
}
void CScrollBar::SetPageSize(int32_t page) { static_cast<QScrollBar*>(GetFace())->setPageStep(page); }
std::string CScrollBar::GetAnswerValue() const { return std::to_string(GetScrollPos()); }

// Two auto-repeating 16 by 11 arrow buttons; each click, including repeated ones, steps by +1 or
// -1.
QWidget* CSpinButtonCtrl::MakeFace(const DialogItemData&) {
  auto* face = new QWidget;
  auto* layout = new QVBoxLayout(face);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* up = new QToolButton;
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton;
  down->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up, down}) {
    b->setFixedSize(16, 11);
    b->setAutoRepeat(true);
    layout->addWidget(b);
  }
  QObject::connect(up, &QToolButton::clicked, up, [this] { Step(1); });
  QObject::connect(down, &QToolButton::clicked, down, [this] { Step(-1); });
  return face;
}

// The ends are stored as given and may run from high to low; the current position is not clamped
// again.
void CSpinButtonCtrl::SetRange32(int32_t low, int32_t high) {
  low_ = low;
  high_ = high;
}
void CSpinButtonCtrl::GetRange32(int32_t* low, int32_t* high) const {
  *low = low_;
  *high = high_;
}

// Clamps between the smaller and larger end and writes the result to the buddy: with the range
// (10, 0), 15 becomes 10. The old position is returned.
int32_t CSpinButtonCtrl::SetPos32(int32_t pos) {
  int32_t old = pos_;
  pos_ = std::clamp(pos, std::min(low_, high_), std::max(low_, high_));
  WriteBuddy();
  return old;
}

// The buddy is kept as a handle, so a buddy that has been destroyed simply stops being written.
void CSpinButtonCtrl::SetBuddy(CWnd* buddy) { buddy_ = buddy ? buddy->GetSafeHwnd() : nullptr; }
CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle(buddy_); }

void CSpinButtonCtrl::WriteBuddy() {
  if (IsWindow(buddy_)) ::SetWindowText(buddy_, std::to_string(pos_).c_str());
}

// The buddy's number, if valid, becomes the position first. UDN_DELTAPOS lets the parent veto the
// step by returning non-zero, or change iDelta. The sum is then clamped, written back and reported
// as SB_THUMBPOSITION followed by SB_ENDSCROLL. With a range of 0 to 10 and the buddy at "9", two
// up-steps give 10 and then 10 again.
void CSpinButtonCtrl::Step(int32_t delta) {
  HWND h = GetSafeHwnd();
  if (!h) return;
  // The buddy's number is the position the user sees.
  if (IsWindow(buddy_)) {
    // 32 bytes are enough for any int32 in decimal.
    char text[32];
    ::GetWindowText(buddy_, text, sizeof text);
    int32_t typed = 0;
    // A buddy text that is not a number leaves the last position in place.
    if (ParseInt(text, &typed)) pos_ = std::clamp(typed, std::min(low_, high_), std::max(low_, high_));
  }
  // A range given high to low counts the other way.
  if (low_ > high_) delta = -delta;
  NMUPDOWN change;
  change.hdr.hwndFrom = h;
  change.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
  change.hdr.code = UINT(UDN_DELTAPOS);
  change.iPos = pos_;
  change.iDelta = delta;
  if (::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(change.hdr.idFrom), reinterpret_cast<LPARAM>(&change)))
    return;
  // The parent may have destroyed the control while handling the notification.
  if (!IsWindow(h)) return;
  // 64-bit arithmetic keeps a large delta near the int32 limits from overflowing before the clamp.
  int64_t next = int64_t(pos_) + change.iDelta;
  pos_ = static_cast<int32_t>(std::clamp<int64_t>(next, std::min(low_, high_), std::max(low_, high_)));
  WriteBuddy();
  ::SendMessage(::GetParent(h), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, uint32_t(pos_)), reinterpret_cast<LPARAM>(h));
  if (IsWindow(h)) ::SendMessage(::GetParent(h), WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, uint32_t(pos_)),
                                 reinterpret_cast<LPARAM>(h));
}

std::string CSpinButtonCtrl::GetAnswerValue() const { return std::to_string(pos_); }
// Any integer is clamped into the range; no scroll messages are sent.
bool CSpinButtonCtrl::SetAnswerValue(const std::string& value) {
  int32_t pos = 0;
  if (!ParseInt(value, &pos)) return false;
  SetPos32(pos);
  return true;
}

QWidget* CProgressCtrl::MakeFace(const DialogItemData&) {
  // A new bar runs from 0 to 100, starts at 0 and shows no percentage text.
  auto* bar = new QProgressBar(FaceParent());
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}
void CProgressCtrl::SetRange32(int32_t low, int32_t high) { static_cast<QProgressBar*>(GetFace())->setRange(low, high); }
// The value is clamped into the range; the previous value is returned.
int32_t CProgressCtrl::SetPos(int32_t pos) {
  auto* bar = static_cast<QProgressBar*>(GetFace());
  int32_t old = bar->value();
  bar->setValue(std::clamp(pos, bar->minimum(), bar->maximum()));
  return old;
}
int32_t CProgressCtrl::GetPos() const { return static_cast<QProgressBar*>(GetFace())->value(); }
int32_t CProgressCtrl::StepIt() {
  auto* bar = static_cast<QProgressBar*>(GetFace());
  int32_t old = bar->value();
  // Past the end the bar starts again from the bottom.
  int32_t next = old + step_;
  // With 0 to 100, a step of 10 and the value 95, the next value is 105, which wraps to 5. The
  // clamp covers steps longer than the range: with 0 to 10, a step of 25 gives 15, then 10.
  if (next > bar->maximum()) next = bar->minimum() + (next - bar->maximum());
  bar->setValue(std::clamp(next, bar->minimum(), bar->maximum()));
  return old;
}
std::string CProgressCtrl::GetAnswerValue() const { return std::to_string(GetPos()); }

namespace {
// Lets the tab control's parent refuse a change the user starts.
class TabGuard : public QObject {
 public:
  // Parented to the tab bar, so it is deleted with it.
  TabGuard(QTabBar* bar, CTabCtrl* tabs) : QObject(bar), bar_(bar), tabs_(tabs) {}

 protected:
  // Guards mouse presses on a tab and Left or Right to the neighbouring tab. The event is
  // swallowed only when the target differs from the current tab and the parent refuses; Left on
  // tab 0 has no target and passes straight to the bar.
  bool eventFilter(QObject*, QEvent* event) override {
    int target = -1;
    if (event->type() == QEvent::MouseButtonPress) {
      target = bar_->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
      int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Left) target = bar_->currentIndex() - 1;
      if (key == Qt::Key_Right) target = bar_->currentIndex() + 1;
      if (target < 0 || target >= bar_->count()) target = -1;
    }
    return target >= 0 && target != bar_->currentIndex() && !tabs_->AskChanging();
  }

 private:
  QTabBar* bar_;
  CTabCtrl* tabs_;
};
}  // namespace

// Tabs come from the template's items; later changes made by the user send TCN_SELCHANGE, while
// the control's own setters stay silent.
QWidget* CTabCtrl::MakeFace(const DialogItemData& item) {
  auto* bar = new QTabBar;
  bar->setExpanding(false);
  ++programChange_;
  for (const std::string& text : SplitTemplateItems(item.items)) bar->addTab(ToQt(text));
  --programChange_;
  bar->installEventFilter(new TabGuard(bar, this));
  QObject::connect(bar, &QTabBar::currentChanged, bar, [this] {
    if (!programChange_) SendNotify(TCN_SELCHANGE);
  });
  return bar;
}

// A bare NMHDR with the control's handle and id, sent to the parent as WM_NOTIFY.
void CTabCtrl::SendNotify(int32_t code) {
  HWND h = GetSafeHwnd();
  if (!h) return;
  NMHDR header;
  header.hwndFrom = h;
  header.idFrom = UINT_PTR(GetDlgCtrlID());
  header.code = UINT(code);
  ::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
}

// The parent refuses a change by answering TCN_SELCHANGING with non-zero; a control without a
// window counts as refused.
bool CTabCtrl::AskChanging() {
  HWND h = GetSafeHwnd();
  if (!h) return false;
  NMHDR header;
  header.hwndFrom = h;
  header.idFrom = UINT_PTR(GetDlgCtrlID());
  header.code = UINT(TCN_SELCHANGING);
  return ::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header)) == 0;
}

// An out-of-range index appends; Qt's resulting index is returned.
int32_t CTabCtrl::InsertItem(int32_t index, const char* text) {
  auto* bar = static_cast<QTabBar*>(GetFace());
  if (index < 0 || index > bar->count()) index = bar->count();
  ++programChange_;
  int32_t at = bar->insertTab(index, ToQt(text ? text : ""));
  --programChange_;
  return at;
}

BOOL CTabCtrl::DeleteItem(int32_t index) {
  auto* bar = static_cast<QTabBar*>(GetFace());
  if (index < 0 || index >= bar->count()) return 0;
  ++programChange_;
  bar->removeTab(index);
  --programChange_;
  return 1;
}

int32_t CTabCtrl::GetItemCount() const { return static_cast<QTabBar*>(GetFace())->count(); }
int32_t CTabCtrl::GetCurSel() const { return static_cast<QTabBar*>(GetFace())->currentIndex(); }

// Returns the previous tab, or -1 for a bad index; no notification is sent.
int32_t CTabCtrl::SetCurSel(int32_t index) {
  auto* bar = static_cast<QTabBar*>(GetFace());
  if (index < 0 || index >= bar->count()) return -1;
  int32_t old = bar->currentIndex();
  ++programChange_;
  bar->setCurrentIndex(index);
  --programChange_;
  return old;
}

std::string CTabCtrl::GetItemText(int32_t index) const {
  return FromQt(static_cast<QTabBar*>(GetFace())->tabText(index));
}

// The answer is the current tab's text.
std::string CTabCtrl::GetAnswerValue() const { return GetItemText(GetCurSel()); }

// Matching is exact and case-sensitive. The parent is asked first, and an allowed change sends
// TCN_SELCHANGE through the signal; true is returned even when the parent refuses or the tab is
// already current.
bool CTabCtrl::SetAnswerValue(const std::string& value) {
  auto* bar = static_cast<QTabBar*>(GetFace());
  for (int32_t i = 0; i < bar->count(); ++i)
    if (GetItemText(i) == value) {
      if (i != bar->currentIndex() && AskChanging()) bar->setCurrentIndex(i);
      return true;
    }
  return false;
}

// An empty grid area, at least 40 by 40, for other widgets to be placed in.
QWidget* CPlaceholder::MakeFace(const DialogItemData&) {
  auto* area = new QWidget;
  auto* grid = new QGridLayout(area);
  grid->setContentsMargins(0, 0, 0, 0);
  area->setMinimumSize(40, 40);
  return area;
}

// Push, check, radio and owner-drawn buttons share CButton and are told apart by their kind; an
// unknown kind gives null.
std::unique_ptr<CHostControl> MakeControlForKind(uint8_t kind) {
  switch (kind) {
    case DIK_STATIC: return std::make_unique<CStatic>();
    case DIK_PUSH:
    case DIK_CHECK:
    case DIK_RADIO:
    case DIK_OWNERDRAW: return std::make_unique<CButton>();
    case DIK_EDIT: return std::make_unique<CEdit>();
    case DIK_COMBO:
    case DIK_DROPLIST: return std::make_unique<CComboBox>();
    case DIK_LISTBOX: return std::make_unique<CListBox>();
    case DIK_SPIN: return std::make_unique<CSpinButtonCtrl>();
    case DIK_SLIDER: return std::make_unique<CSliderCtrl>();
    case DIK_PROGRESS: return std::make_unique<CProgressCtrl>();
    case DIK_HSCROLL:
    case DIK_VSCROLL: return std::make_unique<CScrollBar>();
    case DIK_PLACEHOLDER: return std::make_unique<CPlaceholder>();
    case DIK_TAB: return std::make_unique<CTabCtrl>();
    case DIK_LISTVIEW: return std::make_unique<CListCtrl>();
    case DIK_TREE: return std::make_unique<CTreeCtrl>();
    case DIK_DATETIME: return std::make_unique<CDateTimeCtrl>();
    default: return nullptr;
  }
}
