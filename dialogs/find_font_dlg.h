// CFindFontDlg: File > Search. Finds font files on disk by a file-name
// pattern and, optionally, a part of the font name, in one or more folders
// (separated by ';') and their sub-folders; lists them by format, name,
// folder and size, previews the one selected and opens the selected ones.
//
// The scan runs on a worker thread (FONT_SEARCH) that owns everything it
// works on: it gets a copy of the settings when it starts, keeps its
// results to itself and never touches a window. The dialog's thread reads
// only the worker's atomic counters and a locked copy of the folder being
// scanned, and takes the results once the worker has ended. Stop only sets
// a flag: the dialog notices the end on its timer and joins a thread that
// has already finished, so the message pump never waits on the worker;
// closing sets the flag and joins, which returns after the entry in hand.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/file_info.h"
#include "platform/host/controls.h"
#include "platform/host/dialog.h"
#include "platform/host/image_list.h"
#include "platform/host/list_view.h"
#include "ui/folder_combo.h"
#include "ui/font_file_preview.h"

// The found files: only files of a known font format and, when a part of
// the font name is given, fonts whose name contains it (ignoring case).
// Without a search every file is taken.
class CFontFileInfoArray : public CFileInfoArray {
 public:
  bool Accept(const std::string& path) override;

  bool search = false;   // off: every file is taken
  std::string fontName;  // the part of the font name; empty: any font file
};

// What one search looks for.
struct FONT_SEARCH_SETTINGS {
  std::string folders;   // one folder or several separated by ';'
  std::string patterns;  // file-name patterns separated by ';'
  std::string fontName;  // a part of the font name, or empty
  bool recurse = false;
};

// The worker of one search at a time.
class FONT_SEARCH {
 public:
  FONT_SEARCH() = default;
  FONT_SEARCH(const FONT_SEARCH&) = delete;
  FONT_SEARCH& operator=(const FONT_SEARCH&) = delete;
  // Stops a running worker and waits for it.
  ~FONT_SEARCH();

  // Starts a worker on a copy of the settings; false while one exists
  // (running, or ended and not yet taken).
  bool Start(const FONT_SEARCH_SETTINGS& settings);
  // Asks the worker to end; it keeps what it found. Returns at once.
  void Stop();
  // Whether a worker exists and whether it has ended.
  bool Busy() const { return thread_.joinable(); }
  bool Ended() const { return ended_.load(std::memory_order_acquire); }
  // Joins the ended worker (waiting for it when it has not ended yet) and
  // hands over its results, sorted by path.
  std::vector<CFileInfo> Take();
  // Stops and joins the worker and drops its results (the dialog closes).
  void Abandon();

  // While the worker runs: the files found so far and the folder being
  // scanned.
  int32_t FoundCount() const { return found_.load(std::memory_order_relaxed); }
  std::string CurrentFolder() const { return folder_.Get(); }

 private:
  void Run(FONT_SEARCH_SETTINGS settings);

  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> ended_{false};
  std::atomic<int32_t> found_{0};
  SCAN_FOLDER_TEXT folder_;
  std::mutex mutex_;
  std::vector<CFileInfo> results_;  // written once by the worker, at its end
};

// The folders of a search path: split at ';', trimmed, each ending in '/';
// empty pieces are left out.
std::vector<std::string> SearchFolders(const std::string& path);
// The size column's text: "%d KB" from 10,241 bytes, a thousands comma
// above 1,000 bytes, the plain number otherwise.
std::string FoundSizeText(uint64_t size);
// The picture of a file by its extension's format.
int32_t FoundFileImage(const std::string& path);
// Sorts the found files ascending by a column: 0 extension, 1 file name,
// 2 folder (each ignoring case), 3 size; equal files keep their order.
void SortFoundFiles(std::vector<CFileInfo>& files, int32_t column);
// The progress text while the rows are added: how many fonts are listed.
std::string FilteredText(int32_t filled);

class CFindFontDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 741;
  enum : int32_t {
    kFileName = 2044,
    kFontName = 2240,
    kLookIn = 2255,
    kSubfolders = 2256,
    kSearch = 2253,
    kList = 1792,
    kFolderText = 2257,
    kCounts = 2258,
    kInfo = 1959,
    kPreview = 2085,
    kOpenSelected = 2096,
  };
  static constexpr UINT kPreviewId = 10;
  static constexpr UINT kImages = 740;
  // The progress timer, the counts timer and the watch for the worker's end.
  static constexpr UINT_PTR kProgressTimer = 1, kCountsTimer = 2, kEndTimer = 3;

  // The files open through QVFILE_OPEN sent to `opener` (the main window).
  explicit CFindFontDlg(CWnd* parent = nullptr, CWnd* opener = nullptr);
  ~CFindFontDlg() override;

  // The settings kept for the rest of the program's run.
  static FONT_SEARCH_SETTINGS& RunSettings();

  bool Running() const { return running_; }
  const std::vector<CFileInfo>& Results() const { return results_; }
  FONT_SEARCH& Search() { return search_; }
  CFontFilePreview& Preview() { return preview_; }
  int32_t SelectedCount() const;
  void ShowCounts();
  // As the user: Search (or Stop), a heading clicked, Open Selected Fonts.
  void OnSearch();
  void SortBy(int32_t column);
  void OnOpenSelected();
  // The end of the search, once the worker has ended (the end timer calls
  // it; a caller may too).
  void FinishSearch();

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  void OnGetDispInfo(NMHDR* header, LRESULT* result);
  void OnItemChanged(NMHDR* header, LRESULT* result);
  void OnColumnClick(NMHDR* header, LRESULT* result);
  void OnDoubleClick(NMHDR* header, LRESULT* result);
  void OnLookInEdit();
  void OnLookInSelect();
  DECLARE_MESSAGE_MAP()

 private:
  void SetRunning(bool running);
  // The file-name or the font-name box, and adding its text to its history.
  CComboBox& Box(int32_t id);
  void Remember(int32_t id);
  void FillList();
  std::string TextOf(int32_t id) const;
  void SetText(int32_t id, const std::string& text);
  static std::string WithSlash(std::string folder);

  CWnd* opener_;
  FONT_SEARCH search_;
  std::vector<CFileInfo> results_;
  std::vector<uintptr_t> rowData_;
  bool running_ = false;
  bool filling_ = false;
  int32_t currentRow_ = -1;
  std::string selectedPath_;
  std::string selectedName_;
  std::string cell_;  // the text a row asked for last
  CComboBox fileNames_;
  CComboBox fontNames_;
  CFolderComboBox lookIn_;
  CListCtrl list_;
  CImageList images_;
  CFontFilePreview preview_;
};
