// The path fitting engine's preparation of a path, its samples, the
// classification of its nodes, its extremes and the tangents at samples.

#include <algorithm>
#include <cmath>
#include <new>

#include "outline/fitting/fit_engine.h"

namespace {

FIT_POINT Sub(FIT_POINT a, FIT_POINT b) { return {a.x - b.x, a.y - b.y}; }
double Length(FIT_POINT a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// A zero-length input comes back unchanged as {0,0}, so callers get a zero direction instead of a
// division by zero.
FIT_POINT Unit(FIT_POINT a) {
  const double l = Length(a);
  return l == 0 ? a : FIT_POINT{a.x / l, a.y / l};
}
FIT_POINT At(const FIT_SAMPLE& s) { return {s.x, s.y}; }

// Evaluates the cubic in Bernstein form: t = 0 gives p[0] and t = 1 gives p[3].
FIT_POINT CubicAt(const FIT_POINT* p, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
  return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
          a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

// A box test: both axes must differ by strictly less than FIT_EPSILON.
bool Near(FIT_POINT a, FIT_POINT b) {
  return std::fabs(a.x - b.x) < FIT_EPSILON && std::fabs(a.y - b.y) < FIT_EPSILON;
}

// The smallest root of the derivative in 0.006..0.994 that lies far enough
// from its nearer end, or none.
bool Candidate(const FIT_POINT* p, bool useX, double tolerance, double& t) {
  // c picks the chosen coordinate of control point i.
  auto c = [&](int i) { return useX ? p[i].x : p[i].y; };
  // a1, a2 and a3 are the t, t² and t³ coefficients of the cubic's power form c0 + a1·t + a2·t² +
  // a3·t³, so its derivative is 3·a3·t² + 2·a2·t + a1, which is what is handed to the quadratic
  // solver.
  const double a1 = 3 * (c(1) - c(0));
  const double a2 = 3 * (c(2) - c(1)) - a1;
  const double a3 = c(3) - c(0) - a1 - a2;
  double roots[2];
  const int32_t n = FitSolveQuadratic(3 * a3, 2 * a2, a1, roots);
  bool found = false;
  double best = 0;
  // Roots below 0.006 are ignored and the smallest remaining one is kept; if even that one lies
  // past 0.994, the curve gets no split.
  for (int32_t i = 0; i < n; i++)
    if (roots[i] >= 0.006 && (!found || roots[i] < best)) {
      best = roots[i];
      found = true;
    }
  if (!found || best > 0.994) return false;
  const FIT_POINT q = CubicAt(p, best);
  const FIT_POINT nearer = best < 0.5 ? p[0] : p[3];
  // The negated test also rejects a NaN distance. For example, with tolerance 1 the extreme point
  // must be more than 2 units, by OctDistance, from the nearer end point.
  if (!(OctDistance(q, nearer) > 2 * tolerance)) return false;
  t = best;
  return true;
}

// Walks forward at most count - 1 steps to the next sample with any flag. On an open path, running
// off the end yields the last index. On a closed path it wraps around, and it yields i itself when
// no other sample is flagged.
int32_t NextFlagged(const FIT_STATE& s, int32_t i) {
  for (int32_t k = 1; k < s.count; k++) {
    int32_t j = i + k;
    if (j >= s.count) {
      if (!s.closed) return s.count - 1;
      j -= s.count;
    }
    if (s.samples[j].flags != 0) return j;
  }
  return s.closed ? i : s.count - 1;
}

// Mirror of NextFlagged: an open path stops at index 0, and a closed path wraps to the end.
int32_t PreviousFlagged(const FIT_STATE& s, int32_t i) {
  for (int32_t k = 1; k < s.count; k++) {
    int32_t j = i - k;
    if (j < 0) {
      if (!s.closed) return 0;
      j += s.count;
    }
    if (s.samples[j].flags != 0) return j;
  }
  return s.closed ? i : 0;
}

// o..h is the run of samples where the extreme value holds. A single sample is marked directly. A
// run shorter than limit gets one mark, on the sample nearest its middle that is a FIT_NODE; the
// search checks the backward candidate first at each step. A longer run marks both of its ends.
void MarkExtreme(FIT_STATE& s, int32_t o, int32_t h, double limit, int32_t mark) {
  if (o == h) {
    s.samples[o].flags |= mark;
    return;
  }
  if (OctDistance(At(s.samples[o]), At(s.samples[h])) < limit) {
    // Taken modulo count, so a run that wraps past the start of a closed path still measures
    // correctly: with count 10, o 8 and h 1, len = 3 and mid = 9.
    const int32_t len = ((h - o) % s.count + s.count) % s.count;
    const int32_t mid = (o + len / 2) % s.count;
    int32_t chosen = mid;
    if (!(s.samples[mid].flags & FIT_NODE)) {
      for (int32_t k = 1; k <= len / 2 + 1; k++) {
        const int32_t back = len / 2 - k, fwd = len / 2 + k;
        if (back >= 0 && (s.samples[(o + back) % s.count].flags & FIT_NODE)) {
          chosen = (o + back) % s.count;
          break;
        }
        if (fwd <= len && (s.samples[(o + fwd) % s.count].flags & FIT_NODE)) {
          chosen = (o + fwd) % s.count;
          break;
        }
      }
    }
    s.samples[chosen].flags |= mark;
    return;
  }
  s.samples[o].flags |= mark;
  s.samples[h].flags |= mark;
}

// One search for the minima (max false) or maxima of x (useX) or y.
void FindExtremes(FIT_STATE& s, bool useX, bool max, double limit, int32_t mark) {
  if (s.count < 2) return;
  auto c = [&](int32_t i) { return useX ? s.samples[i].x : s.samples[i].y; };
  // e is the slack within which a value counts as still lying on the extreme: at least
  // FIT_EPSILON, otherwise a sixteenth of the tolerance.
  const double e = std::max(FIT_EPSILON, s.tolerance / 16);
  double ref = c(0);
  bool candidate = false, lastNegative = false;
  int32_t o = 0, h = 0, prev = 0;
  // Answers true when the wrap-around pass should stop.
  auto visit = [&](int32_t i, bool wrap) -> bool {
    // u is negative while the walk still moves toward the sought extreme: for minima, when the
    // value drops below ref. Once a candidate is open, ref stays at the extreme's value.
    double u = max ? ref - c(i) : c(i) - ref;
    // Tiny differences count as equal, so a flat run extends h instead of ending the candidate.
    if (std::fabs(u) < FIT_EPSILON / 2) u = 0;
    bool stop = false;
    if (!candidate) {
      if (!lastNegative) {
        ref = c(i);
        lastNegative = u < 0;
      } else if (u < 0) {
        ref = c(i);
      } else {
        // The walk had been approaching and now turns, so the previous visited sample is where the
        // extreme starts.
        candidate = true;
        o = h = prev;
        if (u == 0) h = i;
        // The turn only counts once the value has moved back by more than the tolerance; smaller
        // rebounds leave the candidate open.
        if (u > s.tolerance) {
          MarkExtreme(s, o, h, limit, mark);
          candidate = false;
          lastNegative = false;
          ref = c(i);
          stop = wrap;
        }
      }
    } else if (u < -e) {
      candidate = false;
      lastNegative = true;
      ref = c(i);
      stop = wrap && i > 0;
    } else if (u <= 0) {
      h = i;
    } else if (u > s.tolerance) {
      MarkExtreme(s, o, h, limit, mark);
      candidate = false;
      lastNegative = false;
      ref = c(i);
      stop = wrap;
    }
    prev = i;
    return stop;
  };
  // Only samples with a flag are visited, starting from index 1 because ref begins at sample 0.
  for (int32_t i = 1; i < s.count; i++)
    if (s.samples[i].flags != 0) visit(i, false);
  // On a closed path the walk goes around once more from index 0 to settle an extreme that
  // straddles the seam. It ends on a mark, or once a third flagged sample has been visited while
  // no candidate was open.
  if (!s.closed) return;
  int32_t searched = 0;
  for (int32_t i = 0; i < s.count; i++) {
    if (s.samples[i].flags == 0) continue;
    if (!candidate && ++searched > 2) break;
    if (visit(i, true)) break;
  }
}

}  // namespace

void FitSetup(double tolerance, double xMin, double yMin, double xMax, double yMax,
              FIT_STATE& state) {
  // d is the diagonal of the bounding box. For a 300 by 400 box, d = 500, so a tolerance of 200 is
  // clamped to 125, and a negative tolerance becomes 0.
  const double d = std::hypot(xMax - xMin, yMax - yMin);
  state.handleLimit = 2 * d;
  state.tolerance = tolerance < 0 ? 0 : std::min(tolerance, d / 4);
  // The plateau for x extremes is a tenth of the box's height, and the plateau for y extremes is a
  // tenth of its width.
  state.xPlateau = 0.1 * (yMax - yMin);
  state.yPlateau = 0.1 * (xMax - xMin);
}

bool FitExtremeSplitParameter(const FIT_POINT* cubic, const FIT_STATE& state, double& t) {
  double tx = 0, ty = 0;
  const bool hx = (state.options & FIT_SPLIT_X) && Candidate(cubic, true, state.tolerance, tx);
  const bool hy = (state.options & FIT_SPLIT_Y) && Candidate(cubic, false, state.tolerance, ty);
  if (!hx && !hy) return false;
  // With both axes found, the earlier parameter wins, so the curve is split at its first extreme.
  t = hx && hy ? std::min(tx, ty) : (hx ? tx : ty);
  return true;
}

bool FitPrepass(FIT_STATE& state, FIT_PATH* path) {
  // A control point closer than 4/3 of the tolerance to its own end point, but not on it, is
  // snapped onto that point. With tolerance 0 nothing snaps.
  const double snap = 4.0 / 3.0 * state.tolerance;
  state.lineCount = state.curveCount = 0;
  bool changed = false;
  double sum = 0;
  FIT_POINT e = path->first->end;
  for (FIT_SEGMENT* s = path->first->next; s != nullptr; s = s->next) {
    // On an error the walk stops and reports only the changes made so far.
    if (FitError() != 0) return changed;
    const double d1 = OctDistance(e, s->c1);
    if (d1 > 0 && d1 < snap) s->c1 = e;
    const double d2 = OctDistance(s->end, s->c2);
    if (d2 > 0 && d2 < snap) s->c2 = s->end;
    if (FitIsStraightSegment(e, s)) {
      state.lineCount++;
    } else {
      state.curveCount++;
      const FIT_POINT q[4] = {e, s->c1, s->c2, s->end};
      double t;
      if ((state.options & (FIT_SPLIT_X | FIT_SPLIT_Y)) && FitExtremeSplitParameter(q, state, t)) {
        FIT_POINT l[4], r[4];
        SplitBezier(q, t, l, r);
        void* m = FitAlloc(sizeof(FIT_SEGMENT));
        if (m == nullptr) return changed;
        // The new segment holds the right half and is linked in after s, so the loop visits it
        // next and splits it again if it holds another extreme.
        auto* second = new (m) FIT_SEGMENT{s->next, r[1], r[2], r[3]};
        // s keeps only the left half, so e, taken from s->end below, becomes the start point of
        // the new segment.
        s->c1 = l[1];
        s->c2 = l[2];
        s->end = l[3];
        s->next = second;
        if (path->last == s) path->last = second;
        path->segmentCount++;
        changed = true;
      }
      // The length estimate uses the curve after any split, so each half counts as its own curve.
      sum += BezierLengthEstimate(e, s->c1, s->c2, s->end);
    }
    e = s->end;
  }
  // density is samples per unit of length. For example, samplesPerCurve 16 and two curves
  // totalling 400 give 16 / 200 = 0.08. Without curves it keeps its previous value.
  if (state.curveCount > 0 && sum > 0)
    state.density = state.samplesPerCurve / (sum / state.curveCount);
  return changed;
}

bool FitAddSample(FIT_STATE& state, double x, double y, int32_t flags) {
  if (FitError() != 0) return false;
  if (state.count == state.capacity) {
    // Grows by a tenth, but by at least 10 entries: capacity 0 becomes 10 and capacity 200 becomes
    // 220.
    const int32_t grown = state.capacity + std::max(state.capacity / 10, 10);
    if (grown > FIT_MAX_SAMPLES) {
      FitSetError(FIT_ERR_TOO_MANY_SAMPLES);
      return false;
    }
    void* m = FitRealloc(state.samples, sizeof(FIT_SAMPLE) * size_t(grown));
    // If reallocation fails, samples is null and count and capacity both drop to zero.
    state.samples = static_cast<FIT_SAMPLE*>(m);
    if (m == nullptr) {
      state.capacity = state.count = 0;
      return false;
    }
    state.capacity = grown;
  }
  state.samples[state.count++] = FIT_SAMPLE{x, y, 0.0, flags};
  return true;
}

void FitClassifyNode(const FIT_STATE& state, FIT_SAMPLE& sample, FIT_POINT in, FIT_POINT out,
                     FIT_KIND inKind, FIT_KIND outKind) {
  const FIT_POINT p = At(sample);
  // Stays a corner, without FIT_NODE, when either reference point coincides with the sample.
  sample.flags = FIT_CORNER;
  const double lin = Length(Sub(in, p)), lout = Length(Sub(p, out));
  if (lin < FIT_EPSILON || lout < FIT_EPSILON) return;
  // ui and uo both point against the direction of travel, so a straight pass-through gives d = 0,
  // a right angle d ≈ 1.414 and a full reversal d = 2.
  const FIT_POINT ui = Unit(Sub(in, p)), uo = Unit(Sub(p, out));
  const double d = Length(Sub(ui, uo));
  const bool sharp = d >= state.cornerThreshold;
  const bool isShort = lin < state.tolerance && lout < state.tolerance;
  int32_t f;
  if (inKind == FIT_KIND::CURVE && outKind == FIT_KIND::CURVE) {
    f = sharp ? FIT_CORNER : FIT_SMOOTH;
  } else if (sharp) {
    f = isShort ? FIT_SMOOTH : FIT_CORNER;
  } else {
    bool tangent;
    // Not sharp: the node becomes a tangent when the line leg is more than four times the other
    // leg, for example a curve leg of 10 and a line leg of 50. Between two lines, either one may
    // be the long leg.
    if (inKind == FIT_KIND::LINE && outKind == FIT_KIND::LINE)
      tangent = 4 * lout < lin || 4 * lin < lout;
    else if (inKind == FIT_KIND::CURVE)
      tangent = 4 * lin < lout;
    else
      tangent = 4 * lout < lin;
    f = tangent ? FIT_TANGENT : FIT_SMOOTH;
  }
  if (f == FIT_SMOOTH) {
    // s is the sum of the two unit directions. It counts as vertical when |s.x| is under 1/200 of
    // |s.y|: (0.009, 2) qualifies, but (0.01, 2) does not.
    const FIT_POINT s{ui.x + uo.x, ui.y + uo.y};
    if (200 * std::fabs(s.x) < std::fabs(s.y)) f |= FIT_VERTICAL;
    else if (200 * std::fabs(s.y) < std::fabs(s.x)) f |= FIT_HORIZONTAL;
  }
  sample.flags = f | FIT_NODE;
}

void FitSamplePath(FIT_STATE& state, const FIT_PATH* path, bool exact) {
  const int32_t n = state.samplesPerCurve;
  FIT_POINT start = path->first->end;
  // The start sample is a placeholder. Each segment reclassifies the latest sample, its start
  // node, once both neighbouring references are known.
  if (!FitAddSample(state, start.x, start.y, FIT_CORNER)) return;
  FIT_POINT inRef = start;
  FIT_KIND prevKind = FIT_KIND::CURVE, firstKind = FIT_KIND::CURVE;
  FIT_POINT firstOut = start;
  bool first = true;
  FIT_POINT p = start;
  for (const FIT_SEGMENT* s = path->first->next; s != nullptr; s = s->next) {
    const FIT_POINT e = s->end;
    FIT_KIND kind;
    FIT_POINT outRef;
    if (FitIsStraightSegment(p, s)) {
      kind = FIT_KIND::LINE;
      outRef = e;
      // The first call finds inRef equal to the start point, so it keeps FIT_CORNER. A closed path
      // reclassifies sample 0 at the end.
      FitClassifyNode(state, state.samples[state.count - 1], inRef, outRef, prevKind, kind);
      if (!exact) {
        // At least the thirds; a long line as densely as the curves, so
        // that a join rounded off between lines is measured along them too.
        const double est = OctDistance(p, e) * state.density;
        // For example, with n 16 and density 0.08, a line of length 100 gives est 8 and 7 interior
        // samples. A line of length 500 gives est 40, at least 32, so k = 31. Interior line
        // samples carry no flags, so flag-driven walks skip them.
        const int32_t k = est < 2.0 * n ? std::max<int32_t>(3, int32_t(est)) : std::max(3, 2 * n - 1);
        for (int32_t j = 1; j < k; j++)
          if (!FitAddSample(state, p.x + j * (e.x - p.x) / k, p.y + j * (e.y - p.y) / k, 0)) return;
      }
      if (!FitAddSample(state, e.x, e.y, 0)) return;
      // The next node sees this line's start point as its incoming reference.
      inRef = p;
    } else {
      kind = FIT_KIND::CURVE;
      // The outgoing reference is the first control point that does not sit on the start point.
      outRef = Near(s->c1, p) ? s->c2 : s->c1;
      FitClassifyNode(state, state.samples[state.count - 1], inRef, outRef, prevKind, kind);
      int32_t k = n;
      if (!exact) {
        const double est = BezierLengthEstimate(p, s->c1, s->c2, e) * state.density;
        k = est < 2.0 * n ? int32_t(est) : 2 * n - 1;
        // A short curve still gets at least min(n, 3) pieces: with n 16, an est of 2.5 truncates
        // to 2 and is raised to 3.
        k = std::clamp(k, std::min<int32_t>(n, 3), 2 * n - 1);
      }
      const FIT_POINT q[4] = {p, s->c1, s->c2, e};
      for (int32_t j = 1; j < k; j++) {
        const FIT_POINT a = CubicAt(q, double(j) / k);
        if (!FitAddSample(state, a.x, a.y, FIT_SMOOTH)) return;
      }
      if (!FitAddSample(state, e.x, e.y, 0)) return;
      // The incoming reference for the next node is the last control point that does not sit on
      // the end point.
      inRef = Near(s->c2, e) ? s->c1 : s->c2;
    }
    if (first) {
      firstKind = kind;
      firstOut = outRef;
      first = false;
    }
    prevKind = kind;
    p = e;
  }
  FIT_SAMPLE* sm = state.samples;
  // An exact repeat of the first point closes the path. The duplicate is dropped and sample 0 is
  // classified from the last incoming and first outgoing references. Otherwise both ends become
  // plain corners, without FIT_NODE.
  if (state.count >= 2 && sm[state.count - 1].x == sm[0].x && sm[state.count - 1].y == sm[0].y) {
    state.count--;
    state.closed = true;
    FitClassifyNode(state, sm[0], inRef, firstOut, prevKind, firstKind);
  } else {
    state.closed = false;
    sm[0].flags = FIT_CORNER;
    sm[state.count - 1].flags = FIT_CORNER;
  }
}

void FitMarkExtremes(FIT_STATE& state) {
  if (FitError() != 0) return;
  if (state.options & FIT_EXTREMES_X) {
    // x extremes get FIT_VERTICAL because the tangent there runs vertically; minima and maxima are
    // searched separately.
    FindExtremes(state, true, false, state.xPlateau, FIT_EXTREME | FIT_VERTICAL);
    FindExtremes(state, true, true, state.xPlateau, FIT_EXTREME | FIT_VERTICAL);
  }
  if (state.options & FIT_EXTREMES_Y) {
    FindExtremes(state, false, false, state.yPlateau, FIT_EXTREME | FIT_HORIZONTAL);
    FindExtremes(state, false, true, state.yPlateau, FIT_EXTREME | FIT_HORIZONTAL);
  }
}

void FitPromoteTangentNodes(FIT_STATE& state) {
  const int32_t n = state.count;
  // Only immediate neighbours are checked, not the next flagged samples. Promotion runs in index
  // order, so a tangent just turned smooth can qualify the tangent after it.
  for (int32_t i = 0; i < n; i++) {
    FIT_SAMPLE& s = state.samples[i];
    if (!(s.flags & FIT_TANGENT)) continue;
    int32_t a = i - 1, b = i + 1;
    if (state.closed) {
      a = (a + n) % n;
      b = b % n;
    } else if (a < 0 || b >= n) {
      continue;
    }
    if ((state.samples[a].flags & FIT_SMOOTH) && (state.samples[b].flags & FIT_SMOOTH))
      s.flags = (s.flags & ~FIT_TANGENT) | FIT_SMOOTH;
  }
}

void FitTangents(const FIT_STATE& state, int32_t i, FIT_POINT& right, FIT_POINT& left) {
  if (state.count < 2) {
    right = left = FIT_POINT{};
    return;
  }
  const FIT_POINT p = At(state.samples[i]);
  // f points to the next flagged sample and b comes from the previous one. At the ends of an open
  // path, the missing side copies the other.
  FIT_POINT f = Sub(At(state.samples[NextFlagged(state, i)]), p);
  FIT_POINT b = Sub(p, At(state.samples[PreviousFlagged(state, i)]));
  if (!state.closed && i == state.count - 1) f = b;
  if (!state.closed && i == 0) b = f;
  const int32_t flags = state.samples[i].flags;
  if (flags & FIT_SMOOTH) {
    if (flags & FIT_HORIZONTAL) {
      f.y = b.y = 0;
    } else if (flags & FIT_VERTICAL) {
      f.x = b.x = 0;
    }
  }
  FIT_POINT r = f, l = b;
  if (flags & FIT_SMOOTH) {
    r = l = FIT_POINT{f.x + b.x, f.y + b.y};
  } else if (flags & FIT_TANGENT) {
    // Both sides take the longer of f and b. On a tie, right takes b and left takes f.
    r = Length(f) > Length(b) ? f : b;
    l = Length(b) > Length(f) ? b : f;
  }
  right = Unit(r);
  const FIT_POINT ul = Unit(l);
  // left points backward along the path, against travel.
  left = FIT_POINT{-ul.x, -ul.y};
}

bool FitInsertExtremes(FIT_PATHSET* set, bool x, bool y) {
  if (!x && !y) return false;
  if (FitError() != 0 || set == nullptr || set->tag != FIT_SET_TAG) return false;
  // Each enabled axis turns on both splitting and extreme marking, but only FitPrepass runs here,
  // so the result is splitting alone.
  const uint8_t options = uint8_t((x ? FIT_SPLIT_X | FIT_EXTREMES_X : 0) |
                                  (y ? FIT_SPLIT_Y | FIT_EXTREMES_Y : 0));
  bool changed = false;
  for (FIT_PATH* path = set->first; path != nullptr; path = path->next) {
    FIT_STATE state;
    state.samplesPerCurve = 16;
    state.options = options;
    // With tolerance 0 no control point snaps, and any interior extreme farther than 0 from its
    // nearer end splits the curve; samplesPerCurve only affects density.
    FitSetup(0, path->xMin, path->yMin, path->xMax, path->yMax, state);
    changed |= FitPrepass(state, path);
  }
  return changed;
}
