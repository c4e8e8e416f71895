// The glyph's list of audit problems. The audit builds the problem classes
// on FA_BASE; the glyph only releases the list.
#pragma once

#include <cstdint>

#include "model/containers/exarray.h"
#include "model/geometry/point.h"
#include "model/outline/contour.h"

class FA_BASE {
 public:
  int32_t node = -1;  // the node ending the segment the problem lies on; -1 not set
  double t = 0.0;     // where on that segment, 0 at its start
  __POINT<int32_t, int32_t> mark;  // the mark in font units, for the last view

  virtual ~FA_BASE() = default;
  // The mark.
  virtual __POINT<int32_t, int32_t>& GetPoint(__POINT<int32_t, int32_t>& out) const {
    out = mark;
    return out;
  }
  // The mark becomes the point at t on the segment ending at the node, in
  // the view's master or blend; nothing without an outline or a node.
  virtual void UpdatePoint(const VIEWPORT* view, const CONTOUR* outline) {
    if (outline == nullptr || node < 0) return;
    SHORTPOINT p;
    outline->GetSegmentPoint(p, view, node, 0, t, nullptr);
    mark = __POINT<int32_t, int32_t>(p.x, p.y);
  }
};

class FA_LIST : public EXARRAY<FA_BASE*> {
 public:
  FA_LIST() = default;
  FA_LIST(const FA_LIST&) = delete;
  FA_LIST& operator=(const FA_LIST&) = delete;
  ~FA_LIST() { Free(); }
  // Deletes every problem and releases the storage.
  void Free() {
    for (int32_t i = 0; i < count; i++) delete data[i];
    RemoveAll();
  }
};
