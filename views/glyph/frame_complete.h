// CCompleteEditFrame: the glyph window frame with everything around the
// canvas: the canvas itself, the rulers and their corner, the two scroll
// bars, the glyph strip and the row of small buttons in the corners; their
// layout; the zoom modes and the zoom menu button; previous and next glyph;
// the base tools; the frame requests of tools and canvas; the pointer
// read-outs of the idle update.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/host/menu.h"
#include "ui/qv_buttons.h"
#include "views/glyph/frame.h"
#include "views/glyph/glyphs_bar.h"
#include "views/glyph/rulers.h"
#include "views/glyph/tool.h"

class CMeterBar;

// Control ids of the frame's children and its commands.
constexpr UINT kStripId = 183;
constexpr UINT ID_VIEW_RULERS = 33335;
constexpr UINT ID_KEYBOARD_TOGGLE = 33611;
constexpr UINT ID_METER_TOGGLE = 59559;
constexpr UINT ID_ZOOM_BUTTON = 33650;
constexpr UINT ID_HEADER_BUTTON = 33651;
constexpr UINT ID_LOCALBAR_TOGGLE = 33648;
constexpr UINT ID_PREVIOUS_GLYPH = 32863;
constexpr UINT ID_NEXT_GLYPH = 32864;
constexpr UINT kZoomMenu = 650;

// The label a zoom mode shows on the zoom button.
const char* ZoomModeLabel(int32_t mode);

class CCompleteEditFrame : public CEditFrame, public RULER_SOURCE {
 public:
  CCompleteEditFrame();
  ~CCompleteEditFrame() override;

  // The three toggled states, as the options and the user left them.
  int32_t RulersShown() const { return m_rulersShown; }
  int32_t StripOpen() const { return m_stripOpen; }
  // The strip's side: above the canvas (else below); kept in "GlyphsBarTop".
  int32_t StripTop() const { return m_stripTop; }
  void SetStripTop(bool top);
  int32_t MeterShown() const { return m_meterShown; }
  CMeterBar* GetMeterBar() const { return m_meterBar.get(); }
  HRULER& HorizontalRuler() { return m_hRuler; }
  VRULER& VerticalRuler() { return m_vRuler; }
  LEFTTOP& RulerCorner() { return m_corner; }
  CQVMenuButton& ZoomButton() { return m_zoomButton; }
  // The last layout, for the tests and the status marks.
  const GLYPH_WINDOW_LAYOUT& LastLayout() const { return m_layout; }
  // The pointer read-outs of the last idle update.
  int32_t ReadoutKind() const { return m_readoutKind; }

  void ShowPreviousGlyph();
  void ShowNextGlyph();
  void SelectEditTool(int32_t subCommand);
  // The reverse-contour and start-point tools: given again while the tool
  // is current, a fresh edit tool; else stacked over the tool below.
  void ToggleReverseTool();
  void ToggleStartPointTool();
  void SelectPaintTool(int32_t subTool);
  void SelectEraser();
  void SelectMeterTool();
  void TellToolKind();

  // ---- Overrides of the base chain ----
  void OnViewScrolled(int32_t dx, int32_t dy) override;
  void SetStripCell(int32_t cell) override;
  void UpdateStripGlyph(int32_t index) override;
  void StartZoomTool() override;
  void FitView() override;
  bool CanCreate() override { return CreateLocalBar(); }
  // ---- Operations added here ----
  virtual bool CreateLocalBar() { return false; }
  virtual bool IsLocalButtonChecked(UINT id);
  virtual void LayoutChildren(UINT type, int32_t cx, int32_t cy);
  virtual void OnBarRequest(int32_t code, LPARAM value);
  virtual void PlaceMarksWindow() {}
  // The x and y read-outs of the local bar (35002, 35003).
  virtual void UpdateXReadout(CCmdUI* ui);
  virtual void UpdateYReadout(CCmdUI* ui);

  RECT RecalcLayout() override;
  RULER_VIEW GetRulerView() const override;

 protected:
  // A tool of its own kind: the same command again returns to the edit
  // tool; another non-zero kind finishes first.
  void ToggleTool(int32_t kind, TOOL* (*make)(CEditWnd*, TOOL*));
  int32_t OnCreate(CREATESTRUCT* create);
  void OnSize(UINT type, int32_t cx, int32_t cy);
  void OnPaint();
  void OnIdleUpdateCmdUI() override;
  LRESULT OnExitMenuLoopMessage(WPARAM, LPARAM);
  LRESULT OnSettingChange(WPARAM, LPARAM);
  void OnRulers();
  void OnUpdateRulers(CCmdUI* ui);
  void OnStripToggle();
  void OnStripFocus();
  void OnStripCaptionMode(UINT id);
  void OnUpdateStripCaptionMode(CCmdUI* ui);
  void OnStripShowCaption();
  void OnUpdateStripShowCaption(CCmdUI* ui);
  void OnStripShowMarks();
  void OnUpdateStripShowMarks(CCmdUI* ui);
  void OnStripAddNote();
  void OnStripOpenNewWindow();
  void OnUpdateStripGlyphCommand(CCmdUI* ui);
  void OnKeyboardToggle();
  void OnMeterToggle();
  void OnZoomButton();
  void OnHeaderButton();
  void OnMacroCommand(UINT id);
  LRESULT OnViewChanged(WPARAM, LPARAM);
  LRESULT OnRulerClearMark(WPARAM, LPARAM);
  LRESULT OnFrameRequest(WPARAM, LPARAM);
  LRESULT OnToolChanged(WPARAM, LPARAM);
  LRESULT OnToolTransform(WPARAM, LPARAM);
  LRESULT OnSetMaster(WPARAM, LPARAM);
  LRESULT OnSetMasterMask(WPARAM, LPARAM);
  LRESULT OnSetDesignVector(WPARAM, LPARAM);
  LRESULT OnFrameQuery(WPARAM, LPARAM);
  virtual LRESULT OnFrameNotify(WPARAM, LPARAM);
  virtual LRESULT OnOptionsChanged(WPARAM, LPARAM);
  LRESULT OnMarkChanged(WPARAM, LPARAM);
  LRESULT OnGlyphRemap(WPARAM, LPARAM) override;
  LRESULT OnGlyphDeleted(WPARAM, LPARAM) override;
  DECLARE_MESSAGE_MAP()

  void ShowContextMenu(const CONTEXT_MENU_REQUEST& request);
  void SetButtonBitmap(CQVButton& button, UINT bitmap);
  void RepaintRulers(bool now);

  HRULER m_hRuler;
  VRULER m_vRuler;
  LEFTTOP m_corner;
  std::unique_ptr<CMeterBar> m_meterBar;
  CQVButton m_stripButton;
  CQVButton m_keyboardButton;
  CQVButton m_meterButton;
  CQVButton m_headerButton;
  CQVMenuButton m_zoomButton;
  CMenu m_zoomMenu;
  int32_t m_localBarShown = 0;
  int32_t m_stripOpen = 0;
  int32_t m_rulersShown = 1;
  int32_t m_stripTop = 1;
  int32_t m_contextMenuId = -1;
  int32_t m_contextSubMenu = 0;
  int16_t m_layoutSize[2] = {0, 0};
  int32_t m_active = 0;
  int32_t m_meterShown = 0;
  int32_t m_macroKind = -1;
  // The idle update's read-outs from the current tool.
  int32_t m_pointerX = 0;
  int32_t m_pointerY = 0;
  char m_textX[128] = {};
  char m_textY[128] = {};
  int32_t m_readoutKind = 0;
  int32_t m_askMeterVisibility = 1;
  GLYPH_WINDOW_LAYOUT m_layout;
  // Set while the window goes: its children are not laid out again.
  int32_t m_destroying = 0;
  RECT m_freeRect{0, 0, 0, 0};
  CGlyphsBar m_stripWindow;
};
