/*
 * Lists the anchors of the glyph in the active glyph window and writes a typed position or an
 * edited name back into the glyph's current anchor. Load fills the rows, each row's item data
 * being its anchor index, and records the field texts in settled. SelectAnchor makes an anchor
 * current and refills the position fields. ApplyAnchor writes only when the fields differ from
 * settled, with an undo step saved first. Apply, Commit, a selection change and the end of a label
 * edit all reach the glyph through ApplyAnchor, and the loading flag keeps the notifications
 * raised while the list is filled from writing anything back.
 */
#include "panels/anchor_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/virtual_keys.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"

namespace {

constexpr int32_t kAnchorKind = 19;
constexpr uint32_t kLockAnchorsBit = 0x100;
constexpr WPARAM kQueryActiveChild = 12;
constexpr uint32_t kStringAnchorX = 65287;
constexpr uint32_t kStringAnchorY = 65288;
constexpr int32_t kNameWidth = 90;
constexpr int kKeyF2 = VK_F1 + 1;

// Two int32 values need at most 22 characters plus four for the brackets, comma and space, well
// within the buffer.
std::string PositionText(int32_t x, int32_t y) {
  char text[48];
  std::snprintf(text, sizeof text, "(%d, %d)", x, y);
  return text;
}

// Null for a missing glyph, no anchor table or an index out of range; the pointer is into the
// anchor array itself, and ApplyAnchor fetches it again after the undo message rather than keep
// the earlier one.
OTANCHOR* AnchorOf(GLYPH* g, int32_t a) {
  if (g == nullptr || !g->anchors || a < 0 || a >= g->anchors->anchors.count) return nullptr;
  return &g->anchors->anchors.data[a];
}

}  // namespace

// ---- CAnchorListCtrl ----------------------------------------------------------------

bool CAnchorListCtrl::HandleKey(UINT key) {
  // Enter counts as taken without any action here.
  if (key == UINT(VK_RETURN)) return true;  // the page has handled it
  if (key != UINT(kKeyF2)) return false;
  // F2 edits the focused row, or the first selected one when none has the focus.
  const int32_t focused = GetNextItem(-1, LVIS_FOCUSED);
  EditLabel(focused >= 0 ? focused : GetNextItem(-1, LVNI_SELECTED));
  return true;
}

// ---- CPropAnchors -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropAnchors, CParentProperty)
  ON_CONTROL(EN_CHANGE, kAnchorX, PreviewPosition)
  ON_CONTROL(EN_CHANGE, kAnchorY, PreviewPosition)
  ON_NOTIFY(LVN_ITEMCHANGED, kAnchorsList, OnItemChanged)
  ON_NOTIFY(LVN_ENDLABELEDIT, kAnchorsList, OnEndLabelEdit)
END_MESSAGE_MAP()

CPropAnchors::CPropAnchors() : CParentProperty(kAnchorsPageTemplate) { UseControl(kAnchorsList, list); }

BOOL CPropAnchors::OnInitDialog() {
  CParentProperty::OnInitDialog();
  for (int32_t id : {kAnchorXSpin, kAnchorYSpin})
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(id))) spin->SetRange32(-10000, 10000);
  RECT client{0, 0, 0, 0};
  list.GetClientRect(&client);
  // The template makes the two columns ("Name", "Position"); their widths here.
  list.SetColumnWidth(0, kNameWidth);
  // The position column fills what the name column and 2 pixels leave, at least 120: a 300-wide
  // list gives 208, a 200-wide one 120.
  list.SetColumnWidth(1, std::max<int32_t>(client.right - client.left - kNameWidth - 2, 120));
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  return 1;
}

// The main window is asked for its active child; the page's frame counts only while it is that
// window, so a page loaded for a window no longer active finds no glyph and writes nothing.
CEditFrame* CPropAnchors::LiveFrame() const {
  HWND main = GetMainWindow();
  if (frame == nullptr || main == nullptr) return nullptr;
  const LRESULT active = ::SendMessage(main, QVFRAME_QUERY, kQueryActiveChild, 0);
  return active != 0 && reinterpret_cast<CWnd*>(active) == static_cast<CWnd*>(frame) ? frame : nullptr;
}

// The name comes from anchor a's row, empty when no row carries it.
CPropAnchors::FIELDS CPropAnchors::Capture(int32_t a) const {
  const int32_t row = RowOf(a);
  return FIELDS{FieldText(kAnchorX), FieldText(kAnchorY), row >= 0 ? list.GetItemText(row, 0) : std::string()};
}

// Rows are matched by their item data, the anchor index, not by their position in the list.
int32_t CPropAnchors::RowOf(int32_t a) const {
  for (int32_t row = 0; row < list.GetItemCount(); ++row)
    if (int32_t(list.GetItemData(row)) == a) return row;
  return -1;
}

void CPropAnchors::Load(CEditFrame* f, int32_t, int32_t) {
  CEditWnd* canvas = f != nullptr ? f->GetCanvas() : nullptr;
  GLYPH* g = canvas != nullptr ? canvas->m_glyph : nullptr;
  if (g == nullptr || !IsCreated()) return;
  // loading makes OnItemChanged ignore the selection changes the inserts raise and makes
  // ApplyAnchor write nothing until the fill is done.
  loading = true;
  frame = f;
  list.DeleteAllItems();
  const int32_t current = g->currentKind == kAnchorKind ? g->currentIndex : -1;
  const int32_t count = g->anchors ? g->anchors->anchors.count : 0;
  for (int32_t i = 0; i < count; ++i) {
    const OTANCHOR& anchor = g->anchors->anchors.data[i];
    // GetPoint reads the anchor's positions through the view, so the list shows the view's master,
    // or blended positions for a blend.
    const __POINT<int32_t, int32_t> p = canvas->m_view.GetPoint(anchor.positions);
    const int32_t row = list.InsertItem(i, anchor.name);
    list.SetItemText(row, 1, PositionText(p.x, p.y).c_str());
    list.SetItemData(row, uintptr_t(i));
    if (i == current) list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  // ApplyAnchor refuses while loading, so selecting here cannot write the old fields into the
  // glyph.
  SelectAnchor(current);
  // Capturing after the fields are filled means only later typing counts as a change.
  settled = Capture(current);
  loading = false;
}

// With a of -1 the fields are disabled and the function returns without changing settled.
void CPropAnchors::SelectAnchor(int32_t a) {
  for (int32_t id : {kAnchorX, kAnchorY, kAnchorXSpin, kAnchorYSpin})
    ::EnableWindow(::GetDlgItem(GetSafeHwnd(), id), a >= 0 ? 1 : 0);
  CEditFrame* f = LiveFrame();
  CEditWnd* canvas = f != nullptr ? f->GetCanvas() : nullptr;
  GLYPH* g = canvas != nullptr ? canvas->m_glyph : nullptr;
  if (g == nullptr) return;
  const int32_t current = g->currentKind == kAnchorKind ? g->currentIndex : -1;
  // The page is written first because ApplyAnchor targets the glyph's current anchor, which
  // SetCurrentElement is about to change.
  if (a != current && ApplyAnchor())
    if (HWND main = GetMainWindow())
      ::SendMessage(main, QVGLYPH_CHANGED, WPARAM(canvas->m_glyphIndex), reinterpret_cast<LPARAM>(canvas));
  const OTANCHOR* anchor = AnchorOf(g, a);
  if (anchor == nullptr) return;
  canvas->SetCurrentElement(kAnchorKind, a, 0, 1);
  const __POINT<int32_t, int32_t> p = canvas->m_view.GetPoint(anchor->positions);
  anchor_x = p.x;
  anchor_y = p.y;
  WriteIntField(kAnchorX, anchor_x);
  WriteIntField(kAnchorY, anchor_y);
  settled = Capture(a);
}

// Only the list cell follows the typing; the glyph is untouched until the page is applied, and
// text that does not parse leaves the cell as it was.
void CPropAnchors::PreviewPosition() {
  const int32_t row = list.GetNextItem(-1, LVNI_SELECTED);
  int32_t x = 0, y = 0;
  if (row < 0 || !ParseIntField(kAnchorX, INT32_MIN, INT32_MAX, &x) || !ParseIntField(kAnchorY, INT32_MIN, INT32_MAX, &y))
    return;
  list.SetItemText(row, 1, PositionText(x, y).c_str());
}

bool CPropAnchors::ApplyAnchor() {
  if (loading || !IsCreated()) return false;
  CEditFrame* f = LiveFrame();
  CEditWnd* canvas = f != nullptr ? f->GetCanvas() : nullptr;
  GLYPH* g = canvas != nullptr ? canvas->m_glyph : nullptr;
  HWND main = GetMainWindow();
  if (g == nullptr || main == nullptr || g->currentKind != kAnchorKind) return false;
  // A locked anchors layer holds back every way the page writes.
  if ((canvas->m_view.layers3 & kLockAnchorsBit) != 0) return false;
  const int32_t a = g->currentIndex;
  const int32_t row = RowOf(a);
  if (AnchorOf(g, a) == nullptr || row < 0) return false;
  const FIELDS typed = Capture(a);
  // Fields unchanged since the last fill or write mean nothing was typed, so a page refilled after
  // an undo does not undo it back.
  if (typed == settled) return false;
  std::string name = list.GetItemText(row, 0);
  // The name is cut to the stored name length before it is compared and copied.
  if (name.size() > size_t(OTANCHOR::kNameChars)) name.resize(size_t(OTANCHOR::kNameChars));
  // A blend has no position of its own to write: only the name changes.
  const int32_t m = canvas->m_view.masterIndex;
  // A single master is a view master index within both the glyph's masters and the anchor's
  // position array; otherwise the position fields are neither read nor written.
  const bool single = m >= 0 && m < g->masterCount && m < OTANCHOR::kMasters;
  int32_t x = 0, y = 0;
  // Positions are limited to the int16 range since master 0's position is also stored as int16;
  // when a field fails to read, settled stays as it was and the next apply tries again.
  if (single && (!ReadIntField(kAnchorX, kStringAnchorX, INT16_MIN, INT16_MAX, &x) ||
                 !ReadIntField(kAnchorY, kStringAnchorY, INT16_MIN, INT16_MAX, &y)))
    return false;
  settled = typed;
  OTANCHOR* anchor = AnchorOf(g, a);
  if (anchor == nullptr) return false;
  const bool renamed = std::strncmp(anchor->name, name.c_str(), size_t(OTANCHOR::kNameChars)) != 0;
  const bool moved = single && (anchor->positions[m].x != x || anchor->positions[m].y != y);
  // No undo step is saved when the stored name and position already match.
  if (!renamed && !moved) return false;
  ::SendMessage(main, QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
  anchor = AnchorOf(g, a);
  if (anchor == nullptr) return false;
  // The bounds are taken around the old position and extended again after the write, so the
  // repainted area covers both old and new places.
  canvas->m_view.ResetBounds();
  canvas->m_view.ExtendBoundsByAnchor(g, a);
  // Zeroing the whole name array first leaves no tail of a longer old name.
  std::memset(anchor->name, 0, sizeof anchor->name);
  std::memcpy(anchor->name, name.data(), name.size());
  if (moved) anchor->positions[m] = __POINT<int32_t, int32_t>(x, y);
  // The int16 x and y copy master 0's position whatever master was edited.
  anchor->x.value = int16_t(anchor->positions[0].x);
  anchor->y.value = int16_t(anchor->positions[0].y);
  canvas->m_view.ExtendBoundsByAnchor(g, a);
  canvas->InvalidateMarkedArea();
  return true;
}

// Only the frame of the last Load is written, and nothing while the anchors layer is locked.
void CPropAnchors::Apply(CEditFrame* f, int32_t) {
  if (f == nullptr || !IsCreated() || f != frame) return;
  CEditWnd* canvas = f->GetCanvas();
  if (canvas == nullptr || (canvas->m_view.layers3 & kLockAnchorsBit) != 0) return;
  if (!ApplyAnchor()) return;
  if (HWND main = GetMainWindow())
    ::SendMessage(main, QVGLYPH_CHANGED, WPARAM(canvas->m_glyphIndex), reinterpret_cast<LPARAM>(canvas));
}

void CPropAnchors::Commit() { ApplyAnchor(); }

BOOL CPropAnchors::PreTranslateMessage(MSG* message) {
  // Keys other than Enter and Escape sent to the list are offered to it first; Enter and Escape
  // are left to the base class and so to the page.
  if (message->message == WM_KEYDOWN && message->hwnd == list.GetSafeHwnd() && message->wParam != WPARAM(VK_RETURN) &&
      message->wParam != WPARAM(VK_ESCAPE) && list.HandleKey(UINT(message->wParam)))
    return 1;
  return CParentProperty::PreTranslateMessage(message);
}

void CPropAnchors::OnItemChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  // Only a change of the selected bit counts, so focus or other state changes select nothing.
  if (loading || ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) == 0) return;
  const int32_t row = list.GetNextItem(-1, LVNI_SELECTED);
  SelectAnchor(row >= 0 ? int32_t(list.GetItemData(row)) : -1);
}

void CPropAnchors::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
  const auto* edit = reinterpret_cast<const NMLVDISPINFO*>(header);
  *result = 0;
  // A null text marks a cancelled edit.
  if (edit->item.pszText == nullptr || edit->item.iItem < 0) return;  // cancelled
  const int32_t a = int32_t(list.GetItemData(edit->item.iItem));
  CEditFrame* f = LiveFrame();
  CEditWnd* canvas = f != nullptr ? f->GetCanvas() : nullptr;
  GLYPH* g = canvas != nullptr ? canvas->m_glyph : nullptr;
  // The renamed row's anchor becomes the current one first.
  if (g != nullptr && (g->currentKind != kAnchorKind || g->currentIndex != a)) SelectAnchor(a);
  // The row gets the new name before ApplyAnchor so that Capture reads it as typed.
  list.SetItemText(edit->item.iItem, 0, edit->item.pszText);
  if (ApplyAnchor() && canvas != nullptr)
    if (HWND main = GetMainWindow())
      ::SendMessage(main, QVGLYPH_CHANGED, WPARAM(canvas->m_glyphIndex), reinterpret_cast<LPARAM>(canvas));
  // The row shows the name the anchor has: the one stored, cut to its
  // length, or the old one when the anchors are locked.
  if (const OTANCHOR* anchor = AnchorOf(g, a)) list.SetItemText(edit->item.iItem, 0, anchor->name);
  // settled takes the name now shown, so the same name does not count as typed at the next apply.
  settled.name = list.GetItemText(edit->item.iItem, 0);
}
