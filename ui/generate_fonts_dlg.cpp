/*
 * Generates several open fonts into one folder. Every open font is listed as a checked row with an
 * editable file name, and a preview follows the focused row. Start is enabled only while a row is
 * checked and the folder exists. The format, overwrite and suffix choices live in one static
 * SETTINGS shared by all instances; the folder history is read from and written to the last-folder
 * store under keys GenerateAll1 onwards. On OK each checked row gets a path from
 * ComposeGeneratePath and goes to GenerateFont, and every failure is reported in one message.
 */
#include "ui/generate_fonts_dlg.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "files/font_list.h"
#include "files/generate.h"
#include "model/font/font.h"
#include "model/options/options.h"
#include "platform/core/file_helpers.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "platform/host/system_metrics.h"
#include "ui/last_folders.h"
#include "ui/msg_dialogs.h"

namespace {

constexpr uint32_t kStringOk = 56006;
constexpr uint32_t kStringCheckAllTip = 64153;
constexpr uint32_t kStringUncheckAllTip = 64154;
constexpr uint32_t kStringBrowseTip = 64155;
constexpr uint32_t kStringFileNameColumn = 64156;
constexpr uint32_t kStringFontNameColumn = 64157;
constexpr uint32_t kStringFolderTitle = 64158;
constexpr uint32_t kStringFolderPrompt = 64159;
constexpr uint32_t kStringUnnamed = 64160;
constexpr uint32_t kStringNotGenerated = 64161;
constexpr uint32_t kStringAllNamesTaken = 64162;
constexpr uint32_t kStringBadName = 64163;
constexpr uint32_t kStringFailedCode = 64164;
constexpr uint32_t kBrowseBitmap = 481;
constexpr WPARAM kNotifyOptionsDialog = 2004;
constexpr WPARAM kStateCurrentFont = 104;
constexpr UINT kStateImageChecked = 0x2000;
constexpr UINT kStateImageUnchecked = 0x1000;

// Non-null and not empty.
bool Set(const char* text) { return text != nullptr && text[0] != 0; }

// A text typed on the screen (Windows-1252) as file-system bytes.
std::string ScreenTextToPath(const std::string& text) { return Utf16ToUtf8(Cp1252ToUtf16(text)); }

// Compares byte by byte with tolower; different lengths never match.
bool IEquals(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Strips white space at both ends; an all-space text becomes empty.
std::string Trimmed(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// A name part that would leave the folder or name another one.
bool LeavesFolder(const std::string& part) {
  // A slash of either kind, any "..", or an embedded zero rejects the part.
  return part.find('/') != std::string::npos || part.find('\\') != std::string::npos ||
         part.find("..") != std::string::npos || part.find('\0') != std::string::npos;
}

}  // namespace

// Indexed by SETTINGS::format. The second value is passed to GenerateFont as its multiple-master
// switch, which is why .pfb and .pfa appear twice.
const GENERATE_FORMAT kGenerateFormats[kGenerateFormatCount] = {
    {".ttf", 0}, {".otf", 0}, {".pfb", 0}, {".pfb", 1}, {".pfa", 0}, {".pfa", 1}, {".vfb", 0},
};

// Uses the first that is set: full name, font name, family name. A style other than "regular" (in
// any case) is appended to the family; family "Sans" with style "Bold" gives "Sans Bold". With
// none set, the "unnamed" string is returned.
std::string GenerateDisplayName(const FONT& font) {
  const FONT_INFO& info = font.info;
  if (Set(info.full_name)) return info.full_name;
  if (Set(info.font_name)) return info.font_name;
  if (Set(info.family_name)) {
    std::string name = info.family_name;
    if (Set(info.style_name) && !IEquals(info.style_name, "regular")) name += std::string(" ") + info.style_name;
    return name;
  }
  return std::string(GetStringText(kStringUnnamed));
}

// With a file name set, returns its base name minus the last extension; a leading dot is kept, and
// "/a/Font.v2.vfb" gives "Font.v2". Otherwise returns the display name cut at the first space,
// quote, bracket or other listed character, so "Sans Bold" gives "Sans".
std::string GenerateFileName(const FONT& font) {
  if (Set(font.file_name)) {
    std::string name = font.file_name;
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
  }
  const std::string display = GenerateDisplayName(font);
  const size_t cut = display.find_first_of("\t '\"\\/?*`+[]{}()");
  return ScreenTextToPath(cut == std::string::npos ? display : display.substr(0, cut));
}

// folder must already end in a separator. Unless overwrite is set, an existing file makes the name
// try " 1" to " 99" before the extension, e.g. "Sans-W 1.otf" after "Sans-W.otf".
int32_t ComposeGeneratePath(const std::string& folder, const std::string& name, const std::string& suffix,
                            const char* extension, bool overwrite, std::string* path) {
  // An empty or escaping name, or an escaping suffix, is refused before any file is checked.
  if (name.empty() || LeavesFolder(name) || LeavesFolder(suffix)) return kComposeBadName;
  const std::string stem = folder + name + suffix;
  *path = stem + extension;
  if (overwrite || !FileExists(path->c_str())) return kComposeOk;
  for (int32_t k = 1; k <= 99; ++k) {
    *path = stem + " " + std::to_string(k) + extension;
    if (!FileExists(path->c_str())) return kComposeOk;
  }
  // Writing over the last alternative would replace a file the user kept.
  path->clear();
  return kComposeAllTaken;
}

// The settings outlive the dialog and are shared by every instance.
CGenerateFontsDlg::SETTINGS& CGenerateFontsDlg::Settings() {
  static SETTINGS settings;
  return settings;
}

BEGIN_MESSAGE_MAP(CGenerateFontsDlg, CDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, CGenerateFontsDlg::kList, OnItemChanged)
  ON_NOTIFY(LVN_ENDLABELEDIT, CGenerateFontsDlg::kList, OnEndLabelEdit)
  ON_BN_CLICKED(CGenerateFontsDlg::kCheckAll, OnCheckAll)
  ON_BN_CLICKED(CGenerateFontsDlg::kUncheckAll, OnUncheckAll)
  ON_CBN_EDITCHANGE(CGenerateFontsDlg::kFolder, OnFolderChange)
  ON_CBN_SELCHANGE(CGenerateFontsDlg::kFolder, OnFolderChange)
  ON_BN_CLICKED(CGenerateFontsDlg::kBrowse, OnBrowse)
  ON_BN_CLICKED(CGenerateFontsDlg::kAppendSuffix, OnAppendSuffix)
  ON_BN_CLICKED(CGenerateFontsDlg::kPreferences, OnPreferences)
END_MESSAGE_MAP()

CGenerateFontsDlg::CGenerateFontsDlg(FONT_LIST& fonts, CWnd* parent) : CDialog(kTemplate, parent), fonts_(fonts) {
  // Binds the three buttons to members, so OnInitDialog can give them tooltips and an image.
  UseControl(kCheckAll, checkAll_);
  UseControl(kUncheckAll, uncheckAll_);
  UseControl(kBrowse, browse_);
}

CGenerateFontsDlg::~CGenerateFontsDlg() {
  if (bold_ != nullptr) DeleteObject(bold_);
}

CListCtrl* CGenerateFontsDlg::List() const { return Control<CListCtrl>(kList); }

void CGenerateFontsDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  SETTINGS& s = Settings();
  DDX_CBIndex(dx, kFormat, s.format);
  DDX_Check(dx, kOverwrite, s.overwrite);
  DDX_Check(dx, kAppendSuffix, s.appendSuffix);
  DDX_Text(dx, kSuffix, s.suffix);
  DDX_Text(dx, kFolder, folder_);
  // Keeps the format usable as an index into kGenerateFormats, whatever was stored.
  s.format = std::clamp(s.format, 0, kGenerateFormatCount - 1);
}

void CGenerateFontsDlg::LoadHistory() {
  auto* box = Control<CComboBox>(kFolder);
  if (box == nullptr) return;
  box->ResetContent();
  // A folder that no longer exists is not offered.
  bool first = true;
  // Reads GenerateAll1 up to one below kHistoryLimit and stops at the first empty key; folders
  // that no longer exist are skipped without ending the scan.
  for (int32_t n = 1; n <= kHistoryLimit - 1; ++n) {
    const std::string folder = GetLastFolder("GenerateAll" + std::to_string(n));
    if (folder.empty()) break;
    if (!DirectoryExists(folder.c_str())) continue;
    box->AddString(PathToScreenText(folder).c_str());
    // The first folder that still exists becomes the default.
    if (first) folder_ = PathToScreenText(folder);
    first = false;
  }
}

void CGenerateFontsDlg::SaveHistory() {
  auto* box = Control<CComboBox>(kFolder);
  if (box == nullptr) return;
  // A folder not yet listed goes on top, and a listed one keeps its place. Then at most
  // kHistoryLimit entries are written back in list order.
  if (box->FindStringExact(-1, folder_.c_str()) < 0) box->InsertString(0, folder_.c_str());
  const int32_t count = std::min(box->GetCount(), kHistoryLimit);
  for (int32_t i = 0; i < count; ++i) {
    std::string folder;
    box->GetLBText(i, &folder);
    SetLastFolder(ScreenTextToPath(folder), "GenerateAll" + std::to_string(i + 1));
  }
}

BOOL CGenerateFontsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  folder_.clear();
  LoadHistory();
  // The three labels in the dialog's font, bold.
  LOGFONTW bold;
  bold.lfWeight = 700;
  bold_ = CreateFontIndirectW(&bold);
  for (int32_t id : {kFontsLabel, kFormatLabel, kFolderLabel})
    if (auto* label = Control<CHostControl>(id)) label->SetFaceFont(bold_);
  checkAll_.SetTooltipId(kStringCheckAllTip);
  uncheckAll_.SetTooltipId(kStringUncheckAllTip);
  browse_.SetImage(kBrowseBitmap);
  browse_.SetTooltipId(kStringBrowseTip);
  UpdateData(FALSE);
  // Runs after UpdateData so the suffix box follows the setting just loaded.
  if (CWnd* suffix = GetDlgItem(kSuffix)) ::EnableWindow(suffix->GetSafeHwnd(), Settings().appendSuffix != 0);

  RECT none{0, 0, 0, 0};
  if (preview_.Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kPreviewId)) {
    preview_.flatFrame = 1;
    preview_.doubleClickOpens = 1;
    preview_.focusWindow = GetDlgItem(kList);
    PlaceWindowOver(kPreviewArea, preview_, 320, 72);
  }

  CListCtrl* list = List();
  if (list != nullptr) {
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    RECT client{};
    list->GetClientRect(&client);
    // The width left after a vertical scroll bar and 4 pixels, at least 120. The file column gets
    // a third and the name column the rest: 364 gives 121 and 243.
    const int32_t usable = std::max<int32_t>(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL) - 4, 120);
    list->InsertColumn(0, std::string(GetStringText(kStringFileNameColumn)).c_str(), usable / 3);
    list->InsertColumn(1, std::string(GetStringText(kStringFontNameColumn)).c_str(), usable - usable / 3);
    // updating_ silences OnItemChanged while rows are inserted and checked, so the preview loads
    // once, at the end.
    updating_ = true;
    for (int32_t i = 0; i < fonts_.Count(); ++i) {
      FONT* font = fonts_.GetFont(i);
      if (font == nullptr) continue;
      const std::string name = GenerateFileName(*font);
      const int32_t row = list->InsertItem(list->GetItemCount(), PathToScreenText(name).c_str());
      // rowNames_ runs parallel to the rows and holds file-system bytes; the list shows the screen
      // form.
      rowNames_.push_back(name);
      list->SetItemText(row, 1, GenerateDisplayName(*font).c_str());
      // Item data is the open-font index; skipped null fonts make rows and indexes differ.
      list->SetItemData(row, uintptr_t(i));
      list->SetCheck(row, 1);
      // Any inserted row makes row 0 the focused one.
      focused_ = 0;
    }
  }
  UpdateButtons();
  ShowPreview();
  updating_ = false;
  return 1;
}

void CGenerateFontsDlg::ShowPreview() {
  CListCtrl* list = List();
  // Does nothing without a list, a focused row in range, or a created preview.
  if (list == nullptr || focused_ < 0 || focused_ >= list->GetItemCount() || preview_.GetSafeHwnd() == nullptr) return;
  // Attaching with TRUE looks the current text up again in the new font before the sample text
  // replaces it.
  preview_.Attach(fonts_.GetFont(int32_t(list->GetItemData(focused_))), TRUE);
  preview_.SetText(GlobalOptions().FileOpenSample);
  preview_.Invalidate();
}

int32_t CGenerateFontsDlg::CheckedCount() const {
  CListCtrl* list = List();
  int32_t checked = 0;
  for (int32_t i = 0; list != nullptr && i < list->GetItemCount(); ++i)
    if (list->GetCheck(i)) ++checked;
  return checked;
}

void CGenerateFontsDlg::UpdateButtons() {
  CListCtrl* list = List();
  const int32_t checked = CheckedCount();
  const int32_t rows = list != nullptr ? list->GetItemCount() : 0;
  ::EnableWindow(checkAll_.GetSafeHwnd(), checked < rows);
  ::EnableWindow(uncheckAll_.GetSafeHwnd(), checked > 0);
  UpdateStart();
}

std::string CGenerateFontsDlg::TrimmedFolder() const {
  std::string folder = Trimmed(folder_);
  // Removes only one trailing separator of either kind.
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

void CGenerateFontsDlg::UpdateStart() {
  const std::string folder = TrimmedFolder();
  // The folder text is converted from Windows-1252 before its existence is checked.
  const bool ready = CheckedCount() > 0 && !folder.empty() && DirectoryExists(ScreenTextToPath(folder).c_str());
  if (CWnd* start = GetDlgItem(IDOK)) ::EnableWindow(start->GetSafeHwnd(), ready);
}

void CGenerateFontsDlg::EnableControls(bool enable) {
  for (int32_t id : {kList, kFormat, kFolder, kBrowse, kPreferences, int32_t(IDCANCEL)})
    if (CWnd* control = GetDlgItem(id)) ::EnableWindow(control->GetSafeHwnd(), enable);
  if (preview_.GetSafeHwnd() != nullptr) ::EnableWindow(preview_.GetSafeHwnd(), enable);
  // Re-enabling goes through UpdateButtons, so Start and the check buttons take their state from
  // the rows and folder again.
  if (enable) {
    UpdateButtons();
    return;
  }
  for (int32_t id : {int32_t(IDOK), kCheckAll, kUncheckAll})
    if (CWnd* control = GetDlgItem(id)) ::EnableWindow(control->GetSafeHwnd(), false);
}

void CGenerateFontsDlg::OnItemChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  // Changes the dialog makes itself are ignored.
  if (updating_) return;
  auto* change = reinterpret_cast<NMLISTVIEW*>(header);
  CListCtrl* list = List();
  if (list == nullptr || change->iItem < 0) return;
  const int32_t before = focused_;
  // A selection change moves focused_ to a newly selected row. Any other change to a checked row
  // that is not focused, such as its box being ticked, selects that row so the preview follows it.
  if (((change->uNewState ^ change->uOldState) & LVIS_SELECTED) != 0) {
    if ((change->uNewState & LVIS_SELECTED) != 0) focused_ = change->iItem;
  } else if (list->GetCheck(change->iItem) && change->iItem != focused_) {
    // Keeps the SetItemState calls from re-entering this handler.
    updating_ = true;
    if (focused_ >= 0) list->SetItemState(focused_, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list->SetItemState(change->iItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    updating_ = false;
    focused_ = change->iItem;
  }
  // The preview reloads only when focus moved; the buttons update for every change.
  if (focused_ != before) ShowPreview();
  UpdateButtons();
}

void CGenerateFontsDlg::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
  // An empty text keeps the name.
  *result = info->item.pszText != nullptr && info->item.pszText[0] != 0 ? 1 : 0;
  const int32_t row = info->item.iItem;
  // The accepted text is kept as file-system bytes for OnOK.
  if (*result != 0 && row >= 0 && size_t(row) < rowNames_.size()) rowNames_[size_t(row)] = ScreenTextToPath(info->item.pszText);
}

void CGenerateFontsDlg::OnCheckAll() {
  CListCtrl* list = List();
  for (int32_t i = 0; list != nullptr && i < list->GetItemCount(); ++i) list->SetCheck(i, 1);
  UpdateButtons();
}

void CGenerateFontsDlg::OnUncheckAll() {
  CListCtrl* list = List();
  for (int32_t i = 0; list != nullptr && i < list->GetItemCount(); ++i) list->SetCheck(i, 0);
  UpdateButtons();
}

void CGenerateFontsDlg::OnFolderChange() {
  // Pulls the folder text into folder_ before Start is checked again.
  UpdateData(TRUE);
  UpdateStart();
}

void CGenerateFontsDlg::OnBrowse() {
  UpdateData(TRUE);
  CDirDialog browser;
  browser.m_caption = std::string(GetStringText(kStringFolderTitle));
  browser.m_prompt = std::string(GetStringText(kStringFolderPrompt));
  // The browser opens at the current folder, trimmed.
  browser.m_startFolder = ScreenTextToPath(TrimmedFolder());
  if (!browser.Browse(this)) return;
  folder_ = PathToScreenText(browser.m_path);
  UpdateData(FALSE);
  UpdateStart();
}

void CGenerateFontsDlg::OnAppendSuffix() {
  UpdateData(TRUE);
  if (CWnd* suffix = GetDlgItem(kSuffix)) ::EnableWindow(suffix->GetSafeHwnd(), Settings().appendSuffix != 0);
}

// Asks the main window to open its options dialog; this dialog stays open.
void CGenerateFontsDlg::OnPreferences() {
  ::SendMessage(GetMainWindow(), QVFRAME_NOTIFY, kNotifyOptionsDialog, LPARAM(-1));
}

void CGenerateFontsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The Start button is enabled only for an existing folder; a folder gone
  // meanwhile generates nothing.
  if (CheckedCount() == 0 || !DirectoryExists(ScreenTextToPath(TrimmedFolder()).c_str())) return;
  // ComposeGeneratePath joins folder and name directly, so "/fonts" becomes "/fonts/".
  if (!folder_.empty() && folder_.back() != '/' && folder_.back() != '\\') folder_ += '/';
  SaveHistory();
  EnableControls(false);
  const SETTINGS& s = Settings();
  const GENERATE_FORMAT& format = kGenerateFormats[s.format];
  // The main window's current font index is kept in batch_active. If generating changes it, the
  // main window is told to restore it afterwards.
  const int32_t active = int32_t(::SendMessage(GetMainWindow(), QVFONT_GETCURRENTINDEX, 0, 0));
  fonts_.batch_active = active;
  outcomes_.clear();
  CListCtrl* list = List();
  for (int32_t row = 0; list != nullptr && row < list->GetItemCount(); ++row) {
    if (!list->GetCheck(row)) continue;
    const int32_t index = int32_t(list->GetItemData(row));
    FONT* font = fonts_.GetFont(index);
    if (font == nullptr) continue;
    // A row past rowNames_ gets an empty name, which ComposeGeneratePath refuses as a bad name.
    OUTCOME outcome{index, size_t(row) < rowNames_.size() ? rowNames_[size_t(row)] : std::string(), std::string(), 0};
    outcome.result = ComposeGeneratePath(ScreenTextToPath(folder_), outcome.name,
                                         s.appendSuffix ? ScreenTextToPath(s.suffix) : std::string(),
                                         format.extension, s.overwrite != 0, &outcome.path);
    if (outcome.result == kComposeOk) {
      const int32_t current = fonts_.current;
      // The row's font is current only around SetActive (skipped for the native format), and the
      // old current font is back before GenerateFont runs.
      fonts_.current = index;
      if (s.format != kGenerateFormatNative) fonts_.SetActive(index);
      // The Save macros of scripting run here once scripting exists.
      fonts_.current = current;
      outcome.result = GenerateFont(&fonts_, font, outcome.path.c_str(), format.multipleMaster, -1, index);
    }
    // Every checked row with a font records an outcome; successes carry result 0.
    outcomes_.push_back(std::move(outcome));
  }
  if (fonts_.batch_active != active) ::SendMessage(GetMainWindow(), QVFRAME_SETSTATE, kStateCurrentFont, active);
  // -1 marks that no batch is running.
  fonts_.batch_active = -1;
  ReportOutcomes();
  EndDialog(IDOK);
}

// Builds one line per failed outcome. Composing failures get their own texts; GenerateFont codes
// use their mapped string when one exists, else the number. Nothing is shown when every outcome
// succeeded.
void CGenerateFontsDlg::ReportOutcomes() {
  std::string lines;
  for (const OUTCOME& o : outcomes_) {
    if (o.result == 0) continue;
    std::string why;
    if (o.result == kComposeAllTaken) why = std::string(GetStringText(kStringAllNamesTaken));
    else if (o.result == kComposeBadName) why = std::string(GetStringText(kStringBadName));
    else if (const uint32_t id = GenerateResultTextId(o.result); id != 0 && HasString(id)) why = GetStringText(id);
    else why = FormatString(kStringFailedCode, {std::to_string(o.result)});
    lines += "\n" + PathToScreenText(o.name) + ": " + why;
  }
  if (lines.empty()) return;
  CMsgDlg message(this);
  message.m_text = std::string(GetStringText(kStringNotGenerated)) + lines;
  message.m_okText = std::string(GetStringText(kStringOk));
  message.m_cancelText.clear();
  message.DoModal();
}
