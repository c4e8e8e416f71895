// Adding and removing design axes and reordering the masters of a whole
// font: every glyph, the font's guides, the per-master hinting records, the
// current instance, the named instances and the style words follow.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/outline/contour.h"

namespace {

// The weight word and code of a design value on a removed "weight" axis.
void WeightWordOf(int32_t v, const char*& word, int32_t& code) {
  // Each row applies to values below its bound. For example, 420 gives "Normal" and 400; anything
  // from 850 up gives "Heavy" and 900.
  static const struct {
    int32_t below;
    const char* word;
    int32_t code;
  } kRows[] = {{150, "Thin", 100},     {250, "UltraLight", 200}, {350, "Light", 300},
               {450, "Normal", 400},   {550, "Medium", 500},     {650, "DemiBold", 600},
               {750, "Bold", 700},     {850, "ExtraBold", 800}};
  for (const auto& row : kRows)
    if (v < row.below) {
      word = row.word;
      code = row.code;
      return;
    }
  word = "Heavy";
  code = 900;
}

const char* WidthWordOf(int32_t v) {
  // Below 500 is Condensed, 500 to 700 is Normal, and above 700 is Expanded.
  if (v < 500) return "Condensed";
  if (v <= 700) return "Normal";
  return "Expanded";
}

// The glyph takes the copy's content. Its outline block is handed over
// rather than copied: a font-wide change makes one copy per glyph already.
void TakeContent(GLYPH* glyph, GLYPH* copy) {
  // The outline is moved out of the copy into a temporary, the rest of the copy is assigned, and
  // then the glyph takes the outline. growStep follows the master count: for example, 4 masters
  // give 136.
  CONTOUR outline(copy->masterCount);
  outline.TakeOver(copy);
  glyph->Assign(copy);
  glyph->CONTOUR::TakeOver(&outline);
  glyph->growStep = uint32_t(glyph->masterCount) * 32 + 8;
}

}  // namespace

int32_t FONT::DefineAxis(const char* name) {
  // Adding an axis doubles the masters, so more than 15 masters or 4 axes already is refused with
  // 0 and no change.
  if (design_space->master_count > 15 || design_space->axis_count >= 4) return 0;
  // The global mask is discarded and undo is cleared, since neither fits the changed master
  // layout.
  delete global_mask;
  global_mask = nullptr;
  if (undo != nullptr) undo->Clear();

  const int32_t oldMasters = design_space->master_count;
  double design[4] = {0, 0, 0, 0};
  // The current weights are converted to design coordinates and back around AddAxis, so the
  // current instance keeps its design position.
  design_space->WeightsToDesign(info.weight_vector, design);
  design_space->AddAxis(name);
  design_space->DesignToWeights(design, info.weight_vector);

  // A new width or weight axis makes the matching style word "All", and the weight code 0.
  if (StrIEqual(name, "width", true)) {
    StrAssign(&info.width, "All");
  } else if (StrIEqual(name, "weight", true)) {
    info.weight_code = 0;
    StrAssign(&info.weight, "All");
  }
  if (guides != nullptr) {
    GLYPH_GUIDES* doubled = guides->AddAxis().release();
    delete guides;
    guides = doubled;
  }
  // Each master's hinting record is copied to its twin in the new half. For example, with 4
  // masters, records 0..3 are copied to 4..7.
  for (int32_t i = 0; i < oldMasters && i + oldMasters < 16; i++)
    hinting_sets.masters[i + oldMasters] = hinting_sets.masters[i];

  ClearGlyphsModified();
  for (int32_t i = 0; i < GlyphCount(); i++) {
    GLYPH* glyph = glyphs->data[i];
    if (glyph == nullptr) continue;
    // A glyph shown in mask editing is swapped back first, so its real outline gets the axis.
    if (glyph->maskEditing) glyph->SwapWithMask(0);
    std::unique_ptr<GLYPH> copy = glyph->AddAxis();
    if (copy != nullptr) TakeContent(glyph, copy.get());
  }
  SetModified(1);
  return 1;
}

int32_t FONT::DeleteAxis(int32_t axis, double position) {
  MM_DESIGN_SPACE& space = *design_space;
  // Scripts pass any number: an axis the font lacks changes nothing.
  if (space.axis_count <= 0 || axis < 0 || axis >= space.axis_count) return 0;

  int32_t pairTable[16][2];
  // Each pair joins two masters along the axis; the pairs are flattened for the glyph and guide
  // calls, and the first of each pair stays.
  const int32_t n = space.AxisMasterPairs(axis, pairTable);
  if (n <= 0) return 0;
  int32_t pairs[32];
  for (int32_t d = 0; d < n; d++) {
    pairs[2 * d] = pairTable[d][0];
    pairs[2 * d + 1] = pairTable[d][1];
  }
  ClearGlyphsModified();
  if (undo != nullptr) undo->Clear();

  const int32_t last = std::max(space.map_size[axis], 1) - 1;
  const int32_t lo = TruncateToInt(space.design_map[axis][0].x);
  const int32_t hi = TruncateToInt(space.design_map[axis][last].x);
  // position runs from the axis start to its end. For example, lo=100, hi=900 and position 0.5
  // give ceil(400 - 0.5) + 100 = 500, which on a weight axis gives "Medium" and 500.
  const int32_t v =
      TruncateToInt(std::ceil(double(int64_t(hi) - lo) * position - 0.5) + double(lo));
  const char* axisName = space.axes[axis] != nullptr ? space.axes[axis]->name : "";
  if (StrIEqual(axisName, "width", true)) {
    StrAssign(&info.width, WidthWordOf(v));
  } else if (StrIEqual(axisName, "weight", true)) {
    const char* word = nullptr;
    WeightWordOf(v, word, info.weight_code);
    StrAssign(&info.weight, word);
  }

  if (guides != nullptr) {
    std::unique_ptr<GLYPH_GUIDES> reduced = guides->RemoveAxis(n, pairs, position);
    if (reduced != nullptr) {
      delete guides;
      guides = reduced.release();
    }
  }
  for (int32_t i = 0; i < GlyphCount(); i++) {
    GLYPH* glyph = glyphs->data[i];
    if (glyph == nullptr) continue;
    if (glyph->maskEditing) glyph->SwapWithMask(0);
    std::unique_ptr<GLYPH> copy = glyph->RemoveAxis(n, pairs, position);
    if (copy != nullptr) TakeContent(glyph, copy.get());
  }

  // Named instances through their weights: each pair's two weights add up
  // on the master that stays.
  EXARRAY<WEIGHTVECTOR> instanceWeights;
  // Instance weights are taken in the old space, before it shrinks. A pair that joins a master
  // with itself counts that master once.
  for (int32_t i = 0; i < instances.count; i++) {
    WEIGHTVECTOR before, after(n);
    space.DesignToWeights(instances.data[i].coordinates, before);
    for (int32_t d = 0; d < n; d++) {
      after.x[d] = before.x[pairs[2 * d]] + (pairs[2 * d + 1] != pairs[2 * d]
                                                 ? before.x[pairs[2 * d + 1]] : 0.0);
      after.y[d] = before.y[pairs[2 * d]] + (pairs[2 * d + 1] != pairs[2 * d]
                                                 ? before.y[pairs[2 * d + 1]] : 0.0);
    }
    instanceWeights.Append(&after, 1);
  }

  double design[4] = {0, 0, 0, 0};
  space.WeightsToDesign(info.weight_vector, design);
  // The removed axis's coordinate is dropped by shifting the later axes down.
  for (int32_t a = axis; a < 3; a++) design[a] = design[a + 1];
  design[3] = 0;
  // The masters that stay are the first of each pair; their hinting
  // records come with them.
  PS_HINTING kept[16];
  // Copying through kept means no record is overwritten before it has been read.
  for (int32_t d = 0; d < n; d++) kept[d] = hinting_sets.masters[pairs[2 * d]];
  for (int32_t d = 0; d < n; d++) hinting_sets.masters[d] = kept[d];
  space.RemoveAxis(axis);
  space.RemoveAxisMasters(axis);
  space.DesignToWeights(design, info.weight_vector);

  // Instances are converted back to design coordinates only after the space has lost the axis.
  for (int32_t i = 0; i < instances.count; i++)
    space.WeightsToDesign(instanceWeights.data[i], instances.data[i].coordinates);

  // Records whose first byte names the removed axis are dropped; the walk runs backward so that
  // Delete does not skip an entry.
  for (int32_t i = axis_records.count - 1; i >= 0; i--)
    if (axis_records.data[i].bytes[0] == axis) axis_records.Delete(i, 1);
  SetModified(1);
  return 1;
}

int32_t FONT::ReorderMasters(const int32_t* order) {
  const int32_t n = design_space->master_count;
  // order must be a permutation of 0..n-1. It is fully checked before anything changes, so a bad
  // order leaves the font untouched.
  if (order == nullptr || n < 1 || n > 16) return 0;
  bool seen[16] = {};
  for (int32_t i = 0; i < n; i++) {
    if (order[i] < 0 || order[i] >= n || seen[order[i]]) return 0;
    seen[order[i]] = true;
  }
  for (int32_t i = 0; i < GlyphCount(); i++)
    if (glyphs->data[i] != nullptr) glyphs->data[i]->ReorderMasters(order);
  PS_HINTING old[16];
  for (int32_t i = 0; i < n; i++) old[i] = hinting_sets.masters[i];
  // New master i takes old master order[i]'s record; for example, with two masters, order {1,0}
  // swaps them.
  for (int32_t i = 0; i < n; i++) hinting_sets.masters[i] = old[order[i]];
  SetModified(1);
  return 1;
}
