/*
 * Gives the typed-entry combo box its Tab and drop-down behaviour, and gives the edit its own
 * colours and font. An unmodified Tab, caught either by the face-key hook or by message
 * pre-translation, is swallowed and sent to the main window as the Tab command. The combo box
 * handles its own CBN_DROPDOWN when it is reflected back to it, and the edit answers
 * WM_CTLCOLOREDIT with its own brush. The edit owns its brush and font GDI objects and deletes
 * them when they are replaced and when it is destroyed.
 */
#include "ui/combo_edit.h"

#include <string>

#include "platform/host/virtual_keys.h"

// CComboBoxCS ------------------------------------------------------------------

void CComboBoxCS::SendTabCommand() {
  // Without a main window nothing is sent, yet both callers still report the key as handled.
  if (HWND main = GetMainWindow()) ::SendMessage(main, WM_COMMAND, MAKEWPARAM(kTabKeyCommand, 0), 0);
}

bool CComboBoxCS::PreTranslateFaceKey(UINT vk, bool ctrl, bool shift) {
  if (vk != VK_TAB || ctrl || shift) return false;
  SendTabCommand();
  return true;
}

BOOL CComboBoxCS::PreTranslateMessage(MSG* message) {
  // GetKeyState is negative while the key is down, so Shift+Tab and Ctrl+Tab go on to the base
  // class.
  if (message->message == WM_KEYDOWN && message->wParam == WPARAM(VK_TAB) && !(GetKeyState(VK_SHIFT) < 0) &&
      !(GetKeyState(VK_CONTROL) < 0)) {
    SendTabCommand();
    return 1;
  }
  return CComboBox::PreTranslateMessage(message);
}

bool CComboBoxCS::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wparam) == uint32_t(CBN_DROPDOWN) &&
      reinterpret_cast<HWND>(lparam) == GetSafeHwnd()) {
    OnDropDown();
    *result = 0;
    return true;
  }
  return CComboBox::OnChildNotify(message, wparam, lparam, result);
}

void CComboBoxCS::OnDropDown() {
  // busy_ blocks a nested call while the selection and text are being reset; IsBusy lets other
  // code see this.
  if (busy_) return;
  busy_ = 1;
  std::string typed = GetWindowText();
  // FindStringExact answers -1 when nothing matches, which clears the selection. The typed text is
  // written back afterwards because selecting an entry replaces the edit text.
  SetCurSel(FindStringExact(-1, typed.c_str()));
  SetWindowText(typed.c_str());
  int32_t end = int32_t(typed.size());
  SetEditSel(end, end);
  busy_ = 0;
}

// CEditEx -----------------------------------------------------------------------

CEditEx::CEditEx() : background_(GetSysColor(COLOR_WINDOW)), text_(GetSysColor(COLOR_WINDOWTEXT)) { CreateBrush(); }

CEditEx::~CEditEx() {
  if (brush_) DeleteObject(brush_);
  if (font_) DeleteObject(font_);
}

void CEditEx::CreateBrush() { brush_ = CreateSolidBrush(background_); }

COLORREF CEditEx::SetColor(COLORREF color) {
  COLORREF previous = background_;
  background_ = color;
  if (color != previous) {
    if (brush_) DeleteObject(brush_);
    brush_ = nullptr;
    CreateBrush();
    if (IsCreated()) {
      Invalidate(1);
      ApplyParentColors();
    }
  }
  return previous;
}

void CEditEx::SetFontIndirect(const LOGFONTW* font) {
  if (!font) return;
  if (font_) DeleteObject(font_);
  font_ = CreateFontIndirect(font);
  if (IsCreated()) {
    SetFaceFont(font_);
    Invalidate(1);
  }
}

bool CEditEx::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (message == WM_CTLCOLOREDIT && reinterpret_cast<HWND>(lparam) == GetSafeHwnd()) {
    auto dc = reinterpret_cast<HDC>(wparam);
    ::SetTextColor(dc, text_);
    SetBkColor(dc, background_);
    *result = reinterpret_cast<LRESULT>(brush_);
    return true;
  }
  return CEdit::OnChildNotify(message, wparam, lparam, result);
}
