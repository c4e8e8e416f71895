// The Font Info page of the Type 1 global hinting values.
#pragma once
#include <cstdint>

#include "dialogs/fontinfo/font_info_page.h"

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

// BlueScale between its stored value and the value shown in a unit (0 as
// it is, 1 point size, 2 pixel size); the two directions are inverses.
double BlueScaleShown(double stored, int32_t unit);
double BlueScaleStored(double shown, int32_t unit);
