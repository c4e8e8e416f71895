// What the glyph-view layer painters share: the view resources by index,
// the DC state kept across a painter, and the view's master of per-master
// values.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"
#include "render/canvas.h"
#include "render/view_flags.h"
#include "render/view_resources.h"

namespace layers {

inline HPEN Pen(int32_t i) {
  VIEW_RESOURCES* r = ViewResources();
  return r ? r->Pen(i) : nullptr;
}
inline HBRUSH Brush(int32_t i) {
  VIEW_RESOURCES* r = ViewResources();
  return r ? r->Brush(i) : nullptr;
}
inline HBITMAP Bitmap(int32_t i) {
  VIEW_RESOURCES* r = ViewResources();
  return r ? r->Bitmap(i) : nullptr;
}
inline HFONT Font(int32_t i) {
  VIEW_RESOURCES* r = ViewResources();
  return r ? r->Font(i) : nullptr;
}
// The view grey and the light grey of the view resources.
inline COLORREF ViewGrey() {
  VIEW_RESOURCES* r = ViewResources();
  return r ? r->viewGrey : 0x3F3F3F;
}
inline COLORREF LightGrey() {
  VIEW_RESOURCES* r = ViewResources();
  return r ? r->lightGrey : 0xC0C0C0;
}

// Saves the DC's state on construction and gives it back on destruction:
// every layer painter leaves the DC as it found it.
class SAVED_DC {
 public:
  explicit SAVED_DC(CANVAS& canvas) : canvas_(canvas) { canvas_.SaveDC(); }
  ~SAVED_DC() { canvas_.RestoreDC(); }
  SAVED_DC(const SAVED_DC&) = delete;
  SAVED_DC& operator=(const SAVED_DC&) = delete;

 private:
  CANVAS& canvas_;
};

inline bool Labels(const VIEWPORT& view) { return (view.layers & VF_NO_LABELS) == 0; }

// Entry of a per-master array for the view's master; the blend by the
// view's weights (x weights) for a blended view; 0 for a master outside
// the count, as a node's points are.
inline int32_t ViewValueX(const VIEWPORT& view, const int16_t* perMaster, int32_t masters, int32_t stride) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(perMaster);
  if (view.masterIndex < 0) {
    if (view.weights == nullptr || view.weights->count > masters) return *perMaster;
    return view.weights->BlendX(perMaster, stride);
  }
  if (view.masterIndex >= masters) return 0;
  return *reinterpret_cast<const int16_t*>(bytes + int64_t(view.masterIndex) * stride);
}

// A point of a per-master run for the view: GetPoint, kept within the run.
inline SHORTPOINT ViewShortPoint(const VIEWPORT& view, const SHORTPOINT* perMaster, int32_t masters) {
  if (view.masterIndex < 0) {
    if (view.weights == nullptr || view.weights->count > masters) return perMaster[0];
    return view.weights->BlendPoint(perMaster);
  }
  if (view.masterIndex >= masters) return SHORTPOINT();
  return perMaster[view.masterIndex];
}

inline LPOINT Screen(const VIEWPORT& view, int32_t x, int32_t y) { return view.ToScreenLong(LPOINT(x, y)); }
inline LPOINT Screen(const VIEWPORT& view, const SHORTPOINT& p) { return view.ToScreenLong(LPOINT(p.x, p.y)); }

// A masked sprite: the cell's mask with AND, then its image with OR.
inline void MaskedSprite(CANVAS& canvas, HBITMAP sheet, int32_t x, int32_t y, int32_t w, int32_t h,
                         int32_t maskX, int32_t maskY, int32_t imageX, int32_t imageY) {
  canvas.DrawBitmap(sheet, x, y, w, h, maskX, maskY, SRCAND);
  canvas.DrawBitmap(sheet, x, y, w, h, imageX, imageY, SRCPAINT);
}

}  // namespace layers
