// The edit tool's element-menu commands on the glyph's other elements:
// Delete and Properties for every kind, the guide commands (glyph guides and
// the font's global guides), the hint and link commands, the anchor
// commands, Break and Subtract Contour, Align Points and the component
// commands. Each change is one undo point taken after what it needs was
// checked; changes to the font's guides and vertical values ride in the
// step's font context, so that the glyph window's undo brings them back.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>

#include "model/font/font.h"
#include "model/font/tt_stem.h"
#include "model/glyph/anchors.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "tools/edit/edit_internal.h"

using namespace edit_tool;

namespace {

// Bit tested by Shown and OR-ed into both the view's layers and the PaintStyleEx option when an
// anchor is added.
constexpr uint32_t kAnchorLayer = 0x800000;

// Exact halves go toward minus infinity: 2.5 gives ceil(2.0) = 2, -2.5 gives ceil(-3.0) = -3, and
// 2.6 gives ceil(2.1) = 3.
int32_t RoundHalfUp(double v) { return int32_t(std::ceil(v - 0.5)); }

// The guide holder of an element kind: the glyph's (2, 3) or the font's
// global guides (15, 16); direction 1 horizontal, 2 vertical.
GLYPH_GUIDES* GuidesOf(EDITTOOL& tool, GLYPH* g, int32_t kind, int32_t* direction) {
  *direction = kind == ELEMENT_HGUIDE || kind == ELEMENT_HGLOBAL_GUIDE ? 1 : 2;
  // The glyph's guide holder may be null if the glyph has none; HasGuide then rejects it.
  if (kind == ELEMENT_HGUIDE || kind == ELEMENT_VGUIDE) return g->guides.get();
  // Global guides belong to the font, so there are none without a font.
  if (kind == ELEMENT_HGLOBAL_GUIDE || kind == ELEMENT_VGLOBAL_GUIDE)
    return tool.view->m_font != nullptr ? tool.view->m_font->guides : nullptr;
  // Any other kind gives null, which HasGuide turns into a refusal.
  return nullptr;
}

// Bounds check that tolerates null; GuideAt and ExtraAt check nothing, so every caller runs this
// first.
bool HasGuide(const GLYPH_GUIDES* guides, int32_t direction, int32_t index) {
  return guides != nullptr && index >= 0 && index < guides->Guides(direction)->count;
}

// Guides are stored flat, with multiplicity SHINT entries per guide, one per master; guide 3 with
// multiplicity 2 starts at data + 6. The product is taken in 64 bits.
SHINT* GuideAt(GLYPH_GUIDES* guides, int32_t direction, int32_t index) {
  EXARRAY<SHINT>* array = guides->Guides(direction);
  return array->data + int64_t(index) * array->multiplicity;
}

// The extras array runs parallel to the values array by guide index. It is returned by reference
// so the slot itself can be read or replaced.
GUIDE_EXTRA*& ExtraAt(GLYPH_GUIDES* guides, int32_t direction, int32_t index) {
  return (direction == 1 ? guides->horizontalExtras : guides->verticalExtras).data[index];
}

// Appends a guide of `masters` values and its extra record (copied, or none).
void AppendGuide(GLYPH_GUIDES* guides, int32_t direction, const SHINT* values, const GUIDE_EXTRA* extra,
                 bool keepName) {
  // The value array and the extras array each grow by one entry, which keeps guide index k
  // pointing at its own extra record in both.
  EXARRAY<SHINT>* array = guides->Guides(direction);
  array->Append(values, 1);
  GUIDE_EXTRA* copy = nullptr;
  if (extra != nullptr) {
    // The record is copied so the source and the new guide never share one; with keepName false,
    // the copy's name becomes empty through its first character.
    copy = new GUIDE_EXTRA(*extra);
    if (!keepName) copy->name[0] = 0;
  }
  (direction == 1 ? guides->horizontalExtras : guides->verticalExtras).Append(&copy, 1);
}

// Each direction has its own delete call on the holder.
void DeleteGuide(GLYPH_GUIDES* guides, int32_t direction, int32_t index) {
  if (direction == 1) guides->DeleteHorizontal(index);
  else guides->DeleteVertical(index);
}

// Common ending of a change: it clears the glyph's current element kind, repaints, marks the glyph
// changed and calls ShowProperties with kind 0.
void Done(CEditWnd* view, GLYPH* g) {
  g->currentKind = 0;
  RepaintAll(view);
  GlyphChanged(view);
  ShowProperties(0, LPARAM(view));
}

// ---- Delete ----

void DeleteElement(EDITTOOL& tool, GLYPH* g) {
  CEditWnd* view = tool.view;
  // Kind and index are the tool's context element; every case below checks the index before
  // SaveUndo, so a stale index leaves no empty undo step.
  const int32_t kind = tool.context_kind, i = tool.element_index;
  switch (kind) {
    case ELEMENT_NODE:
      if (i < 0 || i >= g->nodeCount) return;
      SaveUndo(view);
      // After a node is deleted, the glyph's edit state is reset.
      g->DeleteNode(&view->m_view, i, 0);
      g->ResetEditState();
      break;
    case ELEMENT_HGUIDE: case ELEMENT_VGUIDE: case ELEMENT_HGLOBAL_GUIDE: case ELEMENT_VGLOBAL_GUIDE: {
      int32_t direction = 1;
      GLYPH_GUIDES* guides = GuidesOf(tool, g, kind, &direction);
      // The holder may be the font's, yet the same undo call covers it, as the file's note on the
      // font context says.
      if (!HasGuide(guides, direction, i)) return;
      SaveUndo(view);
      DeleteGuide(guides, direction, i);
      break;
    }
    case ELEMENT_HHINT: case ELEMENT_VHINT: case ELEMENT_HLINK: case ELEMENT_VLINK: {
      const int32_t direction = kind == ELEMENT_HHINT || kind == ELEMENT_HLINK ? 1 : 2;
      const bool link = kind == ELEMENT_HLINK || kind == ELEMENT_VLINK;
      GLYPH_HINTS* h = g->hints.get();
      if (h == nullptr) return;
      // A direction may have no link array; its count is then 0, so any index is rejected. The
      // hint array is read without a null test.
      const int32_t count = link ? (h->Links(direction) != nullptr ? h->Links(direction)->count : 0) : h->Hints(direction)->count;
      if (i < 0 || i >= count) return;
      SaveUndo(view);
      // The replace table is cleared before either list is shortened.
      h->ClearReplaceTable();
      if (link) h->Links(direction)->Delete(i, 1);
      else h->Hints(direction)->Delete(i, 1);
      // Hint status is recomputed from the shortened lists.
      g->UpdateHintStatus();
      break;
    }
    case ELEMENT_ANCHOR: {
      if (g->anchors == nullptr || i < 0 || i >= g->anchors->anchors.count) return;
      SaveUndo(view);
      // Free is called on the anchor before its slot is removed from the array.
      g->anchors->anchors.data[i].Free();
      g->anchors->anchors.Delete(i, 1);
      Done(view, g);
      // The frame gets the same notification 2015 that follows adding an anchor.
      Main(QVFRAME_NOTIFY, 2015, LPARAM(view->GetParent()));
      // Returns directly because Done already ran, so the shared Done below is skipped.
      return;
    }
    default:
      return;
  }
  Done(view, g);
}

// ---- Guides ----

void GuideCommand(EDITTOOL& tool, GLYPH* g, UINT id) {
  CEditWnd* view = tool.view;
  FONT* font = view->m_font;
  // m is the view's current master; a holder with fewer masters than m is refused below.
  const int32_t kind = tool.context_kind, i = tool.element_index, m = Master(view);
  int32_t direction = 1;
  GLYPH_GUIDES* guides = GuidesOf(tool, g, kind, &direction);
  if (!HasGuide(guides, direction, i) || m >= guides->masters) return;
  switch (id) {
    case 40169: {  // Align: no slant in the current master
      SaveUndo(view);
      // A guide's width field holds its slant. Only the current master's slant is zeroed, and the
      // direction's slant option is reset with it.
      GuideAt(guides, direction, i)[m].width = 0;
      (direction == 1 ? GlobalOptions().HGuideSlant : GlobalOptions().VGuideSlant) = 0;
      break;
    }
    case 40155: {  // Create Orthogonal, through the menu point
      if (kind != ELEMENT_HGUIDE && kind != ELEMENT_VGUIDE) return;
      SaveUndo(view);
      // The value 3 - direction swaps the directions: 1 becomes 2 and 2 becomes 1.
      const int32_t other = 3 - direction;
      const SHORTPOINT p = ToDesign(view, tool.menu_point[0], tool.menu_point[1]);
      // a runs along the new guide's position axis and b along its length. Example: point (300,
      // 200), new vertical guide, source width 500 negated to -500; position = 300 - round(200 *
      // -500 / 10000) = 300 + 10 = 310, and 310 + 200 * -500 / 10000 gives back x = 300.
      const int32_t a = other == 2 ? p.x : p.y, b = other == 2 ? p.y : p.x;
      SHINT values[16];
      std::memcpy(values, GuideAt(guides, direction, i), sizeof(SHINT) * size_t(guides->masters));
      for (int32_t k = 0; k < guides->masters; k++) {
        values[k].width = int16_t(-values[k].width);
        values[k].position = int16_t(a - RoundHalfUp(double(b) * values[k].width / 10000.0));
      }
      // The new guide takes the source's extra record but with an empty name.
      AppendGuide(guides, other, values, ExtraAt(guides, direction, i), false);
      (other == 2 ? GlobalOptions().VGuideSlant : GlobalOptions().HGuideSlant) = values[m].width;
      break;
    }
    case 40172: {  // Convert to Global
      // Only glyph guides convert; font guides already are global.
      if (font == nullptr || (kind != ELEMENT_HGUIDE && kind != ELEMENT_VGUIDE)) return;
      const int32_t masters = font->design_space != nullptr ? font->design_space->master_count : 1;
      // The guide's per-master values must line up one to one with the font's masters, or nothing
      // happens.
      if (masters != guides->masters) return;
      SaveUndo(view);
      // The font's holder is created when first needed, sized by the font's master count.
      if (font->guides == nullptr) font->guides = new GLYPH_GUIDES(masters);
      // The name is kept, because the guide moves rather than being copied; the glyph's original
      // is then deleted.
      AppendGuide(font->guides, direction, GuideAt(guides, direction, i), ExtraAt(guides, direction, i), true);
      DeleteGuide(guides, direction, i);
      break;
    }
    case 40178: {  // Create Local: a copy in the glyph, the global one stays
      // A global guide is copied only when its master count equals the glyph's.
      if ((kind != ELEMENT_HGLOBAL_GUIDE && kind != ELEMENT_VGLOBAL_GUIDE) || guides->masters != g->masterCount) return;
      SaveUndo(view);
      if (g->guides == nullptr) g->guides = std::make_unique<GLYPH_GUIDES>(g->masterCount);
      // The local copy gets no extra record at all.
      AppendGuide(g->guides.get(), direction, GuideAt(guides, direction, i), nullptr, false);
      break;
    }
    default:
      return;
  }
  Done(view, g);
}

// "Guideline is": the font's vertical value of the current master takes the
// horizontal global guide's position, one undo step (the font context);
// the visual ascender and descender are options in thousandths of the em.
void GuidelineIs(EDITTOOL& tool, GLYPH* g, UINT id) {
  CEditWnd* view = tool.view;
  FONT* font = view->m_font;
  const int32_t i = tool.element_index, m = Master(view);
  if (font == nullptr || tool.context_kind != ELEMENT_HGLOBAL_GUIDE || !HasGuide(font->guides, 1, i) ||
      m >= font->guides->masters)
    return;
  // The properties call happens even when the value turns out unchanged.
  ShowProperties(0, LPARAM(view));
  const int32_t y = GuideAt(font->guides, 1, i)[m].position;
  // Ids 40184 and 40185 set the fit options and touch neither the font nor undo.
  if (id >= 40184) {
    // Thousandths of the em: no value without units per em.
    if (font->info.upm <= 0) return;
    // Example: y = 750, upm = 2048 gives 750 * 1000 / 2048 = 366.2, which rounds to 366.
    const int32_t v = RoundHalfUp(double(y) * 1000.0 / font->info.upm);
    int32_t& option = id == 40184 ? GlobalOptions().FitAscender : GlobalOptions().FitDescender;
    // An equal value sends no options notification.
    if (option == v) return;
    option = v;
    Main(QVOPTIONS_CHANGED, 0, 0);
    return;
  }
  PS_HINTING& h = font->hinting_sets.masters[m];
  // 40180 is ascender, 40181 descender, 40182 cap height; any other id here, 40183, is x height.
  int32_t* value = id == 40180 ? &h.ascender : id == 40181 ? &h.descender : id == 40182 ? &h.cap_height : &h.x_height;
  // An unchanged value takes no undo step.
  if (*value == y) return;
  SaveUndo(view);
  *value = y;
  const LRESULT current = Main(QVFONT_GETCURRENTINDEX, 0, 0);
  // The font-changed notification carries the index the frame reports as current.
  Main(QVFONT_CHANGED, WPARAM(current), 0);
  GlyphChanged(view);
  (void)g;
}

// ---- Hints and links ----

void HintCommand(EDITTOOL& tool, GLYPH* g, UINT id) {
  CEditWnd* view = tool.view;
  const int32_t kind = tool.context_kind, i = tool.element_index;
  const int32_t direction = kind == ELEMENT_HHINT || kind == ELEMENT_HLINK ? 1 : 2;
  GLYPH_HINTS* h = g->hints.get();
  if (h == nullptr || i < 0) return;
  // 40159 and 40165 act on hints; 40164 and 40166 act on links.
  const bool onHint = id == 40159 || id == 40165;
  const int32_t count = onHint ? h->Hints(direction)->count : (h->Links(direction) != nullptr ? h->Links(direction)->count : 0);
  if (i >= count) return;
  // The menu id must match the element's family; a link command on a hint returns.
  if (onHint != (kind == ELEMENT_HHINT || kind == ELEMENT_VHINT)) return;
  // A probe call with last argument 0 runs before SaveUndo, so a refused conversion leaves no undo
  // step; case 40159 then repeats the call with 1.
  if (id == 40159 && h->HintToLink(g, i, direction, 0) == 0) return;  // no nodes under the hint
  SaveUndo(view);
  switch (id) {
    case 40159: h->HintToLink(g, i, direction, 1); break;
    case 40165: h->ReverseHint(i, direction); break;
    case 40164: h->LinkToHint(g, i, direction); break;
    case 40166: h->ReverseLink(i, direction, 1); break;
  }
  // The hint status is recomputed after any of the four changes.
  g->UpdateHintStatus();
  Done(view, g);
}

// ---- Anchors ----

void AnchorCommand(EDITTOOL& tool, GLYPH* g, UINT id, int32_t n) {
  CEditWnd* view = tool.view;
  const int32_t i = tool.element_index;
  if (id == 40176) {  // Add Anchor at node N
    // n is the node the anchor is taken from; a negative n means no node.
    if (n < 0) return;
    SaveUndo(view);
    if (g->anchors == nullptr) g->anchors = std::make_unique<GLYPH_ANCHORS>();
    // If the anchor layer is hidden, it is turned on in both the view and the saved paint option,
    // and the frame is told.
    if (!Shown(view, kAnchorLayer)) {
      view->m_view.layers |= kAnchorLayer;
      GlobalOptions().PaintStyleEx = int32_t(uint32_t(GlobalOptions().PaintStyleEx) | kAnchorLayer);
      Main(QVFRAME_NOTIFY, 2013, 0);
    }
    OTANCHOR anchor;
    // One position per master, up to the anchor's kMasters slots.
    for (int32_t m = 0; m < g->masterCount && m < OTANCHOR::kMasters; m++) {
      const SHORTPOINT p = g->GetNode(n)->Point(g->masterCount, 0, m);
      anchor.positions[m] = {p.x, p.y};
    }
    // The anchor's x and y values come from master 0.
    const SHORTPOINT p0 = g->GetNode(n)->Point(g->masterCount, 0, 0);
    anchor.x.value = p0.x;
    anchor.y.value = p0.y;
    std::snprintf(anchor.name, sizeof anchor.name, "node%d", i);
    g->anchors->anchors.Append(&anchor, 1);
    RepaintAll(view);
    GlyphChanged(view);
    Main(QVFRAME_NOTIFY, 2015, LPARAM(view->GetParent()));
    ShowProperties(0, LPARAM(view));
    // Name editing opens on the new anchor, which is the last in the array.
    view->EditAnchorName(g->anchors->anchors.count - 1);
    return;
  }
  // The remaining ids need an existing anchor at the element index.
  if (g->anchors == nullptr || i < 0 || i >= g->anchors->anchors.count) return;
  if (id == 40174) {  // Rename
    // The undo step is taken before the name editor opens.
    SaveUndo(view);
    view->EditAnchorName(i);
    GlyphChanged(view);
    return;
  }
  int16_t colour = 0;
  // Each colour id maps to a fixed value; any other id returns before SaveUndo.
  switch (id) {
    case 40601: colour = 1; break;
    case 40602: colour = 80; break;
    case 40603: colour = 170; break;
    case 40604: colour = 210; break;
    case 40605: colour = 130; break;
    default: return;
  }
  SaveUndo(view);
  g->anchors->anchors.data[i].colour = colour;
  RepaintAll(view);
  GlyphChanged(view);
}

// ---- Outline commands on node N ----

void OutlineCommand(EDITTOOL& tool, GLYPH* g, UINT id, int32_t n) {
  CEditWnd* view = tool.view;
  VIEWPORT* vp = &view->m_view;
  switch (id) {
    case 40156: {  // Break Contour at N
      int32_t at = n;
      // Mode 1 probes whether a break is possible and mode 0 below performs it; a refused probe
      // takes no undo step.
      if (n < 0 || g->BreakAtNode(vp, at, 1) == 0) return;
      SaveUndo(view);
      ShowProperties(0, LPARAM(view));
      g->BreakAtNode(vp, at, 0);
      // Break clears the selection; Subtract does not.
      g->DeselectAll();
      g->ResetEditState();
      break;
    }
    case 40163: {  // Subtract Contour: N's contour cut out of the others
      if (n < 0) return;
      SaveUndo(view);
      g->ResetEditState();
      ShowProperties(0, LPARAM(view));
      // OnOutlineChanged runs before the subtraction, which uses the current master.
      g->OnOutlineChanged();
      g->SubtractContour(n, Master(view));
      break;
    }
    case 40193: {  // Align Points: the selection on one edge of its box
      int32_t last = -1;
      // Fewer than two selected points means there is nothing to align; last receives an index
      // that is not used here.
      if (g->CountSelected(&last) < 2) return;
      SaveUndo(view);
      g->AlignPoints(vp);
      g->audit.reset();
      RepaintAll(view);
      GlyphChanged(view);
      // The properties call passes the node-selection kind, because the selection remains.
      ShowProperties(ELEMENT_NODE_SELECTION, LPARAM(view));
      return;
    }
    default:
      return;
  }
  // Shared ending of Break and Subtract: audit results are dropped, since the outline changed.
  g->audit.reset();
  RepaintAll(view);
  GlyphChanged(view);
}

// Convert PS/TT on node N: a line (or a contour's first node) ends a curve;
// a curve becomes a line with several masters or with Ctrl, else a
// quadratic run; an off-curve point's run becomes cubic curves.
void ConvertNode(EDITTOOL& tool, GLYPH* g, int32_t n) {
  CEditWnd* view = tool.view;
  VIEWPORT* vp = &view->m_view;
  if (n < 0) return;
  SaveUndo(view);
  g->ResetEditState();
  ShowProperties(0, LPARAM(view));
  // The kind is read from the nTYPE bits of the node's header.
  const uint16_t type = g->GetNode(n)->header & nTYPE;
  int32_t at = n;
  if (type == (nLINE & nTYPE) || type == (nMOVE & nTYPE)) {
    g->LineToCurve(vp, at, 0);
  } else if (type == (nCURVE & nTYPE)) {
    // When ctrl_switched is set, the Control key is ignored here.
    const bool ctrl = !tool.ctrl_switched && KeyDown(VK_CONTROL);
    // Several masters always take the line path, whether or not Ctrl is down.
    if (g->masterCount > 1 || ctrl) g->CurveToLine(vp, at);
    else g->ConvertCurveToSplines(vp, n);
  } else {
    // All other types, the off-curve points, take this branch.
    g->SplineRunToCurves(vp, n);
  }
  g->audit.reset();
  RepaintAll(view);
  GlyphChanged(view);
}

// To Curves, To Lines, To Off-Curve Points: every segment whose two ends
// are selected.
void ConvertSelection(EDITTOOL& tool, GLYPH* g, UINT id) {
  CEditWnd* view = tool.view;
  VIEWPORT* vp = &view->m_view;
  if (!g->HasSelection()) return;
  SaveUndo(view);
  ShowProperties(0, LPARAM(view));
  int32_t i = 0;
  while (i < g->nodeCount) {
    if ((g->GetNode(i)->header & nSELECTED) == 0) {
      i++;
      continue;
    }
    // A segment wraps when i is the last node or the next node starts a contour. Example: contour
    // 4..7 followed by a move at 8; at i = 7 the segment ends at node 4.
    const bool wraps = i + 1 >= g->nodeCount || (g->GetNode(i + 1)->header & nTYPE) == (nMOVE & nTYPE);
    int32_t end = wraps ? g->GetContourStart(i) : i + 1;
    // A segment converts only when both its start and its end are selected.
    if ((g->GetNode(end)->header & nSELECTED) != 0) {
      // 40168 converts to curves and 40171 to lines; 40173 only rewrites line-type end nodes with
      // a fixed header value.
      if (id == 40168) g->LineToCurve(vp, end, 0);
      else if (id == 40171) g->CurveToLine(vp, end);
      else if ((g->GetNode(end)->header & nTYPE) == (nLINE & nTYPE)) g->GetNode(end)->header = 0x0041;
    }
    // Each pass advances at least one node, so the loop ends.
    i = wraps ? i + 1 : std::max(end, i + 1);
  }
  g->audit.reset();
  RepaintAll(view);
  GlyphChanged(view);
}

// Define a Stem: the hint's width joins the font's TrueType stems and the
// stem-snap values of its direction (no undo point: font-level lists).
void DefineStem(EDITTOOL& tool, GLYPH* g) {
  FONT* font = tool.view->m_font;
  const int32_t kind = tool.context_kind, i = tool.element_index, m = Master(tool.view);
  if (font == nullptr || g->hints == nullptr || (kind != ELEMENT_HHINT && kind != ELEMENT_VHINT)) return;
  const int32_t direction = kind == ELEMENT_HHINT ? 1 : 2;
  EXARRAY<SHINT>* hints = g->hints->Hints(direction);
  // A current master beyond the hint's per-master values is refused.
  if (i < 0 || i >= hints->count || m >= hints->multiplicity) return;
  const SHINT* perMaster = hints->data + int64_t(i) * hints->multiplicity;
  // A negative hint width counts by its size.
  const int32_t w = std::abs(int32_t(perMaster[m].width));
  EXARRAY<TT_STEM>& stems = direction == 1 ? font->ttinfo.hstem_data : font->ttinfo.vstem_data;
  bool known = false;
  // A TrueType stem is added only when no stem of the same width exists.
  for (int32_t k = 0; k < stems.count; k++) known = known || stems.data[k].width == w;
  if (!known) {
    TT_STEM stem;
    stem.Init(w, font->info.upm);
    stems.Append(&stem, 1);
  }
  int32_t& count = direction == 1 ? font->info.stem_snap_h_num : font->info.stem_snap_v_num;
  // At most 12 snap values: the list is left alone once the count is above 11 or invalid.
  if (count > 11 || count < 0) return;
  const int32_t masters = font->design_space != nullptr ? font->design_space->master_count : 1;
  // Only the current master's snap list is checked for w; a match stops here, after any TrueType
  // stem was already added.
  for (int32_t k = 0; k < count; k++) {
    const PS_HINTING& h = font->hinting_sets.masters[m];
    if ((direction == 1 ? h.stem_snap_h[k] : h.stem_snap_v[k]) == w) return;
  }
  // Each master takes its own hint width, and masters beyond the hint's values reuse the last one.
  // Example: widths (80, -120) with count 3 put 80 and 120 into slot 3.
  for (int32_t k = 0; k < masters && k < 16; k++) {
    const int32_t width = std::abs(int32_t(perMaster[std::min(k, hints->multiplicity - 1)].width));
    PS_HINTING& h = font->hinting_sets.masters[k];
    (direction == 1 ? h.stem_snap_h : h.stem_snap_v)[count] = width;
  }
  // The count is shared by all masters, so it rises once.
  count++;
}

// Next and previous point: as the page keys; without nodes, nothing (the
// component tool comes with the drawing tools).
void StepPoint(EDITTOOL& tool, GLYPH* g, int32_t step) {
  if (g->nodeCount <= 0) return;
  const int32_t n = g->nodeCount;
  const int32_t i = g->HasCurrentNode() ? g->currentIndex : -1;
  // Indexes wrap around: with 5 nodes, 4 steps forward to 0 and 0 steps back to 4; with no current
  // node, the step goes to 0.
  const int32_t next = i < 0 || i >= n ? 0 : step < 0 ? (i == 0 ? n - 1 : i - 1) : (i + 1 >= n ? 0 : i + 1);
  // Segment mode is kept while stepping; anything else becomes node mode.
  const int32_t kind = g->currentKind == ELEMENT_CURRENT_SEGMENT ? ELEMENT_CURRENT_SEGMENT : ELEMENT_CURRENT_NODE;
  tool.view->SetCurrentElement(kind, next, 0, 1);
}

// ---- Components ----

void ComponentCommand(EDITTOOL& tool, GLYPH* g, UINT id) {
  CEditWnd* view = tool.view;
  FONT* font = view->m_font;
  const int32_t i = tool.element_index;
  if (g->components == nullptr || i < 0 || i >= g->components->count) return;
  SEACDATA& c = g->components->data[i];
  // base is null when there is no font or the index is outside the font, and the commands that
  // need it then return.
  GLYPH* base = font != nullptr && c.glyphIndex >= 0 && c.glyphIndex < font->GlyphCount() ? font->GetGlyph(c.glyphIndex)
                                                                                        : nullptr;
  // The loops use no more masters than the component's per-master arrays hold.
  const int32_t masters = std::min(g->masterCount, int32_t(SEACDATA::kMasters));
  switch (id) {
    case 40110:  // Decompose
      SaveUndo(view);
      g->DecomposeComponent(i, font != nullptr ? font->glyphs : nullptr);
      g->UpdateHintStatus();
      g->UpdateMaskStatus();
      break;
    case 40111:  // Delete
      SaveUndo(view);
      g->components->Delete(i, 1);
      // An empty component list is freed, leaving the pointer null.
      if (g->components->count == 0) g->components.reset();
      break;
    case 40116: {  // Center: the box's middle at half the advance, slanted by the italic angle
      if (base == nullptr) return;
      SaveUndo(view);
      const double a = font->info.italic_angle * 3.14159265358979323846 / 180.0;
      for (int32_t m = 0; m < masters; m++) {
        SHORTRECT box;
        // The base glyph's master is clamped to its last one; an empty box leaves that master's
        // shift as it was.
        base->GetBoundingBox(std::min(m, base->masterCount - 1), box, nullptr, 0.0, 0);
        if (box.IsEmpty()) continue;
        box.Scale(c.scale[m].x, c.scale[m].y);
        const int32_t yc = (int32_t(box.bottom) + box.top) / 2;
        const int32_t slant = RoundHalfUp(std::sin(a) * yc);
        // Only x moves. Example: advance 600, box 100..400, yc 300, angle -12 degrees gives slant
        // round(-62.4) = -62, so shift = 300 + 62 - 250 = 112.
        c.shift[m].x = int16_t(g->advance[m].x / 2 - slant - (int32_t(box.left) + box.right) / 2);
      }
      break;
    }
    case 40195:  // Copy Anchors: the composite's anchors become the base glyph's
      if (base == nullptr || base->anchors == nullptr || base->anchors->anchors.count == 0) return;
      SaveUndo(view);
      // The composite's anchors are replaced by a copy of the base glyph's anchors.
      g->anchors = std::make_unique<GLYPH_ANCHORS>(*base->anchors);
      break;
    case 40197:  // Edit Component: the base glyph in a new window
      if (c.glyphIndex < 0) return;
      // The new window is opened with the frame's current font index; this takes no undo step and
      // does not repaint.
      Main(QVGLYPH_EDITNEW, WPARAM(c.glyphIndex), Main(QVFONT_GETCURRENTINDEX, 0, 0));
      return;
    case 40199: {  // Copy Metrics: the composite moves by the component's shift, then takes its metrics
      if (base == nullptr) return;
      SaveUndo(view);
      SHORTPOINT shifts[SEACDATA::kMasters];
      // The shifts are read before any move, so each master uses the value it had when the command
      // started.
      for (int32_t m = 0; m < masters; m++) shifts[m] = c.shift[m];
      // Only the horizontal shift is undone; the vertical one stays.
      for (int32_t m = 0; m < masters; m++) g->ShiftAll(m, SHORTPOINT(int16_t(-shifts[m].x), 0), 0, nullptr, nullptr);
      g->CopyAttributes(base);
      break;
    }
    case 40399:
      // Opens the component's properties by index, with no undo step or repaint.
      ShowProperties(ELEMENT_COMPONENT, LPARAM(i));
      return;
    default:
      return;
  }
  RepaintAll(view);
  GlyphChanged(view);
}

}  // namespace

// Returns true when the id is one of this file's commands, and false so the caller can try the id
// elsewhere.
bool edit_tool::ElementItemCommand(EDITTOOL& tool, GLYPH* g, UINT id, int32_t n) {
  const CEditWnd* view = tool.view;
  const int32_t kind = tool.context_kind;
  // The layer of the element stays as it is while it is locked.
  const bool guideKind = kind == ELEMENT_HGUIDE || kind == ELEMENT_VGUIDE;
  const bool globalKind = kind == ELEMENT_HGLOBAL_GUIDE || kind == ELEMENT_VGLOBAL_GUIDE;
  const bool hintKind = kind == ELEMENT_HHINT || kind == ELEMENT_VHINT || kind == ELEMENT_HLINK || kind == ELEMENT_VLINK;
  // With the element's lock on, nothing runs. Delete and the ids 40155 to 40185, except 40176, are
  // still reported as handled; all other ids return false.
  if ((kind == ELEMENT_NODE && Locked(view, kLockOutline)) || (guideKind && Locked(view, kLockGuides)) ||
      (globalKind && Locked(view, kLockGlobal)) || (hintKind && Locked(view, kLockHints)) ||
      (kind == ELEMENT_ANCHOR && Locked(view, kLockAnchors)))
    return id == 40150 || (id >= 40155 && id <= 40185 && id != 40176);
  switch (id) {
    case 40150:
      DeleteElement(tool, g);
      return true;
    case 40151:
      ShowProperties(tool.context_kind, LPARAM(tool.element_index));
      return true;
    case 40155: case 40169: case 40172: case 40178:
      GuideCommand(tool, g, id);
      return true;
    case 40180: case 40181: case 40182: case 40183: case 40184: case 40185:
      GuidelineIs(tool, g, id);
      return true;
    case 40159: case 40164: case 40165: case 40166:
      HintCommand(tool, g, id);
      return true;
    case 40174: case 40176: case 40601: case 40602: case 40603: case 40604: case 40605:
      AnchorCommand(tool, g, id, n);
      return true;
    case 40156: case 40163: case 40193:
      // The outline lock is checked here as well, because the context kind need not be a node.
      if (!Locked(view, kLockOutline)) OutlineCommand(tool, g, id, n);
      return true;
    case 40153:
      if (!Locked(view, kLockOutline)) ConvertNode(tool, g, n);
      return true;
    case 40168: case 40171: case 40173:
      if (!Locked(view, kLockOutline)) ConvertSelection(tool, g, id);
      return true;
    case 40186:
      // Define a Stem has no lock check.
      DefineStem(tool, g);
      return true;
    case 40143: case 40144:
      StepPoint(tool, g, id == 40143 ? 1 : -1);
      return true;
    case 40110: case 40111: case 40116: case 40195: case 40197: case 40199: case 40399:
      // With components locked, only Edit Component and Properties still run.
      if (!Locked(view, kLockComponents) || id == 40197 || id == 40399) ComponentCommand(tool, g, id);
      return true;
  }
  return false;
}
