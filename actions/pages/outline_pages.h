// The pages of the outline and hint actions.
#pragma once

#include "actions/pages/ctr_core.h"

class CTR_Remove : public CTR_PAGE<PAGE_REMOVE> {
 public:
  explicit CTR_Remove(CWnd* parent) : CTR_PAGE(533, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CTR_Reverse : public CTR_PAGE<PAGE_REVERSE> {
 public:
  explicit CTR_Reverse(CWnd* parent) : CTR_PAGE(561, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CTR_Optimize : public CTR_PAGE<PAGE_OPTIMIZE> {
 public:
  explicit CTR_Optimize(CWnd* parent) : CTR_PAGE(27284, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CTR_Cleanup : public CTR_PAGE<PAGE_CLEANUP> {
 public:
  explicit CTR_Cleanup(CWnd* parent) : CTR_PAGE(27473, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
