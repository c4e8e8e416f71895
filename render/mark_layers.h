// The marks over a glyph's outline in the glyph view: audit problems,
// ligature carets, anchors and notes; and the note mark of a glyph's cell
// in the font window and the glyph strip. Each painter tests its view
// flag, leaves out the element being dragged (the glyph reference names
// it), and leaves the DC's state as it found it.
#pragma once

#include <cstdint>

#include "model/glyph/viewport.h"
#include "render/canvas.h"
#include "render/glyph_rasterizer.h"

// VF_AUDIT: the glyph's audit problems, each at its mark for the view.
void PaintAuditMarks(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, const RECT& client);
// VF_ANCHORS: the ligature caret lines with their positions and numbers.
void PaintCarets(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, HPEN pen,
                 const RECT& client);
// VF_ANCHORS: the anchors, tinted by their hue, and their names (with the
// option EditShowAnchorNames, not under VF_NO_LABELS).
void PaintAnchors(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, const RECT& client);
// VF_GUIDELINES: the glyph's notes.
void PaintNotes(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, const RECT& client);
// The note mark of a glyph with a note text, at the position, kept inside
// the cell rectangle when one is given.
void PaintCellNoteMark(CANVAS& canvas, const GLYPH* glyph, const RECT* cell, const LPOINT& position);

// The colour of an anchor's mark from its hue (0 to 255).
COLORREF AnchorMarkColor(int32_t hue);
