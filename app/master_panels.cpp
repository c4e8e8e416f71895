// The main frame's multiple-master panels: the Axis (design vector) and
// Masters frames, made hidden with the frame, bound to the active
// window's font on every activation, shown only beside a font of more than
// one master, and the messages between them and the windows.
#include <algorithm>
#include <memory>
#include <string>

#include "app/main_frame.h"
#include "dialogs/mm_interpolation_dlg.h"
#include "files/font_list.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/geometry/weights.h"
#include "panels/mini_frames.h"
#include "panels/mm_panels.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"

namespace {

constexpr uint32_t kStringAxisTitle = 59320;     // "Axis"
constexpr uint32_t kStringMastersTitle = 59321;  // "Masters"
constexpr int32_t kAxisCloseCode = 11;           // QVFRAME_SETSTATE of the frames' close
constexpr int32_t kMastersCloseCode = 12;

// Counts a missing font or design space as one master and lifts a stored count of zero or less to
// one, so callers can test for several masters with a plain > 1.
int32_t MasterCount(const FONT* font) {
  return font != nullptr && font->design_space != nullptr ? std::max(1, font->design_space->master_count) : 1;
}

// Asks the window for its kind; a null window is never a font window.
bool IsFontWindow(CWnd* window) {
  return window != nullptr && ::SendMessage(window->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) == QVKIND_FONTWINDOW;
}

// Skips frames that are null or not created yet, and calls ShowWindow only when the wanted state
// differs from the current one; SW_SHOWNA shows the frame without activating it.
void ShowFrame(CTTFrame* frame, bool show) {
  if (frame == nullptr || !frame->IsCreated()) return;
  if (show != (IsWindowVisible(frame->GetSafeHwnd()) != 0)) frame->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

}  // namespace

// Builds the Axis and Masters frames, each owning its panel, and registers them as floating
// panels. axis_ and masters_ are set only for frames whose Create succeeded, so a failed frame
// leaves its member null and the update methods below return early for it.
void FMAIN::MakeMasterPanels() {
  RECT client;
  ::GetClientRect(GetSafeHwnd(), &client);
  struct Made {
    FloatingPanel which;
    std::unique_ptr<CDialog> panel;
    UINT templ;
    int32_t closeCode;
    uint32_t title;
    const char* keyX;
    const char* keyY;
  };
  auto axis = std::make_unique<CDesignVector>();
  // The raw pointers are taken before the panels move into Made and then into their frames, which
  // hold them from then on.
  CDesignVector* axisPanel = axis.get();
  // The X/Y curves are edited on the panel's own copy of the design space.
  axisPanel->runInterpolation = [this](MM_DESIGN_SPACE& space) {
    CMMInterpolationDlg dialog(this);
    dialog.SetDesignSpace(&space);
    return dialog.DoModal() == IDOK;
  };
  auto masters = std::make_unique<CLayersList>();
  CLayersList* mastersPanel = masters.get();
  Made made[2] = {{kPanelAxis, std::move(axis), CDesignVector::kTemplate, kAxisCloseCode, kStringAxisTitle,
                   "VectorsPosX", "VectorsPosY"},
                  {kPanelMasters, std::move(masters), CLayersList::kTemplate, kMastersCloseCode, kStringMastersTitle,
                   "LayersPosX", "LayersPosY"}};
  for (int32_t k = 0; k < 2; ++k) {
    auto frame = std::make_unique<CTTFrame>();
    frame->hosted = std::move(made[k].panel);
    frame->hosted_template = int32_t(made[k].templ);
    frame->close_state_code = made[k].closeCode;
    // By default near the right edge, the Masters frame under the Axis frame.
    POINT corner{client.right - 2 * 160, client.top + 54 + (k == 1 ? 130 : 0)};
    ::ClientToScreen(GetSafeHwnd(), &corner);
    // The saved place is read under the frame's own X/Y keys, with the default corner passed
    // along.
    const POINT at = SavedFramePlace(made[k].keyX, made[k].keyY, corner);
    const std::string title(GetStringText(made[k].title));
    // The frame is created without WS_VISIBLE and with an empty rectangle at the place; if Create
    // fails, continue drops the frame together with the panel it holds.
    if (!frame->Create(title.c_str(), WS_SYSMENU, RECT{at.x, at.y, at.x, at.y}, this)) continue;
    if (k == 0) axis_ = axisPanel;
    else masters_ = mastersPanel;
    SetFloatingPanel(made[k].which, std::move(frame));
  }
  // Both panels start with no font and a single master until a window is activated.
  if (axis_ != nullptr) axis_->SetFont(nullptr);
  if (masters_ != nullptr) masters_->SetDesignSpace(nullptr, 1);
}

void FMAIN::UpdateMastersPanel(FONT* font, CWnd* window) {
  if (masters_ == nullptr) return;
  // The design space is set even when there is no window, which is how ClearMasterPanels empties
  // the panel.
  masters_->SetDesignSpace(font != nullptr ? font->design_space : nullptr, 0);
  if (window == nullptr) return;
  const HWND h = window->GetSafeHwnd();
  // The frame is shown only when its panel state is set, hiddenBarsState_ is 0, the window is not
  // a font window and the font has more than one master.
  ShowFrame(GetFloatingPanel(kPanelMasters), panelStates_[kPanelMasters] && hiddenBarsState_ == 0 &&
                                                  !IsFontWindow(window) && MasterCount(font) > 1);
  // The active master, the visible mask (low 16 bits only) and the enable states of the buttons
  // and boxes all come from the window itself.
  masters_->SetActiveMaster(int32_t(::SendMessage(h, QVWINDOW_GETMASTER, 0, 0)));
  masters_->SetVisibleMask(uint16_t(::SendMessage(h, QVWINDOW_GETMASTERMASK, 0, 0) & 0xFFFF));
  masters_->EnableCheckBoxes(int32_t(::SendMessage(h, QVFRAME_QUERY, 3, 0)));
  masters_->EnableMasterButtons(int32_t(::SendMessage(h, QVFRAME_QUERY, 4, 0)));
}

void FMAIN::UpdateAxisPanel(FONT* font, CWnd* window) {
  if (axis_ == nullptr) return;
  axis_->SetFont(font);
  if (window == nullptr) return;
  // A font window shows the design vector only on its OpenType preview
  // page, which it does not have yet.
  const bool fontWindow = IsFontWindow(window);
  ShowFrame(GetFloatingPanel(kPanelAxis),
            panelStates_[kPanelAxis] && hiddenBarsState_ == 0 && !fontWindow && MasterCount(font) > 1);
  // Font windows are not asked for a design vector; for other windows the message result is used
  // as a pointer to their WEIGHTVECTOR.
  if (!fontWindow)
    axis_->SetWeightVector(
        reinterpret_cast<const WEIGHTVECTOR*>(::SendMessage(window->GetSafeHwnd(), QVWINDOW_GETDESIGNVECTOR, 0, 0)));
}

void FMAIN::ClearMasterPanels() {
  // Does nothing while a current font exists, so the panels are emptied and hidden only when no
  // font is current.
  if (fonts_.Count() > 0 && fonts_.current >= 0) return;
  UpdateMastersPanel(nullptr, nullptr);
  UpdateAxisPanel(nullptr, nullptr);
  ShowFrame(GetFloatingPanel(kPanelMasters), false);
  ShowFrame(GetFloatingPanel(kPanelAxis), false);
}

// Snapshots the axis values and the active master (0 without a masters panel) before a
// design-space change, for RestoreMasterPanels.
FMAIN::MASTER_PANELS_KEPT FMAIN::KeepMasterPanels() {
  MASTER_PANELS_KEPT kept;
  if (axis_ != nullptr) axis_->GetValues(kept.values);
  kept.master = masters_ != nullptr ? masters_->GetActiveMaster() : 0;
  return kept;
}

void FMAIN::RestoreMasterPanels(const MASTER_PANELS_KEPT& kept) {
  FONT* font = CurrentMMFont();
  if (axis_ != nullptr) {
    // The panel takes the changed design space before the values come back.
    if (axis_->Font() == font) axis_->SetFont(font);
    axis_->SetValues(kept.values);
    axis_->SendWeightVector();
  }
  // The kept master is clamped to the font's masters: a kept 5 on a font now holding 3 masters
  // becomes 2, and any single-master font gets 0.
  const int32_t master = std::clamp(kept.master, 0, MasterCount(font) - 1);
  if (masters_ != nullptr) {
    masters_->SetDesignSpace(font != nullptr ? font->design_space : nullptr, 0);
    masters_->SetActiveMaster(master);
  }
  SendMessage(QVWINDOW_SETMASTER, 0, LPARAM(master));
}

// A zero pointer is ignored. Target 1 updates only the axis panel; any other target forwards the
// vector to the active child, except that target 2 skips font windows.
LRESULT FMAIN::OnWindowSetDesignVector(WPARAM to, LPARAM weights) {
  if (weights == 0) return 0;
  CMDIChildWnd* child = MDIGetActive();
  if (to == 1) {
    if (axis_ != nullptr) axis_->SetWeightVector(reinterpret_cast<const WEIGHTVECTOR*>(weights));
    return 0;
  }
  if (child == nullptr || (to == 2 && IsFontWindow(child))) return 0;
  ::SendMessage(child->GetSafeHwnd(), QVWINDOW_SETDESIGNVECTOR, 0, weights);
  return 0;
}

// Target 0 updates only the masters panel; otherwise the mask is forwarded to the active child
// only when it is a glyph window.
LRESULT FMAIN::OnWindowSetMasterMask(WPARAM mask, LPARAM to) {
  if (to == 0) {
    if (masters_ != nullptr) masters_->SetVisibleMask(uint16_t(mask & 0xFFFF));
    return 0;
  }
  CMDIChildWnd* child = MDIGetActive();
  if (child != nullptr && ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) == kKindGlyphWindow)
    ::SendMessage(child->GetSafeHwnd(), QVWINDOW_SETMASTERMASK, mask, 0);
  return 0;
}

// A null window clears the panels; otherwise the font index the window reports is checked against
// the font list, and an index out of range gives both panels no font.
void FMAIN::FollowActiveWindowInMasterPanels(CWnd* window) {
  if (window == nullptr) {
    ClearMasterPanels();
    return;
  }
  const LRESULT index = ::SendMessage(window->GetSafeHwnd(), QVWINDOW_GETFONT, 0, 0);
  FONT* font = index >= 0 && index < fonts_.Count() ? fonts_.GetFont(int32_t(index)) : nullptr;
  UpdateMastersPanel(font, window);
  UpdateAxisPanel(font, window);
}
