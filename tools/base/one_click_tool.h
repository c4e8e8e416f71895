// ONECLICKTOOL: the base of the tools that act on the outline where it is
// clicked, all their clicks sharing one undo point. INVERTTOOL reverses
// the clicked contour; STARTPOINTTOOL makes the clicked node its contour's
// start and, from a right click, moves the contour in the contour order.
#pragma once

#include <cstdint>

#include "views/glyph/tool.h"

class ONECLICKTOOL : public TOOL {
 public:
  ONECLICKTOOL(CEditWnd* view, TOOL* previous);

  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  void Finish() override;
  void Accept() override;
  void Cancel() override;

  // The hit node, hit kind and segment parameter; nonzero: the glyph changed.
  virtual BOOL OnLeftClick(int32_t node, int32_t kind, double t, int32_t x, int32_t y);
  virtual BOOL OnRightClick(int32_t node, int32_t kind, double t, int32_t x, int32_t y);
  virtual void Deactivate();

 private:
  void Click(bool left, int32_t x, int32_t y);
};

class INVERTTOOL : public ONECLICKTOOL {
 public:
  INVERTTOOL(CEditWnd* view, TOOL* previous);
  ~INVERTTOOL() override;

  void LoadToolCursor() override;
  int32_t GetPromptId() override;
  void OnLButtonDblClk(UINT flags, int32_t x, int32_t y) override;
  BOOL WantsRButton(UINT flags, int32_t x, int32_t y) override;
  void OnUpdateKeyCommand(UINT id, int32_t* enable, int32_t* check) override;
  void OnGlyphChanging(int32_t newGlyphIndex) override;
  void OnGlyphChanged() override;
  void Draw(CANVAS& canvas) override;
  BOOL OnLeftClick(int32_t node, int32_t kind, double t, int32_t x, int32_t y) override;
  void Deactivate() override;
};

class STARTPOINTTOOL : public ONECLICKTOOL {
 public:
  uint32_t saved_view_flags = 0;
  uint32_t tool_view_flags = 0;
  int32_t menu_node = -1;
  int32_t last_contour = 0;
  int32_t menu_contour = 0;
  int32_t menu_first = -1;
  int32_t menu_last = -1;

  STARTPOINTTOOL(CEditWnd* view, TOOL* previous);
  ~STARTPOINTTOOL() override;

  void LoadToolCursor() override;
  int32_t GetPromptId() override;
  BOOL CanSwitchToEditTool() override;
  void OnLButtonDblClk(UINT flags, int32_t x, int32_t y) override;
  BOOL WantsRButton(UINT flags, int32_t x, int32_t y) override;
  void OnUpdateKeyCommand(UINT id, int32_t* enable, int32_t* check) override;
  void OnUpdateToolCommand(UINT id, int32_t* enable, int32_t* check) override;
  void OnGlyphChanging(int32_t newGlyphIndex) override;
  void OnGlyphChanged() override;
  void DoCommand(UINT id, int32_t code) override;
  void OnExitMenuLoop() override;
  void Draw(CANVAS& canvas) override;
  BOOL OnLeftClick(int32_t node, int32_t kind, double t, int32_t x, int32_t y) override;
  BOOL OnRightClick(int32_t node, int32_t kind, double t, int32_t x, int32_t y) override;
  void Deactivate() override;
};
