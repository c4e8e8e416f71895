// CAutoKerningClassesDlg: "Automatic Classes Generation", the options of
// the class generator (render/auto_classes.h): the band of the glyph
// shapes compared (shown on a sample glyph), which kinds of classes to
// make and their conditions, and whether flat kerning is compressed after.
// The choices live for the run of the program (Settings()); the dialog
// changes nothing in the font.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/dialog.h"
#include "ui/combo_edit.h"
#include "ui/sample_window.h"

class FONT;

// The sample glyph with the band of the analysis filled over it.
class CGenClassSample : public CSampleWnd {
 public:
  int32_t bandTop = 700;
  int32_t bandBottom = 0;
  void DrawOverlay(CANVAS& canvas, const LONGRECT& client) override;
};

class CAutoKerningClassesDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 27463;
  enum : int32_t {
    kBottom = 1204,
    kTop = 1205,
    kAdjust = 1476,
    kSampleFrame = 1865,
    kSampleName = 1471,
    kMetrics = 1474,
    kKerning = 1475,
    kCompress = 1473,
    kSeparateScripts = 1472,
    kBothSides = 1477,
    kSameWidth = 1478,
    kSample = 2001,
  };
  struct SETTINGS {
    int32_t bottom = 0, top = 0, adjust = 1;
    std::string sampleName = "B";
    int32_t metrics = 1, kerning = 1, compress = 0, separateScripts = 1, bothSides = 0, sameWidth = 0;
  };
  // The choices of this run of the program.
  static SETTINGS& Settings();

  explicit CAutoKerningClassesDlg(CWnd* parent = nullptr);
  FONT* font = nullptr;
  SETTINGS values;  // the dialog's copy; Settings() takes it on OK

  // The band for the choices: caps height, ascender or x height over the
  // baseline or the descender, from the font's hinting values at its
  // design vector.
  static void Band(const FONT& font, int32_t top, int32_t bottom, int32_t* bandTop, int32_t* bandBottom);
  CGenClassSample& Sample() { return sample_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnBandChange();
  void OnKinds();
  void OnSampleName();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableOptions();
  void UpdateBand();
  CGenClassSample sample_;
  CEditEx name_;
};
