// The component tool's commands: its popup menu, the glyph frame's editing
// commands while it is current, and the copy of the selected components to
// the clipboard. Each command that changes the glyph records its own undo
// point and works on the view's master, except Center and Copy Metrics,
// which set every master.
#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/glyph_collection.h"
#include "model/geometry/rounding.h"
#include "model/glyph/anchors.h"
#include "model/glyph/attachments.h"
#include "model/glyph/clipboard_blocks.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/clipboard.h"
#include "platform/host/wnd.h"
#include "tools/shape/component_tool.h"
#include "views/glyph/edit_wnd.h"

namespace {

// Popup menu 271.
constexpr UINT kCmdDecompose = 40110;
constexpr UINT kCmdDelete = 40111;
constexpr UINT kCmdScale100 = 40112;
constexpr UINT kCmdHMirror = 40113;
constexpr UINT kCmdVMirror = 40114;
constexpr UINT kCmdCenter = 40116;
constexpr UINT kCmdCopyAnchors = 40195;
constexpr UINT kCmdResetShift = 40196;
constexpr UINT kCmdEditComponent = 40197;
constexpr UINT kCmdMakeFirst = 40198;
constexpr UINT kCmdCopyMetrics = 40199;
constexpr UINT kCmdProperties = 40399;
constexpr UINT kCmdCloseMenu = 40500;
constexpr UINT kCmdScale100Key = 40020;
// The glyph frame's commands the tool takes over.
constexpr UINT kFrameDelete = 32812;
constexpr UINT kFrameDeleteData = 32871;
constexpr UINT kFrameDecompose = 32925;
constexpr UINT kFrameHFlip = 32908;
constexpr UINT kFrameVFlip = 32909;
constexpr UINT kFrameSelectAll = 32873;
constexpr UINT kFrameCopy = 57634;
constexpr UINT kFrameCut = 57635;

// Flag tested with GLYPH::Present in MakeFirst; only when it is set are the glyph's node
// references renumbered.
constexpr uint32_t kPresentTrueTypeProgram = 0x1000;
// Points counted after the last component's run in MakeFirst's map; they keep their numbers.
constexpr int32_t kPhantomPoints = 2;

// Clamps the tool's master to a valid SEACDATA slot; any index outside 0..kMasters-1 falls back to
// master 0.
int32_t MasterOf(int32_t master) { return master >= 0 && master < SEACDATA::kMasters ? master : 0; }

}  // namespace

// Returns false for ids this tool does not handle, so callers fall back to the frame or the base
// tool; for handled ids it sets *enabled and returns true. The single-component cases read the
// record of `current` at the view's master.
bool SEACTOOL::CommandState(UINT id, bool* enabled) const {
  const SEACDATA* r = Record(current);
  const int32_t m = MasterOf(master);
  const bool one = selection.size() == 1;
  const bool many = selection.size() > 1;
  switch (id) {
    case kCmdCloseMenu:
    case kCmdDecompose:
    case kCmdDelete:
    case kCmdCopyMetrics:
    case kCmdProperties:
    case kFrameDelete:
    case kFrameDeleteData:
    case kFrameDecompose:
    case kFrameCopy:
    // Enabled whatever the selection; the commands themselves return early when there is nothing
    // to act on.
    case kFrameCut: *enabled = true; return true;
    // With several selected it stays on without checking each record; with one, only a nonzero
    // shift at the current master enables it.
    case kCmdResetShift: *enabled = many || (r != nullptr && r->shift[m] != SHORTPOINT(0, 0)); return true;
    // Same rule as Reset Shift, applied to the scale: a single component already at 1.0 in both
    // axes leaves it off.
    case kCmdScale100:
    case kCmdScale100Key:
      *enabled = many || (r != nullptr && (r->scale[m].x != 1.0 || r->scale[m].y != 1.0));
      return true;
    case kCmdCenter:
    case kCmdHMirror:
    case kCmdVMirror:
    case kCmdEditComponent:
    case kFrameHFlip:
    // These act on exactly one component and return early otherwise.
    case kFrameVFlip: *enabled = one; return true;
    // Component 0 is already first.
    case kCmdMakeFirst: *enabled = one && current > 0; return true;
    // Enabled only when the single component's referenced glyph has at least one anchor to copy.
    case kCmdCopyAnchors: {
      const GLYPH* g = ReferencedGlyph(current);
      *enabled = one && g != nullptr && g->anchors != nullptr && g->anchors->anchors.count > 0;
      return true;
    }
    // Off once every component is selected.
    case kFrameSelectAll: *enabled = int32_t(selection.size()) < ComponentCount(); return true;
    default: return false;
  }
}

// Ids that CommandState rejects go to TOOL's handler; none of the tool's items is ever checked.
void SEACTOOL::OnUpdateToolCommand(UINT id, int32_t* enable, int32_t* check) {
  bool on = false;
  if (!CommandState(id, &on)) {
    TOOL::OnUpdateToolCommand(id, enable, check);
    return;
  }
  *enable = on ? 1 : 0;
  *check = 0;
}

// Popup-menu ids; anything else goes to TOOL::DoCommand. Both Scale 100 ids lead to the same
// action, and Properties only shows the panel.
void SEACTOOL::DoCommand(UINT id, int32_t code) {
  switch (id) {
    case kCmdDecompose: Decompose(); break;
    case kCmdDelete: Delete(); break;
    case kCmdResetShift: ResetShift(); break;
    case kCmdCenter: Center(); break;
    case kCmdScale100:
    case kCmdScale100Key: SetScale100(); break;
    case kCmdHMirror: Mirror(true); break;
    case kCmdVMirror: Mirror(false); break;
    case kCmdMakeFirst: MakeFirst(); break;
    case kCmdCopyMetrics: CopyMetrics(); break;
    case kCmdCopyAnchors: CopyAnchors(); break;
    case kCmdEditComponent: EditComponent(); break;
    case kCmdProperties: NotifySelection(); break;
    default: TOOL::DoCommand(id, code); break;
  }
}

// The frame's edit commands while this tool is current; returning 0 leaves the id to the frame.
BOOL SEACTOOL::OnCommand(UINT id, int32_t, LPARAM) {
  switch (id) {
    case kFrameDelete:
    case kFrameDeleteData: Delete(); return 1;
    case kFrameDecompose: Decompose(); return 1;
    case kFrameHFlip: Mirror(true); return 1;
    case kFrameVFlip: Mirror(false); return 1;
    case kFrameSelectAll: SelectAll(); return 1;
    case kFrameCopy: Copy(); return 1;
    // Cut copies first, because Delete clears the selection that Copy reads.
    case kFrameCut:
      Copy();
      Delete();
      return 1;
    default: return 0;
  }
}

// Only the listed frame ids are claimed; returning 0 lets the frame decide the state of everything
// else.
BOOL SEACTOOL::OnUpdateCommand(UINT id, int32_t* enable, int32_t* check) {
  // The frame's commands only; Paste stays the frame's.
  const UINT frameIds[] = {kFrameDelete, kFrameDeleteData, kFrameDecompose, kFrameHFlip,
                           kFrameVFlip,  kFrameSelectAll,  kFrameCopy,      kFrameCut};
  if (std::find(std::begin(frameIds), std::end(frameIds), id) == std::end(frameIds)) return 0;
  bool on = false;
  if (!CommandState(id, &on)) return 0;
  *enable = on ? 1 : 0;
  *check = 0;
  return 1;
}

// ---- Removing components ----

// Each selected component in turn goes through `remove`; the indexes after
// it that were above it move down by one. Then the first component left is
// selected, or the tool ends when none is left.
void SEACTOOL::RemoveSelected(void (*remove)(GLYPH& glyph, int32_t index, const GLYPH_LIST* glyphs)) {
  // With no components there is nothing to remove and no undo record is made.
  if (ComponentCount() == 0) return;
  SaveUndoOnce();
  GLYPH* g = view->m_glyph;
  // Example: selection {1, 3} removes 1, then 3 becomes 2, which is still the component first
  // numbered 3; selection {3, 1} removes 3 and leaves 1 unchanged because it was below.
  for (size_t i = 0; i < selection.size(); i++) {
    remove(*g, selection[i], view->m_font->glyphs);
    for (size_t j = i + 1; j < selection.size(); j++)
      if (selection[j] > selection[i]) selection[j]--;
  }
  // The indexes no longer describe the glyph after removal, so the selection is emptied before one
  // is chosen again.
  selection.clear();
  // The change is announced once after all removals, not once per component.
  SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
  if (ComponentCount() == 0) {
    Accept();
    return;
  }
  SelectComponent(0);
}

void SEACTOOL::Decompose() {
  // Decomposition gets the font's glyph list to reach the referenced glyph; hint and mask status
  // are refreshed after each component.
  RemoveSelected([](GLYPH& g, int32_t c, const GLYPH_LIST* glyphs) {
    g.DecomposeComponent(c, glyphs);
    g.UpdateHintStatus();
    g.UpdateMaskStatus();
  });
}

void SEACTOOL::Delete() {
  // Out-of-range indexes are ignored; when the last component goes, the components array itself is
  // released, so ComponentCount then reports 0 and RemoveSelected ends the tool.
  RemoveSelected([](GLYPH& g, int32_t c, const GLYPH_LIST*) {
    if (g.components == nullptr || c < 0 || c >= g.components->count) return;
    g.components->Delete(c, 1, true);
    if (g.components->count == 0) g.components.reset();
  });
}

// ---- Placement at the view's master ----

void SEACTOOL::ResetShift() {
  // Only the view's master is reset; the other masters keep their shifts. Natural boxes are
  // unchanged, so only the placed boxes are rebuilt.
  if (ComponentCount() == 0) return;
  SaveUndoOnce();
  const int32_t m = MasterOf(master);
  for (int32_t c : selection)
    if (SEACDATA* r = Record(c)) r->shift[m] = SHORTPOINT(0, 0);
  RecalcPlacedBoxes();
  NotifyChanged();
}

void SEACTOOL::SetScale100() {
  if (ComponentCount() == 0) return;
  SaveUndoOnce();
  const int32_t m = MasterOf(master);
  for (int32_t c : selection) {
    SEACDATA* r = Record(c);
    if (r == nullptr) continue;
    // Example: natural x0 100 and placed x0 250 give shift 150, so at scale 1 the box edge lands
    // at 100 + 150 = 250 again. The shift is taken from placed_union before RecalcPlacedBoxes,
    // that is from the old placement.
    r->scale[m] = __POINT<double, double>(1.0, 1.0);
    // One component keeps the lower-left corner of its box.
    if (selection.size() == 1 && !placed_union.empty && !natural_union.empty)
      r->shift[m] = SHORTPOINT(int16_t(placed_union.x0 - natural_union.x0), int16_t(placed_union.y0 - natural_union.y0));
  }
  RecalcPlacedBoxes();
  NotifyChanged();
}

void SEACTOOL::Mirror(bool horizontal) {
  SEACDATA* r = Record(current);
  if (selection.size() != 1 || r == nullptr || placed_union.empty) return;
  SaveUndoOnce();
  // Swapping two edges makes ApplyBox derive a negative scale. Example: natural x 0..100 placed at
  // 50..150; after the swap x0 150, x1 50 give scale (50 - 150) / 100 = -1 and shift 150 - 0 =
  // 150, so the natural edges land at 150 and 50.
  if (horizontal) std::swap(placed_union.x0, placed_union.x1);
  else std::swap(placed_union.y0, placed_union.y1);
  ApplyBox(*r, true);
  RecalcPlacedBoxes();
  NotifyChanged();
}

// ---- Every master ----

void SEACTOOL::Center() {
  // Sets only the x shift of each master, so that the horizontal centre of the scaled base box
  // sits at half the advance, offset along the italic slant at the box's vertical middle.
  SEACDATA* r = Record(current);
  const GLYPH* base = ReferencedGlyph(current);
  if (selection.size() != 1 || r == nullptr || base == nullptr) return;
  SaveUndoOnce();
  GLYPH* g = view->m_glyph;
  const double a = view->m_font->info.italic_angle * M_PI / 180;
  // Masters are limited by this glyph, by SEACDATA::kMasters and by the base glyph's own master
  // count.
  for (int32_t k = 0; k < g->masterCount && k < SEACDATA::kMasters; k++) {
    if (k >= base->masterCount) break;
    SHORTRECT b;
    base->GetBoundingBox(k, b, nullptr, 0, 0);
    // A master whose base outline has no box keeps its old shift.
    if (b.IsEmpty()) continue;
    b.Scale(r->scale[k].x, r->scale[k].y);
    const int32_t cy = (b.top + b.bottom) / 2;
    // Example at angle 0: advance 600 and a scaled box from 100 to 300 give shift 300 - 200 = 100,
    // moving the box to 200..400, centred on 300.
    r->shift[k].x = int16_t(g->advance[k].x / 2 - RoundToInt(std::sin(a) * cy) - (b.left + b.right) / 2);
  }
  RecalcPlacedBoxes();
  NotifyChanged();
}

void SEACTOOL::CopyMetrics() {
  const GLYPH* base = ReferencedGlyph(current);
  if (selection.size() != 1 || base == nullptr) return;
  SaveUndoOnce();
  GLYPH* g = view->m_glyph;
  // Each master of the glyph is moved horizontally by minus the component's x shift at that
  // master, and the vertical offset is left alone.
  for (int32_t k = 0; k < g->masterCount && k < SEACDATA::kMasters; k++) {
    const SEACDATA* r = Record(current);
    if (r == nullptr) break;
    // Other glyphs built on this one stay where they are.
    g->ShiftAll(k, SHORTPOINT(int16_t(-r->shift[k].x), 0), 0x02, view->m_font->glyphs, nullptr);
  }
  // The base glyph's attributes are copied after the shifts, then the panel and all boxes are
  // refreshed.
  g->CopyAttributes(base);
  NotifyPanel(current, true);
  RecalcBoxes();
  NotifyChanged();
}

void SEACTOOL::CopyAnchors() {
  const GLYPH* base = ReferencedGlyph(current);
  if (selection.size() != 1 || base == nullptr || base->anchors == nullptr || base->anchors->anchors.count == 0) return;
  SaveUndoOnce();
  GLYPH* g = view->m_glyph;
  // A glyph without anchors first gets an empty holder, so that the swap below has a list to
  // exchange with.
  if (g->anchors == nullptr) g->anchors = std::make_unique<GLYPH_ANCHORS>();
  // A deep copy; the glyph's old anchors leave with it.
  GLYPH_ANCHORS copy(*base->anchors);
  g->anchors->anchors.Swap(copy.anchors);
  NotifyChanged();
}

// Component `current` changes places with component 0. The points of the
// glyph as a TrueType program sees them (its own nodes, then each
// component's run, then the two phantom points) follow their component.
void SEACTOOL::MakeFirst() {
  // Needs a single selection whose index is past 0 and inside the component list.
  if (selection.size() != 1 || current <= 0 || current >= ComponentCount()) return;
  SaveUndoOnce();
  GLYPH* g = view->m_glyph;
  // Only with a TrueType program present: points are numbered as the glyph's own nodes, then each
  // component's run in order, then the phantom points. A map from old to new numbers is built and
  // passed to RemapNodeReferences.
  if (g->Present(kPresentTrueTypeProgram)) {
    const int32_t g0 = g->nodeCount;
    std::vector<int32_t> starts, ends;
    int32_t total = g0;
    for (int32_t c = 0; c < ComponentCount(); c++) {
      const GLYPH* base = ReferencedGlyph(c);
      starts.push_back(total);
      if (base != nullptr) total += base->nodeCount;
      ends.push_back(total);
    }
    const int32_t s = starts[size_t(current)], e = ends[size_t(current)], e0 = ends[0];
    // dl is the length difference between the moved run and component 0's run. Example: 4 own
    // nodes, runs of 3, 2 and 5 nodes, current 2: s 9, e 14, e0 7, dl 2. Component 0's point 4
    // goes to 11, point 7 goes to 9, point 9 goes to 4, and points 0..3 and 14 onward keep their
    // numbers.
    const int32_t dl = (e - s) - (e0 - g0);
    std::vector<int32_t> map(size_t(total + kPhantomPoints));
    for (int32_t i = 0; i < int32_t(map.size()); i++) {
      if (i < g0 || i >= e) map[size_t(i)] = i;
      else if (i < e0) map[size_t(i)] = i - g0 + s + dl;
      else if (i < s) map[size_t(i)] = i + dl;
      else map[size_t(i)] = g0 + (i - s);
    }
    g->RemapNodeReferences(map.data(), int32_t(map.size()));
  }
  // Only the two records trade places; components between them keep their order.
  std::swap(g->components->data[0], g->components->data[current]);
  current = 0;
  NotifyChanged();
  SelectComponent(0);
}

// ---- Elsewhere ----

void SEACTOOL::EditComponent() {
  const SEACDATA* r = Record(current);
  if (selection.size() != 1 || r == nullptr) return;
  // The current font index is fetched from the main window, then the component's referenced glyph
  // is opened for editing with it.
  const LRESULT font = SendMessage(GetMainWindow(), QVFONT_GETCURRENTINDEX, 0, 0);
  SendMessage(GetMainWindow(), QVGLYPH_EDITNEW, WPARAM(r->glyphIndex), font);
}

void SEACTOOL::SelectAll() {
  const int32_t count = ComponentCount();
  // With no components the tool has nothing to select and ends.
  if (count == 0) {
    Accept();
    return;
  }
  selection.resize(size_t(count));
  for (int32_t i = 0; i < count; i++) selection[size_t(i)] = i;
  current = 0;
  RecalcBoxes();
  NotifyPanel(current, true);
  RepaintNow();
}

// The selected components as "QV Component" (one) or "QV Components": this
// run's token and the font's token, never an address, so that only this
// program pastes them as components of the same font.
void SEACTOOL::Copy() {
  // When there is nothing to copy the clipboard is neither opened nor cleared.
  if (ComponentCount() == 0 || selection.empty()) return;
  GLYPH* g = view->m_glyph;
  const FONT* font = view->m_font;
  COMPONENT_BLOCK block;
  block.moduleToken = GlyphCollectionModuleToken();
  block.fontToken = GlyphCollectionFontToken(font);
  // The unit count is clamped into the range that the block format accepts.
  block.units = std::clamp<int32_t>(font->info.upm, kClipboardUnitsMin, kClipboardUnitsMax);
  block.masters = g->masterCount;
  for (int32_t c : selection) {
    const SEACDATA* r = Record(c);
    if (r == nullptr) continue;
    COMPONENT_BLOCK_ENTRY e;
    e.record = *r;
    // The outline has one slot per master of this glyph. It is filled only when the referenced
    // glyph has a name and its placed copy has the same master count; otherwise the entry carries
    // the record with an outline that was never filled.
    e.outline = std::make_unique<CONTOUR>(g->masterCount);
    if (const GLYPH* base = ReferencedGlyph(c); base != nullptr && base->name != nullptr) {
      // Names longer than kComponentNameMax are cut at that length.
      e.name.assign(base->name, std::min<size_t>(std::strlen(base->name), size_t(kComponentNameMax)));
      std::unique_ptr<GLYPH> placed(r->MakeGlyph(font->glyphs));
      if (placed != nullptr && placed->masterCount == g->masterCount) e.outline->Copy(placed.get());
    }
    block.entries.push_back(std::move(e));
  }
  // No selected index had a record, so nothing is copied.
  if (block.entries.empty()) return;
  const bool plural = block.entries.size() != 1;
  const std::vector<uint8_t> bytes = WriteComponentBlock(block, plural);
  if (!OpenClipboard(view->GetSafeHwnd())) return;
  // The data is written only if the clipboard could be emptied; once opened, it is closed either
  // way.
  if (EmptyClipboard()) SetClipboardData(RegisterClipboardFormat(plural ? "QV Components" : "QV Component"), bytes.data(), bytes.size());
  CloseClipboard();
}
