// The guide pages of the property panel: one guide line of the glyph shown
// (CGuideProp) or of its font (CGlobalGuideProp), its position and slant
// on the master the glyph window shows, and its name and colour shared by
// every master. Apply writes the page into the guide only when something
// changed, as one undo step of the glyph shown (whose step keeps the
// font's guides too), never with the guidelines locked.
#pragma once
#include <cstdint>
#include <string>

#include "panels/property_panel.h"
#include "ui/qv_buttons.h"

class CEditWnd;
class GLYPH_GUIDES;
struct SHINT;

constexpr UINT kGuidePageTemplate = 27291;
constexpr int32_t kGuideLabel = 1147;
constexpr int32_t kGuidePosition = 1149;
constexpr int32_t kGuideSlant = 1151;
constexpr int32_t kGuidePositionSpin = 1162;
constexpr int32_t kGuideSlantSpin = 1163;
constexpr int32_t kGuideName = 2249;
constexpr int32_t kGuideDefaultColour = 2250;
constexpr int32_t kGuideColour = 2251;

class CGuideProp : public CParentProperty {
 public:
  CGuideProp();

  void Load(CEditFrame* frame, int32_t index, int32_t direction) override;
  void Apply(CEditFrame* frame, int32_t direction) override;

  // The guides record the page edits: the glyph's, or the font's.
  virtual GLYPH_GUIDES* Guides(CEditFrame* frame) const;
  void LoadGuide(CEditFrame* frame, GLYPH_GUIDES* guides, int32_t direction, int32_t index);
  void ApplyGuide(CEditFrame* frame, GLYPH_GUIDES* guides, int32_t direction, int32_t index);

  int32_t index = -1;      // the guide loaded
  int32_t direction = 0;   // 1 horizontal, 2 vertical
  CQVColorButton colour;
  // The fields as last filled or applied: Apply writes only what was
  // changed since (a page refilled after an undo writes nothing back).
  struct FIELDS {
    std::string position, slant, name;
    bool default_colour = true;
    COLORREF colour = 0;
    bool operator==(const FIELDS&) const = default;
  };
  FIELDS Capture() const;
  FIELDS settled;

 protected:
  BOOL OnInitDialog() override;
  void OnDefaultColour();
  void TrackNodes(CEditWnd* canvas, GLYPH_GUIDES* guides, const SHINT& before, const SHINT& after, int32_t d);
  void OnSync();
  DECLARE_MESSAGE_MAP()
};

class CGlobalGuideProp : public CGuideProp {
 public:
  GLYPH_GUIDES* Guides(CEditFrame* frame) const override;
};
