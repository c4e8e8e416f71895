// The node page of the property panel: the position of the picked node on
// the master the glyph window shows (absolute, or relative to the node
// before or after it), its connection (smooth or sharp, fixed) and its
// selection. Apply writes the fields through the outline's node move, so
// smooth connections and the move rules hold, as one undo step, and
// writes nothing when the fields agree with the glyph.
#pragma once
#include <cstdint>
#include <string>

#include "model/geometry/point.h"
#include "panels/property_panel.h"

class CEditWnd;
class GLYPH;

constexpr UINT kNodePageTemplate = 27295;
constexpr int32_t kNodeLabel = 1144;
constexpr int32_t kNodeX = 1141;
constexpr int32_t kNodeY = 1142;
constexpr int32_t kNodeXSpin = 1164;
constexpr int32_t kNodeYSpin = 1165;
constexpr int32_t kNodeAbsolute = 1168;
constexpr int32_t kNodeRelativePrevious = 1169;
constexpr int32_t kNodeRelativeNext = 1170;
constexpr int32_t kNodeBcpMode = 1171;
constexpr int32_t kNodeSmooth = 2025;
constexpr int32_t kNodeSharp = 2026;
constexpr int32_t kNodeFixed = 2027;
constexpr int32_t kNodeSelected = 1143;
constexpr int32_t kNodeRetractIn = 2028;
constexpr int32_t kNodeRetractOut = 2029;
constexpr int32_t kNodePrevious = 1704;
constexpr int32_t kNodeNext = 1705;

class CNodeProp : public CParentProperty {
 public:
  CNodeProp();

  void Load(CEditFrame* frame, int32_t index, int32_t direction) override;
  void Apply(CEditFrame* frame, int32_t direction) override;

  CEditFrame* frame = nullptr;
  int32_t index = -1;  // the node loaded
  SHORTPOINT prev_point, next_point, node_point;
  SHORTPOINT reference;
  int32_t relative_to = 0;  // 0 absolute, 1 previous node, 2 next node
  // The control points: the one entering the node (its curve's point 2)
  // and the one leaving it (point 1 of the next node's curve); bit 1 and
  // bit 2 of handle_flags say which exist.
  SHORTPOINT in_handle, out_handle;
  int32_t handle_flags = 0;
  // Control-point mode: the fields show a control point relative to the
  // node (relative_to 1 the entering one, 2 the leaving one).
  int32_t bcp_mode = 0;

  // The controls as the page last filled or applied them. Apply writes
  // only what the user changed since: a page refilled after an undo must
  // not write its older values back.
  struct FIELDS {
    std::string x, y;
    bool smooth = false, fixed = false, selected = false;
    int32_t relative = 0;
    bool operator==(const FIELDS&) const = default;
  };
  FIELDS Capture() const;
  FIELDS settled;

 protected:
  BOOL OnInitDialog() override;
  void OnEditKillFocus();
  void OnBitClicked();
  void OnReference();
  void OnBcpMode();
  void Retract(int32_t which);
  void OnRetractIn() { Retract(1); }
  void OnRetractOut() { Retract(2); }
  void ApplyHandle(CEditWnd* canvas, GLYPH* g, int32_t i, const FIELDS& typed);
  void SetMode(bool on, bool preferOut);
  void ShowMode();
  void OnStep(int32_t step);
  void OnPreviousNode() { OnStep(-1); }
  void OnNextNode() { OnStep(1); }
  DECLARE_MESSAGE_MAP()
};
