// The dialogs of the File commands: the file dialogs that show the font
// name of the selected file, the question before a modified font closes,
// and the offer of an autosaved copy at start-up.
#pragma once
#include <string>

#include "platform/host/common_dialogs.h"
#include "platform/host/dialog.h"
#include "ui/font_file_preview.h"

// Open (template 27270): the font-name line below the file list, and the
// sample of the selected file while the preview switch is on.
class CFontFileDialog : public CFileDialog {
 public:
  using CFileDialog::CFileDialog;
  static constexpr int32_t kPreviewPlace = 2085;
  static constexpr int32_t kPreviewBox = 2246;
  static constexpr UINT kPreviewId = 10;

  // Whether the file dialogs show the sample of the selected file: one
  // switch for Open and Generate, kept while the program runs.
  static int32_t previewEnabled;

  CFontFilePreview& Preview() { return preview_; }

 protected:
  BOOL OnInitDialog() override;
  // Each run reads the name of the file selected, whatever the last run read.
  void OnInitDone() override {
    current_.clear();
    previewPath_.clear();
  }
  void OnFileNameChange() override;
  void OnPreviewClicked();
  DECLARE_MESSAGE_MAP()

 private:
  // Shows the switch's choice: the file's sample, or none.
  void ShowPreview();

  std::string current_;
  std::string previewPath_;  // the selected file, whether or not it is shown
  CFontFilePreview preview_;
};

// Generate Font (template 27377): the font-name line and "Install the
// font", whose state the command reads after the dialog closed.
class CGenerateFileDialog : public CFontFileDialog {
 public:
  static constexpr UINT kTemplate = 27377;
  static constexpr int32_t kInstallBox = 2088;
  using CFontFileDialog::CFontFileDialog;
  int32_t installFlag = 0;

 protected:
  void OnInstallClicked();
  DECLARE_MESSAGE_MAP()
};

// Save As (template 27357): the font-name line only, kept as Open keeps it.
class CVFBFileDialog : public CFontFileDialog {
 public:
  using CFontFileDialog::CFontFileDialog;
};

// "Attention!" (template 528): 6 save first, 1 close without saving, 2 keep
// the font open.
class CFontClose : public CDialog {
 public:
  static constexpr UINT kTemplate = 528;
  static constexpr int32_t kSaveButton = 1900;
  explicit CFontClose(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}
  std::string fontName;

 protected:
  BOOL OnInitDialog() override;
  void OnSave();
  DECLARE_MESSAGE_MAP()
};

// The offer of one autosaved copy: IDOK opens it, IDCANCEL keeps it for
// the next start.
class CRecoverFontDialog : public CDialog {
 public:
  static constexpr UINT kTemplate = 27901;
  explicit CRecoverFontDialog(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}
  std::string text;

 protected:
  BOOL OnInitDialog() override;
};
