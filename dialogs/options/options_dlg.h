// The Options dialog: every program option, page by page in a tree, edited
// in the live options record, with Apply, OK and Cancel, the export and
// import of all options to a registry-editor text file, and a reset to the
// defaults.
//
// The pages edit the live record; the dialog keeps a copy taken when it
// opened, which Cancel puts back. Apply commits the shown page, tells the
// pages and the active glyph window, reloads the glyph groups, runs the
// name-table step and sends QVOPTIONS_CHANGED; it writes no profile. OK
// does the same through the opener (ShowOptionsDialog), which then writes
// the record to the profile once. Cancel after Apply restores the record
// and sends QVOPTIONS_CHANGED again; Cancel without Apply sends nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/options/pref_page.h"
#include "model/options/options.h"
#include "platform/host/dialog.h"
#include "platform/host/tree_view.h"
#include "ui/qv_buttons.h"

// What the dialog needs of the application: the options file's reading and
// writing, the glyph groups and the glyph-name table. The application
// installs its own at start-up (SetOptionsDialogHost).
class OptionsDialogHost {
 public:
  virtual ~OptionsDialogHost() = default;
  // Writes every stored option of the record to the file, safely (on failure
  // the file is as it was); false with the reason.
  virtual bool ExportOptions(const std::string& path, OPTIONS& options, std::string* reason) = 0;
  // Reads the file into the record; false with the reason when the file is
  // not taken (the record unchanged). The keys an options file may not set
  // (program, template and signing paths, the data folders) are left alone
  // and listed in `skipped`.
  virtual bool ImportOptions(const std::string& path, OPTIONS& options, std::vector<std::string>* skipped,
                             std::string* reason) = 0;
  // Forgets an imported file's values (after a reset).
  virtual void ClearImportedOptions() {}
  // Reads "groups.txt" again into the glyph groups, when they exist.
  virtual void ReloadGroups() {}
  // Loads the glyph-name table from the file; false when it does not load.
  virtual bool LoadNameTable(const std::string& fileName) {
    (void)fileName;
    return false;
  }
};
void SetOptionsDialogHost(OptionsDialogHost* host);
OptionsDialogHost* GetOptionsDialogHost();

class CPreferencesDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 27420;
  static constexpr int32_t kTree = 1920;
  static constexpr int32_t kHeading = 1483;
  static constexpr int32_t kPlaceholder = 1921;
  static constexpr int32_t kPreviousPage = 1950;
  static constexpr int32_t kNextPage = 1949;
  static constexpr int32_t kApply = 3;
  static constexpr int32_t kImport = 2096;
  static constexpr int32_t kExport = 2009;
  static constexpr int32_t kReset = 1979;
  static constexpr int32_t kPages = 32;

  explicit CPreferencesDlg(CWnd* parent);
  ~CPreferencesDlg() override;

  // Set by the opener before the dialog runs.
  OPTIONS* m_options = nullptr;   // the live record, not owned
  int32_t m_requestedPage = -1;   // a page id to open on, or -1
  CWnd* m_glyphFrame = nullptr;   // the active glyph window's frame, or null

  // The page object of a page id, or null for an id without a page.
  CPref_Core* CreatePage(int32_t pageId);

  // Process-wide state: the index of the page shown last, the top-level
  // items expanded at the last OK, the name-table file the Unicode page
  // chose (empty while that page was not shown).
  static int32_t& CurrentPageIndex();
  static std::vector<int32_t>& ExpandedFlags();
  static std::string& ChosenNameTable();

  const OPTIONS& Backup() const { return backup_; }
  bool Applied() const { return applied_; }

  // ---- For the pages and tests ----
  CPref_Core* CurrentPage() const;
  int32_t CurrentPageId() const;
  // The page ids in the tree, in order.
  std::vector<int32_t> PageIds() const;
  CPref_Core* PageOf(int32_t pageId) const;
  bool SelectPage(int32_t pageId);
  bool CommitPage();
  // The bodies of Export and Import after the file dialog.
  bool ExportTo(const std::string& path);
  bool ImportFrom(const std::string& path);
  // Reset's body after the question.
  void ResetOptions();
  // The steps after a commit on OK and Apply.
  void ApplyToAllPages();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* message) override;
  void DoDataExchange(CDataExchange* dx) override;

  void OnTreeSelChanged(NMHDR* header, LRESULT* result);
  void OnApply();
  void OnPreviousPage();
  void OnNextPage();
  void OnImport();
  void OnExport();
  void OnReset();

  DECLARE_MESSAGE_MAP()

 private:
  struct PAGE {
    int32_t id;
    std::unique_ptr<CPref_Core> page;
    HTREEITEM item;
  };
  void ShowPage(int32_t index);
  bool LeavePage();
  void MovePage(int32_t step);
  void RefreshPages();

  OPTIONS backup_;
  bool applied_ = false;
  bool selecting_ = false;
  std::string heading_;
  std::vector<PAGE> pages_;
  HFONT headingFont_ = nullptr;
  CQVButton previousPage_, nextPage_, import_, export_, reset_;
};

// The name-table step of Apply and OK: when the Unicode page chose a table
// that differs from the profile's "NamesFileName", loads it and remembers
// it there and in the record.
void RunNameTableStep(OPTIONS* options);

// The opener's steps after the dialog ended with `result` (IDOK or
// IDCANCEL); `main` hears QVOPTIONS_CHANGED and the font queries.
void FinishOptionsDialog(CPreferencesDlg& dialog, int32_t result, HWND main);

// The Options command: runs the dialog on the live options (page id -1: the
// page shown last) with the opener's steps: on OK the groups, the name
// table, QVOPTIONS_CHANGED, the profile written once and the current font's
// fitting heights; on Cancel the record put back and, after an Apply,
// QVOPTIONS_CHANGED. Answers the dialog's end code.
int32_t ShowOptionsDialog(CWnd* mainWindow, int32_t pageId);
