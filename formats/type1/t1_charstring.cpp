// The Type 1 charstring interpreter: one decrypted charstring into a glyph
// of the font model (outline for every master, advance, hints, hint
// replacement, flex curves) and the record a seac leaves for the composite
// pass. Multiple-master values come from the blend OtherSubrs 14 to 18.
//
// Hostile charstrings: every operator checks its operand count before it
// takes anything (error 6), subroutine calls nest at most kMaxSubrDepth
// deep, and flex keeps its six points in slots 1 to 6 whatever the calls.
#include <algorithm>
#include <cstring>

#include "formats/type1/t1_reader.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"

namespace {

// Interprets one Type 1 charstring for every master at once and turns it into a GLYPH.
// RunCharString decodes numbers onto a per-master stack and passes operators to Operator or
// Escape. These move the current point in state, queue PENDING_NODE entries, record stems and
// replacement markers through AddHint and OtherSubr, and recurse into Subrs found by FindSubr.
// ReadGlyph resets the per-glyph state, runs the charstring, drops idle moves and implicit closing
// lines, builds the node block and remaps replacement markers onto the kept nodes. Coordinate sums
// go through Add, which wraps around in 32 bits instead of overflowing.
int32_t Add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

}  // namespace

// A negative index is treated as 0. The vector grows on demand, so the returned reference holds
// only until the next growth.
T1_READER::COMPOSITE& T1_READER::Composite(int32_t glyphIndex) {
  if (glyphIndex < 0) glyphIndex = 0;
  if (size_t(glyphIndex) >= composites.size()) composites.resize(size_t(glyphIndex) + 1);
  return composites[size_t(glyphIndex)];
}

void T1_READER::SetCharStringContext(int32_t masters, int32_t newLenIV) {
  masterCount = std::clamp(masters, 1, 16);
  lenIV = newLenIV;
  // workHints is recreated, so stems from an earlier context are gone.
  workHints = std::make_unique<GLYPH_HINTS>(masterCount);
  replaceList.count = 0;
}

void T1_READER::AddSubr(int32_t number, const uint8_t* bytes, int32_t length) {
  SUBR subr;
  subr.number = number;
  // A negative length stores an empty Subr.
  subr.bytes.assign(bytes, bytes + std::max(length, 0));
  subrs.push_back(std::move(subr));
}

const T1_READER::SUBR* T1_READER::FindSubr(int32_t number) const {
  // Subrs are numbered 0, 1, 2 ... in nearly every font: try the place first.
  if (number >= 0 && size_t(number) < subrs.size() && subrs[size_t(number)].number == number)
    return &subrs[size_t(number)];
  for (const SUBR& s : subrs)
    if (s.number == number) return &s;
  return nullptr;
}

// points[j][m] holds x and y of point j in master m. A curve uses slot 0 for its end and slots 1
// and 2 for its handles; other types use slot 0 only.
void T1_READER::AddNodeNow(uint16_t type, const int32_t (*points)[16][2]) {
  PENDING_NODE node;
  node.type = type;
  const int32_t n = type == nCURVE ? 3 : 1;
  for (int32_t j = 0; j < n; j++)
    for (int32_t m = 0; m < masterCount; m++) node.points[j][m] = SHORTPOINT(points[j][m][0], points[j][m][1]);
  // A line or curve before any move starts the outline at its end point.
  if (type != nMOVE && pending.empty()) {
    node.type = nMOVE;
  }
  pending.push_back(node);
}

void T1_READER::AddCurrentPoint(uint16_t type) {
  // Only slot 0 is filled; the callers pass only move and line types.
  int32_t p[3][16][2];
  for (int32_t m = 0; m < masterCount; m++) {
    p[0][m][0] = state[m].x;
    p[0][m][1] = state[m].y;
  }
  AddNodeNow(type, p);
}

// An identical stem already stored is reused by index, so a stem named again in a later hint group
// is stored once. Each call still appends a record, so the list names every stem of every group.
void T1_READER::AddHint(int32_t direction, const int32_t* position, const int32_t* width) {
  SHINT values[16];
  for (int32_t m = 0; m < masterCount; m++) values[m] = SHINT(position[m], width[m]);
  int32_t index = workHints->FindHint(direction, values);
  EXARRAY<SHINT>* hints = workHints->Hints(direction);
  // If the direction has no list, the index found is recorded as it stands.
  if (index < 0 && hints != nullptr) {
    index = hints->count;
    hints->Append(values, 1);
  }
  const REPLACERECORD record(direction, index);
  replaceList.Append(&record, 1);
}

void T1_READER::OtherSubr(int32_t number) {
  switch (number) {
    case 0:  // end of flex: the argument count and one argument
      stack.Drop(2);
      return;
    case 1:  // start of flex
      inFlex = true;
      flex = true;
      flexCount = 0;
      // Pops the argument count and drops that many arguments; cases 2 and default do the same.
      stack.Drop(stack.Pop());
      return;
    case 2:  // a flex point
      if (inFlex) {
        // The first flex point (flexCount 1) is not stored. The next six go to slots 1..6: the
        // first curve's handles and end in 1, 2 and 3, and the second curve's in 4, 5 and 6.
        flexCount++;
        if (flexCount >= 2 && flexCount <= 7)
          for (int32_t m = 0; m < masterCount; m++) {
            flexPoints[flexCount - 1][m][0] = state[m].x;
            flexPoints[flexCount - 1][m][1] = state[m].y;
          }
        if (flexCount >= 7) {
          inFlex = false;
          int32_t p[3][16][2];
          for (int32_t m = 0; m < masterCount; m++)
            for (int32_t k = 0; k < 2; k++) {
              p[0][m][k] = flexPoints[3][m][k];
              p[1][m][k] = flexPoints[1][m][k];
              p[2][m][k] = flexPoints[2][m][k];
            }
          // The first curve goes through AddNodeNow, which makes it a move if no node exists yet;
          // the second is pushed directly. After seven points, inFlex is off and further flex
          // calls store nothing.
          AddNodeNow(nCURVE, p);
          for (int32_t m = 0; m < masterCount; m++)
            for (int32_t k = 0; k < 2; k++) {
              p[0][m][k] = flexPoints[6][m][k];
              p[1][m][k] = flexPoints[4][m][k];
              p[2][m][k] = flexPoints[5][m][k];
            }
          PENDING_NODE node;
          node.type = nCURVE;
          for (int32_t j = 0; j < 3; j++)
            for (int32_t m = 0; m < masterCount; m++) node.points[j][m] = SHORTPOINT(p[j][m][0], p[j][m][1]);
          pending.push_back(node);
        }
      }
      stack.Drop(stack.Pop());
      return;
    case 3: {  // hint replacement: the subroutine number stays for callsubr
      replaceCount++;
      // The marker's index is the number of nodes so far, which is where the next node will land.
      // ReadGlyph remaps it after cleaning.
      const REPLACERECORD record(REPLACERECORD::kGroupEnd, int32_t(pending.size()));
      replaceList.Append(&record, 1);
      stack.Drop(1);
      return;
    }
    // Othersubrs 14 to 18 blend 1, 2, 3, 4 and 6 values, the same counts that Group in the builder
    // writes.
    case 14: stack.Blend(1); return;
    case 15: stack.Blend(2); return;
    case 16: stack.Blend(3); return;
    case 17: stack.Blend(4); return;
    case 18: stack.Blend(6); return;
    default:
      stack.Drop(stack.Pop());
      return;
  }
}

// The plain operators; false ends the run (return, endchar).
bool T1_READER::Operator(int32_t op, int32_t glyphIndex, int32_t depth) {
  const int32_t n = masterCount;
  // peek(m, d) reads master m of the value d places below the top, so d = 0 is the last operand
  // pushed. A failed Check returns false and ends this run.
  auto peek = [&](int32_t m, int32_t d) { return stack.PeekMaster(m, d); };
  switch (op) {
    case 1:    // hstem
    case 3: {  // vstem
      if (!stack.Check(2)) return false;
      int32_t position[16], width[16];
      for (int32_t m = 0; m < n; m++) {
        width[m] = peek(m, 0);
        // Stem positions are stored absolute: hstem adds sby and vstem adds sbx, both set by hsbw
        // or sbw.
        position[m] = Add(peek(m, 1), op == 1 ? state[m].sby : state[m].sbx);
      }
      stack.Drop(2);
      AddHint(op == 1 ? 1 : 2, position, width);
      return true;
    }
    case 4:     // vmoveto
    case 22: {  // hmoveto
      if (!stack.Check(1)) return false;
      for (int32_t m = 0; m < n; m++) (op == 4 ? state[m].y : state[m].x) = Add(op == 4 ? state[m].y : state[m].x, peek(m, 0));
      stack.Drop(1);
      // Inside flex, moves only advance the current point; OtherSubr 2 captures it instead of
      // adding a node.
      if (!inFlex) AddCurrentPoint(nMOVE);
      return true;
    }
    case 21:  // rmoveto
      if (!stack.Check(2)) return false;
      for (int32_t m = 0; m < n; m++) {
        state[m].x = Add(state[m].x, peek(m, 1));
        state[m].y = Add(state[m].y, peek(m, 0));
      }
      stack.Drop(2);
      if (!inFlex) AddCurrentPoint(nMOVE);
      return true;
    case 5:  // rlineto
      if (!stack.Check(2)) return false;
      for (int32_t m = 0; m < n; m++) {
        state[m].x = Add(state[m].x, peek(m, 1));
        state[m].y = Add(state[m].y, peek(m, 0));
      }
      stack.Drop(2);
      AddCurrentPoint(nLINE);
      return true;
    case 6:  // hlineto
    case 7:  // vlineto
      if (!stack.Check(1)) return false;
      for (int32_t m = 0; m < n; m++) (op == 6 ? state[m].x : state[m].y) = Add(op == 6 ? state[m].x : state[m].y, peek(m, 0));
      stack.Drop(1);
      AddCurrentPoint(nLINE);
      return true;
    case 8:     // rrcurveto
    case 30:    // vhcurveto
    case 31: {  // hvcurveto
      // Deltas are added in turn for each master. vhcurveto starts vertical and ends horizontal;
      // hvcurveto is the reverse. For example, hvcurveto 10 20 30 40 from (0,0) gives (10,0),
      // (30,30) and (30,70).
      const int32_t need = op == 8 ? 6 : 4;
      if (!stack.Check(need)) return false;
      int32_t p[3][16][2];
      for (int32_t m = 0; m < n; m++) {
        int32_t d[6];
        if (op == 8) {
          for (int32_t k = 0; k < 6; k++) d[k] = peek(m, 5 - k);
        } else if (op == 30) {  // dy1 dx2 dy2 dx3
          d[0] = 0, d[1] = peek(m, 3), d[2] = peek(m, 2), d[3] = peek(m, 1), d[4] = peek(m, 0), d[5] = 0;
        } else {  // dx1 dx2 dy2 dy3
          d[0] = peek(m, 3), d[1] = 0, d[2] = peek(m, 2), d[3] = peek(m, 1), d[4] = 0, d[5] = peek(m, 0);
        }
        const int32_t x1 = Add(state[m].x, d[0]), y1 = Add(state[m].y, d[1]);
        const int32_t x2 = Add(x1, d[2]), y2 = Add(y1, d[3]);
        const int32_t x3 = Add(x2, d[4]), y3 = Add(y2, d[5]);
        p[1][m][0] = x1, p[1][m][1] = y1;
        p[2][m][0] = x2, p[2][m][1] = y2;
        p[0][m][0] = x3, p[0][m][1] = y3;
        state[m].x = x3, state[m].y = y3;
      }
      stack.Drop(need);
      AddNodeNow(nCURVE, p);
      return true;
    }
    case 9:  // closepath: the contour ends at the next move or the glyph's end
      return true;
    case 10: {  // callsubr
      // The Subr runs one level deeper. Its return ends only its own run, and this run continues
      // while no error is set.
      const int32_t number = stack.Pop();
      if (stack.error != 0) return false;
      const SUBR* subr = FindSubr(number);
      if (subr == nullptr) {
        stack.error = kT1CsNoSubr;
        return false;
      }
      RunCharString(subr->bytes.data(), int32_t(subr->bytes.size()), glyphIndex, depth + 1);
      return stack.error == 0;
    }
    case 11:  // return
      return false;
    // Sets the advance to (width, 0) and the current point and side bearing to (sbx, 0). It
    // records sbx for the composite pass and clears the seac flag.
    case 13: {  // hsbw
      if (!stack.Check(2)) return false;
      COMPOSITE& c = Composite(glyphIndex);
      for (int32_t m = 0; m < n; m++) {
        advance[m] = SHORTPOINT(peek(m, 0), 0);
        state[m].x = state[m].sbx = peek(m, 1);
        state[m].y = state[m].sby = 0;
        c.sbx[m] = int16_t(state[m].sbx);
      }
      c.seac = 0;
      stack.Drop(2);
      return true;
    }
    case 14:  // endchar
      return false;
    default:
      stack.error = kT1CsBadOperator;
      return false;
  }
}

// The escaped operators (12 x); false ends the run.
bool T1_READER::Escape(int32_t op, int32_t glyphIndex) {
  const int32_t n = masterCount;
  auto peek = [&](int32_t m, int32_t d) { return stack.PeekMaster(m, d); };
  switch (op) {
    case 1:    // vstem3
    case 2: {  // hstem3
      if (!stack.Check(6)) return false;
      // The operands are three position-width pairs, and k = 0 takes the topmost pair, so the
      // third stem is added first.
      for (int32_t k = 0; k < 3; k++) {
        int32_t position[16], width[16];
        for (int32_t m = 0; m < n; m++) {
          width[m] = peek(m, 2 * k);
          position[m] = Add(peek(m, 2 * k + 1), op == 2 ? state[m].sby : state[m].sbx);
        }
        AddHint(op == 2 ? 1 : 2, position, width);
      }
      stack.Drop(6);
      return true;
    }
    case 6: {  // seac
      if (!stack.Check(5)) return false;
      COMPOSITE& c = Composite(glyphIndex);
      c.seac = 1;
      // The character codes come from master 0 only; the offsets are kept per master.
      c.accent = uint16_t(peek(0, 0));
      c.base = uint16_t(peek(0, 1));
      for (int32_t m = 0; m < n; m++) {
        c.ady[m] = int16_t(peek(m, 2));
        c.adx[m] = int16_t(peek(m, 3));
        c.asb[m] = int16_t(peek(m, 4));
        c.sbx[m] = int16_t(state[m].sbx);
      }
      stack.Drop(5);
      return false;  // the glyph is its components: nothing follows
    }
    case 7: {  // sbw
      if (!stack.Check(4)) return false;
      COMPOSITE& c = Composite(glyphIndex);
      for (int32_t m = 0; m < n; m++) {
        // sbw keeps both advance components and starts the current point at (sbx, sby).
        advance[m] = SHORTPOINT(peek(m, 1), peek(m, 0));
        state[m].x = state[m].sbx = peek(m, 3);
        state[m].y = state[m].sby = peek(m, 2);
        c.sbx[m] = int16_t(state[m].sbx);
      }
      c.seac = 0;
      stack.Drop(4);
      return true;
    }
    case 12: {  // div, rounded: (a + b / 2) / b
      if (!stack.Check(2)) return false;
      int32_t result[16];
      for (int32_t m = 0; m < n; m++) {
        const int64_t b = peek(m, 0), a = peek(m, 1);
        // A zero divisor in any master stops the run with kT1CsDivZero before the stack changes.
        if (b == 0) {
          stack.error = kT1CsDivZero;
          return false;
        }
        // Computed in 64 bits and then clamped to int32; for example, 7 and 2 give (7 + 1) / 2 =
        // 4.
        const int64_t q = (a + b / 2) / b;
        result[m] = int32_t(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
      }
      stack.Drop(2);
      // Push stores master 0, and the other masters are then written into the new top entry.
      stack.Push(result[0]);
      if (stack.error == 0)
        for (int32_t m = 1; m < n; m++) stack.values[stack.count - 1][m] = result[m];
      return true;
    }
    case 16: {  // callothersubr
      const int32_t number = stack.Pop();
      if (stack.error != 0) return false;
      OtherSubr(number);
      return stack.error == 0;
    }
    case 33:  // setcurrentpoint: the point is already where flex left it
      stack.Drop(2);
      return true;
    default:  // dotsection, pop and the rest change nothing
      return true;
  }
}

void T1_READER::RunCharString(const uint8_t* bytes, int32_t length, int32_t glyphIndex, int32_t depth) {
  if (depth > kMaxSubrDepth) {
    stack.error = kT1CsTooDeep;
    return;
  }
  // The first lenIV bytes are skipped; a negative lenIV skips none.
  int32_t i = std::max(lenIV, 0);
  // The loop stops as soon as any error is set, including one set inside a nested Subr.
  while (i < length && stack.error == 0) {
    const int32_t v = bytes[i++];
    if (v >= 32) {
      // Bytes 32..246 encode v - 139, which gives -107..107.
      if (v <= 246) {
        stack.Push(v - 139);
      } else if (v <= 254) {
        if (i >= length) {
          stack.error = kT1CsBadOperator;
          return;
        }
        const int32_t w = bytes[i++];
        stack.Push(v <= 250 ? (v - 247) * 256 + w + 108 : -(v - 251) * 256 - w - 108);
      } else {
        // Byte 255 is followed by a big-endian 32-bit signed value, and fewer than four remaining
        // bytes is an error.
        if (length - i < 4) {
          stack.error = kT1CsBadOperator;
          return;
        }
        const uint32_t u = uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 | uint32_t(bytes[i + 2]) << 8 |
                           uint32_t(bytes[i + 3]);
        i += 4;
        stack.Push(int32_t(u));
      }
      continue;
    }
    if (v == 12) {
      if (i >= length) {
        stack.error = kT1CsBadOperator;
        return;
      }
      if (!Escape(bytes[i++], glyphIndex)) return;
      continue;
    }
    if (v == 0) {
      stack.error = kT1CsBadOperator;
      return;
    }
    // A false from Operator or Escape ends this level only; outer levels see failures through
    // stack.error.
    if (!Operator(v, glyphIndex, depth)) return;
  }
}

GLYPH* T1_READER::ReadGlyph(const uint8_t* bytes, int32_t length, int32_t glyphIndex) {
  // The context is rebuilt if absent or if it was made for another master count. Subrs and lenIV
  // carry over from call to call.
  if (!workHints || workHints->masters != masterCount) SetCharStringContext(masterCount, lenIV);
  stack.Reset(masterCount);
  inFlex = false;
  flexCount = 0;
  std::memset(state, 0, sizeof(state));
  std::memset(flexPoints, 0, sizeof(flexPoints));
  for (SHORTPOINT& a : advance) a = SHORTPOINT(0, 0);
  pending.clear();
  replaceList.count = 0;
  replaceCount = 0;
  workHints->horizontalHints->count = 0;
  workHints->verticalHints->count = 0;
  Composite(glyphIndex) = COMPOSITE{};

  RunCharString(bytes, length, glyphIndex, 0);
  // Any error discards the glyph; nothing has been allocated at this point.
  if (stack.error != 0) return nullptr;

  // Clean the outline: a move straight after a move replaces it, a move
  // that ends the glyph goes, and a closing line back onto its contour's
  // start is the implicit close. map[k] is where old node k (or the node
  // after it) lands, for the replacement records.
  const int32_t n = masterCount;
  const int32_t count = int32_t(pending.size());
  std::vector<bool> keep(size_t(count), true);
  int32_t start = -1;
  // Finds the last kept node of the contour. If it is a line ending on the contour's start point
  // in every master, that line is dropped.
  auto closeContour = [&](int32_t end) {  // nodes start .. end - 1
    if (start < 0) return;
    int32_t last = end - 1;
    while (last > start && !keep[size_t(last)]) last--;
    if (last > start && pending[size_t(last)].type == nLINE) {
      bool same = true;
      for (int32_t m = 0; m < n && same; m++)
        same = pending[size_t(last)].points[0][m] == pending[size_t(start)].points[0][m];
      if (same) keep[size_t(last)] = false;
    }
  };
  // A move that is followed by a drawn node closes the previous contour and opens a new one.
  for (int32_t k = 0; k < count; k++) {
    if (pending[size_t(k)].type != nMOVE) continue;
    if (k + 1 == count || pending[size_t(k) + 1].type == nMOVE) {
      keep[size_t(k)] = false;  // a move with nothing drawn from it
      continue;
    }
    closeContour(k);
    start = k;
  }
  closeContour(count);
  // map[k] counts the kept nodes before k; keep = {F, T, T} gives map = {0, 0, 1, 2}.
  std::vector<int32_t> map(size_t(count) + 1);
  int32_t kept = 0;
  for (int32_t k = 0; k < count; k++) {
    map[size_t(k)] = kept;
    if (keep[size_t(k)]) kept++;
  }
  map[size_t(count)] = kept;

  GLYPH* glyph = new GLYPH(n);
  glyph->ReserveBytes(kept * (2 + 12 * n));
  NODE_BUFFER buffer;
  const PENDING_NODE* previous = nullptr;
  for (int32_t k = 0; k < count; k++) {
    if (!keep[size_t(k)]) continue;
    const PENDING_NODE& node = pending[size_t(k)];
    uint16_t type = node.type;
    // previous is the last kept node, so the test uses the curve's actual start point. The first
    // node has no previous.
    if (type == nCURVE && previous != nullptr) {
      // A curve whose handles lie on its ends is a line.
      bool straight = true;
      for (int32_t m = 0; m < n && straight; m++)
        straight = node.points[1][m] == previous->points[0][m] && node.points[2][m] == node.points[0][m];
      if (straight) type = nLINE;
    }
    buffer->Set(n, type, nullptr);
    const int32_t points = type == nCURVE ? 3 : 1;
    for (int32_t j = 0; j < points; j++)
      for (int32_t m = 0; m < n; m++) buffer->Point(n, j, m) = node.points[j][m];
    glyph->AddNode(buffer.Node());
    previous = &node;
  }
  for (int32_t m = 0; m < n; m++) glyph->advance[m] = advance[m];
  const bool hinted = workHints->horizontalHints->count + workHints->verticalHints->count > 0;
  // Hints are attached only when stems exist or a replacement occurred. Group-end indices are
  // clamped into 0..count and mapped, so with keep = {F, T, T} a marker at 2 becomes 1.
  if (hinted || replaceCount > 0) {
    glyph->hints = std::make_unique<GLYPH_HINTS>(n);
    glyph->hints->Assign(workHints.get());
    if (replaceCount > 0) {
      for (int32_t r = 0; r < replaceList.count; r++) {
        REPLACERECORD& record = replaceList.data[r];
        if (record.kind == REPLACERECORD::kGroupEnd)
          record.index = map[size_t(std::clamp(record.index, 0, count))];
      }
      glyph->hints->replaceTable.Assign(&replaceList);
    }
  }
  return glyph;
}
