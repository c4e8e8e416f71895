/*
 * Computes per-row inclusive spans of ellipses and rounded rectangles in exact integer arithmetic
 * on doubled coordinates, where half-pixel centres become whole numbers. EllipseRows tests each
 * row against u^2 h^2 + v^2 w^2 <= w^2 h^2 and uses MaxU for the widest centred half-span.
 * RoundRectRows takes its corner rows from four small EllipseRows results and uses the box edges
 * for the other rows.
 */
#include "platform/gdi/shape_rows.h"

#include <algorithm>
#include <cmath>

namespace gdi {
namespace {

using i128 = __int128;

// Largest u >= -1 with u = parity (mod 2) and u^2 * h2 <= rhs.
int64_t MaxU(i128 rhs, i128 h2, int64_t parity) {
  if (rhs < 0) return -1;
  // The floating square root is only a first guess; the two loops below correct it to the exact
  // bound in 128-bit arithmetic.
  int64_t u = static_cast<int64_t>(std::sqrt(static_cast<long double>(rhs) / static_cast<long double>(h2)));
  while (u > 0 && i128{u} * u * h2 > rhs) --u;
  while (i128{u + 1} * (u + 1) * h2 <= rhs) ++u;
  // u must share the doubled centre's parity so that (cx2 ± u) / 2 is a whole pixel. For example,
  // cx2 = 9 needs an odd u.
  if (((u - parity) & 1) != 0) --u;
  return u;
}

}  // namespace

RowShape EllipseRows(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t rowLo, int32_t rowHi) {
  RowShape s;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  int32_t first = std::max(top, rowLo), last = std::min(bottom, rowHi);
  s.top = first;
  int64_t w = int64_t{right} - left, h = int64_t{bottom} - top;
  if (w <= 0 || h <= 0) return s;
  int64_t cx2 = int64_t{left} + right - 1, cy2 = int64_t{top} + bottom - 1;  // doubled centre
  i128 w2 = i128{w} * w, h2 = i128{h} * h;
  int64_t parity = cx2 & 1;
  for (int64_t y = first; y < last; ++y) {
    int64_t v = 2 * y - cy2;
    // u^2 h^2 + v^2 w^2 <= w^2 h^2
    i128 rhs = w2 * (h2 - i128{v} * v);
    int64_t u = MaxU(rhs, h2, parity);
    if (u < 0) {
      // A row the ellipse misses gets the empty span left 1 > right 0.
      s.left.push_back(1);
      s.right.push_back(0);
    } else {
      s.left.push_back(static_cast<int32_t>((cx2 - u) / 2));
      s.right.push_back(static_cast<int32_t>((cx2 + u) / 2));
    }
  }
  return s;
}

RowShape RoundRectRows(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t w, int32_t h,
                       int32_t rowLo, int32_t rowHi) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  w = std::min(std::abs(w), right - left);
  h = std::min(std::abs(h), bottom - top);
  RowShape s;
  int32_t first = std::max(top, rowLo), last = std::min(bottom, rowHi);
  s.top = first;
  if (right <= left || bottom <= top || first >= last) return s;
  if (w < 2 || h < 2) {
    s.left.assign(static_cast<size_t>(last - first), left);
    s.right.assign(static_cast<size_t>(last - first), right - 1);
    return s;
  }
  RowShape topLeft = EllipseRows(left, top, left + w, top + h, first, last);
  RowShape topRight = EllipseRows(right - w, top, right, top + h, first, last);
  RowShape botLeft = EllipseRows(left, bottom - h, left + w, bottom, first, last);
  RowShape botRight = EllipseRows(right - w, bottom - h, right, bottom, first, last);
  for (int32_t y = first; y < last; ++y) {
    int32_t l = left, r = right - 1;
    // Rows above the doubled centre row 2*top + h - 1 of the top corners use the top ellipses. For
    // example, top 0 and h 4 send rows 0 and 1 there.
    if (2 * int64_t{y} < 2 * int64_t{top} + h - 1) {
      l = topLeft.left[static_cast<size_t>(y - topLeft.top)];
      r = topRight.right[static_cast<size_t>(y - topRight.top)];
    } else if (2 * int64_t{y} > 2 * (int64_t{bottom} - h) + h - 1) {
      l = botLeft.left[static_cast<size_t>(y - botLeft.top)];
      r = botRight.right[static_cast<size_t>(y - botRight.top)];
    }
    s.left.push_back(l);
    s.right.push_back(r);
  }
  return s;
}

}  // namespace gdi
