// The pages of the outline, hint, stroke and effect actions.
#pragma once

#include "actions/pages/ctr_core.h"

// Five independent check boxes, one per PAGE_REMOVE field. The page never touches ACTION_REMOVE's
// flag bits.
class CTR_Remove : public CTR_PAGE<PAGE_REMOVE> {
 public:
  // Template 533 must match its case in CreateActionPageWindow.
  explicit CTR_Remove(CWnd* parent) : CTR_PAGE(533, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// One radio group that stores the chosen button's index.
class CTR_Reverse : public CTR_PAGE<PAGE_REVERSE> {
 public:
  explicit CTR_Reverse(CWnd* parent) : CTR_PAGE(561, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// Two combo boxes whose selection indices are the simplify and align levels.
class CTR_Optimize : public CTR_PAGE<PAGE_OPTIMIZE> {
 public:
  explicit CTR_Optimize(CWnd* parent) : CTR_PAGE(27284, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// Two check boxes and a plain-number level.
class CTR_Cleanup : public CTR_PAGE<PAGE_CLEANUP> {
 public:
  explicit CTR_Cleanup(CWnd* parent) : CTR_PAGE(27473, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// One radio group for the mode, two check boxes and two weights taken as expressions.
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
  // Sets whether the second offset is enabled once the base has filled the controls.
  BOOL OnInitDialog() override;
  // Runs on each click of check box 2070.
  void OnUniform();
  DECLARE_MESSAGE_MAP()

 private:
  // Enables 1472 only while uniform is zero.
  void EnableSecond();
};

// Three combo boxes choose body, join and cap by index.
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

// Distance and weight are both unsigned expressions.
class CTR_College : public CTR_PAGE<PAGE_COLLEGE> {
 public:
  explicit CTR_College(CWnd* parent) : CTR_PAGE(543, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// The page of the shadow and of the 3D extrusion.
class CTR_Shadow : public CTR_PAGE<PAGE_SHADOW> {
 public:
  // Template 541 is the one CreateActionPageWindow uses for this class.
  explicit CTR_Shadow(CWnd* parent) : CTR_PAGE(541, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CTR_3DRotate : public CTR_PAGE<PAGE_3DROTATE> {
 public:
  explicit CTR_3DRotate(CWnd* parent) : CTR_PAGE(540, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// One radio group for the direction, two signed bounds and an unsigned stripe count.
class CTR_Gradient : public CTR_PAGE<PAGE_GRADIENT> {
 public:
  explicit CTR_Gradient(CWnd* parent) : CTR_PAGE(545, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// Two check boxes and a segment length taken as an expression.
class CTR_AddNodes : public CTR_PAGE<PAGE_ADDNODES> {
 public:
  explicit CTR_AddNodes(CWnd* parent) : CTR_PAGE(27449, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// The vertical offset follows the horizontal one while "Proportional
// offset" is checked.
class CTR_Random : public CTR_PAGE<PAGE_RANDOM> {
 public:
  explicit CTR_Random(CWnd* parent) : CTR_PAGE(564, parent) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  // Reads the whole page, then updates which vertical controls are enabled.
  void OnProportional();
  // Copies the horizontal amount into the vertical field while proportional is checked.
  void OnHorizontalChange();
  DECLARE_MESSAGE_MAP()

 private:
  // Enables 1420 and 1423 only while proportional is zero.
  void EnableVertical();
};
