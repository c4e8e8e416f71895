// The glyph's masters as a whole: a copy with a new axis (every master
// repeated into a new half), a copy with an axis removed (each new master
// blended from a pair of old ones) and a permutation of the masters. Every
// per-master part follows: outline, mask, advances, vsb, hints and links,
// guides, anchors, notes, components and kerning values.
#include <algorithm>
#include <cstring>

#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/glyph/master_positions.h"
#include "model/options/options.h"

namespace {

// v[a] + round(t (v[b] - v[a])), halves down.
int32_t Blend(int32_t a, int32_t b, double t) { return master_positions::Interpolate(a, b, t); }

// The outline with twice the masters, the new half repeating the old.
std::unique_ptr<CONTOUR> DoubledOutline(const CONTOUR& source) {
  // Nodes are stepped with the source's count n while the made contour holds 2n masters; for
  // example 3 masters become 6, with new masters 3 to 5 repeating 0 to 2.
  const int32_t n = source.masterCount;
  auto made = std::make_unique<CONTOUR>(2 * n);
  made->Reserve(source.nodeCount);
  const NODE* node = source.GetNode(0);
  for (int32_t i = 0; i < source.nodeCount; i++, node = node->Next(n)) {
    NODE_BUFFER buffer;
    buffer->DoubleMasters(n, node);
    made->AddNode(buffer.Node());
  }
  return made;
}

// The outline with n masters, master d blended from pairs[2d] and
// pairs[2d + 1] at t.
std::unique_ptr<CONTOUR> BlendedOutline(const CONTOUR& source, int32_t n, const int32_t* pairs,
                                        double t) {
  // Nodes are stepped with the source's count m. For example, pairs {0, 1, 2, 3} with n = 2 make
  // new master 0 from old 0 and 1, and new master 1 from old 2 and 3. At t = 0.25, x values of 100
  // and 200 give 125. The node header is kept as it is.
  const int32_t m = source.masterCount;
  auto made = std::make_unique<CONTOUR>(n);
  made->Reserve(source.nodeCount);
  const NODE* node = source.GetNode(0);
  for (int32_t i = 0; i < source.nodeCount; i++, node = node->Next(m)) {
    NODE_BUFFER buffer;
    buffer->Set(n, node->header, nullptr);
    for (int32_t j = 0; j < node->PointCount(); j++)
      for (int32_t d = 0; d < n; d++) {
        const SHORTPOINT& a = node->Point(m, j, pairs[2 * d]);
        const SHORTPOINT& b = node->Point(m, j, pairs[2 * d + 1]);
        buffer->Point(n, j, d) = SHORTPOINT(Blend(a.x, b.x, t), Blend(a.y, b.y, t));
      }
    made->AddNode(buffer.Node());
  }
  return made;
}

// Gives the glyph the outline (and its master count) of the made one.
void TakeOutline(CONTOUR& target, CONTOUR& made) {
  // TakeOver brings the made contour's master count along, so growStep follows the new count: 4
  // masters give 4 * 32 + 8 = 136.
  target.CONTOUR::TakeOver(&made);
  target.growStep = uint32_t(target.masterCount) * 32 + 8;
}

// Kerning rows of `to` masters per pair; row r from the old row through the
// function, which fills `to` values from the old row of `from`.
template <class F>
std::unique_ptr<EXARRAY<int16_t>> RemadeKerning(const EXARRAY<int16_t>& old, int32_t from,
                                                int32_t to, F fill) {
  // Each old row gives exactly one new row, so row r still belongs to the same kerning pair by
  // index.
  auto made = std::make_unique<EXARRAY<int16_t>>(to);
  made->Reserve(old.count);
  int16_t row[16];
  for (int32_t r = 0; r < old.count; r++) {
    // The fill is told how many values the old row really holds, so it can write 0 where the row
    // is narrower instead of reading past it.
    fill(old.data + int64_t(r) * old.multiplicity, std::min(from, old.multiplicity), row);
    made->Append(row, 1);
  }
  return made;
}

// A copy of the glyph without the parts that the caller makes anew for
// another master count (outline, hints, guides, kerning values, mask),
// which are not worth copying first; the TrueType record and program and the custom
// data do not come along.
std::unique_ptr<GLYPH> CopyForNewMasters(GLYPH& glyph) {
  // These parts and the outline are moved out before the copy is constructed, so the copy starts
  // without them. All of them are put back right after, which leaves the source glyph as it was.
  auto hints = std::move(glyph.hints);
  auto guides = std::move(glyph.guides);
  auto kernValues = std::move(glyph.kernValues);
  auto mask = std::move(glyph.mask);
  CONTOUR outline(glyph.masterCount);
  outline.TakeOver(&glyph);
  auto copy = std::make_unique<GLYPH>(&glyph);
  glyph.CONTOUR::TakeOver(&outline);
  glyph.hints = std::move(hints);
  glyph.guides = std::move(guides);
  glyph.kernValues = std::move(kernValues);
  glyph.mask = std::move(mask);
  copy->maskWeights.Assign(glyph.maskWeights);
  std::memcpy(copy->maskMetrics, glyph.maskMetrics, sizeof copy->maskMetrics);
  // The lengths are zeroed together with their pointers, so no length is left describing a
  // released block.
  copy->ttData.reset();
  copy->ttProgram.reset();
  copy->ttProgramLength = 0;
  copy->customData.reset();
  copy->customDataLength = 0;
  return copy;
}

}  // namespace

std::unique_ptr<GLYPH> GLYPH::AddAxis() {
  // The result is a new glyph; this glyph keeps its own masters. A glyph that already has 16 or
  // more masters gets null.
  if (masterCount >= 16) return nullptr;
  // With maskEditing set, SwapWithMask(0) runs before any part is read, so everything below is
  // taken after that swap.
  if (maskEditing) SwapWithMask(0);
  const int32_t n = masterCount;
  auto copy = CopyForNewMasters(*this);

  TakeOutline(*copy, *DoubledOutline(*this));
  if (mask != nullptr) {
    copy->mask = DoubledOutline(*mask);
    for (int32_t m = 0; m < n; m++) copy->maskMetrics[m + n] = maskMetrics[m];
  }
  copy->SetMetricsBlocks(2 * n);
  for (int32_t m = 0; m < 2 * n; m++) {
    // Each new master m takes master m % n, so with n = 2 and advances 500 and 520 the copy has
    // 500, 520, 500, 520.
    copy->advance[m] = advance[m % n];
    copy->vsb[m] = vsb[m % n];
  }
  if (hints != nullptr) copy->hints = hints->AddAxis();
  if (guides != nullptr) copy->guides = guides->AddAxis();
  if (copy->anchors != nullptr)
    for (int32_t i = 0; i < copy->anchors->anchors.count; i++)
      copy->anchors->anchors.data[i].AddAxis(n);
  for (int32_t i = 0; i < copy->notes.Get().count; i++) copy->notes.Get().data[i].AddAxis(n);
  if (copy->components != nullptr)
    for (int32_t i = 0; i < copy->components->count; i++) copy->components->data[i].AddAxis(n);
  // Each row is repeated into both halves, and masters the old row lacks are 0; for example a
  // one-value row -30 with n = 2 becomes -30, 0, -30, 0.
  if (kernValues != nullptr)
    copy->kernValues = RemadeKerning(*kernValues, n, 2 * n,
                                     [n](const int16_t* old, int32_t have, int16_t* row) {
                                       for (int32_t m = 0; m < 2 * n; m++)
                                         row[m] = (m % n) < have ? old[m % n] : 0;
                                     });
  FreeCellBitmap();
  return copy;
}

std::unique_ptr<GLYPH> GLYPH::RemoveAxis(int32_t n, const int32_t* pairs, double t) {
  // Null is returned for a single-master glyph, for n outside 1 to masterCount, for no pairs, and
  // when any of the 2n pair entries is not an existing master.
  if (masterCount < 2 || n <= 0 || n > masterCount || pairs == nullptr) return nullptr;
  for (int32_t i = 0; i < 2 * n; i++)
    if (pairs[i] < 0 || pairs[i] >= masterCount) return nullptr;
  if (maskEditing) SwapWithMask(0);
  auto copy = CopyForNewMasters(*this);

  TakeOutline(*copy, *BlendedOutline(*this, n, pairs, t));
  // The mask keeps its weights and its advances as they are.
  if (mask != nullptr && mask->masterCount == masterCount) {
    copy->mask = BlendedOutline(*mask, n, pairs, t);
  } else if (mask != nullptr) {
    // A mask whose master count differs from the glyph's is copied unchanged with its own count.
    copy->mask = std::make_unique<CONTOUR>(mask->masterCount);
    copy->mask->Copy(mask.get());
  }
  copy->SetMetricsBlocks(n);
  // For example, advances 500 and 600 blended at t = 0.5 give 550.
  for (int32_t d = 0; d < n; d++) {
    const SHORTPOINT& a = advance[pairs[2 * d]];
    const SHORTPOINT& b = advance[pairs[2 * d + 1]];
    copy->advance[d] = SHORTPOINT(Blend(a.x, b.x, t), Blend(a.y, b.y, t));
    copy->vsb[d] = int16_t(Blend(vsb[pairs[2 * d]], vsb[pairs[2 * d + 1]], t));
  }
  if (hints != nullptr) copy->hints = hints->RemoveAxis(n, pairs, t);
  if (guides != nullptr) copy->guides = guides->RemoveAxis(n, pairs, t);
  if (copy->anchors != nullptr)
    for (int32_t i = 0; i < copy->anchors->anchors.count; i++)
      copy->anchors->anchors.data[i].RemoveAxis(n, pairs, t);
  for (int32_t i = 0; i < copy->notes.Get().count; i++) copy->notes.Get().data[i].RemoveAxis(n, pairs, t);
  if (copy->components != nullptr)
    for (int32_t i = 0; i < copy->components->count; i++)
      copy->components->data[i].RemoveAxis(n, pairs, t);
  copy->kernValues.reset();
  if (kernValues != nullptr && kernValues->count > 0)
    copy->kernValues =
        RemadeKerning(*kernValues, masterCount, n,
                      [n, pairs, t](const int16_t* old, int32_t have, int16_t* row) {
                        // A value is blended only when both masters of the pair lie inside the old
                        // row, otherwise it is 0. For example, pairs {0, 2} at t = 0.5 on the row
                        // -40, -10, -20 give -30.
                        for (int32_t d = 0; d < n; d++) {
                          const int32_t a = pairs[2 * d], b = pairs[2 * d + 1];
                          row[d] = a < have && b < have ? int16_t(Blend(old[a], old[b], t))
                                                        : 0;
                        }
                      });
  FreeCellBitmap();
  return copy;
}

int32_t GLYPH::ReorderMasters(const int32_t* map) {
  // map[i] names the old master that becomes master i; map {2, 0, 1} moves old 2 to 0, old 0 to 1
  // and old 1 to 2. The result is 1 when applied and 0 when rejected.
  if (map == nullptr) return 0;
  const int32_t n = masterCount;
  // Only a permutation of the masters is taken.
  bool seen[16] = {};
  // An entry outside 0 to n - 1, or a repeat such as {0, 0, 1}, returns 0 before anything changes.
  for (int32_t i = 0; i < n; i++) {
    if (map[i] < 0 || map[i] >= n || seen[map[i]]) return 0;
    seen[map[i]] = true;
  }
  FreeCellBitmap();
  PermuteMasters(map);
  // The mask and the kerning rows are permuted only when they have exactly n masters.
  if (mask != nullptr && mask->masterCount == n) mask->PermuteMasters(map);
  if (hints != nullptr) hints->ReorderMasters(map);
  if (guides != nullptr) guides->ReorderMasters(map);
  SHORTPOINT oldMask[16], oldAdvance[16];
  int16_t oldVsb[16];
  // The old values are saved first because the arrays are rewritten in place.
  std::memcpy(oldMask, maskMetrics, sizeof oldMask);
  std::memcpy(oldAdvance, advance, sizeof(SHORTPOINT) * size_t(n));
  std::memcpy(oldVsb, vsb, sizeof(int16_t) * size_t(n));
  for (int32_t i = 0; i < n; i++) {
    maskMetrics[i] = oldMask[map[i]];
    advance[i] = oldAdvance[map[i]];
    vsb[i] = oldVsb[map[i]];
  }
  if (components != nullptr)
    for (int32_t i = 0; i < components->count; i++) components->data[i].ReorderMasters(map, n);
  if (kernValues != nullptr && kernValues->multiplicity == n)
    for (int32_t r = 0; r < kernValues->count; r++) {
      int16_t* row = kernValues->data + int64_t(r) * n;
      int16_t old[16];
      std::memcpy(old, row, sizeof(int16_t) * size_t(n));
      for (int32_t i = 0; i < n; i++) row[i] = old[map[i]];
    }
  if (anchors != nullptr) anchors->ReorderMasters(map, n);
  for (int32_t i = 0; i < notes.Get().count; i++) notes.Get().data[i].ReorderMasters(map, n);
  return 1;
}

void GLYPH::ClearKerning() {
  if (kernPairs.count == 0 && kernValues == nullptr) return;
  kernPairs.RemoveAll();
  kernValues.reset();
}

void GLYPH::ClearMasterKerning(int32_t master) {
  // A single-master glyph loses all its pairs. Otherwise only this master's column is zeroed, and
  // every pair stays even if its row becomes all zero.
  if (masterCount == 1) {
    ClearKerning();
    return;
  }
  if (kernValues == nullptr || master < 0 || master >= kernValues->multiplicity) return;
  for (int32_t r = 0; r < kernValues->count; r++)
    kernValues->data[int64_t(r) * kernValues->multiplicity + master] = 0;
}

void GLYPH::RemoveZeroKerningPairs() {
  if (kernValues == nullptr) return;
  const int32_t k = kernValues->multiplicity;
  // Only rows that have both a pair and values are examined. For example, rows (0,0), (5,0),
  // (0,0), (0,-3) keep (5,0) and (0,-3) with their pairs as rows 0 and 1.
  const int32_t n = std::min(kernPairs.count, kernValues->count);
  int32_t kept = 0;
  for (int32_t r = 0; r < n; r++) {
    const int16_t* row = kernValues->data + int64_t(r) * k;
    if (std::all_of(row, row + k, [](int16_t v) { return v == 0; })) continue;
    if (kept != r) {
      kernPairs.data[kept] = kernPairs.data[r];
      std::memmove(kernValues->data + int64_t(kept) * k, row, sizeof(int16_t) * size_t(k));
    }
    kept++;
  }
  // Otherwise both arrays are cut at kept, which also drops entries past n in the longer one.
  if (kept == n) return;
  kernPairs.Delete(kept, kernPairs.count - kept);
  kernValues->Delete(kept, kernValues->count - kept);
}

void GLYPH::SetKerningPair(int32_t r, int32_t v, int32_t m, int32_t all, const int16_t* values) {
  // 22222 is what GetKerningInView returns for an absent pair; passing it here changes nothing.
  if (v == 22222) return;
  const int32_t k = std::clamp(masterCount, 1, 16);
  if (m < 0 || m >= k) return;
  // The value is clamped to int16, so 40000 becomes 32767.
  const int16_t value = int16_t(std::clamp(v, -32768, 32767));
  const bool removeZero = GlobalOptions().RemoveZeroKerning != 0;
  const int32_t pair = FindKerningPair(r);
  if (pair < 0) {
    if (removeZero && value == 0) return;
    // A new pair gets the value at master m, or at every master when all is set. Other masters
    // take values when it is given, else 0.
    int16_t row[16] = {};
    for (int32_t i = 0; i < k; i++) {
      if (i == m || all)
        row[i] = value;
      else if (values != nullptr)
        row[i] = values[i];
    }
    // A value array of another width is not reused: ClearKerning first drops every existing pair.
    if (kernValues == nullptr || kernValues->multiplicity != k) {
      ClearKerning();
      kernValues = std::make_unique<EXARRAY<int16_t>>(k);
    }
    kernPairs.Append(&r, 1);
    kernValues->Append(row, 1);
    return;
  }
  if (pair >= kernValues->count) return;
  int16_t* row = kernValues->data + int64_t(pair) * kernValues->multiplicity;
  if (value != 0) {
    row[m] = value;
    return;
  }
  bool otherNonZero = false;
  for (int32_t i = 0; i < kernValues->multiplicity; i++)
    if (i != m && row[i] != 0) otherNonZero = true;
  // A zero keeps the pair when RemoveZeroKerning is off, or when all is unset and another master
  // is nonzero. Otherwise the whole pair goes, even with other nonzero masters when all is set.
  if (!removeZero || (!all && otherNonZero)) {
    row[m] = 0;
    return;
  }
  kernPairs.Delete(pair, 1);
  kernValues->Delete(pair, 1);
}

void GLYPH::AppendKerningPairs(const int32_t* rights, const int16_t* values, int32_t n) {
  if (n <= 0) return;
  const int32_t k = std::clamp(masterCount, 1, 16);
  if (kernValues == nullptr || kernValues->multiplicity != k) {
    ClearKerning();
    kernValues = std::make_unique<EXARRAY<int16_t>>(k);
  }
  kernPairs.ReserveExact(kernPairs.count + n);
  kernValues->ReserveExact(kernValues->count + n);
  kernPairs.Append(rights, n);
  for (int32_t j = 0; j < n; j++) {
    int16_t row[16];
    // Each appended pair has its single value at every master, so values holds one entry per pair.
    for (int32_t i = 0; i < k; i++) row[i] = values[j];
    kernValues->Append(row, 1);
  }
}
