// CEditFrame: the base of the glyph window's MDI child frame. It owns the
// canvas (made by the subclass) and two scroll bars, binds the canvas to a
// font and a glyph, keeps the title, drives the scroll bars, routes
// commands to the canvas's current tool, undoes and redoes the shown glyph
// through the font's undo buffer, keeps the view, snap and lock words in
// step with the options, shows the floating tool dialog bar some tools ask
// for, and answers the glyph and font notifications the main frame passes
// on. CCompleteEditFrame (frame_complete.h) adds the rulers, strip, buttons,
// layout and zoom modes; FGEDIT (edit_frame.h) is the concrete window.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/host/controls.h"
#include "platform/host/dialog_bar.h"
#include "ui/qv_frames.h"
#include "views/glyph/frame_geometry.h"

class CEditWnd;
class CGlyphsBar;
class CControlBar;
class CCmdUI;
class FONT;
class GLYPH;

// QVFRAME_NOTIFY codes of the glyph window.
constexpr WPARAM kNotifyGlyphFocusCanvas = 2006;
constexpr WPARAM kNotifyZoomChanged = 2007;
constexpr WPARAM kNotifyFontCurrent = 2008;
constexpr WPARAM kNotifyShowMeter = 2010;
constexpr WPARAM kNotifyFlagsChanged = 2013;
constexpr WPARAM kNotifyGlyphFrameChanged = 2015;
constexpr WPARAM kNotifySaveBars = 2016;
constexpr WPARAM kNotifyGlyphFrameClosing = 2028;

// The tool dialog bar's control id.
constexpr UINT kToolDialogBarId = 59646;

class CEditFrame : public CQVMDIChildWnd {
 public:
  CEditFrame();
  ~CEditFrame() override;

  // ---- Queries ----
  bool HasGlyph() const;
  // The first font-window cell showing the glyph, -1 without one.
  int32_t CurrentCell() const;
  bool CanUndo() const;
  bool CanRedo() const;
  bool TestViewFlag(uint32_t bits) const;
  bool TestSnapFlag(uint32_t bits) const;
  bool TestLockFlag(uint32_t bits) const;
  CEditWnd* GetCanvas() const { return m_canvas; }
  CGlyphsBar* GetStrip() const { return m_strip; }
  int32_t GetZoomMode() const { return m_zoomMode; }
  int32_t IsFreeZoom() const { return m_freeZoom; }
  // Set by the zoom tool and the zoom steps, cleared by every fit.
  void SetFreeZoom(int32_t on) { m_freeZoom = on; }
  CScrollBar& HScroll() { return m_hScroll; }
  CScrollBar& VScroll() { return m_vScroll; }
  int32_t LineStep(bool vertical) const { return vertical ? m_vLineStep : m_hLineStep; }
  int32_t PageStep(bool vertical) const { return vertical ? m_vPageStep : m_hPageStep; }
  CDialogBar* GetToolDialog() const { return m_toolDialog.get(); }

  // ---- Operations ----
  void ShowGlyph(int32_t index, bool notifyTools);
  void ShowCell(int32_t cell);
  void UpdateTitle(int32_t cell);
  void SetFont(FONT* font);
  // Bit 1 the horizontal bar, 2 the vertical, 4 ranges and steps too.
  void UpdateScrollBars(int32_t flags);
  void RefreshAudit();
  void Undo();
  void Redo();
  void SetViewFlag(int32_t on, uint32_t bits);
  void SetSnapFlag(int32_t on, uint32_t bits);
  void SetLockFlag(int32_t on, uint32_t bits);
  void SetZoomMode(int32_t mode);
  void StartScriptTool();

  // ---- Virtual operations of the frame chain ----
  virtual void OnViewScrolled(int32_t dx, int32_t dy) { (void)dx, (void)dy; }
  virtual void OnWorkspaceLoaded() {}
  virtual void OnWorkspaceSave() {}
  virtual void OnGlyphChanged(FONT* font, int32_t index) { (void)font, (void)index; }
  virtual void RefreshMarks() {}
  virtual void SetStripCell(int32_t cell) { (void)cell; }
  virtual void UpdateStripGlyph(int32_t index) { (void)index; }
  virtual bool RefreshRelatedLayers(int32_t index);
  virtual void SetZoomFactor(double factor);
  virtual void StartZoomTool();
  virtual void FitView();
  virtual bool CanCreate() { return true; }
  virtual bool UpdateToolCommandUI(CCmdUI* ui);

 protected:
  int32_t OnCreate(CREATESTRUCT* create);
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  BOOL OnCmdMsg(UINT id, int32_t code, void* extra, CommandHandlerInfo* handlerInfo) override;
  void OnHScroll(UINT code, UINT pos, CWnd* bar);
  void OnVScroll(UINT code, UINT pos, CWnd* bar);
  LRESULT OnFontReplaced(WPARAM, LPARAM);
  LRESULT OnGlyphChangedMessage(WPARAM, LPARAM);
  LRESULT OnGlyphUpdate(WPARAM, LPARAM);
  LRESULT OnGlyphNameChanged(WPARAM, LPARAM);
  LRESULT OnGlyphMoved(WPARAM, LPARAM);
  virtual LRESULT OnGlyphRemap(WPARAM, LPARAM);
  virtual LRESULT OnGlyphDeleted(WPARAM, LPARAM);
  LRESULT OnToolDialogShow(WPARAM, LPARAM);
  LRESULT OnToolDialogHide(WPARAM, LPARAM);
  LRESULT OnToolDialogVisible(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  // Sends to the main window (nothing while there is none).
  static LRESULT ToMain(UINT message, WPARAM wparam, LPARAM lparam);
  // The canvas's whole tool chain, current tool first.
  void ForEachTool(bool currentFirst, void (*call)(class TOOL*, void*), void* context);
  // Rebuilds the canvas's group list and neighbour outlines.
  void RebuildRelated();
  // Whether the canvas shows the glyph as a group member.
  bool IsRelated(int32_t index) const;
  // Undo (redo false) or redo of the shown glyph: the one path of both.
  void StepUndo(bool redo);
  // The extent the scroll bars cover, 32-bit.
  SCROLL_EXTENT ScrollExtent() const;
  void ScrollTo(bool vertical, int32_t p0, int32_t p);

  CScrollBar m_hScroll;
  CScrollBar m_vScroll;
  int32_t m_hLineStep = 10;
  int32_t m_vLineStep = 10;
  int32_t m_hPageStep = 50;
  int32_t m_vPageStep = 50;
  std::unique_ptr<CDialogBar> m_toolDialog;
  CEditWnd* m_canvas = nullptr;
  POINT m_toolDialogOffset{INT32_MIN, INT32_MIN};
  int32_t m_zoomMode = 0;
  int32_t m_freeZoom = 0;
  CControlBar* m_localBar = nullptr;
  CGlyphsBar* m_strip = nullptr;
};
