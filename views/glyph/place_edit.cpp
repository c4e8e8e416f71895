// The anchor-name field on the glyph canvas. The field applies its text
// once (Enter, a click outside or a focus loss) after an undo point; Escape
// closes it without applying.
#include <algorithm>
#include <cstring>

#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"
#include "platform/host/cursors.h"
#include "platform/host/dialog_template.h"
#include "render/canvas.h"
#include "views/glyph/edit_wnd.h"

namespace {
// Only these four keys go on to the base class's pretranslation while the field shows.
constexpr UINT kArrowKeys[] = {0x25, 0x26, 0x27, 0x28};
constexpr UINT kEnterKey = 13;
constexpr UINT kEscapeKey = 27;
constexpr LRESULT kWantArrowsCharsAllKeys = 0x85;
}  // namespace

// The field starts hidden with a placeholder 30 by 30 size, and EditAnchorName places it later.
// Until canvas_ is set here, Close does nothing. Returns 0 if the control cannot be created.
BOOL CPlaceEdit::CreateIn(CEditWnd* canvas, int32_t id) {
  canvas_ = canvas;
  if (!CreateControl(DIK_EDIT, id, "", DIF_HIDDEN, canvas)) return 0;
  MoveWindow(0, 0, 30, 30, 0);
  if (canvas->m_labelFont != nullptr) SetFaceFont(canvas->m_labelFont);
  return 1;
}

void CPlaceEdit::Close(bool apply) {
  // closing_ makes a nested call return at once, for example one that comes while the field hides,
  // while focus moves back to the canvas, or while EndAnchorEdit runs.
  if (closing_ || canvas_ == nullptr) return;
  closing_ = true;
  // m_text keeps the final text, which EndAnchorEdit uses when the field's window no longer
  // exists.
  m_text = GetWindowText();
  // Escape forgets the anchor first, so that the focus loss that follows
  // applies nothing.
  if (!apply) canvas_->m_editedAnchor = -1;
  ShowWindow(SW_HIDE);
  // The field is hidden before the rename. The kill-focus and mouse-press handlers only close a
  // visible field, so they do nothing while the rename runs.
  if (apply) canvas_->EndAnchorEdit();
  // Releases the capture that EditAnchorName took, but only if the field still holds it.
  if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
  if (canvas_->GetSafeHwnd() != nullptr) canvas_->SetFocus();
  closing_ = false;
}

BOOL CPlaceEdit::PreTranslateMessage(MSG* message) {
  // Keys are filtered only while the field is visible. Enter and Escape are consumed by returning
  // 1.
  if (message->message == WM_KEYDOWN && (GetStyle() & WS_VISIBLE)) {
    if (message->wParam == kEnterKey) {
      Close(true);
      return 1;
    }
    if (message->wParam == kEscapeKey) {
      Close(false);
      return 1;
    }
    // The characters reach the field, and no accelerator of the frames fires.
    if (std::find(std::begin(kArrowKeys), std::end(kArrowKeys), UINT(message->wParam)) == std::end(kArrowKeys))
      return 0;
  }
  return CEdit::PreTranslateMessage(message);
}

bool CPlaceEdit::PreTranslateFaceKey(UINT vk, bool ctrl, bool shift) {
  return CEdit::PreTranslateFaceKey(vk, ctrl, shift);
}

LRESULT CPlaceEdit::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Every WM_GETDLGCODE gets the fixed code, and the base class is not asked.
      return kWantArrowsCharsAllKeys;
    case WM_KILLFOCUS: {
      LRESULT r = CEdit::WindowProc(message, wparam, lparam);
      if (GetStyle() & WS_VISIBLE) Close(true);
      return r;
    }
    // The capture set in EditAnchorName routes presses anywhere to the field, in its client
    // coordinates. Right and bottom are exclusive: in a client 120 pixels wide, a press at x = 120
    // is outside and applies the name.
    case WM_LBUTTONDOWN: {
      LRESULT r = CEdit::WindowProc(message, wparam, lparam);
      RECT c;
      GetClientRect(&c);
      const int32_t x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
      const bool outside = x < c.left || x >= c.right || y < c.top || y >= c.bottom;
      if ((GetStyle() & WS_VISIBLE) && outside) Close(true);
      return r;
    }
    default:
      break;
  }
  LRESULT r = CEdit::WindowProc(message, wparam, lparam);
  // m_text follows the text after each set and after each typed character.
  if (message == WM_SETTEXT || message == WM_CHAR) m_text = GetWindowText();
  return r;
}

// ---- The canvas's side ------------------------------------------------------------

void CEditWnd::EditAnchorName(int32_t a) {
  // Does nothing without a glyph that has an anchor table, or for an index outside that table.
  if (!HasGlyph() || m_glyph->anchors == nullptr) return;
  if (a < 0 || a >= m_glyph->anchors->anchors.count) return;
  m_editedAnchor = a;
  const OTANCHOR& anchor = m_glyph->anchors->anchors.data[a];
  m_anchorEdit.m_text = anchor.name;
  const __POINT<int32_t, int32_t> design = m_view.GetPoint(anchor.positions);
  // The anchor's design point in the current view is mapped to screen pixels, and the field opens
  // 5 pixels right of it and 4 pixels below.
  const __POINT<int32_t, int32_t> at = ScaleMap().ToScreen(design.x, design.y);
  SIZE extent{0, 0};
  {
    CANVAS canvas;
    canvas.Attach(GetSafeHwnd());
    if (m_labelFont != nullptr) canvas.SelectFont(m_labelFont);
    // The width is the extent of nine W characters in the label font plus 30, and the height is
    // the text height plus 4. Without a device context the extent stays zero, which gives a 30 by
    // 4 field.
    if (canvas.dc != nullptr) GetTextExtentPoint32A(canvas.dc, "WWWWWWWWW", 9, &extent);
    canvas.Detach();
  }
  SetWindowPos(m_anchorEdit.GetSafeHwnd(), HWND_TOP, at.x + 5, at.y + 4, extent.cx + 30, extent.cy + 4, 0);
  m_anchorEdit.Invalidate(1);
  m_anchorEdit.SetWindowText(m_anchorEdit.m_text.c_str());
  // The whole name is selected, so typing replaces it.
  m_anchorEdit.SetSel(0, -1);
  // EndAnchorEdit applies nothing if the canvas shows another glyph by then.
  m_anchorEdit.m_glyphIndex = m_glyphIndex;
  m_anchorEdit.ShowWindow(SW_SHOW);
  m_anchorEdit.SetFocus();
  m_anchorEdit.SetCapture();
  SetCursor(LoadStandardCursor(IDC_IBEAM));
}

void CEditWnd::EndAnchorEdit() {
  // The anchor is cleared first, so a later call, such as the focus loss after Enter, finds -1 and
  // returns.
  const int32_t a = m_editedAnchor;
  m_editedAnchor = -1;
  if (a < 0 || m_glyphIndex != m_anchorEdit.m_glyphIndex || !HasGlyph() || m_glyph->anchors == nullptr) return;
  if (a >= m_glyph->anchors->anchors.count) return;
  std::string text = m_anchorEdit.GetSafeHwnd() != nullptr ? m_anchorEdit.GetWindowText() : m_anchorEdit.m_text;
  // The rename is an edit of the glyph: it gets its undo point first.
  ::SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(m_glyphIndex), 0);
  // The undo point may have replaced the glyph's record.
  if (!HasGlyph() || m_glyph->anchors == nullptr || a >= m_glyph->anchors->anchors.count) return;
  // The bounds are reset and then taken around the anchor before and after the rename. This lets
  // InvalidateMarkedArea repaint what both the old and the new name cover.
  m_view.ResetBounds();
  m_view.ExtendBoundsByAnchor(m_glyph, a);
  OTANCHOR& anchor = m_glyph->anchors->anchors.data[a];
  // The name is cut to at most kNameChars bytes, and the terminator is written at index n, so the
  // array needs kNameChars + 1 bytes.
  const size_t n = std::min(text.size(), size_t(OTANCHOR::kNameChars));
  std::memcpy(anchor.name, text.data(), n);
  anchor.name[n] = 0;
  m_view.ExtendBoundsByAnchor(m_glyph, a);
  InvalidateMarkedArea();
  ::SendMessage(GetMainWindow(), QVFRAME_NOTIFY, 2015, LPARAM(GetParent() != nullptr ? GetParent()->GetSafeHwnd() : nullptr));
}
