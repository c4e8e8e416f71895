// The Open Installed Font dialog (see open_installed_dlg.h).
#include "dialogs/open_installed_dlg.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include "files/font_list.h"
#include "platform/core/string_table.h"
#include "platform/gdi/app_fonts.h"
#include "platform/host/controls.h"

namespace {

constexpr uint32_t kStringFontName = 56472;
constexpr uint32_t kStringFileName = 56473;
constexpr uint32_t kStringSize = 56455;
constexpr int32_t kFormatType1 = 1, kFormatTrueType = 3, kFormatOpenType = 6;

}  // namespace

std::vector<INSTALLED_FONT> ListInstalledFonts(const std::vector<INSTALLED_FILE>& files) {
  std::vector<INSTALLED_FONT> out;
  for (const INSTALLED_FILE& file : files) {
    const int32_t format = FONT_LIST::FormatFromExtension(file.path.c_str());
    // The format picks the row's picture index: TrueType 0, OpenType 1, Type 1 2. A file of any
    // other format is skipped.
    const int32_t type = format == kFormatTrueType ? 0 : format == kFormatOpenType ? 1 : format == kFormatType1 ? 2 : -1;
    if (type < 0) continue;
    // Listed only when it can be read now.
    FILE* f = std::fopen(file.path.c_str(), "rb");
    if (f == nullptr) continue;
    struct stat info {};
    // The size comes from the opened file itself, and only a regular file passes, so a directory
    // with a font extension is dropped too.
    const bool sized = ::fstat(fileno(f), &info) == 0 && S_ISREG(info.st_mode);
    std::fclose(f);
    if (!sized) continue;
    INSTALLED_FONT font;
    font.path = file.path;
    const size_t slash = file.path.rfind('/');
    // The file name is the text after the last '/': "/usr/share/fonts/a.ttf" gives "a.ttf", and a
    // path with no slash is used whole.
    font.fileName = slash == std::string::npos ? file.path : file.path.substr(slash + 1);
    font.fontName = file.family;
    // The style follows the family after one space unless it is empty or exactly "Regular": family
    // "Sans" with style "Bold" gives "Sans Bold", with "Regular" just "Sans".
    if (!file.style.empty() && file.style != "Regular") font.fontName += " " + file.style;
    font.type = type;
    font.size = int64_t(info.st_size);
    out.push_back(std::move(font));
  }
  return out;
}

void SortInstalledFonts(std::vector<INSTALLED_FONT>& fonts, int32_t column) {
  // A stable sort, so rows equal in the column keep their previous relative order; column 1 and
  // any unknown column sort by font name.
  std::stable_sort(fonts.begin(), fonts.end(), [column](const INSTALLED_FONT& a, const INSTALLED_FONT& b) {
    switch (column) {
      case 0: return a.type < b.type;
      case 2: return a.fileName < b.fileName;
      case 3: return a.size < b.size;
      default: return a.fontName < b.fontName;
    }
  });
}

// A negative size shows as "0K"; otherwise bytes are divided by 1024 rounding down: 1023 gives
// "0K", 2560 gives "2K".
std::string InstalledSizeText(int64_t size) { return std::to_string(std::max<int64_t>(0, size) / 1024) + "K"; }

BEGIN_MESSAGE_MAP(COpenInstalledDlg, CDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, COpenInstalledDlg::kList, OnItemChanged)
  ON_NOTIFY(LVN_COLUMNCLICK, COpenInstalledDlg::kList, OnColumnClick)
END_MESSAGE_MAP()

COpenInstalledDlg::COpenInstalledDlg(CWnd* parent) : CDialog(kTemplate, parent) { UseControl(kList, list_); }

void COpenInstalledDlg::SetFiles(std::vector<INSTALLED_FILE> files) {
  files_ = std::move(files);
  // The flag, not the list's size, decides, so an empty list given here still replaces
  // fontconfig's files and the dialog lists nothing.
  filesGiven_ = true;
}

BOOL COpenInstalledDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  RECT none{0, 0, 0, 0};
  if (preview_.Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kPreviewId))
    PlaceWindowOver(kPreview, preview_, 160, 40);
  if (images_.Create(kImages, 16, 0, RGB(255, 0, 255))) list_.SetImageList(&images_, LVSIL_SMALL);
  list_.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  list_.InsertColumn(0, "", 20);
  list_.InsertColumn(1, std::string(GetStringText(kStringFontName)).c_str(), 200);
  list_.InsertColumn(2, std::string(GetStringText(kStringFileName)).c_str(), 160);
  list_.InsertColumn(3, std::string(GetStringText(kStringSize)).c_str(), 70);
  fonts_ = ListInstalledFonts(filesGiven_ ? files_ : InstalledFontFiles());
  SortInstalledFonts(fonts_, sortColumn_);
  Fill();
  return TRUE;
}

void COpenInstalledDlg::Fill() {
  list_.DeleteAllItems();
  for (size_t k = 0; k < fonts_.size(); ++k) {
    const INSTALLED_FONT& font = fonts_[k];
    const int32_t row = list_.InsertItem(int32_t(k), "", font.type);
    list_.SetItemText(row, 1, font.fontName.c_str());
    list_.SetItemText(row, 2, font.fileName.c_str());
    list_.SetItemText(row, 3, InstalledSizeText(font.size).c_str());
    // Each row's data is its index into fonts_. Fill is rerun after every sort, so data and vector
    // order stay matched for the handlers that read a path through it.
    list_.SetItemData(row, uintptr_t(k));
  }
}

void COpenInstalledDlg::SortBy(int32_t column) {
  // Only the four columns exist; the clicked heading's sub-item arrives unchecked from
  // OnColumnClick, and anything else is ignored.
  if (column < 0 || column > 3) return;
  sortColumn_ = column;
  SortInstalledFonts(fonts_, column);
  Fill();
}

void COpenInstalledDlg::SelectRow(int32_t row) {
  list_.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void COpenInstalledDlg::OnItemChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  // Only a row that becomes selected counts: a deselection or any other state change of a row
  // already selected is ignored.
  if (change->iItem < 0 || !(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED)) return;
  const uintptr_t index = list_.GetItemData(change->iItem);
  // An index outside fonts_ gives an empty path, which also clears the preview's file and the
  // shown path.
  path = index < fonts_.size() ? fonts_[index].path : std::string();
  preview_.filePath = path;
  preview_.Update();
  preview_.Invalidate();
  if (CWnd* shown = GetDlgItem(kPath)) shown->SetWindowText(path.c_str());
}

void COpenInstalledDlg::OnColumnClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  SortBy(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
}

void COpenInstalledDlg::OnOK() {
  // The selection is read directly here. With no row selected, path keeps what OnItemChanged last
  // set, or stays empty if nothing was ever selected.
  const int32_t row = list_.GetNextItem(-1, LVNI_SELECTED);
  if (row >= 0) {
    const uintptr_t index = list_.GetItemData(row);
    path = index < fonts_.size() ? fonts_[index].path : std::string();
  }
  CDialog::OnOK();
}
