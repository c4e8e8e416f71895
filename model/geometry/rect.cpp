/*
 * Implements the three rectangle types; the integer ones share template bodies kept in an
 * anonymous namespace. Set normalises each axis through Order. Extend and Union only ever widen,
 * so applied to the canonical empty value they simply adopt the other operand. Intersect and
 * Inflate instead reset an inverted result to the canonical empty value, so later unions stay
 * neutral. Integer edge arithmetic is done in 64 bits and wrapped to the field width. DOUBLERECT
 * gets only SetEmpty and Extend.
 */
#include "model/geometry/rect.h"

#include <bit>

#include "model/geometry/rounding.h"

namespace {

// 32-bit wrap-around of the 32-bit machine, without signed overflow.
int32_t Wrap32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// The smaller value first: the first when it is strictly less, else the second.
template <class T>
void Order(T a, T b, T& low, T& high) {
  if (a < b) {
    low = a;
    high = b;
  } else {
    low = b;
    high = a;
  }
}

// The bodies both integer rectangles share; R is SHORTRECT or LONGRECT
// (Extend serves DOUBLERECT too).

template <class R>
void SetEmptyOf(R& r) {
  r.left = r.top = R::kEmptyMin;
  r.right = r.bottom = R::kEmptyMax;
}

template <class R>
int32_t IsEmptyOf(const R& r) {
  // A single-point rectangle, with left == right, is not empty; only inverted ones are.
  return r.right < r.left || r.bottom < r.top;
}

template <class R, class P>
int32_t ContainsOf(const R& r, const P& p) {
  return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

template <class R, class P>
void ExtendOf(R& r, const P& p) {
  // From the empty value, extending by (3, 4) sets left and right to 3 and top and bottom to 4,
  // because every comparison succeeds.
  if (p.x < r.left) r.left = p.x;
  if (p.y < r.top) r.top = p.y;
  if (p.x > r.right) r.right = p.x;
  if (p.y > r.bottom) r.bottom = p.y;
}

template <class R>
void UnionOf(R& r, const R& o) {
  if (o.left < r.left) r.left = o.left;
  if (o.top < r.top) r.top = o.top;
  if (o.right > r.right) r.right = o.right;
  if (o.bottom > r.bottom) r.bottom = o.bottom;
}

template <class R>
void IntersectOf(R& r, const R& o) {
  if (o.left > r.left) r.left = o.left;
  if (o.top > r.top) r.top = o.top;
  if (o.right < r.right) r.right = o.right;
  if (o.bottom < r.bottom) r.bottom = o.bottom;
  // 0..10 intersected with 20..30 gives left 20 and right 10, which is replaced by the empty
  // value.
  if (IsEmptyOf(r)) SetEmptyOf(r);
}

// Grows by dx and dy on each side, wrapping as the field type does.
template <class R>
void InflateOf(R& r, int32_t dx, int32_t dy) {
  using T = decltype(r.left);
  // For SHORTRECT the cast to T keeps the low 16 bits of the value already wrapped to 32 bits.
  r.left = T(Wrap32(int64_t(r.left) - dx));
  r.top = T(Wrap32(int64_t(r.top) - dy));
  r.right = T(Wrap32(int64_t(r.right) + dx));
  r.bottom = T(Wrap32(int64_t(r.bottom) + dy));
  // Inflating 0..4 by -3 gives 3..1, which becomes the empty value.
  if (IsEmptyOf(r)) SetEmptyOf(r);
}

}  // namespace

// SHORTRECT

void SHORTRECT::SetEmpty() { SetEmptyOf(*this); }

int32_t SHORTRECT::IsEmpty() const { return IsEmptyOf(*this); }

void SHORTRECT::Set(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Order(int16_t(x1), int16_t(x2), left, right);
  Order(int16_t(y1), int16_t(y2), top, bottom);
}

void SHORTRECT::SetFromPoints(const SHORTPOINT& a, const SHORTPOINT& b) { Set(a.x, a.y, b.x, b.y); }

// Clamped, not cut: a rectangle reaching past the 16-bit range (bounds at a
// high zoom) keeps its side instead of wrapping to the other end.
void SHORTRECT::SetFromLongRect(const LONGRECT& r) {
  // For example, left -40000 becomes -32768 and right 50000 becomes 32767.
  auto clamp = [](int32_t v) { return v < INT16_MIN ? int32_t(INT16_MIN) : v > INT16_MAX ? int32_t(INT16_MAX) : v; };
  Set(clamp(r.left), clamp(r.top), clamp(r.right), clamp(r.bottom));
}

void SHORTRECT::Offset(int32_t dx, int32_t dy) {
  // Without this test, moving the empty value by (1, 1) would wrap left and top from 32767 to
  // -32768 and set right and bottom to -32766, a valid rectangle.
  if (IsEmpty()) return;
  left = int16_t(Wrap32(int64_t(left) + dx));
  right = int16_t(Wrap32(int64_t(right) + dx));
  top = int16_t(Wrap32(int64_t(top) + dy));
  bottom = int16_t(Wrap32(int64_t(bottom) + dy));
}

int32_t SHORTRECT::Contains(const SHORTPOINT& p) const { return ContainsOf(*this, p); }

int32_t SHORTRECT::Intersects(const SHORTRECT& r) const {
  // No emptiness test: each edge is compared against the other's opposite edge, so rectangles
  // sharing only an edge intersect.
  return r.right >= left && r.bottom >= top && right >= r.left && bottom >= r.top;
}

void SHORTRECT::Extend(const SHORTPOINT& p) { ExtendOf(*this, p); }

void SHORTRECT::Union(const SHORTRECT& r) { UnionOf(*this, r); }

SHORTRECT SHORTRECT::GetUnion(const SHORTRECT& r) const {
  SHORTRECT u = *this;
  u.Union(r);
  return u;
}

void SHORTRECT::Intersect(const SHORTRECT& r) { IntersectOf(*this, r); }

void SHORTRECT::Inflate(int32_t n) { InflateOf(*this, n, n); }

void SHORTRECT::Scale(double sx, double sy) {
  // Scaling the empty value would give edges that Set normalises into a valid rectangle. A
  // negative factor swaps the edges and Set reorders them: left 2 and right 5 with sx = -1 give
  // -5..-2.
  if (IsEmpty()) return;
  Set(RoundToInt(left * sx), RoundToInt(top * sy), RoundToInt(right * sx),
      RoundToInt(bottom * sy));
}

// LONGRECT

void LONGRECT::SetEmpty() { SetEmptyOf(*this); }

int32_t LONGRECT::IsEmpty() const { return IsEmptyOf(*this); }

void LONGRECT::Set(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Order(x1, x2, left, right);
  Order(y1, y2, top, bottom);
}

void LONGRECT::SetFromPoints(const __POINT<int32_t, int32_t>& a,
                             const __POINT<int32_t, int32_t>& b) {
  Set(a.x, a.y, b.x, b.y);
}

void LONGRECT::SetFromShortRect(const SHORTRECT& r) { Set(r.left, r.top, r.right, r.bottom); }

void LONGRECT::SetFromRect(const LONGRECT& r) { Set(r.left, r.top, r.right, r.bottom); }

int32_t LONGRECT::Contains(const __POINT<int32_t, int32_t>& p) const { return ContainsOf(*this, p); }

void LONGRECT::Extend(const __POINT<int32_t, int32_t>& p) { ExtendOf(*this, p); }

void LONGRECT::Union(const LONGRECT& r) { UnionOf(*this, r); }

LONGRECT LONGRECT::GetUnion(const LONGRECT& r) const {
  LONGRECT u = *this;
  u.Union(r);
  return u;
}

void LONGRECT::Intersect(const LONGRECT& r) { IntersectOf(*this, r); }

LONGRECT LONGRECT::GetIntersection(const LONGRECT& r) const {
  LONGRECT i = *this;
  i.Intersect(r);
  return i;
}

void LONGRECT::Inflate(const __POINT<int32_t, int32_t>& d) { InflateOf(*this, d.x, d.y); }

void LONGRECT::InflateBy(int32_t n) { Inflate({n, n}); }

void LONGRECT::InflateByOne() { Inflate({1, 1}); }

void LONGRECT::Deflate(int32_t n) {
  // Deflating by n is inflating by -n; -n is formed without overflow.
  int32_t m = Wrap32(-int64_t(n));
  Inflate({m, m});
}

void LONGRECT::Deflate(const __POINT<int32_t, int32_t>& d) {
  // Formed in 64 bits, so the moved edges cannot overflow. Left 0 and right 10 with d.x = 4 give
  // 4..6; with d.x = 6 they give 6..4, so the result is the empty value.
  const int64_t l = int64_t(left) + d.x, r = int64_t(right) - d.x;
  const int64_t t = int64_t(top) + d.y, b = int64_t(bottom) - d.y;
  if (r < l || b < t) {
    SetEmpty();
    return;
  }
  // Each edge now lies between the old left and right (top and bottom).
  left = int32_t(l);
  right = int32_t(r);
  top = int32_t(t);
  bottom = int32_t(b);
}

// DOUBLERECT

const double DOUBLERECT::kEmptyMin = std::bit_cast<double>(uint64_t(0x7feffffffffffffbULL));

void DOUBLERECT::SetEmpty() {
  left = top = kEmptyMin;
  right = bottom = -kEmptyMin;
}

// The shared ExtendOf compares the doubles directly; starting from the empty value, the first
// point becomes all four edges.
void DOUBLERECT::Extend(const __POINT<double, double>& p) { ExtendOf(*this, p); }
