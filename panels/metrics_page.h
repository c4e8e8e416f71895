// The metrics and selection pages of the property panel. The metrics page
// edits the left sidebearing, right sidebearing and advance width of the
// master the glyph window shows; a new left sidebearing shifts the glyph,
// and the composites that place it move their component back, all in one
// undo step. The selection page tells how many nodes and contours are
// selected and where, and offers Deselect.
#pragma once
#include <cstdint>
#include <string>

#include "panels/property_panel.h"

constexpr UINT kMetricsPageTemplate = 27294;
constexpr int32_t kMetricsLsb = 1173;
constexpr int32_t kMetricsRsb = 1174;
constexpr int32_t kMetricsAdvance = 1180;
constexpr int32_t kMetricsLsbSpin = 1175;
constexpr int32_t kMetricsRsbSpin = 1176;
constexpr int32_t kMetricsAdvanceSpin = 1181;

constexpr UINT kSelectionPageTemplate = 27296;
constexpr int32_t kSelectionCount = 1157;
constexpr int32_t kSelectionContours = 2101;
constexpr int32_t kSelectionLow = 1983;
constexpr int32_t kSelectionHigh = 1985;
constexpr int32_t kSelectionDeselect = 1011;

class CPropMetrics : public CParentProperty {
 public:
  CPropMetrics() : CParentProperty(kMetricsPageTemplate) {}

  void Load(CEditFrame* frame, int32_t index, int32_t direction) override;
  void Apply(CEditFrame* frame, int32_t direction) override;

  // The box's edges on the master edited, as loaded and moved by each
  // Apply since.
  int32_t left_edge = 0, right_edge = 0;
  // The fields' values as last read: the typing handlers keep the three
  // consistent and stop when their own field did not change.
  int32_t lsb = 0, rsb = 0, advance = 0;
  bool outline = false;  // the glyph has nodes or components
  // The fields as last filled or applied: Apply writes only what was
  // typed since (a page refilled after an undo writes nothing back).
  std::string settled[2];

 protected:
  BOOL OnInitDialog() override;
  void OnEditKillFocus();
  void OnLsbChange();
  void OnRsbChange();
  void OnSidebearingChange(int32_t id, int32_t* held);
  void OnAdvanceChange();
  DECLARE_MESSAGE_MAP()
};

class CPropSelection : public CParentProperty {
 public:
  CPropSelection() : CParentProperty(kSelectionPageTemplate) {}

  void Load(CEditFrame* frame, int32_t index, int32_t direction) override;
  // The page edits nothing: Enter changes nothing.
  void Apply(CEditFrame*, int32_t) override {}
  void Commit() override {}

 protected:
  void OnDeselect();
  DECLARE_MESSAGE_MAP()
};
