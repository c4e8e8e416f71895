// The blend builder of Type 1 charstrings (see t1_charstring_encoder.h):
// every master of a multiple-master glyph at once, a value that differs
// between masters written as its master-0 value, the differences of the
// other masters and a call of the blend Subr for that many values.
#include <algorithm>
#include <memory>
#include <vector>

#include "formats/type1/t1_charstring_encoder.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/geometry/rect.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/outline/node.h"

// Encodes one glyph of a multiple-master font as a single Type 1 charstring that carries all
// masters. BuildBlendCharString writes hsbw, then the hint sets, then the outline, then endchar;
// for a composite whose two parts are both in the standard encoding it writes a seac instead.
// Numbers that may vary between masters pass through BLEND_WRITER, which writes a value that every
// master shares as one plain number. CollectBlendStems gathers stems for PutBlendStemSet.
// BLEND_PATH walks the nodes with a current point per master and places hint-replacement Subr
// calls at node indices. BlendSubrCount maps a master count to a count that steps down from 5, for
// two masters or fewer, to 1 above eight.
int32_t BlendSubrCount(int32_t masters) {
  if (masters <= 2) return 5;
  if (masters <= 4) return 4;
  if (masters <= 8) return 2;
  return 1;
}

namespace {

constexpr int32_t kCallsubr = 10;
// Per-master values live in fixed arrays of this size, and BuildBlendCharString clamps the
// requested master count into 1..16 so those arrays are not overrun.
constexpr int32_t kMaxMasters = 16;

// One value per master.
struct MV {
  // Slots at or past the writer's master count stay zero, and Same and Group do not read them.
  int32_t v[kMaxMasters] = {};
};

// Holds the output charstring and the master count m. One, Pair and Group choose between plain
// numbers and blends.
class BLEND_WRITER {
 public:
  BLEND_WRITER(T1CHARSTRING& out, int32_t masters) : out(out), m(masters) {}

  // True when masters 1..m-1 all equal master 0. With m = 1 the loop is empty, so every value
  // counts as the same.
  bool Same(const MV& a) const {
    for (int32_t k = 1; k < m; k++)
      if (a.v[k] != a.v[0]) return false;
    return true;
  }

  // The values as one blend of values.size() (1, 2, 3, 4 or 6) values.
  void Group(std::initializer_list<const MV*> values) {
    // When every value agrees across masters, only the master-0 values are written and no Subr
    // call follows.
    bool same = true;
    for (const MV* a : values) same = same && Same(*a);
    if (same) {
      for (const MV* a : values) out.PutNumber(a->v[0]);
      return;
    }
    // Otherwise the master-0 values come first, then each value's m-1 differences in turn. For
    // example, {100,110} and {5,5} with m = 2 give 100 5 10 0, then 6 and callsubr.
    for (const MV* a : values) out.PutNumber(a->v[0]);
    for (const MV* a : values)
      for (int32_t k = 1; k < m; k++) out.PutNumber(a->v[k] - a->v[0]);
    // Indexed by the number of values. Entry 5 is 0 and entry 0 is unused; callers pass only 1, 2,
    // 3, 4 or 6 values.
    static const int32_t kSubr[7] = {0, 5, 6, 7, 8, 0, 9};
    out.PutNumber(kSubr[values.size()]);
    out.PutByte(kCallsubr);
  }

  void One(const MV& a) { Group({&a}); }

  // A pair: each value blended only where it differs.
  void Pair(const MV& a, const MV& b) {
    const bool sa = Same(a), sb = Same(b);
    // From nine masters on, the two values are always blended separately, and One writes a fixed
    // value as a plain number. Below nine, a fixed value is written plainly and only the varying
    // one is blended. Two varying values share one 2-value blend.
    if (m >= 9 || (sa && sb)) {
      One(a);
      One(b);
    } else if (sa) {
      out.PutNumber(a.v[0]);
      One(b);
    } else if (sb) {
      One(a);
      out.PutNumber(b.v[0]);
    } else {
      Group({&a, &b});
    }
  }

  T1CHARSTRING& out;
  int32_t m;
};

// Maps a requested master onto the glyph's own masters, so a glyph with fewer masters repeats its
// last one. For example, master 3 of a 2-master glyph reads master 1.
int32_t Clamp(int32_t master, const GLYPH& g) { return std::min(master, g.masterCount - 1); }

int32_t LeftEdge(const CONTOUR& outline, int32_t master) {
  // An outline with no nodes gives 0 without asking for bounds.
  if (outline.nodeCount == 0) return 0;
  SHORTRECT bounds;
  outline.GetBounds(&bounds, master);
  return bounds.left;
}

// The glyph's stems in every master: hints, then links.
void CollectBlendStems(const GLYPH& g, int32_t m, std::vector<MV>& hp, std::vector<MV>& hw, std::vector<MV>& vp,
                       std::vector<MV>& vw) {
  const GLYPH_HINTS* hints = g.hints.get();
  // A glyph without hint data yields no stems and leaves all four lists empty.
  if (hints == nullptr) return;
  // Direction 1 fills the horizontal lists hp and hw; direction 2 fills the vertical lists vp and
  // vw.
  for (int32_t direction = 1; direction <= 2; direction++) {
    std::vector<MV>& pos = direction == 1 ? hp : vp;
    std::vector<MV>& wid = direction == 1 ? hw : vw;
    // Builds one stem's position and width per master, and masters past count reuse the last
    // entry. A negative width is made positive and the position moves down by it, so 500 with
    // width -50 becomes 450 with width 50. The horizontal ghost widths -20 and -21 are the
    // exception and are kept as they are.
    auto add = [&](const SHINT* perMaster, int32_t count) {
      MV p, w;
      for (int32_t k = 0; k < m; k++) {
        SHINT s = perMaster[std::min(k, count - 1)];
        int32_t position = s.position, width = s.width;
        const bool ghost = direction == 1 && (width == -20 || width == -21);
        if (width < 0 && !ghost) {
          position += width;
          width = -width;
        }
        p.v[k] = position;
        w.v[k] = width;
      }
      pos.push_back(p);
      wid.push_back(w);
    };
    // Stored hints hold hints->masters entries per stem, so stem i starts at i * masters.
    if (const EXARRAY<SHINT>* list = hints->Hints(direction))
      for (int32_t i = 0; i < list->count; i++) add(list->data + int64_t(i) * hints->masters, hints->masters);
    if (const EXARRAY<HLINK>* links = hints->Links(direction))
      for (int32_t i = 0; i < links->count; i++) {
        // A link whose nodes are gone keeps its place as an empty stem.
        SHINT value[16];
        // ToHints fills one entry per glyph master, and a zero result means the link did not
        // resolve.
        const bool resolved = links->data[i].ToHints(&g, value, direction) != 0;
        if (!resolved) value[0] = SHINT(0, direction == 1 ? -21 : 0);
        add(value, resolved ? g.masterCount : 1);
      }
  }
}

// The three stems stand evenly in every master (sorted by master 0).
bool EvenThree(std::vector<int32_t>& order, const std::vector<MV>& pos, const std::vector<MV>& wid, bool horizontal,
               int32_t m) {
  // Only exactly three stems qualify. order is sorted in place by master-0 position, and the
  // caller writes the stems in that order.
  if (order.size() != 3) return false;
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return pos[size_t(a)].v[0] < pos[size_t(b)].v[0]; });
  for (int32_t k = 0; k < m; k++) {
    const MV* p[3] = {&pos[size_t(order[0])], &pos[size_t(order[1])], &pos[size_t(order[2])]};
    const MV* w[3] = {&wid[size_t(order[0])], &wid[size_t(order[1])], &wid[size_t(order[2])]};
    // For each master, the outer widths must match (by magnitude for horizontal stems, exactly for
    // vertical ones) and the doubled centres 2p+w must be evenly spaced. Stems (100,20), (200,20)
    // and (300,20) give 220, 420 and 620, and 2*420 = 220+620. The sums are computed in 64 bits.
    const bool outer = horizontal ? std::abs(w[0]->v[k]) == std::abs(w[2]->v[k]) : w[0]->v[k] == w[2]->v[k];
    const int64_t c0 = 2 * int64_t(p[0]->v[k]) + w[0]->v[k];
    const int64_t c1 = 2 * int64_t(p[1]->v[k]) + w[1]->v[k];
    const int64_t c2 = 2 * int64_t(p[2]->v[k]) + w[2]->v[k];
    if (!outer || 2 * c1 != c0 + c2) return false;
  }
  return true;
}

// One hint set: the stems named by index, horizontal then vertical, with
// the three-stem rule.
void PutBlendStemSet(BLEND_WRITER& bw, std::vector<int32_t> h, std::vector<int32_t> v, const std::vector<MV>& hp,
                     const std::vector<MV>& hw, const std::vector<MV>& vp, const std::vector<MV>& vw, const MV& sbx,
                     bool allowH3, bool allowV3) {
  const int32_t m = bw.m;
  // Vertical positions are written relative to each master's sbx, matching the reader, which adds
  // sbx back to vstem positions. Horizontal positions are written as stored.
  std::vector<MV> vpos = vp;
  for (MV& p : vpos)
    for (int32_t k = 0; k < m; k++) p.v[k] -= sbx.v[k];
  // h and v are passed by value, so EvenThree's sort reorders only this call's copies.
  const bool useH3 = allowH3 && EvenThree(h, hp, hw, true, m);
  const bool useV3 = allowV3 && EvenThree(v, vpos, vw, false, m);
  // Writes three stems as six values, position then width per stem, then escape 12 and op (2 for
  // hstem3, 1 for vstem3). Fixed values or two masters use one 6-value blend. Up to four masters
  // split the values into two 3-value blends. More masters blend each stem with Pair.
  auto three = [&](const std::vector<int32_t>& order, const std::vector<MV>& pos, const std::vector<MV>& wid,
                   int32_t op) {
    const MV* a[6];
    for (int32_t i = 0; i < 3; i++) {
      a[2 * i] = &pos[size_t(order[size_t(i)])];
      a[2 * i + 1] = &wid[size_t(order[size_t(i)])];
    }
    bool same = true;
    for (const MV* x : a) same = same && bw.Same(*x);
    if (same || m == 2) {
      bw.Group({a[0], a[1], a[2], a[3], a[4], a[5]});
    } else if (m <= 4) {
      bw.Group({a[0], a[1], a[2]});
      bw.Group({a[3], a[4], a[5]});
    } else {
      for (int32_t i = 0; i < 3; i++) bw.Pair(*a[2 * i], *a[2 * i + 1]);
    }
    bw.out.PutByte(12);
    bw.out.PutByte(op);
  };
  // Without hstem3, each stem is written as a Pair of position and width followed by hstem (1).
  // vertical does the same with vstem (3).
  auto horizontal = [&] {
    if (useH3) return three(h, hp, hw, 2);
    for (int32_t i : h) {
      bw.Pair(hp[size_t(i)], hw[size_t(i)]);
      bw.out.PutByte(1);
    }
  };
  auto vertical = [&] {
    if (useV3) return three(v, vpos, vw, 1);
    for (int32_t i : v) {
      bw.Pair(vpos[size_t(i)], vw[size_t(i)]);
      bw.out.PutByte(3);
    }
  };
  // vstem3 on its own is written before the horizontal stems; in every other case horizontal stems
  // come first.
  if (useV3 && !useH3) {
    vertical();
    horizontal();
  } else {
    horizontal();
    vertical();
  }
}

// Writes the outline from the glyph's packed nodes, keeping the current point per master in cur.
// When table and numbers are both set, Replace inserts hint-Subr calls keyed to node indices.
class BLEND_PATH {
 public:
  BLEND_PATH(BLEND_WRITER& bw, uint32_t flags) : bw(bw), flags(flags) {}

  const EXARRAY<REPLACERECORD>* table = nullptr;
  const std::vector<int32_t>* numbers = nullptr;

  void Write(const GLYPH& g, const MV& sbx) {
    const int32_t m = bw.m;
    // Each master starts at (sbx, 0), the point that hsbw sets, so the first move is relative to
    // it.
    for (int32_t k = 0; k < m; k++) cur[k] = {sbx.v[k], 0};
    const int32_t n = g.nodeCount;
    int32_t contourNodes = 0;
    bool skipping = false;
    // The nodes in order, walked through the block without its index.
    const NODE* node = n > 0 ? reinterpret_cast<const NODE*>(g.data) : nullptr;
    // Next(g.masterCount) steps over a node's master-dependent size, and it is not called past the
    // last node.
    for (int32_t i = 0; i < n; i++, node = i < n ? node->Next(g.masterCount) : nullptr) {
      if (node->IsType(nMOVE)) {
        // A new move first closes the previous contour, if that contour had a move and at least
        // one more node and was not skipped. Records keyed to minus the last node's index are
        // emitted before that closepath.
        if (contourNodes >= 2 && !skipping) {
          Replace(-(i - 1));
          bw.out.PutByte(9);
        }
        contourNodes = 1;
        // With kT1SkipMarkedContours, a contour whose move carries nOPEN writes nothing: no move,
        // no nodes and no closepath.
        skipping = (flags & kT1SkipMarkedContours) && (node->header & nOPEN);
        if (skipping) continue;
        Replace(i);
        // A move is written as hmoveto (22), vmoveto (4) or rmoveto (21), depending on which delta
        // is zero in every master.
        Straight(g, node, 22, 4, 21);
        continue;
      }
      contourNodes++;
      if (skipping) continue;
      Replace(i);
      // Curves go through Curve. Any other node is a line, written as hlineto (6), vlineto (7) or
      // rlineto (5).
      if (node->IsType(nCURVE))
        Curve(g, node);
      else
        Straight(g, node, 6, 7, 5);
    }
    // The last contour is closed after the loop. Records keyed to n, one past the last node, are
    // also placed before this closepath.
    if (contourNodes >= 2 && !skipping) {
      Replace(-(n - 1));
      Replace(n);
      bw.out.PutByte(9);
    }
  }

 private:
  struct P {
    int32_t x, y;
  };

  // Reads point j of the node in master k, clamped to the glyph's masters.
  P At(const GLYPH& g, const NODE* node, int32_t j, int32_t k) const {
    const SHORTPOINT p = node->Point(g.masterCount, j, Clamp(k, g));
    return {p.x, p.y};
  }

  void Straight(const GLYPH& g, const NODE* node, int32_t hOp, int32_t vOp, int32_t rOp) {
    const int32_t m = bw.m;
    MV dx, dy;
    // horizontal holds only if dy is zero in every master. For example, dx of 10 and 20 with dy 0
    // in both masters gives One(dx), which writes 10 10 5 callsubr, then hOp. cur advances in
    // every master.
    bool horizontal = true, vertical = true;
    for (int32_t k = 0; k < m; k++) {
      const P p = At(g, node, 0, k);
      dx.v[k] = p.x - cur[k].x;
      dy.v[k] = p.y - cur[k].y;
      horizontal = horizontal && dy.v[k] == 0;
      vertical = vertical && dx.v[k] == 0;
      cur[k] = p;
    }
    if (horizontal) {
      bw.One(dx);
      bw.out.PutByte(hOp);
    } else if (vertical) {
      bw.One(dy);
      bw.out.PutByte(vOp);
    } else {
      bw.Pair(dx, dy);
      bw.out.PutByte(rOp);
    }
  }

  // d1 runs from the current point to the first handle, d2 from handle to handle, and d3 from the
  // second handle to the end, which is point 0.
  void Curve(const GLYPH& g, const NODE* node) {
    const int32_t m = bw.m;
    MV d1x, d1y, d2x, d2y, d3x, d3y;
    bool hv = true, vh = true;
    for (int32_t k = 0; k < m; k++) {
      const P e = At(g, node, 0, k), c1 = At(g, node, 1, k), c2 = At(g, node, 2, k);
      d1x.v[k] = c1.x - cur[k].x;
      d1y.v[k] = c1.y - cur[k].y;
      d2x.v[k] = c2.x - c1.x;
      d2y.v[k] = c2.y - c1.y;
      d3x.v[k] = e.x - c2.x;
      d3y.v[k] = e.y - c2.y;
      // hv means the curve starts horizontal and ends vertical in every master; vh is the reverse.
      hv = hv && d1y.v[k] == 0 && d3x.v[k] == 0;
      vh = vh && d1x.v[k] == 0 && d3y.v[k] == 0;
      cur[k] = e;
    }
    // The 4-operand forms write the nonzero first delta, d2x, d2y and the nonzero last delta, then
    // hvcurveto (31) or vhcurveto (30). A curve that fits both forms uses hv.
    if (hv || vh) {
      const MV& a = hv ? d1x : d1y;
      const MV& d = hv ? d3y : d3x;
      // From five masters on, the four values go out as two Pairs rather than one 4-value blend.
      if (m >= 5) {
        bw.Pair(a, d2x);
        bw.Pair(d2y, d);
      } else {
        bw.Group({&a, &d2x, &d2y, &d});
      }
      bw.out.PutByte(hv ? 31 : 30);
      return;
    }
    // The six rrcurveto (8) deltas share one 6-value blend when fixed or with two masters. They
    // are split into two 3-value blends up to four masters and into three Pairs above that.
    if (m == 2 || (bw.Same(d1x) && bw.Same(d1y) && bw.Same(d2x) && bw.Same(d2y) && bw.Same(d3x) && bw.Same(d3y))) {
      bw.Group({&d1x, &d1y, &d2x, &d2y, &d3x, &d3y});
    } else if (m <= 4) {
      bw.Group({&d1x, &d1y, &d2x});
      bw.Group({&d2y, &d3x, &d3y});
    } else {
      bw.Pair(d1x, d1y);
      bw.Pair(d2x, d2y);
      bw.Pair(d3x, d3y);
    }
    bw.out.PutByte(8);
  }

  // Emits a call for each group-end record whose index equals key, taking the next entry of
  // numbers in order. A negative entry is consumed but writes nothing. Once numbers runs out,
  // nothing more is written.
  void Replace(int32_t key) {
    if (table == nullptr || numbers == nullptr) return;
    for (int32_t r = 0; r < table->count; r++) {
      if (table->data[r].kind != REPLACERECORD::kGroupEnd || table->data[r].index != key) continue;
      if (used >= numbers->size()) return;
      const int32_t number = (*numbers)[used++];
      if (number < 0) continue;
      bw.out.PutNumber(number);
      bw.out.PutNumber(4);
      bw.out.PutByte(kCallsubr);
    }
  }

  BLEND_WRITER& bw;
  uint32_t flags;
  // The current point per master, advanced by every written node.
  P cur[kMaxMasters] = {};
  // Counts the entries of numbers used so far across the whole outline.
  size_t used = 0;
};

}  // namespace

// Returns false for a null glyph or when the charstring exceeds kMaxBytes. out is reset and given
// lenIV 4 before the null check.
bool BuildBlendCharString(const FONT* font, const GLYPH* glyph, int32_t masters, uint32_t flags,
                          const ENCODING& standard, T1CHARSTRING& out, T1_HINT_SUBRS* hintSubrs) {
  out.Reset();
  out.PutLenIV(4);
  if (glyph == nullptr) return false;
  // The master count is clamped into 1..16, the size of every MV.
  const int32_t m = std::clamp(masters, 1, kMaxMasters);
  BLEND_WRITER bw(out, m);
  const GLYPH& g = *glyph;
  MV width;
  // Advance widths come from the glyph's masters, repeating its last master for higher indexes.
  for (int32_t k = 0; k < m; k++) width.v[k] = g.advance[Clamp(k, g)].x;
  if (g.nodeCount > 0) {
    MV sbx;
    // Each master's sbx is the left edge of its bounds, written with the width as one Pair for
    // hsbw (13).
    for (int32_t k = 0; k < m; k++) sbx.v[k] = LeftEdge(g, Clamp(k, g));
    bw.Pair(sbx, width);
    out.PutByte(13);
    BLEND_PATH path(bw, flags);
    std::vector<int32_t> numbers;
    // Stems are written only when the caller passes a hint-Subr collection and the glyph has
    // hints.
    if (hintSubrs != nullptr && g.hints != nullptr) {
      std::vector<MV> hp, hw, vp, vw;
      CollectBlendStems(g, m, hp, hw, vp, vw);
      // hstem3 and vstem3 are considered only when the glyph's status allows them and exactly
      // three stems exist in that direction.
      const bool h3 = (g.status & kT1AllowHstem3) && hp.size() == 3;
      const bool v3 = (g.status & kT1AllowVstem3) && vp.size() == 3;
      bool dropTable = false;
      // If contours marked nOPEN will be skipped, the replacement table is ignored and one set
      // holding every stem is written.
      for (int32_t i = 0; (flags & kT1SkipMarkedContours) && i < g.nodeCount && !dropTable; i++)
        dropTable = g.GetNode(i)->IsType(nMOVE) && (g.GetNode(i)->header & nOPEN);
      const EXARRAY<REPLACERECORD>& table = g.hints->replaceTable;
      bool hasPoint = false;
      // A table without any group-end record also gives one set holding every stem.
      for (int32_t r = 0; !dropTable && r < table.count && !hasPoint; r++)
        hasPoint = table.data[r].kind == REPLACERECORD::kGroupEnd;
      std::vector<int32_t> setH, setV;
      if (!hasPoint) {
        for (size_t i = 0; i < hp.size(); i++) setH.push_back(int32_t(i));
        for (size_t i = 0; i < vp.size(); i++) setV.push_back(int32_t(i));
        PutBlendStemSet(bw, setH, setV, hp, hw, vp, vw, sbx, h3, v3);
      } else {
        bool first = true;
        // The stems before the first group end are written inline. Each later group becomes its
        // own Subr ending in return (11), numbered from firstNumber plus the Subrs already
        // collected (firstNumber 10 with 3 collected gives 13). Its number is queued for Replace.
        auto finish = [&] {
          if (first) {
            PutBlendStemSet(bw, setH, setV, hp, hw, vp, vw, sbx, h3, v3);
          } else {
            T1CHARSTRING subr;
            subr.PutLenIV(4);
            BLEND_WRITER sw(subr, m);
            PutBlendStemSet(sw, setH, setV, hp, hw, vp, vw, sbx, h3, v3);
            subr.PutByte(11);
            numbers.push_back(hintSubrs->firstNumber + int32_t(hintSubrs->subrs.size()));
            hintSubrs->subrs.push_back(subr.Bytes());
          }
          setH.clear();
          setV.clear();
        };
        // Records whose stem index is out of range for its direction are ignored.
        for (int32_t r = 0; r < table.count; r++) {
          const REPLACERECORD& record = table.data[r];
          if (record.kind == REPLACERECORD::kGroupEnd) {
            finish();
            first = false;
          } else if (record.kind == REPLACERECORD::kHorizontal && record.index >= 0 &&
                     size_t(record.index) < hp.size()) {
            setH.push_back(record.index);
          } else if (record.kind == REPLACERECORD::kVertical && record.index >= 0 &&
                     size_t(record.index) < vp.size()) {
            setV.push_back(record.index);
          }
        }
        // The stems after the final group end form one more Subr.
        finish();
        path.table = &table;
        path.numbers = &numbers;
      }
    }
    path.Write(g, sbx);
    out.PutByte(14);
    return out.Bytes().size() <= T1CHARSTRING::kMaxBytes;
  }
  // A composite: its left edge is that of its placed parts, per master.
  const int32_t parts = g.components ? g.components->count : 0;
  MV sbx;
  for (int32_t k = 0; k < m; k++) {
    bool first = true;
    // Only the first two parts count. Each master's sbx is the smallest placed left edge among
    // parts that exist and have nodes. It stays 0 if no part qualifies.
    for (int32_t c = 0; c < parts && c < 2; c++) {
      const SEACDATA& part = g.components->data[c];
      const GLYPH* partGlyph = font->GetGlyph(part.glyphIndex);
      if (partGlyph == nullptr || partGlyph->nodeCount == 0) continue;
      // The x shift is read from a master index clamped to SEACDATA::kMasters.
      const int32_t left =
          LeftEdge(*partGlyph, Clamp(k, *partGlyph)) + part.shift[std::min(k, SEACDATA::kMasters - 1)].x;
      sbx.v[k] = first ? left : std::min(sbx.v[k], left);
      first = false;
    }
  }
  int32_t baseCode = -1, accentCode = -1;
  const GLYPH* accentGlyph = nullptr;
  // Both codes start at -1, and seac is written only if both end up within 0..255.
  if (parts == 2) {
    const GLYPH* base = font->GetGlyph(g.components->data[0].glyphIndex);
    accentGlyph = font->GetGlyph(g.components->data[1].glyphIndex);
    if (base != nullptr && accentGlyph != nullptr) {
      standard.FindName(base->name, &baseCode);
      standard.FindName(accentGlyph->name, &accentCode);
    }
  }
  if (baseCode >= 0 && accentCode >= 0 && baseCode < 256 && accentCode < 256) {
    bw.Pair(sbx, width);
    out.PutByte(13);
    const SEACDATA& accent = g.components->data[1];
    MV asb, adx, ady;
    // adx places the accent's own left edge where its shift puts it, relative to the composite's
    // sbx. For example, a shift of 300, an accent edge of 20 and an sbx of 10 give 310.
    for (int32_t k = 0; k < m; k++) {
      const int32_t s = std::min(k, SEACDATA::kMasters - 1);
      asb.v[k] = LeftEdge(*accentGlyph, Clamp(k, *accentGlyph));
      adx.v[k] = accent.shift[s].x + asb.v[k] - sbx.v[k];
      ady.v[k] = accent.shift[s].y;
    }
    // The seac operands are written in order: asb, then adx and ady as a Pair, then the base and
    // accent codes, then escape 12 6.
    bw.One(asb);
    bw.Pair(adx, ady);
    out.PutNumber(baseCode);
    out.PutNumber(accentCode);
    out.PutByte(12);
    out.PutByte(6);
  } else {
    // Otherwise the glyph is written with no outline: hsbw with sbx 0 and the width, then endchar.
    out.PutNumber(0);
    bw.One(width);
    out.PutByte(13);
    out.PutByte(14);
  }
  return out.Bytes().size() <= T1CHARSTRING::kMaxBytes;
}
