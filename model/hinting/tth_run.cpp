#include <algorithm>
#include <cstdlib>

#include "model/hinting/tth_interpreter.h"
#include "model/image/image.h"

int32_t TTHInterpolate(int32_t A, int32_t B, int32_t a, int32_t b, int32_t o);

int32_t TTH_INTERPRETER::LinkDistance(int32_t d, int32_t stem, int32_t horizontal) const {
  const int64_t a = std::llabs(int64_t(d));
  const int64_t r = ((a + 32) / 64) * 64;
  int64_t result = a;
  const std::vector<int32_t>& stems = horizontal ? vstems : hstems;
  if (stem == -2) {
    result = r > 64 ? r : 64;
  } else if (stem >= 0 && stem < int32_t(stems.size())) {
    const int64_t w = int64_t(stems[size_t(stem)]) * 64;
    // More than 68/64 pixel from the stem: the stem does not apply.
    result = std::llabs(a - w) > 68 ? (r > 64 ? r : 64) : w;
  }
  return result > INT32_MAX ? INT32_MAX : int32_t(result);
}

void TTH_INTERPRETER::RunProgram(int32_t size, int32_t sort) {
  problems.clear();
  if (sort) SortProgram();
  SetPPM(size < 0 ? ppm : size);
  for (std::unique_ptr<TTH_COMMAND>& c : commands)
    if (c->code < 22) c->Apply(*this);
  InterpolateUntouched(1);
  InterpolateUntouched(0);
  for (std::unique_ptr<TTH_COMMAND>& c : commands)
    if (c->code > 21) c->Apply(*this);
}

namespace {

int32_t Clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : int32_t(v)); }

// The TrueType rule for an untouched point between two touched ones.
int32_t Untouched(int32_t A, int32_t B, int32_t a, int32_t b, int32_t o) {
  if (a == b) return o < a ? Clamp32(int64_t(o) + A - a) : Clamp32(int64_t(o) + B - b);
  const int32_t low = a < b ? a : b, high = a < b ? b : a;
  if (o >= low && o <= high) return TTHInterpolate(A, B, a, b, o);
  if (a < b) return o > a ? Clamp32(int64_t(o) + B - b) : Clamp32(int64_t(o) + A - a);
  return o < b ? Clamp32(int64_t(o) + B - b) : Clamp32(int64_t(o) + A - a);
}

}  // namespace

void TTH_INTERPRETER::InterpolateUntouched(int32_t horizontal) {
  const bool x = horizontal != 0;
  const uint16_t bit = x ? TTH_TOUCHED_X : TTH_TOUCHED_Y;
  const int32_t n = int32_t(outline.size());
  auto cur = [&](int32_t i) -> int32_t& { return x ? outline[size_t(i)].x : outline[size_t(i)].y; };
  auto orig = [&](int32_t i) { return x ? base_outline[size_t(i)].x : base_outline[size_t(i)].y; };
  auto touched = [&](int32_t i) { return (outline[size_t(i)].state & bit) != 0; };
  auto place = [&](int32_t t, int32_t r1, int32_t r2) {
    const int32_t A = cur(r1), B = cur(r2), a = orig(r1), b = orig(r2), o = orig(t);
    cur(t) = linear ? TTHInterpolate(A, B, a, b, o) : Untouched(A, B, a, b, o);
  };
  if (base_outline.size() != outline.size()) return;
  int32_t s = 0;
  while (s < n) {
    int32_t e = s + 1;
    while (e < n && !(outline[size_t(e)].mode & TTH_CONTOUR_START)) e++;
    e--;  // the contour is [s, e]
    int32_t f = -1, l = -1;
    for (int32_t i = s; i <= e; i++)
      if (touched(i)) {
        if (f < 0) f = i;
        l = i;
      }
    if (f >= 0) {
      for (int32_t t = s; t < f; t++) place(t, l, f);
      for (int32_t t = l + 1; t <= e; t++) place(t, l, f);
      int32_t i = f;
      for (int32_t j = f + 1; j <= l; j++) {
        if (!touched(j)) continue;
        for (int32_t t = i + 1; t < j; t++) place(t, i, j);
        i = j;
      }
    }
    s = e + 1;
  }
}

void TTH_INTERPRETER::GetPointBounds(int32_t bounds[4], const std::vector<TTH_POINT>& points) {
  // left, bottom, right, top; empty as (0, 0, 0, 0).
  bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0;
  bool any = false;
  for (size_t i = 0; i + 2 < points.size(); i++) {
    const TTH_POINT& p = points[i];
    if (!any) {
      bounds[0] = bounds[2] = p.x;
      bounds[1] = bounds[3] = p.y;
      any = true;
      continue;
    }
    if (p.x < bounds[0]) bounds[0] = p.x;
    if (p.x > bounds[2]) bounds[2] = p.x;
    if (p.y < bounds[1]) bounds[1] = p.y;
    if (p.y > bounds[3]) bounds[3] = p.y;
  }
}

int32_t TTH_INTERPRETER::RenderBitmap(IMAGE& image, int32_t bounds[4], int32_t metrics[2]) const {
  GetPointBounds(bounds, outline);
  bounds[2] = Clamp32(int64_t(bounds[2]) + 64);
  bounds[3] = Clamp32(int64_t(bounds[3]) + 64);
  for (int32_t k : {0, 1}) {
    const int32_t v = bounds[k];
    bounds[k] = (v / 64) * 64 - (v < 0 ? 64 : 0);
  }
  metrics[0] = metrics[1] = 0;
  if (outline.size() >= 2) {
    const TTH_POINT& o = outline[outline.size() - 2];
    const TTH_POINT& w = outline[outline.size() - 1];
    metrics[0] = o.ToIntPoint().x;
    metrics[1] = w.ToIntPoint().x - metrics[0];
  }
  const int64_t width = int64_t(bounds[2]) - bounds[0], height = int64_t(bounds[3]) - bounds[1];
  const int64_t w = (width + 32) / 64 + 1, h = (height + 32) / 64 + 1;
  if (w > IMAGE::kMaxSide || h > IMAGE::kMaxSide) return 0;
  image.Create(int32_t(w), int32_t(h));
  if (image.data != nullptr) std::fill(image.data, image.data + image.size, uint8_t(0));
  TTH_SCAN_FUNCTION scan = HintingScanFunction();
  if (scan == nullptr || outline.size() <= 2) return 0;
  TTH_SCAN_OUTLINE shape;
  const size_t n = outline.size() - 2;
  for (size_t i = 0; i < n; i++) {
    const TTH_POINT& p = outline[i];
    if (i > 0 && (p.mode & TTH_CONTOUR_START)) shape.contourEnds.push_back(int32_t(i) - 1);
    // 26.6 from the image's lower left corner, which lies on the grid, so
    // that the scan samples the pixel centres as a TrueType rasteriser does.
    shape.points.push_back({Clamp32(int64_t(p.x) - bounds[0]), Clamp32(int64_t(p.y) - bounds[1])});
    shape.onCurve.push_back(uint8_t(p.mode & TTH_ON_CURVE));
  }
  shape.contourEnds.push_back(int32_t(n) - 1);
  return scan(shape, image) ? 1 : 0;
}

int32_t TTH_INTERPRETER::MovesPhantomPoints() const {
  const int32_t n = int32_t(outline.size());
  if (n < 2) return 0;
  for (const std::unique_ptr<TTH_COMMAND>& c : commands)
    for (int32_t p : {n - 2, n - 1}) {
      if ((c->code == 20 || c->code == 22) && c->params[0] == p) return 1;
      if (c->IsMovedPoint(p)) return 1;
    }
  return 0;
}

int32_t TTH_INTERPRETER::HasYCommands() const {
  for (const std::unique_ptr<TTH_COMMAND>& c : commands)
    if (c->IsVertical() == 1) return 1;
  return 0;
}

int32_t TTH_INTERPRETER::HasYDeltas() const {
  for (const std::unique_ptr<TTH_COMMAND>& c : commands)
    if (c->code == 21 || c->code == 23) return 1;
  return 0;
}
