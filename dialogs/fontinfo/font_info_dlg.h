// The Font Info dialog: every font-wide value of an open font, page by page
// in a tree, with moves to another open font inside the dialog, the copy of
// values between fonts, and Apply, OK and Cancel.
//
// The pages edit the live fonts. Every font the dialog shows is "touched":
// when it is first shown the dialog keeps a copy of its font-wide data
// (its backup), its modified mark and its units per em. A commit (Apply,
// OK, a font switch, a copy) writes the current page into its font and
// marks the font modified when its data now differs from the backup; a
// pending units per em is applied then (or the font scaled, after a
// question), which refreshes the backup since glyphs cannot be restored.
// Closing (Finish) works on every touched font: OK marks each font whose
// data differs from its backup modified and resets its TrueType data when
// its stored tables changed; Cancel puts each font's backup back and gives
// it its mark from before (a scaled font stays modified). Both tell the
// main window QVFONT_CHANGED for each touched font.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/fontinfo/font_info_page.h"
#include "platform/host/dialog.h"
#include "platform/host/menu.h"
#include "platform/host/tree_view.h"
#include "ui/qv_buttons.h"

class FONT;

class CTrueTypeDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 450;
  static constexpr int32_t kTree = 1920;
  static constexpr int32_t kHeading = 1483;
  static constexpr int32_t kPlaceholder = 1921;
  static constexpr int32_t kPreviousPage = 1950;
  static constexpr int32_t kNextPage = 1949;
  static constexpr int32_t kFontLabel = 1959;
  static constexpr int32_t kPreviousFont = 1956;
  static constexpr int32_t kNextFont = 1957;
  static constexpr int32_t kGoToFont = 1958;
  static constexpr int32_t kCopy = 4;
  static constexpr int32_t kApply = 3;
  // The page catalogue: 35 rows, each a page id and its string (a level
  // digit and the title).
  static constexpr int32_t kRows = 35;
  static constexpr int32_t kMultipleMasterRow = 34;

  // A font of the open-font list and its index there. The dialog asks the
  // main window (GetMainWindow) for the fonts (QVFRAME_QUERY 7, QVFONT_GET).
  CTrueTypeDlg(CWnd* parent, FONT* font, int32_t index);
  ~CTrueTypeDlg() override;

  // The page object of a page id, or null for an id without a page.
  CTTO_Core* CreatePage(int32_t pageId);

  // The closing steps for the way the dialog ended (IDOK or IDCANCEL).
  void Finish(int32_t result);

  // Process-wide state: the row shown last, the top-level nodes expanded at
  // the last OK, the page's switch that a new units per em scales the font,
  // and whether the tables page deleted a stored table.
  static int32_t& LastPageRow();
  static std::vector<int32_t>& ExpandedFlags();
  static int32_t& ScaleSwitch();
  static int32_t& TablesChanged();

  // ---- For the pages and tests ----
  FONT* GetFont() const { return font_; }
  int32_t GetFontIndex() const { return index_; }
  // The shown page (null when none) and its catalogue row.
  CTTO_Core* CurrentPage() const;
  int32_t CurrentRow() const { return LastPageRow(); }
  // The catalogue rows in the tree, in order.
  std::vector<int32_t> TreeRows() const;
  bool SelectRow(int32_t row);
  bool SwitchFont(int32_t index);
  bool CommitPage();
  // Carries out a copy of the Copy Font Info dialog: direction 0 from the
  // font at `chosen` into the dialog's font, 1 from the dialog's font into
  // each of `targets`; scope 0 the current page, 1 all font information.
  // The current page is committed first, whatever that gives; every font
  // written is touched, so Cancel restores it. Where the fonts' units per
  // em differ, "all" asks whether to scale the receiving font's glyphs to
  // the giver's, and otherwise keeps the receiver's own.
  void CopyInfo(int32_t direction, int32_t scope, int32_t chosen, const std::vector<int32_t>& targets);
  int32_t EndResult() const { return endResult_; }
  // Keeps the data and mark of the open font at index for Cancel (a font
  // a page writes into besides the dialog's own).
  void TouchFont(int32_t index);
  // Work that Cancel does, latest first: a page that changes a program
  // option on the user's explicit choice gives how to put it back.
  void RestoreOnCancel(std::function<void()> undo) { cancelSteps_.push_back(std::move(undo)); }
  // The fonts shown so far, by index.
  std::vector<int32_t> TouchedFonts() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* message) override;
  void DoDataExchange(CDataExchange* dx) override;

  void OnTreeSelChanged(NMHDR* header, LRESULT* result);
  void OnApply();
  void OnCopy();
  void OnPreviousPage();
  void OnNextPage();
  void OnPreviousFont();
  void OnNextFont();
  void OnGoToFont();

  DECLARE_MESSAGE_MAP()

 private:
  struct ROW {
    int32_t row;
    std::unique_ptr<CTTO_Core> page;
    HTREEITEM item;
  };
  struct TOUCHED {
    int32_t index;
    FONT* font;
    std::unique_ptr<FONT> backup;
    int32_t wasModified;
    int32_t scaled;
  };

  TOUCHED* Touch(FONT* font, int32_t index);
  TOUCHED* Touched(FONT* font);
  ROW* FindRow(int32_t row);
  void ShowPage(int32_t row);
  bool LeavePage();
  void MovePage(int32_t step);
  void UpdateCaption();
  void UpdateFontButtons();
  void BuildFontMenu();
  int32_t FontCount() const;
  FONT* FontAt(int32_t index) const;
  void RefreshPages();
  bool ApplyPendingUpm(TOUCHED& touched);
  void CopyAllInfo(TOUCHED& touched, const FONT& source, int32_t ttGroups);
  void MarkScaled(TOUCHED& touched);

  FONT* font_;
  int32_t index_;
  int32_t fontSwitched_ = 0;
  int32_t fontCount_ = 0;
  int32_t endResult_ = IDCANCEL;
  bool selecting_ = false;
  std::string heading_;
  std::vector<ROW> rows_;
  std::vector<TOUCHED> touched_;
  std::vector<std::function<void()>> cancelSteps_;
  HFONT headingFont_ = nullptr;
  CMenu fontMenu_;
  CQVButton previousPage_, nextPage_, previousFont_, nextFont_;
  CQVMenuButton goToFont_;
};

// The Font Info command: runs the dialog modally on the font at index (-1:
// the current font) with the closing steps, then gives the focus back to
// the active view. Nothing without a font there. Answers the dialog's end
// code, or 0 when nothing ran.
int32_t ShowFontInfo(CWnd* mainWindow, int32_t index);
