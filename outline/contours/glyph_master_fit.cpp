// Making one master of a glyph take the shape of another outline: contours
// matched to a reference's order and starts, then node-for-node replacement
// of one master's points. Also the removal of zero-length segments.
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "outline/blend/blend_outlines.h"
#include "outline/blend/contour_match.h"
#include "outline/fitting/outline_optimizer.h"

namespace {

using DPT = __POINT<double, double>;

DPT D(const SHORTPOINT& p) { return {double(p.x), double(p.y)}; }

SHORTPOINT Rounded(const DPT& p) {
  return {int16_t(RoundToInt(p.x)), int16_t(RoundToInt(p.y))};
}

bool SamePointAllMasters(const NODE* a, int32_t ja, const NODE* b, int32_t jb, int32_t mc) {
  for (int32_t m = 0; m < mc; m++)
    if (!(a->Point(mc, ja, m) == b->Point(mc, jb, m))) return false;
  return true;
}

// The same nodes in the same order, every contour running the same way: the
// node count, the type of every node (moves, lines, curves and each
// off-curve point of a quadratic run), and each contour's direction in
// master m of a against master k of b.
bool SameNodesAndDirections(const CONTOUR& a, int32_t m, const CONTOUR& b, int32_t k) {
  if (a.nodeCount != b.nodeCount || a.data == nullptr || b.data == nullptr) return false;
  const NODE* p = a.GetNode(0);
  const NODE* q = b.GetNode(0);
  for (int32_t i = 0; i < a.nodeCount; i++, p = p->Next(a.masterCount), q = q->Next(b.masterCount)) {
    if (p->Type() != q->Type()) return false;
    if (p->IsType(nMOVE) && a.isContourClockwise(i, m) != b.isContourClockwise(i, k)) return false;
  }
  return true;
}

}  // namespace

int32_t CONTOUR::RemoveZeroSegments() {
  if (data == nullptr || nodeCount <= 1) return 0;
  const int32_t mc = masterCount;
  std::vector<int32_t> doomed;
  const NODE* previous = GetNode(0);
  const NODE* node = previous->Next(mc);
  for (int32_t i = 1; i < nodeCount; i++, previous = node, node = node->Next(mc)) {
    if (previous->IsType(nOFF) || previous->PointCount() == 0) continue;
    if (!SamePointAllMasters(node, 0, previous, 0, mc)) continue;
    if (node->IsType(nLINE) ||
        (node->IsType(nCURVE) && SamePointAllMasters(node, 1, previous, 0, mc) &&
         SamePointAllMasters(node, 2, previous, 0, mc)))
      doomed.push_back(i);
  }
  // Back to front, so the indexes still to come stay right.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
    OnNodesDeleted(nullptr, *it, 1);
    DeleteNode(*it);
  }
  return doomed.empty() ? 0 : 1;
}

int32_t GLYPH::MatchToReference(const CONTOUR* reference, int32_t m, uint32_t flags) {
  if (reference == nullptr || m < 0 || m >= masterCount || reference->masterCount <= 0) return 0;
  const int32_t k = std::min(m, reference->masterCount - 1);
  CONTOUR_LIST references, own;
  if (!MatchContours(references, own, reference, this, k, m)) return 0;
  CONTOUR result(masterCount);
  for (size_t i = 0; i < own.size(); i++) {
    CONTOUR scratch(masterCount);
    scratch.Copy(own[i].get());
    const int32_t tries = scratch.nodeCount;
    bool found = false;
    for (int32_t t = 0; t < tries && !found; t++) {
      if (scratch.IsCompatible(references[i].get(), flags)) {
        found = true;
      } else {
        scratch.SetStartNode(1, nullptr);
        scratch.ClearOpenContourMarks();
      }
    }
    if (!found || scratch.error != 0) return 0;
    result.AppendNodes(&scratch, 0, scratch.nodeCount);
  }
  if (result.error != 0) return 0;
  Copy(&result);
  return 1;
}

namespace {

// An outline that cannot be matched node for node is fitted by blending:
// the glyph is rewritten so that master m takes c's geometry and the other
// masters are cut at the same places. c is turned first when its topmost
// contour runs the other way. When the contours do not pair, c goes into
// the mask instead and the answer is 0. A fitted master m is then cleaned
// up by the optimiser with the blending settings.
int32_t FitMasterByBlending(GLYPH& g, const CONTOUR* c, SHORTPOINT width, int32_t m, int32_t flags) {
  const bool keepAdvance = (flags & 0x10) != 0 || width.x == GLYPH_NO_MASK_METRICS;
  g.RemoveZeroSegments();
  CONTOUR copy(c->masterCount);
  copy.Copy(c);
  const int32_t k = std::min(m, copy.masterCount - 1);
  if (g.nodeCount > 0 && copy.nodeCount > 0 && g.IsTopmostContourClockwise(m) != copy.IsTopmostContourClockwise(0))
    copy.ReverseAllContours(nullptr);
  int32_t ok = 0;
  BlendGlyphsUniform(ok, &copy, &g, k, m, -1);
  if (ok) {
    OUTLINE_OPTIMIZER optimizer;
    optimizer.params = OPTIMIZER_PARAMS::ForBlending();
    optimizer.SetGlyph(&g);
    optimizer.Optimize(m);
  } else {
    g.mask = std::make_unique<CONTOUR>(g.masterCount);
    g.mask->CopyFromMaster(c, 0);
    if (!(flags & 0x10))
      for (int32_t i = 0; i < g.masterCount; i++) g.maskMetrics[i] = width;
    if (flags & 0x04) g.mark = 245;
  }
  if (!keepAdvance) g.advance[m] = width;
  g.CheckConnection(nullptr);
  return ok;
}

}  // namespace

int32_t GLYPH::SetMasterFromOutline(CONTOUR* c, SHORTPOINT width, int32_t m, int32_t flags) {
  if (m < 0 || m >= masterCount) return 0;
  const bool keepAdvance = (flags & 0x10) != 0 || width.x == GLYPH_NO_MASK_METRICS;
  if (flags & 0x04) mark = 0;
  if (masterCount == 1) {
    if (c != nullptr) {
      OnOutlineChanged();
      CopyFromMaster(c, 0);
    }
    if (!keepAdvance) advance[0].x = width.x;
    return 1;
  }
  const bool glyphEmpty = data == nullptr || nodeCount == 0;
  const bool outlineEmpty = c == nullptr || c->data == nullptr || c->nodeCount == 0;
  if (glyphEmpty && outlineEmpty) {
    if (!keepAdvance) advance[m].x = width.x;
    if ((flags & 0x04) && (!(flags & 0x10) || c != nullptr)) mark = 100;
    return 1;
  }
  if (c == nullptr) return 0;
  OnOutlineChanged();
  ClearOpenContourMarks();
  c->ClearOpenContourMarks();
  // An outline with the glyph's very nodes, its contours running the same
  // ways, is taken node for node as it stands, in its own order and from its
  // own starts (as masters of one design are made). Matching could pair or
  // start its contours otherwise by their positions, and fitting would
  // redraw it and drop points (quadratic runs never pass the compatibility
  // test that matching uses, so they would always be fitted).
  const bool matched = SameNodesAndDirections(*this, m, *c, std::min(m, c->masterCount - 1)) ||
                       ((flags & 0x02) && !(flags & 0x20) && MatchToReference(c, m, 3));
  if (!matched && !(flags & (0x01 | 0x20))) return FitMasterByBlending(*this, c, width, m, flags);
  ClearOpenContourMarks();
  c->ClearOpenContourMarks();
  if (!matched && !IsCompatible(c, 1)) {
    mask = std::make_unique<CONTOUR>(masterCount);
    mask->CopyFromMaster(c, 0);
    if (!(flags & 0x10))
      for (int32_t i = 0; i < masterCount; i++) maskMetrics[i] = width;
    if (flags & 0x04) mark = 245;
    return 0;
  }

  // Master m's points from c's nodes (c's master k); a line that meets a
  // curve becomes a curve in every master, its handles in the other masters
  // placed along its chord as c's handles lie along c's control polygon.
  const int32_t mc = masterCount;
  const int32_t cm = c->masterCount;
  const int32_t k = std::min(m, cm - 1);
  CONTOUR out(mc);
  out.ReserveBytes(int32_t(used) + int32_t(growStep));
  SHORTPOINT prev[16];
  SHORTPOINT cPrev;
  const NODE* node = GetNode(0);
  const NODE* other = c->GetNode(0);
  for (int32_t i = 0; i < nodeCount && i < c->nodeCount;
       i++, node = node->Next(mc), other = other->Next(cm)) {
    NODE_BUFFER b;
    const int32_t pointCount = node->PointCount();
    if (node->Type() == other->Type() || node->IsType(nMOVE) || other->IsType(nMOVE)) {
      b->Set(mc, node->header, node->Points());
      for (int32_t j = 0; j < std::min(pointCount, other->PointCount()); j++)
        b->Point(mc, j, m) = other->Point(cm, j, k);
    } else if (node->IsType(nLINE) && other->IsType(nCURVE)) {
      b->Set(mc, uint16_t((node->header & 0xff00) | nCURVE), nullptr);
      const SHORTPOINT c1 = other->Point(cm, 1, k), c2 = other->Point(cm, 2, k);
      const SHORTPOINT q = other->Point(cm, 0, k);
      const double a = D(cPrev).DistanceD(D(c1)), mid = D(c1).DistanceD(D(c2));
      const double z = D(c2).DistanceD(D(q));
      const double length = a + mid + z;
      for (int32_t l = 0; l < mc; l++) {
        const SHORTPOINT to = node->Point(mc, 0, l);
        b->Point(mc, 0, l) = to;
        if (l == m) {
          b->Point(mc, 1, l) = c1;
          b->Point(mc, 2, l) = c2;
          b->Point(mc, 0, l) = q;
          continue;
        }
        // A curve of no length places the handles on the ends.
        const DPT chord = D(to) - D(prev[l]);
        const double f1 = length > 0 ? a / length : 0.0, f2 = length > 0 ? z / length : 0.0;
        b->Point(mc, 1, l) = prev[l] + Rounded(chord * f1);
        b->Point(mc, 2, l) = to - Rounded(chord * f2);
      }
    } else if (node->IsType(nCURVE) && other->IsType(nLINE)) {
      b->Set(mc, node->header, node->Points());
      const SHORTPOINT q = other->Point(cm, 0, k);
      const DPT chord = D(q) - D(cPrev);
      b->Point(mc, 1, m) = cPrev + Rounded(chord * 0.3333);
      b->Point(mc, 2, m) = cPrev + Rounded(chord * 0.6666);
      b->Point(mc, 0, m) = q;
    } else {
      b->Set(mc, node->header, node->Points());
    }
    for (int32_t l = 0; l < mc && b->PointCount() > 0; l++) prev[l] = b->Point(mc, 0, l);
    if (other->PointCount() > 0) cPrev = other->Point(cm, 0, k);
    out.AddNode(b.Node());
  }
  if (out.error != 0) return 0;
  out.RemoveZeroSegments();
  TakeOver(&out);
  if (!keepAdvance) advance[m].x = width.x;
  if (flags & 0x04) mark = 100;
  return 1;
}
