/*
 * Hosts a code editor on a QPlainTextEdit face that the CEdit base builds as multi-line, and
 * answers the edit messages from the face's document, whose blocks are the editor's lines. A
 * Highlighter owned by the document asks the owner's colouring for runs whenever a block is laid
 * out, and GetCharColor reads those formats back. A Filter on the editor and its viewport looks
 * the control up by handle on every event and offers Ctrl+letter keys, right presses and
 * context-menu requests to the owner's virtual handlers first. The control and the highlighter
 * each clear the other's pointer when destroyed, whichever goes first.
 */
#include "platform/host/rich_edit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>

#include "platform/core/text.h"
#include "platform/host/host_window.h"

namespace {

QString ToQt(std::string_view cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }
std::string FromQt(const QString& text) { return Utf8ToCp1252(text.toStdString()); }
// A COLORREF keeps red in its low byte, then green, then blue: 0x000080FF gives red 255, green
// 128, blue 0.
QColor QtColor(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
COLORREF FromQtColor(const QColor& c) { return RGB(uint32_t(c.red()), uint32_t(c.green()), uint32_t(c.blue())); }

}  // namespace

// Colours each block (line) through the owner's colouring.
class CRichEditCtrl::Highlighter : public QSyntaxHighlighter {
 public:
  Highlighter(QTextDocument* document, CRichEditCtrl* owner) : QSyntaxHighlighter(document), owner_(owner) {}
  // The face (and this with it) may go before the control or after it.
  ~Highlighter() override {
    // A control that outlives its face must not call rehighlight on a deleted highlighter.
    if (owner_ != nullptr) owner_->highlighter_ = nullptr;
  }
  // Called from the control's destructor, so a highlighter outliving the control never reads its
  // colouring.
  void Forget() { owner_ = nullptr; }

 protected:
  void highlightBlock(const QString& text) override {
    if (owner_ == nullptr || !owner_->coloring_) return;
    const std::string line = FromQt(text);
    std::vector<RichColorRun> runs;
    owner_->coloring_(line, &runs);
    const int32_t length = int32_t(text.size());
    for (const RichColorRun& run : runs) {
      // Runs are cut to the line: in a 10-character line a run at 8 of length 5 colours 8 and 9
      // only, and one at 12 becomes start 10, count 0 and is skipped.
      const int32_t start = std::clamp(run.start, 0, length);
      const int32_t count = std::clamp(run.length, 0, length - start);
      if (count > 0) setFormat(start, count, QtColor(run.color));
    }
  }

 private:
  CRichEditCtrl* owner_;
};

// Hands control characters, right presses and context-menu requests to the
// owner before the face.
class CRichEditCtrl::Filter : public QObject {
 public:
  Filter(QObject* parent, HWND control) : QObject(parent), control_(control) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Looking the control up by handle on each event lets a filter that outlives the control see
    // null or a dead handle and let the event through.
    auto* owner = dynamic_cast<CRichEditCtrl*>(CWnd::FromHandle(control_));
    if (owner == nullptr || !IsWindow(control_)) return false;
    HostWindow* host = owner->GetHostWindow();
    QWidget* client = host ? host->widget.data() : nullptr;
    auto* from = qobject_cast<QWidget*>(watched);
    if (client == nullptr || from == nullptr) return false;
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        // Key_A to Key_Z are consecutive, so Ctrl+A to Ctrl+Z (without Alt) become control
        // characters 1 to 26: Ctrl+R gives 18. Other keys go on to the face.
        if ((key->modifiers() & Qt::ControlModifier) && !(key->modifiers() & Qt::AltModifier) && k >= Qt::Key_A &&
            k <= Qt::Key_Z)
          return owner->OnFaceControlChar(UINT(k - Qt::Key_A + 1));
        return false;
      }
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton) return false;
        // The press comes from the watched widget, usually the viewport, so its point is mapped
        // into the host's client widget to give a client point.
        const QPoint at = from->mapTo(client, mouse->position().toPoint());
        UINT flags = 0;
        if (mouse->modifiers() & Qt::ControlModifier) flags |= UINT(MK_CONTROL);
        if (mouse->buttons() & Qt::LeftButton) flags |= UINT(MK_LBUTTON);
        return owner->OnFaceRightButton(flags, POINT{at.x(), at.y()});
      }
      case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        const QPoint at = menu->globalPos();
        return owner->OnFaceContextMenu(POINT{at.x(), at.y()}, (menu->modifiers() & Qt::ControlModifier) != 0);
      }
      default: return false;
    }
  }

 private:
  HWND control_;
};

CRichEditCtrl::CRichEditCtrl() = default;

CRichEditCtrl::~CRichEditCtrl() {
  if (highlighter_ != nullptr) highlighter_->Forget();
}

BOOL CRichEditCtrl::Create(int32_t id, CWnd* parent) { return CreateControl(DIK_EDIT, id, "", DIF_MULTILINE, parent); }

namespace {
QPlainTextEdit* EditorOf(const CRichEditCtrl* edit) { return qobject_cast<QPlainTextEdit*>(edit->GetFace()); }
}  // namespace

QWidget* CRichEditCtrl::MakeFace(const DialogItemData& item) {
  // The multi-line flag is forced on a copy so the base builds a QPlainTextEdit; if it builds
  // anything else the cast gives null and no face is made.
  DialogItemData multi = item;
  multi.flags |= DIF_MULTILINE;
  auto* edit = qobject_cast<QPlainTextEdit*>(CEdit::MakeFace(multi));
  if (edit == nullptr) return nullptr;
  // No wrapping keeps one block per line, so block numbers are line numbers.
  edit->setTabChangesFocus(false);
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit->setContextMenuPolicy(Qt::DefaultContextMenu);
  highlighter_ = new Highlighter(edit->document(), this);
  // The filter gets the handle rather than a pointer and is parented to the editor; it watches the
  // viewport too because mouse presses are delivered there.
  auto* filter = new Filter(edit, GetSafeHwnd());
  edit->installEventFilter(filter);
  edit->viewport()->installEventFilter(filter);
  return edit;
}

std::string CRichEditCtrl::GetFaceText() const {
  const QPlainTextEdit* edit = EditorOf(this);
  return edit ? FromQt(edit->toPlainText()) : std::string();
}

void CRichEditCtrl::SetFaceText(const std::string& text) {
  QPlainTextEdit* edit = EditorOf(this);
  // Setting the same text again is skipped, leaving the caret, undo history and colouring as they
  // were.
  if (edit == nullptr || text == GetFaceText()) return;
  std::string plain;
  plain.reserve(text.size());
  // Line ends are reduced to "\n": "a\r\nb\rc" becomes "a\nb\nc".
  for (size_t i = 0; i < text.size(); ++i) {
    // "\r\n" and a lone "\r" are line ends as "\n" is.
    if (text[i] == '\r') {
      plain += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      plain += text[i];
    }
  }
  edit->setPlainText(ToQt(plain));
}

void CRichEditCtrl::SetColoring(RichColoring coloring) {
  coloring_ = std::move(coloring);
  // Colouring every block again applies the new function to text already shown.
  if (highlighter_ != nullptr) highlighter_->rehighlight();
}

COLORREF CRichEditCtrl::GetCharColor(int32_t position) const {
  const QPlainTextEdit* edit = EditorOf(this);
  if (edit == nullptr) return 0;
  const QTextBlock block = edit->document()->findBlock(std::max(0, position));
  // The offset within the position's line is matched against the ranges the highlighter set; a
  // character with no foreground in any range reports the palette's text colour.
  const int32_t inBlock = position - block.position();
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (inBlock >= range.start && inBlock < range.start + range.length && range.format.hasProperty(QTextFormat::ForegroundBrush))
      return FromQtColor(range.format.foreground().color());
  return FromQtColor(edit->palette().color(QPalette::Text));
}

void CRichEditCtrl::SetBackgroundColor(COLORREF color) {
  background_ = color;
  QPlainTextEdit* edit = EditorOf(this);
  if (edit == nullptr) return;
  QPalette palette = edit->palette();
  // CLR_DEFAULT restores the style's standard base colour; background_ is kept even when there is
  // no face.
  if (color == CLR_DEFAULT) palette.setColor(QPalette::Base, edit->style()->standardPalette().color(QPalette::Base));
  else palette.setColor(QPalette::Base, QtColor(color));
  edit->setPalette(palette);
}

int32_t CRichEditCtrl::GetTextLength() const {
  const QPlainTextEdit* edit = EditorOf(this);
  // The document counts one character past the text for the last block's end, so an empty editor
  // gives 1 - 1 = 0.
  return edit ? int32_t(edit->document()->characterCount()) - 1 : 0;
}

int32_t CRichEditCtrl::GetLineCount() const {
  const QPlainTextEdit* edit = EditorOf(this);
  // A document always has at least one block, so an empty editor, and one without a face, has one
  // line.
  return edit ? int32_t(edit->document()->blockCount()) : 1;
}

int32_t CRichEditCtrl::LineFromChar(int32_t position) const {
  const QPlainTextEdit* edit = EditorOf(this);
  if (edit == nullptr) return 0;
  if (position < 0) return edit->textCursor().blockNumber();
  // Positions past the end are clamped to the text's length and so answer the last line.
  return edit->document()->findBlock(std::min(position, GetTextLength())).blockNumber();
}

int32_t CRichEditCtrl::LineIndex(int32_t line) const {
  const QPlainTextEdit* edit = EditorOf(this);
  if (edit == nullptr) return -1;
  if (line < 0) line = edit->textCursor().blockNumber();
  const QTextBlock block = edit->document()->findBlockByNumber(line);
  return block.isValid() ? int32_t(block.position()) : -1;
}

int32_t CRichEditCtrl::LineLength(int32_t line) const {
  const QPlainTextEdit* edit = EditorOf(this);
  if (edit == nullptr) return 0;
  const QTextBlock block = edit->document()->findBlockByNumber(line);
  // A block's length includes its line end, which is taken off: "abc" gives 3.
  return block.isValid() ? int32_t(block.length()) - 1 : 0;
}

std::string CRichEditCtrl::GetLine(int32_t line) const {
  const QPlainTextEdit* edit = EditorOf(this);
  if (edit == nullptr) return {};
  const QTextBlock block = edit->document()->findBlockByNumber(line);
  return block.isValid() ? FromQt(block.text()) : std::string();
}

int32_t CRichEditCtrl::GetFirstVisibleLine() const {
  const QPlainTextEdit* edit = EditorOf(this);
  // A plain text editor scrolls its vertical bar by whole lines.
  return edit ? edit->verticalScrollBar()->value() : 0;
}

void CRichEditCtrl::LineScroll(int32_t lines, int32_t chars) {
  QPlainTextEdit* edit = EditorOf(this);
  if (edit == nullptr) return;
  QScrollBar* v = edit->verticalScrollBar();
  v->setValue(v->value() + lines);
  QScrollBar* h = edit->horizontalScrollBar();
  // Characters become pixels at the font's average width: 3 characters at width 7 move the bar 21
  // pixels. The scroll bars keep both values inside their ranges.
  h->setValue(h->value() + chars * edit->fontMetrics().averageCharWidth());
}

void CRichEditCtrl::ScrollCaret() {
  if (QPlainTextEdit* edit = EditorOf(this)) edit->ensureCursorVisible();
}

int32_t CRichEditCtrl::CharFromPos(POINT point) const {
  const QPlainTextEdit* edit = EditorOf(this);
  HostWindow* host = GetHostWindow();
  if (edit == nullptr || host == nullptr || host->widget == nullptr) return 0;
  // The client point is taken into the viewport's coordinates, where the editor finds the nearest
  // cursor position.
  const QPoint at = edit->viewport()->mapFrom(host->widget.data(), QPoint(point.x, point.y));
  return int32_t(edit->cursorForPosition(at).position());
}

void CRichEditCtrl::EmptyUndoBuffer() {
  if (QPlainTextEdit* edit = EditorOf(this)) edit->document()->clearUndoRedoStacks();
}

LRESULT CRichEditCtrl::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case EM_EXGETSEL: {
      auto* range = reinterpret_cast<CHARRANGE*>(lparam);
      if (range != nullptr) GetSel(&range->cpMin, &range->cpMax);
      return 0;
    }
    case EM_EXSETSEL: {
      const auto* range = reinterpret_cast<const CHARRANGE*>(lparam);
      if (range == nullptr) return 0;
      // A negative cpMin asks for no selection: the caret is put at the current selection's end.
      if (range->cpMin < 0) {
        // No selection: the caret stays where the selection ended.
        int32_t start = 0, end = 0;
        GetSel(&start, &end);
        SetSel(end, end);
      } else {
        SetSel(range->cpMin, range->cpMax);
      }
      // The answer is the selection's end as read back after the change.
      int32_t start = 0, end = 0;
      GetSel(&start, &end);
      return end;
    }
    case EM_REPLACESEL: ReplaceSel(reinterpret_cast<const char*>(lparam)); return 0;
    case EM_EXLINEFROMCHAR: return LineFromChar(int32_t(lparam));
    case EM_LINEFROMCHAR: return LineFromChar(int32_t(intptr_t(wparam)));
    case EM_LINEINDEX: return LineIndex(int32_t(intptr_t(wparam)));
    // wparam is a character position; the answer is the length of the line holding it.
    case EM_LINELENGTH: return LineLength(LineFromChar(int32_t(intptr_t(wparam))));
    case EM_GETLINECOUNT: return GetLineCount();
    case EM_GETFIRSTVISIBLELINE: return GetFirstVisibleLine();
    // The line count comes in lparam and the characters in wparam.
    case EM_LINESCROLL: LineScroll(int32_t(lparam), int32_t(intptr_t(wparam))); return 1;
    case EM_SCROLLCARET: ScrollCaret(); return 0;
    case EM_CHARFROMPOS: {
      const auto* point = reinterpret_cast<const POINT*>(lparam);
      return point ? CharFromPos(*point) : 0;
    }
    case EM_SETBKGNDCOLOR: {
      const COLORREF old = background_;
      // A nonzero wparam asks for the default colour; the answer is the colour set before.
      SetBackgroundColor(wparam ? CLR_DEFAULT : COLORREF(lparam));
      return LRESULT(old);
    }
    default: return CEdit::DefWindowProc(message, wparam, lparam);
  }
}
