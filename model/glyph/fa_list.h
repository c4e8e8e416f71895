// The glyph's list of audit problems. The problem classes, the audit walk
// and the hit test live in outline/audit; the glyph only owns the list.
#pragma once

#include <cstdint>

#include "model/containers/exarray.h"
#include "model/geometry/point.h"
#include "model/outline/contour.h"

class GLYPH;

class FA_BASE {
 public:
  int32_t title = -1;  // string-table id of the short title; -1 not set
  int32_t text = -1;   // string-table id of the description; -1 not set
  int32_t node = -1;   // the node ending the segment the problem lies on; -1 not set
  double t = 0.0;      // where on that segment, 0 at its start
  __POINT<int32_t, int32_t> mark;  // the mark in font units, for the last view

  virtual ~FA_BASE() = default;
  virtual int32_t CanBeFixed() const { return 1; }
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
  virtual void Set(int32_t at, double where) {
    node = at;
    t = where;
  }
  // Repairs the problem in the outline, without undo; the view's update
  // rectangle receives what changed. 1 after a repair; the base changes
  // nothing and answers 0.
  virtual int32_t Repair(VIEWPORT* view, GLYPH* outline) {
    (void)view;
    (void)outline;
    return 0;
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
  // Deletes every problem; the storage stays.
  void Clear() {
    for (int32_t i = 0; i < count; i++) delete data[i];
    count = 0;
  }
  // Takes ownership of the problem.
  void Add(FA_BASE* problem) { Append(&problem, 1); }

  // Defined in outline/audit. Empties the list and fills it with the
  // problems of the outline in the given master (master 0 when the index is
  // outside the outline's masters), each marked for that master; 1. The
  // font's glyph list is not used.
  int32_t Audit(int32_t master, const CONTOUR* outline, const EXARRAY<GLYPH*>* glyphs);
  // The index of the first problem whose mark lies under the pointer
  // (screen pixels), or -1; -1 at once when the view does not show the
  // audit marks.
  int32_t HitTest(const VIEWPORT* view, const CONTOUR* outline, SHORTPOINT pointer);
};
