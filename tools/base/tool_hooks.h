// The one call start-up makes so that the glyph canvas and its frame can
// stack the tools of tools/base: the hand tool (Space and a press), the
// zoom tool, and the reverse-contour, start-point, Move Node and
// Interpolate Nodes tools of the frame's commands; and the window drawing contexts through which the tools draw
// their feedback outside painting. The edit tool's calls (its maker and
// the shared edit mode) are the edit tool's own; this call keeps whatever
// is installed for them.
#pragma once

void InstallToolHooks();
