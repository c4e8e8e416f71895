// FGEDIT: the glyph window, the MDI child the main frame makes when a glyph
// is opened for editing. Over CCompleteEditFrame it adds the local bar
// with the zoom combo box, the meter bar and the status marks window, the
// bars' state in the profile section "General", the answers to the
// internal messages the main frame, panels and tools send a glyph window,
// activation, the interface lock, closing and teardown.
#pragma once
#include <cstdint>
#include <memory>

#include "ui/qv_toolbar.h"
#include "views/glyph/frame_complete.h"
#include "views/glyph/status_marks.h"

// The toolbar class of the glyph window's bars: a program bar whose
// background is the button face.
class CEToolBar : public CQVToolBar {};

// Control ids and resources of the glyph window's bars.
constexpr UINT kLocalBarId = 35013;
constexpr UINT kLocalBarResource = 251;
constexpr UINT kMeterBarId = 59644;
constexpr UINT kPaintBarId = 35014;
constexpr UINT kPaintBarResource = 216;
constexpr UINT kEditToolsBarId = 33308;
constexpr UINT kEditToolsBarResource = 412;
constexpr UINT kMarksWindowId = 141;
constexpr UINT kZoomComboCommand = 1202;
constexpr UINT ID_XPOS = 35002;
constexpr UINT ID_YPOS = 35003;

// Made with new; deletes itself when its window is gone.
class FGEDIT : public CCompleteEditFrame, public CMarksWnd::SOURCE {
 public:
  FGEDIT();
  ~FGEDIT() override;

  // Creates the window as an MDI child of the frame; the bars made while it
  // was created then dock inside the child's caption strip.
  BOOL Create(const char* caption, CMDIFrameWnd* frame);

  // The index of the shown font in the open-font list, -1 for none.
  int32_t m_fontIndex = -1;

  CEToolBar& LocalBar() { return m_localBarWindow; }
  CEToolBar& PaintBar() { return m_paintBar; }
  CEToolBar& EditToolsBar() { return m_editBar; }
  CMarksWnd& MarksWindow() { return m_marks; }
  int32_t IsLocked() const { return m_locked; }
  int32_t LocalBarVisible() const { return m_localBarShown; }

  // ---- Overrides ----
  void OnWorkspaceLoaded() override {}
  void OnWorkspaceSave() override;
  void OnGlyphChanged(FONT* font, int32_t index) override;
  void RefreshMarks() override;
  bool CreateLocalBar() override;
  void OnBarRequest(int32_t code, LPARAM value) override;
  void PlaceMarksWindow() override;

  // The bars' positions and visibility into the profile.
  void SaveBarState();
  // The Paint bar's brush width (4090) and stroke (4091) menus under their
  // button; nothing when no bar holds the button or the menu is missing.
  void ShowToolMenu(UINT id, UINT menu);
  // The meter bar's place, width and visibility into the profile.
  void SaveMeterBarState();
  void DestroyMeterBar();
  void CreateMeterBar(int32_t visible);

  // Drops from the program's drag sources (glyph_drops.cpp): cells (kind
  // 2), glyphs (3) and classes (5). The source, announced by QVDRAG_END
  // just before the drop, names the font; a drop whose source is unknown
  // or gone is taken as of the window's own font.
  LRESULT OnDragQuery(WPARAM kind, LPARAM source);
  LRESULT OnDragEnter(WPARAM, LPARAM);
  LRESULT OnDragLeave(WPARAM, LPARAM);
  LRESULT OnDragEnd(WPARAM, LPARAM source);
  LRESULT OnDragDrop(WPARAM kind, LPARAM value);
  HWND m_dragSource = nullptr;

  // CMarksWnd::SOURCE
  const GLYPH* GetMarksGlyph() const override;
  bool RulersShown() const override { return m_rulersShown != 0; }
  int32_t CanvasTop() const override;

 protected:
  int32_t OnCreate(CREATESTRUCT* create);
  // The window owns the object: it goes with the window.
  void PostNcDestroy() override;
  void OnClose();
  void OnDestroy();
  void OnSetFocus(CWnd* old);
  void OnIdleUpdateCmdUI() override;
  LRESULT OnMdiActivate(WPARAM, LPARAM);
  void OnUpdateXPos(CCmdUI* ui) { UpdateXReadout(ui); }
  void OnUpdateYPos(CCmdUI* ui) { UpdateYReadout(ui); }
  void OnZoomCombo();
  // Zoom Bar (33648): shows or hides the local bar.
  void OnLocalBarToggle();
  void OnUpdateLocalBarToggle(CCmdUI* ui);
  LRESULT OnGetKind(WPARAM, LPARAM);
  LRESULT OnGetFont(WPARAM, LPARAM);
  LRESULT OnGetGlyph(WPARAM, LPARAM);
  LRESULT OnGetMaster(WPARAM, LPARAM);
  LRESULT OnGetDesignVector(WPARAM, LPARAM);
  LRESULT OnGetMasterMask(WPARAM, LPARAM);
  LRESULT OnSetFont(WPARAM, LPARAM);
  LRESULT OnSetGlyph(WPARAM, LPARAM);
  LRESULT OnFontClose(WPARAM, LPARAM);
  LRESULT OnFontChanged(WPARAM, LPARAM);
  LRESULT OnResetDesignVector(WPARAM, LPARAM);
  LRESULT OnWindowClose(WPARAM, LPARAM);
  LRESULT OnLocalBarShow(WPARAM, LPARAM);
  LRESULT OnEditBarShow(WPARAM, LPARAM);
  LRESULT OnPaintBarShow(WPARAM, LPARAM);
  LRESULT OnWorkspaceLoadedMessage(WPARAM, LPARAM);
  LRESULT OnWorkspaceSaveMessage(WPARAM, LPARAM);
  LRESULT OnToolMeter(WPARAM, LPARAM);
  LRESULT OnFrameNotify(WPARAM, LPARAM) override;
  LRESULT OnLockUI(WPARAM, LPARAM);
  LRESULT OnOptionsChanged(WPARAM, LPARAM) override;
  LRESULT OnZero(WPARAM, LPARAM);
  LRESULT OnZoomComboSelect(WPARAM, LPARAM);
  LRESULT OnToolbarReset(WPARAM, LPARAM);
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // The window's own view, tool, zoom and status commands first (commands.h).
  BOOL OnCmdMsg(UINT id, int32_t code, void* extra, CommandHandlerInfo* handlerInfo) override;
  // The sub-tool buttons while they are chosen in a panel, and the two
  // drop-down buttons always; the rest goes to the base.
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  DECLARE_MESSAGE_MAP()

 private:
  // A bar's top-left corner for the profile: in the frame's client
  // coordinates (the bars here are docked).
  POINT BarPosition(CWnd& bar);

  CMarksWnd m_marks;
  CEToolBar m_localBarWindow;
  int32_t m_localPlaced = 0;
  int32_t m_localFloat = 0;
  int32_t m_locked = 0;
  POINT m_localPos{0, 0};
  POINT m_editPos{0, 0};
  int32_t m_editFloat = 0;
  POINT m_paintPos{0, 0};
  SIZE m_paintSize{100, 100};
  int32_t m_paintFloat = 1;

  // The Paint and Edit Tools bars (sub_tool_bars.cpp): made hidden, shown
  // and hidden by the tools' requests, remembered across deactivation.
  void CreateSubToolBars(POINT canvasCorner);
  bool CreateSubToolBar(CEToolBar& bar, UINT id, UINT resource, uint32_t caption);
  void SubToolBarRequest(CEToolBar& bar, int32_t& placed, int32_t& remembered, int32_t floatPreference, POINT position,
                         const SIZE* size, WPARAM show, LPARAM restore);
  bool DoSubToolCommand(UINT id);
  // The update of a sub-tool or drop-down button; false for other ids.
  bool UpdateSubToolButton(UINT id, CCmdUI* ui);
  CEToolBar m_paintBar;
  CEToolBar m_editBar;
  int32_t m_paintPlaced = 0;
  int32_t m_paintRemembered = 0;
  int32_t m_editPlaced = 0;
  int32_t m_editRemembered = 0;
};
