// The hint tools: temporary drag tools that move a stem hint or one of its
// edges, place a hint pulled from a ruler and delete a hint, on the drag
// protocol of the guide tools. HHINTTOOL works on horizontal hints (y
// values), VHINTTOOL on vertical ones (x values).
#pragma once

#include <cstdint>

#include "tools/guides/guide_tool.h"

class GLYPH_HINTS;

inline constexpr int32_t kPromptMoveHint = 22005;

template <class BASE>
class HINT_DRAG : public BASE {
 public:
  GLYPH_HINTS* hints;          // null: every operation does nothing
  int32_t grabbed_edge;        // 0 the position edge, 1 the other edge
  int32_t new_hint;            // placed by the ruler: every master follows
  int32_t snap_all_nodes;      // every node counts while snapping

  HINT_DRAG(CEditWnd* view, TOOL* previous, int32_t index, GLYPH_HINTS* hints, int32_t grabbedEdge,
            int32_t newHint, int32_t snapAllNodes);

  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  int32_t GetPromptId() override;
  void DrawFeedback(CANVAS* canvas) override;
  void InvalidateElement() override;
  BOOL SnapValue(int32_t* value, const POINT* screen) override;
  void ApplyValue() override;
  void LoadValue() override;
  void RemoveElement() override;
  void BeginDrag() override;
  void CommitDrag() override;
  void LeaveElement() override { SetEdited(-1); }

  // The hint's values per master (null without a holder or index).
  SHINT* Element() const;
  // The hint in the tool's master.
  SHINT Current() const;

 private:
  int32_t Master() const;
  void SetEdited(int32_t value);
  void EdgesOnScreen(int32_t& s0, int32_t& s1) const;
  int32_t Result() const;
};

class HHINTTOOL : public HINT_DRAG<HGUIDETOOL> {
 public:
  HHINTTOOL(CEditWnd* view, TOOL* previous, int32_t index, GLYPH_HINTS* hints, int32_t grabbedEdge,
            int32_t newHint, int32_t snapAllNodes);
};

class VHINTTOOL : public HINT_DRAG<VGUIDETOOL> {
 public:
  VHINTTOOL(CEditWnd* view, TOOL* previous, int32_t index, GLYPH_HINTS* hints, int32_t grabbedEdge,
            int32_t newHint, int32_t snapAllNodes);
};
