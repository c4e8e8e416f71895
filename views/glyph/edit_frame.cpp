/*
 * Makes the glyph window's frame work over the complete edit frame: it builds the local bar with
 * its icon and zoom combo box, the meter bar and the marks window, keeps the bars' positions and
 * visibility in the "General" profile keys, and answers the internal messages sent to a glyph
 * window. Activation sends each bar a show request with lparam 1, the restore path, while the
 * toggle and creation send lparam 0, the placing path. The font and glyph messages keep
 * m_fontIndex in step with the open-font list and repaint the canvas. Closing and destruction save
 * the bars before the tools and the meter bar go, and the object deletes itself in PostNcDestroy.
 */
#include "views/glyph/edit_frame.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/gdi/gdi.h"
#include "platform/host/cmd_ui.h"
#include "views/glyph/commands.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame_profile.h"
#include "views/glyph/meter_bar.h"
#include "model/glyph/meter_info.h"
#include "platform/host/cursors.h"
#include "platform/host/system_metrics.h"
#include "views/glyph/tool.h"

namespace {

// String table ids of the local and meter bars' captions, and the fixed answer to
// QVWINDOW_GETKIND.
constexpr uint32_t kStringGlyphWindow = 56518;
constexpr uint32_t kStringMeter = 140;
constexpr LRESULT kGlyphWindowKind = 1971;
// Pictures of the header (local bar) button.
constexpr UINT kLocalShownBitmap = 650;
constexpr UINT kLocalHiddenBitmap = 649;
// View flags a font change repaints for.
constexpr uint32_t kViewVerticalMetrics = 0x1000;
constexpr uint32_t kViewGuides = 0x40000;

// A position read from the profile, kept on a screen.
POINT ClampToWorkArea(POINT p) {
  // Clamps each coordinate into the area returned for the point; std::max keeps the upper bound at
  // or above the lower one even for an empty area, as std::clamp needs. Example: with left 0 and
  // right 1920, x 2500 becomes 1919 and x -40 becomes 0.
  const RECT area = GetMonitorWorkArea(p);
  p.x = std::clamp(p.x, area.left, std::max(area.left, area.right - 1));
  p.y = std::clamp(p.y, area.top, std::max(area.top, area.bottom - 1));
  return p;
}

// Reads both keys with the fallback's coordinates as their defaults, then clamps the result.
POINT ReadPosition(const char* xKey, const char* yKey, POINT fallback) {
  return ClampToWorkArea(POINT{GetGeneralInt(xKey, fallback.x), GetGeneralInt(yKey, fallback.y)});
}

// The screen's horizontal pixels per logical inch from a screen-compatible memory DC; 96 when no
// DC is made or it reports zero or less, so SaveMeterBarState never divides by zero.
int32_t ScreenDpiX() {
  HDC dc = CreateCompatibleDC(nullptr);
  const int32_t dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (dc) DeleteDC(dc);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

// Registered messages with no fixed number are not listed here; WindowProc catches them.
BEGIN_MESSAGE_MAP(FGEDIT, CCompleteEditFrame)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_SETFOCUS()
  ON_MESSAGE(WM_MDIACTIVATE, OnMdiActivate)
  ON_UPDATE_COMMAND_UI(ID_XPOS, OnUpdateXPos)
  ON_UPDATE_COMMAND_UI(ID_YPOS, OnUpdateYPos)
  ON_COMMAND(kZoomComboCommand, OnZoomCombo)
  ON_COMMAND(ID_LOCALBAR_TOGGLE, OnLocalBarToggle)
  ON_UPDATE_COMMAND_UI(ID_LOCALBAR_TOGGLE, OnUpdateLocalBarToggle)
  ON_MESSAGE(QVWINDOW_GETKIND, OnGetKind)
  ON_MESSAGE(QVWINDOW_GETFONT, OnGetFont)
  ON_MESSAGE(QVDRAG_QUERY, OnDragQuery)
  ON_MESSAGE(QVDRAG_ENTER, OnDragEnter)
  ON_MESSAGE(QVDRAG_LEAVE, OnDragLeave)
  ON_MESSAGE(QVDRAG_END, OnDragEnd)
  ON_MESSAGE(QVDRAG_DROP, OnDragDrop)
  ON_MESSAGE(QVWINDOW_GETGLYPH, OnGetGlyph)
  ON_MESSAGE(QVWINDOW_GETMASTER, OnGetMaster)
  ON_MESSAGE(QVWINDOW_GETDESIGNVECTOR, OnGetDesignVector)
  ON_MESSAGE(QVWINDOW_GETMASTERMASK, OnGetMasterMask)
  ON_MESSAGE(QVWINDOW_SETFONT, OnSetFont)
  ON_MESSAGE(QVWINDOW_SETGLYPH, OnSetGlyph)
  ON_MESSAGE(QVFONT_CLOSE, OnFontClose)
  ON_MESSAGE(QVFONT_CHANGED, OnFontChanged)
  ON_MESSAGE(QVWINDOW_RESETDESIGNVECTOR, OnResetDesignVector)
  ON_MESSAGE(QVWINDOW_CLOSE, OnWindowClose)
  ON_MESSAGE(QVLOCALBAR_SHOW, OnLocalBarShow)
  ON_MESSAGE(QVEDITBAR_SHOW, OnEditBarShow)
  ON_MESSAGE(QVPAINTBAR_SHOW, OnPaintBarShow)
  ON_MESSAGE(QVWORKSPACE_LOADED, OnWorkspaceLoadedMessage)
  ON_MESSAGE(QVWORKSPACE_SAVE, OnWorkspaceSaveMessage)
  ON_MESSAGE(QVTOOL_METER, OnToolMeter)
  ON_MESSAGE(QVFRAME_NOTIFY, OnFrameNotify)
  ON_MESSAGE(QVFRAME_LOCKUI, OnLockUI)
  ON_MESSAGE(QVOPTIONS_CHANGED, OnOptionsChanged)
  ON_MESSAGE(QVPLACEEDIT_DONE, OnZero)
  ON_MESSAGE(QVZOOMCOMBO_SELECT, OnZoomComboSelect)
END_MESSAGE_MAP()

FGEDIT::FGEDIT() {
  // The bars start as hidden; OnCreate reads their real visibility from the profile.
  m_contextMenuId = 417;
  m_contextSubMenu = 0;
  m_localBarShown = 0;
  m_meterShown = 0;
}

FGEDIT::~FGEDIT() = default;

// The message != 0 test keeps WM_NULL from being taken as the reset message when
// GetResetToolBarMessage returns 0.
LRESULT FGEDIT::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The registered reset message has no fixed number.
  if (message == GetResetToolBarMessage() && message != 0) return OnToolbarReset(wparam, lparam);
  // Property requests go on to the main frame unchanged.
  if (message == QVPROPERTIES_SHOW || message == QVPROPERTIES_SYNC) return ToMain(message, wparam, lparam);
  return CCompleteEditFrame::WindowProc(message, wparam, lparam);
}

// ---- Creation ----

BOOL FGEDIT::Create(const char* caption, CMDIFrameWnd* frame) {
  if (!CQVMDIChildWnd::Create(caption, frame)) return 0;
  // The caption strip comes last; the bars follow it again, so that they
  // lie inside it.
  std::vector<CControlBar*> bars;
  // The bars are gathered in the list's own order and re-added in that order, so only their place
  // relative to the caption strip changes.
  for (CControlBar* bar : GetControlBars())
    if (bar == &m_localBarWindow || bar == m_meterBar.get() || bar == &m_paintBar || bar == &m_editBar)
      bars.push_back(bar);
  for (CControlBar* bar : bars) RemoveControlBar(bar);
  for (CControlBar* bar : bars) AddControlBar(bar);
  return 1;
}

// Both visibility flags are read before the base creation; the defaults are the meter bar hidden
// and the local bar shown.
int32_t FGEDIT::OnCreate(CREATESTRUCT* create) {
  m_meterShown = GetGeneralInt("Meter_BarVisible", 0);
  m_localBarShown = GetGeneralInt("Local_BarVisible", 1);
  if (CCompleteEditFrame::OnCreate(create) == -1) return -1;
  CreateMeterBar(m_meterShown);
  POINT canvasCorner{0, 0};
  // The canvas's client origin in screen coordinates: the default place of the Paint bar and the
  // corner given to CreateSubToolBars. The Edit and local bars default to the client origin (0,0).
  if (m_canvas != nullptr) m_canvas->ClientToScreen(&canvasCorner);
  POINT clientOrigin{0, 0};
  CreateSubToolBars(canvasCorner);
  m_paintPos = ReadPosition("Paint_BarPosX", "Paint_BarPosY", canvasCorner);
  m_paintSize = SIZE{GetGeneralInt("Paint_BarWidth", 100), GetGeneralInt("Paint_BarHeight", 100)};
  m_paintFloat = GetGeneralInt("Paint_BarFloat", 1);
  m_editPos = ReadPosition("Edit_BarPosX", "Edit_BarPosY", clientOrigin);
  m_editFloat = GetGeneralInt("Edit_BarFloat", 0);
  m_localPos = ReadPosition("Local_BarPosX", "Local_BarPosY", clientOrigin);
  m_localFloat = GetGeneralInt("Local_BarFloat", 0);
  // lparam 0 makes OnLocalBarShow place and show the bar; otherwise the bar is hidden and the
  // layout redone without it.
  if (m_localBarShown) {
    SendMessage(QVLOCALBAR_SHOW, 1, 0);
  } else if (m_localBarWindow.IsCreated()) {
    m_localBarWindow.ShowWindow(SW_HIDE);
    RecalcLayout();
  }
  // The local bar docks: the next show request places it again.
  m_localPlaced = 0;
  SetButtonBitmap(m_headerButton, m_localBarShown ? kLocalShownBitmap : kLocalHiddenBitmap);
  m_marks.SetSource(this);
  m_marks.Create(this, RECT{0, 0, 10, 8}, kMarksWindowId);
  SelectEditTool(-1);
  return 0;
}

// m_localBar points at the bar before creation, so it is set even when Create or LoadById fails
// and false is returned.
bool FGEDIT::CreateLocalBar() {
  m_localBar = &m_localBarWindow;
  if (!m_localBarWindow.Create(this, kLocalBarId, CBRS_ALIGN_TOP)) return false;
  if (!m_localBarWindow.LoadById(kLocalBarResource)) return false;
  m_localBarWindow.m_showInList = 0;
  m_localBarWindow.m_relayoutAfterMove = 1;
  m_localBarWindow.SetWindowText(std::string(GetStringText(kStringGlyphWindow)).c_str());
  // The two placeholders: the glyph window's icon and the zoom combo box.
  const int32_t first = m_localBarWindow.CommandToIndex(32944);
  if (first >= 0) {
    CToolBar::Button icon = CQVToolBarPictureControl::MakeIcon(258, 32, 32);
    icon.id = 0;
    m_localBarWindow.GetButtonForChange(first) != nullptr ? void(*m_localBarWindow.GetButtonForChange(first) = icon)
                                                          : void();
  }
  const int32_t second = m_localBarWindow.CommandToIndex(32944);
  if (second >= 0) {
    CQVToolbarComboBoxButton combo(kZoomComboCommand, -1, CBS_DROPDOWNLIST, 100);
    *m_localBarWindow.GetButtonForChange(second) = combo.MakeButton();
    // OnZoomCombo sends the chosen index unchanged and OnZoomComboSelect sets the selection by
    // index, so this list's order fixes what each index means to both.
    std::vector<std::string> items = {"Custom", "Fit",    "6.25 %", "12.5 %", "25 %",   "50 %",   "75 %",   "100 %",
                                      "150 %",  "200 %",  "400 %",  "1:4 px", "1:2 px", "1:1 px", "2:1 px", "4:1 px"};
    m_localBarWindow.SetComboItems(second, std::move(items));
  }
  m_localBarWindow.AdjustLayout();
  // Lets bars dock on any side of this frame.
  EnableDocking(CBRS_ALIGN_ANY);
  return true;
}

// Allocates the bar object lazily. An already created bar returns at once and ignores visible, so
// a caller that wants it shown must call ShowWindow itself, as kNotifyShowMeter does.
void FGEDIT::CreateMeterBar(int32_t visible) {
  if (m_meterBar == nullptr) m_meterBar = std::make_unique<CMeterBar>();
  if (m_meterBar->IsCreated()) return;
  // On failure the object is dropped, so later code sees null rather than a half-made bar, and
  // m_meterShown keeps its old value.
  if (!m_meterBar->Create(this, kMeterBarId, CBRS_ALIGN_TOP) || !m_meterBar->LoadById(kMeterBarResource)) {
    m_meterBar.reset();
    return;
  }
  m_meterBar->m_showInList = 0;
  m_meterBar->m_relayoutAfterMove = 1;
  m_meterShown = visible;
  m_meterBar->SetWindowText(std::string(GetStringText(kStringMeter)).c_str());
  m_meterBar->ReplaceCells();
  m_meterBar->ShowWindow(visible ? SW_SHOWNORMAL : SW_HIDE);
  RecalcLayout();
}

// ---- Bars ----

POINT FGEDIT::BarPosition(CWnd& bar) {
  // The window rect is in screen coordinates; only its top-left corner is converted into this
  // frame's client coordinates.
  RECT r{0, 0, 0, 0};
  bar.GetWindowRect(&r);
  POINT p{r.left, r.top};
  ScreenToClient(&p);
  return p;
}

LRESULT FGEDIT::OnLocalBarShow(WPARAM wparam, LPARAM lparam) {
  if (!IsCreated() || !m_localBarWindow.IsCreated()) return 0;
  // lparam nonzero is the (de)activation path. On deactivation (wparam 0) the bar's actual
  // visibility is recorded; on activation nothing changes.
  if (lparam != 0) {
    // Restore on (de)activation: a docked bar goes with its frame.
    if (wparam == 0) m_localBarShown = IsWindowVisible(m_localBarWindow.GetSafeHwnd()) ? 1 : 0;
    return 0;
  }
  // lparam 0 is a placing show: wparam is not read, and the bar is always shown and marked shown.
  m_localPlaced = 1;
  m_localBarWindow.ShowWindow(SW_SHOWNORMAL);
  m_localBarShown = 1;
  RecalcLayout();
  return 0;
}

LRESULT FGEDIT::OnEditBarShow(WPARAM wparam, LPARAM lparam) {
  // The Edit Tools bar passes no size; the Paint bar below also passes its remembered size.
  SubToolBarRequest(m_editBar, m_editPlaced, m_editRemembered, m_editFloat, m_editPos, nullptr, wparam, lparam);
  return 0;
}

LRESULT FGEDIT::OnPaintBarShow(WPARAM wparam, LPARAM lparam) {
  SubToolBarRequest(m_paintBar, m_paintPlaced, m_paintRemembered, m_paintFloat, m_paintPos, &m_paintSize, wparam,
                    lparam);
  return 0;
}

void FGEDIT::SaveBarState() {
  if (m_localBarWindow.IsCreated()) {
    // The local bar docks, so its float flag is always saved as 0.
    WriteGeneralInt("Local_BarFloat", 0);
    m_localPos = BarPosition(m_localBarWindow);
    WriteGeneralInt("Local_BarPosX", m_localPos.x);
    WriteGeneralInt("Local_BarPosY", m_localPos.y);
    const int32_t visible =
        m_active ? (IsWindowVisible(m_localBarWindow.GetSafeHwnd()) ? 1 : 0) : m_localBarShown;
    WriteGeneralInt("Local_BarVisible", visible);
  }
  if (m_editBar.IsCreated()) {
    const bool floating = m_editBar.IsFloating();
    WriteGeneralInt("Edit_BarFloat", floating ? 1 : 0);
    RECT r{0, 0, 0, 0};
    // A floating bar saves its mini frame's screen corner, a docked one its client corner, so the
    // saved position's reference depends on the saved float flag.
    if (floating) m_editBar.GetMiniFrame()->GetWindowRect(&r);
    m_editPos = floating ? POINT{r.left, r.top} : BarPosition(m_editBar);
    WriteGeneralInt("Edit_BarPosX", m_editPos.x);
    WriteGeneralInt("Edit_BarPosY", m_editPos.y);
  }
}

void FGEDIT::SaveMeterBarState() {
  if (m_meterBar == nullptr || !m_meterBar->IsCreated()) return;
  RECT r{0, 0, 0, 0};
  m_meterBar->GetWindowRect(&r);
  const POINT p = BarPosition(*m_meterBar);
  WriteGeneralInt("Meter_BarFloat", 0);
  WriteGeneralInt("Meter_BarPosX", p.x);
  WriteGeneralInt("Meter_BarPosY", p.y);
  // The width is saved in 96-dpi units plus 20. Example: 300 px at 144 dpi gives 300*96/144 = 200,
  // saved as 220.
  WriteGeneralInt("Meter_BarWidth", (r.right - r.left) * 96 / ScreenDpiX() + 20);
  // m_askMeterVisibility chooses between the window's real visibility and the remembered flag.
  const int32_t visible =
      m_askMeterVisibility ? (IsWindowVisible(m_meterBar->GetSafeHwnd()) ? 1 : 0) : m_meterShown;
  WriteGeneralInt("Meter_BarVisible", visible);
}

void FGEDIT::DestroyMeterBar() {
  if (m_meterBar != nullptr && m_meterBar->IsCreated()) {
    // Taken out of the control bar list before its window is destroyed, so layout no longer refers
    // to it; the object is reset even when it was never created.
    RemoveControlBar(m_meterBar.get());
    m_meterBar->DestroyWindow();
  }
  m_meterBar.reset();
}

void FGEDIT::OnWorkspaceSave() {
  SaveBarState();
  SaveMeterBarState();
}

LRESULT FGEDIT::OnWorkspaceLoadedMessage(WPARAM, LPARAM) {
  OnWorkspaceLoaded();
  return 0;
}

LRESULT FGEDIT::OnWorkspaceSaveMessage(WPARAM, LPARAM) {
  OnWorkspaceSave();
  return 0;
}

// ---- Activation, idle, focus ----

LRESULT FGEDIT::OnMdiActivate(WPARAM wparam, LPARAM lparam) {
  // The frame activates only when lparam, the child being activated, is this window; Default runs
  // the base MDI handling before the bars respond.
  const bool activate = reinterpret_cast<HWND>(lparam) == GetSafeHwnd();
  Default();
  if (m_canvas != nullptr) m_canvas->m_preview = 0;
  // The three show requests carry lparam 1, the restore path, and are sent before m_active
  // changes, so the deactivating local bar records its visibility while m_active still says
  // active.
  SendMessage(QVEDITBAR_SHOW, activate ? 1 : 0, 1);
  SendMessage(QVPAINTBAR_SHOW, activate ? 1 : 0, 1);
  SendMessage(QVLOCALBAR_SHOW, activate ? 1 : 0, 1);
  if (m_canvas != nullptr && m_canvas->m_tool != nullptr) m_canvas->m_tool->OnActivateView(activate ? 1 : 0);
  m_active = activate ? 1 : 0;
  if (activate) {
    if (m_meterBar != nullptr && m_meterBar->IsCreated()) {
      m_meterBar->ShowWindow(m_meterShown ? SW_SHOWNORMAL : SW_HIDE);
      RecalcLayout();
    }
    // On activation the meter bar is shown or hidden by m_meterShown and the main frame is told
    // which frame is active.
    return ToMain(QVFRAME_ACTIVATE, 0, reinterpret_cast<LPARAM>(this));
  }
  ToMain(QVPROPERTIES_SHOW, 0, reinterpret_cast<LPARAM>(m_canvas));
  // lparam 0 means no MDI child is becoming active, so the main frame is told that too.
  if (lparam == 0) ToMain(QVFRAME_ACTIVATE, 1, 0);
  (void)wparam;
  return 0;
}

void FGEDIT::OnIdleUpdateCmdUI() {
  CCompleteEditFrame::OnIdleUpdateCmdUI();
  // Catches a bar hidden by means other than these handlers and clears its flag and button
  // picture. It runs only while active, so a bar hidden while inactive keeps its remembered state.
  if (m_active && m_meterShown && m_meterBar != nullptr && m_meterBar->IsCreated() &&
      !IsWindowVisible(m_meterBar->GetSafeHwnd())) {
    m_meterShown = 0;
    SetButtonBitmap(m_meterButton, 615);
  }
  if (m_active && m_localBarShown && m_localBarWindow.IsCreated() &&
      !IsWindowVisible(m_localBarWindow.GetSafeHwnd())) {
    m_localBarShown = 0;
    SetButtonBitmap(m_headerButton, kLocalHiddenBitmap);
  }
  // The cursor is set only without mouse capture and with the pointer over the canvas. A negative
  // GetKeyState means the key is down: Ctrl+Shift+Alt together show the edit cursor, space alone
  // the hand, otherwise an idle tool sets its own.
  if (GetCapture() == nullptr && m_canvas != nullptr && m_canvas->m_tool != nullptr) {
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    if (WindowFromPoint(cursor) == m_canvas->GetSafeHwnd()) {
      if (GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_MENU) < 0)
        ::SetCursor(m_canvas->m_editCursor);
      else if (m_canvas->IsOnlySpaceDown()) ::SetCursor(m_canvas->m_handCursor);
      else if (!m_canvas->m_tool->active) m_canvas->m_tool->ApplyCursor();
    }
  }
}

void FGEDIT::OnSetFocus(CWnd*) {
  // Focus given to the frame goes on to the canvas once it exists.
  if (m_canvas != nullptr && m_canvas->IsCreated()) m_canvas->SetFocus();
}

// ---- Closing ----

void FGEDIT::OnClose() {
  // A locked interface refuses to close.
  if (m_locked) return;
  // The bars are saved before the tools are deleted and the meter bar destroyed, since saving the
  // meter bar needs its window; the main frame hears of the close before the base closes.
  SaveBarState();
  if (m_canvas != nullptr) m_canvas->DeleteTools();
  SaveMeterBarState();
  DestroyMeterBar();
  ToMain(QVFRAME_NOTIFY, kNotifyGlyphFrameClosing, reinterpret_cast<LPARAM>(this));
  CQVMDIChildWnd::OnClose();
}

// Nothing may touch a member after this returns.
void FGEDIT::PostNcDestroy() { delete this; }

void FGEDIT::OnDestroy() {
  // The flag is set before anything else so that code run during teardown can see it.
  m_destroying = 1;
  if (m_localBarWindow.IsCreated()) RemoveControlBar(&m_localBarWindow);
  // Saved again here because a window destroyed directly, as OnWindowClose does, never runs
  // OnClose.
  SaveBarState();
  SaveMeterBarState();
  if (m_canvas != nullptr) m_canvas->DeleteTools();
  DestroyMeterBar();
  OnToolDialogHide(0, 0);
  CQVMDIChildWnd::OnDestroy();
  // The canvas deletes itself with its window.
  m_canvas = nullptr;
  m_strip = nullptr;
}

LRESULT FGEDIT::OnLockUI(WPARAM wparam, LPARAM) {
  // wparam nonzero locks: OnClose then refuses, and every direct child window (GW_CHILD and its
  // siblings) is disabled; zero re-enables them.
  m_locked = wparam != 0 ? 1 : 0;
  for (HWND child = GetWindow(GetSafeHwnd(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    EnableWindow(child, wparam == 0);
  return 0;
}

LRESULT FGEDIT::OnWindowClose(WPARAM, LPARAM) {
  // Goes straight to destruction without OnClose, so neither the lock nor the closing notification
  // applies; OnDestroy still saves the bars.
  DestroyWindow();
  return 0;
}

// ---- Queries ----

LRESULT FGEDIT::OnGetKind(WPARAM, LPARAM) { return kGlyphWindowKind; }

LRESULT FGEDIT::OnGetFont(WPARAM wparam, LPARAM) {
  // wparam 0 asks for the font's index in the open-font list; any other value asks for the
  // canvas's FONT pointer, null without a canvas.
  if (wparam == 0) return m_fontIndex;
  return reinterpret_cast<LRESULT>(m_canvas != nullptr ? m_canvas->m_font : nullptr);
}

// Without a canvas these answers are glyph -1, master 0, a null design vector and mask 0.
LRESULT FGEDIT::OnGetGlyph(WPARAM, LPARAM) { return m_canvas != nullptr ? m_canvas->m_glyphIndex : -1; }
LRESULT FGEDIT::OnGetMaster(WPARAM, LPARAM) { return m_canvas != nullptr ? m_canvas->m_view.masterIndex : 0; }

LRESULT FGEDIT::OnGetDesignVector(WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>(m_canvas != nullptr ? &m_canvas->m_designVector : nullptr);
}

LRESULT FGEDIT::OnGetMasterMask(WPARAM, LPARAM) { return m_canvas != nullptr ? m_canvas->m_view.shownMasters : 0; }

LRESULT FGEDIT::OnZero(WPARAM, LPARAM) { return 0; }

// ---- Fonts and glyphs ----

LRESULT FGEDIT::OnSetFont(WPARAM wparam, LPARAM) {
  // The index is cleared first, so a font the main frame does not return leaves no index and
  // SetFont gets null.
  m_fontIndex = -1;
  FONT* font = reinterpret_cast<FONT*>(ToMain(QVFONT_GET, wparam, 0));
  // The window shows the font it was asked for: its index is wparam.
  if (font != nullptr) {
    m_fontIndex = int32_t(wparam);
    if (m_strip != nullptr) m_strip->SetFont(font);
  }
  SetFont(font);
  return 0;
}

LRESULT FGEDIT::OnSetGlyph(WPARAM wparam, LPARAM) {
  ShowGlyph(int32_t(wparam), true);
  UpdateTitle(CurrentCell());
  // Free zoom keeps the scale and only repaints; otherwise the zoom mode is applied again to the
  // new glyph.
  if (m_freeZoom) {
    if (m_canvas != nullptr) m_canvas->Invalidate(1);
  } else {
    SetZoomMode(m_zoomMode);
  }
  return 0;
}

LRESULT FGEDIT::OnFontClose(WPARAM wparam, LPARAM) {
  const int32_t index = int32_t(wparam);
  // Another font closed: indices after it move down one. Example: showing 3, closing 1 gives 2;
  // closing 5 leaves 3.
  if (index != -1 && index != m_fontIndex) {
    if (m_fontIndex >= 0 && m_fontIndex > index) m_fontIndex--;
    return 0;
  }
  // The window's own font, or -1, closes it: tools go, the font is cleared, and the close is
  // posted so it runs after this message returns. 1 tells the sender the window is closing.
  if (m_canvas != nullptr) m_canvas->DeleteTools();
  SetFont(nullptr);
  m_fontIndex = -1;
  PostMessage(QVWINDOW_CLOSE, 0, 0);
  return 1;
}

LRESULT FGEDIT::OnFontChanged(WPARAM wparam, LPARAM lparam) {
  // Change kind 8 repaints only when vertical metrics or guides are shown; kinds 32, 64 and 256
  // are ignored.
  if (lparam == 8) {
    if (TestViewFlag(kViewVerticalMetrics) || TestViewFlag(kViewGuides)) {
      if (m_canvas != nullptr) m_canvas->Invalidate(1);
    }
    return 0;
  }
  if (lparam == 32 || lparam == 64 || lparam == 256) return 0;
  const int32_t index = int32_t(wparam);
  if (m_canvas == nullptr) return 0;
  // Kind -1 or the own font reshows the glyph; only the own font also refreshes glyph state and
  // the strip. The repaint and title run for any index.
  if (index == -1 || index == m_fontIndex) ShowGlyph(m_canvas->m_glyphIndex, true);
  if (index == m_fontIndex) {
    OnGlyphChanged(m_canvas->m_font, m_canvas->m_glyphIndex);
    if (m_strip != nullptr) m_strip->SetFont(m_canvas->m_font);
  }
  m_canvas->Invalidate(1);
  UpdateTitle(CurrentCell());
  return 0;
}

LRESULT FGEDIT::OnResetDesignVector(WPARAM wparam, LPARAM) {
  // Only a reset for the window's own font is taken; the vector is replaced by a fresh
  // WEIGHTVECTOR sized to the master count, at least 1.
  if (m_canvas == nullptr || m_canvas->m_font == nullptr || int32_t(wparam) != m_fontIndex) return 0;
  const int32_t masters = m_canvas->m_font->info.weight_vector.count;
  WEIGHTVECTOR fresh(masters > 0 ? masters : 1);
  m_canvas->m_designVector.Copy(&fresh);
  m_canvas->Invalidate(1);
  return 0;
}

void FGEDIT::OnGlyphChanged(FONT* font, int32_t index) {
  // The strip is updated for any glyph of this font; the rest only when index is -1 or the shown
  // glyph.
  if (!HasGlyph() || font != m_canvas->m_font) return;
  UpdateStripGlyph(index);
  if (index != -1 && index != m_canvas->m_glyphIndex) return;
  m_canvas->m_glyph->UpdateMaskStatus();
  m_canvas->m_glyph->UpdateHintStatus();
  RepaintRulers(false);
  RefreshMarks();
  int32_t n = 0;
  // The tool chain is walked through previous at most 32 steps, so a long or circular chain cannot
  // loop forever.
  for (TOOL* t = m_canvas->m_tool; t != nullptr && n < 32; t = t->previous, n++) t->Refresh();
}

void FGEDIT::RefreshMarks() {
  if (m_marks.IsCreated()) m_marks.Invalidate(1);
}

const GLYPH* FGEDIT::GetMarksGlyph() const { return m_canvas != nullptr ? m_canvas->m_glyph : nullptr; }

int32_t FGEDIT::CanvasTop() const { return LastLayout().canvas.top; }

void FGEDIT::OnBarRequest(int32_t code, LPARAM value) {
  // Only the master request is handled here; every other code goes to the base.
  if (code != kFrameRequestMaster) {
    CCompleteEditFrame::OnBarRequest(code, value);
    return;
  }
  if (m_canvas == nullptr) return;
  m_canvas->m_view.masterIndex = int32_t(value);
  m_canvas->Invalidate(1);
  if (HasGlyph()) {
    const GLYPH* g = m_canvas->m_glyph;
    // The properties panel is told what to show for the new master, chosen by the glyph's current
    // node or current item kind.
    if (g->HasCurrentNode()) ToMain(QVPROPERTIES_SHOW, 17, g->currentIndex);
    else if (g->currentIndex < 0 || g->currentKind != 10) SendMessage(QVPROPERTIES_SHOW, 22, reinterpret_cast<LPARAM>(m_canvas));
    else ToMain(QVPROPERTIES_SHOW, 10, g->currentIndex);
  }
  // The main frame, the tool and the rulers then follow the new master.
  ToMain(QVWINDOW_SETMASTER, 1, value);
  if (m_canvas->m_tool != nullptr) m_canvas->m_tool->OnMasterChanged();
  RepaintRulers(false);
}

void FGEDIT::PlaceMarksWindow() {
  if (!m_hRuler.IsCreated() || !m_marks.IsCreated()) return;
  const GLYPH_WINDOW_LAYOUT& layout = LastLayout();
  // The strip's height counts only when it is shown and placed on top; otherwise 0.
  const int32_t stripTop = layout.stripShown && m_stripTop ? layout.strip.bottom - layout.strip.top : 0;
  const RECT r = PlaceMarks(layout.hRuler, m_rulersShown != 0, stripTop, GetSystemMetrics(SM_CXHSCROLL),
                            GetSystemMetrics(SM_CYVSCROLL));
  SetWindowPos(m_marks.GetSafeHwnd(), HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
  m_marks.Invalidate(1);
}

// ---- Meter, notifications, options, zoom combo ----

LRESULT FGEDIT::OnToolMeter(WPARAM wparam, LPARAM lparam) {
  // A null record is ignored.
  const METER_INFO* info = reinterpret_cast<const METER_INFO*>(lparam);
  if (info == nullptr) return 0;
  if (m_meterBar != nullptr && m_meterBar->m_meter != nullptr) {
    METER_BAR_RECORD& m = *m_meterBar->m_meter;
    const GLYPH* g = HasGlyph() ? m_canvas->m_glyph : nullptr;
    // Counts and the reference point are always copied; x, y, dx, dy, distance and angle only when
    // their mask bits 1, 2, 4, 8, 0x10 and 0x20 are set, so unset values keep the previous
    // reading.
    m.nodeCount = g != nullptr ? g->nodeCount : 0;
    m.selectedCount = g != nullptr ? g->CountSelected(nullptr) : 0;
    m.mask = info->mask;
    if (info->mask & 1) m.x = info->x;
    if (info->mask & 2) m.y = info->y;
    m.refX = info->ref_x;
    m.refY = info->ref_y;
    if (info->mask & 4) m.dx = info->dx;
    if (info->mask & 8) m.dy = info->dy;
    if (info->mask & 0x10) m.distance = info->distance;
    if (info->mask & 0x20) m.angle = info->angle;
    m_meterBar->UpdateMeter();
  }
  // The tool dialog's readouts are written only when wparam is 0.
  if (m_toolDialog != nullptr && wparam == 0) {
    char text[64];
    auto put = [this, &text](int32_t id) {
      if (CWnd* item = m_toolDialog->GetDlgItem(id)) item->SetWindowText(text);
    };
    std::snprintf(text, sizeof text, "%d", info->dx);
    put(1802);
    std::snprintf(text, sizeof text, "%d", info->dy);
    put(1803);
    std::snprintf(text, sizeof text, "%.1f", info->distance);
    put(1804);
    std::snprintf(text, sizeof text, "%.1f", info->angle);
    put(1805);
  }
  return 0;
}

LRESULT FGEDIT::OnFrameNotify(WPARAM wparam, LPARAM lparam) {
  switch (wparam) {
    case kNotifyGlyphFocusCanvas:
      if (m_canvas != nullptr && m_canvas->IsCreated()) m_canvas->SetFocus();
      break;
    case kNotifyFontCurrent:
      // With the auto-hide option, the window stays visible only while its font is the current
      // one.
      if (GlobalOptions().ChartAutoHide) ShowWindow(int32_t(lparam) == m_fontIndex ? SW_SHOWNORMAL : SW_HIDE);
      break;
    case kNotifyShowMeter:
      // Shows an existing meter bar or creates a shown one, then records it as shown and updates
      // the button picture.
      if (m_meterBar != nullptr && m_meterBar->IsCreated()) {
        m_meterBar->ShowWindow(SW_SHOWNORMAL);
        RecalcLayout();
      } else {
        CreateMeterBar(1);
      }
      m_meterShown = 1;
      SetButtonBitmap(m_meterButton, 616);
      break;
    case kNotifySaveBars:
      // Saves every bar and destroys the meter bar; the base still gets the notification.
      SaveBarState();
      SaveMeterBarState();
      DestroyMeterBar();
      break;
    default:
      break;
  }
  return CCompleteEditFrame::OnFrameNotify(wparam, lparam);
}

LRESULT FGEDIT::OnOptionsChanged(WPARAM wparam, LPARAM lparam) {
  // The base runs first; the glyph is then shown again and either repainted at its free zoom or
  // fitted.
  CCompleteEditFrame::OnOptionsChanged(wparam, lparam);
  if (m_canvas == nullptr) return 0;
  ShowGlyph(m_canvas->m_glyphIndex, true);
  if (m_freeZoom) {
    RepaintRulers(false);
    m_canvas->Invalidate(1);
  } else {
    FitView();
  }
  return 0;
}

void FGEDIT::OnZoomCombo() {
  const int32_t index = m_localBarWindow.CommandToIndex(kZoomComboCommand);
  if (index < 0) return;
  // The combo's selected index goes unchanged to this frame as a zoom-tool request.
  SendMessage(QVFRAME_REQUEST, kFrameRequestZoomTool, m_localBarWindow.GetComboSelection(index));
}

LRESULT FGEDIT::OnZoomComboSelect(WPARAM wparam, LPARAM lparam) {
  // Only wparam 1 sets the selection, from lparam's index.
  if (wparam != 1 || !m_localBarWindow.IsCreated()) return 0;
  const int32_t index = m_localBarWindow.CommandToIndex(kZoomComboCommand);
  if (index >= 0) m_localBarWindow.SetComboSelection(index, int32_t(lparam));
  return 0;
}

LRESULT FGEDIT::OnToolbarReset(WPARAM wparam, LPARAM) {
  // Only a reset of the meter bar's resource rebuilds its cells.
  if (wparam == kMeterBarResource && m_meterBar != nullptr) m_meterBar->ReplaceCells();
  return 0;
}

BOOL FGEDIT::OnCmdMsg(UINT id, int32_t code, void* extra, CommandHandlerInfo* handlerInfo) {
  // Routing order: sub-tool button updates, then the glyph window's commands, then the base; the
  // first to handle the command ends it.
  if (code == CN_UPDATE_COMMAND_UI && extra != nullptr && UpdateSubToolButton(id, static_cast<CCmdUI*>(extra)))
    return 1;
  if (RouteGlyphCommand(*this, id, code, extra, handlerInfo)) return 1;
  return CCompleteEditFrame::OnCmdMsg(id, code, extra, handlerInfo);
}

void FGEDIT::OnLocalBarToggle() {
  if (!m_localBarWindow.IsCreated()) return;
  const int32_t wasShown = m_localBarShown;
  m_localBarShown = wasShown ? 0 : 1;
  // Hiding acts directly; showing goes through QVLOCALBAR_SHOW with lparam 0 so the bar is placed
  // again.
  if (wasShown)
    m_localBarWindow.ShowWindow(SW_HIDE);
  else
    SendMessage(QVLOCALBAR_SHOW, 1, 0);
  SetButtonBitmap(m_headerButton, m_localBarShown ? kLocalShownBitmap : kLocalHiddenBitmap);
  m_headerButton.Invalidate();
  RecalcLayout();
}

void FGEDIT::OnUpdateLocalBarToggle(CCmdUI* ui) {
  // Disabled while the bar does not exist; checked by the remembered shown flag.
  ui->Enable(m_localBarWindow.IsCreated() ? 1 : 0);
  ui->SetCheck(m_localBarShown ? 1 : 0);
}
