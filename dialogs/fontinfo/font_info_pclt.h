// The Font Info pages of the PCLT table: whether it is written, the font
// number and type family, the style, weights, widths, serif, pitch and
// heights (with recalculation from the font), and the typeface, file name,
// symbol set and character complement.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/fontinfo/font_info_numbers.h"
#include "dialogs/fontinfo/font_info_page.h"

class FONT;

class CTTO_PCL1 : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27318;
  enum : int32_t { kExport = 1719 };
  explicit CTTO_PCL1(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  int32_t m_export = 0;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CTTO_PCL2 : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27319;
  enum : int32_t {
    kNative = 1482,
    kVendorCode = 1714,
    kUniqueCode = 1472,
    kCopyUid = 1709,
    kFamilyCode = 1479,
    kFamilyVendor = 1721
  };
  explicit CTTO_PCL2(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  int32_t m_format = 0;  // 0 native, 1 converted
  std::string m_vendorCode;
  int32_t m_uniqueCode = 0, m_familyCode = 0, m_familyVendor = 0;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnCopyUid();
  DECLARE_MESSAGE_MAP()
};

class CTTO_PCL3 : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27320;
  enum : int32_t {
    kWidth = 1205,
    kPosture = 1206,
    kStructure = 1716,
    kStroke = 1207,
    kSerif = 1209,
    kRecalcStyle = 1711,
    kSansSerif = 1717,
    kWidthType = 1208,
    kPitch = 1475,
    kXHeight = 1476,
    kCapHeight = 1477,
    kRecalcMetrics = 1710
  };
  explicit CTTO_PCL3(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  int32_t m_width = 0, m_posture = 0, m_structure = 0, m_stroke = 7, m_serif = 0, m_serifKind = -1, m_widthType = 5;
  int32_t m_pitch = 0, m_xHeight = 0, m_capHeight = 0;
  void FontToControls() override;
  void ControlsToFont() override;
  void RecalcStyle();
  void RecalcMetrics();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  DECLARE_MESSAGE_MAP()
};

// A width type's item in the list (-1: none) and an item's width type (-6
// for none).
int32_t PclWidthTypeItem(int32_t widthType);
int32_t PclItemWidthType(int32_t item);

class CTTO_PCL4 : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27321;
  enum : int32_t {
    kTypeface = 1480,
    kRecalc = 1712,
    kFileName = 1481,
    kCharacterSet = 1400,
    kSymbolSets = 1399,
    kComplement = 1484
  };
  explicit CTTO_PCL4(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  std::string m_typeface, m_fileName, m_characterSet, m_complement;
  int32_t m_symbolSet = 0;
  using SYMBOL_SET = CODED_NAME;
  std::vector<SYMBOL_SET> m_sets;
  void FontToControls() override;
  void ControlsToFont() override;
  void RecalcTypeface();
  // The record whose code equals the text (blanks aside, any case) from the
  // second record on, or 0.
  int32_t FindSymbolSet(const std::string& text) const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnCharacterSetEdited();
  void OnSymbolSetChosen();
  DECLARE_MESSAGE_MAP()

 private:
  bool filling_ = false;
};

// The built-in symbol set list.
std::vector<CTTO_PCL4::SYMBOL_SET> BuiltInPclSets();
