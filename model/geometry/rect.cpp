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

}  // namespace

// SHORTRECT

void SHORTRECT::SetEmpty() {
  left = top = kEmptyMin;
  right = bottom = kEmptyMax;
}

int32_t SHORTRECT::IsEmpty() const { return right < left || bottom < top; }

void SHORTRECT::Set(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Order(int16_t(x1), int16_t(x2), left, right);
  Order(int16_t(y1), int16_t(y2), top, bottom);
}

void SHORTRECT::SetFromPoints(const SHORTPOINT& a, const SHORTPOINT& b) { Set(a.x, a.y, b.x, b.y); }

void SHORTRECT::SetFromLongRect(const LONGRECT& r) { Set(r.left, r.top, r.right, r.bottom); }

void SHORTRECT::Offset(int32_t dx, int32_t dy) {
  if (IsEmpty()) return;
  left = int16_t(Wrap32(int64_t(left) + dx));
  right = int16_t(Wrap32(int64_t(right) + dx));
  top = int16_t(Wrap32(int64_t(top) + dy));
  bottom = int16_t(Wrap32(int64_t(bottom) + dy));
}

int32_t SHORTRECT::Contains(const SHORTPOINT& p) const {
  return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

int32_t SHORTRECT::Intersects(const SHORTRECT& r) const {
  return r.right >= left && r.bottom >= top && right >= r.left && bottom >= r.top;
}

void SHORTRECT::Extend(const SHORTPOINT& p) {
  if (p.x < left) left = p.x;
  if (p.y < top) top = p.y;
  if (p.x > right) right = p.x;
  if (p.y > bottom) bottom = p.y;
}

void SHORTRECT::Union(const SHORTRECT& r) {
  if (r.left < left) left = r.left;
  if (r.top < top) top = r.top;
  if (r.right > right) right = r.right;
  if (r.bottom > bottom) bottom = r.bottom;
}

SHORTRECT SHORTRECT::GetUnion(const SHORTRECT& r) const {
  SHORTRECT u = *this;
  u.Union(r);
  return u;
}

void SHORTRECT::Intersect(const SHORTRECT& r) {
  if (r.left > left) left = r.left;
  if (r.top > top) top = r.top;
  if (r.right < right) right = r.right;
  if (r.bottom < bottom) bottom = r.bottom;
  if (IsEmpty()) SetEmpty();
}

void SHORTRECT::Inflate(int32_t n) {
  left = int16_t(Wrap32(int64_t(left) - n));
  top = int16_t(Wrap32(int64_t(top) - n));
  right = int16_t(Wrap32(int64_t(right) + n));
  bottom = int16_t(Wrap32(int64_t(bottom) + n));
  if (IsEmpty()) SetEmpty();
}

void SHORTRECT::Scale(double sx, double sy) {
  if (IsEmpty()) return;
  Set(RoundToInt(left * sx), RoundToInt(top * sy), RoundToInt(right * sx),
      RoundToInt(bottom * sy));
}

// LONGRECT

void LONGRECT::SetEmpty() {
  left = top = kEmptyMin;
  right = bottom = kEmptyMax;
}

int32_t LONGRECT::IsEmpty() const { return right < left || bottom < top; }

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

int32_t LONGRECT::Contains(const __POINT<int32_t, int32_t>& p) const {
  return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

void LONGRECT::Extend(const __POINT<int32_t, int32_t>& p) {
  if (p.x < left) left = p.x;
  if (p.y < top) top = p.y;
  if (p.x > right) right = p.x;
  if (p.y > bottom) bottom = p.y;
}

void LONGRECT::Union(const LONGRECT& r) {
  if (r.left < left) left = r.left;
  if (r.top < top) top = r.top;
  if (r.right > right) right = r.right;
  if (r.bottom > bottom) bottom = r.bottom;
}

LONGRECT LONGRECT::GetUnion(const LONGRECT& r) const {
  LONGRECT u = *this;
  u.Union(r);
  return u;
}

void LONGRECT::Intersect(const LONGRECT& r) {
  if (r.left > left) left = r.left;
  if (r.top > top) top = r.top;
  if (r.right < right) right = r.right;
  if (r.bottom < bottom) bottom = r.bottom;
  if (IsEmpty()) SetEmpty();
}

LONGRECT LONGRECT::GetIntersection(const LONGRECT& r) const {
  LONGRECT i = *this;
  i.Intersect(r);
  return i;
}

void LONGRECT::Inflate(const __POINT<int32_t, int32_t>& d) {
  left = Wrap32(int64_t(left) - d.x);
  top = Wrap32(int64_t(top) - d.y);
  right = Wrap32(int64_t(right) + d.x);
  bottom = Wrap32(int64_t(bottom) + d.y);
  if (IsEmpty()) SetEmpty();
}

void LONGRECT::InflateBy(int32_t n) { Inflate({n, n}); }

void LONGRECT::InflateByOne() { Inflate({1, 1}); }

void LONGRECT::Deflate(int32_t n) {
  // Deflating by n is inflating by -n; -n is formed without overflow.
  int32_t m = Wrap32(-int64_t(n));
  Inflate({m, m});
}

// DOUBLERECT

const double DOUBLERECT::kEmptyMin = std::bit_cast<double>(uint64_t(0x7feffffffffffffbULL));

void DOUBLERECT::SetEmpty() {
  left = top = kEmptyMin;
  right = bottom = -kEmptyMin;
}

void DOUBLERECT::Extend(const __POINT<double, double>& p) {
  if (p.x < left) left = p.x;
  if (p.y < top) top = p.y;
  if (p.x > right) right = p.x;
  if (p.y > bottom) bottom = p.y;
}
