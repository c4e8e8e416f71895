/*
 * Labels that own their colours, background brush and font, each label its own. Setters store the
 * values and, once a window exists, ask for a repaint through ApplyParentColors; CtlColor later
 * feeds the stored colours into painting. Colour requests and clicks arrive reflected through
 * OnChildNotify. OnClicked runs the click actions, opening a link only after LinkTargetAllowed
 * passes it and OpenTarget succeeds, which marks it visited.
 */
#include "ui/static_ex.h"

#include <cstring>

#include "platform/core/string_table.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/host/cursors.h"
#include "platform/host/dialog.h"
#include "platform/host/message_box.h"
#include "platform/host/shell.h"

namespace {
constexpr uint32_t kStringUnableToOpen = 64782;

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; i++) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}
}  // namespace

bool LinkTargetAllowed(const std::string& target) {
  for (char c : target)
    if (uint8_t(c) <= 32 || uint8_t(c) == 127) return false;
  size_t rest = 0;
  if (StartsWithNoCase(target, "https://")) rest = 8;
  else if (StartsWithNoCase(target, "http://")) rest = 7;
  else if (StartsWithNoCase(target, "mailto:")) return target.size() > 7 && target.find('@', 7) != std::string::npos;
  else return false;
  // A host: the text up to the next '/', '?' or '#', not empty.
  const size_t end = target.find_first_of("/?#", rest);
  return (end == std::string::npos ? target.size() : end) > rest;
}

CStaticEx::CStaticEx()
    : backgroundColor_(GetSysColor(COLOR_BTNFACE)), textColor_(GetSysColor(COLOR_WINDOWTEXT)) {
  CreateBackgroundBrush();
}

CStaticEx::~CStaticEx() {
  if (backgroundBrush_ != nullptr) DeleteObject(backgroundBrush_);
  if (labelFont_ != nullptr) {
    // The font is taken off the window before it is deleted, so the window never holds a deleted
    // font.
    if (GetSafeHwnd() != nullptr) SetFaceFont(nullptr);
    DeleteObject(labelFont_);
  }
}

void CStaticEx::CreateBackgroundBrush() { backgroundBrush_ = CreateSolidBrush(backgroundColor_); }

COLORREF CStaticEx::SetColor(COLORREF color) {
  const COLORREF old = textColor_;
  textColor_ = color;
  if (GetSafeHwnd() != nullptr) ApplyParentColors();
  return old;
}

COLORREF CStaticEx::SetBkColor(COLORREF color) {
  const COLORREF old = backgroundColor_;
  backgroundColor_ = color;
  // The old brush is deleted before a new one is made in the new colour.
  if (backgroundBrush_ != nullptr) DeleteObject(backgroundBrush_);
  backgroundBrush_ = nullptr;
  CreateBackgroundBrush();
  if (GetSafeHwnd() != nullptr) ApplyParentColors();
  return old;
}

COLORREF CStaticEx::SetVisitedColor(COLORREF color) {
  const COLORREF old = visitedColor_;
  visitedColor_ = color;
  return old;
}

void CStaticEx::SetLinkFont(const LOGFONTA* font) {
  if (font == nullptr) return;
  // The new font is made and put on the window before the old one is deleted; if creation fails,
  // the old font stays. The description is kept so CopyFrom can build its own font.
  HFONT made = CreateFontIndirectA(font);
  if (made == nullptr) return;
  if (GetSafeHwnd() != nullptr) SetFaceFont(made);
  if (labelFont_ != nullptr) DeleteObject(labelFont_);
  labelFont_ = made;
  labelLogFont_ = *font;
}

void CStaticEx::SetFontFace(int32_t height, int32_t weight, uint8_t pitchAndFamily, const char* face) {
  LOGFONTA font;
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfPitchAndFamily = pitchAndFamily;
  if (face != nullptr) std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
  SetLinkFont(&font);
}

void CStaticEx::CopyFrom(const CStaticEx& other) {
  if (&other == this || (GetSafeHwnd() != nullptr && other.GetSafeHwnd() == GetSafeHwnd())) return;
  url_ = other.url_;
  visitedColor_ = other.visitedColor_;
  // Colours and font go through the setters, so this label makes its own brush and font rather
  // than sharing handles that each destructor deletes.
  SetBkColor(other.backgroundColor_);
  SetColor(other.textColor_);
  if (other.labelFont_ != nullptr) SetLinkFont(&other.labelLogFont_);
  toggleWindow = other.toggleWindow;
  clickDialog = other.clickDialog;
  notifyWindow = other.notifyWindow;
  notifyMessage = other.notifyMessage;
  notifyWParam = other.notifyWParam;
  notifyLParam = other.notifyLParam;
  visited_ = other.visited_;
  linkCursor = other.linkCursor;
}

HBRUSH CStaticEx::CtlColor(HDC dc) {
  COLORREF text = textColor_;
  if (!url_.empty()) {
    // A link reports its clicks.
    if (GetSafeHwnd() != nullptr && !(GetStyle() & SS_NOTIFY)) ModifyStyle(0, SS_NOTIFY);
    if (visited_) text = visitedColor_;
  }
  if (dc != nullptr) {
    ::SetTextColor(dc, text);
    ::SetBkColor(dc, backgroundColor_);
  }
  // When the background equals the button face, the shared system brush is returned; otherwise it
  // is this label's own brush, which stays owned by the label.
  return backgroundColor_ == GetSysColor(COLOR_BTNFACE) ? GetSysColorBrush(COLOR_BTNFACE) : backgroundBrush_;
}

bool CStaticEx::OpenTarget(const std::string& target) { return ShellOpen(target); }

void CStaticEx::OnClicked() {
  if (toggleWindow != nullptr && toggleWindow->GetSafeHwnd() != nullptr)
    toggleWindow->ShowWindow(::IsWindowVisible(toggleWindow->GetSafeHwnd()) ? SW_HIDE : SW_SHOW);
  // DoModal blocks, so the link and the message run only after that dialog closes.
  if (clickDialog != nullptr) clickDialog->DoModal();
  if (!url_.empty()) {
    // A refused target and a failed open both beep and show the same message naming the address;
    // visited is set only on success.
    if (LinkTargetAllowed(url_) && OpenTarget(url_)) {
      visited_ = 1;
      if (GetSafeHwnd() != nullptr) ApplyParentColors();
    } else {
      MessageBeep(0);
      AfxMessageBox(FormatString(kStringUnableToOpen, {url_}).c_str(), MB_OK | MB_ICONINFORMATION);
    }
  }
  if (notifyMessage != 0 && notifyWindow != nullptr && notifyWindow->GetSafeHwnd() != nullptr)
    ::SendMessage(notifyWindow->GetSafeHwnd(), notifyMessage, WPARAM(notifyWParam), LPARAM(notifyLParam));
}

bool CStaticEx::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (message == WM_CTLCOLORSTATIC) {
    *result = reinterpret_cast<LRESULT>(CtlColor(reinterpret_cast<HDC>(wparam)));
    return true;
  }
  // Only a click notice from this very control runs the actions.
  if (message == WM_COMMAND && HIWORD(wparam) == STN_CLICKED && HWND(lparam) == GetSafeHwnd()) {
    OnClicked();
    *result = 0;
    return true;
  }
  return CStatic::OnChildNotify(message, wparam, lparam, result);
}

LRESULT CStaticEx::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETCURSOR) {
    SetCursor(LoadStandardCursor(linkCursor ? IDC_HAND : IDC_ARROW));
    // Returning nonzero keeps default handling from setting another cursor.
    return 1;
  }
  return CStatic::WindowProc(message, wparam, lparam);
}
