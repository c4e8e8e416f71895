/*
 * Maps the kinds of QVPROPERTIES_SHOW requests to property pages and carries them out.
 * PropertyKind picks the page, caption, direction and focus for a request, and AppliedKind picks
 * the page whose fields are written back for the glyph's current element. PROPERTY_ROUTER::Show
 * first applies the old page through Sync and marks the element current on the canvas. When the
 * page code changes it destroys the shown page window, makes a fresh page object, sizes the frame
 * around it and loads it. CParentProperty gives pages range-checked field reading and their Enter
 * and Escape keys, and CPropertyPanel owns one page object per code.
 */
#include "panels/property_panel.h"

#include <algorithm>
#include <string>

#include "model/font/font.h"
#include "model/geometry/rect.h"
#include "model/glyph/glyph.h"
#include "panels/anchor_page.h"
#include "panels/baseline_page.h"
#include "panels/component_page.h"
#include "panels/glyph_page.h"
#include "panels/guide_page.h"
#include "panels/hint_page.h"
#include "panels/line_page.h"
#include "panels/link_page.h"
#include "panels/metrics_page.h"
#include "panels/no_font_page.h"
#include "panels/node_page.h"
#include "platform/host/virtual_keys.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "ui/expression.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"

namespace {

// The QVFRAME_NOTIFY code that Escape in a page sends to the main frame, to put the focus back on
// the glyph canvas.
constexpr WPARAM kNotifyFocusCanvas = 2006;

}  // namespace

// Each entry is {page code, caption string, direction, takes focus}. Paired kinds share a page and
// differ in direction: kind 3 gives the guide page with direction 3 - 1 = 2, and kind 13 the link
// page with 13 - 11 = 2. Kinds 1 and 17 show the same node page, but only kind 1 takes the focus.
// Any unlisted kind gives kPageNone, for which Show hides the frame.
PROPERTY_KIND PropertyKind(int32_t kind) {
  switch (kind) {
    case 0: case 14: return {kPageGlyph, 123, 0, false};
    case 1: return {kPageNode, 124, 0, true};
    case 17: return {kPageNode, 124, 0, false};
    case 2: case 3: return {kPageGuide, 126, kind - 1, true};
    case 4: case 5: return {kPageHint, 125, kind - 3, true};
    case 6: case 7: return {kPageMetrics, 131, 0, true};
    case 8: return {kPageBaseline, 130, 0, true};
    case 9: case 20: return {kPageBaseline, 154, 0, true};
    case 10: return {kPageComponent, 151, 0, false};
    case 11: return {kPageSelection, 127, 0, true};
    case 12: case 13: return {kPageLink, 133, kind - 11, true};
    case 15: case 16: return {kPageGlobalGuide, 126, kind - 14, true};
    case 19: return {kPageAnchors, 129, 0, true};
    case 21: return {kPageNoFont, 155, 0, true};
    case 23: return {kPageLine, 156, 0, true};
    default: return {};
  }
}

// Carries no caption and no focus. Current kinds 8, 9 and 20 all apply the baseline page, while 21
// and unlisted kinds give kPageNone, so Sync applies nothing for them.
PROPERTY_KIND AppliedKind(int32_t currentKind) {
  switch (currentKind) {
    case 0: case 14: return {kPageGlyph, 0, 0, false};
    case 1: case 17: return {kPageNode, 0, 0, false};
    case 2: case 3: return {kPageGuide, 0, currentKind - 1, false};
    case 4: case 5: return {kPageHint, 0, currentKind - 3, false};
    case 6: case 7: return {kPageMetrics, 0, 0, false};
    case 8: case 9: case 20: return {kPageBaseline, 0, 0, false};
    case 10: return {kPageComponent, 0, 0, false};
    case 11: return {kPageSelection, 0, 0, false};
    case 12: case 13: return {kPageLink, 0, currentKind - 11, false};
    case 15: case 16: return {kPageGlobalGuide, 0, currentKind - 14, false};
    case 19: return {kPageAnchors, 0, 0, false};
    case 23: return {kPageLine, 0, 0, false};
    default: return {};
  }
}

// A master index outside 0..masterCount-1, such as -1 or 3 for a two-master glyph, falls back to
// master 0.
int32_t PageMaster(const CEditWnd* canvas, const GLYPH* g) {
  const int32_t m = canvas->m_view.masterIndex;
  return m >= 0 && m < g->masterCount ? m : 0;
}

// The font's glyph table is passed only when the canvas has a font. The box is not written when
// the result is -1.
int32_t PageMasterBox(CEditFrame* frame, SHORTRECT* box) {
  CEditWnd* canvas = frame != nullptr ? frame->GetCanvas() : nullptr;
  const GLYPH* g = canvas != nullptr ? canvas->m_glyph : nullptr;
  if (g == nullptr) return -1;
  const int32_t m = PageMaster(canvas, g);
  g->GetBoundingBox(m, *box, canvas->m_font != nullptr ? canvas->m_font->glyphs : nullptr, 0, 0);
  return m;
}

// ---- CParentProperty ----------------------------------------------------------------

void CParentProperty::Apply(CEditFrame*, int32_t) {}
// The base versions do nothing, so a page that does not override them neither writes nor loads
// fields.
void CParentProperty::Load(CEditFrame*, int32_t, int32_t) {}

// The page does not write the glyph itself: the main frame's QVPROPERTIES_SYNC handling does that,
// so the router's busy flag can hold it back while a page is being filled.
void CParentProperty::Commit() {
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVPROPERTIES_SYNC, 1, 0);
}

// Enter and Escape are consumed here (return 1) before the dialog's own key handling sees them;
// every other message goes on to CDialog.
BOOL CParentProperty::PreTranslateMessage(MSG* message) {
  if (message->message == WM_KEYDOWN && message->wParam == WPARAM(VK_RETURN)) {
    Commit();
    return 1;
  }
  if (message->message == WM_KEYDOWN && message->wParam == WPARAM(VK_ESCAPE)) {
    if (HWND main = GetMainWindow()) ::SendMessage(main, QVFRAME_NOTIFY, kNotifyFocusCanvas, 0);
    // The page's parent is the panel and the panel's parent is the property frame, so the whole
    // frame is hidden, not destroyed.
    if (CWnd* panel = GetParent())
      if (CWnd* frame = panel->GetParent()) frame->ShowWindow(SW_HIDE);
    return 1;
  }
  return CDialog::PreTranslateMessage(message);
}

bool CParentProperty::ParseIntField(int32_t id, int32_t lo, int32_t hi, int32_t* value) const {
  if (::GetDlgItem(GetSafeHwnd(), id) == nullptr) return false;
  std::string typed = FieldText(id), text;
  bool readable;
  // An expression is first evaluated to text, which is then read like a typed number.
  if (IsExpression(typed)) {
    readable = TryEvaluateExpression(typed, &text);
  } else {
    text = typed;
    // A decimal comma becomes a point, so a number typed with either separator reads the same.
    std::replace(text.begin(), text.end(), ',', '.');
    readable = true;
  }
  int32_t read = 0;
  if (!readable || !ScanInteger(text, "%d", &read) || read < lo || read > hi) return false;
  *value = read;
  return true;
}

// Fails at once for a missing field or while a refusal is already showing (refusing_). This keeps
// the focus leaving the field for the message from raising a second message.
bool CParentProperty::ReadIntField(int32_t id, uint32_t nameId, int32_t lo, int32_t hi, int32_t* value) {
  HWND field = ::GetDlgItem(GetSafeHwnd(), id);
  if (field == nullptr || refusing_) return false;
  if (ParseIntField(id, lo, hi, value)) return true;
  refusing_ = true;
  // With lo 1 and hi 2000 the range reads "1 to 2000". refusing_ stays set until the focus has
  // been moved back to the field.
  ShowExchangeMessage(65165, std::string(GetStringText(nameId)), std::to_string(lo) + " to " + std::to_string(hi));
  ::SetFocus(field);
  refusing_ = false;
  return false;
}

// The zeroed 256-byte buffer gives an empty string for a missing field and keeps at most 255
// characters of the text.
std::string CParentProperty::FieldText(int32_t id) const {
  char buffer[256] = {};
  if (HWND field = ::GetDlgItem(GetSafeHwnd(), id)) ::GetWindowText(field, buffer, int32_t(sizeof buffer));
  return buffer;
}

void CParentProperty::WriteIntField(int32_t id, int32_t value) {
  if (HWND field = ::GetDlgItem(GetSafeHwnd(), id)) ::SetWindowText(field, std::to_string(value).c_str());
}

// False for a missing button and for one that is unchecked or indeterminate.
bool CParentProperty::IsChecked(int32_t id) const {
  HWND button = ::GetDlgItem(GetSafeHwnd(), id);
  return button != nullptr && ::SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CParentProperty::SetChecked(int32_t id, bool on) {
  if (HWND button = ::GetDlgItem(GetSafeHwnd(), id)) ::SendMessage(button, BM_SETCHECK, on ? BST_CHECKED : 0, 0);
}

// ---- CPropertyPanel -----------------------------------------------------------------

namespace {

// kPageNone and codes out of range give null, which FreshPage and the constructor leave as "no
// page".
std::unique_ptr<CParentProperty> MakePage(int32_t code) {
  switch (code) {
    case kPageNode: return std::make_unique<CNodeProp>();
    case kPageHint: return std::make_unique<CHintProp>();
    case kPageNoFont: return std::make_unique<CPropNone>();
    case kPageMetrics: return std::make_unique<CPropMetrics>();
    case kPageSelection: return std::make_unique<CPropSelection>();
    case kPageLine: return std::make_unique<CLineProp>();
    case kPageGlyph: return std::make_unique<CGlyphProp>();
    case kPageGuide: return std::make_unique<CGuideProp>();
    case kPageLink: return std::make_unique<CPropLink>();
    case kPageBaseline: return std::make_unique<CPropBase>();
    case kPageGlobalGuide: return std::make_unique<CGlobalGuideProp>();
    case kPageAnchors: return std::make_unique<CPropAnchors>();
    case kPageComponent: return std::make_unique<CPropComponent>();
    default: return nullptr;
  }
}

}  // namespace

// Slot 0 (kPageNone) stays empty. Every other code gets its object here, but its window is made
// only when Show first needs it.
CPropertyPanel::CPropertyPanel() : CDialog(kPropertyPanelTemplate) {
  for (int32_t code = 1; code < kPageCount; ++code) pages_[size_t(code)] = MakePage(code);
}

// A page whose window exists is returned as it is. Otherwise its object is replaced, and
// current_page is cleared first when it points at the old object, because the assignment destroys
// that object.
CParentProperty* CPropertyPanel::FreshPage(int32_t code) {
  if (code <= 0 || code >= kPageCount || !pages_[size_t(code)]) return nullptr;
  std::unique_ptr<CParentProperty>& page = pages_[size_t(code)];
  if (page->IsCreated()) return page.get();
  if (current_page == page.get()) current_page = nullptr;
  page = MakePage(code);
  return page.get();
}

// Page windows are destroyed before the array frees the page objects.
CPropertyPanel::~CPropertyPanel() {
  for (auto& page : pages_)
    if (page && page->IsCreated()) page->DestroyWindow();
}

// current_page starts at the glyph page object, which has no window yet, and current_code stays
// kPageNone, so the first Show always creates a page.
BOOL CPropertyPanel::OnInitDialog() {
  CDialog::OnInitDialog();
  GetClientRect(&page_rect);
  current_page = Page(kPageGlyph);
  return 1;
}

// ---- CPropertyFrame -----------------------------------------------------------------

CPropertyFrame::CPropertyFrame() {
  hosted = std::make_unique<CPropertyPanel>();
  hosted_template = int32_t(kPropertyPanelTemplate);
}

// Does nothing until the current page has a window. The page's layout size becomes page_rect, and
// the frame's outer size for its style is derived from it and kept in frame_width and
// frame_height. The page is moved without a repaint and the panel, placed in the content
// rectangle, with one.
void CPropertyFrame::FitToPage() {
  CPropertyPanel* p = panel();
  if (p == nullptr || p->current_page == nullptr || !p->current_page->IsCreated()) return;
  const SIZE size = p->current_page->GetLayoutSize();
  p->page_rect = RECT{0, 0, size.cx, size.cy};
  p->current_page->MoveWindow(0, 0, size.cx, size.cy, 0);
  const uint32_t style = GetWindowStyle(GetSafeHwnd());
  const SIZE outer = FrameSizeFor(style, size);
  frame_width = outer.cx;
  frame_height = outer.cy;
  SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT content = GetContentRect();
  p->MoveWindow(content.left, content.top, size.cx, size.cy, 1);
}

// ---- PROPERTY_ROUTER ----------------------------------------------------------------

PROPERTY_ROUTER::~PROPERTY_ROUTER() {
  if (frame && frame->IsCreated()) frame->DestroyWindow();
}

bool PROPERTY_ROUTER::IsShown() const {
  return frame && frame->IsCreated() && IsWindowVisible(frame->GetSafeHwnd());
}

// The frame is made once, at `place` with an empty rectangle that FitToPage enlarges later. A
// failed Create drops the object, so the next call tries again. SW_SHOWNA shows the frame without
// activating it.
bool PROPERTY_ROUTER::EnsureFrame() {
  if (!frame) {
    auto made = std::make_unique<CPropertyFrame>();
    if (!made->Create(std::string(GetStringText(123)).c_str(), WS_SYSMENU,
                      RECT{place.x, place.y, place.x, place.y}, owner))
      return false;
    frame = std::move(made);
  }
  if (!IsWindowVisible(frame->GetSafeHwnd())) frame->ShowWindow(SW_SHOWNA);
  return true;
}

void PROPERTY_ROUTER::Show(int32_t kind, LPARAM object, CEditFrame* active, FONT* font, int32_t glyphIndex) {
  if (kind == kShowFocus) {
    if (!EnsureFrame()) return;
    // busy keeps Sync from applying fields while the focus moves into the page.
    busy = true;
    if (CParentProperty* page = frame->panel()->current_page)
      if (page->IsCreated()) page->SetFocus();
    busy = false;
    return;
  }
  // Without a font, every request shows the no-font page.
  if (font == nullptr) kind = kShowNoFont;
  bool applyFirst = true;
  if (kind == kShowGlyphWithoutApply) {
    kind = kShowGlyph;
    applyFirst = false;
  } else if (kind == 2 && object < 0) {
    object = -object - 1;
    applyFirst = false;
  }
  // With a font but no glyph at glyphIndex, only the two glyph kinds go on.
  if (font != nullptr && font->GetGlyph(glyphIndex) == nullptr && kind != kShowGlyph &&
      kind != kShowGlyphNothingCurrent)
    return;
  CEditWnd* canvas = active != nullptr ? active->GetCanvas() : nullptr;
  // Without a glyph canvas, only glyph and no-font requests go on, and Load then gets a null
  // frame.
  if (canvas == nullptr) {
    active = nullptr;
    if (kind != kShowGlyph && kind != kShowGlyphNothingCurrent && kind != kShowNoFont) return;
  }
  // A glyph request from a glyph window other than the active one.
  if (kind == kShowGlyph && object != 0 && object != reinterpret_cast<LPARAM>(canvas)) return;
  // A node-point request only refreshes a frame already on screen. Glyph and no-font requests
  // refresh an existing frame but never make or show one, and every other kind makes and shows it.
  if (kind == kShowNodePoint) {
    if (!IsShown()) return;
  } else if (kind != kShowGlyph && kind != kShowNoFont) {
    EnsureFrame();
  }
  if (!frame) {
    // With no frame, the canvas's current element is reset.
    if (canvas != nullptr) canvas->SetCurrentElement(0, 0, 0, 0);
    return;
  }
  // Sync runs before SetCurrentElement below and before busy is set. It takes its page from the
  // glyph's current kind, and it returns at once while busy is true.
  if (applyFirst && kind != kShowNodePoint) Sync(false, active);
  busy = true;
  GLYPH* glyph = canvas != nullptr ? canvas->m_glyph : nullptr;
  // Because this is read before SetCurrentElement, it is the kind that SetElementKind later gives
  // the page.
  const int32_t currentKind = glyph != nullptr ? glyph->currentKind : 0;
  if (canvas != nullptr && kind != kShowNodePoint) {
    // The glyph itself is no element: its requests carry a window, not an index.
    const bool glyphKind = kind == kShowGlyph || kind == kShowGlyphNothingCurrent;
    canvas->SetCurrentElement(kind, glyphKind ? 0 : int32_t(object), 0, 0);
  }
  PROPERTY_KIND shown = PropertyKind(kind);
  CPropertyPanel* panel = frame->panel();
  CParentProperty* page = panel->Page(shown.code);
  // A kind without a page (kPageNone) hides the frame.
  if (page == nullptr) {
    frame->ShowWindow(SW_HIDE);
    busy = false;
    return;
  }
  int32_t direction = shown.direction;
  int32_t index = int32_t(object);
  // For the node page the direction is the glyph's currentPoint; when it is 1 the index is one
  // less, so object 5 loads index 4.
  if (shown.code == kPageNode && glyph != nullptr) {
    direction = glyph->currentPoint;
    if (direction == 1) index -= 1;
  }
  // The shown page window is destroyed even when it belongs to this same page. The new page is
  // created as a child of the panel, and the frame is then fitted to it and captioned.
  if (shown.code != panel->current_code || !page->IsCreated()) {
    if (panel->current_page != nullptr && panel->current_page->IsCreated()) panel->current_page->DestroyWindow();
    // A window object is made once: a page shown again is a new object.
    page = panel->FreshPage(shown.code);
    page->Create(UINT(page->template_id), panel);
    panel->current_page = page;
    frame->FitToPage();
    frame->SetWindowText(std::string(GetStringText(shown.title)).c_str());
  }
  // Fields are loaded only after the canvas has the new element. current_code records the page, so
  // the next request for the same page only reloads it.
  page->SetElementKind(currentKind);
  page->Load(active, index, direction);
  if (shown.focus && page->IsCreated()) page->SetFocus();
  panel->current_code = shown.code;
  busy = false;
}

// Does nothing while Show is filling a page, without a frame, or without an active glyph window
// holding a glyph. For example, a current kind of 5 applies the hint page with direction 2; a page
// without a window is not applied.
void PROPERTY_ROUTER::Sync(bool focusCanvas, CEditFrame* active) {
  if (busy || !frame || active == nullptr) return;
  CEditWnd* canvas = active->GetCanvas();
  if (canvas == nullptr || canvas->m_glyph == nullptr) return;
  const PROPERTY_KIND applied = AppliedKind(canvas->m_glyph->currentKind);
  if (CParentProperty* page = frame->panel()->Page(applied.code))
    if (page->IsCreated()) page->Apply(active, applied.direction);
  if (focusCanvas) canvas->SetFocus();
}
