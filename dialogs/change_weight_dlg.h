// The Change Weight and Clean Up Paths dialogs: each collects its settings
// and previews them on the current glyph. The settings are program-wide and
// kept from one opening to the next while the program runs.
#pragma once

#include <cstdint>
#include <memory>

#include "outline/fitting/simplify_path.h"
#include "outline/stroke/change_weight.h"
#include "platform/host/dialog.h"
#include "ui/sample_window.h"

class FONT;
class GLYPH;

// The sample of Change Weight: the changed glyph, with the outline before
// the change (held in the preview's mask) shaded over it.
class CWeightSampleWnd : public CSampleWnd {
 public:
  void DrawOverlay(CANVAS& canvas, const LONGRECT& client) override;
};

// The part both dialogs share: the font and glyph they preview on, the
// sample window over the placeholder 1865 and the preview glyph it shows.
class CGlyphPreviewDlg : public CDialog {
 public:
  enum : int32_t { kSample = 1865 };
  void SetFont(FONT* font) { font_ = font; }
  void SetGlyph(int32_t index) { glyph_ = index; }
  const GLYPH* PreviewGlyph() const { return preview_.get(); }

 protected:
  CGlyphPreviewDlg(UINT templateId, CWnd* parent, std::unique_ptr<CSampleWnd> window);
  ~CGlyphPreviewDlg() override;
  // The sample window created unfilled, unslanted, in a flat frame.
  void CreateSample();
  // The glyph previewed on, or none.
  const GLYPH* SourceGlyph() const;
  // The sample shows the preview (or nothing) anew.
  void ShowPreview(std::unique_ptr<GLYPH> preview);

  FONT* font_ = nullptr;
  int32_t glyph_ = -1;
  std::unique_ptr<CSampleWnd> window_;
  std::unique_ptr<GLYPH> preview_;
};

class CChangeWeightDlg : public CGlyphPreviewDlg {
 public:
  static constexpr UINT kTemplate = 27474;
  enum : int32_t { kAmount = 2310, kCorrect = 2311, kKeepHeight = 2312, kKeepWidth = 2308, kSmart = 2309 };
  static CHANGE_WEIGHT_SETTINGS settings;

  explicit CChangeWeightDlg(CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOptionChanged();
  DECLARE_MESSAGE_MAP()

 private:
  void UpdatePreview();
  bool filling_ = false;
};

class CCleanUpDlg : public CGlyphPreviewDlg {
 public:
  static constexpr UINT kTemplate = 27472;
  enum : int32_t { kExtremes = 2306, kSimplify = 2307, kPrecision = 2305, kLess = 1945, kMore = 1946 };
  static CLEAN_UP_SETTINGS settings;

  explicit CCleanUpDlg(CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnHScroll(UINT code, UINT pos, CWnd* control);
  void OnInsertExtremes();
  void OnSimplify();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableSimplifyControls();
  void UpdatePreview();
};
