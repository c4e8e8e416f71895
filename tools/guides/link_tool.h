// The link tools: temporary tools that make a link by dragging from one
// node to another, move either end of a link onto another node, turn an
// end dropped in empty space into a ghost (horizontal links) and delete a
// link. They follow the pointer in both coordinates and draw the link as a
// band with an arc from the node that stays to the pointer.
//
// A tool for an existing link is made through MakeLinkTool, which refuses
// a link the tool cannot drag (a vertical link naming a negative node, or
// an index outside the links), so that no tool has to undo its own making.
#pragma once

#include <cstdint>

#include "model/glyph/hints.h"
#include "tools/guides/guide_tool.h"

inline constexpr int32_t kLinkToolId = 16;
inline constexpr int32_t kPromptDragLink = 22019;
inline constexpr int32_t kPromptFirstLinkNode = 22020;

class HLINKTOOL : public HGUIDETOOL {
 public:
  int32_t grabbed_end = 0;     // 0 the first node's end, 1 the second's
  int32_t new_link = 0;        // waits for a press on the first node
  SHINT band{0, 21};           // the link's hint as shown during the drag
  SHORTPOINT fixed_point;      // the node that stays, font units
  int32_t single_node = 0;     // the first end of a ghost link: the band moves
  HLINK link{-1, -1};
  int32_t target_node = -1;    // the node the dragged end would connect to
  int32_t both_edges = 1;      // the feedback shows both band edges
  SHORTPOINT pointer;          // client pixel of the press that began the drag
  int32_t direction = 1;       // 1 horizontal, 2 vertical
  HCURSOR node_cursor = nullptr;
  HCURSOR free_cursor = nullptr;

  // An existing link (index, the end grabbed) is dragged at once; a new
  // link (index -1, newLink 1) waits for its first node.
  HLINKTOOL(CEditWnd* view, TOOL* previous, int32_t index, int32_t grabbedEnd, int32_t newLink);

  void LoadToolCursor() override;
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnGlyphChanging(int32_t newGlyphIndex) override;
  void ApplyCursor() override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  int32_t GetPromptId() override;
  void DrawFeedback(CANVAS* canvas) override;
  void InvalidateElement() override;
  void ApplyValue() override;
  void LoadValue() override;
  void RemoveElement() override;
  void BeginDrag() override;
  void CommitDrag() override;

  virtual void SetupLink(int32_t grabbedEnd, int32_t newLink);
  virtual void DrawTargetMarker(CANVAS* canvas);
  virtual void FindTargetNode();
  // Ends the tool without a change; nothing may touch it afterwards.
  virtual void Abort();

 protected:
  // For the vertical tool's constructor: set up and begin as this one.
  HLINKTOOL(CEditWnd* view, TOOL* previous, int32_t index, int32_t grabbedEnd, int32_t newLink,
            int32_t linkDirection);
  // The links of this direction (null when none), the glyph's hint holder.
  EXARRAY<HLINK>* Links() const;
  GLYPH_HINTS* Hints() const;
  void SetEdited(int32_t value);
  // The node's point for the view's master or blend; (0, 0) for none.
  SHORTPOINT NodePoint(int32_t node) const;
  // The band of the stored link as the view shows it.
  void BandFromLink();
  int32_t Coordinate(const SHORTPOINT& p) const { return direction == 1 ? p.y : p.x; }
  // The node that stays during the drag.
  int32_t StayingNode() const { return grabbed_end == 1 ? link.first : link.second; }
  void FinishChange();
};

class VLINKTOOL : public HLINKTOOL {
 public:
  VLINKTOOL(CEditWnd* view, TOOL* previous, int32_t index, int32_t grabbedEnd, int32_t newLink);

  void CommitDrag() override;
};

// Whether the link tool of direction (1 horizontal, 2 vertical) can drag
// link `index` of the shown glyph: it exists, and a vertical link names two
// nodes.
bool CanDragLink(const CEditWnd* view, int32_t direction, int32_t index);

// The tool for link `index` of the direction, its end `grabbedEnd` taken,
// over `previous`; null, with nothing changed, for a link CanDragLink
// refuses. The caller makes it the canvas's current tool.
TOOL* MakeLinkTool(CEditWnd* view, TOOL* previous, int32_t direction, int32_t index, int32_t grabbedEnd);
