// The baseline page of the property panel: the position of the baseline
// or of a vertical-metrics line of the glyph shown, on the master shown,
// measured from a reference the user picks (the baseline, the top or
// bottom of the glyph, or either vertical-metrics line). Applying a new
// baseline moves the master so that the height typed becomes 0; each
// Apply is one undo step, none when nothing changes.
#pragma once
#include <cstdint>
#include <string>

#include "panels/property_panel.h"

constexpr UINT kBaselinePageTemplate = 27289;
constexpr int32_t kBaselinePosition = 1181;
constexpr int32_t kBaselineSpin = 1183;
constexpr int32_t kBaselineFrom = 1013;

class CPropBase : public CParentProperty {
 public:
  CPropBase() : CParentProperty(kBaselinePageTemplate) {}

  void Load(CEditFrame* frame, int32_t index, int32_t direction) override;
  void Apply(CEditFrame* frame, int32_t direction) override;

  // The reference chosen: kept from one element to the next for the run.
  static int32_t base_from;
  int32_t char_top = 0, char_bottom = 0, top_line = 0, bottom_line = 0;
  int32_t reference = 0;
  std::string settled;  // the position field as last filled or applied

 protected:
  BOOL OnInitDialog() override;
  void OnEditKillFocus();
  void OnFromChange();
  DECLARE_MESSAGE_MAP()

 private:
  int32_t ReferenceFor(int32_t from) const;
  // The line's position by the glyph's current element kind.
  int32_t LinePosition(int32_t kind) const;
  void ShowPosition(int32_t position);
};
