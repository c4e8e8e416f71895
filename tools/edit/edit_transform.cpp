// The Scale, Rotate and Slant drags of the edit tool.
#include "tools/edit/edit_tool.h"

void EDITTOOL::TransformPress(UINT, int32_t, int32_t, bool) {}
void EDITTOOL::TransformMove(UINT, int32_t, int32_t) {}
void EDITTOOL::TransformRelease(UINT, int32_t, int32_t) {}
void EDITTOOL::ApplyScale() {}
void EDITTOOL::ApplyRotate() {}
void EDITTOOL::ApplySlant() {}
void EDITTOOL::DrawTransformFeedback(CANVAS&, BOOL) {}
