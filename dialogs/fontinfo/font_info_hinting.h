// The Font Info page of the Type 1 global hinting values.
#pragma once
#include <cstdint>

#include <string>

#include "dialogs/fontinfo/font_info_page.h"
#include "ui/qv_buttons.h"

// "Additional hinting parameters": per master BlueScale (typed as it is,
// as a point size or as a pixel size), BlueShift and BlueFuzz; the font's
// ForceBold threshold and Flex switch. A BlueScale left as shown keeps its
// stored value bit for bit, whatever unit it was shown in.
class CTTO_Blues : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27342;
  enum : int32_t {
    kMaster = 1354,
    kThreshold = 1366,
    kUnit = 1355,
    kScale = 1367,
    kShift = 1368,
    kFuzz = 1369,
    kFlex = 2315,
  };
  explicit CTTO_Blues(CWnd* parent) : CTTO_Core(kTemplate, parent) {}

  int32_t m_master = 0;
  int32_t m_unit = 0;  // 0 as it is, 1 point size, 2 pixel size
  double m_scale = 0;
  int32_t m_shift = 0, m_fuzz = 0;
  double m_threshold = 0;
  int32_t m_flex = 0;

  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnMasterChosen();
  void OnUnitChosen();
  DECLARE_MESSAGE_MAP()

 private:
  // Takes an edited BlueScale field into base_.
  void TakeScale();
  void ShowScale();
  double base_ = 0;   // the BlueScale the page stands for, as stored
  double shown_ = 0;  // the value the field was given, as it reads back
  bool edited_ = false;
};

// "Standard stems (T1 hinting)": per master the horizontal and vertical
// standard stem widths, each list a read-only line of widths in which a
// click makes a stem current (followed every 100 ms) and a field for the
// current stem's width; add and delete act on every master, a width typed
// on the current master. Each master's ForceBold switch. When the page
// changed the stems of a font whose TrueType stem lists are empty, they
// are seeded from the current master's standard stems.
class CTTO_Stems : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27341;
  enum : int32_t {
    kMaster = 1354,
    kVLine = 1358,
    kVValue = 1359,
    kVAdd = 1360,
    kVDelete = 1361,
    kHLine = 1362,
    kHValue = 1363,
    kHAdd = 1364,
    kHDelete = 1365,
    kForceBold = 1199,
    kAuto = 1371,
  };
  static constexpr UINT_PTR kTimer = 11;
  explicit CTTO_Stems(CWnd* parent);

  struct LINE {
    int32_t widths[20] = {};
    int32_t count = 0;
    int32_t ends[20] = {};  // the blank that ends each stem's text
    int32_t current = -1;
    std::string text;
    int32_t value = 0;
  };
  int32_t m_master = 0;
  int32_t m_forceBold = 0;
  LINE m_lines[2];  // horizontal, vertical

  void FontToControls() override;
  void ControlsToFont() override;
  int32_t CopyFromFont(FONT* other, int32_t refresh) override;
  // What the timer does: the stem under each line's caret becomes current.
  void FollowCarets();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  void OnMasterChosen();
  void OnHValue();
  void OnVValue();
  void OnHAdd();
  void OnVAdd();
  void OnHDelete();
  void OnVDelete();
  void OnAuto();
  DECLARE_MESSAGE_MAP()

 private:
  void FillLine(int32_t d);
  void BuildText(int32_t d);
  void Highlight(int32_t d);
  void UpdateEnabling();
  void ValueChanged(int32_t d);
  void Add(int32_t d);
  void Delete(int32_t d);
  bool filling_ = false;
  bool edited_ = false;
  CQVButton add_[2], delete_[2];
};

// "T1 Autohinting": the font's own Type 1 autohinting thresholds (its
// HINTING_PARAMS block, made from the program options when first needed;
// without a block the program's values are shown). The program options are
// not changed here.
class CTTO_T1Autohinting : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27435;
  explicit CTTO_T1Autohinting(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  // Min H and V width, max H and V width, min H and V length.
  int32_t m_values[6] = {};
  double m_hRatio = 0, m_vRatio = 0;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// "PostScript-specific settings": the font's own Type 1 and OpenType PS
// export options, used while "Use default export options" is cleared
// (export_flags bit 1).
class CTTO_T1Export : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27350;
  enum : int32_t {
    kDefault = 1940,
    kPfm = 1491,
    kAfm = 1473,
    kUseOs2 = 1991,
    kEncoding = 1492,
    kSort = 1644,
    kTerminal = 1642,
    kFsType = 1489,
    kSubroutines = 1375,
    kReset = 1939,
  };
  explicit CTTO_T1Export(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  int32_t m_default = 0;
  int32_t m_pfm = 0, m_afm = 0, m_useOs2 = 0, m_encoding = -1, m_sort = 1, m_terminal = 0, m_fsType = 0,
          m_subroutines = 0;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnDefault();
  void OnReset();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableOwn();
};

// BlueScale between its stored value and the value shown in a unit (0 as
// it is, 1 point size, 2 pixel size); the two directions are inverses.
double BlueScaleShown(double stored, int32_t unit);
double BlueScaleStored(double shown, int32_t unit);
