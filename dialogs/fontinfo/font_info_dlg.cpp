/*
 * Runs the modal Font Info dialog: a tree of pages built from a catalogue, one page shown at a
 * time over a placeholder, with buttons and a menu to move between pages and between the open
 * fonts. The first time the dialog edits a font, it records that font with a full backup copy, so
 * Cancel can restore it and OK can decide whether its modified mark stays. Leaving a page,
 * switching font, Apply and OK all first commit the shown page's controls into the font. A
 * units-per-em change is held as pending and applied, with optional glyph scaling, when a page is
 * committed. ShowFontInfo opens the dialog, then calls Finish with the end result to keep or
 * restore every touched font.
 */
#include "dialogs/fontinfo/font_info_dlg.h"

#include <algorithm>
#include <string>

#include "dialogs/fontinfo/font_info_classes.h"
#include "dialogs/fontinfo/font_info_copy_dlg.h"
#include "dialogs/fontinfo/font_info_encodings.h"
#include "dialogs/fontinfo/font_info_hinting.h"
#include "dialogs/fontinfo/font_info_ident.h"
#include "dialogs/fontinfo/font_info_metrics.h"
#include "dialogs/fontinfo/font_info_pages.h"
#include "dialogs/fontinfo/font_info_pclt.h"
#include "dialogs/fontinfo/font_info_truetype.h"
#include "dialogs/fontinfo/font_info_vector.h"
#include "dialogs/fontinfo/font_info_zones.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "outline/font/units_per_em.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/message_box.h"
#include "platform/host/virtual_keys.h"
#include "ui/msg_dialogs.h"

namespace {

// A tree row: the page to create, and the string whose first character gives its tree depth from 0
// to 2.
struct CATALOGUE_ROW {
  int32_t pageId;
  uint32_t title;  // a level digit, then the title
};

// The pages in tree order.
constexpr CATALOGUE_ROW kCatalogue[CTrueTypeDlg::kRows] = {
    {61402, 64500}, {61403, 64501}, {61394, 64502}, {61404, 64503}, {61391, 64504}, {61405, 64505},
    {61419, 64506}, {61410, 64507}, {61416, 64508}, {61411, 64509}, {61412, 64510}, {61406, 64511},
    {61408, 64512}, {61400, 64513}, {61407, 64514}, {61409, 64515}, {61422, 64516}, {61399, 64517},
    {61413, 64518}, {61414, 64519}, {61415, 64520}, {61421, 64521}, {61418, 64522}, {61401, 64523},
    {61389, 64524}, {61390, 64525}, {61392, 64526}, {61393, 64527}, {61395, 64528}, {61396, 64529},
    {61397, 64530}, {61398, 64531}, {61423, 64532}, {61420, 64533}, {61417, 64534},
};

// Passed as the wParam of QVFRAME_QUERY, the main window answers with the number of open fonts.
constexpr WPARAM kQueryFontCount = 7;
// The dialog's least size in pixels.
constexpr int32_t kWidth = 760;
constexpr int32_t kHeight = 520;
constexpr int32_t kTreeWidth = 220;
constexpr WPARAM kStateCurrentFont = 104;
constexpr WPARAM kNotifyFocusView = 2006;
constexpr UINT kUpmQuestionTemplate = 27298;
constexpr uint32_t kStringFontInfo = 64540;
constexpr uint32_t kStringUnnamed = 64541;
constexpr uint32_t kStringClose = 64542;
constexpr uint32_t kStringScaleMessage = 64543;
constexpr uint32_t kStringScaleQuestion = 64544;
constexpr uint32_t kStringKeepInstructions = 64545;
constexpr uint32_t kStringPreviousPageTip = 64546;
constexpr uint32_t kStringNextPageTip = 64547;
constexpr uint32_t kStringPreviousFontTip = 64548;
constexpr uint32_t kStringNextFontTip = 64549;
constexpr uint32_t kStringGoToFontTip = 64550;
constexpr uint32_t kStringCopyUpm = 64573;
constexpr uint32_t kStringCopyUpmQuestion = 64574;
constexpr uint32_t kStringUntitled = 59299;
constexpr uint32_t kStringYes = 61344;
constexpr uint32_t kStringNo = 61345;

std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

// Falls back from font name to full name to family name; returns null when all three are null.
const char* MenuName(const FONT* font) {
  if (font->info.font_name != nullptr) return font->info.font_name;
  if (font->info.full_name != nullptr) return font->info.full_name;
  return font->info.family_name;
}

// Weights only count for a font with more than one master; callers free the cell previews when
// this is true.
bool WeightsDiffer(const FONT& font, const FONT& backup) {
  return font.design_space->master_count > 1 && !font.info.weight_vector.Equals(backup.info.weight_vector);
}

}  // namespace

BEGIN_MESSAGE_MAP(CTrueTypeDlg, CDialog)
  ON_NOTIFY(TVN_SELCHANGED, CTrueTypeDlg::kTree, OnTreeSelChanged)
  ON_BN_CLICKED(CTrueTypeDlg::kApply, OnApply)
  ON_BN_CLICKED(CTrueTypeDlg::kCopy, OnCopy)
  ON_COMMAND(CTrueTypeDlg::kPreviousPage, OnPreviousPage)
  ON_COMMAND(CTrueTypeDlg::kNextPage, OnNextPage)
  ON_BN_CLICKED(CTrueTypeDlg::kPreviousFont, OnPreviousFont)
  ON_BN_CLICKED(CTrueTypeDlg::kNextFont, OnNextFont)
  ON_BN_CLICKED(CTrueTypeDlg::kGoToFont, OnGoToFont)
END_MESSAGE_MAP()

int32_t& CTrueTypeDlg::LastPageRow() {
  // A function-local static, so the last shown page is remembered from one opening of the dialog
  // to the next.
  static int32_t row = 0;
  return row;
}

std::vector<int32_t>& CTrueTypeDlg::ExpandedFlags() {
  // One flag per top-level tree node, by position; nodes past the 64th never keep their expanded
  // state.
  static std::vector<int32_t> flags(64, 0);
  return flags;
}

int32_t& CTrueTypeDlg::ScaleSwitch() {
  // When nonzero, ApplyPendingUpm asks before scaling the glyphs; when zero, it only writes the
  // new value.
  static int32_t on = 0;
  return on;
}

int32_t& CTrueTypeDlg::TablesChanged() {
  // When nonzero, Apply and OK clear the TrueType hinting of the fonts; Finish resets it to 0 at
  // the end of every dialog.
  static int32_t changed = 0;
  return changed;
}

CTrueTypeDlg::CTrueTypeDlg(CWnd* parent, FONT* font, int32_t index)
    : CDialog(kTemplate, parent), font_(font), index_(index) {
  UseControl(kPreviousPage, previousPage_);
  UseControl(kNextPage, nextPage_);
  UseControl(kPreviousFont, previousFont_);
  UseControl(kNextFont, nextFont_);
  UseControl(kGoToFont, goToFont_);
}

// The rows own their pages; only pages that were shown have windows to destroy.
CTrueTypeDlg::~CTrueTypeDlg() {
  if (headingFont_ != nullptr) DeleteObject(headingFont_);
  for (ROW& row : rows_)
    if (row.page != nullptr && row.page->IsCreated()) row.page->DestroyWindow();
}

// Maps a catalogue page id to its page class. An id with no case yields nullptr, and OnInitDialog
// then leaves that row out of the tree.
CTTO_Core* CTrueTypeDlg::CreatePage(int32_t pageId) {
  switch (pageId) {
    case 61402: return new CTTO_KeyNames(this);
    case 61403: return new CTTO_OTNames(this);
    case 61394: return new CTTO_Names(this);
    case 61404: return new CTTO_Copyright(this);
    case 61405: return new CTTO_Designer(this);
    case 61410: return new CTTO_Version(this);
    case 61406: return new CTTO_UPM(this);
    case 61408: return new CTTO_Dimensions(this);
    case 61407: return new CTTO_Superscript(this);
    case 61413: return new CTTO_Zones(this);
    case 61415: return new CTTO_Blues(this);
    case 61414: return new CTTO_Stems(this);
    case 61416: return new CTTO_Ident(this);
    case 61400: return new CTTO_VMetrics(this);
    case 61421: return new CTTO_T1Autohinting(this);
    case 61418: return new CTTO_T1Export(this);
    case 61420: return new CTTO_Note(this);
    case 61411: return new CTTO_IdentPanose(this);
    case 61412: return new CTTO_IdentIBM(this);
    case 61419: return new CTTO_License(this);
    case 61391: return new CTTO_Embedding(this);
    case 61399: return new CTTO_Ranges(this);
    case 61409: return new CTTO_Codepages(this);
    case 61389: return new CTTO_Cmap(this);
    case 61422: return new CTTO_CmapTables(this);
    case 61392: return new CTTO_Gasp(this);
    case 61393: return new CTTO_Head(this);
    case 61390: return new CTTO_Device(this);
    case 61423: return new CTTO_CustomTables(this);
    case 61401: return new CTTO_TTExport(this);
    case 61417: return new CTTO_Vector(this);
    case 61395: return new CTTO_PCL1(this);
    case 61396: return new CTTO_PCL2(this);
    case 61397: return new CTTO_PCL3(this);
    case 61398: return new CTTO_PCL4(this);
    default: return nullptr;
  }
}

int32_t CTrueTypeDlg::FontCount() const {
  HWND main = GetMainWindow();
  return main != nullptr ? int32_t(::SendMessage(main, QVFRAME_QUERY, kQueryFontCount, 0)) : 0;
}

FONT* CTrueTypeDlg::FontAt(int32_t index) const {
  HWND main = GetMainWindow();
  if (main == nullptr || index < 0) return nullptr;
  return reinterpret_cast<FONT*>(::SendMessage(main, QVFONT_GET, WPARAM(index), 0));
}

CTrueTypeDlg::TOUCHED* CTrueTypeDlg::Touched(FONT* font) {
  for (TOUCHED& t : touched_)
    if (t.font == font) return &t;
  return nullptr;
}

// Records a font the first time the dialog edits it: its index, a backup copy and its modified
// mark, so that Finish can compare or restore it. A later call for the same font returns the
// existing record and keeps the older backup. pending_upm starts equal to the current units per
// em, which means no change is pending.
CTrueTypeDlg::TOUCHED* CTrueTypeDlg::Touch(FONT* font, int32_t index) {
  if (font == nullptr) return nullptr;
  if (TOUCHED* known = Touched(font)) return known;
  TOUCHED t;
  t.index = index;
  t.font = font;
  t.backup = std::make_unique<FONT>(0);
  t.backup->CopyFrom(font, 0);
  t.wasModified = font->modified;
  t.scaled = 0;
  font->pending_upm = font->info.upm;
  touched_.push_back(std::move(t));
  return &touched_.back();
}

void CTrueTypeDlg::TouchFont(int32_t index) { Touch(FontAt(index), index); }

std::vector<int32_t> CTrueTypeDlg::TouchedFonts() const {
  std::vector<int32_t> out;
  for (const TOUCHED& t : touched_) out.push_back(t.index);
  return out;
}

CTrueTypeDlg::ROW* CTrueTypeDlg::FindRow(int32_t row) {
  for (ROW& r : rows_)
    if (r.row == row) return &r;
  return nullptr;
}

// The page of the row that LastPageRow names; null when that row is not in the tree.
CTTO_Core* CTrueTypeDlg::CurrentPage() const {
  for (const ROW& r : rows_)
    if (r.row == LastPageRow()) return r.page.get();
  return nullptr;
}

std::vector<int32_t> CTrueTypeDlg::TreeRows() const {
  std::vector<int32_t> out;
  for (const ROW& r : rows_) out.push_back(r.row);
  return out;
}

void CTrueTypeDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kHeading, heading_);
}

BOOL CTrueTypeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  fontCount_ = FontCount();
  // With one font or none there is nowhere to switch, so the font navigation controls are hidden.
  if (fontCount_ <= 1) {
    for (int32_t id : {kPreviousFont, kNextFont, kGoToFont, kFontLabel})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  } else {
    BuildFontMenu();
  }
  previousPage_.SetTooltipId(kStringPreviousPageTip);
  nextPage_.SetTooltipId(kStringNextPageTip);
  previousFont_.SetTooltipId(kStringPreviousFontTip);
  nextFont_.SetTooltipId(kStringNextFontTip);
  goToFont_.SetTooltipId(kStringGoToFontTip);
  // The starting font is recorded before any page can write into it.
  Touch(font_, index_);
  UpdateCaption();
  // The heading in the dialog's font made bold (a font naming no face and
  // no height keeps the dialog's).
  if (headingFont_ == nullptr) {
    LOGFONTW bold;
    bold.lfWeight = 700;
    headingFont_ = CreateFontIndirectW(&bold);
  }
  if (auto* heading = Control<CHostControl>(kHeading)) heading->SetFaceFont(headingFont_);
  UpdateFontButtons();
  if (CWnd* copy = GetDlgItem(kCopy)) copy->ShowWindow(fontCount_ > 1 ? SW_SHOW : SW_HIDE);

  // The tree: a row's parent is the last row inserted one level up.
  auto* tree = Control<CTreeCtrl>(kTree);
  if (tree != nullptr) tree->SetLayoutWidth(kTreeWidth);
  if (auto* area = Control<CHostControl>(kPlaceholder)) area->SetExpanding();
  HTREEITEM parents[3] = {TVI_ROOT, TVI_ROOT, TVI_ROOT};
  // With no font, the count is taken as one master, so the multiple-master row is left out.
  const int32_t masters = font_ != nullptr ? font_->design_space->master_count : 1;
  for (int32_t row = 0; row < kRows && tree != nullptr; row++) {
    if (row == kMultipleMasterRow && masters <= 1) continue;
    std::unique_ptr<CTTO_Core> page(CreatePage(kCatalogue[row].pageId));
    if (page == nullptr) continue;  // a page the program does not have
    const std::string text = Text(kCatalogue[row].title);
    // The level is the first character when it is 0, 1 or 2, otherwise 0; either way that
    // character is dropped from the shown text. For example, "1Names" shows as "Names" under the
    // last level-0 row.
    const int32_t level = !text.empty() && text[0] >= '0' && text[0] <= '2' ? text[0] - '0' : 0;
    HTREEITEM parent = level == 0 ? TVI_ROOT : parents[level - 1];
    // selecting_ makes OnTreeSelChanged ignore the selection changes the tree raises while items
    // are inserted.
    selecting_ = true;
    HTREEITEM item = tree->InsertItem(text.size() > 1 ? text.c_str() + 1 : "", parent);
    selecting_ = false;
    tree->SetItemData(item, uintptr_t(row));
    // Every deeper slot is reset to this item, so a level-2 row that follows a level-0 row hangs
    // under that row rather than under an older level-1 row.
    for (int32_t l = level; l < 3; l++) parents[l] = item;
    page->m_font = font_;
    rows_.push_back(ROW{row, std::move(page), item});
  }
  // A saved row that is missing this time, such as the multiple-master row for a one-master font,
  // falls back to the first row.
  if (FindRow(LastPageRow()) == nullptr) LastPageRow() = rows_.empty() ? 0 : rows_.front().row;
  ShowPage(LastPageRow());
  // Room for the largest page and the tree's titles.
  RECT r;
  GetWindowRect(&r);
  // The dialog only grows: each side ends at least kWidth by kHeight pixels.
  SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, std::max<int32_t>(r.right - r.left, kWidth),
               std::max<int32_t>(r.bottom - r.top, kHeight), SWP_NOMOVE | SWP_NOZORDER);
  // The top-level nodes expanded at the last OK, by position.
  int32_t n = 0;
  for (ROW& r : rows_) {
    // Only top-level items are counted, in the same order in which OnOK saves their flags.
    if (tree == nullptr || tree->GetParentItem(r.item) != nullptr) continue;
    if (size_t(n) < ExpandedFlags().size() && ExpandedFlags()[size_t(n)] && tree->ItemHasChildren(r.item))
      tree->Expand(r.item, TVE_EXPAND);
    n++;
  }
  return TRUE;
}

void CTrueTypeDlg::BuildFontMenu() {
  fontMenu_.DestroyMenu();
  for (int32_t i = 0; i < fontCount_; i++) {
    FONT* font = FontAt(i);
    if (font == nullptr) continue;
    const char* name = MenuName(font);
    const std::string text = name != nullptr ? name : Text(kStringUnnamed);
    // The menu command id is the font index plus 1, so a menu result of 0 can mean no choice;
    // OnGoToFont subtracts the 1.
    fontMenu_.AppendMenu(MF_STRING | (i == index_ ? MF_CHECKED : 0), UINT(i + 1), text.c_str());
  }
  goToFont_.m_hMenu = &fontMenu_;
}

void CTrueTypeDlg::UpdateCaption() {
  std::string caption = Text(kStringFontInfo);
  if (font_ != nullptr) {
    // The caption prefers the full name, unlike the menu, which prefers the font name.
    const char* name = font_->info.full_name != nullptr ? font_->info.full_name : font_->info.font_name;
    caption += " - ";
    caption += name != nullptr ? std::string(name) : Text(kStringUntitled);
  }
  SetWindowText(caption.c_str());
}

void CTrueTypeDlg::UpdateFontButtons() {
  if (CWnd* w = GetDlgItem(kPreviousFont)) ::EnableWindow(w->GetSafeHwnd(), index_ > 0);
  if (CWnd* w = GetDlgItem(kNextFont)) ::EnableWindow(w->GetSafeHwnd(), index_ < fontCount_ - 1);
}

// Hides every other page, then creates the chosen page on its first show or refills an existing
// one from the font. It then copies the page's heading text into the dialog heading and records
// the row as the last page.
void CTrueTypeDlg::ShowPage(int32_t row) {
  ROW* r = FindRow(row);
  for (ROW& other : rows_)
    if (&other != r && other.page->IsCreated()) other.page->ShowWindow(SW_HIDE);
  if (r == nullptr) {
    heading_.clear();
  } else {
    CTTO_Core& page = *r->page;
    if (!page.IsCreated()) {
      page.Create(page.m_templateId, this);
      page.PlaceOver(kPlaceholder);
    } else {
      page.FontToControls();
      page.UpdateData(FALSE);
    }
    page.ShowWindow(SW_SHOW);
    CWnd* heading = page.GetDlgItem(kFontInfoPageHeading);
    heading_ = heading != nullptr ? heading->GetWindowText() : std::string();
    LastPageRow() = row;
    // selecting_ keeps the tree's own notification from running OnTreeSelChanged again.
    if (auto* tree = Control<CTreeCtrl>(kTree); tree != nullptr && tree->GetSelectedItem() != r->item) {
      selecting_ = true;
      tree->SelectItem(r->item);
      selecting_ = false;
    }
  }
  UpdateData(FALSE);
  if (CWnd* tree = GetDlgItem(kTree)) tree->SetFocus();
}

// Returns false when the page's data exchange fails, which leaves the page shown and its values
// unwritten; otherwise the values go into the font before the page is hidden.
bool CTrueTypeDlg::LeavePage() {
  CTTO_Core* page = CurrentPage();
  if (page == nullptr || !page->IsCreated()) return true;
  if (!page->UpdateData(TRUE)) return false;
  page->ControlsToFont();
  page->OnPageHidden();
  page->ShowWindow(SW_HIDE);
  return true;
}

bool CTrueTypeDlg::SelectRow(int32_t row) {
  if (FindRow(row) == nullptr) return false;
  // Asking for the row already shown does nothing and still reports success.
  if (row == LastPageRow()) return true;
  if (!LeavePage()) return false;
  ShowPage(row);
  return true;
}

void CTrueTypeDlg::OnTreeSelChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  if (selecting_) return;
  auto* tree = Control<CTreeCtrl>(kTree);
  HTREEITEM item = tree != nullptr ? tree->GetSelectedItem() : nullptr;
  if (item == nullptr) return;
  const int32_t row = int32_t(tree->GetItemData(item));
  if (row == LastPageRow()) return;
  if (!LeavePage()) {
    // The page refused its values: its item is selected again.
    if (ROW* current = FindRow(LastPageRow())) {
      selecting_ = true;
      tree->SelectItem(current->item);
      selecting_ = false;
    }
    return;
  }
  ShowPage(row);
}

void CTrueTypeDlg::MovePage(int32_t step) {
  if (rows_.empty()) return;
  int32_t at = 0;
  for (size_t i = 0; i < rows_.size(); i++)
    if (rows_[i].row == LastPageRow()) at = int32_t(i);
  const int32_t n = int32_t(rows_.size());
  // Wraps around: from the first row, a step of -1 gives (0 - 1 + n) % n = n - 1, the last row.
  SelectRow(rows_[size_t((at + step + n) % n)].row);
}

void CTrueTypeDlg::OnPreviousPage() { MovePage(-1); }
void CTrueTypeDlg::OnNextPage() { MovePage(1); }

BOOL CTrueTypeDlg::PreTranslateMessage(MSG* message) {
  // Ctrl+Tab on the dialog's own controls; a page posts its own.
  if (message->message == WM_KEYDOWN && message->wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) &&
      ::GetParent(message->hwnd) == GetSafeHwnd()) {
    // Posted rather than sent, so the page change runs after the key message is handled; Shift
    // reverses the direction.
    PostMessage(WM_COMMAND, (GetKeyState(VK_SHIFT) & 0x8000) ? kPreviousPage : kNextPage, 0);
    return TRUE;
  }
  return CDialog::PreTranslateMessage(message);
}

// Does nothing when the pending value equals the current one or is negative; Finish sets it to -1.
// With scaling off, the new value is only written. With scaling on, the user is asked, and a yes
// rescales the glyphs, optionally keeping TrueType instructions. Every path returns true, so a
// declined or failed scale never blocks a commit.
bool CTrueTypeDlg::ApplyPendingUpm(TOUCHED& touched) {
  FONT& font = *touched.font;
  if (font.pending_upm == font.info.upm || font.pending_upm < 0) return true;
  font.FreeCellPreviews();
  if (!ScaleSwitch()) {
    font.info.upm = uint16_t(font.pending_upm);
    return true;
  }
  CMsgDlg ask(this, kUpmQuestionTemplate);
  ask.m_text = Text(kStringScaleMessage);
  ask.m_question = Text(kStringScaleQuestion);
  ask.m_okText = Text(kStringYes);
  ask.m_cancelText = Text(kStringNo);
  ask.m_option1Text = Text(kStringKeepInstructions);
  if (ask.DoModal() != IDOK) return true;  // the next commit asks again
  const int32_t pending = font.pending_upm;
  if (!ChangeUnitsPerEm(font, pending, kScaleGlyphParts | (ask.m_option1 ? kScaleKeepTrueType : 0))) return true;
  font.pending_upm = pending;
  MarkScaled(touched);
  return true;
}

void CTrueTypeDlg::MarkScaled(TOUCHED& touched) {
  // Glyphs cannot be put back: Cancel restores the font as scaled.
  touched.backup->CopyFrom(touched.font, 0);
  touched.scaled = 1;
  // Cancel can no longer undo the scale, so its button is relabelled Close.
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowText(Text(kStringClose).c_str());
}

// Writes the shown page's controls into the current font, marks the font modified when it now
// differs from its backup, then applies any pending units-per-em change. When the page refuses its
// values, it returns false unless there is no font.
bool CTrueTypeDlg::CommitPage() {
  CTTO_Core* page = CurrentPage();
  if (page == nullptr) return true;
  // A page whose fields are refused writes nothing into the font.
  if (page->IsCreated()) {
    if (!page->UpdateData(TRUE)) return font_ == nullptr;
    page->ControlsToFont();
  }
  if (font_ == nullptr) return true;
  TOUCHED* touched = Touch(font_, index_);
  if (!font_->SameFontData(*touched->backup)) font_->SetModified(1);
  return ApplyPendingUpm(*touched);
}

void CTrueTypeDlg::OnApply() {
  // Apply commits without closing. Previews and hinting are dealt with now, and the main window is
  // told that the font changed.
  if (CurrentPage() == nullptr || !CommitPage()) return;
  if (TOUCHED* t = Touched(font_)) {
    if (WeightsDiffer(*font_, *t->backup)) font_->FreeCellPreviews();
    if (TablesChanged()) font_->ClearTrueTypeHinting();
  }
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVFONT_CHANGED, WPARAM(index_), 0);
}

void CTrueTypeDlg::OnOK() {
  if (!CommitPage()) return;
  auto* tree = Control<CTreeCtrl>(kTree);
  std::vector<int32_t>& flags = ExpandedFlags();
  // Flags are cleared first, so a node that is now collapsed or absent does not keep an old flag.
  std::fill(flags.begin(), flags.end(), 0);
  size_t n = 0;
  for (ROW& r : rows_) {
    if (tree == nullptr || tree->GetParentItem(r.item) != nullptr) continue;
    if (n < flags.size()) flags[n] = (tree->GetItemState(r.item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    n++;
  }
  // ShowFontInfo reads endResult_ after DoModal and passes it to Finish, which keeps or restores
  // the fonts.
  endResult_ = IDOK;
  EndDialog(IDOK);
}

void CTrueTypeDlg::OnCancel() {
  endResult_ = IDCANCEL;
  EndDialog(IDCANCEL);
}

// Commits the shown page into the old font first; a refused page or a missing font leaves the
// dialog on the old font. Every page then points at the new font, and pages already created are
// refilled; pages not yet created get the pointer ready for their first show.
bool CTrueTypeDlg::SwitchFont(int32_t index) {
  if (index < 0 || index == index_ || index >= fontCount_) return false;
  FONT* next = FontAt(index);
  if (next == nullptr || !CommitPage()) return false;
  HWND main = GetMainWindow();
  if (main != nullptr) ::SendMessage(main, QVFONT_CHANGED, WPARAM(index_), 0);
  fontMenu_.CheckMenuItem(UINT(index_ + 1), MF_BYCOMMAND | MF_UNCHECKED);
  fontMenu_.CheckMenuItem(UINT(index + 1), MF_BYCOMMAND | MF_CHECKED);
  font_ = next;
  index_ = index;
  Touch(font_, index_);
  for (ROW& r : rows_) {
    r.page->m_font = font_;
    if (r.page->IsCreated()) {
      r.page->FontToControls();
      r.page->UpdateData(FALSE);
    }
  }
  UpdateCaption();
  UpdateFontButtons();
  if (main != nullptr) ::SendMessage(main, QVFRAME_SETSTATE, kStateCurrentFont, LPARAM(index_));
  // Tells Finish to reset the main window's current-font state when the dialog ends.
  fontSwitched_ = 1;
  SetFocus();
  return true;
}

void CTrueTypeDlg::OnPreviousFont() {
  if (fontCount_ > 1 && index_ > 0) SwitchFont(index_ - 1);
}

void CTrueTypeDlg::OnNextFont() {
  if (fontCount_ > 1 && index_ < fontCount_ - 1) SwitchFont(index_ + 1);
}

void CTrueTypeDlg::OnGoToFont() {
  // The menu result is the font index plus 1; 0 means the menu closed without a choice.
  if (fontCount_ > 1 && goToFont_.m_nMenuResult > 0) SwitchFont(int32_t(goToFont_.m_nMenuResult) - 1);
}

void CTrueTypeDlg::RefreshPages() {
  for (ROW& r : rows_) {
    if (!r.page->IsCreated()) continue;
    r.page->FontToControls();
    r.page->UpdateData(FALSE);
  }
}

void CTrueTypeDlg::OnCopy() {
  CFICopyDlg ask(this, font_);
  if (ask.DoModal() != IDOK) return;
  CopyInfo(ask.m_direction, ask.m_scope, ask.m_chosen, ask.m_targets);
}

void CTrueTypeDlg::CopyAllInfo(TOUCHED& touched, const FONT& source, int32_t ttGroups) {
  FONT& font = *touched.font;
  // The units per em: the glyphs scaled first (so that the values copied
  // next stay as the giver has them), or the receiver's own kept.
  if (source.info.upm != font.info.upm && source.info.upm >= kLeastUnitsPerEm &&
      source.info.upm <= kMostUnitsPerEm) {
    const std::string text = FormatString(kStringCopyUpm, {std::to_string(source.info.upm),
                                                           std::to_string(font.info.upm)}) +
                             "\n\n" + Text(kStringCopyUpmQuestion);
    if (AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
      font.FreeCellPreviews();
      if (ChangeUnitsPerEm(font, source.info.upm, kScaleGlyphParts)) MarkScaled(touched);
    }
  }
  // When master counts differ, the receiver keeps its own weight vector and the six per-master
  // counts, and the hinting sets and instances are not copied.
  const bool sameMasters = font.design_space->master_count == source.design_space->master_count;
  // The receiver's units per em, possibly just rescaled above, and its head table value survive
  // the wholesale assign.
  const uint16_t upm = font.info.upm;
  const uint16_t headUpm = font.ttinfo.head_units_per_em;
  WEIGHTVECTOR weights;
  weights.Copy(&font.info.weight_vector);
  // The counts of the per-master arrays belong with the hinting values.
  int32_t FONT_INFO::* const counts[] = {&FONT_INFO::blue_values_num,  &FONT_INFO::other_blues_num,
                                         &FONT_INFO::family_blues_num, &FONT_INFO::family_other_blues_num,
                                         &FONT_INFO::stem_snap_h_num,  &FONT_INFO::stem_snap_v_num};
  int32_t kept[6];
  for (size_t i = 0; i < 6; i++) kept[i] = font.info.*counts[i];
  font.info.Assign(source.info);
  font.info.upm = upm;
  if (!sameMasters) {
    font.info.weight_vector.Copy(&weights);
    for (size_t i = 0; i < 6; i++) font.info.*counts[i] = kept[i];
  }
  font.ttinfo.Assign(source.ttinfo, ttGroups);
  font.ttinfo.head_units_per_em = headUpm;
  StrAssign(&font.default_character, source.default_character);
  StrAssign(&font.note, source.note);
  if (sameMasters) {
    font.hinting_sets = source.hinting_sets;
    font.instances.Assign(&source.instances);
  }
  // After the copy, no units-per-em change is pending.
  font.pending_upm = font.info.upm;
}

// Direction 0 copies from the chosen font into this dialog's font; direction 1 copies this font
// into each target. Scope 1 copies all information. Scope 0 copies through the shown page only and
// does nothing when no page is shown.
void CTrueTypeDlg::CopyInfo(int32_t direction, int32_t scope, int32_t chosen, const std::vector<int32_t>& targets) {
  if (chosen < 0 || font_ == nullptr) return;
  // Committing first puts the shown page's edits into font_ before they are copied out or
  // overwritten.
  CommitPage();
  CTTO_Core* page = CurrentPage();
  const bool pageShown = page != nullptr && page->IsCreated();
  if (direction == 0) {
    FONT* source = FontAt(chosen);
    if (source == nullptr || source == font_) return;
    TOUCHED* touched = Touch(font_, index_);
    if (scope == 1) {
      // The names, cmap encodings, gasp, metrics and identification of
      // the TrueType data; not its stems, zones and programs.
      CopyAllInfo(*touched, *source, TTINFO_NAMES | TTINFO_CMAPS | TTINFO_GASP | TTINFO_METRICS | TTINFO_HEAD);
      RefreshPages();
    } else if (pageShown && page->CopyFromFont(source, 1) == 0) {
      // The page shows the giver's values, then writes them into this font.
      const int32_t pending = source->pending_upm;
      source->pending_upm = source->info.upm;
      page->m_font = source;
      page->FontToControls();
      page->UpdateData(FALSE);
      // The page is pointed back at this font before ControlsToFont, so the giver's values now in
      // the controls are written into this font.
      page->m_font = font_;
      source->pending_upm = pending;
      page->ControlsToFont();
    }
    return;
  }
  HWND main = GetMainWindow();
  for (int32_t index : targets) {
    FONT* target = FontAt(index);
    if (target == nullptr || target == font_) continue;
    TOUCHED* touched = Touch(target, index);
    if (scope == 1) {
      CopyAllInfo(*touched, *font_, TTINFO_ALL);
    } else if (pageShown) {
      // The page's members still hold this font's values.
      page->m_font = target;
      // Setting the target's pending value to its current units per em means ApplyPendingUpm below
      // acts only on what the page writes.
      target->pending_upm = target->info.upm;
      // A nonzero result from CopyFromFont skips the write.
      if (page->CopyFromFont(font_, 0) == 0) page->ControlsToFont();
      page->m_font = font_;
      ApplyPendingUpm(*touched);
    }
    // Each target's mark and the main window are updated at once; if the dialog is later
    // cancelled, Finish restores the target from its backup.
    if (!target->SameFontData(*touched->backup)) target->SetModified(1);
    if (main != nullptr) ::SendMessage(main, QVFONT_CHANGED, WPARAM(index), 0);
  }
}

// Runs after the dialog has closed. OK keeps each touched font, marking it modified if it was
// scaled or differs from its backup, and otherwise giving back its earlier mark. Any other result
// copies the backup back, and a scaled font stays marked because its backup already holds the
// scaled glyphs. Every font's pending_upm becomes -1, and the main window is told about each font.
void CTrueTypeDlg::Finish(int32_t result) {
  HWND main = GetMainWindow();
  for (TOUCHED& t : touched_) {
    FONT& font = *t.font;
    const bool weights = WeightsDiffer(font, *t.backup);
    if (result == IDOK) {
      if (TablesChanged()) font.ClearTrueTypeHinting();
      // A font keeps or gets its mark only while it holds edits.
      if (t.scaled || !font.SameFontData(*t.backup))
        font.SetModified(1);
      else
        font.SetModified(t.wasModified);
    } else {
      font.CopyFrom(t.backup.get(), 0);
      font.SetModified(t.scaled ? 1 : t.wasModified);
    }
    font.pending_upm = -1;
    if (weights) font.FreeCellPreviews();
    if (main != nullptr) ::SendMessage(main, QVFONT_CHANGED, WPARAM(t.index), 0);
  }
  if (fontSwitched_ && main != nullptr) ::SendMessage(main, QVFRAME_SETSTATE, kStateCurrentFont, LPARAM(-1));
  // Cancel steps run newest first, so they undo in the reverse of the order in which they were
  // added.
  if (result != IDOK)
    for (auto step = cancelSteps_.rbegin(); step != cancelSteps_.rend(); ++step) (*step)();
  cancelSteps_.clear();
  TablesChanged() = 0;
}

// Opens the dialog on the font at index, or on the main window's current font when index is
// negative. Returns 0 when there is no main window, no open font or no font at that index;
// otherwise it returns the dialog's end result.
int32_t ShowFontInfo(CWnd* mainWindow, int32_t index) {
  HWND main = mainWindow != nullptr ? mainWindow->GetSafeHwnd() : GetMainWindow();
  if (main == nullptr) return 0;
  if (index < 0) {
    if (::SendMessage(main, QVFRAME_QUERY, kQueryFontCount, 0) <= 0) return 0;
    index = int32_t(::SendMessage(main, QVFONT_GETCURRENTINDEX, 0, 0));
  }
  FONT* font = reinterpret_cast<FONT*>(::SendMessage(main, QVFONT_GET, WPARAM(index), 0));
  if (font == nullptr) return 0;
  int32_t result = 0;
  {
    CTrueTypeDlg dialog(mainWindow, font, index);
    dialog.DoModal();
    result = dialog.EndResult();
    dialog.Finish(result);
  }
  ::SendMessage(main, QVFRAME_NOTIFY, kNotifyFocusView, 0);
  return result;
}
