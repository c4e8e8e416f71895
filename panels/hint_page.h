// The hint page of the property panel: the position and width of one
// hint on the master the glyph window shows (the first for a blend view),
// applied as one undo step, and only when they changed.
#pragma once
#include <cstdint>
#include <string>

#include "panels/property_panel.h"


constexpr UINT kHintPageTemplate = 27292;
constexpr int32_t kHintPosition = 1001;
constexpr int32_t kHintWidth = 1003;
constexpr int32_t kHintLabel = 1154;

class CHintProp : public CParentProperty {
 public:
  CHintProp() : CParentProperty(kHintPageTemplate) {}

  void Load(CEditFrame* frame, int32_t index, int32_t direction) override;
  void Apply(CEditFrame* frame, int32_t direction) override;

  int32_t index = -1;      // the hint loaded
  int32_t direction = 0;   // 1 horizontal, 2 vertical
  // The fields as last filled or applied: Apply writes only what was
  // typed since (a page refilled after an undo writes nothing back).
  std::string settled[2];

 protected:
  BOOL OnInitDialog() override;
  void OnEditKillFocus();
  DECLARE_MESSAGE_MAP()
};
