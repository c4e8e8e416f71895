// The link page of the property panel: the two nodes a hinting link
// joins (a horizontal link may be a ghost, without a second node). Apply
// limits the numbers to the glyph's nodes and writes them as one undo
// step when they changed; a glyph without nodes gets no link written.
#pragma once
#include <cstdint>
#include <string>

#include "panels/property_panel.h"

constexpr UINT kLinkPageTemplate = 27293;
constexpr int32_t kLinkLabel = 1294;
constexpr int32_t kLinkNode1 = 1295;
constexpr int32_t kLinkNode2 = 1296;
constexpr int32_t kLinkGhost = 1297;

class CPropLink : public CParentProperty {
 public:
  CPropLink() : CParentProperty(kLinkPageTemplate) {}

  void Load(CEditFrame* frame, int32_t index, int32_t direction) override;
  void Apply(CEditFrame* frame, int32_t direction) override;

  int32_t index = -1;     // the link loaded
  int32_t direction = 0;  // 1 horizontal, 2 vertical
  // The fields as last filled or applied: Apply writes only what was
  // typed since (a page refilled after an undo writes nothing back).
  struct FIELDS {
    std::string node1, node2;
    bool ghost = false;
    bool operator==(const FIELDS&) const = default;
  };
  FIELDS Capture() const;
  FIELDS settled;

 protected:
  void OnGhost();
  DECLARE_MESSAGE_MAP()
};
