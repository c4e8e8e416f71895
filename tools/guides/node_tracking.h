// Nodes following a moved global guide in every glyph of the font.
#pragma once

#include <cstdint>

class CEditWnd;
struct SHINT;

namespace guide_tools {

// Every glyph of the canvas's font with more than one node has its nodes
// within 1 unit of the old guide moved onto the new one where the guide
// moved by at most distance (direction 1 horizontal, 2 vertical). Each
// glyph that changes, other than the shown one, keeps its state before the
// change in the undo step of the gesture and is announced with
// QVGLYPH_UPDATE; the shown one is repainted.
void TrackNodesInFont(CEditWnd* view, const SHINT& before, const SHINT& after, int32_t direction,
                      int32_t distance);

}  // namespace guide_tools
