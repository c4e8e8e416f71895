/*
 * LAYERS_STATE keeps the paint, snap and lock words and the layer being edited, and EditLayers
 * shows them as a grid of boxes or a compact list and forwards changes to the main window. User
 * actions arrive through OnCommand and OnItemChanged and go through ClickBox, ChooseListItem or
 * CheckListItem, which change the words in state_. ShowWords then redraws every box and the list,
 * and Send reports each changed word with QVFRAME_SETSTATE. Words coming from the main window take
 * the same path through SetFlags but are not sent back. The updating_ counter marks list changes
 * the dialog makes itself, so their notifications are not taken for the user's choices.
 */
#include "panels/layers_dialog.h"

#include <algorithm>
#include <iterator>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"

// ---- The words ----

namespace {

// The visibility bit of the list's layers (the outline is always drawn).
constexpr uint32_t kItemPaint[kLayerCount] = {0, kPaintGlyphMetrics, kPaintGuidelines, kPaintHints, kPaintMask};

// The locks a chosen layer sets (1 locked), over these lock bits in order:
// guidelines, hints, vertical metrics, glyph metrics, outline, components,
// alignment zones; the global mask only for guides.
constexpr uint32_t kChoiceLockBits[7] = {kLockGuidelines,   kLockHints,    kLockVerticalMetrics, kLockGlyphMetrics,
                                         kLockOutline,      kLockComponents, kLockZones};
// One row per list layer, one column per kChoiceLockBits entry: choosing guides with automatic
// selection off unlocks only the guidelines and locks the other six.
constexpr bool kChoiceLocks[kLayerCount][7] = {
    {true, true, true, true, false, false, true},   // outline
    {true, true, false, false, true, true, true},   // metrics
    {false, true, true, true, true, true, true},    // guides
    {true, false, true, true, true, true, false},   // hints
    {true, true, true, true, false, true, true},    // mask
};

}  // namespace

uint32_t LAYERS_STATE::Rows(int32_t column) {
  return column == kPaint ? kLayersPaintRows : column == kSnap ? kLayersSnapRows : kLayersLockRows;
}

void LAYERS_STATE::Recompute(int32_t column) {
  const uint32_t rows = Rows(column);
  const uint32_t set = words[column] & rows;
  // The visibility column looks at its rows only (the display toggles are
  // not layers); the others at their whole word.
  const uint32_t looked = column == kPaint ? set : words[column];
  // A lock word of 0x8 alone has no lock rows set, yet counts as some (2) because its whole word
  // is looked at; a paint word of 0x1, a display toggle only, counts as none (0).
  columnState[column] = looked == 0 ? 0 : set == rows ? 1 : 2;
  // mixed keeps the last real mix, for the all-layers box to restore after the column has passed
  // through none and all.
  if (columnState[column] == 2) mixed[column] = set;
}

void LAYERS_STATE::SetFlags(const uint32_t* paint, const uint32_t* snap, const uint32_t* lock) {
  const uint32_t* given[3] = {paint, snap, lock};
  for (int32_t c = 0; c < 3; ++c) {
    if (given[c] == nullptr) continue;
    words[c] = *given[c];
    Recompute(c);
  }
}

bool LAYERS_STATE::ItemChecked(int32_t layer) const {
  if (layer == kLayerOutline) return true;
  return layer > 0 && layer < kLayerCount && (words[kPaint] & kItemPaint[layer]) != 0;
}

bool LAYERS_STATE::UpdateCurrentLayer(bool maskShown) {
  const int32_t before = current;
  if (maskShown) {
    current = kLayerMask;
  } else if (current == kLayerMask || current < 0) {
    // Only when nothing was chosen yet or the mask was left: the first layer whose lock bit is
    // clear among outline, glyph metrics, guidelines and hints; with all four locked, metrics.
    const uint32_t lock = words[kLock];
    if (!(lock & kLockOutline)) current = kLayerOutline;
    else if (!(lock & kLockGlyphMetrics)) current = kLayerMetrics;
    else if (!(lock & kLockGuidelines)) current = kLayerGuides;
    else if (!(lock & kLockHints)) current = kLayerHints;
    else current = kLayerMetrics;
  }
  return current != before;
}

void LAYERS_STATE::ClickAll(int32_t column, int32_t state) {
  if (column < 0 || column > 2) return;
  const uint32_t rows = Rows(column);
  const uint32_t set = words[column] & rows;
  uint32_t now = state == 0 ? 0 : state == 1 ? rows : mixed[column] & rows;
  // Without a real mix remembered the column flips between none and all.
  if (state == 2 && (now == 0 || now == rows)) now = set == 0 ? rows : 0;
  // Bits outside the column's rows, such as the display toggles in the paint word, are kept.
  words[column] = (words[column] & ~rows) | now;
  Recompute(column);
}

bool LAYERS_STATE::ChooseLayer(int32_t layer) {
  if (layer < 0 || layer >= kLayerCount || layer == current) return false;
  const int32_t left = current;
  current = layer;
  // Leaving metrics, guides or hints hides that layer again when choosing it was what made it
  // visible; the outline and mask have no such step.
  if (left >= kLayerMetrics && left <= kLayerHints && autoShown) SetBit(kPaint, kItemPaint[left], false);
  if (!autoSelect) {
    // With automatic selection off the locks follow kChoiceLocks; with it on the lock word is left
    // as it is.
    for (int32_t k = 0; k < 7; ++k) SetBit(kLock, kChoiceLockBits[k], kChoiceLocks[layer][k]);
    if (layer == kLayerGuides) SetBit(kLock, kLockGlobalMask, false);
  }
  autoShown = false;
  if (layer >= kLayerMetrics && layer <= kLayerHints) {
    // autoShown records that this choice turned the layer's visibility on, for the step above to
    // undo when the layer is left.
    autoShown = (words[kPaint] & kItemPaint[layer]) == 0;
    SetBit(kPaint, kItemPaint[layer], true);
    if (layer == kLayerMetrics) SetBit(kPaint, kPaintVerticalMetrics, true);
  }
  Recompute(kLock);
  Recompute(kPaint);
  // Example: mask to outline gives true, outline to metrics gives false.
  return (left == kLayerMask) != (layer == kLayerMask);
}

bool LAYERS_STATE::CheckItem(int32_t layer, bool checked) {
  // The outline has no paint bit, so its check cannot be changed.
  if (layer <= kLayerOutline || layer >= kLayerCount) return false;
  // The layer being edited stays visible.
  if (!checked && layer == current && layer != kLayerMask) return false;
  SetBit(kPaint, kItemPaint[layer], checked);
  Recompute(kPaint);
  return true;
}

void LAYERS_STATE::SetAutoSelect(bool on) {
  autoSelect = on;
  if (!on) return;
  // The whole lock word is cleared, bits outside the lock rows included.
  words[kLock] = 0;
  Recompute(kLock);
}

bool LAYERS_STATE::SelectLayer(int32_t layer) {
  // Visibility and autoShown are left as they are, unlike ChooseLayer.
  if (!autoSelect || layer < 0 || layer >= kLayerCount || layer == current) return false;
  current = layer;
  return true;
}

// ---- The dialog ----

namespace {

// A box with bit 0 is disabled at start and ignored when clicked; each grid row lists its visible,
// snap and lock boxes.
constexpr LAYER_BOX kBoxes[] = {
    // Display toggles.
    {2269, LAYERS_STATE::kPaint, 0x1},
    {2267, LAYERS_STATE::kPaint, 0x2},
    {2268, LAYERS_STATE::kPaint, 0x4000000},
    {2270, LAYERS_STATE::kPaint, 0x100},
    {2271, LAYERS_STATE::kPaint, 0x400000},
    // The rows: visible, snap, lock.
    {1802, LAYERS_STATE::kPaint, 0}, {1803, LAYERS_STATE::kSnap, 0x10}, {1804, LAYERS_STATE::kLock, 0x10},
    {1781, LAYERS_STATE::kPaint, 0x40000}, {1782, LAYERS_STATE::kSnap, 0x2}, {1783, LAYERS_STATE::kLock, 0x2},
    {1784, LAYERS_STATE::kPaint, 0x10000}, {1785, LAYERS_STATE::kSnap, 0x1}, {1786, LAYERS_STATE::kLock, 0x1},
    {1787, LAYERS_STATE::kPaint, 0x100000}, {1788, LAYERS_STATE::kSnap, 0x4}, {1789, LAYERS_STATE::kLock, 0x4},
    {1790, LAYERS_STATE::kPaint, 0x80000}, {1791, LAYERS_STATE::kSnap, 0x8}, {1793, LAYERS_STATE::kLock, 0},
    {1751, LAYERS_STATE::kPaint, 0x1000}, {1792, LAYERS_STATE::kSnap, 0x100}, {1794, LAYERS_STATE::kLock, 0x400},
    {1796, LAYERS_STATE::kPaint, 0x2000}, {1797, LAYERS_STATE::kSnap, 0x40}, {1795, LAYERS_STATE::kLock, 0x40},
    {1752, LAYERS_STATE::kPaint, 0x800}, {1798, LAYERS_STATE::kSnap, 0x20}, {1799, LAYERS_STATE::kLock, 0x20},
    {1754, LAYERS_STATE::kPaint, 0}, {1805, LAYERS_STATE::kSnap, 0}, {1806, LAYERS_STATE::kLock, 0x80},
    {1755, LAYERS_STATE::kPaint, 0x800000}, {1807, LAYERS_STATE::kSnap, 0x200}, {1808, LAYERS_STATE::kLock, 0x100},
    {1756, LAYERS_STATE::kPaint, 0x200000}, {1809, LAYERS_STATE::kSnap, 0x80}, {1810, LAYERS_STATE::kLock, 0x200},
    {1757, LAYERS_STATE::kPaint, 0x4000}, {1811, LAYERS_STATE::kSnap, 0}, {1812, LAYERS_STATE::kLock, 0},
    {1758, LAYERS_STATE::kPaint, 0x8000}, {1813, LAYERS_STATE::kSnap, 0}, {1814, LAYERS_STATE::kLock, 0},
    {1815, LAYERS_STATE::kPaint, 0x80}, {1816, LAYERS_STATE::kSnap, 0}, {1817, LAYERS_STATE::kLock, 0},
};
constexpr int32_t kAllBoxes[3] = {kLayersAllPaint, kLayersAllSnap, kLayersAllLock};
// Enabled only while the kPaintNodes bit is on in the paint word.
constexpr int32_t kNodePositionsBox = 2268;
// The list's items (strings 56699 to 56703).
constexpr uint32_t kItemStrings[kLayerCount] = {56699, 56700, 56701, 56702, 56703};

}  // namespace

// count must not be null.
const LAYER_BOX* LayerBoxes(int32_t* count) {
  *count = int32_t(std::size(kBoxes));
  return kBoxes;
}

BEGIN_MESSAGE_MAP(EditLayers, CDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, kLayersList, OnItemChanged)
END_MESSAGE_MAP()

EditLayers::EditLayers(CWnd* parent) : CDialog(kLayersTemplate, parent) {
  UseControl(kLayersList, list_);
  UseControl(kLayersExpand, expand_);
}

EditLayers::~EditLayers() = default;

BOOL EditLayers::OnInitDialog() {
  CDialog::OnInitDialog();
  expand_.SetImages(2024, 2024, 2023, 2023);
  list_.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  // Inserting items raises item-change notifications; the updating_ bracket makes OnItemChanged
  // ignore them.
  ++updating_;
  for (int32_t k = 0; k < kLayerCount; ++k) list_.InsertItem(k, std::string(GetStringText(kItemStrings[k])).c_str());
  --updating_;
  for (const LAYER_BOX& box : kBoxes)
    if (box.bit == 0)
      if (CWnd* w = GetDlgItem(box.id)) EnableWindow(w->GetSafeHwnd(), false);
  state_.autoSelect = GlobalOptions().EditAutoSelectLayers != 0;
  expanded_ = GlobalOptions().EditLayersExpanded != 0;
  if (auto* box = Control<CButton>(kLayersAutoSelect)) box->SetCheck(state_.autoSelect ? 1 : 0);
  // -1 makes the first UpdateCurrentLayer pick a layer from the mask or the locks.
  state_.current = -1;
  const uint32_t words[3] = {uint32_t(GlobalOptions().PaintStyleEx), uint32_t(GlobalOptions().SnapStyleEx),
                             uint32_t(GlobalOptions().LockStyleEx)};
  // The window exists by now, so SetFlags also shows the words and fills the list's checks and
  // selection.
  SetFlags(&words[0], &words[1], &words[2]);
  ApplyLayout();
  return 1;
}

GLYPH* EditLayers::CurrentGlyph(int32_t* index, LPARAM* font) const {
  const HWND main = GetMainWindow();
  if (main == nullptr) return nullptr;
  auto* f = reinterpret_cast<FONT*>(::SendMessage(main, QVFONT_GETCURRENT, 0, 0));
  const LRESULT glyph = ::SendMessage(main, QVGLYPH_GETCURRENT, 0, 0);
  // The out values are written only when a glyph is found; a glyph index outside the font's range
  // gives null.
  if (f == nullptr || glyph < 0 || glyph >= f->GlyphCount()) return nullptr;
  if (index != nullptr) *index = int32_t(glyph);
  if (font != nullptr) *font = reinterpret_cast<LPARAM>(f);
  return f->GetGlyph(int32_t(glyph));
}

bool EditLayers::MaskShown() const {
  const GLYPH* glyph = CurrentGlyph(nullptr, nullptr);
  return glyph != nullptr && glyph->maskEditing != 0;
}

int32_t EditLayers::BoxCheck(int32_t id) const {
  const auto* box = Control<CButton>(id);
  return box != nullptr ? box->GetCheck() : 0;
}

void EditLayers::ShowWords() {
  for (const LAYER_BOX& box : kBoxes)
    if (auto* b = Control<CButton>(box.id)) b->SetCheck(box.bit != 0 && (state_.words[box.column] & box.bit) ? 1 : 0);
  for (int32_t c = 0; c < 3; ++c)
    if (auto* b = Control<CButton>(kAllBoxes[c])) b->SetCheck(state_.columnState[c]);
  if (CWnd* positions = GetDlgItem(kNodePositionsBox))
    EnableWindow(positions->GetSafeHwnd(), (state_.words[LAYERS_STATE::kPaint] & kPaintNodes) != 0);
  // The labels: which of outline and mask the current glyph shows.
  const GLYPH* glyph = CurrentGlyph(nullptr, nullptr);
  // With no glyph both labels are enabled; otherwise the label of what the glyph shows is enabled
  // and the other disabled.
  const int32_t label = glyph == nullptr ? 0 : glyph->maskEditing ? 1 : 2;
  if (CWnd* outline = GetDlgItem(kLayersOutlineLabel)) EnableWindow(outline->GetSafeHwnd(), label != 1);
  if (CWnd* mask = GetDlgItem(kLayersMaskLabel)) EnableWindow(mask->GetSafeHwnd(), label != 2);
  UpdateLayerList();
}

void EditLayers::UpdateLayerList() {
  ++updating_;
  for (int32_t k = 0; k < kLayerCount; ++k)
    if (bool(list_.GetCheck(k)) != state_.ItemChecked(k)) list_.SetCheck(k, state_.ItemChecked(k));
  // The current layer is reselected when it changed or when the list has lost its selection.
  if (state_.UpdateCurrentLayer(MaskShown()) || !(list_.GetItemState(state_.current, LVIS_SELECTED) & LVIS_SELECTED))
    list_.SetItemState(state_.current, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  --updating_;
}

void EditLayers::SetFlags(const uint32_t* paint, const uint32_t* snap, const uint32_t* lock) {
  state_.SetFlags(paint, snap, lock);
  // Callable before the window exists; then only the state takes the words.
  if (GetSafeHwnd() != nullptr) ShowWords();
}

void EditLayers::Send(int32_t column) {
  // column must be 0 to 2, giving codes 16, 17 and 18.
  static constexpr WPARAM kCodes[3] = {kStatePaintWord, kStateSnapWord, kStateLockWord};
  if (const HWND main = GetMainWindow()) ::SendMessage(main, QVFRAME_SETSTATE, kCodes[column], LPARAM(state_.words[column]));
}

void EditLayers::ClickBox(int32_t id, int32_t check) {
  for (int32_t c = 0; c < 3; ++c)
    if (id == kAllBoxes[c]) {
      state_.ClickAll(c, check);
      ShowWords();
      Send(c);
      return;
    }
  for (const LAYER_BOX& box : kBoxes) {
    if (box.id != id || box.bit == 0) continue;
    // A box sets or clears only its own bit; a box with bit 0 or an unknown id changes nothing.
    state_.words[box.column] = check ? (state_.words[box.column] | box.bit) : (state_.words[box.column] & ~box.bit);
    state_.Recompute(box.column);
    ShowWords();
    Send(box.column);
    return;
  }
}

void EditLayers::ChooseListItem(int32_t layer) {
  const bool swap = state_.ChooseLayer(layer);
  // Only an out-of-range layer returns here; choosing the current layer again still resends both
  // words and redraws.
  if (!swap && state_.current != layer) return;
  // Both words go out before any mask swap.
  Send(LAYERS_STATE::kLock);
  Send(LAYERS_STATE::kPaint);
  int32_t index = -1;
  LPARAM font = 0;
  GLYPH* glyph = swap ? CurrentGlyph(&index, &font) : nullptr;
  const HWND main = GetMainWindow();
  if (glyph != nullptr && main != nullptr) {
    // The mask takes the outline's place for editing, or gives it back.
    ::SendMessage(main, QVGLYPH_SAVEUNDO, WPARAM(index), 0);
    ::SendMessage(main, QVPROPERTIES_SHOW, 0, 0);
    glyph->SwapWithMask(0);
    // Any list notifications during the glyph update are ignored.
    ++updating_;
    ::SendMessage(main, QVGLYPH_UPDATE, WPARAM(index), font);
    --updating_;
  }
  ShowWords();
}

void EditLayers::CheckListItem(int32_t layer, bool checked) {
  if (state_.CheckItem(layer, checked)) {
    Send(LAYERS_STATE::kLock);
    Send(LAYERS_STATE::kPaint);
  }
  // Runs even when the check was refused, putting the list's check back as the words have it.
  ShowWords();
}

void EditLayers::SetAutoSelect(bool on) {
  state_.SetAutoSelect(on);
  GlobalOptions().EditAutoSelectLayers = on ? 1 : 0;
  if (auto* box = Control<CButton>(kLayersAutoSelect)) box->SetCheck(on ? 1 : 0);
  // Only turning it on clears the lock word, so only then is the word sent.
  if (on) Send(LAYERS_STATE::kLock);
  ShowWords();
}

void EditLayers::SelectLayer(int32_t layer) {
  if (!state_.SelectLayer(layer) || GetSafeHwnd() == nullptr) return;
  ++updating_;
  // Bracketed so the selection is not handled as the user's choice, which would change locks
  // through ChooseListItem.
  list_.SetItemState(layer, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  --updating_;
}

void EditLayers::ToggleExpanded() {
  expanded_ = !expanded_;
  GlobalOptions().EditLayersExpanded = expanded_ ? 1 : 0;
  ApplyLayout();
}

void EditLayers::ApplyLayout() {
  expand_.m_expanded = expanded_ ? 1 : 0;
  expand_.Invalidate();
  for (const LAYER_BOX& box : kBoxes)
    if (CWnd* w = GetDlgItem(box.id)) w->ShowWindow(expanded_ ? SW_SHOW : SW_HIDE);
  for (int32_t id : {kLayersAllPaint, kLayersAllSnap, kLayersAllLock})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(expanded_ ? SW_SHOW : SW_HIDE);
  for (int32_t id = 2131; id <= 2143; ++id)
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(expanded_ ? SW_SHOW : SW_HIDE);
  for (int32_t id : {kLayersOutlineLabel, kLayersMaskLabel})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(expanded_ ? SW_SHOW : SW_HIDE);
  // The list and the auto-select box show only in the compact layout, the reverse of the grid.
  list_.ShowWindow(expanded_ ? SW_HIDE : SW_SHOW);
  if (CWnd* w = GetDlgItem(kLayersAutoSelect)) w->ShowWindow(expanded_ ? SW_HIDE : SW_SHOW);
}

BOOL EditLayers::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int32_t id = int32_t(LOWORD(wparam));
  if (HIWORD(wparam) == BN_CLICKED) {
    if (id == kLayersExpand) {
      ToggleExpanded();
      return 1;
    }
    if (id == kLayersAutoSelect) {
      // The box's check is read after the click has changed it.
      SetAutoSelect(BoxCheck(id) == 1);
      return 1;
    }
    if (id == kLayersOutlineLabel || id == kLayersMaskLabel) {
      // Either label asks the main window to toggle mask editing.
      if (const HWND main = GetMainWindow()) ::SendMessage(main, WM_COMMAND, ID_VIEW_EDIT_MASK, 0);
      return 1;
    }
    for (int32_t c = 0; c < 3; ++c)
      if (id == kAllBoxes[c]) {
        // The box cycles unchecked, checked, mixed.
        ClickBox(id, (state_.columnState[c] + 1) % 3);
        return 1;
      }
    for (const LAYER_BOX& box : kBoxes)
      if (box.id == id) {
        ClickBox(id, BoxCheck(id) == 1 ? 1 : 0);
        return 1;
      }
  }
  return CDialog::OnCommand(wparam, lparam);
}

void EditLayers::OnItemChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  // Ignores the changes the dialog makes itself inside an updating_ bracket.
  if (updating_) return;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  if (change->iItem < 0 || change->iItem >= kLayerCount) return;
  // Only bits that changed count: a newly gained selection chooses the layer, a lost one is
  // ignored, and a changed state image is the item's check box.
  const UINT changed = change->uNewState ^ change->uOldState;
  if ((changed & LVIS_SELECTED) && (change->uNewState & LVIS_SELECTED)) {
    ChooseListItem(change->iItem);
    return;
  }
  if (changed & LVIS_STATEIMAGEMASK) CheckListItem(change->iItem, list_.GetCheck(change->iItem) != 0);
}
