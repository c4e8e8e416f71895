// FPREVIEW: the metrics window, an MDI child frame that shows one open font
// through a line of glyphs (the text view WPREVIEW) with its two toolbars.
// It keeps the font's index in the open-font list (the view keeps the
// pointer) and the window's text with a one-step undo; the main frame
// gives it both after creation, and it follows the font through
// QVFONT_CHANGED and lets go of it, closing itself, through QVFONT_CLOSE.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/controls.h"
#include "platform/host/list_view.h"
#include "platform/host/menu.h"
#include "ui/qv_buttons.h"
#include "ui/qv_frames.h"
#include "ui/qv_toolbar.h"
#include "ui/splitter_bar.h"
#include "views/metrics/metrics_bar.h"
#include "views/metrics/metrics_table.h"
#include "views/metrics/metrics_view.h"

class FONT;
class FPREVIEW;

// A table of the pane: its keys go to the frame first (Delete and
// Backspace remove the kerning table's pair, Left and Right step the
// value, Tab goes to the view).
class CMetricsTableList : public CListCtrl {
 public:
  FPREVIEW* owner = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
};

// The metrics window's toolbars and their button resources.
constexpr UINT ID_METRICS_COMMANDS_TOOLBAR = 35016;
constexpr UINT ID_METRICS_TOOLS_TOOLBAR = 35018;
constexpr UINT kMetricsCommandsResource = 250;
constexpr UINT kMetricsToolsResource = 673;
// The view's child id, the tables' and the splitter's.
constexpr UINT kMetricsViewId = 1;
constexpr UINT kKerningTableId = 333;
constexpr UINT kMetricsTableId = 334;
constexpr UINT kMetricsSplitterId = 999;
constexpr UINT kMetricsFilterButtonId = 335;
constexpr UINT kMetricsCountLabelId = 336;
constexpr UINT kMetricsFilterMenu = 733;

// The filter a command of the filter menu chooses.
int32_t TableFilterOfCommand(UINT command);

// The window's commands handled by the frame.
enum : UINT {
  ID_METRICS_ZOOM_IN = 32851,
  ID_METRICS_ZOOM_OUT = 32852,
  ID_METRICS_UNDO = 32853,
  ID_METRICS_REDO = 32854,
  ID_METRICS_COPY_TO_COMPOSITES = 33560,
  ID_METRICS_TRANSFORM = 32978,
  ID_METRICS_FOCUS_CYCLE = 33731,
  ID_METRICS_PAIRS_PANE = 22036,
  ID_METRICS_QUICK_SAVE = 33103,
  ID_METRICS_QUICK_OPEN = 33104,
  ID_METRICS_COPY = 57634,
  ID_METRICS_CUT = 57635,
  ID_METRICS_DELETE = 32871,
  ID_METRICS_PASTE = 57637,
  ID_METRICS_SELECT_ALL = 32873,
  ID_METRICS_EDIT_KERNING = 33125,
};

// The kerning value that stands for no pair: setting it removes the pair.
inline constexpr int32_t kMetricsNoPair = 22222;
// A sidebearing without value (a glyph with neither outline nor
// components).
inline constexpr int32_t kMetricsNoSidebearing = 0xFFFFF;

// The font's strikeout values in font units from its TrueType data's
// units: value x units per em / TrueType units per em, rounded with an
// exact half going down. Without TrueType units per em the value is taken
// as it is.
int32_t StrikeoutToFontUnits(int32_t value, int32_t unitsPerEm, int32_t ttUnitsPerEm);
// The reverse, for writing the bar's values back.
int32_t StrikeoutFromFontUnits(int32_t value, int32_t unitsPerEm, int32_t ttUnitsPerEm);

// What Copy to Composites and Copy to the Class ask of the user: the copy
// dialog (above the views) is installed by the application and answers
// the ticked glyphs and the option; false on Cancel or when none is
// installed.
struct COPY_METRICS_CHOICE {
  FONT* font = nullptr;
  const EXARRAY<int32_t>* candidates = nullptr;
  std::string prompt;  // UTF-8
  std::string option;
  EXARRAY<int32_t> ticked;
  int32_t sidebearingsOnly = 0;
};
using COPY_METRICS_PROMPT = bool (*)(CWnd* parent, COPY_METRICS_CHOICE& choice);
void SetCopyMetricsPrompt(COPY_METRICS_PROMPT prompt);

// The font's underline and strikeout values as the window edits them.
struct LINE_METRICS {
  int16_t underline_position = 0;
  int16_t underline_thickness = 0;
  int32_t strikeout_position = 0;
  int32_t strikeout_size = 0;
  bool operator==(const LINE_METRICS& o) const {
    return underline_position == o.underline_position && underline_thickness == o.underline_thickness &&
           strikeout_position == o.strikeout_position && strikeout_size == o.strikeout_size;
  }
};

class FPREVIEW : public CQVMDIChildWnd {
 public:
  // The text's limit: at most this many units are ever copied into it.
  static constexpr int32_t kTextLimit = 0x4000;

  FPREVIEW();
  ~FPREVIEW() override;

  BOOL Create(const char* caption, CMDIFrameWnd* frame);

  // Replaces the text (each byte one unit, at most kTextLimit units).
  void SetText(const char* text, int32_t flags);
  // The same for a 16-bit text; 0 when the text was unchanged (then no
  // undo text is kept).
  int32_t SetTextW(const char16_t* text, int32_t flags);
  // Shows another font (null: none).
  void SetFont(FONT* font);
  // Shows the font of an open-font index, asked from the main frame.
  void SetFontIndex(int32_t index);
  void UpdateTitle();
  // Places the children; nothing for a minimised window or without a view.
  virtual void Layout(UINT type, int32_t cx, int32_t cy);
  // The view after its size changed (or forced): a fitted view takes its
  // zoom factor to the new height; the caret item stays in sight.
  void ResizeView(int32_t force);

  // ---- Modes, size, masters and lines ----
  // Nothing for the present mode unless forced; the old mode's layout
  // switches are stored and the new mode's read.
  void SetMode(int32_t mode, int32_t fromUser, int32_t force);
  // A negative size shows zoom factor 1.0; else 8..1000 points.
  void SetPointSize(int32_t size);
  // "Auto" below 1, else the size, into the bar's size box (toBar).
  void ShowSize(int32_t size, int32_t toBar);
  void SetMaster(int32_t master, int32_t notify);
  void SetUnderline(int32_t on);
  void SetStrikethrough(int32_t on);
  void SaveModeLayout();
  void LoadModeLayout();
  // The toolbars' visibility, floating state and place into the profile
  // ("MetricsTool_*" the commands, "MetricsMode_*" the modes); closing
  // leaves the commands bar hidden.
  void SaveBarState(int32_t closing);

  // ---- Edits of the font ----
  // The bar's left sidebearing, right sidebearing or advance width (the
  // first that differs from the item's) applied to the current item's
  // glyph (kerning mode: the pair's right glyph).
  void ApplyBarMetrics();
  void ApplyBarKerning();
  // Sets the kerning of the pair at a view position (kMetricsNoPair
  // removes it); flag 1 refreshes the bar's metrics values too.
  void SetPairKerning(int32_t position, int32_t value, int32_t flag);
  // The bar's underline and strikeout values into the font, clamped; one
  // undo step of the window.
  void ApplyLineMetrics();
  // A value typed in a table cell; a step of the table's selected row.
  void EditTableValue(int32_t value, int32_t row, int32_t column);
  void StepTableValue(int32_t d, int32_t ctrl);
  // kind 1 width, 2 left sidebearing, 3 right sidebearing.
  void ChangeMetricsRow(int32_t d, int32_t kind);
  void ChangeKerningRow(int32_t d);
  // Delete in the kerning table.
  void DeleteKerningRow();
  // The window's Undo and Redo of glyph steps (text mode: the text).
  void UndoStep();
  void RedoStep();
  bool CanUndoStep() const;
  bool CanRedoStep() const;
  // Copies the source glyph's metrics to the glyphs given (the dialogs'
  // ticked glyphs): composites keep their first component at 0; class
  // members are moved to the source's left sidebearing. Sidebearings only
  // keeps each glyph's ink width.
  void CopyMetricsToComposites(int32_t source, const EXARRAY<int32_t>& glyphs, int32_t sidebearingsOnly);
  void CopyMetricsToMembers(int32_t source, const EXARRAY<int32_t>& glyphs, int32_t sidebearingsOnly);
  // The commands: the current glyph's metrics to the composites built on
  // it, or to the members of class i, as the user ticks them.
  void CopyToComposites();
  void CopyToClass(int32_t classIndex);
  // The members of class i that Copy to the Class offers: every member but
  // the class's key glyph.
  void CopyCandidates(int32_t classIndex, EXARRAY<int32_t>* out) const;

  // ---- The table pane ----
  // The table of the mode in the pane (metrics mode the metrics table,
  // kerning mode the kerning table), filled when it was not; hidden
  // without show_table.
  void ShowTablePane();
  // Rows collected again from the font, listed through the filter and
  // sorted by the table's sort column.
  void RefillTable();
  void SortTable(int32_t column);
  // The row index of the selected list position (-1 none).
  int32_t SelectedRowIndex() const;
  void SelectTableRow(int32_t position, int32_t force);
  void SelectMetricsRowOfGlyph(int32_t glyph);
  void SelectKerningRowOfPair(int32_t left, int32_t right);
  // After a change of one glyph: its metrics row, or its pairs' rows.
  void UpdateTableRows(int32_t glyph);
  // The column widths for a pane of table_width pixels.
  void SizeTableColumns();
  // The filter button takes the menu and caption of the pane's table's
  // filter; the count label the number of listed rows.
  void UpdateFilterButton();
  void UpdateCountLabel();
  // A filter chosen from the button's menu: the table is listed again.
  void ChooseFilter(UINT command);
  // A key pressed in a table; true when the frame took it.
  bool OnTableKey(const CListCtrl* table, UINT key);
  // A row the user selected goes into the text: in metrics and kerning
  // mode it replaces the current glyph or pair; in text mode or without a
  // current item the text becomes the row's template text (option
  // PreviewApplyTemplate, Ctrl not held).
  void ApplyRowSelection();

  // Text mode: the selected items on the clipboard as the system's text
  // and as the escaped window text ("QV Text"); false when nothing went.
  bool CopyText();
  // Text mode: "QV Text" from the clipboard, else the system's text, put
  // in at the caret or over the selection; false when nothing was pasted.
  bool PasteText();
  // Escaped text standing for `count` items put in at the caret or over
  // the selection; the caret goes after it.
  void InsertText(const std::string& text, int32_t endsInToken, int32_t count, int32_t fromDrop);
  // Quick Save: the font's metrics into its own quick-save file; false,
  // with the reason shown, when they could not be written.
  bool QuickSave();
  // Quick Open: after the confirmation, the quick-saved metrics back into
  // the font as one undo step (optionally keeping the current ones as the
  // quick save).
  void QuickOpen();
  // The view's text in its escaped 8-bit form.
  std::string GetEscapedText() const;

  FONT* GetFont() const { return view != nullptr ? view->font : nullptr; }
  // The text before the last text change.
  const char16_t* UndoText() const { return undo_text.get(); }

  WPREVIEW* view = nullptr;
  CQVToolBar toolbar;   // "Metrics Window": the commands
  CQVToolBar toolbar2;  // "Metrics Tools": the modes
  DPREVIEW bar;
  CMetricsTableList kerning_table;
  CMetricsTableList metrics_table;
  CListCtrl* current_table = &kerning_table;
  CSplitterBar splitter;
  CMenu filter_menu;
  CQVMenuButton filter_button;
  CStatic count_label;
  std::vector<KERNING_ROW> kerning_rows;
  std::vector<METRICS_ROW> metrics_rows;
  int32_t kerning_sort = 0;
  int32_t metrics_sort = 0;
  int32_t filter = 0;
  int32_t font_index = -1;
  int32_t ui_locked = 0;
  int32_t quick_saved = 0;
  int64_t quick_save_time = 0;  // seconds since 1970
  int32_t show_bottom_bar = 0;
  int32_t show_table = 0;
  int32_t table_width = 200;
  int32_t metrics_filter = 0;
  int32_t kerning_filter = 0;
  int32_t undo_running = 0;
  int32_t updating_table = 0;
  int32_t selected_row = -1;
  int32_t table_filled = 0;
  int32_t skip_table_select = 0;
  int32_t commands_bar_visible = 1;
  int32_t tools_bar_visible = 1;
  POINT commands_bar_pos{0, 0};
  POINT tools_bar_pos{0, 0};
  std::vector<int32_t> batch_glyphs;

 protected:
  int32_t OnCreate(CREATESTRUCT* create);
  void OnDestroy();
  void OnClose();
  void OnSetFocus(CWnd* old);
  RECT RecalcLayout() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  LRESULT ToMain(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnFontClose(WPARAM wparam);
  LRESULT OnFontChanged(WPARAM wparam, LPARAM lparam);
  LRESULT OnSetFontMessage(WPARAM wparam);
  LRESULT OnGetGlyph(LPARAM lparam) const;
  LRESULT OnUpdate(WPARAM bits, LPARAM lparam);
  LRESULT OnNotify(WPARAM code, LPARAM lparam);
  LRESULT OnQuery(WPARAM code) const;
  void OnTypedValue(int32_t field);
  void OnGlyphChanged(int32_t glyph, LPARAM sender);
  void ApplyBatch();
  void LockUi(int32_t locked);
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  BOOL OnCmdMsg(UINT id, int32_t code, void* extra, CommandHandlerInfo* handlerInfo) override;
  // Runs one of the frame's commands; false when the id is not one.
  bool RunCommand(UINT id);
  // The state of a command or the pairs pane; false when not the frame's.
  bool UpdateCommand(CCmdUI* ui);
  // The mode, display, lock, class-kerning and bar commands and those
  // passed to the main frame (metrics_frame_options.cpp).
  bool RunOptionCommand(UINT id);
  bool UpdateOptionCommand(CCmdUI* ui);
  // The warning before an operation that cannot be undone: 1 go on (after
  // a quick save when the user chose it), 0 cancel.
  int32_t ConfirmDangerousOperation();
  // Switches a bit of the view's display word (or lock word) and stores it.
  void SwitchViewBit(uint32_t bit, bool lock);
  void SetClassKerning(int32_t on);
  // The tools (0) or class options (1) menu below the toolbar button.
  void ShowToolbarMenu(UINT button, int32_t subMenu);
  LRESULT OnTableNotify(NMHDR* header);
  // The rows of the current table in list order.
  void ListRows();
  // Rewrites the text so that the item shows the glyph; false when the
  // text has no place for it.
  bool ReplaceItemGlyph(int32_t item, int32_t glyph);
  // The master the tables and bar values read.
  int32_t TableMaster() const;
  // The item the bar's metrics show: kerning mode the pair's right glyph
  // (the first item without a pair), else the current item; -1 none.
  int32_t BarItem() const;
  // The undo and redo of line-metrics steps (the font's undo buffer keeps
  // glyphs only).
  LINE_METRICS ReadLineMetrics() const;
  void WriteLineMetrics(const LINE_METRICS& values);
  // The item a caret at the end of the text stands on (-1 none).
  int32_t LastCaretItem() const;
  // The view takes its text again and lays it out.
  void RelayoutText();

  std::unique_ptr<WPREVIEW> view_owner_;
  std::unique_ptr<char16_t[]> undo_text;
  std::vector<LINE_METRICS> line_undo_;
  std::vector<LINE_METRICS> line_redo_;
  RECT free_rect_{0, 0, 0, 0};
  bool layout_held_ = false;
  bool in_help_ = false;
  POINT view_size_{0, 0};
};
