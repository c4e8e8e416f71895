// The single-action dialog from the main frame (Auto Space, Set Metrics,
// Set Width, the views' Action command) and Repeat Action, which applies
// the last applied action again to the active window's glyphs.
#include <algorithm>
#include <string>

#include "actions/core/action_base.h"
#include "actions/dialogs/one_action_dlg.h"
#include "app/main_frame.h"
#include "files/font_list.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/host/cmd_ui.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"

namespace {

// The plain menu text is shown whenever Repeat Action is unavailable; when it is available the
// named text is used and its first "%s" takes the current action's name.
constexpr uint32_t kTextRepeatAction = 56123;
constexpr uint32_t kTextRepeatNamed = 56124;
// Flag bit passed to AnySelectedGlyphHas, so a font chart is a target only when some selected
// glyph has this bit set.
constexpr uint32_t kGlyphHasNodes = 0x1;

// Gives 0 when no MDI child is active, so no window kind matches and callers fall through to their
// no-target branch.
LRESULT KindOf(CMDIChildWnd* child) {
  return child != nullptr ? ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) : 0;
}

}  // namespace

void FMAIN::PrepareAction(COneAction& dialog) {
  CMDIChildWnd* child = MDIGetActive();
  const LRESULT kind = KindOf(child);
  if (kind == QVKIND_GLYPHWINDOW || kind == QVKIND_METRICSWINDOW) {
    dialog.currentGlyph = int32_t(::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETGLYPH, 0, 0));
    const int32_t master = int32_t(::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETMASTER, 0, 0));
    // Maps the window's master onto the dialog's choice by adding one, with anything below -1
    // clamped first: master -1 gives choice 0, master 2 gives 3, and -5 also gives 0.
    dialog.masterChoice = std::max(master, -1) + 1;
    dialog.leaveMaskEditing = kind == QVKIND_METRICSWINDOW;
  } else if (kind == QVKIND_FONTWINDOW) {
    auto* frame = dynamic_cast<FCHART*>(child);
    CFontChart* chart = frame != nullptr ? frame->GetChart() : nullptr;
    // Without a chart the dialog keeps its defaults for range, master and mask editing.
    if (chart == nullptr) return;
    if (chart->HasSelection()) {
      dialog.firstCell = chart->GetFirstSelected();
      dialog.lastCell = chart->GetLastSelected();
      dialog.selection = &chart->SelectionBits();
    } else {
      // With nothing selected the range is the single current cell, with first and last the same.
      dialog.firstCell = dialog.lastCell = chart->current_cell;
    }
    dialog.masterChoice = 0;
    dialog.leaveMaskEditing = true;
  }
}

void FMAIN::RunActionDialog(int32_t action) {
  COneAction dialog(this);
  // A negative action leaves the stored action index as it is.
  if (action >= 0) CurrentActionIndex() = action;
  PrepareAction(dialog);
  dialog.DoModal();
  // After the modal dialog closes, the frame tells itself to give focus back to the view.
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusView, 0);
}

void FMAIN::OnMetricsAuto() { RunActionDialog(kActionAutospacing); }
void FMAIN::OnMetricsSetMetrics() { RunActionDialog(kActionBearing); }
void FMAIN::OnMetricsSetWidth() { RunActionDialog(kActionWidth); }

bool FMAIN::HasActionTarget() {
  CMDIChildWnd* child = MDIGetActive();
  const LRESULT kind = KindOf(child);
  if (kind == QVKIND_GLYPHWINDOW || kind == QVKIND_METRICSWINDOW)
    return ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETGLYPH, 0, 0) >= 0;
  if (kind == QVKIND_FONTWINDOW) {
    auto* frame = dynamic_cast<FCHART*>(child);
    return frame != nullptr && frame->AnySelectedGlyphHas(kGlyphHasNodes);
  }
  return false;
}

bool FMAIN::CanRepeatAction() {
  // LastAppliedAction of -1 means nothing has been applied yet; the checks short-circuit left to
  // right, so the window is only queried once an action and an active child exist.
  return LastAppliedAction() != -1 && MDIGetActive() != nullptr && HasActionTarget() && fonts_.Count() > 0 &&
         fonts_.GetCurrentFont() != nullptr;
}

void FMAIN::OnToolsRepeatAction() {
  if (LastAppliedAction() == -1) return;
  COneAction dialog(this);
  PrepareAction(dialog);
  // The prepared dialog is never shown: it applies the last applied action straight to the target
  // glyphs, and CurrentActionIndex is not touched.
  dialog.ApplyToGlyphs(this, LastAppliedAction());
}

void FMAIN::OnUpdateRepeatAction(CCmdUI* ui) {
  const bool can = CanRepeatAction();
  ui->Enable(can);
  std::string text(GetStringText(kTextRepeatAction));
  if (can) {
    text = std::string(GetStringText(kTextRepeatNamed));
    const size_t at = text.find("%s");
    // Only the first "%s" is replaced; a named text without one is shown unchanged.
    if (at != std::string::npos) text.replace(at, 2, GetCurrentActionName());
  }
  ui->SetText(text.c_str());
}
