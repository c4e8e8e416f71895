// CMergeFontsDlg ("Merge Fonts"): an open font whose glyphs go into the
// current font, with a sample of it, and what happens to a glyph whose name
// the current font already has. The choices are kept while the program runs.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/host/dialog.h"

class CFontPreview;
class FONT;

class CMergeFontsDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 27425;
  enum : int32_t { kFonts = 1792, kSelected = 1325, kPreview = 1329, kClash = 2150, kMark = 2151 };
  // 0 replace, 1 do not copy, 2 rename the existing glyph, 3 rename the source.
  static int32_t clashChoice;
  static int32_t markResult;

  explicit CMergeFontsDlg(CWnd* parent = nullptr);
  ~CMergeFontsDlg() override;

  void SetTarget(FONT* font) { target_ = font; }
  int32_t sourceIndex = -1;  // after OK: the open font chosen, -1 none
  uint32_t options = 0;      // after OK: the merge flags

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnFontSelected();
  DECLARE_MESSAGE_MAP()

 private:
  FONT* target_ = nullptr;
  std::unique_ptr<CFontPreview> preview_;
};
