// The one call start-up makes so that the glyph canvas can stack the
// temporary tools of tools/ (hand, edit) and park the shared edit mode.
#pragma once

class CEditWnd;
class TOOL;

void InstallToolHooks();

// The edit tool's maker, installed by the edit tool's code (null: none).
using EditToolMaker = TOOL* (*)(CEditWnd* canvas, TOOL* previous);
void SetEditToolMaker(EditToolMaker maker);
EditToolMaker GetEditToolMaker();
