// Joining a painted shape to an outline, the counterpart of
// CONTOUR::SubtractOutline: every master is resolved in its own engine and
// the other masters' results are fitted to the given master's, so a
// multi-master outline stays compatible or is refused as a whole.
#pragma once

#include <cstdint>

class CONTOUR;

// The other outline's area (its master, or its last master when it has
// fewer) joined to the closed contours of `outline`; with the option
// EditNotFillOpen open contours stay as they are, after the result. 0, an
// engine code, or 10009 when a master's result cannot be fitted; on any code
// the outline (and on a GLYPH its links, selection and edit state) is left
// exactly as it was.
int32_t UniteOutline(CONTOUR& outline, const CONTOUR* other, int32_t master);
