// Generate Fonts (template 27459): several open fonts written in one go, in
// one format, into one folder. Each checked row's font goes through the
// dispatcher (files/generate.h) to the folder, named by its row's file name
// with the optional suffix and the format's extension; an existing file is
// kept unless the overwrite box is set: the font then takes the first free
// name of "name 1" to "name 99". A font that finds none of them free, a
// name that would leave the folder, and a font the dispatcher did not write
// (any answer but 0) are named in one message when the batch ends; the
// other fonts are written.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/host/dialog.h"
#include "platform/host/list_view.h"
#include "ui/font_preview.h"
#include "ui/qv_buttons.h"

class FONT;
class FONT_LIST;

// The output formats of the batch, in the order of the format list.
struct GENERATE_FORMAT {
  const char* extension;  // with its '.'
  int32_t multipleMaster;
};
constexpr int32_t kGenerateFormatCount = 7;
extern const GENERATE_FORMAT kGenerateFormats[kGenerateFormatCount];
constexpr int32_t kGenerateFormatNative = 6;

// The name a row shows for a font: the full name, else the font name, else
// the family name (with the style name after a blank unless that is
// "regular" in any case), else "Unnamed".
std::string GenerateDisplayName(const FONT& font);
// The output file name of a font, as file-system bytes: its file's title
// (no folder, no extension) when it has a file, else the display name
// (Windows-1252, converted) cut before the
// first blank, tab, quote, slash, question mark, asterisk, grave accent,
// plus sign, bracket, brace or parenthesis.
std::string GenerateFileName(const FONT& font);

// Results of ComposeGeneratePath.
constexpr int32_t kComposeOk = 0;
constexpr int32_t kComposeBadName = -1;    // a separator or ".." in the name or suffix, or an empty name
constexpr int32_t kComposeAllTaken = -2;   // the name and its 99 numbered forms all exist

// The output path: folder (ending in '/') + name + suffix + extension;
// with overwrite off and a file there, the first of "name suffix k" (k = 1
// to 99, a blank before k) that does not exist.
int32_t ComposeGeneratePath(const std::string& folder, const std::string& name, const std::string& suffix,
                            const char* extension, bool overwrite, std::string* path);

class CGenerateFontsDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 27459;
  static constexpr int32_t kFontsLabel = 1944;
  static constexpr int32_t kList = 1792;
  static constexpr int32_t kCheckAll = 2262;
  static constexpr int32_t kUncheckAll = 2132;
  static constexpr int32_t kPreviewArea = 1865;
  static constexpr int32_t kFormatLabel = 1945;
  static constexpr int32_t kFormat = 1908;
  static constexpr int32_t kFolderLabel = 1946;
  static constexpr int32_t kFolder = 2263;
  static constexpr int32_t kBrowse = 2264;
  static constexpr int32_t kAppendSuffix = 2269;
  static constexpr int32_t kSuffix = 2313;
  static constexpr int32_t kOverwrite = 6;
  static constexpr int32_t kPreferences = 1698;
  static constexpr int32_t kPreviewId = 2003;
  static constexpr int32_t kHistoryLimit = 20;

  // The run's settings: kept while the program runs, never in the profile.
  struct SETTINGS {
    int32_t format = 0;
    int32_t overwrite = 0;
    int32_t appendSuffix = 0;
    std::string suffix;
  };
  static SETTINGS& Settings();

  CGenerateFontsDlg(FONT_LIST& fonts, CWnd* parent = nullptr);
  ~CGenerateFontsDlg() override;

  // The number of rows whose box is checked.
  int32_t CheckedCount() const;
  void UpdateButtons();
  void UpdateStart();
  void EnableControls(bool enable);

  // After Start: each font's row and the answer it got (0 written; a
  // negative answer of the dispatcher, or kComposeBadName / kComposeAllTaken
  // as answers of their own), and the paths written.
  struct OUTCOME {
    int32_t index;
    std::string name;
    std::string path;
    int32_t result;
  };
  const std::vector<OUTCOME>& Outcomes() const { return outcomes_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnItemChanged(NMHDR* header, LRESULT* result);
  void OnEndLabelEdit(NMHDR* header, LRESULT* result);
  void OnCheckAll();
  void OnUncheckAll();
  void OnFolderChange();
  void OnBrowse();
  void OnAppendSuffix();
  void OnPreferences();
  DECLARE_MESSAGE_MAP()

 private:
  CListCtrl* List() const;
  void ShowPreview();
  // The folder text trimmed, without one trailing '/'.
  std::string TrimmedFolder() const;
  // The history of folders ("Directories", "GenerateAll1" ...).
  void LoadHistory();
  void SaveHistory();
  // Names the fonts not written, when there are any.
  void ReportOutcomes();

  FONT_LIST& fonts_;
  int32_t focused_ = -1;
  bool updating_ = false;
  std::string folder_;             // the folder box's text (screen text)
  std::vector<std::string> rowNames_;  // each row's file name, file-system bytes
  CFontPreview preview_;
  CQVButton checkAll_;
  CQVButton uncheckAll_;
  CQVButton browse_;
  HFONT bold_ = nullptr;
  std::vector<OUTCOME> outcomes_;
};
