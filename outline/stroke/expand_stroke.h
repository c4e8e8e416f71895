// Expand Stroke and Parallel Path: the contours of one master of an outline
// turned into stroke outlines by BRUSH_STROKE (both sides) or its one-sided
// offset. Each driver answers a new one-master outline the caller owns.
#pragma once

#include <cstdint>
#include <memory>

#include "model/outline/contour.h"

// The pen sizes packed in one int32: low 16 bits the horizontal size, high
// 16 bits the vertical, both signed.
inline int32_t PackStrokeSize(int32_t horizontal, int32_t vertical) {
  return int32_t((uint32_t(uint16_t(int16_t(vertical))) << 16) | uint16_t(int16_t(horizontal)));
}

// Every chosen contour stroked on both sides (style 3): a closed contour
// becomes its outer and inner offset, an open one a closed contour around
// it with flat ends. Flags bit 0: all contours; otherwise those with a
// selected node, or all when none is selected. Contours of a single node
// follow at the end unchanged; contours not chosen are left out.
std::unique_ptr<CONTOUR> ExpandStrokeContours(const CONTOUR& outline, int32_t master, int32_t size,
                                              int32_t flags);

// The one-sided offset of the contour holding the node (style 3); flags
// bit 1 strokes the other side (the contour reversed first). None for a
// node outside the outline.
std::unique_ptr<CONTOUR> ParallelPathContour(const CONTOUR& outline, int32_t master, int32_t node,
                                             int32_t size, int32_t flags);
