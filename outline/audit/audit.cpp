// The font audit: one walk over an outline's nodes that reports drawing
// problems of one master (checked in every master where a problem only
// counts when all masters share it), and the hit test on the problems'
// marks.
#include <cmath>
#include <cstdlib>

#include "model/geometry/curve.h"
#include "model/geometry/segment.h"
#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "outline/audit/audit_problems.h"

namespace {

using LPOINT = __POINT<int32_t, int32_t>;
using namespace audit_bits;

constexpr int32_t kMasters = WEIGHTVECTOR::kMaxMasters;
// The cosine of about 3 degrees: a join turning less is nearly smooth.
constexpr double kNearlySmooth = 0.9986295347546;

LPOINT Long(const SHORTPOINT& p) { return LPOINT(p.x, p.y); }
int64_t Cross(const LPOINT& u, const LPOINT& v) { return int64_t(u.x) * v.y - int64_t(u.y) * v.x; }
double Length(const LPOINT& v) { return std::hypot(double(v.x), double(v.y)); }

// Nearly parallel directions: twice the absolute cross product below the sum
// of the absolute coordinates of both. A zero vector and opposite
// directions count as parallel.
bool NearlyParallel(const LPOINT& u, const LPOINT& v) {
  const int64_t sum = int64_t(std::abs(u.x)) + std::abs(u.y) + std::abs(v.x) + std::abs(v.y);
  return 2 * std::llabs(Cross(u, v)) < sum;
}

enum class KIND { None, Move, Line, Curve, Run };

class VUDOVUDEZ_ITERATOR {
 public:
  VUDOVUDEZ_ITERATOR(const CONTOUR& outline, int32_t master, FA_LIST& list)
      : c_(outline), m_(outline.masterCount), k_(master), list_(list) {
    const OPTIONS& options = GlobalOptions();
    bits_ = uint32_t(options.VudoVudez);
    shortest_ = options.VudoVudezTolerance;
  }

  void Walk() {
    for (int32_t i = 0; i < c_.nodeCount; i++) {
      const NODE* node = c_.GetNode(i);
      if (node == nullptr) break;
      switch (node->Type()) {
        case nMOVE: Move(i, node); break;
        case nLINE: Line(i, node); break;
        case nCURVE: Curve(i, node); break;
        case nOFF: Off(node); break;
        default: break;
      }
    }
    EndContour(c_.nodeCount);
  }

 private:
  bool On(uint32_t bit) const { return (bits_ & bit) != 0; }

  template <typename T>
  void Report(uint32_t bit, int32_t node, double t) {
    if (!On(bit)) return;
    FA_BASE* problem = new T;
    problem->Set(node, t);
    list_.Add(problem);
  }

  void Read(const NODE* node, int32_t j, LPOINT* out) const {
    for (int32_t k = 0; k < m_; k++) out[k] = Long(node->Point(m_, j, k));
  }

  // The end of the contour that began at moveIndex_; counter is the index
  // after its last node.
  void EndContour(int32_t counter) {
    if (run_) EndRun(start_);
    if (kind_ == KIND::Move) {
      // A contour of its move node alone: nothing of it is visible.
      Report<FA_M_DUMMY>(kEmpty, moveIndex_, 0.0);
    } else if (counter - moveIndex_ > 1) {
      TestClose(counter);
    }
  }

  void Move(int32_t i, const NODE* node) {
    if (kind_ != KIND::None) EndContour(i);
    moveIndex_ = i;
    moveHeader_ = node->header;
    Read(node, 0, cur_);
    for (int32_t k = 0; k < m_; k++) start_[k] = cur_[k];
    kind_ = KIND::Move;
  }

  // A run of one-point spline nodes ends at q; it is not tested. The leg
  // from its last off-curve point stands for its direction.
  void EndRun(const LPOINT* q) {
    for (int32_t k = 0; k < m_; k++) {
      lineStart_[k] = lastOff_[k];
      lineEnd_[k] = q[k];
      cur_[k] = q[k];
    }
    run_ = false;
    kind_ = KIND::Run;
  }

  void Off(const NODE* node) {
    LPOINT p[kMasters];
    Read(node, 0, p);
    for (int32_t k = 0; k < m_; k++) {
      // Between two off-curve points lies the implied on-curve point.
      if (run_) cur_[k] = LPOINT((lastOff_[k].x + p[k].x) / 2, (lastOff_[k].y + p[k].y) / 2);
      lastOff_[k] = p[k];
    }
    run_ = true;
  }

  // Reported at the end of the previous segment when the incoming and the
  // outgoing direction v turn by less than about 3 degrees.
  void TestSmoothJoin(const LPOINT& v, int32_t counter) {
    LPOINT u;
    if (kind_ == KIND::Line || kind_ == KIND::Run) u = lineEnd_[k_] - lineStart_[k_];
    else if (kind_ == KIND::Curve) u = curve_[k_].p3 - curve_[k_].p2;
    if (NearlyParallel(u, v)) return;
    const double dot = (double(u.x) * v.x + double(u.y) * v.y) / (Length(u) * Length(v));
    if (dot > kNearlySmooth) Report<FA_NOT_SMOOTH>(kNotSmooth, counter - 1, 1.0);
  }

  void TestAxisDirection(const LPOINT& p, const LPOINT& q, int32_t counter) {
    const int64_t dx = std::llabs(int64_t(q.x) - p.x);
    const int64_t dy = std::llabs(int64_t(q.y) - p.y);
    if (dx * dx + dy * dy <= 64) return;
    if (dy != 0 && dx / dy > 30) Report<FA_VECTOR_DIRECTION_H>(kAxisDirection, counter, 0.5);
    if (dx != 0 && dy / dx > 30) Report<FA_VECTOR_DIRECTION_V>(kAxisDirection, counter, 0.5);
  }

  void Line(int32_t i, const NODE* node) {
    LPOINT q[kMasters];
    Read(node, 0, q);
    if (run_) {
      EndRun(q);
      return;
    }
    bool empty = true, tooShort = true;
    for (int32_t k = 0; k < m_; k++) {
      if (!(q[k] == cur_[k])) empty = false;
      if (Length(q[k] - cur_[k]) > shortest_) tooShort = false;
    }
    if (empty) Report<FA_L_DUMMY>(kEmpty, i, 0.0);
    if (tooShort) Report<FA_TOO_SHORT>(kTooShort, i, 0.0);
    if (!empty && !tooShort && On(kCollinear) && kind_ == KIND::Line) {
      bool all = true;
      for (int32_t k = 0; k < m_ && all; k++) {
        const LPOINT before = lineEnd_[k] - lineStart_[k];
        const LPOINT now = q[k] - cur_[k];
        const bool vertical = before.x == 0 && now.x == 0;
        const bool horizontal = before.y == 0 && now.y == 0;
        const bool parallel = Length(before) > 4 && Length(now) > 4 && NearlyParallel(before, now);
        all = vertical || horizontal || parallel;
      }
      if (all) Report<FA_TWO_VECTORS>(kCollinear, i - 1, 0.5);
    }
    TestAxisDirection(cur_[k_], q[k_], i);
    TestSmoothJoin(q[k_] - cur_[k_], i);
    kind_ = KIND::Line;
    for (int32_t k = 0; k < m_; k++) {
      lineStart_[k] = cur_[k];
      lineEnd_[k] = q[k];
      cur_[k] = q[k];
    }
  }

  void Curve(int32_t i, const NODE* node) {
    // A curve right after a spline run starts at the run's last off-curve
    // point, as the outline draws it.
    if (run_) EndRun(lastOff_);
    CURVE curves[kMasters];
    for (int32_t k = 0; k < m_; k++)
      curves[k] = CURVE(cur_[k], Long(node->Point(m_, 1, k)), Long(node->Point(m_, 2, k)),
                        Long(node->Point(m_, 0, k)));
    const CURVE& curve = curves[k_];

    if (m_ > 1 && On(kMastersProportional)) {
      auto ratio = [](const CURVE& c) {
        const double out = Length(c.p3 - c.p2);
        return c.p1 == c.p0 ? out : out / Length(c.p1 - c.p0);
      };
      const double r = ratio(curve);
      for (int32_t k = 0; k < m_; k++) {
        if (k != k_ && std::fabs(ratio(curves[k]) - r) > r / 5) {
          Report<FA_MM_NOTPROPORTIONAL>(kMastersProportional, i, 0.5);
          break;
        }
      }
    }
    TestSmoothJoin(curve.p1 - curve.p0, i);
    bool empty = true, tooShort = true;
    for (int32_t k = 0; k < m_; k++) {
      const CURVE& ck = curves[k];
      if (!(ck.p1 == ck.p0 && ck.p2 == ck.p0 && ck.p3 == ck.p0)) empty = false;
      if (ck.Length(10) > shortest_) tooShort = false;
    }
    if (empty) Report<FA_C_DUMMY>(kEmpty, i, 0.0);
    if (tooShort) Report<FA_TOO_SHORT>(kTooShort, i, 0.0);
    if (!empty) {
      if (curve.IsStraight()) Report<FA_STRAIGHTCURVE>(kFlatCurve, i, 0.5);
      TestInflections(curve, i);
      TestExtrema(curve, i);
    }
    kind_ = KIND::Curve;
    for (int32_t k = 0; k < m_; k++) {
      curve_[k] = curves[k];
      cur_[k] = curves[k].p3;
    }
  }

  // The inflections solve a t^2 + b t + c = 0; where that has no real root
  // the curve may have a cusp or a loop.
  void TestInflections(const CURVE& curve, int32_t i) {
    double a, minusB, c;
    curve.InflectionCoefficients(a, minusB, c);
    const double b = -minusB;
    const double d = b * b - 4 * a * c;
    double t0 = 0, t1 = 0;
    if (d > 0.5) {
      const int32_t n = SolveQuadraticInUnit(a, b, c, t0, t1);
      if (n == 2) {
        Report<FA_2INFLECTIONS>(kInflection, i, t0);
        Report<FA_2INFLECTIONS>(kInflection, i, t1);
      } else if (n == 1 && std::fabs(t0 - 0.5) > 0.4 && std::fabs(t0 - 0.5) < 0.47) {
        Report<FA_WEAK_INFLECTION>(kInflection, i, t0);
      }
    } else if (d > -0.5) {
      // The double root; the discriminant is too small to solve for.
      if (std::fabs(a) > 0.5 && !(curve.p1 == curve.p0) && !(curve.p3 == curve.p2)) {
        const double t = -b / (2 * a);
        if (t >= 0 && t <= 1) Report<FA_CUSP>(kCuspLoop, i, t);
      }
    } else if (SolveQuadraticInUnit(a * a, a * b, b * b - 3 * a * c, t0, t1) == 2) {
      Report<FA_LOOP>(kCuspLoop, i, t0);
    }
  }

  // Each cut at an x or y extremum strictly inside the curve, once.
  void TestExtrema(const CURVE& curve, int32_t i) {
    curve.SplitAtExtremes(
        [&](double, double t) {
          if (t > 0 && t < 1) {
            if (std::fabs(t - 0.5) > 0.4) Report<FA_WEAKEXTREMA>(kWeakExtrema, i, t);
            else Report<FA_EXTREMA>(kExtrema, i, t);
          }
          return 1;
        },
        3);
  }

  void TestClose(int32_t counter) {
    bool closed = true;
    for (int32_t k = 0; k < m_; k++)
      if (!(cur_[k] == start_[k])) closed = false;
    const bool open = (moveHeader_ & nOPEN) != 0;
    if (closed) {
      if (open) Report<FA_NOT_CLOSED>(kNotClosed, moveIndex_, 1.0);
      else if (kind_ == KIND::Line) Report<FA_CLOSEPATH>(kClosepath, counter - 1, 0.7);
      return;
    }
    if (open) return;
    const LPOINT v = start_[k_] - cur_[k_];
    TestSmoothJoin(v, counter);
    if (Length(v) <= shortest_) Report<FA_TOO_SHORTCLOSEPATH>(kTooShort, counter - 1, 1.0);
    if (On(kCollinear) && kind_ == KIND::Line) {
      bool all = true;
      for (int32_t k = 0; k < m_ && all; k++)
        all = NearlyParallel(lineEnd_[k] - lineStart_[k], start_[k] - cur_[k]);
      if (all) Report<FA_TWO_VECTORS>(kCollinear, counter - 1, 0.5);
    }
  }

  const CONTOUR& c_;
  const int32_t m_;
  const int32_t k_;
  FA_LIST& list_;
  uint32_t bits_ = 0;
  int32_t shortest_ = 3;

  KIND kind_ = KIND::None;
  int32_t moveIndex_ = 0;
  uint16_t moveHeader_ = 0;
  bool run_ = false;
  LPOINT cur_[kMasters];
  LPOINT start_[kMasters];
  LPOINT lastOff_[kMasters];
  LPOINT lineStart_[kMasters];
  LPOINT lineEnd_[kMasters];
  CURVE curve_[kMasters];
};

}  // namespace

int32_t FA_LIST::Audit(int32_t master, const CONTOUR* outline, const EXARRAY<GLYPH*>* glyphs) {
  (void)glyphs;
  Clear();
  if (outline == nullptr || outline->masterCount < 1 || outline->masterCount > kMasters) return 1;
  if (master < 0 || master >= outline->masterCount) master = 0;
  VUDOVUDEZ_ITERATOR(*outline, master, *this).Walk();
  const VIEWPORT view(master, nullptr, 0, nullptr, 0, 0);
  for (int32_t i = 0; i < count; i++) data[i]->UpdatePoint(&view, outline);
  return 1;
}

int32_t FA_LIST::HitTest(const VIEWPORT* view, const CONTOUR* outline, SHORTPOINT pointer) {
  if (view == nullptr || !(view->layers & 0x400000)) return -1;
  for (int32_t i = 0; i < count; i++) {
    data[i]->UpdatePoint(view, outline);
    LPOINT mark;
    const LPOINT screen = view->ToScreenLong(data[i]->GetPoint(mark));
    const int64_t dx = int64_t(screen.x) - (int32_t(pointer.x) - 7);
    const int64_t dy = int64_t(screen.y) - (int32_t(pointer.y) - 7);
    if (std::llabs(dx) <= 5 && std::llabs(dy) <= 5) return i;
  }
  return -1;
}
