// The hint, link and guide layers of the glyph view: a glyph's PostScript
// hints as dotted edge pairs, its links as bands with an arc between their
// nodes, and guides (the glyph's or the font's) with their positions,
// angles and names. Each painter tests its view flags, leaves out the
// element a tool is dragging, and leaves the DC's state as it found it.
#pragma once

#include <cstdint>

#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "render/canvas.h"
#include "render/glyph_rasterizer.h"

// VF_HINTS: every hint of both directions. Without a pen (the glyph window)
// the gaps of the first edge take the light grey, with one white.
void PaintHints(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, const GLYPH_HINTS* hints,
                HPEN pen, const RECT& client);
// VF_HINTS without VF_NO_LINKS: every link of the glyph.
void PaintLinks(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, const RECT& client);
// One link (direction 1 horizontal, 2 vertical) resolved on the contour
// (null: the glyph's own outline). A link naming a node the contour lacks
// draws nothing.
void PaintLink(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, const HLINK& link,
               int32_t direction, const RECT& client, const CONTOUR* contour);
// One hint as a band of pattern lines: edges 1 only the second edge, 0 only
// the first, -1 both; rop is the pattern lines' raster operation.
void PaintHintBand(const VIEWPORT& view, CANVAS& canvas, const SHINT& hint, int32_t direction, const RECT& client,
                   int32_t ghost, int32_t edges, DWORD rop);
// The arc of a link between two screen points.
void PaintLinkArc(const VIEWPORT& view, CANVAS& canvas, const LPOINT& first, const LPOINT& second,
                  int32_t direction);
// VF_GUIDELINES: the guides; with a pen (the font's guides) the labels sit
// on dark red, without one (the glyph's) on dark blue.
void PaintGuides(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, const GLYPH_GUIDES* guides,
                 HPEN pen, const RECT& client);

// A guide's angle in whole degrees from its slant in 1/10000.
int32_t GuideAngle(int32_t slant);
