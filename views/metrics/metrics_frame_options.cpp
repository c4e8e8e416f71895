// The metrics window's mode, display, lock, class-kerning and bar commands,
// and the commands it passes to the main frame (open and save metrics,
// assistance, generate classes), with the rule each is enabled and checked
// by. They come from the main menu, both toolbars, the view's context menus
// and the toolbars' drop-down menus.
#include <cstdint>

#include "model/font/font.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/menu.h"
#include "ui/context_menu.h"
#include "views/metrics/metrics_frame.h"
#include "views/metrics/metrics_import_dlg.h"
#include "views/metrics/metrics_view.h"

namespace {

// Command ids handled by this frame. RunOptionCommand and UpdateOptionCommand recognise exactly
// these ids and return false for any other, so the caller can pass other commands on.
enum : UINT {
  ID_PREVIEW_MODE = 32950,
  ID_METRICS_MODE = 32948,
  ID_KERNING_MODE = 32949,
  ID_TEXT_MODE = 33715,
  ID_FILL_OUTLINE = 32862,
  ID_SHOW_GUIDES = 32856,
  ID_SHOW_NODES = 32859,
  ID_SHOW_VERTICAL_METRICS = 33398,
  ID_SHOW_GLYPH_METRICS = 33612,
  ID_LOCK_GUIDES = 33403,
  ID_LOCK_VERTICAL_METRICS = 33409,
  ID_PANEL = 33526,
  ID_TABLE = 33666,
  ID_RULER = 33721,
  ID_RIGHT_TO_LEFT = 33363,
  ID_FLIP_GLYPHS = 33804,
  ID_MEASUREMENT_LINE = 33554,
  ID_TOOLS_BAR = 33730,
  ID_COMMANDS_BAR = 33809,
  ID_CLASS_KERNING = 34039,
  ID_CLASS_KERNING_EXCEPTIONS = 34040,
  ID_CLASS_KERNING_KEYS = 34041,
  ID_PAIR_KERNING = 34043,
  ID_PROCESS_FEATURES = 34076,
  ID_CLASS_OPTIONS = 33765,
  ID_TOOLS_MENU = 33967,
  ID_ASSISTANCE = 33553,
  ID_GENERATE_CLASSES = 33966,
  ID_OPEN_METRICS = 33100,
  ID_SAVE_METRICS = 33101,
  ID_NEXT_CHARACTER = 32864,
  ID_PREVIOUS_CHARACTER = 32863,
  ID_POPUP_CANCEL = 40500,
};

// Main-frame commands and notifications these commands end in.
constexpr UINT kMainMetricsAssistance = 33589;
// Sent to the main frame as WM_COMMAND by ID_ASSISTANCE. The kerning one is used in kerning mode,
// and in preview or text mode while Ctrl is held.
constexpr UINT kMainKerningAssistance = 33607;
// Codes sent with QVFRAME_NOTIFY. The import and save codes carry the view's current master as the
// last argument.
constexpr WPARAM kNotifyImportMetrics = 2018;
constexpr WPARAM kNotifySaveMetrics = 2032;
constexpr WPARAM kNotifyGenerateClasses = 2042;
// Sent after every display or lock bit toggle, whichever word changed.
constexpr WPARAM kNotifyPaintStyle = 2013;

// The drop-down menus of the commands toolbar: sub-menu 0 the tools,
// 1 the class options.
constexpr UINT kToolbarMenus = 736;

// Ties a command to the mode it passes to SetMode. The command shows checked while view->mode
// equals that mode.
struct MODE_COMMAND {
  UINT id;
  int32_t mode;
};
constexpr MODE_COMMAND kModes[] = {
    {ID_PREVIEW_MODE, PREVIEW_MODE}, {ID_METRICS_MODE, METRICS_MODE},
    {ID_KERNING_MODE, KERNING_MODE}, {ID_TEXT_MODE, TEXT_MODE}};

// A command that toggles one bit. Each bit is flipped by XOR, so pressing the command twice
// restores the word, and the whole word is then stored as a global option.
struct BIT_COMMAND {
  UINT id;
  uint32_t bit;
  bool lock;  // the view's lock word, else its display (layer) word
};
constexpr BIT_COMMAND kBits[] = {
    {ID_FILL_OUTLINE, 0x100, false},          {ID_SHOW_GUIDES, 0x40000, false},
    {ID_SHOW_NODES, 0x1, false},              {ID_SHOW_VERTICAL_METRICS, 0x1000, false},
    {ID_SHOW_GLYPH_METRICS, 0x800, false},    {ID_LOCK_GUIDES, 0x2, true},
    {ID_LOCK_VERTICAL_METRICS, 0x400, true}};

// Class kerning choices: the mode each stores (-1: class kerning off).
struct CLASS_COMMAND {
  UINT id;
  int32_t mode;
};
// Check rule: the -1 entry is checked while class kerning is off. Each other entry is checked
// while it is on and lockDependences equals the entry's mode, so at most one entry is checked at a
// time.
constexpr CLASS_COMMAND kClassChoices[] = {
    {ID_CLASS_KERNING, 0}, {ID_CLASS_KERNING_EXCEPTIONS, 1}, {ID_CLASS_KERNING_KEYS, 2}, {ID_PAIR_KERNING, -1}};

// False for a null font as well as for a font with no classes. This gates the class-options menu
// and assistance, both in running and in enabling.
bool HasClasses(const FONT* font) { return font != nullptr && font->classes.count > 0; }

}  // namespace

// Shows the warning modally. The quick-save answer saves first and then counts as yes, and IDOK or
// 1 counts as yes. Every other answer returns 0. Opening metrics calls this before importing.
int32_t FPREVIEW::ConfirmDangerousOperation() {
  DWARNING warning(this);
  const auto answer = warning.DoModal();
  if (answer == IDC_QUICK_SAVE_CONTINUE) {
    QuickSave();
    return 1;
  }
  return answer == IDOK || answer == 1 ? 1 : 0;
}

// Does nothing without a view. Both words are written whole to the global options, so that option
// always equals the view's current word.
void FPREVIEW::SwitchViewBit(uint32_t bit, bool lock) {
  if (view == nullptr) return;
  if (lock) {
    view->lockStyle ^= bit;
    GlobalOptions().PreviewLockStyle = int32_t(view->lockStyle);
  } else {
    view->view.layers ^= bit;
    GlobalOptions().PreviewPaintStyle = int32_t(view->view.layers);
  }
  ToMain(QVFRAME_NOTIFY, kNotifyPaintStyle, 0);
  // Only a display change repaints the view here. A lock change only updates the stored option and
  // the notification.
  if (!lock) view->Invalidate(0);
}

// Returns early when the requested state already holds, so the relayout below runs only on a real
// on/off change. Outside metrics mode, the class data is invalidated and the text laid out again.
void FPREVIEW::SetClassKerning(int32_t on) {
  if (view == nullptr || (on != 0) == (view->showReferences != 0)) return;
  view->showReferences = on != 0;
  GlobalOptions().PreviewShowReferences = view->showReferences;
  if (view->mode != METRICS_MODE) {
    view->InvalidateClasses();
    RelayoutText();
  }
  view->Invalidate(0);
  // Refilled only while the table pane is shown and is the kerning table.
  if (show_table && current_table == &kerning_table) RefillTable();
}

// Drops the menu from the lower-left corner of the toolbar button. If the button is not found, the
// rectangle stays zero and the menu opens at the toolbar's client origin.
void FPREVIEW::ShowToolbarMenu(UINT button, int32_t subMenu) {
  const int32_t index = toolbar.CommandToIndex(button);
  RECT r{0, 0, 0, 0};
  if (index >= 0) r = toolbar.GetItemRect(index);
  POINT corner{r.left, r.bottom};
  ::ClientToScreen(toolbar.GetSafeHwnd(), &corner);
  if (subMenu == 0) {
    ShowContextMenu(kToolbarMenus, 0, corner.x, corner.y, -1, this);
    return;
  }
  // Sub-menus other than 0 are loaded here so the class choices can be checked before tracking,
  // using the same rule as UpdateOptionCommand.
  CMenu menu;
  if (!menu.LoadMenu(kToolbarMenus)) return;
  CMenu* options = menu.GetSubMenu(subMenu);
  if (options == nullptr) return;
  for (const CLASS_COMMAND& c : kClassChoices) {
    const bool checked = c.mode < 0 ? !view->showReferences
                                    : view->showReferences && view->lockDependences == c.mode;
    options->CheckMenuItem(c.id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
  }
  options->TrackPopupMenu(TPM_LEFTALIGN, corner.x, corner.y, this);
}

// Needs a non-null view, since view is dereferenced without a check. It returns true for every id
// it owns, even when a guard makes it do nothing, so a command without a font is still treated as
// handled.
bool FPREVIEW::RunOptionCommand(UINT id) {
  for (const MODE_COMMAND& m : kModes)
    if (m.id == id) {
      SetMode(m.mode, 1, 0);
      return true;
    }
  for (const BIT_COMMAND& b : kBits)
    if (b.id == id) {
      // Bits toggle only with a font loaded, matching the enable rule.
      if (view->font != nullptr) SwitchViewBit(b.bit, b.lock);
      return true;
    }
  for (const CLASS_COMMAND& c : kClassChoices)
    if (c.id == id) {
      // The mode is stored before SetClassKerning(1). If class kerning is already on,
      // SetClassKerning returns early, so this relayout is what applies the new mode. If it was
      // off, SetClassKerning does the relayout. Pair kerning leaves lockDependences unchanged and
      // only turns class kerning off.
      if (c.mode >= 0) {
        view->lockDependences = c.mode;
        GlobalOptions().PreviewLockDependences = c.mode;
        if (view->showReferences && view->mode != METRICS_MODE) {
          view->InvalidateClasses();
          RelayoutText();
        }
      }
      SetClassKerning(c.mode >= 0 ? 1 : 0);
      return true;
    }
  switch (id) {
    case ID_PANEL:
      view->ShowTable(view->tableShown ? 0 : 1);
      // Set after ShowTable, to the inverse of the resulting tableShown.
      bar.expanded = view->tableShown ? 0 : 1;
      bar.ShowRows();
      RecalcLayout();
      return true;
    case ID_TABLE:
      if (view->font == nullptr) return true;
      // ShowTablePane fills the table on its first showing.
      show_table = show_table ? 0 : 1;
      ShowTablePane();
      RecalcLayout();
      return true;
    case ID_RULER:
      view->ShowStrip(view->stripShown ? 0 : 1);
      RecalcLayout();
      return true;
    case ID_RIGHT_TO_LEFT:
      if (view->font == nullptr) return true;
      view->rightToLeft = view->rightToLeft ? 0 : 1;
      RelayoutText();
      // Only scrolls when there is a caret (caret >= 0).
      if (view->caret >= 0) view->EnsureVisible(view->caret);
      view->UpdateWindow();
      return true;
    case ID_FLIP_GLYPHS:
      if (view->font == nullptr) return true;
      view->flipGlyphs = view->flipGlyphs ? 0 : 1;
      view->Invalidate(0);
      return true;
    case ID_MEASUREMENT_LINE:
      if (view->font == nullptr) return true;
      view->measurementLine = view->measurementLine ? 0 : 1;
      RelayoutText();
      if (show_table) RefillTable();
      return true;
    case ID_TOOLS_BAR:
      tools_bar_visible = tools_bar_visible ? 0 : 1;
      // toolbar2 is the tools bar and toolbar is the commands bar. Showing them uses
      // SW_SHOWNOACTIVATE so focus stays where it was.
      toolbar2.ShowWindow(tools_bar_visible ? SW_SHOWNOACTIVATE : SW_HIDE);
      RecalcLayout();
      return true;
    case ID_COMMANDS_BAR:
      commands_bar_visible = commands_bar_visible ? 0 : 1;
      toolbar.ShowWindow(commands_bar_visible ? SW_SHOWNOACTIVATE : SW_HIDE);
      RecalcLayout();
      return true;
    case ID_PROCESS_FEATURES: return true;  // the button only shows the option
    case ID_TOOLS_MENU: ShowToolbarMenu(ID_TOOLS_MENU, 0); return true;
    case ID_CLASS_OPTIONS:
      if (HasClasses(view->font)) ShowToolbarMenu(ID_CLASS_OPTIONS, 1);
      return true;
    case ID_ASSISTANCE: {
      if (!HasClasses(view->font)) return true;
      // Example: in text mode with Ctrl down this picks kerning assistance. Metrics mode always
      // picks metrics assistance, whatever the keys.
      const bool kerning = view->mode == KERNING_MODE ||
                           ((view->mode == PREVIEW_MODE || view->mode == TEXT_MODE) && (GetKeyState(VK_CONTROL) & 0x8000));
      ToMain(WM_COMMAND, kerning ? kMainKerningAssistance : kMainMetricsAssistance, 0);
      return true;
    }
    case ID_GENERATE_CLASSES:
      if (view->font != nullptr) ToMain(QVFRAME_NOTIFY, kNotifyGenerateClasses, 0);
      return true;
    case ID_OPEN_METRICS:
      // ConfirmDangerousOperation may quick-save first. A 0 answer cancels the import.
      if (view->font != nullptr && ConfirmDangerousOperation())
        ToMain(QVFRAME_NOTIFY, kNotifyImportMetrics, view->currentMaster);
      return true;
    case ID_SAVE_METRICS:
      if (view->font != nullptr) ToMain(QVFRAME_NOTIFY, kNotifySaveMetrics, view->currentMaster);
      return true;
    case ID_NEXT_CHARACTER:
    case ID_PREVIOUS_CHARACTER:
      // Ignored in preview mode and when there is no caret.
      if (view->font == nullptr || view->mode == PREVIEW_MODE || view->caret < 0) return true;
      if (id == ID_NEXT_CHARACTER)
        view->NextGlyphAtCaret();
      else
        view->PrevGlyphAtCaret();
      return true;
    case ID_POPUP_CANCEL: return true;
    default: return false;
  }
}

// Mirrors RunOptionCommand. It looks ids up in the same order and returns true for the same ids.
// Its enable rules follow the same guards, so a disabled item is one whose handler would do
// nothing.
bool FPREVIEW::UpdateOptionCommand(CCmdUI* ui) {
  const UINT id = ui->m_nID;
  const bool font = view->font != nullptr;
  for (const MODE_COMMAND& m : kModes)
    if (m.id == id) {
      ui->Enable(1);
      ui->SetCheck(view->mode == m.mode);
      return true;
    }
  for (const BIT_COMMAND& b : kBits)
    if (b.id == id) {
      ui->Enable(font);
      // Reads whichever word the entry names: the lock word or the layer word.
      ui->SetCheck(((b.lock ? view->lockStyle : view->view.layers) & b.bit) != 0);
      return true;
    }
  for (const CLASS_COMMAND& c : kClassChoices)
    if (c.id == id) {
      ui->Enable(1);
      ui->SetCheck(c.mode < 0 ? !view->showReferences : view->showReferences && view->lockDependences == c.mode);
      return true;
    }
  switch (id) {
    case ID_PANEL: ui->Enable(1); ui->SetCheck(view->tableShown != 0); return true;
    case ID_TABLE: ui->Enable(font); ui->SetCheck(show_table != 0); return true;
    case ID_RULER: ui->Enable(1); ui->SetCheck(view->stripShown != 0); return true;
    case ID_RIGHT_TO_LEFT: ui->Enable(font); ui->SetCheck(view->rightToLeft != 0); return true;
    case ID_FLIP_GLYPHS: ui->Enable(font); ui->SetCheck(view->flipGlyphs != 0); return true;
    case ID_MEASUREMENT_LINE: ui->Enable(font); ui->SetCheck(view->measurementLine != 0); return true;
    case ID_TOOLS_BAR: ui->Enable(1); ui->SetCheck(tools_bar_visible != 0); return true;
    case ID_COMMANDS_BAR: ui->Enable(1); ui->SetCheck(commands_bar_visible != 0); return true;
    // Always disabled. The check only reflects the processFeatures setting.
    case ID_PROCESS_FEATURES: ui->Enable(0); ui->SetCheck(view->processFeatures != 0); return true;
    // Checked whenever class kerning is on, whichever class choice is active.
    case ID_CLASS_OPTIONS: ui->Enable(HasClasses(view->font)); ui->SetCheck(view->showReferences != 0); return true;
    case ID_TOOLS_MENU: ui->Enable(1); ui->SetCheck(0); return true;
    case ID_ASSISTANCE: ui->Enable(HasClasses(view->font)); return true;
    case ID_GENERATE_CLASSES:
    case ID_OPEN_METRICS:
    case ID_SAVE_METRICS: ui->Enable(font); return true;
    case ID_NEXT_CHARACTER:
    case ID_PREVIOUS_CHARACTER: ui->Enable(font && view->mode != PREVIEW_MODE && view->caret >= 0); return true;
    case ID_POPUP_CANCEL: ui->Enable(1); return true;
    default: return false;
  }
}
