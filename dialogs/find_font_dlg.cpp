// The font search (see find_font_dlg.h).
#include "dialogs/find_font_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dialogs/dialog_items.h"
#include "files/font_list.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "ui/expr_ddx.h"
#include "ui/last_folders.h"

namespace {

// String-table ids of the dialog's texts, each read through Text or Format.
constexpr uint32_t kStringName = 56014;
constexpr uint32_t kStringFolder = 56454;
constexpr uint32_t kStringSize = 56455;
constexpr uint32_t kStringFound = 56117;
constexpr uint32_t kStringFiltered = 56118;
constexpr uint32_t kStringMultiple = 56810;
constexpr uint32_t kStringStop = 56811;
constexpr uint32_t kStringSearch = 56812;
constexpr uint32_t kStringBrowsePrompt = 56813;
constexpr uint32_t kStringBrowseTitle = 56814;
// The longest font name read for a file.
constexpr int32_t kNameBytes = 512;
// Each combo box's history holds at most this many entries, both when it is built and when it is
// saved.
constexpr int32_t kHistoryLimit = 10;

// The patterns offered, the last one on top.
constexpr const char* kPatterns[] = {"*.vfb",        "*.ttf;*.otf", "*.ttf", "*.otf",
                                     "*.pfb;*.pfa",  "*.pfb",       "*.pfa", "*.vlm",
                                     "*.vfb;*.ttf;*.otf;*.pfb;*.pfa;*.vlm"};

std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

// The string-table text is the printf format for one int, so it must hold at most one integer
// conversion; the buffer cuts a result longer than 127 characters.
std::string Format(uint32_t id, int32_t value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, Text(id).c_str(), int(value));
  return buffer;
}

// Only ASCII letters are lowered; every other byte, including each byte of a UTF-8 sequence, stays
// as it is.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Byte-wise search with ASCII case folded: "Times New Roman" contains "NEW". An empty part is
// found in any non-empty text, but Accept never passes one.
bool ContainsNoCase(const std::string& text, const std::string& part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(),
                     [](char a, char b) { return Lower(a) == Lower(b); }) != text.end();
}

// Bytes are compared after ASCII lowering, as unsigned values, so bytes above 0x7F sort after
// every ASCII byte. When one string is a prefix of the other, the shorter comes first: "abc"
// against "ABCD" gives -1, and "Abc" against "aBC" gives 0.
int CompareNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(Lower(a[i])), y = static_cast<unsigned char>(Lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Spaces, tabs and line breaks go from both ends, and a text made only of them gives empty: " a b
// \t" becomes "a b".
std::string Trim(const std::string& text) {
  const char* space = " \t\r\n";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The profile keys of the two boxes' histories.
const char* HistoryKey(int32_t box) { return box == CFindFontDlg::kFileName ? "S_FileNameItem" : "S_FontNameItem"; }

// A negative count from the box is taken as no entries.
std::vector<std::string> Items(const CComboBox& box) {
  std::vector<std::string> items(size_t(std::max(box.GetCount(), 0)));
  for (size_t i = 0; i < items.size(); ++i) box.GetLBText(int32_t(i), &items[i]);
  return items;
}

void SetItems(CComboBox& box, const std::vector<std::string>& items) {
  box.ResetContent();
  for (const std::string& item : items) box.AddString(item.c_str());
}

}  // namespace

// ---- The found files ----

bool CFontFileInfoArray::Accept(const std::string& path) {
  // A plain array (search off) takes every path. Otherwise an unknown format (-1) is refused
  // before the file is opened. With a name part, the font's name is read from the file: a file
  // whose name cannot be read is dropped, and a name is taken when it contains the part in any
  // ASCII case.
  if (!search) return true;
  if (FONT_LIST::FormatFromExtension(path.c_str()) == -1) return false;
  if (fontName.empty()) return true;
  char name[kNameBytes];
  if (ReadFontFileInfo(path.c_str(), name, kNameBytes - 1) == 0) return false;
  return ContainsNoCase(name, fontName);
}

// The loop runs while start <= size so that the piece after the last ';' is visited too. Example
// "a; b/;;" (7 bytes): "a" becomes "a/", " b/" trims to "b/", the two empty pieces are skipped,
// and start reaches 8 to end.
std::vector<std::string> SearchFolders(const std::string& path) {
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    std::string folder = Trim(path.substr(start, end - start));
    if (!folder.empty()) {
      if (folder.back() != '/') folder += '/';
      folders.push_back(std::move(folder));
    }
    start = end + 1;
  }
  return folders;
}

// The thresholds traced: 1000 gives "1000", 1001 gives "1,001", 10240 gives "10,240", 10241 gives
// "10 KB", and 20480 gives "20 KB" (whole kilobytes, rounded down). Only sizes below 10241 take
// the comma form, so its int casts cannot overflow.
std::string FoundSizeText(uint64_t size) {
  if (size >= 10241) return std::to_string(size / 1024) + " KB";
  if (size <= 1000) return std::to_string(size);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d,%03d", int(size / 1000), int(size % 1000));
  return buffer;
}

// Maps the format code from FormatFromExtension to an index in the list's image list. An unknown
// extension (-1) and any code not listed get picture 4.
int32_t FoundFileImage(const std::string& path) {
  switch (FONT_LIST::FormatFromExtension(path.c_str())) {
    case 0:
    case 4: return 3;
    case 1:
    case 2:
    case 5: return 2;
    case 3:
    case 10: return 0;
    case 6: return 1;
    case 12: return 5;
    default: return 4;
  }
}

// Size (column 3) is compared directly. Columns 0 and 2 compare the extension and the folder;
// column 1 and any other column compare the file name with its extension. The sorts are stable, so
// equal rows keep the order they had, which is path order right after a scan.
void SortFoundFiles(std::vector<CFileInfo>& files, int32_t column) {
  auto key = [column](const CFileInfo& f) {
    return column == 0 ? f.GetExtension() : column == 2 ? f.GetFolder() : f.GetTitle() + f.GetExtension();
  };
  if (column == 3) {
    std::stable_sort(files.begin(), files.end(), [](const CFileInfo& a, const CFileInfo& b) { return a.size < b.size; });
    return;
  }
  // Each key made once: tens of thousands of rows sort at once.
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(files.size());
  // Each key is paired with its row's index so each record is moved only once, into its new place.
  for (size_t i = 0; i < files.size(); ++i) keys.emplace_back(key(files[i]), i);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return CompareNoCase(a.first, b.first) < 0; });
  std::vector<CFileInfo> sorted;
  sorted.reserve(files.size());
  for (const auto& k : keys) sorted.push_back(std::move(files[k.second]));
  files = std::move(sorted);
}

std::string FilteredText(int32_t filled) { return Format(kStringFiltered, filled); }

// ---- The worker ----

FONT_SEARCH::~FONT_SEARCH() { Abandon(); }

// Answers false while a thread object exists, even one that has ended but was not taken, so
// results are never overwritten before Take. The flags, counter and folder text are reset before
// the thread starts, so the dialog's timers never read the previous search's values.
bool FONT_SEARCH::Start(const FONT_SEARCH_SETTINGS& settings) {
  if (thread_.joinable()) return false;
  stop_.store(false);
  ended_.store(false);
  found_.store(0);
  folder_.Set({});
  {
    std::lock_guard<std::mutex> lock(mutex_);
    results_.clear();
  }
  // Run takes the settings by value, so the worker keeps its own copy whatever the dialog changes
  // later.
  thread_ = std::thread(&FONT_SEARCH::Run, this, settings);
  return true;
}

// Only sets the flag; the worker reads it between folders and after each entry of a scan.
void FONT_SEARCH::Stop() { stop_.store(true, std::memory_order_relaxed); }

// The join comes first so that the worker has finished writing results_ before it is moved out.
// After the join Busy is false and Start may run again.
std::vector<CFileInfo> FONT_SEARCH::Take() {
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  return std::move(results_);
}

// The destructor calls this: a std::thread that is still joinable when destroyed ends the program,
// so the worker must be joined before FONT_SEARCH goes away.
void FONT_SEARCH::Abandon() {
  Stop();
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  results_.clear();
}

// Every folder is scanned into the same array, sorted by path and without folder records. found_
// and folder_ are handed to the scan so the dialog can show progress while it runs.
void FONT_SEARCH::Run(FONT_SEARCH_SETTINGS settings) {
  CFontFileInfoArray found;
  found.search = true;
  found.fontName = settings.fontName;
  for (const std::string& folder : SearchFolders(settings.folders)) {
    // A stop also keeps the remaining folders from being started.
    if (stop_.load(std::memory_order_relaxed)) break;
    found.ScanFolder(folder, settings.patterns, settings.recurse, kFileSortPathUp, false, &stop_, &found_, &folder_);
  }
  // Cleared so the progress text shows no folder once the scan is over.
  folder_.Set({});
  {
    std::lock_guard<std::mutex> lock(mutex_);
    results_ = std::move(found.items);
  }
  // This release store follows the write of results_ and pairs with the acquire load in Ended.
  // FinishSearch still takes the results only through Take's join.
  ended_.store(true, std::memory_order_release);
}

// ---- The dialog ----

BEGIN_MESSAGE_MAP(CFindFontDlg, CDialog)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_BN_CLICKED(CFindFontDlg::kSearch, OnSearch)
  ON_BN_CLICKED(CFindFontDlg::kOpenSelected, OnOpenSelected)
  ON_CBN_EDITCHANGE(CFindFontDlg::kLookIn, OnLookInEdit)
  ON_CBN_SELCHANGE(CFindFontDlg::kLookIn, OnLookInSelect)
  ON_NOTIFY(LVN_GETDISPINFO, CFindFontDlg::kList, OnGetDispInfo)
  ON_NOTIFY(LVN_ITEMCHANGED, CFindFontDlg::kList, OnItemChanged)
  ON_NOTIFY(LVN_COLUMNCLICK, CFindFontDlg::kList, OnColumnClick)
  ON_NOTIFY(NM_DBLCLK, CFindFontDlg::kList, OnDoubleClick)
END_MESSAGE_MAP()

CFindFontDlg::CFindFontDlg(CWnd* parent, CWnd* opener)
    : CDialog(kTemplate, parent), opener_(opener != nullptr ? opener : parent) {
  UseControl(kFileName, fileNames_);
  UseControl(kFontName, fontNames_);
  UseControl(kLookIn, lookIn_);
  UseControl(kList, list_);
}

// Stops and joins a worker that is still running and drops its results; with no worker it does
// nothing.
CFindFontDlg::~CFindFontDlg() { search_.Abandon(); }

// A function-local static, so one set of settings serves every instance of the dialog for the
// program's run. OnSearch, OnLookInEdit and OnLookInSelect write it; OnInitDialog restores the
// folders and the sub-folder box from it.
FONT_SEARCH_SETTINGS& CFindFontDlg::RunSettings() {
  static FONT_SEARCH_SETTINGS settings;
  return settings;
}

// A missing control reads as empty text.
std::string CFindFontDlg::TextOf(int32_t id) const {
  CWnd* w = GetDlgItem(id);
  return w != nullptr ? FieldText(w->GetSafeHwnd()) : std::string();
}

void CFindFontDlg::SetText(int32_t id, const std::string& text) {
  if (CWnd* w = GetDlgItem(id)) w->SetWindowText(text.c_str());
}

// Adds a '/' unless there is one already; an empty folder stays empty.
std::string CFindFontDlg::WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

BOOL CFindFontDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const FONT_SEARCH_SETTINGS& settings = RunSettings();
  // The patterns on top of the file-name history, the last one first.
  std::vector<std::string> names = GetTextHistory(HistoryKey(kFileName), kHistoryLimit).entries;
  for (const char* pattern : kPatterns) AddHistoryText(names, pattern, kHistoryLimit);
  SetItems(fileNames_, names);
  // Selects the first entry so the file-name box opens showing a pattern.
  fileNames_.SetCurSel(0);
  SetItems(fontNames_, GetTextHistory(HistoryKey(kFontName), kHistoryLimit).entries);
  lookIn_.Fill();
  // Magenta is the transparent color of the 16-pixel pictures. If the image list cannot be
  // created, the list shows no pictures.
  if (images_.Create(kImages, 16, 0, RGB(255, 0, 255))) list_.SetImageList(&images_, LVSIL_SMALL);
  RECT none{0, 0, 0, 0};
  // The preview starts with no size and is then laid over the kPreview placeholder. It stays
  // disabled until exactly one row is selected.
  if (preview_.Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kPreviewId)) {
    PlaceWindowOver(kPreview, preview_, 160, 40);
    ::EnableWindow(preview_.GetSafeHwnd(), 0);
  }
  list_.InsertColumn(0, "", 20);
  list_.InsertColumn(1, Text(kStringName).c_str(), 160);
  list_.InsertColumn(2, Text(kStringFolder).c_str(), 240);
  list_.InsertColumn(3, Text(kStringSize).c_str(), 70);
  list_.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  // Shows the folders of the last search or of the last edit, when there are any.
  if (!settings.folders.empty()) lookIn_.SetWindowText(settings.folders.c_str());
  if (auto* box = Control<CButton>(kSubfolders)) box->SetCheck(settings.recurse ? BST_CHECKED : BST_UNCHECKED);
  SetText(kCounts, "0/0");
  SetText(kFolderText, "");
  // The font-name box opens empty each time, although its history is kept.
  fontNames_.SetWindowText("");
  // The counts timer runs for as long as the dialog does; OnDestroy kills it.
  SetTimer(kCountsTimer, 500);
  return TRUE;
}

// Disables the inputs while a search runs or while files are being opened. The Search button stays
// usable and reads Stop. When running is off, the preview and Open Selected also depend on the
// selection.
void CFindFontDlg::SetRunning(bool running) {
  running_ = running;
  for (int32_t id : {int32_t(kFileName), int32_t(kFontName), int32_t(kLookIn), int32_t(kList), int32_t(kSubfolders)})
    EnableDialogItem(*this, id, !running);
  if (preview_.GetSafeHwnd() != nullptr) ::EnableWindow(preview_.GetSafeHwnd(), !running && SelectedCount() == 1);
  EnableDialogItem(*this, kOpenSelected, !running && SelectedCount() > 0);
  SetText(kSearch, Text(running ? kStringStop : kStringSearch));
}

int32_t CFindFontDlg::SelectedCount() const {
  int32_t count = 0;
  for (int32_t row = list_.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list_.GetNextItem(row, LVNI_SELECTED))
    ++count;
  return count;
}

// Shows "selected/listed", as in "2/154".
void CFindFontDlg::ShowCounts() {
  char text[48];
  std::snprintf(text, sizeof text, "%d/%d", int(SelectedCount()), int(list_.GetItemCount()));
  SetText(kCounts, text);
}

// While a search runs, the click only asks the worker to end, and the results still arrive through
// the end timer. Otherwise the fields are copied into the run settings, and the worker gets its
// own copy of them.
void CFindFontDlg::OnSearch() {
  if (running_) {
    search_.Stop();
    return;
  }
  // A worker that still exists and has not been taken blocks a new start.
  if (search_.Busy()) return;
  FONT_SEARCH_SETTINGS& settings = RunSettings();
  settings.patterns = TextOf(kFileName);
  settings.fontName = TextOf(kFontName);
  settings.folders = TextOf(kLookIn);
  if (auto* box = Control<CButton>(kSubfolders)) settings.recurse = box->GetCheck() == BST_CHECKED;
  // Only the end of the whole text gets a '/': "a;b" becomes "a;b/", and SearchFolders adds the
  // others.
  if (!settings.folders.empty() && settings.folders.back() != '/') {
    settings.folders += '/';
    lookIn_.SetWindowText(settings.folders.c_str());
  }
  Remember(kFontName);
  Remember(kFileName);
  // The old rows and their index table are dropped before the worker starts, so no row can ask for
  // a record of the previous search.
  results_.clear();
  rowData_.clear();
  list_.DeleteAllItems();
  currentRow_ = -1;
  SetRunning(true);
  search_.Start(settings);
  // Progress is shown every 250 ms.
  SetTimer(kProgressTimer, 250);
  // The end is noticed here: the worker never touches a window.
  SetTimer(kEndTimer, 20);
}

// The progress timer updates only while a worker exists. The end timer finishes the search only
// once the worker has stored its results.
void CFindFontDlg::OnTimer(UINT_PTR id) {
  if (id == kCountsTimer) {
    ShowCounts();
  } else if (id == kProgressTimer && search_.Busy()) {
    SetText(kInfo, Format(kStringFound, search_.FoundCount()));
    SetText(kFolderText, search_.CurrentFolder());
  } else if (id == kEndTimer && search_.Ended()) {
    FinishSearch();
  }
}

// With no worker this does nothing, so a second call after the results were taken has no effect.
// Called before the worker has ended, Take waits for it. The timers are killed first so that no
// further tick arrives for a search that is done.
void CFindFontDlg::FinishSearch() {
  if (!search_.Busy()) return;
  KillTimer(kEndTimer);
  KillTimer(kProgressTimer);
  results_ = search_.Take();
  SetText(kFolderText, "");
  // Shows how many fonts are being listed while the rows are added; the text is cleared again
  // right after.
  SetText(kInfo, FilteredText(int32_t(results_.size())));
  FillList();
  SetText(kInfo, "");
  currentRow_ = -1;
  SetRunning(false);
  ShowCounts();
}

void CFindFontDlg::FillList() {
  // filling_ keeps OnItemChanged from reacting to the rows being built. Each row's item data is
  // its index in results_, which OnGetDispInfo and the selection handlers read. Texts are asked
  // for later, row by row; only the pictures are set here.
  filling_ = true;
  list_.DeleteAllItems();
  rowData_.resize(results_.size());
  for (size_t i = 0; i < results_.size(); ++i) rowData_[i] = uintptr_t(i);
  list_.AppendCallbackItems(rowData_.data(), int32_t(rowData_.size()));
  LVITEM item;
  item.mask = LVIF_IMAGE;
  for (size_t i = 0; i < results_.size(); ++i) {
    item.iItem = int32_t(i);
    item.iImage = FoundFileImage(results_[i].path);
    list_.SetItem(&item);
  }
  filling_ = false;
}

void CFindFontDlg::SortBy(int32_t column) {
  // Ignored while a search runs and for a column outside 0 to 3. The rows are rebuilt, so the
  // selection, its path and name, and the preview are all cleared.
  if (running_ || column < 0 || column > 3) return;
  SortFoundFiles(results_, column);
  FillList();
  currentRow_ = -1;
  selectedPath_.clear();
  selectedName_.clear();
  preview_.filePath.clear();
  preview_.Update();
  ShowCounts();
}

void CFindFontDlg::OnGetDispInfo(NMHDR* header, LRESULT* result) {
  *result = 0;
  LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(header)->item;
  // The row's item data is its index in results_. An index past the end, or a request without
  // text, leaves the item untouched. Column 0 gets no text, only its picture, and each request
  // replaces cell_.
  const uintptr_t index = item.lParam;
  if (index >= results_.size() || !(item.mask & LVIF_TEXT)) return;
  const CFileInfo& file = results_[index];
  switch (item.iSubItem) {
    case 1: cell_ = file.GetTitle() + file.GetExtension(); break;
    case 2: cell_ = file.GetDrive() + file.GetFolder(); break;
    case 3: cell_ = FoundSizeText(file.size); break;
    default: cell_.clear(); break;
  }
  // The row's own text, whole however long the path.
  item.pszText = cell_.data();
}

void CFindFontDlg::OnItemChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  // Ignored while FillList builds the rows. The candidate is the row just selected, or else the
  // first selected row, or -1.
  if (filling_) return;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  int32_t candidate = -1;
  if (change->iItem >= 0 && (change->uNewState & LVIS_SELECTED)) candidate = change->iItem;
  else candidate = list_.GetNextItem(-1, LVNI_SELECTED);
  const int32_t selected = SelectedCount();
  // The font name is read from the file only when the current row changes, so repeated
  // notifications for the same row cost nothing.
  if (candidate != currentRow_) {
    currentRow_ = candidate;
    selectedPath_.clear();
    selectedName_.clear();
    if (candidate >= 0) {
      const uintptr_t index = list_.GetItemData(candidate);
      if (index < results_.size()) {
        selectedPath_ = results_[index].path;
        char name[kNameBytes];
        if (ReadFontFileInfo(selectedPath_.c_str(), name, kNameBytes) != 0) selectedName_ = name;
      }
    }
  }
  EnableDialogItem(*this, kOpenSelected, !running_ && selected > 0);
  // The preview shows a file only when exactly one row is selected.
  preview_.filePath = selected == 1 ? selectedPath_ : std::string();
  preview_.Update();
  ::EnableWindow(preview_.GetSafeHwnd(), selected == 1);
  preview_.Invalidate();
  // The info line shows nothing, the selected font's name, or the multiple-selection text.
  SetText(kInfo, selected == 0 ? std::string() : selected == 1 ? selectedName_ : Text(kStringMultiple));
}

void CFindFontDlg::OnColumnClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  // iSubItem is the clicked column; SortBy checks its range.
  SortBy(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
}

void CFindFontDlg::OnDoubleClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  // A double click on a row opens every selected row, not only the one clicked. It is ignored
  // during a search or on empty space.
  if (!running_ && reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem >= 0) OnOpenSelected();
}

void CFindFontDlg::OnOpenSelected() {
  // The controls stay disabled while the paths go out, and the paths are all collected first.
  // SendMessage returns only after each message is handled, so each c_str pointer stays valid for
  // its call. Nothing is sent without an opener window.
  SetRunning(true);
  std::vector<std::string> paths;
  for (int32_t row = list_.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list_.GetNextItem(row, LVNI_SELECTED)) {
    const uintptr_t index = list_.GetItemData(row);
    if (index < results_.size()) paths.push_back(results_[index].path);
  }
  // Whole paths, however long.
  HWND main = opener_ != nullptr ? opener_->GetSafeHwnd() : nullptr;
  for (const std::string& path : paths)
    if (main != nullptr) ::SendMessage(main, QVFILE_OPEN, 1, reinterpret_cast<LPARAM>(path.c_str()));
  SetRunning(false);
  SetFocus();
}

// Any id other than kFileName answers the font-name box.
CComboBox& CFindFontDlg::Box(int32_t id) { return id == kFileName ? fileNames_ : fontNames_; }

// Adds the typed text to the box's history, kept to kHistoryLimit entries, and rebuilds the list
// from it.
void CFindFontDlg::Remember(int32_t id) {
  CComboBox& box = Box(id);
  const std::string text = TextOf(id);
  std::vector<std::string> items = Items(box);
  AddHistoryText(items, text, kHistoryLimit);
  SetItems(box, items);
  // The box keeps showing what was typed.
  box.SetWindowText(text.c_str());
}

// Typing updates the run settings at once, so the folder is kept even without a search.
void CFindFontDlg::OnLookInEdit() { RunSettings().folders = TextOf(kLookIn); }

// Choosing the browse entry opens a folder chooser. A chosen folder is matched, ignoring case and
// a trailing '/', against the entries after the browse entry, and is appended when none matches.
// When nothing was chosen, the selected entry's paths or its text are used instead; a single
// folder gets a '/', while a ';' list is left as it is.
void CFindFontDlg::OnLookInSelect() {
  const int32_t index = lookIn_.GetCurSel();
  if (index < 0) return;
  std::string chosen;
  if (index == lookIn_.browseIndex) {
    CDirDialog browser;
    browser.m_caption = Text(kStringBrowseTitle);
    browser.m_prompt = Text(kStringBrowsePrompt);
    if (browser.Browse(this)) {
      chosen = WithSlash(browser.m_path);
      int32_t found = -1;
      // The loop starts at the browse entry, but only entries after it can match.
      for (int32_t i = lookIn_.browseIndex; i < lookIn_.GetCount() && found < 0; ++i) {
        std::string text;
        lookIn_.GetLBText(i, &text);
        if (i > lookIn_.browseIndex && CompareNoCase(WithSlash(text), chosen) == 0) found = i;
      }
      if (found < 0) found = lookIn_.AddString(chosen.c_str());
      lookIn_.SetCurSel(found);
    }
  }
  if (chosen.empty()) {
    const FOLDER_ENTRY* entry = lookIn_.Entry(index);
    if (entry != nullptr) chosen = entry->paths;
    else lookIn_.GetLBText(index, &chosen);
    if (chosen.find(';') == std::string::npos) chosen = WithSlash(chosen);
  }
  RunSettings().folders = chosen;
  lookIn_.SetWindowText(chosen.c_str());
}

void CFindFontDlg::OnCancel() {
  // The worker never waits on this window: joining it returns once it has
  // finished the entry in hand.
  if (search_.Busy()) search_.Abandon();
  KillTimer(kEndTimer);
  KillTimer(kProgressTimer);
  running_ = false;
  // Remember adds each box's current text first, so the saved history includes it along with the
  // text last shown.
  for (int32_t box : {int32_t(kFontName), int32_t(kFileName)}) {
    Remember(box);
    SetTextHistory(HistoryKey(box), TEXT_HISTORY{Items(Box(box)), TextOf(box)}, kHistoryLimit);
  }
  CDialog::OnCancel();
}

// Kills every timer as the window goes away, including timers that are already killed.
void CFindFontDlg::OnDestroy() {
  KillTimer(kCountsTimer);
  KillTimer(kEndTimer);
  KillTimer(kProgressTimer);
}
