// The Test Font dialog (template 772): a sample text set in a face the
// system renders, under the title of the font it stands for, and the file
// the face was found in. The main frame's quick test shows it on the
// temporary face of the current font.
#pragma once
#include <string>

#include "platform/host/dialog.h"
#include "platform/host/wnd.h"

// The sample area: lines of letters and figures in the face.
class CFontSampleView : public CWnd {
 public:
  std::string faceName;  // Windows-1252

 protected:
  void OnPaint();
  LRESULT OnEraseBackground(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};

class CFontSampleDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 772;
  static constexpr int32_t kTitle = 1000;
  static constexpr int32_t kSample = 1001;
  static constexpr int32_t kFile = 1002;
  explicit CFontSampleDlg(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}

  // Set before DoModal: the face to render in and the title to show.
  std::string faceName;
  std::string title;
  // After the dialog opened: the file the system found the face in; empty
  // when no font of that family is known (the sample then shows a
  // substitute).
  std::string shownFile;

 protected:
  BOOL OnInitDialog() override;

 private:
  CFontSampleView view_;
};
