#include <algorithm>
#include <cstdlib>
#include <utility>

#include "model/font/font.h"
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
  if (InstructionsOff()) return;
  for (std::unique_ptr<TTH_COMMAND>& c : commands)
    if (c->code < 22) c->Apply(*this);
  InterpolateUntouched(1);
  InterpolateUntouched(0);
  for (std::unique_ptr<TTH_COMMAND>& c : commands)
    if (c->code > 21) c->Apply(*this);
}

bool TTH_INTERPRETER::InstructionsOff() const {
  if (font == nullptr) return false;
  const TT_INFO& tt = font->ttinfo;
  return ppm < tt.head_lowest_rec_ppem || (tt.codeppm != 0 && ppm > tt.codeppm);
}

namespace {

int32_t Clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : int32_t(v)); }

}  // namespace

void TTH_INTERPRETER::InterpolateUntouched(int32_t horizontal) {
  const bool x = horizontal != 0;
  const uint16_t bit = x ? TTH_TOUCHED_X : TTH_TOUCHED_Y;
  const int32_t n = int32_t(outline.size());
  if (base_outline.size() != outline.size()) return;
  // The references' ratios come from font units where the points have them.
  const std::vector<TTH_POINT>& units = unit_outline.size() == outline.size() ? unit_outline : base_outline;
  auto cur = [&](int32_t i) -> int32_t& { return x ? outline[size_t(i)].x : outline[size_t(i)].y; };
  auto orig = [&](int32_t i) { return x ? base_outline[size_t(i)].x : base_outline[size_t(i)].y; };
  auto unit = [&](int32_t i) { return x ? units[size_t(i)].x : units[size_t(i)].y; };
  auto touched = [&](int32_t i) { return (outline[size_t(i)].state & bit) != 0; };
  // Points first..last (inclusive, in contour order) between references r1
  // and r2, as the rasteriser's IUP does: a point outside the references'
  // original span moves with the nearer one; one inside is placed by the
  // 16.16 ratio of the references' current span to their span in font
  // units (all on the first when they coincide).
  auto run = [&](int32_t first, int32_t last, int32_t r1, int32_t r2) {
    if (first > last) return;
    if (linear) {
      for (int32_t t = first; t <= last; t++) cur(t) = TTHInterpolate(cur(r1), cur(r2), orig(r1), orig(r2), orig(t));
      return;
    }
    if (unit(r1) > unit(r2)) std::swap(r1, r2);
    const int32_t o1 = orig(r1), o2 = orig(r2), c1 = cur(r1), c2 = cur(r2);
    const int32_t d1 = Clamp32(int64_t(c1) - o1), d2 = Clamp32(int64_t(c2) - o2);
    const bool flat = c1 == c2 || unit(r1) == unit(r2);
    int64_t scale = 0;
    bool scaled = false;
    for (int32_t t = first; t <= last; t++) {
      const int32_t o = orig(t);
      if (o <= o1) {
        cur(t) = Clamp32(int64_t(o) + d1);
      } else if (o >= o2) {
        cur(t) = Clamp32(int64_t(o) + d2);
      } else if (flat) {
        cur(t) = c1;
      } else {
        if (!scaled) {
          scale = TTDivFix(int64_t(c2) - c1, int64_t(unit(r2)) - unit(r1));
          scaled = true;
        }
        cur(t) = Clamp32(int64_t(c1) + TTMulFix(int64_t(unit(t)) - unit(r1), scale));
      }
    }
  };
  int32_t s = 0;
  while (s < n) {
    int32_t e = s + 1;
    while (e < n && !(outline[size_t(e)].mode & TTH_CONTOUR_START)) e++;
    e--;  // the contour is [s, e]
    int32_t f = s;
    while (f <= e && !touched(f)) f++;
    if (f <= e) {
      int32_t i = f;
      for (int32_t j = f + 1; j <= e; j++) {
        if (!touched(j)) continue;
        run(i + 1, j - 1, i, j);
        i = j;
      }
      if (i == f) {
        // One touched point: the whole contour moves with it.
        const int32_t d = Clamp32(int64_t(cur(f)) - orig(f));
        for (int32_t t = s; t <= e; t++)
          if (t != f) cur(t) = Clamp32(int64_t(orig(t)) + d);
      } else {
        run(i + 1, e, i, f);
        run(s, f - 1, i, f);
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

namespace {

// The pixel box (left, bottom, right, top) of a rasteriser's one-bit image
// of the points but the two phantom ones: the control box with each edge
// rounded so that a pixel whose centre it covers, even on its edge, is
// inside, and a box that collapsed widened by a pixel towards the larger
// remainder.
void MonochromeBox(const std::vector<TTH_POINT>& points, int32_t box[4]) {
  int32_t cbox[4];
  TTH_INTERPRETER::GetPointBounds(cbox, points);
  for (int32_t axis = 0; axis < 2; axis++) {
    const int32_t lo = cbox[axis], hi = cbox[axis + 2];
    int32_t a = (lo >> 6) + ((lo & 63) > 32 ? 1 : 0);
    int32_t b = (hi >> 6) + ((hi & 63) > 31 ? 1 : 0);
    if (a == b) {
      if (((lo & 63) + (hi & 63)) / 2 <= 32)
        a--;
      else
        b++;
    }
    box[axis] = a;
    box[axis + 2] = b;
  }
}

}  // namespace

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
  if (scan == nullptr || outline.size() <= 2 || image.data == nullptr) return 0;
  // The scan covers the box a TrueType rasteriser's one-bit image of the
  // glyph has, whose edges decide where a drop-out pixel at the border goes;
  // the result is copied into the preview's larger image.
  int32_t box[4];
  MonochromeBox(outline, box);
  if (box[2] - box[0] > IMAGE::kMaxSide || box[3] - box[1] > IMAGE::kMaxSide) return 0;
  IMAGE part;
  part.Create(box[2] - box[0], box[3] - box[1]);
  if (part.data == nullptr) return 0;
  std::fill(part.data, part.data + part.size, uint8_t(0));
  TTH_SCAN_OUTLINE shape;
  shape.highPrecision = ppm < 24;
  // The drop-out limit as SCANCTRL reads it: 255 always, 0 never, else up
  // to that size.
  const int32_t limit = font != nullptr ? font->ttinfo.dropoutppm & 255 : 255;
  shape.dropouts = limit == 255 || (limit != 0 && ppm <= limit);
  const size_t n = outline.size() - 2;
  for (size_t i = 0; i < n; i++) {
    const TTH_POINT& p = outline[i];
    if (i > 0 && (p.mode & TTH_CONTOUR_START)) shape.contourEnds.push_back(int32_t(i) - 1);
    shape.points.push_back({Clamp32(int64_t(p.x) - int64_t(box[0]) * 64), Clamp32(int64_t(p.y) - int64_t(box[1]) * 64)});
    shape.onCurve.push_back(uint8_t(p.mode & TTH_ON_CURVE));
  }
  shape.contourEnds.push_back(int32_t(n) - 1);
  if (!scan(shape, part)) return 0;
  // Image rows run from the top; bounds[1] / 64 is the bottom row's y.
  const int32_t left = box[0] - bounds[0] / 64, top = bounds[1] / 64 + image.height - box[3];
  for (int32_t r = 0; r < part.height; r++)
    for (int32_t c = 0; c < part.width; c++) {
      if (!(part.data[r * part.rowBytes + c / 8] & (0x80 >> (c % 8)))) continue;
      const int32_t x = left + c, y = top + r;
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      image.data[y * image.rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  return 1;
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
