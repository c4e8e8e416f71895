// Reversing contours in place: one contour, or every contour keeping the
// contour order, without changing the drawn shape.
#include <memory>

#include "model/outline/contour.h"

namespace {

constexpr uint16_t kMarks = nSELECTED | nALIGNMENT;

void CopyPoint(NODE* to, int32_t toPoint, const NODE* from, int32_t fromPoint, int32_t mc) {
  for (int32_t m = 0; m < mc; m++) to->Point(mc, toPoint, m) = from->Point(mc, fromPoint, m);
}

// Appends contour s..e of `c`, reversed, to `out`. base is the index the
// first appended node will have in the finished outline; map (when given)
// receives the new index of each old node s..e.
//
// The node that carried a point before carries it after: a node takes the
// type of the segment it now ends (the old segment from it, reversed) with
// its own selection and connection bits. A closed contour whose implied or
// explicit closing segment ends on the new start keeps it implied.
void AppendReversed(const CONTOUR& c, int32_t s, int32_t e, CONTOUR& out, int32_t* map,
                    int32_t base) {
  const int32_t mc = c.masterCount;
  const int32_t first = out.nodeCount;
  const NODE* start = c.GetNode(s);
  const NODE* last = c.GetNode(e);
  const uint16_t open = start->header & nOPEN;
  auto put = [&](int32_t old) {
    if (map != nullptr) map[old] = base + out.nodeCount - first;
  };
  NODE_BUFFER b;
  if (s == e) {
    put(s);
    out.AddNode(start);
    return;
  }
  // The point the reversed contour starts from.
  const NODE* origin = last;
  if (last->IsType(nOFF)) {
    // A run of off-curve points closes the contour: the new contour starts
    // at the old start, and the run follows it in the other order.
    origin = start;
    b->Set(mc, uint16_t(nMOVE | open | (last->header & nSELECTED)), nullptr);
    CopyPoint(b.Node(), 0, start, 0, mc);
    out.AddNode(b.Node());
    put(e);
    b->Set(mc, uint16_t(nOFF | (last->header & nSELECTED)), nullptr);
    CopyPoint(b.Node(), 0, last, 0, mc);
    out.AddNode(b.Node());
  } else {
    put(e);
    b->Set(mc, uint16_t(nMOVE | open | (last->header & kMarks)), nullptr);
    CopyPoint(b.Node(), 0, last, 0, mc);
    out.AddNode(b.Node());
  }

  const NODE* cur = last;
  for (int32_t k = e; k > s; k--) {
    const NODE* prev = c.GetNode(k - 1);
    uint16_t h = uint16_t((cur->header & ~kMarks & ~nOPEN) | (prev->header & kMarks));
    bool add = true;
    switch (prev->Type()) {
      case nLINE:
      case nCURVE:
        if (cur->IsType(nOFF)) h = uint16_t(nLINE | (prev->header & nSELECTED));
        break;
      case nMOVE:
        // An open contour has no closing segment to leave implied: its
        // first segment stays, even when its ends meet.
        if (!open && (cur->IsType(nOFF) || cur->IsType(nLINE)) &&
            prev->SamePosition(mc, origin)) {
          add = false;
        } else if (cur->IsType(nOFF)) {
          h = uint16_t(nLINE | (prev->header & nSELECTED));
        }
        break;
      case nOFF:
        h = prev->header;
        break;
      default:
        break;
    }
    if (add) {
      put(k - 1);
      b->Set(mc, h, nullptr);
      CopyPoint(b.Node(), 0, prev, 0, mc);
      if (b->IsType(nCURVE) && cur->IsType(nCURVE)) {
        CopyPoint(b.Node(), 1, cur, 2, mc);
        CopyPoint(b.Node(), 2, cur, 1, mc);
      }
      out.AddNode(b.Node());
    } else if (map != nullptr) {
      map[k - 1] = base;  // the new move node stands on the start
    }
    cur = prev;
  }
}

// The map's two entries past the last of `count` old nodes keep their values.
void ClosingEntries(int32_t* map, int32_t count) {
  map[count] = count;
  map[count + 1] = count + 1;
}

}  // namespace

int32_t CONTOUR::FindContourStart(int32_t k) const {
  if (k == 0) return 0;
  if (k < 0 || data == nullptr) return -1;
  int32_t found = -1;
  int32_t moves = 0;
  const NODE* node = GetNode(0);
  for (int32_t i = 0; i < nodeCount && found < 0; i++, node = node->Next(masterCount))
    if (node->IsType(nMOVE) && moves++ == k) found = i;
  return found;
}

int32_t CONTOUR::ReverseContourNodes(int32_t n, int32_t* map) {
  if (data == nullptr || nodeCount <= 0 || n < 0 || n >= nodeCount) return 0;
  const int32_t count = nodeCount;
  const int32_t s = GetContourStart(n);
  const int32_t e = GetContourEnd(n);
  std::unique_ptr<int32_t[]> own;
  int32_t* m = map;
  if (m == nullptr) {
    own.reset(new int32_t[size_t(count) + 2]);
    m = own.get();
  }
  for (int32_t i = 0; i < s; i++) m[i] = i;

  CONTOUR out(masterCount);
  out.ReserveBytes(int32_t(used));
  out.AppendNodes(this, 0, s);
  AppendReversed(*this, s, e, out, m, s);
  const int32_t change = out.nodeCount - s - (e - s + 1);
  out.AppendNodes(this, e + 1, count - e - 1);
  // A rebuild that ran out of memory would lose nodes: keep the outline.
  if (out.error != 0) {
    error = out.error;
    return 0;
  }
  for (int32_t i = e + 1; i < count; i++) m[i] = i + change;
  if (map == nullptr) {
    ClosingEntries(m, count);
    BeginNodeRenumbering(0);
    TakeOver(&out);
    RemapNodeReferences(m, count + 2);
    EndNodeRenumbering();
  } else {
    TakeOver(&out);
  }
  return change;
}

void CONTOUR::ReverseAllContours(int32_t* map) {
  if (data == nullptr || nodeCount <= 0) return;
  const int32_t count = nodeCount;
  std::unique_ptr<int32_t[]> own;
  int32_t* m = map;
  if (m == nullptr) {
    own.reset(new int32_t[size_t(count) + 2]);
    m = own.get();
  }
  CONTOUR out(masterCount);
  out.ReserveBytes(int32_t(used));
  for (int32_t s = 0; s < count && out.error == 0;) {
    const int32_t e = GetContourEnd(s);
    AppendReversed(*this, s, e, out, m, out.nodeCount);
    s = e + 1;
  }
  if (out.error != 0) {
    error = out.error;
    return;
  }
  TakeOver(&out);
  if (map == nullptr) {
    ClosingEntries(m, count);
    RemapNodeReferences(m, count + 2);
  }
}
