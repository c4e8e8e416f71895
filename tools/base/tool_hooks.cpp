// Installing the makers of the canvas's temporary tools and of the frame's
// tools.
#include "tools/base/tool_hooks.h"

#include <vector>

#include "platform/host/wnd.h"
#include "model/glyph/glyph.h"
#include "render/canvas.h"
#include "tools/base/bitmap_tool.h"
#include "tools/base/hand_tool.h"
#include "tools/base/meter_tool.h"
#include "tools/base/one_click_tool.h"
#include "tools/base/zoom_tool.h"
#include "tools/shape/component_tool.h"
#include "tools/shape/erase_tool.h"
#include "tools/shape/morph_tool.h"
#include "tools/shape/paint_tool.h"
#include "tools/shape/set_tool.h"
#include "tools/shape/transform_tool.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame_tool_hooks.h"

namespace {

// The canvas stacks the hand tool during a left press: it starts active.
TOOL* MakeHand(CEditWnd* canvas, TOOL* previous) { return new HANDTOOL(canvas, previous, 1); }
TOOL* MakeZoom(CEditWnd* canvas, TOOL* previous) { return new ZOOMTOOL(canvas, previous); }
TOOL* MakeReverse(CEditWnd* canvas, TOOL* previous) { return new INVERTTOOL(canvas, previous); }
TOOL* MakeStartPoint(CEditWnd* canvas, TOOL* previous) { return new STARTPOINTTOOL(canvas, previous); }
// Ctrl+Shift+Alt and a left press: one measurement from the press.
TOOL* MakeOneMeasurement(CEditWnd* canvas, TOOL* previous, POINT start) { return new METERTOOL(canvas, previous, &start); }
TOOL* MakeBitmap(CEditWnd* canvas, TOOL* previous) { return new BITMAPTOOL(canvas, previous); }
// The frame's Meter Mode: the only tool, for any number of measurements.
TOOL* MakeMeterMode(CEditWnd* canvas, TOOL* previous) { return new METERTOOL(canvas, previous, nullptr); }
TOOL* MakeEraser(CEditWnd* canvas, TOOL* previous) { return new ERASETOOL(canvas, previous); }
TOOL* MakePaint(CEditWnd* canvas, TOOL* previous) { return new PAINTTOOL(canvas, previous); }
bool SelectPaintSubTool(TOOL* tool, int32_t kind) {
  auto* paint = dynamic_cast<PAINTTOOL*>(tool);
  if (paint == nullptr) return false;
  paint->CreateSubTool(kind);
  return true;
}
TOOL* MakeSet(CEditWnd* canvas, TOOL* previous) { return new SETTOOL(canvas, previous); }
TOOL* MakeInterpolate(CEditWnd* canvas, TOOL* previous) { return new MORPHTOOL(canvas, previous); }
TOOL* MakeTransform(CEditWnd* canvas, TOOL* previous) { return new TRANSFORMTOOL(canvas, previous); }
// A marquee over components or a paste of components: the list selected in
// the component tool, the current one when it is that tool already.
TOOL* MakeComponents(CEditWnd* canvas, TOOL* previous, const int32_t* list, int32_t count) {
  if (list == nullptr || count <= 0) return nullptr;
  const std::vector<int32_t> selection(list, list + count);
  if (auto* current = dynamic_cast<SEACTOOL*>(previous)) return current->SelectComponents(selection) ? current : nullptr;
  return new SEACTOOL(canvas, previous, selection);
}
// Edit Composite: the component the glyph shows as its current element, else
// the first.
TOOL* MakeComposite(CEditWnd* canvas, TOOL* previous) {
  const GLYPH* g = canvas->m_glyph;
  const int32_t count = g != nullptr && g->components != nullptr ? g->components->count : 0;
  if (count == 0) return nullptr;
  const bool shown = g->currentKind == 10 && g->currentIndex >= 0 && g->currentIndex < count;
  return new SEACTOOL(canvas, previous, shown ? g->currentIndex : 0, nullptr);
}

}  // namespace

void InstallToolHooks() {
  // The tools draw their feedback straight onto the canvas window.
  InstallCanvasWindowDCs(CANVAS_WINDOW_DCS{&GetDC, &ReleaseDC});
  TEMPORARY_TOOL_HOOKS hooks = TemporaryToolHooks();
  hooks.makeHand = MakeHand;
  hooks.makeMeter = MakeOneMeasurement;
  SetTemporaryToolHooks(hooks);
  FRAME_TOOL_HOOKS frame = FrameToolHooks();
  frame.makeZoom = MakeZoom;
  frame.makeReverse = MakeReverse;
  frame.makeStartPoint = MakeStartPoint;
  frame.makeMeter = MakeMeterMode;
  frame.makeEraser = MakeEraser;
  frame.makePaint = MakePaint;
  frame.selectPaintSubTool = SelectPaintSubTool;
  frame.makeBitmap = MakeBitmap;
  frame.makeMoveNode = MakeSet;
  frame.makeInterpolate = MakeInterpolate;
  frame.makeTransform = MakeTransform;
  frame.makeComposite = MakeComposite;
  frame.makeComponents = MakeComponents;
  SetFrameToolHooks(frame);
}
