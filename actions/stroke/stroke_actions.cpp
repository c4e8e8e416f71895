// Bold and outline versions, parallel contours, brush expansion and the
// blend with the mask.
#include "actions/stroke/stroke_actions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "actions/core/param_text.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/iterators/simple_iterator.h"
#include "model/outline/node.h"
#include "outline/blend/blend_outlines.h"
#include "outline/overlap/overlap.h"
#include "outline/stroke/brush_stroke.h"
#include "outline/stroke/expand_stroke.h"
#include "platform/core/string_table.h"

namespace {

std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

// Converted with TruncToInt, then clamped to ±kActionStrokeLimit (16000) so the value always fits
// int16. For example, 20000.7 gives 16000.
int16_t StrokeValue(double v) {
  return int16_t(std::clamp(TruncToInt(v), -kActionStrokeLimit, kActionStrokeLimit));
}

// -1 (every master) starts from master 0. A master past the end is clamped: with 3 masters, master
// 5 gives 2.
int32_t FirstMaster(const GLYPH* glyph, int32_t master) {
  return master < 0 ? 0 : std::min(master, glyph->masterCount - 1);
}

// The contour from move node `start` to the node before the next move.
int32_t ContourEnd(const CONTOUR& c, int32_t start) {
  // Returns one past the contour's last node. Example: move nodes at 0 and 7 of 12 nodes give
  // ContourEnd(0) = 7 and ContourEnd(7) = 12.
  int32_t end = start + 1;
  while (end < c.nodeCount && !c.GetNode(end)->IsType(nMOVE)) ++end;
  return end;
}

// One contour stroked in master m and merged with itself; the overlap
// result, or the stroke as it stands when the merge fails, appended to r.
void StrokeContour(const CONTOUR& contour, int32_t m, const BRUSH_STROKE& pen, CONTOUR& r) {
  // A fresh stroke takes only the pen's width, height and style. An empty or failed build appends
  // nothing to r.
  BRUSH_STROKE stroke;
  stroke.width = pen.width;
  stroke.height = pen.height;
  stroke.style = pen.style;
  stroke.SetContour(&contour, m);
  stroke.Build(0);
  if (stroke.result == nullptr || stroke.result->nodeCount == 0) return;
  int32_t code = 0;
  // Built with r's master count so that its nodes can be appended to r.
  CONTOUR merged(r.masterCount);
  // Any exception from the overlap engine, a nonzero RemoveOverlap code or a writer error
  // (merged.error) all fall back to the unmerged stroke.
  try {
    OVERLAP engine;
    engine.Begin();
    stroke.result->Iterate(&engine, m, -1, 0);
    engine.End();
    code = engine.RemoveOverlap(0);
    if (code == 0) {
      SIMPLE_ITERATOR writer(&merged);
      engine.Emit(&writer, OVERLAP_SET::kept);
      if (merged.error != 0) code = -1;
    }
  } catch (...) {
    code = -1;
  }
  const CONTOUR& taken = code == 0 ? merged : *stroke.result;
  r.AppendNodes(&taken, 0, taken.nodeCount);
}

// Small caps are scaled by the x-height together with the lowercase.
bool IsLowercaseGlyph(const GLYPH* glyph) { return glyph->IsSmallCap() || glyph->IsLowercase(); }

}  // namespace

// ---- Bold ----

ACTION_BOLD::ACTION_BOLD(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionBold, kActionGroupEffects, 536, 1042, 1043);
}

// Both factors stay 1 when keepDimensions is off. Example: upm 1000 gives estimates 700 and 500. A
// hinted cap height of 720 is within 700/4 = 175 and is kept; an x-height of 300 is 200 from 500,
// more than 125, so 500 is used. Then with weightV 20, capital = 700/740 ≈ 0.946. Master e is
// clamped to 0..15 for the hinting sets.
bool ACTION_BOLD::ScaleFactors(const FONT* font, int32_t e, double& capital, double& lowercase) const {
  capital = lowercase = 1.0;
  if (!keepDimensions) return true;
  const int32_t u = font != nullptr && font->info.upm > 0 ? font->info.upm : 1000;
  const int32_t ec = int32_t(u * 0.7);
  const int32_t ex = int32_t(u * 0.5);
  int32_t hc = font != nullptr ? font->hinting_sets.masters[std::clamp(e, 0, 15)].cap_height : ec;
  if (std::abs(hc - ec) > ec / 4) hc = ec;
  int32_t hx = font != nullptr ? font->hinting_sets.masters[std::clamp(e, 0, 15)].x_height : ec;
  if (std::abs(hx - ex) > ex / 4) hx = ex;
  // A vertical weight of minus half a height or less would scale by
  // infinity or turn the glyph over.
  if (hc + 2 * weightV <= 0 || hx + 2 * weightV <= 0) return false;
  capital = double(hc) / (hc + 2 * weightV);
  lowercase = double(hx) / (hx + 2 * weightV);
  return true;
}

void ACTION_BOLD::AdjustHints(GLYPH* glyph, int32_t k) const {
  GLYPH_HINTS* h = glyph->hints.get();
  if (h == nullptr) return;
  const int32_t n = glyph->masterCount;
  // A negative width is made positive first, then the hint grows by the weight on each side.
  // Example: position 100, width 80, weight 20 gives position 80 and width 120.
  auto widen = [](SHINT& hint, int32_t weight) {
    if (hint.width < 0) {
      hint.position += hint.width;
      hint.width = -hint.width;
    }
    hint.position -= weight;
    hint.width += 2 * weight;
  };
  if (EXARRAY<SHINT>* hs = h->horizontalHints.get())
    for (int32_t i = 0; i < hs->count; ++i) {
      SHINT* row = hs->At(i);
      bool ghost = true;
      // A row counts as a ghost only when every master has width -20 or -21. Then only master k's
      // position moves: by +weightV for -20 and by -weightV for -21.
      for (int32_t m = 0; m < n && ghost; ++m) ghost = row[m].width == -20 || row[m].width == -21;
      if (ghost) row[k].position += row[k].width == -20 ? weightV : -weightV;
      else widen(row[k], weightV);
    }
  // Vertical hints grow by the horizontal weight; horizontal hints grow by the vertical weight.
  if (EXARRAY<SHINT>* vs = h->verticalHints.get())
    for (int32_t i = 0; i < vs->count; ++i) widen(vs->At(i)[k], weightH);
}

int32_t ACTION_BOLD::Apply(GLYPH* glyph, FONT* font, int32_t master) {
  // Fewer than two nodes, or a master past the count, returns 0 and leaves the glyph untouched.
  if (glyph == nullptr || glyph->nodeCount < 2 || master >= glyph->masterCount) return 0;
  const int32_t n = glyph->masterCount;
  double capital[16], lowercase[16];
  // Every master's factors are checked before anything changes, so one master whose weight is too
  // negative leaves the whole glyph as it was.
  for (int32_t e = 0; e < n; ++e)
    if (!ScaleFactors(font, e, capital[e], lowercase[e])) return 0;
  LEAVE_MASK_EDITING leave(glyph);
  glyph->OnOutlineChanged();
  GLYPH_HINTS* hints = glyph->hints.get();
  if (hints != nullptr) hints->BeginLinksAsHints(glyph);
  NODE_INDEX_SCOPE index(glyph);
  const int32_t m = FirstMaster(glyph, master);
  // When the topmost contour runs clockwise, every contour is reversed for the strokes, and the
  // whole result is reversed back at the end.
  const bool reversed = glyph->IsTopmostContourClockwise(m);
  if (reversed) glyph->ReverseAll();

  BRUSH_STROKE pen;
  pen.width = weightH;
  pen.height = weightV;
  // Style 1 is used when roundCorners is set, otherwise 3.
  pen.style = roundCorners ? 1 : 3;
  CONTOUR r(n);
  // Each contour is stroked and merged with itself on its own. Overlaps between different contours
  // are not removed here.
  for (int32_t start = 0; start < glyph->nodeCount;) {
    const int32_t end = ContourEnd(*glyph, start);
    CONTOUR one(n);
    one.AppendNodes(glyph, start, end - start);
    StrokeContour(one, m, pen, r);
    start = end;
  }

  const bool lower = IsLowercaseGlyph(glyph);
  const GLYPH_LIST* glyphs = font != nullptr ? font->glyphs : nullptr;
  // Shifts up by the vertical weight and scales about the box's horizontal
  // centre on the baseline, master by master.
  auto keepHeight = [&](int32_t from, int32_t to, int32_t measured) {
    COMPENSATED_SHIFT shift(glyph, font, 1, to);
    SHORTRECT box;
    if (measured >= 0) glyph->GetBoundingBox(measured, box, glyphs, 0.0, 0);
    for (int32_t f = from; f <= to; ++f) {
      if (weightV != 0) shift.Shift(f, 0, weightV);
      if (measured < 0) glyph->GetBoundingBox(f, box, glyphs, 0.0, 0);
      if (box.left > box.right) continue;
      const double factor = lower ? lowercase[f] : capital[f];
      const double factors[2] = {factor, factor};
      const int32_t centre = std::clamp(box.left + box.right, -32768, 32767);
      glyph->Scale(f, factors, SHORTPOINT(int16_t(centre), 0), 1);
    }
  };

  // Mode 0 puts the stroke in place of the outline. A single master or a run over every master
  // takes r whole; for several masters the hints of master m are copied to the others.
  if (mode == 0) {
    bool intoOutline = true;
    if (master < 0 || n == 1) {
      glyph->CONTOUR::TakeOver(&r);
      if (n == 1) AdjustHints(glyph, 0);
      else if (glyph->hints != nullptr) glyph->hints->CopyMasterToAll(m);
    } else {
      int32_t ok = 0;
      // Fits the stroked master m back among the glyph's masters. ok reports whether it fit.
      BlendGlyphsUniform(ok, &r, glyph, m, m, -1.0);
      if (ok) {
        AdjustHints(glyph, m);
      } else {
        // The bolded master does not fit the others: it is kept in the
        // mask and the outline stays as it was.
        intoOutline = false;
        if (glyph->mask == nullptr) glyph->mask = std::make_unique<CONTOUR>(n);
        glyph->mask->CopyFromMaster(&r, m);
        // Each master's mask metrics are set to that master's advance.
        for (int32_t e = 0; e < n; ++e) glyph->maskMetrics[e] = glyph->advance[e];
      }
    }
    // Example: a single master edited in a multi-master glyph rescales only that master, measured
    // on itself.
    if (keepDimensions && intoOutline) {
      if (master < 0) keepHeight(0, n - 1, m);
      else keepHeight(m, m, m);
    }
  } else {
    // Outline version: master m is copied to every master, the result is reversed, and the stroke
    // is appended after it. Each master is then measured on its own.
    glyph->CopyMasterToAll(m);
    glyph->ReverseAll();
    glyph->AppendNodes(&r, 0, r.nodeCount);
    if (keepDimensions) keepHeight(0, n - 1, -1);
  }

  if (reversed) glyph->ReverseAll();
  if (hints != nullptr) hints->EndLinksAsHints(glyph);
  glyph->OnOutlineChanged();
  return 1;
}

void ACTION_BOLD::Describe(std::string& out) {
  // ReadPageBack comes first so that the text shows values still being edited on the page. K and R
  // mark keepDimensions and roundCorners.
  ReadPageBack();
  out = FormatFields(Text(mode == 0 ? 1041 : 1040), {int32_t(weightH), int32_t(weightV)});
  if (keepDimensions) out += "K";
  if (roundCorners) out += "R";
}

void ACTION_BOLD::PageToParams() {
  if (PAGE_BOLD* v = PageValues<PAGE_BOLD>()) {
    weightH = StrokeValue(v->weightH);
    weightV = StrokeValue(v->weightV);
    keepDimensions = v->keepDimensions != 0;
    roundCorners = v->roundCorners != 0;
    // Any page mode other than 1 is stored as 0.
    mode = v->mode == 1 ? 1 : 0;
  }
}

void ACTION_BOLD::ParamsToPage() {
  if (PAGE_BOLD* v = PageValues<PAGE_BOLD>())
    *v = PAGE_BOLD{mode, keepDimensions, roundCorners, weightH, weightV};
}

void ACTION_BOLD::ParseParams(const char* text) {
  SCANNED_FIELD f[5];
  // All five fields are needed: a shorter or unreadable text leaves every parameter as it was. The
  // weights are read as floats, so "20.5 30 1 0 1" is taken too.
  if (ScanFields(text, "ffddd", f) != 5) return;
  weightH = StrokeValue(f[0].f);
  weightV = StrokeValue(f[1].f);
  keepDimensions = f[2].i != 0;
  roundCorners = f[3].i != 0;
  mode = f[4].i == 1 ? 1 : 0;
}

std::string ACTION_BOLD::FormatParams() const {
  // Writes integers in ParseParams' order; the float fields of "ffddd" accept them.
  return FormatFields("%d %d %d %d %d",
                      {int32_t(weightH), int32_t(weightV), int32_t(keepDimensions != 0), int32_t(roundCorners != 0), mode});
}

// ---- Parallel ----

ACTION_PARALLEL::ACTION_PARALLEL(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionParallel, kActionGroupEffects, 27440, 1094, 1095);
}

int32_t ACTION_PARALLEL::Apply(GLYPH* glyph, FONT*, int32_t master) {
  if (glyph == nullptr || master >= glyph->masterCount) return 0;
  NODE_INDEX_SCOPE index(glyph);
  // The font is not used. Paths are built from master m only and end up in every master.
  const int32_t m = FirstMaster(glyph, master);
  const int32_t size = PackStrokeSize(offset1, offset2);
  // Flag 2 strokes the other side.
  const int32_t firstSide = side == 0 ? 2 : 0;
  CONTOUR paths(1);
  for (int32_t i = 0; i < glyph->nodeCount; ++i) {
    if (!glyph->GetNode(i)->IsType(nMOVE)) continue;
    std::unique_ptr<CONTOUR> p = ParallelPathContour(*glyph, m, i, size, firstSide);
    if (p == nullptr || p->nodeCount == 0) continue;
    std::unique_ptr<CONTOUR> p2;
    if (side == 2) p2 = ParallelPathContour(*glyph, m, i, size, 2);
    if (p2 != nullptr && p2->nodeCount == 0) p2.reset();
    // Only when both sides exist: the first path's start node loses nOPEN and the second's start
    // node becomes a line node with one point.
    if (closed && p2 != nullptr && (p->GetNode(0)->header & nOPEN)) {
      p->GetNode(0)->header &= uint16_t(~nOPEN);
      p2->GetNode(0)->header = uint16_t((p2->GetNode(0)->header & ~(nTYPE | nPOINTCOUNT)) | nLINE | 1);
    }
    paths.AppendNodes(p.get(), 0, p->nodeCount);
    if (p2 != nullptr) paths.AppendNodes(p2.get(), 0, p2->nodeCount);
  }
  // The caches and the edit state are reset before the node list is replaced or extended.
  glyph->FreeCaches();
  glyph->ResetEditState();
  CONTOUR all(glyph->masterCount);
  // Master 0 of the one-master paths is copied into every master of the glyph.
  all.CopyFromMaster(&paths, 0);
  if (removeOriginal) glyph->CONTOUR::TakeOver(&all);
  else glyph->AppendNodes(&all, 0, all.nodeCount);
  return 1;
}

void ACTION_PARALLEL::Describe(std::string& out) {
  ReadPageBack();
  std::string code;
  // Side is shown as L, R or B, then C or O for closed, then R or a space for removeOriginal.
  code += "LRB"[std::clamp(side, 0, 2)];
  code += closed ? 'C' : 'O';
  code += removeOriginal ? 'R' : ' ';
  out = FormatFields(Text(1096), {int32_t(offset1), int32_t(offset2), code.c_str()});
}

void ACTION_PARALLEL::PageToParams() {
  if (PAGE_PARALLEL* v = PageValues<PAGE_PARALLEL>()) {
    offset1 = StrokeValue(v->offset1);
    // With the page's uniform box checked, offset2 follows offset1.
    offset2 = v->uniform ? offset1 : StrokeValue(v->offset2);
    side = std::clamp(v->side, 0, 2);
    closed = v->closed != 0;
    removeOriginal = v->removeOriginal != 0;
  }
}

void ACTION_PARALLEL::ParamsToPage() {
  if (PAGE_PARALLEL* v = PageValues<PAGE_PARALLEL>())
    *v = PAGE_PARALLEL{offset1, offset2, side, offset1 == offset2, removeOriginal, closed};
}

void ACTION_PARALLEL::ParseParams(const char* text) {
  SCANNED_FIELD f[5];
  // All five integer fields are needed, otherwise nothing changes. Out-of-range sides are clamped
  // to 0..2.
  if (ScanFields(text, "ddddd", f) != 5) return;
  offset1 = StrokeValue(f[0].i);
  offset2 = StrokeValue(f[1].i);
  side = std::clamp(f[2].i, 0, 2);
  closed = f[3].i != 0;
  removeOriginal = f[4].i != 0;
}

std::string ACTION_PARALLEL::FormatParams() const {
  return FormatFields("%d %d %d %d %d", {int32_t(offset1), int32_t(offset2), side, closed, removeOriginal});
}

// ---- Expand ----

ACTION_EXPAND::ACTION_EXPAND(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionExpand, kActionGroupEffects, 27441, 1097, 1098);
}

int32_t ACTION_EXPAND::Apply(GLYPH*, FONT*, int32_t) { return 0; }

void ACTION_EXPAND::Describe(std::string& out) {
  ReadPageBack();
  out = FormatFields(Text(1099), {width, angle, roundness, body, cap, join});
}

void ACTION_EXPAND::PageToParams() {
  if (PAGE_EXPAND* v = PageValues<PAGE_EXPAND>()) {
    // Width and roundness are unsigned on the page, so only the upper bounds need clamping.
    width = int32_t(std::min<uint32_t>(v->width, uint32_t(kActionStrokeLimit)));
    roundness = int32_t(std::min<uint32_t>(v->roundness, 100u));
    angle = std::clamp(v->angle, -360, 360);
    body = std::clamp(v->body, 0, 6);
    join = std::clamp(v->join, 0, 2);
    cap = std::clamp(v->cap, 0, 3);
  }
}

void ACTION_EXPAND::ParamsToPage() {
  if (PAGE_EXPAND* v = PageValues<PAGE_EXPAND>())
    *v = PAGE_EXPAND{uint32_t(width), uint32_t(roundness), angle, body, join, cap};
}

void ACTION_EXPAND::ParseParams(const char* text) {
  SCANNED_FIELD f[6];
  // Field order is width, angle, roundness, body, cap, join, matching FormatParams but not the
  // page's order. A short text changes nothing.
  if (ScanFields(text, "dddddd", f) != 6) return;
  width = std::clamp(f[0].i, 0, kActionStrokeLimit);
  angle = std::clamp(f[1].i, -360, 360);
  roundness = std::clamp(f[2].i, 0, 100);
  body = std::clamp(f[3].i, 0, 6);
  cap = std::clamp(f[4].i, 0, 3);
  join = std::clamp(f[5].i, 0, 2);
}

std::string ACTION_EXPAND::FormatParams() const {
  return FormatFields("%d %d %d %d %d %d", {width, angle, roundness, body, cap, join});
}

// ---- Blend with the mask ----

ACTION_BLEND::ACTION_BLEND(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionBlend, kActionGroupContour, 27368, 1091, 1092);
}

// The master argument is ignored; only master 0 is blended. The mask becomes a one-master glyph
// and, when a font is given, is decomposed against its glyphs.
int32_t ACTION_BLEND::Apply(GLYPH* glyph, FONT* font, int32_t) {
  if (glyph == nullptr || glyph->mask == nullptr) return 0;
  GLYPH a(1);
  a.CopyFromMaster(glyph->mask.get(), 0);
  if (font != nullptr) a.Decompose(font->glyphs, 1);
  std::unique_ptr<GLYPH> b(GLYPH::ConstructFromMaster(glyph, 0, nullptr));
  if (b == nullptr) return 0;
  // Directions are matched by reversing the glyph's copy when the two topmost contours disagree.
  if (a.nodeCount > 0 && b->nodeCount > 0 && a.IsTopmostContourClockwise(0) != b->IsTopmostContourClockwise(0))
    b->ReverseAll();
  int32_t ok = 0;
  // Example: amount 50 gives 0.5. Values are allowed from -1000 to 1000 percent, so -10.0 to 10.0.
  std::unique_ptr<CONTOUR> r = BlendGlyphsUniform(ok, &a, b.get(), 0, 0, amount / 100.0);
  // An empty or failed blend still returns 1 but leaves the glyph unchanged.
  if (r == nullptr || r->nodeCount == 0) return 1;
  glyph->OnOutlineChanged();
  glyph->CopyFromMaster(r.get(), 0);
  return 1;
}

void ACTION_BLEND::Describe(std::string& out) {
  ReadPageBack();
  out = FormatFields(Text(1093), {amount});
}

void ACTION_BLEND::PageToParams() {
  // Clamped to ±kActionBlendLimit (1000 percent).
  if (PAGE_BLEND* v = PageValues<PAGE_BLEND>()) amount = std::clamp(v->amount, -kActionBlendLimit, kActionBlendLimit);
}

void ACTION_BLEND::ParamsToPage() {
  if (PAGE_BLEND* v = PageValues<PAGE_BLEND>()) v->amount = amount;
}

void ACTION_BLEND::ParseParams(const char* text) {
  SCANNED_FIELD f[1];
  if (ScanFields(text, "f", f) != 1) return;
  // Read as a float, converted with TruncToInt and clamped to ±1000; a missing field changes
  // nothing.
  amount = std::clamp(TruncToInt(f[0].f), -kActionBlendLimit, kActionBlendLimit);
}

std::string ACTION_BLEND::FormatParams() const { return FormatFields("%d", {amount}); }
