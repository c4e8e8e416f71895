// The dialogs of the File commands: the file dialogs that show the font
// name of the selected file, the question before a modified font closes,
// and the offer of an autosaved copy at start-up.
#pragma once
#include <string>

#include "platform/host/common_dialogs.h"
#include "platform/host/dialog.h"

// Open (template 27270): the font-name line below the file list.
class CFontFileDialog : public CFileDialog {
 public:
  using CFileDialog::CFileDialog;

 protected:
  // Each run reads the name of the file selected, whatever the last run read.
  void OnInitDone() override { current_.clear(); }
  void OnFileNameChange() override;

 private:
  std::string current_;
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
