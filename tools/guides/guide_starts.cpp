// Starting the guide, hint and link tools: from the rulers, from the
// new-link commands and from the edit tool's press.
#include <algorithm>
#include <memory>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "tools/guides/guide_tool.h"
#include "tools/guides/guide_tools.h"
#include "tools/guides/hint_tool.h"
#include "tools/guides/link_tool.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"
#include "views/glyph/guide_tool_hooks.h"

namespace guide_tools {
namespace {

// View flag bits tested and set on the frame.
constexpr uint32_t kShowNodes = 0x1;
constexpr uint32_t kShowHints = 0x10000;
constexpr uint32_t kShowGuides = 0x40000;
// Lock flag bits of the frame.
constexpr uint32_t kHintsLocked = 0x1;
constexpr uint32_t kGlobalLocked = 0x40;
// Glyph bits checked with Present before a new hint is added.
constexpr uint32_t kHorizontalLinks = 0x100;
constexpr uint32_t kVerticalLinks = 0x200;
constexpr int32_t kNewHintWidth = 21;
constexpr int32_t kEditToolKind = 0;
constexpr int32_t kHintingToolKind = 12;

bool KeyDown(int32_t key) { return (GetKeyState(key) & 0x8000) != 0; }

int32_t FontMasters(const FONT* font) {
  const int32_t n = font->design_space != nullptr ? font->design_space->master_count : 1;
  // The count is kept within 1..16, matching the 16-slot buffers used when appending per-master
  // values.
  return std::clamp(n, 1, 16);
}

// The pointer in the canvas's client coordinates.
POINT PointerInCanvas(CEditWnd* canvas) {
  POINT p{0, 0};
  GetCursorPos(&p);
  canvas->ScreenToClient(&p);
  return p;
}

// One element of a per-master array holding the same value in every master.
void AppendEverywhere(EXARRAY<SHINT>& array, int32_t masters, SHINT value) {
  SHINT values[16];
  // Only the first `masters` slots are filled, at most 16.
  for (int32_t m = 0; m < masters && m < 16; m++) values[m] = value;
  array.Append(values, 1);
}

void MakeCurrent(CEditWnd* canvas, TOOL* tool) {
  // A null tool leaves the current tool in place. A new tool keeps the old one as its previous
  // tool and hands its result back to it.
  if (tool != nullptr) canvas->m_tool = tool;
}

// A new hint at the view's top (horizontal) or left (vertical) edge.
void StartHint(CEditFrame* frame, CEditWnd* canvas, int32_t direction) {
  GLYPH* glyph = canvas->m_glyph;
  if (!frame->TestViewFlag(kShowHints)) frame->SetViewFlag(1, kShowHints);
  const SCALEMAP& map = canvas->ScaleMap();
  // A horizontal hint gets position equal to the top row's design y minus 21 and width 21, so
  // position plus width is that y. A vertical hint starts at the left column's design x.
  const SHINT hint = direction == 1 ? SHINT(map.ToDesignY(0) - kNewHintWidth, kNewHintWidth)
                                    : SHINT(map.ToDesignX(0), kNewHintWidth);
  // Undo is saved before the hints holder is created or changed, so the undo state holds the glyph
  // without the new hint.
  SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
  if (glyph->hints == nullptr) glyph->hints = std::make_unique<GLYPH_HINTS>(glyph->masterCount);
  GLYPH_HINTS* hints = glyph->hints.get();
  EXARRAY<SHINT>* array = hints->Hints(direction);
  AppendEverywhere(*array, hints->masters, hint);
  // Adding a hint in a direction that has links clears the hints' replace table.
  if (glyph->Present(direction == 1 ? kHorizontalLinks : kVerticalLinks)) hints->ClearReplaceTable();
  // The new hint is the last element. The hint tool is created with the flag marking it as new.
  const int32_t index = array->count - 1;
  if (direction == 1)
    MakeCurrent(canvas, new HHINTTOOL(canvas, canvas->m_tool, index, hints, 1, 1, 0));
  else
    MakeCurrent(canvas, new VHINTTOOL(canvas, canvas->m_tool, index, hints, 0, 1, 0));
}

// A new guide at the view's top (horizontal) or left (vertical) edge, of
// the font with Shift, else of the glyph.
void StartGuide(CEditFrame* frame, CEditWnd* canvas, int32_t direction, UINT keyFlags) {
  GLYPH* glyph = canvas->m_glyph;
  FONT* font = canvas->m_font;
  if (!frame->TestViewFlag(kShowGuides)) frame->SetViewFlag(1, kShowGuides);
  const SCALEMAP& map = canvas->ScaleMap();
  const OPTIONS& o = GlobalOptions();
  // With Alt held the slant option is skipped, so the guide stays straight with width 0.
  const bool alt = KeyDown(VK_MENU);
  SHINT guide(direction == 1 ? map.ToDesignY(0) : map.ToDesignX(0), 0);
  if (!alt) guide.width = int16_t(direction == 1 ? o.HGuideSlant : o.VGuideSlant);
  if (guide.width != 0) {
    // Through the ruler's edge point above (beside) the pointer.
    const POINT p = PointerInCanvas(canvas);
    const int32_t along = direction == 1 ? map.ToDesignX(p.x) : map.ToDesignY(p.y);
    const int32_t q = SHINT::GuideOffsetAt(guide, along);
    // The position is reflected about q. With position 700 and q 720 it becomes 680.
    guide.position = int16_t(2 * int32_t(guide.position) - q);
  }
  GLYPH_GUIDES* holder = nullptr;
  // With Shift the guide goes to the font's holder. For a horizontal font guide, the frame's
  // global lock flag is cleared first.
  if (keyFlags & MK_SHIFT) {
    if (direction == 1 && frame->TestLockFlag(kGlobalLocked)) frame->SetLockFlag(0, kGlobalLocked);
    SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
    if (font->guides == nullptr) font->guides = new GLYPH_GUIDES(FontMasters(font));
    holder = font->guides;
  } else {
    SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
    if (glyph->guides == nullptr) glyph->guides = std::make_unique<GLYPH_GUIDES>(glyph->masterCount);
    holder = glyph->guides.get();
  }
  AppendEverywhere(*holder->Guides(direction), holder->masters, guide);
  GUIDE_EXTRA* none = nullptr;
  // A null extra is appended to keep the extras array parallel to the guide array.
  holder->Extras(direction).Append(&none, 1);
  // The guide tool gets the index of the appended guide, flagged as new so that all masters follow
  // the drag.
  const int32_t index = holder->Guides(direction)->count - 1;
  if (direction == 1)
    MakeCurrent(canvas, new HGUIDELINETOOL(canvas, canvas->m_tool, index, holder, 1));
  else
    MakeCurrent(canvas, new VGUIDELINETOOL(canvas, canvas->m_tool, index, holder, 1));
}

void StartGuidePair(CEditFrame* frame, CEditWnd* canvas) {
  if (!frame->TestViewFlag(kShowGuides)) frame->SetViewFlag(1, kShowGuides);
  SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
  // The pair tool creates both guides and the glyph's holder itself. Only the view flag and the
  // undo save are done here.
  MakeCurrent(canvas, new TWOGUIDETOOL(canvas, canvas->m_tool, canvas->m_glyph->guides.get()));
}

void OnRulerPress(CEditFrame* frame, int32_t place, UINT keyFlags) {
  CEditWnd* canvas = frame != nullptr ? frame->GetCanvas() : nullptr;
  if (canvas == nullptr || !frame->HasGlyph()) return;
  // Place 3 is the corner box. Otherwise place is the direction: 1 for the top ruler's horizontal
  // items, 2 for the left ruler's vertical ones. Ctrl turns the press into a new hint.
  if (place == 3) {
    StartGuidePair(frame, canvas);
  } else if (keyFlags & MK_CONTROL) {
    StartHint(frame, canvas, place);
  } else {
    StartGuide(frame, canvas, place, keyFlags);
  }
}

void OnNewLink(CEditFrame* frame, int32_t direction) {
  CEditWnd* canvas = frame != nullptr ? frame->GetCanvas() : nullptr;
  // Nothing starts while any window holds the mouse capture, that is, while another drag is
  // running.
  if (canvas == nullptr || GetCapture() != nullptr || !frame->HasGlyph()) return;
  GLYPH* glyph = canvas->m_glyph;
  const int32_t kind = canvas->GetToolKind();
  // A link is refused during mask editing, with hints locked, outside the edit and hinting tools,
  // or in a glyph without nodes.
  if (glyph->maskEditing || frame->TestLockFlag(kHintsLocked) || (kind != kEditToolKind && kind != kHintingToolKind) ||
      glyph->nodeCount == 0)
    return;
  SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(canvas->m_glyphIndex), 0);
  // Hints and nodes are both shown so that the link's ends can be seen and picked.
  if (!frame->TestViewFlag(kShowHints) || !frame->TestViewFlag(kShowNodes)) frame->SetViewFlag(1, kShowHints | kShowNodes);
  // Index -1 gives a link tool with no existing link yet.
  TOOL* tool = direction == 1 ? static_cast<TOOL*>(new HLINKTOOL(canvas, canvas->m_tool, -1, 0, 1))
                              : static_cast<TOOL*>(new VLINKTOOL(canvas, canvas->m_tool, -1, 0, 1));
  MakeCurrent(canvas, tool);
  // The tool change is posted, so it is handled after this handler returns.
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
}

}  // namespace

TOOL* MakeGuideTool(CEditWnd* view, TOOL* previous, int32_t direction, int32_t index, GLYPH_GUIDES* holder) {
  // The last argument 0 marks an existing guide, not one just appended by the ruler.
  if (direction == 1) return new HGUIDELINETOOL(view, previous, index, holder, 0);
  return new VGUIDELINETOOL(view, previous, index, holder, 0);
}

TOOL* MakeHintTool(CEditWnd* view, TOOL* previous, int32_t direction, int32_t index, int32_t edge,
                   int32_t snapAllNodes) {
  GLYPH* glyph = view != nullptr ? view->m_glyph : nullptr;
  GLYPH_HINTS* hints = glyph != nullptr ? glyph->hints.get() : nullptr;
  const EXARRAY<SHINT>* array = hints != nullptr ? hints->Hints(direction) : nullptr;
  // An absent glyph, holder or array, or an index outside 0..count-1, yields null instead of a
  // tool.
  if (array == nullptr || index < 0 || index >= array->count) return nullptr;
  if (direction == 1) return new HHINTTOOL(view, previous, index, hints, edge, 0, snapAllNodes);
  return new VHINTTOOL(view, previous, index, hints, edge, 0, snapAllNodes);
}

TOOL* MakeLinkDragTool(CEditWnd* view, TOOL* previous, int32_t direction, int32_t index, int32_t end) {
  return MakeLinkTool(view, previous, direction, index, end);
}

void InstallGuideToolHooks() {
  GUIDE_TOOL_HOOKS hooks;
  // The ruler and new-link handlers are handed to the view through these hooks.
  hooks.rulerPress = &OnRulerPress;
  hooks.newLink = &OnNewLink;
  SetGuideToolHooks(hooks);
}

}  // namespace guide_tools
