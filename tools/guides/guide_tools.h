// What the rest of the program uses of the guide, hint and link tools: the
// tools the edit tool stacks at a press on a guide, hint or link, and the
// installation of the rulers' and the new-link commands' calls.
#pragma once

#include <cstdint>

class CEditWnd;
class GLYPH_GUIDES;
class TOOL;

namespace guide_tools {

// A drag of guide `index` (direction 1 horizontal, 2 vertical) of the
// holder (the glyph's or the font's) over `previous`.
TOOL* MakeGuideTool(CEditWnd* view, TOOL* previous, int32_t direction, int32_t index, GLYPH_GUIDES* holder);
// A drag of hint `index` of the shown glyph, grabbed at edge 0 or 1;
// snapAllNodes lets every node, not only the selected ones, take the edge.
// Null when the glyph has no such hint.
TOOL* MakeHintTool(CEditWnd* view, TOOL* previous, int32_t direction, int32_t index, int32_t edge,
                   int32_t snapAllNodes);
// A drag of link `index` of the shown glyph by its end 0 or 1; null, with
// nothing changed, for a link that cannot be dragged (see MakeLinkTool).
TOOL* MakeLinkDragTool(CEditWnd* view, TOOL* previous, int32_t direction, int32_t index, int32_t end);

// Installs the rulers' presses and the new-link commands of every glyph
// window; the program calls it once at start-up.
void InstallGuideToolHooks();

}  // namespace guide_tools
