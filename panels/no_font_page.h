// The property panel's page while no font is open: the product's name,
// whether the scripting runtime is there, and buttons that open a font or
// the maker's web page. It has nothing to apply.
#pragma once
#include <cstdint>

#include "panels/property_panel.h"

constexpr UINT kNoFontPageTemplate = 27385;
constexpr int32_t kNoFontScripting = 1944;
constexpr int32_t kNoFontOpen = 1357;
constexpr int32_t kNoFontWeb = 1993;

class CPropNone : public CParentProperty {
 public:
  CPropNone() : CParentProperty(kNoFontPageTemplate) {}
  void Load(CEditFrame* frame, int32_t index, int32_t direction) override;
  void Commit() override {}

 protected:
  void OnOpenFont();
  void OnWebPage();
  DECLARE_MESSAGE_MAP()
};
