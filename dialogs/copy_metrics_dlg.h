// CCopyMetricsDlg: which glyphs take the metrics of one glyph. The opener
// (the metrics window) gives the candidates (composites built on the glyph,
// or a class's members), the prompt and the option text; the dialog lists
// the candidates ticked, shows the selected one with its metric lines, and
// answers the ticked glyphs and the option. The copying is the opener's.
#pragma once

#include <cstdint>
#include <string>

#include "model/containers/exarray.h"
#include "platform/host/dialog.h"
#include "ui/qv_buttons.h"
#include "ui/sample_window.h"

class FONT;

// The sample: the glyph, then its baseline and the vertical lines at 0
// and at its advance for the sample's design vector, inverted.
class CCopyMetricsSampleWnd : public CSampleWnd {
 public:
  void DrawOverlay(CANVAS& canvas, const LONGRECT& client) override;
};

class CCopyMetricsDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 27390;
  enum : int32_t {
    kPrompt = 1115,
    kList = 1722,
    kCheckAll = 2131,
    kUncheckAll = 2132,
    kSamplePlace = 1865,
    kOption = 2067,
    kSampleId = 2001,
  };
  explicit CCopyMetricsDlg(CWnd* parent = nullptr);

  FONT* font = nullptr;                         // borrowed
  const EXARRAY<int32_t>* candidates = nullptr;  // borrowed glyph indexes
  EXARRAY<int32_t> result;                       // the ticked glyphs, after OK
  std::string prompt;
  std::string optionText;  // empty: no option
  int32_t option = 0;

  // The checks' state as the buttons see it.
  void CheckAll(bool on);
  int32_t CheckedCount() const;
  CCopyMetricsSampleWnd& Sample() { return sample_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnCheckChange();
  void OnCheckAllClicked();
  void OnUncheckAllClicked();
  void OnSelectionChange();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableButtons();
  CCopyMetricsSampleWnd sample_;
  CQVButton checkAll_;
  CQVButton uncheckAll_;
};
