// Pairing the contours of two outlines by centre, direction and nesting.
#include "outline/blend/contour_match.h"

#include <cmath>
#include <cstdint>

#include "model/geometry/rect.h"
#include "model/geometry/rounding.h"
#include "model/outline/contour_walk.h"
#include "outline/contours/point_in_glyph.h"

namespace {

using LPT = __POINT<int32_t, int32_t>;
using DPT = __POINT<double, double>;

// One contour per move node, each a new outline of the source's masters.
void Split(const CONTOUR& outline, CONTOUR_LIST& list) {
  // Each span runs from first to last inclusive and is copied into a new contour with the source's
  // master count.
  contour_walk::ForEachContour(outline, [&](const contour_walk::Span& s) {
    auto single = std::make_unique<CONTOUR>(outline.masterCount);
    single->AppendNodes(&outline, s.first, s.last - s.first + 1);
    list.push_back(std::move(single));
  });
}

struct SIGNATURE {
  LPT point;
  bool clockwise;
};

// Centres and classes of one list; the nesting offsets are added later.
std::vector<SIGNATURE> Signatures(const CONTOUR_LIST& list, int32_t master, const DPT* scale) {
  std::vector<SIGNATURE> out;
  for (const auto& contour : list) {
    SIGNATURE s{ContourCentre(*contour, master, scale), ContourIsClockwise(*contour, master)};
    // Shifting clockwise contours by 10000 in x sets the two classes far apart, so the nearest
    // partner is almost always of the same direction.
    if (s.clockwise) s.point.x += 10000;
    out.push_back(s);
  }
  return out;
}

// A contour nested inside another of its class moves by 5000 in y, up for
// counter-clockwise contours and down for clockwise ones, once per
// container. The test is made in the outline's own coordinates.
void AddNesting(const CONTOUR_LIST& list, std::vector<SIGNATURE>& signatures, int32_t master) {
  const size_t n = list.size();
  size_t clockwise = 0;
  for (const SIGNATURE& s : signatures) clockwise += s.clockwise ? 1 : 0;
  for (size_t a = 0; a < n; a++) {
    // A class with fewer than two members cannot hold a container of the same class. The test uses
    // the contour's first node (its move point).
    const size_t members = signatures[a].clockwise ? clockwise : n - clockwise;
    if (members < 2 || list[a]->nodeCount == 0) continue;
    const SHORTPOINT first = list[a]->GetNode(0)->Point(list[a]->masterCount, 0, master);
    for (size_t b = 0; b < n; b++) {
      if (b == a || signatures[b].clockwise != signatures[a].clockwise) continue;
      if (!ContourContainsPoint(*list[b], first, master, nullptr)) continue;
      // Each containing contour adds another offset, so a contour inside two others moves by
      // 10000.
      signatures[a].point.y += signatures[a].clockwise ? -5000 : 5000;
    }
  }
}

bool MasterIn(const CONTOUR& c, int32_t master) { return master >= 0 && master < c.masterCount; }

}  // namespace

int32_t MatchContours(CONTOUR_LIST& list1, CONTOUR_LIST& list2, const CONTOUR* outline1,
                      const CONTOUR* outline2, int32_t master1, int32_t master2) {
  if (outline1 == nullptr || outline2 == nullptr || outline1->nodeCount <= 0 ||
      outline2->nodeCount <= 0 || outline1->data == nullptr || outline2->data == nullptr)
    return 0;
  if (!MasterIn(*outline1, master1) || !MasterIn(*outline2, master2)) return 0;
  SHORTRECT box1, box2;
  outline1->GetBounds(&box1, master1);
  outline2->GetBounds(&box2, master2);
  // SHORTRECT keeps the least y in top.
  if (box1.right < box1.left || box1.bottom < box1.top || box2.right < box2.left ||
      box2.bottom < box2.top)
    return 0;
  // The sides are computed in double so that the subtraction of int16 edges cannot overflow.
  const double w1 = double(box1.right) - box1.left, h1 = double(box1.bottom) - box1.top;
  const double w2 = double(box2.right) - box2.left, h2 = double(box2.bottom) - box2.top;
  // The scale stretches outline1's box to outline2's size about the origin; for example, w1 = 500
  // and w2 = 600 give 1.2. An axis of zero extent keeps a scale of 1.
  const DPT scale(w1 != 0 ? w2 / w1 : 1.0, h1 != 0 ? h2 / h1 : 1.0);

  Split(*outline1, list1);
  Split(*outline2, list2);
  // On a count mismatch both lists keep their split contours in outline order.
  if (list1.size() != list2.size() || list1.empty()) return 0;

  // Only list1's centres are scaled, which puts them in outline2's proportions.
  std::vector<SIGNATURE> s1 = Signatures(list1, master1, &scale);
  std::vector<SIGNATURE> s2 = Signatures(list2, master2, nullptr);
  size_t cw1 = 0, cw2 = 0;
  for (const SIGNATURE& s : s1) cw1 += s.clockwise ? 1 : 0;
  for (const SIGNATURE& s : s2) cw2 += s.clockwise ? 1 : 0;
  // With unequal clockwise counts the answer is still 1, but list2 stays in outline order without
  // pairing.
  if (cw1 != cw2) return 1;
  AddNesting(list1, s1, master1);
  AddNesting(list2, s2, master2);

  // Greedy in the order of list1: the nearest contour not yet taken, the
  // earliest of equally near ones.
  const size_t n = list1.size();
  std::vector<bool> taken(n, false);
  CONTOUR_LIST ordered;
  for (size_t i = 0; i < n; i++) {
    size_t best = n;
    int64_t bestDistance = 0;
    for (size_t j = 0; j < n; j++) {
      if (taken[j]) continue;
      // The distance is truncated before comparing, so 3.2 and 3.9 tie at 3, and the strict <
      // keeps the earlier candidate.
      const int64_t d = int64_t(std::trunc(s1[i].point.Distance(s2[j].point)));
      if (best == n || d < bestDistance) {
        best = j;
        bestDistance = d;
      }
    }
    taken[best] = true;
    ordered.push_back(std::move(list2[best]));
  }
  list2 = std::move(ordered);
  return 1;
}

bool ContourIsClockwise(const CONTOUR& contour, int32_t master) {
  if (!MasterIn(contour, master) || contour.nodeCount <= 0 || contour.data == nullptr)
    return false;
  const int32_t mc = contour.masterCount;
  const NODE* node = contour.GetNode(0);
  const SHORTPOINT first = node->Point(mc, 0, master);
  int64_t sum = 0;
  LPT prev(first.x, first.y);
  auto add = [&](const SHORTPOINT& p) {
    // This is the shoelace cross term of prev and p. The products are made in int64_t so that
    // int16 coordinates cannot overflow.
    sum += int64_t(prev.x) * p.y - int64_t(prev.y) * p.x;
    prev = LPT(p.x, p.y);
  };
  for (int32_t i = 1; i < contour.nodeCount; i++) {
    node = node->Next(mc);
    // A curve contributes both control points and then its end, so the area is that of the control
    // polygon, not the curve.
    if (node->IsType(nLINE) || node->IsType(nOFF)) {
      add(node->Point(mc, 0, master));
    } else if (node->IsType(nCURVE)) {
      add(node->Point(mc, 1, master));
      add(node->Point(mc, 2, master));
      add(node->Point(mc, 0, master));
    } else if (node->PointCount() > 0) {
      // A node of another kind adds no term but still moves the previous
      // point on.
      const SHORTPOINT p = node->Point(mc, 0, master);
      prev = LPT(p.x, p.y);
    }
  }
  // The final term closes the polygon back to the move point.
  add(first);
  // For example, (0,0), (0,1), (1,1), (1,0) gives terms 0, -1, -1, 0, a sum of -2, and counts as
  // clockwise.
  return sum < 0;
}

bool ContourContainsPoint(const CONTOUR& contour, SHORTPOINT point, int32_t master,
                          const DPT* scale) {
  if (!MasterIn(contour, master) || contour.nodeCount <= 0 || contour.data == nullptr)
    return false;
  const int32_t mc = contour.masterCount;
  if (contour.nodeCount == 1) return contour.GetNode(0)->Point(mc, 0, master) == point;
  std::vector<LPT> polygon;
  polygon.reserve(size_t(contour.nodeCount));
  // Only point 0 of each node enters the polygon. Curve handles are ignored, so the curves are
  // taken as straight chords.
  contour_walk::ForEachNode(contour, [&](int32_t, const NODE* node) {
    if (node->PointCount() == 0) return;
    const SHORTPOINT p = node->Point(mc, 0, master);
    LPT v(p.x, p.y);
    if (scale != nullptr) v = LPT(RoundToInt(p.x * scale->x), RoundToInt(p.y * scale->y));
    polygon.push_back(v);
  });
  return PointInPolygons(polygon.data(), nullptr, 1, int32_t(polygon.size()), point);
}

LPT ContourCentre(const CONTOUR& contour, int32_t master, const DPT* scale) {
  if (!MasterIn(contour, master) || contour.nodeCount <= 0 || contour.data == nullptr) return {};
  const int32_t mc = contour.masterCount;
  int64_t sx = 0, sy = 0;
  int32_t count = 0;
  contour_walk::ForEachNode(contour, [&](int32_t, const NODE* node) {
    if (node->PointCount() == 0) return;
    const SHORTPOINT p = node->Point(mc, 0, master);
    sx += p.x;
    sy += p.y;
    count++;
  });
  // A contour whose nodes have no points gives the origin.
  if (count == 0) return {};
  const double factor = 1.0 / count;
  // The mean is rounded before scaling. For example, x values 100, 200 and 330 average 210, and a
  // scale of 1.2 gives 252.
  LPT centre(RoundToInt(double(sx) * factor), RoundToInt(double(sy) * factor));
  if (scale != nullptr)
    centre = LPT(RoundToInt(centre.x * scale->x), RoundToInt(centre.y * scale->y));
  return centre;
}
