/*
 * Runs the modal Options dialog: a tree of pages built from a catalogue, with one page shown at a
 * time over a placeholder, and Apply, OK, import, export and reset all working on one options
 * record. OnInitDialog creates a page object for each catalogue row, inserts its tree item at the
 * level given by a digit in its title, and picks the page to show. Every switch of page goes
 * through LeavePage, which validates the shown page and writes its controls back before another
 * page is shown. The shown page index, the expanded top-level items and the chosen name table live
 * in function statics, so they outlast one opening of the dialog. ShowOptionsDialog runs the
 * dialog on the global record, and FinishOptionsDialog then either restores the backup taken at
 * start or saves, switches the name table and updates the current font's hinting values.
 */
#include "dialogs/options/options_dlg.h"

#include <algorithm>
#include <cstring>

#include "dialogs/options/pref_format_pages.h"
#include "dialogs/options/pref_pages.h"
#include "dialogs/options/pref_window_pages.h"
#include "model/font/font.h"
#include "model/options/hinting_params.h"
#include "model/options/options_profile.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/core/window.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/controls.h"
#include "platform/host/mdi.h"
#include "platform/host/message_box.h"
#include "platform/host/virtual_keys.h"
#include "ui/last_folders.h"
#include "ui/msg_dialogs.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"

namespace {

// Set by SetOptionsDialogHost. Group reloads, name-table loads and resets of imported options are
// skipped while it is null, and import and export return false.
OptionsDialogHost* installedHost = nullptr;

// Pairs a page id with the string-table id of its title.
struct CATALOGUE_ROW {
  int32_t pageId;
  uint32_t title;  // a level digit, then the title
};

// The pages in tree order.
constexpr CATALOGUE_ROW kCatalogue[CPreferencesDlg::kPages] = {
    {60443, 64750}, {60458, 64751}, {60456, 64752}, {60421, 64753}, {60424, 64754}, {60431, 64755},
    {60435, 64756}, {60422, 64757}, {60423, 64758}, {60447, 64759}, {60425, 64760}, {60426, 64761},
    {60429, 64762}, {60430, 64763}, {60453, 64764}, {60459, 64765}, {60460, 64766}, {60427, 64767},
    {60428, 64768}, {60432, 64769}, {60434, 64770}, {60436, 64771}, {60433, 64772}, {60441, 64773},
    {60437, 64774}, {60444, 64775}, {60438, 64776}, {60454, 64777}, {60439, 64778}, {60440, 64779},
    {60452, 64780}, {60442, 64781},
};

// kWidth and kHeight are the least size OnInitDialog gives the window; a larger template keeps its
// own size.
constexpr int32_t kWidth = 820;
constexpr int32_t kHeight = 560;
constexpr int32_t kTreeWidth = 230;
// Passed as wParam with QVFRAME_NOTIFY once the dialog has closed, whatever its result.
constexpr WPARAM kNotifyFocusView = 2006;
// Dialog template of the yes/no question asked before a reset.
constexpr UINT kQuestionTemplate = 555;
// String-table ids for the button tooltips, the messages, the file filter and the Yes/No texts.
constexpr uint32_t kStringPreviousPage = 64783;
constexpr uint32_t kStringNextPage = 64784;
constexpr uint32_t kStringImport = 64785;
constexpr uint32_t kStringExport = 64786;
constexpr uint32_t kStringReset = 64787;
constexpr uint32_t kStringResetMessage = 64788;
constexpr uint32_t kStringResetQuestion = 64789;
constexpr uint32_t kStringExportFailed = 64790;
constexpr uint32_t kStringImportFailed = 64791;
constexpr uint32_t kStringNotAnOptionsFile = 64792;
constexpr uint32_t kStringSkippedKeys = 63102;
constexpr uint32_t kStringOptionsFilter = 56115;
constexpr uint32_t kStringYes = 61344;
constexpr uint32_t kStringNo = 61345;
// The view bits of the canvas that follow the options at once.
constexpr uint32_t kAppliedViewBits = 0x40 | 0x10000000 | 0x20000000;

// Builds a std::string from a string-table entry so callers can index into it and concatenate it.
std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

// Sends QVOPTIONS_CHANGED to the main window synchronously, and does nothing when there is no main
// window.
void TellWindows(HWND main) {
  if (main != nullptr) ::SendMessage(main, QVOPTIONS_CHANGED, 0, 0);
}

}  // namespace

void SetOptionsDialogHost(OptionsDialogHost* host) { installedHost = host; }
OptionsDialogHost* GetOptionsDialogHost() { return installedHost; }

// OK is not in the map; it reaches OnOK through CDialog.
BEGIN_MESSAGE_MAP(CPreferencesDlg, CDialog)
  ON_NOTIFY(TVN_SELCHANGED, CPreferencesDlg::kTree, OnTreeSelChanged)
  ON_BN_CLICKED(CPreferencesDlg::kApply, OnApply)
  ON_COMMAND(CPreferencesDlg::kPreviousPage, OnPreviousPage)
  ON_COMMAND(CPreferencesDlg::kNextPage, OnNextPage)
  ON_COMMAND(CPreferencesDlg::kImport, OnImport)
  ON_COMMAND(CPreferencesDlg::kExport, OnExport)
  ON_COMMAND(CPreferencesDlg::kReset, OnReset)
END_MESSAGE_MAP()

int32_t& CPreferencesDlg::CurrentPageIndex() {
  // The index into pages_ of the page shown last. It is kept across openings, so the next opening
  // starts on that page unless a page is requested.
  static int32_t index = 0;
  return index;
}

std::vector<int32_t>& CPreferencesDlg::ExpandedFlags() {
  // One flag per top-level tree item, by position. The first 64 top-level items are covered, and
  // only OnOK writes the flags.
  static std::vector<int32_t> flags(64, 0);
  return flags;
}

std::string& CPreferencesDlg::ChosenNameTable() {
  // The name-table file that RunNameTableStep switches to; while it is empty, that step does
  // nothing.
  static std::string name;
  return name;
}

CPreferencesDlg::CPreferencesDlg(CWnd* parent) : CDialog(kTemplate, parent) {
  UseControl(kPreviousPage, previousPage_);
  UseControl(kNextPage, nextPage_);
  UseControl(kImport, import_);
  UseControl(kExport, export_);
  UseControl(kReset, reset_);
}

// The page objects themselves are freed by their unique_ptr; this only destroys the page windows
// that were created.
CPreferencesDlg::~CPreferencesDlg() {
  if (headingFont_ != nullptr) DeleteObject(headingFont_);
  for (PAGE& p : pages_)
    if (p.page != nullptr && p.page->IsCreated()) p.page->DestroyWindow();
}

// Maps a catalogue page id to a new page object that the caller owns. An id with no case gives
// null, and OnInitDialog then leaves that row out of the tree.
CPref_Core* CPreferencesDlg::CreatePage(int32_t pageId) {
  switch (pageId) {
    case 60443: return new CPref_UI(this);
    case 60458: return new CPref_Fonts(this);
    case 60421: return new CPref_Save(this);
    case 60424: return new CPref_EPS(this);
    case 60431: return new CPref_MM(this);
    case 60426: return new CPref_Glyph_Dim(this);
    case 60430: return new CPref_Glyph_Tracking(this);
    case 60444: return new CPref_DSIG(this);
    case 60456: return new CPref_TracePath(this);
    case 60435: return new CPref_OpenType(this);
    case 60422: return new CPref_FontWindow(this);
    case 60423: return new CPref_FontCell(this);
    case 60447: return new CPref_Template(this);
    case 60425: return new CPref_Glyph(this);
    case 60429: return new CPref_Glyph_Colors(this);
    case 60453: return new CPref_Glyph_Groups(this);
    case 60459: return new CPref_MetricsOptions(this);
    case 60460: return new CPref_MetricsColors(this);
    case 60427: return new CPref_VudoVudez(this);
    case 60428: return new CPref_Optimize(this);
    case 60432: return new CPref_T1Import(this);
    case 60434: return new CPref_TTImport(this);
    case 60436: return new CPref_TTF_Import(this);
    case 60433: return new CPref_T1Export(this);
    case 60441: return new CPref_T1Autohinting(this);
    case 60437: return new CPref_TTExport(this);
    case 60438: return new CPref_TTF_Export(this);
    case 60454: return new CPref_TTHinting(this);
    case 60439: return new CPref_TTF_Enc(this);
    case 60440: return new CPref_CFF(this);
    case 60452: return new CPref_KernExport(this);
    case 60442: return new CPref_Trace(this);
    default: return nullptr;
  }
}

// Null when the stored index is out of range, for example when no page was created.
CPref_Core* CPreferencesDlg::CurrentPage() const {
  const int32_t i = CurrentPageIndex();
  return i >= 0 && size_t(i) < pages_.size() ? pages_[size_t(i)].page.get() : nullptr;
}

int32_t CPreferencesDlg::CurrentPageId() const {
  const int32_t i = CurrentPageIndex();
  return i >= 0 && size_t(i) < pages_.size() ? pages_[size_t(i)].id : -1;
}

// Only pages that got a tree item are listed, in tree order.
std::vector<int32_t> CPreferencesDlg::PageIds() const {
  std::vector<int32_t> out;
  for (const PAGE& p : pages_) out.push_back(p.id);
  return out;
}

CPref_Core* CPreferencesDlg::PageOf(int32_t pageId) const {
  for (const PAGE& p : pages_)
    if (p.id == pageId) return p.page.get();
  return nullptr;
}

// ShowPage fills heading_ and then calls UpdateData(FALSE) to push it into the heading control.
void CPreferencesDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kHeading, heading_);
}

BOOL CPreferencesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  previousPage_.SetTooltipId(kStringPreviousPage);
  nextPage_.SetTooltipId(kStringNextPage);
  import_.SetTooltipId(kStringImport);
  export_.SetTooltipId(kStringExport);
  reset_.SetTooltipId(kStringReset);
  // The backup is taken before any page can edit the record, so FinishOptionsDialog can restore it
  // when the dialog does not end with OK.
  if (m_options != nullptr) backup_.Assign(*m_options);
  // The bold heading font is made once and deleted in the destructor.
  if (headingFont_ == nullptr) {
    LOGFONTW bold;
    bold.lfWeight = 700;
    headingFont_ = CreateFontIndirectW(&bold);
  }
  if (auto* heading = Control<CHostControl>(kHeading)) heading->SetFaceFont(headingFont_);

  auto* tree = Control<CTreeCtrl>(kTree);
  if (tree != nullptr) tree->SetLayoutWidth(kTreeWidth);
  if (auto* area = Control<CHostControl>(kPlaceholder)) area->SetExpanding();
  // lastTop is the last top-level item, parent is where the next row goes, and select is the item
  // to select when the loop ends.
  HTREEITEM lastTop = TVI_ROOT, parent = TVI_ROOT, select = nullptr;
  for (const CATALOGUE_ROW& row : kCatalogue) {
    if (tree == nullptr) break;
    std::unique_ptr<CPref_Core> page(CreatePage(row.pageId));
    const std::string text = Text(row.title);
    // The title's first character is its level, and an empty title counts as level '0'. After a
    // '0' row, parent is the root; after a '1' row, parent is that new item, so rows with any
    // other digit nest one level deeper.
    const char level = text.empty() ? '0' : text[0];
    if (page == nullptr) {
      // A page the program does not have gets no item; the pages below a
      // missing top-level page stand at the top level themselves.
      if (level == '0') lastTop = TVI_ROOT;
      continue;
    }
    if (level == '0') parent = TVI_ROOT;
    else if (level == '1') parent = lastTop;
    // selecting_ is raised around each programmatic tree change so that OnTreeSelChanged ignores
    // the notifications it causes.
    selecting_ = true;
    // The shown title is the text after the level digit; a title that is only the digit gives an
    // empty item.
    HTREEITEM item = tree->InsertItem(text.size() > 1 ? text.c_str() + 1 : "", parent);
    selecting_ = false;
    if (level == '1') parent = item;
    else if (level == '0') lastTop = item;
    page->m_options = m_options;
    const int32_t index = int32_t(pages_.size());
    // The item data is the page's index in pages_, which OnTreeSelChanged and MovePage read back.
    // It is taken before push_back, so it equals the new row's position.
    tree->SetItemData(item, uintptr_t(index));
    // A requested page wins over the remembered one. For example, a request for 60458 makes that
    // page current whatever was shown last.
    if (m_requestedPage >= 0 && m_requestedPage == row.pageId) {
      CurrentPageIndex() = index;
      select = item;
    } else if (CurrentPageIndex() == index && select == nullptr) {
      select = item;
    }
    pages_.push_back(PAGE{row.pageId, std::move(page), item});
  }
  // A remembered index that is negative, or past the end because fewer pages exist now, falls back
  // to the first page.
  if (CurrentPageIndex() < 0 || size_t(CurrentPageIndex()) >= pages_.size()) {
    CurrentPageIndex() = 0;
    select = pages_.empty() ? nullptr : pages_.front().item;
  }
  ShowPage(CurrentPageIndex());
  if (tree != nullptr && select != nullptr) {
    selecting_ = true;
    tree->SelectItem(select);
    selecting_ = false;
  }
  RECT r;
  GetWindowRect(&r);
  // The window only grows: each side becomes at least 820 by 560, and a larger template size is
  // kept.
  SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, std::max<int32_t>(r.right - r.left, kWidth),
               std::max<int32_t>(r.bottom - r.top, kHeight), SWP_NOMOVE | SWP_NOZORDER);
  // The top-level items expanded at the last OK, by position.
  size_t n = 0;
  // n counts only top-level items, in the same order OnOK stored them. An item without children
  // still counts but is not expanded.
  for (PAGE& p : pages_) {
    if (tree == nullptr || tree->GetParentItem(p.item) != nullptr) continue;
    if (n < ExpandedFlags().size() && ExpandedFlags()[n] && tree->ItemHasChildren(p.item))
      tree->Expand(p.item, TVE_EXPAND);
    n++;
  }
  if (tree != nullptr) tree->SetFocus();
  // Returning FALSE keeps the focus on the tree, since it was set here.
  return FALSE;
}

// The first time a page is shown, its window is created and placed over the placeholder. Later
// showings reload the controls from the record, because Apply, import or reset may have changed
// it. The heading is copied from the page's kPrefPageHeading control; an index out of range leaves
// it empty.
void CPreferencesDlg::ShowPage(int32_t index) {
  heading_.clear();
  if (index >= 0 && size_t(index) < pages_.size()) {
    CPref_Core& page = *pages_[size_t(index)].page;
    if (!page.IsCreated()) {
      page.Create(page.m_templateId, this);
      page.PlaceOver(kPlaceholder);
    } else {
      page.OptionsToControls();
      page.UpdateData(FALSE);
    }
    page.ShowWindow(SW_SHOW);
    CWnd* heading = page.GetDlgItem(kPrefPageHeading);
    heading_ = heading != nullptr ? heading->GetWindowText() : std::string();
  }
  UpdateData(FALSE);
  if (CWnd* tree = GetDlgItem(kTree)) tree->SetFocus();
}

// When validation fails, the page stays shown and nothing is written. A missing page or one never
// created counts as left.
bool CPreferencesDlg::LeavePage() {
  CPref_Core* page = CurrentPage();
  if (page == nullptr || !page->IsCreated()) return true;
  if (!page->UpdateData(TRUE)) return false;
  page->ControlsToOptions();
  page->ShowWindow(SW_HIDE);
  return true;
}

// Returns true when the page is shown or was already current. It returns false for an unknown id
// or when the current page fails validation.
bool CPreferencesDlg::SelectPage(int32_t pageId) {
  for (size_t i = 0; i < pages_.size(); i++) {
    if (pages_[i].id != pageId) continue;
    if (int32_t(i) == CurrentPageIndex()) return true;
    if (!LeavePage()) return false;
    CurrentPageIndex() = int32_t(i);
    if (auto* tree = Control<CTreeCtrl>(kTree)) {
      selecting_ = true;
      tree->SelectItem(pages_[i].item);
      selecting_ = false;
    }
    ShowPage(int32_t(i));
    return true;
  }
  return false;
}

// When leaving the current page fails, the tree selection is put back on that page's item, so the
// tree and the shown page agree.
void CPreferencesDlg::OnTreeSelChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  if (selecting_) return;
  auto* tree = Control<CTreeCtrl>(kTree);
  HTREEITEM item = tree != nullptr ? tree->GetSelectedItem() : nullptr;
  if (item == nullptr) return;
  const int32_t index = int32_t(tree->GetItemData(item));
  if (index == CurrentPageIndex()) return;
  if (!LeavePage()) {
    if (CurrentPage() != nullptr) {
      selecting_ = true;
      tree->SelectItem(pages_[size_t(CurrentPageIndex())].item);
      selecting_ = false;
    }
    return;
  }
  CurrentPageIndex() = index;
  ShowPage(index);
}

// Starts from the tree's selected item rather than the stored index, and wraps both ways: with 32
// pages, from 0 a step of -1 gives ((-1 % 32) + 32) % 32 = 31.
void CPreferencesDlg::MovePage(int32_t step) {
  if (pages_.empty()) return;
  auto* tree = Control<CTreeCtrl>(kTree);
  int32_t from = CurrentPageIndex();
  if (tree != nullptr && tree->GetSelectedItem() != nullptr) from = int32_t(tree->GetItemData(tree->GetSelectedItem()));
  const int32_t n = int32_t(pages_.size());
  const int32_t to = ((from + step) % n + n) % n;
  if (to == CurrentPageIndex() || !LeavePage()) return;
  if (tree != nullptr) {
    selecting_ = true;
    tree->SelectItem(pages_[size_t(to)].item);
    selecting_ = false;
  }
  CurrentPageIndex() = to;
  ShowPage(to);
}

void CPreferencesDlg::OnPreviousPage() { MovePage(-1); }
void CPreferencesDlg::OnNextPage() { MovePage(1); }

// Ctrl+Tab posts Next Page and Ctrl+Shift+Tab posts Previous Page. Plain Tab from the tree moves
// the focus into the shown page; every other Tab takes the default path.
BOOL CPreferencesDlg::PreTranslateMessage(MSG* message) {
  if (message->message == WM_KEYDOWN && message->wParam == VK_TAB) {
    if (GetKeyState(VK_CONTROL) & 0x8000) {
      PostMessage(WM_COMMAND, (GetKeyState(VK_SHIFT) & 0x8000) ? kPreviousPage : kNextPage, 0);
      return TRUE;
    }
    // Tab from the tree goes into the shown page.
    CWnd* tree = GetDlgItem(kTree);
    CPref_Core* page = CurrentPage();
    if (!(GetKeyState(VK_SHIFT) & 0x8000) && tree != nullptr && message->hwnd == tree->GetSafeHwnd() &&
        page != nullptr && page->IsCreated()) {
      page->SetFocus();
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(message);
}

// Unlike LeavePage, this writes the controls back even when validation fails and keeps the page
// shown. It returns whether the values were valid, so Apply and OK stop on false.
bool CPreferencesDlg::CommitPage() {
  CPref_Core* page = CurrentPage();
  if (page == nullptr || !page->IsCreated()) return true;
  const bool valid = page->UpdateData(TRUE);
  page->ControlsToOptions();
  return valid;
}

// Created pages get OnOptionsApplied. The glyph canvas takes the grid extents and, from
// PaintStyleEx, only the bits in kAppliedViewBits; its other layer bits are kept.
void CPreferencesDlg::ApplyToAllPages() {
  for (PAGE& p : pages_)
    if (p.page->IsCreated()) p.page->OnOptionsApplied();
  auto* frame = dynamic_cast<CEditFrame*>(m_glyphFrame);
  CEditWnd* canvas = frame != nullptr ? frame->GetCanvas() : nullptr;
  if (canvas != nullptr && m_options != nullptr) {
    canvas->m_view.extent.x = m_options->EditGridX;
    canvas->m_view.extent.y = m_options->EditGridY;
    canvas->m_view.layers = (canvas->m_view.layers & ~kAppliedViewBits) | (uint32_t(m_options->PaintStyleEx) & kAppliedViewBits);
    canvas->Invalidate();
  }
}

// Needs a shown page that commits cleanly. applied_ makes a later cancel tell the windows to go
// back to the restored values.
void CPreferencesDlg::OnApply() {
  if (CurrentPage() == nullptr || !CommitPage()) return;
  ApplyToAllPages();
  if (installedHost != nullptr) installedHost->ReloadGroups();
  RunNameTableStep(m_options);
  TellWindows(GetMainWindow());
  applied_ = true;
}

// Stores the expanded state of top-level items by position. The flags are cleared first, so
// positions past the current count read as collapsed at the next opening.
void CPreferencesDlg::OnOK() {
  if (!CommitPage()) return;
  ApplyToAllPages();
  auto* tree = Control<CTreeCtrl>(kTree);
  std::vector<int32_t>& flags = ExpandedFlags();
  std::fill(flags.begin(), flags.end(), 0);
  size_t n = 0;
  for (PAGE& p : pages_) {
    if (tree == nullptr || tree->GetParentItem(p.item) != nullptr) continue;
    if (n < flags.size()) flags[n] = (tree->GetItemState(p.item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    n++;
  }
  EndDialog(IDOK);
}

// Points every page at m_options again and reloads the controls of the pages already created.
void CPreferencesDlg::RefreshPages() {
  for (PAGE& p : pages_) {
    p.page->m_options = m_options;
    if (p.page->IsCreated()) {
      p.page->OptionsToControls();
      p.page->UpdateData(FALSE);
    }
  }
}

// Returns false without a record or a host; on failure, shows the path and the reason.
bool CPreferencesDlg::ExportTo(const std::string& path) {
  if (m_options == nullptr || installedHost == nullptr) return false;
  CommitPage();  // the shown values go out even when not yet accepted
  std::string reason;
  if (installedHost->ExportOptions(path, *m_options, &reason)) return true;
  AfxMessageBox(FormatString(kStringExportFailed, {PathToScreenText(path), reason}).c_str(), MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// A failure with an empty reason uses the not-an-options-file text. On success, the pages are
// reloaded and skipped keys are listed comma-separated, for example "A, B".
bool CPreferencesDlg::ImportFrom(const std::string& path) {
  if (m_options == nullptr || installedHost == nullptr) return false;
  std::vector<std::string> skipped;
  std::string reason;
  if (!installedHost->ImportOptions(path, *m_options, &skipped, &reason)) {
    if (reason.empty()) reason = Text(kStringNotAnOptionsFile);
    AfxMessageBox(FormatString(kStringImportFailed, {PathToScreenText(path), reason}).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  RefreshPages();
  if (!skipped.empty()) {
    std::string names;
    for (const std::string& k : skipped) names += (names.empty() ? "" : ", ") + k;
    AfxMessageBox(FormatString(kStringSkippedKeys, {names}).c_str(), MB_OK | MB_ICONINFORMATION);
  }
  return true;
}

// The folder is remembered before writing, so it is kept even when the export fails.
void CPreferencesDlg::OnExport() {
  CFileDialog dialog(FALSE, "reg", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING,
                     Text(kStringOptionsFilter).c_str(), this);
  dialog.m_ofn.lpstrInitialDir = GetLastFolder("Preferences");
  if (dialog.DoModal() != IDOK) return;
  SetLastFolder(dialog.GetPathName(), "Preferences");
  ExportTo(dialog.GetPathName());
}

void CPreferencesDlg::OnImport() {
  CFileDialog dialog(TRUE, "reg", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ENABLESIZING,
                     Text(kStringOptionsFilter).c_str(), this);
  dialog.m_ofn.lpstrInitialDir = GetLastFolder("Preferences");
  if (dialog.DoModal() != IDOK) return;
  SetLastFolder(dialog.GetPathName(), "Preferences");
  ImportFrom(dialog.GetPathName());
}

// Changes only the record in memory; OK saves it, and any other ending restores the backup.
void CPreferencesDlg::ResetOptions() {
  if (m_options == nullptr) return;
  m_options->Init();
  if (installedHost != nullptr) installedHost->ClearImportedOptions();
  RefreshPages();
}

// Resets only when the question is answered with OK.
void CPreferencesDlg::OnReset() {
  CMsgDlg ask(this, kQuestionTemplate);
  ask.m_text = Text(kStringResetMessage);
  ask.m_question = Text(kStringResetQuestion);
  ask.m_okText = Text(kStringYes);
  ask.m_cancelText = Text(kStringNo);
  if (ask.DoModal() == IDOK) ResetOptions();
}

// Compares the chosen name with the profile's NamesFileName, using STANDARD.NAM when there is no
// profile. Only a different name loads the table and writes the profile, so the call on OK after
// an Apply finds the names equal and does nothing.
void RunNameTableStep(OPTIONS* options) {
  const std::string& chosen = CPreferencesDlg::ChosenNameTable();
  if (chosen.empty()) return;
  OptionsProfile* profile = GetOptionsProfile();
  const std::string stored = profile != nullptr ? profile->GetOptionString("NamesFileName", "STANDARD.NAM") : "STANDARD.NAM";
  if (stored == chosen) return;
  if (installedHost != nullptr) installedHost->LoadNameTable(chosen);
  if (profile != nullptr) profile->WriteOptionString("NamesFileName", chosen);
  // The record holds the name too: the profile written from it on OK keeps
  // the table chosen.
  if (options != nullptr) WriteTextOption(*options, "NamesFileName", chosen);
}

// The record is the dialog's, or the global one when the dialog has none. On OK, the order is:
// reload groups, name table, notify windows, save, then update the current font's hinting values.
void FinishOptionsDialog(CPreferencesDlg& dialog, int32_t result, HWND main) {
  OPTIONS& options = dialog.m_options != nullptr ? *dialog.m_options : GlobalOptions();
  if (result != IDOK) {
    options.Assign(dialog.Backup());
    // The windows showed the applied values: they go back to the old ones.
    if (dialog.Applied()) TellWindows(main);
    return;
  }
  if (installedHost != nullptr) installedHost->ReloadGroups();
  RunNameTableStep(&options);
  TellWindows(main);
  options.Save();
  FONT* font = nullptr;
  // A font is fetched only when the main window answers QVFRAME_QUERY with 7 positively.
  if (main != nullptr && ::SendMessage(main, QVFRAME_QUERY, 7, 0) > 0) {
    const WPARAM index = WPARAM(::SendMessage(main, QVFONT_GETCURRENTINDEX, 0, 0));
    font = reinterpret_cast<FONT*>(::SendMessage(main, QVFONT_GET, index, 0));
  }
  if (font == nullptr) return;
  // A font without hinting values gets new ones built from the whole record; a font that has them
  // takes only FitAscender and FitDescender, and its other fields are kept.
  if (font->hinting_params == nullptr) {
    font->hinting_params = new HINTING_PARAMS;
    font->hinting_params->FromOptions(options);
  } else {
    font->hinting_params->FitAscender = options.FitAscender;
    font->hinting_params->FitDescender = options.FitDescender;
  }
}

// The glyph frame is set only when the active MDI child reports the glyph-window kind. Any DoModal
// result other than IDOK counts as IDCANCEL.
int32_t ShowOptionsDialog(CWnd* mainWindow, int32_t pageId) {
  HWND main = mainWindow != nullptr ? mainWindow->GetSafeHwnd() : GetMainWindow();
  CWnd* glyphFrame = nullptr;
  if (auto* frame = dynamic_cast<CMDIFrameWnd*>(mainWindow)) {
    CMDIChildWnd* child = frame->MDIGetActive();
    if (child != nullptr && ::SendMessage(child->GetSafeHwnd(), QVWINDOW_GETKIND, 0, 0) == QVKIND_GLYPHWINDOW)
      glyphFrame = child;
  }
  int32_t result = IDCANCEL;
  {
    // The dialog lives in this inner scope, so it is destroyed before the focus notification below
    // is sent.
    CPreferencesDlg dialog(mainWindow);
    dialog.m_options = &GlobalOptions();
    dialog.m_requestedPage = pageId;
    dialog.m_glyphFrame = glyphFrame;
    result = int32_t(dialog.DoModal()) == IDOK ? IDOK : IDCANCEL;
    FinishOptionsDialog(dialog, result, main);
  }
  if (main != nullptr) ::SendMessage(main, QVFRAME_NOTIFY, kNotifyFocusView, 0);
  return result;
}
