// The in-place value field of the metrics table (see metrics_edit.h) and
// the view's side of it: opening on a cell, rows and glyphs, applying.
#include "views/metrics/metrics_edit.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "platform/host/dialog_template.h"
#include "platform/host/virtual_keys.h"
#include "ui/expression.h"
#include "views/metrics/metrics_view.h"

namespace {

constexpr LRESULT kWantAllKeys = 7;

// The integer the text begins with (after blanks), as C reads one; false
// when it does not begin with one.
bool ReadLeadingInteger(const std::string& text, int32_t* value) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') p++;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(p, &end, 10);
  // Returns false when strtol read no digits (end == p), or when the value overflowed or lies
  // outside the 32-bit range. In those cases *value is untouched.
  if (end == p || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *value = int32_t(v);
  return true;
}

}  // namespace

METRICS_EDIT_VALUE ReadMetricsEditText(const std::string& text) {
  METRICS_EDIT_VALUE out;
  // A lone "=" is refused. Otherwise everything after the "=", up to 255 characters, is taken as
  // the glyph name.
  if (!text.empty() && text[0] == '=') {
    if (text.size() > 1) {
      out.kind = METRICS_EDIT_VALUE::kGlyph;
      out.glyphName = text.substr(1, 255);
    }
    return out;
  }
  std::string result;
  // An expression that fails to evaluate, or that yields a non-finite or out-of-range result, is
  // refused. It is not read as its leading integer.
  if (IsExpression(text)) {
    if (TryEvaluateExpression(text, &result)) {
      const double d = std::strtod(result.c_str(), nullptr);
      if (std::isfinite(d) && d >= INT32_MIN && d <= INT32_MAX) {
        out.kind = METRICS_EDIT_VALUE::kNumber;
        // The conversion cuts toward zero: 12.7 gives 12, and -12.7 gives -12.
        out.value = int32_t(d);
      }
    }
    return out;
  }
  // Not an expression: the integer it begins with ("3 * 4" is 3).
  int32_t v = 0;
  if (ReadLeadingInteger(text, &v)) {
    out.kind = METRICS_EDIT_VALUE::kNumber;
    out.value = v;
  }
  return out;
}

BOOL CMetricsEdit::CreateIn(WPREVIEW* view, int32_t id) {
  view_ = view;
  // The field is made hidden with a placeholder size. PlaceEditor sets its real cell position
  // before it is shown.
  if (!CreateControl(DIK_EDIT, id, "", DIF_HIDDEN, view)) return 0;
  MoveWindow(0, 0, 100, 20, 0);
  return 1;
}

bool CMetricsEdit::IsShown() const { return GetSafeHwnd() != nullptr && (GetStyle() & WS_VISIBLE); }

void CMetricsEdit::Close(bool apply) {
  // closing_ keeps a nested call from running these steps twice, for example a WM_KILLFOCUS that
  // arrives while the field hides or the focus moves.
  if (closing_ || view_ == nullptr) return;
  closing_ = true;
  m_text = GetWindowText();
  ShowWindow(SW_HIDE);
  if (apply) view_->ApplyEditorValue();
  if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
  if (view_->GetSafeHwnd() != nullptr) view_->SetFocus();
  closing_ = false;
}

bool CMetricsEdit::HandleKey(UINT vk, bool ctrl, bool shift) {
  if (view_ == nullptr || !IsShown()) return false;
  switch (vk) {
    case VK_RETURN:
      Close(true);
      return true;
    case VK_ESCAPE:
      Close(false);
      return true;
    case VK_TAB:
      if (shift)
        view_->EditPrevGlyph();
      else
        view_->EditNextGlyph();
      return true;
    case VK_UP:
    case VK_DOWN:
      // Up and Down apply the value before changing rows without closing the field, so what was
      // typed is not lost.
      view_->ApplyEditorValue();
      view_->MoveEditorRow(vk == VK_DOWN ? 1 : -1);
      return true;
    case VK_LEFT:
    case VK_RIGHT: {
      // Without Ctrl, Left and Right return false and move the text caret as usual.
      if (!ctrl) return false;
      int32_t v = 0;
      // When the text does not start with an integer, nothing changes, but the key still counts as
      // handled.
      if (std::sscanf(GetWindowText().c_str(), " %d", &v) != 1) return true;
      // With Shift the step is the Shift10 option, otherwise 1. For example, 100 with
      // Ctrl+Shift+Right and Shift10 set to 10 becomes 110.
      const int32_t step = shift ? GlobalOptions().Shift10 : 1;
      v += vk == VK_RIGHT ? step : -step;
      char text[16];
      std::snprintf(text, sizeof text, "%d", v);
      SetWindowText(text);
      m_text = text;
      m_value = v;
      view_->ApplyEditorValue();
      // The whole text is selected again, so the next typed digit replaces the stepped value.
      SetSel(0, -1);
      return true;
    }
    default:
      return false;
  }
}

BOOL CMetricsEdit::PreTranslateMessage(MSG* message) {
  if (message->message == WM_KEYDOWN && IsShown()) {
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0, shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (HandleKey(UINT(message->wParam), ctrl, shift)) return 1;
    // Every other key, Delete, Backspace, Home and End included, reaches
    // the field itself, and no accelerator of the frames fires.
    return 0;
  }
  return CEdit::PreTranslateMessage(message);
}

LRESULT CMetricsEdit::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Returning kWantAllKeys to WM_GETDLGCODE keeps Tab, Enter and the arrows in the field,
      // where PreTranslateMessage and HandleKey see them.
      return kWantAllKeys;
    case WM_KILLFOCUS: {
      const LRESULT r = CEdit::WindowProc(message, wparam, lparam);
      // The default handling runs first. Losing the focus while shown then closes the field
      // without applying.
      if (IsShown()) Close(false);
      return r;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      // OpenEditor captures the mouse, so presses outside the field arrive here too. A left press
      // outside applies and closes, while a right press closes without applying.
      const LRESULT r = CEdit::WindowProc(message, wparam, lparam);
      RECT c;
      GetClientRect(&c);
      const int32_t x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
      const bool outside = x < c.left || x >= c.right || y < c.top || y >= c.bottom;
      if (IsShown() && outside && view_ != nullptr) {
        Close(message == WM_LBUTTONDOWN);
        // The press also acts on the view where it happened.
        POINT p{x, y};
        ClientToScreen(&p);
        view_->ScreenToClient(&p);
        // The view's point is packed as two signed 16-bit values into the low and high words of
        // lparam.
        view_->SendMessage(message, wparam, LPARAM(uint32_t(uint16_t(int16_t(p.x))) | (uint32_t(uint16_t(int16_t(p.y))) << 16)));
      }
      return r;
    }
    default:
      break;
  }
  const LRESULT r = CEdit::WindowProc(message, wparam, lparam);
  // m_text follows the field after each text change or key. m_value changes only when the text
  // reads as a number, so a refused text leaves the last number in place.
  if (message == WM_SETTEXT || message == WM_CHAR || message == WM_KEYDOWN) {
    m_text = GetWindowText();
    const METRICS_EDIT_VALUE v = ReadMetricsEditText(m_text);
    if (v.kind == METRICS_EDIT_VALUE::kNumber) m_value = v.value;
  }
  return r;
}

// ---- The view's side ------------------------------------------------------------

namespace {

int32_t RowTop(int32_t field) {
  // These are row offsets below tableY, 14 apart. Any field not listed, such as kerning, takes the
  // row at 56.
  switch (field) {
    case EDIT_WIDTH: return 14;
    case EDIT_LSB: return 28;
    case EDIT_RSB: return 42;
    default: return 56;
  }
}

}  // namespace

int32_t WPREVIEW::EditorRowValue(int32_t field, int32_t column) const {
  if (column < 0 || column >= layoutCount) return kRunNotMeasured;
  switch (field) {
    case EDIT_WIDTH: return layout[column].advance;
    case EDIT_LSB: return layout[column].leftSidebearing;
    case EDIT_RSB: return layout[column].rightSidebearing;
    // The kerning of column c is stored on column c - 1, so column 0 has no kerning value.
    case EDIT_KERNING: return column > 0 ? layout[column - 1].kernX : kRunNotMeasured;
    default: return kRunNotMeasured;
  }
}

bool WPREVIEW::OpenEditor(int32_t column, int32_t y) {
  if (!editor.GetSafeHwnd() || column < 0 || column >= layoutCount || layout[column].glyphIndex < 0) return false;
  // While references show and lockDependences is 2, a column whose preceding slot carries
  // SLOT_CLASS_LEFT does not open.
  if (showReferences && lockDependences == 2 && column > 0 && (sequence[column - 1].flags & SLOT_CLASS_LEFT))
    return false;
  const int32_t dy = y - tableY;
  int32_t field = 0;
  // The row comes from dy = y - tableY. For example, dy 20 gives width, 30 LSB, 50 RSB, and 60
  // kerning (only in kerning mode and past column 0). A dy of 15 or less, or of 70 or more, opens
  // nothing.
  if (dy > 15 && dy < 28)
    field = EDIT_WIDTH;
  else if (dy >= 28 && dy < 42)
    field = EDIT_LSB;
  else if (dy >= 42 && dy < 56)
    field = EDIT_RSB;
  else if (mode == KERNING_MODE && dy >= 56 && dy < 70 && column > 0)
    field = EDIT_KERNING;
  if (field == 0 || EditorRowValue(field, column) == kRunNotMeasured) return false;
  editField = field;
  PlaceEditor();
  editor.ShowWindow(SW_SHOW);
  editor.SetFocus();
  editor.SetCapture();
  SetCursor(LoadStandardCursor(IDC_IBEAM));
  return true;
}

void WPREVIEW::PlaceEditor() {
  if (!editor.GetSafeHwnd()) return;
  // In kerning mode the caret names the pair's left glyph, so the edited column is caret + 1.
  const int32_t column = mode == KERNING_MODE ? caret + 1 : caret;
  // A row without a value falls back to the width row. This covers an unmeasured sidebearing, and
  // kerning outside kerning mode or in column 0.
  if ((editField == EDIT_LSB || editField == EDIT_RSB) && EditorRowValue(editField, column) == kRunNotMeasured)
    editField = EDIT_WIDTH;
  if (editField == EDIT_KERNING && (mode != KERNING_MODE || column <= 0)) editField = EDIT_WIDTH;
  const int32_t c = column - firstTableColumn;
  const int32_t top = tableY + RowTop(editField);
  // Cells start at x 31 and are kTableColumnWidth apart. Each one ends one pixel before the next
  // cell's left edge.
  int32_t left = 31 + kTableColumnWidth * c, right = 30 + kTableColumnWidth * (c + 1);
  if (editField == EDIT_KERNING) {
    left -= kTableColumnWidth - 26;
    right -= kTableColumnWidth - 26;
  }
  SetWindowPos(editor.GetSafeHwnd(), HWND_TOP, left, top + 1, right - left, 13, 0);
  const int32_t value = EditorRowValue(editField, column);
  char text[16];
  std::snprintf(text, sizeof text, "%d", value == kRunNotMeasured ? 0 : value);
  editor.SetWindowText(text);
  editor.m_text = text;
  editor.m_value = value;
  // editorOldValue_ is what ApplyEditorValue restores for a refused text. An unmeasured value is
  // shown as 0.
  editorOldValue_ = value;
  editor.SetSel(0, -1);
}

bool WPREVIEW::ApplyEditorValue() {
  if (!editor.GetSafeHwnd()) return false;
  const std::string text = editor.GetWindowText();
  const METRICS_EDIT_VALUE v = ReadMetricsEditText(text);
  // A text that is no number, expression or glyph reference keeps the old
  // value: the field shows it again and nothing is applied.
  if (v.kind == METRICS_EDIT_VALUE::kRefused || (v.kind == METRICS_EDIT_VALUE::kGlyph && editField == EDIT_KERNING)) {
    char old[16];
    std::snprintf(old, sizeof old, "%d", editorOldValue_ == kRunNotMeasured ? 0 : editorOldValue_);
    editor.SetWindowText(old);
    editor.m_text = old;
    return false;
  }
  editor.m_text = text;
  if (v.kind == METRICS_EDIT_VALUE::kNumber) editor.m_value = v.value;
  // The value stays in editor.m_text and m_value. The parent is sent QVFRAME_NOTIFY with code 2019
  // and the edited field.
  if (IsCreated() && GetParent() != nullptr) GetParent()->SendMessage(QVFRAME_NOTIFY, 2019, LPARAM(editField));
  return true;
}

void WPREVIEW::MoveEditorRow(int32_t direction) {
  const bool kerningRow = mode == KERNING_MODE && caret >= 0;
  int32_t f = editField;
  if (direction > 0) {
    // Down runs width → LSB → RSB → kerning → width, and Up runs the same cycle backward. Kerning
    // joins the cycle only in kerning mode with caret 0 or more; otherwise RSB and width link
    // directly.
    f = f == EDIT_LSB ? EDIT_RSB : f == EDIT_RSB ? (kerningRow ? EDIT_KERNING : EDIT_WIDTH)
        : f == EDIT_KERNING ? EDIT_WIDTH : EDIT_LSB;
  } else {
    f = f == EDIT_LSB ? EDIT_WIDTH : f == EDIT_RSB ? EDIT_LSB
        : f == EDIT_WIDTH ? (kerningRow ? EDIT_KERNING : EDIT_RSB) : EDIT_RSB;
  }
  editField = f;
  PlaceEditor();
}

void WPREVIEW::EditNextGlyph() {
  ApplyEditorValue();
  // In kerning mode the caret stops one column earlier, because it names the pair's left glyph.
  // For example, with 5 columns last is 3, and Tab from 3 wraps to -1 in a glyph row or to 0 in
  // the kerning row.
  const int32_t last = layoutCount - (mode == KERNING_MODE ? 2 : 1);
  const int32_t start = mode == KERNING_MODE && editField != EDIT_KERNING ? -1 : 0;
  // In kerning mode the glyph rows edit the pair's right glyph: caret -1
  // edits the first column.
  const int32_t next = caret < last ? caret + 1 : start;
  SetCaret(next, 1);
  PlaceEditor();
}

void WPREVIEW::EditPrevGlyph() {
  ApplyEditorValue();
  const int32_t last = layoutCount - (mode == KERNING_MODE ? 2 : 1);
  const int32_t start = mode == KERNING_MODE && editField != EDIT_KERNING ? -1 : 0;
  // Shift+Tab at start, or before it, wraps to last.
  const int32_t prev = caret > start ? caret - 1 : last;
  SetCaret(prev, 1);
  PlaceEditor();
}
