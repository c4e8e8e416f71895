// The pages of the metrics actions.
#pragma once

#include "actions/pages/ctr_core.h"

class CTR_Width : public CTR_PAGE<PAGE_WIDTH> {
 public:
  explicit CTR_Width(CWnd* parent) : CTR_PAGE(534, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// The band's fields are editable only while "Limit BBox" is checked.
class CTR_Bearings : public CTR_PAGE<PAGE_BEARING> {
 public:
  explicit CTR_Bearings(CWnd* parent) : CTR_PAGE(535, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnLimitBox();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableBand();
};

class CTR_Autospacing : public CTR_PAGE<PAGE_AUTOSPACING> {
 public:
  explicit CTR_Autospacing(CWnd* parent) : CTR_PAGE(547, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// The metrics to adjust are four check boxes, one per bit of the targets
// (left sidebearing, right sidebearing, width, kerning).
class CTR_Adjust : public CTR_PAGE<PAGE_ADJUST> {
 public:
  explicit CTR_Adjust(CWnd* parent) : CTR_PAGE(27310, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// The check boxes of CTR_Adjust's targets, bit 0 first.
inline constexpr int32_t kAdjustTargetControls[4] = {65320, 65321, 65322, 65323};
