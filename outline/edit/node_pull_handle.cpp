// Pulling a handle out of a node: during an Alt drag of an on-curve point,
// a collapsed or missing handle on the side the drag points to is created
// or freed, and the drag continues on it.
#include <cstdint>

#include "model/glyph/glyph.h"
#include "model/glyph/node_move_state.h"
#include "model/glyph/viewport.h"
#include "model/outline/contour.h"

namespace {

using DPoint = __POINT<double, double>;

// One side's direction, when the side can give a handle.
struct Candidate {
  bool present = false;
  DPoint direction;
};

Candidate Toward(const SHORTPOINT& from, const SHORTPOINT& to) {
  return {true, (to - from).UnitVector()};
}

// Point 1 or 2 lies on the on-curve point it belongs to.
bool Collapsed(const SHORTPOINT& handle, const SHORTPOINT& p) { return handle == p; }

}  // namespace

int32_t CONTOUR::PullOutHandle(VIEWPORT* view, int32_t i, double dx, double dy) {
  GLYPH* glyph = dynamic_cast<GLYPH*>(this);
  const int32_t m = view != nullptr ? view->masterIndex : 0;
  if (glyph == nullptr || i < 0 || i >= nodeCount || m < 0 || m >= masterCount) return 0;
  if (!indexValid) BuildIndex();
  const int32_t S = GetContourStart(i);
  const int32_t E = GetContourEnd(i);
  if (S == E) return 0;
  auto at = [&](int32_t n) { return GetNode(n); };
  auto pt = [&](int32_t n, int32_t j) { return at(n)->Point(masterCount, j, m); };
  const NODE* node = at(i);
  const SHORTPOINT p = pt(i, 0);
  const bool closed = !(at(S)->header & nOPEN);
  // The last node is a curve ending on the start point.
  const bool coinciding = closed && at(E)->IsType(nCURVE) && pt(E, 0) == pt(S, 0);

  // 1. The side leaving the point.
  Candidate out;
  if (i != E) {
    const int32_t o = i + 1;
    if (at(o)->IsType(nLINE))
      out = Toward(p, pt(o, 0));
    else if (at(o)->IsType(nCURVE) && Collapsed(pt(o, 1), p))
      out = Toward(p, pt(o, 2));
    else if (!at(o)->IsType(nCURVE))
      return 0;
  } else if (closed) {
    if (!coinciding) {
      out = Toward(p, pt(S, 0));
    } else if (S + 1 < nodeCount) {
      const int32_t o = S + 1;
      if (at(o)->IsType(nLINE) || (at(o)->IsType(nCURVE) && Collapsed(pt(o, 1), p)))
        out = Toward(p, pt(o, 0));
      else if (!at(o)->IsType(nCURVE))
        return 0;
    }
  }

  // 2. The side arriving at the point.
  Candidate in;
  if (i != S) {
    if (node->IsType(nLINE)) {
      // A line closing a quadratic run has no cubic handle to give.
      if (!at(i - 1)->IsType(nOFF)) in = Toward(p, pt(i - 1, 0));
    }
    else if (node->IsType(nCURVE) && Collapsed(pt(i, 2), p))
      in = Toward(p, pt(i, 1));
    else if (!node->IsType(nCURVE))
      return 0;
  } else if (closed) {
    if (!coinciding)
      in = Toward(p, pt(E, 0));
    else if (Collapsed(pt(E, 2), p) && E - 1 >= S)
      in = Toward(p, pt(E - 1, 0));
  }

  // 3. The side the drag points to; equal projections go to the incoming.
  const double pOut = dx * out.direction.x + dy * out.direction.y;
  const double pIn = dx * in.direction.x + dy * in.direction.y;
  const bool outQualifies = out.present && pOut > 0;
  const bool inQualifies = in.present && pIn > 0;
  if (!outQualifies && !inQualifies) return 0;
  const bool chooseOut = outQualifies && (!inQualifies || pOut > pIn);

  int32_t dragged;  // the node whose handle is dragged
  if (chooseOut) {
    int32_t corner = i;
    if (i != E) {
      dragged = i + 1;
      if (at(dragged)->IsType(nLINE) && !glyph->LineToCurve(view, dragged, 0x1)) return 0;
    } else if (!coinciding) {
      // The closing segment becomes a curve through the move node.
      dragged = S;
      if (!glyph->LineToCurve(view, dragged, 0x1)) return 0;
      corner = dragged - 1;
    } else {
      dragged = S + 1;
      if (at(dragged)->IsType(nLINE) && !glyph->LineToCurve(view, dragged, 0x1)) return 0;
    }
    GetNode(corner)->header &= uint16_t(~nALIGNMENT);
    MoveNode(view, dragged, 1, 1.0, 0);
  } else {
    bool clear = true;
    if (i != S) {
      dragged = i;
      if (node->IsType(nLINE) && !glyph->LineToCurve(view, dragged, 0x1)) return 0;
    } else if (coinciding) {
      dragged = E;
      clear = false;
    } else {
      dragged = S;
      if (!glyph->LineToCurve(view, dragged, 0x1)) return 0;
    }
    if (clear) GetNode(dragged)->header &= uint16_t(~nALIGNMENT);
    MoveNode(view, dragged, 2, 1.0, 0);
  }
  return glyph->constraints != nullptr && !glyph->constraints->stale ? 1 : 0;
}
