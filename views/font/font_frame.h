// FCHART: the font window, an MDI child frame that shows one open font as
// a grid of glyph cells. It owns the chart (CFontChart) and the scroll bar
// the chart scrolls by, a toggle button in the top-right corner and the
// header panel in one of two forms: a toolbar docked at the top or the
// bottom bar (CFontBottomDlg). It never owns the FONT: it keeps the font's
// index in the open-font list, the chart keeps the pointer. The main frame
// attaches a font with QVWINDOW_SETFONT; the frame follows it through
// QVFONT_CHANGED and renumbers itself or lets go of it through QVFONT_CLOSE.
//
// The four view modes (names, Unicode ranges, code pages, glyph index) and
// their selectors live in font_modes.cpp; the mouse actions on cells, notes
// and the context menu in cell_actions.cpp; the glyph notifications,
// closing and the width commands in font_frame_notify.cpp.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// QVWINDOW_SETFONT's lparam for a font the main frame has just read from its
// file: none of its glyphs has a cell picture yet.
constexpr intptr_t kSetFontJustRead = 1;
// A bit the main frame adds to QVFONT_CHANGED's lparam when the font it
// tells of has just been read from its file (Revert): none of its glyphs has
// a cell picture yet, and the cells its read mapped are still those of the
// font as read.
constexpr intptr_t kFontChangedJustRead = 0x10000;

#include "platform/host/controls.h"
#include "ui/qv_buttons.h"
#include "ui/qv_frames.h"
#include "ui/qv_toolbar.h"

class CFontChart;
class CFontBottomDlg;
class GLYPH;
class FONT;
using GLYPH_STEP = int32_t (*)(int32_t master, GLYPH* glyph, FONT* font, int32_t test, const void* data);
class CCmdUI;

// The document shell of a font window: it holds only the title.
class CFontDocument {
 public:
  void SetTitle(const std::string& title) { title_ = title; }
  const std::string& GetTitle() const { return title_; }

 private:
  std::string title_;
};

// The font window's header toolbar.
class CFontToolBar : public CQVToolBar {};

// Commands and controls of the font window.
constexpr UINT ID_FONT_EXPAND = 33651;       // GWExpand: toolbar or bottom bar
constexpr UINT ID_FONT_MODE_NAMES = 33208;   // FontModeNames
constexpr UINT ID_FONT_MODE_RANGES = 32974;  // FontModeRanges
constexpr UINT ID_FONT_MODE_PAGES = 33060;   // FontModeCodepages
constexpr UINT ID_FONT_MODE_INDEX = 33209;   // FontModeIndex
constexpr UINT ID_FONT_SELECTOR_FIRST = 6000;  // selector entry n: 6000 + n
constexpr UINT ID_FONT_SELECTOR_LAST = 7000;
constexpr UINT ID_FONT_SELECTOR_COMBO = 600;
constexpr UINT ID_FONT_CAPTION_COMBO = 601;
constexpr UINT ID_FONT_PART_COMBO = 1917;
constexpr UINT ID_FONT_STATUS_PANE = 22036;
constexpr UINT ID_FONT_TOOLBAR = 35015;
constexpr UINT ID_FONT_ADD_NOTE = 33264;          // FontAddNote
constexpr UINT ID_FONT_CREATE_CHARACTERS = 33296; // FontCreateCharacters
constexpr UINT ID_FONT_OPEN_GLYPH = 32980;        // Open Glyph Window
constexpr UINT ID_FONT_KEY_CLASS_FIRST = 9000;    // key glyph class n: 9000 + n
constexpr UINT ID_FONT_KEY_CLASS_LAST = 10000;
constexpr UINT ID_FONT_SORT_BY_NAME = 33238;      // FontSortByName
constexpr UINT ID_FONT_SORT_BY_UNICODE = 33239;   // FontSortByUnicode
constexpr UINT ID_FONT_SORT_BY_CELLS = 33240;     // FontSortByCodepage
// Commands on the selected glyphs and on the selection (glyph_commands.cpp).
constexpr UINT ID_FONT_MARK_NONE = 33508;
constexpr UINT ID_FONT_MARK_RED = 33509;
constexpr UINT ID_FONT_MARK_BLUE = 33510;
constexpr UINT ID_FONT_MARK_GREEN = 33511;
constexpr UINT ID_FONT_MARK_MAGENTA = 33512;
constexpr UINT ID_FONT_MARK_CYAN = 33513;
constexpr UINT ID_FONT_MARK_CUSTOM = 33736;
constexpr UINT ID_FONT_REMOVE_UNICODE = 33218;    // FontRemoveUnicode
constexpr UINT ID_FONT_NAME_SUFFIX = 33957;       // Add Suffix to Name
constexpr UINT ID_FONT_SELECT_DEFAULT = 33189;    // FontSelectDefault
constexpr UINT ID_FONT_DELETE = 32871;            // EditDelete
constexpr UINT ID_FONT_CREATE_IF_EMPTY = 33768;   // Create Glyphs if Empty
constexpr UINT ID_FONT_CREATE_GLYPHS = 32884;     // ActionNew
constexpr UINT ID_FONT_SELECT_ALL = 32873;
constexpr UINT ID_FONT_INVERT_SELECTION = 32875;  // EditInvertSelectoin
constexpr UINT ID_FONT_DESELECT = 32895;          // EditDeselect
constexpr UINT ID_FONT_DESELECT_ALT = 32810;
constexpr UINT ID_FONT_SELECT_MODIFIED = 33904;   // FontSelectModified
constexpr UINT ID_FONT_SELECT_ENCODING = 33138;   // FontSelectEncoding
constexpr UINT ID_FONT_EDIT = 32981;              // FontEdit
// Clipboard commands (clipboard_commands.cpp).
constexpr UINT ID_FONT_COPY = 57634;    // EditCopy
constexpr UINT ID_FONT_CUT = 57635;     // EditCut
constexpr UINT ID_FONT_PASTE = 57637;   // EditPaste
constexpr UINT ID_FONT_APPEND = 33391;  // EditAppend
constexpr UINT ID_FONT_PASTE_SPECIAL = 57639;  // EditPasteSpecial
constexpr UINT ID_FONT_SAVE_ENCODING = 33176;  // FontSaveEncoding
constexpr UINT ID_FONT_OPEN_CMAP = 33312;      // FontOpenCmap: no effect
constexpr UINT ID_FONT_EXPAND_NAMES = 33124;   // Expand Names File
constexpr UINT ID_FONT_REENCODE = 32929;       // SymbolAssignNames: Reencode Glyphs
constexpr UINT ID_FONT_RENAME = 32930;         // SymbolRenameSymbol: handed to the main frame
constexpr UINT ID_FONT_WIDTH8 = 33058;
constexpr UINT ID_FONT_WIDTH16 = 33055;
constexpr UINT ID_FONT_WIDTH24 = 33056;
constexpr UINT ID_FONT_WIDTH32 = 33057;
constexpr UINT ID_FONT_SYSTEM_MACRO_FIRST = 11000;
constexpr UINT ID_FONT_SYSTEM_MACRO_LAST = 13000;
constexpr UINT kFontToolbarResource = 252;
constexpr UINT kFontContextMenu = 418;
// The font window's QVFRAME_* sub-codes.
constexpr WPARAM kFontStateImported = 24;     // QVFRAME_SETSTATE: show "Imported" in names mode
constexpr WPARAM kFontStateShowClass = 22;    // QVFRAME_SETSTATE to the main frame
constexpr WPARAM kFontNotifyFocusChart = 2006;
constexpr WPARAM kFontNotifyRename = 2005;    // QVFRAME_NOTIFY to the main frame: Rename Glyph
constexpr WPARAM kFontQueryDropFromOther = 1002;
constexpr WPARAM kFontQuerySelector = 1003;

// The frame's view modes (FONT::mode).
constexpr int32_t kModeNames = 1;
constexpr int32_t kModeRanges = 2;
constexpr int32_t kModePages = 3;
constexpr int32_t kModeIndex = 4;

class FCHART : public CQVMDIChildWnd {
 public:
  FCHART();
  ~FCHART() override;

  BOOL Create(const char* caption, CMDIFrameWnd* frame);

  virtual void LayoutChildren();
  void SetCaption(int32_t type);
  void UpdateTitle();
  void CreateToolbarControls();
  // The toolbar's three combo boxes by position; null when missing.
  CQVToolbarComboBoxButton* GetCaptionCombo();
  CQVToolbarComboBoxButton* GetSelectorCombo();
  CQVToolbarComboBoxButton* GetPartCombo();
  // The selection of a toolbar combo box (-1 none or no box) and selecting in it.
  int32_t ComboSelection(UINT id) const;
  void SelectInCombo(UINT id, int32_t item);
  int32_t ComboCount(UINT id) const;

  // View modes and selectors (font_modes.cpp).
  void SetNamesMode();
  void SetRangesMode();
  void SetCodepagesMode();
  void SetIndexMode();
  void SyncMode();
  void SaveModeState();
  // The caption and selector of the mode slot (0 names ... 3 glyph index).
  void SaveModeStateOf(int32_t slot);
  // Shows the mode slot's saved caption and selector entry (the font's
  // mode is already set).
  void ShowModeSlot(const FONT* font, int32_t slot);
  // The end of every switch: the slot's caption and selector, the new
  // cells with the current one selected, and the news to the main frame.
  void ShowSwitchedMode(const FONT* font, int32_t slot);
  void BuildSelector();
  void ShowSelectorItem(int32_t n);
  void SelectMapping(int32_t n);
  void FillPartSelector(int32_t n);
  void ApplyPartSelection();
  void ShowPartSelector(bool show);
  // The text of selector entry n in the present mode ("" when none).
  std::string SelectorText(int32_t n) const;
  // Captions off (item 0 of the caption choice) or on again.
  void SetCaptionsShown(bool on);

  // Cells (cell_actions.cpp).
  int32_t CreateGlyphInCell(int32_t cell, int32_t flags);

  // Notifications and width (font_frame_notify.cpp).
  void RefreshGlyph(int32_t glyph);
  // Undo (redo false) or redo of each glyph of the selected cells, a glyph
  // once, in cell order; and whether any of them has such a step.
  // Puts the glyphs into the command's order (font_sort_commands.cpp).
  void SortGlyphsBy(UINT command);
  void UndoSelected(bool redo);
  bool CanUndoSelected(bool redo) const;
  void SetWidthInCells(int32_t cells);
  bool CanSetWidthInCells(int32_t cells);
  void FitWidth();

  // Per-glyph commands (glyph_batch.cpp). The glyphs of the selected cells,
  // each once, in cell order.
  std::vector<int32_t> SelectedGlyphIndexes() const;
  // Whether some selected glyph has any of the part bits (nodes and mask
  // read exchanged while a glyph's mask is in the outline's place).
  bool AnySelectedGlyphHas(uint32_t parts) const;
  // 0 the user declined (above 128 glyphs, when asked), 1 run without the
  // progress window (below 5), 2 run with it (QVGLYPH_BATCHBEGIN sent).
  int32_t BeginGlyphBatch(int32_t count, bool ask);
  // Closes the progress window and sends QVGLYPH_BATCHEND.
  void EndGlyphBatch();
  // Runs the step on each selected glyph that passes its test, once per
  // glyph: an undo point each (up to 128 glyphs; above, their snapshots are
  // dropped), the glyph and the font marked modified, QVGLYPH_BATCHITEM
  // each below 32 glyphs, else one QVGLYPH_UPDATE -1. Cancel in the progress
  // window keeps the glyphs done so far.
  void ApplyToSelectedGlyphs(GLYPH_STEP step, const void* data);

  // Commands on the selected glyphs (glyph_commands.cpp).
  // Every selected glyph gets the mark; below 32 changed glyphs each cell is
  // repainted and told (QVGLYPH_MARKCHANGED), else the chart once (-1).
  void MarkSelected(uint16_t value);
  // In the Unicode modes the code point of each selected cell; elsewhere
  // every value of each selected glyph.
  void RemoveSelectedUnicodes();
  // The suffix added to the name of each selected named glyph (its Unicode
  // values go); the renamed glyphs' cells are selected.
  void AddSuffixToSelected(const std::string& suffix, bool replace);
  // "Add Suffix to Name": the suffix dialog, then AddSuffixToSelected.
  void OnAddSuffix();
  // The current cell's glyph becomes the font's default glyph.
  void SelectDefaultGlyph();
  // The glyphs a deletion of the selected cells removes: the selected cells
  // (ask) or their glyphs; in the Unicode modes the glyphs that lose every cell.
  int32_t CountGlyphsLosingEveryCell(bool ask) const;
  // Deletes the glyphs of the selected cells (asked first when confirm).
  void DeleteSelected(bool confirm);
  void CreateGlyphsInEmptyCells();
  // A new glyph in every selected cell; the glyphs that would go are named
  // in the warning first, which may keep them under new names.
  void CreateGlyphsInSelectedCells();
  bool AnySelectedEmptyNamedCell() const;
  // Selects the cells of modified glyphs; add keeps the present selection.
  void SelectModified(bool add);

  // Clipboard commands (clipboard_commands.cpp).
  bool AnySelectedHasCopyable() const;
  void CopySelected();
  // Copy, then the selected cells deleted without asking.
  void CutSelected();
  // Paste (append false; it appends in glyph-index mode or without a
  // selection) or Append of the clipboard's glyphs.
  void PasteFromClipboard(bool append);
  // The glyph a glyph window copied, into the current cell.
  void PasteSingleGlyph();
  std::vector<int32_t> PasteTargetCells(int32_t count);
  std::vector<std::string> ReplacedGlyphNames(const std::vector<int32_t>& cells) const;
  // The warning before cells' glyphs are replaced: 0 declined, 0x08
  // replace, 0x01 keep them under new names (also without any to replace).
  int32_t AskReplaceMode(const std::vector<std::string>& names, uint32_t textId);
  // Selects the last cell of each glyph; the last one's becomes current.
  void SelectGlyphCells(const std::vector<int32_t>& glyphs);
  // Paste Special (paste_layers.cpp): the layers chosen in its dialog from
  // the clipboard glyphs into the selected and current cells' glyphs, or
  // those of the same names; one undo point per target glyph (up to 128),
  // QVGLYPH_BATCHBEGIN and QVGLYPH_BATCHEND always paired.
  void PasteSpecial();
  bool CanPasteSpecial() const;
  // Save Encoding (save_encoding.cpp): in glyph-index mode, or in names mode
  // with an encoding other than the standard ones (ids 1-4, 8). A file that
  // cannot be written is reported and adds no encoding.
  void SaveEncoding();
  bool CanSaveEncoding() const;
  // Expand Names File (names_file_command.cpp): the glyph names with their
  // indexes added to a copy of the name table, written into the user's
  // mapping folder (never the shared one).
  void ExpandNamesFile();
  // Reencode Glyphs (reencode_command.cpp), in names and code-page mode: the
  // glyphs keep their codes under another code page (their Unicode values
  // change) or their slots under another encoding (their names change).
  void ReencodeGlyphs();
  bool CanReencode() const;
  // Cells dragged over and dropped on the chart (cell_drops.cpp): a move
  // within this font, a copy from another font window whose masters fit
  // (one, or as many as this font's); an empty source cell copies nothing.
  LRESULT OnChartDragQuery(WPARAM kind, LPARAM source);
  LRESULT OnChartDrop(WPARAM kind);

  // The status texts the frame builds (tests read them).
  std::string StatusLineText() const;
  std::string StatusPaneText() const;

  CFontChart* GetChart() const { return chart; }
  // The bottom bar, its window made (hidden) when it has none yet.
  CFontBottomDlg* GetBottomBar();
  CFontToolBar& GetToolBar() { return toolbar; }
  CFontDocument* GetDocument() const { return document.get(); }
  CScrollBar& GetScrollBar() { return scroll_bar; }
  FONT* GetFont() const;
  // The selector's menu for the bottom bar (rebuilt by BuildSelector).
  CMenu* GetSelectorMenu() const { return selector_menu.get(); }

  int32_t menu_mode = -1;
  int32_t ui_locked = 0;
  int32_t font_index = -1;
  int32_t untitled_number = 0;
  CFontChart* chart = nullptr;
  CFontToolBar toolbar;
  std::unique_ptr<CFontDocument> document;
  FCHART* self = nullptr;
  int32_t codepage_list[256] = {};
  int32_t codepage_count = 0;
  int32_t codepage_part = 0;
  int32_t mode_caption[4] = {-1, -1, -1, -1};
  int32_t mode_selector[4] = {0, 0, 0, 0};
  int32_t bottom_bar_shown = 0;
  int32_t toolbar_docked = 0;
  // The print request for the font-table page of the print dialog.
  FONT* print_font = nullptr;
  int32_t print_caption = 0;
  int32_t print_columns = 16;
  int32_t print_flags = 6;
  int32_t current_master = 0;
  std::unique_ptr<CFontBottomDlg> bottom_bar;
  CScrollBar scroll_bar;
  CQVButton expand_button;
  int32_t codepage_position = -1;
  int32_t part_selection = -1;

 protected:
  int32_t OnCreate(CREATESTRUCT* create);
  void OnDestroy();
  void OnPaint();
  void OnClose();
  void OnSetFocus(CWnd* old);
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  BOOL OnCmdMsg(UINT id, int32_t code, void* extra, CommandHandlerInfo* handlerInfo) override;
  RECT RecalcLayout() override;
  // The window owns its object: made with new by whoever opens it.
  void PostNcDestroy() override;

  LRESULT OnSetFont(WPARAM wparam, LPARAM lparam);
  LRESULT OnFontChanged(WPARAM wparam, LPARAM lparam);
  // Another font takes the place of the one shown (wparam old, lparam new).
  LRESULT OnFontReplaced(WPARAM wparam, LPARAM lparam);
  LRESULT OnFontClose(WPARAM wparam, LPARAM lparam);
  LRESULT OnSelectionChanged(WPARAM wparam, LPARAM lparam);
  LRESULT OnGlyphEdit(WPARAM wparam, LPARAM lparam);
  LRESULT OnGlyphNotification(UINT message, WPARAM wparam, LPARAM lparam);
  // A command of the frame; false when it is not one.
  bool RunCommand(UINT id, int32_t code);
  // The state of a command; false when it is not the frame's.
  bool UpdateCommand(CCmdUI* ui);
  // The per-glyph commands; false when the id is not one of them.
  bool RunGlyphBatchCommand(UINT id);
  bool UpdateGlyphBatchCommand(CCmdUI* ui);
  bool RunGlyphCommand(UINT id);
  bool UpdateGlyphCommand(CCmdUI* ui);
  bool RunClipboardCommand(UINT id);
  bool UpdateClipboardCommand(CCmdUI* ui);
  void SwitchHeaderPanel();
  void ApplyLock();
  // Sends to the main window (0 while there is none).
  static LRESULT ToMain(UINT message, WPARAM wparam, LPARAM lparam);
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CFontChart> chart_owner_;
  std::unique_ptr<CMenu> selector_menu;
  // Makes the bottom bar's window (hidden) when it has none; false when it cannot.
  bool MakeBottomBarWindow();
  bool part_shown_ = false;
  RECT free_rect_{0, 0, 0, 0};
  // While the window is being made, its bars and panes are laid out once,
  // when all of them are there in their order.
  bool layout_held_ = false;
  bool closing_ = false;
};

// The selector entry of the font's encoding in names mode: k + 1 for the
// k-th entry of the encoding list, 0 ("Imported") when none has its id
// (id 2 counts as 1).
int32_t NamesSelectorEntry(const FONT* font);

// True when an operation that renumbers glyphs may go on: the font keeps no
// stored GDEF, GSUB or GPOS table, or the user agreed to their removal
// (message 555, Yes and No), which is then done.
bool ConfirmDropLayoutTables(FONT* font);

class NAMETABLE;
// The name table's text with the font's glyph names added (value: the glyph
// index); with replace, names the table has take the index too.
std::string ExpandedNameTableText(const NAMETABLE& table, const FONT& font, bool replace);

// One above the largest id of the encoding list (1 for none).
int32_t NextUserEncodingId();

// The next "Untitled" number of the program (starts at 0, one more each call).
int32_t NextUntitledNumber();
// Back to 0 (tests).
void ResetUntitledNumbers();
