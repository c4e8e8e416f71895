// Building a glyph's visual hinting program from its hints and links: y
// commands from the horizontal links (aligns to zones, double links, chains
// of single links), x commands from the vertical links.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/hinting/tth_commands.h"
#include "model/hinting/tth_interpreter.h"
#include "model/outline/node.h"

namespace {

// Holds the glyph's node coordinates relative to the interpreter's zero point, the bounds of each
// node's contour and per-axis done flags, and appends visual hinting commands to the interpreter's
// list. Codes as in the compiler's table: 1 and 2 zone aligns, 7 and 8 aligns, 3 and 4 single
// links, 5 and 6 double links, 13 and 14 interpolations, 20 and 21 middle deltas.
class BUILDER {
 public:
  BUILDER(TTH_INTERPRETER& in, const GLYPH& g, int32_t options) : in_(in), options_(options) {
    n_ = g.nodeCount;
    int32_t start = 0;
    for (int32_t i = 0; i < n_; i++) {
      const NODE* node = g.GetNode(i);
      const SHORTPOINT& p = node->Points()[0];
      x_.push_back(int32_t(p.x) - in.zero_point.x);
      y_.push_back(int32_t(p.y) - in.zero_point.y);
      off_.push_back(node->IsType(nOFF) ? 1 : 0);
      // start_ holds the index of the latest nMOVE node, so nodes before any move node count as a
      // contour starting at 0.
      if (node->IsType(nMOVE)) start = i;
      start_.push_back(start);
    }
    end_.assign(size_t(n_), 0);
    // The walk runs backwards: each node gets the last index of its contour, and a contour start
    // hands i - 1 to the contour before it; start_ [0,0,0,3,3] gives end_ [2,2,2,4,4].
    for (int32_t i = n_ - 1, end = n_ - 1; i >= 0; i--) {
      end_[size_t(i)] = end;
      if (start_[size_t(i)] == i) end = i - 1;
    }
    doneX_.assign(size_t(n_), 0);
    doneY_.assign(size_t(n_), 0);
    const int32_t upm = in.upm;
    // The tolerance is the low byte of options in thousandths of the em: a low byte of 20 with
    // 2048 units gives 20 * 2048 / 1000 = 40.
    t_ = (options & 0xFF) * upm / 1000;
    SHORTRECT box;
    box.SetEmpty();
    // The first node seeds every side of the box; cx_ and cy_ are the box centre.
    for (int32_t i = 0; i < n_; i++) {
      box.left = int16_t(std::min<int32_t>(i ? box.left : x_[0], x_[size_t(i)]));
      box.right = int16_t(std::max<int32_t>(i ? box.right : x_[0], x_[size_t(i)]));
      box.bottom = int16_t(std::min<int32_t>(i ? box.bottom : y_[0], y_[size_t(i)]));
      box.top = int16_t(std::max<int32_t>(i ? box.top : y_[0], y_[size_t(i)]));
    }
    cx_ = (int32_t(box.left) + box.right) / 2;
    cy_ = (int32_t(box.bottom) + box.top) / 2;
    advance_ = g.advance[0].x;
  }

  void Horizontal(const EXARRAY<HLINK>* links);
  void Vertical(const EXARRAY<HLINK>* links, uint32_t glyphFlags);

 private:
  bool Valid(int32_t i) const { return i >= 0 && i < n_; }
  int32_t X(int32_t i) const { return x_[size_t(i)]; }
  int32_t Y(int32_t i) const { return y_[size_t(i)]; }
  int32_t C(int32_t i, bool x) const { return x ? X(i) : Y(i); }
  std::vector<uint8_t>& Done(bool x) { return x ? doneX_ : doneY_; }

  // Index distance within a contour; nodes of different contours or invalid indexes give at least
  // 2, so they are never adjacent. Only the closing pair wraps: in a contour 0..5, nodes 0 and 5
  // are 1 apart, while 0 and 4 are 4 apart.
  int32_t NodeDistance(int32_t a, int32_t b) const {
    if (a == b) return 0;
    if (!Valid(a) || !Valid(b)) return std::max(2, std::abs(b - a));
    if (start_[size_t(a)] != start_[size_t(b)]) return std::max(2, std::abs(b - a));
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    if (lo == start_[size_t(lo)] && hi == end_[size_t(lo)] && hi - lo > 1) return 1;
    return hi - lo;
  }
  bool Adjacent(int32_t a, int32_t b) const { return NodeDistance(a, b) == 1; }

  // The neighbours of a node within its contour, passing over a neighbour
  // across the closing segment that lies on the node.
  int32_t Prev(int32_t i) const {
    const int32_t s = start_[size_t(i)], e = end_[size_t(i)];
    if (i > s) return i - 1;
    // The first node's neighbour is the last one, unless the last lies on it; then the node before
    // the last is taken.
    if (e > s && X(e) == X(i) && Y(e) == Y(i) && e - 1 > s) return e - 1;
    return e;
  }
  int32_t Next(int32_t i) const {
    const int32_t s = start_[size_t(i)], e = end_[size_t(i)];
    if (i < e) return i + 1;
    if (e > s && X(s) == X(i) && Y(s) == Y(i) && s + 1 < e) return s + 1;
    return s;
  }
  // Squared length in 64 bits, so large coordinate differences cannot overflow.
  static int64_t D2(int32_t dx, int32_t dy) { return int64_t(dx) * dx + int64_t(dy) * dy; }

  // True for an on-curve node with a segment to a neighbour that runs nearly along the other axis,
  // so that the node sits on an edge of constant coordinate. The slope limit is 1/4, or a stricter
  // 1/6 when both segments are longer than 6 units and the node lies nearly on the line through
  // its neighbours (cosine above 0.9). For x, a neighbour 8 across and 40 along passes with 8 < 10
  // but fails with 8 < 6. A one-node contour is never flat.
  bool TouchesFlatSegment(int32_t i, bool x) const {
    if (off_[size_t(i)] || end_[size_t(i)] == start_[size_t(i)]) return false;
    const int32_t p = Prev(i), q = Next(i);
    int32_t r = 4;
    if (D2(X(i) - X(p), Y(i) - Y(p)) > 36 && D2(X(q) - X(i), Y(q) - Y(i)) > 36) {
      const double ax = X(q) - X(p), ay = Y(q) - Y(p), bx = X(i) - X(p), by = Y(i) - Y(p);
      const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
      if (la > 0 && lb > 0 && (ax * bx + ay * by) / (la * lb) > 0.9) r = 6;
    }
    for (int32_t o : {p, q}) {
      const int32_t dx = std::abs(X(o) - X(i)), dy = std::abs(Y(o) - Y(i));
      if (x ? dx < dy / r : dy < dx / r) return true;
    }
    return false;
  }
  // An on-curve node counts as lying on a curve when every on-curve neighbour is closer than about
  // 5 units (squared distance below 26); off-curve neighbours never disqualify it.
  bool IsCurvePoint(int32_t i) const {
    if (off_[size_t(i)]) return false;
    for (int32_t o : {Prev(i), Next(i)})
      if (!off_[size_t(o)] && D2(X(o) - X(i), Y(o) - Y(i)) >= 26) return false;
    return true;
  }

  // Parameters are copied in order from index 0; the command is owned by the interpreter's list.
  TTH_COMMAND* Make(int32_t code, std::initializer_list<int32_t> params) {
    std::unique_ptr<TTH_COMMAND> c = in_.NewCommand(code);
    int32_t k = 0;
    for (int32_t p : params) c->params[k++] = p;
    in_.commands.push_back(std::move(c));
    return in_.commands.back().get();
  }
  // A stem index, or -2 without a matching stem.
  int32_t Stem(bool x, int32_t a, int32_t b) const {
    const int32_t s = in_.FindStem(x ? 1 : 0, a, b);
    return s < 0 ? -2 : s;
  }
  // The size below the one at which the stem is 2 pixels wide; 23 without.
  int32_t TwoPixelSize(bool x, int32_t s) const {
    const TT_STEM* record = in_.StemRecord(x ? 0 : 1, s);
    return record != nullptr ? record->ppm2 - 1 : 23;
  }
  // Middle deltas over sizes 9 to t. With t = 20 (20 - 9 > 4), small covers 9..18 and large
  // 19..20; with t = 12, small alone covers 9..12; below 9 nothing is made; without a stem record
  // t = 23 gives 9..21 and 22..23.
  void RoundDeltas(bool x, int32_t point, int32_t s, int32_t small, int32_t large) {
    const int32_t t = TwoPixelSize(x, s);
    const int32_t code = x ? 20 : 21;
    if (t - 9 > 4) {
      Make(code, {point, small, 9, t - 2});
      Make(code, {point, large, t - 1, t});
    } else if (t >= 9) {
      Make(code, {point, small, 9, t});
    }
  }

  // Whether a double link of the direction has a point at or next to node
  // within the tolerance of height h.
  bool DoubleLinkNear(const TTH_COMMAND& c, bool x, int32_t node, int32_t h) const {
    if (c.code != (x ? 5 : 6)) return false;
    for (int32_t k : {0, 1}) {
      const int32_t p = c.params[k];
      // The tolerance is measured between the link point's coordinate and h, not between the
      // points themselves.
      if (Valid(p) && (p == node || Adjacent(p, node)) && std::abs(C(p, x) - h) <= t_) return true;
    }
    return false;
  }
  // Whether W is covered by a command: a double link near it, a single link
  // moving it, a single link from one of the bases whose moved point is
  // next to W within T, or the link from W to the first base.
  bool Covered(bool x, int32_t w, std::initializer_list<int32_t> bases, int32_t back) const {
    const int32_t link = x ? 3 : 4;
    for (const auto& up : in_.commands) {
      const TTH_COMMAND& c = *up;
      if (DoubleLinkNear(c, x, w, C(w, x))) return true;
      if (c.code != link) continue;
      if (c.params[1] == w) return true;
      // A negative back or base skips that test, so callers pass -1 when they have none.
      if (back >= 0 && c.params[0] == w && c.params[1] == back) return true;
      for (int32_t b : bases)
        if (b >= 0 && c.params[0] == b && Valid(c.params[1]) && Adjacent(c.params[1], w) &&
            std::abs(C(c.params[1], x) - C(w, x)) <= t_)
          return true;
    }
    return false;
  }
  bool IsAlignOf(const TTH_COMMAND& c, int32_t node) const {
    return (c.code == 1 || c.code == 2 || c.code == 8) && c.params[0] == node;
  }
  void OneNodeLink(int32_t f);
  void TwoNodeLink(int32_t a, int32_t b);
  void ZoneCase(int32_t d, int32_t e, int32_t s, bool top, int32_t zone);
  void Neighbours(bool x, int32_t base, int32_t other, int32_t h);
  bool TwoStems(const EXARRAY<HLINK>* links);
  bool ThreeStems(const EXARRAY<HLINK>* links, uint32_t glyphFlags);

 public:
  void Cusps();

 private:
  void StemNeighbours(int32_t left, int32_t right);

  TTH_INTERPRETER& in_;
  int32_t options_;
  int32_t n_ = 0;
  std::vector<int32_t> x_, y_, start_, end_;
  std::vector<uint8_t> off_, doneX_, doneY_;
  int32_t t_ = 0, cx_ = 0, cy_ = 0, advance_ = 0;
};

// Aligns every on-curve node within the tolerance of f's height, f included, since a node is not
// adjacent to itself. Zones are indexed bottom zones first, then top zones: with two bottom zones,
// zone 3 becomes top zone 1 and gives code 1 with zone 1. Without a zone the align is code 8 with
// rounding 0. A node is skipped when an align of the same local zone, or any code 8 align, already
// stands on it or on a neighbour at about its height.
void BUILDER::OneNodeLink(int32_t f) {
  const int32_t c = Y(f);
  const int32_t z = in_.FindZone(c);
  const int32_t nb = int32_t(in_.base_bottom_zones.size());
  const int32_t local = z < 0 ? -1 : (z < nb ? z : z - nb);
  for (int32_t xn = 0; xn < n_; xn++) {
    if (doneY_[size_t(xn)] || off_[size_t(xn)] || Adjacent(xn, f) || std::abs(Y(xn) - c) > t_) continue;
    bool stands = false;
    for (const auto& up : in_.commands) {
      const TTH_COMMAND& k = *up;
      const bool sameAlign = k.code == 8 || ((k.code == 1 || k.code == 2) && k.params[1] == local);
      if (!sameAlign || !Valid(k.params[0])) continue;
      const int32_t p = k.params[0];
      if (p == xn || (Adjacent(p, xn) && std::abs(Y(p) - Y(xn)) <= t_)) stands = true;
    }
    if (stands) continue;
    if (z < 0) Make(8, {xn, 0});
    else if (z < nb) Make(2, {xn, z});
    else Make(1, {xn, z - nb});
    doneY_[size_t(xn)] = 1;
  }
}

// Links each unhandled on-curve node near height h on a flat segment from base without a stem; a
// node at exactly h gets rounding -1, any other rounding 0. Nodes next to either link end are left
// out.
void BUILDER::Neighbours(bool x, int32_t base, int32_t other, int32_t h) {
  std::vector<uint8_t>& done = Done(x);
  for (int32_t w = 0; w < n_; w++) {
    if (done[size_t(w)] || off_[size_t(w)] || Adjacent(w, base) || Adjacent(w, other)) continue;
    if (!TouchesFlatSegment(w, x) || std::abs(C(w, x) - h) > t_) continue;
    if (Covered(x, w, {base}, base)) continue;
    Make(x ? 3 : 4, {base, w, -1, C(w, x) == h ? -1 : 0});
    done[size_t(w)] = 1;
  }
}

void BUILDER::ZoneCase(int32_t d, int32_t e, int32_t s, bool top, int32_t zone) {
  // The edge in the zone gets the aligns; the other edge is linked from the
  // nearest of them and chained.
  const int32_t code = top ? 1 : 2;
  int32_t anchor = top ? e : d;
  const int32_t near = Y(anchor), far = Y(top ? d : e);
  for (int32_t w = 0; w < n_; w++) {
    // An existing align of this zone on or beside the node makes that point the anchor instead of
    // a new align.
    if (doneY_[size_t(w)] || off_[size_t(w)] || std::abs(Y(w) - near) > t_) continue;
    int32_t found = -1;
    for (const auto& up : in_.commands)
      if (up->code == code && up->params[1] == zone && Valid(up->params[0]) &&
          (up->params[0] == w || (Adjacent(up->params[0], w) && std::abs(Y(up->params[0]) - Y(w)) <= t_)))
        found = up->params[0];
    if (found >= 0) {
      anchor = found;
      continue;
    }
    Make(code, {w, zone});
    doneY_[size_t(w)] = 1;
  }
  int32_t previous = -1, first = -1;
  for (int32_t w = 0; w < n_; w++) {
    // Far-edge nodes are taken in index order: the anchor becomes the zone's aligned point nearest
    // in x, the first node is linked from it with the stem, and each later one is chained from the
    // node before without a stem.
    if (doneY_[size_t(w)] || off_[size_t(w)] || std::abs(Y(w) - far) > t_ || !TouchesFlatSegment(w, false))
      continue;
    int32_t best = -1, bestDx = 0;
    for (const auto& up : in_.commands)
      if (up->code == code && up->params[1] == zone && Valid(up->params[0])) {
        const int32_t dx = std::abs(X(up->params[0]) - X(w));
        if (best < 0 || dx < bestDx) best = up->params[0], bestDx = dx;
      }
    if (best >= 0) anchor = best;
    if (Covered(false, w, {anchor, previous}, -1)) continue;
    if (previous < 0) {
      Make(4, {anchor, w, s, -1});
      first = w;
    } else {
      Make(4, {previous, w, -1, Y(w) == far ? -1 : 0});
    }
    doneY_[size_t(w)] = 1;
    previous = w;
  }
  // With option 0x200, a first far-edge node on a curve gets deltas toward the zone: positive for
  // a top zone, negative for a bottom zone.
  if ((options_ & 0x200) && first >= 0 && IsCurvePoint(first))
    RoundDeltas(false, first, s, top ? 1 : -1, top ? 2 : -2);
}

void BUILDER::TwoNodeLink(int32_t a, int32_t b) {
  // d is the lower node and e the upper one; a lower edge in a bottom zone wins over an upper edge
  // in a top zone.
  const int32_t d = Y(a) <= Y(b) ? a : b, e = d == a ? b : a;
  const int32_t c = Y(d), f = Y(e);
  const int32_t s = Stem(false, d, e);
  const int32_t nb = int32_t(in_.base_bottom_zones.size());
  const int32_t zc = in_.FindZone(c), zf = in_.FindZone(f);
  if (zc >= 0 && zc < nb) {
    ZoneCase(d, e, s, false, zc);
    return;
  }
  if (zf >= nb) {
    ZoneCase(d, e, s, true, zf - nb);
    return;
  }
  // Free case: supported from a command that already places one edge.
  bool supported = false;
  for (size_t i = 0; i < in_.commands.size() && !supported; i++) {
    const TTH_COMMAND& k = *in_.commands[i];
    int32_t from = -1, to = -1;
    // Tests 0 and 1 look at d, then 2 and 3 at e: an even test takes a y double link with a point
    // on or beside the edge at exactly its height, an odd test a y single link moving the edge or
    // an align of it.
    for (int32_t test = 0; test < 4 && from < 0; test++) {
      const int32_t edge = test < 2 ? d : e, other = test < 2 ? e : d;
      if (test % 2 == 0) {
        if (k.code != 6) continue;
        for (int32_t p : {k.params[0], k.params[1]})
          if (from < 0 && Valid(p) && (p == edge || Adjacent(p, edge)) && Y(p) == Y(edge)) from = p, to = other;
      } else if ((k.code == 4 && k.params[1] == edge) || IsAlignOf(k, edge)) {
        from = edge, to = other;
      }
    }
    if (from < 0) continue;
    supported = true;
    // Only the first supporting command counts; if the other edge is already done nothing is
    // linked.
    if (doneY_[size_t(to)]) break;
    Make(4, {from, to, s, -1});
    doneY_[size_t(to)] = 1;
  }
  if (!supported && d != e && !doneY_[size_t(d)] && !doneY_[size_t(e)]) {
    Make(6, {d, e, s});
    doneY_[size_t(d)] = doneY_[size_t(e)] = 1;
  }
  Neighbours(false, d, e, c);
  Neighbours(false, e, d, f);
}

void BUILDER::Horizontal(const EXARRAY<HLINK>* links) {
  if (links == nullptr) return;
  const int32_t nb = int32_t(in_.base_bottom_zones.size());
  std::vector<std::pair<std::tuple<int32_t, int32_t, int32_t, int32_t>, HLINK>> order;
  for (int32_t i = 0; i < links->count; i++) {
    const HLINK& l = links->data[i];
    if (!Valid(l.first)) continue;
    const bool two = Valid(l.second);
    int32_t low = Y(l.first), high = low;
    if (two) low = std::min(Y(l.first), Y(l.second)), high = std::max(Y(l.first), Y(l.second));
    const int32_t zl = in_.FindZone(low), zh = in_.FindZone(high);
    const bool inBottom = zl >= 0 && zl < nb, inTop = zh >= nb;
    // Sort key: one-node links first; then two-node links with the low edge in a bottom zone, then
    // those with the high edge in a top zone, then free ones; within each group, farther from the
    // glyph's vertical centre first. The stable sort keeps the links' order on ties, and two-node
    // links at one height are skipped below.
    order.push_back({{two ? 1 : 0, two && !inBottom ? 1 : 0, two && !inTop ? 1 : 0, -std::abs(low - cy_)}, l});
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& item : order) {
    const HLINK& l = item.second;
    if (!Valid(l.second)) OneNodeLink(l.first);
    else if (Y(l.first) != Y(l.second)) TwoNodeLink(l.first, l.second);
  }
}

// The nodes at a stem's edges (within T, not next to the stem's nodes) are
// linked from the edge unless a command already places them.
void BUILDER::StemNeighbours(int32_t left, int32_t right) {
  // Each edge in turn links the nodes at its own x; a node at exactly that x gets rounding -1,
  // others 0.
  for (int32_t edge : {left, right}) {
    for (int32_t w = 0; w < n_; w++) {
      if (doneX_[size_t(w)] || off_[size_t(w)] || w == left || w == right || Adjacent(w, left) ||
          Adjacent(w, right) || std::abs(X(w) - X(edge)) > t_)
        continue;
      bool covered = false;
      for (const auto& up : in_.commands) {
        const TTH_COMMAND& c = *up;
        if (DoubleLinkNear(c, true, w, X(w)) || (c.code == 3 && c.params[1] == w) ||
            (c.code == 3 && Valid(c.params[1]) && Adjacent(c.params[1], w) &&
             std::abs(X(c.params[1]) - X(w)) <= t_))
          covered = true;
      }
      if (covered) continue;
      Make(3, {edge, w, -1, X(w) == X(edge) ? -1 : 0});
      doneX_[size_t(w)] = 1;
    }
  }
}

// Two vertical stems of about the same width: placed from the origin (and
// with option 0x400 the second from the advance point) so that their
// distance stays even at small sizes.
bool BUILDER::TwoStems(const EXARRAY<HLINK>* links) {
  // The links need not come left to right; the swap below orders them. Widths 80 and 130 differ by
  // 50, more than half of 80, so they are rejected, as are stems that touch or overlap.
  if (links->count != 2) return false;
  int32_t left[2], right[2];
  for (int32_t i = 0; i < 2; i++) {
    const HLINK& l = links->data[i];
    if (!Valid(l.first) || !Valid(l.second)) return false;
    left[i] = X(l.first) <= X(l.second) ? l.first : l.second;
    right[i] = left[i] == l.first ? l.second : l.first;
  }
  if (X(left[1]) < X(left[0])) std::swap(left[0], left[1]), std::swap(right[0], right[1]);
  const int32_t w1 = X(right[0]) - X(left[0]), w2 = X(right[1]) - X(left[1]);
  if (std::abs(w1 - w2) > std::min(w1, w2) / 2 || X(right[0]) >= X(left[1])) return false;
  // The two point indexes right after the outline, used as the origin and advance points.
  const int32_t p0 = n_, p1 = n_ + 1;
  const int32_t s1 = Stem(true, left[0], right[0]), s2 = Stem(true, left[1], right[1]);
  Make(7, {p0, 0});
  Make(3, {p0, left[0], -1, 0});
  Make(3, {left[0], right[0], s1, -1});
  if ((options_ & 0x200) && IsCurvePoint(left[0]) && IsCurvePoint(right[0]))
    RoundDeltas(true, right[0], s1, -2, -3);
  if (options_ & 0x400) {
    Make(7, {p1, 0});
    Make(3, {p1, right[1], -2, -1});
    Make(3, {right[1], left[1], s2, -1});
  } else {
    Make(7, {left[1], 0});
    Make(3, {left[1], right[1], s2, -1});
    // The advance point follows the right stem only when its right edge lies past three quarters
    // of the advance: 800 of 1000 gives 3200 > 3000.
    if ((options_ & 0x2000) && int64_t(X(right[1])) * 4 > int64_t(advance_) * 3)
      Make(3, {right[1], p1, -2, -1});
  }
  if ((options_ & 0x200) && IsCurvePoint(left[1]) && IsCurvePoint(right[1]))
    RoundDeltas(true, left[1], s2, 2, 3);
  for (int32_t i = 0; i < 2; i++) doneX_[size_t(left[i])] = doneX_[size_t(right[i])] = 1;
  for (int32_t i = 0; i < 2; i++) StemNeighbours(left[i], right[i]);
  return true;
}

// Three equal, equally spaced vertical stems (as in "m"): the outer two
// take the same width and the spaces between the stems stay equal; sizes
// where the third stem still drifts more than 51/64 pixel get one-pixel
// deltas.
bool BUILDER::ThreeStems(const EXARRAY<HLINK>* links, uint32_t glyphFlags) {
  // Needs option 0x100 and bit 0x40000000 of the glyph status.
  if (!(options_ & 0x100) || !(glyphFlags & 0x40000000u) || links->count != 3) return false;
  int32_t left[3], right[3];
  for (int32_t i = 0; i < 3; i++) {
    const HLINK& l = links->data[i];
    if (!Valid(l.first) || !Valid(l.second)) return false;
    left[i] = X(l.first) <= X(l.second) ? l.first : l.second;
    right[i] = left[i] == l.first ? l.second : l.first;
  }
  for (int32_t i = 0; i < 3; i++)
    for (int32_t j = i + 1; j < 3; j++)
      if (X(left[j]) < X(left[i])) std::swap(left[i], left[j]), std::swap(right[i], right[j]);
  // The outer widths must be exactly equal and the middle stem exactly centred between them: stems
  // at 100..180, 400..480 and 700..780 pass, as 180 + 700 = 400 + 480.
  if (X(right[0]) - X(left[0]) != X(right[2]) - X(left[2]) ||
      X(right[0]) + X(left[2]) != X(left[1]) + X(right[1]))
    return false;
  const int32_t p0 = n_, p1 = n_ + 1;
  const int32_t s1 = Stem(true, right[0], left[0]), s2 = Stem(true, left[1], right[1]);
  Make(7, {p0, 0});
  Make(3, {p0, left[0], -1, 0});
  Make(3, {left[0], right[0], s1, -1});
  Make(3, {left[2], right[2], s1, -1});
  Make(3, {left[1], right[1], s2, -1});
  // The middle and right stems are chained from the left edges without a stem record (-2).
  Make(3, {left[0], left[1], -2, -1});
  Make(3, {left[1], left[2], -2, -1});
  if (options_ & 0x2000) Make(3, {right[2], p1, -2, -1});
  for (int32_t i = 0; i < 3; i++) doneX_[size_t(left[i])] = doneX_[size_t(right[i])] = 1;
  const int32_t size = in_.ppm;
  for (int32_t ppm = 9; ppm <= 24; ppm++) {
    // Each size from 9 to 24 runs the program built so far and compares the third stem's left edge
    // with the unhinted outline.
    in_.RunProgram(ppm, 1);
    const int32_t drift = in_.outline[size_t(left[2])].x - in_.base_outline[size_t(left[2])].x;
    if (std::abs(drift) <= 51) continue;
    // A step of 8 eighths is one pixel, against the drift, on the middle and right stems at that
    // size only.
    const int32_t shift = drift > 0 ? -8 : 8;
    Make(20, {left[1], shift, ppm, ppm});
    Make(20, {left[2], shift, ppm, ppm});
  }
  // The size in use before the test runs is restored.
  in_.SetPPM(size);
  for (int32_t i = 0; i < 3; i++) StemNeighbours(left[i], right[i]);
  return true;
}

void BUILDER::Vertical(const EXARRAY<HLINK>* links, uint32_t glyphFlags) {
  if (links == nullptr) return;
  if (ThreeStems(links, glyphFlags) || TwoStems(links)) return;
  const int64_t a = std::abs(advance_);
  int32_t rightmost = -1;
  for (int32_t i = 0; i < links->count; i++) {
    const int32_t d = links->data[i].first, e = links->data[i].second;
    if (!Valid(d) || !Valid(e) || X(d) == X(e)) continue;
    const int32_t xd = X(d), xe = X(e), c = std::min(xd, xe), f = std::max(xd, xe);
    // Links about as wide as the glyph are no stems.
    if (!(std::abs((f - c) - a) >= a / 5 || in_.upm / 3 >= a)) continue;
    const int32_t s = Stem(true, d, e);
    bool shared = false, made = false;
    int32_t enclosed = -1;  // the last overlapping double link x met
    // The first existing x link sharing an edge within the tolerance ends the scan; from that
    // shared point the link's other node is linked with the new stem, unless that end matches too.
    for (size_t k = 0; k < in_.commands.size() && !shared; k++) {
      const TTH_COMMAND& old = *in_.commands[k];
      if ((old.code != 3 && old.code != 5) || !Valid(old.params[0]) || !Valid(old.params[1])) continue;
      const int32_t p = old.params[0], q = old.params[1];
      auto match = [&](int32_t node, int32_t point) { return std::abs(X(node) - X(point)) <= t_; };
      int32_t from = -1, to = -1;
      if (match(e, p)) {
        shared = true;
        if (!match(d, q)) from = p, to = d;
      } else if (match(d, p)) {
        shared = true;
        if (!match(e, q)) from = p, to = e;
      } else if (match(d, q)) {
        shared = true, from = q, to = e;
      } else if (match(e, q)) {
        shared = true, from = q, to = d;
      } else if (old.code == 5 && std::max(X(p), X(q)) >= c && std::min(X(p), X(q)) <= f) {
        enclosed = int32_t(k);
      }
      if (from >= 0 && !doneX_[size_t(to)]) {
        Make(3, {from, to, s, -1});
        doneX_[size_t(to)] = 1;
        made = true;
      }
    }
    // With option 0x200 and both ends on curves: a stem whose centre lies right of the glyph
    // centre gets positive deltas on its left edge, otherwise negative ones on its right edge,
    // which rightOnly suppresses.
    auto roundStem = [&](int32_t a, int32_t b, bool rightOnly) {
      if (!(options_ & 0x200) || !IsCurvePoint(a) || !IsCurvePoint(b)) return;
      const int32_t left = X(a) < X(b) ? a : b, right = left == a ? b : a;
      if (int64_t(X(a)) + X(b) > 2 * int64_t(cx_)) RoundDeltas(true, left, s, 2, 3);
      else if (!rightOnly) RoundDeltas(true, right, s, -2, -3);
    };
    if (!shared && !doneX_[size_t(d)] && !doneX_[size_t(e)]) {
      made = true;
      if ((options_ & 0x1000) && enclosed >= 0) {
        // The old link's nodes and stem are read before its command may be erased.
        const int32_t g = in_.commands[size_t(enclosed)]->params[0];
        const int32_t h = in_.commands[size_t(enclosed)]->params[1];
        const int32_t oldStem = in_.commands[size_t(enclosed)]->params[2];
        const int32_t gl = std::min(X(g), X(h)), gr = std::max(X(g), X(h));
        if (c < gl && gr < f) {
          // The old double link lies inside: it hangs from the new one.
          in_.commands.erase(in_.commands.begin() + enclosed);
          Make(5, {d, e, s});
          roundStem(d, e, false);
          Make(13, {g, d, e, 0});
          Make(3, {g, h, oldStem, -1});
          doneX_[size_t(d)] = doneX_[size_t(e)] = doneX_[size_t(g)] = doneX_[size_t(h)] = 1;
        } else {
          // The new link's node inside the old span is interpolated between the old link's nodes,
          // then the other node is linked from it.
          int32_t inside = d, outside = e;
          if (X(d) < gl || X(d) > gr) std::swap(inside, outside);
          Make(13, {inside, g, h, 0});
          roundStem(d, e, true);
          Make(3, {inside, outside, s, -1});
          doneX_[size_t(inside)] = doneX_[size_t(outside)] = 1;
        }
      } else {
        Make(5, {d, e, s});
        doneX_[size_t(d)] = doneX_[size_t(e)] = 1;
        roundStem(d, e, false);
      }
      // Tracks the right node of the rightmost link made, for the advance link below.
      if (rightmost < 0 || f > X(rightmost)) rightmost = xd > xe ? d : e;
    }
    // made is false when a shared edge made no new link, and then no neighbours are linked.
    if (made) {
      Neighbours(true, d, e, xd);
      Neighbours(true, e, d, xe);
    }
  }
  if ((options_ & 0x2000) && rightmost >= 0 && int64_t(X(rightmost)) * 4 > int64_t(advance_) * 3)
    Make(3, {rightmost, n_ + 1, -2, -1});
}

// Cusp points (sharp turns between long segments) are interpolated between
// the links around them, or between the outermost links and aligns.
void BUILDER::Cusps() {
  struct CANDIDATE {
    int32_t node;
    uint8_t done[2];  // x, y
  };
  std::vector<CANDIDATE> candidates;
  // Each pass covers one contour, from its start to the end recorded for it.
  for (int32_t s = 0; s < n_; s = end_[size_t(s)] + 1) {
    const int32_t e = end_[size_t(s)];
    int32_t prev = e;
    for (int32_t i = s; i <= e; i++) {
      const int32_t next = i < e ? i + 1 : s;
      // A node whose outgoing segment is 6 units or shorter is skipped and does not become prev,
      // so the turn is measured between long segments only.
      if (D2(X(next) - X(i), Y(next) - Y(i)) <= 36) continue;
      const double ax = X(i) - X(prev), ay = Y(i) - Y(prev), bx = X(next) - X(i), by = Y(next) - Y(i);
      const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
      // A cosine below -0.25 means the direction turns by more than about 104 degrees: incoming
      // (100, 0) and outgoing (-50, 10) give about -0.98.
      if (!off_[size_t(i)] && la > 0 && lb > 0 && (ax * bx + ay * by) / (la * lb) < -0.25)
        candidates.push_back({i, {doneX_[size_t(i)], doneY_[size_t(i)]}});
      prev = i;
    }
  }
  if (candidates.empty()) return;
  // The outermost points of the x links and of the aligns, used for candidates no link covers.
  int32_t left = -1, right = -1, low = -1, high = -1;
  for (const auto& up : in_.commands) {
    const TTH_COMMAND& c = *up;
    if ((c.code == 3 || c.code == 5) && Valid(c.params[0]) && Valid(c.params[1])) {
      for (int32_t p : {c.params[0], c.params[1]}) {
        if (left < 0 || X(p) < X(left)) left = p;
        if (right < 0 || X(p) > X(right)) right = p;
      }
    }
    if ((c.code == 1 || c.code == 2 || c.code == 8) && Valid(c.params[0])) {
      const int32_t p = c.params[0];
      if (low < 0 || Y(p) < Y(low)) low = p;
      if (high < 0 || Y(p) > Y(high)) high = p;
    }
  }
  const size_t made = in_.commands.size();
  for (size_t k = 0; k < made; k++) {
    // Commands are appended meanwhile: take the link's values first.
    const int32_t code = in_.commands[k]->code;
    const int32_t a = in_.commands[k]->params[0], b = in_.commands[k]->params[1];
    if (code < 3 || code > 6 || !Valid(a) || !Valid(b)) continue;
    const bool x = code == 3 || code == 5;
    // Links spanning less than 3 units are too short to interpolate between.
    if (std::abs(C(b, x) - C(a, x)) < 3) continue;
    const int32_t lo = std::min(C(a, x), C(b, x)), hi = std::max(C(a, x), C(b, x));
    for (CANDIDATE& cand : candidates) {
      uint8_t& done = cand.done[x ? 0 : 1];
      if (done) continue;
      // A candidate next to a link end counts as handled without a command, as it moves with that
      // end.
      if (Adjacent(cand.node, a) || Adjacent(cand.node, b)) {
        done = 1;
        continue;
      }
      const int32_t v = C(cand.node, x);
      if (v <= lo || v >= hi) continue;
      Make(x ? 13 : 14, {cand.node, a, b, -1});
      done = 1;
    }
  }
  for (CANDIDATE& cand : candidates) {
    const int32_t i = cand.node;
    // right is set whenever left is, so only left needs the check.
    if (!cand.done[0] && left >= 0 && X(left) < X(i) && X(i) < X(right)) Make(13, {i, left, right, -1});
    if (!cand.done[1] && low >= 0 && Y(low) < Y(i) && Y(i) < Y(high)) Make(14, {i, low, high, -1});
  }
}

}  // namespace

// Nothing changes for a missing glyph, missing hints, no nodes or a marked contour. Otherwise the
// hints are copied and converted to links on the copy, so the glyph's hints stay as they are, and
// the old commands are deleted. The y commands come first because the x special cases and the cusp
// pass read the commands already made; option 0x800 adds the cusp pass.
void TTH_INTERPRETER::BuildFromLinks(int32_t options) {
  if (glyph == nullptr || glyph->hints == nullptr || glyph->nodeCount <= 0 || glyph->HasMarkedContour())
    return;
  GLYPH_HINTS work(glyph->masterCount);
  work.Assign(glyph->hints.get());
  work.ConvertHintsToLinks(glyph, 0, 0, 0);
  DeleteCommands();
  BUILDER builder(*this, *glyph, options);
  builder.Horizontal(work.horizontalLinks.get());
  builder.Vertical(work.verticalLinks.get(), glyph->status);
  if (options & 0x800) builder.Cusps();
}
