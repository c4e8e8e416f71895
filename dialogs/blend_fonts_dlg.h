// CBlendFontsDlg ("Blend Fonts"): two open fonts blended glyph by glyph
// into a new or another open font at an amount, or made into a new font of
// two masters along a named axis. The dialog collects the choices; the
// command runs the blend (outline/font/blend_fonts.h). The settings and
// the remembered font names keep their values while the program runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/dialog.h"

class CFontPreview;
class FONT;

class CBlendFontsDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 27366;
  enum : int32_t {
    kFirst = 2049, kSampleFirst = 2050, kSampleSecond = 2051, kSecond = 2052, kDestination = 2053,
    kScopeAll = 2054, kScopeSelected = 2055, kAmount = 2056, kAmountSpin = 2057, kModeBlend = 2058,
    kModeMasters = 2059, kDestinationLabel = 2060, kVertical = 2061, kVerticalSpin = 2063, kAxis = 2066,
    kUniform = 2070, kKeepNodeTypes = 2096, kRemember = 2097, kCompatible = 2098
  };

  static int32_t mode;          // 0 blend, 1 build a two-master font
  static int32_t scope;         // 0 all source glyphs, 1 selected destination glyphs
  static double amount;         // percent
  static double verticalAmount; // percent
  static int32_t uniform;
  static int32_t keepNodeTypes;
  static int32_t compatible;
  static int32_t remember;
  static std::string rememberedFirst, rememberedSecond, rememberedDestination;

  explicit CBlendFontsDlg(CWnd* parent = nullptr);
  ~CBlendFontsDlg() override;

  // After OK: the open fonts chosen (-1 none; destination -1 a new font).
  int32_t firstIndex = -1;
  int32_t secondIndex = -1;
  int32_t destinationIndex = -1;
  std::string axisName = "Weight";

  // The new font a run makes: the first font's units per em, "Untitled";
  // for two masters one axis of the name, the family the first font's (at
  // most 254 characters, else "Untitled") followed by "MM", the font name
  // that family without the characters PostScript names refuse.
  static std::unique_ptr<FONT> MakeTarget(const FONT& first, bool twoMasters, const char* axis);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnFirstChanged();
  void OnSecondChanged();
  void OnDestinationChanged();
  void OnModeChanged();
  void OnOptionChanged();
  DECLARE_MESSAGE_MAP()

 private:
  int32_t rowFirst_ = 0, rowSecond_ = 1, rowDestination_ = 0;
  std::unique_ptr<CFontPreview> sampleFirst_, sampleSecond_;
  void FillFirst();
  void FillSecond();
  void FillDestination();
  void ApplyLayout();
  void UpdateSamples();
  int32_t RowData(int32_t id) const;
};
