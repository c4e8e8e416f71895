// Master operations of a glyph on whole outlines: all masters matched to a
// reference master, a master taken from another glyph or from the mask,
// and the mask taken from another glyph.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"

namespace {

bool SameNodes(const CONTOUR& a, const CONTOUR& b) {
  return a.masterCount == b.masterCount && a.nodeCount == b.nodeCount && a.used == b.used &&
         (a.used == 0 || std::memcmp(a.data, b.data, a.used) == 0);
}

}  // namespace

int32_t GLYPH::MatchMasters(int32_t reference) {
  if (masterCount == 1) return 2;
  if (reference < 0 || reference >= masterCount || data == nullptr || nodeCount <= 0) return 0;
  const int32_t mc = masterCount;
  std::vector<std::unique_ptr<GLYPH>> extracts(static_cast<size_t>(mc));
  for (int32_t m = 0; m < mc; m++) extracts[size_t(m)].reset(ConstructFromMaster(this, m, nullptr));
  const GLYPH& ref = *extracts[size_t(reference)];
  int32_t result = 1;
  for (int32_t m = 0; m < mc && result != 0; m++) {
    if (m == reference) continue;
    GLYPH& e = *extracts[size_t(m)];
    // A matched master that does not line up node for node with the
    // reference cannot be written back: the whole match fails.
    if (!e.MatchToReference(&ref, 0, 3) || e.nodeCount != nodeCount) result = 0;
    for (int32_t i = 0; result != 0 && i < nodeCount; i++)
      if (e.GetNode(i)->PointCount() != GetNode(i)->PointCount()) result = 0;
  }
  if (result != 0) {
    CONTOUR before(mc);
    before.CONTOUR::Copy(this);
    OnOutlineChanged();
    NODE* node = GetNode(0);
    for (int32_t i = 0; i < nodeCount; i++, node = node->Next(mc)) {
      for (int32_t m = 0; m < mc; m++) {
        if (m == reference) continue;
        const NODE* from = extracts[size_t(m)]->GetNode(i);
        for (int32_t j = 0; j < node->PointCount(); j++) node->Point(mc, j, m) = from->Point(1, j, 0);
      }
    }
    result = SameNodes(before, *this) ? 2 : 1;
  }
  RemoveZeroSegments();
  return result;
}

int32_t GLYPH::AssignMaster(const GLYPH* g, int32_t m, const WEIGHTVECTOR* weights, double s,
                            int32_t flags) {
  if (g == nullptr || m < 0 || m >= masterCount) return 0;
  std::unique_ptr<GLYPH> blend(weights != nullptr ? ConstructFromMaster(g, -1, weights)
                                                  : ConstructFromMaster(g, 0, nullptr));
  if (blend == nullptr) return 0;
  const double params[2] = {s, s};
  blend->Scale(0, params, SHORTPOINT(0, 0), 0x5F);
  BeginNodeRenumbering(0);
  const int32_t result = SetMasterFromOutline(blend.get(), blend->advance[0], m, flags);
  EndNodeRenumbering();
  return result;
}

int32_t GLYPH::MaskToMaster(int32_t m, int32_t flags) {
  if (mask == nullptr || m < 0 || m >= masterCount) return 0;
  if (!GlobalOptions().MaskMetrics) flags |= 0x10;
  // The outline handed over is a copy: a refused outline replaces the mask,
  // which must not be the very outline being read. What a refusal would
  // change is kept aside and put back.
  CONTOUR source(mask->masterCount);
  source.Copy(mask.get());
  CONTOUR keptOutline(masterCount);
  keptOutline.CONTOUR::Copy(this);
  auto keptMask = std::make_unique<CONTOUR>(mask->masterCount);
  keptMask->Copy(mask.get());
  SHORTPOINT keptMetrics[16];
  std::memcpy(keptMetrics, maskMetrics, sizeof keptMetrics);
  BeginNodeRenumbering(0);
  const int32_t result = SetMasterFromOutline(&source, maskMetrics[m], m, flags);
  if (result == 0) {
    CONTOUR::Copy(&keptOutline);
    mask = std::move(keptMask);
    std::memcpy(maskMetrics, keptMetrics, sizeof keptMetrics);
  }
  EndNodeRenumbering();
  return result;
}

void GLYPH::AssignMask(const GLYPH* g, const WEIGHTVECTOR* weights, double s) {
  if (g == nullptr) {
    ClearMask();
    return;
  }
  const int32_t mc = masterCount;
  maskWeights.Edit().count = g->masterCount;
  mask.reset();
  if (g->nodeCount > 0) mask = std::make_unique<CONTOUR>(mc);
  if (weights != nullptr || g->masterCount != mc) {
    WEIGHTVECTOR w(g->masterCount);
    if (weights != nullptr) w.Copy(weights);
    maskWeights.Edit().Copy(&w);
    if (mask != nullptr) {
      CONTOUR blend(1);
      blend.ConstructFromMaster(*g, -1, &w);
      mask->CopyFromMaster(&blend, 0);
    }
    SHORTPOINT a;
    if (weights != nullptr)
      g->GetAdvance(a, -1, &w);
    else
      a = g->advance[0];
    for (int32_t i = 0; i < mc; i++) maskMetrics[i] = a;
  } else {
    if (mask != nullptr) mask->Copy(g);
    for (int32_t i = 0; i < mc; i++) maskMetrics[i] = g->advance[i];
  }
  if (mask != nullptr) mask->ScaleNodes(-1, s, 0, -1);
  for (int32_t i = 0; i < mc; i++) maskMetrics[i] = maskMetrics[i].Scaled(s);
  UpdateMaskStatus();
}
