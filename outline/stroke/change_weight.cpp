// Change Weight: offset, overlap removal, fitting among the masters and
// scaling back.
#include "outline/stroke/change_weight.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/iterators/simple_iterator.h"
#include "model/outline/contour_orientation.h"
#include "outline/blend/blend_outlines.h"
#include "outline/overlap/overlap.h"
#include "outline/stroke/brush_stroke.h"

namespace {

using DPoint = __POINT<double, double>;

// Master m of g offset by half the amount, contour by contour, the closed
// offset contours cleaned of self-overlaps; the raw offset contours when
// the clean-up fails. Every master of the answer holds the stroke.
std::unique_ptr<CONTOUR> StrokeMaster(const GLYPH& g, int32_t m, int32_t amount) {
  CONTOUR raw(g.masterCount);
  const int32_t contours = g.CountContours(-1);
  for (int32_t k = 0; k < contours; k++) {
    const int32_t start = g.FindContourStart(k);
    const int32_t end = g.GetContourEnd(start);
    CONTOUR one(g.masterCount);
    one.AppendNodes(&g, start, end - start + 1);
    BRUSH_STROKE stroke;
    stroke.width = stroke.height = amount / 2.0;
    stroke.style = 3;
    stroke.SetContour(&one, m);
    stroke.Build(0);
    const CONTOUR* result = stroke.result.get();
    if (result == nullptr || result->nodeCount == 0) continue;
    const int32_t pieces = result->CountContours(-1);
    for (int32_t j = 0; j < pieces; j++) {
      const int32_t s = result->FindContourStart(j);
      if (result->GetNode(s)->header & nOPEN) continue;
      raw.AppendNodes(result, s, result->GetContourEnd(s) - s + 1);
    }
  }
  auto out = std::make_unique<CONTOUR>(g.masterCount);
  try {
    OVERLAP engine;
    engine.Begin();
    raw.Iterate(&engine, 0, -1, 0);
    engine.End();
    if (engine.RemoveOverlap(0) == 0) {
      SIMPLE_ITERATOR writer(out.get());
      engine.Emit(&writer, OVERLAP_SET::kept);
      if (out->error == CONTOUR_NO_ERROR) return out;
    }
  } catch (const std::bad_alloc&) {
  } catch (int) {
  }
  out = std::make_unique<CONTOUR>(g.masterCount);
  out->Copy(&raw);
  return out;
}

struct PAIRS {
  DPoint cap{1, 1};
  DPoint x{1, 1};
};

// Reference heights of master k and the smart scaling factors they give.
PAIRS SmartPairs(const FONT* font, int32_t k, int32_t a, const CHANGE_WEIGHT_SETTINGS& s) {
  const int32_t u = font != nullptr && font->info.upm > 0 ? font->info.upm : 1000;
  const int32_t capRef = int32_t(0.7 * u), xRef = int32_t(0.5 * u);
  int32_t cap = font != nullptr ? font->hinting_sets.masters[k].cap_height : capRef;
  int32_t xh = font != nullptr ? font->hinting_sets.masters[k].x_height : xRef;
  if (std::abs(cap - capRef) > capRef / 4) cap = capRef;
  if (std::abs(xh - xRef) > xRef / 4) xh = xRef;
  PAIRS p;
  const double capFactor = double(cap) / (cap + a), xFactor = double(xh) / (xh + a);
  p.cap = DPoint(capFactor, capFactor);
  p.x = DPoint(xFactor, xFactor);
  if (!s.keepHeight) p.cap.y = p.x.y = 1;
  if (!s.keepWidth) p.cap.x = p.x.x = 1;
  return p;
}

SHORTPOINT Sum(SHORTPOINT a, SHORTPOINT b) { return SHORTPOINT(int16_t(a.x + b.x), int16_t(a.y + b.y)); }

// Master k of g shifted by d (the mask stays, other glyphs are not touched).
void Shift(GLYPH& g, int32_t k, SHORTPOINT d, CHANGE_WEIGHT_RESULT& r) {
  if (d.x == 0 && d.y == 0) return;
  g.ShiftAll(k, d, 0x01 | 0x02, nullptr, nullptr);
  if (k < 0) {
    for (int32_t i = 0; i < g.masterCount; i++) r.shift[i] = Sum(r.shift[i], d);
  } else {
    r.shift[k] = Sum(r.shift[k], d);
  }
}

// Scaling back of master k to the size it had (the masters taken are
// stroked and fitted already).
void ScaleBack(GLYPH& g, const FONT* font, int32_t k, int32_t a, const SHORTRECT& before,
               const CHANGE_WEIGHT_SETTINGS& s, CHANGE_WEIGHT_RESULT& r) {
  const GLYPH_LIST* glyphs = font != nullptr ? font->glyphs : nullptr;
  SHORTRECT box;
  if (s.smartScaling) {
    g.GetBoundingBox(k, box, glyphs, 0.0, 0);
    if (s.keepHeight) Shift(g, k, SHORTPOINT(0, int16_t(a / 2)), r);
    const PAIRS p = SmartPairs(font, k, a, s);
    const DPoint pair = g.IsSmallCap() || g.IsLowercase() ? p.x : p.cap;
    const double params[2] = {pair.x, pair.y};
    // Scale reads its reference as twice the centre: about the middle of
    // the box on the baseline.
    g.Scale(k, params, SHORTPOINT(int16_t(box.left + box.right), 0), 0x01);
    return;
  }
  g.GetBoundingBox(k, box, glyphs, 0.0, 0);
  const SHORTPOINT d(int16_t(s.keepWidth ? before.left - box.left : 0),
                     int16_t(s.keepHeight ? before.top - box.top : 0));
  Shift(g, k, d, r);
  const int32_t width = before.right - before.left, height = before.bottom - before.top;
  const int32_t width2 = box.right - box.left, height2 = box.bottom - box.top;
  const double params[2] = {s.keepWidth && width2 > 0 ? double(width) / width2 : 1.0,
                            s.keepHeight && height2 > 0 ? double(height) / height2 : 1.0};
  // About the lower-left corner where the shift put it, passed doubled.
  const int32_t left = box.left + d.x, bottom = box.top + d.y;
  g.Scale(k, params, SHORTPOINT(int16_t(2 * left), int16_t(2 * bottom)), 0x01);
}

}  // namespace

CHANGE_WEIGHT_RESULT ChangeGlyphWeight(const GLYPH* glyph, const FONT* font,
                                       const CHANGE_WEIGHT_SETTINGS& s, int32_t master) {
  CHANGE_WEIGHT_RESULT r;
  const int32_t a = s.amount;
  if (glyph == nullptr || glyph->nodeCount < 2 || a == 0) return r;
  if (master < -1 || master >= glyph->masterCount) return r;
  auto g = std::make_unique<GLYPH>(glyph);
  if (g->maskEditing) g->SwapWithMask(0);
  g->OnOutlineChanged();
  if (g->hints) g->hints->BeginLinksAsHints(g.get());
  g->BuildIndex();
  if (s.correctDirection) CorrectContourDirections(g.get(), 0);

  const GLYPH_LIST* glyphs = font != nullptr ? font->glyphs : nullptr;
  SHORTRECT before[16];
  for (int32_t k = 0; k < g->masterCount; k++) g->GetBoundingBox(k, before[k], glyphs, 0.0, 0);

  // Every master for -1, each stroked from its own shape; one master
  // otherwise. A one-master glyph takes the stroke directly.
  const int32_t first = master < 0 ? 0 : master, last = master < 0 ? g->masterCount - 1 : master;
  int32_t ok = 1;
  for (int32_t m = first; m <= last && ok; m++) {
    std::unique_ptr<CONTOUR> made = StrokeMaster(*g, m, a);
    if (g->masterCount == 1) {
      g->TakeOver(made.get());
      g->RemoveOverlap(0, 0);
      continue;
    }
    BlendGlyphsUniform(ok, made.get(), g.get(), 0, m, -1);
    if (!ok) {
      r.unfitted = std::make_unique<GLYPH>(g->masterCount);
      r.unfitted->CopyFromMaster(made.get(), 0);
    }
  }
  if (!ok) {
    // The glyph stays as it was; the caller reports and offers the outline.
    r.glyph.reset();
    return r;
  }
  if (s.keepWidth || s.keepHeight)
    for (int32_t k = first; k <= last; k++) ScaleBack(*g, font, k, a, before[k], s, r);
  if (g->hints) g->hints->EndLinksAsHints(g.get());
  r.fitted = 1;
  r.glyph = std::move(g);
  return r;
}
