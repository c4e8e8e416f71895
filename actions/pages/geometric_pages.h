// The pages of the geometric actions.
#pragma once

#include "actions/pages/ctr_core.h"

class CTR_Shift : public CTR_PAGE<PAGE_SHIFT> {
 public:
  explicit CTR_Shift(CWnd* parent) : CTR_PAGE(532, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CTR_Mirror : public CTR_PAGE<PAGE_MIRROR> {
 public:
  explicit CTR_Mirror(CWnd* parent) : CTR_PAGE(542, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// The vertical factor follows the horizontal one while "Proportional
// scale" is checked.
class CTR_Scale : public CTR_PAGE<PAGE_SCALE> {
 public:
  explicit CTR_Scale(CWnd* parent) : CTR_PAGE(529, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnProportional();
  void OnHorizontalChange();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableVertical();
};

// The centre fields are editable only for "Exact position".
class CTR_Rotate : public CTR_PAGE<PAGE_ROTATE> {
 public:
  explicit CTR_Rotate(CWnd* parent) : CTR_PAGE(296, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnCentreChange();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableCentre();
};

class CTR_Slant : public CTR_PAGE<PAGE_SLANT> {
 public:
  explicit CTR_Slant(CWnd* parent) : CTR_PAGE(530, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
