// CRelocateStartpointsDlg: which corner of its box each contour's start
// point moves to, shown on a copy of a glyph with its start points marked.
// The corner is one choice for the whole run of the program (bottom right
// at start); the glyph and font windows' commands relocate with it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/host/dialog.h"
#include "ui/sample_window.h"

class FONT;
class GLYPH;

// The sample: the glyph, then a red dot on every contour's start.
class CRelocateSampleWnd : public CSampleWnd {
 public:
  void DrawOverlay(CANVAS& canvas, const LONGRECT& client) override;
};

class CRelocateStartpointsDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 27475;
  enum : int32_t { kTopLeft = 1473, kTopRight = 1474, kBottomRight = 1475, kBottomLeft = 1476, kSample = 1865 };
  // 0 top left, 1 top right, 2 bottom right, 3 bottom left.
  static int32_t corner;

  explicit CRelocateStartpointsDlg(CWnd* parent = nullptr);
  ~CRelocateStartpointsDlg() override;

  void SetFont(FONT* font) { font_ = font; }
  void SetGlyph(int32_t index) { glyph_ = index; }
  const GLYPH* SampleGlyph() const { return sample_.get(); }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnTopLeft();
  void OnTopRight();
  void OnBottomRight();
  void OnBottomLeft();
  DECLARE_MESSAGE_MAP()

 private:
  void Rebuild();
  void Choose(int32_t k);
  FONT* font_ = nullptr;
  int32_t glyph_ = -1;
  CRelocateSampleWnd window_;
  std::unique_ptr<GLYPH> sample_;
};
