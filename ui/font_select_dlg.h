// Two small choosing dialogs: CFontSelectDlg picks one of the other open
// fonts (its templates: 395 plain, 27469 for copying glyph classes, with
// three kind switches), CSuitcaseMetricsDlg picks one font of a Mac
// suitcase whose metrics are imported.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/dialog.h"

class FONT;

class CFontSelectDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 395;
  static constexpr UINT kClassTemplate = 27469;
  static constexpr int32_t kList = 1792;
  static constexpr int32_t kSwitch1 = 1472;
  static constexpr int32_t kSwitch2 = 2094;
  static constexpr int32_t kSwitch3 = 1473;
  static constexpr int32_t kRunFirst = 1967;  // radios 1967 and 1968
  static constexpr int32_t kBoldLabels[] = {1944, 1945};

  CFontSelectDlg(UINT templateId, CWnd* parent = nullptr);
  ~CFontSelectDlg() override;

  // Whether the font is offered; every font is, unless a subclass narrows.
  virtual bool Accept(const FONT& font) const;

  const FONT* excluded = nullptr;  // not offered (the opener's own font)
  int32_t chosenFont = -1;         // after OK: the open-font index, -1 none
  int32_t switch1 = 0;             // check boxes 1472, 2094, 1473
  int32_t switch2 = 0;
  int32_t switch3 = 0;
  int32_t selection = -1;          // the list row

  // The radio pair's choice, shared by every dialog of this kind.
  static int32_t& RunSetting();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnOK() override;
  void OnListDoubleClick();
  DECLARE_MESSAGE_MAP()

 private:
  HFONT bold_ = nullptr;
};

// Offers only the fonts that have glyph classes (the classes panel's
// "Copy Classes from a Font").
class CFontClassSelectDlg : public CFontSelectDlg {
 public:
  explicit CFontClassSelectDlg(CWnd* parent = nullptr) : CFontSelectDlg(kClassTemplate, parent) {}
  bool Accept(const FONT& font) const override;
};

// One font of a suitcase, in family order.
struct SUITCASE_ENTRY {
  int32_t family = 0;  // family number
  int32_t font = 0;    // number within the family
  std::string fontName;
  std::string familyName;
};

class CSuitcaseMetricsDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 745;
  static constexpr int32_t kTree = 1936;
  explicit CSuitcaseMetricsDlg(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}

  std::vector<SUITCASE_ENTRY> entries;  // filled by the opener
  int32_t chosenEntry = -1;             // after OK: the entry, -1 none

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
