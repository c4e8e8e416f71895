// The main frame's panels and bars: the Window > Panels and Toolbars
// commands, the status bar's glyph panes, the Output pane's text, the
// hiding of every bar at once, the Window and Help menus' commands, and the
// floating panels' places in the profile.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "app/app_profile.h"
#include "app/main_frame.h"
#include "files/font_list.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "panels/font_map.h"
#include "panels/fonts_panel.h"
#include "panels/layers_dialog.h"
#include "panels/mini_frames.h"
#include "panels/mm_panels.h"
#include "panels/output_pane.h"
#include "panels/property_panel.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/host/dialog.h"
#include "platform/host/docking.h"
#include "platform/host/resources.h"
#include "platform/host/shell.h"
#include "platform/host/toolbar.h"
#include "platform/host/toolbar_customize.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"

namespace {

constexpr uint32_t kStringToolbars = 65150;   // "Toolbars"
constexpr uint32_t kStringHintsPane = 65151;  // "NTT"
constexpr uint32_t kStringOutputTitle = 65152;  // "Output"
constexpr uint32_t kStringMakerAddress = 65153;  // the maker's web address
constexpr uint32_t kStringFontMap = 65154;       // "Font Map"
constexpr int32_t kMapCloseCode = 23;            // QVFRAME_SETSTATE of the Font Map's close
constexpr uint32_t kStringEditingLayers = 65164;  // "Editing Layers"
// The close code the Editing Layers frame reports, as kMapCloseCode does for the Font Map.
constexpr int32_t kLayersCloseCode = 19;
// Paint bits the glyph view keeps for itself (never kept in the options).
constexpr uint32_t kPaintTransient = 0x1000000 | 0x200;

// The floating panels' commands and their values in "General", in the
// order of FloatingPanel.
struct PanelEntry {
  UINT command;
  const char* name;  // "<name>PosX", "<name>PosY", "<name>State"
};
// Position k here is also slot k of panels_ and panelStates_, which the loops over
// kFloatingPanelCount rely on.
constexpr PanelEntry kPanels[kFloatingPanelCount] = {
    {ID_SHOW_EDIT_LAYERS, "ELayers"},
    {ID_WINDOW_SHOW_TRANSFORMATIONS, "Transformation"},
    {ID_WINDOW_SHOW_FONT_MAP, "MapFrame"},
    {ID_WINDOW_SHOW_PRIMITIVES, "Primitives"},
    {ID_WINDOW_SHOW_AXIS, "Vectors"},
    {ID_WINDOW_SHOW_MASTERS, "Layers"},
};

// Searches kPanels in order and returns -1 for a command no floating panel owns; callers check k
// >= 0 before indexing panels_.
int32_t PanelOfCommand(UINT id) {
  for (int32_t k = 0; k < kFloatingPanelCount; ++k)
    if (kPanels[k].command == id) return k;
  return -1;
}

// Scripting (the Python runtime) is not part of the program yet.
bool ScriptingAvailable() { return false; }

// Copies the table text into an owned string, so a c_str() taken from the temporary stays valid
// through the call it is passed to.
std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

// The program's toolbars as the Toolbars menu and Shift+Tab know them: the
// bars of frames, not those a panel or dialog carries inside itself.
std::vector<CToolBar*> FrameToolBars() {
  std::vector<CToolBar*> bars;
  for (CToolBar* bar : CToolBar::GetAllToolBars()) {
    // Only bars whose parent is a dialog are left out. A null or uncreated bar has no parent and
    // stays in, so positions follow GetAllToolBars' order and callers check each entry.
    const HWND parent = bar != nullptr && bar->IsCreated() ? ::GetParent(bar->GetSafeHwnd()) : nullptr;
    if (parent != nullptr && dynamic_cast<CDialog*>(CWnd::FromHandle(parent)) != nullptr) continue;
    bars.push_back(bar);
  }
  return bars;
}

}  // namespace

// ---- Making and keeping ----

BOOL FMAIN::CreateDockingPane(CDockablePane* pane, const char* title, UINT id) {
  // Returns FALSE for a null pane or a failed Create; otherwise the pane is made with the
  // bottom-align style.
  if (pane == nullptr || !pane->Create(title, this, id, CBRS_ALIGN_BOTTOM, 200)) return FALSE;
  return TRUE;
}

void FMAIN::SetUpStatusPanes() {
  // Pane 0 has id 0, and these ten entries pair index for index with the widths array below.
  const UINT indicators[] = {0,
                             ID_PANE_XPOS,
                             ID_PANE_YPOS,
                             ID_PANE_NODE,
                             ID_PANE_READOUT,
                             ID_PANE_UNICODE,
                             ID_PANE_NAME,
                             ID_PANE_HINTS,
                             ID_PANE_NTTE,
                             ID_PANE_MACRO_FILE};
  status_.SetIndicators(indicators, int32_t(std::size(indicators)));
  const int32_t widths[] = {0, 64, 64, 96, 64, 112, 112, 30, 30, 80};
  // The loop starts at 1, so widths[0] is never applied and pane 0 keeps the width the status bar
  // gives it. For example, pane 5 (ID_PANE_UNICODE) gets 112.
  for (int32_t k = 1; k < int32_t(std::size(widths)); ++k) status_.SetPaneWidth(k, widths[k]);
}

void FMAIN::LoadPanelSettings() {
  // A missing State key defaults to shown only for the Editing Layers panel; any nonzero stored
  // value counts as shown.
  for (int32_t k = 0; k < kFloatingPanelCount; ++k)
    panelStates_[k] =
        profile_.GetProfileInt("General", std::string(kPanels[k].name) + "State", k == kPanelEditLayers ? 1 : 0) != 0;
}

CTTFrame* FMAIN::GetFloatingPanel(FloatingPanel which) const {
  // Values outside the enum give nullptr instead of indexing past panels_.
  return which >= 0 && which < kFloatingPanelCount ? panels_[which].get() : nullptr;
}

void FMAIN::SetFloatingPanel(FloatingPanel which, std::unique_ptr<CTTFrame> frame) {
  if (which < 0 || which >= kFloatingPanelCount) return;
  // The old frame's pointer leaves floatingFrames_ before the move-assignment below destroys that
  // frame, so the list keeps no pointer to it.
  if (panels_[which]) {
    CWnd* old = panels_[which].get();
    floatingFrames_.erase(std::remove(floatingFrames_.begin(), floatingFrames_.end(), old), floatingFrames_.end());
  }
  panels_[which] = std::move(frame);
  if (panels_[which]) floatingFrames_.push_back(panels_[which].get());
  // Each typed shortcut is the slot's hosted panel cast to its class, and becomes nullptr when the
  // slot is emptied or hosts another class.
  if (which == kPanelFontMap)
    fontMap_ = panels_[which] ? dynamic_cast<CMapDlg*>(panels_[which]->hosted.get()) : nullptr;
  if (which == kPanelEditLayers)
    layers_ = panels_[which] ? dynamic_cast<EditLayers*>(panels_[which]->hosted.get()) : nullptr;
  if (which == kPanelAxis)
    axis_ = panels_[which] ? dynamic_cast<CDesignVector*>(panels_[which]->hosted.get()) : nullptr;
  if (which == kPanelMasters)
    masters_ = panels_[which] ? dynamic_cast<CLayersList*>(panels_[which]->hosted.get()) : nullptr;
}

CWnd* FMAIN::FloatingFrame(int32_t index) const {
  // floatingFrames_ holds frames in the order SetFloatingPanel added them, not FloatingPanel
  // order; a bad index or an uncreated frame gives nullptr.
  if (index < 0 || index >= int32_t(floatingFrames_.size())) return nullptr;
  CWnd* frame = floatingFrames_[size_t(index)];
  return frame != nullptr && frame->IsCreated() ? frame : nullptr;
}

void FMAIN::SavePanelSettings() {
  for (int32_t k = 0; k < kFloatingPanelCount; ++k) {
    CTTFrame* frame = panels_[k].get();
    // Slots whose frame was never created keep whatever their keys already held.
    if (frame == nullptr || !frame->IsCreated()) continue;
    RECT r;
    // The screen position of the frame's top-left corner is stored under the same keys
    // SavedFramePlace reads back.
    frame->GetWindowRect(&r);
    const std::string name = kPanels[k].name;
    profile_.WriteProfileInt("General", name + "PosX", r.left);
    profile_.WriteProfileInt("General", name + "PosY", r.top);
    profile_.WriteProfileInt("General", name + "State", panelStates_[k] ? 1 : 0);
  }
  // The property panel has no FloatingPanel slot, so its place is saved separately and without a
  // State key.
  if (properties_ && properties_->frame && properties_->frame->IsCreated()) {
    RECT r;
    properties_->frame->GetWindowRect(&r);
    profile_.WriteProfileInt("General", "PropertiesPosX", r.left);
    profile_.WriteProfileInt("General", "PropertiesPosY", r.top);
  }
}

int32_t FMAIN::IsHiddenPanel(CWnd* window) const {
  if (window == nullptr) return 0;
  // Only kind 1 entries count, the floating frames Shift+Tab hid; hidden toolbars do not, and the
  // list is cleared when Shift+Tab restores them.
  for (const HiddenBar& hidden : hiddenBars_)
    if (hidden.kind == 1 && hidden.window == window->GetSafeHwnd()) return 1;
  return 0;
}

GLYPH* FMAIN::CurrentGlyph() {
  // Both indices come from the frame's own messages; a negative or out-of-range index on either
  // gives nullptr instead of a lookup.
  const LRESULT fontIndex = SendMessage(QVFONT_GETCURRENTINDEX);
  const LRESULT glyphIndex = SendMessage(QVGLYPH_GETCURRENT);
  if (fontIndex < 0 || glyphIndex < 0 || fontIndex >= fonts_.Count()) return nullptr;
  FONT* font = fonts_.GetFont(int32_t(fontIndex));
  if (font == nullptr || glyphIndex >= font->GlyphCount()) return nullptr;
  return font->GetGlyph(int32_t(glyphIndex));
}

POINT FMAIN::SavedFramePlace(const char* keyX, const char* keyY, POINT byDefault) {
  POINT at{profile_.GetProfileInt("General", keyX, byDefault.x), profile_.GetProfileInt("General", keyY, byDefault.y)};
  // The place comes back on a monitor's work area.
  const RECT area = GetMonitorWorkArea(at);
  // The upper bound keeps at least 60 pixels before the area's edge, and max stops it falling
  // below the lower bound so clamp's range stays valid on a tiny area. For example, area 0..1920
  // with a saved x of 3000 gives 1860.
  at.x = std::clamp<int32_t>(at.x, area.left, std::max<int32_t>(area.left, area.right - 60));
  at.y = std::clamp<int32_t>(at.y, area.top, std::max<int32_t>(area.top, area.bottom - 60));
  return at;
}

void FMAIN::MakeFontMap() {
  auto frame = std::make_unique<CTTFrame>();
  auto panel = std::make_unique<CMapDlg>();
  // The raw pointer is kept before the move, since panel is empty once its object belongs to
  // frame->hosted.
  CMapDlg* made = panel.get();
  frame->hosted = std::move(panel);
  frame->hosted_template = int32_t(kMapPanelTemplate);
  frame->close_state_code = kMapCloseCode;
  // The default place is 500, 200 in screen coordinates when the profile holds none.
  const POINT at = SavedFramePlace("MapFramePosX", "MapFramePosY", POINT{500, 200});
  // Made hidden: the panels whose flag is set show once the frame shows.
  if (!frame->Create(Text(kStringFontMap).c_str(), WS_SYSMENU, RECT{at.x, at.y, at.x, at.y}, this)) return;
  // SetFloatingPanel assigns fontMap_ again from the hosted panel, giving the same pointer.
  fontMap_ = made;
  SetFloatingPanel(kPanelFontMap, std::move(frame));
}

void FMAIN::MakeEditLayers() {
  auto frame = std::make_unique<CTTFrame>();
  auto panel = std::make_unique<EditLayers>();
  frame->hosted = std::move(panel);
  frame->hosted_template = int32_t(kLayersTemplate);
  frame->close_state_code = kLayersCloseCode;
  // By default at the right of the client area, below the Transformation
  // panel's place.
  RECT client;
  ::GetClientRect(GetSafeHwnd(), &client);
  // For example, a client area 1200 wide gives x 1000 and y 276 in client coordinates, which are
  // converted to screen coordinates next.
  POINT corner{client.right - 200, client.top + 276};
  ::ClientToScreen(GetSafeHwnd(), &corner);
  const POINT at = SavedFramePlace("ELayersPosX", "ELayersPosY", corner);
  // As with the Font Map, a failed Create drops the frame and leaves the slot as it was.
  if (!frame->Create(Text(kStringEditingLayers).c_str(), WS_SYSMENU, RECT{at.x, at.y, at.x, at.y}, this)) return;
  SetFloatingPanel(kPanelEditLayers, std::move(frame));
}

void FMAIN::FollowActiveWindowInLayers(CWnd* active) {
  CTTFrame* frame = panels_[kPanelEditLayers].get();
  // Nothing happens until MakeEditLayers has made the frame.
  if (frame == nullptr || !frame->IsCreated()) return;
  auto* glyphFrame = dynamic_cast<CEditFrame*>(active);
  CEditWnd* canvas = glyphFrame != nullptr ? glyphFrame->GetCanvas() : nullptr;
  if (canvas == nullptr) {
    // Hiding here leaves panelStates_ alone, so the panel can return beside the next glyph window.
    if (IsWindowVisible(frame->GetSafeHwnd())) frame->ShowWindow(SW_HIDE);
    return;
  }
  // The window's words become the options' and the panel's.
  GlobalOptions().PaintStyleEx = int32_t(canvas->m_view.layers & ~kPaintTransient);
  GlobalOptions().SnapStyleEx = int32_t(canvas->m_view.layers2);
  GlobalOptions().LockStyleEx = int32_t(canvas->m_view.layers3);
  if (layers_ != nullptr) {
    const uint32_t words[3] = {canvas->m_view.layers & ~kPaintTransient, canvas->m_view.layers2,
                               canvas->m_view.layers3};
    layers_->SetFlags(&words[0], &words[1], &words[2]);
  }
  // The panel shows only when its state is on, Shift+Tab has not hidden the bars, and the main
  // frame has shown itself; SW_SHOWNA leaves activation with the glyph window.
  if (panelStates_[kPanelEditLayers] && hiddenBarsState_ == 0 && panelsShown_ && !IsWindowVisible(frame->GetSafeHwnd()))
    frame->ShowWindow(SW_SHOWNA);
}

void FMAIN::ApplyLayerWord(WPARAM code, uint32_t word) {
  CMDIChildWnd* child = MDIGetActive();
  auto* glyphFrame = dynamic_cast<CEditFrame*>(child);
  CEditWnd* canvas = glyphFrame != nullptr ? glyphFrame->GetCanvas() : nullptr;
  // Without an active glyph window the word is dropped, and neither the options nor any view
  // changes.
  if (canvas == nullptr) return;
  OPTIONS& options = GlobalOptions();
  if (code == kStatePaintWord) {
    // Only the bits in kLayersPaintManaged change, in both copies. For example, old word 1100,
    // mask 0110 and incoming word 0010 give 1100 & ~0110 = 1000, then OR 0010 = 1010.
    options.PaintStyleEx = int32_t((uint32_t(options.PaintStyleEx) & ~kLayersPaintManaged) | (word & kLayersPaintManaged));
    canvas->m_view.layers = (canvas->m_view.layers & ~kLayersPaintManaged) | (word & kLayersPaintManaged);
    if (word & 0x400000) glyphFrame->RefreshAudit();
  } else if (code == kStateSnapWord) {
    options.SnapStyleEx = int32_t((uint32_t(options.SnapStyleEx) & ~kLayersSnapRows) | (word & kLayersSnapRows));
    canvas->m_view.layers2 = (canvas->m_view.layers2 & ~kLayersSnapRows) | (word & kLayersSnapRows);
  } else {
    // Any code other than the paint and snap ones is taken as the lock word, which replaces both
    // copies whole.
    options.LockStyleEx = int32_t(word);
    canvas->m_view.layers3 = word;
  }
  canvas->Invalidate(1);
}

LRESULT FMAIN::OnShowWindowMessage(WPARAM wparam, LPARAM) {
  // A tool window shown before its owner is on the screen stays unmapped
  // on some desktops: the panels follow once the frame is shown.
  if (wparam != 0 && !panelsShown_) {
    // The flag is set before posting, so later show messages do not post again.
    panelsShown_ = true;
    // Posted rather than called, so the panels appear after the frame's own show has been handled.
    PostMessage(kShowPanelsMessage);
  }
  return Default();
}

LRESULT FMAIN::OnShowPanels(WPARAM, LPARAM) {
  for (int32_t k = 0; k < kFloatingPanelCount; ++k) {
    CTTFrame* frame = panels_[k].get();
    // These follow the active window.
    if (k == kPanelEditLayers || k == kPanelAxis || k == kPanelMasters) continue;
    // panelStates_ decides, so panels the user closed stay hidden.
    if (panelStates_[k] && frame != nullptr && frame->IsCreated() && !IsWindowVisible(frame->GetSafeHwnd()))
      frame->ShowWindow(SW_SHOWNA);
  }
  // The Editing Layers panel only beside a glyph window.
  FollowActiveWindowInLayers(MDIGetActive());
  FollowActiveWindowInMasterPanels(MDIGetActive());
  return 0;
}

void FMAIN::ForgetFontInPanels(const FONT* font, FONT* replacement) {
  ForgetFontInClassesPane(font, replacement);
  // Runs only when the axis panel shows the font being forgotten. With a null replacement the
  // values are still written back, but no weight vector is sent.
  if (axis_ != nullptr && font != nullptr && axis_->Font() == font) {
    // The kept axis values come back on the replacement.
    double values[4];
    axis_->GetValues(values);
    axis_->SetFont(replacement);
    axis_->SetValues(values);
    if (replacement != nullptr) axis_->SendWeightVector();
  }
  // The masters panel is emptied only when the font leaves with nothing in its place.
  if (masters_ != nullptr && font != nullptr && replacement == nullptr) masters_->SetDesignSpace(nullptr, 0);
  // The font map moves to the replacement, or to none, and refreshes its controls.
  if (fontMap_ != nullptr && font != nullptr && fontMap_->Map().GetFont() == font) {
    fontMap_->Map().SetFont(replacement);
    fontMap_->UpdateControls();
  }
}

void FMAIN::BindPanelsToActiveFont() {
  BindClassesPaneToActiveFont();
  if (fontMap_ == nullptr) return;
  CMDIChildWnd* child = MDIGetActive();
  // Here QVWINDOW_GETFONT is sent with wparam 1 and the result is used as a FONT pointer, while
  // OnFrameActivate sends 0 and uses the result as an index.
  FONT* font = child != nullptr ? reinterpret_cast<FONT*>(::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETFONT, 1, 0))
                                : nullptr;
  // SetFont runs only on a change, while UpdateControls runs on every call that gets this far.
  if (fontMap_->Map().GetFont() != font) fontMap_->Map().SetFont(font);
  fontMap_->UpdateControls();
}

CFontsDlg* FMAIN::FontsPanel() const { return fontsPane_ != nullptr ? fontsPane_->Panel() : nullptr; }

// The lparam may carry the child as its own pointer, as a CWnd pointer (which can differ under
// multiple inheritance), or as its window handle; all three are tried.
CWnd* FMAIN::ChildOfMessage(LPARAM lparam) const {
  if (lparam == 0) return nullptr;
  for (CMDIChildWnd* child : GetChildren())
    if (child != nullptr && (lparam == reinterpret_cast<LPARAM>(child) ||
                             lparam == reinterpret_cast<LPARAM>(static_cast<CWnd*>(child)) ||
                             lparam == reinterpret_cast<LPARAM>(child->GetSafeHwnd())))
      return child;
  return nullptr;
}

void FMAIN::AddWindowToPanels(CWnd* window, int32_t fontIndex) {
  if (CFontsDlg* panel = FontsPanel()) panel->AddWindowItem(window, fontIndex);
}

LRESULT FMAIN::OnActivateFontWindow(WPARAM wparam, LPARAM) {
  const int32_t index = int32_t(wparam);
  // Out-of-range indices are ignored and leave fonts_.current unchanged.
  if (index < 0 || index >= fonts_.Count()) return 0;
  // Set first, so the caption update at the end reads the new index.
  fonts_.current = index;
  // The query yields the font's window handle; no window, or one that is not an MDI child, makes
  // the font window open anew.
  const HWND window = reinterpret_cast<HWND>(OnFrameQuery(kQueryFontWindow, index));
  auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(window));
  if (child == nullptr) {
    OpenFontWindow(index);
  } else {
    // A minimised window is restored before it is activated.
    if (IsIconic(window)) child->MDIRestore();
    MDIActivate(child);
  }
  UpdateCaption();
  return 0;
}

LRESULT FMAIN::OnFrameActivate(WPARAM wparam, LPARAM lparam) {
  CFontsDlg* panel = FontsPanel();
  // A nonzero wparam, or an lparam matching no child, gives a null window, and that hides the
  // Editing Layers panel.
  CWnd* window = wparam == 0 ? ChildOfMessage(lparam) : nullptr;
  FollowActiveWindowInLayers(window);
  FollowActiveWindowInMasterPanels(window);
  if (panel == nullptr || window == nullptr) return 0;
  const LRESULT kind = ::SendMessage(window->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0);
  // A font window selects its font by the index QVWINDOW_GETFONT returns; any other kind is
  // selected as a window entry.
  if (kind == QVKIND_FONTWINDOW) panel->SelectFont(int32_t(::SendMessage(window->GetSafeHwnd(), QVWINDOW_GETFONT, 0, 0)));
  else panel->SelectWindow(window);
  return 0;
}

// ---- Panels ----

void FMAIN::OnToggleFloatingPanel(UINT id) {
  const int32_t k = PanelOfCommand(id);
  CTTFrame* frame = k >= 0 ? panels_[k].get() : nullptr;
  if (frame == nullptr || !frame->IsCreated()) return;
  // Visibility, not panelStates_, decides the direction; the state then records the choice that
  // OnShowPanels and SavePanelSettings use.
  if (IsWindowVisible(frame->GetSafeHwnd())) {
    frame->ShowWindow(SW_HIDE);
    panelStates_[k] = false;
  } else {
    frame->ShowWindow(SW_SHOW);
    panelStates_[k] = true;
    // The Axis panel is refreshed for CurrentMMFont() and the active child as it appears.
    if (k == kPanelAxis) UpdateAxisPanel(CurrentMMFont(), MDIGetActive());
  }
}

void FMAIN::OnUpdateFloatingPanel(CCmdUI* ui) {
  const int32_t k = PanelOfCommand(ui->m_nID);
  CTTFrame* frame = k >= 0 ? panels_[k].get() : nullptr;
  bool enable = true;
  if (k == kPanelEditLayers || k == kPanelPrimitives) {
    CMDIChildWnd* child = MDIGetActive();
    // Editing Layers and Primitives need an active glyph window and a current font.
    enable = child != nullptr && ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) == kKindGlyphWindow &&
             fonts_.Count() > 0 && fonts_.GetCurrentFont() != nullptr;
  }
  if (k == kPanelAxis || k == kPanelMasters) {
    // Beside a font of more than one master; the Masters panel never
    // beside a font window, the Axis panel not while a font window has no
    // preview page to blend.
    CMDIChildWnd* child = MDIGetActive();
    const bool fontWindow =
        child != nullptr && ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) == QVKIND_FONTWINDOW;
    const FONT* font = CurrentMMFont();
    enable = font != nullptr && font->design_space != nullptr && font->design_space->master_count > 1 && !fontWindow;
  }
  ui->Enable(enable);
  // The check mark follows whether the frame is on screen, so a panel hidden by Shift+Tab shows
  // unchecked.
  ui->SetCheck(frame != nullptr && frame->IsCreated() && IsWindowVisible(frame->GetSafeHwnd()) ? 1 : 0);
}

void FMAIN::OnTogglePane(UINT id) {
  CDockablePane* pane = GetPane(id);
  if (pane == nullptr) return;
  // The Classes pane is prepared just before it goes from hidden to shown.
  if (id == ID_WINDOW_SHOW_COLLECTION && !pane->IsPaneVisible()) PrepareClassesPane();
  pane->ShowPane(!pane->IsPaneVisible(), false, true);
}

void FMAIN::OnUpdatePane(CCmdUI* ui) {
  CDockablePane* pane = GetPane(ui->m_nID);
  ui->Enable(TRUE);
  ui->SetCheck(pane != nullptr && pane->IsPaneVisible() ? 1 : 0);
}

void FMAIN::OnToolsMacro() {
  CDockablePane* pane = GetPane(ID_TOOLS_MACRO);
  if (pane == nullptr) return;
  // Hiding always works, but showing needs scripting, so while ScriptingAvailable returns false
  // the command can only hide.
  if (pane->IsPaneVisible()) pane->ShowPane(false, false, true);
  else if (ScriptingAvailable()) pane->ShowPane(true, false, true);
}

void FMAIN::OnUpdateMacroBar(CCmdUI* ui) {
  bool visible = false;
  if (ui->m_nID == ID_TOOLS_MACRO) {
    CDockablePane* pane = GetPane(ID_TOOLS_MACRO);
    visible = pane != nullptr && pane->IsPaneVisible();
  } else {
    // The macro call bar is found by its control id; if several bars match, the last one decides.
    for (CControlBar* bar : GetControlBars())
      if (auto* toolbar = dynamic_cast<CToolBar*>(bar); toolbar && toolbar->GetDlgCtrlID() == int32_t(ID_TOOLBARS_MACROCALL))
        visible = toolbar->IsBarVisible();
  }
  // Stays enabled while the bar is visible even without scripting, so the bar can still be turned
  // off.
  ui->Enable(ScriptingAvailable() || visible);
  ui->SetCheck(visible ? 1 : 0);
}

void FMAIN::OnToolbarsStatusBar() {
  if (!status_.IsCreated()) return;
  // SW_SHOWNA shows the bar without activating it; RecalcLayout then resizes the client area for
  // the change.
  status_.ShowWindow(IsWindowVisible(status_.GetSafeHwnd()) ? SW_HIDE : SW_SHOWNA);
  RecalcLayout();
}

void FMAIN::OnUpdateStatusBarCommand(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(status_.IsCreated() && IsWindowVisible(status_.GetSafeHwnd()) ? 1 : 0);
}

BOOL FMAIN::OnUserToolbar(UINT id) {
  const std::vector<CToolBar*> bars = FrameToolBars();
  // Command ids map to positions in FrameToolBars. An id below ID_USER_TOOLBAR_FIRST wraps to a
  // huge unsigned value and fails the bound check.
  const size_t position = id - ID_USER_TOOLBAR_FIRST;
  // Returns FALSE when the position names no created toolbar.
  if (position >= bars.size() || bars[position] == nullptr || !bars[position]->IsCreated()) return FALSE;
  RecalcLayout();
  return TRUE;
}

void FMAIN::OnUpdateUserToolbar(CCmdUI* ui) {
  const std::vector<CToolBar*> bars = FrameToolBars();
  const size_t position = ui->m_nID - ID_USER_TOOLBAR_FIRST;
  const CToolBar* bar = position < bars.size() ? bars[position] : nullptr;
  const bool exists = bar != nullptr && bar->IsCreated();
  ui->Enable(exists);
  // The check mark comes from WS_VISIBLE in the bar's style.
  ui->SetCheck(exists && (bar->GetStyle() & WS_VISIBLE) ? 1 : 0);
}

// Flips the option between 0 and 1; any nonzero stored value counts as on.
void FMAIN::OnToolbarsAutoHide() { GlobalOptions().HideToolbars = GlobalOptions().HideToolbars ? 0 : 1; }

void FMAIN::OnUpdateToolbarsAutoHide(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(GlobalOptions().HideToolbars ? 1 : 0);
}

void FMAIN::OnWindowTabs() {
  windowTabs_ = !windowTabs_;
  EnableMDITabs(windowTabs_);
}

void FMAIN::OnUpdateWindowTabs(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(windowTabs_ ? 1 : 0);
}

void FMAIN::OnWindowNewGlyph() {
  if (fonts_.Count() <= 0) return;
  CMDIChildWnd* child = MDIGetActive();
  // A negative answer, or no active child, stops the command.
  const LRESULT glyph = child != nullptr ? ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETGLYPH, 0, 0) : -1;
  if (glyph < 0) return;
  // The glyph index goes in wparam and the current font index in lparam.
  SendMessage(QVGLYPH_EDITNEW, WPARAM(glyph), fonts_.current);
}

void FMAIN::OnUpdateWindowNewGlyph(CCmdUI* ui) {
  CMDIChildWnd* child = MDIGetActive();
  ui->Enable(fonts_.Count() > 0 && fonts_.GetCurrentFont() != nullptr && child != nullptr &&
             ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETGLYPH, 0, 0) >= 0);
}

void FMAIN::OnShiftTabKey() {
  // State 0 records and hides each visible toolbar this frame owns (kind 0) and each visible
  // floating frame (kind 1), then switches to state 1.
  if (hiddenBarsState_ == 0) {
    hiddenBars_.clear();
    hiddenBarsState_ = 1;
    for (CToolBar* bar : FrameToolBars()) {
      // Bars of other frames and hidden bars are left out, so the restore step shows only what
      // this step hid.
      if (bar == nullptr || !bar->IsCreated() || bar->GetOwnerFrame() != this || !bar->IsBarVisible()) continue;
      hiddenBars_.push_back(HiddenBar{bar->GetSafeHwnd(), 0});
      bar->ShowBar(false);
    }
    for (CWnd* frame : floatingFrames_) {
      if (frame == nullptr || !frame->IsCreated() || !IsWindowVisible(frame->GetSafeHwnd())) continue;
      hiddenBars_.push_back(HiddenBar{frame->GetSafeHwnd(), 1});
      frame->ShowWindow(SW_HIDE);
    }
    // RecalcLayout gives the freed toolbar space to the client area.
    RecalcLayout();
    return;
  }
  // State 1 shows what was recorded, then clears the list and returns to state 0.
  CMDIChildWnd* child = MDIGetActive();
  const LRESULT kind = child != nullptr ? ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) : 0;
  const bool fontOrMetrics = kind == QVKIND_FONTWINDOW || kind == QVKIND_METRICSWINDOW;
  for (const HiddenBar& hidden : hiddenBars_) {
    // A window destroyed while hidden is skipped.
    if (!IsWindow(hidden.window)) continue;
    if (hidden.kind == 0) {
      if (auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandle(hidden.window))) bar->ShowBar(true);
      continue;
    }
    // The editing panels are no use beside a font or metrics window.
    const bool editing = (panels_[kPanelEditLayers] && panels_[kPanelEditLayers]->GetSafeHwnd() == hidden.window) ||
                         (panels_[kPanelPrimitives] && panels_[kPanelPrimitives]->GetSafeHwnd() == hidden.window);
    // Editing panels skipped here are not kept, because the list is cleared below.
    if (editing && fontOrMetrics) continue;
    ::ShowWindow(hidden.window, SW_SHOWNA);
  }
  hiddenBars_.clear();
  hiddenBarsState_ = 0;
  RecalcLayout();
}

// ---- Help ----

void FMAIN::OnHelpAboutProducts() { ShellOpen(Text(kStringMakerAddress)); }

void FMAIN::OnHelpNothing() {}

// Shared by commands that stay enabled in every state.
void FMAIN::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }

// ---- Status panes ----

void FMAIN::OnUpdateXYPane(CCmdUI* ui) {
  // The X and Y panes are kept disabled and blank here.
  ui->Enable(FALSE);
  ui->SetText("");
}

void FMAIN::OnUpdateUnicodePane(CCmdUI* ui) {
  const GLYPH* glyph = CurrentGlyph();
  if (glyph == nullptr) {
    ui->Enable(FALSE);
    ui->SetText("---");
    return;
  }
  ui->Enable(TRUE);
  // With a unicode list, glyph->unicode holds the count; without one, it holds a single value that
  // counts as one code when nonzero.
  const int32_t count = glyph->unicodeList != nullptr ? glyph->unicode : (glyph->unicode != 0 ? 1 : 0);
  if (count <= 0) {
    ui->SetText("....");
    return;
  }
  std::string text;
  // At most two values are written, and a third turns into ", ...". For example, codes 41, 61 and
  // C0 give "0041, 0061, ...", since %.4X pads each value to four hex digits.
  for (int32_t k = 0; k < count && k < 3; ++k) {
    if (k == 2) {
      text += ", ...";
      break;
    }
    char value[16];
    std::snprintf(value, sizeof value, "%.4X", unsigned(glyph->GetUnicode(k)));
    if (k > 0) text += ", ";
    text += value;
  }
  ui->SetText(text.c_str());
}

void FMAIN::OnUpdateNamePane(CCmdUI* ui) {
  const GLYPH* glyph = CurrentGlyph();
  ui->Enable(glyph != nullptr);
  // A glyph with a null name shows an empty pane, while no glyph at all shows ---.
  ui->SetText(glyph == nullptr ? "---" : (glyph->name != nullptr ? glyph->name : ""));
}

void FMAIN::OnUpdateHintsPane(CCmdUI* ui) {
  const GLYPH* glyph = CurrentGlyph();
  bool lit = false;
  // ID_PANE_HINTS lights when ttData holds instructions, and ID_PANE_NTTE when ttProgram has a
  // nonzero length.
  if (glyph != nullptr && ui->m_nID == ID_PANE_HINTS)
    lit = glyph->ttData != nullptr && glyph->ttData->instructionCount > 0 && glyph->ttData->instructions != nullptr;
  if (glyph != nullptr && ui->m_nID == ID_PANE_NTTE) lit = glyph->ttProgram != nullptr && glyph->ttProgramLength > 0;
  ui->Enable(lit);
  // Both panes show the same label; only the enabled state tells them apart.
  ui->SetText(Text(kStringHintsPane).c_str());
}

// ---- Output ----

void FMAIN::WriteOutputText(const std::string& text) {
  CMacroOutputBar* pane = output_.get();
  bool shown = false;
  // With the OpenOutput option on, a hidden Output pane opens on the next write.
  if (pane != nullptr && pane->IsCreated() && !pane->IsPaneVisible() && GlobalOptions().OpenOutput) {
    pane->ShowPane(true, false, true);
    shown = true;
  }
  // Text is buffered until a line end, and each CR or LF ends a line. For example, "ab\ncd"
  // appends "ab" and keeps "cd" for the next write.
  pendingOutput_ += text;
  for (;;) {
    const size_t end = pendingOutput_.find_first_of("\r\n");
    if (end == std::string::npos) break;
    // Without a created pane, complete lines are still removed from the buffer.
    if (pane != nullptr && pane->IsCreated()) pane->Edit().AppendText(pendingOutput_.substr(0, end));
    pendingOutput_.erase(0, end + 1);
  }
  // The pane is repainted only when this call opened it.
  if (shown) pane->Invalidate();
}

LRESULT FMAIN::OnOutputWrite(WPARAM wparam, LPARAM lparam) {
  // A wparam of 1 clears the pane, and 0 with a non-null string writes it; other values are
  // ignored.
  if (wparam == 1) {
    if (output_ && output_->IsCreated()) output_->Edit().Clear();
    return 0;
  }
  const char* text = reinterpret_cast<const char*>(lparam);
  if (wparam == 0 && text != nullptr) WriteOutputText(text);
  return 0;
}

// ---- The Toolbars menu ----

bool FMAIN::IsToolbarsMenu(CMenu& menu) {
  // GetMenuState returns 0xFFFFFFFF when the command is absent, so only a menu holding the
  // Customize command can qualify.
  if (menu.GetMenuState(ID_TOOLS_CUSTOMIZE, MF_BYCOMMAND) == 0xFFFFFFFF) return false;
  // Its title in the menu bar: a pop-up of the frame's menu holding it.
  CMenu* bar = GetMenu();
  if (bar == nullptr) return true;
  // A depth-first walk over the menu bar's pop-ups looks for the one that is this menu.
  std::vector<CMenu*> pending{bar};
  while (!pending.empty()) {
    CMenu* m = pending.back();
    pending.pop_back();
    for (size_t k = 0; k < m->Items().size(); ++k) {
      CMenu* sub = m->GetSubMenu(int32_t(k));
      if (sub == nullptr) continue;
      if (sub == &menu) {
        std::string title = m->GetMenuString(UINT(k), MF_BYPOSITION);
        // Ampersands are removed before comparing, so "&Toolbars" matches the table text.
        title.erase(std::remove(title.begin(), title.end(), '&'), title.end());
        return title == Text(kStringToolbars);
      }
      pending.push_back(sub);
    }
  }
  return true;  // no parent: a pop-up of its own
}

void FMAIN::RebuildToolbarsMenu(CMenu& menu) {
  CMenu resource;
  if (!resource.LoadMenu(kToolbarsMenu)) return;
  CMenu* source = resource.GetSubMenu(0);
  if (source == nullptr) return;
  while (!menu.Items().empty()) menu.DeleteMenu(0, MF_BYPOSITION);
  const std::vector<CToolBar*> bars = FrameToolBars();
  for (size_t k = 0; k < source->Items().size(); ++k) {
    const UINT id = source->GetMenuItemID(int32_t(k));
    const std::string text = source->GetMenuString(UINT(k), MF_BYPOSITION);
    // Both 0 and 0xFFFFFFFF, the ids a separator and a pop-up entry report, come out as
    // separators.
    if (id == 0 || id == 0xFFFFFFFF) {
      menu.AppendMenu(MF_SEPARATOR);
      continue;
    }
    if (id >= ID_USER_TOOLBAR_FIRST && id <= ID_USER_TOOLBAR_LAST) {
      // A place names its toolbar; a place without one goes.
      const size_t position = id - ID_USER_TOOLBAR_FIRST;
      // Slot n takes the window text of the n-th FrameToolBars entry instead of the resource text;
      // for example, the second slot names the second bar.
      const CToolBar* bar = position < bars.size() ? bars[position] : nullptr;
      if (bar == nullptr || !bar->IsCreated()) continue;
      menu.AppendMenu(MF_STRING, id, bar->GetWindowText().c_str());
      continue;
    }
    menu.AppendMenu(MF_STRING, id, text.c_str());
  }
}

LRESULT FMAIN::OnInitMenuPopup(WPARAM wparam, LPARAM) {
  auto* menu = reinterpret_cast<CMenu*>(wparam);
  if (menu == nullptr || !IsToolbarsMenu(*menu)) return 0;
  // While the customise dialog is open the menu stays as it is.
  if (GetCustomizeDialog() != nullptr) return 0;
  RebuildToolbarsMenu(*menu);
  return 0;
}

// ---- The property panel -------------------------------------------------------------

CEditFrame* FMAIN::ActiveGlyphFrame() {
  // Returns nullptr when no child is active or the active child is not a glyph frame.
  return dynamic_cast<CEditFrame*>(MDIGetActive());
}

LRESULT FMAIN::OnPropertiesShow(WPARAM wparam, LPARAM lparam) {
  if (!properties_) {
    // The router is made once, on the first show; its place comes from the profile or from the
    // default below.
    properties_ = std::make_unique<PROPERTY_ROUTER>();
    properties_->owner = this;
    // By default at the right edge of the client area, 54 pixels below its top.
    RECT client;
    ::GetClientRect(GetSafeHwnd(), &client);
    // For example, a client area 1200 wide puts the default at x 1040, y 54 before conversion to
    // screen coordinates.
    POINT corner{client.right - 160, client.top + 54};
    ::ClientToScreen(GetSafeHwnd(), &corner);
    properties_->place = SavedFramePlace("PropertiesPosX", "PropertiesPosY", corner);
  }
  FONT* font = fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr;
  // The glyph index is asked for only when a font exists, and is -1 otherwise.
  const int32_t glyphIndex = font != nullptr ? int32_t(SendMessage(QVGLYPH_GETCURRENT)) : -1;
  // wparam and lparam pass straight to the router, along with the active glyph frame or nullptr.
  properties_->Show(int32_t(wparam), lparam, ActiveGlyphFrame(), font, glyphIndex);
  return 0;
}

LRESULT FMAIN::OnPropertiesSync(WPARAM wparam, LPARAM) {
  // A wparam of 1 becomes true and any other value false; before the first show there is no
  // router, so nothing happens.
  if (properties_) properties_->Sync(wparam == 1, ActiveGlyphFrame());
  return 0;
}
