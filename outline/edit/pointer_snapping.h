// Turning the pointer into a design position, shared by every tool of the
// glyph window: the work-area clamp, the Shift angle steps, one-coordinate
// snapping to grid, guides, outline and nodes, and snapping to zones and
// vertical metrics. The tool base of the glyph window (views/glyph) answers
// its operations of these names through them; they read only the canvas's
// view, glyph and font, so they live below the windows.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"

class FONT;
class GLYPH;
class VIEWPORT;

namespace tool_snap {

// The exact steps that take the special cases, and the shortened ones the
// tools pass (which never do).
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kQuarterPi = 0.7853981633974483;
inline constexpr double kShortHalfPi = 1.5707963267946;
inline constexpr double kShortQuarterPi = 0.7853981633973;
inline constexpr double kShort15Degrees = 0.2617993877991;
inline constexpr double kShort3Degrees = 0.05235987755982;

// What the operations read of the canvas: its view (master, view flags in
// `layers`, snap flags in `layers2`, grid steps in `extent`, the mapping),
// its glyph and its font (either may be null).
struct SNAP_SOURCE {
  const VIEWPORT* view;
  const GLYPH* glyph;
  const FONT* font;
};

// Each coordinate of the screen point limited to -10000 ... 10000 font
// units; only a coordinate that had to be limited is written back.
void ClampToWorkArea(const VIEWPORT& view, __POINT<int32_t, int32_t>& screen);

// The drag from start to end turned onto the allowed directions (multiples
// of step, radians): within three pixels the start; longer than five times
// that, the nearest direction at full length (equal offsets on a diagonal
// of the exact quarter pi); else, and always for the exact half pi, only
// the larger movement. Stores into result and answers it.
SHORTPOINT& ConstrainAngle(const VIEWPORT& view, SHORTPOINT& result, SHORTPOINT start,
                           SHORTPOINT end, double step);

// y onto the grid, then a horizontal guide of the glyph, then of the font
// (skipping the one being dragged and slanted ones), then the outline (a
// screen point given and the option ContourSnapAllPoints off) or the node
// points. True when the outline or a node point was taken; a grid or guide
// snap may change y while the answer is false.
bool SnapY(const SNAP_SOURCE& source, int32_t& y, int32_t exactOnly,
           const SHORTPOINT* screen);
// The same on the other axis with the vertical guides.
bool SnapX(const SNAP_SOURCE& source, int32_t& x, int32_t exactOnly,
           const SHORTPOINT* screen);

// The point's y onto an alignment-zone edge, then (winning) a vertical
// metrics line, near the screen point.
void SnapToMetrics(const SNAP_SOURCE& source, SHORTPOINT& point, SHORTPOINT screen);

}  // namespace tool_snap
