// The Type 2 charstring interpreter: one glyph's charstring (and the
// subroutines it calls) into move, line and curve nodes for every master,
// the advance width, stems, hint replacement and accent components. Run
// without a glyph it only computes on the operand stack (a charstring
// embedded in DICT data).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "formats/opentype/cff_reader.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"

namespace {

// Keeps the low 32 bits of a 64-bit result, so an overflowing sum wraps like 32-bit arithmetic:
// INT32_MAX + 1 gives INT32_MIN. Stem edges and integer operators use this.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// Clamps instead of wrapping: INT32_MAX + 1 stays INT32_MAX. Current points use this, so a huge
// delta pins the point rather than flipping its sign.
int32_t Saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Node points and advance widths are 16-bit, so 40000 becomes 32767 and -40000 becomes -32768.
int16_t Clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); }

}  // namespace

void CFF_READER::TakeWidth(GLYPH* glyph) {
  // Callers remove their own operands first, so anything left is taken as the width: stack[0],
  // added to the current private's nominalWidthX for each master. Example: rmoveto with 3 operands
  // leaves depth 1, and the width is nominalWidthX + stack[0]. With no private for currentFd, the
  // nominal value is 0. depth is cleared in either case.
  if (depth > 0 && glyph != nullptr) {
    const PRIVATE* p = size_t(currentFd) < privates.size() ? &privates[size_t(currentFd)] : nullptr;
    for (int32_t m = 0; m < masterCount; ++m)
      glyph->advance[m].x = Clamp16(Saturate(int64_t(p ? p->nominalWidthX[m] : 0) + stack[0].master[m]));
  }
  depth = 0;
}

int32_t CFF_READER::RunGlyph(GLYPH* glyph, const uint8_t* bytes, int32_t length) {
  // Each glyph starts at (0, 0) with no stems, no pending stop and an empty stack. Its advance
  // starts as defaultWidthX, which a width operand later replaces.
  for (int32_t m = 0; m < kMasters; ++m) pointX_[m] = pointY_[m] = 0;
  hstemCount_ = vstemCount_ = 0;
  stop_ = 0;
  nesting_ = 0;
  depth = 0;
  if (glyph != nullptr) {
    const PRIVATE* p = size_t(currentFd) < privates.size() ? &privates[size_t(currentFd)] : nullptr;
    for (int32_t m = 0; m < masterCount; ++m) glyph->advance[m].x = Clamp16(p ? p->defaultWidthX[m] : 0);
  }
  SetSource(bytes, 0, length);
  nodeBytes_.clear();
  nodeTotal_ = 0;
  const int32_t r = RunCharstring(glyph);
  // The nodes are gathered first and stored in a block of their exact
  // size: a block grown node by node would leave its outgrown copies in
  // the reader's arena.
  if (r >= 0 && glyph != nullptr && nodeTotal_ > 0) {
    glyph->ReserveBytes(int32_t(glyph->used + nodeBytes_.size()));
    // Each node's size depends on masterCount, so the walk steps by Size(masterCount) through the
    // packed bytes PutNode wrote.
    for (size_t at = 0; at < nodeBytes_.size();) {
      const NODE* node = reinterpret_cast<const NODE*>(nodeBytes_.data() + at);
      glyph->AddNode(node);
      at += size_t(node->Size(masterCount));
    }
  }
  return r;
}

void CFF_READER::MoveBy(int32_t m, int64_t dx, int64_t dy) {
  // The int32 point plus the int64 delta is summed in 64 bits and then saturated.
  pointX_[m] = Saturate(pointX_[m] + dx);
  pointY_[m] = Saturate(pointY_[m] + dy);
}

// A one-point node at every master's current point.
void CFF_READER::AddNode(GLYPH* /*glyph*/, uint16_t type, int32_t /*points*/) {
  // This is aligned scratch space: PutNode copies the node out, so the buffer can be reused at
  // once.
  alignas(4) uint8_t buffer[NODE_MAX_BYTES];
  NODE* node = reinterpret_cast<NODE*>(buffer);
  node->header = type;
  for (int32_t m = 0; m < masterCount; ++m)
    node->Point(masterCount, 0, m) = SHORTPOINT(Clamp16(pointX_[m]), Clamp16(pointY_[m]));
  PutNode(node);
}

void CFF_READER::PutNode(const NODE* node) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(node);
  // nodeBytes_ is a packed run of whole nodes. nodeTotal_ counts them and also serves as the node
  // position that hint replacement records.
  nodeBytes_.insert(nodeBytes_.end(), bytes, bytes + node->Size(masterCount));
  ++nodeTotal_;
}

namespace {

// Six deltas per master for one curve: control 1, control 2 and the end,
// each from the point before.
struct CURVE_DELTAS {
  int64_t d[CFF_READER::kMasters][6];
};

}  // namespace

// One curve node from every master's current point by the deltas into
// node; the current points move to its end.
static void EmitCurve(NODE* node, int32_t masters, int32_t* px, int32_t* py, const CURVE_DELTAS& c) {
  // The end point is stored as point 0 and the two controls as points 1 and 2. Each stored point
  // is clamped to 16 bits, but px/py keep the unclamped 32-bit end, so later deltas continue from
  // the true position.
  node->header = nCURVE;
  for (int32_t m = 0; m < masters; ++m) {
    const int32_t x1 = Saturate(px[m] + c.d[m][0]), y1 = Saturate(py[m] + c.d[m][1]);
    const int32_t x2 = Saturate(x1 + c.d[m][2]), y2 = Saturate(y1 + c.d[m][3]);
    const int32_t x3 = Saturate(x2 + c.d[m][4]), y3 = Saturate(y2 + c.d[m][5]);
    node->Point(masters, 0, m) = SHORTPOINT(Clamp16(x3), Clamp16(y3));
    node->Point(masters, 1, m) = SHORTPOINT(Clamp16(x1), Clamp16(y1));
    node->Point(masters, 2, m) = SHORTPOINT(Clamp16(x2), Clamp16(y2));
    px[m] = x3;
    py[m] = y3;
  }
}

// A curve whose six deltas are stack entries named by pattern.
void CFF_READER::Curve(GLYPH* glyph, int32_t at, int32_t pattern) {
  // pattern packs six 4-bit slots, slot k (low first) naming the stack
  // entry at + value - 1 for delta k, 0 for a zero delta, 15 for the
  // lowest entry.
  CURVE_DELTAS c;
  for (int32_t m = 0; m < masterCount; ++m)
    for (int32_t k = 0; k < 6; ++k) {
      // Example: 0x654321 gives slot k the value k + 1, so the six deltas are the six entries from
      // at upward, in order. Slot 15 always reads stack[0], whatever at is.
      const int32_t slot = (pattern >> (4 * k)) & 15;
      c.d[m][k] = slot == 0 ? 0 : slot == 15 ? stack[0].master[m] : stack[at + slot - 1].master[m];
    }
  alignas(4) uint8_t buffer[NODE_MAX_BYTES];
  EmitCurve(reinterpret_cast<NODE*>(buffer), masterCount, pointX_, pointY_, c);
  if (glyph != nullptr) PutNode(reinterpret_cast<NODE*>(buffer));
}

int32_t CFF_READER::Stems(GLYPH* glyph, bool horizontal) {
  // An odd operand count means the lowest entry is the width, so the pairs start at index 1.
  const int32_t first = depth & 1;
  if (glyph != nullptr) {
    if (glyph->hints == nullptr) glyph->hints = std::make_unique<GLYPH_HINTS>(masterCount);
    EXARRAY<SHINT>* hints =
        horizontal ? glyph->hints->horizontalHints.get() : glyph->hints->verticalHints.get();
    int32_t edge[kMasters] = {};
    for (int32_t i = first; i + 1 < depth; i += 2) {
      SHINT stem[kMasters];
      for (int32_t m = 0; m < masterCount; ++m) {
        // Each pair is a delta from the previous stem's far edge, then a width. Operands 10 20 50
        // 30 give a stem at 10 with width 20 (edge 30), then one at 80 with width 30.
        const int32_t position = Wrap(int64_t(edge[m]) + stack[i].master[m]);
        const int32_t width = stack[i + 1].master[m];
        stem[m] = SHINT(position, width);
        edge[m] = Wrap(int64_t(position) + width);
      }
      if (hints != nullptr) hints->Append(stem, 1);
      // The count rises even when no hint array exists, so later hintmask byte counts match the
      // stems that were declared.
      ++(horizontal ? hstemCount_ : vstemCount_);
    }
  }
  // This leaves at most the width entry for TakeWidth.
  depth = first;
  TakeWidth(glyph);
  return 0;
}

int32_t CFF_READER::Flex(GLYPH* glyph, int32_t op) {
  // This is the operand count each form needs: 7 for hflex, 13 for flex, 9 for hflex1 and 11 for
  // flex1.
  const int32_t need = op == 1034 ? 7 : op == 1035 ? 13 : op == 1036 ? 9 : 11;
  if (glyph == nullptr) {
    // Without a glyph, the operands are simply discarded, even if there are too few.
    depth = 0;
    return 0;
  }
  // A short flex is refused, like every operator short of operands.
  if (depth < need) return kCffErrStackEmpty;
  // Operands are read from the top need entries; any entries below them are ignored.
  const int32_t b = depth - need;
  CURVE_DELTAS one, two;
  for (int32_t m = 0; m < masterCount; ++m) {
    auto v = [&](int32_t k) { return int64_t(stack[b + k].master[m]); };
    int64_t* a = one.d[m];
    int64_t* c = two.d[m];
    switch (op) {
      case 1035:  // flex
        // Both curves are always emitted; the thirteenth operand, v(12), is not read.
        for (int32_t k = 0; k < 6; ++k) a[k] = v(k), c[k] = v(6 + k);
        break;
      case 1034: {  // hflex
        // The second curve's second control drops by v(2), which the first curve raised, so the
        // pair ends at the starting y.
        const int64_t d[12] = {v(0), 0, v(1), v(2), v(3), 0, v(4), 0, v(5), -v(2), v(6), 0};
        std::copy(d, d + 6, a);
        std::copy(d + 6, d + 12, c);
        break;
      }
      case 1036: {  // hflex1
        // The last y delta cancels v(1), v(3) and v(7), so the end lies at the starting y.
        const int64_t d[12] = {v(0), v(1), v(2), v(3), v(4), 0, v(5), 0, v(6), v(7), v(8), -(v(1) + v(3) + v(7))};
        std::copy(d, d + 6, a);
        std::copy(d + 6, d + 12, c);
        break;
      }
      default: {  // flex1
        int64_t dx = 0, dy = 0;
        for (int32_t k = 0; k < 10; k += 2) dx += v(k), dy += v(k + 1);
        for (int32_t k = 0; k < 6; ++k) a[k] = v(k);
        for (int32_t k = 0; k < 4; ++k) c[k] = v(6 + k);
        // Sums of the five pairs pick the axis the last operand moves along, and the other axis
        // returns to the start. Example: dx = 100, dy = 5 gives a final (v(10), -5).
        if (std::llabs(dx) > std::llabs(dy)) {
          c[4] = v(10);
          c[5] = -dy;
        } else {
          c[4] = -dx;
          c[5] = v(10);
        }
        break;
      }
    }
  }
  alignas(4) uint8_t buffer[NODE_MAX_BYTES];
  EmitCurve(reinterpret_cast<NODE*>(buffer), masterCount, pointX_, pointY_, one);
  PutNode(reinterpret_cast<NODE*>(buffer));
  EmitCurve(reinterpret_cast<NODE*>(buffer), masterCount, pointX_, pointY_, two);
  PutNode(reinterpret_cast<NODE*>(buffer));
  // Only flex1 marks the font's auto_flex and generatedFlex.
  if (op == 1037) {
    generatedFlex = 1;
    if (font_ != nullptr) font_->info.auto_flex = 1;
  }
  depth = 0;
  return 0;
}

int32_t CFF_READER::RunCharstring(GLYPH* glyph) {
  for (;;) {
    // Running out of bytes before endchar or return is kCffErrEnd, both in the glyph and inside a
    // subroutine.
    if (source_.pos >= source_.end) return kCffErrEnd;
    const uint8_t* d = source_.data;
    const int32_t b0 = d[source_.pos++];
    // Numbers.
    if (b0 >= 32 || b0 == 28) {
      int32_t r;
      if (b0 <= 246 && b0 != 28) {
        // Bytes 32..246 are one-byte integers: 139 pushes 0, 32 pushes -107 and 246 pushes 107.
        r = PushInt(b0 - 139);
      } else if (b0 <= 254 && b0 != 28) {
        if (source_.pos >= source_.end) return kCffErrEnd;
        const int32_t b1 = d[source_.pos++];
        // Two-byte forms: 247 0 gives 108, 250 255 gives 1131, 251 0 gives -108 and 254 255 gives
        // -1131.
        r = PushInt(b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108);
      } else if (b0 == 28) {
        if (source_.end - source_.pos < 2) return kCffErrEnd;
        // Byte 28 is a signed 16-bit big-endian integer: 28 FF FF pushes -1.
        r = PushInt(int16_t(uint16_t((d[source_.pos] << 8) | d[source_.pos + 1])));
        source_.pos += 2;
      } else {
        if (source_.end - source_.pos < 4) return kCffErrEnd;
        const uint8_t* p = d + source_.pos;
        // Byte 255 is a 16.16 fixed value pushed as a real: 0x00018000 gives 1.5.
        const int32_t fixed = int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]);
        source_.pos += 4;
        r = PushReal(fixed / 65536.0);
      }
      if (r < 0) return r;
      continue;
    }
    int32_t op = b0;
    if (b0 == 12) {
      if (source_.pos >= source_.end) return kCffErrEnd;
      // An escape adds 1000 to the next byte, so 12 35 is operator 1035 (flex).
      op = 1000 + d[source_.pos++];
    }
    int32_t iv, ia, ib;
    double ra, rb;
    switch (op) {
      case 1:
      case 18:
        Stems(glyph, true);
        break;
      case 3:
      case 23:
        Stems(glyph, false);
        break;
      case 19:
      case 20: {
        // Operands still on the stack here are an implied vstem set, declared before the mask is
        // read.
        if (depth > 0) Stems(glyph, false);
        TakeWidth(glyph);
        // The mask has one bit per stem declared so far, rounded up to whole bytes: 9 stems take 2
        // bytes. Its bytes are skipped for cntrmask (20) and when there is no glyph.
        const int32_t bytes = (hstemCount_ + vstemCount_ + 7) / 8;
        if (source_.end - source_.pos < bytes) return kCffErrEnd;
        if (op == 19 && glyph != nullptr) {
          if (glyph->hints == nullptr) glyph->hints = std::make_unique<GLYPH_HINTS>(masterCount);
          EXARRAY<REPLACERECORD>& table = glyph->hints->replaceTable;
          // Each hintmask opens a group marked with the node count so far. It then adds one record
          // per set bit: bits below hstemCount_ are horizontal stems by index, and the rest are
          // vertical stems counted from 0.
          const REPLACERECORD end(REPLACERECORD::kGroupEnd, nodeTotal_);
          table.Append(&end, 1);
          for (int32_t k = 0; k < bytes * 8; ++k) {
            if (!(d[source_.pos + k / 8] & (0x80 >> (k % 8)))) continue;
            // Padding bits past the declared stems in the last byte end the scan.
            if (k >= hstemCount_ + vstemCount_) break;
            const REPLACERECORD r = k < hstemCount_ ? REPLACERECORD(REPLACERECORD::kHorizontal, k)
                                                    : REPLACERECORD(REPLACERECORD::kVertical, k - hstemCount_);
            table.Append(&r, 1);
          }
        }
        source_.pos += bytes;
        depth = 0;
        break;
      }
      case 21:  // rmoveto
        if (depth < 2) return kCffErrStackEmpty;
        if (glyph != nullptr) {
          for (int32_t m = 0; m < masterCount; ++m) MoveBy(m, stack[depth - 2].master[m], stack[depth - 1].master[m]);
          AddNode(glyph, nMOVE, 1);
        }
        depth -= 2;
        TakeWidth(glyph);
        break;
      case 22:  // hmoveto
      case 4:   // vmoveto
        if (depth < 1) return kCffErrStackEmpty;
        if (glyph != nullptr) {
          for (int32_t m = 0; m < masterCount; ++m) {
            const int32_t v = stack[depth - 1].master[m];
            MoveBy(m, op == 22 ? v : 0, op == 22 ? 0 : v);
          }
          AddNode(glyph, nMOVE, 1);
        }
        depth -= 1;
        TakeWidth(glyph);
        break;
      case 5:  // rlineto
        if (glyph != nullptr)
          for (int32_t i = 0; i + 1 < depth; i += 2) {
            for (int32_t m = 0; m < masterCount; ++m) MoveBy(m, stack[i].master[m], stack[i + 1].master[m]);
            AddNode(glyph, nLINE, 1);
          }
        depth = 0;
        break;
      case 6:  // hlineto
      case 7:  // vlineto
        if (glyph != nullptr)
          for (int32_t i = 0; i < depth; ++i) {
            // hlineto makes even indexes horizontal, vlineto makes odd ones horizontal. So vlineto
            // 10 20 goes up 10, then right 20.
            const bool horizontal = (i % 2 == 0) == (op == 6);
            for (int32_t m = 0; m < masterCount; ++m) {
              const int32_t v = stack[i].master[m];
              MoveBy(m, horizontal ? v : 0, horizontal ? 0 : v);
            }
            AddNode(glyph, nLINE, 1);
          }
        depth = 0;
        break;
      case 8:  // rrcurveto
        if (glyph != nullptr)
          for (int32_t i = 0; i + 6 <= depth; i += 6) Curve(glyph, i, 0x654321);
        depth = 0;
        break;
      case 24:  // rcurveline
        if (glyph != nullptr && depth >= 2) {
          // The last two operands are the line and the full sixes before them are curves. With
          // depth 14, the curves come from entries 0..11 and the line from 12 and 13.
          const int32_t curves = (depth - 2) / 6;
          for (int32_t k = 0; k < curves; ++k) Curve(glyph, 6 * k, 0x654321);
          for (int32_t m = 0; m < masterCount; ++m) MoveBy(m, stack[depth - 2].master[m], stack[depth - 1].master[m]);
          AddNode(glyph, nLINE, 1);
        }
        depth = 0;
        break;
      case 25:  // rlinecurve
        if (glyph != nullptr && depth >= 6) {
          // The last six operands are the curve and the pairs before them are lines. With depth
          // 10, lines come from 0,1 and 2,3, and the curve from 4..9.
          const int32_t lines = (depth - 6) / 2;
          for (int32_t k = 0; k < lines; ++k) {
            for (int32_t m = 0; m < masterCount; ++m) MoveBy(m, stack[2 * k].master[m], stack[2 * k + 1].master[m]);
            AddNode(glyph, nLINE, 1);
          }
          Curve(glyph, depth - 6, 0x654321);
        }
        depth = 0;
        break;
      case 26:    // vvcurveto
      case 27: {  // hhcurveto
        // vv: (dx1, dya), (dxb, dyb), (0, dyc); hh: (dxa, dy1), (dxb, dyb),
        // (dxc, 0); the odd lowest operand is dx1 (dy1) of the first curve.
        if (glyph != nullptr) {
          const bool odd = depth & 1;
          for (int32_t i = odd ? 1 : 0; i + 4 <= depth; i += 4) {
            // Slot 15 reads stack[0], the odd leading operand, and only the first group (i == 1)
            // uses it.
            const int32_t extra = odd && i == 1 ? 15 : 0;
            const int32_t pattern = op == 26 ? extra | (1 << 4) | (2 << 8) | (3 << 12) | (4 << 20)
                                             : 1 | (extra << 4) | (2 << 8) | (3 << 12) | (4 << 16);
            Curve(glyph, i, pattern);
          }
        }
        depth = 0;
        break;
      }
      case 30:    // vhcurveto
      case 31: {  // hvcurveto
        if (glyph != nullptr) {
          // Curves alternate between starting vertical and horizontal. A count of 4n + 1 supplies
          // the last curve's final delta. Example: hvcurveto a b c d e gives (a, 0), (b, c), (e,
          // d).
          const int32_t groups = depth / 4;
          const bool last = depth % 4 == 1;
          bool vertical = op == 30;
          for (int32_t k = 0; k < groups; ++k, vertical = !vertical) {
            const int32_t i = 4 * k;
            const bool withExtra = last && k == groups - 1;
            // Slot 5 is the operand after the group (i + 4).
            int32_t pattern;
            if (vertical)  // (0, a), (b, c), (d, extra)
              pattern = (1 << 4) | (2 << 8) | (3 << 12) | (4 << 16) | ((withExtra ? 5 : 0) << 20);
            else  // (a, 0), (b, c), (extra, d)
              pattern = 1 | (2 << 8) | (3 << 12) | ((withExtra ? 5 : 0) << 16) | (4 << 20);
            Curve(glyph, i, pattern);
          }
        }
        depth = 0;
        break;
      }
      case 10:    // callsubr
      case 29: {  // callgsubr
        if (depth < 1) return kCffErrStackEmpty;
        // Without a glyph, the call is not followed; the stack is only cleared.
        if (glyph == nullptr) {
          depth = 0;
          break;
        }
        PopInt(iv);
        const CFF_INDEX* subrs = &globalSubrs;
        // The operand plus a bias gives the subroutine number: globalBias for global subroutines,
        // the current private's subrBias for local ones.
        int64_t number = int64_t(iv) + globalBias;
        if (op == 10) {
          const PRIVATE* p = size_t(currentFd) < privates.size() ? &privates[size_t(currentFd)] : nullptr;
          if (p == nullptr || !p->hasSubrs) {
            stop_ = 1;
            return kCffErrSubr;
          }
          subrs = &p->subrs;
          number = int64_t(iv) + p->subrBias;
        }
        // Range, nesting depth and a byte budget bound the work. Each call spends the subroutine's
        // length plus 1 from subrBudget_, and a negative balance stops the glyph with budgetSpent_
        // set.
        if (number < 0 || number >= subrs->count || nesting_ >= kMaxSubrDepth) {
          stop_ = 1;
          return kCffErrSubr;
        }
        const SOURCE saved = source_;
        const int32_t n = int32_t(number);
        subrBudget_ -= subrs->GetLength(n) + 1;
        if (subrBudget_ < 0) {
          stop_ = 1;
          budgetSpent_ = true;
          return kCffErrSubr;
        }
        source_.data = subrs->Object(n);
        source_.pos = 0;
        source_.end = subrs->GetLength(n);
        ++nesting_;
        const int32_t r = RunCharstring(glyph);
        --nesting_;
        if (r < 0) {
          stop_ = 1;
          return r;
        }
        // An endchar inside the subroutine ends the whole charstring without restoring the
        // caller's source. After a plain return, the caller's bytes resume.
        if (stop_) return depth;
        source_ = saved;
        break;
      }
      case 11:  // return
        if (glyph == nullptr) {
          depth = 0;
          break;
        }
        // 0 tells the calling callsubr to resume its own bytes.
        return 0;
      case 14:  // endchar
        // Four extra operands make the accented-character form. The top two are the base and
        // accent glyph numbers, and the two below them are the accent's shift for each master.
        if (glyph != nullptr && depth >= 4) {
          if (glyph->components == nullptr) glyph->components = std::make_unique<EXARRAY<SEACDATA>>();
          SEACDATA base, accent;
          base.glyphIndex = stack[depth - 2].value;
          accent.glyphIndex = stack[depth - 1].value;
          for (int32_t m = 0; m < masterCount; ++m)
            accent.shift[m] = SHORTPOINT(Clamp16(stack[depth - 4].master[m]), Clamp16(stack[depth - 3].master[m]));
          glyph->components->Append(&base, 1);
          glyph->components->Append(&accent, 1);
          depth -= 4;
        }
        // A fifth operand still left after that becomes the width.
        if (glyph != nullptr) TakeWidth(glyph);
        stop_ = 1;
        // A non-negative result marks success.
        return depth;
      case 16: {  // blend
        if (PopInt(iv) < 0) return kCffErrStackEmpty;
        // The count must be non-negative; Blend does the merging of master values.
        if (iv < 0) return kCffErrBlend;
        const int32_t r = Blend(iv);
        if (r < 0) return r;
        break;
      }
      case 1003:  // and
      case 1004:  // or
        if (depth < 2) return kCffErrStackEmpty;
        PopInt(ib);
        PopInt(ia);
        PushInt(op == 1003 ? (ia != 0 && ib != 0) : (ia != 0 || ib != 0));
        break;
      case 1005:  // not
        if (PopInt(ia) < 0) return kCffErrStackEmpty;
        PushInt(ia == 0);
        break;
      case 1008:  // store
        // store and load are accepted but only drop their operands, 4 and 3 of them.
        if (depth < 4) return kCffErrStackEmpty;
        depth -= 4;
        break;
      case 1009:  // abs
        if (Pop(ia, ra) < 0) return kCffErrStackEmpty;
        // INT32_MIN has no positive int32, so it maps to INT32_MAX.
        Push(ia == INT32_MIN ? INT32_MAX : std::abs(ia), std::fabs(ra));
        break;
      case 1010:  // add
      case 1011:  // sub
      case 1024:  // mul
        if (depth < 2) return kCffErrStackEmpty;
        Pop(ib, rb);
        Pop(ia, ra);
        // Each operand carries an integer and a real side by side. Both are computed, and the
        // integer part wraps.
        if (op == 1010)
          Push(Wrap(int64_t(ia) + ib), ra + rb);
        else if (op == 1011)
          Push(Wrap(int64_t(ia) - ib), ra - rb);
        else
          Push(Wrap(int64_t(ia) * ib), ra * rb);
        break;
      case 1012:  // div
        if (depth < 2) return kCffErrStackEmpty;
        Pop(ib, rb);
        Pop(ia, ra);
        // The zero test uses the real divisor. The integer divisor can still be 0 when the real
        // one is not, and the integer result then keeps ia.
        if (rb == 0) return kCffErrDivide;
        Push(ib == 0 ? ia : Wrap(int64_t(ia) / ib), ra / rb);
        break;
      case 1013:  // load
        if (depth < 3) return kCffErrStackEmpty;
        depth -= 3;
        break;
      case 1014:  // neg
        if (Pop(ia, ra) < 0) return kCffErrStackEmpty;
        Push(Wrap(-int64_t(ia)), -ra);
        break;
      case 1015:  // eq
        if (depth < 2) return kCffErrStackEmpty;
        Pop(ib, rb);
        Pop(ia, ra);
        // Equality compares the real values only.
        PushInt(ra == rb);
        break;
      case 1018:  // drop
        if (depth < 1) return kCffErrStackEmpty;
        --depth;
        break;
      case 1020:  // put
        if (depth < 2) return kCffErrStackEmpty;
        PopInt(iv);
        Pop(ia, ra);
        PutTransient(iv, ia, ra);
        break;
      case 1021:  // get
        if (PopInt(iv) < 0) return kCffErrStackEmpty;
        // An index outside the array reads 0.
        if (GetTransient(iv, ia, ra) < 0) ia = 0, ra = 0;
        Push(ia, ra);
        break;
      case 1022: {  // ifelse
        if (depth < 4) return kCffErrStackEmpty;
        PopReal(rb);
        PopReal(ra);
        int32_t second, first;
        PopInt(second);
        PopInt(first);
        // For s1 s2 v1 v2, this pushes s1 when v1 <= v2 and s2 otherwise, comparing the v's as
        // reals.
        PushInt(ra <= rb ? first : second);
        break;
      }
      case 1023:  // random
        // The low 15 bits of std::rand are scaled into 0..1, with both ends possible.
        if (PushReal(double(std::rand() & 0x7FFF) / 32767.0) < 0) return kCffErrStackFull;
        break;
      case 1026:  // sqrt
        if (Pop(ia, ra) < 0) return kCffErrStackEmpty;
        if (ra < 0) return kCffErrSqrt;
        PushReal(std::sqrt(ra));
        break;
      case 1027:  // dup
        if (depth < 1) return kCffErrStackEmpty;
        if (Push(stack[depth - 1].value, stack[depth - 1].real) < 0) return kCffErrStackFull;
        break;
      case 1028:  // exch
        if (depth < 2) return kCffErrStackEmpty;
        std::swap(stack[depth - 1], stack[depth - 2]);
        break;
      case 1029: {  // index
        if (PopInt(iv) < 0) return kCffErrStackEmpty;
        // A negative index is treated as 0, which copies the top entry.
        if (iv < 0) iv = 0;
        if (iv >= depth) return kCffErrStackEmpty;
        const OPERAND copy = stack[depth - 1 - iv];
        Push(copy.value, copy.real);
        break;
      }
      case 1030: {  // roll
        if (depth < 2) return kCffErrStackEmpty;
        int32_t j, n;
        PopInt(j);
        PopInt(n);
        if (n < 0) return kCffErrRoll;
        if (n > depth) return kCffErrStackEmpty;
        if (n == 0) break;
        // |J| steps come round every N steps.
        const int64_t steps = std::llabs(int64_t(j)) % n;
        for (int64_t k = 0; k < steps; ++k) j > 0 ? RollUp(n) : RollDown(n);
        break;
      }
      case 1034:
      case 1035:
      case 1036:
      case 1037: {
        const int32_t r = Flex(glyph, op);
        if (r < 0) return r;
        break;
      }
      default:
        break;  // reserved operators leave the stack as it is
    }
  }
}
