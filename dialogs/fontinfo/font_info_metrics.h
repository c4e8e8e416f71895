// The Font Info pages of metrics: the key dimensions of each master with
// their sample, and the OS/2 subscript and superscript values.
#pragma once
#include <cstdint>
#include <string>

#include "dialogs/fontinfo/font_info_page.h"
#include "ui/sample_window.h"

class GLYPH;

// The key dimensions page's sample: the glyph of the current master and
// one guide line, horizontal at a height or slanted through the origin.
class CTTO_DimSample : public CSampleWnd {
 public:
  void DrawOverlay(CANVAS& canvas, const LONGRECT& client) override;
  int32_t guideShown = 0;
  int32_t guideSlanted = 0;  // 0 horizontal, 1 slanted
  int32_t guideHeight = 0;   // font units
  double guideAngle = 0;     // radians; x = tan(angle) * y
};

// "Key dimensions": per master ascender, descender, caps and x height, and
// the font-wide angles, underline and monospaced switch; the master's box.
class CTTO_Dimensions : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27333;
  explicit CTTO_Dimensions(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  ~CTTO_Dimensions() override;

  // Program-wide switches kept while the program runs: the slant copied
  // into the italic angle (on at start), the vertical values copied into
  // the TrueType typographic metrics (off at start).
  static int32_t& SlantCopySwitch();
  static int32_t& TrueTypeCopySwitch();

  int32_t m_master = 0;
  int32_t m_ascender = 0, m_descender = 0, m_caps = 0, m_xHeight = 0, m_lineGap = 0;
  int32_t m_underline = -50, m_thickness = 50;
  double m_italic = 0, m_slant = 0;
  int32_t m_mono = 0;
  std::string m_bbox;
  // The reference glyphs: stem, ascender, descender, caps, x height.
  GLYPH* m_samples[5] = {};

  void FontToControls() override;
  void ControlsToFont() override;
  CTTO_DimSample& Sample() { return sample_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnMasterChosen();
  void OnAuto();
  void OnSlantCopy();
  void OnAscenderFocus();
  void OnCapsFocus();
  void OnDescenderFocus();
  void OnXHeightFocus();
  void OnItalicFocus();
  void OnSlantFocus();
  void OnAscenderChanged();
  void OnCapsChanged();
  void OnXHeightChanged();
  void OnDescenderChanged();
  void OnItalicChanged();
  void OnSlantChanged();
  DECLARE_MESSAGE_MAP()

 private:
  void Guide(int32_t shown, int32_t slanted, int32_t height, double angle, int32_t sample);
  int32_t FieldNumber(int32_t id) const;
  CTTO_DimSample sample_;
  bool filling_ = false;
};

// "Subscript and Superscript": the eight OS/2 values, shown in font units
// when the scale switch is on and the TrueType units per em differ.
class CTTO_Superscript : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27334;
  explicit CTTO_Superscript(CWnd* parent) : CTTO_Core(kTemplate, parent) {}

  // On at start, kept while the program runs.
  static int32_t& ScaleSwitch();

  // Sub x pos, y pos, x size, y size, then the same for super.
  int32_t m_values[8] = {};
  double m_q = 1;

  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnScale();
  DECLARE_MESSAGE_MAP()

 private:
  int32_t shown_[8] = {};
};

// "TrueType-specific metrics": the OS/2 and hhea vertical values (used as
// stored only in custom mode, head_flags bit 16), the strikeout and the
// average width, shown in font units by a run-wide switch when the
// TrueType units per em differ. The program options are not changed: the
// mode is the font's own.
class CTTO_VMetrics : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 451;
  enum : int32_t {
    kAutomatic = 1669,
    kCustom = 1670,
    kScale = 2128,
    kUnits = 2282,
    kTypoAscender = 1677,
    kTypoDescender = 1678,
    kTypoLineGap = 1673,
    kWinAscent = 1666,
    kWinDescent = 1667,
    kAscender = 1671,
    kDescender = 1672,
    kLineGap = 1676,
    kRecalculate = 1668,
    kStrikeoutPosition = 1700,
    kStrikeoutSize = 1472,
    kRecalcStrikeout = 1679,
    kAverageWidth = 1701,
    kVmtx = 2012,
  };
  explicit CTTO_VMetrics(CWnd* parent) : CTTO_Core(kTemplate, parent) {}

  static int32_t& ScaleSwitch();

  // In field order: typo ascender, descender, line gap, win ascent, win
  // descent (shown negative), hhea ascender, descender, line gap, strikeout
  // position, size, average width.
  int32_t m_values[11] = {};
  int32_t m_mode = 0;  // 0 calculated, 1 custom
  int32_t m_vmtx = 0;
  double m_s = 1;

  void FontToControls() override;
  void ControlsToFont() override;
  // Measures the eight vertical values from the glyphs, in font units.
  void Recalculate();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnModeClicked();
  void OnValueFocus();
  void OnRecalculate();
  void OnRecalcStrikeout();
  void OnScaleClicked();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableCustomArea();
  int32_t shown_[11] = {};
};

// The TrueType units per em of a font: its head value, or its own units
// per em where the head holds none.
int32_t TrueTypeUnitsPerEm(const FONT& font);
// Rounded as the dialogs round: ceil(x - 0.5), halves down.
int32_t RoundHalfDown(double x);
// A fractional number as typed: commas read as points, blanks before it,
// what follows it ignored; `single` reads it in single precision, as the
// angle fields do. False for text that does not start with a number.
bool ReadFieldNumber(std::string text, double* value, bool single);
// 15 significant digits, a point as the decimal mark.
std::string FormatFieldNumber(double value);
// Data exchange of a fractional field, refused naming the field (string
// nameId) when it does not read or lies outside lo..hi (lo > hi: no range).
void DDX_FieldReal(CDataExchange* dx, int32_t id, double& value, double lo, double hi, uint32_t nameId,
                   bool single);
