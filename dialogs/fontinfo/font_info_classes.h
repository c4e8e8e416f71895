// The Font Info pages that classify a font and state its terms: the PANOSE
// digits, the IBM class with the PCL, VP and Windows family numbers, the
// licence text with its address, and the embedding rights.
#pragma once
#include <cstdint>
#include <string>

#include "dialogs/fontinfo/font_info_page.h"

// The ten PANOSE digits, typed or chosen by name for the Latin family
// kinds; applying also decides whether the font is fixed-pitch.
class CTTO_IdentPanose : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27337;
  enum : int32_t { kFamily = 1362, kAuto = 1595, kRecord = 1386, kValue = 1365, kFirstDigit = 1765 };
  explicit CTTO_IdentPanose(CWnd* parent);

  int32_t m_digits[10] = {};
  int32_t m_family = 0;  // digit 1 as the family list shows it
  int32_t m_record = 0;  // which of digits 2 to 10 the value list shows (0: digit 2)
  int32_t m_value = 0;

  void FontToControls() override;
  void ControlsToFont() override;
  // The lists for the family kind, digit 2 shown.
  void Refresh();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnFamilyChosen();
  void OnRecordChosen();
  void OnValueChosen();
  void OnDigitEdited();
  void OnAuto();
  DECLARE_MESSAGE_MAP()

 private:
  CPictureButtons pictures_;
  void FillValues();
  bool filling_ = false;
};

// Whether digits (family kind first) say monospaced: the Proportion,
// Spacing, Aspect or Spacing digit at its monospaced value.
int32_t PanoseIsFixedPitch(const int32_t digits[10]);
// The names of digits 2 to 10 of a family kind (2 to 5; none for others),
// and the value names of one digit from value 2 up.
int32_t PanoseDigitNameCount(int32_t family);
const char* PanoseDigitName(int32_t family, int32_t record);
int32_t PanoseValueNameCount(int32_t family, int32_t record);
const char* PanoseValueName(int32_t family, int32_t record, int32_t value);

// The IBM class and subclass, the PCL and VP typeface numbers and the
// Windows family, each typed or chosen by name; with linking on, a PCL or
// VP typeface chosen sets the other numbers from its record.
class CTTO_IdentIBM : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27338;
  enum : int32_t {
    kClass = 1384,
    kSubclass = 1385,
    kPclId = 1394,
    kPclList = 1387,
    kVpId = 1395,
    kVpList = 1388,
    kMsId = 1389,
    kLink = 1396
  };
  explicit CTTO_IdentIBM(CWnd* parent) : CTTO_Core(kTemplate, parent) {}

  int32_t m_class = 0, m_subclass = 0;
  int32_t m_pclIndex = -1, m_vpIndex = -1;
  int32_t m_pclId = -1, m_vpId = -1;
  int32_t m_msIndex = 0;
  int32_t m_link = 0;

  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnClassChosen();
  void OnSubclassChosen();
  void OnPclChosen();
  void OnVpChosen();
  void OnPclEdited();
  void OnVpEdited();
  void OnMsChosen();
  DECLARE_MESSAGE_MAP()

 private:
  void FillSubclasses();
  void LinkFromPcl();
  void LinkFromVp();
  bool filling_ = false;
};

// The reference tables of the IBM page.
struct FAMILY_CLASS {
  int32_t family, subclass;  // subclass 0: the class's own record
  const char* name;
};
struct TYPEFACE {
  int32_t number, other, ms;  // other: the VP number of a PCL record, the PCL number of a VP record
  const char* name;
};
int32_t FamilyClassCount();
const FAMILY_CLASS& FamilyClassAt(int32_t i);
int32_t PclFaceCount();
const TYPEFACE& PclFaceAt(int32_t i);
int32_t VpFaceCount();
const TYPEFACE& VpFaceAt(int32_t i);
// The first record of the number, or -1.
int32_t FindPclFace(int32_t number);
int32_t FindVpFace(int32_t number);

// The licence text and its address; the address opens only as an http or
// https address.
class CTTO_License : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27351;
  enum : int32_t { kText = 1942, kUrl = 1943, kOpen = 1676 };
  explicit CTTO_License(CWnd* parent);
  std::string m_text, m_url;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOpen();
  DECLARE_MESSAGE_MAP()
 private:
  CPictureButtons pictures_;
};

// The embedding rights of the OS/2 fsType: the level, subsetting and
// bitmap-only; "default choice" also sets the program option of new fonts,
// which Cancel puts back.
class CTTO_Embedding : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27323;
  enum : int32_t { kLevel = 1673, kSubsetting = 2260, kBitmapOnly = 2095, kDefault = 1472 };
  explicit CTTO_Embedding(CWnd* parent) : CTTO_Core(kTemplate, parent) {}
  int32_t m_level = 0, m_subsetting = 1, m_bitmapOnly = 0, m_default = 0;
  void FontToControls() override;
  void ControlsToFont() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// The level choice (0 preview and print, 1 editable, 2 installable, 3 no
// embedding) an fsType shows, and the fsType of a level (-1: none chosen).
int32_t EmbeddingLevelOf(int32_t fsType);
int32_t FsTypeOfLevel(int32_t level);
