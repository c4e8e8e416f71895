#pragma once
// Shapes given row by row (ellipses, rounded rectangles), the pixel sets
// their pens and brushes paint: the pen takes the shape's border pixels (a
// pixel of the shape with a 4-neighbour outside it), the brush the rest.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace gdi {

struct RowShape {
  int32_t top = 0;
  // Per row from top: the inclusive span [left, right]; left > right is empty.
  std::vector<int32_t> left, right;

  int32_t Bottom() const { return top + static_cast<int32_t>(left.size()); }
  bool Contains(int32_t x, int32_t y) const {
    if (y < top || y >= Bottom()) return false;
    size_t i = static_cast<size_t>(y - top);
    return x >= left[i] && x <= right[i];
  }
};

// The ellipse inscribed in left..right-1, top..bottom-1 (device pixels,
// right and bottom exclusive): the pixels whose centres lie inside the
// ellipse through the outer edges of that box.
// Only rows in [rowLo, rowHi) are made (the clip's rows and one more on
// each side, so that the border stays right at the clip's edges).
RowShape EllipseRows(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t rowLo = INT32_MIN,
                     int32_t rowHi = INT32_MAX);
// The rectangle with corners rounded by ellipses of width w and height h.
RowShape RoundRectRows(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t w, int32_t h,
                       int32_t rowLo = INT32_MIN, int32_t rowHi = INT32_MAX);

// The border and inner spans of row y of a shape: calls border(x0, x1) and
// inner(x0, x1) with half-open spans.
template <class B, class I>
void SplitRow(const RowShape& s, int32_t y, B border, I inner) {
  size_t i = static_cast<size_t>(y - s.top);
  int32_t l = s.left[i], r = s.right[i];
  if (l > r) return;
  int32_t il = l + 1, ir = r - 1;  // inclusive inner bounds
  for (int32_t k : {-1, 1}) {
    int32_t yy = y + k;
    if (yy < s.top || yy >= s.Bottom()) {
      il = 1;
      ir = 0;
      break;
    }
    size_t j = static_cast<size_t>(yy - s.top);
    il = std::max(il, s.left[j]);
    ir = std::min(ir, s.right[j]);
  }
  if (il > ir) {
    border(l, r + 1);
    return;
  }
  border(l, il);
  inner(il, ir + 1);
  border(ir + 1, r + 1);
}

}  // namespace gdi
