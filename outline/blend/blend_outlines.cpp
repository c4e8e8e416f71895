// Blending outlines through the contour correspondence.
#include "outline/blend/blend_outlines.h"

#include <cmath>
#include <vector>

#include "model/iterators/simple_iterator.h"
#include "model/outline/node.h"
#include "outline/blend/contour_match.h"
#include "outline/blend/path_finder.h"

namespace {

using IPOINT = __POINT<int32_t, int32_t>;

// The part of a piece from u to its end; its end point alone for u >= 1.
CURVE PartFrom(const CURVE& piece, double u) {
  // When an earlier cut has already reached the end of this piece (u is 1), the piece returns as a
  // zero-length curve at its end point, so the contour still gets a piece to pair with the other
  // contour's piece.
  if (u >= 1.0) return CURVE(piece.p3, piece.p3, piece.p3, piece.p3);
  return piece.PartFrom(u);
}
// The part from u to v; the point at u alone when u = v.
CURVE PartBetween(const CURVE& piece, double u, double v) {
  // With equal bounds, SplitLeft(u) ends at the point at u, and that point repeated four times
  // gives a zero-length piece there instead of an empty sub-curve.
  if (u == v) {
    const CURVE left = piece.SplitLeft(u);
    return CURVE(left.p3, left.p3, left.p3, left.p3);
  }
  return piece.SubCurve(u, v);
}

// The difference is taken in int64_t so that g - f cannot overflow int32_t, and the result is
// truncated toward zero. For example, f = 10, g = 21, r = 0.5 gives 15.5, which becomes 15; f =
// -10, g = -21 gives -15.5, which becomes -15.
int32_t Blend(int32_t f, int32_t g, double r) { return int32_t(std::trunc(f + r * double(int64_t(g) - f))); }

SHORTPOINT Short(const IPOINT& p) { return SHORTPOINT(int16_t(p.x), int16_t(p.y)); }

}  // namespace

// rx blends only the x coordinates and ry only the y coordinates, for all four points in turn.
CURVE BlendCurve(const CURVE& f, const CURVE& g, double rx, double ry) {
  auto point = [&](const IPOINT& a, const IPOINT& b) { return IPOINT(Blend(a.x, b.x, rx), Blend(a.y, b.y, ry)); };
  return CURVE(point(f.p0, g.p0), point(f.p1, g.p1), point(f.p2, g.p2), point(f.p3, g.p3));
}

std::unique_ptr<CONTOUR> BlendContour(const CONTOUR* contour1, CONTOUR* contour2, int32_t master1, int32_t master2,
                                      double rx, double ry) {
  // These early returns leave contour2 untouched, so BlendGlyphs copies it back into outline2 as
  // it was.
  if (contour1 == nullptr || contour2 == nullptr || contour1->nodeCount < 1 || contour2->nodeCount < 1) return nullptr;
  blend_path_finder finder;
  if (!FindContourCorrespondence(finder, *contour1, *contour2, master1, master2, nullptr)) return nullptr;
  if (finder.path.empty()) return nullptr;

  // out holds, for each master of contour2, the pieces the rewritten contour will have; master2's
  // slot receives the first contour's pieces in place of its own.
  const int32_t masters = contour2->masterCount;
  std::vector<std::vector<CURVE>> out(static_cast<size_t>(masters));
  std::vector<CURVE> blended;
  const std::vector<CURVE>& first = finder.pieces1[size_t(master1)];
  const auto& samples1 = finder.samples1;
  const auto& samples2 = finder.samples2;
  // prev1 and prev2 are the last piece each side has finished; from1 and from2 are the parameter
  // in the current piece where the next cut starts.
  int32_t prev1 = samples1[0].piece, prev2 = samples2[0].piece;
  double from1 = 0.0, from2 = 0.0;

  // Cuts the second contour's piece in every master (G: master2's), the
  // first's piece F into master2, and appends their blend.
  auto emit = [&](auto cutSecond, const CURVE& f) {
    CURVE g;
    for (int32_t m = 0; m < masters; ++m) {
      // The same cut is applied to every master's piece list, which keeps the masters compatible;
      // g is the cut taken from master2.
      const CURVE piece = cutSecond(finder.pieces2[size_t(m)]);
      if (m == master2) g = piece;
      else out[size_t(m)].push_back(piece);
    }
    out[size_t(master2)].push_back(f);
    blended.push_back(BlendCurve(f, g, rx, ry));
  };

  const auto& path = finder.path;
  // Each path step pairs a sample of each contour. t == 1.0 marks the end of a piece, which is a
  // node. A step where neither sample is at a node emits nothing.
  for (size_t k = 1; k < path.size(); ++k) {
    const PATH_SAMPLE& s1 = samples1[size_t(path[k].first)];
    const PATH_SAMPLE& s2 = samples2[size_t(path[k].second)];
    const bool node1 = s1.t == 1.0, node2 = s2.t == 1.0;
    if (node1 && node2) {
      // A piece already finished (the same as prev) contributes a zero-length piece at its end, so
      // the two sides stay one-to-one.
      const double u2 = s2.piece == prev2 ? 1.0 : from2;
      const double u1 = s1.piece == prev1 ? 1.0 : from1;
      const CURVE f = PartFrom(first[size_t(s1.piece)], u1);
      emit([&](const std::vector<CURVE>& p) { return PartFrom(p[size_t(s2.piece)], u2); }, f);
      from2 = 0;
      prev2 = s2.piece;
      from1 = 0;
      prev1 = s1.piece;
    } else if (node1) {
      // Only the first contour reaches a node. Its remaining piece pairs with the second's span
      // from from2 to s2.t, and the second's piece then continues from s2.t.
      if (s1.piece == prev1) continue;
      const double a = from2, b = s2.t;
      const CURVE f = PartFrom(first[size_t(s1.piece)], from1);
      emit([&](const std::vector<CURVE>& p) { return PartBetween(p[size_t(s2.piece)], a, b); }, f);
      from2 = s2.t;
      from1 = 0;
      prev1 = s1.piece;
    } else if (node2) {
      // This case mirrors the one above with the roles of the two contours swapped.
      if (s2.piece == prev2) continue;
      const double a = from2;
      const CURVE f = PartBetween(first[size_t(s1.piece)], from1, s1.t);
      emit([&](const std::vector<CURVE>& p) { return PartFrom(p[size_t(s2.piece)], a); }, f);
      from2 = 0;
      prev2 = s2.piece;
      from1 = s1.t;
    }
  }
  {
    // The closing pieces, cut as at a pair of nodes.
    const PATH_SAMPLE& s1 = samples1[size_t(path.back().first)];
    const PATH_SAMPLE& s2 = samples2[size_t(path.back().second)];
    // The last path pair ends the contour and takes whatever is left of both current pieces.
    const double u2 = s2.piece == prev2 ? 1.0 : from2;
    const double u1 = s1.piece == prev1 ? 1.0 : from1;
    const CURVE f = PartFrom(first[size_t(s1.piece)], u1);
    emit([&](const std::vector<CURVE>& p) { return PartFrom(p[size_t(s2.piece)], u2); }, f);
  }

  // The second contour rewritten with its own masters.
  CONTOUR rewritten(masters);
  // Every emit call pushes one piece per master, so master 0's count holds for all of them.
  const size_t count = out[0].size();
  {
    NODE_BUFFER b;
    std::vector<SHORTPOINT> points(static_cast<size_t>(masters));
    // The move node takes, in each master, the start of that master's first piece.
    for (int32_t m = 0; m < masters; ++m) points[size_t(m)] = Short(out[size_t(m)][0].p0);
    b->Set(masters, nMOVE, points.data());
    rewritten.AddNode(b.Node());
  }
  for (size_t t = 0; t < count; ++t) {
    bool straight = true, closes = true;
    for (int32_t m = 0; m < masters; ++m) {
      const CURVE& piece = out[size_t(m)][t];
      // A piece becomes a line only when it is straight and has non-zero length in every master.
      // Otherwise it is written as a curve.
      if (!piece.IsStraight() || piece.p3 == piece.p0) straight = false;
      if (!(piece.p3 == out[size_t(m)][0].p0)) closes = false;
    }
    // A final straight piece that returns to the start in every master is dropped, because the
    // contour's closing covers it.
    if (straight && t + 1 == count && closes) continue;
    NODE_BUFFER b;
    b->Set(masters, straight ? nLINE : nCURVE, nullptr);
    for (int32_t m = 0; m < masters; ++m) {
      const CURVE& piece = out[size_t(m)][t];
      b->Point(masters, 0, m) = Short(piece.p3);
      if (!straight) {
        b->Point(masters, 1, m) = Short(piece.p1);
        b->Point(masters, 2, m) = Short(piece.p2);
      }
    }
    rewritten.AddNode(b.Node());
  }
  // contour2 is replaced even when no blend is wanted (rx < 0).
  contour2->Copy(&rewritten);

  if (rx < 0 || blended.empty()) return nullptr;
  // The blend is a one-master contour with every piece written as a curve, then closed.
  auto result = std::make_unique<CONTOUR>(1);
  SIMPLE_ITERATOR writer(result.get());
  writer.Begin();
  writer.MoveTo(&blended[0].p0, 0);
  for (const CURVE& piece : blended) writer.Curve(&piece);
  writer.ClosePath();
  writer.End();
  return result;
}

std::unique_ptr<CONTOUR> BlendGlyphs(int32_t& ok, const CONTOUR* outline1, CONTOUR* outline2, int32_t master1,
                                     int32_t master2, double rx, double ry) {
  CONTOUR_LIST list1, list2;
  ok = MatchContours(list1, list2, outline1, outline2, master1, master2);
  // For rx >= 0 an empty result exists even when the contours fail to pair.
  std::unique_ptr<CONTOUR> result = rx >= 0 ? std::make_unique<CONTOUR>(1) : nullptr;
  if (!ok) return result;
  // scratch gathers every contour of list2 in list1's order, rewritten or not. outline2 is
  // replaced only when the contours paired.
  CONTOUR scratch(outline2->masterCount);
  for (size_t i = 0; i < list1.size(); ++i) {
    std::unique_ptr<CONTOUR> c = BlendContour(list1[i].get(), list2[i].get(), master1, master2, rx, ry);
    // A pair that yields no blend (c is null) adds nothing to the result.
    if (result != nullptr && c != nullptr) result->AppendNodes(c.get(), 0, c->nodeCount);
    scratch.AppendNodes(list2[i].get(), 0, list2[i]->nodeCount);
  }
  outline2->Copy(&scratch);
  return result;
}

std::unique_ptr<CONTOUR> BlendGlyphsUniform(int32_t& ok, const CONTOUR* outline1, CONTOUR* outline2, int32_t master1,
                                            int32_t master2, double ratio) {
  return BlendGlyphs(ok, outline1, outline2, master1, master2, ratio, ratio);
}
