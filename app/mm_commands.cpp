// The main frame's multiple-master commands: define, remove and rename
// axes, edit the axis maps, reorder the masters, make an instance as a new
// font. Each runs its dialog on the current font, asks where the change
// cannot be undone, tells the windows, and gives the focus back (2006),
// confirmed or not.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "dialogs/axis_dialogs.h"
#include "dialogs/assign_font_dlg.h"
#include "dialogs/blend_fonts_dlg.h"
#include "dialogs/axis_graph_dlg.h"
#include "dialogs/generate_instance_dlg.h"
#include "dialogs/master_dialogs.h"
#include "dialogs/merge_fonts_dlg.h"
#include "files/font_list.h"
#include "model/base/progress.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "model/font/undo_buffer.h"
#include "outline/font/blend_fonts.h"
#include "outline/font/font_mask.h"
#include "outline/font/merge_fonts.h"
#include "panels/mm_panels.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/host/cmd_ui.h"
#include "ui/msg_dialogs.h"
#include "ui/progress.h"
#include "views/font/font_frame.h"

namespace {

constexpr uint32_t kStringYes = 61344;
constexpr uint32_t kStringNo = 61345;
constexpr uint32_t kStringDefining = 61378;
constexpr uint32_t kStringDefineQuestion = 59505;
constexpr uint32_t kStringSecondOrder = 61379;
constexpr uint32_t kStringConvertQuestion = 61380;
constexpr uint32_t kStringDeleting = 61381;
constexpr uint32_t kStringRemoveQuestion = 59506;
constexpr uint32_t kStringProcessing = 59569;
constexpr uint32_t kStringWorking = 59570;
constexpr uint32_t kStringBlendFailed = 56004;
constexpr uint32_t kStringBlendCheck = 56005;
constexpr uint32_t kStringBlendOk = 56006;
constexpr WPARAM kNotifyFocusBack = 2006;

std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

// The loaded text is the printf format with value as its one argument; a longer result is cut to
// 511 characters.
std::string Format(uint32_t id, const char* value) {
  char out[512];
  std::snprintf(out, sizeof out, Text(id).c_str(), value);
  return out;
}

// The "&Yes" / "&No" question of the axis commands.
bool AskYesNo(CWnd* parent, uint32_t text, const std::string& question) {
  CMsgDlg dialog(parent, IDD_MSG_PLAIN);
  dialog.m_text = Text(text);
  dialog.m_question = question;
  dialog.m_okText = Text(kStringYes);
  dialog.m_cancelText = Text(kStringNo);
  return dialog.DoModal() == IDOK;
}

// No font or no design space means 0 axes.
int32_t Axes(const FONT* font) {
  return font != nullptr && font->design_space != nullptr ? font->design_space->axis_count : 0;
}

// Never below 1: no design space, or a stored count of 0, counts as one master.
int32_t Masters(const FONT* font) {
  return font != nullptr && font->design_space != nullptr ? std::max(1, font->design_space->master_count) : 1;
}

}  // namespace

// The current font whether or not it has a design space; callers check axes or masters themselves.
FONT* FMAIN::CurrentMMFont() { return fonts_.Count() > 0 ? fonts_.GetCurrentFont() : nullptr; }

// Runs after a design-space edit: the font is reported changed (index -1 with no fonts), every
// child resets its design vector, shown panels are toggled off when asked and only one master is
// left, and the kept panel values are restored last, on the new design space.
void FMAIN::AfterDesignSpaceChange(const MASTER_PANELS_KEPT& kept, bool hidePanels) {
  const int32_t index = fonts_.Count() > 0 ? fonts_.current : -1;
  SendMessage(QVFONT_CHANGED, WPARAM(index), 0);
  BroadcastToChildren(QVWINDOW_RESETDESIGNVECTOR, WPARAM(index), 0);
  // A font left with one master has nothing to show in the panels.
  if (hidePanels && Masters(CurrentMMFont()) <= 1) {
    // Each toggle is called only when the query reports that panel shown.
    if (OnFrameQuery(kQueryMastersShown, 0)) OnToggleFloatingPanel(ID_WINDOW_SHOW_MASTERS);
    if (OnFrameQuery(kQueryAxisShown, 0)) OnToggleFloatingPanel(ID_WINDOW_SHOW_AXIS);
  }
  RestoreMasterPanels(kept);
}

void FMAIN::OnUpdateDefineNewAxis(CCmdUI* ui) {
  const FONT* font = CurrentMMFont();
  // Enabled only below 4 axes and below 16 masters.
  ui->Enable(font != nullptr && Axes(font) < 4 && Masters(font) < 16);
  ui->SetCheck(0);
}

void FMAIN::OnUpdateMMFontCommand(CCmdUI* ui) {
  ui->Enable(Axes(CurrentMMFont()) > 0);
  ui->SetCheck(0);
}

// Defines an axis after the add dialog and a confirmation, optionally turning spline nodes into
// curves and hints into links first, then refreshes the windows and opens the panels.
void FMAIN::OnToolsDefineNewAxis() {
  FONT* font = CurrentMMFont();
  if (font != nullptr && Axes(font) < 4) {
    CAddAxisDlg dialog(this);
    dialog.SetFont(font);
    if (dialog.DoModal() == IDOK &&
        AskYesNo(this, kStringDefining, Format(kStringDefineQuestion, dialog.fullName.c_str()))) {
      bool splines = false;
      // The search stops at the first glyph with spline nodes; without any, the conversion
      // question is never asked.
      for (int32_t i = 0; i < font->GlyphCount() && !splines; i++) {
        const GLYPH* g = font->GetGlyph(i);
        splines = g != nullptr && g->HasSplineNodes() != 0;
      }
      const bool convert = splines && AskYesNo(this, kStringSecondOrder, Text(kStringConvertQuestion));
      const bool links = dialog.convertHints != 0;
      if (convert || links) {
        ProgressBegin();
        ProgressSetTitleId(kStringProcessing);
        ProgressSetTextId(kStringWorking);
        ProgressSetRange(0, font->GlyphCount());
        for (int32_t i = 0; i < font->GlyphCount(); i++) {
          // Cancel stops the pass at that glyph; the axis is still defined below.
          if (ProgressIsCancelled()) break;
          GLYPH* g = font->GetGlyph(i);
          if (g != nullptr && convert && g->HasSplineNodes()) g->ConvertToCurves();
          if (g != nullptr && links && g->hints != nullptr) g->hints->ConvertHintsToLinks(g, 0, 0, -1);
          ProgressPump();
          ProgressSetPos(i + 1);
          ProgressPump();
        }
        ProgressEnd();
      }
      // The panel values are kept before DefineAxis changes the design space.
      const MASTER_PANELS_KEPT kept = KeepMasterPanels();
      if (font->DefineAxis(dialog.fullName.c_str())) {
        // The new axis is the last one.
        MM_AXIS* axis = font->design_space->axes[font->design_space->axis_count - 1];
        if (axis != nullptr) {
          // The short name is cut to 2 characters and the type to 31, each then zero-terminated,
          // so "Wgt" is kept as "Wg".
          const size_t s = std::min<size_t>(dialog.shortName.size(), 2);
          std::memcpy(axis->short_name, dialog.shortName.data(), s);
          axis->short_name[s] = 0;
          const size_t t = std::min<size_t>(dialog.type.size(), 31);
          std::memcpy(axis->type, dialog.type.data(), t);
          axis->type[t] = 0;
          // Master names are rebuilt for the first 16 masters at most.
          for (int32_t j = 0; j < font->design_space->master_count && j < 16; j++)
            font->design_space->MakeMasterName(j);
        }
        font->modified = 1;
        // The panels are never hidden after an axis is added.
        AfterDesignSpaceChange(kept, false);
        // The panels come up beside a window that can show the masters.
        CMDIChildWnd* child = MDIGetActive();
        if (child != nullptr && ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) != QVKIND_FONTWINDOW) {
          if (!OnFrameQuery(kQueryMastersShown, 0)) OnToggleFloatingPanel(ID_WINDOW_SHOW_MASTERS);
          if (!OnFrameQuery(kQueryAxisShown, 0)) OnToggleFloatingPanel(ID_WINDOW_SHOW_AXIS);
        }
      }
    }
  }
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusBack, 0);
}

// Removes the axis chosen in the dialog at its normalized position, after a confirmation naming
// it; a cancelled dialog gives -1 and nothing is removed.
void FMAIN::OnToolsRemoveAxis() {
  FONT* font = CurrentMMFont();
  if (font != nullptr && Axes(font) > 0) {
    CRemoveAxisDlg dialog(this);
    dialog.SetFont(font);
    const int32_t axis = dialog.DoModal() == IDOK ? dialog.GetAxis() : -1;
    // The index is checked against the axis count before the axis name is read.
    if (axis >= 0 && axis < Axes(font) &&
        AskYesNo(this, kStringDeleting, Format(kStringRemoveQuestion, font->design_space->axes[axis]->name))) {
      const MASTER_PANELS_KEPT kept = KeepMasterPanels();
      if (font->DeleteAxis(axis, dialog.GetNormalizedPosition())) {
        font->modified = 1;
        // The panels are hidden if the removal left a single master.
        AfterDesignSpaceChange(kept, true);
      }
    }
  }
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusBack, 0);
}

// The only path here that returns without sending the focus-back notify itself.
void FMAIN::OnToolsEditAxisGraph() {
  FONT* font = CurrentMMFont();
  if (font != nullptr && Axes(font) > 0) {
    CAxisGraphDlg dialog(this);
    // Run tells the windows and gives the focus back.
    CAxisGraphDlg::Run(dialog, font);
    if (dialog.modified) font->modified = 1;
    return;
  }
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusBack, 0);
}

// The dialog edits a working copy; names reach the font only on OK.
void FMAIN::OnToolsModifyAxisNames() {
  FONT* font = CurrentMMFont();
  if (font != nullptr && Axes(font) > 0) {
    CEditAxisDlg dialog(this);
    dialog.SetFont(font);
    if (dialog.DoModal() == IDOK) {
      const MASTER_PANELS_KEPT kept = KeepMasterPanels();
      CopyDesignSpaceWithNames(*font->design_space, dialog.working);
      font->modified = 1;
      AfterDesignSpaceChange(kept, false);
    }
  }
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusBack, 0);
}

// The masters change order only when the dialog reports a reorder and ReorderMasters succeeds; the
// panels are not kept and restored here.
void FMAIN::OnToolsRearrangeMasters() {
  FONT* font = CurrentMMFont();
  if (font != nullptr && Axes(font) > 0) {
    CRearrangeMastersDlg dialog(this);
    dialog.SetFont(font);
    if (dialog.DoModal() == IDOK && dialog.Reordered() && font->ReorderMasters(dialog.order)) {
      font->modified = 1;
      SendMessage(QVFONT_CHANGED, WPARAM(fonts_.current), 0);
    }
  }
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusBack, 0);
}

// The instance built from the dialog's settings is released into the font list and announced as an
// opened font.
void FMAIN::OnActionGenerateInstance() {
  FONT* font = CurrentMMFont();
  if (font != nullptr && Axes(font) > 0) {
    CGenerateInstanceDlg dialog(this);
    dialog.SetFont(font);
    if (dialog.DoModal() == IDOK) {
      std::unique_ptr<FONT> instance = CGenerateInstanceDlg::MakeInstance(*font, dialog);
      if (instance != nullptr) {
        fonts_.Add(instance.release(), nullptr);
        OnFontOpened(nullptr);
      }
    }
  }
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusBack, 0);
}

// Merging needs a current font and at least one other open font.
void FMAIN::OnUpdateMergeFonts(CCmdUI* ui) { ui->Enable(CurrentMMFont() != nullptr && fonts_.Count() > 1); }

void FMAIN::OnToolsMergeFonts() {
  FONT* target = CurrentMMFont();
  if (target != nullptr) {
    CMergeFontsDlg dialog(this);
    dialog.SetTarget(target);
    if (dialog.DoModal() == IDOK && dialog.sourceIndex >= 0) {
      const FONT* source = fonts_.GetFont(dialog.sourceIndex);
      // The source must be another font, and ConfirmDropLayoutTables must return true for the
      // target.
      if (source != nullptr && source != target && ConfirmDropLayoutTables(target)) {
        MergeFonts(*target, *source, dialog.options);
        target->UpdateCells();
        SendMessage(QVFONT_CHANGED, WPARAM(fonts_.current), 2);
      }
    }
  }
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusBack, 0);
}

namespace {

// Saves each glyph the run may change as one undo step: undoing any of
// them undoes the run in all. The buffer holds a step and its redo for at
// most half its records; a larger run drops those glyphs' history rather
// than leave a step that would restore only some of them.
constexpr size_t kLargestUndoRun = UNDO_BUFFER::kCapacity / 2;

// The font state is stored only with the first saved glyph; null glyphs are skipped.
void SaveRunForUndo(FONT& font, const std::vector<int32_t>& glyphs) {
  if (font.undo == nullptr || glyphs.empty()) return;
  if (glyphs.size() > kLargestUndoRun) {
    for (int32_t index : glyphs) font.undo->Forget(index, 0);
    return;
  }
  const int32_t group = font.undo->NewGroup();
  bool first = true;
  for (int32_t index : glyphs) {
    GLYPH* g = font.GetGlyph(index);
    if (g == nullptr) continue;
    font.undo->SaveState(first ? &font : nullptr, g, index, UNDO_KIND_PLAIN);
    font.undo->JoinGroup(index, group);
    first = false;
  }
}

// The glyphs of target that have a glyph of the same name in source.
std::vector<int32_t> GlyphsNamedIn(const FONT& target, const FONT& source) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < target.GlyphCount(); i++) {
    const GLYPH* g = target.GetGlyph(i);
    int32_t index = -1;
    if (g != nullptr && g->name != nullptr && source.FindGlyph(g->name, &index) && index >= 0 &&
        source.GetGlyph(index) != nullptr)
      out.push_back(i);
  }
  return out;
}

}  // namespace

void FMAIN::OnUpdateBlendFonts(CCmdUI* ui) { ui->Enable(fonts_.Count() > 1); }

// Blends two different fonts into an open font or a new one; mode 1 always builds a new font with
// masters.
void FMAIN::OnActionBlendFonts() {
  CBlendFontsDlg dialog(this);
  const bool run = dialog.DoModal() == IDOK;
  const FONT* first = run && dialog.firstIndex >= 0 ? fonts_.GetFont(dialog.firstIndex) : nullptr;
  const FONT* second = run && dialog.secondIndex >= 0 ? fonts_.GetFont(dialog.secondIndex) : nullptr;
  if (first != nullptr && second != nullptr && first != second) {
    const bool build = CBlendFontsDlg::mode == 1;
    // Without a chosen destination, or in mode 1, MakeTarget builds a new font from the first font
    // and the axis name.
    FONT* open = build || dialog.destinationIndex < 0 ? nullptr : fonts_.GetFont(dialog.destinationIndex);
    std::unique_ptr<FONT> made;
    if (open == nullptr) made = CBlendFontsDlg::MakeTarget(*first, build, dialog.axisName.c_str());
    FONT* dest = open != nullptr ? open : made.get();
    BLEND_FONTS_OPTIONS options;
    options.buildMasters = build;
    // Amounts are percentages: 30 gives 0.3, and a uniform blend reuses it vertically.
    options.rx = CBlendFontsDlg::amount / 100.0;
    options.ry = CBlendFontsDlg::uniform ? options.rx : CBlendFontsDlg::verticalAmount / 100.0;
    options.keepNodeTypes = CBlendFontsDlg::keepNodeTypes != 0;
    // Compatible blending applies only when node types are kept.
    options.compatible = options.keepNodeTypes && CBlendFontsDlg::compatible != 0;
    std::vector<bool> selected;
    // Scope 1 limits an open destination to its font window's selection: glyph g reads bit g % 32
    // of word g / 32, so glyph 37 is bit 5 of word 1; an empty selection selects every glyph.
    if (open != nullptr && CBlendFontsDlg::scope == 1) {
      const std::vector<uint32_t> bits = FontWindowSelection(dialog.destinationIndex);
      selected.assign(size_t(open->GlyphCount()), bits.empty());
      for (size_t g = 0; !bits.empty() && g < selected.size(); g++) selected[g] = (bits[g / 32] >> (g % 32)) & 1u;
      options.selected = &selected;
    }
    // The destination glyphs the run changes are one undo step.
    if (open != nullptr) SaveRunForUndo(*open, BlendFontsTargets(*first, *second, *open, options));
    ProgressBegin();
    ProgressSetTitleId(kStringProcessing);
    ProgressSetTextId(kStringWorking);
    ProgressSetRange(0, first->GlyphCount());
    // The callback reports progress and returns false to stop once the user cancels.
    const BLEND_FONTS_RESULT result = BlendFonts(*first, *second, *dest, options, [](int32_t done, int32_t) {
      ProgressSetPos(done);
      ProgressPump();
      return ProgressIsCancelled() == 0;
    });
    dest->UpdateCells();
    ProgressEnd();
    // A new font goes to the frame through kNotifyAddFont; an open one only has its glyphs
    // refreshed.
    if (made != nullptr) {
      SendMessage(QVFRAME_NOTIFY, kNotifyAddFont, LPARAM(made.release()));
    } else {
      SendMessage(QVGLYPH_UPDATE, WPARAM(-1), LPARAM(dest));
    }
    // A failure count above 0 shows a report with an OK button only.
    if (result.failed > 0) {
      CMsgDlg report(this, IDD_MSG_TALL_QUESTION);
      report.m_text = Text(kStringBlendFailed);
      report.m_question = Text(kStringBlendCheck);
      report.m_okText = Text(kStringBlendOk);
      report.m_cancelText.clear();
      report.DoModal();
    }
  }
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusBack, 0);
}

void FMAIN::OnUpdateAssignMask(CCmdUI* ui) {
  ui->Enable(CurrentMMFont() != nullptr);
  ui->SetCheck(0);
}

void FMAIN::OnUpdateAssignMaster(CCmdUI* ui) {
  // Assigning a master needs a font with more than one master.
  ui->Enable(Masters(CurrentMMFont()) > 1);
  ui->SetCheck(0);
}

// Runs AssignFontMask from a chosen open font into the current font, saving the glyphs it may
// change as one undo step.
void FMAIN::OnToolsAssignMask() {
  FONT* font = CurrentMMFont();
  if (font != nullptr) {
    CAssignMaskDlg dialog(this);
    dialog.SetFont(font);
    FONT* source = nullptr;
    if (dialog.DoModal() == IDOK && dialog.chosenFont >= 0 && dialog.chosenFont < fonts_.Count())
      source = fonts_.GetFont(dialog.chosenFont);
    if (source != nullptr) {
      // All masters are taken only when the source has the same master count or just one;
      // otherwise the dialog's design vector is passed.
      const bool allMasters = CAssignMaskDlg::assignAllMasters != 0 &&
                              (Masters(source) == Masters(font) || Masters(source) == 1);
      const int32_t flags = CAssignMaskDlg::createNewGlyphs != 0 ? ASSIGN_MASK_WHOLE_FONT : 0;
      // The glyphs the run changes are one undo step.
      std::vector<int32_t> touched;
      // With the whole-font flag every glyph is saved; otherwise the glyphs named in the source
      // come first, followed by glyphs that already have a mask and are not yet listed.
      if (flags & ASSIGN_MASK_WHOLE_FONT) {
        for (int32_t i = 0; i < font->GlyphCount(); i++)
          if (font->GetGlyph(i) != nullptr) touched.push_back(i);
      } else {
        touched = GlyphsNamedIn(*font, *source);
        for (int32_t i = 0; i < font->GlyphCount(); i++) {
          const GLYPH* g = font->GetGlyph(i);
          if (g != nullptr && g->mask != nullptr && std::find(touched.begin(), touched.end(), i) == touched.end())
            touched.push_back(i);
        }
      }
      SaveRunForUndo(*font, touched);
      ProgressBegin();
      ProgressSetTitleId(kStringProcessing);
      ProgressSetTextId(kStringWorking);
      AssignFontMask(*font, source, allMasters ? nullptr : &dialog.designVector, flags, nullptr, 0,
                     [](int32_t done, int32_t total) {
                       ProgressSetRange(0, total);
                       ProgressSetPos(done + 1);
                       ProgressPump();
                       return ProgressIsCancelled() == 0;
                     });
      ProgressEnd();
      // Cells are updated only with the whole-font flag.
      if (flags & ASSIGN_MASK_WHOLE_FONT) font->UpdateCells();
      SendMessage(QVGLYPH_UPDATE, WPARAM(-1), LPARAM(font));
    }
  }
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusBack, 0);
}

// Copies each same-named glyph of a chosen font into one master of the current font, with the
// ratio of the two fonts' units per em as the scale.
void FMAIN::OnToolsAssignMaster() {
  FONT* font = CurrentMMFont();
  if (font != nullptr && Masters(font) > 1) {
    CAssignMasterDlg dialog(this);
    dialog.SetFont(font);
    FONT* source = nullptr;
    if (dialog.DoModal() == IDOK && dialog.chosenFont >= 0 && dialog.chosenFont < fonts_.Count())
      source = fonts_.GetFont(dialog.chosenFont);
    // A source with zero units per em is refused before the division; e.g. 1000 over 2048 gives a
    // scale of about 0.488.
    if (source != nullptr && source->info.upm != 0 && dialog.master < Masters(font)) {
      const double scale = double(font->info.upm) / double(source->info.upm);
      // Flag value 1 carries noInsertPoints and value 2 noInterpolateCompatible.
      const int32_t flags = (CAssignMasterDlg::noInsertPoints ? 1 : 0) |
                            (CAssignMasterDlg::noInterpolateCompatible ? 2 : 0);
      const std::vector<int32_t> touched = GlyphsNamedIn(*font, *source);
      SaveRunForUndo(*font, touched);
      // The font is marked modified before the loop, so a cancelled run still counts as a change.
      font->modified = 1;
      ProgressBegin();
      ProgressSetTitleId(kStringProcessing);
      ProgressSetTextId(kStringWorking);
      ProgressSetRange(0, int32_t(touched.size()));
      int32_t done = 0;
      for (int32_t index : touched) {
        if (ProgressIsCancelled()) break;
        GLYPH* g = font->GetGlyph(index);
        int32_t from = -1;
        source->FindGlyph(g->name, &from);
        const GLYPH* s = source->GetGlyph(from);
        if (g != nullptr && s != nullptr) {
          // The copy is decomposed against the source's glyphs and the target glyph against its
          // own before the master is assigned.
          auto copy = std::make_unique<GLYPH>(s);
          copy->Decompose(source->glyphs, 7);
          g->Decompose(font->glyphs, 7);
          g->AssignMaster(copy.get(), dialog.master, &dialog.designVector, scale, flags);
        }
        ProgressSetPos(++done);
        ProgressPump();
      }
      ProgressEnd();
      SendMessage(QVGLYPH_UPDATE, WPARAM(-1), LPARAM(font));
    }
  }
  SendMessage(QVFRAME_NOTIFY, kNotifyFocusBack, 0);
}

namespace {

// The active document window when it is not a font window, or null.
HWND ActiveDocumentWindow(CMDIChildWnd* child) {
  if (child == nullptr) return nullptr;
  const HWND h = child->GetSafeHwnd();
  return ::SendMessage(h, QVWINDOW_GETKIND, 0, 0) == QVKIND_FONTWINDOW ? nullptr : h;
}

}  // namespace

void FMAIN::OnUpdateStepMaster(CCmdUI* ui) {
  ui->Enable(Axes(CurrentMMFont()) > 0 && ActiveDocumentWindow(MDIGetActive()) != nullptr);
  ui->SetCheck(0);
}

void FMAIN::OnViewNextMaster() { StepMaster(1); }
void FMAIN::OnViewPreviousMaster() { StepMaster(-1); }

// Steps the active non-font window's master with wraparound: with 4 masters, previous from 0 gives
// 3 and next from 3 gives 0; a negative current master does nothing.
void FMAIN::StepMaster(int32_t by) {
  const HWND window = ActiveDocumentWindow(MDIGetActive());
  const FONT* font = CurrentMMFont();
  if (window == nullptr || font == nullptr) return;
  const int32_t m = int32_t(::SendMessage(window, QVWINDOW_GETMASTER, 0, 0));
  if (m < 0) return;
  const int32_t count = Masters(font);
  // The new master goes through the frame's own QVWINDOW_SETMASTER with 0 as the first parameter.
  SendMessage(QVWINDOW_SETMASTER, 0, LPARAM((m + by + count) % count));
}

LRESULT FMAIN::OnWindowSetMaster(WPARAM from, LPARAM master) {
  // A window telling of its own master (1) is not sent back to it; the
  // masters panel marks it.
  if (from != 0) {
    if (masters_ != nullptr) masters_->SetActiveMaster(int32_t(master));
    return 0;
  }
  // A font window, or no active window, takes no master.
  const HWND window = ActiveDocumentWindow(MDIGetActive());
  if (window == nullptr) return 0;
  ::SendMessage(window, QVWINDOW_SETMASTER, 0, master);
  // Synchronized: every other window of the font shows the master too.
  if (GlobalOptions().SyncronizeMasters == 0) return 0;
  const LRESULT font = ::SendMessage(window, QVWINDOW_GETFONT, 0, 0);
  for (CMDIChildWnd* child : GetChildren()) {
    const HWND h = child != nullptr ? ActiveDocumentWindow(child) : nullptr;
    if (h != nullptr && h != window && ::SendMessage(h, QVWINDOW_GETFONT, 0, 0) == font)
      ::SendMessage(h, QVWINDOW_SETMASTER, 0, master);
  }
  return 0;
}
