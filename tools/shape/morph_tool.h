// MORPHTOOL, the Interpolate Nodes tool: links drag chosen nodes of one
// master to new places and the other nodes of their contours follow in
// proportion. The canvas shows the reshaped outline while links are made;
// the glyph changes once, as one undo step, when the tool ends (except
// through Cancel).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/geometry/point.h"
#include "views/glyph/tool.h"

class GLYPH;

struct INTERPOLATION_LINK {
  int32_t node;
  SHORTPOINT target;
};

class MORPHTOOL : public TOOL {
 public:
  // One link per node at most, so there are never more links than nodes:
  // the list grows with them.
  std::vector<INTERPOLATION_LINK> links;
  GLYPH* glyph = nullptr;
  int32_t master = 0;
  int32_t hovered = -1;
  int32_t current = -1;
  SHORTPOINT start_point;
  SHORTPOINT last_offset;
  int32_t last_offset_valid = 0;
  std::unique_ptr<GLYPH> preview;
  int32_t node_was_selected = 0;
  int32_t applied = 0;
  uint32_t saved_view_flags = 0;
  uint32_t set_view_flags = 0;

  MORPHTOOL(CEditWnd* view, TOOL* previous);
  ~MORPHTOOL() override;

  int32_t GetPromptId() override;
  BOOL WantsRButton(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonDblClk(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnGlyphChanging(int32_t newGlyphIndex) override;
  void OnMasterChanged() override;
  void Draw(CANVAS& canvas) override;
  void Finish() override;
  void DoCommand(UINT id, int32_t code) override;
  void Accept() override;
  void Cancel() override;
  void OnUpdateToolCommand(UINT id, int32_t* enable, int32_t* check) override;
  void OnUpdateKeyCommand(UINT id, int32_t* enable, int32_t* check) override;
  void ShowContextMenu(int32_t x, int32_t y) override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;

  virtual void DrawLink(CANVAS* canvas, const INTERPOLATION_LINK& link);
  virtual void DrawLinks(CANVAS& canvas);
  virtual void DrawHover(CANVAS* canvas);
  virtual void UpdatePreview();

  // The link menu's commands on a node (33743 original position, 33744
  // remove, 33745 repeat the last offset, 33746 set the destination).
  void NodeCommand(int32_t node, UINT id);
  // The link of the node, or -1.
  int32_t FindLink(int32_t node) const;
  // The node's link, made (targeting the node itself) when it has none.
  int32_t LinkOf(int32_t node);
  // The glyph takes the links' outline in the tool's master: one undo step.
  void Apply();

 private:
  int32_t HitNode(int32_t x, int32_t y) const;
  SHORTPOINT NodeAt(int32_t node) const;
  // The Set Node dialog titled "Set Link Destination"; false on Cancel.
  bool AskDestination(SHORTPOINT base, SHORTPOINT& target);
};
