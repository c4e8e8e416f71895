// The pages of the outline, hint and stroke actions.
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

class CTR_Bold : public CTR_PAGE<PAGE_BOLD> {
 public:
  explicit CTR_Bold(CWnd* parent) : CTR_PAGE(536, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// The second offset is editable only while "Uniform" is unchecked.
class CTR_Parallel : public CTR_PAGE<PAGE_PARALLEL> {
 public:
  explicit CTR_Parallel(CWnd* parent) : CTR_PAGE(27440, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnUniform();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableSecond();
};

class CTR_Expand : public CTR_PAGE<PAGE_EXPAND> {
 public:
  explicit CTR_Expand(CWnd* parent) : CTR_PAGE(27441, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CTR_Blend : public CTR_PAGE<PAGE_BLEND> {
 public:
  explicit CTR_Blend(CWnd* parent) : CTR_PAGE(27368, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
