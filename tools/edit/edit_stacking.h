// The drag tools the edit tool's press stacks over itself. Each makes its
// tool over `below` and makes it the canvas's current tool; false when the
// tool could not be made (then nothing changed and the press ends).
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "platform/host/cursors.h"
#include "platform/host/host_types.h"

class EDITTOOL;
class GLYPH_GUIDES;
class GLYPH_HINTS;

bool StackEraseRectTool(EDITTOOL* below, POINT pressed);
bool StackKnifeLineTool(EDITTOOL* below, HCURSOR cursor, SHORTPOINT start);
bool StackSelectTool(EDITTOOL* below, POINT pressed);
bool StackPositionTool(EDITTOOL* below, UINT flags, int32_t x, int32_t y);
bool StackNoteTool(EDITTOOL* below, int32_t note);
// With a press point (screen) the press goes on as the tool's move drag.
bool StackComponentTool(EDITTOOL* below, int32_t component, const POINT* pressed);
bool StackZeroTool(EDITTOOL* below);
bool StackAnchorTool(EDITTOOL* below, int32_t anchor);
// direction 1 horizontal, 2 vertical.
bool StackHintTool(EDITTOOL* below, int32_t direction, int32_t hint, GLYPH_HINTS* hints, int32_t edge);
bool StackLinkTool(EDITTOOL* below, int32_t direction, int32_t link, int32_t end);
bool StackGuideTool(EDITTOOL* below, int32_t direction, int32_t guide, GLYPH_GUIDES* guides);
// A horizontal line of the font: index -1 the measurement line, -2 to -5 a
// vertical metrics line, 0 and more a zone edge (lineFlags 1, otherY the
// other edge).
bool StackHLineTool(EDITTOOL* below, int32_t y, int32_t pen, int32_t index, int32_t lineFlags,
                    int32_t otherY);
bool StackBaselineTool(EDITTOOL* below, int32_t bits);
bool StackMarginTool(EDITTOOL* below, int32_t bits);
bool StackCaretTool(EDITTOOL* below, int32_t caret);
