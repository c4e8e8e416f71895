// The repairs of the audit problems. None records undo: the caller saves
// the glyph first. A problem whose node no longer lies in the outline (the
// outline changed since the audit) changes nothing and answers 0.
#include <cmath>

#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "outline/audit/audit_problems.h"

namespace {

using LPOINT = __POINT<int32_t, int32_t>;

// The view to work in: the caller's, or master 0 without one.
class VIEW_OR_DEFAULT {
 public:
  explicit VIEW_OR_DEFAULT(VIEWPORT* view)
      : fallback_(0, nullptr, 0, nullptr, 0, 0), view_(view != nullptr ? view : &fallback_) {
    view_->ResetBounds();
  }
  VIEWPORT* operator->() { return view_; }
  VIEWPORT* get() { return view_; }

 private:
  VIEWPORT fallback_;
  VIEWPORT* view_;
};

bool HasNode(const GLYPH* outline, int32_t node) {
  return outline != nullptr && node >= 0 && node < outline->nodeCount;
}

// The master a one-master repair changes: the view's, the first for a blend.
int32_t RepairMaster(const VIEWPORT* view, const GLYPH* outline) {
  const int32_t shown = view != nullptr ? view->masterIndex : 0;
  return shown >= 0 && shown < outline->masterCount ? shown : 0;
}

// A distance rounded back to whole units.
int32_t RoundUnits(double v) { return int32_t(std::ceil(v - 0.5)); }

SHORTPOINT Along(const SHORTPOINT& from, const __POINT<double, double>& unit, double length) {
  return SHORTPOINT(RoundUnits(from.x + unit.x * length), RoundUnits(from.y + unit.y * length));
}

__POINT<double, double> Unit(const SHORTPOINT& from, const SHORTPOINT& to) {
  return LPOINT(int32_t(to.x) - from.x, int32_t(to.y) - from.y).UnitVector();
}

double Distance(const SHORTPOINT& a, const SHORTPOINT& b) { return a.Distance(b); }

int32_t DeleteProblemNode(const FA_BASE& problem, VIEWPORT* view, GLYPH* outline) {
  if (!HasNode(outline, problem.node)) return 0;
  VIEW_OR_DEFAULT v(view);
  outline->DeleteNode(v.get(), problem.node, 0);
  return 1;
}

}  // namespace

int32_t FA_C_DUMMY::Repair(VIEWPORT* view, GLYPH* outline) { return DeleteProblemNode(*this, view, outline); }
int32_t FA_CLOSEPATH::Repair(VIEWPORT* view, GLYPH* outline) { return DeleteProblemNode(*this, view, outline); }
int32_t FA_TWO_VECTORS::Repair(VIEWPORT* view, GLYPH* outline) { return DeleteProblemNode(*this, view, outline); }
int32_t FA_TOO_SHORT::Repair(VIEWPORT* view, GLYPH* outline) { return DeleteProblemNode(*this, view, outline); }

int32_t FA_2INFLECTIONS::Repair(VIEWPORT* view, GLYPH* outline) {
  if (!HasNode(outline, node)) return 0;
  VIEW_OR_DEFAULT v(view);
  outline->InsertNode(v.get(), node, t, 0);
  return 1;
}

int32_t FA_STRAIGHTCURVE::Repair(VIEWPORT* view, GLYPH* outline) {
  if (!HasNode(outline, node)) return 0;
  VIEW_OR_DEFAULT v(view);
  int32_t at = node;
  outline->CurveToLine(v.get(), at);
  return 1;
}

namespace {

// The node's point takes one coordinate of the previous node's point.
int32_t AlignWithPrevious(const FA_BASE& problem, VIEWPORT* view, GLYPH* outline, bool takeX) {
  if (!HasNode(outline, problem.node) || problem.node == 0) return 0;
  VIEW_OR_DEFAULT v(view);
  const int32_t m = outline->masterCount;
  const int32_t k = RepairMaster(view, outline);
  v->ExtendBoundsByNodes(outline, problem.node - 1, problem.node);
  const SHORTPOINT previous = outline->GetNode(problem.node - 1)->Point(m, 0, k);
  SHORTPOINT& point = outline->GetNode(problem.node)->Point(m, 0, k);
  if (takeX) point.x = previous.x;
  else point.y = previous.y;
  v->ExtendBoundsByNodes(outline, problem.node - 1, problem.node);
  return 1;
}

}  // namespace

int32_t FA_VECTOR_DIRECTION_H::Repair(VIEWPORT* view, GLYPH* outline) {
  return AlignWithPrevious(*this, view, outline, false);
}

int32_t FA_VECTOR_DIRECTION_V::Repair(VIEWPORT* view, GLYPH* outline) {
  return AlignWithPrevious(*this, view, outline, true);
}

int32_t FA_TOO_SHORTCLOSEPATH::Repair(VIEWPORT* view, GLYPH* outline) {
  if (!HasNode(outline, node)) return 0;
  VIEW_OR_DEFAULT v(view);
  const int32_t m = outline->masterCount;
  const int32_t k = RepairMaster(view, outline);
  const int32_t start = outline->GetContourStart(node);
  v->ExtendBoundsByNodes(outline, node, node);
  outline->GetNode(node)->Point(m, 0, k) = outline->GetNode(start)->Point(m, 0, k);
  v->ExtendBoundsByNodes(outline, node, node);
  return 1;
}

int32_t FA_NOT_CLOSED::Repair(VIEWPORT* view, GLYPH* outline) {
  if (!HasNode(outline, node)) return 0;
  VIEW_OR_DEFAULT v(view);
  int32_t first = outline->GetContourStart(node);
  int32_t last = outline->GetContourEnd(node);
  v->ExtendBoundsByNodes(outline, first, first);
  v->ExtendBoundsByNodes(outline, last, last);
  if (!outline->JoinEnds(v.get(), first, last, 0)) return 0;
  v->ExtendBoundsByNodes(outline, first, first);
  if (last < outline->nodeCount) v->ExtendBoundsByNodes(outline, last, last);
  return 1;
}

int32_t FA_MM_NOTPROPORTIONAL::Repair(VIEWPORT*, GLYPH*) { return 1; }

// The junction J is the node's point; A the point the incoming segment
// arrives from (a line's start, a curve's second control point), B the point
// the outgoing one leaves toward (a line's end, a curve's first control
// point). The outgoing side is turned to continue the incoming direction
// where it can; a curve arriving at a line turns its last handle instead.
int32_t FA_NOT_SMOOTH::Repair(VIEWPORT* view, GLYPH* outline) {
  if (!HasNode(outline, node) || node == 0) return 0;
  const int32_t m = outline->masterCount;
  const int32_t start = outline->GetContourStart(node);
  const int32_t end = outline->GetContourEnd(node);
  if (node == start) return 0;
  // After the contour's last node comes the closing line to the move point.
  const int32_t next = node == end ? start : node + 1;
  NODE* at = outline->GetNode(node);
  NODE* following = outline->GetNode(next);
  const bool inCurve = at->IsType(nCURVE);
  const bool outCurve = next != start && following->IsType(nCURVE);
  if (!inCurve && !at->IsType(nLINE)) return 0;
  if (!outCurve && next != start && !following->IsType(nLINE)) return 0;
  VIEW_OR_DEFAULT v(view);
  const int32_t k = RepairMaster(view, outline);
  v->ExtendBoundsByNodes(outline, node, next);
  SHORTPOINT& j = at->Point(m, 0, k);
  SHORTPOINT& a = inCurve ? at->Point(m, 2, k) : outline->GetNode(node - 1)->Point(m, 0, k);
  SHORTPOINT& b = outCurve ? following->Point(m, 1, k) : following->Point(m, 0, k);
  if (!inCurve) {
    // A line arrives: the outgoing point continues its direction.
    b = Along(j, Unit(a, j), Distance(j, b));
  } else if (!outCurve) {
    // A curve arrives at a line: its last handle follows the line backward.
    a = Along(j, Unit(b, j), Distance(j, a));
  } else if (a.x == j.x) {
    b.x = j.x;
  } else if (a.y == j.y) {
    b.y = j.y;
  } else if (b.x == j.x) {
    a.x = j.x;
  } else if (b.y == j.y) {
    a.y = j.y;
  } else {
    j = Along(a, Unit(a, b), Distance(a, j));
  }
  v->ExtendBoundsByNodes(outline, node, next);
  return 1;
}
