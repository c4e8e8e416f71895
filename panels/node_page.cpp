/*
 * Shows and edits one node of the glyph in the frame's canvas, on the master that PageMaster
 * picks. Load fills the position fields, the connection and selection boxes and the node's handle
 * data, then keeps a snapshot of the fields in settled. Apply takes a fresh snapshot and writes
 * only when it differs, saving undo first and notifying the main window afterwards. In handle mode
 * the fields hold a handle's offset from the node, and ApplyHandle writes that handle instead. The
 * reference radios switch the fields between absolute values and offsets from the previous or next
 * node; Retract and OnStep act on the node that Load stored.
 */
#include "panels/node_page.h"

#include <initializer_list>
#include <string>

#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/outline/node.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"

namespace {

// A bit of the canvas view's layers3; while it is set, Apply and Retract leave the glyph alone.
constexpr uint32_t kLockOutlineBit = 0x10;
constexpr uint16_t kConnectionBits = 0x7000;
constexpr uint16_t kSmoothBit = 0x1000;
constexpr uint16_t kFixedBit = 0x2000;

// Null when there is no frame or the frame has no canvas.
GLYPH* GlyphOf(CEditFrame* frame) {
  CEditWnd* canvas = frame != nullptr ? frame->GetCanvas() : nullptr;
  return canvas != nullptr ? canvas->m_glyph : nullptr;
}

// The node before i in its contour (the contour's last for its move node)
// and the node after (the contour's move node after its last).
int32_t PreviousInContour(const GLYPH* g, int32_t i) {
  // A move node starts its contour, so its predecessor wraps around to the contour's end; any
  // other node's predecessor is simply i - 1.
  return g->GetNode(i)->IsType(nMOVE) ? g->GetContourEnd(i) : i - 1;
}
int32_t NextInContour(const GLYPH* g, int32_t i) {
  // The next node wraps to the contour's start when i is the glyph's last node or the following
  // node starts a new contour.
  const bool followed = i + 1 < g->nodeCount && !g->GetNode(i + 1)->IsType(nMOVE);
  return followed ? i + 1 : g->GetContourStart(i);
}

// The string's "%d" marks replaced in order by the numbers.
std::string FormatNumbers(uint32_t id, std::initializer_list<int32_t> numbers) {
  // Each number replaces the first "%d" at or after from, which then advances past the inserted
  // digits. Surplus numbers are dropped and surplus marks stay as they are; for example, "Node %d
  // of %d" with {3, 10} gives "Node 3 of 10".
  std::string text(GetStringText(id));
  size_t from = 0;
  for (int32_t n : numbers) {
    const size_t at = text.find("%d", from);
    if (at == std::string::npos) break;
    const std::string digits = std::to_string(n);
    text.replace(at, 2, digits);
    from = at + digits.size();
  }
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CNodeProp, CParentProperty)
  ON_CONTROL(EN_KILLFOCUS, kNodeX, OnEditKillFocus)
  ON_CONTROL(EN_KILLFOCUS, kNodeY, OnEditKillFocus)
  ON_BN_CLICKED(kNodeSmooth, OnBitClicked)
  ON_BN_CLICKED(kNodeSharp, OnBitClicked)
  ON_BN_CLICKED(kNodeFixed, OnBitClicked)
  ON_BN_CLICKED(kNodeSelected, OnBitClicked)
  ON_BN_CLICKED(kNodeAbsolute, OnReference)
  ON_BN_CLICKED(kNodeRelativePrevious, OnReference)
  ON_BN_CLICKED(kNodeRelativeNext, OnReference)
  ON_BN_CLICKED(kNodeBcpMode, OnBcpMode)
  ON_BN_CLICKED(kNodeRetractIn, OnRetractIn)
  ON_BN_CLICKED(kNodeRetractOut, OnRetractOut)
  ON_BN_CLICKED(kNodePrevious, OnPreviousNode)
  ON_BN_CLICKED(kNodeNext, OnNextNode)
END_MESSAGE_MAP()

CNodeProp::CNodeProp() : CParentProperty(kNodePageTemplate) {}

BOOL CNodeProp::OnInitDialog() {
  CParentProperty::OnInitDialog();
  // Both spin controls get the range -10000..10000.
  for (int32_t id : {kNodeXSpin, kNodeYSpin})
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(id))) spin->SetRange32(-10000, 10000);
  return 1;
}

// frame and index are stored before any check, so Retract and OnStep use them even when the fill
// itself is skipped. The reference is reset to absolute.
void CNodeProp::Load(CEditFrame* f, int32_t i, int32_t direction) {
  frame = f;
  index = i;
  reference = SHORTPOINT(0, 0);
  relative_to = 0;
  GLYPH* g = GlyphOf(f);
  // With no glyph, no window or an index out of range, the fields keep what they showed before.
  if (g == nullptr || !IsCreated() || i < 0 || i >= g->nodeCount) return;
  const int32_t m = PageMaster(f->GetCanvas(), g);
  const NODE* node = g->GetNode(i);
  uint32_t labelId = 0;
  switch (node->Type()) {
    case nLINE: labelId = 59243; break;
    case nMOVE: labelId = 59242; break;
    case nCURVE: labelId = 59244; break;
    case nOFF: labelId = 59259; break;
    default: break;
  }
  // All three numbers are one-based: the node's position, the node count, and the contour number
  // from CountContours(i) + 1. A node of any other type gets an empty label.
  const std::string label =
      labelId == 0 ? std::string() : FormatNumbers(labelId, {i + 1, g->nodeCount, g->CountContours(i) + 1});
  ::SetWindowText(::GetDlgItem(GetSafeHwnd(), kNodeLabel), label.c_str());
  // The neighbours in the contour serve as the reference points of the relative radios.
  prev_point = g->GetNode(PreviousInContour(g, i))->Point(g->masterCount, 0, m);
  next_point = g->GetNode(NextInContour(g, i))->Point(g->masterCount, 0, m);
  node_point = node->Point(g->masterCount, 0, m);
  WriteIntField(kNodeX, node_point.x);
  WriteIntField(kNodeY, node_point.y);
  SetChecked(kNodeSmooth, (node->header & kSmoothBit) != 0);
  SetChecked(kNodeSharp, (node->header & kSmoothBit) == 0);
  SetChecked(kNodeFixed, (node->header & kFixedBit) != 0);
  SetChecked(kNodeSelected, (node->header & nSELECTED) != 0);
  // Bit 1 means the node has an in handle (point 2 of this curve node); bit 2 means it has an out
  // handle (point 1 of the next node, when that node is a curve).
  handle_flags = 0;
  in_handle = out_handle = SHORTPOINT(0, 0);
  if (node->IsType(nCURVE)) {
    handle_flags |= 1;
    in_handle = node->Point(g->masterCount, 2, m);
  }
  if (i + 1 < g->nodeCount && g->GetNode(i + 1)->IsType(nCURVE)) {
    handle_flags |= 2;
    out_handle = g->GetNode(i + 1)->Point(g->masterCount, 1, m);
  }
  ::EnableWindow(::GetDlgItem(GetSafeHwnd(), kNodeBcpMode), handle_flags != 0);
  // The retract buttons: whether a handle is off the node on the first master.
  VIEWPORT first = f->GetCanvas()->m_view;
  first.masterIndex = 0;
  ::EnableWindow(::GetDlgItem(GetSafeHwnd(), kNodeRetractIn), g->RetractHandles(&first, i, 1, 0) != 0);
  ::EnableWindow(::GetDlgItem(GetSafeHwnd(), kNodeRetractOut), g->RetractHandles(&first, i, 2, 0) != 0);
  // Handle mode is used only when the caller asks for it with a nonzero direction and a handle
  // exists; direction 1 prefers the out handle.
  SetMode(direction != 0 && handle_flags != 0, direction == 1);
  ShowMode();
  // Taking the snapshot after the fill means Apply writes nothing until the user changes a field
  // or box.
  settled = Capture();
}

void CNodeProp::SetMode(bool on, bool preferOut) {
  HWND page = GetSafeHwnd();
  // In handle mode the absolute radio is hidden and Selected is disabled; each relative radio
  // stays usable only when its handle exists.
  bcp_mode = on ? 1 : 0;
  ::ShowWindow(::GetDlgItem(page, kNodeAbsolute), on ? SW_HIDE : SW_SHOW);
  ::EnableWindow(::GetDlgItem(page, kNodeAbsolute), !on);
  ::EnableWindow(::GetDlgItem(page, kNodeSelected), !on);
  ::EnableWindow(::GetDlgItem(page, kNodeRelativePrevious), !on || (handle_flags & 1) != 0);
  ::EnableWindow(::GetDlgItem(page, kNodeRelativeNext), !on || (handle_flags & 2) != 0);
  reference = SHORTPOINT(0, 0);
  if (on) {
    // The out handle is chosen when there is no in handle, or when out is preferred and exists.
    // For example, flags 3 with preferOut false give 1 (the in handle), and flags 2 give 2.
    relative_to = (handle_flags & 1) == 0 || (preferOut && (handle_flags & 2) != 0) ? 2 : 1;
    const SHORTPOINT handle = relative_to == 2 ? out_handle : in_handle;
    // The fields show the handle as an offset from the node; outside handle mode they show the
    // node's absolute position.
    WriteIntField(kNodeX, handle.x - node_point.x);
    WriteIntField(kNodeY, handle.y - node_point.y);
  } else {
    relative_to = 0;
    WriteIntField(kNodeX, node_point.x);
    WriteIntField(kNodeY, node_point.y);
  }
}

void CNodeProp::ShowMode() {
  SetChecked(kNodeBcpMode, bcp_mode != 0);
  SetChecked(kNodeAbsolute, relative_to == 0);
  SetChecked(kNodeRelativePrevious, relative_to == 1);
  SetChecked(kNodeRelativeNext, relative_to == 2);
}

void CNodeProp::OnBcpMode() {
  // What was typed is written under the mode it was typed in.
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVPROPERTIES_SYNC, 0, 0);
  // The mode switches on only when the box is checked and the node has a handle; the out handle is
  // preferred.
  SetMode(IsChecked(kNodeBcpMode) && handle_flags != 0, true);
  ShowMode();
  settled = Capture();
}

// The field texts are compared as raw text, not as numbers, so any edit of the text, even one that
// keeps the value, makes Apply go on to compare positions.
CNodeProp::FIELDS CNodeProp::Capture() const {
  auto text = [this](int32_t id) {
    char buffer[256] = {};
    ::GetWindowText(::GetDlgItem(GetSafeHwnd(), id), buffer, int32_t(sizeof buffer));
    return std::string(buffer);
  };
  FIELDS f;
  f.x = text(kNodeX);
  f.y = text(kNodeY);
  f.smooth = IsChecked(kNodeSmooth);
  f.fixed = IsChecked(kNodeFixed);
  f.selected = IsChecked(kNodeSelected);
  f.relative = relative_to;
  return f;
}

void CNodeProp::Apply(CEditFrame* f, int32_t) {
  if (f == nullptr || !IsCreated()) return;
  CEditWnd* canvas = f->GetCanvas();
  GLYPH* g = GlyphOf(f);
  if (g == nullptr || (canvas->m_view.layers3 & kLockOutlineBit) != 0) return;
  int32_t i = g->currentIndex;
  // When currentKind is 17 and currentPoint is 1, the node taken is the one before currentIndex.
  if (g->currentKind == 17 && g->currentPoint == 1) --i;
  // Only the node the page was filled from, while it still exists.
  if (i < 0 || i >= g->nodeCount || i != index) return;
  const FIELDS typed = Capture();
  // Nothing was changed since the last fill or apply.
  if (typed == settled) return;
  if (bcp_mode != 0) {
    ApplyHandle(canvas, g, i, typed);
    return;
  }
  // The target is a 16-bit coordinate: a value that would not fit is refused.
  int32_t x = 0, y = 0;
  // The range is shifted by the reference so that x + reference.x fits in int16. For example, with
  // reference.x 100 the allowed x is -32868..32667.
  if (!ReadIntField(kNodeX, 56254, -32768 - reference.x, 32767 - reference.x, &x)) return;
  if (!ReadIntField(kNodeY, 56255, -32768 - reference.y, 32767 - reference.y, &y)) return;
  const SHORTPOINT target(int16_t(x + reference.x), int16_t(y + reference.y));
  const uint16_t bits = uint16_t((IsChecked(kNodeSmooth) ? kSmoothBit : 0) | (IsChecked(kNodeFixed) ? kFixedBit : 0));
  const bool selected = IsChecked(kNodeSelected);
  const int32_t m = PageMaster(canvas, g);
  NODE* node = g->GetNode(i);
  const SHORTPOINT at = node->Point(g->masterCount, 0, m);
  // settled is updated before the no-change test, so the same input is not weighed again.
  settled = typed;
  // When position, connection bits and selection all match, no undo step is saved.
  if (at.x == target.x && at.y == target.y && (node->header & kConnectionBits) == bits &&
      ((node->header & nSELECTED) != 0) == selected)
    return;
  HWND main = GetMainWindow();
  ::SendMessage(main, QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
  node = g->GetNode(i);
  // The connection bits are replaced as a group by the smooth and fixed choices.
  node->header = uint16_t((node->header & ~kConnectionBits) | bits);
  // A blend view edits the first master, through a view of that master.
  VIEWPORT view = canvas->m_view;
  view.masterIndex = m;
  // The move is set up on point 0 of the node, the target goes through ConstrainPoint (whose
  // result lands in reached), and the glyph's constraints are cleared afterwards.
  g->MoveNode(&view, i, 0, 1.0, 0);
  SHORTPOINT reached;
  g->ConstrainPoint(reached, &view, target);
  g->constraints.reset();
  node = g->GetNode(i);
  // Selection is set after the move.
  if (selected) node->header |= nSELECTED;
  else node->header &= uint16_t(~nSELECTED);
  // The hinted cache is dropped so the canvas redraws from the new outline.
  g->FreeHintedCache();
  canvas->Invalidate(1);
  ::SendMessage(main, QVGLYPH_CHANGED, WPARAM(canvas->m_glyphIndex), reinterpret_cast<LPARAM>(canvas));
}

void CNodeProp::ApplyHandle(CEditWnd* canvas, GLYPH* g, int32_t i, const FIELDS& typed) {
  // The handle moved: point 2 of the node, or point 1 of the next node's
  // curve; neither exists unless the page saw it at its fill.
  const bool out = relative_to == 2;
  // The handle must have existed when the page was filled.
  if ((handle_flags & (out ? 2 : 1)) == 0) return;
  const int32_t owner = out ? i + 1 : i;
  const int32_t part = out ? 1 : 2;
  // The glyph is checked again, since it may have changed since the fill.
  if (owner >= g->nodeCount || !g->GetNode(owner)->IsType(nCURVE)) return;
  int32_t x = 0, y = 0;
  // The fields are offsets from node_point, so the range keeps node_point + offset inside int16.
  if (!ReadIntField(kNodeX, 56254, -32768 - node_point.x, 32767 - node_point.x, &x)) return;
  if (!ReadIntField(kNodeY, 56255, -32768 - node_point.y, 32767 - node_point.y, &y)) return;
  const SHORTPOINT target(int16_t(x + node_point.x), int16_t(y + node_point.y));
  const int32_t m = PageMaster(canvas, g);
  settled = typed;
  const SHORTPOINT at = g->GetNode(owner)->Point(g->masterCount, part, m);
  // The handle is already at the target, so no undo step is saved.
  if (at.x == target.x && at.y == target.y) return;
  HWND main = GetMainWindow();
  ::SendMessage(main, QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
  VIEWPORT view = canvas->m_view;
  view.masterIndex = m;
  g->MoveNode(&view, owner, part, 1.0, 0);
  SHORTPOINT reached;
  g->ConstrainPoint(reached, &view, target);
  g->constraints.reset();
  g->FreeHintedCache();
  canvas->Invalidate(1);
  ::SendMessage(main, QVGLYPH_CHANGED, WPARAM(canvas->m_glyphIndex), reinterpret_cast<LPARAM>(canvas));
  // The move rules may have held the point back: show where it went.
  if (g->GetNode(i)->IsType(nCURVE)) in_handle = g->GetNode(i)->Point(g->masterCount, 2, m);
  if (i + 1 < g->nodeCount && g->GetNode(i + 1)->IsType(nCURVE))
    out_handle = g->GetNode(i + 1)->Point(g->masterCount, 1, m);
  const SHORTPOINT handle = out ? out_handle : in_handle;
  WriteIntField(kNodeX, handle.x - node_point.x);
  WriteIntField(kNodeY, handle.y - node_point.y);
  // The fields now show where the handle actually went, and the snapshot matches them.
  settled = Capture();
}

void CNodeProp::Retract(int32_t which) {
  // Works on the node stored by Load, not on the glyph's current node.
  GLYPH* g = GlyphOf(frame);
  if (g == nullptr || index < 0 || index >= g->nodeCount) return;
  CEditWnd* canvas = frame->GetCanvas();
  if ((canvas->m_view.layers3 & kLockOutlineBit) != 0) return;
  HWND main = GetMainWindow();
  ::SendMessage(main, QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
  canvas->m_view.ResetBounds();
  // The view's master, or every master for a blend view.
  g->RetractHandles(&canvas->m_view, index, which, 1);
  g->FreeHintedCache();
  canvas->Invalidate(1);
  // Load runs with direction 0, so the page comes back out of handle mode, and it runs before the
  // change is announced.
  Load(frame, index, 0);
  ::SendMessage(main, QVGLYPH_CHANGED, WPARAM(canvas->m_glyphIndex), reinterpret_cast<LPARAM>(canvas));
}

// Leaving an X or Y field asks the main window to sync the properties, which applies what was
// typed.
void CNodeProp::OnEditKillFocus() {
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVPROPERTIES_SYNC, 0, 0);
}

void CNodeProp::OnBitClicked() {
  // The connection radios are one group.
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVPROPERTIES_SYNC, 0, 0);
}

void CNodeProp::OnReference() {
  // The checked radio gives 2 for next, 1 for previous and 0 for absolute.
  const int32_t chosen = IsChecked(kNodeRelativeNext) ? 2 : IsChecked(kNodeRelativePrevious) ? 1 : 0;
  if (chosen == relative_to) return;
  if (bcp_mode != 0) {
    // In handle mode the absolute choice is ignored, and a relative choice only switches which
    // handle's offset is shown.
    if (chosen == 0) return;
    relative_to = chosen;
    const SHORTPOINT handle = chosen == 2 ? out_handle : in_handle;
    WriteIntField(kNodeX, handle.x - node_point.x);
    WriteIntField(kNodeY, handle.y - node_point.y);
    return;
  }
  int32_t x = 0, y = 0;
  // A wider range than Apply allows is accepted, since these values are only rewritten for
  // display.
  if (!ReadIntField(kNodeX, 56254, -65536, 65536, &x) || !ReadIntField(kNodeY, 56255, -65536, 65536, &y)) return;
  const SHORTPOINT now = chosen == 1 ? prev_point : chosen == 2 ? next_point : SHORTPOINT(0, 0);
  // The absolute position shown stays the same.
  WriteIntField(kNodeX, x + reference.x - now.x);
  WriteIntField(kNodeY, y + reference.y - now.y);
  reference = now;
  relative_to = chosen;
}

void CNodeProp::OnStep(int32_t step) {
  GLYPH* g = GlyphOf(frame);
  if (g == nullptr || g->nodeCount <= 0) return;
  const int32_t c = g->currentIndex;
  // Stepping wraps around: with 5 nodes, +1 from node 4 goes to 0, and -1 from node 0 (or from a
  // negative current index) goes to 4.
  const int32_t to = step < 0 ? (c <= 0 ? g->nodeCount - 1 : c - 1) : (c + 1 >= g->nodeCount ? 0 : c + 1);
  // The main window is asked to show the page for the node reached.
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVPROPERTIES_SHOW, 1, LPARAM(to));
}
