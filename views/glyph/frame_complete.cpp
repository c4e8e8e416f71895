/*
 * Builds the full glyph window on top of the base frame. Creation makes the canvas, rulers, scroll
 * bars, strip and buttons and sizes the window, and LayoutChildren places them all from
 * LayoutGlyphWindow's rectangles after every size, setting or option change. The ruler, strip,
 * keyboard and meter toggles flip a frame field, store it where an option exists and lay out
 * again. Base tools are switched by clearing the canvas's chain and building a tool through the
 * hook tables; TellToolKind then reports the kind. Context menus set the macro kind that
 * OnMacroCommand uses to turn a command id into a macro entry, and idle updates fetch pointer
 * read-outs from the current tool for the X and Y panes.
 */
#include "views/glyph/frame_complete.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/dialog_template.h"
#include "platform/gdi/gdi.h"
#include "platform/host/dragdrop.h"
#include "platform/host/toolbar.h"
#include "platform/host/system_metrics.h"
#include "render/view_resources.h"
#include "ui/context_menu.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame_tool_hooks.h"
#include "views/glyph/meter_bar.h"
#include "views/glyph/tool.h"

namespace {

// String-table ids for the zoom button's labels of modes 0 and 1.
constexpr uint32_t kStringZoom = 15004;
constexpr uint32_t kStringFit = 15003;
// Index of the view-resource pen that draws the frame's edge lines.
constexpr int32_t kFramePen = 25;

}  // namespace

// Returns string-table text for modes 0 and 1, fixed labels for 2 to 15, and null otherwise. The
// two static strings keep the returned pointer valid until the next call for the same mode.
const char* ZoomModeLabel(int32_t mode) {
  static const char* const kLabels[16] = {nullptr, nullptr, "6.25%", "12.5%", "25%",  "50%", "75%", "100%",
                                          "150%",  "200%",  "400%",  "1:4",   "1:2",  "1:1", "2:1", "4:1"};
  static std::string zoom, fit;
  if (mode == 0) return (zoom = std::string(GetStringText(kStringZoom))).c_str();
  if (mode == 1) return (fit = std::string(GetStringText(kStringFit))).c_str();
  return mode >= 2 && mode <= 15 ? kLabels[mode] : nullptr;
}

BEGIN_MESSAGE_MAP(CCompleteEditFrame, CEditFrame)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_MESSAGE(WM_EXITMENULOOP, OnExitMenuLoopMessage)
  ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChange)
  ON_COMMAND(ID_VIEW_RULERS, OnRulers)
  ON_UPDATE_COMMAND_UI(ID_VIEW_RULERS, OnUpdateRulers)
  ON_COMMAND(ID_STRIP_TOGGLE, OnStripToggle)
  ON_COMMAND(ID_STRIP_FOCUS, OnStripFocus)
  ON_COMMAND_RANGE(33318, 33320, OnStripCaptionMode)
  ON_COMMAND_RANGE(33322, 33326, OnStripCaptionMode)
  ON_COMMAND_RANGE(34068, 34068, OnStripCaptionMode)
  ON_UPDATE_COMMAND_UI_RANGE(33318, 33320, OnUpdateStripCaptionMode)
  ON_UPDATE_COMMAND_UI_RANGE(33322, 33326, OnUpdateStripCaptionMode)
  ON_UPDATE_COMMAND_UI_RANGE(34068, 34068, OnUpdateStripCaptionMode)
  ON_COMMAND(ID_STRIP_SHOW_CAPTION, OnStripShowCaption)
  ON_UPDATE_COMMAND_UI(ID_STRIP_SHOW_CAPTION, OnUpdateStripShowCaption)
  ON_COMMAND(ID_STRIP_SHOW_MARKS, OnStripShowMarks)
  ON_UPDATE_COMMAND_UI(ID_STRIP_SHOW_MARKS, OnUpdateStripShowMarks)
  ON_COMMAND(ID_STRIP_ADD_NOTE, OnStripAddNote)
  ON_UPDATE_COMMAND_UI(ID_STRIP_ADD_NOTE, OnUpdateStripGlyphCommand)
  ON_COMMAND(ID_STRIP_OPEN_NEW_WINDOW, OnStripOpenNewWindow)
  ON_UPDATE_COMMAND_UI(ID_STRIP_OPEN_NEW_WINDOW, OnUpdateStripGlyphCommand)
  ON_COMMAND(ID_KEYBOARD_TOGGLE, OnKeyboardToggle)
  ON_COMMAND(ID_METER_TOGGLE, OnMeterToggle)
  ON_COMMAND(ID_ZOOM_BUTTON, OnZoomButton)
  ON_COMMAND(ID_HEADER_BUTTON, OnHeaderButton)
  ON_COMMAND_RANGE(11000, 13000, OnMacroCommand)
  ON_MESSAGE(QVVIEW_CHANGED, OnViewChanged)
  ON_MESSAGE(QVRULER_CLEARMARK, OnRulerClearMark)
  ON_MESSAGE(QVFRAME_REQUEST, OnFrameRequest)
  ON_MESSAGE(QVTOOL_CHANGED, OnToolChanged)
  ON_MESSAGE(QVTOOL_TRANSFORM, OnToolTransform)
  ON_MESSAGE(QVWINDOW_SETMASTER, OnSetMaster)
  ON_MESSAGE(QVWINDOW_SETMASTERMASK, OnSetMasterMask)
  ON_MESSAGE(QVWINDOW_SETDESIGNVECTOR, OnSetDesignVector)
  ON_MESSAGE(QVFRAME_QUERY, OnFrameQuery)
  ON_MESSAGE(QVFRAME_NOTIFY, OnFrameNotify)
  ON_MESSAGE(QVOPTIONS_CHANGED, OnOptionsChanged)
  ON_MESSAGE(QVGLYPH_MARKCHANGED, OnMarkChanged)
  ON_MESSAGE(QVGLYPH_DELETED, OnGlyphDeleted)
  ON_MESSAGE(QVGLYPH_REMAP, OnGlyphRemap)
END_MESSAGE_MAP()

CCompleteEditFrame::CCompleteEditFrame() {
  // The strip, ruler and strip-position settings start from the options.
  const OPTIONS& o = GlobalOptions();
  m_stripOpen = o.GlyphsBarOpen;
  m_rulersShown = o.EditRulers;
  m_stripTop = o.GlyphsBarTop;
  // No canvas yet: the current tool's kind is 0.
  ToMain(QVFRAME_SETSTATE, 3, 1);
}

CCompleteEditFrame::~CCompleteEditFrame() = default;

int32_t CCompleteEditFrame::OnCreate(CREATESTRUCT* create) {
  if (CEditFrame::OnCreate(create) == -1) return -1;
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  RECT window{0, 0, 0, 0};
  GetWindowRect(&window);
  const int32_t cw = client.right - client.left, ch = client.bottom - client.top;
  // s is the mean of the client's width and height; the client is made s wide and s - s/10 tall,
  // plus the border. A client of 400 by 300 gives s = 350 and a new client of 350 by 315.
  const int32_t s = (cw + ch) / 2;
  int32_t wantedWidth = s + (window.right - window.left - cw);
  int32_t wantedHeight = s - s / 10 + (window.bottom - window.top - ch);
  // The window's place in the MDI client.
  if (CWnd* parent = GetParent()) {
    POINT topLeft{window.left, window.top};
    parent->ScreenToClient(&topLeft);
    RECT area{0, 0, 0, 0};
    parent->GetClientRect(&area);
    // The size is clipped so the window does not run past the MDI client's bottom or right edge.
    if (topLeft.y + wantedHeight > area.bottom) wantedHeight = area.bottom - topLeft.y;
    if (topLeft.x + wantedWidth > area.right) wantedWidth = area.right - topLeft.x;
  }

  const RECT none{0, 0, 0, 0};
  // A canvas that fails to create is deleted, and the frame's creation fails with it; m_canvas is
  // set only after success.
  WGEDIT* canvas = new WGEDIT;
  if (!canvas->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, none, this, 0)) {
    delete canvas;
    return -1;
  }
  m_canvas = canvas;
  DragAcceptFiles(canvas->GetSafeHwnd(), TRUE);
  SetActiveView(canvas);

  // The rulers get their source before their windows are created.
  for (CRulerWnd* ruler : {static_cast<CRulerWnd*>(&m_hRuler), static_cast<CRulerWnd*>(&m_vRuler),
                           static_cast<CRulerWnd*>(&m_corner)})
    ruler->SetSource(this);
  m_hRuler.Create(this, none, kHorizontalRulerId);
  m_vRuler.Create(this, none, kVerticalRulerId);
  m_corner.Create(this, none, kRulerCornerId);
  m_hScroll.CreateControl(DIK_HSCROLL, 0, "", 0, this);
  m_vScroll.CreateControl(DIK_VSCROLL, 0, "", 0, this);

  m_stripWindow.Create("", none, this, WS_CHILD | WS_TABSTOP, kStripId);
  m_stripWindow.m_owner = this;
  // m_strip points at the member strip window, so it is non-null from here on.
  m_strip = &m_stripWindow;

  m_stripButton.CreateControl(DIK_PUSH, ID_STRIP_TOGGLE, "", 0, this);
  // Each toggle button's image is picked from its current state, from the same pairs the toggle
  // commands use.
  SetButtonBitmap(m_stripButton, m_stripOpen ? 605 : 604);
  m_stripButton.SetTooltipId(56007);
  m_keyboardButton.CreateControl(DIK_PUSH, ID_KEYBOARD_TOGGLE, "", 0, this);
  SetButtonBitmap(m_keyboardButton, m_canvas->m_directKeys ? 614 : 613);
  m_keyboardButton.SetTooltipId(56008);
  m_meterButton.CreateControl(DIK_PUSH, ID_METER_TOGGLE, "", 0, this);
  SetButtonBitmap(m_meterButton, m_meterShown ? 616 : 615);
  m_meterButton.SetTooltipId(56009);
  m_headerButton.CreateControl(DIK_PUSH, ID_HEADER_BUTTON, "", 0, this);
  m_headerButton.SetTooltipId(56010);
  m_zoomButton.CreateControl(DIK_PUSH, ID_ZOOM_BUTTON, "Zoom", 0, this);
  m_zoomButton.SetTooltipId(56011);
  // When the menu loads, the zoom button drops down its first submenu.
  if (m_zoomMenu.LoadMenu(kZoomMenu)) m_zoomButton.m_hMenu = m_zoomMenu.GetSubMenu(0);
  if (VIEW_RESOURCES* resources = ViewResources()) m_zoomButton.SetFaceFont(resources->Font(4));
  if (!m_rulersShown)
    for (CWnd* w : {static_cast<CWnd*>(&m_hRuler), static_cast<CWnd*>(&m_vRuler), static_cast<CWnd*>(&m_corner)})
      w->ShowWindow(SW_HIDE);

  // Goes through this frame's OnFrameNotify, which selects mode 5 in the zoom combo and labels the
  // zoom button for it.
  SendMessage(QVFRAME_NOTIFY, kNotifyZoomChanged, 5);
  // The resize sends WM_SIZE, and that lays out the children for the first time.
  SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, wantedWidth, wantedHeight,
               SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  return 0;
}

void CCompleteEditFrame::SetButtonBitmap(CQVButton& button, UINT bitmap) {
  // A button that is not yet created is left alone.
  if (!button.IsCreated()) return;
  button.SetImage(bitmap);
  button.Invalidate(1);
}

// ---- Layout ----

void CCompleteEditFrame::OnSize(UINT type, int32_t cx, int32_t cy) {
  CQVMDIChildWnd::OnSize(type, cx, cy);
  LayoutChildren(type, cx, cy);
}

RECT CCompleteEditFrame::RecalcLayout() {
  // Returns the area the bars left, as LayoutChildren stored it.
  LayoutChildren(0, 0, 0);
  return m_freeRect;
}

void CCompleteEditFrame::LayoutChildren(UINT type, int32_t, int32_t) {
  // The bars first; what they leave (the caption strip the host draws
  // included) is the area of the frame's own children.
  m_freeRect = CQVMDIChildWnd::RecalcLayout();
  // The bars are laid out even while minimized or destroying; the frame's own children only with a
  // created canvas.
  if (type == SIZE_MINIMIZED || m_destroying || m_canvas == nullptr || !m_canvas->IsCreated()) return;
  const RECT free = m_freeRect;
  const int32_t a = GetSystemMetrics(SM_CXHSCROLL), b = GetSystemMetrics(SM_CYVSCROLL);
  const bool stripShown = m_stripOpen != 0 && m_strip != nullptr;
  const int32_t stripHeight = m_strip != nullptr ? m_strip->GetHeight() : 0;
  // The scroll bar sizes, the zoomed state, the rulers and the strip's place and height go into
  // LayoutGlyphWindow, whose rectangles place each child.
  m_layout = LayoutGlyphWindow(free, IsZoomed(GetSafeHwnd()) != 0, a, b, m_rulersShown != 0, stripShown,
                               m_stripTop != 0, stripHeight);
  auto place = [](CWnd& w, const RECT& r) {
    if (w.IsCreated()) w.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
  };
  place(m_hScroll, m_layout.hScroll);
  place(m_vScroll, m_layout.vScroll);
  place(m_corner, m_layout.corner);
  place(m_hRuler, m_layout.hRuler);
  place(m_vRuler, m_layout.vRuler);
  place(*m_canvas, m_layout.canvas);
  // The strip is placed only while shown, and it is shown or hidden only when its visibility
  // differs from the wanted state.
  if (stripShown) place(*m_strip, m_layout.strip);
  if (m_strip != nullptr && m_strip->IsCreated() && (IsWindowVisible(m_strip->GetSafeHwnd()) != 0) != stripShown)
    m_strip->ShowWindow(stripShown ? SW_SHOW : SW_HIDE);
  place(m_stripButton, m_layout.stripButton);
  place(m_headerButton, m_layout.headerButton);
  place(m_keyboardButton, m_layout.keyboardButton);
  place(m_meterButton, m_layout.meterButton);
  place(m_zoomButton, m_layout.zoomButton);
  // The sizes are compared as 16-bit values. A new size refits the view unless free zoom is on
  // (this class's FitView repaints the rulers); otherwise only the rulers repaint.
  const int16_t w = int16_t(m_layout.width), h = int16_t(m_layout.height);
  if ((w != m_layoutSize[0] || h != m_layoutSize[1]) && m_freeZoom == 0) {
    FitView();
  } else {
    m_hRuler.Invalidate(1);
    m_vRuler.Invalidate(1);
  }
  m_hScroll.Invalidate(1);
  m_vScroll.Invalidate(1);
  if (m_strip != nullptr && m_strip->IsCreated()) m_strip->Invalidate(1);
  // Stored last, so the next layout compares against this one.
  m_layoutSize[0] = w;
  m_layoutSize[1] = h;
  PlaceMarksWindow();
  Invalidate(1);
}

void CCompleteEditFrame::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(GetSafeHwnd(), &ps);
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  if (VIEW_RESOURCES* resources = ViewResources()) {
    HGDIOBJ old = SelectObject(dc, resources->Pen(kFramePen));
    MoveToEx(dc, client.left, client.bottom - 1, nullptr);
    LineTo(dc, client.right - 1, client.bottom - 1);
    // A zoomed window also gets a right-hand line, running from the bottom-right corner up to the
    // top.
    if (IsZoomed(GetSafeHwnd())) LineTo(dc, client.right - 1, client.top - 1);
    SelectObject(dc, old);
  }
  ::EndPaint(GetSafeHwnd(), &ps);
}

LRESULT CCompleteEditFrame::OnSettingChange(WPARAM wparam, LPARAM lparam) {
  // Default processing runs first; the layout then reads the system metrics again, such as the
  // scroll bar sizes.
  Default();
  (void)wparam, (void)lparam;
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  // A minimized window lays out only its bars.
  LayoutChildren(IsIconic(GetSafeHwnd()) ? SIZE_MINIMIZED : SIZE_RESTORED, client.right, client.bottom);
  return 0;
}

RULER_VIEW CCompleteEditFrame::GetRulerView() const {
  RULER_VIEW view;
  // With no canvas, a default-constructed view is returned.
  if (m_canvas == nullptr) return view;
  view.map = &m_canvas->ScaleMap();
  view.glyph = m_canvas->m_glyph;
  view.master = m_canvas->m_view.masterIndex;
  return view;
}

void CCompleteEditFrame::RepaintRulers(bool now) {
  // With now set, UpdateWindow paints each ruler at once instead of waiting.
  for (CWnd* w : {static_cast<CWnd*>(&m_hRuler), static_cast<CWnd*>(&m_vRuler)}) {
    if (!w->IsCreated()) continue;
    w->Invalidate(1);
    if (now) w->UpdateWindow();
  }
}

// ---- Overrides ----

void CCompleteEditFrame::OnViewScrolled(int32_t dx, int32_t dy) {
  // Only the ruler along a scrolled axis repaints.
  if (dx != 0 && m_hRuler.IsCreated()) m_hRuler.Invalidate(1);
  if (dy != 0 && m_vRuler.IsCreated()) m_vRuler.Invalidate(1);
}

void CCompleteEditFrame::SetStripCell(int32_t cell) {
  if (m_strip == nullptr) return;
  // A closed or uncreated strip only records the cell, so it shows the right one when it opens
  // later.
  if (!m_stripOpen || !m_strip->IsCreated()) {
    m_strip->m_current = cell;
    return;
  }
  m_strip->Invalidate(1);
  m_strip->SetCurrent(cell);
}

void CCompleteEditFrame::UpdateStripGlyph(int32_t index) {
  if (m_strip != nullptr && m_stripOpen) m_strip->RefreshGlyph(index);
}

void CCompleteEditFrame::StartZoomTool() {
  CEditFrame::StartZoomTool();
  SendMessage(QVFRAME_NOTIFY, kNotifyZoomChanged, 0);
}

void CCompleteEditFrame::FitView() {
  CEditFrame::FitView();
  // After each fit, the zoom button shows the stored mode and the rulers repaint at once.
  SendMessage(QVFRAME_NOTIFY, kNotifyZoomChanged, WPARAM(m_zoomMode));
  RepaintRulers(true);
}

bool CCompleteEditFrame::IsLocalButtonChecked(UINT id) {
  if (m_localBar == nullptr) return false;
  // The local bar counts only when it is a toolbar; a button it does not hold counts as unchecked.
  CToolBar* bar = dynamic_cast<CToolBar*>(m_localBar);
  if (bar == nullptr) return false;
  const int32_t index = bar->CommandToIndex(id);
  return index >= 0 && (bar->GetButtonStyle(index) & TBBS_CHECKED) != 0;
}

// ---- Previous and next glyph ----

void CCompleteEditFrame::ShowPreviousGlyph() {
  // Nothing moves while the anchor edit box is visible. Strip cell 0 stops, and cell c steps back
  // to the nearest earlier cell with a glyph. With no strip cell (-1), the glyph index steps back
  // by one and is shown by its cell when it has one.
  if (m_canvas == nullptr || m_canvas->m_font == nullptr || (m_canvas->m_anchorEdit.IsCreated() && IsWindowVisible(m_canvas->m_anchorEdit.GetSafeHwnd()))) return;
  FONT* font = m_canvas->m_font;
  const int32_t c = m_strip != nullptr ? m_strip->GetCurrent() : -1;
  if (c == 0) return;
  if (c < 0) {
    const int32_t index = m_canvas->m_glyphIndex - 1;
    if (index < 0) return;
    const int32_t cell = font->GlyphToCell(index);
    if (cell >= 0) ShowCell(cell);
    else ShowGlyph(index, true);
    return;
  }
  // When no earlier cell has a glyph, nothing is shown.
  for (int32_t cell = c - 1; cell >= 0; cell--) {
    if (font->CellToGlyph(cell) >= 0) {
      ShowCell(cell);
      return;
    }
  }
}

void CCompleteEditFrame::ShowNextGlyph() {
  if (m_canvas == nullptr || m_canvas->m_font == nullptr || (m_canvas->m_anchorEdit.IsCreated() && IsWindowVisible(m_canvas->m_anchorEdit.GetSafeHwnd()))) return;
  FONT* font = m_canvas->m_font;
  const int32_t c = m_strip != nullptr ? m_strip->GetCurrent() : -1;
  if (c < 0) {
    // With no strip cell, the last glyph stays put: with 10 glyphs, index 9 does not move.
    if (m_canvas->m_glyphIndex >= font->GlyphCount() - 1) return;
    const int32_t index = m_canvas->m_glyphIndex + 1;
    const int32_t cell = font->GlyphToCell(index);
    if (cell >= 0) ShowCell(cell);
    else ShowGlyph(index, true);
    return;
  }
  // At or past last_cell nothing moves; otherwise the next cell with a glyph is shown.
  if (c >= font->last_cell) return;
  for (int32_t cell = c + 1; cell <= font->last_cell; cell++) {
    if (font->CellToGlyph(cell) >= 0) {
      ShowCell(cell);
      return;
    }
  }
}

// ---- Base tools ----
// The edit tool comes through the canvas's tool hooks; the other base
// tools come later: their switch keeps the choice and clears the chain.

void CCompleteEditFrame::SelectEditTool(int32_t subCommand) {
  if (m_canvas == nullptr) return;
  TOOL* tool = m_canvas->m_tool;
  // A lone edit tool that is already current is kept and only gets the sub-command; in every other
  // case the chain is replaced by a new edit tool.
  if (m_canvas->m_toolChoice == 1 && tool != nullptr && tool->tool_id == 0 && tool->is_edit_tool &&
      tool->previous == nullptr) {
    // A negative subCommand, as ToggleTool passes, means no sub-command.
    if (subCommand >= 0) tool->DoCommand(UINT(subCommand), 0);
  } else {
    m_canvas->m_savedEditMode = 0;
    m_canvas->DeleteTools();
    if (auto make = TemporaryToolHooks().makeEdit) m_canvas->m_tool = make(m_canvas, nullptr);
    m_canvas->m_toolChoice = 1;
    if (subCommand >= 0 && m_canvas->m_tool != nullptr) m_canvas->m_tool->DoCommand(UINT(subCommand), 0);
    if (m_canvas->IsCreated()) m_canvas->Invalidate(1);
  }
  TellToolKind();
}

void CCompleteEditFrame::ToggleTool(int32_t kind, TOOL* (*make)(CEditWnd*, TOOL*)) {
  if (!HasGlyph()) return;
  // Choosing the kind that is already current goes back to the edit tool. Otherwise a current tool
  // of non-zero kind finishes, and the new tool is pushed above the chain.
  if (m_canvas->GetToolKind() == kind) {
    SelectEditTool(-1);
    return;
  }
  if (m_canvas->m_tool != nullptr && m_canvas->GetToolKind() != 0) m_canvas->m_tool->Finish();
  if (make != nullptr) m_canvas->m_tool = make(m_canvas, m_canvas->m_tool);
  TellToolKind();
}

void CCompleteEditFrame::ToggleReverseTool() { ToggleTool(10, FrameToolHooks().makeReverse); }
void CCompleteEditFrame::ToggleStartPointTool() { ToggleTool(11, FrameToolHooks().makeStartPoint); }

void CCompleteEditFrame::SelectPaintTool(int32_t subTool) {
  if (m_canvas == nullptr) return;
  const FRAME_TOOL_HOOKS& hooks = FrameToolHooks();
  // The paint tool is kept when choice 3 is current and the top tool has id 0; a subTool above 0
  // then picks within it.
  const bool current = m_canvas->m_toolChoice == 3 && m_canvas->m_tool != nullptr && m_canvas->m_tool->tool_id == 0;
  if (!current) {
    m_canvas->DeleteTools();
    m_canvas->m_toolChoice = 3;
    if (hooks.makePaint != nullptr) m_canvas->m_tool = hooks.makePaint(m_canvas, nullptr);
  }
  if (subTool > 0 && hooks.selectPaintSubTool != nullptr && m_canvas->m_tool != nullptr)
    hooks.selectPaintSubTool(m_canvas->m_tool, subTool);
  TellToolKind();
}

void CCompleteEditFrame::SelectEraser() {
  if (m_canvas == nullptr) return;
  // The eraser is rebuilt on every selection, even when it is already current.
  m_canvas->DeleteTools();
  m_canvas->m_toolChoice = 2;
  if (auto make = FrameToolHooks().makeEraser) m_canvas->m_tool = make(m_canvas, nullptr);
  TellToolKind();
}

void CCompleteEditFrame::SelectMeterTool() {
  if (m_canvas == nullptr) return;
  // The meter tool is kept when choice 4 is current with tool kind 0.
  if (!(m_canvas->m_toolChoice == 4 && m_canvas->GetToolKind() == 0 && m_canvas->m_tool != nullptr)) {
    m_canvas->DeleteTools();
    m_canvas->m_toolChoice = 4;
    if (auto make = FrameToolHooks().makeMeter) m_canvas->m_tool = make(m_canvas, nullptr);
  }
  TellToolKind();
}

void CCompleteEditFrame::TellToolKind() {
  const int32_t kind = m_canvas != nullptr ? m_canvas->GetToolKind() : 0;
  // Main-window state 3 is 1 exactly when the tool kind is 0, and also when there is no canvas.
  ToMain(QVFRAME_SETSTATE, 3, kind == 0 ? 1 : 0);
}

// ---- Frame requests and context menus ----

void CCompleteEditFrame::OnBarRequest(int32_t code, LPARAM value) {
  // For a zoom request the value is the zoom mode; for a context menu it points to the request.
  if (code == kFrameRequestZoomTool) {
    SetZoomMode(int32_t(value));
    SetFocus();
  } else if (code == kFrameRequestContextMenu && value != 0) {
    ShowContextMenu(*reinterpret_cast<const CONTEXT_MENU_REQUEST*>(value));
  }
}

void CCompleteEditFrame::ShowContextMenu(const CONTEXT_MENU_REQUEST& request) {
  POINT at{request.x, request.y};
  if (m_canvas != nullptr && m_canvas->IsCreated()) m_canvas->ClientToScreen(&at);
  // A negative menu id or submenu in the request falls back to the frame's stored ones.
  const int32_t menuId = request.menuId < 0 ? m_contextMenuId : request.menuId;
  const int32_t sub = request.subMenu < 0 ? m_contextSubMenu : request.subMenu;
  // The menu and submenu pick the macro kind for the macros listed in that menu; menus without
  // macros get -1.
  switch (menuId) {
    case 417: m_macroKind = 100; break;
    case 153: m_macroKind = sub == 0 ? 400 : sub == 2 ? 500 : sub == 3 ? 250 : sub == 4 ? 450 : -1; break;
    case 271: m_macroKind = 350; break;
    case 272: m_macroKind = 300; break;
    case 319: m_macroKind = sub == 0 ? 550 : -1; break;
    default: m_macroKind = -1; break;
  }
  // The main window owns the menu when there is one, the frame otherwise.
  CWnd* owner = CWnd::FromHandle(GetMainWindow());
  if (owner == nullptr) owner = this;
  if (request.menu != nullptr) {
    TrackMenuObject(*static_cast<CMenu*>(request.menu), at.x, at.y, m_macroKind, owner);
    return;
  }
  // Without a menu object or a menu id, nothing is shown.
  if (menuId < 0) return;
  ::ShowContextMenu(UINT(menuId), sub, at.x, at.y, m_macroKind, owner);
}

void CCompleteEditFrame::OnMacroCommand(UINT id) {
  // The position among the macros of the last menu's kind; its entry, -1
  // when there is none.
  const int32_t position = int32_t(id) - m_macroKind - int32_t(ID_MACRO_FIRST);
  int32_t entry = -1;
  // The list is read by setting it to null and is set back straight after.
  SYSTEM_MACRO_LIST* list = SetSystemMacroList(nullptr);
  SetSystemMacroList(list);
  if (list != nullptr && m_macroKind >= 0 && position >= 0) {
    // Steps past position matches of the kind: position 2 takes the third match, and running out
    // of matches gives -1.
    int32_t found = list->FindNext(m_macroKind, true);
    for (int32_t i = 0; i < position && found >= 0; i++) found = list->FindNext(m_macroKind, false);
    entry = found;
  }
  // Sent even when no entry was found, with -1.
  ToMain(QVMACRO_RUN, WPARAM(entry), 0);
}

// ---- Commands ----

void CCompleteEditFrame::OnRulers() {
  // The toggled state is stored in the options, and the layout is redone for the new ruler space.
  m_rulersShown = !m_rulersShown;
  GlobalOptions().EditRulers = m_rulersShown;
  for (CWnd* w : {static_cast<CWnd*>(&m_hRuler), static_cast<CWnd*>(&m_vRuler), static_cast<CWnd*>(&m_corner)})
    if (w->IsCreated()) w->ShowWindow(m_rulersShown ? SW_SHOWNOACTIVATE : SW_HIDE);
  RecalcLayout();
}

void CCompleteEditFrame::OnUpdateRulers(CCmdUI* ui) {
  ui->Enable(1);
  ui->SetCheck(m_rulersShown ? 1 : 0);
}

void CCompleteEditFrame::OnStripToggle() {
  // Opening scrolls the strip to its current cell; closing moves focus to the frame.
  m_stripOpen = !m_stripOpen;
  GlobalOptions().GlyphsBarOpen = m_stripOpen;
  SetButtonBitmap(m_stripButton, m_stripOpen ? 605 : 604);
  RecalcLayout();
  if (m_stripOpen) {
    if (m_strip != nullptr) m_strip->EnsureVisible(m_strip->GetCurrent());
  } else {
    SetFocus();
  }
}

void CCompleteEditFrame::SetStripTop(bool top) {
  m_stripTop = top ? 1 : 0;
  GlobalOptions().GlyphsBarTop = m_stripTop;
  RecalcLayout();
}

namespace {

// Looks the command id up in the caption-command table; ids not listed give -1, which both
// handlers treat as no mode.
int32_t StripCaptionMode(UINT id) {
  for (const STRIP_CAPTION_COMMAND& c : kStripCaptionCommands)
    if (c.id == id) return c.mode;
  return -1;
}

}  // namespace

void CCompleteEditFrame::OnStripCaptionMode(UINT id) {
  const int32_t mode = StripCaptionMode(id);
  if (mode >= 0 && m_strip != nullptr) m_strip->SetCaptionMode(mode);
}

void CCompleteEditFrame::OnUpdateStripCaptionMode(CCmdUI* ui) {
  const int32_t mode = StripCaptionMode(ui->m_nID);
  // The caption-mode commands are enabled only while captions are shown.
  ui->Enable(mode >= 0 && m_strip != nullptr && m_strip->m_showCaptions);
  ui->SetCheck(mode >= 0 && m_strip != nullptr && m_strip->m_captionMode == mode ? 1 : 0);
}

void CCompleteEditFrame::OnStripShowCaption() {
  if (m_strip != nullptr) m_strip->ToggleCaptions();
}

void CCompleteEditFrame::OnUpdateStripShowCaption(CCmdUI* ui) {
  ui->Enable(1);
  ui->SetCheck(m_strip != nullptr && m_strip->m_showCaptions ? 1 : 0);
}

void CCompleteEditFrame::OnStripShowMarks() {
  if (m_strip != nullptr) m_strip->ToggleMarks();
}

void CCompleteEditFrame::OnUpdateStripShowMarks(CCmdUI* ui) {
  ui->Enable(1);
  ui->SetCheck(m_strip != nullptr && m_strip->m_showMarks ? 1 : 0);
}

void CCompleteEditFrame::OnStripAddNote() {
  if (m_strip != nullptr) m_strip->EditNote(m_strip->CurrentGlyph(), false);
}

void CCompleteEditFrame::OnStripOpenNewWindow() {
  if (m_strip != nullptr) m_strip->OpenInNewWindow();
}

void CCompleteEditFrame::OnUpdateStripGlyphCommand(CCmdUI* ui) {
  // The glyph commands need a strip glyph of index 0 or above.
  ui->Enable(m_strip != nullptr && m_strip->CurrentGlyph() >= 0);
}

void CCompleteEditFrame::OnStripFocus() {
  // Opens a closed strip; when it is already open, focus goes to the frame.
  if (!m_stripOpen) OnStripToggle();
  else SetFocus();
}

void CCompleteEditFrame::OnKeyboardToggle() {
  if (m_canvas == nullptr) return;
  // Direct keys flip on the canvas, the button image follows, and focus returns to the canvas.
  m_canvas->m_directKeys = !m_canvas->m_directKeys;
  SetButtonBitmap(m_keyboardButton, m_canvas->m_directKeys ? 614 : 613);
  m_canvas->SetFocus();
}

void CCompleteEditFrame::OnMeterToggle() {
  m_meterShown = !m_meterShown;
  // The flag flips in every case, but the meter bar is shown or hidden only while the frame is
  // active.
  if (m_meterBar != nullptr && m_meterBar->IsCreated() && m_active)
    m_meterBar->ShowWindow(m_meterShown ? SW_SHOWNORMAL : SW_HIDE);
  SetButtonBitmap(m_meterButton, m_meterShown ? 616 : 615);
  RecalcLayout();
  if (m_canvas != nullptr) m_canvas->SetFocus();
}

void CCompleteEditFrame::OnZoomButton() {
  // The low word of the menu result is the chosen command id, posted again as WM_COMMAND so it
  // routes normally; 0 means nothing was chosen.
  const UINT chosen = m_zoomButton.m_nMenuResult & 0xFFFF;
  if (chosen != 0) PostMessage(WM_COMMAND, chosen, 0);
}

void CCompleteEditFrame::OnHeaderButton() { PostMessage(WM_COMMAND, ID_LOCALBAR_TOGGLE, 0); }

LRESULT CCompleteEditFrame::OnExitMenuLoopMessage(WPARAM wparam, LPARAM lparam) {
  // The tool hears of the end of the menu loop only when wparam is non-zero; the base handling
  // always runs.
  if (wparam != 0 && m_canvas != nullptr && m_canvas->m_tool != nullptr) m_canvas->m_tool->OnExitMenuLoop();
  return OnExitMenuLoop(wparam, lparam);
}

// ---- Internal messages ----

LRESULT CCompleteEditFrame::OnViewChanged(WPARAM, LPARAM) {
  RepaintRulers(false);
  // Bits 1, 2 and 4 together: both scroll bars, with their ranges and steps.
  UpdateScrollBars(7);
  return 0;
}

LRESULT CCompleteEditFrame::OnRulerClearMark(WPARAM wparam, LPARAM) {
  const bool follow = GlobalOptions().EditFollowScroll != 0;
  CRulerWnd* rulers[3] = {&m_hRuler, &m_vRuler, &m_corner};
  switch (wparam) {
    case 1:
    case 2:
    case 3:
      // Codes 1 to 3 index the array, so wparam 2 releases m_vRuler's pressed state.
      rulers[wparam - 1]->m_pressed = 0;
      if (rulers[wparam - 1]->IsCreated()) rulers[wparam - 1]->Invalidate(1);
      break;
    case 4:
      // Codes 4 to 6 repaint both rulers, the horizontal one or the vertical one; with the
      // follow-scroll option they also update the matching bars (3, 1 or 2).
      RepaintRulers(false);
      if (follow) UpdateScrollBars(3);
      break;
    case 5:
      if (m_hRuler.IsCreated()) m_hRuler.Invalidate(1);
      if (follow) UpdateScrollBars(1);
      break;
    case 6:
      if (m_vRuler.IsCreated()) m_vRuler.Invalidate(1);
      if (follow) UpdateScrollBars(2);
      break;
    default:
      break;
  }
  return 0;
}

LRESULT CCompleteEditFrame::OnFrameRequest(WPARAM wparam, LPARAM lparam) {
  OnBarRequest(int32_t(wparam), lparam);
  return 0;
}

LRESULT CCompleteEditFrame::OnToolChanged(WPARAM, LPARAM) {
  TellToolKind();
  return 0;
}

LRESULT CCompleteEditFrame::OnToolTransform(WPARAM, LPARAM) {
  // The free-transform command comes with the outline commands.
  return 0;
}

LRESULT CCompleteEditFrame::OnSetMaster(WPARAM, LPARAM lparam) {
  // The master choice is passed on to this frame as a frame request.
  SendMessage(QVFRAME_REQUEST, kFrameRequestMaster, lparam);
  return 0;
}

LRESULT CCompleteEditFrame::OnSetMasterMask(WPARAM wparam, LPARAM) {
  if (m_canvas == nullptr) return 0;
  // The low 16 bits of wparam become the mask of shown masters.
  m_canvas->m_view.shownMasters = uint16_t(wparam & 0xFFFF);
  m_canvas->Invalidate(1);
  return 0;
}

LRESULT CCompleteEditFrame::OnSetDesignVector(WPARAM wparam, LPARAM lparam) {
  // Messages with wparam 1, the value SetFont sends with, are ignored here, as is a null vector.
  if (wparam == 1 || lparam == 0 || m_canvas == nullptr) return 0;
  m_canvas->m_designVector.Copy(reinterpret_cast<const WEIGHTVECTOR*>(lparam));
  m_canvas->Invalidate(1);
  // The tool hears of the blend change after the repaint has been requested.
  if (m_canvas->m_tool != nullptr) m_canvas->m_tool->OnBlendChanged();
  return 0;
}

LRESULT CCompleteEditFrame::OnFrameQuery(WPARAM wparam, LPARAM) {
  switch (wparam) {
    case 3:
    case 4:
      // Queries 3 and 4 both answer whether a glyph is shown, 20 gives the meter bar, and any
      // other query gives 0.
      return HasGlyph() ? 1 : 0;
    case 20:
      return reinterpret_cast<LRESULT>(m_meterBar.get());
    default:
      return 0;
  }
}

LRESULT CCompleteEditFrame::OnFrameNotify(WPARAM wparam, LPARAM lparam) {
  // Only zoom notifications are handled; lparam is the mode, which the combo selects and which,
  // from 0 to 15, labels the button.
  if (wparam != kNotifyZoomChanged) return 0;
  const int32_t mode = int32_t(lparam);
  SendMessage(QVZOOMCOMBO_SELECT, 1, lparam);
  if (mode >= 0 && mode <= 15 && m_zoomButton.IsCreated()) m_zoomButton.SetWindowText(ZoomModeLabel(mode));
  if (m_canvas != nullptr && m_canvas->IsCreated()) m_canvas->SetFocus();
  return 0;
}

LRESULT CCompleteEditFrame::OnOptionsChanged(WPARAM, LPARAM) {
  if (m_strip != nullptr) m_strip->ApplyChartOptions();
  // The strip always takes the chart options; the layout is redone only while the strip is open.
  if (m_stripOpen) RecalcLayout();
  return 0;
}

LRESULT CCompleteEditFrame::OnMarkChanged(WPARAM wparam, LPARAM lparam) {
  FONT* font = reinterpret_cast<FONT*>(lparam);
  const int32_t cell = int32_t(wparam);
  // The whole strip repaints for a mark change in its font.
  if (m_strip != nullptr && m_stripOpen && m_strip->GetFont() == font && m_strip->IsCreated())
    m_strip->Invalidate(1);
  if (!HasGlyph() || font != m_canvas->m_font) return 0;
  // The canvas repaints only its 11-pixel bottom-right corner, and only when the cell is -1 or
  // maps to the shown glyph.
  const int32_t glyph = cell == -1 ? -1 : font->CellToGlyph(cell);
  if (glyph == -1 || glyph == m_canvas->m_glyphIndex) {
    RECT client{0, 0, 0, 0};
    m_canvas->GetClientRect(&client);
    RECT mark{client.right - 11, client.bottom - 11, client.right, client.bottom};
    m_canvas->InvalidateRect(&mark, 1);
  }
  return 0;
}

LRESULT CCompleteEditFrame::OnGlyphDeleted(WPARAM wparam, LPARAM lparam) {
  // The strip reloads the font before the base renumbers or closes the frame.
  if (m_strip != nullptr && m_canvas != nullptr && reinterpret_cast<FONT*>(lparam) == m_canvas->m_font)
    m_strip->SetFont(m_canvas->m_font);
  return CEditFrame::OnGlyphDeleted(wparam, lparam);
}

LRESULT CCompleteEditFrame::OnGlyphRemap(WPARAM wparam, LPARAM lparam) {
  if (m_strip != nullptr && m_canvas != nullptr && reinterpret_cast<FONT*>(lparam) == m_canvas->m_font)
    m_strip->SetFont(m_canvas->m_font);
  return CEditFrame::OnGlyphRemap(wparam, lparam);
}

// ---- Idle update and read-outs ----

void CCompleteEditFrame::OnIdleUpdateCmdUI() {
  if (IsCreated()) {
    // The read-outs are reset on each idle pass and stay zero without a tool.
    m_pointerX = 0;
    m_pointerY = 0;
    m_readoutKind = 0;
    TOOL* tool = m_canvas != nullptr ? m_canvas->m_tool : nullptr;
    if (tool != nullptr) {
      // The texts are cleared before the tool writes and terminated at index 127 after, so they
      // hold at most 127 characters.
      m_textX[0] = m_textY[0] = 0;
      // The tool's answer is a bit set: 1 and 2 for numeric X and Y, 4 and 8 for the X and Y
      // texts.
      m_readoutKind = int32_t(tool->UpdateMeterInfo(&m_pointerX, &m_pointerY, m_textX, m_textY));
      m_textX[127] = m_textY[127] = 0;
    }
  }
  CEditFrame::OnIdleUpdateCmdUI();
}

void CCompleteEditFrame::UpdateXReadout(CCmdUI* ui) {
  const bool tool = m_canvas != nullptr && m_canvas->m_tool != nullptr;
  if (!tool || (m_readoutKind & (1 | 4)) == 0) {
    ui->Enable(0);
    return;
  }
  ui->Enable(1);
  char text[160];
  // When both bits are set, the numeric form wins; the text is copied with at most 127 characters.
  if (m_readoutKind & 1) std::snprintf(text, sizeof text, "X: %i", m_pointerX);
  else std::snprintf(text, sizeof text, "%.127s", m_textX);
  ui->SetText(text);
}

void CCompleteEditFrame::UpdateYReadout(CCmdUI* ui) {
  const bool tool = m_canvas != nullptr && m_canvas->m_tool != nullptr;
  if (!tool || (m_readoutKind & (2 | 8)) == 0) {
    ui->Enable(0);
    return;
  }
  ui->Enable(1);
  char text[160];
  // As for X: bit 2 prints the number, otherwise bit 8 copies at most 127 characters of text.
  if (m_readoutKind & 2) std::snprintf(text, sizeof text, "Y: %i", m_pointerY);
  else std::snprintf(text, sizeof text, "%.127s", m_textY);
  ui->SetText(text);
}
