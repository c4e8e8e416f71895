// COpenInstalledDlg: the installed TrueType, OpenType and Type 1 font files
// (fontconfig's font list stands in for the system's font registry), one
// row per file: format picture, font name, file name, size in K. The row
// chosen gives the path the opener opens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/app_fonts.h"
#include "platform/host/dialog.h"
#include "platform/host/image_list.h"
#include "platform/host/list_view.h"
#include "ui/font_file_preview.h"

// One listed font file.
struct INSTALLED_FONT {
  std::string fileName;  // title and extension
  std::string path;
  std::string fontName;  // family, and style unless "Regular"
  int32_t type = 0;      // picture: 0 TrueType, 1 OpenType, 2 Type 1
  int64_t size = 0;      // bytes
};

// The listed fonts of fontconfig's files: by their extension TrueType
// (.ttf), OpenType (.otf) and Type 1 (.pfb), the formats the program
// opens; files that cannot be read are left out.
std::vector<INSTALLED_FONT> ListInstalledFonts(const std::vector<INSTALLED_FILE>& files);
// Ascending by column: 0 type, 1 font name, 2 file name (bytes, case
// sensitive), 3 size; equal rows keep their order.
void SortInstalledFonts(std::vector<INSTALLED_FONT>& fonts, int32_t column);
// The size column's text: whole K, rounded down ("0K" below 1,024 bytes).
std::string InstalledSizeText(int64_t size);

class COpenInstalledDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 777;
  enum : int32_t { kList = 1936, kPreview = 2085, kPath = 2044 };
  static constexpr UINT kPreviewId = 10;
  static constexpr UINT kImages = 740;

  explicit COpenInstalledDlg(CWnd* parent = nullptr);

  // The rows to list instead of fontconfig's (set before DoModal).
  void SetFiles(std::vector<INSTALLED_FILE> files);
  const std::vector<INSTALLED_FONT>& Fonts() const { return fonts_; }
  CFontFilePreview& Preview() { return preview_; }
  int32_t SortColumn() const { return sortColumn_; }
  // As the user: a heading clicked; a row selected.
  void SortBy(int32_t column);
  void SelectRow(int32_t row);

  std::string path;  // the chosen font's path; the result

 protected:
  BOOL OnInitDialog() override;
  void OnItemChanged(NMHDR* header, LRESULT* result);
  void OnColumnClick(NMHDR* header, LRESULT* result);
  // The selected row's path, whether or not its selection was told yet.
  void OnOK() override;
  DECLARE_MESSAGE_MAP()

 private:
  void Fill();

  std::vector<INSTALLED_FILE> files_;
  bool filesGiven_ = false;
  std::vector<INSTALLED_FONT> fonts_;
  int32_t sortColumn_ = 1;
  CListCtrl list_;
  CImageList images_;
  CFontFilePreview preview_;
};
