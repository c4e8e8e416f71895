// The component page of the property panel: one component of the glyph
// shown in the active glyph window, the glyph it refers to (picked by name
// in a sorted list of the font's simple glyphs) and its shift and scale on
// the master the window shows (the first master for a view of the blend).
// Only the Apply button and Enter write, as one undo step; the list
// follows the font the glyph window shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "panels/property_panel.h"
#include "platform/host/controls.h"

class FONT;

constexpr UINT kComponentPageTemplate = 27378;
constexpr int32_t kComponentGlyph = 1618;
constexpr int32_t kComponentShiftX = 1619;
constexpr int32_t kComponentShiftY = 1472;
constexpr int32_t kComponentScaleX = 1473;
constexpr int32_t kComponentScaleY = 1474;
constexpr int32_t kComponentShiftXSpin = 1620;
constexpr int32_t kComponentShiftYSpin = 1621;
constexpr int32_t kComponentScaleXSpin = 1622;
constexpr int32_t kComponentScaleYSpin = 1624;
constexpr int32_t kComponentApply = 1011;

// Whether a glyph name is offered as a component: not empty, not hidden
// ("_" first), not .notdef, .null or null..., and not a uniXXXX name.
bool IsOfferedComponentName(const char* name);

class CPropComponent : public CParentProperty {
 public:
  CPropComponent();

  void Load(CEditFrame* frame, int32_t index, int32_t direction) override;
  // Leaving a field or the page writes nothing: only the button and Enter.
  void Apply(CEditFrame*, int32_t) override {}
  void Commit() override;

  // Writes the page into the component; true when the glyph changed.
  bool ApplyComponent();
  // The list of glyphs of the font (none: emptied).
  void FillGlyphs(const FONT* font);

  std::vector<int32_t> row_of_glyph;  // the list row of each glyph, -1 unlisted
  CComboBox glyphs;
  CEditFrame* frame = nullptr;
  int32_t component_index = -1;
  const FONT* listed_font = nullptr;  // the font the list was filled from

 protected:
  BOOL OnInitDialog() override;
  void OnApply();
  DECLARE_MESSAGE_MAP()

 private:
  static constexpr WPARAM kQueryActiveChild = 12;
};
