// The line page of the property panel: the position of a font-wide line
// picked in the glyph window, the measurement line (one value for every
// master) or the ascender, descender, x height or caps height of the
// master shown. Apply is one undo step of the glyph shown, whose step
// keeps the font's vertical metrics and measurement line, and writes
// nothing when the value did not change.
#pragma once
#include <cstdint>
#include <string>

#include "panels/property_panel.h"

class FONT;

constexpr UINT kLinePageTemplate = 27436;
constexpr int32_t kLinePosition = 1001;
constexpr int32_t kLineLabel = 1154;
constexpr int32_t kLineSpin = 1160;

// The line's value in the font for line index 0 (measurement) or 2 to 5
// (ascender, descender, x height, caps height of master m); null for any
// other index.
int32_t* LineValue(FONT* font, int32_t index, int32_t master);

class CLineProp : public CParentProperty {
 public:
  CLineProp() : CParentProperty(kLinePageTemplate) {}

  void Load(CEditFrame* frame, int32_t index, int32_t direction) override;
  void Apply(CEditFrame* frame, int32_t direction) override;

  int32_t index = -1;  // the line loaded; -1 none
  // 1 from an Apply until the next Load: the glyph page that follows a
  // font change applies this page again, which must not write twice.
  int32_t applied = 0;
  std::string settled;

 protected:
  BOOL OnInitDialog() override;
  void OnEditKillFocus();
  DECLARE_MESSAGE_MAP()
};
