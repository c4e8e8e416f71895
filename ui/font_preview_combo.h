// The installed-font combo box: the font families fontconfig knows, each
// entry drawn with its name and a sample in its own face (style 2), or as
// the style says. A face's font is made only when its row is first drawn,
// never for the whole list, and kept until the list is filled again.
// CMonoFontPreviewCombo lists the monospaced families only.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/gdi/app_fonts.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"

class CFontPreviewCombo : public CComboBox {
 public:
  CFontPreviewCombo();
  ~CFontPreviewCombo() override;

  std::string m_sampleText = "abcdeABCDE";
  COLORREF m_sampleColor;

  // Empties the list and its face fonts, lists every family IncludeFont
  // takes (kept sorted by the control) and selects the first.
  void Fill();
  void SetFontHeight(int32_t height, bool refill);
  void SetStyle(int32_t style, bool refill);
  int32_t GetFontHeight() const { return fontHeight_; }
  int32_t GetStyle() const { return style_; }
  // How many face fonts exist now (made for the rows drawn so far).
  size_t FaceFontCount() const { return faceFonts_.size(); }
  int32_t MaxNameWidth() const { return maxNameWidth_; }
  int32_t MaxSampleWidth() const { return maxSampleWidth_; }

  // Whether a family is listed: every one here.
  virtual bool IncludeFont(const INSTALLED_FAMILY& family) const;

  void DrawItem(DRAWITEMSTRUCT* item) override;
  void MeasureItem(MEASUREITEMSTRUCT* item) override;

 private:
  HFONT FaceFont(const std::string& name);
  void ClearFaceFonts();

  std::map<std::string, HFONT> faceFonts_;
  int32_t style_ = 2;
  int32_t fontHeight_ = 16;
  int32_t maxNameWidth_ = 0;
  int32_t maxSampleWidth_ = 0;
};

class CMonoFontPreviewCombo : public CFontPreviewCombo {
 public:
  bool IncludeFont(const INSTALLED_FAMILY& family) const override;
};

// Saving: the selected entry's text, or empty without a selection.
// Loading: the first entry that begins with the name (ASCII case-blind),
// else the first entry.
void DDX_FontPreviewCombo(CDataExchange* dx, int32_t id, std::string& faceName);
