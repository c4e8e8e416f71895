// The walk behind CONTOUR::Iterate: steps through the packed node stream by
// pointer, reporting each node to the iterator for one master.
#include "model/iterators/contour_iterator.h"

namespace {

using IPoint = __POINT<int32_t, int32_t>;

// Point j of the node in master m as 32-bit coordinates.
IPoint PointOf(const NODE* node, int32_t masterCount, int32_t j, int32_t m) {
  const SHORTPOINT& p = node->Point(masterCount, j, m);
  return {p.x, p.y};
}

// Point 0 of the node in master m; (0, 0) for a node without points.
IPoint FirstPoint(const NODE* node, int32_t masterCount, int32_t m) {
  if (node == nullptr || node->PointCount() == 0) return {};
  return PointOf(node, masterCount, 0, m);
}

// Doubling and sums wrap at 32 bits, as the iterator's own fields may hold
// anything a subclass wrote into them.
IPoint Twice(const IPoint& p) { return 2 * p; }

class Walk {
 public:
  Walk(const CONTOUR& contour, CONTOUR_ITERATOR* iterator, int32_t master)
      : c_(contour), it_(iterator), master_(master), mc_(contour.masterCount) {}

  void Run(int32_t start, uint32_t flags);

 private:
  void OnLine(const NODE* node);
  // Returns the node at which the walk goes on (the last node of a skipped
  // contour, else the move node itself).
  const NODE* OnMove(const NODE* node, int32_t& i, int32_t count, uint32_t skip);
  void OnCurve(const NODE* node);
  void OnOff(const NODE* node);
  // Ends the open quadratic run at the contour's start point.
  void EndRunAtStart();

  const CONTOUR& c_;
  CONTOUR_ITERATOR* it_;
  const int32_t master_;
  const int32_t mc_;

  const NODE* prev_ = nullptr;
  IPoint prevPt_;
  IPoint startPt_;                          // walked master's contour start
  IPoint starts_[ITERATOR_MAX_MASTERS];     // contour start in every master
  const NODE* openMove_ = nullptr;          // move node of the contour reported
  const NODE* runMove_ = nullptr;           // for a positive start: its contour's move node
  bool runOpen_ = false;
  SHORTSPLINE pending_;                     // the walked master's open run, doubled
  bool lastSkipped_ = false;
};

void Walk::Run(int32_t start, uint32_t flags) {
  const int32_t count = c_.data != nullptr ? c_.nodeCount : 0;
  const uint32_t skip = flags & 0xffff;
  const NODE* cur = nullptr;
  int32_t i = 0;
  if (start > 0) {
    prev_ = c_.GetNode(start - 1);
    prevPt_ = FirstPoint(prev_, mc_, master_);
    cur = prev_->Next(mc_);
    i = start;
    // The walk starts inside a contour: a quadratic run open when it meets
    // the next move node ends at that contour's start.
    const NODE* move = c_.GetNode(c_.GetContourStart(start - 1));
    if (move != nullptr && move->IsType(nMOVE) && move->PointCount() > 0) {
      runMove_ = move;
      for (int32_t m = 0; m < mc_; m++) starts_[m] = FirstPoint(move, mc_, m);
      startPt_ = starts_[master_];
    }
  } else {
    cur = count > 0 ? reinterpret_cast<const NODE*>(c_.data) : nullptr;
    prev_ = cur;
    if (start == 0) it_->Begin();
  }
  it_->masterCount = mc_;

  for (; i < count; i++) {
    const NODE* node = cur;
    switch (node->Type()) {
      case nLINE:
        OnLine(node);
        break;
      case nMOVE:
        node = OnMove(node, i, count, skip);
        break;
      case nCURVE:
        OnCurve(node);
        break;
      case nOFF:
        OnOff(node);
        break;
      default:
        break;
    }
    if (node->PointCount() > 0) prevPt_ = PointOf(node, mc_, 0, master_);
    prev_ = node;
    cur = node->Next(mc_);
  }

  it_->prevNode = prev_;
  it_->curNode = openMove_;
  if (start > 0) return;
  if (runOpen_) EndRunAtStart();
  if (prev_ != nullptr && openMove_ != nullptr)
    for (int32_t m = 0; m < mc_; m++)
      it_->vectors[m] = VECTOR(FirstPoint(prev_, mc_, m), FirstPoint(openMove_, mc_, m));
  if (!lastSkipped_) it_->ClosePath();
  if (start == 0) it_->End();
}

void Walk::OnLine(const NODE* node) {
  it_->prevNode = prev_;
  it_->curNode = node;
  if (runOpen_) {
    pending_.p2 = Twice(PointOf(node, mc_, 0, master_));
    pending_.p1 = Twice(pending_.p1);
    for (int32_t m = 0; m < mc_; m++) {
      if (m == master_) continue;
      it_->splines[m].p2 = Twice(PointOf(node, mc_, 0, m));
      it_->splines[m].p1 = Twice(it_->splines[m].p1);
    }
    it_->splines[master_] = pending_;
    runOpen_ = false;
    it_->Spline(&it_->splines[master_], 1);
    return;
  }
  for (int32_t m = 0; m < mc_; m++)
    it_->vectors[m] = VECTOR(FirstPoint(prev_, mc_, m), PointOf(node, mc_, 0, m));
  const IPoint end = PointOf(node, mc_, 0, master_);
  it_->LineTo(&end);
}

const NODE* Walk::OnMove(const NODE* node, int32_t& i, int32_t count, uint32_t skip) {
  if (runOpen_) {
    it_->prevNode = prev_;
    it_->curNode = openMove_ != nullptr ? openMove_ : runMove_;
    EndRunAtStart();
  }
  if (openMove_ != nullptr) {
    it_->prevNode = prev_;
    it_->curNode = openMove_;
    for (int32_t m = 0; m < mc_; m++)
      it_->vectors[m] = VECTOR(FirstPoint(prev_, mc_, m), FirstPoint(openMove_, mc_, m));
    openMove_ = nullptr;
    it_->ClosePath();
  }
  const uint16_t mark = node->header & nOPEN;
  if ((skip == ITERATE_SKIP_OPEN && mark != 0) || (skip == ITERATE_SKIP_CLOSED && mark == 0)) {
    // Pass over the whole contour without a call.
    while (i + 1 < count) {
      const NODE* next = node->Next(mc_);
      if (next->IsType(nMOVE)) break;
      node = next;
      i++;
    }
    lastSkipped_ = true;
    return node;
  }
  lastSkipped_ = false;
  for (int32_t m = 0; m < mc_; m++) {
    starts_[m] = PointOf(node, mc_, 0, m);
    it_->points[m] = starts_[m];
  }
  startPt_ = starts_[master_];
  openMove_ = node;
  const IPoint at = startPt_;
  it_->MoveTo(&at, mark);
  return node;
}

void Walk::OnCurve(const NODE* node) {
  it_->prevNode = prev_;
  it_->curNode = node;
  for (int32_t m = 0; m < mc_; m++)
    it_->curves[m] = CURVE(FirstPoint(prev_, mc_, m), PointOf(node, mc_, 1, m),
                           PointOf(node, mc_, 2, m), PointOf(node, mc_, 0, m));
  it_->curves[master_].p0 = prevPt_;
  // An open quadratic run stays open across a curve node.
  it_->Curve(&it_->curves[master_]);
}

void Walk::OnOff(const NODE* node) {
  it_->prevNode = prev_;
  it_->curNode = node;
  if (!runOpen_) {
    runOpen_ = true;
    pending_.p0 = Twice(prevPt_);
    pending_.p1 = PointOf(node, mc_, 0, master_);
    for (int32_t m = 0; m < mc_; m++) {
      it_->splines[m].p0 = Twice(FirstPoint(prev_, mc_, m));
      it_->splines[m].p1 = PointOf(node, mc_, 0, m);
    }
    return;
  }
  // The segment up to the midpoint of the two off-curve points.
  const IPoint here = PointOf(node, mc_, 0, master_);
  pending_.p2 = pending_.p1 + here;
  pending_.p1 = Twice(pending_.p1);
  for (int32_t m = 0; m < mc_; m++) {
    if (m == master_) continue;
    SHORTSPLINE& s = it_->splines[m];
    s.p2 = s.p1 + PointOf(node, mc_, 0, m);
    s.p1 = Twice(s.p1);
  }
  it_->splines[master_] = pending_;
  it_->Spline(&it_->splines[master_], 0);
  for (int32_t m = 0; m < mc_; m++) {
    SHORTSPLINE& s = it_->splines[m];
    s.p0 = m == master_ ? pending_.p2 : s.p2;
    s.p1 = PointOf(node, mc_, 0, m);
  }
  pending_.p0 = pending_.p2;
  pending_.p1 = here;
}

void Walk::EndRunAtStart() {
  pending_.p2 = Twice(startPt_);
  pending_.p1 = Twice(pending_.p1);
  for (int32_t m = 0; m < mc_; m++) {
    if (m == master_) continue;
    it_->splines[m].p2 = Twice(starts_[m]);
    it_->splines[m].p1 = Twice(it_->splines[m].p1);
  }
  it_->splines[master_] = pending_;
  runOpen_ = false;
  it_->Spline(&it_->splines[master_], 0);
}

}  // namespace

namespace contour_iteration {

int32_t Iterate(const CONTOUR& contour, CONTOUR_ITERATOR* iterator, int32_t master, int32_t start,
                uint32_t flags) {
  if (iterator == nullptr) return 0;
  const int32_t masters = contour.masterCount;
  if (masters < 1 || masters > ITERATOR_MAX_MASTERS || master < 0 || master >= masters) return 0;
  const int32_t count = contour.data != nullptr ? contour.nodeCount : 0;
  if (count < 0 || start > count) return 0;
  Walk walk(contour, iterator, master);
  walk.Run(start, flags);
  return 1;
}

}  // namespace contour_iteration

int32_t CONTOUR::Iterate(CONTOUR_ITERATOR* iterator, int32_t master, int32_t start,
                         uint32_t flags) const {
  return contour_iteration::Iterate(*this, iterator, master, start, flags);
}
