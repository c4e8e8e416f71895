/*
 * Runs a metrics preview window: it hosts the WPREVIEW view, a control bar of values across the
 * top, two list tables (kerning pairs and glyph metrics) in a side pane with a splitter, a filter
 * button, a row-count label and two toolbars. Messages from the main window arrive through
 * WindowProc: font opened, closed, replaced or changed, glyph edits and glyph batches. They are
 * turned into view relayouts, table refreshes and bar updates through RelayoutText and OnUpdate.
 * Each of the four modes keeps its own panel layout in the global options; SetMode saves the old
 * mode's layout before switching and loads the new one after. Commands reach RunCommand and
 * UpdateCommand through OnCmdMsg and OnCommand.
 */
#include "views/metrics/metrics_frame.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/core/window.h"
#include "platform/host/clipboard.h"
#include "platform/host/message_box.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/system_metrics.h"
#include "views/glyph/frame_profile.h"
#include "views/metrics/metrics_import_dlg.h"
#include "views/metrics/metrics_text_clip.h"
#include "views/metrics/quick_save.h"

namespace {
// Ids read through GetStringText; kStringHappenedAgo serves as a printf format taking one string,
// and kStringPairs may hold a %d that UpdateCommand replaces with the pair count.
constexpr uint32_t kStringPreviewMetrics = 59288;
constexpr uint32_t kStringUntitled = 59299;
constexpr uint32_t kStringMetricsWindowBar = 65030;
constexpr uint32_t kStringMetricsToolsBar = 65031;
constexpr uint32_t kStringSingleMaster = 59281;
constexpr uint32_t kStringAuto = 56321;
constexpr uint32_t kStringName = 56014;
constexpr uint32_t kStringWidth = 56197;
constexpr uint32_t kString1st = 56461;
constexpr uint32_t kStringPairs = 56139;
constexpr uint32_t kString2nd = 56462;
constexpr uint32_t kStringValue = 56463;
constexpr uint32_t kStringLeft = 56464;
constexpr uint32_t kStringRight = 56465;
constexpr uint32_t kStringHappenedAgo = 20001;

// The high bit of GetKeyState is set while the key is down at the time of the call.
bool KeyHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The class library's command-help request.
constexpr UINT kCommandHelp = 0x365;

// A font without a design space counts as one master, and the count is held to 1..16, so a
// master_count of 0 gives 1 and 20 gives 16. It bounds currentMaster and the master names listed
// on the bar.
int32_t MasterCount(const FONT& font) {
  return font.design_space != nullptr ? std::clamp<int32_t>(font.design_space->master_count, 1, 16) : 1;
}

// A glyph index with no glyph behind it gives false, not an error.
bool HasComponentOf(const FONT& font, int32_t glyph, int32_t component) {
  const GLYPH* g = font.GetGlyph(glyph);
  return g != nullptr && g->HasComponentOf(component);
}

// Counts up to the first zero or kTextLimit units, whichever comes first; a null text counts as 0.
// A longer text is treated as its first kTextLimit units.
int32_t LimitedLength(const char16_t* text) {
  int32_t n = 0;
  if (text != nullptr)
    while (n < FPREVIEW::kTextLimit && text[n] != 0) n++;
  return n;
}
}  // namespace

// Only these four messages go through the map; the metrics messages are switched on in the
// WindowProc override.
BEGIN_MESSAGE_MAP(FPREVIEW, CQVMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

FPREVIEW::FPREVIEW() : undo_text(std::make_unique<char16_t[]>(WPREVIEW::kMaxText + 1)) {
  // The control bar calls back into this frame through this pointer.
  bar.frame = this;
  const OPTIONS& options = GlobalOptions();
  // A negative stored width becomes 0, and the two filters are held to their ranges, 0..2 for
  // metrics and 0..4 for kerning.
  table_width = std::max(options.PreviewListWidth, 0);
  metrics_filter = std::clamp(options.PreviewFilterMetrics, 0, 2);
  kerning_filter = std::clamp(options.PreviewFilterKerning, 0, 4);
  filter = kerning_filter;
}

FPREVIEW::~FPREVIEW() = default;

// The object frees itself once its window is gone, so it must come from new, and nothing may use
// it after DestroyWindow returns.
void FPREVIEW::PostNcDestroy() { delete this; }

BOOL FPREVIEW::Create(const char* caption, CMDIFrameWnd* frame) {
  // The bars added and the first size would each lay the window out: it is
  // laid out once, when made.
  layout_held_ = true;
  // A null caption falls back to the preview title string.
  const std::string title = caption != nullptr ? std::string(caption) : std::string(GetStringText(kStringPreviewMetrics));
  const BOOL made = CQVMDIChildWnd::Create(title.c_str(), frame);
  // The caption strip comes first; the toolbars follow it again, so that
  // they lie inside the frame below the caption.
  if (made) {
    for (CQVToolBar* bar : {&toolbar, &toolbar2}) {
      if (!bar->IsCreated()) continue;
      RemoveControlBar(bar);
      AddControlBar(bar);
    }
  }
  // The hold is lifted even when creation failed, so a later RecalcLayout is not stuck returning
  // the stale rectangle.
  layout_held_ = false;
  if (!made) return 0;
  // The single layout pass that the hold deferred.
  RecalcLayout();
  return 1;
}

// A synchronous send. With no main window the answer is 0, so callers that read a pointer from it,
// as with QVFONT_GET, get null.
LRESULT FPREVIEW::ToMain(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND main = GetMainWindow();
  return main != nullptr ? ::SendMessage(main, message, wparam, lparam) : 0;
}

// ---- Creation and layout ----

int32_t FPREVIEW::OnCreate(CREATESTRUCT* create) {
  if (CQVMDIChildWnd::OnCreate(create) == -1) return -1;
  // The view is owned by view_owner_; `view` is a plain alias that stays null until creation
  // succeeds and is nulled again in OnDestroy, which is why most methods test it first.
  view_owner_ = std::make_unique<WPREVIEW>();
  // A placeholder rectangle; Layout gives the view its real place.
  if (!view_owner_->CreateView(this, RECT{0, 20, 1, 1}, kMetricsViewId)) {
    view_owner_.reset();
    return -1;
  }
  view = view_owner_.get();
  if (!bar.CreateBar(this)) return -1;
  const OPTIONS& options = GlobalOptions();
  view->markClassKeys = options.PreviewHighlightKeyGlyphs;
  view->lockDependences = options.PreviewLockDependences;
  view->showReferences = options.PreviewShowReferences;
  view->processFeatures = options.PreviewProcessFeatures;
  view->wrap = options.PreviewAutoWrap;
  view->kerningMarks = options.PreviewKerningIcons;
  view->pointSize = options.PreviewSize;
  // The mode of the options is applied below; until then Ctrl held opens
  // the kerning table first.
  view->mode = KeyHeld(VK_CONTROL) ? KERNING_MODE : METRICS_MODE;
  // LoadModeLayout reads the panel state by view->mode, so the mode must be set before it.
  LoadModeLayout();
  // Both tables start hidden. Their ids let WM_NOTIFY tell their notifications apart from others.
  for (CMetricsTableList* table : {&kerning_table, &metrics_table}) {
    table->owner = this;
    const UINT id = table == &kerning_table ? kKerningTableId : kMetricsTableId;
    if (!table->CreateControl(DIK_LISTVIEW, int32_t(id), "", DIF_HIDDEN, this)) return -1;
    table->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  }
  // The kerning table has three columns (first glyph, second glyph, value); the metrics table has
  // four (name, width, left, right).
  kerning_table.InsertColumn(0, std::string(GetStringText(kString1st)).c_str());
  kerning_table.InsertColumn(1, std::string(GetStringText(kString2nd)).c_str());
  kerning_table.InsertColumn(2, std::string(GetStringText(kStringValue)).c_str());
  metrics_table.InsertColumn(0, std::string(GetStringText(kStringName)).c_str());
  metrics_table.InsertColumn(1, std::string(GetStringText(kStringWidth)).c_str());
  metrics_table.InsertColumn(2, std::string(GetStringText(kStringLeft)).c_str());
  metrics_table.InsertColumn(3, std::string(GetStringText(kStringRight)).c_str());
  SizeTableColumns();
  // The metrics table is chosen only when the pane shows and the mode is metrics; in every other
  // case the kerning table is. SetMode below settles the final choice.
  current_table = show_table && view->mode == METRICS_MODE ? &metrics_table : &kerning_table;
  filter_menu.LoadMenu(kMetricsFilterMenu);
  if (!filter_button.CreateControl(DIK_PUSH, int32_t(kMetricsFilterButtonId), "Filter", DIF_HIDDEN, this) ||
      !count_label.CreateControl(DIK_STATIC, int32_t(kMetricsCountLabelId), "", DIF_HIDDEN, this))
    return -1;
  splitter.m_horizontal = 0;
  splitter.m_minMargin = 100;
  splitter.m_maxMargin = 100;
  if (!splitter.Create(WS_CHILD, RECT{0, 20, 1, 1}, this, kMetricsSplitterId)) return -1;
  if (!toolbar.Create(this, ID_METRICS_COMMANDS_TOOLBAR, CBRS_ALIGN_TOP) || !toolbar.LoadById(kMetricsCommandsResource))
    return -1;
  toolbar.SetWindowText(std::string(GetStringText(kStringMetricsWindowBar)).c_str());
  if (!toolbar2.Create(this, ID_METRICS_TOOLS_TOOLBAR, CBRS_ALIGN_TOP) || !toolbar2.LoadById(kMetricsToolsResource))
    return -1;
  toolbar2.SetWindowText(std::string(GetStringText(kStringMetricsToolsBar)).c_str());
  EnableDocking(CBRS_ALIGN_ANY);
  toolbar.ShowWindow(SW_SHOWNOACTIVATE);
  toolbar2.ShowWindow(SW_SHOWNOACTIVATE);
  // Only the tools bar's visibility is read back here; SaveBarState writes it under the same
  // "MetricsMode" prefix.
  tools_bar_visible = GetGeneralInt("MetricsMode_BarVisible", 1) != 0;
  if (!tools_bar_visible) toolbar2.ShowWindow(SW_HIDE);
  // force is 1 so the mode's layout and table are applied even when the mode is unchanged.
  // fromUser is 0, so the bar's values are shown only once, at the end of creation.
  SetMode(std::clamp(options.PreviewMode, 0, 3), 0, 1);
  // A point size below 1 puts the "Auto" text on the bar.
  ShowSize(view->pointSize, 1);
  bar.ShowValues();
  return 0;
}

void FPREVIEW::OnDestroy() {
  // Toolbars leave the frame's panes before the child windows go.
  for (CQVToolBar* bar : {&toolbar, &toolbar2})
    if (bar->IsCreated()) RemovePane(this, bar);
  for (CWnd* child :
       std::initializer_list<CWnd*>{&kerning_table, &metrics_table, &splitter, &filter_button, &count_label})
    if (child->IsCreated()) child->DestroyWindow();
  if (view_owner_ != nullptr && view_owner_->IsCreated()) view_owner_->DestroyWindow();
  // Nulling the alias makes later messages from the main window, which test view, do nothing.
  view = nullptr;
  if (bar.IsCreated()) bar.DestroyWindow();
  CQVMDIChildWnd::OnDestroy();
}

RECT FPREVIEW::RecalcLayout() {
  // While creation holds the layout, the last free rectangle is returned untouched.
  if (layout_held_) return free_rect_;
  // The base class places the control bars and returns what is left; Layout fits the view, the
  // table and the controls into that.
  free_rect_ = CQVMDIChildWnd::RecalcLayout();
  Layout(0, 0, 0);
  return free_rect_;
}

void FPREVIEW::Layout(UINT, int32_t, int32_t) {
  // Nothing moves while the view is missing or the frame is iconic.
  if (view == nullptr || !view->IsCreated() || IsIconic(GetSafeHwnd())) return;
  RECT r = free_rect_;
  // The control bar across the top; its second row shows while the view's
  // own value panel is off. (Until the bottom bar exists it shows in the
  // bottom-bar layouts too.)
  if (bar.IsCreated()) {
    bar.expanded = !view->tableShown;
    bar.ShowRows();
    bar.ShowWindow(SW_SHOWNOACTIVATE);
    // The bar is capped so at least one pixel is left for the view: a 40-pixel bar in a 30-pixel
    // free height gets 29.
    const int32_t h = std::min<int32_t>(bar.BarHeight(), std::max<int32_t>(r.bottom - r.top - 1, 0));
    bar.MoveWindow(r.left, r.top, std::max<int32_t>(r.right - r.left, 1), std::max(h, 1), 1);
    r.top += h;
  }
  // The scroll-bar height is also used as the height of the row under the table.
  const int32_t v = GetSystemMetrics(SM_CYVSCROLL);
  // Three pixels of gap for the splitter. With a free width of 800 and table_width 200, the view
  // gets 597 and the table starts at the right edge minus 200.
  const int32_t tableSpace = show_table ? table_width + 3 : 0;
  const int32_t width = std::max<int32_t>(r.right - r.left - tableSpace, 1);
  const int32_t height = std::max<int32_t>(r.bottom - r.top, 1);
  view->MoveWindow(r.left, r.top, width, height, 1);
  if (current_table != nullptr && current_table->IsCreated()) {
    // The table stops v + 1 pixels above the bottom to leave room for the filter button and the
    // count label.
    current_table->MoveWindow(r.right - table_width, r.top, std::max(table_width, 1),
                              std::max<int32_t>(r.bottom - r.top - v - 1, 1), 1);
    // The splitter is attached again on each layout, so it follows whichever table is current.
    if (show_table && splitter.IsCreated()) splitter.Attach(view, current_table);
  }
  // Below the table: the filter button at its left, the row count at the
  // right.
  const int32_t countWidth = 60;
  // The filter button takes the table's width less the label and a 2-pixel gap: with table_width
  // 200 it is 138 wide.
  if (filter_button.IsCreated())
    filter_button.MoveWindow(r.right - table_width, r.bottom - v, std::max(table_width - countWidth - 2, 1), v, 1);
  if (count_label.IsCreated()) count_label.MoveWindow(r.right - countWidth, r.bottom - v, countWidth - 3, v, 1);
  // With force 0 the view is rescaled only if its client size really changed.
  ResizeView(0);
}

// view_size_ holds the view's last client size; force skips the comparison with it.
void FPREVIEW::ResizeView(int32_t force) {
  if (view == nullptr || !view->IsCreated()) return;
  const RECT c = view->ClientRect();
  const POINT size{c.right - c.left, c.bottom - c.top};
  if (!force && size.x == view_size_.x && size.y == view_size_.y) return;
  // A fitted view (no point size) keeps its zoom factor to the new height;
  // a point size keeps its scale.
  if (view->pointSize <= 0 && size.y != view_size_.y) {
    view->ZoomToFit(view->zoom, 0);
  } else {
    // A size of 0 by 0 marks the first sizing, when the point size is applied once.
    if (view_size_.x == 0 && view_size_.y == 0) view->ApplyPointSize(0);
    view->Relayout();
    view->UpdateScrollBars(1, 0);
    view->Invalidate(0);
  }
  // Keeps the caret's item in sight after the rescale.
  if (view->caret >= 0) view->EnsureVisible(view->caret);
  view_size_ = size;
}

// ---- Text, font and title ----

void FPREVIEW::SetText(const char* text, int32_t flags) {
  // Each byte becomes the code unit of the same value, so bytes 0x80 to 0xFF turn into units 0x80
  // to 0xFF. The text stops at kTextLimit units.
  std::u16string wide;
  if (text != nullptr)
    for (size_t i = 0; text[i] != 0 && wide.size() < size_t(kTextLimit); i++)
      wide.push_back(char16_t(static_cast<unsigned char>(text[i])));
  SetTextW(wide.c_str(), flags);
}

// Returns 0 when nothing changed and 1 when the text was replaced.
int32_t FPREVIEW::SetTextW(const char16_t* text, int32_t) {
  if (view == nullptr) return 0;
  const int32_t n = LimitedLength(text);
  const int32_t old = LimitedLength(view->mainText);
  // An identical text returns early, so the undo text and the caret are left as they were.
  if (n == old && (n == 0 || std::memcmp(text, view->mainText, size_t(n) * sizeof(char16_t)) == 0)) return 0;
  // The text being replaced is kept, with a terminator, for the text undo.
  std::memcpy(undo_text.get(), view->mainText, size_t(old) * sizeof(char16_t));
  undo_text[old] = 0;
  // A caret on the last glyph (the last pair) stays at the end of the new
  // text; an earlier one goes.
  const bool atEnd = view->caret >= 0 && view->caret == LastCaretItem() &&
                     (view->mode != TEXT_MODE || view->caretAfter != 0);
  view->caret = -1;
  view->caretAfter = 0;
  // The copy ends the text after n units even when the source ran longer.
  std::u16string copy(text != nullptr ? text : u"", size_t(n));
  view->SetMainText(copy.c_str());
  RelayoutText();
  // In text mode an index past the last item puts the caret after it.
  if (atEnd && LastCaretItem() >= 0)
    view->SetCaret(view->mode == TEXT_MODE ? view->layoutCount : LastCaretItem(), 1);
  return 1;
}

// In kerning mode the caret marks the left glyph of a pair, so the last caret position is one
// earlier: 5 items give 3 in kerning mode and 4 in the others. An empty layout gives -2 or -1.
int32_t FPREVIEW::LastCaretItem() const {
  if (view == nullptr) return -1;
  return view->mode == KERNING_MODE ? view->layoutCount - 2 : view->layoutCount - 1;
}

void FPREVIEW::RelayoutText() {
  if (view == nullptr) return;
  // The glyph sequence is rebuilt from the text before the layout, and the caret is checked
  // against the new item count before the scroll bars use it.
  view->RebuildSequence();
  view->Relayout();
  view->ValidateCaret();
  view->UpdateScrollBars(1, 0);
  view->Invalidate(0);
}

void FPREVIEW::SetFont(FONT* font) {
  if (view == nullptr) return;
  const int32_t oldMasters = view->font != nullptr ? MasterCount(*view->font) : 1;
  // A new font drops the quick-save mark, so QuickOpen cannot restore a save that belongs to
  // another font.
  if (font != view->font) quick_saved = 0;
  view->font = font;
  view->InvalidateClasses();
  if (view->caret >= 0) view->SetCaret(-1, 0);
  // The master is kept only while the number of masters is the same: from 2 masters to 4 it goes
  // back to 0.
  if (font == nullptr || MasterCount(*font) != oldMasters) view->currentMaster = 0;
  // A point size keeps its scale; a fitted view refits at its zoom factor.
  if (view->pointSize > 0)
    view->ApplyPointSize(0);
  else
    view->ZoomToFit(view->zoom, 0);
  RelayoutText();
  // The per-line undo and redo entries belonged to the old font.
  line_undo_.clear();
  line_redo_.clear();
  bar.masters.clear();
  if (font != nullptr) {
    // The design weights are taken from the font only when it has a weight vector; otherwise the
    // view's earlier ones stay.
    if (font->info.weight_vector.count > 0) view->designWeights.Copy(&font->info.weight_vector);
    bar.underline_position = font->info.underline_position;
    bar.underline_thickness = font->info.underline_thickness;
    const int32_t upm = font->info.upm, ttUpm = font->ttinfo.head_units_per_em;
    // StrikeoutToFontUnits is given both the font's units per em and the TrueType head's, to map
    // the OS/2 strikeout values into the font's units.
    bar.strikethrough_position = StrikeoutToFontUnits(font->ttinfo.os2_y_strikeout_position, upm, ttUpm);
    bar.strikethrough_thickness = StrikeoutToFontUnits(font->ttinfo.os2_y_strikeout_size, upm, ttUpm);
    const int32_t masters = MasterCount(*font);
    // A single-master font lists one entry and hides the master choice.
    if (masters <= 1) {
      bar.masters.emplace_back(GetStringText(kStringSingleMaster));
    } else {
      for (int32_t m = 0; m < masters; m++) {
        bar.masters.push_back(Cp1252ToUtf8(font->design_space->masters[m].name));
      }
    }
    bar.hide_master = masters <= 1;
  }
  bar.master_selected = 0;
  UpdateTitle();
  // Refreshes the bar's rows, then its pair count.
  OnUpdate(0x20, 0);
  OnUpdate(8, 0);
  // Tells the main window whether this window now has a font.
  ToMain(QVFRAME_SETSTATE, 2, font != nullptr ? 1 : 0);
  // A hidden table is only marked stale and is filled when it shows.
  if (show_table) {
    table_filled = 1;
    RefillTable();
  } else {
    table_filled = 0;
  }
}

void FPREVIEW::SetFontIndex(int32_t index) {
  // The same index does nothing; otherwise the main window supplies the font for the index.
  if (index == font_index) return;
  FONT* font = reinterpret_cast<FONT*>(ToMain(QVFONT_GET, WPARAM(index), 0));
  font_index = index;
  SetFont(font);
}

void FPREVIEW::UpdateTitle() {
  std::string title(GetStringText(kStringPreviewMetrics));
  if (const FONT* font = GetFont()) {
    // The full name, or failing that the font name, or failing that the "Untitled" string; with no
    // font the title is the bare preview string.
    const char* name = font->info.full_name != nullptr && font->info.full_name[0] != 0 ? font->info.full_name
                       : font->info.font_name != nullptr && font->info.font_name[0] != 0 ? font->info.font_name
                                                                                         : nullptr;
    title += " - ";
    title += name != nullptr ? Cp1252ToUtf8(name) : std::string(GetStringText(kStringUntitled));
  }
  SetWindowText(title.c_str());
}

// ---- Messages ----

LRESULT FPREVIEW::OnFontClose(WPARAM wparam) {
  // -1 or this window's own index closes it. A lower index that closes shifts this window's index
  // down by one (own 3, closing 1, gives 2); a higher one leaves it alone.
  const int32_t index = int32_t(wparam);
  if (index != -1 && index != font_index) {
    if (font_index >= 0 && index < font_index) --font_index;
    return 0;
  }
  font_index = -1;
  SetFont(nullptr);
  ::PostMessage(GetSafeHwnd(), QVWINDOW_CLOSE, 0, 0);
  return 1;
}

LRESULT FPREVIEW::OnFontChanged(WPARAM wparam, LPARAM lparam) {
  const int32_t index = int32_t(wparam);
  const uint32_t changes = uint32_t(lparam);
  // Ignored: a change value of exactly 256, changes to another font, or no font or view at all.
  if (changes == 256 || (index != -1 && index != font_index) || view == nullptr || view->font == nullptr) return 0;
  if ((changes & 0x8) != 0 && (changes & (0x40000 | 0x1000)) == 0) return 0;
  // These changes matter only while the measurement line is shown.
  if ((changes & 0x10) != 0 && view->measurementLine == 0) return 0;
  // Values carrying 0x8 without the bits tested above have already returned, so this branch sees
  // only a change of exactly 0x80: a relayout and a repaint with no class rebuild.
  if (changes != 0 && (changes & ~0x88u) == 0) {
    if ((changes & 0x80) != 0) view->Relayout();
    view->Invalidate(0);
    return 0;
  }
  // Any other change rebuilds the glyph classes, the text layout and the title.
  view->InvalidateClasses();
  RelayoutText();
  UpdateTitle();
  return 0;
}

LRESULT FPREVIEW::OnSetFontMessage(WPARAM wparam) {
  // Reset first, so a failed lookup leaves the window with no index.
  font_index = -1;
  FONT* font = reinterpret_cast<FONT*>(ToMain(QVFONT_GET, wparam, 0));
  if (font != nullptr) font_index = int32_t(ToMain(QVFONT_GETCURRENTINDEX, 0, 0));
  SetFont(font);
  return 0;
}

// Gives the glyph index under the caret, or -1 with no font, no caret, in preview mode, or past
// the end. In kerning mode an lparam of 0 asks for the pair's right glyph at caret + 1.
LRESULT FPREVIEW::OnGetGlyph(LPARAM lparam) const {
  if (view == nullptr || view->font == nullptr || view->caret < 0 || view->mode == PREVIEW_MODE) return -1;
  int32_t item = view->caret;
  if (view->mode == KERNING_MODE && lparam == 0) item++;
  if (item >= view->layoutCount) return -1;
  return view->layout[item].glyphIndex;
}

void FPREVIEW::OnClose() {
  // While the main window has locked the UI, closing is refused.
  if (ui_locked != 0) return;
  SaveBarState(1);
  SaveModeLayout();
  // The main window hears of the close, with this window's pointer, before the window is
  // destroyed.
  ToMain(QVFRAME_NOTIFY, 2030, reinterpret_cast<LPARAM>(this));
  DestroyWindow();
}

void FPREVIEW::OnSetFocus(CWnd*) {
  // Focus given to the frame is passed on to the view.
  if (view != nullptr && view->IsCreated()) view->SetFocus();
}

LRESULT FPREVIEW::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case QVWINDOW_GETKIND: return QVKIND_METRICSWINDOW;
    case QVWINDOW_GETFONT:
      // A non-zero wparam asks for the font pointer, zero for the font index.
      return wparam != 0 ? reinterpret_cast<LRESULT>(GetFont()) : LRESULT(font_index);
    case QVWINDOW_GETGLYPH: return OnGetGlyph(lparam);
    case QVWINDOW_SETFONT: return OnSetFontMessage(wparam);
    case QVFONT_CLOSE: return OnFontClose(wparam);
    case QVFONT_CHANGED: return OnFontChanged(wparam, lparam);
    case QVFRAME_NOTIFY: return OnNotify(wparam, lparam);
    case QVFRAME_QUERY: return OnQuery(wparam);
    case QVFRAME_LOCKUI:
      LockUi(int32_t(wparam));
      return 0;
    case QVWINDOW_GETMASTER: return view != nullptr ? view->currentMaster : 0;
    case QVWINDOW_SETMASTER:
      // The main window is told back only when the master actually changes.
      if (view != nullptr) SetMaster(int32_t(lparam), int32_t(lparam) != view->currentMaster);
      return 0;
    case QVGLYPH_CHANGED:
      OnGlyphChanged(int32_t(wparam), lparam);
      return 0;
    case QVGLYPH_BATCHBEGIN:
      // A batch is gathered only for this window's font; each new batch starts empty.
      if (lparam == reinterpret_cast<LPARAM>(GetFont())) batch_glyphs.clear();
      return 0;
    case QVGLYPH_BATCHITEM:
    case QVGLYPH_BATCHITEMDATA:
      // Duplicates and -1 are not collected, so each glyph is handled once at the end of the
      // batch.
      if (lparam == reinterpret_cast<LPARAM>(GetFont()) && int32_t(wparam) != -1 &&
          std::find(batch_glyphs.begin(), batch_glyphs.end(), int32_t(wparam)) == batch_glyphs.end())
        batch_glyphs.push_back(int32_t(wparam));
      return 0;
    case QVGLYPH_BATCHEND:
      if (lparam == reinterpret_cast<LPARAM>(GetFont()) && !batch_glyphs.empty()) ApplyBatch();
      return 0;
    case QVGLYPH_UPDATE:
    case QVGLYPH_UPDATEDATA:
      // Updates of other fonts are dropped. A glyph of -1 stands for all glyphs: a full relayout,
      // a table refill or stale mark, and a bar refresh.
      if (lparam == 0 || lparam != reinterpret_cast<LPARAM>(GetFont())) return 0;
      if (int32_t(wparam) == -1) {
        RelayoutText();
        if (show_table) {
          table_filled = 1;
          RefillTable();
        } else {
          table_filled = 0;
        }
        OnUpdate(view->caret >= 0 ? 3 : 0, 0);
        OnUpdate(8, 0);
      } else {
        // One glyph takes the batch path as a batch of one.
        batch_glyphs.assign(1, int32_t(wparam));
        ApplyBatch();
      }
      return 0;
    case QVWORKSPACE_SAVE:
      SaveBarState(0);
      return 0;
    case QVWINDOW_GETDESIGNVECTOR: return view != nullptr ? reinterpret_cast<LRESULT>(&view->designWeights) : 0;
    case QVWINDOW_SETDESIGNVECTOR:
      // A null vector or a wparam of 1 is refused with -1.
      if (lparam == 0 || wparam == 1 || view == nullptr) return -1;
      view->designWeights.Copy(reinterpret_cast<const WEIGHTVECTOR*>(lparam));
      // Only preview and text modes lay out with the design weights, so only they relayout here.
      if (view->mode == PREVIEW_MODE || view->mode == TEXT_MODE) {
        RelayoutText();
        if (show_table) RefillTable();
      }
      return 0;
    case QVWINDOW_RESETDESIGNVECTOR:
      if (view != nullptr && view->font != nullptr && int32_t(wparam) == font_index) {
        const int32_t masters = view->font->info.weight_vector.count;
        // A fresh vector sized to the font's weight count, at least 1, replaces the view's
        // weights.
        WEIGHTVECTOR fresh(masters > 0 ? masters : 1);
        view->designWeights.Copy(&fresh);
        view->Invalidate(0);
      }
      return 0;
    case QVFONT_REPLACED:
      // A replacement is taken when the window has no font, wparam is 0, or wparam names the
      // current font.
      if (GetFont() == nullptr || wparam == 0 || wparam == reinterpret_cast<WPARAM>(GetFont()))
        SetFont(reinterpret_cast<FONT*>(lparam));
      return 0;
    // Passed on to the main window with this window's font index in lparam.
    case QVGLYPH_EDIT: return ToMain(message, wparam, font_index);
    case QVWINDOW_SETGLYPH:
      if (view != nullptr && view->font != nullptr) view->ReplaceGlyph(int32_t(wparam), 0, 0);
      return 0;
    case WM_HELPHITTEST: return 0x588C8;
    case kCommandHelp: {
      // Asked of the main frame once, even when it asks back.
      if (in_help_) return 0;
      in_help_ = true;
      const LRESULT answer = ToMain(message, wparam, lparam);
      in_help_ = false;
      return answer;
    }
    case QVGLYPHS_SELCHANGED:
      // The font window's selection under a selection filter.
      if (wparam == 1 && show_table && lparam == reinterpret_cast<LPARAM>(GetFont()) &&
          ((current_table == &kerning_table && !kerning_rows.empty() && (kerning_filter == 1 || kerning_filter == 2)) ||
           (current_table == &metrics_table && !metrics_rows.empty() && metrics_filter == 1)))
        ListRows();
      return 0;
    case QVOPTIONS_CHANGED:
      if (view != nullptr) {
        const OPTIONS& options = GlobalOptions();
        view->markClassKeys = options.PreviewHighlightKeyGlyphs;
        view->lockDependences = options.PreviewLockDependences;
        view->showReferences = options.PreviewShowReferences;
        view->processFeatures = options.PreviewProcessFeatures;
        view->kerningMarks = options.PreviewKerningIcons;
        view->InvalidateClasses();
        RelayoutText();
      }
      return 0;
    case QVWORKSPACE_LOADED: return 0;
    case QVMETRICS_UPDATEKERN:
      // kMetricsNoPair with flag 1 makes SetPairKerning act on the pair at the caret with the
      // bar's value.
      if (view != nullptr && view->caret >= 0) SetPairKerning(view->caret, kMetricsNoPair, 1);
      return 0;
    case WM_NOTIFY:
      if (lparam != 0) {
        NMHDR* header = reinterpret_cast<NMHDR*>(lparam);
        // Only the two tables' notifications are handled here; others go on to the base class.
        if (header->idFrom == kKerningTableId || header->idFrom == kMetricsTableId) return OnTableNotify(header);
      }
      break;
    case QVWINDOW_CLOSE:
      DestroyWindow();
      return 0;
    case QVMETRICS_UPDATE:
      // Every other update code goes to OnUpdate as a bit set.
      if (wparam != 64) return OnUpdate(wparam, lparam);
      // The view's text edits: the text is rewritten and the old one kept
      // for the text undo.
      if (lparam != 0 && view != nullptr && view->font != nullptr) {
        int32_t count = 0;
        const int32_t* positions = view->TextPositions(&count);
        const int32_t old = LimitedLength(view->mainText);
        // The text is copied before the edit, because ApplyMetricsTextEdit rewrites view->mainText
        // in place within kMaxText units.
        std::u16string before(view->mainText, size_t(old));
        if (ApplyMetricsTextEdit(*view->font, view->mainText, WPREVIEW::kMaxText, positions, count,
                                 *reinterpret_cast<const METRICS_TEXT_EDIT*>(lparam))) {
          // The undo text changes only when the edit was applied.
          std::memcpy(undo_text.get(), before.data(), before.size() * sizeof(char16_t));
          undo_text[before.size()] = 0;
        }
      }
      return 0;
    default: break;
  }
  return CQVMDIChildWnd::WindowProc(message, wparam, lparam);
}

// ---- Modes and their layouts ----

void FPREVIEW::SaveModeLayout() {
  // The layout of each of the four modes lives in the global options by mode index. The view's
  // strip flag is stored as ShowBar and its value-panel flag as BarExpanded.
  if (view == nullptr || view->mode < 0 || view->mode > 3) return;
  METRICS_PANEL_STATE& state = GlobalOptions().MetricsPanels[view->mode];
  state.BottomBar = show_bottom_bar;
  state.ShowTable = show_table;
  state.ShowBar = view->stripShown;
  state.BarExpanded = view->tableShown;
}

void FPREVIEW::LoadModeLayout() {
  if (view == nullptr || view->mode < 0 || view->mode > 3) return;
  const METRICS_PANEL_STATE& state = GlobalOptions().MetricsPanels[view->mode];
  // The inverse of SaveModeLayout, field for field.
  show_bottom_bar = state.BottomBar != 0;
  show_table = state.ShowTable != 0;
  view->stripShown = state.ShowBar != 0;
  view->tableShown = state.BarExpanded != 0;
}

void FPREVIEW::SetMode(int32_t mode, int32_t fromUser, int32_t force) {
  if (view == nullptr || mode < 0 || mode > 3) return;
  if (!force && view->mode == mode) return;
  const int32_t old = view->mode;
  // Must run while view->mode is still the old mode, since it saves by the current mode.
  SaveModeLayout();
  const int32_t oldTable = show_table, oldBottom = show_bottom_bar;
  const int32_t oldRuler = view->stripShown, oldPanel = view->tableShown;
  view->mode = mode;
  GlobalOptions().PreviewMode = mode;
  // The caret of the old mode has no meaning in the new one.
  view->caret = -1;
  view->caretAfter = 0;
  bool relayout = false;
  if (mode != old) {
    LoadModeLayout();
    // The loaded flags are put back to the old ones and then applied through ShowTable and
    // ShowStrip, so the view runs its own show and hide steps for them.
    const int32_t ruler = view->stripShown, panel = view->tableShown;
    view->stripShown = oldRuler;
    view->tableShown = oldPanel;
    if (panel != oldPanel) view->ShowTable(panel);
    if (ruler != oldRuler) view->ShowStrip(ruler);
    relayout = show_table != oldTable || show_bottom_bar != oldBottom || panel != oldPanel || ruler != oldRuler;
  }
  if (fromUser) bar.ShowValues();
  // Text and preview modes start with no selection.
  if (mode == TEXT_MODE || mode == PREVIEW_MODE) {
    view->selectionStart = -1;
    view->selectionEnd = -1;
  }
  // 47 holds the 0x20 bit, so OnUpdate refreshes only has_item and the bar's rows here; 0x20 on
  // its own does the same for preview mode.
  if (mode == METRICS_MODE || mode == KERNING_MODE)
    OnUpdate(47, 0);
  else if (mode == PREVIEW_MODE)
    OnUpdate(0x20, 0);
  RelayoutText();
  // The table of the mode goes into the pane.
  CListCtrl* wanted = mode == METRICS_MODE   ? &metrics_table
                      : mode == KERNING_MODE ? &kerning_table
                                             : current_table;
  if (wanted != current_table || show_table != oldTable || force) {
    // A different table may hold rows from before, so it is marked for refill.
    if (wanted != current_table) table_filled = 0;
    current_table = wanted;
    ShowTablePane();
    relayout = true;
  }
  // Before the window exists, Create's single layout covers this.
  if (relayout && IsCreated()) RecalcLayout();
}

// ---- Size, masters and lines ----

void FPREVIEW::SetPointSize(int32_t size) {
  if (view == nullptr) return;
  // A negative size fits the view at factor 1.0 and stores no size.
  if (size < 0) {
    view->ZoomToFit(1.0, 0);
    return;
  }
  // Held to 8..1000, so 0 becomes 8 and 2000 becomes 1000. The size is saved in the global options
  // for new windows.
  size = std::clamp(size, 8, 1000);
  if (size == view->pointSize) return;
  view->pointSize = size;
  GlobalOptions().PreviewSize = size;
  view->ApplyPointSize(0);
  view->Relayout();
  view->UpdateScrollBars(1, 0);
  view->Invalidate(0);
  if (view->caret >= 0) view->EnsureVisible(view->caret);
}

void FPREVIEW::ShowSize(int32_t size, int32_t toBar) {
  // With toBar 0 nothing changes. A size below 1 shows the "Auto" string cut to 19 characters;
  // otherwise the number.
  if (toBar) bar.size_text = size < 1 ? std::string(GetStringText(kStringAuto)).substr(0, 19) : std::to_string(size);
}

void FPREVIEW::SetMaster(int32_t master, int32_t notify) {
  if (view == nullptr) return;
  const FONT* font = view->font;
  // With a font the master is held to its masters (5 with 3 masters gives 2); without one only
  // negatives are raised to 0.
  if (font != nullptr) master = std::clamp(master, 0, MasterCount(*font) - 1);
  view->currentMaster = std::max(master, 0);
  bar.master_selected = view->currentMaster;
  // Only metrics and kerning modes show per-master values, so only they relayout and tell the main
  // window.
  if (view->mode == METRICS_MODE || view->mode == KERNING_MODE) {
    RelayoutText();
    OnUpdate(15, 0);
    if (notify) ToMain(QVWINDOW_SETMASTER, 1, view->currentMaster);
  }
  if (show_table) RefillTable();
}

void FPREVIEW::SetUnderline(int32_t on) {
  // No change returns early; preview mode alone draws the line, so only it repaints.
  if (view == nullptr || view->underline == (on != 0)) return;
  view->underline = on != 0;
  bar.show_underline = view->underline;
  if (view->mode == PREVIEW_MODE) view->Invalidate(0);
  OnUpdate(0x20, 0);
}

void FPREVIEW::SetStrikethrough(int32_t on) {
  if (view == nullptr || view->strikethrough == (on != 0)) return;
  view->strikethrough = on != 0;
  bar.show_strikethrough = view->strikethrough;
  if (view->mode == PREVIEW_MODE) view->Invalidate(0);
  OnUpdate(0x20, 0);
}

// ---- The bar's values ----

LRESULT FPREVIEW::OnUpdate(WPARAM bits, LPARAM lparam) {
  if (view == nullptr) return 0;
  // In kerning mode the values shown are those of the pair's right glyph, at caret + 1.
  const int32_t item = view->mode == KERNING_MODE ? view->caret + 1 : view->caret;
  const bool exists = item >= 0 && item < view->layoutCount && (view->mode == KERNING_MODE || view->caret >= 0);
  bar.has_item = exists;
  // The second row alone: which groups show is the bar's.
  if ((bits & 0x20) != 0) {
    bar.ShowRows();
    return 0;
  }
  // With lparam set, the view is painted first for side changes.
  if ((bits & 3) != 0 && lparam != 0 && view->IsCreated()) view->UpdateWindow();
  if ((bits & 1) != 0 && exists) {
    const LAYOUT_ITEM& it = view->layout[item];
    // An item with no sidebearing disables its field and shows 0.
    bar.left_enabled = it.leftSidebearing != kMetricsNoSidebearing;
    bar.left_sidebearing = bar.left_enabled ? it.leftSidebearing : 0;
    bar.advance_width = it.advance;
  }
  if ((bits & 2) != 0 && exists) {
    const LAYOUT_ITEM& it = view->layout[item];
    bar.right_enabled = it.rightSidebearing != kMetricsNoSidebearing;
    bar.right_sidebearing = bar.right_enabled ? it.rightSidebearing : 0;
    bar.advance_width = it.advance;
  }
  if ((bits & 4) != 0 && view->caret >= 0 && view->caret < view->layoutCount) {
    const int32_t k = view->layout[view->caret].kernX;
    // No kerning at the caret shows as 0.
    bar.kerning_value = k == kRunNoKerning ? 0 : k;
  }
  if ((bits & 8) != 0) bar.pair_count = view->font != nullptr ? view->font->CountKerningPairs(view->currentMaster) : 0;
  if ((bits & 0x10) != 0 && view->caret >= 0 && show_table && view->caret < view->layoutCount) {
    if (view->mode == METRICS_MODE && current_table == &metrics_table)
      SelectMetricsRowOfGlyph(view->layout[view->caret].glyphIndex);
    else if (view->mode == KERNING_MODE && current_table == &kerning_table && view->caret + 1 < view->layoutCount)
      SelectKerningRowOfPair(view->layout[view->caret].glyphIndex, view->layout[view->caret + 1].glyphIndex);
  }
  // A call with no bits only updates has_item.
  if (bits != 0) bar.ShowValues();
  return 0;
}

void FPREVIEW::OnTypedValue(int32_t field) {
  // Only the sidebearing, width and kerning fields are read; a missing font ignores the typed
  // value.
  if (view == nullptr || view->font == nullptr || field < EDIT_LSB || field > EDIT_KERNING) return;
  // At most 255 characters of the editor text are parsed.
  const METRICS_EDIT_VALUE typed = ReadMetricsEditText(view->editor.m_text.substr(0, 255));
  int32_t value = 0;
  if (typed.kind == METRICS_EDIT_VALUE::kNumber) {
    value = typed.value;
  } else if (typed.kind == METRICS_EDIT_VALUE::kGlyph && field != EDIT_KERNING) {
    // "=name": the named glyph's value in the current master.
    int32_t index = -1;
    if (!view->font->FindGlyph(typed.glyphName.c_str(), &index, 0) || view->font->GetGlyph(index) == nullptr) return;
    const METRICS_ROW row = ComputeMetricsRow(*view->font, index, view->currentMaster);
    const int32_t side = field == EDIT_LSB ? row.left : row.right;
    // A width field takes the glyph's width; a side field takes its side, or 0 when it has none.
    // Example: typing "=n" into the right field copies n's right sidebearing in the current
    // master.
    value = field == EDIT_WIDTH ? row.width : side == kMetricsNoSidebearing ? 0 : side;
  } else {
    // Text that is neither a number nor a glyph reference, or a glyph reference for kerning,
    // changes nothing.
    return;
  }
  switch (field) {
    case EDIT_LSB: bar.left_sidebearing = value; break;
    case EDIT_RSB: bar.right_sidebearing = value; break;
    case EDIT_WIDTH: bar.advance_width = value; break;
    default: bar.kerning_value = value; break;
  }
  // The typed value goes onto the bar first, then is applied as if entered there.
  if (field == EDIT_KERNING)
    ApplyBarKerning();
  else
    ApplyBarMetrics();
}

LRESULT FPREVIEW::OnNotify(WPARAM code, LPARAM lparam) {
  switch (code) {
    case 2006:
      if (view != nullptr && view->IsCreated()) view->SetFocus();
      return 0;
    case 2008:
      // With ChartAutoHide only the windows of the current font show.
      if (GlobalOptions().ChartAutoHide) ShowWindow(int32_t(lparam) == font_index ? SW_SHOWNOACTIVATE : SW_HIDE);
      return 0;
    case 2010:
      // The table takes focus only when a row is selected in it.
      if (show_table && selected_row >= 0 && current_table->IsCreated()) current_table->SetFocus();
      return 0;
    case 2016:
      SaveBarState(1);
      SaveModeLayout();
      return 0;
    case 2019: OnTypedValue(int32_t(lparam)); return 0;
    case 2031:
      if (show_table && current_table == &kerning_table && !kerning_rows.empty()) {
        const int32_t count = current_table->GetItemCount();
        // Bit 1 of lparam moves up, otherwise down; with no selection it starts at row 0. A step
        // outside the rows does nothing, so moving up from row 0 stays put.
        int32_t next = (lparam & 1) != 0 ? selected_row - 1 : selected_row + 1;
        if (selected_row < 0) next = 0;
        if (next >= 0 && next < count) SelectTableRow(next, 0);
      }
      return 0;
    case 2044:
      if (lparam != 0) {
        const int32_t* pair = reinterpret_cast<const int32_t*>(lparam);
        // lparam points at two glyph indices: the left one and the right one.
        SelectKerningRowOfPair(pair[0], pair[1]);
      }
      return 0;
    case 2056:
      if (view != nullptr && view->mode != TEXT_MODE && view->processFeatures) RelayoutText();
      return 0;
    case 2037:
      // The bar's size text is not touched here.
      SetPointSize(int32_t(lparam));
      ShowSize(int32_t(lparam), 0);
      return 0;
    case 2039:
      // Dropping the caret first makes SetTextW treat it as not at the end, so the new text starts
      // with no caret.
      if (view != nullptr) view->caret = -1;
      SetText(reinterpret_cast<const char*>(lparam), 0);
      return 0;
    default: return 0;
  }
}

LRESULT FPREVIEW::OnQuery(WPARAM code) const {
  switch (code) {
    // Answers the main window's queries: 4 whether a font is shown, 21 the reference display, 666
    // and 667 the table and bottom-bar flags; any other code gives 0.
    case 4: return GetFont() != nullptr ? 1 : 0;
    case 21: return view != nullptr ? view->showReferences : 0;
    case 666: return show_table;
    case 667: return show_bottom_bar;
    default: return 0;
  }
}

void FPREVIEW::LockUi(int32_t locked) {
  // ui_locked also blocks OnClose. The count label is not in the list below and keeps its state.
  ui_locked = locked;
  const BOOL enable = locked == 0;
  for (CWnd* child :
       std::initializer_list<CWnd*>{view, &toolbar, &toolbar2, &kerning_table, &metrics_table, &splitter,
                                    &filter_button})
    if (child != nullptr && child->IsCreated()) ::EnableWindow(child->GetSafeHwnd(), enable);
}

// ---- Glyphs changed elsewhere ----

void FPREVIEW::OnGlyphChanged(int32_t glyph, LPARAM sender) {
  // Changes this window sent itself are not handled again.
  if (sender == reinterpret_cast<LPARAM>(this)) return;
  if (view == nullptr || view->font == nullptr) return;
  // A sender of 0 skips the view relayout; the table rows and the pair count are refreshed either
  // way.
  if (sender != 0) {
    int32_t isCaret = 0;
    if (view->ShowsGlyph(glyph, &isCaret)) {
      RelayoutText();
      if (isCaret) OnUpdate(3, 0);
    }
    view->ValidateCaret();
  }
  if (show_table) UpdateTableRows(glyph);
  OnUpdate(8, 0);
}

void FPREVIEW::ApplyBatch() {
  if (view == nullptr || view->font == nullptr) return;
  if (show_table) {
    // From 32 glyphs up, one full refill replaces the row-by-row updates.
    if (batch_glyphs.size() >= 32)
      RefillTable();
    else
      for (int32_t g : batch_glyphs) UpdateTableRows(g);
  }
  // Set when any batch glyph is laid out, or is a component of a laid-out glyph; the loops stop at
  // the first such glyph.
  bool referred = false;
  for (int32_t g : batch_glyphs) {
    for (int32_t i = 0; i < view->layoutCount && !referred; i++) {
      referred = view->layout[i].glyphIndex == g || HasComponentOf(*view->font, view->layout[i].glyphIndex, g);
    }
    if (referred) break;
  }
  bool current = false;
  std::vector<int32_t> shown;
  // The batch narrows to the glyphs the view shows. Any of them means a relayout, and a bar
  // refresh if one is under the caret; if none shows but a composite uses one, a repaint is
  // enough.
  for (int32_t g : batch_glyphs) {
    int32_t isCaret = 0;
    if (view->ShowsGlyph(g, &isCaret)) {
      shown.push_back(g);
      current = current || isCaret != 0;
    }
  }
  batch_glyphs = shown;
  if (!batch_glyphs.empty()) {
    RelayoutText();
    if (current) OnUpdate(3, 0);
  } else if (referred) {
    view->Invalidate(0);
  }
}

// ---- Commands ----

namespace {

// Each zoom command pairs with the factor given to ZoomToFit; UpdateCommand checks the same factor
// against view->zoom.
const struct {
  UINT id;
  double factor;
} kZooms[] = {{33066, 0.25}, {33067, 0.5}, {33068, 0.75}, {33069, 1.0},
              {33071, 1.5},  {33072, 2.0}, {33614, 0.125}, {33613, 0.0625}};

}  // namespace

// Returns true when the id was handled here, so OnCmdMsg and OnCommand stop routing it.
bool FPREVIEW::RunCommand(UINT id) {
  if (view == nullptr) return false;
  for (const auto& z : kZooms)
    if (z.id == id) {
      if (view->font != nullptr) {
        view->ZoomToFit(z.factor, 0);
        // Fitting changes the size, so the bar shows "Auto".
        ShowSize(-1, 1);
      }
      return true;
    }
  // The class menus' entries: the class goes to the classes panel.
  int32_t classIndex = -1, kind = 0;
  if (view->classMenu.Find(id, &classIndex, &kind)) {
    ToMain(QVFRAME_SETSTATE, 22, classIndex);
    return true;
  }
  if (id == kMetricsFilterButtonId) {
    // A menu result of 0 means no filter was chosen.
    if (filter_button.m_nMenuResult != 0) ChooseFilter(filter_button.m_nMenuResult);
    return true;
  }
  switch (id) {
    case ID_METRICS_ZOOM_IN:
    case ID_METRICS_ZOOM_OUT:
      if (view->pointSize > 0) {
        // The point size steps by 5/4 or 3/4: 24 gives 30 or 18. At 8, 3/4 gives 6, which
        // SetPointSize raises back to 8. A fitted view scales its zoom by 1.25 or 0.8.
        const int32_t size = view->pointSize * (id == ID_METRICS_ZOOM_IN ? 5 : 3) / 4;
        SetPointSize(size);
        ShowSize(view->pointSize, 1);
      } else {
        view->ZoomBy(id == ID_METRICS_ZOOM_IN ? 1.25 : 0.8);
      }
      return true;
    case ID_METRICS_COPY_TO_COMPOSITES: CopyToComposites(); return true;
    case ID_METRICS_TRANSFORM:
      if (view->caret >= 0 && view->font != nullptr && (view->mode == METRICS_MODE || view->mode == KERNING_MODE))
        ToMain(QVFRAME_NOTIFY, 2027, -1);
      return true;
    case ID_METRICS_FOCUS_CYCLE:
      // Focus cycles from anything else to the view, and from the view to the shown table.
      if (::GetFocus() != view->GetSafeHwnd())
        view->SetFocus();
      else if (show_table && current_table->IsCreated())
        current_table->SetFocus();
      return true;
    case ID_METRICS_UNDO: UndoStep(); return true;
    case ID_METRICS_REDO: RedoStep(); return true;
    case ID_METRICS_COPY:
    case ID_METRICS_CUT:
      // Cut deletes only what went onto the clipboard.
      if (view->mode == TEXT_MODE && CopyText() && id == ID_METRICS_CUT) view->ReplaceGlyph(-2, 0, 0);
      return true;
    case ID_METRICS_DELETE:
      if (view->font == nullptr || view->layoutCount == 0) return true;
      if (view->mode == TEXT_MODE)
        view->ReplaceGlyph(-2, 0, 0);
      else if (view->mode == KERNING_MODE && view->caret >= 0)
        SetPairKerning(view->caret, kMetricsNoPair, 12);
      return true;
    case ID_METRICS_PASTE:
      if (view->mode == TEXT_MODE) PasteText();
      return true;
    case ID_METRICS_QUICK_SAVE:
      if (view->mode == METRICS_MODE || view->mode == KERNING_MODE) QuickSave();
      return true;
    case ID_METRICS_QUICK_OPEN:
      if (view->mode == METRICS_MODE || view->mode == KERNING_MODE) QuickOpen();
      return true;
    case ID_METRICS_EDIT_KERNING:
      // The main frame runs "Kerning Information" with this window's master.
      if (view->font != nullptr && view->mode == KERNING_MODE)
        ToMain(QVFRAME_NOTIFY, 2010, LPARAM(std::max(view->currentMaster, 0)));
      return true;
    case ID_METRICS_SELECT_ALL:
      if (view->font != nullptr && view->mode == TEXT_MODE && view->layoutCount > 0) {
        view->SetCaret(view->layoutCount, 0);  // the last item, caret after it
        view->caretAfter = 1;
        view->selectionStart = 0;
        view->selectionEnd = view->layoutCount;
        view->Invalidate(0);
      }
      return true;
    // Ids not listed go on to the option commands.
    default: return RunOptionCommand(id);
  }
}

std::string FPREVIEW::GetEscapedText() const {
  // The view's text in the escaped form used by the metrics text helpers; empty without a view.
  return view != nullptr ? EscapeMetricsText(view->mainText) : std::string();
}

bool FPREVIEW::QuickSave() {
  if (view == nullptr || view->font == nullptr) return false;
  std::string error;
  // Saves the current master of the font under the user's shared path; a failure shows the error
  // and keeps the earlier mark.
  if (!QuickSaveMetrics(*view->font, GlobalOptions().SharedPathUser, view->currentMaster, &error)) {
    AfxMessageBox(error.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  quick_saved = 1;
  // The time of the save, used by QuickOpen to say how long ago it was made.
  quick_save_time = int64_t(std::time(nullptr));
  return true;
}

void FPREVIEW::QuickOpen() {
  // Requires an earlier quick save in this window for this font, since SetFont clears the mark.
  if (view == nullptr || view->font == nullptr || !quick_saved) return;
  DWARNSAVE ask(this);
  char ago[512];
  // The age text is put into the string-table format; snprintf cuts the result to 511 characters.
  std::snprintf(ago, sizeof ago, std::string(GetStringText(kStringHappenedAgo)).c_str(),
                QuickSaveAgeText(int64_t(std::time(nullptr)) - quick_save_time).c_str());
  ask.info = ago;
  if (ask.DoModal() != IDOK) return;
  FONT* font = view->font;
  std::string error;
  // The dialog's check box is passed on to QuickOpenMetrics.
  const bool read = QuickOpenMetrics(*font, GlobalOptions().SharedPathUser, view->currentMaster, ask.check != 0, &error);
  if (!read) {
    AfxMessageBox(error.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Tells the main window that every glyph of the font changed.
  ToMain(QVGLYPH_UPDATE, WPARAM(-1), LPARAM(font));
  // The font is compared again after the send before this window relayouts with it.
  if (view != nullptr && view->font == font) {
    RelayoutText();
    OnUpdate(15, 0);
  }
}

bool FPREVIEW::PasteText() {
  if (view == nullptr || view->font == nullptr || !OpenClipboard(GetSafeHwnd())) return false;
  std::string text;
  bool endsInToken = false;
  int32_t count = 0;
  std::vector<uint8_t> data;
  // The window's own escaped format comes first. Text over kTextLimit is dropped there, and the
  // system text is tried instead.
  if (GetClipboardData(RegisterClipboardFormat("QV Text"), data)) {
    // Our own escaped text, up to its end mark.
    text.assign(data.begin(), data.end());
    text = text.substr(0, text.find('\0'));
    if (text.size() > size_t(kTextLimit)) text.clear();
    count = CountMetricsItems(*view->font, text, &endsInToken);
  }
  std::string system;
  if (text.empty() && GetClipboardText(system)) text = PastedMetricsText(*view->font, Cp1252ToUtf16(system), &count);
  // The clipboard is closed before the text is inserted.
  CloseClipboard();
  if (text.empty()) return false;
  InsertText(text, endsInToken, count, 0);
  return true;
}

void FPREVIEW::InsertText(const std::string& text, int32_t endsInToken, int32_t count, int32_t fromDrop) {
  if (view == nullptr || view->font == nullptr || text.empty()) return;
  std::string result = text;
  int32_t start = 0;
  if (view->layoutCount > 0) {
    // The insertion point is the end when there is no caret, otherwise the caret, plus one when it
    // sits after its item: caret 2 after its glyph gives 3. A selection replaces the range between
    // its ends.
    const int32_t at = view->caret < 0 ? view->layoutCount : view->caret + (view->caretAfter ? 1 : 0);
    int32_t from = at, to = at;
    if (view->selectionStart >= 0 && view->selectionEnd >= 0) {
      from = std::min(view->selectionStart, view->selectionEnd);
      to = std::max(view->selectionStart, view->selectionEnd);
    }
    // An empty view takes the pasted text as it is, starting at 0.
    result = InsertMetricsText(*view->font, GetEscapedText(), from, to, text, endsInToken != 0);
    start = from;
  }
  // A text over the limit would be cut inside a token: it is refused.
  if (result.size() > size_t(kTextLimit)) {
    ::MessageBeep(0);
    return;
  }
  SetText(result.c_str(), 0);
  view->selectionStart = -1;
  view->selectionEnd = -1;
  view->caretAfter = 0;
  // The caret lands after the inserted items, capped at the item count: inserting 3 items at 4
  // puts it at 7.
  view->SetCaret(std::min(start + count, view->layoutCount), fromDrop ? 1 : 0);
  view->Invalidate(0);
}

bool FPREVIEW::CopyText() {
  if (view == nullptr || view->font == nullptr) return false;
  METRICS_COPY_TEXT copy;
  // MakeMetricsCopy gives both a plain 16-bit text and the escaped tokens of the selection.
  if (!MakeMetricsCopy(*view->font, view->mainText, view->selectionStart, view->selectionEnd, &copy)) return false;
  if (!OpenClipboard(GetSafeHwnd())) return false;
  bool ok = EmptyClipboard() != 0;
  // The host's system text is 8-bit: the 16-bit codes go as far as it
  // carries them.
  ok = ok && SetClipboardText(Utf16ToCp1252(copy.wide)) != 0;
  // The tokens go with their terminator (size + 1), matching the cut at '\0' in PasteText.
  ok = ok && SetClipboardData(RegisterClipboardFormat("QV Text"), copy.tokens.data(), copy.tokens.size() + 1) != 0;
  CloseClipboard();
  return ok;
}

// Returns true for the ids it answers, which also lets OnCmdMsg claim those ids when probing for a
// handler.
bool FPREVIEW::UpdateCommand(CCmdUI* ui) {
  if (view == nullptr) return false;
  const UINT id = ui->m_nID;
  for (const auto& z : kZooms)
    if (z.id == id) {
      ui->Enable(view->font != nullptr);
      // A zoom entry is checked only while the view is fitted, at exactly that factor.
      ui->SetCheck(view->pointSize < 0 && view->zoom == z.factor ? 1 : 0);
      return true;
    }
  switch (id) {
    case ID_METRICS_DELETE: {
      // A selection for Delete needs an end past its start; Copy and Cut below also accept equal
      // ends.
      const bool selection = view->selectionStart >= 0 && view->selectionEnd > view->selectionStart;
      // A kerning value shows for the pair: a value other than none, or a
      // pair of the left glyph's own (even of 0).
      bool kerned = false;
      if (view->font != nullptr && view->caret >= 0 && view->caret + 1 < view->layoutCount) {
        const int32_t k = view->layout[view->caret].kernX;
        const GLYPH* left = view->font->GetGlyph(view->layout[view->caret].glyphIndex);
        kerned = (k != 0 && k != kRunNoKerning) ||
                 (left != nullptr && left->FindKerningPair(view->layout[view->caret + 1].glyphIndex) >= 0);
      }
      // Text mode needs the caret on item 1 or later, or a selection; kerning mode needs the caret
      // on item 1 or later and a kerned pair.
      ui->Enable(view->font != nullptr && view->layoutCount > 0 &&
                 ((view->mode == TEXT_MODE && (view->caret >= 1 || selection)) ||
                  (view->mode == KERNING_MODE && view->caret >= 1 && kerned)));
      return true;
    }
    case ID_METRICS_COPY:
    case ID_METRICS_CUT:
      ui->Enable(view->font != nullptr && view->mode == TEXT_MODE && view->layoutCount > 0 &&
                 view->selectionStart >= 0 && view->selectionEnd >= view->selectionStart);
      return true;
    case ID_METRICS_QUICK_SAVE:
    case ID_METRICS_QUICK_OPEN:
      ui->Enable(view->font != nullptr && (view->mode == METRICS_MODE || view->mode == KERNING_MODE) &&
                 (id == ID_METRICS_QUICK_SAVE || quick_saved != 0));
      return true;
    case ID_METRICS_PASTE:
      ui->Enable(view->font != nullptr && view->mode == TEXT_MODE && (view->caret >= 0 || view->layoutCount == 0) &&
                 (IsClipboardFormatAvailable(RegisterClipboardFormat("QV Text")) ||
                  IsClipboardFormatAvailable(CF_TEXT)));
      return true;
    case ID_METRICS_SELECT_ALL:
      ui->Enable(view->font != nullptr && view->mode == TEXT_MODE && view->layoutCount > 0);
      return true;
    case ID_METRICS_EDIT_KERNING: ui->Enable(view->font != nullptr && view->mode == KERNING_MODE); return true;
    case ID_METRICS_PAIRS_PANE: {
      ui->Enable(1);
      std::string text;
      if (view->font != nullptr) {
        text = GetStringText(kStringPairs);
        // The first %d takes the pair count; with no font the pane's text is empty.
        const size_t at = text.find("%d");
        if (at != std::string::npos) text.replace(at, 2, std::to_string(bar.pair_count));
      }
      ui->SetText(text.c_str());
      return true;
    }
    case ID_METRICS_ZOOM_IN:
    case ID_METRICS_ZOOM_OUT: ui->Enable(1); return true;
    case ID_METRICS_UNDO: ui->Enable(CanUndoStep()); return true;
    case ID_METRICS_REDO: ui->Enable(CanRedoStep()); return true;
    case ID_METRICS_TRANSFORM:
      ui->Enable(view->caret >= 0 && view->font != nullptr &&
                 (view->mode == METRICS_MODE || view->mode == KERNING_MODE));
      // Transform is never shown as checked.
      ui->SetCheck(0);
      return true;
    default: return UpdateOptionCommand(ui);
  }
}

BOOL FPREVIEW::OnCmdMsg(UINT id, int32_t code, void* extra, CommandHandlerInfo* handlerInfo) {
  // Three paths: an update request answered by UpdateCommand, a command run by RunCommand, and a
  // handler probe where UpdateCommand on a blank CCmdUI decides whether this frame claims the id
  // without running it.
  if (code == CN_UPDATE_COMMAND_UI && extra != nullptr) {
    if (UpdateCommand(static_cast<CCmdUI*>(extra))) return 1;
  } else if (code == CN_COMMAND && handlerInfo == nullptr) {
    if (RunCommand(id)) return 1;
  } else if (code == CN_COMMAND && handlerInfo != nullptr) {
    CCmdUI probe;
    probe.m_nID = id;
    if (UpdateCommand(&probe)) {
      handlerInfo->target = this;
      return 1;
    }
  }
  return CQVMDIChildWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL FPREVIEW::OnCommand(WPARAM wparam, LPARAM lparam) {
  // The command id is the low word of wparam.
  if (RunCommand(UINT(wparam & 0xFFFF))) return 1;
  return CQVMDIChildWnd::OnCommand(wparam, lparam);
}

// ---- Toolbar state ----

void FPREVIEW::SaveBarState(int32_t closing) {
  // Writes visibility, floating state and position under the prefix's keys; a floating bar's
  // position is taken from its mini frame, and that position is also kept in *pos.
  auto save = [](CQVToolBar& bar, const char* prefix, int32_t visible, POINT* pos) {
    const std::string key(prefix);
    WriteGeneralInt(key + "_BarVisible", visible);
    const bool floating = bar.IsFloating() && bar.GetMiniFrame() != nullptr;
    WriteGeneralInt(key + "_BarFloat", floating ? 1 : 0);
    RECT r{0, 0, 0, 0};
    ::GetWindowRect(floating ? bar.GetMiniFrame()->GetSafeHwnd() : bar.GetSafeHwnd(), &r);
    *pos = POINT{r.left, r.top};
    WriteGeneralInt(key + "_BarPosX", r.left);
    WriteGeneralInt(key + "_BarPosY", r.top);
  };
  // The commands bar is hidden while its state is saved. It shows again only when the window is
  // not closing and the bar was visible before.
  bool wasVisible = false;
  if (toolbar.IsCreated()) {
    wasVisible = ::IsWindowVisible(toolbar.GetSafeHwnd()) != 0;
    // Stores the commands_bar_visible flag, not what the screen showed.
    save(toolbar, "MetricsTool", commands_bar_visible, &commands_bar_pos);
    toolbar.ShowWindow(SW_HIDE);
  }
  // The tools bar is saved where it stands and is not hidden.
  if (toolbar2.IsCreated()) save(toolbar2, "MetricsMode", tools_bar_visible, &tools_bar_pos);
  if (!closing && wasVisible) toolbar.ShowWindow(SW_SHOWNOACTIVATE);
}
